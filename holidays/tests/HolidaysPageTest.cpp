/*
 * Drives the Holidays tab from outside: it opens an employee's document, activates the page, and
 * then books, deletes or changes year as a user would. Employee 7 has the CAL profile with an open
 * year now and a closed one before it; employee 8 has no profile. Answers to dialogs and message
 * boxes are queued before the action that raises them. Results are read from the page's controls,
 * the message texts and the rows in e-hols.
 */
#include "employee/tests/EmpPageTestFixture.h"

#include "holidays/HolSet.h"
#include "holidays/HolidayDlg.h"
#include "holidays/HolidayEmpDoc.h"
#include "holidays/HolidayRules.h"
#include "holidays/HolidaysPage.h"

#include "framework/ListCtrlEX.h"
#include "framework/RecordExchange.h"
#include "platform/ui/MessageBox.h"

namespace {

// The Holidays tab as a user works it: the employee's profile and current year shown, holidays
// booked through the dialog, the totals and the entitlement warning after each save.
class HolidaysPageTest : public EmpPageTest {
protected:
    void SetUp() override
    {
        EmpPageTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function only, so it
        // is tested here before anything uses the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterValidationStrings();
        SetOverlapFinder(BookingKind::Holiday, FindOverlappingHoliday);
        // The year is read once, so the rows and the expected texts of a test agree even if the
        // calendar year changes while it runs.
        m_year = QDate::currentDate().year();
        AddEmployee(7, u"Smith"_s, u"Jo"_s, {{u"HolProfile"_s, u"CAL"_s}, {u"dateemploy"_s, Y(-3, u"-01-01"_s)}});
        AddEmployee(8, u"Jones"_s, u"Al"_s);
        for (int back : {1, 0})
            Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', ?, ?, ?)"_s,
                 {Y(-back), Y(-back, u"-01-01"_s), Y(-back, u"-12-31"_s)});
        // This year is open with entitlement 2 and 1 brought forward, so the page shows 3.00.
        Exec(
            u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) VALUES (7, ?, 2, 1, 'CAL', TRUE)"_s,
            {Y(0)});
        Exec(
            u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) VALUES (7, ?, 20, 0, 'CAL', FALSE)"_s,
            {Y(-1)});
        // One holiday of 4 days in the closed year gives that year a row to list.
        Exec(
            u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) VALUES (7, 'CAL', ?, ?, ?, 4)"_s,
            {Y(-1), Y(-1, u"-05-03"_s), Y(-1, u"-05-06"_s)});
    }
    void TearDown() override
    {
        SetOverlapFinder(BookingKind::Holiday, {});
        EmpPageTest::TearDown();
    }
    // The offset is added to the year, so Y(-1) is last year and Y(-1, "-05-03") is the 3rd of May
    // of last year.
    QString Y(int back, const QString& rest = QString()) const { return QString::number(m_year + back) + rest; }
    // dd/mm/yyyy of a day of this year.
    QString Shown(int month, int day) const { return QDate(m_year, month, day).toString(u"dd/MM/yyyy"_s); }

    // Books a holiday through the page's Add as a user does.
    void Book(CHolidaysPage& page, const QString& from, const QString& to, const QString& days)
    {
        // The script is queued first because OnAdd shows a modal dialog and comes back when that
        // dialog has ended.
        CModalDriver::Push([=](CDialog& dlg) {
            dlg.SetDlgItemText(CHolidayDlg::IDC_START, from);
            dlg.SetDlgItemText(CHolidayDlg::IDC_END, to);
            dlg.SetDlgItemText(CHolidayDlg::IDC_DAYS, days);
            dlg.Click(IDOK);
            // A refused booking leaves the dialog open. Cancelling it lets OnAdd return, and the
            // test then sees the refusal in the messages.
            if (!dlg.HasEnded())
                dlg.Click(IDCANCEL);
        });
        page.OnAdd();
    }
    static bool Enabled(CHolidaysPage& page, int id) { return page.GetDlgItem(id)->isEnabled(); }

    int m_year = 0;
};

