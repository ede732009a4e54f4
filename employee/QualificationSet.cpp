/*
 * Binds a recordset of qualification rows to the seven columns it uses and deletes all of one
 * employee's rows in a single statement.
 */
#include "QualificationSet.h"

#include "framework/EmployeeRows.h"

CQualificationSet::CQualificationSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CQualificationSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[EmpID]", m_EmpID);
    RFX_Text(pFX, "[QualCode]", m_QualCode);
    RFX_Text(pFX, "[SubjectCode]", m_SubjectCode);
    RFX_TextNullDate(pFX, "[DatePassed]", m_DatePassed);
    RFX_LongText(pFX, "[Grade]", m_Grade);
    RFX_LongText(pFX, "[Establishment]", m_Establishment);
    RFX_LongText(pFX, "[Notes]", m_Notes);
}

CResult CQualificationSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    // The id goes in as a bound parameter, and the deletion lasts only if the caller commits.
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-qualifications] WHERE [e-qualifications].[empid] = ?"),
                              empId);
}
