/*
 * Exercises the absence rules against a real database: overlap checks, closing open-ended rows,
 * counting days, clash warnings, upcoming holidays and the summary recordset. Each test starts
 * with employee 7 from the fixture, inserts rows by plain SQL, calls the code under test and then
 * compares its return value or reads the table back. Dates travel as yyyy-MM-dd text. Where the
 * answer depends on the current day, the test passes a fixed one, so results do not shift with the
 * calendar.
 */
#include "employee/AbsenceSet.h"
#include "employee/EmployeeStore.h"
#include "employee/tests/EmployeeGlobals.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "testsupport/TestDatabase.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

class AbsenceSetTest : public DatabaseTest {
protected:
    // The base fixture has to run first because the inserts need its database. A skip or fatal
    // failure in GoogleTest only leaves the function it occurs in, so this override must check for
    // both itself before touching the database.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (7, 'Smith')"_s);
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (7)"_s);
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {}) { return Db().ScalarQuery(sql, values); }
    // The dates and the day count are stored exactly as given, with no check that they agree. That
    // lets tests set up rows whose noofdays or open-ended state the code under test must then
    // correct.
    void AddAbsence(long empId, const QString& from, const QString& to, bool openEnded = false, double days = 1)
    {
        // Runs ahead of the insert with the same employee id, as tests also add absences for
        // employee 8, whom SetUp does not create.
        StoreOwnersOf(Db(), u"e-absence"_s, {qlonglong(empId)});
        Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [OpenEnded]) VALUES (?, ?, ?, ?, ?)"_s,
             {qlonglong(empId), from, to, days, openEnded});
    }
    static QString Day(const QDate& d) { return d.toString(u"yyyy-MM-dd"_s); }
};

