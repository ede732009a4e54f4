/*
 * Binds the columns of [e-jobs] to members and runs the employee queries on that table. Deletion
 * goes through the caller's transaction, and the existence test is a count. OpenCurrentAt reads an
 * employee and two dates by position from another record set, chooses a filter by whether the
 * period has an end, and reopens the given set on the result.
 */
#include "JobSet.h"

#include "framework/AppDatabase.h"
#include "framework/EmployeeRows.h"
#include "framework/TotalSets.h"

CJobSet::CJobSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CJobSet::DoFieldExchange(CFieldExchange* pFX)
{
    // The first three fields keep the order id, from, to, which OpenCurrentAt expects of a period
    // row.
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_TextNullDate(pFX, "[datefrom]", m_datefrom);
    RFX_TextNullDate(pFX, "[dateto]", m_dateto);
    RFX_Text(pFX, "[position]", m_position);
    RFX_Text(pFX, "[period]", m_period);
    RFX_LongText(pFX, "[notes]", m_notes);
    RFX_LongText(pFX, "[changereason]", m_changereason);
    RFX_Double(pFX, "[pay]", m_pay);
    RFX_Double(pFX, "[HoursPerWeek]", m_HoursPerWeek);
    RFX_Text(pFX, "[Shift]", m_Shift);
    RFX_Text(pFX, "[SalaryBand]", m_SalaryBand);
}

CResult CJobSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-jobs] WHERE [e-jobs].[empid] = ?"), empId);
}

bool CJobSet::HasJobs(long empId)
{
    return QueryLongTotal(QStringLiteral("SELECT COUNT(*) AS [Total] FROM [e-jobs] WHERE [e-jobs].[empid] = ?"),
                          {static_cast<qlonglong>(empId)}, 0)
        > 0;
}

bool CJobSet::OpenCurrentAt(CJobSet* jobs, const CRecordset* period)
{
    const qlonglong empId = period->GetBoundValue(0).toLongLong();
    const QString dateFrom = period->GetBoundValue(1).toString();
    const QString dateTo = period->GetBoundValue(2).toString();
    QString sql;
    // A missing end date comes as an empty text or as the zero date; both mean open-ended.
    if (dateTo.isEmpty() || DbDate::IsZeroDate(dateTo)) {
        // An open-ended period: the jobs still running at its start.
        sql = QStringLiteral("[e-jobs] where [e-jobs].empid = ? and ([e-jobs].dateto >= ? or ([e-jobs].dateto IS NULL OR "
                             "[e-jobs].dateto = #1899-12-30 00:00:00#)) order by [e-jobs].datefrom DESC");
        // Values follow the order of the question marks: the id, then the date.
        jobs->m_params = {empId, DbDate::ToStored(dateFrom)};
    } else {
        // With an end of 31 March, a job starting on 31 March is included and one starting on 1
        // April is not.
        sql = QStringLiteral("[e-jobs] where [e-jobs].empid = ? and [e-jobs].datefrom <= ? order by [e-jobs].datefrom DESC");
        jobs->m_params = {empId, DbDate::ToStored(dateTo)};
    }
    // The set may still be open on an earlier period, so it is closed before the new statement.
    if (jobs->IsOpen())
        jobs->Close();
    if (!CBaseSet::OpenSet(sql, jobs, CRecordset::dynaset, CRecordset::none))
        return false;
    // False therefore means either a failed open or no matching job.
    return !jobs->IsEOF();
}
