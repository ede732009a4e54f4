/*
 * Checks the update of open-ended absences at three levels: the date rule and the employee
 * condition as plain functions, the run called directly on the test's own connection with a fixed
 * today, and the worker thread with its messages. A recorder stands in for the main window,
 * keeping what it is sent and what the conflict list held when the completion message came. The
 * thread tests use the real current date, and they wait by handling events, since the worker
 * stands still until this thread has taken its messages.
 */
#include "AttendanceTestFixture.h"

#include "attendance/AbsenceConflicts.h"
#include "attendance/OpenEndedAbsenceRun.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "framework/AppDatabase.h"
#include "platform/db/Database.h"
#include "platform/ui/UserMessage.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// Monday 11 March 2024.
const QDate kToday(2024, 3, 11);

// With update false the run collects conflicts but leaves the absences alone. The holiday warning
// of 7 days looks ahead from 11 March, so a holiday on the 14th counts.
CAbsenceUpdateInput Input(bool update = true, int holidayWarning = 7)
{
    CAbsenceUpdateInput input;
    input.today = kToday;
    input.updateAbsences = update;
    input.holidayWarningDays = holidayWarning;
    input.courseWarningDays = 7;
    return input;
}

// The main window as the update sees it: records each message it is sent, on its thread.
class MessageLog : public QObject {
public:
    QList<std::tuple<int, qintptr, qintptr>> messages;
    // Copied at the moment the completion message arrives: the list as it stands after the run
    // could not show whether the conflicts joined it before or after the window was told.
    QStringList conflictsAtDone;
    QStringList* conflicts = nullptr;

protected:
    // Qt calls this on the thread the object lives in, so the plain list needs no lock even though
    // the worker does the sending.
    void customEvent(QEvent* event) override
    {
        if (event->type() != CUserMessage::EventType())
            return;
        const auto* message = static_cast<CUserMessage*>(event);
        messages.append({message->Message(), static_cast<qintptr>(message->WParam()), message->LParam()});
        if (message->Message() == WM_ABSENCE_UPDATE_DONE_MSG && conflicts)
            conflictsAtDone = *conflicts;
    }
};

} // namespace

