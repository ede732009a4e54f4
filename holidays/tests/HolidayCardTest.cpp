/*
 * Checks the holiday card in three layers: the pure text and height rules, the drawing of a filled
 * page, and the card window and report on top of a database. Drawing is captured on a recording
 * device, so the tests compare texts, line positions and boxes instead of pixels. The window and
 * report tests share a fixture that signs a user on, adds staff, years and holidays at offsets
 * from today, and opens card windows in an MDI area of its own. Rows must be in the tables before
 * a window or report reads them, and what the fixture installs globally is taken out again
 * afterwards.
 */
#include "holidays/HolidayCard.h"
#include "holidays/HolidayCardPrint.h"
#include "holidays/HolidayCardReport.h"
#include "holidays/HolidaysRegistration.h"
#include "holidays/tests/HolidayTestFixture.h"

#include "employee/EmpDoc.h"
#include "employee/EmpSelectSheet.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeWindows.h"
#include "employee/tests/EmployeeGlobals.h"
#include "framework/AreaContext.h"
#include "framework/ListCtrlEX.h"
#include "framework/RecordExchange.h"
#include "holidays/HolidaysWindowKinds.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportHost.h"
#include "reportengine/ReportView.h"
#include "reportengine/tests/RecordingDC.h"
#include "session/DeptLoc.h"
#include "session/HiddenColumnRule.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "testsupport/RecordingAreaContext.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// A recording device that also keeps the card's boxes.
class CCardDC : public CRecordingDC {
public:
    // One drawn rectangle with the page it fell on. Coordinates are kept just as the drawing code
    // passed them, so y values are negative further down the page and bottom is the smaller
    // number.
    struct Box {
        int page;
        int left, top, right, bottom;
        EStockBrush brush;
    };
    void Rectangle(int left, int top, int right, int bottom, EStockBrush brush) override
    {
        // The device's current page is stamped on the box at the moment of drawing. Boxes stay in
        // drawing order, which is what lets a test take the last one as the request form's.
        boxes.append({page, left, top, right, bottom, brush});
    }
    // The y of the first text drawn, or 1 when it was not drawn.
    int YOf(const QString& text) const
    {
        // The 1 works as a "not drawn" result because the positions the tests compare with are all
        // negative line offsets, so a missing text can never pass for a placed one.
        const Text* t = Find(text);
        return t ? t->y : 1;
    }
    QList<Box> boxes;
};

// The recording device's line heights: a font of height h measures h + h/6 + h/30.
constexpr int kSpacingL = 180 + 30 + 6;
constexpr int kTableL = 160 + 26 + 5 + 60;

// ---- the card's rules, apart from any window ----------------------------------------------

TEST(HolidayCardRules, NarrativesKeepTheirFirstLineAndAreCutPast29Characters)
{
    // 29 characters is the longest text shown whole. One more and the text is cut to 26 characters
    // plus three dots, which is 29 again, so a cut narrative is never wider than the longest uncut
    // one.
    const QString x29(29, u'n');
    const struct {
        QString narrative;
        QString shown;
    } cases[] = {
        {QString(), QString()},
        {u"Skiing"_s, u"Skiing"_s},
        {x29, x29},
        {x29 + u'o', QString(26, u'n') + u"..."_s},
        {u"First line\r\nsecond line"_s, u"First line"_s},
        {u"Cut\rhere"_s, u"Cut"_s},
    };
    // The narrative itself is the failure message, since these cases carry no name of their own.
    for (const auto& c : cases)
        EXPECT_EQ(HolidayCardNarrative(c.narrative), c.shown) << c.narrative.toStdString();
}

