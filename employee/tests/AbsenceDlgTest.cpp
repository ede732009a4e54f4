/*
 * Tests the absence dialog and the absence page against a real database, checking both what the
 * user sees and what is stored. The fixture supplies employee 7 and the reason SICK. Since the
 * dialogs are modal, a test first queues a function with CModalDriver::Push and then makes the
 * call that opens the dialog; the queued function fills it in and closes it. ScriptedMessages
 * collects the messages shown, so a refusal is checked by its text as well as by the unchanged
 * number of rows.
 */
#include "EmpPageTestFixture.h"
#include "employee/tests/EmployeeGlobals.h"

#include "designer/DynUserDef.h"
#include "employee/AbsenceDlg.h"
#include "employee/AbsenceSet.h"
#include "framework/AppHooks.h"
#include "testsupport/HeldWrite.h"

#include <QApplication>

namespace {

class AbsenceDlgTest : public EmpPageTest {
protected:
    void SetUp() override
    {
        EmpPageTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname]) VALUES (7, 'Smith', 'Jo')"_s);
        Exec(u"INSERT INTO [v-absreas] ([keyfield]) VALUES ('SICK')"_s);
        // The globals are kept before activeEmployeeId is replaced, so that TearDown can put the
        // earlier value back and later tests do not run as employee 7.
        KeepEmployeeGlobals(m_globals);
        AppHooks().activeEmployeeId = [] { return 7L; };
        RegisterAbsenceRules();
    }
    void TearDown() override
    {
        m_globals.Restore();
        EmpPageTest::TearDown();
    }
    TestGlobalsScope m_globals;
    // Adds an absence as a user does; `more` may press Save again after a refusal.
    bool Add(const QString& from, const QString& to, const QString& days, const std::function<void(CDialog&)>& more = {},
             const QString& userField = QString())
    {
        // Queued before AddEntry because that call does not return until the dialog has closed.
        // The texts are captured by value.
        CModalDriver::Push([=](CDialog& dlg) {
            dlg.SetDlgItemText(CAbsenceDlg::IDC_FROM, from);
            dlg.SetDlgItemText(CAbsenceDlg::IDC_TO, to);
            dlg.SetDlgItemText(CAbsenceDlg::IDC_DAYS, days);
            if (!userField.isEmpty())
                dlg.SetDlgItemText(50, userField); // the first control the Screen Designer added
            dlg.Click(IDOK);
            if (more)
                more(dlg);
            // After a refused save the dialog is still open; cancelling it lets AddEntry return
            // false, which the refusal tests expect.
            if (!dlg.HasEnded())
                dlg.Click(IDCANCEL);
        });
        CAbsenceSet set;
        EXPECT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        return CAbsenceDlg::AddEntry(&set);
    }
    int Absences() { return Count(u"SELECT COUNT(*) FROM [e-absence] WHERE [empid] = 7"_s); }
};

