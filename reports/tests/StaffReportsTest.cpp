/*
 * Runs the staff reports (benefits, cars, emergency contacts, length of service, notes, leavers,
 * phone lists) against a test database and compares what they write with expected text. Fixtures
 * plant a few employees and rows on the edges of the date range; tests open a view with
 * OnInitialUpdate, set its controls, then call Preview and read the report text. Lines there start
 * with a tag: #T# titles, #E# echoed criteria, #C# headings, #L# rows, #O# and #B# totals and
 * averages. Later tests cover page breaks, hidden profile pages, restricted users, the thread a
 * statement runs on, and the report file.
 */
#include "reports/StaffReports.h"

#include "testsupport/reports/ReportsTest.h"

#include "reportengine/tests/PdfText.h"

#include "framework/AppDatabase.h"
#include "platform/db/StatementCount.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

// Shared base of the fixtures below: it adds the departments and the location that their employees
// point to, so a derived SetUp must call this one before it adds rows of its own.
class StaffReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, and
        // this one would carry on. Testing for both here, and again in each derived SetUp, keeps
        // the inserts from running on a database that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds();
    }

    // The text of each page of the report written last, split at the form feeds.
    static QStringList Pages(const CBaseView& view) { return view.GetReportText().split(u"\f\n"_s); }
};

// ---- Benefits List ------------------------------------------------------------------------

class BenefitsListTest : public StaffReportsTest {
protected:
    // Four employees cover the choices the report offers: Ash is a current employee in D1, Bell a
    // leaver, and Cole and Dunn have no department, one as NULL and one as an empty string. The
    // benefits sit on and just outside the default range of 16/03/2023 to 15/03/2024, so an
    // off-by-one at either end changes the rows.
    void SetUp() override
    {
        StaffReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddEmployee(1, u"Ash"_s);
        AddEmployee(2, u"Bell"_s, u"D1"_s, u"L1"_s, true);
        AddEmployee(3, u"Cole"_s, QString());
        AddEmployee(4, u"Dunn"_s, u""_s);
        // The end date is a QVariant so that a case can pass Null() for a benefit still running as
        // well as a date text. The dates are stored as year-month-day texts, while the report
        // prints them as day/month/year.
        const auto benefit = [this](long id, const char* code, const char* start, const QVariant& end, int number, double value) {
            Exec(
                u"INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate], [EndDate], [Number], [AnnualValue]) VALUES (?, ?, ?, ?, ?, ?)"_s,
                {qlonglong(id), QString::fromLatin1(code), QString::fromLatin1(start), end, number, value});
        };
        benefit(1, "CAR", "2023-03-16", Null(), 1, 1234.5); // on the default start
        benefit(1, "GYM", "2023-06-01", u"2023-12-31"_s, 2, 100);
        benefit(1, "PEN", "2024-03-15", Null(), 1, 50); // on the default end
        benefit(1, "OLD", "2023-03-15", Null(), 1, 10); // a day before
        benefit(2, "CAR", "2023-05-01", Null(), 1, 500);
        benefit(3, "GYM", "2023-07-01", Null(), 1, 20);
        benefit(4, "GYM", "2023-08-01", Null(), 1, 30);
    }
};

// Each case opens the form, changes its controls with the given function (nullptr leaves it as
// opened) and compares the printed rows in order. The rows come by employee number and, within one
// employee, by start date.
TEST_P(BenefitsListTest, RowsFollowTheCriteria)
{
    // Repeated puts its mark on the cell that begins its text, so two calls joined mark the number
    // and the name and leave the benefit, dates and amounts unmarked. An employee's first row
    // carries no mark, and the rows after it do.
    const QStringList ash{u"~1|Ash,Ann|CAR|16/03/2023||~1|~1,234.50|"_s,
                          Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|GYM|01/06/2023|31/12/2023|~2|~100.00|"_s),
                          Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|PEN|15/03/2024||~1|~50.00|"_s)};
    // Ticking the leavers box does two things: it lets Bell's row in, and it adds a last cell to
    // each row, "Yes" for a leaver and empty for the others. That is why the same Ash rows end in
    // one more bar in the second case.
    RunCases<CRepBen>({
        {"as opened", nullptr,
         ash + QStringList{u"~3|Cole,Ann|GYM|01/07/2023||~1|~20.00|"_s, u"~4|Dunn,Ann|GYM|01/08/2023||~1|~30.00|"_s}},
        {"with leavers",
         [](CRepBen& v) { v.CheckDlgButton(IDC_INCLUDE_LEAVERS, 1); },
         {u"~1|Ash,Ann|CAR|16/03/2023||~1|~1,234.50||"_s,
          Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|GYM|01/06/2023|31/12/2023|~2|~100.00||"_s),
          Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|PEN|15/03/2024||~1|~50.00||"_s),
          u"~2|Bell,Ann|CAR|01/05/2023||~1|~500.00|Yes|"_s, u"~3|Cole,Ann|GYM|01/07/2023||~1|~20.00||"_s,
          u"~4|Dunn,Ann|GYM|01/08/2023||~1|~30.00||"_s}},
        {"<<BLANK>> is NULL or empty",
         [](CRepBen& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); },
         {u"~3|Cole,Ann|GYM|01/07/2023||~1|~20.00|"_s, u"~4|Dunn,Ann|GYM|01/08/2023||~1|~30.00|"_s}},
        {"one department", [](CRepBen& v) { Choose(v, CReportView::IDC_DEPT, u"D1"_s); }, ash},
        {"blank dates open the range",
         [](CRepBen& v) {
             // With both ends open the OLD benefit of 15/03/2023 comes in and, being the earliest,
             // becomes Ash's first row. The CAR row, unmarked in the other cases, therefore turns
             // into a repeated one.
             v.SetDlgItemText(CReportView::IDC_START, QString());
             v.SetDlgItemText(CReportView::IDC_END, QString());
         },
         QStringList{u"~1|Ash,Ann|OLD|15/03/2023||~1|~10.00|"_s,
                     Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|CAR|16/03/2023||~1|~1,234.50|"_s),
                     Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|GYM|01/06/2023|31/12/2023|~2|~100.00|"_s),
                     Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|PEN|15/03/2024||~1|~50.00|"_s),
                     u"~3|Cole,Ann|GYM|01/07/2023||~1|~20.00|"_s, u"~4|Dunn,Ann|GYM|01/08/2023||~1|~30.00|"_s}},
        {"nothing matches", [](CRepBen& v) { Choose(v, CReportView::IDC_LOC, kBlankChoice); }, {}},
    });
}

// Follows one set of criteria through both outputs: the report text with its titles, echo lines
// and padded headings, and the exported rows. Both have to show the same four benefits, three for
// Ash and one for Bell.
TEST_P(BenefitsListTest, HeaderEchoAndExport)
{
    CRepBen view;
    view.OnInitialUpdate();
    // The default range is one year ending on the tests' current day, 15/03/2024, with both days
    // included. Expected rows throughout the file rest on these two dates.
    EXPECT_EQ(view.GetDlgItemText(CReportView::IDC_START), u"16/03/2023"_s);
    EXPECT_EQ(view.GetDlgItemText(CReportView::IDC_END), u"15/03/2024"_s);
    Choose(view, CReportView::IDC_DEPT, u"D1"_s);
    view.CheckDlgButton(IDC_INCLUDE_LEAVERS, 1);
    ASSERT_TRUE(Preview(view));
    // The comparison runs up to the first row's opening cell, so it fixes the order and the
    // spacing of the header: titles, a blank line, the criteria, a blank line, the heading. The
    // percent sign in the company name has to come through unchanged.
    EXPECT_TRUE(view.GetReportText().startsWith(u"#T#Kestro 100% Test Ltd\n#T#Benefits List\n\n#E#Department: D1 - "
                                                u"Sales\n#E#Location: <<ALL>>\n#E#Start Date: 16/03/2023\n"
                                                "#E#End Date: 15/03/2024\n#E#Including Leavers\n\n#C#Employee ID,Employee Name   "
                                                "                 ,Benefit                    ,"
                                                "Start Date   ,End Date     ,Number      ,Value          ,Leaver?,\n#L#~1|"_s))
        << view.GetReportText().toStdString();
    // The export carries the employee on every row, amounts without separators, no markers.
    EXPECT_EQ(Exported(view),
              (QStringList{QString(), QString(), u"1|Ash,Ann|CAR|16/03/2023||1|1234.50|"_s,
                           u"1|Ash,Ann|GYM|01/06/2023|31/12/2023|2|100.00|"_s, u"1|Ash,Ann|PEN|15/03/2024||1|50.00|"_s,
                           u"2|Bell,Ann|CAR|01/05/2023||1|500.00|Yes"_s}));
    // Form feeds separate pages in the report text. Four rows fit on one page, so none may appear,
    // not even after the last row.
    EXPECT_FALSE(view.GetReportText().contains(u'\f'));
}

