/*
 * Checks which courses and diary actions the training diaries list, and how a course's booking
 * state is worded. The booking rules are tried first on plain numbers, with no database; the row
 * queries then run against tables that the fixture fills while ADMIN is signed on. The delegate
 * rows depend on the session's profile, so a test that changes user sets the initials and loads
 * that user's profile before it queries again. Rows are compared as short texts in a list, so
 * their order counts as much as their content.
 */
#include "training/ActionDiaryViews.h"
#include "training/CourseDiaryView.h"
#include "training/CourseSets.h"
#include "training/tests/TrainingTestFixture.h"

#include "session/Session.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Listing and wording are separate answers: 12 delegates against a maximum of 10 read
// "Over-booked" whether or not the ticks let the course through. With a minimum of 4 the
// Over-booked tick alone lists that course, but with a minimum of 0 it takes Other as well. A
// maximum of 0 is no limit to exceed, so 3 of 0..0 has no booking text and needs Other, while 7 of
// 5..0 is listed with no tick at all.
TEST(CourseDiaryBooking, ListsACourseByItsBookingState)
{
    // Delegates, minimum and maximum; the ticks of Over-booked, Under-booked and Other.
    const struct {
        int delegates, minimum, maximum;
        bool over, under, other;
        bool shown;
        QString booking;
    } cases[] = {
        {12, 4, 10, true, false, false, true, u"Over-booked"_s},  {12, 4, 10, false, true, true, false, u"Over-booked"_s},
        {12, 0, 10, true, false, false, false, u"Over-booked"_s}, {12, 0, 10, true, false, true, true, u"Over-booked"_s},
        {3, 0, 0, false, false, true, true, QString()},           {3, 0, 0, true, true, false, false, QString()},
        {7, 5, 0, false, false, false, true, QString()},          {2, 5, 10, false, true, false, true, u"Under-booked"_s},
        {6, 5, 10, true, true, false, false, QString()},
    };
    for (const auto& c : cases) {
        CCourseDiaryCriteria criteria;
        criteria.overBooked = c.over;
        criteria.underBooked = c.under;
        criteria.other = c.other;
        EXPECT_EQ(CourseDiaryShows(criteria, c.delegates, c.minimum, c.maximum), c.shown)
            << c.delegates << " of " << c.minimum << ".." << c.maximum;
        EXPECT_EQ(CourseDiaryBooking(c.delegates, c.minimum, c.maximum), c.booking) << c.delegates;
    }
}

class TrainingDiariesTest : public TrainingTest {
protected:
    void SetUp() override
    {
        TrainingTest::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function, so it is
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Session().SetUserInitials(u"ADMIN"_s);
        ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
        // Employee 7 goes in before 3, and their actions are later added in that order too, so a
        // listing by employee cannot pass merely by following the order of entry.
        for (const auto& [id, dept] : {std::pair{7, u"IT"_s}, std::pair{3, u"SALES"_s}})
            Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [left], [SecLevel]) VALUES (?, 'Smith', "
                 "'Jo', ?, FALSE, 0)"_s,
                 {id, dept});
        AddCourse(1, u"FIRE"_s, u"2005-03-07"_s, u"2005-03-08"_s);
        AddCourse(2, u"AID"_s, u"2005-04-07"_s, u"2005-04-08"_s);
    }
    void TearDown() override
    {
        // The session outlives a single test, and the last user may be ADMIN or the restricted RU,
        // so it is signed off before the base fixture is taken down.
        Session().SignOff();
        TrainingTest::TearDown();
    }
    void AddCourseAction(long id, long course, const QString& date, bool closed)
    {
        Exec(u"INSERT INTO [DiariedCourse_CourseAction] ([DiariedCourseActionID], [DiariedCourseID], [Closed], [ActionDate], "
             "[CourseAction]) VALUES (?, ?, ?, ?, 'BOOK')"_s,
             {qlonglong(id), qlonglong(course), closed, date});
    }
    void AddDelegateAction(long id, long course, long emp, const QString& date, bool closed)
    {
        // The owning rows for this course and employee are stored first, because the action refers
        // to them and the owner checks are normally on.
        StoreOwnersOf(Db(), u"DelegatePlace_DelegateAction"_s,
                      ColumnValues{{u"diariedcourseid"_s, qlonglong(course)}, {u"employeeid"_s, qlonglong(emp)}});
        Exec(u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], [Closed], "
             "[ActionDate], [DelegateAction]) VALUES (?, ?, ?, ?, ?, 'LETTER')"_s,
             {qlonglong(id), qlonglong(course), qlonglong(emp), closed, date});
    }
    static QStringList Listed(const QList<CActionDiaryRow>& rows)
    {
        QStringList out;
        // Only the first ten characters of the date are kept, so a time part after yyyy-mm-dd
        // would not affect the comparison.
        for (const CActionDiaryRow& r : rows)
            out << u"%1|%2|%3"_s.arg(r.actionDate.left(10), r.courseCode).arg(r.employeeId);
        return out;
    }
};

