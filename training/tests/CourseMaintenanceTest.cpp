/*
 * Tests the course maintenance functions directly on the database, without a window: diarying a
 * course, saving changes, cancelling, deleting, rescheduling and completing. Each test stores its
 * own rows through the helpers, calls the functions and compares what the tables then hold, read
 * back as texts with bars between the columns. A refusal comes back as a result with a message, so
 * tests of refusals check both the text and that the rows are still there.
 */
#include "training/CourseMaintenance.h"
#include "training/tests/TrainingTestFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CourseMaintenanceTest : public TrainingTest {
protected:
    // The values the new-course pages hand to the save.
    static void FillCourse(CDiariedCourseSet& c, const QString& code, const QString& start, const QString& end)
    {
        c.m_CourseCode = code;
        c.m_Description = code + u" course"_s;
        // Dates are held as text with a midnight time, the form in which IsCourseDiariedOn and
        // RescheduleCourse are given theirs.
        c.m_StartDate = start + u" 00:00:00"_s;
        c.m_EndDate = end + u" 00:00:00"_s;
        c.m_Duration = 1;
        c.m_Status = kCourseScheduled;
        c.m_Type = kCourseTypeStandard;
    }
    // Stores no course of its own, unlike AddDelegateAction, which has its owners stored: the
    // callers add the course first.
    void AddCourseAction(long id, long courseId, const QString& date, bool closed)
    {
        Exec(u"INSERT INTO [DiariedCourse_CourseAction] ([DiariedCourseActionID], [DiariedCourseID], [Closed], "
             "[ActionDate], [CourseAction]) VALUES (?, ?, ?, ?, 'ACT')"_s,
             {qlonglong(id), qlonglong(courseId), closed, date});
    }
    void AddDelegateAction(long id, long courseId, long empId, const QString& date, bool closed)
    {
        StoreOwnersOf(Db(), u"DelegatePlace_DelegateAction"_s,
                      ColumnValues{{u"diariedcourseid"_s, qlonglong(courseId)}, {u"employeeid"_s, qlonglong(empId)}});
        Exec(u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], "
             "[Closed], [ActionDate], [DelegateAction]) VALUES (?, ?, ?, ?, ?, 'DACT')"_s,
             {qlonglong(id), qlonglong(courseId), qlonglong(empId), closed, date});
    }
    void AddNeed(long empId, const QString& need, const QString& code, const QString& status)
    {
        // Called for each need, so an employee with two needs passes here twice.
        AddOwner(empId);
        Exec(u"INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed], [CourseCode], [Status]) "
             "VALUES (?, ?, ?, ?)"_s,
             {qlonglong(empId), need, code, status});
    }
    // Lists each action as its id, a bar and its day, in id order, without any time of day.
    QStringList ActionDays(const QString& table, const QString& key)
    {
        QStringList out;
        // Keeps the bar and the ten characters of the date, eleven in all: "0|2005-03-08 00:00:00"
        // has its bar at 1, so 12 characters stay, "0|2005-03-08". A time in the stored value then
        // makes no difference to the comparison.
        for (const QString& row : Stored(u"SELECT [%2], [ActionDate] FROM [%1] ORDER BY [%2]"_s.arg(table, key)))
            out << row.left(row.indexOf(u'|') + 11);
        return out;
    }
};