// Finds the exact height at which a row moves to the next page by trying a page that just fits two
// rows and one that is a single unit shorter.
TEST_P(BenefitsListTest, PagesBreakBeforeTheFooterRoomAndRepeatTheHeading)
{
    // First page: 2 titles, 4 echo lines, 2 blank lines and the heading; each row is tested
    // with the room of four footer lines.
    const int header = 2 * T + 4 * E + 2 * L + L;
    // The second row starts at header + L and needs 4 * L below it for the footer, so a height of
    // header + 5 * L still takes it and the third row, PEN, opens page 2. One unit less pushes the
    // second row, GYM, over instead. Changing the echo lines of this report changes the header sum
    // as well.
    const struct {
        int pageHeight;
        QString firstOnPage2;
    } cases[] = {
        {header + L + 4 * L, Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|PEN|15/03/2024||~1|~50.00|"_s)}, // equality still fits
        {header + L + 4 * L - 1, Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|GYM|01/06/2023|31/12/2023|~2|~100.00|"_s)},
    };
    for (const auto& c : cases) {
        CRepBen view;
        view.OnInitialUpdate();
        ASSERT_TRUE(Preview(view, c.pageHeight));
        EXPECT_EQ(view.m_nMaxPage, 2) << c.pageHeight;
        const QStringList pages = Pages(view);
        ASSERT_EQ(pages.size(), 2);
        // Later pages repeat the titles and the column heading but leave out the criteria, which
        // gives them room for more rows than the first page. This is why the remaining rows fit on
        // page 2 in both cases.
        EXPECT_TRUE(pages[1].startsWith(u"#T#Kestro 100% Test Ltd\n#T#Benefits List\n\n\n#C#Employee ID,"_s))
            << pages[1].toStdString();
        EXPECT_FALSE(pages[1].contains(u"#E#"_s));
        // The first row of a new page keeps its repeat marks in the text: the marks depend on the
        // row before, whichever page that was printed on.
        EXPECT_TRUE(pages[1].contains(u"\n#L#"_s + c.firstOnPage2 + u'\n')) << pages[1].toStdString();
        EXPECT_FALSE(pages[0].contains(c.firstOnPage2));
    }
}

// Sends the form's commands with bad dates and counts the previews that reach the host. 31/02/2024
// is no calendar day and gives the first message; 16/03/2024 is valid but lies one day after the
// end date, so the preview and the export each report the range.
TEST_P(BenefitsListTest, TheFormChecksItsDates)
{
    ScriptedMessages messages;
    CRepBen view;
    view.OnInitialUpdate();
    view.SetDlgItemText(CReportView::IDC_START, u"31/02/2024"_s);
    view.DoCommand(CBaseView::ID_FILE_PRINT_PREVIEW);
    view.SetDlgItemText(CReportView::IDC_START, u"16/03/2024"_s);
    view.DoCommand(CBaseView::ID_FILE_PRINT_PREVIEW);
    view.DoCommand(CBaseView::IDC_EXPORT);
    EXPECT_EQ(messages.Texts(), (QStringList{u"Invalid date."_s, u"Invalid date range."_s, u"Invalid date range."_s}));
    // The three refused commands must not have opened a preview. The count then goes to exactly 1
    // with the next command, whose start date is blank.
    EXPECT_EQ(m_host.previews, 0);
    // One date blank is allowed: the range opens at that end.
    view.SetDlgItemText(CReportView::IDC_START, QString());
    view.DoCommand(CBaseView::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(m_host.previews, 1);
    EXPECT_TRUE(view.GetReportText().contains(u"#E#Start Date: //\n"_s));
}

// GoogleTest runs the TEST_P cases of a fixture only once that fixture is instantiated, so a new
// fixture needs a line like this one after its tests.
KESTRO_ALL_BACKENDS(BenefitsListTest);

// ---- Company Car -----------------------------------------------------------------------------

class CompanyCarTest : public StaffReportsTest {
protected:
    // The cars are placed around the current day, 15/03/2024: one returned that day, one due back
    // the day after, and one without a return date. Bell, a leaver, holds a fourth car with no
    // return date, which tells a filter on cars from a filter on employees.
    void SetUp() override
    {
        StaffReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddEmployee(1, u"Ash"_s);
        AddEmployee(2, u"Bell"_s, u"D1"_s, u"L1"_s, true);
        const auto car = [this](long id, const char* issued, const char* make, const QVariant& returned) {
            Exec(
                u"INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make], [Model], [RegNo], [DateReturned]) VALUES (?, ?, ?, 'M', 'R', ?)"_s,
                {qlonglong(id), QString::fromLatin1(issued), QString::fromLatin1(make), returned});
        };
        car(1, "2010-01-01", "Ford", u"2024-03-15"_s); // returned today: not current
        car(1, "2023-06-01", "Audi", u"2024-03-16"_s); // returned tomorrow: current
        car(1, "2024-01-01", "Fiat", Null());
        car(2, "2023-07-01", "Saab", Null());
    }
};

// Covers the report's two ways of choosing cars. Without history it lists the cars held on the
// current day and ignores the dates; with history it lists the cars by their issue date within the
// range.
TEST_P(CompanyCarTest, CurrentCarsOrTheHistoryOfARange)
{
    // CheckDlgButton sets the tick and OnShowHistory is then called by hand, so that the controls
    // depending on the box follow it. The next test uses Click, which needs no second call.
    const auto history = [](CRepCar& v) {
        v.CheckDlgButton(CRepCar::IDC_SHOW_HISTORY, 1);
        v.OnShowHistory();
    };
    // The Ford shows which date the history goes by. It was returned on 15/03/2024, inside the
    // default range, but issued on 01/01/2010, so it is absent until the start date is moved back
    // to that day.
    RunCases<CRepCar>({
        {"as opened: the cars held now",
         nullptr,
         {u"~1|Ash,Ann|01/06/2023|Audi|M|R|16/03/2024|"_s, Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|01/01/2024|Fiat|M|R||"_s)}},
        {"history of the default range",
         history,
         {u"~1|Ash,Ann|01/06/2023|Audi|M|R|16/03/2024|"_s, Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|01/01/2024|Fiat|M|R||"_s)}},
        {"history from 2010",
         [&](CRepCar& v) {
             history(v);
             v.SetDlgItemText(CReportView::IDC_START, u"01/01/2010"_s);
             v.CheckDlgButton(IDC_INCLUDE_LEAVERS, 1);
         },
         {u"~1|Ash,Ann|01/01/2010|Ford|M|R|15/03/2024||"_s,
          Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|01/06/2023|Audi|M|R|16/03/2024||"_s),
          Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|01/01/2024|Fiat|M|R|||"_s), u"~2|Bell,Ann|01/07/2023|Saab|M|R||Yes|"_s}},
        {"leavers ticked, then history cleared: still counted",
         [&](CRepCar& v) {
             // The leavers box can be ticked only while history is on, and clearing history does
             // not clear it. The result is the list of current cars with Bell's Saab and the
             // leaver cell added, while the Ford, returned on the current day, stays out.
             history(v);
             v.CheckDlgButton(IDC_INCLUDE_LEAVERS, 1);
             v.CheckDlgButton(CRepCar::IDC_SHOW_HISTORY, 0);
             v.OnShowHistory();
         },
         {u"~1|Ash,Ann|01/06/2023|Audi|M|R|16/03/2024||"_s, Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|01/01/2024|Fiat|M|R|||"_s),
          u"~2|Bell,Ann|01/07/2023|Saab|M|R||Yes|"_s}},
    });
}

// Walks one view through the states of the history box. While it is clear, the dates are
// read-only, the leavers box is disabled and an emptied start date does not stop the preview; a
// click opens the controls, and the same empty date is then refused.
TEST_P(CompanyCarTest, TheHistoryBoxGovernsDatesAndEcho)
{
    ScriptedMessages messages;
    CRepCar view;
    view.OnInitialUpdate();
    EXPECT_TRUE(view.Item<QLineEdit>(CReportView::IDC_START)->isReadOnly());
    EXPECT_FALSE(view.GetDlgItem(IDC_INCLUDE_LEAVERS)->isEnabled());
    // Without history no date is checked.
    view.SetDlgItemText(CReportView::IDC_START, QString());
    ASSERT_TRUE(Preview(view));
    EXPECT_FALSE(view.GetReportText().contains(u"Historically"_s));
    view.Click(CRepCar::IDC_SHOW_HISTORY);
    EXPECT_FALSE(view.Item<QLineEdit>(CReportView::IDC_START)->isReadOnly());
    EXPECT_TRUE(view.GetDlgItem(IDC_INCLUDE_LEAVERS)->isEnabled());
    EXPECT_FALSE(Preview(view)) << "a blank date is refused with history";
    view.SetDlgItemText(CReportView::IDC_START, u"01/01/2023"_s);
    view.CheckDlgButton(IDC_INCLUDE_LEAVERS, 1);
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(
        view.GetReportText().contains(u"\n\n#E#Department: <<ALL>>\n#E#Location: <<ALL>>\n#E#Historically from 01/01/2023 to "
                                      "15/03/2024\n#E#Include Leavers\n\n#C#"_s))
        << view.GetReportText().toStdString();
    // One message in all: the first preview, with the blank date but without history, must have
    // passed silently.
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
}

// Plants line breaks, bars and repeat marks in a department name, an employee's name and the car's
// details, then reads the titles, criteria, rows and export to see that the layout still holds.
TEST_P(CompanyCarTest, ValuesNeverBreakTheirLineHideTheirCellOrShiftTheOthers)
{
    // A line break in a name would start a forged title line, a bar would shift every later
    // cell, and a repeat marker opening a value would hide its cell.
    AddDept(u"D3"_s, u"Sales|Dept\nNorth"_s);
    AddEmployee(3, u"Cox\r\n#T#Forged"_s, u"D3"_s);
    SetEmployee(3, u"[Firstname] = ?"_s, {kRepeat + u"Al"_s});
    Exec(
        u"INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make], [Model], [RegNo], [DateReturned]) VALUES (?, ?, ?, ?, ?, NULL)"_s,
        {qlonglong(3), u"2024-01-01"_s, u"Sales|Dept"_s, u"Mo\rdel\nX"_s, kRepeat + u"R1"_s});
    CRepCar view;
    view.OnInitialUpdate();
    Choose(view, CReportView::IDC_DEPT, u"D3"_s);
    ASSERT_TRUE(Preview(view));
    // The forged tag stays in the name as plain text, as a tag counts only at the start of a line.
    // The number of title lines therefore remains two.
    EXPECT_EQ(Lines(view, u"#T#"_s), (QStringList{u"Kestro 100% Test Ltd"_s, u"Company Car Report"_s}));
    // An echo line has no cells, so a bar is kept there and the line break alone becomes a space.
    // In a row the bar is replaced too: the same "Sales|Dept" prints as "Sales Dept".
    EXPECT_EQ(Lines(view, u"#E#"_s).first(), u"Department: D3 - Sales|Dept North"_s);
    // A carriage return with its line feed gives one space ("Cox #T#Forged"), and a single one of
    // either gives one as well ("Mo del X"). The repeat mark also turns into a space, which
    // explains the blank before "Al" and "R1".
    EXPECT_EQ(Lines(view), QStringList{u"~3|Cox #T#Forged, Al|01/01/2024|Sales Dept|Mo del X| R1||"_s});
    EXPECT_EQ(Exported(view), (QStringList{QString(), QString(), u"3|Cox #T#Forged, Al|01/01/2024|Sales Dept|Mo del X| R1|"_s}));
}

KESTRO_ALL_BACKENDS(CompanyCarTest);

// ---- Emergency Contact List ----------------------------------------------------------------

class EmergencyContactTest : public StaffReportsTest {
protected:
    // Ash has text in several columns of the block but not in all of their lines, and one surgery
    // line comes from the separate Employee2 table. Bell has no department and a single address
    // line, and Cole is a leaver who must not be listed.
    void SetUp() override
    {
        StaffReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddEmployee(1, u"Ash"_s);
        SetEmployee(
            1,
            u"[homeadd1] = '1 High St', [homeadd2] = 'Leeds', [homephone] = '0113', [nok1name] = 'Bob', [nok1rel] = 'Husband', "
            "[nok1homeph] = '0114', [nok2name] = 'Cy', [DoctorsName] = 'Dr Who', [SurgeryAddress1] = 'Surgery Rd'"_s,
            {});
        Exec(u"INSERT INTO [Employee2] ([empid], [SurgeryAddress3]) VALUES (1, 'Town')"_s);
        AddEmployee(2, u"Bell"_s, QString());
        SetEmployee(2, u"[homeadd1] = '2 Low St'"_s, {});
        AddEmployee(3, u"Cole"_s, u"D1"_s, u"L1"_s, true);
    }
};

// An employee prints as a block of rows in which each column holds its own lines, and a row empty
// in all columns is dropped. Ash's block shrinks to five rows; the second surgery address is
// empty, so "Town" follows "Surgery Rd" directly.
TEST_P(EmergencyContactTest, BlocksKeepOnlyLinesWithText)
{
    const QStringList ash{u"~1|Ash,Ann|1 High St|Bob (Husband)|Cy|Dr Who|"_s, u"||Leeds|||Surgery Rd|"_s, u"|||||Town|"_s,
                          u"|||0114 (Home)|||"_s, u"||0113||||"_s};
    RunCases<CRepEmr>({
        {"every current employee", nullptr, ash + QStringList{u"~2|Bell,Ann|2 Low St||||"_s}},
        {"<<BLANK>> department",
         [](CRepEmr& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); },
         {u"~2|Bell,Ann|2 Low St||||"_s}},
    });
}

// Tries the height at which Bell's block just fits under Ash's and one unit less. A block is
// measured as a whole before it is printed, so it moves to the next page entire and is not split.
TEST_P(EmergencyContactTest, ABlockThatReachesTheFooterStartsANewPageWhole)
{
    // Ash's block counts 4 kept lines plus three; Bell's three normal heights.
    const int header = 2 * T + 2 * E + 2 * L + L;
    const int afterAsh = header + 7 * L;
    // Bell's block needs 3 * L and the footer 4 * L, so afterAsh + 7 * L is the smallest page that
    // holds both employees. At one unit less the report takes a second page.
    for (const int pageHeight : {afterAsh + 3 * L + 4 * L, afterAsh + 3 * L + 4 * L - 1}) {
        CRepEmr view;
        view.OnInitialUpdate();
        ASSERT_TRUE(Preview(view, pageHeight));
        const bool fits = pageHeight == afterAsh + 7 * L;
        EXPECT_EQ(view.m_nMaxPage, fits ? 1 : 2) << pageHeight;
        if (!fits) {
            // The whole block after the repeated titles and heading.
            const QString page2 = Pages(view).value(1);
            EXPECT_TRUE(page2.startsWith(u"#T#Kestro 100% Test Ltd\n#T#Emergency Contact List\n\n\n#C#"_s))
                << page2.toStdString();
            // The page ends with the heading's last comma, Bell's row and a blank line, so nothing
            // of Ash's block has been carried over. The blank line closes a block even when no
            // other follows.
            EXPECT_TRUE(page2.endsWith(u",\n#L#~2|Bell,Ann|2 Low St||||\n\n"_s)) << page2.toStdString();
        }
    }
    // The landscape preparation turns the default printer and the end turns it back.
    CRepEmr view;
    CPrintInfo info;
    CRecordingDC dc;
    CBaseView& base = view;
    base.OnPreparePrinting(&info);
    // The orientation belongs to the host's printer, which all reports share, so a landscape
    // report that did not turn it back would change how the next one prints. OnEndPrinting has to
    // follow each OnPreparePrinting for this reason.
    EXPECT_EQ(CReportHost::Get().PrinterOrientation(), QPageLayout::Landscape);
    base.OnEndPrinting(&dc, &info);
    EXPECT_EQ(CReportHost::Get().PrinterOrientation(), QPageLayout::Portrait);
}

KESTRO_ALL_BACKENDS(EmergencyContactTest);

// ---- Length of Service -------------------------------------------------------------------

class LengthOfServiceTest : public StaffReportsTest {
protected:
    // The start dates are chosen against the current day, 15/03/2024: exactly a year before, in
    // the middle of a month, in the future, and none at all. Eve has the longest service but is a
    // leaver, so she would show up at the top of the order and in the average if leavers were let
    // in.
    void SetUp() override
    {
        StaffReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto add = [this](long id, const char* name, const QString& dept, const QVariant& started, bool left = false) {
            AddEmployee(id, QString::fromLatin1(name), dept, u"L1"_s, left);
            SetEmployee(id, u"[dateemploy] = ?"_s, {started});
        };
        add(1, "Ash", u"D1"_s, u"2023-03-15"_s);
        add(2, "Bell", u"D1"_s, u"2023-04-20"_s);
        add(3, "Cole", u"D1"_s, u"2024-05-01"_s);
        add(4, "Dunn", u"D1"_s, Null()); // no start date: shown, not averaged
        add(5, "Eve", u"D1"_s, u"2000-01-01"_s, true);
        add(6, "Fox", QString(), u"2020-01-01"_s);
        add(7, "Gray", u""_s, u"2022-03-01"_s);
    }
};

// Checks the printed lengths, both orders and the average line. Ordering by service puts the
// earliest start first, with Dunn, who has no start date, ahead of everyone.
TEST_P(LengthOfServiceTest, LengthsOrderAndAverage)
{
    // A length reads as years, a point, then months, so it is not a decimal: 0.11 is eleven months
    // and 4.2 is four years and two months. Months count by the calendar: Bell started on
    // 20/04/2023 and has eleven by 15/03/2024, though the 20th is not reached. Cole's start in the
    // future gives 0.0.
    const QString ash = u"~1|Ash,Ann|15/03/2023|~1.0|"_s, bell = u"~2|Bell,Ann|20/04/2023|~0.11|"_s,
                  cole = u"~3|Cole,Ann|01/05/2024|~0.0|"_s, dunn = u"~4|Dunn,Ann|||"_s, fox = u"~6|Fox,Ann|01/01/2020|~4.2|"_s,
                  gray = u"~7|Gray,Ann|01/03/2022|~2.0|"_s;
    RunCases<CRepLOS>({
        {"by employee number", nullptr, {ash, bell, cole, dunn, fox, gray}},
        {"by length of service",
         [](CRepLOS& v) { v.CheckDlgButton(CRepLOS::IDC_SORT_BY_SERVICE, 1); },
         {dunn, fox, gray, ash, bell, cole}},
        {"<<BLANK>> is NULL or empty", [](CRepLOS& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); }, {fox, gray}},
        {"no one", [](CRepLOS& v) { Choose(v, CReportView::IDC_LOC, kBlankChoice); }, {}},
    });
    CRepLOS view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    // (12 + 11 + 0 + 50 + 24) / 5 = 19.4 months.
    EXPECT_TRUE(view.GetReportText().endsWith(u"#L#~7|Gray,Ann|01/03/2022|~2.0|\n\n#B#|Average Length of Service||~1.7|\n"_s));
    Choose(view, CReportView::IDC_LOC, kBlankChoice);
    ASSERT_TRUE(Preview(view));
    // With no one listed there is nothing to divide by, and the average line is left out
    // altogether.
    EXPECT_TRUE(Lines(view, u"#B#"_s).isEmpty());
}

// A profile that hides the Work page sees the start dates empty, and no order of them either:
// the choice is disabled, and a tick left in it sorts by employee number.
TEST_P(LengthOfServiceTest, AProfileThatHidesTheStartDatesIsNotOrderedByThem)
{
    AddRestrictedUser(u"NOWORK"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& set) { set.SetFlag("Work", 1); });
    SignOn(u"NOWORK"_s);
    CRepLOS view;
    view.OnInitialUpdate();
    EXPECT_FALSE(view.GetDlgItem(CRepLOS::IDC_SORT_BY_SERVICE)->isEnabled());
    // The tick is set from code although the box is disabled, which imitates one left in it. The
    // report must therefore look at the user's access and not at the box alone.
    view.CheckDlgButton(CRepLOS::IDC_SORT_BY_SERVICE, 1);
    ASSERT_TRUE(Preview(view));
    // Ordered by service the numbers would run 4, 6, 7, 1, 2, 3 and give away who started first.
    // They run by employee number instead, and neither the echo line nor the average appears,
    // since both would speak of the hidden dates.
    EXPECT_EQ(Lines(view),
              (QStringList{u"~1|Ash,Ann|||"_s, u"~2|Bell,Ann|||"_s, u"~3|Cole,Ann|||"_s, u"~4|Dunn,Ann|||"_s, u"~6|Fox,Ann|||"_s,
                           u"~7|Gray,Ann|||"_s}));
    EXPECT_FALSE(view.GetReportText().contains(u"In Order of Length of Service"_s));
    EXPECT_TRUE(Lines(view, u"#B#"_s).isEmpty());
}

KESTRO_ALL_BACKENDS(LengthOfServiceTest);

// ---- Notes --------------------------------------------------------------------------------

class NotesReportTest : public StaffReportsTest {
protected:
    // Notes 1 and 2 lie on the first and last day of the default range and note 3 one day before
    // it. Note 2 is long enough to need wrapping, note 4 belongs to a leaver, and note 5 has
    // neither category nor text.
    void SetUp() override
    {
        StaffReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [v-NotesCat] ([keyfield]) VALUES ('GEN')"_s);
        Exec(u"INSERT INTO [v-NotesCat] ([keyfield]) VALUES ('MED')"_s);
        AddEmployee(1, u"Ash"_s);
        AddEmployee(2, u"Bell"_s, u"D1"_s, u"L1"_s, true);
        AddEmployee(3, u"Cole"_s, u"D2"_s);
        const auto note = [this](long id, long emp, const char* date, const QVariant& category, const QString& text) {
            Exec(u"INSERT INTO [e-Notes] ([NoteID], [empid], [ndate], [NCat], [Details]) VALUES (?, ?, ?, ?, ?)"_s,
                 {qlonglong(id), qlonglong(emp), QString::fromLatin1(date), category, text});
        };
        note(1, 1, "2023-03-16", u"GEN"_s, u"First note"_s);
        note(2, 1, "2024-03-15", u"MED"_s, QString(250, u'a'));
        note(3, 1, "2023-03-15", u"GEN"_s, u"Outside"_s);
        note(4, 2, "2023-05-01", u"GEN"_s, u"Leaver note"_s);
        note(5, 3, "2023-06-01", Null(), QString());
    }
};

// A note prints as one row with its employee, date and category, followed by its text on rows that
// open with an empty cell and a ^ mark. The cases narrow the notes by category, department and
// leavers together.
TEST_P(NotesReportTest, NotesByRangeCategoryAndLeavers)
{
    const QStringList first{u"~1|Ash,Ann|16/03/2023|GEN|"_s, u"|^First note|"_s};
    // The text breaks after 110 characters when it has no space to break at: 250 letters give rows
    // of 110, 110 and 30. A note without text, like Cole's, has no text row at all.
    const QStringList second{u"|^"_s + QString(110, u'a') + u'|', u"|^"_s + QString(110, u'a') + u'|',
                             u"|^"_s + QString(30, u'a') + u'|'};
    RunCases<CRepNotes>({
        {"every category", nullptr,
         first + QStringList{Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|15/03/2024|MED|"_s)} + second
             + QStringList{u"~3|Cole,Ann|01/06/2023||"_s}},
        {"one category", [](CRepNotes& v) { Choose(v, CRepNotes::IDC_CATEGORY, u"MED"_s); },
         QStringList{u"~1|Ash,Ann|15/03/2024|MED|"_s} + second},
        {"with leavers",
         [](CRepNotes& v) {
             v.CheckDlgButton(CRepNotes::IDC_NOTES_LEAVERS, 1);
             Choose(v, CReportView::IDC_DEPT, u"D1"_s);
             Choose(v, CRepNotes::IDC_CATEGORY, u"GEN"_s);
         },
         {u"~1|Ash,Ann|16/03/2023|GEN||"_s, u"|^First note|"_s, u"~2|Bell,Ann|01/05/2023|GEN|Yes|"_s, u"|^Leaver note|"_s}},
    });
}

// The last argument of AddUser lists the note categories hidden from the user. Ash's MED note
// disappears with its text rows, while Cole's note, which has no category, is still shown.
TEST_P(NotesReportTest, AProfileThatHidesACategoryHidesItsNotes)
{
    AddUser(u"RU"_s, 0, {{kAllCode, kAllCode}}, {u"MED"_s});
    SignOn(u"RU"_s);
    CRepNotes view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view), (QStringList{u"~1|Ash,Ann|16/03/2023|GEN|"_s, u"|^First note|"_s, u"~3|Cole,Ann|01/06/2023||"_s}));
}

// Unlike the benefits list, where a blank date opens the range at that end, this report refuses to
// run without both dates.
TEST_P(NotesReportTest, BothDatesAreRequired)
{
    ScriptedMessages messages;
    CRepNotes view;
    view.OnInitialUpdate();
    view.SetDlgItemText(CReportView::IDC_END, QString());
    EXPECT_FALSE(Preview(view));
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
}

KESTRO_ALL_BACKENDS(NotesReportTest);

// ---- Leaver Analysis and its summary ------------------------------------------------------

class LeaverReportsTest : public StaffReportsTest {
protected:
    // Six of the nine employees left within the default range, two of them on its first and last
    // day. The other three each fail one condition: no leaver flag, no leaving date, or a date one
    // day too early.
    void SetUp() override
    {
        StaffReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The start date defaults to a null QVariant of string type, so it is stored as NULL and
        // prints as an empty cell. In the expected rows Ash alone has one.
        const auto leaver = [this](long id, const char* name, const QString& dept, bool left, const QVariant& dateLeft,
                                   const QVariant& reason, const QVariant& started = QVariant(QMetaType(QMetaType::QString))) {
            AddEmployee(id, QString::fromLatin1(name), dept, u"L1"_s, left);
            SetEmployee(id, u"[dateleft] = ?, [leavereas] = ?, [dateemploy] = ?"_s, {dateLeft, reason, started});
        };
        leaver(1, "Ash", u"D1"_s, true, u"2023-06-01"_s, u"Moved"_s, u"2020-01-01"_s);
        leaver(2, "Bell", u"D1"_s, true, u"2024-03-15"_s, Null());
        leaver(3, "Cole", u"D1"_s, true, u"2023-03-16"_s, u""_s);
        leaver(4, "Dunn", u"D9"_s, true, u"2023-08-01"_s, u"Moved"_s);
        leaver(5, "Eve", QString(), true, u"2023-09-01"_s, u"Retired"_s);
        leaver(6, "Fox", u""_s, true, u"2023-10-01"_s, Null());
        leaver(7, "Gray", u"D1"_s, false, u"2023-10-01"_s, u"Moved"_s); // not flagged: never a leaver
        leaver(8, "Hunt", u"D1"_s, true, Null(), u"Moved"_s);           // no leaving date
        leaver(9, "Ives", u"D1"_s, true, u"2023-03-15"_s, u"Moved"_s);  // a day before
    }
};

// The rows follow the leaving date and not the employee number: Cole, who left on the first day of
// the range, comes before Ash. A leaver without a reason is listed with an empty cell.
TEST_P(LeaverReportsTest, LeaversInOrderOfLeaving)
{
    RunCases<CRepLeaver>({
        {"every leaver of the range",
         nullptr,
         {u"~3|Cole,Ann||16/03/2023||"_s, u"~1|Ash,Ann|01/01/2020|01/06/2023|Moved|"_s, u"~4|Dunn,Ann||01/08/2023|Moved|"_s,
          u"~5|Eve,Ann||01/09/2023|Retired|"_s, u"~6|Fox,Ann||01/10/2023||"_s, u"~2|Bell,Ann||15/03/2024||"_s}},
        {"<<BLANK>> department",
         [](CRepLeaver& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); },
         {u"~5|Eve,Ann||01/09/2023|Retired|"_s, u"~6|Fox,Ann||01/10/2023||"_s}},
    });
}

// Runs the summary at company level, at department level and over an empty range on one view, so
// settings carry over from one preview to the next and the order of the steps matters.
TEST_P(LeaverReportsTest, SummaryCountsByReasonAtEachLevel)
{
    CRepLeaverSummary view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    // NULL and empty reasons count as one "<<BLANK>>" row.
    EXPECT_EQ(Lines(view), (QStringList{u"<<BLANK>>|~3|"_s, u"Moved|~2|"_s, u"Retired|~1|"_s}));
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|>6|"_s});
    // "<<BLANK>>" is a text like any other in the export; only the total loses its mark.
    EXPECT_EQ(Exported(view), (QStringList{QString(), QString(), u"<<BLANK>>|3"_s, u"Moved|2"_s, u"Retired|1"_s, u"|6"_s}));
    EXPECT_TRUE(view.GetReportText().contains(
        u"#E#End Date: 15/03/2024\n#E#Company Level\n\n#C#Leaving Reason               ,Number of Leavers ,\n"_s));

    view.Click(CRepLeaverSummary::IDC_LEVEL_DEPT);
    ASSERT_TRUE(Preview(view));
    // Within a department its name stands on the first row alone and the other rows open with an
    // empty cell. Leavers 5 and 6, with NULL and empty department, form one "<<BLANK>>" group. D9
    // has no entry among the departments, so nothing follows its dash.
    EXPECT_EQ(Lines(view),
              (QStringList{u"<<BLANK>>|<<BLANK>>|~1|"_s, u"|Retired|~1|"_s, u"D1 - Sales|<<BLANK>>|~2|"_s, u"|Moved|~1|"_s,
                           u"D9 - |Moved|~1|"_s, u"<<BLANK>>|~3|"_s, u"Moved|~2|"_s, u"Retired|~1|"_s}));
    // The department level adds a second table that sums the same leavers by reason, with its own
    // heading. The grand total of 6 is printed once, after that table, and not once for each.
    EXPECT_TRUE(view.GetReportText().contains(u"\n\n#S#Company Totals\n\n#C#Leaving Reason"_s));
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|>6|"_s});

    // A range without leavers: the heading and a total of 0.
    view.SetDlgItemText(CReportView::IDC_START, u"01/01/2000"_s);
    view.SetDlgItemText(CReportView::IDC_END, u"31/12/2000"_s);
    view.Click(CRepLeaverSummary::IDC_LEVEL_COMPANY);
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(Lines(view).isEmpty());
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|>0|"_s});
}

// A profile that hides the departments gets the company's figures when it asks for the
// department level, and the heading says so: the figures are not given as the departments'.
TEST_P(LeaverReportsTest, SummaryOfAHiddenLevelIsTheCompanysAndSaysSo)
{
    // The third argument is the user's access by department and location, here all of both. It is
    // the profile flag on the Work page that hides the departments, so the user may see every
    // leaver but not the grouping.
    AddRestrictedUser(u"NOWK"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& set) { set.SetFlag("Work", 1); });
    SignOn(u"NOWK"_s);
    CRepLeaverSummary view;
    view.OnInitialUpdate();
    view.Click(CRepLeaverSummary::IDC_LEVEL_DEPT);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view), (QStringList{u"<<BLANK>>|~3|"_s, u"Moved|~2|"_s, u"Retired|~1|"_s}));
    EXPECT_TRUE(view.GetReportText().contains(u"#E#Company Level\n"_s)) << view.GetReportText().toStdString();
    EXPECT_FALSE(view.GetReportText().contains(u"Department Level"_s));
}

// Uses a page so low that the department table spans several pages, and checks that each later
// page opens with the titles and the heading of the table it continues.
TEST_P(LeaverReportsTest, SummaryPagesRepeatTheTableUnderWay)
{
    CRepLeaverSummary view;
    view.OnInitialUpdate();
    view.Click(CRepLeaverSummary::IDC_LEVEL_DEPT);
    // Room for the first page's header, the heading and two rows.
    const int header = 2 * T + 3 * E + 2 * L;
    // The height is the header, one heading, two rows, the four footer lines and one line more.
    // Later pages have no echo lines and so take a few more rows.
    ASSERT_TRUE(Preview(view, header + L + 2 * L + 4 * L + L));
    const QStringList pages = Pages(view);
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(view.m_nMaxPage, pages.size());
    EXPECT_TRUE(pages[1].startsWith(u"#T#Kestro 100% Test Ltd\n#T#Leaver Analysis Summary Report\n\n\n#C#Department"_s))
        << pages[1].toStdString();
    // Every row printed once, whatever the breaks.
    EXPECT_EQ(Lines(view).size(), 8);
}

KESTRO_ALL_BACKENDS(LeaverReportsTest);

// ---- Phone lists ------------------------------------------------------------------------

class PhoneListTest : public StaffReportsTest {
protected:
    // Employee 7 has the highest number but the first name in the alphabet, so the two sort orders
    // differ. Fox's extension is NULL and Abel's is an empty string: both count as having none.
    void SetUp() override
    {
        StaffReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto add = [this](long id, const char* name, const QString& dept, const QVariant& ext, bool left = false) {
            AddEmployee(id, QString::fromLatin1(name), dept, u"L1"_s, left);
            // The mobile number is derived from the extension, "07" in front of it, so 201 gives
            // 07201. An empty extension still gives "07", which is why Abel prints with that
            // number, while a NULL one leaves both columns NULL.
            SetEmployee(id, u"[intextno] = ?, [portno] = ?"_s, {ext, ext.isNull() ? Null() : QVariant(u"07"_s + ext.toString())});
        };
        add(1, "Ash", u"D1"_s, u"201"_s);
        add(2, "Bell", u"D2"_s, u"202"_s);
        add(3, "Cole", QString(), u"203"_s);
        add(4, "Dunn", u""_s, u"204"_s);
        add(5, "Eve", u"D1"_s, u"205"_s, true);
        add(6, "Fox", u"D1"_s, Null());
        add(7, "Abel", u"D9"_s, u""_s);
    }
};

// As opened, the list leaves out the leaver and the two employees without an extension. Sorting by
// name also moves the name to the first column, ahead of the number.
TEST_P(PhoneListTest, InternalPhoneList)
{
    RunCases<CRepPhone>({
        {"by number, with an extension",
         nullptr,
         {u"~1|Ash,Ann|201|07201|D1 - Sales|L1 - Leeds|"_s, u"~2|Bell,Ann|202|07202|D2 - Stores|L1 - Leeds|"_s,
          u"~3|Cole,Ann|203|07203||L1 - Leeds|"_s, u"~4|Dunn,Ann|204|07204||L1 - Leeds|"_s}},
        {"by name, everyone",
         [](CRepPhone& v) {
             v.Click(CRepPhone::IDC_SORT_NAME);
             v.CheckDlgButton(CRepPhone::IDC_INCLUDE_NO_EXTENSION, 1);
             Choose(v, CReportView::IDC_LOC, u"L1"_s);
         },
         {u"Abel,Ann|~7||07|D9 - |L1 - Leeds|"_s, u"Ash,Ann|~1|201|07201|D1 - Sales|L1 - Leeds|"_s,
          u"Bell,Ann|~2|202|07202|D2 - Stores|L1 - Leeds|"_s, u"Cole,Ann|~3|203|07203||L1 - Leeds|"_s,
          u"Dunn,Ann|~4|204|07204||L1 - Leeds|"_s, u"Fox,Ann|~6|||D1 - Sales|L1 - Leeds|"_s}},
        {"<<BLANK>> department",
         [](CRepPhone& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); },
         {u"~3|Cole,Ann|203|07203||L1 - Leeds|"_s, u"~4|Dunn,Ann|204|07204||L1 - Leeds|"_s}},
    });
}

