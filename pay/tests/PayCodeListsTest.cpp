/*
 * Drives the maintenance lists of salary bands, salary grades and shifts as a person would, then
 * checks both the messages shown and the rows left in the database. A test stores its codes and
 * the records that name them, opens a list with OnInitialUpdate, selects a row and clicks a
 * command. A click that opens a dialog returns only when the dialog has closed, so the dialog's
 * script is pushed to CModalDriver before the click. ScriptedMessages collects the message texts
 * in order and gives the answers queued for questions.
 */
#include "pay/PayCodeLists.h"
#include "pay/PayCodeSets.h"

#include "framework/CurrencyEdit.h"
#include "pay/tests/PayTestFixture.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class PayCodeListsTest : public PayTest {
protected:
    // Static, so that the dialog scripts can call it without capturing the test. The number goes
    // straight to the currency control, so no typed text has to be parsed.
    static void SetAmount(CDialog& d, int id, double value) { d.Item<CCurrencyEdit>(id)->SetValue(value); }
};

TEST_P(PayCodeListsTest, ABandsLimitsMustHoldItsEmployeesPay)
{
    ScriptedMessages messages;
    AddEmployee(1, u"Ash"_s);
    AddJob(1, u"2020-01-01"_s, u"Clerk"_s, u"B1"_s);
    // The empty end date is stored as null, which leaves this pay open-ended. Its 15000 lies
    // inside B1's 10000 to 20000, so the band is valid before the update.
    AddPay(1, u"2020-01-01"_s, {}, 15000.0);
    AddJob(2, u"2020-01-01"_s, u"Clerk"_s, u"B2"_s); // a job whose employee has no pay row
    Exec(u"INSERT INTO [v-salaryband] ([salaryband], [description], [lowersalarylimit], [uppersalarylimit], [inuse]) VALUES "
         "('B1', 'Clerks', 10000, 20000, TRUE), ('B2', 'Trainees', 0, 5000, TRUE)"_s);
    CSalaryBandList view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.windowTitle(), u"Salary Band Maintenance"_s);
    EXPECT_EQ(ListRows(view.GetList()), (QStringList{u"B1|Clerks"_s, u"B2|Trainees"_s}));

    // Update B1: the code is locked; limits the wrong way round, then above the pay, are
    // refused; equal limits at the pay are taken.
    view.GetList()->SelectItem(0);
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Salary Band Maintenance"_s);
        EXPECT_TRUE(d.Item<QLineEdit>(CSalaryBandMaintPage::IDC_BAND)->isReadOnly());
        // 20000 to 10000 is in the wrong order; 16000 to 30000 is in order but leaves the pay of
        // 15000 below the lower limit; 15000 to 15000 holds it exactly, which shows that both
        // limits are inclusive. A refused OK leaves the dialog open for the next pair, and the
        // accepted one closes it.
        const struct {
            double lower, upper;
        } tries[] = {{20000, 10000}, {16000, 30000}, {15000, 15000}};
        for (const auto& t : tries) {
            SetAmount(d, CSalaryBandMaintPage::IDC_LOWER, t.lower);
            SetAmount(d, CSalaryBandMaintPage::IDC_UPPER, t.upper);
            d.Click(IDOK);
        }
    });
    view.Click(IDC_UPDATE);
    // Three OKs give two messages: the order of the limits is checked first, then the pay held by
    // the band, and the third pair is saved in silence.
    EXPECT_EQ(messages.Texts(), (QStringList{kBandLimitsMessage, kBandInvalidatesMessage}));
    EXPECT_EQ(Stored(u"SELECT [lowersalarylimit], [uppersalarylimit] FROM [v-salaryband] WHERE [salaryband] = 'B1'"_s),
              QStringList{u"15000|15000"_s});

    // A band named by a job without pay is refused as soon as its lower limit is above 0.
    view.GetList()->SelectItem(1);
    CModalDriver::Push([](CDialog& d) {
        // One penny above the stored limit of 0 is enough: a job without pay fits B2 only while
        // the band starts at 0.
        SetAmount(d, CSalaryBandMaintPage::IDC_LOWER, 0.01);
        d.Click(IDOK);
        // The refused OK keeps the dialog open, so Cancel has to end it, or the click on Update
        // would not return.
        d.Click(IDCANCEL);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(messages.Texts().last(), kBandInvalidatesMessage);
    EXPECT_EQ(Stored(u"SELECT [lowersalarylimit] FROM [v-salaryband] WHERE [salaryband] = 'B2'"_s), QStringList{u"0"_s});
}

TEST_P(PayCodeListsTest, ABandNamedByAJobOrAVacancyStays)
{
    ScriptedMessages messages;
    // No descriptions are given, so a row lists as its code, a bar and an empty cell.
    Exec(u"INSERT INTO [v-salaryband] ([salaryband], [inuse]) VALUES ('JOB', TRUE), ('VAC', TRUE), ('FREE', FALSE)"_s);
    AddJob(1, u"2020-01-01"_s, u"Clerk"_s, u"JOB"_s);
    Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [SalaryBand]) VALUES ('V1', 'VAC')"_s);
    CSalaryBandList view;
    view.OnInitialUpdate();
    ASSERT_EQ(ListRows(view.GetList()), (QStringList{u"FREE|"_s, u"JOB|"_s, u"VAC|"_s}));
    // The list is in code order, so row 1 is JOB, named by a job, and row 2 is VAC, named only by
    // a vacancy. Either kind of record must block the delete.
    for (int row : {1, 2}) {
        view.GetList()->SelectItem(row);
        view.Click(IDC_DELETE);
        EXPECT_EQ(messages.Texts().last(), u"This salary band is in use. Cannot delete."_s);
    }
    view.GetList()->SelectItem(0);
    // The answer is queued before the click because the question is asked and answered inside it.
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Do you want to permanently delete this salary band ?"_s);
    EXPECT_EQ(Stored(u"SELECT [salaryband] FROM [v-salaryband] ORDER BY [salaryband]"_s), (QStringList{u"JOB"_s, u"VAC"_s}));
}

