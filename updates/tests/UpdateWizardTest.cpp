// The update wizard on every backend: the holiday allocation's preview, update and audit
// report, the reports-to change and its refusals, and a document merge of two employees on
// the merge thread.

#include "documents/MergeEngine.h"
#include "documents/tests/DocumentFixtures.h"
#include "employee/EmpMergeFile.h"
#include "employee/EmpSelectSheet.h"
#include "framework/BaseSet.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/InUseDelete.h"
#include "framework/ListCtrlEX.h"
#include "framework/OrvaneDoc.h" // the frame's document, before the frame
#include "framework/OutsidePrograms.h"
#include "framework/RecordGuard.h"
#include "framework/StatusProgress.h"
#include "holidays/HolProfileYearList.h"
#include "holidays/tests/HolidayTestFixture.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Commands.h"
#include "platform/ui/FirstField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "reportengine/ReportHost.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "testsupport/LockWait.h"
#include "testsupport/ProgramSettings.h"
#include "testsupport/StatementHook.h"
#include "testsupport/TemporaryHome.h"
#include "updates/HolidayAllocation.h"
#include "updates/MergeDataFile.h"
#include "updates/ReportsToChange.h"
#include "updates/UpdateWizardViews.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class WizardHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.filePath(u"private"_s); }
    QString CompanyName() const override { return u"Kestro Test Ltd"_s; }
    void RunPrintPreview(CBaseView&) override { ++previews; }
    void ShowHelp(int) override { ++helps; }
    QTemporaryDir dir;
    int previews = 0;
    int helps = 0;
};

// The status bar's progress, as the wizard drives it.
class StatusBar : public CStatusProgress {
public:
    bool BeginProgress(int lower, int upper, const QString& caption) override
    {
        calls << u"begin %1..%2 %3"_s.arg(lower).arg(upper).arg(caption);
        return true;
    }
    void SetPos(int pos) override { calls << u"pos %1"_s.arg(pos); }
    void EndProgress() override { calls << u"end"_s; }
    QStringList calls;
};

// The holiday of every test: Monday 2 to Friday 6 June 2025, five days.
const QString kStart = u"2025-06-02"_s;
const QString kEnd = u"2025-06-06"_s;

class UpdateWizardTest : public HolidayTest {
protected:
    void SetUp() override
    {
        HolidayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Session().SetUserInitials(u"ADMIN"_s);
        Session().SetUserName(u"Admin"_s);
        ASSERT_TRUE(Session().ReloadProfile());
        m_previous = CReportHost::Install(&m_host);
    }
    void TearDown() override
    {
        Session().SignOff();
        CReportHost::Install(m_previous);
        HolidayTest::TearDown();
    }

    // The allocation fixture: one employee for each outcome.
    void AddAllocationFixture()
    {
        Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
        AddProfileYear(u"CAL"_s, u"2025"_s, u"2025-01-01"_s, u"2025-12-31"_s);
        AddProfileYear(u"CAL"_s, u"2026"_s, u"2026-01-01"_s, u"2026-12-31"_s);
        // 1: a year with 2 days brought forward and 3 taken.
        AddEmployee(1, u"CAL"_s);
        AddEmpYear(1, u"CAL"_s, u"2025"_s, true, 25, 2);
        AddHoliday(1, u"CAL"_s, u"2025"_s, u"2025-03-03"_s, u"2025-03-05"_s, 3);
        // 2: a leaver.
        AddEmployee(2, u"CAL"_s);
        Exec(u"UPDATE [Employee] SET [left] = ? WHERE [empid] = 2"_s, {true});
        // 3: starts on the holiday's first day.
        AddEmployee(3, u"CAL"_s);
        Exec(u"UPDATE [Employee] SET [dateemploy] = ? WHERE [empid] = 3"_s, {kStart});
        // 4: a holiday already booked inside the range.
        AddEmployee(4, u"CAL"_s);
        AddEmpYear(4, u"CAL"_s, u"2025"_s, true);
        AddHoliday(4, u"CAL"_s, u"2025"_s, u"2025-06-06"_s, u"2025-06-09"_s, 2);
        // 5: no row for the year yet: one is made with 20 days.
        AddEmployee(5, u"CAL"_s, 20);
        // 6: a row for the next year but none for this one.
        AddEmployee(6, u"CAL"_s);
        AddEmpYear(6, u"CAL"_s, u"2026"_s, true);
        // 7: the year is closed.
        AddEmployee(7, u"CAL"_s);
        AddEmpYear(7, u"CAL"_s, u"2025"_s, false);
        // 8: a profile of the employee's own years, without one holding the range.
        AddEmployee(8, u"Any Date"_s);
    }

    QStringList Bookings()
    {
        return Stored(u"SELECT [empid], [YearNo], [StartDate], [Taken] FROM [e-hols] ORDER BY [empid], [StartDate]"_s);
    }
    QStringList YearRows()
    {
        return Stored(u"SELECT [empid], [YearNo], [Entitlement], [PrevYear] FROM [e-holyear] ORDER BY [empid], [YearNo]"_s);
    }

    CHolidayAllocationRequest Request() const { return {kStart, kEnd, 5.0, u"Shutdown"_s}; }

    WizardHost m_host;
    CReportHost* m_previous = nullptr;
    ScriptedMessages m_messages;
};

// ---- holiday allocation -----------------------------------------------------------------------

TEST_P(UpdateWizardTest, AllocationGivesEachEmployeeItsOutcome)
{
    AddAllocationFixture();
    const QStringList yearsBefore = YearRows();
    const QStringList bookingsBefore = Bookings();
    const CHolidayAllocationPlan plan = PlanHolidayAllocation(Db(), Request(), {1, 2, 3, 4, 5, 6, 7, 8, 99}, QString(), {});
    EXPECT_EQ(plan.updated,
              (QStringList{
                  u"#L#~1|Surname1|Ann|CAL|2025|~27.00|~19.00|\n"_s,
                  u"#L#~5|Surname5|Ann|CAL|2025|~20.00|~15.00|\n"_s,
              }));
    EXPECT_EQ(plan.notUpdated,
              (QStringList{
                  u"#L#~2|Surname2|Ann|Employee is marked as a leaver.|\n"_s,
                  u"#L#~3|Surname3|Ann|Holiday before employee start date.|\n"_s,
                  u"#L#~4|Surname4|Ann|Dates overlap with existing holidays.|\n"_s,
                  u"#L#~6|Surname6|Ann|No holiday year defined.|\n"_s,
                  u"#L#~7|Surname7|Ann|Holiday year closed.|\n"_s,
                  u"#L#~8|Surname8|Ann|No holiday year defined.|\n"_s,
                  u"#L#~99|||No holiday year defined.|\n"_s,
              }));
    // Planning writes nothing.
    EXPECT_EQ(YearRows(), yearsBefore);
    EXPECT_EQ(Bookings(), bookingsBefore);

    ASSERT_TRUE(ApplyHolidayAllocation(Db(), Request(), plan));
    EXPECT_EQ(
        Stored(u"SELECT [empid], [YearNo], [Entitlement], [PrevYear] FROM [e-holyear] WHERE [empid] = 5 AND [Open] = TRUE"_s),
        QStringList{u"5|2025|20|0"_s});
    EXPECT_EQ(
        Stored(u"SELECT [empid], [StartDate], [EndDate], [Taken], [Nar] FROM [e-hols] WHERE [StartDate] = ? ORDER BY [empid]"_s,
               {kStart}),
        (QStringList{u"1|2025-06-02|2025-06-06|5|Shutdown"_s, u"5|2025-06-02|2025-06-06|5|Shutdown"_s}));
    // After the update the same employees show the same remaining days: the holiday now counts as taken.
    const CHolidayAllocationPlan again = PlanHolidayAllocation(Db(), Request(), {1, 5}, QString(), {});
    EXPECT_TRUE(again.updated.isEmpty());
    EXPECT_EQ(again.notUpdated.size(), 2); // they overlap their new holiday now
}

// The report shows each text as stored, made fit for a cell: names that need cleaning or
// are not plain ASCII, a profile code in another case than its years', an employee's own
// year with its dates, and start dates with a time or the zero date.
TEST_P(UpdateWizardTest, AllocationShowsEachTextAsStored)
{
    AddAllocationFixture();
    AddEmployee(20, u"cal"_s, 20);
    Exec(u"UPDATE [Employee] SET [Surname] = ?, [Firstname] = ?, [dateemploy] = ? WHERE [empid] = 20"_s,
         {u"O|Brien\r\nX"_s, u"Zo\u00eb"_s, u"2025-06-01 09:30:00"_s});
    AddEmployee(21, u"Any Date"_s);
    AddEmpYear(21, u"Any Date"_s, u"1"_s, true, 25, 1.5, u"2025-06-01"_s, u"2026-05-31"_s);
    AddHoliday(21, u"Any Date"_s, u"1"_s, u"2025-07-01"_s, u"2025-07-02"_s, 2.5);
    AddEmployee(22, u"CAL"_s);
    Exec(u"UPDATE [Employee] SET [dateemploy] = ? WHERE [empid] = 22"_s, {u"2025-06-02 08:00:00"_s});
    AddEmployee(23, u"CAL"_s);
    Exec(u"UPDATE [Employee] SET [dateemploy] = ? WHERE [empid] = 23"_s, {u"1899-12-30"_s});
    const CHolidayAllocationPlan plan = PlanHolidayAllocation(Db(), Request(), {20, 21, 22, 23}, QString(), {});
    EXPECT_EQ(plan.updated,
              (QStringList{
                  u"#L#~20|O Brien X|Zo\u00eb|cal|2025|~20.00|~15.00|\n"_s,
                  u"#L#~21|Surname21|Ann|Any Date|1|~26.50|~19.00|\n"_s,
                  u"#L#~23|Surname23|Ann|CAL|2025|~25.00|~20.00|\n"_s,
              }));
    EXPECT_EQ(plan.notUpdated, QStringList{u"#L#~22|Surname22|Ann|Holiday before employee start date.|\n"_s});
    ASSERT_EQ(plan.bookings.size(), 3u);
    EXPECT_EQ(plan.bookings[1].profile, u"Any Date"_s);
    EXPECT_EQ(plan.bookings[1].yearNo, u"1"_s);
    ASSERT_EQ(plan.yearRows.size(), 2u);
    EXPECT_EQ(plan.yearRows[0].profile, u"cal"_s);
    EXPECT_EQ(plan.yearRows[0].yearNo, u"2025"_s);
}