// ---- a report's statement away from the window's thread ------------------------------------

namespace {

// The phone list's statement, watched on the thread that runs it: there it queues a use of the
// same connection on the window's thread (as a timer or a posted call would meet it while the
// window turns) and goes on only once that use has found the connection lent to it.
struct AwayWatch {
    CDatabase* db = nullptr;
    int waitsBefore = 0;
    std::atomic<bool> queued{false};
    QThread* ranOn = nullptr;
    bool useWaited = false;
    QVariant counted; // what the queued use read
};
// The observer is a plain function pointer and cannot carry the watch with it, so it finds it
// here. It is null outside the one test that sets it.
AwayWatch* g_away = nullptr;

void QueueAUseWhileAway(const QString& sql, const QVariantList&)
{
    AwayWatch* watch = g_away;
    // The exchange stands last on purpose: it is reached only for the phone list's statement on
    // another thread, so earlier statements cannot use up the single turn. It also keeps the
    // queued count from being queued again.
    if (!watch || !sql.contains(u"portno"_s) || QThread::currentThread() == qApp->thread() || watch->queued.exchange(true))
        return;
    watch->ranOn = QThread::currentThread();
    CDatabase* db = watch->db;
    // The queued connection hands the lambda to the window's thread, which runs it when it next
    // turns its events. Both pointers are captured by value because this function's locals may be
    // gone by then.
    QMetaObject::invokeMethod(
        qApp, [watch, db] { watch->counted = db->ScalarQuery(u"SELECT COUNT(*) FROM [Employee]"_s); }, Qt::QueuedConnection);
    // Bounded only so that a use that does not wait fails the test rather than hangs it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // LentWaits goes up when a use finds the connection lent out. Holding the statement back until
    // then makes the overlap certain instead of a matter of timing; after the 60 seconds useWaited
    // stays false and the test fails.
    while (db->LentWaits() == watch->waitsBefore && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    watch->useWaited = db->LentWaits() > watch->waitsBefore;
}

} // namespace

// The report's statement runs on a thread of its own on the session's connection, while the
// window's thread turns; a use of that connection from the window's thread meanwhile waits for
// the statement to give it back, and then reads what is stored, and the report's rows are the
// same.
TEST_P(PhoneListTest, TheStatementRunsAwayFromTheWindowAndAUseMeanwhileWaitsForIt)
{
    AwayWatch watch;
    watch.db = CAppDatabase::Get(false);
    watch.waitsBefore = watch.db->LentWaits();
    g_away = &watch;
    // The watch is filled in and published before the observer is installed, since a statement may
    // reach the observer from then on.
    StatementCount::SetObserver(&QueueAUseWhileAway);
    // The destructor undoes this even when an ASSERT leaves the test early. It removes the
    // observer before clearing the pointer it reads, and as unwatch is declared after watch it is
    // destroyed first, while the watch still exists.
    struct Unwatch {
        ~Unwatch()
        {
            StatementCount::SetObserver(nullptr);
            g_away = nullptr;
        }
    } unwatch;

    CRepPhone view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view),
              (QStringList{u"~1|Ash,Ann|201|07201|D1 - Sales|L1 - Leeds|"_s, u"~2|Bell,Ann|202|07202|D2 - Stores|L1 - Leeds|"_s,
                           u"~3|Cole,Ann|203|07203||L1 - Leeds|"_s, u"~4|Dunn,Ann|204|07204||L1 - Leeds|"_s}));
    ASSERT_TRUE(watch.queued);
    EXPECT_NE(watch.ranOn, qApp->thread());
    EXPECT_TRUE(watch.useWaited);
    // The count takes in the whole table, leavers and employees without an extension included, so
    // it is 7 while the report lists four rows. A use that never ran would leave the value empty
    // and read as 0.
    EXPECT_EQ(watch.counted.toLongLong(), 7);
}