// One dialog serves the whole test: first the automatic day count for several date pairs, then
// three attempts to save with different day figures.
TEST_P(AbsenceDlgTest, DaysAreCountedOnTheWeekdaysAndNeedTwoDecimals)
{
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dialog) {
        auto& dlg = static_cast<CAbsenceDlg&>(dialog);
        EXPECT_EQ(dlg.windowTitle(), u"Enter Details"_s);
        EXPECT_EQ(dlg.GetDlgItemText(CAbsenceDlg::IDC_FROM), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        EXPECT_EQ(dlg.GetDlgItemText(CAbsenceDlg::IDC_REASON), u"SICK"_s);
        struct Case {
            QString from, to, days;
        };
        const Case cases[] = {
            {u"01/04/2024"_s, u"05/04/2024"_s, u"5.00"_s}, // Monday to Friday
            {u"05/04/2024"_s, u"08/04/2024"_s, u"2.00"_s}, // Friday to Monday
            {u"06/04/2024"_s, u"06/04/2024"_s, u"0.00"_s}, // a Saturday alone
            {u"08/04/2024"_s, u"05/04/2024"_s, u"0.00"_s}, // an end before the start
            {u"31/02/2024"_s, u"05/04/2024"_s, u"0.00"_s}, // no date: the count stays
        };
        for (const Case& c : cases) {
            dlg.SetDlgItemText(CAbsenceDlg::IDC_FROM, c.from);
            dlg.SetDlgItemText(CAbsenceDlg::IDC_TO, c.to);
            // Called directly, in place of the focus leaving a date edit. Friday 5 to Monday 8
            // April gives 1 + 0 + 0 + 1 = 2.00.
            dlg.RecalcDays();
            EXPECT_EQ(dlg.GetDlgItemText(CAbsenceDlg::IDC_DAYS), c.days) << c.from.toStdString();
        }
        dlg.SetDlgItemText(CAbsenceDlg::IDC_FROM, u"01/04/2024"_s);
        dlg.SetDlgItemText(CAbsenceDlg::IDC_TO, u"05/04/2024"_s);
        // 1.234 is refused for its third decimal, 0.00 for its range, and 1.5 is accepted. The
        // dates span five weekdays, yet 1.5 is what gets stored: a figure typed by the user stands
        // over the calculated one.
        dlg.SetDlgItemText(CAbsenceDlg::IDC_DAYS, u"1.234"_s);
        dlg.Click(IDOK);
        EXPECT_FALSE(dlg.HasEnded());
        dlg.SetDlgItemText(CAbsenceDlg::IDC_DAYS, u"0.00"_s);
        dlg.Click(IDOK);
        EXPECT_FALSE(dlg.HasEnded()) << "0 days is out of range";
        dlg.SetDlgItemText(CAbsenceDlg::IDC_DAYS, u"1.5"_s);
        dlg.Click(IDOK);
        EXPECT_TRUE(dlg.HasEnded());
    });
    CAbsenceSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    EXPECT_TRUE(CAbsenceDlg::AddEntry(&set));
    // Two refusals must have left at least two messages; the wording is checked for the first.
    ASSERT_GE(messages.Texts().size(), 2);
    EXPECT_EQ(messages.Texts().first(), kAbsenceInvalidDays);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [empid] = 7"_s).toDouble(), 1.5);
    EXPECT_EQ(Scalar(u"SELECT [absreason] FROM [e-absence] WHERE [empid] = 7"_s).toString(), u"SICK"_s);
    EXPECT_FALSE(Scalar(u"SELECT [OpenEnded] FROM [e-absence] WHERE [empid] = 7"_s).toBool());
}

// A user field the Screen Designer put on the absence dialog, bound to a column of the row.
class CUnfindableAbsenceDlg : public CAbsenceDlg {
public:
    explicit CUnfindableAbsenceDlg(QWidget* parent = nullptr) : CAbsenceDlg(parent) { }

protected:
    // As if the saved row could not be found again (another user deleted it at once).
    QString UserFieldRow(QVariantList* params) const override
    {
        // The condition below matches no row and has no placeholder, so the parameter list must be
        // empty to agree with it.
        params->clear();
        return u"1 = 0"_s;
    }
};

// Covers a user-defined field on its way in, back out on an update, and in a save that has to fail
// as a whole.
TEST_P(AbsenceDlgTest, UserFieldsAreWrittenWithTheRowOrNothingIs)
{
    Exec(u"ALTER TABLE [e-absence] ADD [UserText] VARCHAR(50)"_s);
    CDynCtrlData field;
    field.SetKind(1);
    field.SetLeft(20);
    field.SetTop(330);
    field.SetRight(200);
    field.SetBottom(351);
    // Ordinals count from 0: the table's own columns take 0 to 6, so the column added above is 7.
    field.SetOrdinal(7); // [UserText], after the table's own seven columns
    field.SetStored(true);
    ASSERT_TRUE(WriteLayout(CAbsenceDlg::IDD, {field}));

    ScriptedMessages messages;
    ASSERT_TRUE(Add(u"01/03/2024"_s, u"05/03/2024"_s, u"5"_s, {}, u"extra"_s));
    EXPECT_EQ(Scalar(u"SELECT [UserText] FROM [e-absence] WHERE [empid] = 7"_s).toString(), u"extra"_s);
    // This dialog is opened to read the field back, and is cancelled so that the row stays as
    // saved.
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(50), u"extra"_s) << "an update shows the row's user field";
        dlg.Click(IDCANCEL);
    });
    CAbsenceSet set;
    set.m_params = {7};
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-absence] where [empid] = ?"_s, &set, CRecordset::dynaset, CRecordset::none));
    CAbsenceDlg::UpdateEntry(&set);
    set.Close();
    // The same set is opened again below without a placeholder, so the employee id must not stay
    // behind as a parameter.
    set.m_params.clear();

    // A row whose user-defined fields cannot be written is not saved either: one save, one transaction.
    CModalDriver::Push([](CDialog& dlg) {
        dlg.SetDlgItemText(CAbsenceDlg::IDC_FROM, u"11/03/2024"_s);
        dlg.SetDlgItemText(CAbsenceDlg::IDC_TO, u"12/03/2024"_s);
        dlg.SetDlgItemText(CAbsenceDlg::IDC_DAYS, u"2"_s);
        dlg.SetDlgItemText(50, u"lost"_s);
        dlg.Click(IDOK);
    });
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    // RunEntry is given the derived dialog in place of CAbsenceDlg. The dates and days entered are
    // valid, which leaves the user field as the reason for the refusal.
    EXPECT_FALSE(CHistoryRecordDlg::RunEntry<CUnfindableAbsenceDlg>(&set, ERecordMode::Add));
    EXPECT_EQ(messages.Texts(), QStringList{kUserFieldsNotSavedMessage});
    // The one row is the first absence; the second was not left behind without its user field.
    EXPECT_EQ(Absences(), 1);
}

