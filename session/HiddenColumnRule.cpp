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
