/*
 * Checks the holiday planner from its arithmetic up to its printed page. The first group needs no
 * database: it splits holidays into month parts, places the bars in lanes and maps days and rows
 * to planner units. The second group stores a small staff, sets the shared PlannerFilter, and lets
 * a CTimelineView load its bars, which are compared as text. Mouse, timer, print and preview
 * handlers are then called directly, with a replacement report host and queued dialog scripts in
 * place of a person. The filter has to be set before OnInitialUpdate, which loads from it.
 */
#include "holidays/HolidayPlannerSelectDlg.h"
#include "holidays/PlannerLines.h"
#include "holidays/TimelineView.h"
#include "holidays/tests/HolidayTestFixture.h"

#include "framework/RecordExchange.h"
#include "platform/files/OpenDatabaseFiles.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/PrintDialogs.h"
#include "reportengine/PrintInfo.h"
#include "reportengine/ReportHost.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// ---- the rules, apart from any window -----------------------------------------------------

struct SplitCase {
    const char* name;
    QDate first;
    QDate last;
    // Each part is first day, last day and month, without a year: 28 December to 3 January gives
    // {28, 31, 12} and {1, 3, 1}.
    std::vector<CMonthPart> parts;
};

TEST(PlannerRules, AHolidayIsSplitAtEachMonthEndInItsOwnYear)
{
    // The case from June 2023 to June 2024 starts and ends in the same month number, so comparing
    // months without the year would stop after one part instead of 13. A holiday that ends before
    // it starts gives no part.
    const SplitCase cases[] = {
        {"within a month", QDate(2005, 8, 3), QDate(2005, 8, 14), {{3, 14, 8}}},
        {"one day", QDate(2005, 8, 3), QDate(2005, 8, 3), {{3, 3, 8}}},
        {"over the year end", QDate(2023, 12, 28), QDate(2024, 1, 3), {{28, 31, 12}, {1, 3, 1}}},
        {"through a leap February", QDate(2024, 1, 20), QDate(2024, 3, 10), {{20, 31, 1}, {1, 29, 2}, {1, 10, 3}}},
        {"through a common February", QDate(2023, 1, 20), QDate(2023, 3, 10), {{20, 31, 1}, {1, 28, 2}, {1, 10, 3}}},
        {"ending on a month's last day", QDate(2023, 4, 30), QDate(2023, 5, 31), {{30, 30, 4}, {1, 31, 5}}},
        {"the same month a year on",
         QDate(2023, 6, 20),
         QDate(2024, 6, 2),
         {{20, 30, 6},
          {1, 31, 7},
          {1, 31, 8},
          {1, 30, 9},
          {1, 31, 10},
          {1, 30, 11},
          {1, 31, 12},
          {1, 31, 1},
          {1, 29, 2},
          {1, 31, 3},
          {1, 30, 4},
          {1, 31, 5},
          {1, 2, 6}}},
        {"ending before it starts", QDate(2023, 5, 2), QDate(2023, 5, 1), {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitAtMonthEnds(c.first, c.last), c.parts) << c.name;
}

TEST(PlannerRules, TextsAndYearSteps)
{
    // A bar's text writes days and months without leading zeros, whereas the planner's caption
    // below pads them to two digits.
    EXPECT_EQ(PeriodLineText(12, u"Brown"_s, u"Ann"_s, QDate(2005, 8, 3), QDate(2005, 8, 14)),
              u"12 - Brown, Ann 3/8/2005 - 14/8/2005"_s);
    EXPECT_EQ(PlannerCaption(u"<<ALL>>"_s, u"LON"_s, QDate(2024, 4, 1), QDate(2025, 3, 31)),
              u"Dept: <<ALL>>, Loc: LON,  01/04/2024 - 31/03/2025"_s);

    // Years run from 100 to 9999 and wrap round at both ends, so one step on from 9999 is 100. The
    // 29th of February becomes the 28th in a year that has no 29th.
    const struct {
        QDate from;
        int years;
        QDate to;
    } steps[] = {
        {QDate(2024, 4, 1), 1, QDate(2025, 4, 1)},   {QDate(2024, 4, 1), -1, QDate(2023, 4, 1)},
        {QDate(9999, 1, 1), 1, QDate(100, 1, 1)},    {QDate(100, 12, 31), -1, QDate(9999, 12, 31)},
        {QDate(2024, 2, 29), 1, QDate(2025, 2, 28)}, {QDate(2024, 2, 29), -1, QDate(2023, 2, 28)},
    };
    for (const auto& s : steps)
        EXPECT_EQ(StepPlannerYear(s.from, s.years), s.to) << s.from.toString(Qt::ISODate).toStdString() << " by " << s.years;

    // The entry for all matches an employee without a code too. The blank entry matches just those
    // without one, and an ordinary code has to be equal.
    EXPECT_TRUE(PlannerCodeMatches(u"<<ALL>>"_s, QString()));
    EXPECT_TRUE(PlannerCodeMatches(u"<<BLANK>>"_s, QString()));
    EXPECT_FALSE(PlannerCodeMatches(u"<<BLANK>>"_s, u"SALES"_s));
    EXPECT_TRUE(PlannerCodeMatches(u"SALES"_s, u"SALES"_s));
    EXPECT_FALSE(PlannerCodeMatches(u"SALES"_s, QString()));
}

TEST(PlannerRules, OverlappingHolidaysTakeLanesAndTouchingOnesShareOne)
{
    CPeriodLines lines;
    // With April as the first month, May is row 2 and June is row 3, which is how the months 5 and
    // 6 below turn into rows.
    lines.SetStartMonth(4);
    EXPECT_EQ(lines.RowMonths(), (std::array<int, 12>{4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3}));
    lines.AddPeriodLine(1, 10, 5, 1, u"a"_s);
    lines.AddPeriodLine(11, 20, 5, 2, u"b"_s); // touches: same lane
    lines.AddPeriodLine(10, 11, 5, 3, u"c"_s); // shares a day with both: a new lane
    lines.AddPeriodLine(5, 6, 6, 4, u"d"_s);   // another month: its row's first lane
    lines.AddPeriodLine(2, 3, 5, 5, u"e"_s);   // covered by a, free in lane 2
    lines.AddPeriodLine(1, 31, 5, 6, u"f"_s);  // covers them all: lane 3
    // Row and lane of each bar in the order added. A later bar does not move an earlier one: c
    // stays in lane 2 when e joins it there.
    std::vector<std::tuple<int, int>> rowsAndLanes;
    for (const CTimePeriodLine& l : lines.Lines())
        rowsAndLanes.emplace_back(l.m_nRow, l.m_nLane);
    EXPECT_EQ(rowsAndLanes, (std::vector<std::tuple<int, int>>{{2, 1}, {2, 1}, {2, 2}, {3, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(lines.LaneCount(), 3);
    // Days 25 to 31 of row 2 are free in lane 2. Day 3 is taken by a, e and f in lanes 1, 2 and 3,
    // and 0 says that no lane was found.
    EXPECT_EQ(lines.FindFreeLane(25, 31, 2, 2), 2);
    EXPECT_EQ(lines.FindFreeLane(3, 3, 2, 2), 0);

    // Three lanes: every month row is split into lanes of 20 units, 240 in zoom.
    using namespace PlannerGrid;
    const CTimePeriodLine& c = lines.Lines()[2];
    // Bar c covers days 10 and 11. A day is 45 units wide after a margin of 120, so it runs from
    // 120 + 45 * 9 = 525 to 120 + 45 * 11 = 615. Row 2 starts 60 below the top, and lane 2 starts
    // 20 below that.
    EXPECT_EQ(BarRect(c, 3, 0, kScreenTop), (CPlannerRect{120 + 45 * 9, -120 - 60 - 20, 120 + 45 * 11, -120 - 60 - 40}));
    // Zoomed, row 2 fills the whole height of 720 units, so its row offset of 60 disappears and
    // lane 2 runs from 240 to 480 below the top.
    EXPECT_EQ(BarRect(c, 3, 2, kScreenTop), (CPlannerRect{120 + 45 * 9, -120 - 240, 120 + 45 * 11, -120 - 480}));

    lines.ClearPeriodLines();
    EXPECT_TRUE(lines.IsEmpty());
    // An empty planner still counts one lane, so a row can be divided by the lane count.
    EXPECT_EQ(lines.LaneCount(), 1);
}

// Thousands of bars, some cleared and placed again: each lane is the one a search from lane 1
// finds, as an overlap check against every bar already placed gives it.
TEST(PlannerRules, ManyBarsTakeTheFirstLaneWhereNoBarSharesADay)
{
    CPeriodLines lines;
    // The fixed seed makes the same bars on each run, so a failure can be repeated from the bar
    // and pass numbers in its message.
    std::uint32_t seed = 12345;
    // Returns 0 to n - 1. It uses the upper bits of the seed because the low bits of such a
    // generator repeat after short cycles.
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % std::uint32_t(n));
    };
    // The second pass reuses the same object, so lanes left behind by ClearPeriodLines would show
    // up as wrong lane numbers.
    for (int pass = 0; pass < 2; ++pass) {
        lines.ClearPeriodLines();
        struct Placed {
            int from, to, row, lane;
        };
        std::vector<Placed> placed;
        int laneCount = 1;
        for (int i = 0; i < 3000; ++i) {
            const int month = 1 + next(12);
            const int from = 1 + next(31);
            // Bars last up to 8 days in the first pass and up to 20 in the second, cut at day 31.
            const int to = std::min(31, from + next(pass == 0 ? 8 : 20));
            lines.AddPeriodLine(from, to, month, i, QString());
            int lane = 1;
            // The plain search to compare with: start at lane 1 and move on while a placed bar of
            // the same month and lane shares a day. Two bars are apart when one ends before the
            // other starts; ending and starting on the same day is a clash. The break leaves lane
            // at the free one.
            for (bool clash = true; clash; ++lane) {
                clash = std::any_of(placed.begin(), placed.end(), [&](const Placed& p) {
                    return p.row == month && p.lane == lane && !(to < p.from || from > p.to);
                });
                if (!clash)
                    break;
            }
            placed.push_back({from, to, month, lane});
            laneCount = std::max(laneCount, lane);
            ASSERT_EQ(lines.Lines().back().m_nLane, lane) << "bar " << i << " of pass " << pass;
        }
        EXPECT_EQ(lines.LaneCount(), laneCount);
        // About 250 bars fall in each month, so many lanes must be in use; this makes sure the
        // test really loads the search.
        EXPECT_GT(laneCount, 20);
    }
}

TEST(PlannerRules, ClicksAndTooltipsStayOnTheGrid)
{
    using namespace PlannerGrid;
    // The twelve rows of 60 units run from -120 down to -840. The top line itself belongs to no
    // row, the line at -180 already belongs to row 2, and -840 is past the end; 0 means no row.
    const struct {
        int y;
        int row;
    } clicks[] = {{-100, 0}, {-120, 0}, {-121, 1}, {-179, 1}, {-180, 2}, {-839, 12}, {-840, 0}, {-900, 0}};
    for (const auto& c : clicks)
        EXPECT_EQ(RowAt(c.y, kScreenTop), c.row) << c.y;

    // The box starts 30 below the pointer and adds 20 to the text's width and height: 300 + 400 +
    // 20 = 720, and -230 - 50 - 20 = -300.
    EXPECT_EQ(TooltipRect(300, -200, 400, 50), (CPlannerRect{300, -230, 720, -300}));
    // Never past x = 1500, never starting below y = -810.
    EXPECT_EQ(TooltipRect(1400, -900, 400, 50), (CPlannerRect{1080, -810, 1500, -880}));
    // A text wider than the grid is cut to its full width, 0 to 1500, instead of being pushed past
    // the left edge.
    EXPECT_EQ(TooltipRect(10, -200, 2000, 50), (CPlannerRect{0, -230, 1500, -300}));
}

// ---- loading from the database, the window, the selection ---------------------------------

class PlannerTest : public HolidayTest {
protected:
    void SetUp() override
    {
        HolidayTest::SetUp();
        // The base SetUp may have skipped or failed; the lines below need its database.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterValidationStrings();
        SignOn(u"ADMIN"_s);
        // Install hands back the host that was in place, and TearDown puts it back before m_host
        // is destroyed with the fixture.
        m_previous = CReportHost::Install(&m_host);
        // 7 crosses two month ends; 3 has two holidays in a month; 5 has left; 9 has no
        // department; 4 is in another department.
        AddStaff(7, u"Brown"_s, u"Ann"_s, u"SALES"_s, u"LON"_s);
        AddHoliday(7, u"CAL"_s, u"2024"_s, u"2024-01-20"_s, u"2024-03-10"_s, 36);
        AddStaff(3, u"Green"_s, u"Bob"_s, u"SALES"_s, u"LON"_s);
        AddHoliday(3, u"CAL"_s, u"2024"_s, u"2024-02-05"_s, u"2024-02-09"_s, 5);
        // This holiday starts before 2024 and ends in it, so a planner for 2024 has to cut it at
        // the range start.
        AddHoliday(3, u"CAL"_s, u"2023"_s, u"2023-12-28"_s, u"2024-01-03"_s, 4);
        AddStaff(5, u"Gone"_s, u"Gail"_s, u"SALES"_s, u"LON"_s, true);
        AddHoliday(5, u"CAL"_s, u"2024"_s, u"2024-02-01"_s, u"2024-02-02"_s, 2);
        AddStaff(9, u"Nodept"_s, u"Ned"_s, QString(), u"LON"_s);
        AddHoliday(9, u"CAL"_s, u"2024"_s, u"2024-06-03"_s, u"2024-06-04"_s, 2);
        AddStaff(4, u"Other"_s, u"Olga"_s, u"WORKS"_s, u"LON"_s);
        AddHoliday(4, u"CAL"_s, u"2024"_s, u"2024-06-05"_s, u"2024-06-05"_s, 1);
        // Outside the range.
        AddHoliday(4, u"CAL"_s, u"2025"_s, u"2025-02-05"_s, u"2025-02-05"_s, 1);
    }
    // The session, the report host, the queued dialog scripts and the planner filter outlive the
    // fixture object, so each is reset here to keep one test from affecting the next.
    void TearDown() override
    {
        Session().SignOff();
        CReportHost::Install(m_previous);
        CModalDriver::Clear();
        PlannerFilter() = CPlannerFilter{};
        HolidayTest::TearDown();
    }
    // The initials have to be set before ReloadProfile, which loads the profile of the user signed
    // on.
    void SignOn(const QString& initials)
    {
        Session().SetUserInitials(initials);
        Session().SetUserName(initials);
        ASSERT_TRUE(Session().ReloadProfile());
    }
    // An empty department is stored as NULL, which makes the employee one of those the blank entry
    // selects.
    void AddStaff(long id, const QString& surname, const QString& firstname, const QString& dept, const QString& loc,
                  bool left = false)
    {
        const QVariant null(QMetaType(QMetaType::QString));
        Exec(
            u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [LocCode], [left], [SecLevel]) VALUES (?, ?, ?, ?, ?, ?, 0)"_s,
            {qlonglong(id), surname, firstname, dept.isEmpty() ? null : QVariant(dept), loc, left});
    }
    // Replaces the whole filter shared with the planner, so nothing of an earlier choice remains.
    static void SetFilter(const QString& dept, const QString& loc, const QString& start, const QString& end)
    {
        PlannerFilter() = CPlannerFilter{dept, loc, start, end};
    }
    // Each line as "row:from-to lane L emp N text".
    static QStringList Describe(const CPeriodLines& lines)
    {
        QStringList out;
        for (const CTimePeriodLine& l : lines.Lines())
            out << u"%1:%2-%3 lane %4 emp %5 %6"_s.arg(l.m_nRow)
                       .arg(l.m_nDayFrom)
                       .arg(l.m_nDayTo)
                       .arg(l.m_nLane)
                       .arg(l.m_nEmployee)
                       .arg(l.m_strText);
        return out;
    }

    // Takes the place of the program's report host so that printing needs no person. With
    // realDialog off, an empty pdfPath acts as a cancelled dialog and a path as an accepted one;
    // with it on, the call goes to the base class.
    class Host : public CReportHost {
    public:
        QString CompanyName() const override { return u"Kestro Test Ltd"_s; }
        // Notes what the print dialog is shown with, and prints to a PDF file when one is named.
        bool RunPrintDialog(QPagedPaintDevice& device, CPrintInfo& info, QWidget* parent) override
        {
            if (realDialog)
                return CReportHost::RunPrintDialog(device, info, parent);
            // The cast to a reference throws std::bad_cast if the device is not a QPrinter, so a
            // wrong device fails the test at once.
            auto& printer = dynamic_cast<QPrinter&>(device);
            // Recorded before the output is changed, so the text shows the title, page range and
            // orientation the caller had prepared.
            dialogs << u"%1: pages %2 of %3, %4"_s.arg(printer.docName(), printer.pageRanges().toString())
                           .arg(info.GetMaxPage())
                           .arg(printer.pageLayout().orientation() == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath);
            return !pdfPath.isEmpty();
        }
        QString PrivateDirectory() const override { return privateDir.path(); }
        QStringList dialogs;
        QString pdfPath;
        // The program's own print dialog, driven as a person uses it.
        bool realDialog = false;
        QTemporaryDir privateDir;
    } m_host;
    CReportHost* m_previous = nullptr;
};

TEST_P(PlannerTest, TheBarsOfAHolidayCrossingMonthEndsAndWhoShows)
{
    // The dates carry a time of day here, as text from a database may; the check on startDate
    // below shows that loading reduces them to the date.
    SetFilter(u"SALES"_s, u"<<ALL>>"_s, u"2024-01-01 00:00:00"_s, u"2024-12-31 00:00:00"_s);
    CTimelineView view;
    view.OnInitialUpdate(u"Holiday Year Planner"_s);
    EXPECT_EQ(view.windowTitle(), u"Holiday Year Planner"_s);
    EXPECT_EQ(view.Caption(), u"Dept: SALES, Loc: <<ALL>>,  01/01/2024 - 31/12/2024"_s);
    EXPECT_EQ(PlannerFilter().startDate, u"2024-01-01"_s);
    // Ordered by employee and start: 3 is numbered 1; 4 (another department) and the leaver 5
    // take 2 and 3 without a bar; 7 is 4; 9 (no department) shows nothing. 3's holiday from
    // December is cut at the range start.
    EXPECT_EQ(Describe(view.PeriodLines()),
              (QStringList{
                  u"1:1-3 lane 1 emp 1 3 - Green, Bob 1/1/2024 - 3/1/2024"_s,
                  u"2:5-9 lane 1 emp 1 3 - Green, Bob 5/2/2024 - 9/2/2024"_s,
                  u"1:20-31 lane 1 emp 4 7 - Brown, Ann 20/1/2024 - 10/3/2024"_s,
                  u"2:1-29 lane 2 emp 4 7 - Brown, Ann 20/1/2024 - 10/3/2024"_s,
                  u"3:1-10 lane 1 emp 4 7 - Brown, Ann 20/1/2024 - 10/3/2024"_s,
              }));
    // February alone needs two lanes, but the count holds for the whole planner, so each row is
    // divided into lanes of 30 units.
    EXPECT_EQ(view.PeriodLines().LaneCount(), 2);

    // Resting on February's second lane shows Ann's whole holiday.
    const int lane2 = PlannerGrid::kScreenTop - 60 - 30 - 15; // row 2, lanes of 30 units
    // x = 120 + 45 * 14 + 20 lies in the column of day 15, which Ann's bar of 1 to 29 February
    // covers and Bob's of 5 to 9 does not.
    view.OnMouseMove(CTimelineView::DevicePoint(120 + 45 * 14 + 20, lane2));
    EXPECT_FALSE(view.IsTooltipVisible());
    // The hover timer's handler is called directly, so the test does not wait for real time to
    // pass.
    view.OnTimer(CTimelineView::kHoverTimer);
    ASSERT_TRUE(view.IsTooltipVisible());
    EXPECT_EQ(view.TooltipText(), u"7 - Brown, Ann 20/1/2024 - 10/3/2024"_s);
    EXPECT_LE(view.TooltipRect().right, 1500);
    // Moving hides it; resting where there is no bar shows none.
    view.OnMouseMove(CTimelineView::DevicePoint(120 + 45 * 30 + 20, lane2));
    EXPECT_FALSE(view.IsTooltipVisible());
    // The pointer now rests in the column of day 31, which no February bar reaches.
    view.OnTimer(CTimelineView::kHoverTimer);
    EXPECT_FALSE(view.IsTooltipVisible());
}

TEST_P(PlannerTest, BlankDepartmentLocationAndTheUsersAccess)
{
    SetFilter(u"<<BLANK>>"_s, u"LON"_s, u"2024-01-01"_s, u"2024-12-31"_s);
    {
        CTimelineView view;
        view.OnInitialUpdate();
        // Ned is number 5 because 3, 4, 5 and 7 come before him with holidays in the range,
        // although the filter gives them no bar.
        EXPECT_EQ(Describe(view.PeriodLines()), QStringList{u"6:3-4 lane 1 emp 5 9 - Nodept, Ned 3/6/2024 - 4/6/2024"_s});
    }
    // A user who may see WORKS only sees no one else, whatever the planner's choice.
    Session().SignOff();
    // The access pair is a department and a location: this user may see WORKS at any location.
    AddRestrictedUser(u"JB"_s, 0, {{u"WORKS"_s, kAllCode}});
    SignOn(u"JB"_s);
    SetFilter(u"<<ALL>>"_s, u"<<ALL>>"_s, u"2024-01-01"_s, u"2024-12-31"_s);
    CTimelineView view;
    view.OnInitialUpdate();
    // Olga is number 1 here. Employees the user may not see take no number, unlike those left out
    // by the planner's own choice.
    EXPECT_EQ(Describe(view.PeriodLines()), QStringList{u"6:5-5 lane 1 emp 1 4 - Other, Olga 5/6/2024 - 5/6/2024"_s});

    // The planner draws holidays, which the Holidays tab lists: no bar for a user whose profile
    // hides the tab, nor for one who sees no page at all.
    for (const char* setting : {"Holiday", "Total"}) {
        // The first letter of the setting makes two separate users, NHH and NHT.
        const QString initials = u"NH"_s + QLatin1StringView(setting).left(1);
        // The user may see all departments and locations, so an empty planner can come from the
        // flag alone.
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(setting, 1); });
        SignOn(initials);
        CTimelineView hidden;
        hidden.OnInitialUpdate();
        EXPECT_TRUE(hidden.PeriodLines().IsEmpty()) << setting;
    }
}

TEST_P(PlannerTest, RowsFollowTheStartMonthAndTheYearButtonsMoveTheRange)
{
    // Within this range 3, 5 and 7 have holidays, so Ann is number 3: the leaver 5 still takes
    // number 2 without a bar.
    SetFilter(u"<<ALL>>"_s, u"<<ALL>>"_s, u"2023-04-01"_s, u"2024-03-31"_s);
    CTimelineView view;
    view.resize(view.sizeHint());
    view.OnInitialUpdate();
    // April is row 1, and a bar's row follows from its month alone, so January to March come last
    // as rows 10 to 12.
    EXPECT_EQ(view.PeriodLines().RowMonths()[0], 4);
    // 3's holiday over the year end: December is row 9, January row 10; 7's runs on past the range.
    EXPECT_EQ(Describe(view.PeriodLines()),
              (QStringList{
                  u"9:28-31 lane 1 emp 1 3 - Green, Bob 28/12/2023 - 3/1/2024"_s,
                  u"10:1-3 lane 1 emp 1 3 - Green, Bob 28/12/2023 - 3/1/2024"_s,
                  u"11:5-9 lane 1 emp 1 3 - Green, Bob 5/2/2024 - 9/2/2024"_s,
                  u"10:20-31 lane 1 emp 3 7 - Brown, Ann 20/1/2024 - 10/3/2024"_s,
                  u"11:1-29 lane 2 emp 3 7 - Brown, Ann 20/1/2024 - 10/3/2024"_s,
                  u"12:1-10 lane 1 emp 3 7 - Brown, Ann 20/1/2024 - 10/3/2024"_s,
              }));

    // A click on a month row zooms into it; any click ends the zoom; the header does not zoom.
    view.OnLButtonDown(CTimelineView::DevicePoint(600, -100));
    EXPECT_EQ(view.ZoomRow(), 0);
    // 605 units below the top is row 11, as ten rows take up 600; with April first that is
    // February. The click lies left of the day columns, which does not matter for zooming.
    view.OnLButtonDown(CTimelineView::DevicePoint(10, PlannerGrid::kScreenTop - 60 * 10 - 5));
    EXPECT_EQ(view.ZoomRow(), 11);
    // In zoom the bar of the second lane fills the lower half of the grid.
    view.OnMouseMove(CTimelineView::DevicePoint(120 + 45 * 3, PlannerGrid::kScreenTop - 500));
    // Two lanes of 360 units share the zoomed height, so 500 below the top is in the second lane,
    // and x is in the column of day 4, inside Ann's bar.
    view.OnTimer(CTimelineView::kHoverTimer);
    EXPECT_EQ(view.TooltipText(), u"7 - Brown, Ann 20/1/2024 - 10/3/2024"_s);
    view.OnLButtonDown(CTimelineView::DevicePoint(600, -100));
    // The same click on the header that did nothing before now ends the zoom, and the tooltip goes
    // with it.
    EXPECT_EQ(view.ZoomRow(), 0);
    EXPECT_FALSE(view.IsTooltipVisible());

    // The button moves both dates by a year, writes them back to the shared filter and loads the
    // bars again.
    view.Button(CTimelineView::IDC_NEXT_YEAR)->click();
    EXPECT_EQ(PlannerFilter().startDate, u"2024-04-01"_s);
    EXPECT_EQ(PlannerFilter().endDate, u"2025-03-31"_s);
    // Olga's holiday of February 2025 is now inside the range and falls in row 11. She and Ned are
    // the ones with holidays left, so they are numbered 1 and 2.
    EXPECT_EQ(Describe(view.PeriodLines()),
              (QStringList{
                  u"3:5-5 lane 1 emp 1 4 - Other, Olga 5/6/2024 - 5/6/2024"_s,
                  u"11:5-5 lane 1 emp 1 4 - Other, Olga 5/2/2025 - 5/2/2025"_s,
                  u"3:3-4 lane 1 emp 2 9 - Nodept, Ned 3/6/2024 - 4/6/2024"_s,
              }));
    // Two steps back from April 2024 give April 2022, a range in which nobody has a holiday.
    view.Button(CTimelineView::IDC_PREVIOUS_YEAR)->click();
    view.Button(CTimelineView::IDC_PREVIOUS_YEAR)->click();
    EXPECT_EQ(view.Caption(), u"Dept: <<ALL>>, Loc: <<ALL>>,  01/04/2022 - 31/03/2023"_s);
    EXPECT_TRUE(view.PeriodLines().IsEmpty());
}

TEST_P(PlannerTest, TheScreenAndThePrintedPageDrawTheSameBars)
{
    SetFilter(u"<<ALL>>"_s, u"<<ALL>>"_s, u"2024-01-01"_s, u"2024-12-31"_s);
    CTimelineView view;
    view.resize(view.sizeHint());
    view.OnInitialUpdate();
    const QImage screen = view.Canvas()->grab().toImage();
    // Ann's January bar (employee 4) on screen.
    const QPointF bar = CPlannerMapping::Screen().ToDevice(120 + 45 * 25, PlannerGrid::kScreenTop - 10);
    // The point lies in the column of day 26, 10 units below the grid's top, inside January's
    // first lane. Bars are coloured by employee number, so Ann has the colour of number 4.
    EXPECT_EQ(screen.pixelColor(bar.toPoint()), PlannerPaletteColour(4));
    // With this environment variable set to a directory, the pictures are kept there for a person
    // to look at; the checks do not depend on it.
    if (const QString dir = qEnvironmentVariable("KESTRO_PLANNER_PNG"); !dir.isEmpty())
        screen.save(dir + u"/planner-screen.png"_s);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"planner.pdf"_s));
    printer.setPageOrientation(QPageLayout::Landscape);
    view.PrintPage(printer);
    QFile pdf(dir.filePath(u"planner.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The size shows that a page was written; what is drawn on it is checked through an image
    // below.
    EXPECT_GT(pdf.size(), 1000);

    // The printed page, drawn on an image of a landscape page at 100 dpi.
    QImage page(1169, 827, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the page is filled before anything is painted.
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&page);
        const CPlannerMapping m = CPlannerMapping::Page(page.size(), 100);
        DrawPlanner(painter, m, view.Picture(true), page.rect());
        // The same day and lane as on the screen, measured from the printed page's own top, must
        // give the same colour.
        EXPECT_EQ(page.pixelColor(m.ToDevice(120 + 45 * 25, PlannerGrid::kPrintTop - 10).toPoint()), PlannerPaletteColour(4));
    }
    if (const QString out = qEnvironmentVariable("KESTRO_PLANNER_PNG"); !out.isEmpty())
        page.save(out + u"/planner-page.png"_s);
}