// Another user gives a band, grade or shift to a record while this user's delete question
// shows: the delete checks again inside its transaction and keeps the code.
TEST_P(PayCodeListsTest, ACodeGivenARecordWhileTheDeleteQuestionShowsIsKept)
{
    // In each case, code stores the code X1, given is the other user's insert that names it, and
    // kept reads the code table afterwards. The window comes from a function so that it is created
    // only in its own turn, after its code has been stored.
    const struct {
        const char* what;
        std::function<CRecordListWindow*()> list;
        QString code, given, refusal, kept;
    } cases[] = {
        {"salary band", [] { return new CSalaryBandList; },
         u"INSERT INTO [v-salaryband] ([salaryband], [inuse]) VALUES ('X1', TRUE)"_s,
         u"INSERT INTO [e-jobs] ([empid], [datefrom], [position], [SalaryBand]) VALUES (1, '2020-01-01', 'Clerk', 'X1')"_s,
         u"This salary band is in use. Cannot delete."_s, u"SELECT [salaryband] FROM [v-salaryband]"_s},
        {"salary grade", [] { return new CSalaryGradeList; }, u"INSERT INTO [v-salarygrade] ([GradeCode]) VALUES ('X1')"_s,
         u"INSERT INTO [e-payhist] ([empid], [datefrom], [GradeCode]) VALUES (1, '2020-01-01', 'X1')"_s,
         u"This salary grade is in use. Cannot delete."_s, u"SELECT [GradeCode] FROM [v-salarygrade]"_s},
        {"shift", [] { return new CShiftList; }, u"INSERT INTO [v-shift] ([ShiftCode], [InUse]) VALUES ('X1', TRUE)"_s,
         u"INSERT INTO [e-jobs] ([empid], [datefrom], [position], [Shift]) VALUES (2, '2020-01-01', 'Clerk', 'X1')"_s,
         u"This shift is in use. Cannot delete."_s, u"SELECT [ShiftCode] FROM [v-shift]"_s},
    };
    // A second connection to the same data source plays the other user, so its insert is not part
    // of a transaction on Db().
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    // The employees the codes are given to.
    StoreOwnersOf(Db(), u"e-jobs"_s, {1, 2});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(c.code);
        std::unique_ptr<CRecordListWindow> view(c.list());
        view->OnInitialUpdate();
        ASSERT_EQ(view->GetList()->GetItemCount(), 1);
        view->GetList()->SelectItem(0);
        // Made afresh for each case, so that the empty test in the callback and the count of two
        // below start from nothing.
        ScriptedMessages messages;
        messages.Answer(IDYES);
        // The insert runs only at the delete question and only before a message has been recorded.
        // It therefore lands after the first check has found the code free and before the delete
        // that follows Yes.
        MessagesInTransaction during(Db(), [&](const QString& shown) {
            if (messages.Texts().isEmpty() && shown.startsWith(u"Do you want to permanently delete"_s))
                other.ExecuteSQL(c.given);
        });
        view->Click(IDC_DELETE);
        // The question, then the refusal. A single message would mean that the delete went
        // through, or that the code was refused before the question was put.
        ASSERT_EQ(messages.Texts().size(), 2);
        EXPECT_EQ(messages.Texts().last(), c.refusal);
        EXPECT_TRUE(during.Texts().isEmpty());
        EXPECT_EQ(Stored(c.kept), QStringList{u"X1"_s});
    }
}