TEST(HolidayCardRules, NotesWrapIntoThreeLinesAndMarkWhatIsLeftOut)
{
    // Long enough to need all three lines, with blanks near each limit, so the expected lines show
    // that a break falls on a blank and that this blank is dropped from both lines.
    const QString words = u"The employee asked to carry over five days from the previous year because of the project "
                          "deadline that fell in December and was agreed by the director in writing on the day"_s;
    // A line holds 69 characters. 150 unbroken ones split as 69 + 69 + 12 and the last line has no
    // dots. With 250, 112 remain for the third line, which is cut to 66 plus three dots, 69 in
    // all. An empty note gives an empty list, not one empty line, while a blank line inside the
    // text does use up one of the three.
    const struct {
        const char* name;
        QString notes;
        QStringList lines;
    } cases[] = {
        {"empty", QString(), {}},
        {"short", u"Agreed"_s, {u"Agreed"_s}},
        {"line breaks in either order count once", u"one\r\ntwo\n\rthree"_s, {u"one"_s, u"two"_s, u"three..."_s}},
        {"an empty line stays", u"a\r\n\r\nb"_s, {u"a"_s, QString(), u"b..."_s}},
        {"no blank: 69 characters a line", QString(150, u'x'), {QString(69, u'x'), QString(69, u'x'), QString(12, u'x')}},
        {"a long third line is cut to 66",
         QString(250, u'x'),
         {QString(69, u'x'), QString(69, u'x'), QString(66, u'x') + u"..."_s}},
        {"broken at the last blank",
         words,
         {u"The employee asked to carry over five days from the previous year"_s,
          u"because of the project deadline that fell in December and was agreed"_s,
          u"by the director in writing on the day..."_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HolidayCardNotesLines(c.notes), c.lines) << c.name;
}

TEST(HolidayCardRules, ATitleTooWideForThePageShrinksAStepPastTheFirstFit)
{
    // Stands in for measuring the title in a font: the width is simply ten times the height, so
    // each expected height can be worked out by hand.
    const auto tenPerUnit = [](int height) { return height * 10; };
    // 300 is the starting height, and a title exactly as wide as the page counts as fitting: 300 *
    // 10 is 3000.
    EXPECT_EQ(HolidayCardTitleHeight(tenPerUnit, 3000), 300);
    // 300 gives 3000, which is too wide. 290 gives 2900 and would fit, but the height ends one
    // step of 10 lower, at 280. In the same way a limit of 2000 first fits at 200 and ends at 190.
    EXPECT_EQ(HolidayCardTitleHeight(tenPerUnit, 2950), 280);
    EXPECT_EQ(HolidayCardTitleHeight(tenPerUnit, 2000), 190);
    // No height fits a width of 5, so the shrinking has to stop by itself. It ends at 10 and never
    // reaches zero or a negative height.
    EXPECT_EQ(HolidayCardTitleHeight(tenPerUnit, 5), 10);
    EXPECT_EQ(CRepHol::CardTitle(7, u"Brown"_s, u"Ann"_s, false), u"Holiday Card - 7 - Brown,Ann"_s);
    EXPECT_EQ(CRepHol::CardTitle(7, u"Brown"_s, u"Ann"_s, true), u"Holiday Card - 7 - Brown,Ann - [LEFT]"_s);
}

// Builds a page by hand, without a database, for an employee with a full year and the given number
// of one-day holidays. The figures follow the count: 20 holidays give 20 taken and 5 remaining of
// 25.
CHolidayCardPage CardWithHolidays(int count)
{
    CHolidayCardPage page;
    page.empId = 12;
    page.hasEmployee = true;
    page.surname = u"Brown"_s;
    page.firstname = u"Ann"_s;
    page.profile = u"STD"_s;
    page.year = u"2024"_s;
    page.hasYearDates = true;
    page.yearStart = u"2024-01-01"_s;
    page.yearEnd = u"2024-12-31"_s;
    page.hasYearRow = true;
    // Counts down so that the list is latest first, the order in which the drawing is expected to
    // show it. Holiday i falls 7 * i days after 1 January, so "Day 1" is 8 January and "Day 20" is
    // 20 May.
    for (int i = count; i >= 1; --i)
        page.holidays.append({QDate(2024, 1, 1).addDays(7 * i).toString(u"yyyy-MM-dd"_s),
                              QDate(2024, 1, 1).addDays(7 * i).toString(u"yyyy-MM-dd"_s), 1.0, u"Day %1"_s.arg(i)});
    page.entitlement = 25;
    page.taken = count;
    page.remaining = 25 - count;
    return page;
}

TEST(HolidayCardDrawing, SixteenHolidaysAtMostLatestFirstThenSummaryNotesAndRequest)
{
    CCardDC dc;
    // 20 holidays are more than the card has rows for, so both the limit and the choice of which
    // ones are dropped can be seen: the four earliest go.
    DrawHolidayCard(dc, CardWithHolidays(20), u"Kestro Test Ltd"_s, 8000);
    const QStringList texts = dc.TextsOf(0);
    EXPECT_EQ(texts.first(), u"Kestro Test Ltd - Holiday Card"_s);
    EXPECT_TRUE(texts.contains(u"Brown, Ann"_s));
    EXPECT_TRUE(texts.contains(u"Employee ID: 12"_s));
    EXPECT_TRUE(texts.contains(u"Holiday Profile: STD, Holiday Year: 2024"_s));
    EXPECT_TRUE(texts.contains(u"Holiday Year Starts: 01/01/2024, Ends: 31/12/2024"_s));
    EXPECT_EQ(dc.YOf(u"Day 20"_s), -9 * kTableL) << "the latest first, on line 9";
    EXPECT_EQ(dc.YOf(u"Day 5"_s), -24 * kTableL) << "the sixteenth on line 24";
    EXPECT_FALSE(dc.Find(u"Day 4"_s)) << "no more than 16 rows";
    EXPECT_EQ(dc.YOf(u"SUMMARY"_s), -26 * kTableL);
    EXPECT_EQ(dc.YOf(u"NOTES"_s), -32 * kTableL);
    EXPECT_EQ(dc.YOf(u"HOLIDAY REQUEST"_s), -37 * kTableL);
    EXPECT_EQ(dc.boxes.last().bottom, -46 * kTableL - 222) << "the request box ends on line 46";
    EXPECT_EQ(dc.boxes.last().top, -38 * kTableL + 30);
    // 20 is the number taken and no other figure on this page, so the text can be found by its
    // value. The entitlement prints as 25.00 and the remainder as 5.00.
    EXPECT_EQ(dc.YOf(u"20.00"_s), -(26 + 3) * kTableL) << "Taken on the summary's third row";
    // The summary's last row is grey, the banners black.
    int grey = 0, black = 0;
    for (const CCardDC::Box& box : dc.boxes) {
        grey += box.brush == EStockBrush::LightGrey;
        black += box.brush == EStockBrush::Black;
    }
    // Four grey boxes belong to the four columns of the header and two to the label and figure of
    // the last summary row.
    EXPECT_EQ(grey, 4 + 2) << "the table's header and the Remaining row";
    EXPECT_EQ(black, 3);
    EXPECT_EQ(dc.lines.size(), 13) << "a writing line after every field of the request form";
}

TEST(HolidayCardDrawing, ShortenedCards)
{
    {
        CCardDC dc;
        CHolidayCardPage page;
        // A count of zero cards means the selection found nobody. The page then holds the title
        // and the message, and none of the employee's fields are read into the output.
        page.cards = 0;
        DrawHolidayCard(dc, page, u"Co"_s, 8000);
        EXPECT_EQ(dc.TextsOf(0), (QStringList{u"Co - Holiday Card"_s, kHolidayCardNoEmployees}));
        EXPECT_EQ(dc.YOf(kHolidayCardNoEmployees), -3 * kSpacingL);
    }
    {
        // Without the year's dates the card ends after its heading.
        CCardDC dc;
        // The holidays and figures stay filled in here, so the missing boxes can only come from
        // the year's dates being absent.
        CHolidayCardPage page = CardWithHolidays(2);
        page.hasYearDates = false;
        DrawHolidayCard(dc, page, u"Co"_s, 8000);
        EXPECT_EQ(dc.TextsOf(0).size(), 4);
        EXPECT_TRUE(dc.boxes.isEmpty());
    }
    {
        // An employee who no longer matches: the summary from line 6 in the heading's spacing.
        CCardDC dc;
        CHolidayCardPage page;
        page.entitlement = 3;
        DrawHolidayCard(dc, page, u"Co"_s, 8000);
        EXPECT_EQ(dc.YOf(u"SUMMARY"_s), -6 * kSpacingL);
        EXPECT_EQ(dc.YOf(u"3.00"_s), -7 * kSpacingL);
        EXPECT_FALSE(dc.Find(u"Start Date"_s)) << "no table";
    }
    {
        // A year without holidays: the header row, one blank line, the summary on line 10.
        CCardDC dc;
        DrawHolidayCard(dc, CardWithHolidays(0), u"Co"_s, 8000);
        EXPECT_EQ(dc.YOf(u"Start Date"_s), -8 * kTableL);
        EXPECT_EQ(dc.YOf(u"SUMMARY"_s), -10 * kTableL);
    }
}

// ---- the card window, the report and the ways to them --------------------------------------

class CardHost : public CReportHost {
public:
    // Files go below the temporary directory, which QTemporaryDir removes together with the host,
    // so runs leave nothing behind and don't share files.
    QString PrivateDirectory() const override { return dir.filePath(u"private"_s); }
    QString CompanyName() const override { return u"Kestro Test Ltd"_s; }
    // Replaces the preview window by a print job to a PDF file, so the view's whole print path
    // runs without anyone at the screen. The count goes up only after the job has returned.
    void RunPrintPreview(CBaseView& view) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"preview.pdf"_s));
        view.PrintJob(printer, CBaseView::PrintMode::Preview);
        ++previews;
    }
    QTemporaryDir dir;
    int previews = 0;
};