TEST_P(UpdateWizardTest, AllocationHidesWhomTheUserMayNotSeeAndReportsARefusedRead)
{
    AddAllocationFixture();
    Exec(u"UPDATE [Employee] SET [DeptCode] = 'HR' WHERE [empid] = 1"_s);
    // Only HR may be seen: employee 5 is treated as one who is not there, without a name.
    const CHolidayAllocationPlan seen = PlanHolidayAllocation(Db(), Request(), {1, 5}, u"DeptCode = ?"_s, {u"HR"_s});
    EXPECT_EQ(seen.updated.size(), 1);
    EXPECT_EQ(seen.notUpdated, QStringList{u"#L#~5|||No holiday year defined.|\n"_s});
    EXPECT_TRUE(seen.yearRows.empty());

    // A statement the database refuses is the reason, not "no holiday year".
    const CHolidayAllocationPlan refused = PlanHolidayAllocation(Db(), Request(), {1, 5}, u"[NoSuchColumn] = 1"_s, {});
    EXPECT_TRUE(refused.updated.isEmpty());
    ASSERT_EQ(refused.notUpdated.size(), 2);
    EXPECT_FALSE(refused.notUpdated[0].contains(kAllocationNoYear)) << refused.notUpdated[0].toStdString();
    EXPECT_TRUE(refused.bookings.empty());
}

TEST_P(UpdateWizardTest, AllocationReadsWithAFewStatementsAndWritesAllOrNothing)
{
    AddAllocationFixture();
    // The profile years once, then four statements: for a list that covers most of the ids it
    // spans, once for the whole list; for a scattered one, once for each 500 employees.
    QList<long> dense;
    for (long id = 1000; id < 2200; ++id)
        dense << id;
    EXPECT_EQ(PlanHolidayAllocation(Db(), Request(), dense, QString(), {}).statements, 1 + 4);
    QList<long> scattered;
    for (long id = 1000; id < 13000; id += 10)
        scattered << id;
    EXPECT_EQ(PlanHolidayAllocation(Db(), Request(), scattered, QString(), {}).statements, 1 + 3 * 4);

    // Read either way, each employee has the same outcome, and one the user may not see is
    // not read: the fixture's employees alone (read by their ids), and among 600 others
    // that are not there (read in one pass over the range).
    const QList<long> few{1, 2, 3, 4, 5, 6, 7, 8, 99};
    QList<long> many = few;
    for (long id = 100; id < 700; ++id)
        many << id;
    for (const auto& [accessSql, accessParams] :
         {std::pair{QString(), QVariantList()}, std::pair{u"DeptCode = ?"_s, QVariantList{u"HR"_s}}}) {
        const CHolidayAllocationPlan alone = PlanHolidayAllocation(Db(), Request(), few, accessSql, accessParams);
        const CHolidayAllocationPlan among = PlanHolidayAllocation(Db(), Request(), many, accessSql, accessParams);
        EXPECT_EQ(among.statements, 1 + 4);
        EXPECT_EQ(among.updated, alone.updated) << accessSql.toStdString();
        EXPECT_EQ(among.notUpdated.mid(0, alone.notUpdated.size()), alone.notUpdated) << accessSql.toStdString();
        EXPECT_EQ(among.notUpdated.size(), alone.notUpdated.size() + 600);
        ASSERT_EQ(among.yearRows.size(), alone.yearRows.size());
        ASSERT_EQ(among.bookings.size(), alone.bookings.size());
        for (std::size_t i = 0; i < among.bookings.size(); ++i)
            EXPECT_EQ(among.bookings[i].empId, alone.bookings[i].empId);
    }
    Exec(u"UPDATE [Employee] SET [DeptCode] = 'HR' WHERE [empid] = 1"_s);
    EXPECT_EQ(PlanHolidayAllocation(Db(), Request(), many, u"DeptCode = ?"_s, {u"HR"_s}).updated,
              QStringList{u"#L#~1|Surname1|Ann|CAL|2025|~27.00|~19.00|\n"_s});

    // A booking that cannot be written undoes the year row written before it.
    CHolidayAllocationPlan broken = PlanHolidayAllocation(Db(), Request(), {5}, QString(), {});
    ASSERT_EQ(broken.yearRows.size(), 1u);
    broken.bookings.push_back(broken.bookings.front()); // the same key twice
    const QStringList before = YearRows();
    EXPECT_FALSE(ApplyHolidayAllocation(Db(), Request(), broken));
    EXPECT_EQ(YearRows(), before);
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-hols] WHERE [empid] = 5"_s), QStringList{u"0"_s});
}

// Two allocations planned at the same time: the one written second finds what changed,
// says so and books nothing.
TEST_P(UpdateWizardTest, AllocationBooksOnlyWhatIsStillAsItPlanned)
{
    AddAllocationFixture();
    const CHolidayAllocationRequest july{u"2025-07-07"_s, u"2025-07-11"_s, 5.0, u"Summer"_s};
    const CHolidayAllocationRequest overlapping{u"2025-06-04"_s, u"2025-06-10"_s, 5.0, u"Overlap"_s};
    const struct {
        const char* name;
        long id;
        CHolidayAllocationRequest request;
        std::function<void()> meanwhile;
        QString says;
    } cases[] = {
        {"the same run twice", 5, Request(),
         [&] {
             ASSERT_TRUE(ApplyHolidayAllocation(Db(), Request(), PlanHolidayAllocation(Db(), Request(), {5}, QString(), {})));
         },
         u"holiday year 2025 of profile CAL has been added."_s},
        {"an overlapping run", 1, overlapping,
         [&] {
             ASSERT_TRUE(ApplyHolidayAllocation(Db(), Request(), PlanHolidayAllocation(Db(), Request(), {1}, QString(), {})));
         },
         u"a holiday from 02/06/2025 to 06/06/2025 has been booked."_s},
        {"the year closed", 1, july, [&] { Exec(u"UPDATE [e-holyear] SET [Open] = ? WHERE [empid] = 1"_s, {false}); },
         u"holiday year 2025 of profile CAL has been closed or removed."_s},
    };
    for (const auto& t : cases) {
        const CHolidayAllocationPlan planned = PlanHolidayAllocation(Db(), t.request, {t.id}, QString(), {});
        ASSERT_EQ(planned.bookings.size(), 1u) << t.name;
        t.meanwhile();
        const QStringList years = YearRows();
        const QStringList bookings = Bookings();
        const CResult result = ApplyHolidayAllocation(Db(), t.request, planned);
        EXPECT_EQ(result.Text(),
                  u"The holidays of employee %1 have changed since this run read them: "_s.arg(t.id) + t.says
                      + u" Nothing has been changed."_s)
            << t.name;
        EXPECT_EQ(YearRows(), years) << t.name;
        EXPECT_EQ(Bookings(), bookings) << t.name;
    }
}

// An employee given a new year by the run was deleted by another user after the run read
// him: the run is refused in the program's words and writes nothing.
TEST_P(UpdateWizardTest, AllocationGivesNoYearToAnEmployeeDeletedMeanwhile)
{
    AddAllocationFixture();
    const CHolidayAllocationPlan planned = PlanHolidayAllocation(Db(), Request(), {5}, QString(), {});
    ASSERT_EQ(planned.yearRows.size(), 1u);
    Exec(u"DELETE FROM [Employee] WHERE [empid] = 5"_s);
    const QStringList years = YearRows();
    const QStringList bookings = Bookings();
    EXPECT_EQ(ApplyHolidayAllocation(Db(), Request(), planned).Text(),
              u"The holidays of employee 5 have changed since this run read them: "_s + kEmployeeGoneMessage
                  + u" Nothing has been changed."_s);
    EXPECT_EQ(YearRows(), years);
    EXPECT_EQ(Bookings(), bookings);
}

