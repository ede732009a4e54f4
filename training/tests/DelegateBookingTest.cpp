/*
 * Checks how a delegate's place on a course is written: what WriteDelegatePlace tests for itself,
 * which outcome and text it returns for a refusal, and which rows are left afterwards. The
 * database tests share the data put in by SetUp: user ADMIN signed on, employees 7 (IT) and 8
 * (SALES), course 1 and two standard delegate actions for its code. A typical test changes that
 * data, calls the function and reads the tables back with Stored, so a refusal must both return
 * the right outcome and leave no row behind. The question about clashing dates needs no database
 * and is tested on its own.
 */
#include "training/CourseMaintenance.h"
#include "training/CourseSets.h"
#include "training/DelegateBooking.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/BaseSet.h"
#include "framework/CodeHolds.h"
#include "lookups/LookupsRegistration.h"
#include "session/Session.h"
#include "testsupport/GlobalsScope.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The flags of a case stand in the order courses, holidays, absences. Texts are compared whole, so
// a change of wording in DateClashQuestion has to be made here too; the holiday and absence pair
// has a wording of its own, without "for this employee".
TEST(DelegateClashQuestion, NamesWhatClashes)
{
    // Ends each question; with no clash the text is empty and does not carry it.
    const QString ask = u" Do you wish to continue adding this record?"_s;
    const struct {
        CDateClashes clashes;
        QString text;
    } cases[] = {
        {{false, false, false}, QString()},
        {{true, false, false}, u"There is already a training course within this date range for this employee."_s + ask},
        {{false, true, false}, u"There is already a holiday within this date range for this employee."_s + ask},
        {{false, false, true}, u"There is already an absence within this date range for this employee."_s + ask},
        {{true, true, false},
         u"There are already training and holiday records within this date range for this employee."_s + ask},
        {{true, false, true},
         u"There are already training and absence records within this date range for this employee."_s + ask},
        {{false, true, true}, u"There are already holiday and absence records with this date range."_s + ask},
        // All three: only training and holiday records are named.
        {{true, true, true}, u"There are already training and holiday records within this date range for this employee."_s + ask},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateClashQuestion(c.clashes), c.text) << c.clashes.courses << c.clashes.holidays << c.clashes.absences;
}

class DelegateBookingTest : public TrainingTest {
protected:
    // A skip or a fatal failure in the base SetUp only returns from that function, so it is tested
    // for here before the database is used.
    void SetUp() override
    {
        TrainingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Session().SetUserInitials(u"ADMIN"_s);
        ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
        AddEmployee(7, u"IT"_s);
        AddEmployee(8, u"SALES"_s);
        AddCourse(1, u"FIRE"_s, u"2026-03-02"_s, u"2026-03-03"_s);
        // The last argument counts working days from the course's start, not its end: -1 from
        // Monday 2 March is Friday 27 February, and 1 is Tuesday 3 March, where counting from the
        // end would give 4 March.
        AddStandardDelegateAction(1, u"FIRE"_s, u"JOINING"_s, -1);
        AddStandardDelegateAction(2, u"FIRE"_s, u"FEEDBACK"_s, 1);
    }
    // The sign-on is undone first, so that the user a test loaded does not stay in the session for
    // the next one.
    void TearDown() override
    {
        Session().SignOff();
        TrainingTest::TearDown();
    }
    // The department matters to the access test, where a user limited to IT may book employee 7
    // but not 8.
    void AddEmployee(long id, const QString& dept)
    {
        Exec(
            u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [left], [SecLevel]) VALUES (?, 'Smith', 'Jo', "
            "?, FALSE, 0)"_s,
            {qlonglong(id), dept});
    }

public:
    // The cases of a table change the database through these.
    using TrainingTest::Exec;
    // Public because the lambdas in a test body reach it through a DelegateBookingTest reference.
    // A test body belongs to a class derived from this one, and C++ does not allow protected
    // access through a reference to the base.
    void SetCourseStatus(long id, const QString& status)
    {
        Exec(u"UPDATE [DiariedCourse] SET [Status] = ? WHERE [DiariedCourseID] = ?"_s, {status, qlonglong(id)});
    }
};

