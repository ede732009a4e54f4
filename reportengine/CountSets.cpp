#include "CountSets.h"

namespace {

const char* CodeColumn(int level)
{
    return level == 1 ? "[DeptCode]" : "[LocCode]";
}

} // namespace

CCountAverageSet::CCountAverageSet(bool average, int level, CDatabase* connection)
    : CBaseSet(connection), m_nLevel(level), m_bAverage(average)
{
    m_nFields = 1 + (average ? 1 : 0) + (level != 0 ? 1 : 0);
}

void CCountAverageSet::DoFieldExchange(CFieldExchange* pFX)
{
    if (m_bAverage)
        RFX_Double(pFX, "[Average]", m_Average);
    RFX_Long(pFX, "[Count]", m_Count);
    if (m_nLevel != 0)
        RFX_Text(pFX, CodeColumn(m_nLevel), m_Code, 255);
}

CCountConditionSet::CCountConditionSet(int level, CDatabase* connection) : CBaseSet(connection), m_nLevel(level)
{
    m_nFields = level != 0 ? 3 : 2;
}

void CCountConditionSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[Condition]", m_Condition);
    RFX_Long(pFX, "[Count]", m_Count);
    if (m_nLevel != 0)
        RFX_Text(pFX, CodeColumn(m_nLevel), m_Code, 255);
}

CCountStringSet::CCountStringSet(int level, CDatabase* connection) : CBaseSet(connection), m_nLevel(level)
{
    m_nFields = level != 0 ? 3 : 2;
}

void CCountStringSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[String]", m_String, 255);
    RFX_Long(pFX, "[Count]", m_Count);
    if (m_nLevel != 0)
        RFX_Text(pFX, CodeColumn(m_nLevel), m_Code, 255);
}
