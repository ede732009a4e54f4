#include "CaseworkSets.h"

#include "employee/CarHistoryDlg.h"

#include "employee/EmployeeStore.h"
#include "framework/EmployeeRows.h"
#include "framework/RecordFieldExchange.h"

CCaseworkSet::CCaseworkSet(CDatabase* connection, QString table, bool names)
    : CBaseSet(connection), m_table(std::move(table)), m_bNames(names)
{
}

void CCaseworkSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    ExchangeFields(pFX);
    if (m_bNames) {
        RFX_Text(pFX, "[FirstName]", m_FirstName);
        RFX_Text(pFX, "[Surname]", m_Surname);
    }
}

void CBenefitSet::ExchangeFields(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[BenCode]", m_BenCode);
    RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
    RFX_TextNullDate(pFX, "[EndDate]", m_EndDate);
    RFX_LongText(pFX, "[notes]", m_notes);
    RFX_Int(pFX, "[Number]", m_Number);
    RFX_Double(pFX, "[AnnualValue]", m_AnnualValue);
}

void CCarHisSet::ExchangeFields(CFieldExchange* pFX)
{
    BindFields(pFX, CarHistoryFields(), *this);
}

void CDiscipSet::ExchangeFields(CFieldExchange* pFX)
{
    RFX_TextNullDate(pFX, "[ActDate]", m_ActDate);
    RFX_LongText(pFX, "[ProblemDesc]", m_ProblemDesc);
    RFX_Text(pFX, "[ActType]", m_ActType);
    RFX_LongText(pFX, "[ActionTaken]", m_ActionTaken);
    RFX_TextNullDate(pFX, "[AppealDate]", m_AppealDate);
    RFX_LongText(pFX, "[AppealNotes]", m_AppealNotes);
    RFX_LongText(pFX, "[followupnotes]", m_followupnotes);
    RFX_Bool(pFX, "[closed]", m_closed);
}

void CGrievanceSet::ExchangeFields(CFieldExchange* pFX)
{
    RFX_TextNullDate(pFX, "[grdate]", m_grdate);
    RFX_LongText(pFX, "[details]", m_details);
    RFX_Text(pFX, "[ToBeActionedBy]", m_ToBeActionedBy);
    RFX_TextNullDate(pFX, "[ActionByDate]", m_ActionByDate);
    RFX_LongText(pFX, "[ActionDescription]", m_ActionDescription);
    RFX_LongText(pFX, "[followupnotes]", m_followupnotes);
    RFX_Bool(pFX, "[closed]", m_closed);
}

void CAppraisalSet::ExchangeFields(CFieldExchange* pFX)
{
    RFX_TextNullDate(pFX, "[rdate]", m_rdate);
    RFX_Text(pFX, "[doneby]", m_doneby);
    RFX_LongText(pFX, "[notes]", m_notes);
    RFX_TextNullDate(pFX, "[nextrdate]", m_nextrdate);
    RFX_LongText(pFX, "[actionplan]", m_actionplan);
    RFX_Bool(pFX, "[closed]", m_closed);
}

void RegisterCaseworkDeletes()
{
    for (const QString& table :
         {CBenefitSet::kTable, CCarHisSet::kTable, CDiscipSet::kTable, CGrievanceSet::kTable, CAppraisalSet::kTable}) {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %1.[empid] = ?").arg(table);
        SetEmployeeRowsDeleter(
            table, [sql](CTransaction& transaction, long empId) { return DeleteEmployeeRows(transaction, sql, empId); });
    }
}