TEST_P(CourseMaintenanceTest, DiaryingAStandardCourseWritesItsActionsFromItsStartInOneGo)
{
    // The last argument is the distance in days from the course start, negative for before it.
    AddStandardCourseAction(1, u"FIRE"_s, u"BOOK ROOM"_s, -2);
    AddStandardCourseAction(2, u"FIRE"_s, u"FEEDBACK"_s, 3);

    CDiariedCourseSet values(&Db());
    FillCourse(values, u"FIRE"_s, u"2005-03-10"_s, u"2005-03-10"_s); // a Thursday
    const CCourseDiaryResult first = DiaryNewCourse(Db(), values);
    ASSERT_TRUE(first.IsSaved()) << first.text.toStdString();
    EXPECT_EQ(first.courseId, 1) << "the first course of an empty table";

    // The distances count working days. From Thursday the 10th, -2 gives Tuesday the 8th, and 3
    // passes Friday and Monday to reach Tuesday the 15th; calendar days would have given Sunday
    // the 13th. Action ids start at 0, course ids at 1.
    EXPECT_EQ(ActionDays(u"DiariedCourse_CourseAction"_s, u"DiariedCourseActionID"_s),
              QStringList({u"0|2005-03-08"_s, u"1|2005-03-15"_s}));
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID], [CourseAction], [Closed] FROM [DiariedCourse_CourseAction] "
                     "ORDER BY [DiariedCourseActionID]"_s),
              QStringList({u"1|BOOK ROOM|0"_s, u"1|FEEDBACK|0"_s}));

    // The same code on the same day is found (the window asks before saving); a second save
    // takes the next id.
    EXPECT_TRUE(IsCourseDiariedOn(Db(), u"FIRE"_s, u"2005-03-10 00:00:00"_s));
    EXPECT_FALSE(IsCourseDiariedOn(Db(), u"FIRE"_s, u"2005-03-11 00:00:00"_s));
    // A different code with the same first letters, so the whole code has to match.
    EXPECT_FALSE(IsCourseDiariedOn(Db(), u"FIRST"_s, u"2005-03-10 00:00:00"_s));
    // A course with a much higher id, to show that the next one follows the highest id stored, 40
    // + 1, and not the number of courses.
    AddCourse(40, u"OTHER"_s, u"2006-01-01"_s, u"2006-01-01"_s);
    // The same code and day again: DiaryNewCourse does not refuse a repeat itself, so a caller
    // that wants to warn must ask IsCourseDiariedOn first.
    const CCourseDiaryResult second = DiaryNewCourse(Db(), values);
    ASSERT_TRUE(second.IsSaved());
    EXPECT_EQ(second.courseId, 41);
}

TEST_P(CourseMaintenanceTest, ACourseWhoseActionsCannotBeWrittenLeavesNothing)
{
    ScriptedMessages messages;
    AddStandardCourseAction(1, u"FIRE"_s, u"BOOK ROOM"_s, 1);
    // Without its table the action cannot be inserted, so the save fails after the point where the
    // course's own values were in order. Both have to be undone together.
    Exec(u"DROP TABLE [DiariedCourse_CourseAction]"_s);
    CDiariedCourseSet values(&Db());
    FillCourse(values, u"FIRE"_s, u"2005-03-10"_s, u"2005-03-10"_s);
    const CCourseDiaryResult result = DiaryNewCourse(Db(), values);
    EXPECT_EQ(result.outcome, CCourseDiaryResult::Outcome::ActionsFailed);
    EXPECT_EQ(result.text, kCourseActionsFailedMessage);
    EXPECT_TRUE(Stored(u"SELECT * FROM [DiariedCourse]"_s).isEmpty()) << "the course is not kept without its actions";
}