// Both ends of a period are inclusive, so sharing a single day is already an overlap. The exclude
// argument is the start date of the row being edited, which together with the employee identifies
// it.
TEST_P(AbsenceSetTest, FindOverlapCountsBothEndsAndLeavesTheOwnRowOut)
{
    AddAbsence(7, u"2024-04-08"_s, u"2024-04-12"_s);
    AddAbsence(8, u"2024-04-15"_s, u"2024-04-19"_s);
    struct Case {
        QString from, to, exclude;
        bool overlaps;
    };
    // The last case gives the start with a time part and excludes 1 April, a start no row has, so
    // the row of 8 April still counts.
    const Case cases[] = {
        {u"2024-04-12"_s, u"2024-04-14"_s, {}, true},               // starts on its last day
        {u"2024-04-01"_s, u"2024-04-08"_s, {}, true},               // ends on its first day
        {u"2024-04-09"_s, u"2024-04-10"_s, {}, true},               // inside it
        {u"2024-04-13"_s, u"2024-04-20"_s, {}, false},              // after it; the other employee's does not count
        {u"2024-04-08"_s, u"2024-04-12"_s, u"2024-04-08"_s, false}, // the row being changed
        {u"2024-04-08 00:00:00"_s, u"2024-04-09"_s, u"2024-04-01"_s, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAbsenceSet::FindOverlap(7, c.from, c.to, c.exclude), c.overlaps)
            << c.from.toStdString() << ".." << c.to.toStdString();
}

// Closing sets dateto to the leave date, recounts noofdays from the employee's working week and
// clears OpenEnded. With two open rows, the one starting on 1 April is closed and the one of 10
// April stays open.
TEST_P(AbsenceSetTest, CloseOpenEndedCountsUpToTheLeaveDateAndClosesOnlyOne)
{
    // Monday 1 April 2024; the leave date is Saturday 13th: the weekdays up to Friday 12th count.
    AddAbsence(7, u"2024-04-01"_s, u"2024-04-05"_s, true, 5);
    AddAbsence(7, u"2024-04-10"_s, u"2024-04-10"_s, true, 1); // two open rows: not possible through the dialog
    CAbsenceSet::CloseOpenEnded(7, u"2024-04-13"_s);
    // Only the first ten characters are compared, so a time part after the date makes no
    // difference.
    EXPECT_EQ(Scalar(u"SELECT [dateto] FROM [e-absence] WHERE [datefrom] = '2024-04-01'"_s).toString().left(10), u"2024-04-13"_s);
    // 1 to 12 April holds two full working weeks, hence 10; Saturday 13th adds nothing, and the 5
    // stored at first is replaced.
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [datefrom] = '2024-04-01'"_s).toDouble(), 10.0);
    EXPECT_FALSE(Scalar(u"SELECT [OpenEnded] FROM [e-absence] WHERE [datefrom] = '2024-04-01'"_s).toBool());
    EXPECT_TRUE(Scalar(u"SELECT [OpenEnded] FROM [e-absence] WHERE [datefrom] = '2024-04-10'"_s).toBool());

    // A leave date before the start counts no days; half days count half.
    Exec(u"UPDATE [Employee] SET [WDFriday] = '1/2 Day' WHERE [empid] = 7"_s);
    Exec(u"DELETE FROM [e-absence] WHERE [datefrom] = '2024-04-01'"_s);
    // The remaining open row starts on 10 April, a day after this leave date, so its count becomes
    // 0 rather than negative.
    CAbsenceSet::CloseOpenEnded(7, u"2024-04-09"_s);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [datefrom] = '2024-04-10'"_s).toDouble(), 0.0);
    // Monday to Thursday give 4 and the half Friday 0.5; the weekend adds nothing.
    EXPECT_DOUBLE_EQ(CountAbsenceDays(7, u"2024-04-01"_s, u"2024-04-07"_s), 4.5);
    // A text the program does not know counts as an empty one: Monday a full day, Saturday none.
    Exec(u"UPDATE [Employee] SET [WDMonday] = 'Half', [WDSaturday] = 'Yes ' WHERE [empid] = 7"_s);
    EXPECT_DOUBLE_EQ(CountAbsenceDays(7, u"2024-04-01"_s, u"2024-04-07"_s), 4.5);
}

// A clash needs a date from today up to today plus the warning days, and an open-ended absence
// that has started by then. With today at 10 June and 5 days, 15 June is the last date that can
// warn.
TEST_P(AbsenceSetTest, CheckOpenEndedClashOnlyWithinTheWarningDays)
{
    const QDate today(2024, 6, 10);
    AddAbsence(7, u"2024-06-05"_s, u"2024-06-10"_s, true);
    AddAbsence(8, u"2024-06-20"_s, u"2024-06-20"_s, true);
    // 12 June lies after the stored end of 10 June and still clashes: an open-ended absence is
    // treated as running on past its dateto.
    EXPECT_TRUE(CAbsenceSet::CheckOpenEndedClash(7, u"2024-06-12"_s, 5, today));
    EXPECT_TRUE(CAbsenceSet::CheckOpenEndedClash(7, u"2024-06-10"_s, 0, today));
    EXPECT_FALSE(CAbsenceSet::CheckOpenEndedClash(7, u"2024-06-09"_s, 5, today)) << "a date in the past";
    EXPECT_FALSE(CAbsenceSet::CheckOpenEndedClash(7, u"2024-06-16"_s, 5, today)) << "beyond the warning days";
    // Text that is not a date yields no clash instead of an error.
    EXPECT_FALSE(CAbsenceSet::CheckOpenEndedClash(7, u"no date"_s, 5, today));
    EXPECT_FALSE(CAbsenceSet::CheckOpenEndedClash(8, u"2024-06-12"_s, 5, today)) << "starts after the date";
}

// The result is the start date of a holiday that is running today or begins within the warning
// days, or an empty string when there is none.
TEST_P(AbsenceSetTest, FindHolidaysInRangeFindsRunningAndComingHolidays)
{
    const QDate today(2024, 6, 10);
    auto addHoliday = [this](long empId, const QString& start, const QString& end) {
        StoreOwnersOf(Db(), u"e-hols"_s,
                      ColumnValues{{u"empid"_s, qlonglong(empId)}, {u"profile"_s, u"P"_s}, {u"yearno"_s, u"1"_s}});
        Exec(
            u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) VALUES (?, 'P', '1', ?, ?, 1)"_s,
            {qlonglong(empId), start, end});
    };
    addHoliday(7, u"2024-06-03"_s, u"2024-06-11"_s); // began last week, ends tomorrow
    // Zero warning days still finds a holiday already under way, even though its start lies in the
    // past.
    EXPECT_EQ(FindHolidaysInRange(7, 0, today), u"2024-06-03"_s);
    Exec(u"DELETE FROM [e-hols]"_s);
    addHoliday(7, u"2024-06-11"_s, u"2024-06-12"_s);
    EXPECT_EQ(FindHolidaysInRange(7, 0, today), QString()) << "starts tomorrow, no warning days";
    // One warning day moves the limit to 11 June, which just takes in tomorrow's start.
    EXPECT_EQ(FindHolidaysInRange(7, 1, today), u"2024-06-11"_s);
    addHoliday(7, u"2024-06-10"_s, u"2024-06-10"_s);
    EXPECT_EQ(FindHolidaysInRange(7, 0, today), u"2024-06-10"_s) << "starts today";
    EXPECT_EQ(FindHolidaysInRange(8, 30, today), QString());
    EXPECT_EQ(FindTrainingInRange(7, 30, today), QString());
}