// The report's print preparation, as a print pass reaches it.
class TestCardReport : public CRepHolidayCard {
public:
    using CRepHolidayCard::OnPreparePrinting;
};

// Fixture for the tests that need a database, windows and a signed-on user. SetUp replaces several
// process-wide settings, among them the report host, the card opener and the report's date.
// TearDown has to undo each of them, or they would reach into tests that run later in the same
// process.
class HolidayCardTest : public HolidayTest {
protected:
    void SetUp() override
    {
        HolidayTest::SetUp();
        // The base may have skipped the test or failed to prepare its data. Returning here keeps
        // the inserts and registrations below from running on a fixture that isn't ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterValidationStrings();
        SignOn(u"ADMIN"_s);
        // Install hands back the host it replaces. It is kept so that TearDown can put it back
        // before m_host is destroyed.
        m_previous = CReportHost::Install(&m_host);
        CReportView::SetToday(QDate::currentDate());
        KeepEmployeeGlobals(m_globals);
        // Has to come before a card is opened, because the opener below takes the window's factory
        // out of m_context.
        RegisterHolidaysArea(m_context);
        // Card windows open in an MDI area of the test's own, from the kind's real factory.
        SetHolidayCardOpener([this] {
            auto* frame = new QMdiSubWindow;
            frame->setAttribute(Qt::WA_DeleteOnClose);
            // The view is made with the frame already at hand and then becomes its widget. That is
            // why tests can compare the active frame's widget with the card that FindHolidayCard
            // returns.
            QWidget* view = m_context.views.at(QString::fromLatin1(WindowKind::RepHol))(nullptr, frame);
            frame->setWidget(view);
            m_area.addSubWindow(frame);
            frame->show();
            m_area.setActiveSubWindow(frame);
        });
        m_area.resize(1200, 900);
        m_area.show();

        Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('STD')"_s);
        // The two years meet without a gap and have 365 days each: LAST ends 101 days ago and THIS
        // begins 100 days ago. Today therefore always lies in THIS, whatever the date of the run.
        AddProfileYear(u"STD"_s, u"LAST"_s, Day(-465), Day(-101));
        AddProfileYear(u"STD"_s, u"THIS"_s, Day(-100), Day(264));
    }
    void TearDown() override
    {
        // Windows go first, while the host, the globals and the session they were opened with are
        // still in place. subWindowList returns a list of its own, so deleting frames doesn't
        // disturb the loop.
        for (QMdiSubWindow* w : m_area.subWindowList())
            delete w;
        // The opener captured this fixture's pointer, so it must not stay installed once the
        // fixture is gone.
        SetHolidayCardOpener({});
        SetHiddenColumnRule({});
        m_globals.Restore();
        CReportView::SetToday(QDate());
        Session().SignOff();
        CReportHost::Install(m_previous);
        HolidayTest::TearDown();
    }
    // Can be called again in the middle of a test to change user, after the user's profile has
    // been added. A failed reload counts as a fatal failure, but the ASSERT only leaves this
    // helper and the caller runs on.
    void SignOn(const QString& initials)
    {
        Session().SetUserInitials(initials);
        Session().SetUserName(initials);
        ASSERT_TRUE(Session().ReloadProfile());
    }
    // Everyone is called Ann, has the profile STD and works at L1, so tests tell people apart by
    // id, surname and department.
    void AddStaff(long id, const QString& surname, const QString& dept, bool left = false, int level = 0)
    {
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [HolProfile], [DeptCode], [LocCode], [left], [SecLevel]) "
             "VALUES (?, ?, 'Ann', 'STD', ?, 'L1', ?, ?)"_s,
             {qlonglong(id), surname, dept, left, level});
    }
    // The employee of 1 with three holidays this year, one of half a day.
    void AddThreeHolidays()
    {
        AddStaff(1, u"Brown"_s, u"D1"_s);
        AddEmpYear(1, u"STD"_s, u"THIS"_s, true, 25, 2);
        AddHoliday(1, u"STD"_s, u"THIS"_s, Day(-50), Day(-49), 2);
        AddHoliday(1, u"STD"_s, u"THIS"_s, Day(-30), Day(-30), 0.5);
        AddHoliday(1, u"STD"_s, u"THIS"_s, Day(-10), Day(-10), 1);
        Exec(u"UPDATE [e-holyear] SET [Notes] = 'Carried two days' WHERE [empid] = 1"_s);
    }
    int Windows() const { return int(m_area.subWindowList().size()); }
    static QString Text(const CRepHol& card, int id) { return card.GetDlgItemText(id); }
    static QString Cell(const CRepHol& card, int row, int column) { return card.List()->GetItemText(row, column); }
    // Gives the day in the form the card shows, so it can be compared with fields, list cells and
    // printed text alike.
    static QString Date(int offset) { return QDate::currentDate().addDays(offset).toString(u"dd/MM/yyyy"_s); }

    // Runs the report's print pass on a recording device: the pages drawn.
    int PrintReport(TestCardReport& report, CCardDC& dc)
    {
        CPrintInfo info;
        info.m_bPreview = true;
        info.m_rectDraw.right = 8000;
        info.m_rectDraw.bottom = -10500;
        if (!report.OnPreparePrinting(&info))
            return 0;
        // The callback moves the recording device on with each new page. Without it, the texts of
        // all cards would be filed under one page and TextsOf(1) would find nothing.
        return report.RunPrintLoop(dc, info, [&dc] { dc.NewPage(); });
    }

    // Members are destroyed in reverse order, so the area goes before the context whose factories
    // made its views, and the host goes last.
    CardHost m_host;
    CReportHost* m_previous = nullptr;
    TestGlobalsScope m_globals;
    RecordingAreaContext m_context;
    QMdiArea m_area;
    // Collects the texts of message boxes for the length of a test. The list isn't emptied between
    // steps, so a later check has to skip the earlier entries.
    ScriptedMessages m_messages;
};

