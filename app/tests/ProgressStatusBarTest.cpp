/*
 * Checks the status bar that shows the progress of long operations, and the colours and
 * measurements of the custom theme. The bar's tests build a real main window, because visibility
 * and pane positions exist only once it is laid out and shown. An operation begins with a range
 * and a caption, moves by position or by step, and ends by removing the progress control, after
 * which another may begin. The theme's tests need no window: they compare computed colours, line
 * rows and style sheet text.
 */
#include "framework/CustomTheme.h"
#include "framework/ProgressStatusBar.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMainWindow>
#include <QProgressBar>

namespace {

// Gives each test its own shown window of a fixed size. The window owns the bar once it is set, so
// there is nothing to delete afterwards.
class ProgressStatusBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(800, 600);
        m_bar = new CProgressStatusBar(&m_window);
        m_window.setStatusBar(m_bar);
        // A child widget counts as visible only while its window is shown.
        m_window.show();
    }
    QMainWindow m_window;
    CProgressStatusBar* m_bar = nullptr;
};

// The progress bar starts one pixel after the caption, ends eleven before the indicator's left
// edge, and takes its height from the indicator.
TEST(ProgressBarRect, FromTheCaptionToBeforeTheFirstIndicator)
{
    struct Case {
        int captionWidth;
        QRect indicator;
        QRect expected;
    };
    // With a caption of 100 and the indicator at 600, left is 101 and right is 589; QRect counts
    // the right edge as inside. At 589 the left edge would be 590, past the right one, so the
    // result is the empty rectangle.
    const Case cases[] = {
        {100, QRect(600, 2, 40, 18), QRect(QPoint(101, 2), QPoint(589, 19))},
        {0, QRect(50, 0, 40, 20), QRect(QPoint(1, 0), QPoint(39, 19))},
        {589, QRect(600, 2, 40, 18), QRect()}, // a caption that leaves no room: nothing shows
        {700, QRect(600, 2, 40, 18), QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressBarRect(c.captionWidth, c.indicator), c.expected) << c.captionWidth;
}

TEST_F(ProgressStatusBarTest, ShowsProgressBetweenBeginAndEnd)
{
    EXPECT_EQ(m_bar->GetPaneCount(), 4);
    ASSERT_TRUE(m_bar->BeginProgress(0, 200, QStringLiteral("Exporting")));
    QProgressBar* progress = m_bar->GetProgressCtrl();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(m_bar->GetPaneText(0), QStringLiteral("Exporting"));
    EXPECT_GT(progress->geometry().left(), m_bar->fontMetrics().horizontalAdvance(QStringLiteral("Exporting")));
    // Pane 1 is the first indicator, and a gap of at least ten pixels is kept before it.
    EXPECT_LE(progress->geometry().right(), m_bar->GetItemRect(1).left() - 10);
    m_bar->SetPos(50);
    EXPECT_EQ(progress->value(), 50);
    m_bar->SetStep(30);
    m_bar->StepIt();
    // The step adds to the current position: 50 and 30 make 80.
    EXPECT_EQ(progress->value(), 80);
    m_bar->SetPos(190);
    m_bar->StepIt();
    // 190 and 30 would make 220, so the value is held at the maximum of 200.
    EXPECT_EQ(progress->value(), 200) << "a step never passes the end";
    m_bar->EndProgress();
    // The control is gone after the end, so the pointer taken above must not be used from here on.
    EXPECT_EQ(m_bar->GetProgressCtrl(), nullptr);
    EXPECT_TRUE(m_bar->GetPaneText(0).isEmpty());
    // Ready for the next operation.
    ASSERT_TRUE(m_bar->BeginProgress(0, 10, QStringLiteral("Importing")));
    EXPECT_NE(m_bar->GetProgressCtrl(), nullptr);
    m_bar->EndProgress();
}

// Other parts report progress through a static access point that leads to the bar. The bar enters
// itself there when it is made and takes itself out when destroyed.
TEST_F(ProgressStatusBarTest, IsTheProgressThePartsReachWhileItExists)
{
    EXPECT_EQ(CStatusProgress::Get(), m_bar);
    CStatusProgress::Get()->BeginProgress(0, 10, QStringLiteral("Global Holiday Allocation"));
    CStatusProgress::Get()->SetPos(4);
    ASSERT_NE(m_bar->GetProgressCtrl(), nullptr);
    EXPECT_EQ(m_bar->GetProgressCtrl()->value(), 4);
    CStatusProgress::Get()->EndProgress();
    // Deleting a child removes it from its parent, so the window does not delete the bar a second
    // time.
    delete m_bar;
    EXPECT_EQ(CStatusProgress::Get(), nullptr);
}

TEST_F(ProgressStatusBarTest, LargeRangesAreKept)
{
    // The range is well beyond what 16 bits hold, and must arrive unscaled.
    ASSERT_TRUE(m_bar->BeginProgress(0, 250000, QStringLiteral("Updating Absences")));
    m_bar->SetPos(125000);
    EXPECT_EQ(m_bar->GetProgressCtrl()->maximum(), 250000);
    EXPECT_EQ(m_bar->GetProgressCtrl()->value(), 125000);
    m_bar->EndProgress();
}

TEST_F(ProgressStatusBarTest, WideCaptionLeavesNoRoomForTheBar)
{
    // 400 wide letters need more than the 800 pixels of the window. The operation still begins and
    // the control exists, but it stays hidden.
    ASSERT_TRUE(m_bar->BeginProgress(0, 10, QString(400, u'W')));
    ASSERT_NE(m_bar->GetProgressCtrl(), nullptr);
    EXPECT_FALSE(m_bar->GetProgressCtrl()->isVisible());
    m_bar->EndProgress();
}

TEST_F(ProgressStatusBarTest, DesignerPanesComeAndGo)
{
    // Adds panes 4 and 5 behind the four standard ones.
    m_bar->SetDesignerPanes(true);
    EXPECT_EQ(m_bar->GetPaneCount(), 6);
    m_bar->SetPaneText(4, QStringLiteral(" x: 12, y: 40 "));
    EXPECT_EQ(m_bar->GetPaneText(4), QStringLiteral(" x: 12, y: 40 "));
    // The pane is sized for a long sample text, so three-digit measurements fit without resizing
    // it.
    EXPECT_GE(m_bar->GetItemRect(5).width(), m_bar->fontMetrics().horizontalAdvance(QStringLiteral(" width: 888, height: 888 ")));
    m_bar->SetDesignerPanes(true);
    EXPECT_EQ(m_bar->GetPaneCount(), 6) << "shown twice is shown once";
    m_bar->SetDesignerPanes(false);
    EXPECT_EQ(m_bar->GetPaneCount(), 4);
    // Asking for a pane that has been removed gives an empty text.
    EXPECT_TRUE(m_bar->GetPaneText(4).isEmpty());
}

TEST(CustomTheme, ColoursAndToolBarLines)
{
    // The number holds blue in the high byte and red in the low one, so 0xC4A38C splits into red
    // 8C, green A3 and blue C4.
    EXPECT_EQ(ColorFromRef(0xC4A38C), QColor(0x8C, 0xA3, 0xC4));
    EXPECT_EQ(ColorFromRef(CCustomTheme::kSelectedText), QColor(0xFF, 0xDF, 0x7F));
    // The last two colours are the top and bottom of the tool bar's shading; black and white make
    // the mixed values easy to work out.
    const CCustomTheme theme(0xC4A38C, 0xAD7D5B, 0x000000, 0xFFFFFF);
    struct Case {
        QRect rect;
        std::vector<int> rows;
    };
    // Lines start one row below the top and repeat every third row while still inside. A height of
    // 10 gives 1, 4 and 7, as 10 is already outside; top 5 with height 3 gives 6 only. A single
    // row leaves no space for a line.
    const Case cases[] = {
        {QRect(0, 0, 100, 10), {1, 4, 7}},
        {QRect(0, 5, 100, 3), {6}},
        {QRect(0, 0, 100, 1), {}},
        {QRect(0, 0, 100, 0), {}},
    };
    for (const Case& c : cases) {
        std::vector<int> rows;
        for (const CCustomTheme::Line& line : theme.ToolBarLines(c.rect))
            rows.push_back(line.y);
        EXPECT_EQ(rows, c.rows);
    }
    // Line top's share falls from the top edge to the bottom edge: black to white here.
    const auto lines = theme.ToolBarLines(QRect(0, 0, 10, 10));
    EXPECT_NEAR(lines.front().color.red(), 25.5, 1.0); // share 0.9 of black at row 1
    EXPECT_NEAR(lines.back().color.red(), 178.5, 1.0); // share 0.3 of black at row 7
    const QFontMetrics metrics{QFont()};
    // The caption lies three pixels in from the left, top and right: the rectangle's last column
    // is 199, which gives 196. Its height follows the font, but never falls below 15 plus 3.
    const QRect caption = CCustomTheme::CaptionRect(QRect(0, 0, 200, 60), metrics);
    EXPECT_EQ(caption.topLeft(), QPoint(3, 3));
    EXPECT_EQ(caption.right(), 196);
    EXPECT_EQ(caption.height(), qMax(15, metrics.height()) + 3);
}

// The colours are searched for as text, so the sheets have to write them in lower-case
// hexadecimal.
TEST(CustomTheme, StyleSheetsCarryTheScheme)
{
    const CCustomTheme theme(0xC4A38C, 0xAD7D5B, 0xBB957A, 0xA56F4A);
    const QString menus = theme.MenuStyleSheet();
    for (const char* colour : {"#5b5b5b", "#fffef9", "#505050", "#ffdf7f", "#444444", "#919191", "#707070"})
        EXPECT_TRUE(menus.contains(QLatin1StringView(colour))) << colour;
    EXPECT_TRUE(theme.ToolBarStyleSheet().contains(QLatin1StringView("#b1b1b1")));
}

} // namespace