// The overlap check and the employee delete are reached through their general entry points here,
// so RegisterAbsenceRules has to run before either is called.
TEST_P(AbsenceSetTest, StartUpJoinsTheDeleteAndTheOverlapCheck)
{
    TestGlobalsScope globals;
    KeepEmployeeGlobals(globals);
    RegisterAbsenceRules();
    AddAbsence(7, u"2024-04-08"_s, u"2024-04-12"_s);
    ScriptedMessages messages;
    CDialog dialog;
    // The true flag is the saving direction, in which DDV routines validate.
    CDataExchange dx(&dialog, true);
    bool failed = false;
    try {
        DDV_NoDateOverlap(&dx, 0, u"2024-04-10"_s, u"2024-04-11"_s, 7, int(BookingKind::Absence), QString());
    } catch (...) {
        // A refused validation leaves by an exception, so the catch is what records the refusal;
        // the message count below shows the user was told once.
        failed = true;
    }
    EXPECT_TRUE(failed) << "an absence overlapping another is refused";
    EXPECT_EQ(messages.Texts().size(), 1);
    const EmployeeDeleteResult deleted = DeleteEmployeeRecord(7);
    ASSERT_TRUE(deleted.Deleted()) << deleted.failedTable.toStdString() << ": " << deleted.error.toStdString();
    // The absence must go with its employee, leaving no row behind.
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [e-absence]"_s).toInt(), 0);
}

// The number of bound fields has to match the columns of the SELECT: one for the plain sum, three
// once the reason and one further grouping column are asked for.
TEST_P(AbsenceSetTest, SummarySetBindsTheColumnsAsked)
{
    EXPECT_EQ(CAbsenceSummarySet(false, 0).GetBoundFieldCount(), 0); // bound only when opened
    AddAbsence(7, u"2024-04-08"_s, u"2024-04-12"_s, false, 5);
    Exec(u"UPDATE [e-absence] SET [absreason] = 'SICK'"_s);
    CAbsenceSummarySet days(false, 0);
    ASSERT_TRUE(CBaseSet::OpenSet(u"SELECT SUM([e-absence].[NoOfDays]) FROM [e-absence]"_s, &days, CRecordset::snapshot,
                                  CRecordset::readOnly));
    EXPECT_EQ(days.GetBoundFieldCount(), 1);
    EXPECT_DOUBLE_EQ(days.m_Days, 5.0);
    // These arguments match the SELECT below, which returns the sum, the reason and the department
    // code in that order.
    CAbsenceSummarySet byReason(true, 1);
    ASSERT_TRUE(CBaseSet::OpenSet(u"SELECT SUM([e-absence].[NoOfDays]), [e-absence].[AbsReason], [Employee].[DeptCode] FROM "
                                  "[e-absence], [Employee] WHERE [e-absence].[empid] = [Employee].[empid] GROUP BY "
                                  "[e-absence].[AbsReason], [Employee].[DeptCode]"_s,
                                  &byReason, CRecordset::snapshot, CRecordset::readOnly));
    EXPECT_EQ(byReason.GetBoundFieldCount(), 3);
    EXPECT_EQ(byReason.m_absreason, u"SICK"_s);
}

// TEST_P bodies run only once their suite is instantiated with parameters, so the tests above
// depend on this line.
KESTRO_ALL_BACKENDS(AbsenceSetTest);

} // namespace
