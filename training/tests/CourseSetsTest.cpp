/*
 * Checks how diaried courses are written and compared: the working-day dates of standard actions,
 * the writing of a course row together with its actions, and the overlap test on an employee's
 * places. WriteCourse fills a new record and leaves the writing to CreateStandardActions, whose
 * flag tells whether the course row itself failed. It opens no transaction, so a test that needs
 * all or nothing puts a CTransaction around the call. Outcomes are read back as rows of column
 * texts joined by bars.
 */
#include "training/CourseSets.h"
#include "training/DelegatePlaceSets.h"
#include "training/tests/TrainingTestFixture.h"

#include "employee/EmployeeStore.h"
#include "framework/RecordExchange.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only weekdays are counted: three steps from Thursday 1 January are Friday 2, Monday 5 and
// Tuesday 6. A negative count walks back by the same rule, and zero takes no step, so a weekend
// start is left alone.
TEST(StandardActionDateTest, StepsOverWeekendsInTheDirectionOfTheSign)
{
    struct Case {
        const char* start;
        long days;
        const char* expected;
    };
    // 2026-01-01 is a Thursday.
    const Case cases[] = {
        {"2026-01-01", 3, "2026-01-06"},  // Thursday + 3 -> Tuesday
        {"2026-01-06", -2, "2026-01-02"}, // Tuesday - 2 -> Friday
        {"2026-01-03", 1, "2026-01-05"},  // Saturday + 1 -> Monday
        {"2026-01-05", -1, "2026-01-02"}, // Monday - 1 -> Friday
        {"2026-01-04", 0, "2026-01-04"},  // Sunday + 0 stays on the Sunday
        {"2026-01-04", 1, "2026-01-05"},  // Sunday + 1 -> Monday
        {"2026-01-07", -5, "2025-12-31"}, // Wednesday - 5 -> the Wednesday before
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StandardActionDateText(QString::fromLatin1(c.start), c.days), QString::fromLatin1(c.expected) + u" 00:00:00"_s)
            << c.start << " " << c.days;
    }
    // Without a start date there is no action date, whatever the count.
    EXPECT_TRUE(StandardActionDateText(QString(), 3).isEmpty());
}

class CourseSetsTest : public TrainingTest { };

// Writes a new course with id `id` through the set, as the course window's save does.
bool WriteCourse(CDatabase& db, long id, const QString& code, const QString& start, bool& notWritten)
{
    CDiariedCourseSet set(&db);
    set.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
    // The new record is begun before its fields are assigned, so that the values belong to it.
    set.AddNew();
    set.m_DiariedCourseID = id;
    set.m_CourseCode = code;
    set.m_Description = code + u" course"_s;
    // The midnight time is added here, so `start` must be a bare date. Start and end are equal,
    // which fits the duration of 1.
    set.m_StartDate = start + u" 00:00:00"_s;
    set.m_EndDate = start + u" 00:00:00"_s;
    set.m_Duration = 1;
    set.m_Status = kCourseScheduled;
    set.m_Type = kCourseTypeStandard;
    // This call writes the pending course row as well as its actions, which is why no separate
    // update comes before it.
    return set.CreateStandardActions(notWritten);
}

TEST_P(CourseSetsTest, ANewCourseGetsItsStandardActionsDatedFromItsStart)
{
    // A course with a lower id already exists and sorts after the new one by code: the
    // actions must go to the course just written all the same.
    AddCourse(50, u"ZZZ"_s, u"2025-01-01"_s, u"2025-01-01"_s);
    // From Tuesday 6 January, -2 passes Monday 5 and lands on Friday 2, and 3 lands on Friday 9.
    // Two actions share the offset 3, so equal dates must still give separate rows.
    AddStandardCourseAction(1, u"FIRE"_s, u"BOOK ROOM"_s, -2);
    AddStandardCourseAction(2, u"FIRE"_s, u"FEEDBACK"_s, 3);
    AddStandardCourseAction(3, u"FIRE"_s, u"CERTIFICATE"_s, 3);
    AddStandardCourseAction(4, u"OTHER"_s, u"NOT MINE"_s, 1);

    CTransaction transaction(Db());
    bool notWritten = false;
    ASSERT_TRUE(WriteCourse(Db(), 7, u"FIRE"_s, u"2026-01-06"_s, notWritten)); // a Tuesday
    ASSERT_TRUE(transaction.Commit());

    // Action ids start at 0 in an empty table and rise by one. New actions are open: Closed is 0
    // and DateClosed is empty.
    EXPECT_EQ(
        Stored(u"SELECT [DiariedCourseActionID], [DiariedCourseID], [CourseAction], [ActionDate], [Closed], "
               "[DateClosed] FROM [DiariedCourse_CourseAction] ORDER BY [DiariedCourseActionID]"_s),
        QStringList({u"0|7|BOOK ROOM|2026-01-02|0|"_s, u"1|7|FEEDBACK|2026-01-09|0|"_s, u"2|7|CERTIFICATE|2026-01-09|0|"_s}));
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID], [Status], [Type] FROM [DiariedCourse] ORDER BY [DiariedCourseID]"_s),
              QStringList({u"7|Scheduled|Standard"_s, u"50|Scheduled|Standard"_s}));
}

