/*
 * Binds the columns of the diary's two tables to record set members. The framework passes a
 * CFieldExchange to DoFieldExchange, which pairs each column with one member, so a column's name,
 * its exchange function and the type of its member have to change together.
 */
#include "DiarySets.h"

#include "framework/RecordFieldExchange.h"

CDiaryActionPersonnelSet::CDiaryActionPersonnelSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CDiaryActionPersonnelSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[ActionID]", m_ActionID);
    RFX_Text(pFX, "[UserID]", m_UserID);
    RFX_TextNullDate(pFX, "[ActionDate]", m_ActionDate);
    RFX_Text(pFX, "[ActionTime]", m_ActionTime);
    RFX_Long(pFX, "[EmpID]", m_EmpID);
    RFX_TextNullDate(pFX, "[LookupDate]", m_LookupDate);
    RFX_Text(pFX, "[ActionType]", m_ActionType);
    RFX_Long(pFX, "[NoteID]", m_NoteID);
    RFX_Bool(pFX, "[Status]", m_Status);
    RFX_LongText(pFX, "[Narrative]", m_Narrative);
}

CDiaryAccessSet::CDiaryAccessSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CDiaryAccessSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[UserID]", m_UserID);
    RFX_Text(pFX, "[Diary]", m_Diary);
}
