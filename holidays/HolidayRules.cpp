/*
 * Decides whether a holiday fits its year, totals entitlement and days taken, works out the dates
 * of following years and closes a year with its carry-over. A close has two phases. AskCarryOver
 * reads and questions the user with no transaction open and returns a choice; CloseHolidayYear
 * then opens the transaction, locks the employee, marks the year closed and lets ApplyCarryOver
 * test that choice against the stored rows before writing. HoldCarryOverYear comes last, just
 * before the commit. Refusals inside the transaction are thrown, so that they skip the commit.
 */
#include "HolidayRules.h"

#include "employee/EmpPageRules.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearSet.h"
#include "HolSet.h"

#include "framework/AppDatabase.h"
#include "framework/RecordGuard.h"
#include "holidays/HolidaysLogging.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageWatch.h"

// With weights 0, 1, 1, 1, 1, 1, 0 (Sunday first), a holiday from Friday to Monday takes 1 + 0 + 0
// + 1 = 2 days.
double CountHolidayDays(const QDate& start, const QDate& end, const std::array<double, 7>& weights)
{
    // The one day count of absences and holidays.
    return AbsenceDays(start, end, weights.data());
}

QString HolidayYearRefusal(long empId, const QString& profile, const QString& yearNo, const QDate& start, const QDate& end)
{
    const QString hs = DbDate::OfDay(start);
    const QString he = DbDate::OfDay(end);
    QDate ys, ye;
    bool found = false;
    // A special profile is searched by dates and yearNo plays no part: the row must start on or
    // before the holiday and end on or after it. A holiday that no single year holds therefore
    // finds nothing and gets the "no current year" refusal.
    if (IsSpecialHolidayProfile(profile)) {
        CEmpHolYearSet own;
        own.m_params = {qlonglong(empId), profile, hs, he};
        if (CBaseSet::OpenSet(QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and "
                                             "[e-holyear].startdate <= ? and [e-holyear].enddate >= ?"),
                              &own, CRecordset::snapshot, CRecordset::readOnly)
            && !own.IsEOF()) {
            found = true;
            ys = HolidayDate(own.m_StartDate);
            ye = HolidayDate(own.m_EndDate);
        }
    } else {
        // An ordinary profile is searched by year name alone, so the dates still have to be
        // compared with the year found.
        CHolProfileYearSet year;
        year.m_params = {profile, yearNo};
        if (CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].YearNo = ?"), &year,
                              CRecordset::snapshot, CRecordset::readOnly)
            && !year.IsEOF()) {
            found = true;
            ys = HolidayDate(year.m_StartDate);
            ye = HolidayDate(year.m_EndDate);
        }
    }
    if (!found)
        return kNoCurrentHolidayYearMessage;
    // Tested before the overlap below, because a holiday wholly outside the year would pass that
    // test too. For a year from 1 January to 31 December 2024, a holiday from 2 to 5 January 2025
    // stops here, while 30 December 2024 to 3 January 2025 goes on and is refused as spanning
    // years.
    if (end < ys || start > ye)
        return kDatesNotInHolidayYearMessage;
    if (start < ys || end > ye)
        return kHolidaySpansYearsMessage;
    return {};
}

HolidayTotals ReadHolidayTotals(long empId, const QString& profile, const QString& yearNo)
{
    HolidayTotals totals;
    // One key serves both queries because each names employee, profile and year in that order.
    const QVariantList key = {qlonglong(empId), profile, yearNo};
    CEmpHolYearSet year;
    year.m_params = key;
    // Without a row the entitlement stays 0, so days booked against such a year count as exceeding
    // it. With 20 days and 3 brought forward the total is 23.
    if (CBaseSet::OpenSet(
            QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and [e-holyear].YearNo = ?"),
            &year, CRecordset::snapshot, CRecordset::readOnly)
        && !year.IsEOF())
        totals.entitlement = year.m_Entitlement + year.m_PrevYear;
    CHolSet hols;
    hols.m_params = key;
    if (CBaseSet::OpenSet(QStringLiteral("[e-hols] where [e-hols].empid = ? and [e-hols].Profile = ? and [e-hols].YearNo = ? "
                                         "order by [e-hols].StartDate DESC"),
                          &hols, CRecordset::snapshot, CRecordset::readOnly)) {
        for (; !hols.IsEOF(); hols.MoveNext())
            totals.taken += hols.m_Taken;
    }
    return totals;
}