TEST_P(HolidayCardTest, ACardShowsTheYearsFiguresAndHolidaysAndPrintsThem)
{
    AddThreeHolidays();
    CRepHol::OpenHolidayCard(1);
    CRepHol* card = CRepHol::FindHolidayCard(1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(m_area.activeSubWindow()->windowTitle(), u"Holiday Card - 1 - Brown,Ann"_s);
    EXPECT_EQ(Text(*card, CRepHol::IDC_EMPLOYEE), u"Brown, Ann"_s);
    EXPECT_EQ(card->ProfileCombo()->currentText(), u"STD"_s);
    EXPECT_EQ(card->YearCombo()->currentText(), u"THIS"_s) << "the year that holds today";
    EXPECT_EQ(Text(*card, CRepHol::IDC_FROM), Date(-100));
    EXPECT_EQ(Text(*card, CRepHol::IDC_TO), Date(264));
    EXPECT_EQ(Text(*card, CRepHol::IDC_ENTITLEMENT), u"25"_s);
    EXPECT_EQ(Text(*card, CRepHol::IDC_CARRIED_FORWARD), u"2"_s);
    EXPECT_EQ(Text(*card, CRepHol::IDC_TAKEN), u"3.5"_s);
    EXPECT_EQ(Text(*card, CRepHol::IDC_REMAINING), u"23.5"_s);
    ASSERT_EQ(card->List()->GetItemCount(), 3);
    EXPECT_EQ(Cell(*card, 0, 0), Date(-50)) << "earliest first";
    EXPECT_EQ(Cell(*card, 1, 2), u"0.50"_s);
    EXPECT_EQ(Cell(*card, 2, 1), Date(-10));

    // A holiday booked elsewhere shows when the card is active again.
    AddHoliday(1, u"STD"_s, u"THIS"_s, Day(-5), Day(-5), 1);
    // Activation reads the year again. The extra day takes the total from 3.5 to 4.5 and the
    // remainder from 23.5 to 22.5.
    card->OnActivateView(true);
    EXPECT_EQ(card->List()->GetItemCount(), 4);
    EXPECT_EQ(Text(*card, CRepHol::IDC_REMAINING), u"22.5"_s);

    // Another year: its own dates, figures and (no) holidays.
    AddEmpYear(1, u"STD"_s, u"LAST"_s, false, 20, 0);
    card->OnSelChangeHolidayProfile();
    ASSERT_EQ(card->YearCombo()->count(), 2);
    card->YearCombo()->setCurrentIndex(card->YearCombo()->findText(u"LAST"_s));
    EXPECT_EQ(Text(*card, CRepHol::IDC_FROM), Date(-465));
    EXPECT_EQ(Text(*card, CRepHol::IDC_ENTITLEMENT), u"20"_s);
    EXPECT_EQ(Text(*card, CRepHol::IDC_REMAINING), u"20"_s);
    EXPECT_EQ(card->List()->GetItemCount(), 0);
    // Goes back to THIS because the printing below takes the year chosen in the window.
    card->YearCombo()->setCurrentIndex(card->YearCombo()->findText(u"THIS"_s));
    EXPECT_TRUE(m_messages.Texts().isEmpty());

    // The printed card: the same figures and the holidays, latest first, and the notes.
    CCardDC dc;
    CPrintInfo info;
    info.m_rectDraw.right = 8000;
    card->PrintCard(&dc, &info);
    const QStringList texts = dc.TextsOf(0);
    EXPECT_TRUE(texts.contains(u"Employee ID: 1"_s));
    EXPECT_TRUE(texts.contains(u"Holiday Profile: STD, Holiday Year: THIS"_s));
    EXPECT_EQ(dc.YOf(Date(-5)), -9 * kTableL);
    EXPECT_EQ(dc.YOf(u"0.50"_s), -11 * kTableL);
    for (const QString& figure : {u"25.00"_s, u"2.00"_s, u"4.50"_s, u"22.50"_s})
        EXPECT_TRUE(texts.contains(figure)) << figure.toStdString();
    EXPECT_TRUE(texts.contains(u"Carried two days"_s));
    // Printed again (the preview's Print, a new page set-up): the same card.
    CCardDC again;
    card->PrintCard(&again, &info);
    EXPECT_EQ(again.TextsOf(0), texts);

    // Print: the preview, one page, on a real device.
    card->DoCommand(IDOK);
    // Sends what the command may have posted before the count is read, as no event loop is running
    // in the test.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_host.previews, 1);
    EXPECT_GT(QFileInfo(m_host.dir.filePath(u"preview.pdf"_s)).size(), 0);
}

TEST_P(HolidayCardTest, AskingAgainBringsTheSameWindowForward)
{
    AddThreeHolidays();
    // Has no year row of any kind, which doesn't keep the card from opening, and is marked as
    // having left, which shows in the caption.
    AddStaff(2, u"Green"_s, u"D1"_s, true);
    CRepHol::OpenHolidayCard(1);
    CRepHol::OpenHolidayCard(2);
    ASSERT_EQ(Windows(), 2);
    EXPECT_EQ(m_area.activeSubWindow()->windowTitle(), u"Holiday Card - 2 - Green,Ann - [LEFT]"_s);
    CRepHol* first = CRepHol::FindHolidayCard(1);
    CRepHol::OpenHolidayCard(1);
    EXPECT_EQ(Windows(), 2);
    EXPECT_EQ(m_area.activeSubWindow()->widget(), first);

    // Minimised, it is still the one.
    m_area.activeSubWindow()->showMinimized();
    CRepHol::OpenHolidayCard(1);
    EXPECT_EQ(Windows(), 2);
    EXPECT_EQ(m_area.activeSubWindow()->widget(), first);

    // Closed (its document forgets it), it opens anew; so does one closed without asking
    // its document, whose deletion is still to come.
    CRepHol::ForgetHolidayCard(1);
    delete m_area.activeSubWindow();
    CRepHol::OpenHolidayCard(1);
    EXPECT_EQ(Windows(), 2);
    CRepHol* second = CRepHol::FindHolidayCard(1);
    ASSERT_NE(second, nullptr);
    // The frame is set to delete itself on close, but that deletion is only queued. The closed
    // card therefore still exists when number 1 is asked for again, and must not be taken for an
    // open one.
    m_area.activeSubWindow()->close();
    CRepHol::OpenHolidayCard(1);
    // The old card hasn't been deleted yet, so its address can't have been used again and
    // different pointers do mean different windows.
    EXPECT_NE(CRepHol::FindHolidayCard(1), second);
    EXPECT_NE(CRepHol::FindHolidayCard(1), nullptr);
    // Deferred deletions are asked for by type, because no event loop is there to carry them out.
    // Once the closed frame is gone, the cards of 2 and the new one of 1 remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Windows(), 2);
    // Employees whose ids agree in their low 16 bits have cards of their own.
    AddStaff(65537, u"White"_s, u"D1"_s);
    CRepHol::OpenHolidayCard(65537);
    EXPECT_EQ(Windows(), 3);
}

TEST_P(HolidayCardTest, ARestrictedUserGetsNoCardOfAnotherDepartmentFromAnyWay)
{
    AddThreeHolidays();
    AddStaff(2, u"Grey"_s, u"D2"_s);
    // Limits the user to department D2 at all locations. Brown is in D1 and out of reach, Grey in
    // D2 is allowed.
    AddRestrictedUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);

    // The employee window's command (its own check aside) and the lookup's hook both reach
    // the card, which refuses.
    ASSERT_TRUE(EmployeeWindowHooks().openHolidayCard);
    ASSERT_TRUE(EmployeeLookupHooks().openHolidayCard);
    EmployeeWindowHooks().openHolidayCard(1);
    EmployeeLookupHooks().openHolidayCard(1);
    EXPECT_EQ(m_messages.Texts(), (QStringList{kHolidayCardRestrictedMessage, kHolidayCardRestrictedMessage}));
    EXPECT_EQ(Windows(), 0);

    // The lookup's tree and search refuse in their own words before asking.
    using Source = CEmpSelectSheet::LookupSource;
    auto sheet = std::make_unique<CEmpSelectSheet>(kHolidayCardSelectTitle);
    sheet->m_strMode = kLookupModeHoliday;
    sheet->ChooseEmployee(1, Source::Tree);
    sheet->ChooseEmployee(1, Source::Search);
    // Skips the two messages already checked above. One refusal each and no more shows that the
    // card isn't asked as well, which would have added its own message.
    EXPECT_EQ(m_messages.Texts().mid(2), (QStringList{kTreeHolidayRestrictedMessage, kSearchHolidayRestrictedMessage.arg(1)}));
    EXPECT_EQ(Windows(), 0);

    // The user's own department opens.
    sheet->ChooseEmployee(2, Source::Tree);
    EXPECT_EQ(Windows(), 1);
    EXPECT_NE(CRepHol::FindHolidayCard(2), nullptr);
}