TEST_P(CourseMaintenanceTest, CancellingKeepsThePlacesCancelledAndTheCourseThenCannotBeDeleted)
{
    AddStandardCourseAction(1, u"FIRE"_s, u"BOOK ROOM"_s, -2);
    CDiariedCourseSet values(&Db());
    FillCourse(values, u"FIRE"_s, u"2005-03-10"_s, u"2005-03-10"_s);
    const CCourseDiaryResult course = DiaryNewCourse(Db(), values);
    ASSERT_TRUE(course.IsSaved());
    // One place still scheduled and one completed, to show that cancelling the course overrides
    // either status.
    AddPlace(course.courseId, 7);
    AddPlace(course.courseId, 8, kCourseCompleted);
    AddDelegateAction(1, course.courseId, 7, u"2005-03-01"_s, false);
    // With this cost, the course has a row of each kind that cancelling is to remove.
    Exec(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [CostType]) VALUES (1, ?, 'Venue')"_s,
         {qlonglong(course.courseId)});

    EXPECT_EQ(CourseDeleteRefusal(Db(), course.courseId), kCourseDependentsMessage);
    EXPECT_TRUE(CourseHasCostsOrActions(Db(), course.courseId));
    ASSERT_TRUE(CancelCourse(Db(), course.courseId));

    // Places are kept and only marked, while both kinds of action and the costs are deleted
    // outright. That difference is what the delete further down depends on.
    EXPECT_EQ(Stored(u"SELECT [Status] FROM [DiariedCourse]"_s), QStringList({kCourseCancelled}));
    EXPECT_EQ(Stored(u"SELECT [EmployeeID], [Status] FROM [DelegatePlace] ORDER BY [EmployeeID]"_s),
              QStringList({u"7|Cancelled"_s, u"8|Cancelled"_s}));
    for (const QString& table : {u"DiariedCourse_CourseAction"_s, u"DelegatePlace_DelegateAction"_s, u"DiariedCourse_Cost"_s})
        EXPECT_TRUE(Stored(u"SELECT * FROM [%1]"_s.arg(table)).isEmpty()) << table.toStdString();
    EXPECT_FALSE(CourseHasCostsOrActions(Db(), course.courseId));

    // The cancelled places still depend on it.
    const CResult deleted = DeleteCourse(Db(), course.courseId);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(deleted.Text(), kCourseDependentsMessage);
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID] FROM [DiariedCourse]"_s).size(), 1);
}

// A course window's save against what another user did to the course since the window
// read it: only the fields the user changed are written, and a changed status refuses.
TEST_P(CourseMaintenanceTest, ASaveWritesOnlyWhatTheUserChangedAndNotOverAnotherUsersStatus)
{
    const struct {
        const char* name;
        // Touches the one stored course, so the statements need no condition.
        QString otherUser; // run on a second connection after the window read the course
        bool saved;
        QString stored; // [Status]|[TrainerName]|[Location]|[MaximumPlaces] afterwards
    } cases[] = {
        {"another field changed meanwhile", u"UPDATE [DiariedCourse] SET [Location] = 'Hall B'"_s, true,
         u"Scheduled|Kim|Hall B|12"_s},
        {"cancelled meanwhile", u"UPDATE [DiariedCourse] SET [Status] = 'Cancelled'"_s, false, u"Cancelled||Hall A|10"_s},
        {"completed meanwhile", u"UPDATE [DiariedCourse] SET [Status] = 'Completed'"_s, false, u"Completed||Hall A|10"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that course 1 can be stored again and nothing carries over
        // from the case before.
        Exec(u"DELETE FROM [DiariedCourse]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        AddCourse(1, u"FIRE"_s, u"2005-03-10"_s, u"2005-03-10"_s);
        Exec(u"UPDATE [DiariedCourse] SET [Location] = 'Hall A', [MaximumPlaces] = 10"_s);
        // `read` stays as the window first saw the course and `values` takes the user's edits; the
        // save finds what was changed by comparing the two.
        CDiariedCourseSet read(&Db());
        read.m_params = {qlonglong(1)};
        read.Open(CRecordset::snapshot, u"[DiariedCourse] WHERE [DiariedCourseID] = ?"_s, CRecordset::readOnly);
        ASSERT_FALSE(read.IsEOF());
        CDiariedCourseSet values;
        CopyCourseValues(read, values);
        values.m_TrainerName = u"Kim"_s;
        values.m_MaximumPlaces = 12;
        // The other user writes between the reading above and the save below, the only order in
        // which the two can clash.
        CDatabase other;
        other.Open(Db().GetDataSourceName());
        other.ExecuteSQL(c.otherUser);
        // Location is Hall A in both sets, so it counts as unchanged and the other user's Hall B
        // survives. When the status differs from the one read, the whole save is refused: neither
        // Kim nor 12 is stored.
        const CResult saved = SaveCourseDetails(Db(), read, values);
        EXPECT_EQ(bool(saved), c.saved) << saved.Text().toStdString();
        if (!c.saved) {
            // The first column of the expected row is the status now stored, which the message
            // names.
            EXPECT_EQ(saved.Text(), kCourseStatusChangedMessage.arg(c.stored.section(u'|', 0, 0)));
        }
        EXPECT_EQ(Stored(u"SELECT [Status], [TrainerName], [Location], [MaximumPlaces] FROM [DiariedCourse]"_s),
                  QStringList{c.stored});
    }
}

TEST_P(CourseMaintenanceTest, DeletingIsRefusedForDependentRowsAndForTheNeedsOfAnAdHocCode)
{
    AddCourse(1, u"FREE"_s, u"2005-03-10"_s, u"2005-03-10"_s);
    AddCourse(2, u"NEEDED"_s, u"2005-03-10"_s, u"2005-03-10"_s);
    AddCourse(3, u"NEEDED"_s, u"2005-03-11"_s, u"2005-03-11"_s);
    // Courses 2 and 3 share the code NEEDED, so the type alone decides why one may go and the
    // other may not.
    Exec(u"UPDATE [DiariedCourse] SET [Type] = ? WHERE [DiariedCourseID] = 3"_s, {kCourseTypeAdHoc});
    AddNeed(5, u"Needs it"_s, u"NEEDED"_s, u"Outstanding"_s);
    AddCourse(4, u"ACTED"_s, u"2005-03-10"_s, u"2005-03-10"_s);
    AddCourseAction(1, 4, u"2005-03-01"_s, true);

    struct Case {
        long course;
        QString refusal;
    };
    const Case cases[] = {
        {1, QString()},
        {2, QString()}, // a standard course's code belongs to the catalogue
        {3, kCourseNeedsDependMessage},
        {4, kCourseDependentsMessage}, // a closed action counts too
    };
    for (const Case& c : cases)
        EXPECT_EQ(CourseDeleteRefusal(Db(), c.course), c.refusal) << c.course;

    // DeleteCourse applies the refusal itself, so it holds even for a caller that did not ask.
    // Course 3 is refused although the standard course with its code has just gone.
    EXPECT_TRUE(DeleteCourse(Db(), 1));
    EXPECT_TRUE(DeleteCourse(Db(), 2));
    EXPECT_FALSE(DeleteCourse(Db(), 3));
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID] FROM [DiariedCourse] ORDER BY [DiariedCourseID]"_s),
              QStringList({u"3"_s, u"4"_s}));
}