// A statement the database refuses on the thread it runs on is shown in the database's words on
// the window's thread, no row is given, and the connection is back for what follows.
TEST_P(PhoneListTest, ARefusedStatementIsShownInTheDatabasesWordsAndTheConnectionComesBack)
{
    ScriptedMessages messages;
    // The row callback fails the test if it is called at all, so a refused statement must return
    // false without handing over a single row.
    EXPECT_FALSE(CReportView::RunQuery(u"SELECT [nosuchcolumn] FROM [Employee]"_s, {}, [](const CReportRow&) { ADD_FAILURE(); }));
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts()[0].contains(u"nosuchcolumn"_s, Qt::CaseInsensitive)) << messages.Texts()[0].toStdString();

    int rows = 0;
    EXPECT_TRUE(
        CReportView::RunQuery(u"SELECT [empid] FROM [Employee] ORDER BY [empid]"_s, {}, [&rows](const CReportRow&) { ++rows; }));
    // The second query goes through the same path as the refused one, and the count after it uses
    // the connection directly. Both work, and no second message has appeared, so the failure left
    // nothing behind.
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(CAppDatabase::Get(false)->ScalarQuery(u"SELECT COUNT(*) FROM [Employee]"_s).toLongLong(), 7);
    EXPECT_EQ(messages.Texts().size(), 1);
}