// Print asks the print dialog for the one landscape page, named by the window's title, prints
// it when accepted, and leaves the printer portrait either way.
TEST_P(PlannerTest, PrintAsksForOneLandscapePageNamedByTheTitle)
{
    SetFilter(u"SALES"_s, u"<<ALL>>"_s, u"2024-01-01"_s, u"2024-12-31"_s);
    CTimelineView view;
    view.OnInitialUpdate(u"Holiday Year Planner"_s);
    const QString expected = u"Holiday Year Planner: pages 1 of 1, landscape"_s;
    // No PDF path is set yet, so the host answers as if the dialog had been cancelled, after
    // noting what it was shown with.
    view.OnFilePrint();
    EXPECT_EQ(m_host.dialogs, QStringList{expected});
    EXPECT_EQ(m_host.PrinterOrientation(), QPageLayout::Portrait);

    QTemporaryDir dir;
    // A path makes the host accept the dialog, so this time the page is really printed.
    m_host.pdfPath = dir.filePath(u"planner.pdf"_s);
    view.OnFilePrint();
    EXPECT_EQ(m_host.dialogs, (QStringList{expected, expected}));
    EXPECT_GT(QFileInfo(m_host.pdfPath).size(), 1000);
    // The orientation is checked after the cancelled and the accepted print, since later reports
    // use the same printer settings.
    EXPECT_EQ(m_host.PrinterOrientation(), QPageLayout::Portrait);
}