// Another user deletes the profile's year that an allocation gives employees: once the run has
// planned, or (PostgreSQL, where the delete sees none of the run's rows before it commits) as it
// writes them. The run is refused in words and writes nothing, no year or holiday is left naming
// a year that is gone; SQLite's run holds the whole file as it writes, so there the delete gives
// up and the run goes through. Once the run has booked, the year's delete is refused.
TEST_P(UpdateWizardTest, AllocationIntoAProfileYearDeletedMeanwhileIsRefusedInWords)
{
    Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
    AddEmployee(5, u"CAL"_s, 20);
    AddEmployee(6, u"CAL"_s, 20);
    const bool postgres = GetParam() == TestBackend::Postgres;
    // Named by the first employee of the list booked into the year.
    const QString refusal = u"The holidays of employee 6 have changed since this run read them: holiday year 2025 of profile CAL "
                            "has been closed or removed. Nothing has been changed."_s;
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    if (!postgres)
        other.ExecuteSQL(u"PRAGMA busy_timeout = 100"_s); // gives up soon while the run holds the file
    const auto deleteYear = [&other] {
        return DeleteGuarded(other, ProfileYearDeleteGuard(u"CAL"_s, u"2025"_s), [&other] {
            other.ExecuteSQL(u"DELETE FROM [v-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = '2025'"_s);
        });
    };
    const struct {
        const char* when;
        const char* fragment; // the statement of the run the delete comes before; none: before the run
        bool refused;
    } cases[] = {
        {"after the plan", nullptr, true},
        {"as the run writes", "INSERT INTO [e-hols]", postgres},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        Exec(u"DELETE FROM [e-hols]"_s);
        Exec(u"DELETE FROM [e-holyear]"_s);
        Exec(u"DELETE FROM [v-holyear]"_s);
        AddProfileYear(u"CAL"_s, u"2025"_s, u"2025-01-01"_s, u"2025-12-31"_s);
        const CHolidayAllocationPlan plan = PlanHolidayAllocation(Db(), Request(), {6, 5}, QString(), {});
        ASSERT_EQ(plan.yearRows.size(), 2u);
        CResult deleted;
        CResult booked;
        if (!c.fragment) {
            deleted = deleteYear();
            booked = ApplyHolidayAllocation(Db(), Request(), plan);
        } else {
            StatementHook hook(QString::fromLatin1(c.fragment), [&] { deleted = deleteYear(); });
            booked = ApplyHolidayAllocation(Db(), Request(), plan);
            EXPECT_TRUE(hook.Fired());
        }
        EXPECT_EQ(bool(deleted), c.refused) << deleted.Text().toStdString();
        EXPECT_EQ(booked.Text(), c.refused ? refusal : QString());
        EXPECT_EQ(YearRows(), c.refused ? QStringList{} : (QStringList{u"5|2025|20|0"_s, u"6|2025|20|0"_s}));
        EXPECT_EQ(Bookings().size(), c.refused ? 0 : 2);
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-holyear] y WHERE NOT EXISTS (SELECT 1 FROM [v-holyear] v WHERE v.[Profile] = "
                         "y.[Profile] AND v.[YearNo] = y.[YearNo])"_s),
                  QStringList{u"0"_s})
            << "no year in a year that is gone";
    }
    // Booked: the year's delete finds the employees' rows.
    Exec(u"DELETE FROM [e-hols]"_s);
    Exec(u"DELETE FROM [e-holyear]"_s);
    Exec(u"DELETE FROM [v-holyear]"_s);
    AddProfileYear(u"CAL"_s, u"2025"_s, u"2025-01-01"_s, u"2025-12-31"_s);
    ASSERT_TRUE(ApplyHolidayAllocation(Db(), Request(), PlanHolidayAllocation(Db(), Request(), {5}, QString(), {})));
    EXPECT_EQ(deleteYear().Text(), kHolidayYearInUseMessage);
    EXPECT_EQ(Stored(u"SELECT [YearNo] FROM [v-holyear]"_s), QStringList{u"2025"_s});
}

// A run over more employees than one batch checks again what it planned with a few statements
// for each batch, not some for each employee, and still names the first employee of the list
// whose holidays changed, wherever it stands in its batch.
TEST_P(UpdateWizardTest, AllocationChecksWholeBatchesAgain)
{
    Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
    AddProfileYear(u"CAL"_s, u"2025"_s, u"2025-01-01"_s, u"2025-12-31"_s);
    const long employees = 1100; // two full batches and part of a third
    QList<long> ids;
    {
        CTransaction adding(Db());
        for (long id = 1; id <= employees; ++id) {
            AddEmployee(id, u"CAL"_s);
            if (id % 2 == 0)
                AddEmpYear(id, u"CAL"_s, u"2025"_s, true);
            ids << id;
        }
        ASSERT_TRUE(adding.Commit());
    }
    const CHolidayAllocationPlan plan = PlanHolidayAllocation(Db(), Request(), ids, QString(), {});
    ASSERT_EQ(plan.bookings.size(), std::size_t(employees));
    ASSERT_EQ(plan.yearRows.size(), std::size_t(employees / 2));

    const struct {
        const char* name;
        QList<long> list; // empty for the plan of every employee
        std::function<void()> meanwhile;
        long named;
        QString says;
    } changed[] = {
        {"closed late in a batch, booked later still",
         {},
         [&] {
             Exec(u"UPDATE [e-holyear] SET [Open] = ? WHERE [empid] = 742"_s, {false});
             AddHoliday(900, u"CAL"_s, u"2025"_s, u"2025-06-03"_s, u"2025-06-03"_s, 1);
         },
         742,
         u"holiday year 2025 of profile CAL has been closed or removed."_s},
        {"booked before another is closed",
         {},
         [&] {
             AddHoliday(600, u"CAL"_s, u"2025"_s, u"2025-06-03"_s, u"2025-06-04"_s, 2);
             Exec(u"DELETE FROM [e-holyear] WHERE [empid] = 1000"_s);
         },
         600,
         u"a holiday from 03/06/2025 to 04/06/2025 has been booked."_s},
        {"a year added",
         {},
         [&] { AddEmpYear(1001, u"CAL"_s, u"2025"_s, true); },
         1001,
         u"holiday year 2025 of profile CAL has been added."_s},
        {"an employee twice on the list", {10, 12, 10}, [] {}, 10, u"a holiday from 02/06/2025 to 06/06/2025 has been booked."_s},
    };
    for (const auto& t : changed) {
        const QStringList years = YearRows();
        const QStringList bookings = Bookings();
        const CHolidayAllocationPlan planned =
            t.list.isEmpty() ? plan : PlanHolidayAllocation(Db(), Request(), t.list, QString(), {});
        t.meanwhile();
        const QStringList yearsMeanwhile = YearRows();
        const QStringList bookingsMeanwhile = Bookings();
        EXPECT_EQ(ApplyHolidayAllocation(Db(), Request(), planned).Text(),
                  u"The holidays of employee %1 have changed since this run read them: "_s.arg(t.named) + t.says
                      + u" Nothing has been changed."_s)
            << t.name;
        EXPECT_EQ(YearRows(), yearsMeanwhile) << t.name;
        EXPECT_EQ(Bookings(), bookingsMeanwhile) << t.name;
        // What the case changed is put back for the next one.
        Exec(u"DELETE FROM [e-hols]"_s);
        Exec(u"UPDATE [e-holyear] SET [Open] = ?"_s, {true});
        if (!Stored(u"SELECT [empid] FROM [e-holyear] WHERE [empid] = 1000"_s).size())
            AddEmpYear(1000, u"CAL"_s, u"2025"_s, true);
        Exec(u"DELETE FROM [e-holyear] WHERE [empid] = 1001"_s);
        ASSERT_EQ(YearRows(), years) << t.name;
        ASSERT_EQ(Bookings(), bookings) << t.name;
    }

    // Unchanged, every employee is booked, with a few statements for each batch besides the
    // rows written, and one hold of the profile's year they are all booked into.
    const quint64 before = StatementCount::Total();
    ASSERT_TRUE(ApplyHolidayAllocation(Db(), Request(), plan));
    const quint64 sent = StatementCount::Total() - before;
    const quint64 written = plan.bookings.size() + plan.yearRows.size();
    EXPECT_LE(sent, written + 3 * 3 + 2 * 1 + 1) << sent;
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-hols] WHERE [StartDate] = ? AND [Nar] = ?"_s, {kStart, u"Shutdown"_s}),
              QStringList{QString::number(employees)});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-holyear] WHERE [Open] = ?"_s, {true}), QStringList{QString::number(employees)});
}