TEST_P(HolidayCardTest, TheReportPrintsOneCardPerSelectedEmployee)
{
    AddThreeHolidays();
    AddStaff(2, u"Green"_s, u"D1"_s);
    AddStaff(3, u"Grey"_s, u"D2"_s);
    AddStaff(4, u"Gone"_s, u"D1"_s, true);
    // The departments must be there before the report fills its lists, as the test picks one by
    // its code.
    Exec(u"INSERT INTO [v-dept] ([DeptCode], [DeptDesc]) VALUES ('D1', 'One')"_s);
    Exec(u"INSERT INTO [v-dept] ([DeptCode], [DeptDesc]) VALUES ('D2', 'Two')"_s);
    TestCardReport report;
    report.OnInitialUpdate();

    // It opens on "Any Date" with a range a year back to today, the year list off.
    EXPECT_EQ(report.ProfileCombo()->currentText(), u"Any Date"_s);
    EXPECT_FALSE(report.YearCombo()->isEnabled());
    EXPECT_FALSE(report.Item<QLineEdit>(CRepHolidayCard::IDC_START_DATE)->isReadOnly());
    EXPECT_EQ(report.GetDlgItemText(CRepHolidayCard::IDC_END_DATE), QDate::currentDate().toString(u"dd/MM/yyyy"_s));

    // Picks an entry by its text, which sets off the report's own reaction to the change. A text
    // that isn't in the list gives index -1 and clears the choice.
    const auto choose = [&](int id, const QString& text) {
        auto* combo = report.Item<QComboBox>(id);
        combo->setCurrentIndex(combo->findText(text));
    };
    choose(CRepHol::IDC_PROFILE, u"STD"_s);
    EXPECT_TRUE(report.YearCombo()->isEnabled());
    EXPECT_EQ(report.YearCombo()->currentText(), u"THIS"_s);
    EXPECT_EQ(report.GetDlgItemText(CRepHolidayCard::IDC_START_DATE), Date(-100));
    choose(CRepHolidayCard::IDC_DEPT, u"D1"_s);

    CCardDC dc;
    // D1 has the employees 1, 2 and 4. Number 4 has left and the leavers box is off, so two cards
    // remain, in the order of their ids.
    EXPECT_EQ(PrintReport(report, dc), 2) << "leavers and other departments left out";
    EXPECT_EQ(report.Employees(), (QList<long>{1, 2}));
    EXPECT_TRUE(dc.TextsOf(0).contains(u"Employee ID: 1"_s));
    EXPECT_TRUE(dc.TextsOf(0).contains(u"3.50"_s)) << "the page's own figures";
    EXPECT_TRUE(dc.TextsOf(1).contains(u"Employee ID: 2"_s));
    EXPECT_TRUE(dc.TextsOf(1).contains(u"0.00"_s)) << "no year of its own: zero figures";

    report.CheckDlgButton(CRepHolidayCard::IDC_INCLUDE_LEAVERS, 1);
    CCardDC withLeavers;
    EXPECT_EQ(PrintReport(report, withLeavers), 3);
    EXPECT_TRUE(withLeavers.TextsOf(2).contains(u"Gone, Ann - [LEFT]"_s));

    // A restricted user sees the employees of their own department only.
    AddRestrictedUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    // Lifts the D1 choice made earlier, so that only the user's own limits narrow the selection.
    // The leavers box is still ticked from the step before.
    choose(CRepHolidayCard::IDC_DEPT, kAllChoice);
    CCardDC restricted;
    EXPECT_EQ(PrintReport(report, restricted), 1);
    EXPECT_EQ(report.Employees(), (QList<long>{3}));

    // Nobody selected: one page that says so.
    choose(CRepHolidayCard::IDC_DEPT, u"D1"_s);
    CCardDC none;
    EXPECT_EQ(PrintReport(report, none), 1);
    EXPECT_TRUE(none.TextsOf(0).contains(kHolidayCardNoEmployees));

    // A card is the Holidays tab's holidays and years: none for a profile that hides the tab.
    AddRestrictedUser(u"NH"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& set) { set.SetFlag("Holiday", 1); });
    SignOn(u"NH"_s);
    choose(CRepHolidayCard::IDC_DEPT, kAllChoice);
    CCardDC hidden;
    EXPECT_EQ(PrintReport(report, hidden), 1);
    EXPECT_TRUE(report.Employees().isEmpty());
    EXPECT_TRUE(hidden.TextsOf(0).contains(kHolidayCardNoEmployees));
}