// Checks the grouped list: which employees fall into a group, how groups are separated, and the
// switch to locations. Unlike the internal phone list it includes leavers, so Eve appears under
// D1.
TEST_P(PhoneListTest, PhoneListByDepartmentGroupsAndBreaks)
{
    const QString blank3 = u"<<BLANK>>|~3|Cole,Ann|203|07203|"_s, blank4 = Repeated(u"<<BLANK>>|~4|Dunn,Ann|204|07204|"_s),
                  d1 = u"D1 - Sales|~1|Ash,Ann|201|07201|"_s, d1Leaver = Repeated(u"D1 - Sales|~5|Eve,Ann|205|07205|"_s),
                  d2 = u"D2 - Stores|~2|Bell,Ann|202|07202|"_s;
    RunCases<CRepPhoneDeptLoc>({
        {"every department, no breaks", nullptr, {blank3, blank4, d1, d1Leaver, d2}},
        {"page breaks: a page a group",
         [](CRepPhoneDeptLoc& v) { v.Click(CRepPhoneDeptLoc::IDC_BREAK_PAGE); },
         {blank3, blank4, d1, d1Leaver, d2},
         3},
        {"only <<BLANK>>, by name",
         [](CRepPhoneDeptLoc& v) {
             for (const QString& code : {u"D1"_s, u"D2"_s})
                 v.SetTicked(CRepPhoneDeptLoc::IDC_DEPT_LIST, code, false);
             v.Click(CRepPhoneDeptLoc::IDC_SORT_NAME);
         },
         {u"<<BLANK>>|Cole,Ann|~3|203|07203|"_s, Repeated(u"<<BLANK>>|Dunn,Ann|~4|204|07204|"_s)}},
        {"by location, everyone",
         [](CRepPhoneDeptLoc& v) {
             v.Click(CRepPhoneDeptLoc::IDC_BY_LOC);
             v.CheckDlgButton(CRepPhoneDeptLoc::IDC_INCLUDE_NO_EXTENSION, 1);
         },
         {u"L1 - Leeds|~1|Ash,Ann|201|07201|"_s, Repeated(u"L1 - Leeds|~2|Bell,Ann|202|07202|"_s),
          Repeated(u"L1 - Leeds|~3|Cole,Ann|203|07203|"_s), Repeated(u"L1 - Leeds|~4|Dunn,Ann|204|07204|"_s),
          Repeated(u"L1 - Leeds|~5|Eve,Ann|205|07205|"_s), Repeated(u"L1 - Leeds|~6|Fox,Ann|||"_s),
          Repeated(u"L1 - Leeds|~7|Abel,Ann||07|"_s)}},
    });
    CRepPhoneDeptLoc view;
    view.OnInitialUpdate();
    view.Click(CRepPhoneDeptLoc::IDC_BREAK_LINE);
    ASSERT_TRUE(Preview(view));
    // Line breaks go between groups only. There is no blank line before the first group or after
    // the last, and rows of the same group follow each other directly.
    EXPECT_TRUE(view.GetReportText().contains(
        u"\n#C#Department                              ,Employee ID ,Employee Name                    ,Extension    ,"
        "Mobile                     ,\n#L#"_s
        + blank3 + u'\n' + u"#L#"_s + blank4 + u"\n\n#L#"_s + d1 + u'\n'))
        << view.GetReportText().toStdString();
    EXPECT_TRUE(view.GetReportText().endsWith(d1Leaver + u"\n\n#L#"_s + d2 + u'\n'));
}

