/*
 * Reads, counts, closes and deletes the rows of [e-absence], and looks for holidays and course
 * bookings that are running or start soon. Dates are bound as query values, so the comparisons run
 * in the database. A search that cannot open its query gives the same answer as one that finds no
 * row. RegisterAbsenceRules hands the delete and the overlap test to registries through which
 * other code reaches them.
 */
#include "AbsenceSet.h"

#include "employee/EmpPageRules.h"
#include "employee/EmployeeStore.h"
#include "employee/WorkingDays.h"
#include "framework/AppDatabase.h"
#include "framework/EmployeeRows.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/db/SqlDialect.h"

namespace {

QDate Day(const QString& text)
{
    return DbDate::DayOf(text);
}

// A caller's date as the column holds it, bound as a value.
QVariant Stored(const QString& date)
{
    return DbDate::ToStored(date.trimmed());
}

// The start date of a holiday or course; the one column the range searches read.
class CStartDateSet : public CBaseSet {
public:
    QString GetDefaultSQL() override { return QString(); }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_TextNullDate(pFX, "[StartDate]", m_StartDate); }
    QString m_StartDate;
};

// The query must select one start date, earliest first, and take its values in this order:
// employee, today, last warning day, today, today. The first pair of dates finds rows starting
// inside the window, the second those already running. With today the 10th and 14 warning days, a
// start on the 24th is found, one on the 25th is not, and a row from the 8th to the 10th is.
QString FirstStart(const QString& sql, long empId, const QDate& today, int warningDays)
{
    const QString from = DbDate::OfDay(today);
    const QString to = DbDate::OfDay(today.addDays(warningDays));
    CStartDateSet set;
    if (!OpenRead(&set, sql, {qlonglong(empId), from, to, from, from}) || set.IsEOF())
        return QString();
    return set.m_StartDate.left(10);
}

} // namespace

CAbsenceSet::CAbsenceSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CAbsenceSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_TextNullDate(pFX, "[datefrom]", m_datefrom);
    RFX_TextNullDate(pFX, "[dateto]", m_dateto);
    RFX_Double(pFX, "[noofdays]", m_noofdays);
    RFX_Text(pFX, "[absreason]", m_absreason);
    RFX_LongText(pFX, "[comments]", m_comments);
    RFX_Bool(pFX, "[OpenEnded]", m_OpenEnded);
}

CResult CAbsenceSet::DeleteRowsForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-absence] WHERE [e-absence].[empid] = ?"), empId);
}

void CAbsenceSet::DeleteForEmployee(long empId)
{
    CTransaction transaction(*CAppDatabase::Get(false));
    // Commit is reached only when the delete succeeded; otherwise the transaction goes out of
    // scope uncommitted.
    if (DeleteRowsForEmployee(transaction, empId))
        (void)transaction.Commit();
}

bool CAbsenceSet::FindOverlap(long empId, const QString& dateFrom, const QString& dateTo, const QString& excludeFrom)
{
    CAbsenceSet set;
    // Two ranges share a day when each starts no later than the other ends, which is why dateTo is
    // bound before dateFrom. A stored absence from the 10th to the 14th meets a request from the
    // 14th to the 20th, since 10 <= 20 and 14 >= 14. An open-ended row takes part with its stored
    // end only.
    QString sql = QStringLiteral("[e-absence] WHERE empid = ? AND DateFrom <= ? AND DateTo >= ?");
    QVariantList params{qlonglong(empId), Stored(dateTo), Stored(dateFrom)};
    // An absence being edited would otherwise overlap itself. Its start date is enough to name it,
    // as the query is already limited to one employee.
    if (!excludeFrom.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND [e-absence].[DateFrom] <> ?");
        params << Stored(excludeFrom);
    }
    return OpenRead(&set, sql, std::move(params)) && !set.IsEOF();
}

double CountAbsenceDays(long empId, const QString& from, const QString& to)
{
    return CountEmployeeWorkingDays(empId, Day(from), Day(to));
}

void CAbsenceSet::CloseOpenEnded(long empId, const QString& leaveDate)
{
    CAbsenceSet set;
    set.m_params = {qlonglong(empId)};
    // The earliest one is closed when, against the rules, there are several.
    if (!CBaseSet::OpenSet(QStringLiteral("[e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[OpenEnded] = TRUE "
                                          "ORDER BY [e-absence].[datefrom]"),
                           &set, CRecordset::dynaset, CRecordset::none)
        || set.IsEOF())
        return;
    const double days = CountAbsenceDays(empId, set.m_datefrom, leaveDate);
    // The end, the flag and the day count go out in one Update, so the row is not stored as closed
    // with an old count.
    set.Edit();
    set.m_dateto = DbDate::ToMember(DbDate::ToStored(leaveDate));
    set.m_OpenEnded = false;
    set.m_noofdays = days;
    set.Update();
}