// With the page rule installed as start-up installs it, the card reads the Holidays tab's rows
// through the report kit: a profile hiding the tab reads none of them, whichever way a card
// reads its year, while one hiding another page reads them as ADMIN does. Who has left is shown
// on the Leaver and Work pages: the printed card and the card window mark no leaver for a
// profile hiding both.
TEST_P(HolidayCardTest, TheCardReadsTheHolidaysTabAndTheLeaverMarkAsTheProfileShowsThem)
{
    AddThreeHolidays();
    Exec(u"UPDATE [Employee] SET [left] = TRUE WHERE [empid] = 1"_s);
    // Installed here and not in SetUp, so the other tests run without the rule. TearDown clears
    // it.
    RegisterHiddenColumnRule();
    // The mark goes only when both of its pages are hidden: Leaver alone keeps it, Work with
    // Leaver loses it. The marked column is compared only for cases with rows, since the loop
    // leaves the others early.
    const struct {
        std::vector<const char*> settings; // none: ADMIN
        bool rows, marked;
    } cases[] = {{{}, true, true},
                 {{"Leaver"}, true, true},
                 {{"Work", "Leaver"}, true, false},
                 {{"Holiday"}, false, true},
                 {{"Total"}, false, false}};
    int user = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.empty() ? "ADMIN" : c.settings.front());
        if (!c.settings.empty()) {
            // Numbers the users P1, P2 and so on, so each case signs on with a profile of its own
            // and can't meet the settings of the case before.
            const QString initials = u"P%1"_s.arg(++user);
            AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) {
                for (const char* setting : c.settings)
                    set.SetFlag(setting, 1);
            });
            SignOn(initials);
        } else {
            SignOn(u"ADMIN"_s);
        }
        CHolidayCardPage page;
        // The id, profile and year are the question put to the reader. It fills in the dates,
        // figures, holidays and notes.
        page.empId = 1;
        page.profile = u"STD"_s;
        page.year = u"THIS"_s;
        ReadHolidayCardYear(page);
        EXPECT_TRUE(page.hasYearDates) << "the profile's own year is no row of the tab";
        EXPECT_EQ(page.hasYearRow, c.rows);
        EXPECT_EQ(page.holidays.size(), c.rows ? 3 : 0);
        EXPECT_EQ(page.notes, c.rows ? u"Carried two days"_s : QString());
        // Reads the same year by a second route, which has to hide or show the rows just as the
        // first does.
        const CEmpHolidayYear year = ReadEmpHolidayYear(1, u"STD"_s, u"THIS"_s);
        EXPECT_EQ(year.found, c.rows);
        EXPECT_DOUBLE_EQ(year.Taken(), c.rows ? 3.5 : 0.0);
        if (!c.rows)
            continue; // neither the report nor the card window lists the employee (above)

        TestCardReport report;
        report.OnInitialUpdate();
        auto* profiles = report.ProfileCombo();
        profiles->setCurrentIndex(profiles->findText(u"STD"_s));
        report.CheckDlgButton(CRepHolidayCard::IDC_INCLUDE_LEAVERS, 1);
        CCardDC dc;
        ASSERT_EQ(PrintReport(report, dc), 1);
        // The list's contains compares whole texts, so "Brown, Ann" isn't satisfied by the marked
        // name and the unmarked case is a real check.
        EXPECT_TRUE(dc.TextsOf(0).contains(c.marked ? u"Brown, Ann - [LEFT]"_s : u"Brown, Ann"_s));
        EXPECT_TRUE(dc.TextsOf(0).contains(u"3.50"_s)) << "the days taken";

        CRepHol::OpenHolidayCard(1);
        ASSERT_NE(CRepHol::FindHolidayCard(1), nullptr);
        EXPECT_EQ(m_area.activeSubWindow()->windowTitle(),
                  c.marked ? u"Holiday Card - 1 - Brown,Ann - [LEFT]"_s : u"Holiday Card - 1 - Brown,Ann"_s);
        EXPECT_EQ(CRepHol::FindHolidayCard(1)->List()->GetItemCount(), 3);
        // A card left open would only be brought forward in the next round, still with the caption
        // made for the previous user.
        for (QMdiSubWindow* w : m_area.subWindowList())
            delete w;
    }
}