TEST_P(DelegateBookingTest, APlaceIsWrittenWithItsActionsOnlyWhenTheChecksInsideHold)
{
    // Each case starts from one stored place of employee 8 (cancelled) on course 1.
    const struct {
        const char* name;
        // Empty where the stored data needs no change; it is tested before the call because
        // calling an empty std::function throws.
        std::function<void(DelegateBookingTest&)> arrange;
        long empId;
        CBookingResult::Outcome outcome;
        QString text;
    } cases[] = {
        {"booked", {}, 7, CBookingResult::Outcome::Booked, QString()},
        {"a cancelled place counts as booked", {}, 8, CBookingResult::Outcome::AlreadyBooked, kBookingAlreadyBookedMessage},
        {"course cancelled meanwhile", [](DelegateBookingTest& t) { t.SetCourseStatus(1, kCourseCancelled); }, 7,
         CBookingResult::Outcome::CourseCancelled, kBookingCancelledCourseMessage},
        {"course deleted meanwhile, with its place",
         [](DelegateBookingTest& t) {
             // The place goes before the course that owns it, as the database keeps no place
             // without its course.
             t.Exec(u"DELETE FROM [DelegatePlace]"_s);
             t.Exec(u"DELETE FROM [DiariedCourse]"_s);
         },
         7, CBookingResult::Outcome::CourseGone, kBookingCourseGoneMessage},
        {"employee deleted meanwhile", {}, 99, CBookingResult::Outcome::EmployeeNotAvailable, kDelegateGoneMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the same start, since the booked case leaves a place and two actions
        // behind. Rows are deleted from the innermost table outwards: actions, places, then
        // courses.
        Exec(u"DELETE FROM [DelegatePlace_DelegateAction]"_s);
        Exec(u"DELETE FROM [DelegatePlace]"_s);
        Exec(u"DELETE FROM [DiariedCourse]"_s);
        // Course 1 is added again under the same number in each case, so the record of numbers
        // already given is emptied with it.
        Exec(u"DELETE FROM [IdGiven]"_s);
        AddCourse(1, u"FIRE"_s, u"2026-03-02"_s, u"2026-03-03"_s);
        AddPlace(1, 8, kCourseCancelled);
        if (c.arrange)
            c.arrange(*this);
        const CBookingResult result = WriteDelegatePlace(Db(), 1, c.empId);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.text, c.text);
        const QStringList places = Stored(u"SELECT [EmployeeID], [Status] FROM [DelegatePlace] ORDER BY [EmployeeID]"_s);
        const QStringList actions =
            Stored(u"SELECT [EmployeeID], [DelegateAction], [ActionDate], [Closed] FROM [DelegatePlace_DelegateAction] ORDER BY "
                   "[DelegateActionID]"_s);
        if (c.outcome == CBookingResult::Outcome::Booked) {
            EXPECT_EQ(places, (QStringList{u"7|Scheduled"_s, u"8|Cancelled"_s}));
            // Keys from 0 in an empty table; dated by working days from Monday 2 March.
            EXPECT_EQ(actions, (QStringList{u"7|JOINING|2026-02-27|0"_s, u"7|FEEDBACK|2026-03-03|0"_s}));
        } else {
            // Only the case of the deleted course removes employee 8's place, and it does so in
            // its own arrange step. In the other refusals that place must still be there,
            // unchanged.
            const bool placeKept = c.outcome != CBookingResult::Outcome::CourseGone;
            EXPECT_EQ(places, placeKept ? QStringList{u"8|Cancelled"_s} : QStringList());
            EXPECT_TRUE(actions.isEmpty());
        }
    }
}