TEST_P(CourseMaintenanceTest, ReschedulingMovesOnlyOpenActionsByTheSameCalendarDays)
{
    AddCourse(1, u"FIRE"_s, u"2005-03-10"_s, u"2005-03-10"_s);
    AddCourseAction(1, 1, u"2005-03-08"_s, false);
    AddCourseAction(2, 1, u"2005-03-15"_s, true);
    AddDelegateAction(1, 1, 7, u"2005-03-07"_s, false);
    EXPECT_TRUE(CourseHasOpenActions(Db(), 1));

    // The start moves from the 10th to the 7th, three calendar days back. The course action goes
    // from the 8th to the 5th, a Saturday, and the delegate's from the 7th to the 4th: weekends
    // are not skipped, unlike when a course is first diaried. The closed action keeps the 15th.
    ASSERT_TRUE(RescheduleCourse(Db(), 1, u"2005-03-07 00:00:00"_s, u"2005-03-08 00:00:00"_s, 2, true));
    EXPECT_EQ(ActionDays(u"DiariedCourse_CourseAction"_s, u"DiariedCourseActionID"_s),
              QStringList({u"1|2005-03-05"_s, u"2|2005-03-15"_s}));
    EXPECT_EQ(ActionDays(u"DelegatePlace_DelegateAction"_s, u"DelegateActionID"_s), QStringList({u"1|2005-03-04"_s}));
    EXPECT_EQ(Stored(u"SELECT [Duration] FROM [DiariedCourse]"_s), QStringList({u"2"_s}));

    // Without the move the actions stay.
    ASSERT_TRUE(RescheduleCourse(Db(), 1, u"2005-03-21 00:00:00"_s, u"2005-03-21 00:00:00"_s, 1, false));
    EXPECT_EQ(ActionDays(u"DelegatePlace_DelegateAction"_s, u"DelegateActionID"_s), QStringList({u"1|2005-03-04"_s}));
}

