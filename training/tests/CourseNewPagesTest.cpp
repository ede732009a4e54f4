#include "training/CourseNewPages.h"
#include "training/CoursePages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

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
        {QDate(2005, 3, 12), 1, QDate(2005, 3, 12)}, // a Saturday start is not moved
        {QDate(2005, 3, 10), 0, QDate()},
        {QDate(), 2, QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewCourseEndDate(c.start, c.duration), c.end) << c.start.toString().toStdString() << " " << c.duration;
}

// The places typed after the "0" the Details page shows read as the number, not "02".
TEST(CourseNewPagesTest, PlacesTypedAfterTheZeroShownAreShownAsTheNumber)
{
    CCourseDetailsPage page;
    page.EnsureCreated();
    for (const int id : {int(CCourseDetailsPage::IDC_MINIMUM), int(CCourseDetailsPage::IDC_MAXIMUM)}) {
        auto* places = page.Item<QLineEdit>(id);
        ASSERT_NE(places, nullptr);
        places->setText(QStringLiteral("0"));
        places->setCursorPosition(1);
        QTest::keyClicks(places, QStringLiteral("2"));
        QTest::keyClick(places, Qt::Key_Return); // the field is left
        EXPECT_EQ(places->text(), QStringLiteral("2")) << id;
    }
}

// The Main page's note speaks of "the button above": it stands under the Reschedule button.
TEST(CourseNewPagesTest, TheRescheduleNoteStandsUnderItsButton)
{
    CCourseMainPage page;
    page.EnsureCreated();
    page.resize(page.sizeHint().expandedTo(QSize(540, 380)));
    page.show();
    QApplication::processEvents();
    QLabel* note = nullptr;
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("using the button above")))
            note = label;
    QWidget* button = page.GetDlgItem(CCourseMainPage::IDC_RESCHEDULE);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_GE(note->mapTo(&page, QPoint(0, 0)).y(), button->mapTo(&page, QPoint(0, button->height())).y());
}

} // namespace
