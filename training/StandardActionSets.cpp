/*
 * Maps the columns of the two standard action tables to the members of their recordsets; the two
 * classes differ only in their key and action columns.
 */
#include "StandardActionSets.h"

CStandardActionCourseSet::CStandardActionCourseSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CStandardActionCourseSet::DoFieldExchange(CFieldExchange* pFX)
{
    // StandardActions.cpp copies this key into the action id of its rows, where zero or above
    // means a stored row.
    RFX_Long(pFX, "[StandardCourseActionID]", m_StandardCourseActionID);
    RFX_Text(pFX, "[CourseCode]", m_CourseCode);
    RFX_Text(pFX, "[CourseAction]", m_CourseAction);
    RFX_Long(pFX, "[Days]", m_Days);
    RFX_Text(pFX, "[EventType]", m_EventType);
}

CStandardActionDelegateSet::CStandardActionDelegateSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CStandardActionDelegateSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[StandardDelegateActionID]", m_StandardDelegateActionID);
    RFX_Text(pFX, "[CourseCode]", m_CourseCode);
    RFX_Text(pFX, "[DelegateAction]", m_DelegateAction);
    RFX_Long(pFX, "[Days]", m_Days);
    RFX_Text(pFX, "[EventType]", m_EventType);
}