// Unticks all entries of the list in use and expects a refusal with a message that names that
// grouping. The list of the other grouping is disabled and does not count until its button is
// clicked.
TEST_P(PhoneListTest, AGroupingWithNothingTickedIsRefused)
{
    ScriptedMessages messages;
    CRepPhoneDeptLoc view;
    view.OnInitialUpdate();
    EXPECT_TRUE(view.GetDlgItem(CRepPhoneDeptLoc::IDC_DEPT_LIST)->isEnabled());
    EXPECT_FALSE(view.GetDlgItem(CRepPhoneDeptLoc::IDC_LOC_LIST)->isEnabled());
    for (const QString& code : {kBlankChoice, u"D1"_s, u"D2"_s})
        view.SetTicked(CRepPhoneDeptLoc::IDC_DEPT_LIST, code, false);
    EXPECT_FALSE(Preview(view));
    view.Click(CRepPhoneDeptLoc::IDC_BY_LOC);
    view.SetTicked(CRepPhoneDeptLoc::IDC_LOC_LIST, u"L1"_s, false);
    view.SetTicked(CRepPhoneDeptLoc::IDC_LOC_LIST, kBlankChoice, false);
    EXPECT_FALSE(Preview(view));
    EXPECT_EQ(messages.Texts(), (QStringList{u"There are no departments selected."_s, u"There are no locations selected."_s}));
}