// A person types From, Tab twice, To: Tab leads from each date to its picker, then on to the
// next date, the days and the comments, and the absence is stored with the dates typed.
TEST_P(AbsenceDlgTest, TabLeadsFromEachDateToItsPickerThenOn)
{
    ScriptedMessages messages;
    std::vector<int> reached;
    CModalDriver::Push([&reached](CDialog& d) {
        // The window is shown and activated, and its events processed, because keyboard focus and
        // QApplication::focusWidget() depend on an active window.
        d.show();
        d.activateWindow();
        QApplication::processEvents();
        // A new absence opens with today's date in From, so the edit is emptied before the date is
        // typed.
        d.SetDlgItemText(CAbsenceDlg::IDC_FROM, QString());
        d.GetDlgItem(CAbsenceDlg::IDC_FROM)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), d.GetDlgItem(CAbsenceDlg::IDC_FROM));
        QTest::keyClicks(QApplication::focusWidget(), u"04/03/2024"_s);
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // A control outside this list is not recorded, so a Tab that lands elsewhere shows up
            // as a missing entry in the comparison below.
            for (int id : {CAbsenceDlg::IDC_FROM, CAbsenceDlg::IDC_TO, CAbsenceDlg::IDC_FROM_BUTTON, CAbsenceDlg::IDC_TO_BUTTON,
                           CAbsenceDlg::IDC_DAYS, CAbsenceDlg::IDC_COMMENTS})
                if (QApplication::focusWidget() == d.GetDlgItem(id))
                    reached.push_back(id);
            // The first Tab (step 0) reaches the From picker and the second (step 1) the To edit,
            // so the end date is typed at this point.
            if (step == 1)
                QTest::keyClicks(QApplication::focusWidget(), u"05/03/2024"_s);
        }
        d.Click(IDOK);
        if (!d.HasEnded())
            d.Click(IDCANCEL);
    });
    CAbsenceSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    EXPECT_TRUE(CAbsenceDlg::AddEntry(&set));
    EXPECT_EQ(reached,
              (std::vector<int>{CAbsenceDlg::IDC_FROM_BUTTON, CAbsenceDlg::IDC_TO, CAbsenceDlg::IDC_TO_BUTTON,
                                CAbsenceDlg::IDC_DAYS, CAbsenceDlg::IDC_COMMENTS}));
    EXPECT_EQ(Scalar(u"SELECT [datefrom] FROM [e-absence] WHERE [empid] = 7"_s).toString().left(10), u"2024-03-04"_s);
    EXPECT_EQ(Scalar(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 7"_s).toString().left(10), u"2024-03-05"_s);
    // Nobody typed the days: Monday 4 and Tuesday 5 March were counted from the dates as the focus
    // moved on.
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [empid] = 7"_s).toDouble(), 2.0);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u", ").toStdString();
}

// PostgreSQL: another user enters an open-ended absence while this user's dialog saves a
// second one. His save holds the employee as it writes; this save waits for it, then finds
// his absence on the stored rows and refuses: an employee has one open-ended absence at most.
TEST_P(AbsenceDlgTest, AnOpenEndedAbsenceEnteredMeanwhileByAnotherUserKeepsASecondOneOut)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a SQLite writer holds the whole file: the two saves cannot run side by side";
    // Setting empid to itself changes no data but locks the employee's row until the other
    // transaction ends. The dialog's save needs that row, so it has to wait, and the inserted
    // absence is stored by the time it goes on.
    HeldWrite other(Db().GetDataSourceName(),
                    {{u"UPDATE [Employee] SET [empid] = [empid] WHERE [empid] = 7"_s, {}},
                     {u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [OpenEnded]) "
                      "VALUES (7, '2024-03-01', '2024-03-01', 1, TRUE)"_s,
                      {}}});
    ScriptedMessages messages;
    // Starts as true so that the later check for false passes only if Add ran and was refused.
    bool saved = true;
    EXPECT_TRUE(other.While([&] { saved = Add(u"10/03/2024"_s, QString(), u"3"_s); })) << "the save waited for the other user's";
    // If the other user's statements had failed there would be no absence to collide with, and the
    // checks below would mean nothing.
    ASSERT_TRUE(other.failure.isEmpty()) << other.failure.toStdString();
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.Texts(), QStringList{kSecondOpenEndedMessage});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-absence] WHERE [empid] = 7 AND [OpenEnded] = TRUE"_s), 1);
    EXPECT_EQ(Absences(), 1);
}