bool CAbsenceSet::CheckOpenEndedClash(long empId, const QString& date, int nDays)
{
    return CheckOpenEndedClash(empId, date, nDays, QDate::currentDate());
}

bool CAbsenceSet::CheckOpenEndedClash(long empId, const QString& date, int nDays, const QDate& today)
{
    const QDate day = Day(date);
    // Dates outside the window answer false without a query. With today the 10th and nDays 5, the
    // 10th to the 15th are looked up, the 9th and the 16th are not.
    if (!day.isValid() || day < today || day > today.addDays(nDays))
        return false;
    CAbsenceSet set;
    return OpenRead(&set,
                    QStringLiteral("[e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[datefrom] <= ? AND "
                                   "[e-absence].[OpenEnded] = TRUE"),
                    {qlonglong(empId), DbDate::OfDay(day)})
        && !set.IsEOF();
}

QString FindHolidaysInRange(long empId)
{
    return FindHolidaysInRange(empId, GetSystemParameters().m_AbsenceHolidayWarning, QDate::currentDate());
}

QString FindHolidaysInRange(long empId, int warningDays, const QDate& today)
{
    return FirstStart(QStringLiteral("SELECT [e-hols].[StartDate] FROM [e-hols] WHERE [e-hols].[empid] = ? AND "
                                     "(([e-hols].[StartDate] >= ? AND [e-hols].[StartDate] <= ?) OR ([e-hols].[StartDate] "
                                     "<= ? AND [e-hols].[EndDate] >= ?)) ORDER BY [e-hols].[StartDate] ASC"),
                      empId, today, warningDays);
}

QString FindTrainingInRange(long empId)
{
    return FindTrainingInRange(empId, GetSystemParameters().m_AbsenceCourseWarning, QDate::currentDate());
}

QString FindTrainingInRange(long empId, int warningDays, const QDate& today)
{
    // Every booking counts, whatever its status. Until the course tables exist there are none.
    if (!CAppDatabase::Get(false)->TableExists(QStringLiteral("[DiariedCourse]")))
        return QString();
    // The employee stands on [DelegatePlace] and the dates on [DiariedCourse], joined by the
    // course id. The placeholders must keep the order in which FirstStart binds its values.
    return FirstStart(QStringLiteral("SELECT [DiariedCourse].[StartDate] FROM [DelegatePlace], [DiariedCourse] WHERE "
                                     "[DelegatePlace].[DiariedCourseID] = [DiariedCourse].[DiariedCourseID] AND "
                                     "[DelegatePlace].[EmployeeID] = ? AND (([DiariedCourse].[StartDate] >= ? AND "
                                     "[DiariedCourse].[StartDate] <= ?) OR ([DiariedCourse].[StartDate] <= ? AND "
                                     "[DiariedCourse].[EndDate] >= ?)) ORDER BY [DiariedCourse].[StartDate] ASC"),
                      empId, today, warningDays);
}

CAbsenceSummarySet::CAbsenceSummarySet(bool bReason, int nLevel, CDatabase* connection)
    : CBaseSet(connection), m_bReason(bReason), m_nLevel(nLevel)
{
}

// The calls must follow the column order of the caller's SELECT. Without a reason and with level
// 2, the second column goes to m_LocCode; a level other than 1 or 2 binds no group column.
void CAbsenceSummarySet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Double(pFX, "[Days]", m_Days);
    if (m_bReason)
        RFX_Text(pFX, "[absreason]", m_absreason);
    if (m_nLevel == 1)
        RFX_Text(pFX, "[DeptCode]", m_DeptCode);
    else if (m_nLevel == 2)
        RFX_Text(pFX, "[LocCode]", m_LocCode);
}

void RegisterAbsenceRules()
{
    SetEmployeeRowsDeleter(QStringLiteral("[e-absence]"), &CAbsenceSet::DeleteRowsForEmployee);
    // ownKey is passed on as excludeFrom, so for an absence it has to be the start date of the row
    // to skip; a blank one skips none.
    SetOverlapFinder(BookingKind::Absence, [](long empId, const QString& start, const QString& end, const QString& ownKey) {
        return CAbsenceSet::FindOverlap(empId, start, end, ownKey);
    });
}