// The stored value is judged by its date part, so a midnight time after 10 March changes nothing.
// Today's date, a later one and unreadable text each stop an updating run, while an empty value,
// with no update recorded, lets it go on.
TEST(AbsenceUpdateMayRun, OnlyADateBeforeTodayOrNoneLetsAnUpdatingRunGoOn)
{
    const struct {
        bool update;
        const char* stored;
        bool runs;
    } cases[] = {
        {true, "", true},
        {true, "2024-03-10", true},
        {true, "2024-03-10 00:00:00", true},
        {true, "2024-03-11", false},
        {true, "2024-03-12", false},
        {true, "not a date", false},
        {false, "2024-03-11", true}, // a conflicts-only run always goes on
        {false, "not a date", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbsenceUpdateMayRun(c.update, QString::fromLatin1(c.stored), kToday), c.runs) << c.stored << " " << c.update;
}

// The ALL entry adds no condition, and the BLANK entry matches both null and empty columns. Other
// codes become question-mark parameters, with their values in the order department, then location.
TEST(AbsenceConflicts, DeptAndLocationEntriesBecomeBoundConditions)
{
    EXPECT_TRUE(DeptLocCondition(u"<<ALL>>"_s, u"<<ALL>>"_s).sql.isEmpty());
    const CEmployeeCondition blank = DeptLocCondition(u"<<BLANK>>"_s, u"<<ALL>>"_s);
    EXPECT_EQ(blank.sql, u" AND ([Employee].[DeptCode] IS NULL OR [Employee].[DeptCode] = '')"_s);
    const CEmployeeCondition code = DeptLocCondition(u"O'BRIEN"_s, u"LEEDS"_s);
    EXPECT_EQ(code.sql, u" AND [Employee].[DeptCode] = ? AND [Employee].[LocCode] = ?"_s);
    EXPECT_EQ(code.params, (QVariantList{u"O'BRIEN"_s, u"LEEDS"_s})) << "a code never becomes SQL text";
    EXPECT_EQ(ShowConflictsLine(true, true), u"#E#Show Conflicts With Holidays or Courses\n"_s);
    EXPECT_EQ(ShowConflictsLine(false, true), u"#E#Show Conflicts With Courses\n"_s);
    EXPECT_EQ(ShowConflictsLine(false, false), u"#E#Show Conflicts With \n"_s);
}

class OpenEndedAbsenceRunTest : public AttendanceTest { };

// Sets the cases side by side: three of the four absences are open-ended and are counted, two of
// those have begun and are extended, and the closed one is left alone.
TEST_P(OpenEndedAbsenceRunTest, ExtendsBegunAbsencesToTodayAndCollectsClashes)
{
    AddEmployee(1, u"Smith"_s, u"Jo"_s);
    AddEmployee(2, u"Brown"_s, u"Al"_s);
    AddEmployee(3, u"Green"_s, u"Cy"_s);
    AddAbsence(1, u"2024-03-04"_s, u"2024-03-04"_s, true);                // from the Monday before
    AddAbsence(2, u"2024-03-01"_s, u"2024-03-02"_s, true);                // two open-ended absences
    AddAbsence(2, u"2024-03-20"_s, u"2024-03-20"_s, true, u"SICK"_s, 1);  // begins after today
    AddAbsence(3, u"2024-02-01"_s, u"2024-02-02"_s, false, u"SICK"_s, 2); // a closed one stays
    AddHoliday(1, u"2024-03-14"_s, u"2024-03-15"_s);                      // three days ahead
    AddHoliday(2, u"2024-03-08"_s, u"2024-03-12"_s);                      // under way today
    AddHoliday(3, u"2024-03-13"_s, u"2024-03-13"_s);                      // no open-ended absence
    SetAbsencesUpdated(u"2024-03-10"_s);

    QList<std::pair<qintptr, qintptr>> progress;
    const CAbsenceUpdateResult result = RunOpenEndedAbsenceUpdate(Db(), Input(), [&](qintptr w, qintptr l) {
        progress.append({w, l});
    });

    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.count, 3);
    EXPECT_EQ(result.extended, 2);
    EXPECT_TRUE(result.datesRecorded);
    // Clashes are listed per open-ended absence, so employee 2, who has two, appears twice. The
    // second of them begins on 20 March and still reports the holiday that started on the 8th.
    EXPECT_EQ(result.conflicts, (QStringList{u"H1,2024-03-14"_s, u"H2,2024-03-08"_s, u"H2,2024-03-08"_s}));
    EXPECT_EQ(progress, (QList<std::pair<qintptr, qintptr>>{{-1, 3}, {1, 0}, {2, 0}, {3, 0}, {-2, 0}}));

    // Monday to Monday, Monday to Friday full days: both Mondays count.
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 1"_s), u"2024-03-11"_s);
    // 4 to 8 March is five weekdays and Monday the 11th makes six. For employee 2, Friday 1 March
    // comes on top: 1 + 5 + 1 = 7, with the weekends left out.
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [empid] = 1"_s).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [empid] = 2 AND [datefrom] = '2024-03-01'"_s).toDouble(),
                     7.0);
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 2 AND [datefrom] = '2024-03-20'"_s), u"2024-03-20"_s);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [empid] = 3"_s).toDouble(), 2.0);
    EXPECT_EQ(StoredDate(u"SELECT [AbsencesUpdated] FROM [SystemParameters]"_s), u"2024-03-11"_s);
}

TEST_P(OpenEndedAbsenceRunTest, ConflictsOnlyRunChangesNothingAndRecordsNoDate)
{
    AddEmployee(1, u"Smith"_s, u"Jo"_s);
    AddAbsence(1, u"2024-03-04"_s, u"2024-03-04"_s, true);
    // A holiday starting today is already a clash. The absence keeps its stored end of 4 March in
    // this run, so the clash comes from its being open-ended and not from that date.
    AddHoliday(1, u"2024-03-11"_s, u"2024-03-11"_s);
    SetAbsencesUpdated(u"2024-03-01"_s);

    const CAbsenceUpdateResult result = RunOpenEndedAbsenceUpdate(Db(), Input(false));

    EXPECT_EQ(result.conflicts, QStringList{u"H1,2024-03-11"_s});
    EXPECT_EQ(result.extended, 0);
    EXPECT_FALSE(result.datesRecorded);
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 1"_s), u"2024-03-04"_s);
    EXPECT_EQ(StoredDate(u"SELECT [AbsencesUpdated] FROM [SystemParameters]"_s), u"2024-03-01"_s)
        << "only a run that brought the absences up to date may say so";
}

// With no rows not even the begin and end markers are sent, so no empty progress bar appears. The
// date is recorded all the same, which keeps a later updating start that day from running again.
TEST_P(OpenEndedAbsenceRunTest, NoOpenEndedAbsenceSendsNothingButRecordsToday)
{
    AddEmployee(1, u"Smith"_s, u"Jo"_s);
    AddAbsence(1, u"2024-03-04"_s, u"2024-03-05"_s, false);
    int reports = 0;
    const CAbsenceUpdateResult result = RunOpenEndedAbsenceUpdate(Db(), Input(), [&](qintptr, qintptr) { ++reports; });
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(result.datesRecorded);
    EXPECT_EQ(StoredDate(u"SELECT [AbsencesUpdated] FROM [SystemParameters]"_s), u"2024-03-11"_s);
}