TEST_P(TrainingDiariesTest, TheActionDiariesListOpenActionsDueByTheDate)
{
    // Action 0 is a real record and must be listed. The date given is itself included, so 31 March
    // appears and 1 April does not; action 3 is early enough but closed. The oldest date comes
    // first, and a course action shows employee 0.
    AddCourseAction(0, 2, u"2005-03-31"_s, false);
    AddCourseAction(1, 1, u"2005-03-31"_s, false);
    AddCourseAction(2, 1, u"2004-01-01"_s, false);
    AddCourseAction(3, 1, u"2005-03-01"_s, true);
    AddCourseAction(4, 1, u"2005-04-01"_s, false);
    EXPECT_EQ(Listed(CourseActionDiaryRows(u"2005-03-31"_s)),
              (QStringList{u"2004-01-01|FIRE|0"_s, u"2005-03-31|AID|0"_s, u"2005-03-31|FIRE|0"_s}));

    AddDelegateAction(0, 1, 7, u"2005-03-31"_s, false);
    AddDelegateAction(1, 1, 3, u"2005-03-31"_s, false);
    AddDelegateAction(2, 1, 3, u"2005-03-02"_s, true);
    {
        // An employee no longer there, whose action an older program's database still holds.
        const OwnerChecksOff olderProgram(Db());
        Exec(u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], [Closed], "
             "[ActionDate], [DelegateAction]) VALUES (3, 1, 99, FALSE, '2005-03-02', 'LETTER')"_s);
    }
    EXPECT_EQ(Listed(DelegateActionDiaryRows(u"2005-03-31"_s)), (QStringList{u"2005-03-31|FIRE|3"_s, u"2005-03-31|FIRE|7"_s}));

    // A user who may see only IT sees only its delegates.
    AddRestrictedUser(u"RU"_s, 0, {{u"IT"_s, u"<<ALL>>"_s}});
    Session().SetUserInitials(u"RU"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"RU"_s));
    EXPECT_EQ(Listed(DelegateActionDiaryRows(u"2005-03-31"_s)), QStringList{u"2005-03-31|FIRE|7"_s});
}

TEST_P(TrainingDiariesTest, TheCourseDiaryCountsOnlyPlacesOfTheCoursesOwnStatus)
{
    // One place at most makes two delegates enough for over-booking, so FIRE with employees 7 and
    // 3 reads "Over-booked".
    Exec(u"UPDATE [DiariedCourse] SET [MaximumPlaces] = 1, [MinimumPlaces] = 0"_s);
    Exec(u"UPDATE [DiariedCourse] SET [Status] = 'Cancelled' WHERE [DiariedCourseID] = 2"_s);
    AddPlace(1, 7);
    AddPlace(1, 3);
    // Course 2 is cancelled, so its cancelled place counts and the ordinary place added next does
    // not: one delegate against a maximum of one, which leaves the booking text empty.
    AddPlace(2, 7, kCourseCancelled);
    AddPlace(2, 3);
    CCourseDiaryCriteria criteria;
    // The criteria are captured by reference, so each later change to them takes effect at the
    // next call.
    const auto listed = [&] {
        QStringList out;
        for (const CCourseDiaryRow& r : CourseDiaryRows(criteria))
            out << u"%1|%2|%3"_s.arg(r.courseCode).arg(r.delegates).arg(r.booking);
        return out;
    };
    EXPECT_EQ(listed(), (QStringList{u"FIRE|2|Over-booked"_s, u"AID|1|"_s}));
    criteria.courseCode = u"FIR"_s; // an exact code only
    EXPECT_TRUE(listed().isEmpty());
    criteria.courseCode = u"FIRE"_s;
    EXPECT_EQ(listed(), QStringList{u"FIRE|2|Over-booked"_s});
    criteria.courseCode.clear();
    // Leaving out cancelled courses drops AID. Asking for zero-maximum courses as well does not
    // remove FIRE, whose maximum is 1.
    criteria.cancelled = false;
    criteria.zeroMaximum = true;
    EXPECT_EQ(listed(), QStringList{u"FIRE|2|Over-booked"_s});
    criteria.scheduled = false;
    EXPECT_TRUE(listed().isEmpty());
}

KESTRO_ALL_BACKENDS(TrainingDiariesTest);

} // namespace