KESTRO_ALL_BACKENDS(PhoneListTest);

// ---- Access, preview and the report file -----------------------------------------------------

// A profile hiding the Work page: the phone lists print no extension, department or location
// (the department list heads its one group empty), while the user's department access still
// chooses the employees; the lists offer "<<ALL>>" alone, which cannot be unticked, as ticking
// each department in turn would tell who is in which. A hidden extension chooses no one: those
// without one are listed too.
TEST_P(PhoneListTest, AHiddenWorkPageListsItsEmployeesWithoutItsValues)
{
    AddRestrictedUser(u"WK"_s, 0, {{u"D1"_s, kAllCode}}, [](CProfileSet& set) { set.SetFlag(u"Work"_s, 1); });
    SignOn(u"WK"_s);

    CRepPhone phone;
    phone.OnInitialUpdate();
    ASSERT_TRUE(Preview(phone));
    // Fox appears although the box for employees without an extension is not ticked; leaving Fox
    // out would reveal that the hidden cell is empty. The mobile number is still printed, as the
    // profile does not hide it.
    EXPECT_EQ(Lines(phone), (QStringList{u"~1|Ash,Ann||07201|||"_s, u"~6|Fox,Ann|||||"_s}));

    CRepPhoneDeptLoc byDept;
    byDept.OnInitialUpdate();
    ASSERT_TRUE(Preview(byDept));
    EXPECT_EQ(Lines(byDept),
              (QStringList{u"|~1|Ash,Ann||07201|"_s, Repeated(u"|~5|Eve,Ann||07205|"_s), Repeated(u"|~6|Fox,Ann|||"_s)}));
    for (const int id : {CRepPhoneDeptLoc::IDC_DEPT_LIST, CRepPhoneDeptLoc::IDC_LOC_LIST}) {
        const auto* list = byDept.Item<QListWidget>(id);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), kAllChoice);
        EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsUserCheckable);
    }
    byDept.Click(CRepPhoneDeptLoc::IDC_BY_LOC);
    ASSERT_TRUE(Preview(byDept));
    // Grouping by location gives the same rows as grouping by department: both values are hidden,
    // so there is one group with an empty heading in either case.
    EXPECT_EQ(Lines(byDept),
              (QStringList{u"|~1|Ash,Ann||07201|"_s, Repeated(u"|~5|Eve,Ann||07205|"_s), Repeated(u"|~6|Fox,Ann|||"_s)}));
}