// An action a standard course names that another route has since taken out of its list (the
// list itself refuses that while a standard course names it): a course is still diaried from
// the standard course, and a place still booked on one, each with every action as the standard
// course stores it.
TEST_P(DelegateBookingTest, AStandardActionGoneFromItsListStillLetsTheCourseBeDiariedAndThePlaceBooked)
{
    // The action lists as start-up declares them: a write naming one of their actions holds it.
    TestGlobalsScope globals;
    // The lists are handed to the scope before DeclareLookupsCodeLists changes them; the other way
    // round it would keep the changed ones.
    globals.Keep(DeclaredCodeLists());
    DeclareLookupsCodeLists();
    AddStandardCourseAction(1, u"FIRE"_s, u"BOOK ROOM"_s, -2);
    AddStandardCourseAction(2, u"FIRE"_s, u"HIRE KIT"_s, 1);
    // The second action of each kind loses its list entry, HIRE KIT for the course and FEEDBACK
    // for the delegate, while the first keeps its own. Both must appear in the results below, so a
    // missing entry may neither stop the write nor drop the action.
    Exec(u"DELETE FROM [ValidCourseAction] WHERE [CourseAction] = 'HIRE KIT'"_s);
    Exec(u"DELETE FROM [ValidDelegateAction] WHERE [DelegateAction] = 'FEEDBACK'"_s);

    // The record set only carries the values of the new course; DiaryNewCourse gives the course
    // its number and returns it in courseId.
    CDiariedCourseSet values(&Db());
    values.m_CourseCode = u"FIRE"_s;
    values.m_Description = u"Fire safety"_s;
    values.m_StartDate = u"2026-04-06 00:00:00"_s;
    values.m_EndDate = u"2026-04-06 00:00:00"_s;
    values.m_Duration = 1;
    values.m_Status = kCourseScheduled;
    values.m_Type = kCourseTypeStandard;
    const CCourseDiaryResult diaried = DiaryNewCourse(Db(), values);
    ASSERT_TRUE(diaried.IsSaved()) << diaried.text.toStdString();
    EXPECT_EQ(Stored(u"SELECT [CourseAction] FROM [DiariedCourse_CourseAction] WHERE [DiariedCourseID] = ? "
                     "ORDER BY [DiariedCourseActionID]"_s,
                     {qlonglong(diaried.courseId)}),
              (QStringList{u"BOOK ROOM"_s, u"HIRE KIT"_s}));

    // This place is on course 1 from SetUp, not on the course just diaried; both have the code
    // FIRE and so the same standard actions.
    const CBookingResult booked = WriteDelegatePlace(Db(), 1, 7);
    ASSERT_TRUE(booked.IsBooked()) << booked.text.toStdString();
    EXPECT_EQ(Stored(u"SELECT [DelegateAction] FROM [DelegatePlace_DelegateAction] WHERE [EmployeeID] = 7 "
                     "ORDER BY [DelegateActionID]"_s),
              (QStringList{u"JOINING"_s, u"FEEDBACK"_s}));
}

// One place left: another user books it between this user's count and write. The write
// counts again and hands the question back; once agreed, the place is written.
TEST_P(DelegateBookingTest, APlaceTakenByAnotherUserIsCountedInsideTheWrite)
{
    AddEmployee(9, u"IT"_s);
    AddPlace(1, 8);
    // A second connection plays the other user. Its insert runs outside any transaction of this
    // test's connection and is stored before the booking starts.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    other.ExecuteSQL(u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, 9, 'Scheduled')"_s);

    // Employees 8 and 9 hold the two places allowed, so employee 7 would be the third against a
    // maximum of 2.
    Exec(u"UPDATE [DiariedCourse] SET [MaximumPlaces] = 2 WHERE [DiariedCourseID] = 1"_s);
    const CBookingResult over = WriteDelegatePlace(Db(), 1, 7);
    EXPECT_EQ(over.outcome, CBookingResult::Outcome::OverMaximum);
    EXPECT_EQ(over.text, kBookingOverMaximumQuestion);
    EXPECT_TRUE(Stored(u"SELECT [EmployeeID] FROM [DelegatePlace] WHERE [EmployeeID] = 7"_s).isEmpty());
    EXPECT_TRUE(Stored(u"SELECT [EmployeeID] FROM [DelegatePlace_DelegateAction]"_s).isEmpty());
    // An open transaction would hold its locks for as long as the user takes to answer.
    EXPECT_FALSE(Db().InTransaction()) << "the question is asked with the transaction ended";

    // Reaching the maximum is not going over it: two stored places and the new one make 3, which a
    // maximum of 3 allows without a question.
    Exec(u"UPDATE [DiariedCourse] SET [MaximumPlaces] = 3 WHERE [DiariedCourseID] = 1"_s);
    EXPECT_TRUE(WriteDelegatePlace(Db(), 1, 7).IsBooked()) << "room under a larger maximum";
    Exec(u"DELETE FROM [DelegatePlace_DelegateAction] WHERE [EmployeeID] = 7"_s); // the place's actions go with it
    Exec(u"DELETE FROM [DelegatePlace] WHERE [EmployeeID] = 7"_s);
    Exec(u"UPDATE [DiariedCourse] SET [MaximumPlaces] = 2 WHERE [DiariedCourseID] = 1"_s);
    // The last argument is the user's agreement. The count is still over, 3 against 2, but the
    // place is now written instead of the question being returned.
    EXPECT_TRUE(WriteDelegatePlace(Db(), 1, 7, true).IsBooked()) << "agreed to go over";
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [DelegatePlace]"_s), QStringList{u"3"_s});
}