TEST_P(UpdateWizardTest, RangeAcrossAHolidayYearIsNoticed)
{
    AddAllocationFixture();
    struct Case {
        QString start, end;
        bool spans;
    } cases[] = {
        {kStart, kEnd, false},
        {u"2025-12-29"_s, u"2026-01-02"_s, true},
        {u"2025-01-01"_s, u"2025-12-31"_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeSpansHolidayYears(Db(), c.start, c.end), c.spans) << c.start.toStdString();
    AddEmpYear(8, u"Any Date"_s, u"1"_s, true, 25, 0, u"2025-06-04"_s, u"2026-06-03"_s);
    EXPECT_TRUE(RangeSpansHolidayYears(Db(), kStart, kEnd));
}

TEST_P(UpdateWizardTest, HolidayWizardPreviewsThenUpdatesWithTheSameReport)
{
    AddAllocationFixture();
    CUpdateWizardHolidayView view;
    view.SetDocumentTitle(u"Global Holiday Allocation Wizard"_s);
    view.OnInitialUpdate();
    CEmpSelectSheet* sheet = view.GetSheet();
    ASSERT_EQ(sheet->GetPageCount(), 4);
    EXPECT_TRUE(sheet->IsWizard());
    sheet->m_employeeIds = {1, 2, 3, 4, 5};
    ASSERT_TRUE(sheet->SetActivePage(3));
    CUpdateWizardHolidayPage& page = view.Page();
    EXPECT_EQ(sheet->m_nCurrentStep, 0);
    EXPECT_EQ(page.GetDlgItemText(CUpdateWizardHolidayPage::IDC_COUNT), u"Employees to be updated: 5"_s);
    EXPECT_EQ(view.windowTitle(), u"Global Holiday Allocation Wizard - Page 4 of 4"_s);
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_START, u"02/06/2025"_s);
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_END, u"06/06/2025"_s);
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_DAYS, QString());
    page.CalculateDaysTaken();
    EXPECT_EQ(page.GetDlgItemText(CUpdateWizardHolidayPage::IDC_DAYS), u"5.00"_s);
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_NOTES, u"Shutdown"_s);

    const QStringList bookingsBefore = Bookings();
    {
        // The run shows its progress on the status bar, and the bar goes when it ends.
        StatusBar bar;
        page.Click(CUpdateWizardHolidayPage::IDC_PREVIEW);
        EXPECT_EQ(bar.calls, (QStringList{u"begin 0..5 Global Holiday Allocation"_s, u"pos 5"_s, u"end"_s}));
    }
    EXPECT_EQ(Bookings(), bookingsBefore);
    ASSERT_TRUE(view.ExportTo(m_host.dir.filePath(u"preview.txt"_s), CExportOptions()));
    const QString preview = view.GetReportText();
    EXPECT_TRUE(preview.startsWith(
        u"#T#Kestro Test Ltd\n#T#Global Holiday Allocation Audit Report (No Changes Made)\n#T#Report Date: "_s))
        << preview.toStdString();
    EXPECT_TRUE(preview.contains(u"#E#Holiday Start Date: 02/06/2025\n#E#Holiday End Date: 06/06/2025\n#E#Days Taken: 5.00\n"_s));
    EXPECT_TRUE(preview.contains(u"#L#~1|Surname1|Ann|CAL|2025|~27.00|~19.00|\n"_s));
    EXPECT_TRUE(preview.contains(u"#L#~3|Surname3|Ann|Holiday before employee start date.|\n"_s));
    EXPECT_TRUE(preview.endsWith(u"\n#Z#Employees Updated:|2|||\n#Z#Employees Not Updated:|3|||\n#Z#Total Employees:|5|||\n"_s));

    // Finish books the holidays, freezes the page and reports the same lines without the note.
    sheet->WizardFinish();
    EXPECT_EQ(Bookings().size(), bookingsBefore.size() + 2);
    ASSERT_TRUE(view.ExportTo(m_host.dir.filePath(u"audit.txt"_s), CExportOptions()));
    QString audit = view.GetReportText();
    EXPECT_TRUE(audit.contains(u"#T#Global Holiday Allocation Audit Report\n"_s));
    audit.replace(u"#T#Global Holiday Allocation Audit Report\n"_s,
                  u"#T#Global Holiday Allocation Audit Report (No Changes Made)\n"_s);
    EXPECT_EQ(audit, preview);
    EXPECT_FALSE(page.GetDlgItem(CUpdateWizardHolidayPage::IDC_PREVIEW)->isEnabled());
    EXPECT_EQ(sheet->GetWizardButtons(), unsigned(PSWIZB_DISABLEDFINISH));
    EXPECT_EQ(sheet->GetDlgItemText(IDCANCEL), u"C&lose"_s);
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u'|').toStdString();
}

// A starter's year holds a part of the annual days: the audit prints the year's entitlement
// and what remains of it, as stored and as the holiday card shows them.
TEST_P(UpdateWizardTest, TheAuditPrintsEachYearsOwnEntitlement)
{
    Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
    AddProfileYear(u"CAL"_s, u"2025"_s, u"2025-01-01"_s, u"2025-12-31"_s);
    AddEmployee(30, u"CAL"_s, 25);
    AddEmpYear(30, u"CAL"_s, u"2025"_s, true, 23, 0);
    AddHoliday(30, u"CAL"_s, u"2025"_s, u"2025-03-03"_s, u"2025-03-03"_s, 1);
    AddEmployee(31, u"Any Date"_s, 25);
    AddEmpYear(31, u"Any Date"_s, u"1"_s, true, 10, 1.5, u"2025-05-01"_s, u"2026-04-30"_s);
    // No row yet: the row made has the annual days.
    AddEmployee(32, u"CAL"_s, 20);
    CUpdateWizardHolidayView view;
    view.SetDocumentTitle(u"Global Holiday Allocation Wizard"_s);
    view.OnInitialUpdate();
    CEmpSelectSheet* sheet = view.GetSheet();
    sheet->m_employeeIds = {30, 31, 32};
    ASSERT_TRUE(sheet->SetActivePage(3));
    CUpdateWizardHolidayPage& page = view.Page();
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_START, u"02/06/2025"_s);
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_END, u"06/06/2025"_s);
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_DAYS, u"5"_s);
    sheet->WizardFinish();
    ASSERT_TRUE(view.ExportTo(m_host.dir.filePath(u"audit.txt"_s), CExportOptions()));
    const QString audit = view.GetReportText();
    // What is stored after the update: each year's entitlement with what it brought forward,
    // and what remains once every holiday of the year is counted.
    const QStringList stored =
        Stored(u"SELECT y.[empid], y.[Profile], y.[YearNo], y.[Entitlement] + y.[PrevYear], "
               "y.[Entitlement] + y.[PrevYear] - (SELECT SUM(h.[Taken]) FROM [e-hols] h WHERE h.[empid] = y.[empid] "
               "AND h.[Profile] = y.[Profile] AND h.[YearNo] = y.[YearNo]) FROM [e-holyear] y ORDER BY y.[empid]"_s);
    ASSERT_EQ(stored.size(), 3) << stored.join(u'\n').toStdString();
    EXPECT_EQ(stored[0].split(u'|').mid(3), (QStringList{u"23"_s, u"17"_s})) << "the starter's 23 days, 6 of them taken";
    for (const QString& row : stored) {
        const QStringList f = row.split(u'|');
        const QString line = u"#L#~%1|Surname%1|Ann|%2|%3|~%4|~%5|\n"_s.arg(f[0], f[1], f[2])
                                 .arg(f[3].toDouble(), 0, 'f', 2)
                                 .arg(f[4].toDouble(), 0, 'f', 2);
        EXPECT_TRUE(audit.contains(line)) << line.toStdString() << " in\n" << audit.toStdString();
    }
}

TEST_P(UpdateWizardTest, HolidayWizardRefusesBadDatesAndAsksAboutYearBoundaries)
{
    AddAllocationFixture();
    CUpdateWizardHolidayView view;
    view.OnInitialUpdate();
    CEmpSelectSheet* sheet = view.GetSheet();
    sheet->m_employeeIds = {1};
    ASSERT_TRUE(sheet->SetActivePage(3));
    CUpdateWizardHolidayPage& page = view.Page();
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_START, u"06/06/2025"_s);
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_END, u"02/06/2025"_s);
    EXPECT_FALSE(page.RunAllocation(true));
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_START, u"29/12/2025"_s);
    page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_END, u"02/01/2026"_s);
    m_messages.Answer(IDNO);
    const QStringList before = Bookings();
    EXPECT_FALSE(page.RunAllocation(false));
    EXPECT_EQ(m_messages.Texts(), (QStringList{u"Invalid date range."_s, kAllocationSpansYears}));
    EXPECT_EQ(Bookings(), before);
}

// ---- reports-to change ------------------------------------------------------------------------