TEST_P(HolidaysPageTest, BookingPastTheEntitlementSavesAndThenWarns)
{
    auto doc = OpenDocument(7);
    CHolidayEmpDocScope scope(doc.get());
    CHolidaysPage page;
    ASSERT_TRUE(page.OnSetActive());
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_PROFILE), u"CAL"_s);
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_YEAR), Y(0));
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_ENTITLEMENT), u"3.00"_s) << "entitlement and brought forward";
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_TAKEN), u"0.00"_s);
    EXPECT_TRUE(Enabled(page, IDC_ADD));

    ScriptedMessages messages;
    // 2 days against an entitlement of 3 give no warning.
    Book(page, Shown(3, 2), Shown(3, 3), u"2"_s);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u';').toStdString();
    // 2 + 1.5 = 3.5 passes 3, so the warning appears, yet the booking is kept: the count below is
    // 2 rows.
    Book(page, Shown(3, 9), Shown(3, 10), u"1.5"_s);
    EXPECT_EQ(messages.Texts(), QStringList{kHolidayEntitlementExceededMessage}) << "shown after the save that passes it";
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-hols] WHERE [empid] = 7 AND [YearNo] = ?"_s, {Y(0)}), 2);
    ASSERT_EQ(page.List()->GetItemCount(), 2);
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_TAKEN), u"3.50"_s);

    // Deleting back below the entitlement shows only the question.
    messages = {};
    // The answer is queued before OnDelete, which asks its question while it runs.
    messages.Answer(IDYES);
    page.List()->SelectItem(0); // the first booked, 2 days
    page.OnDelete();
    EXPECT_EQ(messages.Texts(), QStringList{kDeleteHolidayQuestion});
    // 3.5 - 2 = 1.5, back under the entitlement of 3, so no second warning follows the question.
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_TAKEN), u"1.50"_s);

    // Refused bookings write nothing: 2.125 days, and a holiday spanning two years.
    messages = {};
    Book(page, Shown(4, 6), Shown(4, 6), u"2.125"_s);
    Book(page, Shown(12, 31), QDate(m_year + 1, 1, 1).toString(u"dd/MM/yyyy"_s), u"1"_s);
    EXPECT_EQ(messages.Texts(), QStringList({kInvalidDaysTakenMessage, kHolidaySpansYearsMessage}));
    // The one row left is the booking of 1.5 days that survived the delete.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-hols] WHERE [empid] = 7 AND [YearNo] = ?"_s, {Y(0)}), 1);
}

TEST_P(HolidaysPageTest, AClosedYearListsAndDeletesButTakesNoBooking)
{
    auto doc = OpenDocument(7);
    CHolidayEmpDocScope scope(doc.get());
    CHolidaysPage page;
    ASSERT_TRUE(page.OnSetActive());
    Choose(page, CHolidaysPage::IDC_YEAR, Y(-1));
    EXPECT_EQ(page.m_strYear, Y(-1));
    ASSERT_EQ(page.List()->GetItemCount(), 1);
    // Column 3 of the list holds the days taken, with two decimals.
    EXPECT_EQ(page.List()->GetItemText(0, 3), u"4.00"_s);
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_ENTITLEMENT), u"20.00"_s);
    // A closed year blocks adding and changing, while deleting stays possible.
    EXPECT_FALSE(Enabled(page, IDC_ADD));
    EXPECT_FALSE(Enabled(page, IDC_UPDATE));
    EXPECT_TRUE(Enabled(page, IDC_DELETE));
    page.OnUpdate(); // a double-click on a closed year's holiday does nothing

    // Shown again, the page keeps the year chosen.
    ASSERT_TRUE(page.OnSetActive());
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_YEAR), Y(-1));
    EXPECT_EQ(page.List()->GetItemCount(), 1);
}

// Employee 8 was stored without a holiday profile. The page still opens and shows the placeholder
// texts, an empty list and a zero entitlement, with Add and Update disabled.
TEST_P(HolidaysPageTest, AnEmployeeWithoutAProfileHasNothingToBook)
{
    auto doc = OpenDocument(8);
    CHolidayEmpDocScope scope(doc.get());
    CHolidaysPage page;
    ASSERT_TRUE(page.OnSetActive());
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_PROFILE), u"NO PROFILE"_s);
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_YEAR), u"NO YEAR"_s);
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    EXPECT_EQ(page.GetDlgItemText(CHolidaysPage::IDC_ENTITLEMENT), u"0.00"_s);
    EXPECT_FALSE(Enabled(page, IDC_ADD));
    EXPECT_FALSE(Enabled(page, IDC_UPDATE));
}

// Gives the TEST_P bodies above their parameter values; they do not run without an instantiation.
KESTRO_ALL_BACKENDS(HolidaysPageTest);

} // namespace