double CarryForwardDays(double broughtForward, double entitlement, double taken, bool useMaximum, double maximum)
{
    // 3 brought forward + 20 - 15 taken leaves 8, which a maximum of 5 cuts to 5. With 25 taken
    // the result is -2, and the same maximum leaves it alone.
    const double left = broughtForward + entitlement - taken;
    return useMaximum && left > maximum ? maximum : left;
}

QDate DayInYear(const QDate& date, int year)
{
    if (!date.isValid())
        return {};
    const QDate same(year, date.month(), date.day());
    // Only 29 February can be missing from another year, so one day less is 28 February: 29
    // February 2024 asked for 2025 gives 28 February 2025.
    return same.isValid() ? same : QDate(year, date.month(), date.day() - 1);
}

bool FallsOnAnniversary(const QDate& start, const QDate& anchor)
{
    // The anchor is moved into the start's own year first. For an anchor on 29 February, 28
    // February 2025 matches but 28 February 2024 does not, as 2024 has the day itself.
    return start.isValid() && anchor.isValid() && start == DayInYear(anchor, start.year());
}

std::pair<QDate, QDate> AnniversaryYear(const QDate& anchor, int year)
{
    if (!anchor.isValid())
        return {};
    // The end is taken from the next year's start, so consecutive years neither overlap nor leave
    // a gap. An anchor of 15 May 1990 gives, for 2024, 15 May 2024 to 14 May 2025.
    return {DayInYear(anchor, year), DayInYear(anchor, year + 1).addDays(-1)};
}

std::pair<QDate, QDate> NextHolidayYear(const QDate& closedStart, const QDate& closedEnd, const QDate& anchor)
{
    if (!closedStart.isValid() || !closedEnd.isValid())
        return {};
    // Worked out from the anchor, not from the closed dates, which may have been moved by a leap
    // day. For an anchor on 29 February, the year from 28 February 2027 is followed by one from 29
    // February 2028; adding a year to the start would give 28 February 2028, the closed year's
    // last day.
    if (anchor.isValid())
        return AnniversaryYear(anchor, closedStart.year() + 1);
    // 29 February has no day of its own the year after: an end moves to 28 February (as
    // addYears moves it), a start to 1 March, after the end of February.
    const bool leapDayStart = closedStart.month() == 2 && closedStart.day() == 29;
    return {closedStart.addYears(1).addDays(leapDayStart ? 1 : 0), closedEnd.addYears(1)};
}

// Brought forward and entitlement come from the caller's values, while the days taken are read
// from the database at the moment of the call.
double GetCarryForwardDays(const HolidayYearClose& close)
{
    return CarryForwardDays(close.broughtForward, close.entitlement,
                            ReadHolidayTotals(close.empId, close.profile, close.yearNo).taken, close.useMaximum, close.maximum);
}