TEST_P(UpdateWizardTest, PrintCommandsFollowThePageAndNoHelpOpens)
{
    CUpdateWizardHolidayView view;
    view.SetDocumentTitle(u"Global Holiday Allocation Wizard"_s);
    view.OnInitialUpdate();
    CEmpSelectSheet* sheet = view.GetSheet();
    CViewCommands& commands = view;
    const auto enabled = [&](int id) {
        CCmdUI ui(id);
        ui.Enable(true);
        EXPECT_TRUE(commands.OnUpdateCmdUI(id, &ui));
        return ui.IsEnabled();
    };
    // The instructions print nothing: both commands are disabled and do nothing.
    ASSERT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_FALSE(enabled(CBaseView::ID_FILE_PRINT));
    EXPECT_FALSE(enabled(CBaseView::ID_FILE_PRINT_PREVIEW));
    EXPECT_TRUE(commands.OnCmdMsg(CBaseView::ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(m_host.previews, 0);
    // The search results, the list and the holiday's audit report print.
    for (int page : {1, 2, 3}) {
        sheet->m_employeeIds = {1};
        ASSERT_TRUE(sheet->SetActivePage(page)) << page;
        EXPECT_TRUE(enabled(CBaseView::ID_FILE_PRINT)) << page;
        EXPECT_TRUE(enabled(CBaseView::ID_FILE_PRINT_PREVIEW)) << page;
    }
    EXPECT_TRUE(commands.OnCmdMsg(CBaseView::ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(m_host.previews, 1);

    // The help request is answered as handled, from the menu's F1 and from the window alike.
    EXPECT_TRUE(commands.OnCmdMsg(ID_HELP));
    QTest::keyClick(&view, Qt::Key_F1);
    EXPECT_EQ(m_host.helps, 0);
}

class ReportsToTest : public UpdateWizardTest {
protected:
    void AddStaff()
    {
        for (long id : {1, 2, 3, 10})
            AddEmployee(id, QString());
        Exec(u"UPDATE [Employee] SET [Middle Names] = 'Q', [DeptCode] = 'HR', [LocCode] = 'YORK' WHERE [empid] = 10"_s);
        AddEmployee(11, QString());
        Exec(u"UPDATE [Employee] SET [left] = ? WHERE [empid] = 11"_s, {true});
        Exec(u"UPDATE [Employee] SET [ReportsTo] = 7"_s);
    }
    QStringList Managers() { return Stored(u"SELECT [empid], [ReportsTo] FROM [Employee] ORDER BY [empid]"_s); }
};

TEST_P(ReportsToTest, TheManagerIsCheckedBeforeAnythingChanges)
{
    AddStaff();
    struct Case {
        long manager;
        bool valid;
    } cases[] = {{10, true}, {2, false} /* on the list */, {11, false} /* left */, {99, false} /* not there */};
    for (const Case& c : cases) {
        QString name;
        EXPECT_EQ(ValidateManager(Db(), c.manager, {1, 2, 3}, QString(), {}, &name), c.valid) << c.manager;
        if (c.valid) {
            EXPECT_EQ(name, u"Surname10, Ann Q"_s);
        }
    }
    // A manager the user may not see is refused as well.
    EXPECT_FALSE(ValidateManager(Db(), 10, {1}, u"DeptCode = ?"_s, {u"SALES"_s}, nullptr));
}

TEST_P(ReportsToTest, PreviewChangesNothingAndFinishChangesTheListInOneGo)
{
    AddStaff();
    CUpdateWizardReportsToView view;
    view.SetDocumentTitle(u"Reports To Update Wizard"_s);
    view.OnInitialUpdate();
    CEmpSelectSheet* sheet = view.GetSheet();
    sheet->m_employeeIds = {3, 1, 42};
    ASSERT_TRUE(sheet->SetActivePage(3));
    CUpdateWizardReportsToPage& page = view.Page();
    EXPECT_EQ(page.GetDlgItemText(CUpdateWizardReportsToPage::IDC_MANAGER), kNoManagerSelected);

    // No manager, then one refused: nothing chosen, nothing written.
    page.Click(CUpdateWizardReportsToPage::IDC_PREVIEW);
    EXPECT_FALSE(page.SetManager(3));
    EXPECT_FALSE(page.OnWizardFinish());
    EXPECT_EQ(m_messages.Texts(), (QStringList{kSpecifyValidManager, kManagerNotValid, kSpecifyValidManager}));
    ASSERT_TRUE(page.SetManager(10));
    EXPECT_EQ(page.GetDlgItemText(CUpdateWizardReportsToPage::IDC_MANAGER), u"(10) - Surname10, Ann Q"_s);

    const QStringList before = Managers();
    page.Click(CUpdateWizardReportsToPage::IDC_PREVIEW);
    ASSERT_TRUE(view.ExportTo(m_host.dir.filePath(u"preview.txt"_s), CExportOptions()));
    EXPECT_EQ(Managers(), before);
    const QString preview = view.GetReportText();
    EXPECT_TRUE(preview.startsWith(u"#T#Kestro Test Ltd\n#T#Global 'Reports To' Update Audit Report (No Changes Made)\n\n"
                                   "#E#New Manager: 10 - Surname10, Ann Q\n\n"_s))
        << preview.toStdString();
    // The employee no longer there is neither listed nor changed.
    EXPECT_TRUE(preview.endsWith(u"#L#~3|Surname3|Ann|||\n#L#~1|Surname1|Ann|||\n"_s)) << preview.toStdString();

    sheet->WizardFinish();
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [Employee] WHERE [ReportsTo] = 10 ORDER BY [empid]"_s), (QStringList{u"1"_s, u"3"_s}));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee] WHERE [ReportsTo] = 7"_s), QStringList{u"3"_s});
    ASSERT_TRUE(view.ExportTo(m_host.dir.filePath(u"audit.txt"_s), CExportOptions()));
    QString audit = view.GetReportText();
    EXPECT_TRUE(audit.contains(u"#T#Global 'Reports To' Update Audit Report\n\n"_s));
    audit.replace(u"Audit Report\n\n"_s, u"Audit Report (No Changes Made)\n\n"_s);
    EXPECT_EQ(audit, preview);
    EXPECT_EQ(sheet->GetDlgItemText(IDCANCEL), u"C&lose"_s);
}

TEST_P(ReportsToTest, TheSearchOffersOnlyTheWorkAndDepartmentCriteria)
{
    AddStaff();
    Exec(u"UPDATE [Employee] SET [ReportsTo] = 10, [left] = ? WHERE [empid] IN (2, 3)"_s, {false});
    CUpdateWizardReportsToView view;
    view.SetDocumentTitle(u"Reports To Update Wizard"_s);
    view.OnInitialUpdate();
    CSearchEmployee& search = view.GetSheet()->m_searchPage;
    CSearchSheetEmployee* criteria = search.Criteria();
    ASSERT_EQ(criteria->GetPageCount(), 2);
    EXPECT_EQ(criteria->GetPage(0), &criteria->m_workPage);
    EXPECT_EQ(criteria->GetPage(1), &criteria->m_deptLocPage);
    EXPECT_EQ(criteria->GetActivePage(), &criteria->m_workPage);

    // The employees of a present manager are found through the work page.
    ASSERT_TRUE(view.GetSheet()->SetActivePage(1));
    criteria->m_workPage.SetDlgItemText(CSearchEmployeeWorkPage::IDC_REPORTS_TO, u"10"_s);
    search.OnSearch();
    ASSERT_EQ(search.List()->GetItemCount(), 2);
    EXPECT_EQ(search.List()->GetItemText(0, 0), u"2"_s);
    EXPECT_EQ(search.List()->GetItemText(1, 0), u"3"_s);

    // The other wizards keep all four.
    CUpdateWizardHolidayView holidays;
    holidays.SetDocumentTitle(u"Global Holiday Allocation Wizard"_s);
    holidays.OnInitialUpdate();
    EXPECT_EQ(holidays.GetSheet()->m_searchPage.Criteria()->GetPageCount(), 4);
}

// The new manager deleted or marked a leaver by another user after Finish has checked him and
// before the change is written: nobody is changed and the wizard says why, as it does for a
// manager refused when chosen. The change first: his delete does not go through under it.
TEST_P(ReportsToTest, AManagerDeletedOrLeftMeanwhileIsRefusedAndNotDeletedUnderTheChange)
{
    AddStaff();
    CDatabase other;
    OpenOtherUserWaitingBriefly(other, Db());
    CUpdateWizardReportsToView view;
    view.SetDocumentTitle(u"Reports To Update Wizard"_s);
    view.OnInitialUpdate();
    CEmpSelectSheet* sheet = view.GetSheet();
    sheet->m_employeeIds = {3, 1};
    ASSERT_TRUE(sheet->SetActivePage(3));
    CUpdateWizardReportsToPage& page = view.Page();
    ASSERT_TRUE(page.SetManager(10));

    const struct {
        const char* what;
        QString meanwhile; // the other user's write once Finish has checked the manager
    } cases[] = {
        {"marked a leaver", u"UPDATE [Employee] SET [left] = TRUE WHERE [empid] = 10"_s},
        {"deleted", u"DELETE FROM [Employee] WHERE [empid] = 10"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages = {};
        {
            // The employees are read after the manager's check, before the change begins.
            const StatementHook meanwhile(u"SELECT [empid], [Firstname], [Surname], [DeptCode], [LocCode] FROM [Employee]"_s,
                                          [&] { other.ExecuteSQL(c.meanwhile); });
            EXPECT_FALSE(page.OnWizardFinish());
            EXPECT_TRUE(meanwhile.Fired());
        }
        EXPECT_EQ(m_messages.Texts(), QStringList{kManagerNotValid});
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee] WHERE [ReportsTo] = 10"_s), QStringList{u"0"_s});
        EXPECT_EQ(Stored(u"SELECT [ReportsTo] FROM [Employee] WHERE [empid] IN (1, 3)"_s), (QStringList{u"7"_s, u"7"_s}));
        Exec(u"UPDATE [Employee] SET [left] = FALSE WHERE [empid] = 10"_s);
    }

    // The change first, its transaction still open: the manager's delete does not go through.
    AddEmployee(12, QString());
    ASSERT_TRUE(page.SetManager(12));
    m_messages = {};
    {
        CTransaction changing(Db());
        ASSERT_TRUE(changing.IsActive());
        EXPECT_FALSE(page.OnWizardFinish());
        EXPECT_THROW(other.ExecuteSQL(u"DELETE FROM [Employee] WHERE [empid] = 12"_s), CDBException)
            << "the manager was deleted under the change";
        ASSERT_TRUE(changing.Commit());
    }
    EXPECT_EQ(m_messages.Texts(), QStringList{});
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [Employee] WHERE [ReportsTo] = 12 ORDER BY [empid]"_s), (QStringList{u"1"_s, u"3"_s}));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = 12"_s), QStringList{u"1"_s});
}

TEST_P(ReportsToTest, ARefusedReadChangesNobody)
{
    AddStaff();
    CReportsToPlan plan;
    EXPECT_THROW(plan = PlanReportsTo(Db(), {1, 2}, u"[NoSuchColumn] = 1"_s, {}), CDBException);
    plan = PlanReportsTo(Db(), {1, 2}, QString(), {});
    plan.lines.append(plan.lines.front());
    plan.lines.back().empId = 2;
    ASSERT_TRUE(ApplyReportsTo(Db(), 10, plan));
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [Employee] WHERE [ReportsTo] = 10 ORDER BY [empid]"_s), (QStringList{u"1"_s, u"2"_s}));
}

// ---- document merge ---------------------------------------------------------------------------

