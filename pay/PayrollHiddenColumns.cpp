/*
 * Holds one process-wide rule, which the setter replaces and each query consults.
 */
#include "PayrollHiddenColumns.h"

namespace {

PayrollColumnRule& InstalledRule()
{
    static PayrollColumnRule rule;
    return rule;
}

} // namespace

void SetPayrollHiddenColumnRule(PayrollColumnRule rule)
{
    InstalledRule() = std::move(rule);
}

bool PayrollColumnHidden(const QString& table, const QString& column)
{
    const PayrollColumnRule& rule = InstalledRule();
    // Calling an empty std::function throws, hence the test first.
    return rule && rule(table, column);
}