CarryOverChoice AskCarryOver(const HolidayYearClose& close, const std::function<bool(QString& name)>& askYearName)
{
    using Kind = CarryOverChoice::Kind;
    // The next year is the first one that starts after this date, found by ascending start date.
    const QString after = DbDate::ToStored(close.end);
    const auto update = [&](const QString& nextYear) {
        if (AfxMessageBox(kUpdateNextYearQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
            return CarryOverChoice{Kind::UpdateNext, nextYear, {}, {}};
        // Answering No gives the kind None: the year is still closed, but nothing is carried over.
        return CarryOverChoice{};
    };
    if (IsSpecialHolidayProfile(close.profile)) {
        CEmpHolYearSet next;
        next.m_params = {qlonglong(close.empId), close.profile, after};
        if (CBaseSet::OpenSet(QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and "
                                             "[e-holyear].StartDate > ? order by [e-holyear].StartDate asc"),
                              &next, CRecordset::snapshot, CRecordset::readOnly)
            && !next.IsEOF()) {
            const QString nextYear = next.m_YearNo;
            // The name is copied and the set closed before the question waits for the user.
            next.Close();
            return update(nextYear);
        }
        if (AfxMessageBox(kCreateNextYearQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return {};
        QString name;
        // A missing callback and a cancelled name are treated alike: the user is told that no next
        // year is set up, and the close goes on without one.
        if (!askYearName || !askYearName(name)) {
            AfxMessageBox(kNoNextYearMessage, MB_OK);
            return {};
        }
        // The year's own dates, each moved on by one year.
        const auto [nextStart, nextEnd] = NextHolidayYear(HolidayDate(close.start), HolidayDate(close.end), close.anchor);
        return {Kind::CreateNext, name, DbDate::OfDay(nextStart), DbDate::OfDay(nextEnd)};
    }
    CHolProfileYearSet profileYear;
    // For an ordinary profile the next year must already be defined in the profile itself. Its
    // name and dates are used, whether the employee holds that year yet or not.
    profileYear.m_params = {close.profile, after};
    if (!CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].StartDate > ? "
                                          "order by [v-holyear].StartDate asc"),
                           &profileYear, CRecordset::snapshot, CRecordset::readOnly)
        || profileYear.IsEOF()) {
        AfxMessageBox(kNoNextYearMessage, MB_OK);
        return {};
    }
    const QString nextYear = profileYear.m_YearNo;
    const QString nextStart = profileYear.m_StartDate;
    const QString nextEnd = profileYear.m_EndDate;
    profileYear.Close();
    CEmpHolYearSet own;
    own.m_params = {qlonglong(close.empId), close.profile, nextYear};
    // Tells the two questions apart: a year the employee already holds can only be updated, one he
    // lacks can only be created.
    const bool held = CBaseSet::OpenSet(QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and "
                                                       "[e-holyear].YearNo = ?"),
                                        &own, CRecordset::snapshot, CRecordset::readOnly)
        && !own.IsEOF();
    own.Close();
    if (held)
        return update(nextYear);
    if (AfxMessageBox(kCreateNextYearQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
        return {Kind::CreateNext, nextYear, nextStart, nextEnd};
    return {};
}

void ApplyCarryOver(const HolidayYearClose& close, const CarryOverChoice& choice)
{
    if (choice.kind == CarryOverChoice::Kind::None)
        return;
    // The answer was given on what the employee held then: another user may have added or
    // removed the next year since, which stops the save instead of being said inside it.
    const bool held = CAppDatabase::Get(false)
                          ->ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-holyear] WHERE [empid] = ? AND [Profile] = ? AND "
                                                       "[YearNo] = ?"),
                                        {qlonglong(close.empId), close.profile, choice.nextYear})
                          .toLongLong()
        > 0;
    // Thrown rather than shown, so the caller's transaction does not reach its commit and the
    // closing of the year is undone with it.
    if (choice.kind == CarryOverChoice::Kind::UpdateNext && !held)
        throw CDBException(kHolidayYearMissingMessage);
    if (choice.kind == CarryOverChoice::Kind::CreateNext && held)
        throw CDBException(kHolidayYearExistsMessage);
    // Counted only now, inside the transaction, so holidays booked while the questions were open
    // are included.
    const double carried = GetCarryForwardDays(close);
    if (choice.kind == CarryOverChoice::Kind::UpdateNext)
        CEmpHolYearSet::UpdateHolidayYear(close.empId, close.profile, choice.nextYear, carried);
    else
        CEmpHolYearSet::AddHolidayYear(close.empId, close.profile, choice.nextYear, choice.nextStart, choice.nextEnd, carried,
                                       close.yearlyDays);
}

QString HoldCarryOverYear(CDatabase& db, const HolidayYearClose& close, const CarryOverChoice& choice)
{
    if (choice.kind == CarryOverChoice::Kind::None)
        return QString();
    return HoldProfileYear(db, close.profile, choice.nextYear);
}

bool CloseHolidayYear(const HolidayYearClose& close, const std::function<bool(QString& name)>& askYearName)
{
    CDatabase* db = CAppDatabase::Get(false);
    try {
        const CarryOverChoice choice = AskCarryOver(close, askYearName);
        // What the writes say is shown once the transaction has ended.
        CHeldMessages held;
        // Declared after `held` and so destroyed before it; this order is what lets the
        // transaction end before the messages appear.
        CTransaction transaction(*db);
        transaction.Started().ThrowIfFailed();
        // The employee first, as his delete locks him first: no year is closed, and no next
        // year written, for an employee another user deleted meanwhile.
        if (const QString refusal = EmployeeGuard(close.empId).Apply(*db); !refusal.isEmpty())
            throw CDBException(refusal);
        db->ExecuteSQL(QStringLiteral("UPDATE [e-holyear] SET [Open] = ? WHERE [empid] = ? AND [Profile] = ? AND [YearNo] = ?"),
                       {false, qlonglong(close.empId), close.profile, close.yearNo});
        ApplyCarryOver(close, choice);
        // Comes after the writes and before the commit; a refusal here undoes the closed flag and
        // the next year together.
        if (const QString refusal = HoldCarryOverYear(*db, close, choice); !refusal.isEmpty())
            throw CDBException(refusal, CDBException::Kind::RowChanged);
        transaction.Commit().ThrowIfFailed();
        return true;
    } catch (const CDBException& e) {
        // The stack is already unwound here, so the transaction is over and the message box keeps
        // no rows locked while it waits.
        qCWarning(lcHolidays).noquote() << "Holidays could not be written:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
}