class DocumentMergeTest : public UpdateWizardTest {
protected:
    void SetUp() override
    {
        UpdateWizardTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The data file as the merge reads it, then the real merge; the documents it opens
        // are kept as the desktop would have been given them.
        m_previousOpener = MergeOpener();
        MergeOpener() = [this](const QString& templateName, const QString& dataFile, bool print) {
            QFile file(dataFile);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            m_opened = {templateName, QString::fromUtf8(file.readAll()), print ? u"print"_s : u"review"_s};
            return m_previousOpener(templateName, dataFile, print);
        };
        m_previousUrlOpener = COutsidePrograms::SetUrlOpener([this](const QUrl& url) {
            QFile file(url.toLocalFile());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            m_documents << file.readAll();
            return m_bOpens;
        });
        AddEmployee(1, QString());
        Exec(u"UPDATE [Employee] SET [Surname] = ?, [Firstname] = 'Jo', [leavenotes] = ?, [PayrollID] = 'AB12', [left] = ? "
             "WHERE [empid] = 1"_s,
             {u"O\"Hara, Smith"_s, u"first line\nsecond line"_s, true});
        AddEmployee(2, QString());
        Exec(u"UPDATE [Employee] SET [Surname] = 'Brown', [Firstname] = 'Bo', [DeptCode] = 'HR' WHERE [empid] = 2"_s);
        Exec(u"INSERT INTO [v-doccat] ([DocCat]) VALUES ('Letters')"_s);
        Exec(u"INSERT INTO [StdDocs] ([Description], [Group], [Document], [InUse]) VALUES (?, ?, ?, ?)"_s,
             {u"Welcome"_s, u"Letters"_s, MakeOdtTemplate(), false});
    }
    void TearDown() override
    {
        // A test skipped before its set-up ran has nothing to give back.
        if (m_previousOpener)
            MergeOpener() = m_previousOpener;
        COutsidePrograms::SetUrlOpener(m_previousUrlOpener);
        DocumentMergeFlags().goOn = true;
        UpdateWizardTest::TearDown();
    }
    CMergeDataRequest Request(const QList<long>& ids) const
    {
        CMergeDataRequest r;
        r.ids = ids;
        r.userName = u"Admin"_s;
        r.today = QDate(2025, 6, 2);
        return r;
    }
    static QStringList Fields(const QString& line)
    {
        // The fields of one RFC 4180 line.
        QStringList out;
        QString cell;
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted) {
                if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else if (c == u'"') {
                    quoted = false;
                } else {
                    cell += c;
                }
            } else if (c == u'"') {
                quoted = true;
            } else if (c == u',') {
                out << cell;
                cell.clear();
            } else {
                cell += c;
            }
        }
        return out << cell;
    }
    // Runs the merge of the list with the template as a user does: the template chosen, the
    // confirm page's choice, Next; gives the page once the thread has ended.
    CUpdateWizardDocumentMergePage* Merge(CUpdateWizardDocumentsView& view, const QList<long>& ids, bool printDirectly = false)
    {
        view.OnInitialUpdate();
        CEmpSelectSheet* sheet = view.GetSheet();
        sheet->m_employeeIds = ids;
        if (!sheet->SetActivePage(3) || !view.DocumentPage().SelectDocument(u"Welcome"_s))
            return nullptr;
        sheet->WizardNext();
        if (sheet->GetActiveIndex() != 4)
            return nullptr;
        view.ConfirmPage().CheckDlgButton(
            printDirectly ? CUpdateWizardDocumentConfirmPage::IDC_PRINT : CUpdateWizardDocumentConfirmPage::IDC_REVIEW, 1);
        sheet->WizardNext();
        CMergeThread* thread = view.MergePage().Thread();
        if (sheet->GetActiveIndex() != 5 || !thread || !thread->wait(30000))
            return nullptr;
        QCoreApplication::sendPostedEvents(&view.MergePage());
        return &view.MergePage();
    }
    static bool SaysCompleted(CUpdateWizardDocumentMergePage& page)
    {
        return page.GetDlgItem(CUpdateWizardDocumentMergePage::IDC_DONE)->isVisibleTo(&page);
    }

    QStringList m_opened;
    QList<QByteArray> m_documents;
    // Whether an application on the desktop opens a merged document.
    bool m_bOpens = true;
    CMergeOpener m_previousOpener;
    COutsidePrograms::UrlOpener m_previousUrlOpener;
};

TEST_P(DocumentMergeTest, TheDataFileHasOneLineOfQuotedFieldsForEachEmployee)
{
    const CMergeDataText data = BuildMergeData(Db(), Request({2, 1, 77}));
    EXPECT_EQ(data.employees, 2);
    EXPECT_EQ(data.skipped, 1);
    const QStringList lines = QString::fromUtf8(data.text).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 4); // header, two employees, and the end of the last line
    EXPECT_TRUE(lines[3].isEmpty());
    const QStringList header = Fields(lines[0]);
    const QStringList brown = Fields(lines[1]);
    const QStringList ohara = Fields(lines[2]);
    EXPECT_TRUE(lines[0].startsWith(u"\"empid\","_s)) << lines[0].toStdString();
    ASSERT_EQ(brown.size(), header.size());
    ASSERT_EQ(ohara.size(), header.size());
    const auto column = [&](const QString& name) {
        for (int i = 0; i < header.size(); ++i)
            if (header[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const auto at = [&](const QStringList& line, const QString& name) { return line.value(column(name)); };
    EXPECT_EQ(at(brown, u"empid"_s), u"2"_s);
    EXPECT_EQ(at(ohara, u"Surname"_s), u"O\"Hara, Smith"_s);
    EXPECT_EQ(at(ohara, u"leavenotes"_s), u"first line second line"_s);
    EXPECT_EQ(at(ohara, u"left"_s), u"Yes"_s);
    EXPECT_EQ(at(ohara, u"CurrentDate"_s), u"02/06/2025"_s);
    EXPECT_EQ(at(ohara, u"UserName"_s), u"Admin"_s);
    EXPECT_EQ(column(u"UserName"_s), column(u"CurrentDate"_s) + 1);
    EXPECT_TRUE(lines[2].contains(u",AB12,"_s)); // the payroll id is written bare
    EXPECT_TRUE(lines[2].contains(u"\"O\"\"Hara, Smith\""_s));

    // Only the employees the user may see; a cancellation stops before the next employee.
    CMergeDataRequest hr = Request({1, 2});
    hr.accessSql = u"DeptCode = ?"_s;
    hr.accessParams = {u"HR"_s};
    EXPECT_EQ(BuildMergeData(Db(), hr).employees, 1);
    CMergeDataRequest cancelled = Request({1, 2});
    int asked = 0;
    cancelled.keepGoing = [&asked] { return ++asked < 3; };
    const CMergeDataText stopped = BuildMergeData(Db(), cancelled);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.employees, 1);
}

TEST_P(DocumentMergeTest, EveryFieldIsInTheFormTheEmployeeMergeFileGivesIt)
{
    // Values of every form, awkward ones among them; employee 2 has a row of [Employee2], 1 none.
    Exec(u"UPDATE [Employee] SET [Middle Names] = ?, [dob] = ?, [dateemploy] = ?, [holdays] = ?, [recruit cost] = ?, "
         "[UserDefNumber1] = ?, [UserDefNumber2] = ?, [Nochild] = NULL, [sex] = ?, [homeadd1] = ?, [PayrollID] = ?, "
         "[KnownAs] = ?, [ReportsTo] = ? WHERE [empid] = 2"_s,
         {u"Zo\u00eb \u00dcnal"_s, u"1980-02-29"_s, u"2001-09-10 00:00:00"_s, 2.675, 0.005, -1.5, 1e9 / 3, true,
          u"1 High St\r\nFlat 2\rRear\n"_s, u"A,1"_s, u"\"Bo\""_s, 12345});
    Exec(u"INSERT INTO [Employee2] ([empid], [MedicalNotes], [UserDefNumber6], [UserDefChar11]) VALUES (2, ?, ?, ?)"_s,
         {u"none\nknown"_s, 0.125, u"x"_s});
    const CMergeDataText data = BuildMergeData(Db(), Request({2, 1}));
    const QStringList lines = QString::fromUtf8(data.text).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 4);

    // What the one-employee merge file writes for the values the generic driver hands over,
    // a line break inside text made a blank so that the employee stays on one line.
    const auto expected = [&](long id) {
        QStringList fields;
        const auto table = [&](const QString& name, bool employee2) {
            QStringList columns = MergeTableColumns(Db(), name);
            if (employee2)
                columns.removeFirst();
            QSqlQuery q = Db().Prepare(u"SELECT * FROM "_s + name + u" WHERE [empid] = ?"_s);
            Db().Exec(q, {qlonglong(id)});
            const bool found = q.next();
            for (const QString& column : columns) {
                const MergeForm form = MergeFormOf(column, employee2);
                QVariant value = found ? q.value(column) : QVariant();
                if (form == MergeForm::Text || form == MergeForm::PlainText) {
                    QString text = value.toString();
                    text.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ').replace(u'\r', u' ');
                    value = text;
                }
                fields << MergeValue(found ? form : MergeForm::Empty, value);
            }
        };
        table(u"[Employee]"_s, false);
        fields << u"02/06/2025"_s << u"\"Admin\""_s;
        table(u"[Employee2]"_s, true);
        return fields.join(u',');
    };
    EXPECT_EQ(lines[1], expected(2));
    EXPECT_EQ(lines[2], expected(1));
    // A few of them spelled out.
    for (const QString& field : {u"\"Zo\u00eb \u00dcnal\""_s, u"29/02/1980"_s, u"10/09/2001"_s, u"2.67"_s, u"0.01"_s, u"-1.50"_s,
                                 u"333333333.33"_s, u"Male"_s, u"\"1 High St Flat 2 Rear \""_s, u"\"A,1\""_s, u"\"\"\"Bo\"\"\""_s,
                                 u"12345"_s, u"\"none known\""_s, u"0.13"_s})
        EXPECT_TRUE((u',' + lines[1] + u',').contains(u',' + field + u',')) << field.toStdString();
}

