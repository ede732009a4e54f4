#include "CaseworkSets.h"

#include "employee/EmployeeStore.h"
#include "framework/JobSet.h"
#include "framework/RecordFieldExchange.h"

CBenefitSet::CBenefitSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CBenefitSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_Text(pFX, "[BenCode]", m_BenCode);
    RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
    RFX_TextNullDate(pFX, "[EndDate]", m_EndDate);
    RFX_LongText(pFX, "[notes]", m_notes);
    RFX_Int(pFX, "[Number]", m_Number);
    RFX_Double(pFX, "[AnnualValue]", m_AnnualValue);
}

CResult CBenefitSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-benefit] WHERE [e-benefit].[empid] = ?"), empId);
}

CCarHisSet::CCarHisSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CCarHisSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_TextNullDate(pFX, "[DateIssued]", m_DateIssued);
    RFX_Text(pFX, "[Make]", m_Make);
    RFX_Text(pFX, "[Model]", m_Model);
    RFX_Text(pFX, "[RegNo]", m_RegNo);
    RFX_LongText(pFX, "[Details]", m_Details);
    RFX_TextNullDate(pFX, "[DateReturned]", m_DateReturned);
    RFX_LongText(pFX, "[ReturnNotes]", m_ReturnNotes);
    RFX_Bool(pFX, "[Closed]", m_Closed);
}

CResult CCarHisSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-carhistory] WHERE [e-carhistory].[empid] = ?"), empId);
}

CDiscipSet::CDiscipSet(CDatabase* connection, bool names) : CBaseSet(connection), m_bNames(names)
{
}

void CDiscipSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_TextNullDate(pFX, "[ActDate]", m_ActDate);
    RFX_LongText(pFX, "[ProblemDesc]", m_ProblemDesc);
    RFX_Text(pFX, "[ActType]", m_ActType);
    RFX_LongText(pFX, "[ActionTaken]", m_ActionTaken);
    RFX_TextNullDate(pFX, "[AppealDate]", m_AppealDate);
    RFX_LongText(pFX, "[AppealNotes]", m_AppealNotes);
    RFX_LongText(pFX, "[followupnotes]", m_followupnotes);
    RFX_Bool(pFX, "[closed]", m_closed);
    if (m_bNames) {
        RFX_Text(pFX, "[FirstName]", m_FirstName);
        RFX_Text(pFX, "[Surname]", m_Surname);
    }
}

CResult CDiscipSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-discipline] WHERE [e-discipline].[empid] = ?"), empId);
}

CGrievanceSet::CGrievanceSet(CDatabase* connection, bool names) : CBaseSet(connection), m_bNames(names)
{
}

void CGrievanceSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_TextNullDate(pFX, "[grdate]", m_grdate);
    RFX_LongText(pFX, "[details]", m_details);
    RFX_Text(pFX, "[ToBeActionedBy]", m_ToBeActionedBy);
    RFX_TextNullDate(pFX, "[ActionByDate]", m_ActionByDate);
    RFX_LongText(pFX, "[ActionDescription]", m_ActionDescription);
    RFX_LongText(pFX, "[followupnotes]", m_followupnotes);
    RFX_Bool(pFX, "[closed]", m_closed);
    if (m_bNames) {
        RFX_Text(pFX, "[FirstName]", m_FirstName);
        RFX_Text(pFX, "[Surname]", m_Surname);
    }
}

CResult CGrievanceSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-griev] WHERE [e-griev].[empid] = ?"), empId);
}

CAppraisalSet::CAppraisalSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CAppraisalSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_TextNullDate(pFX, "[rdate]", m_rdate);
    RFX_Text(pFX, "[doneby]", m_doneby);
    RFX_LongText(pFX, "[notes]", m_notes);
    RFX_TextNullDate(pFX, "[nextrdate]", m_nextrdate);
    RFX_LongText(pFX, "[actionplan]", m_actionplan);
    RFX_Bool(pFX, "[closed]", m_closed);
}

CResult CAppraisalSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-appraisal] WHERE [e-appraisal].[empid] = ?"), empId);
}

void RegisterCaseworkDeletes()
{
    SetEmployeeRowsDeleter(QStringLiteral("[e-benefit]"), &CBenefitSet::DeleteForEmployee);
    SetEmployeeRowsDeleter(QStringLiteral("[e-carhistory]"), &CCarHisSet::DeleteForEmployee);
    SetEmployeeRowsDeleter(QStringLiteral("[e-discipline]"), &CDiscipSet::DeleteForEmployee);
    SetEmployeeRowsDeleter(QStringLiteral("[e-griev]"), &CGrievanceSet::DeleteForEmployee);
    SetEmployeeRowsDeleter(QStringLiteral("[e-appraisal]"), &CAppraisalSet::DeleteForEmployee);
}