// Follows one open-ended absence from its entry to its closing, with the entries it blocks before
// and after.
TEST_P(AbsenceDlgTest, OpenEndedAbsenceRules)
{
    ScriptedMessages messages;
    // An absence earlier than the open-ended one, then the open-ended one from 10 March.
    ASSERT_TRUE(Add(u"01/03/2024"_s, u"05/03/2024"_s, u"5"_s));
    // Leaving To empty is what makes the absence open-ended.
    ASSERT_TRUE(Add(u"10/03/2024"_s, QString(), u"3"_s));
    EXPECT_TRUE(Scalar(u"SELECT [OpenEnded] FROM [e-absence] WHERE [datefrom] = '2024-03-10'"_s).toBool());
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [datefrom] = '2024-03-10'"_s),
              QDate::currentDate().toString(u"yyyy-MM-dd"_s))
        << "an open-ended absence that has begun is counted up to today";

    // With an absence open from 10 March, a second open-ended one is refused, and so is a dated
    // one that runs past the 10th or just touches it.
    EXPECT_FALSE(Add(u"12/03/2024"_s, QString(), u"1"_s));
    EXPECT_EQ(messages.Texts().last(), kSecondOpenEndedMessage);
    EXPECT_FALSE(Add(u"08/03/2024"_s, u"12/03/2024"_s, u"3"_s));
    EXPECT_EQ(messages.Texts().last(), kAfterOpenEndedStartMessage);
    EXPECT_FALSE(Add(u"08/03/2024"_s, u"10/03/2024"_s, u"3"_s)) << "reaching the start day itself";
    EXPECT_EQ(Absences(), 2);

    // Ending the open-ended absence: update it with a To date.
    messages = {};
    CModalDriver::Push([](CDialog& dialog) {
        auto& dlg = static_cast<CAbsenceDlg&>(dialog);
        // Closing the absence leaves its start and reason locked; the end date is what the user
        // supplies.
        EXPECT_TRUE(dlg.Item<QLineEdit>(CAbsenceDlg::IDC_FROM)->isReadOnly());
        EXPECT_FALSE(dlg.GetDlgItem(CAbsenceDlg::IDC_REASON)->isEnabled());
        // Slashes and blanks are stripped first, so an empty date passes whether or not the edit
        // still shows its separators.
        EXPECT_TRUE(dlg.GetDlgItemText(CAbsenceDlg::IDC_TO).remove(u'/').trimmed().isEmpty());
        dlg.SetDlgItemText(CAbsenceDlg::IDC_TO, u"15/03/2024"_s);
        dlg.RecalcDays();                                                // as when the To edit loses the focus
        EXPECT_EQ(dlg.GetDlgItemText(CAbsenceDlg::IDC_DAYS), u"5.00"_s); // Sunday 10th to Friday 15th
        dlg.Click(IDOK);
    });
    CAbsenceSet open;
    // The values follow the order of the question marks: employee, then start date. The start date
    // picks out the open-ended row from the two stored.
    open.m_params = {7, u"2024-03-10"_s};
    ASSERT_TRUE(
        CBaseSet::OpenSet(u"[e-absence] WHERE [empid] = ? AND [datefrom] = ?"_s, &open, CRecordset::dynaset, CRecordset::none));
    ASSERT_TRUE(CAbsenceDlg::UpdateEntry(&open));
    EXPECT_FALSE(Scalar(u"SELECT [OpenEnded] FROM [e-absence] WHERE [datefrom] = '2024-03-10'"_s).toBool());
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [datefrom] = '2024-03-10'"_s), u"2024-03-15"_s);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [datefrom] = '2024-03-10'"_s).toDouble(), 5.0);

    // Now closed, an open-ended absence may not start before the later absences.
    EXPECT_FALSE(Add(u"07/03/2024"_s, QString(), u"1"_s));
    EXPECT_EQ(messages.Texts().last(), kLaterThanOpenEndedMessage);
    // 4 to 6 March shares the 4th and 5th with the stored absence of 1 to 5 March.
    EXPECT_FALSE(Add(u"04/03/2024"_s, u"06/03/2024"_s, u"1"_s)) << "overlaps the first absence";
    EXPECT_EQ(Absences(), 2);
}

} // namespace