TEST_P(PayCodeListsTest, AGradesSalaryChangeAsksForTheGlobalPayChange)
{
    ScriptedMessages messages;
    // A new grade is offered the first period, Monthly; index 1 in the script below picks Weekly,
    // so the stored period proves that the choice was saved and not the default.
    Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly'), ('Weekly')"_s);
    CSalaryGradeList view;
    view.OnInitialUpdate();
    // Add: the codes refuse a quote and a bar; a new grade never shows the message.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CSalaryGradeMaintPage::IDC_IN_USE_BOX), 1);
        EXPECT_EQ(d.Item<QComboBox>(CSalaryGradeMaintPage::IDC_PAY_PERIOD)->currentText(), u"Monthly"_s);
        // The empty code, the quote and the bar are refused in turn with the dialog still open; G1
        // is accepted and closes it. This gives the three messages expected after the click.
        for (const char* code : {"", "G'1", "G|1", "G1"}) {
            d.SetDlgItemText(CSalaryGradeMaintPage::IDC_GRADE, QString::fromLatin1(code));
            d.SetDlgItemText(CSalaryGradeMaintPage::IDC_DESCRIPTION, u"Grade one"_s);
            SetAmount(d, CSalaryGradeMaintPage::IDC_SALARY, 1500);
            d.Item<QComboBox>(CSalaryGradeMaintPage::IDC_PAY_PERIOD)->setCurrentIndex(1);
            d.Click(IDOK);
        }
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(
        messages.Texts(),
        (QStringList{u"Salary Grade must be entered."_s, u"Invalid character entered."_s, u"Invalid character entered."_s}));
    EXPECT_EQ(Stored(u"SELECT [GradeCode], [Description], [SalaryAmount], [PayPeriod] FROM [v-salarygrade]"_s),
              QStringList{u"G1|Grade one|1500|Weekly"_s});
    EXPECT_EQ(ListRows(view.GetList()), QStringList{u"G1|Grade one"_s});

    // Update: unchanged salary says nothing; a penny more warns and saves.
    for (double salary : {1500.0, 1500.01}) {
        view.GetList()->SelectItem(0);
        CModalDriver::Push([salary](CDialog& d) {
            EXPECT_TRUE(d.Item<QLineEdit>(CSalaryGradeMaintPage::IDC_GRADE)->isReadOnly());
            EXPECT_EQ(d.Item<QComboBox>(CSalaryGradeMaintPage::IDC_PAY_PERIOD)->currentText(), u"Weekly"_s);
            // The first pass writes back the same 1500, so setting the field must not by itself
            // count as a change; the second pass differs by 0.01 and must.
            SetAmount(d, CSalaryGradeMaintPage::IDC_SALARY, salary);
            d.Click(IDOK);
        });
        view.Click(IDC_UPDATE);
    }
    // Three refusals from Add and one warning from the second update; the first update adds none.
    EXPECT_EQ(messages.Texts().size(), 4);
    EXPECT_EQ(messages.Texts().last(), kGradeSalaryChangedMessage);
    EXPECT_EQ(Stored(u"SELECT [SalaryAmount] FROM [v-salarygrade]"_s), QStringList{u"1500.01"_s});

    // Any pay row, past or present, keeps the grade.
    AddPay(1, u"2001-01-01"_s, u"2001-12-31"_s, 1500.0, u"G1"_s);
    // The pay row just stored ended in 2001, so a check that looked only at current pay would let
    // this grade go.
    view.GetList()->SelectItem(0);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"This salary grade is in use. Cannot delete."_s);
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [v-salarygrade]"_s), QStringList{u"1"_s});
}

TEST_P(PayCodeListsTest, AShiftKeepsItsNameOnceStored)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [v-shift] ([ShiftCode], [InUse]) VALUES ('Days', TRUE), ('Nights', FALSE)"_s);
    AddJob(1, u"2020-01-01"_s, u"Clerk"_s);
    // AddJob takes no shift, so it is set afterwards; the table holds just the one job, so no
    // WHERE is needed.
    Exec(u"UPDATE [e-jobs] SET [Shift] = 'Nights'"_s);
    CShiftList view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.windowTitle(), u"Shift Maintenance"_s);
    EXPECT_EQ(ListRows(view.GetList()), (QStringList{u"Days|Yes"_s, u"Nights|No"_s}));

    // Update: the jobs name a shift by its text, so the text is locked; In Use changes.
    view.GetList()->SelectItem(1);
    CModalDriver::Push([](CDialog& d) {
        EXPECT_TRUE(d.Item<QLineEdit>(CShiftMaintPage::IDC_DESCRIPTION)->isReadOnly());
        d.CheckDlgButton(CShiftMaintPage::IDC_IN_USE_BOX, 1);
        d.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(ListRows(view.GetList()), (QStringList{u"Days|Yes"_s, u"Nights|Yes"_s}));

    // Nothing is selected again here: Nights must still be the selected row after the update has
    // refreshed the list. No job names Days, so the refusal also shows which row was tried.
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"This shift is in use. Cannot delete."_s);
    // The first OK meets an empty description and is refused with the dialog still open; the
    // second saves Late.
    CModalDriver::Push([](CDialog& d) {
        d.Click(IDOK);
        d.SetDlgItemText(CShiftMaintPage::IDC_DESCRIPTION, u"Late"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts().last(), u"Shift description must be entered."_s);
    // The text typed as the description is stored as ShiftCode, the value by which jobs name the
    // shift.
    EXPECT_EQ(Stored(u"SELECT [ShiftCode], [InUse] FROM [v-shift] WHERE [ShiftCode] = 'Late'"_s).size(), 1);
}

} // namespace

// TEST_P bodies run only through an instantiation of their suite, so a new test in this class
// needs no further registration.
KESTRO_ALL_BACKENDS(PayCodeListsTest);
