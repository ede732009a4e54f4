/*
 * Ties the columns of a note's row to the set's members, and deletes notes by employee with one
 * statement.
 */
#include "NotesSet.h"

#include "framework/JobSet.h"

CNotesSet::CNotesSet(CDatabase* connection) : CBaseSet(connection) {}

void CNotesSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[NoteID]", m_NoteID);
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_TextNullDate(pFX, "[ndate]", m_ndate);
    RFX_Text(pFX, "[NCat]", m_NCat);
    RFX_LongText(pFX, "[Details]", m_Details);
}

// Goes by [empid] alone, whatever a note's date or category.
bool CNotesSet::DeleteForEmployee(long empId, QString* error)
{
    return DeleteEmployeeRows(QStringLiteral("DELETE FROM [e-notes] WHERE [e-notes].[empid] = ?"), empId, error);
}