// Print and the preview's print button reach the program's print dialog: the database's file is
// refused there, and the page printed to a file is written for the user alone.
TEST_P(PlannerTest, PrintingToAFileRefusesTheDatabaseAndIsTheUsersAlone)
{
    SetFilter(u"SALES"_s, u"<<ALL>>"_s, u"2024-01-01"_s, u"2024-12-31"_s);
    CTimelineView view;
    view.OnInitialUpdate(u"Holiday Year Planner"_s);
    // From here the base class's dialog runs, so the refusal of the database file comes from the
    // program and not from the test host.
    m_host.realDialog = true;
    QTemporaryDir dir;
    // The database's own file where there is one; a file standing in for it on a server.
    QString database = Db().GetDatabaseFile();
    // Remembers that a file was registered, so that just that one is taken off the list again.
    std::optional<QString> standIn;
    if (database.isEmpty()) {
        database = dir.filePath(u"Personnel.sqlite"_s);
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SQLite format 3");
        OpenDatabaseFiles::Add(database);
        standIn = database;
    }
    // The guard also runs when an ASSERT leaves the test early. It is declared after dir, so the
    // file is taken off the list before its directory is removed.
    const auto removeStandIn = qScopeGuard([&] {
        if (standIn)
            OpenDatabaseFiles::Remove(*standIn);
    });
    // Taken before printing, to show at the end that neither attempt changed the length of the
    // database file.
    const qint64 databaseSize = QFileInfo(database).size();
    // Fills in the print dialog as a person would. The cast throws if some other dialog is open.
    const auto printTo = [](CDialog& dialog, const QString& path) {
        auto& print = dynamic_cast<CPrintDlg&>(dialog);
        print.ChoosePrinter(u"Print to File (PDF)"_s);
        print.SetOutputFile(path);
        print.Print();
    };
    ScriptedMessages messages;
    const QString pdf = dir.filePath(u"planner.pdf"_s);
    CModalDriver::Push([&](CDialog& dialog) {
        printTo(dialog, database);
        // The refusal keeps the dialog open, so the same dialog can then be given an ordinary
        // file.
        EXPECT_FALSE(dialog.HasEnded());
        printTo(dialog, pdf);
    });
    view.OnFilePrint();
    EXPECT_EQ(messages.Texts(), QStringList{DatabaseFileRefusalText(database)});
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // Masks out the owner's rights; what is left for the group and for others must be none.
    EXPECT_EQ(QFile::permissions(pdf) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    const QString fromPreview = dir.filePath(u"from-preview.pdf"_s);
    CModalDriver::Push([&](CDialog& dialog) {
        auto& preview = dynamic_cast<CQtPrintPreviewDlg&>(dialog);
        // Opened at the page's width, where the planner can be read.
        auto* pages = preview.Preview() ? preview.Preview()->findChild<QPrintPreviewWidget*>() : nullptr;
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // The script for the print dialog is queued from inside the preview's script, because the
        // preview's button opens that dialog while the preview is still open.
        CModalDriver::Push([&](CDialog& print) {
            printTo(print, database);
            EXPECT_FALSE(print.HasEnded());
            printTo(print, fromPreview);
        });
        ASSERT_NE(preview.PrintButton(), nullptr);
        preview.PrintButton()->trigger();
        // Printing from the preview also closes the preview.
        EXPECT_TRUE(dialog.HasEnded());
    });
    view.OnFilePrintPreview();
    // No script is left over, so both the preview and its print dialog did appear.
    EXPECT_FALSE(CModalDriver::HasScript());
    // The list has grown by one: each of the two ways to print refused the database file once.
    EXPECT_EQ(messages.Texts(), (QStringList{DatabaseFileRefusalText(database), DatabaseFileRefusalText(database)}));
    EXPECT_GT(QFileInfo(fromPreview).size(), 1000);
    EXPECT_EQ(QFileInfo(database).size(), databaseSize);
    EXPECT_EQ(m_host.PrinterOrientation(), QPageLayout::Portrait);
}

TEST_P(PlannerTest, TheSelectionDialogKeepsTheChoiceOnlyWhenViewed)
{
    // WORKS is marked as not in use and SALES as in use; the dialog is expected to offer both.
    Exec(u"INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES ('WORKS', 'Works', ?), ('SALES', 'Sales', ?)"_s,
         {false, true});
    Exec(u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('LON', 'London', ?)"_s, {true});
    ScriptedMessages messages;
    int opened = 0;
    const int year = QDate::currentDate().year();
    CModalDriver::Push([&](CDialog& dialog) {
        auto* dept = dialog.Item<QComboBox>(CHolidayPlannerSelectDlg::IDC_DEPARTMENT);
        QStringList entries;
        for (int i = 0; i < dept->count(); ++i)
            entries << dept->itemText(i);
        EXPECT_EQ(entries, (QStringList{u"<<ALL>>"_s, u"<<BLANK>>"_s, u"SALES"_s, u"WORKS"_s}));
        // The filter holds X when the dialog opens, yet the dialog starts with all departments: it
        // does not take up the earlier choice.
        EXPECT_EQ(dept->currentText(), u"<<ALL>>"_s);
        EXPECT_EQ(dialog.Item<QComboBox>(CHolidayPlannerSelectDlg::IDC_LOCATION)->currentText(), u"<<ALL>>"_s);
        // The dates offered are the first and last day of the current calendar year.
        EXPECT_EQ(dialog.GetDlgItemText(CHolidayPlannerSelectDlg::IDC_START), u"01/01/%1"_s.arg(year));
        EXPECT_EQ(dialog.GetDlgItemText(CHolidayPlannerSelectDlg::IDC_END), u"31/12/%1"_s.arg(year));
        dialog.Click(CHolidayPlannerSelectDlg::IDC_CLOSE);
    });
    SetFilter(u"X"_s, u"Y"_s, u"2000-01-01"_s, u"2000-12-31"_s);
    // The callback stands for opening the planner window. Closing the dialog must neither call it
    // nor change the filter.
    OnViewHolidayPlanner(nullptr, [&] { ++opened; });
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(PlannerFilter().department, u"X"_s);

    CModalDriver::Push([&](CDialog& dialog) {
        dialog.Item<QComboBox>(CHolidayPlannerSelectDlg::IDC_DEPARTMENT)->setCurrentText(u"WORKS"_s);
        dialog.Item<QComboBox>(CHolidayPlannerSelectDlg::IDC_LOCATION)->setCurrentText(u"<<BLANK>>"_s);
        dialog.SetDlgItemText(CHolidayPlannerSelectDlg::IDC_START, u"01/04/2024"_s);
        dialog.SetDlgItemText(CHolidayPlannerSelectDlg::IDC_END, u"31/03/2024"_s);
        // The end lies a day before the start, so OK is refused: the dialog stays open and names
        // the end date as the failed control.
        dialog.Click(IDOK);
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_EQ(dialog.GetFailedControl(), CHolidayPlannerSelectDlg::IDC_END);
        dialog.SetDlgItemText(CHolidayPlannerSelectDlg::IDC_END, u"31/03/2025"_s);
        dialog.Click(IDOK);
    });
    OnViewHolidayPlanner(nullptr, [&] { ++opened; });
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date range."_s});
    // The refused OK did not open the planner; the corrected one did, once.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(PlannerFilter().department, u"WORKS"_s);
    EXPECT_EQ(PlannerFilter().location, u"<<BLANK>>"_s);
    // Compares the date part alone, since the filter's text may go on after the first ten
    // characters.
    EXPECT_EQ(PlannerFilter().startDate.left(10), u"2024-04-01"_s);
    EXPECT_EQ(PlannerFilter().endDate.left(10), u"2025-03-31"_s);
}

// Supplies the parameter values for the TEST_P tests above; the PlannerRules tests are plain TESTs
// and run once without it.
KESTRO_ALL_BACKENDS(PlannerTest);

} // namespace
