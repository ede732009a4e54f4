#include "HiddenColumnRule.h"

namespace {

HiddenColumnRule& InstalledRule()
{
    static HiddenColumnRule rule;
    return rule;
}

} // namespace

void SetHiddenColumnRule(HiddenColumnRule rule)
{
    InstalledRule() = std::move(rule);
}

bool SignedOnHidesColumn(const QString& table, const QString& column)
{
    const HiddenColumnRule& rule = InstalledRule();
    return rule && rule(table, column);
}

bool SignedOnHidesRowsOf(const QString& table)
{
    // The rule hides a table a tab lists whatever the column; a column no page shows is no
    // column of the employee's own rows, so those are never hidden whole.
    return SignedOnHidesColumn(table, QString());
}