TEST_P(HolidayCardTest, ASpecialProfilePrintsEachYearStartingInTheRange)
{
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [HolProfile], [left], [SecLevel]) "
         "VALUES (5, 'Day', 'Bea', 'Birthday', FALSE, 0)"_s);
    // These years carry their own dates, as no year is set up for the Birthday profile. They begin
    // 300 and 20 days ago, both inside the report's opening range of one year back to today, and
    // both hold today. What counts is where a year starts, so each gets a card.
    AddEmpYear(5, u"Birthday"_s, u"B1"_s, true, 1, 0, Day(-300), Day(64));
    AddEmpYear(5, u"Birthday"_s, u"B2"_s, true, 2, 0, Day(-20), Day(344));
    AddHoliday(5, u"Birthday"_s, u"B2"_s, Day(-10), Day(-10), 1);
    TestCardReport report;
    report.OnInitialUpdate();
    auto* profiles = report.ProfileCombo();
    profiles->setCurrentIndex(profiles->findText(u"Birthday"_s));
    CCardDC dc;
    EXPECT_EQ(PrintReport(report, dc), 2) << "both years start within a year back";
    // Each card its own year, with that year's figures and holidays.
    EXPECT_TRUE(dc.TextsOf(0).contains(u"Holiday Profile: Birthday, Holiday Year: B1"_s));
    EXPECT_TRUE(dc.TextsOf(1).contains(u"Holiday Profile: Birthday, Holiday Year: B2"_s));
    // Ten days ago also lies within B1's dates, so the holiday is kept off that card by the year
    // it was booked under and not by its date.
    EXPECT_FALSE(dc.TextsOf(0).contains(Date(-10))) << "B2's holiday is not on B1's card";
    EXPECT_TRUE(dc.TextsOf(1).contains(Date(-10)));
    for (const QString& figure : {u"1.00"_s, u"0.00"_s})
        EXPECT_TRUE(dc.TextsOf(0).contains(figure)) << figure.toStdString();
    // B2 has an entitlement of 2 and one day taken, which leaves 1. B1 has 1 and nothing taken,
    // hence the zero on its card.
    for (const QString& figure : {u"2.00"_s, u"1.00"_s})
        EXPECT_TRUE(dc.TextsOf(1).contains(figure)) << figure.toStdString();
}

