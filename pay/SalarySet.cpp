/*
 * Reads and deletes an employee's pay history in [e-payhist]. The lookups for a single pay row
 * sort by start date, newest first, and use the first row, so the sort order decides which pay
 * counts. OpenPayForPeriod leaves its result in the caller's set, while the other lookups open a
 * set of their own.
 */
#include "SalarySet.h"

#include "framework/AppDatabase.h"
#include "platform/db/SqlDialect.h"

#include <QDate>

CSalarySet::CSalarySet(CDatabase* connection) : CBaseSet(connection)
{
}

void CSalarySet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_TextNullDate(pFX, "[datefrom]", m_datefrom);
    RFX_TextNullDate(pFX, "[dateto]", m_dateto);
    RFX_LongText(pFX, "[notes]", m_notes);
    RFX_LongText(pFX, "[changereason]", m_changereason);
    RFX_Double(pFX, "[pay]", m_pay);
    RFX_Text(pFX, "[GradeCode]", m_GradeCode);
    RFX_Text(pFX, "[period]", m_period);
}

void CSalarySet::DeleteEmployeeHistory(long empId)
{
    // QVariant has no constructor for a plain long, hence the cast.
    CAppDatabase::Get(false)->ExecuteSQL(QStringLiteral("DELETE FROM [e-payhist] WHERE [e-payhist].[empid] = ?"),
                                         {static_cast<qlonglong>(empId)});
}

// A query that cannot be opened also gives true.
bool CSalarySet::HasNoPayHistory(long empId)
{
    CSalarySet set;
    if (!OpenRead(&set, QStringLiteral("[e-payhist] where [e-payhist].empid = ?"), {static_cast<qlonglong>(empId)}))
        return true;
    return set.IsEOF();
}

bool CSalarySet::OpenPayForPeriod(CSalarySet* set, const CRecordset* period)
{
    // The period is read by position, so its set must bind employee, start date and end date
    // first, in that order.
    const qlonglong empId = period->GetBoundValue(0).toLongLong();
    const QString dateFrom = period->GetBoundValue(1).toString();
    const QString dateTo = period->GetBoundValue(2).toString();
    QString sql;
    QVariantList params;
    if (dateTo.isEmpty() || DbDate::IsZeroDate(dateTo)) {
        // Both forms of "no end date" count as still running.
        sql =
            QStringLiteral("[e-payhist] where [e-payhist].empid = ? and ([e-payhist].dateto >= ? or ([e-payhist].dateto IS NULL "
                           "OR [e-payhist].dateto = #1899-12-30 00:00:00#)) order by [e-payhist].datefrom DESC");
        params = {empId, DbDate::ToStored(dateFrom)};
    } else {
        // For a period ending 30 June, with pay rows starting 1 January and 1 April, the set lands
        // on the April row.
        sql = QStringLiteral(
            "[e-payhist] where [e-payhist].empid = ? and [e-payhist].datefrom <= ? order by [e-payhist].datefrom DESC");
        params = {empId, DbDate::ToStored(dateTo)};
    }
    // The caller may pass a set still open from an earlier period.
    if (set->IsOpen())
        set->Close();
    set->m_params = std::move(params);
    if (!CBaseSet::OpenSet(sql, set, CRecordset::dynaset, CRecordset::none))
        return false;
    // On true the set stays open on the chosen row, ready to read.
    return !set->IsEOF();
}

bool CSalarySet::GetCurrentPay(double& pay, QString& period, QString* grade, long empId)
{
    // The outputs are cleared first, so a false return leaves zero pay and empty texts.
    pay = 0.0;
    period.clear();
    if (grade)
        grade->clear();
    CSalarySet set;
    if (!OpenRead(&set,
                  QStringLiteral(
                      "[e-payhist] where [e-payhist].empid = ? and [e-payhist].datefrom <= ? order by [e-payhist].datefrom DESC"),
                  {static_cast<qlonglong>(empId), DbDate::OfDay(QDate::currentDate())})
        || set.IsEOF())
        return false;
    pay = set.m_pay;
    period = set.m_period;
    if (grade)
        *grade = set.m_GradeCode;
    return true;
}

// An empty text and exactly one space both count as no grade.
bool CSalarySet::IsGradeCode(const QString& grade)
{
    return !grade.isEmpty() && grade != QLatin1StringView(" ");
}