TEST_P(CourseSetsTest, ACourseWithoutStandardActionsIsWrittenAlone)
{
    EXPECT_EQ(CDiariedCourseActionSet::GetNextActionId(&Db()), 0);
    StoreStandardCourse(u"NONE"_s);
    bool notWritten = false;
    // Having no actions to copy counts as success, not failure.
    EXPECT_TRUE(WriteCourse(Db(), 1, u"NONE"_s, u"2026-01-06"_s, notWritten));
    EXPECT_EQ(Stored(u"SELECT [CourseCode] FROM [DiariedCourse]"_s), QStringList({u"NONE"_s}));
    EXPECT_TRUE(Stored(u"SELECT * FROM [DiariedCourse_CourseAction]"_s).isEmpty());
}

TEST_P(CourseSetsTest, AFailureTellsWhetherTheCourseRowWasWritten)
{
    ScriptedMessages messages;
    AddCourse(3, u"DUP"_s, u"2026-01-06"_s, u"2026-01-06"_s);
    // Starts as false, so the true expected below must have been set by the call.
    bool notWritten = false;
    EXPECT_FALSE(WriteCourse(Db(), 3, u"DUP"_s, u"2026-01-06"_s, notWritten));
    EXPECT_TRUE(notWritten) << "a duplicate course id: the course row itself failed";
}

TEST_P(CourseSetsTest, ACourseWhoseActionsFailLeavesNothingOnceTheCallerRollsBack)
{
    AddStandardCourseAction(1, u"FIRE"_s, u"BOOK ROOM"_s, 1);
    // The actions cannot be written once the course is.
    Exec(u"DROP TABLE [DiariedCourse_CourseAction]"_s);
    // Starts as true, so the call itself has to clear it once the course row is in.
    bool notWritten = true;
    {
        // Commit is not called, so leaving this block undoes the course row. The table is dropped
        // before the transaction starts, and the final check has to stay after the block.
        CTransaction transaction(Db());
        ASSERT_TRUE(transaction.Started());
        EXPECT_FALSE(WriteCourse(Db(), 1, u"FIRE"_s, u"2026-01-06"_s, notWritten));
        EXPECT_FALSE(notWritten) << "the course row was written, its actions were not";
    }
    EXPECT_TRUE(Stored(u"SELECT * FROM [DiariedCourse]"_s).isEmpty());
}

TEST_P(CourseSetsTest, PlacesOverlapOnEitherBoundWhateverTheirStatus)
{
    // Employee 5 has a place on both courses, employee 6 on the first only, and employee 7 on
    // neither.
    AddCourse(1, u"A"_s, u"2026-03-10"_s, u"2026-03-12"_s);
    AddCourse(2, u"B"_s, u"2026-04-01"_s, u"2026-04-01"_s);
    AddPlace(1, 5);
    AddPlace(2, 5, kCourseCancelled);
    AddPlace(1, 6);
    struct Case {
        long emp;
        const char* from;
        const char* to;
        // Names the course to leave out by its start date, not its id; an empty text leaves none
        // out.
        const char* exclude;
        bool expected;
    };
    const Case cases[] = {
        {5, "2026-03-12", "2026-03-20", "", true},            // touches the course's last day
        {5, "2026-03-01", "2026-03-10 00:00:00", "", true},   // touches its first day
        {5, "2026-03-13", "2026-03-31", "", false},           // between the two
        {5, "2026-04-01", "2026-04-01", "", true},            // a cancelled place counts
        {5, "2026-03-11", "2026-03-11", "2026-03-10", false}, // the excluded course
        {7, "2026-03-11", "2026-03-11", "", false},           // another employee
    };
    for (const Case& c : cases) {
        // Both bounds are inclusive: a range meets a course when it starts no later than the
        // course ends and ends no earlier than the course starts. From 12 March meets the course
        // ending on the 12th, from 13 March does not. A bound may carry a midnight time.
        EXPECT_EQ(CDelegatePlaceSet::FindCourseOverlap(c.emp, QString::fromLatin1(c.from), QString::fromLatin1(c.to),
                                                       QString::fromLatin1(c.exclude)),
                  c.expected)
            << c.emp << " " << c.from << " " << c.to << " " << c.exclude;
    }
}

KESTRO_ALL_BACKENDS(CourseSetsTest);

} // namespace