// A place row the database refuses is reported in the database's own words; only a key
// taken already reads "Record already exists".
TEST_P(DelegateBookingTest, APlaceTheDatabaseRefusesIsReportedWithItsOwnText)
{
    const struct {
        const char* name;
        bool duplicate;
    } cases[] = {{"locked", false}, {"duplicate key", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The triggers are written in each database's own SQL, so they run on the handle directly
        // and not through Exec.
        QSqlQuery q(Db().Handle());
        if (GetParam() == TestBackend::Postgres) {
            // PostgreSQL reports unique_violation under its own error code, while a plain RAISE
            // EXCEPTION carries the general one, so the two cases differ in code as well as in
            // text.
            const QString raise = c.duplicate
                ? u"RAISE unique_violation USING MESSAGE = 'duplicate key value violates unique constraint'"_s
                : u"RAISE EXCEPTION 'database is locked'"_s;
            ASSERT_TRUE(q.exec(u"CREATE OR REPLACE FUNCTION place_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %1; "
                               "END $$"_s.arg(raise)));
            // The loop runs twice on one database, so the trigger of the first case has to go
            // before the second is created. PostgreSQL names triggers per table and needs the
            // table here.
            ASSERT_TRUE(q.exec(u"DROP TRIGGER IF EXISTS place_refuse ON delegateplace"_s));
            ASSERT_TRUE(q.exec(u"CREATE TRIGGER place_refuse BEFORE INSERT ON delegateplace FOR EACH ROW EXECUTE FUNCTION "
                               "place_refuse()"_s));
        } else {
            // In SQLite both cases fail through the same RAISE(FAIL), so only the message tells
            // them apart. The duplicate text therefore has to keep the form SQLite gives a real
            // key conflict.
            const QString raise = c.duplicate ? u"UNIQUE constraint failed: DelegatePlace.EmployeeID"_s : u"database is locked"_s;
            ASSERT_TRUE(q.exec(u"DROP TRIGGER IF EXISTS place_refuse"_s));
            ASSERT_TRUE(q.exec(u"CREATE TRIGGER place_refuse BEFORE INSERT ON DelegatePlace BEGIN SELECT RAISE(FAIL, '%1'); "
                               "END"_s.arg(raise)));
        }
        const CBookingResult result = WriteDelegatePlace(Db(), 1, 7);
        EXPECT_FALSE(result.IsBooked());
        if (c.duplicate) {
            EXPECT_EQ(result.outcome, CBookingResult::Outcome::RecordExists);
            EXPECT_EQ(result.text, kRecordExistsMessage);
        } else {
            EXPECT_EQ(result.outcome, CBookingResult::Outcome::Failed);
            EXPECT_TRUE(result.text.contains(u"database is locked"_s)) << result.text.toStdString();
        }
        EXPECT_TRUE(Stored(u"SELECT [EmployeeID] FROM [DelegatePlace]"_s).isEmpty());
    }
}

// A completed course still takes a booking, unlike a cancelled one, and the new place is stored as
// Completed, not Scheduled.
TEST_P(DelegateBookingTest, APlaceTakesTheStatusOfItsCourse)
{
    SetCourseStatus(1, kCourseCompleted);
    EXPECT_TRUE(WriteDelegatePlace(Db(), 1, 7).IsBooked());
    EXPECT_EQ(Stored(u"SELECT [Status] FROM [DelegatePlace] WHERE [EmployeeID] = 7"_s), QStringList{kCourseCompleted});
}

// Employee 8 exists but is in SALES, outside the user's IT access. The outcome is the same as for
// an employee who does not exist, such as 99 in the table of cases above.
TEST_P(DelegateBookingTest, AUserCannotBookAnEmployeeOutsideTheirAccess)
{
    AddRestrictedUser(u"RU"_s, 0, {{u"IT"_s, u"<<ALL>>"_s}});
    Session().SetUserInitials(u"RU"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"RU"_s));
    const CBookingResult refused = WriteDelegatePlace(Db(), 1, 8);
    EXPECT_EQ(refused.outcome, CBookingResult::Outcome::EmployeeNotAvailable);
    EXPECT_TRUE(Stored(u"SELECT [EmployeeID] FROM [DelegatePlace]"_s).isEmpty());
    EXPECT_TRUE(WriteDelegatePlace(Db(), 1, 7).IsBooked());
}

