/*
 * Binds the result columns of caller-written aggregate statements to members. Each derived
 * exchange binds its own column first, then hands over to the shared step for the count and, at a
 * nonzero level, the code.
 */
#include "CountSets.h"

namespace {

const char* CodeColumn(int level)
{
    return level == 1 ? "[DeptCode]" : "[LocCode]";
}

} // namespace

CCountSet::CCountSet(int level, int ownFields, CDatabase* connection) : CBaseSet(connection), m_nLevel(level)
{
    // Must equal the number of columns DoFieldExchange binds: an average set at level 2 has 1 + 1
    // + 1 = 3, a plain count at level 0 has 0 + 1 + 0 = 1.
    m_nFields = ownFields + 1 + (level != 0 ? 1 : 0);
}

void CCountSet::ExchangeCountAndCode(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[Count]", m_Count);
    if (m_nLevel != 0)
        RFX_Text(pFX, CodeColumn(m_nLevel), m_Code, 255);
}

CCountAverageSet::CCountAverageSet(bool average, int level, CDatabase* connection)
    : CCountSet(level, average ? 1 : 0, connection), m_bAverage(average)
{
}

void CCountAverageSet::DoFieldExchange(CFieldExchange* pFX)
{
    if (m_bAverage)
        RFX_Double(pFX, "[Average]", m_Average);
    ExchangeCountAndCode(pFX);
}

void CCountConditionSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[Condition]", m_Condition);
    ExchangeCountAndCode(pFX);
}

void CCountStringSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[String]", m_String, 255);
    ExchangeCountAndCode(pFX);
}
