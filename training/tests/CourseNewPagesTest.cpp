#include "training/CourseNewPages.h"

#include <gtest/gtest.h>

namespace {

// The end date the new-course page proposes from the start and the duration.
TEST(CourseNewPagesTest, TheEndDateFollowsTheDurationInWorkingDays)
{
    struct Case {
        QDate start;
        double duration;
        QDate end;
    };
    const Case cases[] = {
        {QDate(2005, 3, 10), 1, QDate(2005, 3, 10)},   // one day: the start day itself
        {QDate(2005, 3, 11), 3, QDate(2005, 3, 15)},   // Friday, three days: the next Tuesday
        {QDate(2005, 3, 10), 2.5, QDate(2005, 3, 14)}, // Thursday, two and a half days: the next Monday
        {QDate(2005, 3, 10), 2, QDate(2005, 3, 11)},
        {QDate(2005, 3, 10), 1.5, QDate(2005, 3, 11)},
        {QDate(2005, 3, 12), 1, QDate(2005, 3, 12)},   // a Saturday start is not moved
        {QDate(2005, 3, 10), 0, QDate()},
        {QDate(), 2, QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewCourseEndDate(c.start, c.duration), c.end) << c.start.toString().toStdString() << " " << c.duration;
}

} // namespace