TEST_P(HolidayCardTest, TheCardCountsOnlyItsOwnProfilesHolidays)
{
    // Another profile numbers a year the same way, and Brown has holidays in it.
    AddThreeHolidays();
    AddEmpYear(1, u"Any Date"_s, u"THIS"_s, true, 10, 0, Day(-100), Day(264));
    // Five days under the same year name but another profile. Matching on the year's name alone
    // would give 3.5 + 5 = 8.5 days taken, the figure ruled out on the printed card below.
    AddHoliday(1, u"Any Date"_s, u"THIS"_s, Day(-60), Day(-56), 5);
    CRepHol::OpenHolidayCard(1);
    CRepHol* card = CRepHol::FindHolidayCard(1);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->ProfileCombo()->currentText(), u"STD"_s);
    EXPECT_EQ(Text(*card, CRepHol::IDC_TAKEN), u"3.5"_s);
    EXPECT_EQ(Text(*card, CRepHol::IDC_REMAINING), u"23.5"_s);
    EXPECT_EQ(card->List()->GetItemCount(), 3);
    // The printed card and the report agree with it.
    CCardDC printed;
    CPrintInfo info;
    info.m_rectDraw.right = 8000;
    card->PrintCard(&printed, &info);
    EXPECT_TRUE(printed.TextsOf(0).contains(u"3.50"_s));
    EXPECT_FALSE(printed.TextsOf(0).contains(u"8.50"_s));
    TestCardReport report;
    report.OnInitialUpdate();
    auto* profiles = report.ProfileCombo();
    profiles->setCurrentIndex(profiles->findText(u"STD"_s));
    CCardDC dc;
    EXPECT_EQ(PrintReport(report, dc), 1);
    EXPECT_TRUE(dc.TextsOf(0).contains(u"3.50"_s));
}

// A TEST_P body runs only through an instantiation, which this line supplies for the whole
// fixture. It comes after the tests, so a new one belongs above it.
KESTRO_ALL_BACKENDS(HolidayCardTest);

} // namespace