// With the table gone the place itself can be inserted but its actions cannot. The empty place
// table at the end shows that both are undone together.
TEST_P(DelegateBookingTest, APlaceWhoseActionsCannotBeWrittenLeavesNothing)
{
    ScriptedMessages messages;
    Exec(u"DROP TABLE [DelegatePlace_DelegateAction]"_s);
    const CBookingResult result = WriteDelegatePlace(Db(), 1, 7);
    EXPECT_EQ(result.outcome, CBookingResult::Outcome::ActionsFailed);
    EXPECT_EQ(result.text, kBookingActionsFailedMessage);
    EXPECT_TRUE(Stored(u"SELECT [EmployeeID] FROM [DelegatePlace]"_s).isEmpty());
}

TEST_P(DelegateBookingTest, TheChecksBeforeTheQuestionsReadWhatTheyName)
{
    AddCourse(2, u"FIRE"_s, u"2026-05-04"_s, u"2026-05-04"_s);
    AddCourse(3, u"FIRST"_s, u"2026-05-04"_s, u"2026-05-04"_s);
    AddPlace(2, 7, kCourseCancelled);
    AddPlace(3, 8);
    // A cancelled place counts as booked here, and also in the place count of course 2 below.
    EXPECT_TRUE(IsDelegateBooked(Db(), 2, 7));
    EXPECT_FALSE(IsDelegateBooked(Db(), 1, 7));
    // Another run of the same code, whatever its status; not the course itself, not another code.
    EXPECT_TRUE(HasOtherDateBooking(Db(), 7, u"FIRE"_s, 1));
    // The last argument is the course to leave out. Employee 7's only FIRE place is on course 2,
    // so it is found when asking about course 1 and not when asking about course 2; employee 8's
    // place is on a course with the code FIRST.
    EXPECT_FALSE(HasOtherDateBooking(Db(), 7, u"FIRE"_s, 2));
    EXPECT_FALSE(HasOtherDateBooking(Db(), 8, u"FIRE"_s, 1));
    EXPECT_EQ(CountCoursePlaces(Db(), 2), 1);
    EXPECT_EQ(CountCoursePlaces(Db(), 1), 0);
}

TEST_P(DelegateBookingTest, RemovingADelegateTakesItsCostsAndActionsAndNothingElse)
{
    AddCourse(2, u"FIRST"_s, u"2026-05-04"_s, u"2026-05-04"_s);
    ASSERT_TRUE(WriteDelegatePlace(Db(), 1, 7).IsBooked());
    ASSERT_TRUE(WriteDelegatePlace(Db(), 1, 8).IsBooked());
    ASSERT_TRUE(WriteDelegatePlace(Db(), 2, 7).IsBooked());
    // Costs 2 and 3 each share half of the deleted place's key: the same course with another
    // employee, and the same employee on another course. A delete that matched on one half alone
    // would take one of them too.
    for (const auto& [id, course, emp] : {std::tuple{1, 1, 7}, std::tuple{2, 1, 8}, std::tuple{3, 2, 7}})
        Exec(
            u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [Cost]) VALUES (?, ?, ?, 10)"_s,
            {id, course, emp});

    EXPECT_TRUE(DeleteDelegatePlace(Db(), 1, 7));
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID], [EmployeeID] FROM [DelegatePlace] ORDER BY 1, 2"_s),
              (QStringList{u"1|8"_s, u"2|7"_s}));
    EXPECT_EQ(Stored(u"SELECT [DelegateCostID] FROM [DelegatePlace_Cost] ORDER BY 1"_s), (QStringList{u"2"_s, u"3"_s}));
    EXPECT_TRUE(Stored(u"SELECT [DelegateActionID] FROM [DelegatePlace_DelegateAction] WHERE [DiariedCourseID] = 1 AND "
                       "[EmployeeID] = 7"_s)
                    .isEmpty());
    // Four actions were written, two for each FIRE place and none for the FIRST one, which has no
    // standard actions; employee 7's two are gone.
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [DelegatePlace_DelegateAction]"_s), QStringList{u"2"_s}) << "employee 8's two";

    // A place another user removed already: nothing is touched, and the failure says so.
    const CResult again = DeleteDelegatePlace(Db(), 1, 7);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.Text(), kDelegateGoneMessage);
}

KESTRO_ALL_BACKENDS(DelegateBookingTest);

} // namespace