#include "employee/AbsencePage.h"
#include "framework/ListCtrlEX.h"

namespace {

// Works through the page's list instead of the dialog alone. List columns 1 to 4 hold the start,
// end, days and comments.
TEST_P(AbsenceDlgTest, AbsencePageListsAddsUpdatesAndDeletes)
{
    ASSERT_TRUE(Add(u"01/03/2024"_s, u"05/03/2024"_s, u"5"_s));
    ASSERT_TRUE(Add(u"10/03/2024"_s, QString(), u"3"_s));
    CAbsencePage page;
    ASSERT_TRUE(page.OnSetActive());
    CListCtrlEX* list = page.List();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 1), u"10/03/2024"_s) << "latest first";
    EXPECT_EQ(list->GetItemText(0, 2), QString()) << "an open-ended absence shows no end";
    EXPECT_EQ(list->GetItemText(1, 3), u"5.00"_s);

    // Update the selected (second) row: its comments change.
    list->SelectItem(1);
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CAbsenceDlg::IDC_FROM), u"01/03/2024"_s);
        dlg.SetDlgItemText(CAbsenceDlg::IDC_COMMENTS, u"flu"_s);
        dlg.Click(IDOK);
    });
    page.OnUpdate();
    // Checked in the list and in the table: the page must show the change as well as store it.
    EXPECT_EQ(list->GetItemText(1, 4), u"flu"_s);
    EXPECT_EQ(Scalar(u"SELECT [comments] FROM [e-absence] WHERE [datefrom] = '2024-03-01'"_s).toString(), u"flu"_s);

    // A row deleted by someone else meanwhile is reported and the list refilled.
    ScriptedMessages messages;
    // Deleted by SQL behind the page's back, so the list still shows the row when Update is
    // pressed. No dialog function is queued, as the page reports the loss instead of opening one.
    Exec(u"DELETE FROM [e-absence] WHERE [datefrom] = '2024-03-01'"_s);
    list->SelectItem(1);
    page.OnUpdate();
    EXPECT_EQ(messages.Texts(), QStringList{kAbsenceRowGone});
    EXPECT_EQ(list->GetItemCount(), 1);

    // The answer is set before OnDelete asks its question. After the refill the open-ended absence
    // is the one row left, at index 0.
    messages.Answer(IDYES);
    list->SelectItem(0);
    page.OnDelete();
    EXPECT_EQ(messages.Texts().last(), kDeleteAbsenceQuestion);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(Absences(), 0);
}

// GoogleTest runs a TEST_P once its suite is instantiated with parameters; GetParam() in the
// two-user test reads the backend supplied here.
KESTRO_ALL_BACKENDS(AbsenceDlgTest);

} // namespace