TEST_P(DocumentMergeTest, AHiddenColumnIsWrittenEmptyAndEveryOtherFieldKeepsItsPlace)
{
    Exec(u"UPDATE [Employee] SET [dob] = '1980-02-29', [PayrollID] = 'AB12' WHERE [empid] = 2"_s);
    const CMergeDataText whole = BuildMergeData(Db(), Request({2}));
    CMergeDataRequest request = Request({2});
    request.hiddenColumns = {u"surname"_s, u"dob"_s};
    const CMergeDataText hidden = BuildMergeData(Db(), request);
    const QStringList wholeLines = QString::fromUtf8(whole.text).split(u"\r\n"_s);
    const QStringList hiddenLines = QString::fromUtf8(hidden.text).split(u"\r\n"_s);
    ASSERT_EQ(wholeLines.size(), 3);
    ASSERT_EQ(hiddenLines.size(), 3);
    EXPECT_EQ(hiddenLines[0], wholeLines[0]); // the header names every field still
    const QStringList header = Fields(wholeLines[0]);
    const QStringList before = Fields(wholeLines[1]);
    const QStringList after = Fields(hiddenLines[1]);
    ASSERT_EQ(after.size(), header.size());
    ASSERT_EQ(before.size(), header.size());
    for (int i = 0; i < header.size(); ++i) {
        const bool isHidden = request.hiddenColumns.contains(header[i].toLower());
        EXPECT_EQ(after[i], isHidden ? QString() : before[i]) << header[i].toStdString();
    }
    const auto field = [&](const QString& name) {
        for (int i = 0; i < header.size(); ++i)
            if (header[i].compare(name, Qt::CaseInsensitive) == 0)
                return before[i];
        return u"(no such field)"_s;
    };
    EXPECT_EQ(field(u"Surname"_s), u"Brown"_s);
    EXPECT_EQ(field(u"dob"_s), u"29/02/1980"_s);
}

TEST_P(DocumentMergeTest, TwoEmployeesAreMergedOnTheThreadAndEverythingIsCleanedUp)
{
    CUpdateWizardDocumentsView view;
    view.SetDocumentTitle(u"Document Mail Merge"_s);
    view.OnInitialUpdate();
    CEmpSelectSheet* sheet = view.GetSheet();
    ASSERT_EQ(sheet->GetPageCount(), 6);
    sheet->m_employeeIds = {1, 2};
    ASSERT_TRUE(sheet->SetActivePage(3));
    CUpdateWizardDocumentPage& documents = view.DocumentPage();

    // A group is no document; choosing the template previews it and marks it in use.
    ASSERT_TRUE(documents.SelectDocument(u"Letters"_s));
    sheet->WizardNext();
    EXPECT_EQ(sheet->GetActiveIndex(), 3);
    ASSERT_TRUE(documents.SelectDocument(u"Welcome"_s));
    EXPECT_TRUE(documents.IsLockedHere());
    EXPECT_NE(documents.PreviewText(), kNoPreviewAvailable);
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [StdDocs] WHERE [InUse] = TRUE"_s), QStringList{u"1"_s});
    sheet->WizardNext();
    ASSERT_EQ(sheet->GetActiveIndex(), 4);
    EXPECT_EQ(view.ConfirmPage().GetDlgItemText(CUpdateWizardDocumentConfirmPage::IDC_NAME), u"Welcome"_s);
    EXPECT_EQ(view.ConfirmPage().GetDlgItemText(CUpdateWizardDocumentConfirmPage::IDC_COUNT), u"2"_s);

    // Next merges: the thread writes the data file on its own connection and ends.
    sheet->WizardNext();
    ASSERT_EQ(sheet->GetActiveIndex(), 5);
    CMergeThread* thread = view.MergePage().Thread();
    ASSERT_NE(thread, nullptr);
    sheet->m_employeeIds.clear(); // the thread works on its own copy
    ASSERT_TRUE(thread->wait(30000));
    QCoreApplication::sendPostedEvents(&view.MergePage());
    EXPECT_EQ(thread->End(), CMergeThread::EEnd::Ready);
    ASSERT_EQ(m_opened.size(), 3);
    EXPECT_EQ(m_opened[0], u"Welcome"_s);
    EXPECT_EQ(m_opened[2], u"review"_s);
    EXPECT_EQ(m_opened[1].count(u"\r\n"_s), 3);

    // One document holding both letters, in the list's order, is opened for review.
    ASSERT_EQ(m_documents.size(), 1);
    const QString text = DocumentPreviewText(m_documents[0], 100000);
    EXPECT_GE(text.indexOf(u"O\"Hara, Smith"_s), 0) << text.toStdString();
    EXPECT_GT(text.indexOf(u"Brown"_s), text.indexOf(u"O\"Hara, Smith"_s)) << text.toStdString();

    // The data file is gone, the template is free, the page offers Back and Finish.
    EXPECT_TRUE(QDir(m_host.PrivateDirectory()).entryList({u"QXM*"_s}, QDir::Files).isEmpty());
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [StdDocs] WHERE [InUse] = TRUE"_s), QStringList{u"0"_s});
    EXPECT_TRUE(DocumentMergeFlags().idle);
    EXPECT_TRUE(view.MergePage().GetDlgItem(CUpdateWizardDocumentMergePage::IDC_DONE)->isVisibleTo(&view.MergePage()));
    EXPECT_EQ(sheet->GetWizardButtons(), unsigned(PSWIZB_BACK | PSWIZB_FINISH));
    EXPECT_EQ(m_messages.Texts(), QStringList{kNoValidDocument});
}

TEST_P(DocumentMergeTest, TheColumnsOfPagesTheProfileHidesAreMergedEmpty)
{
    Exec(u"UPDATE [Employee] SET [NIno] = 'AB123456C', [bankacc] = '12345678', [DoctorsName] = 'Dr Who', [homeadd1] = '1 High "
         u"St', "
         "[SecLevel] = 0 WHERE [empid] = 2"_s);
    Exec(u"INSERT INTO [Employee2] ([empid], [MedicalNotes]) VALUES (2, 'Asthma')"_s);
    AddProfile(u"CLERK"_s, u"Clerks"_s);
    AddUser(u"CLERK"_s, u"Clerk"_s, QString(), u"CLERK"_s, 0);

    const struct {
        const char* hides;
        QStringList empty;
        QStringList kept;
    } cases[] = {
        {"[Main] = 0", {}, {u"NIno"_s, u"bankacc"_s, u"DoctorsName"_s, u"MedicalNotes"_s, u"homeadd1"_s}},
        {"[Main] = 1, [Bank] = 1, [Medical] = 1",
         {u"NIno"_s, u"bankacc"_s, u"DoctorsName"_s, u"MedicalNotes"_s},
         {u"homeadd1"_s, u"Surname"_s}},
        // The Main page then shows the id and names alone.
        {"[Total] = 1", {u"NIno"_s, u"bankacc"_s, u"MedicalNotes"_s, u"homeadd1"_s}, {u"empid"_s, u"Surname"_s, u"Firstname"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hides);
        Exec(u"UPDATE [v-profile] SET [Main] = 0, [Bank] = 0, [Medical] = 0, [Total] = 0"_s);
        Exec(u"UPDATE [v-profile] SET "_s + QString::fromLatin1(c.hides));
        Session().SetUserInitials(u"CLERK"_s);
        ASSERT_TRUE(Session().ReloadProfile());
        m_opened.clear();
        CUpdateWizardDocumentsView view;
        view.OnInitialUpdate();
        CEmpSelectSheet* sheet = view.GetSheet();
        sheet->m_employeeIds = {2};
        ASSERT_TRUE(sheet->SetActivePage(3));
        ASSERT_TRUE(view.DocumentPage().SelectDocument(u"Welcome"_s));
        sheet->WizardNext();
        sheet->WizardNext();
        ASSERT_EQ(sheet->GetActiveIndex(), 5);
        CMergeThread* thread = view.MergePage().Thread();
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(thread->wait(30000));
        QCoreApplication::sendPostedEvents(&view.MergePage());
        ASSERT_EQ(m_opened.size(), 3);
        const QStringList lines = m_opened[1].split(u"\r\n"_s);
        ASSERT_EQ(lines.size(), 3);
        const QStringList header = Fields(lines[0]);
        const QStringList values = Fields(lines[1]);
        ASSERT_EQ(values.size(), header.size());
        const auto at = [&](const QString& name) { return values.value(header.indexOf(name)); };
        for (const QString& name : c.empty)
            EXPECT_EQ(at(name), QString()) << name.toStdString();
        for (const QString& name : c.kept)
            EXPECT_FALSE(at(name).isEmpty()) << name.toStdString();
    }
}

TEST_P(DocumentMergeTest, ReviewAndPrintOpenOneDocumentOfEveryLetterInListOrder)
{
    // No word processor is set up: a document to print opens for the user to print it.
    WriteProgramSettings({});
    // A value holding characters no document can hold is merged without them.
    AddEmployee(3, QString());
    Exec(u"UPDATE [Employee] SET [Surname] = ?, [Firstname] = 'Cy' WHERE [empid] = 3"_s, {u"Co"_s + QChar(0xFFFF) + u"le"_s});
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "print directly" : "review");
        m_documents.clear();
        CUpdateWizardDocumentsView view;
        CUpdateWizardDocumentMergePage* page = Merge(view, {2, 3, 1}, print);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(m_opened.value(2), print ? u"print"_s : u"review"_s);
        ASSERT_EQ(m_documents.size(), 1);
        const QString text = DocumentPreviewText(m_documents[0], 100000);
        const qsizetype brown = text.indexOf(u"Dear Bo Brown,"_s);
        const qsizetype cole = text.indexOf(u"Dear Cy Cole,"_s);
        const qsizetype ohara = text.indexOf(u"Dear Jo O\"Hara, Smith,"_s);
        EXPECT_GE(brown, 0) << text.toStdString();
        EXPECT_GT(cole, brown) << text.toStdString();
        EXPECT_GT(ohara, cole) << text.toStdString();
        EXPECT_TRUE(page->IsCompleted());
        EXPECT_TRUE(SaysCompleted(*page));
    }
    EXPECT_EQ(m_messages.Texts(), QStringList{kNoWordProcessorMessage.arg(COutsidePrograms::SettingsPath())});
}