TEST_P(OpenEndedAbsenceRunTest, AFailedRunUndoesItsChangesAndRecordsNoDate)
{
    AddEmployee(1, u"Smith"_s, u"Jo"_s);
    AddAbsence(1, u"2024-03-04"_s, u"2024-03-04"_s, true);
    SetAbsencesUpdated(u"2024-03-01"_s);
    // The missing holidays table makes the clash search fail, while there is an absence to extend
    // whose change would have to be undone.
    Exec(u"DROP TABLE [e-hols]"_s);
    QList<qintptr> progress;
    const CAbsenceUpdateResult result = RunOpenEndedAbsenceUpdate(Db(), Input(), [&](qintptr w, qintptr) { progress.append(w); });
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(result.datesRecorded);
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 1"_s), u"2024-03-04"_s);
    EXPECT_EQ(StoredDate(u"SELECT [AbsencesUpdated] FROM [SystemParameters]"_s), u"2024-03-01"_s) << "the next start tries again";
    EXPECT_TRUE(progress.isEmpty() || progress.last() == -2) << "a progress bar that was shown is hidden again";
}

// The run reports to the main window after every row and waits for it. A save made
// meanwhile on another connection goes through at once, and an absence it closed keeps the
// end it was given.
TEST_P(OpenEndedAbsenceRunTest, ASaveWhileTheRunWaitsForTheWindowGoesThrough)
{
    AddEmployee(1, u"Smith"_s, u"Jo"_s);
    AddEmployee(2, u"Brown"_s, u"Al"_s);
    AddAbsence(1, u"2024-03-04"_s, u"2024-03-04"_s, true);
    AddAbsence(2, u"2024-03-04"_s, u"2024-03-04"_s, true);
    SetAbsencesUpdated(u"2024-03-10"_s);
    // A second connection to the same database plays another user's save. It could be held up or
    // refused if the run kept a write transaction open while it reports.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    QString saveError;
    const CAbsenceUpdateResult result = RunOpenEndedAbsenceUpdate(Db(), Input(), [&](qintptr w, qintptr) {
        if (w != 1)
            return;
        // A database error is kept as text and checked after the run, as an exception leaving the
        // callback would pass into the run and blur whose failure it was.
        try {
            other.ExecuteSQL(u"UPDATE [e-absence] SET [dateto] = ?, [noofdays] = 5, [OpenEnded] = ? WHERE [empid] = 1"_s,
                             {u"2024-03-08"_s, false});
            other.ExecuteSQL(u"UPDATE [e-absence] SET [absreason] = 'FLU' WHERE [empid] = 2"_s);
        } catch (const CDBException& e) {
            saveError = e.m_strError;
        }
    });
    EXPECT_TRUE(saveError.isEmpty()) << saveError.toStdString();
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    // Absence 1 was closed while the run waited, so just one is extended. For that the run must go
    // by the row's present state when it writes, not by what it read at the start.
    EXPECT_EQ(result.extended, 1);
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 1"_s), u"2024-03-08"_s);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [empid] = 1"_s).toDouble(), 5.0);
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 2"_s), u"2024-03-11"_s);
    // The extension leaves the reason saved meanwhile as it is, so it does not write back an older
    // copy of the row.
    EXPECT_EQ(Scalar(u"SELECT [absreason] FROM [e-absence] WHERE [empid] = 2"_s).toString(), u"FLU"_s);
}

// The worker: its own connection, its messages handled on this thread, the idle event set
// again however it ends.
class OpenEndedAbsenceThreadTest : public AttendanceTest {
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        log.conflicts = &conflicts;
        CAbsenceUpdateLinks links;
        links.mainWindow = &log;
        links.conflicts = &conflicts;
        // May be called on the worker's thread, hence the atomics. The count of resets later shows
        // that a refused request did not touch the event.
        links.setIdle = [this](bool on) {
            idle = on;
            if (!on)
                ++resets;
        };
        AbsenceUpdateLinks() = links;
        AbsenceConflictCriteria() = CAbsenceConflictCriteria{};
    }
    void TearDown() override
    {
        // The wait comes first: a worker still running would send to log and call setIdle, which
        // both use this fixture's members. The links are cleared next, and the database goes last.
        WaitForOpenEndedAbsenceUpdate(20000);
        AbsenceUpdateLinks() = CAbsenceUpdateLinks{};
        AttendanceTest::TearDown();
    }
    MessageLog log;
    QStringList conflicts;
    std::atomic<bool> idle = true;
    std::atomic<int> resets = 0;
};