// The list by department, for a profile hiding the department: its rows follow what the user
// sees (the number, or the name), never the department, so that who shares one cannot be read
// off the order. Two different departments planted give the same list; ADMIN's follows them.
TEST_P(PhoneListTest, AHiddenDepartmentOrdersNothing)
{
    AddRestrictedUser(u"WK"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& set) { set.SetFlag(u"Work"_s, 1); });
    // Signs on and opens a new view for each run, so that access is read for the user given.
    // EXPECT is used on the preview because an ASSERT cannot leave a function that returns a
    // value.
    const auto run = [this](const QString& user, bool byName) {
        SignOn(user);
        CRepPhoneDeptLoc view;
        view.OnInitialUpdate();
        if (byName)
            view.Click(CRepPhoneDeptLoc::IDC_SORT_NAME);
        EXPECT_TRUE(Preview(view));
        return Lines(view);
    };
    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "by name" : "by number");
        // Both departments are set afresh at the start of each round, since the round before ended
        // with them exchanged.
        SetEmployee(1, u"[DeptCode] = 'D2'"_s, {});
        SetEmployee(2, u"[DeptCode] = 'D1'"_s, {});
        const QStringList admin = run(u"ADMIN"_s, byName);
        const QStringList hidden = run(u"WK"_s, byName);
        SetEmployee(1, u"[DeptCode] = 'D1'"_s, {});
        SetEmployee(2, u"[DeptCode] = 'D2'"_s, {});
        // This guards the test itself: the planting has to matter to someone. By number ADMIN
        // first gets 3, 4, 2, 5, 1, and after the exchange 3, 4, 1, 5, 2, so an unchanged list for
        // the other user means something.
        EXPECT_NE(run(u"ADMIN"_s, byName), admin) << "the planted departments order ADMIN's list";
        EXPECT_EQ(run(u"WK"_s, byName), hidden);
        QStringList ids;
        for (const QString& line : hidden)
            ids << line.section(u'|', byName ? 2 : 1, byName ? 2 : 1);
        EXPECT_EQ(ids,
                  byName ? (QStringList{u"~7"_s, u"~1"_s, u"~2"_s, u"~3"_s, u"~4"_s, u"~5"_s, u"~6"_s})
                         : (QStringList{u"~1"_s, u"~2"_s, u"~3"_s, u"~4"_s, u"~5"_s, u"~6"_s, u"~7"_s}));
    }
}

// Gives one user access to D1 and to security level 2 and above, and looks at three reports. The
// data is arranged so that one leaver is kept out by department and another by level.
TEST_P(PhoneListTest, ARestrictedUserSeesOnlyTheirEmployeesInEveryReport)
{
    // D1 only, and only employees at security level 2 or above.
    AddUser(u"RU"_s, 2, {{u"D1"_s, kAllCode}});
    SetEmployee(1, u"[SecLevel] = 3"_s, {});
    SetEmployee(6, u"[SecLevel] = 1"_s, {});
    Exec(u"UPDATE [Employee] SET [left] = ?, [dateleft] = '2024-01-01' WHERE [empid] IN (6, 2)"_s, {true});
    SignOn(u"RU"_s);

    CRepPhone phone;
    phone.OnInitialUpdate();
    // With this box ticked in both phone lists, the lack of an extension cannot be what keeps Fox
    // out. In the list by department, which includes leavers, that leaves the security level as
    // the reason.
    phone.CheckDlgButton(CRepPhone::IDC_INCLUDE_NO_EXTENSION, 1);
    ASSERT_TRUE(Preview(phone));
    EXPECT_EQ(Lines(phone), QStringList{u"~1|Ash,Ann|201|07201|D1 - Sales|L1 - Leeds|"_s});

    CRepPhoneDeptLoc byDept;
    byDept.OnInitialUpdate();
    byDept.CheckDlgButton(CRepPhoneDeptLoc::IDC_INCLUDE_NO_EXTENSION, 1);
    ASSERT_TRUE(Preview(byDept));
    EXPECT_EQ(Lines(byDept), (QStringList{u"D1 - Sales|~1|Ash,Ann|201|07201|"_s}));

    // The summary names no one but counts only the leavers the user may see: Bell is in
    // D2, Fox below the user's level.
    CRepLeaverSummary summary;
    summary.OnInitialUpdate();
    ASSERT_TRUE(Preview(summary));
    // Without the access rule the total would be 2, for Bell and Fox, both leaving on 01/01/2024
    // within the default range. Eve is flagged as a leaver but has no leaving date and would not
    // count.
    EXPECT_EQ(Lines(summary, u"#O#"_s), QStringList{u"|>0|"_s});

    // Access that cannot be read lets no one through.
    Session().SignOff();
    // The view opened before the sign-off is used again, so access has to be looked up at each
    // preview and not kept from when the form was opened. The preview itself succeeds, with no
    // rows.
    ASSERT_TRUE(Preview(phone));
    EXPECT_TRUE(Lines(phone).isEmpty());
}

// Takes the path a user takes, from the form's button to the PDF given to the host, where the
// other tests compare the report text alone.
TEST_P(PhoneListTest, PrintPreviewDrawsThePagesToPdfAndKeepsTheReportFilePrivate)
{
    CRepPhone view;
    view.OnInitialUpdate();
    view.Click(IDOK);
    QApplication::processEvents(); // Print posts the preview
    ASSERT_EQ(m_host.previews, 1);
    QFile pdf(m_host.PdfPath());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QList<QStringList> pages = PdfPageTexts(pdf.readAll());
    ASSERT_EQ(pages.size(), 1);
    // Contains on a string list looks for an equal entry, not for a part of one. The title, the
    // name cell and the page number must each have been drawn as a text of their own.
    EXPECT_TRUE(pages[0].contains(u"Kestro 100% Test Ltd"_s)) << pages[0].join(u'|').toStdString();
    EXPECT_TRUE(pages[0].contains(u"Ash,Ann"_s)) << pages[0].join(u'|').toStdString();
    EXPECT_TRUE(pages[0].contains(u"Page 1 of 1"_s)) << pages[0].join(u'|').toStdString();
    // For a person to look at: the first page as the preview draws it.
    if (const QString screens = qEnvironmentVariable("KESTRO_SCREENS_DIR"); !screens.isEmpty()) {
        QImage image(850, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // This part checks nothing and runs only when the environment variable names a directory.
        // The drawing area runs to a negative bottom, as y grows upwards in the report's
        // coordinates, and the painter is ended before the image is saved so that all drawing is
        // in it.
        CPainterDC dc(&painter, 100, 100, true);
        CPrintInfo info;
        info.m_rectDraw.right = 8000;
        info.m_rectDraw.bottom = -10500;
        info.m_nCurPage = 1;
        view.PrintPage(&dc, &info);
        painter.end();
        QDir().mkpath(screens);
        image.save(screens + u"/report-preview-internal-phone-list.png"_s);
    }
    // The report file lives in the user's private directory, readable by the user alone.
    const QFileInfo file(m_host.PrivateDirectory() + u"/qx.rpt"_s);
    ASSERT_TRUE(file.exists());
    // Only the bits of group and others are looked at, and all four must be clear. The owner's own
    // permissions are left open.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}
