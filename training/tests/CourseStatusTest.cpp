#include "training/CourseMaintenance.h"
#include "training/DelegateBooking.h"
#include "training/DelegatePlaceWindow.h"
#include "training/tests/TrainingTestFixture.h"

#include "platform/db/Transaction.h"
#include "testsupport/HeldWrite.h"
#include "testsupport/StatusMoves.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

class CourseStatusTest : public TrainingTest {
protected:
    // Course 1 in `status` (and nothing else), with a place, a cost and actions that a command
    // could change.
    void AddCourseIn(const QString& status)
    {
        // Owned rows before their owners: the database keeps none whose owner is gone.
        for (const char* table : {"DelegatePlace_DelegateAction", "DiariedCourse_CourseAction", "DiariedCourse_Cost",
                                  "DelegatePlace", "DiariedCourse", "Employee"})
            Exec(u"DELETE FROM [%1]"_s.arg(QLatin1String(table)));
        Exec(u"DELETE FROM [IdGiven]"_s); // as a new database, where the numbers below were never given
        Exec(u"INSERT INTO [Employee] ([empid]) VALUES (7)"_s);
        Exec(u"INSERT INTO [Employee] ([empid]) VALUES (8)"_s);
        AddCourse(1, u"FIRE"_s, u"2005-03-10"_s, u"2005-03-10"_s);
        Exec(u"UPDATE [DiariedCourse] SET [Status] = ?"_s, {status});
        AddPlace(1, 8, status);
        Exec(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [CostType]) VALUES (1, 1, 'Venue')"_s);
        Exec(u"INSERT INTO [DiariedCourse_CourseAction] ([DiariedCourseActionID], [DiariedCourseID], [Closed], "
             "[ActionDate], [CourseAction]) VALUES (1, 1, FALSE, '2005-03-01', 'ACT')"_s);
        Exec(u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], [Closed], "
             "[ActionDate], [DelegateAction]) VALUES (1, 1, 8, FALSE, '2005-03-01', 'DACT')"_s);
    }
    // Everything a command on a course could write.
    QStringList Everything()
    {
        QStringList rows;
        for (const char* table : {"DiariedCourse", "DelegatePlace", "DiariedCourse_Cost", "DelegatePlace_Cost",
                                  "DiariedCourse_CourseAction", "DelegatePlace_DelegateAction", "Employee_TrainingNeed"})
            for (const QString& row : Stored(u"SELECT * FROM [%1] ORDER BY 1, 2"_s.arg(QLatin1String(table))))
                rows << QLatin1String(table) + u": "_s + row;
        return rows;
    }
};

std::map<int, StatusCommandRun> CourseCommandRuns(CDatabase& db)
{
    return {
        {kCourseReschedule, {[&db] { return RescheduleCourse(db, 1, u"2005-04-01"_s, u"2005-04-01"_s, 1, true); }}},
        {kCourseCancel, {[&db] { return CancelCourse(db, 1); }}},
        // The start-up check completes whichever of its courses are still scheduled.
        {kCourseComplete, {[&db] { return CompleteCourses(db, {1}); }, true}},
        {kCourseAddAction, {[&db] {
             CTransaction transaction(db);
             const QString refusal = CourseActionRefusal(db, 1);
             return refusal.isEmpty() ? CResult() : CResult::Failure(refusal);
         }}},
        {kCourseBookPlace, {[&db] {
             const CBookingResult booked = WriteDelegatePlace(db, 1, 7);
             return booked.outcome == CBookingResult::Outcome::Booked ? CResult() : CResult::Failure(booked.text);
         }}},
    };
}

TEST_P(CourseStatusTest, EveryCourseCommandIsRefusedFromEveryStateItMayNotActFromAndWritesNothing)
{
    TryEveryRefusedMove(
        CourseStatusDeclaration(), CourseCommandRuns(Db()), [this](const QString& state) { AddCourseIn(state); },
        [this] { return Everything(); });
}

TEST_P(CourseStatusTest, EveryPlaceCommandIsRefusedFromEveryStateItMayNotActFromAndWritesNothing)
{
    // A status chosen in the place window, saved.
    std::map<int, StatusCommandRun> runs;
    for (const CStatusCommand& command : PlaceStatusDeclaration().commands)
        if (!command.to.isEmpty())
            runs[command.id] = {[this, to = command.to] { return SavePlaceValues(Db(), 1, 8, to, u"changed"_s); }};
    TryEveryRefusedMove(
        PlaceStatusDeclaration(), runs,
        [this](const QString& state) {
            AddCourseIn(kCourseScheduled);
            Exec(u"UPDATE [DelegatePlace] SET [Status] = ?"_s, {state});
        },
        [this] { return Everything(); });

    // A cancelled place is not made scheduled again on a course cancelled meanwhile.
    AddCourseIn(kCourseCancelled);
    const QStringList before = Everything();
    EXPECT_EQ(SavePlaceValues(Db(), 1, 8, kCourseScheduled, QString()).Text(), kPlaceStatusNotAllowedMessage);
    EXPECT_EQ(Everything(), before);
}

// PostgreSQL: a place booked by another user while this user deletes the course. The booking
// holds the course as it writes the place; the delete waits for it and then finds the place.
TEST_P(CourseStatusTest, DeletingACourseWhileAnotherUserBooksAPlaceKeepsTheCourse)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a SQLite writer holds the whole file: the delete cannot start beside the booking";
    Exec(u"INSERT INTO [Employee] ([empid]) VALUES (7)"_s);
    AddCourse(1, u"FIRE"_s, u"2005-03-10"_s, u"2005-03-10"_s);
    HeldWrite booking(
        Db().GetDataSourceName(),
        {{u"UPDATE [DiariedCourse] SET [Status] = [Status] WHERE [DiariedCourseID] = 1"_s, {}},
         {u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, 7, 'Scheduled')"_s, {}}});
    CResult deleted;
    EXPECT_TRUE(booking.While([&] { deleted = DeleteCourse(Db(), 1); })) << "the delete waited for the booking";
    ASSERT_TRUE(booking.failure.isEmpty()) << booking.failure.toStdString();
    EXPECT_EQ(deleted.Text(), kCourseDependentsMessage);
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID] FROM [DiariedCourse]"_s), QStringList{u"1"_s});
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID], [EmployeeID] FROM [DelegatePlace]"_s), QStringList{u"1|7"_s});
}

} // namespace

KESTRO_ALL_BACKENDS(CourseStatusTest);