TEST_P(OpenEndedAbsenceThreadTest, RunsOnceADayAndSetsIdleOnEveryPath)
{
    const QDate today = QDate::currentDate();
    const QString day = u"yyyy-MM-dd"_s;
    AddEmployee(1, u"Smith"_s, u"Jo"_s);
    AddAbsence(1, today.addDays(-3).toString(day), today.addDays(-3).toString(day), true);
    AddHoliday(1, today.addDays(3).toString(day), today.addDays(3).toString(day));
    // Written before SetAbsencesUpdated, which reads the system parameters again and so picks up
    // this warning too; the holiday three days ahead then falls within the 7 days.
    Exec(u"UPDATE [SystemParameters] SET [AbsenceHolidayWarning] = 7"_s);
    SetAbsencesUpdated(today.addDays(-1).toString(day));

    StartOpenEndedAbsenceUpdate();
    EXPECT_FALSE(idle) << "reset while the run is under way";
    // The wait handles events, which the worker needs to get past each message; simply blocking
    // this thread would hold both up.
    ASSERT_TRUE(WaitForOpenEndedAbsenceUpdate(20000));
    EXPECT_TRUE(idle);
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 1"_s), today.toString(day));
    EXPECT_EQ(GetSystemParameters().m_AbsencesUpdated.left(10), today.toString(day)) << "read again on this thread";
    const QString clash = u"H1,"_s + today.addDays(3).toString(day);
    EXPECT_EQ(conflicts, QStringList{clash});
    EXPECT_EQ(log.conflictsAtDone, QStringList{clash}) << "the conflicts are there when the window is asked to open";
    ASSERT_GE(log.messages.size(), 4);
    EXPECT_EQ(log.messages.front(), std::make_tuple(int(WM_ABSENCE_PROGRESS_MSG), qintptr(-1), qintptr(1)));
    EXPECT_EQ(log.messages.back(), std::make_tuple(int(WM_ABSENCE_UPDATE_DONE_MSG), qintptr(0), qintptr(0)));

    // The same day again: nothing runs, nothing is sent, the idle event was never reset.
    log.messages.clear();
    StartOpenEndedAbsenceUpdate();
    EXPECT_FALSE(OpenEndedAbsenceUpdateRunning());
    EXPECT_TRUE(log.messages.isEmpty());
    EXPECT_EQ(resets, 1);

    // A run that cannot reach its database still ends, and the idle event is set again.
    ScriptedMessages messages;
    // Today is already recorded, so an updating run would be refused; a conflicts-only run goes on
    // and gets as far as opening the database.
    AbsenceConflictCriteria().m_bUpdateAbsences = false;
    CAppDatabase::SetDataSourceName(u"/nonexistent/folder/none.sqlite"_s);
    StartOpenEndedAbsenceUpdate();
    const bool ended = WaitForOpenEndedAbsenceUpdate(20000);
    CAppDatabase::SetDataSourceName(m_db->Db().GetDataSourceName());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(idle);
    EXPECT_EQ(messages.Texts().size(), 1) << "the failure is shown, on this thread";
}

TEST_P(OpenEndedAbsenceThreadTest, AUserWithoutTheConflictsOptionGetsNoCompletion)
{
    const QDate today = QDate::currentDate();
    AddEmployee(1, u"Smith"_s, u"Jo"_s);
    AddAbsence(1, today.addDays(-1).toString(u"yyyy-MM-dd"_s), today.addDays(-1).toString(u"yyyy-MM-dd"_s), true);
    // The flag withholds the conflicts option from this user. The absence is still extended and
    // progress still sent, but the completion message, which would show the conflicts, is left
    // out.
    SignOnAs(u"JB"_s, [](CProfileSet& p) { p.SetFlag("OpenEndedAbsencesConflict", true); });
    StartOpenEndedAbsenceUpdate();
    ASSERT_TRUE(WaitForOpenEndedAbsenceUpdate(20000));
    ASSERT_FALSE(log.messages.isEmpty());
    EXPECT_EQ(std::get<0>(log.messages.back()), int(WM_ABSENCE_PROGRESS_MSG)) << "progress, but no 0x46D";
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 1"_s), today.toString(u"yyyy-MM-dd"_s));
}

KESTRO_ALL_BACKENDS(OpenEndedAbsenceRunTest);
KESTRO_ALL_BACKENDS(OpenEndedAbsenceThreadTest);