// Printed directly, the merged document goes to the word processor of the settings, started
// in its print mode on it; nothing opens for review. A word processor that cannot be started
// is named, and the document opens for the user to print it.
TEST_P(DocumentMergeTest, PrintDirectlyStartsTheWordProcessorInItsPrintMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(u"wordprocessor"_s);
    const QString arguments = dir.filePath(u"arguments"_s);
    const QString printed = dir.filePath(u"printed"_s);
    const auto writeProgram = [&](const QString& body) {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((u"#!/bin/sh\n"_s + body).toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // The stand-in records what it was started with and keeps the document it was given.
    writeProgram(u"printf '%s\\n' \"$@\" > '%1'\ncp \"$2\" '%2'\n"_s.arg(arguments, printed));
    WriteProgramSettings({{u"WordProcessor"_s, program}});
    // Started for real, and waited for.
    const COutsidePrograms::Launcher previous =
        COutsidePrograms::SetLauncher([](const QString& p, const QStringList& a) { return QProcess::execute(p, a) == 0; });
    const auto restore = qScopeGuard([&previous] {
        COutsidePrograms::SetLauncher(previous);
        WriteProgramSettings({});
    });
    {
        CUpdateWizardDocumentsView view;
        CUpdateWizardDocumentMergePage* page = Merge(view, {2, 1}, true);
        ASSERT_NE(page, nullptr);
        QFile given(arguments);
        ASSERT_TRUE(given.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(given.readAll()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(args.size(), 2) << args.join(u' ').toStdString();
        EXPECT_EQ(args[0], u"-p"_s);
        EXPECT_TRUE(args[1].endsWith(u"/Welcome.odt"_s)) << args[1].toStdString();
        QFile document(printed);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        const QString text = DocumentPreviewText(document.readAll(), 100000);
        EXPECT_GT(text.indexOf(u"Dear Jo O\"Hara, Smith,"_s), text.indexOf(u"Dear Bo Brown,"_s)) << text.toStdString();
        EXPECT_GE(text.indexOf(u"Dear Bo Brown,"_s), 0);
        EXPECT_TRUE(m_documents.isEmpty()) << "nothing opens for review";
        EXPECT_TRUE(page->IsCompleted());
        EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u" | "_s).toStdString();
    }
    writeProgram(u"exit 1\n"_s);
    CUpdateWizardDocumentsView view;
    CUpdateWizardDocumentMergePage* page = Merge(view, {2}, true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_messages.Texts(), QStringList{kWordProcessorNotStartedMessage.arg(program)});
    EXPECT_EQ(m_documents.size(), 1) << "opened for the user to print";
    EXPECT_TRUE(page->IsCompleted());
}

TEST_P(DocumentMergeTest, AMergeThatFailsOrLeavesSomeoneOutNeverSaysItCompleted)
{
    // An employee who is no longer there is named; the others' letters are made.
    {
        CUpdateWizardDocumentsView view;
        CUpdateWizardDocumentMergePage* page = Merge(view, {1, 77});
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(m_documents.size(), 1);
        EXPECT_TRUE(DocumentPreviewText(m_documents[0]).contains(u"O\"Hara, Smith"_s));
        EXPECT_FALSE(page->IsCompleted());
        EXPECT_FALSE(SaysCompleted(*page));
        EXPECT_EQ(m_messages.Texts(), QStringList{kEmployeesNotMerged.arg(u"77"_s)});
    }
    // A template the merge cannot read makes no document: nobody is merged.
    Exec(u"UPDATE [StdDocs] SET [Document] = ? WHERE [Description] = 'Welcome'"_s, {QByteArray("not a document")});
    m_documents.clear();
    const int shown = int(m_messages.Texts().size());
    CUpdateWizardDocumentsView view;
    CUpdateWizardDocumentMergePage* page = Merge(view, {1, 2});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(m_documents.isEmpty());
    EXPECT_FALSE(SaysCompleted(*page));
    EXPECT_EQ(m_messages.Texts().mid(shown), (QStringList{kMergeNotCompleted, kEmployeesNotMerged.arg(u"1, 2"_s)}));
}

TEST_P(DocumentMergeTest, ATemplateInUseElsewhereIsRefused)
{
    Exec(u"UPDATE [StdDocs] SET [InUse] = ?"_s, {true});
    CUpdateWizardDocumentsView view;
    view.OnInitialUpdate();
    CEmpSelectSheet* sheet = view.GetSheet();
    sheet->m_employeeIds = {1};
    ASSERT_TRUE(sheet->SetActivePage(3));
    ASSERT_TRUE(view.DocumentPage().SelectDocument(u"Welcome"_s));
    EXPECT_EQ(view.DocumentPage().PreviewText(), kNoPreviewAvailable);
    sheet->WizardNext();
    EXPECT_EQ(sheet->GetActiveIndex(), 3);
    EXPECT_EQ(m_messages.Texts(), QStringList{kDocumentInUse});
    // Leaving does not clear somebody else's flag.
    view.DocumentPage().ReleasePreview(true);
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [StdDocs] WHERE [InUse] = TRUE"_s), QStringList{u"1"_s});
}

// With no application for the merged letters they are kept in the documents folder, and the
// merge is done: the page says so, and nothing says it could not be completed. Then, on every
// page of the wizard, Finish (where it shows), Cancel, Escape and the close box each end the
// window, in the frame the program shows the wizard in.
TEST_P(DocumentMergeTest, LettersNoApplicationOpensAreKeptAndEveryWayOutEndsTheWindow)
{
    const TemporaryHome home;
    ASSERT_TRUE(home.IsReady());
    m_bOpens = false;

    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    const auto open = [&area] {
        auto* frame = new CChildFrame4;
        auto* view = new CUpdateWizardDocumentsView(frame);
        frame->setWidget(view);
        area.addSubWindow(frame);
        frame->show();
        return view;
    };
    const auto ended = [](const QPointer<QWidget>& frame) {
        for (int step = 0; step < 8 && frame; ++step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return frame.isNull();
    };

    // The merge itself: the letters kept, the merge said to be done.
    {
        CUpdateWizardDocumentsView* view = open();
        const QPointer<QWidget> frame = view->parentWidget();
        CUpdateWizardDocumentMergePage* page = Merge(*view, {1, 2});
        ASSERT_NE(page, nullptr);
        const QString kept = home.filePath(u"Documents/Welcome.odt"_s);
        EXPECT_TRUE(QFile::exists(kept));
        EXPECT_EQ(m_messages.Texts(),
                  QStringList{u"The merged document could not be opened: no application on this computer "
                              "opened it.\n\nIt is kept as "_s
                              + QDir::toNativeSeparators(kept) + u"."_s});
        EXPECT_TRUE(page->IsCompleted());
        EXPECT_TRUE(SaysCompleted(*page));
        CEmpSelectSheet* sheet = view->GetSheet();
        EXPECT_EQ(sheet->GetWizardButtons(), unsigned(PSWIZB_BACK | PSWIZB_FINISH));
        EXPECT_TRUE(sheet->GetDlgItem(IDCANCEL)->isEnabled());
        sheet->Item<QAbstractButton>(ID_WIZFINISH)->click();
        EXPECT_TRUE(ended(frame)) << "Finish";
        EXPECT_TRUE(QFile::exists(kept)) << "the kept letters stay";
    }

    // Every way out of every page.
    const std::pair<const char*, std::function<void(CUpdateWizardDocumentsView&)>> ways[] = {
        {"Cancel", [](CUpdateWizardDocumentsView& view) { view.GetSheet()->Item<QAbstractButton>(IDCANCEL)->click(); }},
        {"Escape",
         [](CUpdateWizardDocumentsView& view) {
             QWidget* page = view.GetSheet()->GetActivePage();
             QWidget* field = FocusFirstField(page);
             QTest::keyClick(field ? field : page, Qt::Key_Escape);
         }},
        {"the close box", [](CUpdateWizardDocumentsView& view) { view.parentWidget()->close(); }},
    };
    for (const auto& [how, press] : ways) {
        for (int index = 0; index < 6; ++index) {
            SCOPED_TRACE(testing::Message() << how << " on page " << index);
            CUpdateWizardDocumentsView* view = open();
            const QPointer<QWidget> frame = view->parentWidget();
            if (index < 5) {
                view->OnInitialUpdate();
                view->GetSheet()->m_employeeIds = {1, 2};
                ASSERT_TRUE(view->GetSheet()->SetActivePage(index));
            } else {
                ASSERT_NE(Merge(*view, {1, 2}), nullptr);
            }
            press(*view);
            EXPECT_TRUE(ended(frame));
        }
    }
    EXPECT_FALSE(m_messages.Texts().contains(kMergeNotCompleted));
}

} // namespace

KESTRO_ALL_BACKENDS(UpdateWizardTest);
KESTRO_ALL_BACKENDS(ReportsToTest);
KESTRO_ALL_BACKENDS(DocumentMergeTest);
