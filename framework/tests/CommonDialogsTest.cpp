/*
 * Exercises the shared dialogs and controls from outside: the calendar, the up-down arrows, the
 * amount dialog, lookup combos, currency edits and bitmaps. Many tests are a table of inputs and
 * expected results walked by one loop, so a new case is often one new line. Dialogs are either
 * initialised and clicked directly, or run modally with a step pushed on CModalDriver before
 * DoModal. Messages are collected by a ScriptedMessages object, which has to exist before the call
 * that shows them. The lookup tests read rows they first insert into the test database.
 */
#include "framework/AmountDlg.h"
#include "framework/AppControls.h"
#include "framework/CalendarDlg.h"
#include "framework/CurrencyEdit.h"
#include "framework/Dib.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/tests/SampleSet.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/StringTable.h"
#include "testsupport/Bitmaps.h"
#include "testsupport/TestDatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the texts in list order, so a comparison checks the position of each entry as well as its
// presence.
QStringList Entries(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

// ---- calendar arithmetic ------------------------------------------------------------

struct MonthCase {
    int year;
    int month;
    int firstColumn; // Monday 0 .. Sunday 6
    int days;
};

TEST(CommonDialogsCalendar, DaysFillTheCellsFromTheFirstDaysWeekday)
{
    const MonthCase cases[] = {
        {2000, 2, 1, 29},  // a leap February starts on a Tuesday
        {1999, 12, 2, 31}, // Wednesday
        {2001, 3, 3, 31},  // Thursday
        {2021, 2, 0, 28},  // Monday: exactly four rows
        {2021, 8, 6, 31},  // Sunday: the month runs into the sixth row
        {1900, 2, 3, 28},  // 1900 was no leap year
        {2100, 12, 2, 31}, // the last month the picker shows
    };
    for (const MonthCase& c : cases) {
        // Six weeks of seven days without the header row; 0 marks a cell with no day.
        const std::array<int, 42> cells = CalendarDayCells(c.year, c.month);
        for (int i = 0; i < 42; ++i) {
            // A cell inside the month holds i - firstColumn + 1. February 2000 has firstColumn 1
            // and 29 days: cell 0 is empty, cell 1 holds 1, cell 29 holds 29 and cell 30 is empty
            // again.
            const int expected = i >= c.firstColumn && i < c.firstColumn + c.days ? i - c.firstColumn + 1 : 0;
            EXPECT_EQ(cells[i], expected) << c.year << "-" << c.month << " cell " << i;
        }
        // The grid's own numbering counts the seven headers first, hence the 7. The 29th of
        // February 2000 is cell 7 + 1 + 29 - 1 = 36, and a 30th gives -1.
        EXPECT_EQ(CalendarCellOfDay(c.year, c.month, 1), 7 + c.firstColumn) << c.year << "-" << c.month;
        EXPECT_EQ(CalendarCellOfDay(c.year, c.month, c.days), 7 + c.firstColumn + c.days - 1);
        EXPECT_EQ(CalendarCellOfDay(c.year, c.month, c.days + 1), -1);
    }
    EXPECT_EQ(CalendarDayCells(2001, 13)[0], 0) << "no month 13";
}

TEST(CommonDialogsCalendar, CellsShareTheirBordersAndPointsFindTheirCell)
{
    const QRect area(10, 20, 70, 140); // 10 by 20 pixels a cell
    // Each cell reaches one pixel left of and above its share, which makes it 11 by 21 and lets
    // neighbours draw the same border. Cell 8 is column 1 of row 1: 10 + 10 - 1 = 19 and 20 + 20 -
    // 1 = 39.
    EXPECT_EQ(CalendarCellRect(area, 0), QRect(9, 19, 11, 21));
    EXPECT_EQ(CalendarCellRect(area, 8), QRect(19, 39, 11, 21));
    EXPECT_EQ(CalendarCellRect(area, 48), QRect(69, 139, 11, 21));

    // Because the cells overlap by a pixel, a point can lie in two: x = 19 is the last column of
    // cell 7 (9 to 19) and the first of cell 8 (19 to 29). The lower number wins, and a point
    // outside the grid gives -1.
    struct PointCase {
        QPoint point;
        int cell;
    };
    // clang-format off
    const PointCase cases[] = {
        {{15, 25}, 0},   // a header
        {{75, 25}, 6},   // Sunday's header
        {{15, 45}, 7},   // the first day cell
        {{19, 45}, 7},   // a shared border belongs to the cell before it
        {{20, 45}, 8},
        {{75, 155}, 48}, // the last day cell
        {{5, 45}, -1},   // left of the grid
        {{15, 165}, -1}, // below it
    };
    // clang-format on
    for (const PointCase& c : cases)
        EXPECT_EQ(CalendarCellAt(area, c.point), c.cell) << c.point.x() << "," << c.point.y();
}

// ---- the calendar dialog ------------------------------------------------------------

class CommonDialogsCalendarDlg : public testing::Test {
protected:
    // The mask has the shape of the day/month/year texts that the tests put in and read back.
    void SetUp() override { m_edit.SetMask(u"##/##/####"_s); }
    // Belongs to the fixture, so it outlives the dialogs attached to it in the test bodies.
    CMaskEdit m_edit;
};

TEST_F(CommonDialogsCalendarDlg, OpensOnTheEditsDateAndWritesThePickedDay)
{
    m_edit.SetData(u"31/12/1999"_s);
    CCalendarDlg dlg;
    dlg.AttachEdit(&m_edit, true);
    // Called directly instead of through DoModal, so the test can look at the dialog between one
    // action and the next.
    dlg.Initialise();

    EXPECT_EQ(dlg.GetMonthName(), u"December"_s);
    EXPECT_EQ(dlg.GetYearText(), u"1999"_s);
    // Both spins count from zero: 11 is December, and the years start at 1900, so 99 is 1999 and
    // 100 is 2000. The year list uses the same numbers as its indexes.
    EXPECT_EQ(dlg.Item<QSpinBox>(CCalendarDlg::IDC_MONTH_SPIN)->value(), 11);
    EXPECT_EQ(dlg.Item<QSpinBox>(CCalendarDlg::IDC_YEAR_SPIN)->value(), 99);
    EXPECT_EQ(dlg.GetDlgItemText(CCalendarDlg::IDC_YEAR), u"1999"_s);
    EXPECT_EQ(dlg.GetCellText(0), u"Mon"_s);
    EXPECT_EQ(dlg.GetCellText(6), u"Sun"_s);
    EXPECT_EQ(dlg.GetCellText(8), QString()) << "December 1999 starts on a Wednesday";
    EXPECT_EQ(dlg.GetCellText(9), u"1"_s);
    // The month starts in column 2, so the 31st is cell 7 + 2 + 31 - 1 = 39.
    ASSERT_EQ(dlg.GetSelectedCell(), 39) << "the 31st is marked";
    EXPECT_EQ(dlg.GetCellText(39), u"31"_s);

    // February 2000 by the month spin and the year list: no day marked until one is clicked.
    dlg.Item<QSpinBox>(CCalendarDlg::IDC_MONTH_SPIN)->setValue(1);
    EXPECT_EQ(dlg.GetMonthName(), u"February"_s);
    EXPECT_EQ(dlg.GetDlgItemText(CCalendarDlg::IDC_MONTH), u"February"_s);
    // The mark belongs to the picked date, 31 December 1999, and not to a position in the grid, so
    // another month shows none.
    EXPECT_EQ(dlg.GetSelectedCell(), -1);
    dlg.Item<QComboBox>(CCalendarDlg::IDC_YEAR)->setCurrentIndex(100);
    EXPECT_EQ(dlg.Item<QSpinBox>(CCalendarDlg::IDC_YEAR_SPIN)->value(), 100);
    EXPECT_EQ(dlg.GetYearText(), u"2000"_s);
    EXPECT_EQ(dlg.GetCellText(8), u"1"_s) << "Tuesday column";
    EXPECT_EQ(dlg.GetCellText(36), u"29"_s);
    EXPECT_EQ(dlg.GetCellText(37), QString());

    // Clicks on cells without a day are ignored. The picked date stays what it was while other
    // months are looked through.
    dlg.OnDayClicked(2);  // a header
    dlg.OnDayClicked(37); // an empty cell
    EXPECT_EQ(dlg.GetSelectedCell(), -1);
    EXPECT_EQ(dlg.GetDate(), QDate(1999, 12, 31));

    dlg.OnDayClicked(36);
    EXPECT_EQ(dlg.GetDate(), QDate(2000, 2, 29));
    EXPECT_EQ(dlg.GetSelectedCell(), 36);
    EXPECT_EQ(m_edit.GetText(), u"31/12/1999"_s) << "nothing is written before OK";

    dlg.Click(IDOK);
    EXPECT_TRUE(dlg.HasEnded());
    EXPECT_EQ(dlg.Result(), IDOK);
    EXPECT_EQ(m_edit.GetText(), u"29/02/2000"_s);
}

TEST_F(CommonDialogsCalendarDlg, OpensOnTodayWithoutAUsableDate)
{
    const struct {
        const char* text;
        // Handed to AttachEdit. When false, the edit's text is left aside, so even the valid
        // 15/06/2005 opens on today.
        bool useText;
    } cases[] = {
        {"", true},
        {"31/02/2001", true}, // no such day
        {"01/01/1850", true}, // before the year list
        {"15/06/2005", false},
    };
    const QDate today = QDate::currentDate();
    for (const auto& c : cases) {
        m_edit.SetData(QString::fromLatin1(c.text));
        CCalendarDlg dlg;
        dlg.AttachEdit(&m_edit, c.useText);
        dlg.Initialise();
        EXPECT_EQ(dlg.GetDate(), today) << c.text;
        EXPECT_EQ(dlg.ShownMonth(), today.month()) << c.text;
        EXPECT_EQ(dlg.ShownYear(), today.year()) << c.text;
        // Today is marked as well as shown, so OK straight away would have a day to write.
        EXPECT_EQ(dlg.GetSelectedCell(), CalendarCellOfDay(today.year(), today.month(), today.day())) << c.text;
    }
}

TEST_F(CommonDialogsCalendarDlg, DoubleClickingADayPicksItAndCloses)
{
    CCalendarDlg dlg;
    dlg.AttachEdit(&m_edit, true);
    CModalDriver::Push([](CDialog& d) {
        auto& calendar = static_cast<CCalendarDlg&>(d);
        // The edit is empty, so the calendar opened on today and the step has to choose both month
        // and year. Index 2 is March, and 101 on the year spin is 2001.
        calendar.Item<QComboBox>(CCalendarDlg::IDC_MONTH)->setCurrentIndex(2);
        calendar.Item<QSpinBox>(CCalendarDlg::IDC_YEAR_SPIN)->setValue(101);
        ASSERT_EQ(calendar.GetMonthName(), u"March"_s);
        ASSERT_EQ(calendar.GetYearText(), u"2001"_s);
        // No click on OK follows: the double click alone picks the day and ends the dialog with
        // IDOK. 1 March 2001 is a Thursday, column 3, so the 7th is cell 7 + 3 + 7 - 1 = 16.
        calendar.OnDayDoubleClicked(CalendarCellOfDay(2001, 3, 7));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(m_edit.GetText(), u"07/03/2001"_s);
}

TEST_F(CommonDialogsCalendarDlg, AMouseClickOnTheGridPicksTheDayUnderIt)
{
    m_edit.SetData(u"10/05/2010"_s);
    CCalendarDlg dlg;
    dlg.AttachEdit(&m_edit, true);
    auto* grid = dlg.Item<CCalendarGrid>(CCalendarDlg::IDC_GRID);
    ASSERT_NE(grid, nullptr);
    grid->resize(350, 260);
    CModalDriver::Push([grid](CDialog& d) {
        // The grid's area is read inside the step, when the dialog is up, because laying it out
        // may have changed the size set before. Aiming at the centre keeps the click clear of the
        // shared borders.
        const QPoint centre = CalendarCellRect(grid->GridArea(), CalendarCellOfDay(2010, 5, 20)).center();
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, centre);
        EXPECT_EQ(static_cast<CCalendarDlg&>(d).GetDate(), QDate(2010, 5, 20));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_edit.GetText(), u"10/05/2010"_s) << "Cancel writes nothing";
}

// ---- the amount dialog --------------------------------------------------------------

// An up-down control declared after its number stands beside it, on its row and no higher
// than it, and its arrows step the number within the range.
TEST(CommonDialogsUpDown, ItsArrowsStandBesideTheirNumberAndStepIt)
{
    // Filled in by the factory below while the dialog builds its controls, which is why it is
    // captured by reference. The control belongs to the parent it is given, so the test does not
    // delete it.
    CUpDownCtrl* spin = nullptr;
    CDialog dialog(u"Levels"_s,
                   {{-1, ControlKind::Static, u"Security &Level:"_s},
                    {101, ControlKind::Edit},
                    {102,
                     ControlKind::Custom,
                     QString(),
                     {},
                     [&spin](QWidget* parent) {
                         spin = new CUpDownCtrl(parent);
                         return spin;
                     }},
                    {-1, ControlKind::Static, u"&Name:"_s},
                    {103, ControlKind::Edit},
                    {IDOK, ControlKind::DefButton, u"OK"_s}});
    ASSERT_NE(spin, nullptr);
    auto* number = dialog.Item<QLineEdit>(101);
    // The arrows write to their buddy and keep to the range, so both are set before the first
    // click.
    spin->SetBuddy(number);
    spin->SetRange(0, 2);
    number->setText(u"1"_s);
    dialog.show();
    // The rectangles mean something only after the window has been laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect field = number->geometry();
    const QRect arrows = spin->geometry();
    EXPECT_GE(arrows.left(), field.right()) << "right of the number";
    // The comparisons allow a few pixels, since spacing and frames depend on the widget style.
    EXPECT_LE(arrows.left() - field.right(), 12) << "next to it";
    EXPECT_GE(arrows.top(), field.top() - 2) << "on its row";
    EXPECT_LE(arrows.bottom(), field.bottom() + 2) << "on its row";
    EXPECT_LT(arrows.bottom(), dialog.GetDlgItem(103)->geometry().top()) << "above the next field";
    const QList<QToolButton*> buttons = spin->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The buttons are told apart by the arrow they show and not by the order in which findChildren
    // returns them.
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    QToolButton* down = up == buttons[0] ? buttons[1] : buttons[0];
    // From 1 the clicks give 2, 2, 1, 0, 0: at either end of the range the number stays where it
    // is and does not wrap round.
    for (const auto& [arrow, expected] : {std::pair{up, u"2"_s}, {up, u"2"_s}, {down, u"1"_s}, {down, u"0"_s}, {down, u"0"_s}}) {
        QTest::mouseClick(arrow, Qt::LeftButton);
        EXPECT_EQ(number->text(), expected);
    }
}

TEST(CommonDialogsAmountDlg, TakesAnAmountWithAtMostTwoDecimals)
{
    // The dialog takes its title and prompt by string id, so the strings must be registered before
    // it is built.
    RegisterStrings({{227, u"Enter Amount"_s}, {228, u"Enter the new amount for this period."_s}});
    // clang-format off
    const struct {
        // 9999999.99 is accepted and 10000000 refused, which brackets the upper limit; -1 lies
        // below the lower one. 12.345 is within the range and fails on its third decimal alone.
        const char* typed;
        bool accepted;
        double amount;
        // Each refusal shows one message, but its wording is compared just for the surplus
        // decimals.
        bool twoDecimalsMessage;
    } cases[] = {
        {"12.34", true, 12.34, false},
        {"0", true, 0.0, false},
        {"9999999.99", true, 9999999.99, false},
        {"12.345", false, 0, true},
        {"1.2.3", false, 0, false}, // not a number at all
        {"-1", false, 0, false},    // below the range
        {"10000000", false, 0, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Made anew for each case, so the messages counted are those of this dialog.
        ScriptedMessages messages;
        CAmountDlg dlg(nullptr, 227, 228);
        dlg.m_amount = 5.0;
        CModalDriver::Push([&c](CDialog& d) {
            EXPECT_EQ(d.windowTitle(), u"Enter Amount"_s);
            EXPECT_EQ(d.GetDlgItemText(CAmountDlg::IDC_MESSAGE), u"Enter the new amount for this period."_s);
            EXPECT_EQ(d.GetDlgItemText(CAmountDlg::IDC_AMOUNT), u"5"_s) << "the starting amount is shown";
            d.SetDlgItemText(CAmountDlg::IDC_AMOUNT, QString::fromLatin1(c.typed));
            d.Click(IDOK);
        });
        const int result = dlg.DoModal();
        // A refused amount does not end the dialog with OK, and the run then comes back as
        // IDCANCEL. The amount is compared for accepted input only.
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL) << c.typed;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(dlg.m_amount, c.amount) << c.typed;
            EXPECT_TRUE(messages.Texts().isEmpty()) << c.typed;
        } else {
            ASSERT_EQ(messages.Texts().size(), 1) << c.typed;
            if (c.twoDecimalsMessage) {
                EXPECT_EQ(messages.Texts()[0], u"Please enter a value with only 2 decimal places."_s);
                EXPECT_EQ(messages.Types()[0], unsigned(MB_OK));
            }
        }
    }
}

// ---- lookup combos ------------------------------------------------------------------

TEST(CommonDialogsLookupCombo, SortedListsPutBlanksAndMarkersFirst)
{
    // clang-format off
    const struct {
        const char* a;
        const char* b;
        // The sign expected of comparing a with b. The pairs fix the order blank, <<ALL>>,
        // <<BLANK>>, digits, letters; case does not count, so ABC equals abc and Zebra comes after
        // apple.
        int sign;
    } cases[] = {
        {" ", "<<ALL>>", -1},
        {"<<ALL>>", "<<BLANK>>", -1},
        {"<<BLANK>>", "2020", -1},
        {"2020", "ABC", -1},
        {"abc", "ABD", -1},
        {"ABC", "abc", 0},
        {"AB", "ABC", -1},
        {"Zebra", "apple", 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        const int r = CompareListText(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Reduces the result to -1, 0 or 1, as just its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }

    CLookupCombo combo;
    combo.SetSorted(true);
    // The number returned counts the strings given, 3, and leaves out the added blank, although
    // the list then has 4 entries.
    EXPECT_EQ(combo.FillFromArray({u"LON"_s, u"<<ALL>>"_s, u"BRS"_s}, 2, true), 3);
    EXPECT_EQ(Entries(combo), QStringList({u" "_s, u"<<ALL>>"_s, u"BRS"_s, u"LON"_s}));
    CLookupCombo plain;
    EXPECT_EQ(plain.FillFromArray({}, 0, true), 0);
    EXPECT_EQ(plain.count(), 0) << "no blank without strings";
    // Without sorting the strings keep the order they came in.
    EXPECT_EQ(plain.FillFromArray({u"b"_s, u"a"_s}, 0, false), 2);
    EXPECT_EQ(Entries(plain), QStringList({u"b"_s, u"a"_s}));
}

class CommonDialogsLookupTest : public DatabaseTest {
protected:
    void AddLocation(const QString& code, const QString& desc, bool inUse)
    {
        Db().ExecuteSQL(u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES (?, ?, ?)"_s, {code, desc, inUse});
    }
    // The two columns sort differently: by code the rows are BRS, LON, O'B, but by description
    // O'B, BRS, LON. The pair test depends on this. O'B also carries a quote into the bound
    // parameters.
    void AddLocations()
    {
        AddLocation(u"LON"_s, u"Zebra House"_s, true);
        AddLocation(u"BRS"_s, u"Mill Lane"_s, true);
        AddLocation(u"O'B"_s, u"Apple Yard"_s, false);
    }
};

TEST_P(CommonDialogsLookupTest, FillFromSetColumnAddsEveryRowAndABlankAfterTheFirst)
{
    AddLocations();
    CSampleSet set;
    set.m_strSort = u"[LocCode]"_s;
    CLookupCombo combo;
    // The field is passed by its address in the set, where each row's value appears as the set
    // moves. The list is unsorted, so the blank stays where it was added, after the first row. The
    // last argument asks for the set to be closed at the end.
    EXPECT_EQ(combo.FillFromSetColumn(&set, &set.m_LocCode, 0, QString(), true, true), 3);
    EXPECT_EQ(Entries(combo), QStringList({u"BRS"_s, u" "_s, u"LON"_s, u"O'B"_s}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_FALSE(set.IsOpen());

    // A sorted list; the value of the condition travels as a bound parameter.
    CSampleSet some;
    // Set before the fill, which opens the set with this value for the ?.
    some.m_params = {u"O'B"_s};
    CLookupCombo sorted;
    sorted.SetSorted(true);
    // The condition leaves out O'B, so two of the three rows are added. Sorting brings the blank
    // to the front, and -1 leaves nothing selected.
    EXPECT_EQ(sorted.FillFromQuery(&some, &some.m_LocDesc, -1, u"[v-loc] WHERE [v-loc].[LocCode] <> ?"_s, true, false), 2);
    EXPECT_EQ(Entries(sorted), QStringList({u" "_s, u"Mill Lane"_s, u"Zebra House"_s}));
    EXPECT_EQ(sorted.currentIndex(), -1);
    EXPECT_TRUE(some.IsOpen()) << "the set stays open unless asked";

    ScriptedMessages messages;
    CSampleSet broken;
    CLookupCombo untouched;
    // When the open fails, the fill returns 0 and adds nothing, not even the blank it was asked
    // for.
    EXPECT_EQ(untouched.FillFromSetColumn(&broken, &broken.m_LocCode, 0, u"[v-loc] WHERE nonsense ="_s, true, true), 0);
    EXPECT_EQ(untouched.count(), 0);
    EXPECT_EQ(messages.Texts().size(), 1) << "the open shows the driver's text";
}

TEST_P(CommonDialogsLookupTest, FillFromSetShowsMoneyInBothLists)
{
    const double amounts[] = {1234.5, -2.0, 0.0};
    for (int i = 0; i < 3; ++i)
        Db().ExecuteSQL(u"INSERT INTO [Period_TrainingBudget] ([BudgetHolder], [Period], [Amount]) VALUES ('H', ?, ?)"_s,
                        {i + 1, amounts[i]});
    CSampleAmountSet set;
    // The periods 1 to 3 follow the order of the amounts, so sorting by them gives the texts in
    // the order of the array.
    set.m_strSort = u"[Period]"_s;
    CLookupCombo combo;
    QComboBox second;
    // The second list gets the same entries and the same selection. Index 1 counts entries and not
    // rows: it is the blank standing after the first amount.
    EXPECT_EQ(combo.FillFromSet(&set, &set.m_Amount, 1, QString(), true, true, &second), 3);
    const QStringList expected({u"£1,234.50"_s, u" "_s, u"-£2.00"_s, u"£0.00"_s});
    EXPECT_EQ(Entries(combo), expected);
    EXPECT_EQ(Entries(second), expected);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(second.currentIndex(), 1);
}

TEST_P(CommonDialogsLookupTest, ComboPairKeepsEachCodeWithItsOwnDescription)
{
    AddLocations();
    CLookupCombo codes;
    CLookupCombo descriptions;
    // Sorting is switched on before the fill, so each list arranges the entries its own way as
    // they come.
    codes.SetSorted(true);
    descriptions.SetSorted(true);
    CComboPair pair(&codes, &descriptions);
    CSampleSet set;
    // The same row now has different positions, BRS being 0 among the codes and Mill Lane 1 among
    // the descriptions, so the pair cannot go by index.
    EXPECT_EQ(pair.Fill(&set, QString(), true, &set.m_LocCode, &set.m_LocDesc), 3);
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(Entries(codes), QStringList({u"BRS"_s, u"LON"_s, u"O'B"_s}));
    EXPECT_EQ(Entries(descriptions), QStringList({u"Apple Yard"_s, u"Mill Lane"_s, u"Zebra House"_s}));
    EXPECT_EQ(codes.currentText(), u"BRS"_s);
    EXPECT_EQ(descriptions.currentText(), u"Mill Lane"_s);

    // LON is index 1 and its description index 2; Apple Yard is index 0 and its code index 2.
    // Going by position would fail both ways.
    codes.setCurrentIndex(codes.findText(u"LON"_s));
    pair.SyncSecondFromFirst();
    EXPECT_EQ(descriptions.currentText(), u"Zebra House"_s);
    descriptions.setCurrentIndex(descriptions.findText(u"Apple Yard"_s));
    pair.SyncFirstFromSecond();
    EXPECT_EQ(codes.currentText(), u"O'B"_s);

    QComboBox lone;
    // An entry whose data, 99, matches none of the three descriptions.
    lone.addItem(u"no partner"_s, 99);
    CComboPair unmatched(&lone, &descriptions);
    unmatched.SyncSecondFromFirst();
    EXPECT_EQ(descriptions.currentText(), u"Apple Yard"_s) << "without a partner the selection stays";
}

KESTRO_ALL_BACKENDS(CommonDialogsLookupTest);

// ---- currency edit ------------------------------------------------------------------

TEST(CommonDialogsCurrencyEdit, AmountsFormatAndParseWithTheLocalesSeparators)
{
    // The locales are named here, so the separators do not depend on the machine the tests run on.
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct {
        const QLocale* locale;
        // -0.001 rounds to zero and is then shown without its minus.
        double value;
        const char* shown;
    } formats[] = {
        {&uk, 0.0, "0.00"},    {&uk, 1234.5, "1,234.50"}, {&uk, -1234.56, "-1,234.56"}, {&uk, 9999999.99, "9,999,999.99"},
        {&uk, -0.001, "0.00"}, {&de, 1234.5, "1.234,50"},
    };
    for (const auto& c : formats)
        EXPECT_EQ(FormatAmount(c.value, *c.locale), QString::fromUtf8(c.shown)) << c.value;
    EXPECT_EQ(FormatCurrency(1234.5, uk), u"£1,234.50"_s);

    const struct {
        const QLocale* locale;
        const char* text;
        bool ok;
        // An empty text and a lone minus count as 0 and succeed; the pound sign and the group
        // separators are passed over. A text that is no number gives 0 as well, so ok is what
        // tells the two apart.
        double value;
    } parses[] = {
        {&uk, "1,234.50", true, 1234.5}, {&uk, "-12.34", true, -12.34},    {&uk, "", true, 0.0},
        {&uk, "-", true, 0.0},           {&uk, "£1,234.50", true, 1234.5}, {&uk, ".5", true, 0.5},
        {&uk, "12a", false, 0.0},        {&uk, "1.2.3", false, 0.0},       {&de, "1.234,5", true, 1234.5},
    };
    for (const auto& c : parses) {
        // Starts as the opposite of what is expected, so a parse that never sets it fails the
        // check.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(ParseAmount(QString::fromUtf8(c.text), *c.locale, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }

    const struct {
        const QLocale* locale;
        const char* text;
        // Intermediate is text that more typing can turn into an amount, such as "-" or "1,".
        // Invalid is text that typing cannot mend, such as a third decimal, a separator out of
        // place or too many digits.
        QValidator::State state;
    } checks[] = {
        {&uk, "", QValidator::Intermediate},       {&uk, "-", QValidator::Intermediate},
        {&uk, "1,", QValidator::Intermediate},     {&uk, "12", QValidator::Acceptable},
        {&uk, "-1,234.5", QValidator::Acceptable}, {&uk, "12.34", QValidator::Acceptable},
        {&uk, "12.345", QValidator::Invalid},      {&uk, "1.2.3", QValidator::Invalid},
        {&uk, "1-", QValidator::Invalid},          {&uk, "--1", QValidator::Invalid},
        {&uk, ",1", QValidator::Invalid},          {&uk, "1,.5", QValidator::Invalid},
        {&uk, "abc", QValidator::Invalid},         {&uk, "12345678901234", QValidator::Invalid},
        {&de, "1.234,56", QValidator::Acceptable}, {&de, "1,234.56", QValidator::Invalid},
    };
    for (const auto& c : checks)
        EXPECT_EQ(CheckAmountText(QString::fromUtf8(c.text), *c.locale), c.state) << c.text;
}

TEST(CommonDialogsCurrencyEdit, ValuesRoundTripAndTypingIsLimitedToAnAmount)
{
    CCurrencyEdit edit;
    for (double value : {0.0, 12.34, -12.34, 1234567.89, 9999999.99}) {
        edit.SetValue(value);
        // Compared with FormatAmount without a locale, as the edit is given none either.
        EXPECT_EQ(edit.text(), FormatAmount(value));
        EXPECT_DOUBLE_EQ(edit.GetValue(), value) << value;
    }

    edit.clear();
    // Typed key by key, so each one is judged against the text so far: x is refused, and later the
    // 5 after "12.34".
    QTest::keyClicks(&edit, u"12x.345"_s);
    EXPECT_EQ(edit.text(), u"12.34"_s) << "letters and a third decimal are refused";
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, u"-"_s);
    EXPECT_DOUBLE_EQ(edit.GetValue(), -12.34);
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, u"-"_s);
    EXPECT_EQ(edit.text(), u"-12.34"_s) << "a minus only leads";

    edit.setReadOnly(true);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, u"5"_s);
    EXPECT_EQ(edit.text(), u"-12.34"_s);
}

TEST(CommonDialogsCurrencyEdit, TheExtendedEditNoticesChangesToTheAmount)
{
    int documentChanges = 0;
    // The handler is static and shared by the edits of this class. It refers to a local counter,
    // so the last line of the test must take it away again before the counter is gone.
    CCurrencyEditEx::SetDocumentChangedHandler([&documentChanges] { ++documentChanges; });
    CCurrencyEditEx edit;
    // Setting a value from code is no change by the user: the flag and the counter are still
    // untouched when they are checked below.
    edit.SetValue(1234.0);
    ASSERT_EQ(edit.text(), u"1,234.00"_s);

    edit.setCursorPosition(edit.text().size());
    QTest::keyClick(&edit, Qt::Key_Delete); // at the end: nothing at all
    QTest::keyClicks(&edit, u"5"_s);        // a third decimal is refused
    // The caret stands behind the comma of "1,234.00". Deleting it alters the text but not the
    // amount, and the amount is what decides.
    edit.setCursorPosition(2);
    QTest::keyClick(&edit, Qt::Key_Backspace); // the group separator only
    EXPECT_EQ(edit.text(), u"1234.00"_s);
    EXPECT_FALSE(edit.m_bChanged);
    EXPECT_EQ(documentChanges, 0);

    edit.setReadOnly(true);
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_FALSE(edit.m_bChanged) << "a read-only edit changes nothing";
    edit.setReadOnly(false);

    QTest::keyClick(&edit, Qt::Key_Delete); // the 1
    EXPECT_EQ(edit.text(), u"234.00"_s);
    EXPECT_TRUE(edit.m_bChanged);
    EXPECT_EQ(documentChanges, 1);
    QTest::keyClick(&edit, Qt::Key_Right); // every later edit tells the document again
    // The caret has moved past the 2 of "234.00", so this deletes it: a second change, reported
    // although m_bChanged is already set.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(documentChanges, 2);

    CCurrencyEditEx typed;
    QTest::keyClicks(&typed, u"7"_s); // typed at the end of an empty edit
    EXPECT_TRUE(typed.m_bChanged);
    CCurrencyEditEx::SetDocumentChangedHandler({});
}

// Entering the amount by mouse or Tab selects it whole, so that what is typed replaces
// it: the "0.00" a new record shows does not stay behind the typed digits (27000 typed
// into it was 270,000.00). Once in the field, a click places the caret as usual.
TEST(CommonDialogsCurrencyEdit, EnteringTheAmountSelectsItSoThatTypingReplacesIt)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // A neighbour to hold the focus, so that the amount can be entered afresh each time.
    auto* before = new QLineEdit(&window);
    auto* pay = new CCurrencyEdit(&window);
    layout->addWidget(before);
    layout->addWidget(pay);
    window.show();
    // Focus goes to a widget of the active window, so the window is activated and its events
    // handled before the first click.
    window.activateWindow();
    QApplication::processEvents();

    // The middle, the left edge and the right edge: an ordinary click would put the caret at a
    // different place in "0.00" for each, so the whole text must be selected wherever the click
    // falls.
    const QPoint clicks[] = {pay->rect().center(), QPoint(3, pay->height() / 2), QPoint(pay->width() - 4, pay->height() / 2)};
    for (const QPoint& at : clicks) {
        before->setFocus(Qt::OtherFocusReason);
        pay->SetValue(0);
        QApplication::processEvents();
        QTest::mouseClick(pay, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(pay->hasFocus());
        QTest::keyClicks(pay, u"27000"_s);
        // Leaving the field is what turns the typed "27000" into "27,000.00", so the focus moves
        // away before the text is compared.
        before->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(pay->text(), u"27,000.00"_s) << at.x();
        EXPECT_DOUBLE_EQ(pay->GetValue(), 27000) << at.x();
    }

    // The focus is on the first field after the last round, and the amount is the next one in the
    // Tab order.
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(pay->hasFocus());
    QTest::keyClicks(pay, u"31500"_s);
    EXPECT_DOUBLE_EQ(pay->GetValue(), 31500) << "entered by Tab";

    // In the field already: the click puts the caret at the end, and typing goes there.
    QApplication::processEvents(); // shown as typed, so that the click finds the end where it is drawn
    QTest::mouseClick(pay, Qt::LeftButton, Qt::NoModifier, QPoint(pay->width() - 3, pay->height() / 2));
    EXPECT_FALSE(pay->hasSelectedText());
    // Added at the end of "31500" this gives 31500.5; had the click selected the text again, the
    // value would be 0.5.
    QTest::keyClicks(pay, u".5"_s);
    EXPECT_DOUBLE_EQ(pay->GetValue(), 31500.5);
}

// ---- bitmaps ------------------------------------------------------------------------

void Put(QByteArray& b, quint32 v, int bytes = 4)
{
    // Lowest byte first, as bitmap headers store their numbers: 24 in two bytes becomes 18 00.
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A 2 by 2, 24-bit bitmap: bottom row red, blue; top row green, white.
QByteArray PackedBitmap(quint32 headerSize = 40)
{
    // The header and pixels without the file header in front. The fields written here come to 4 +
    // 4 + 4 + 2 + 2 + 6 * 4 = 40 bytes whatever headerSize says, so another value gives a header
    // that contradicts its own layout.
    QByteArray b;
    Put(b, headerSize);
    Put(b, 2);
    Put(b, 2);
    Put(b, 1, 2);
    Put(b, 24, 2);
    for (int i = 0; i < 6; ++i)
        Put(b, 0);                                     // no compression, size 0 (computed), resolution, colours
    // Rows are stored from the bottom up and filled to a multiple of four bytes: two pixels take 6
    // bytes, so 2 are added.
    b.append(QByteArray::fromHex("0000ffff00000000")); // B G R: red, blue, padding
    b.append(QByteArray::fromHex("00ff00ffffff0000")); // green, white, padding
    return b;
}

TEST(CommonDialogsDib, LoadsDrawsAndWritesBitmaps)
{
    ScriptedMessages messages;
    CDib dib;
    EXPECT_EQ(dib.GetDimensions(), QSize(0, 0));
    ASSERT_TRUE(dib.Attach(PackedBitmap()));
    EXPECT_EQ(dib.GetDimensions(), QSize(2, 2));
    // Two rows of 8 bytes. The header gives the size as 0, so it has to be worked out.
    EXPECT_EQ(dib.GetImageSize(), 16u);
    EXPECT_EQ(dib.GetColourCount(), 0);

    QImage canvas(4, 4, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        // The block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        EXPECT_TRUE(dib.Draw(&painter, QPoint(0, 0), QSize(4, 4)));
    }
    // Doubled in size, each pixel covers 2 by 2. The lower left is red, from the first row stored;
    // drawn top-down it would be green.
    EXPECT_EQ(canvas.pixelColor(0, 3), QColor(Qt::red)) << "bottom-up rows";
    EXPECT_EQ(canvas.pixelColor(3, 0), QColor(Qt::white));

    QBuffer file;
    file.open(QIODevice::ReadWrite);
    ASSERT_TRUE(dib.Write(file));
    EXPECT_EQ(file.data().left(2), QByteArray("BM"));
    // Bytes 10 to 13 say where the pixels begin: 14 bytes of file header and 40 of bitmap header,
    // with no colour table between them.
    EXPECT_EQ(qFromLittleEndian<quint32>(file.data().constData() + 10), 54u);
    // The write left the position at the end, and Read starts from the current one.
    file.seek(0);
    CDib copy;
    ASSERT_TRUE(copy.Read(file));
    EXPECT_EQ(copy.GetImage().pixelColor(1, 1), QColor(Qt::blue));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"photo.bmp"_s);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.data());
    out.close();
    CDib imported;
    EXPECT_TRUE(imported.ImportFile(path, true));
    EXPECT_EQ(imported.GetDimensions(), QSize(2, 2));
    dib.Empty();
    // An empty bitmap returns false without needing the painter, which is null here, and shows no
    // message.
    EXPECT_FALSE(dib.Draw(nullptr, QRect(0, 0, 4, 4)));
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST(CommonDialogsDib, RefusesWhatIsNoBitmap)
{
    QTemporaryDir dir;
    // The name ends like a picture's but the content is text, so the refusal has to come from the
    // content.
    const QString text = dir.filePath(u"note.bmp"_s);
    QFile out(text);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Hello, this is no bitmap");
    out.close();

    ScriptedMessages messages;
    CDib dib;
    EXPECT_FALSE(dib.ImportFile(dir.filePath(u"missing.bmp"_s), true));
    EXPECT_FALSE(dib.ImportFile(text, true));
    // The header claims 12 bytes while its fields are laid out for 40.
    EXPECT_FALSE(dib.Attach(PackedBitmap(12)));
    QByteArray truncated = PackedBitmap();
    // Takes 6 of the 16 pixel bytes, so the last row is incomplete.
    truncated.chop(6);
    EXPECT_FALSE(dib.Attach(truncated));
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_FALSE(dib.Read(empty));
    EXPECT_TRUE(dib.IsEmpty());
    // Five refusals give five messages in the order of the calls: the missing file, the text file,
    // the two bad memory blocks and the empty stream.
    EXPECT_EQ(messages.Texts(),
              QStringList({CDib::kImportMessage, u"Invalid bitmap file"_s, u"AttachMemory error"_s, u"AttachMemory error"_s,
                           u"Read error"_s}));
}

// Every bitmap header and compression the decoder reads loads, the 108- and 124-byte headers
// most tools write today among them, each picture as it was made; a header or compression it
// cannot read is refused with "AttachMemory error".
TEST(CommonDialogsDib, LoadsEveryHeaderAndCompressionTheDecoderReads)
{
    using namespace test_bitmaps;
    QTemporaryDir dir;
    for (const quint32 headerSize : {12u, 20u, 40u, 52u, 56u, 64u, 108u, 124u}) {
        for (const BitmapBits kind : kAllBitmapBits) {
            // The 12-byte header has no field for a compression, so the kinds that need one cannot
            // be built with it.
            const bool bitFields = kind == BitmapBits::BitFields16 || kind == BitmapBits::BitFields32;
            if ((headerSize == 12 && kind != BitmapBits::Rgb24 && kind != BitmapBits::Palette8)
                || (headerSize == 64 && bitFields))
                continue; // no such bitmap
            const QString name = u"header %1, kind %2"_s.arg(headerSize).arg(int(kind));
            const QByteArray bytes = BitmapFile(headerSize, kind);
            // Qt's own decoder sets the expectation: what it reads must import, and what it gives
            // back as null must be refused.
            const QImage decoded = QImage::fromData(bytes, "BMP");
            // For these three sizes the decoder has to succeed. Otherwise a badly built file would
            // be taken below for an expected refusal and hide the error.
            if (headerSize == 40 || headerSize == 108 || headerSize == 124) {
                ASSERT_FALSE(decoded.isNull()) << name.toStdString() << ": the file is made wrong";
            }
            const QString path = dir.filePath(u"picture.bmp"_s);
            QFile out(path);
            // The same path serves each round, so the previous picture is cut off first.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
            out.close();
            ScriptedMessages messages;
            CDib dib;
            EXPECT_EQ(dib.ImportFile(path), !decoded.isNull()) << name.toStdString();
            if (decoded.isNull()) {
                EXPECT_EQ(messages.Texts(), QStringList{u"AttachMemory error"_s}) << name.toStdString();
                continue;
            }
            EXPECT_TRUE(messages.Texts().isEmpty()) << name.toStdString();
            ASSERT_EQ(dib.GetDimensions(), QSize(4, 2)) << name.toStdString();
            // Images of different formats do not compare equal, so both are brought to one format
            // first.
            const QImage image = dib.GetImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(image, decoded.convertToFormat(QImage::Format_RGB32)) << name.toStdString();
            // A check that does not rest on the decoder: the corner must be red by wide margins,
            // which leaves room for kinds with fewer bits to a colour.
            const QColor bottomLeft = image.pixelColor(0, 1);
            EXPECT_TRUE(bottomLeft.red() > 200 && bottomLeft.green() < 50 && bottomLeft.blue() < 50) << name.toStdString();
            // Written and read back, it is the same picture.
            QBuffer file;
            file.open(QIODevice::ReadWrite);
            ASSERT_TRUE(dib.Write(file)) << name.toStdString();
            file.seek(0);
            CDib copy;
            ASSERT_TRUE(copy.Read(file)) << name.toStdString();
            EXPECT_EQ(copy.GetImage().convertToFormat(QImage::Format_RGB32), image) << name.toStdString();
        }
    }
}

// A picture's name may be any file: only a regular file of a picture's size is read, through
// a link as well; a named pipe (whose opening would wait for ever), a device, a folder or a
// file larger than the limit is refused with the import message, and nothing waits.
TEST(CommonDialogsDib, ReadsOnlyARegularFileOfAPicturesSize)
{
    QTemporaryDir dir;
    const QString bitmap = dir.filePath(u"photo.bmp"_s);
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(bitmap, "BMP"));
    }
    const QString link = dir.filePath(u"link.bmp"_s);
    ASSERT_TRUE(QFile::link(bitmap, link));
    const QString pipe = dir.filePath(u"pipe.bmp"_s);
    // Opening a pipe to read waits for a writer, and none comes here, so an import that simply
    // opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A link is judged by what it leads to: the one to the bitmap is read, this one is refused
    // like the pipe itself.
    const QString pipeLink = dir.filePath(u"pipe-link.bmp"_s);
    ASSERT_TRUE(QFile::link(pipe, pipeLink));
    const QString zero = dir.filePath(u"zero.bmp"_s);
    // A device that yields bytes without end, so reading to its end would never finish.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zero));
    const QString folder = dir.filePath(u"folder.bmp"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.bmp"_s));
    // A bitmap's header, then nothing on the disk up to one byte past the limit.
    const QString huge = dir.filePath(u"huge.bmp"_s);
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QFile small(bitmap);
        ASSERT_TRUE(small.open(QIODevice::ReadOnly));
        // A real bitmap at the start, so that nothing but the size can be the reason for refusing
        // it.
        file.write(small.readAll());
        ASSERT_TRUE(file.resize(CDib::kMaxFileBytes + 1));
    }

    const struct {
        QString path;
        // Decides all three checks below: a file that is read fills the bitmap without a message,
        // and one that is not leaves it empty with exactly the import message.
        bool read;
    } cases[] = {
        {bitmap, true},     {link, true},    {pipe, false}, {pipeLink, false},
        {zero, false},      {folder, false}, {huge, false}, {dir.filePath(u"gone.bmp"_s), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        ScriptedMessages messages;
        CDib dib;
        EXPECT_EQ(dib.ImportFile(c.path, true), c.read) << c.path.toStdString();
        EXPECT_EQ(dib.IsEmpty(), !c.read) << c.path.toStdString();
        EXPECT_EQ(messages.Texts(), c.read ? QStringList() : QStringList{CDib::kImportMessage}) << c.path.toStdString();
    }
}

} // namespace
