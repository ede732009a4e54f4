/*
 * Binds one row of the employee notes table to the record set's members and deletes an employee's
 * notes as part of a transaction that the caller owns.
 */
#include "NotesSet.h"

#include "framework/EmployeeRows.h"

CNotesSet::CNotesSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CNotesSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[NoteID]", m_NoteID);
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_TextNullDate(pFX, "[ndate]", m_ndate);
    RFX_Text(pFX, "[NCat]", m_NCat);
    RFX_LongText(pFX, "[Details]", m_Details);
}

CResult CNotesSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-notes] WHERE [e-notes].[empid] = ?"), empId);
}