TEST_P(CourseMaintenanceTest, TheCompletedCoursesCheckListsEndedCoursesAndCompletesTheTickedOnes)
{
    // The day is passed in rather than taken from the clock, so the fixed dates below keep their
    // meaning.
    const QDate today(2026, 5, 20);
    AddCourse(1, u"FIRE"_s, u"2026-05-18"_s, u"2026-05-19"_s); // ended yesterday
    AddCourse(2, u"FIRE"_s, u"2026-05-20"_s, u"2026-05-20"_s); // ends today: not yet
    AddCourse(3, u"SAFE"_s, u"2026-04-02"_s, u"2026-04-02"_s); // ended, but left unticked
    AddCourse(4, u"GONE"_s, u"2026-04-01"_s, u"2026-04-01"_s); // ended, but cancelled
    Exec(u"UPDATE [DiariedCourse] SET [Status] = ? WHERE [DiariedCourseID] = 4"_s, {kCourseCancelled});
    // Employees 7 and 8 both have a place on course 1 and a need for its code, but the place of 8
    // is cancelled. Employee 7 also has a place and a need on course 3, which is left unticked.
    AddPlace(1, 7);
    AddPlace(1, 8, kCourseCancelled);
    AddPlace(3, 7);
    AddNeed(7, u"Fire"_s, u"FIRE"_s, u"Outstanding"_s);
    AddNeed(7, u"Safety"_s, u"SAFE"_s, u"Outstanding"_s);
    AddNeed(8, u"Fire"_s, u"FIRE"_s, u"Outstanding"_s);

    const QList<CFinishedCourse> finished = FindFinishedCourses(Db(), today);
    // Courses 3 and 1 are found; course 2 ends today and course 4 is cancelled.
    ASSERT_EQ(finished.size(), 2);
    // Sorted by the line's text: the day of the month first.
    EXPECT_EQ(finished[0].line, u"02/04/2026,  SAFE course"_s);
    EXPECT_EQ(finished[0].courseId, 3);
    // The line shows the day the course started, the 18th, although it is the end, the 19th, that
    // makes it finished.
    EXPECT_EQ(finished[1].line, u"18/05/2026,  FIRE course"_s);
    EXPECT_EQ(finished[1].courseId, 1);

    ASSERT_TRUE(CompleteCourses(Db(), {1}));
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID], [Status] FROM [DiariedCourse] ORDER BY [DiariedCourseID]"_s),
              QStringList({u"1|Completed"_s, u"2|Scheduled"_s, u"3|Scheduled"_s, u"4|Cancelled"_s}));
    // Only the scheduled place on the ticked course is completed. A cancelled place stays
    // cancelled, and the place on course 3 is not touched.
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID], [EmployeeID], [Status] FROM [DelegatePlace] "
                     "ORDER BY [DiariedCourseID], [EmployeeID]"_s),
              QStringList({u"1|7|Completed"_s, u"1|8|Cancelled"_s, u"3|7|Scheduled"_s}));
    // A need is completed through a place that was completed with the course: Fire for employee 7,
    // but not for 8. Safety stays open because its course was not ticked.
    EXPECT_EQ(Stored(u"SELECT [EmployeeID], [TrainingNeed], [Status] FROM [Employee_TrainingNeed] "
                     "ORDER BY [EmployeeID], [TrainingNeed]"_s),
              QStringList({u"7|Fire|Completed"_s, u"7|Safety|Outstanding"_s, u"8|Fire|Outstanding"_s}));

    // A completed course is not offered again; the unticked one is.
    const QList<CFinishedCourse> again = FindFinishedCourses(Db(), today);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].courseId, 3);
    // On the 21st course 2, which ended on the 20th, joins course 3.
    EXPECT_EQ(FindFinishedCourses(Db(), today.addDays(1)).size(), 2) << "the course that ended today, a day later";
}

// Runs each test above once for each backend, so the expected texts must hold on all of them.
KESTRO_ALL_BACKENDS(CourseMaintenanceTest);

} // namespace
