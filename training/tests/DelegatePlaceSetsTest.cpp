/*
 * Checks the record set behind a delegate's place: that storing a place also creates the standard
 * actions of its course, and that deleting an employee removes that employee's places and actions
 * through the rules registered for training. The second test works through registrations shared by
 * the whole program, so the fixture clears them after each test.
 */
#include "employee/tests/EmployeeGlobals.h"
#include "training/CourseSets.h"
#include "training/DelegatePlaceSets.h"
#include "training/tests/TrainingTestFixture.h"

#include "employee/EmployeeStore.h"
#include "framework/RecordExchange.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DelegatePlaceSetsTest : public TrainingTest {
protected:
    void TearDown() override
    {
        // An empty function takes each registration away, so that a later test does not run the
        // training rules without having asked for them.
        SetEmployeeRowsDeleter(u"[DelegatePlace]"_s, {});
        SetEmployeeRowsDeleter(u"[DelegatePlace_DelegateAction]"_s, {});
        SetOverlapFinder(BookingKind::Training, {});
        TrainingTest::TearDown();
    }

    // CreateStandardActions stores the new place as well as its actions, which is why there is no
    // separate update here. On a false result, notWritten tells the caller that the place itself
    // was not stored.
    bool BookPlace(long courseId, long empId, bool& notWritten)
    {
        CDelegatePlaceSet set(&Db());
        set.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
        set.AddNew();
        set.m_DiariedCourseID = courseId;
        set.m_EmployeeID = empId;
        set.m_Status = kCourseScheduled;
        return set.CreateStandardActions(notWritten);
    }
};

TEST_P(DelegatePlaceSetsTest, ANewPlaceGetsTheDelegateActionsOfItsCourse)
{
    AddCourse(4, u"FIRE"_s, u"2026-01-01"_s, u"2026-01-02"_s); // a Thursday
    AddCourse(9, u"NONE"_s, u"2026-01-01"_s, u"2026-01-02"_s);
    // Offsets are working days from the start: -2 from Thursday 1 January is Tuesday 30 December,
    // and 3 passes the weekend to Tuesday 6 January.
    AddStandardDelegateAction(1, u"FIRE"_s, u"JOINING LETTER"_s, -2);
    AddStandardDelegateAction(2, u"FIRE"_s, u"EVALUATION"_s, 3);
    // A later place on the same course must not take the earlier place's actions.
    AddPlace(4, 1);
    AddOwner(2);

    CTransaction transaction(Db());
    bool notWritten = false;
    ASSERT_TRUE(BookPlace(4, 2, notWritten));
    ASSERT_TRUE(BookPlace(9, 2, notWritten)) << "a course without standard actions";
    ASSERT_TRUE(transaction.Commit());

    EXPECT_EQ(Stored(u"SELECT [DelegateActionID], [DiariedCourseID], [EmployeeID], [DelegateAction], [ActionDate], [Closed] "
                     "FROM [DelegatePlace_DelegateAction] ORDER BY [DelegateActionID]"_s),
              QStringList({u"0|4|2|JOINING LETTER|2025-12-30|0"_s, u"1|4|2|EVALUATION|2026-01-06|0"_s}));
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID], [EmployeeID] FROM [DelegatePlace] ORDER BY [DiariedCourseID], [EmployeeID]"_s),
              QStringList({u"4|1"_s, u"4|2"_s, u"9|2"_s}));
    // Actions 0 and 1 are stored, so the next number is 2.
    EXPECT_EQ(CDelegateActionSet::GetNextActionId(&Db()), 2);

    ScriptedMessages messages;
    // The refused attempt has a transaction of its own and no Commit, so the rows checked above
    // are already stored and stay as they are.
    CTransaction again(Db());
    EXPECT_FALSE(BookPlace(4, 2, notWritten));
    EXPECT_TRUE(notWritten) << "the same employee on the same course twice";
}

TEST_P(DelegatePlaceSetsTest, TheEmployeeDeleteRemovesPlacesAndActionsThroughTheTrainingDeletes)
{
    TestGlobalsScope globals;
    // The globals are kept before RegisterDelegatePlaceRules changes them.
    KeepEmployeeGlobals(globals);
    RegisterDelegatePlaceRules();
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname]) VALUES (1, 'One', 'Ann'), (2, 'Two', 'Bob')"_s);
    Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (1), (2)"_s);
    AddCourse(4, u"FIRE"_s, u"2026-01-01"_s, u"2026-01-02"_s);
    AddPlace(4, 1);
    // Employee 2 is on the same course, so a delete that went by course instead of employee would
    // show.
    AddPlace(4, 2);
    Exec(u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID]) VALUES "
         "(0, 4, 1), (1, 4, 2)"_s);
    ASSERT_TRUE(DeleteEmployeeRecord(1).Deleted());
    EXPECT_EQ(Stored(u"SELECT [EmployeeID] FROM [DelegatePlace]"_s), QStringList({u"2"_s}));
    EXPECT_EQ(Stored(u"SELECT [EmployeeID] FROM [DelegatePlace_DelegateAction]"_s), QStringList({u"2"_s}));
}

KESTRO_ALL_BACKENDS(DelegatePlaceSetsTest);

} // namespace
