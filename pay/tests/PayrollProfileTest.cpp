/*
 * Drives the payroll export profile windows through scripted clicks and compares what they show
 * with the rows they store. A test queues handlers with CModalDriver, then clicks a button in
 * CPayrollList; the profile dialog takes the first handler, and each line dialog opened from
 * inside it takes the next. ScriptedMessages supplies the answers to questions and keeps the texts
 * shown, so handlers and answers must be queued before the click that needs them, in the order the
 * windows ask. The offered field list is tested separately, without a database.
 */
#include "pay/PayrollProfileDlg.h"
#include "pay/PayrollProfileSets.h"

#include "pay/tests/PayTestFixture.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

using Dlg = CPayrollProfileDlg;
using LineDlg = CPayrollLineDlg;

class PayrollProfileTest : public PayTest {
protected:
    void SetUp() override
    {
        PayTest::SetUp();
        // A return inside the base SetUp ends only that function, so a skip or fatal failure there
        // has to be tested for here before the first statement is run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Weekly'), ('Monthly')"_s);
    }

    // The line dialog's steps: choose a field, type an order, press Save.
    static std::function<void(CDialog&)> Line(const QString& field, long order)
    {
        // The handler captures its arguments by value because it runs later, when the dialog
        // opens. An empty field leaves the combo alone, which the update case needs since its
        // field is disabled. A refused Save keeps the dialog open, so one handler can call this
        // several times in a row.
        return [field, order](CDialog& d) {
            if (!field.isEmpty()) {
                auto* combo = d.Item<QComboBox>(LineDlg::IDC_FIELD);
                combo->setCurrentIndex(combo->findText(field));
            }
            d.Item<QLineEdit>(LineDlg::IDC_ORDER)->setText(QString::number(order));
            d.Click(IDOK);
        };
    }
    static void ChooseType(CDialog& d, const QString& type)
    {
        // The chosen type decides which category's list is visible and which list the add, update
        // and delete buttons work on.
        auto* combo = d.Item<QComboBox>(Dlg::IDC_TYPE);
        combo->setCurrentIndex(combo->findText(type));
    }
    QStringList StoredLines(const QString& name)
    {
        // Sorting by category letter and then order makes the expected rows independent of
        // insertion order: D comes before N, and L before U.
        return Stored(
            u"SELECT [Category], [Field], [Order] FROM [v-ProfileLines] WHERE [Name] = ? ORDER BY [Category], [Order]"_s, {name});
    }
};

TEST(PayrollOfferedFieldsTest, OffersEveryExportedColumnButThePasswords)
{
    const QStringList& fields = PayrollOfferedFields();
    // The three columns taken off are the password columns checked below, leaving 185; a column
    // added to the export changes this count.
    EXPECT_EQ(fields.size(), 188 - 3);
    EXPECT_EQ(fields.first(), u"[Employee].[empid]"_s);
    EXPECT_EQ(fields.last(), u"[e-jobs].[userdefnumber5]"_s);
    EXPECT_TRUE(fields.contains(u"[Employee].[Middle Names]"_s));
    EXPECT_TRUE(fields.contains(u"[Employee2].[UserDefNumber10]"_s));
    for (const QString& secret : {u"Password"_s, u"PasswordExpiryDate"_s, u"PasswordExpiryAttempts"_s}) {
        EXPECT_FALSE(fields.contains(u"[Employee].["_s + secret + u']')) << secret.toStdString();
        // The lower-case name shows that the secret check ignores case, so a differently written
        // column name is still caught.
        EXPECT_TRUE(IsPayrollSecretColumn(secret.toLower()));
    }
    // removeDuplicates edits the list in place and returns how many entries it dropped, hence the
    // copy and the expected 0.
    QStringList unique = fields;
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

// A new profile: lines only once the name is typed; order refused when used, the same
// field twice only after Yes; a line of order 5 goes between 3 and 7; Save writes the
// header and every line, and the list shows the profile.
TEST_P(PayrollProfileTest, AddingAProfileWritesItsLinesInOrder)
{
    ScriptedMessages messages;
    // Only questions use up an answer. The name and order refusals come earlier in this test but
    // are plain messages, so these two still meet the repeated-field questions.
    messages.Answer(IDNO);  // the same field again: not this time
    messages.Answer(IDYES); // the same field again: yes
    CPayrollList view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.windowTitle(), u"Payroll Export Maintenance"_s);

    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Payroll Maintenance"_s);
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_TYPE), u"New"_s);
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_FREQUENCY), u"Monthly"_s);
        EXPECT_FALSE(d.GetDlgItem(Dlg::IDC_UPDATE_LINE)->isEnabled());
        // This click is refused before a line dialog opens, so it takes no handler; the five later
        // Add clicks match the five line handlers queued below.
        d.Click(Dlg::IDC_ADD_LINE); // no name yet
        d.Item<QLineEdit>(Dlg::IDC_NAME)->setText(u"Sage"_s);
        d.Click(Dlg::IDC_ADD_LINE); // order 1
        EXPECT_TRUE(d.Item<QLineEdit>(Dlg::IDC_NAME)->isReadOnly());
        d.Click(Dlg::IDC_ADD_LINE); // order 7
        d.Click(Dlg::IDC_ADD_LINE); // order 3
        d.Click(Dlg::IDC_ADD_LINE); // order 5, then the field again
        ChooseType(d, u"Deleted"_s);
        EXPECT_TRUE(d.Item<CListCtrlEX>(Dlg::IDC_LIST_DELETED)->isVisibleTo(&d));
        EXPECT_FALSE(d.Item<CListCtrlEX>(Dlg::IDC_LIST_NEW)->isVisibleTo(&d));
        d.Click(Dlg::IDC_ADD_LINE);
        d.Click(IDOK);
    });
    CModalDriver::Push(Line(u"[Employee].[Surname]"_s, 1));
    CModalDriver::Push(Line(u"[e-payhist].[pay]"_s, 7));
    CModalDriver::Push(Line(u"[Employee].[Firstname]"_s, 3));
    // One dialog serves all three attempts: order 3 already belongs to Firstname, the No leaves
    // the dialog open, and the Yes lets the same field and order through and closes it.
    CModalDriver::Push([](CDialog& d) {
        Line(u"[Employee].[Middle Names]"_s, 3)(d); // order used
        Line(u"[Employee].[Surname]"_s, 5)(d);      // asked: No
        Line(u"[Employee].[Surname]"_s, 5)(d);      // asked: Yes
    });
    // Order 1 is already used by a New line, yet it is accepted here because orders need to be
    // unique only within one category.
    CModalDriver::Push(Line(u"[Employee].[PayrollID]"_s, 1));
    view.Click(IDC_ADD);

    EXPECT_EQ(messages.Texts(),
              (QStringList{kPayrollNameFirstMessage, kPayrollOrderUsedMessage, kPayrollFieldTwiceQuestion,
                           kPayrollFieldTwiceQuestion}));
    EXPECT_EQ(StoredLines(u"Sage"_s),
              (QStringList{u"D|[Employee].[PayrollID]|1"_s, u"N|[Employee].[Surname]|1"_s, u"N|[Employee].[Firstname]|3"_s,
                           u"N|[Employee].[Surname]|5"_s, u"N|[e-payhist].[pay]|7"_s}));
    EXPECT_EQ(Stored(u"SELECT [Name], [Frequency] FROM [v-ProfileHeader]"_s), QStringList{u"Sage|Monthly"_s});
    EXPECT_EQ(ListRows(view.GetList()), QStringList{u"Sage|Monthly"_s});
}

// A name that is taken, empty, or holds a quote or a bar is refused; nothing is written.
TEST_P(PayrollProfileTest, AProfileNameMustBeNewAndPlain)
{
    Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Sage', 'Weekly')"_s);
    ScriptedMessages messages;
    CPayrollList view;
    view.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) {
        d.Item<QLineEdit>(Dlg::IDC_NAME)->setText(u"Sage"_s);
        // No line handler is queued in this test, so Add must be refused for the taken name
        // without opening a line dialog.
        d.Click(Dlg::IDC_ADD_LINE);
        d.Click(IDOK);
        for (const QString& name : {QString(), u"It's"_s, u"A|B"_s}) {
            d.Item<QLineEdit>(Dlg::IDC_NAME)->setText(name);
            d.Click(IDOK);
        }
        d.Click(IDCANCEL);
    });
    view.Click(IDC_ADD);
    // Two refusals for the taken name, one for the empty name and two for the bad characters make
    // five. This is an ASSERT because the at(3) and at(4) calls below need those entries to exist.
    ASSERT_EQ(messages.Texts().size(), 5);
    EXPECT_EQ(messages.Texts().mid(0, 3),
              (QStringList{kPayrollProfileExistsMessage, kPayrollProfileExistsMessage, kPayrollNameRequiredMessage}));
    EXPECT_EQ(messages.Texts().at(3), messages.Texts().at(4)); // the invalid character message, twice
    EXPECT_EQ(Stored(u"SELECT [Name], [Frequency] FROM [v-ProfileHeader]"_s), QStringList{u"Sage|Weekly"_s});
}

// Updating a profile shows its stored lines by category; an order change must give a new
// order; a deleted line goes; Save replaces the lines; deleting the profile leaves none.
TEST_P(PayrollProfileTest, UpdatingAndDeletingAProfileKeepItsLinesWhole)
{
    Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Sage', 'Weekly')"_s);
    // Surname is inserted first but has order 2, so the dialog can show pay first only by sorting
    // on the order. The line of 'Other' is there to reveal a save or delete that is not limited to
    // one profile name.
    Exec(
        u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Sage', 'U', '[Employee].[Surname]', 2), "
        "('Sage', 'U', '[e-payhist].[pay]', 1), ('Sage', 'L', '[Employee].[dateleft]', 1), ('Other', 'U', '[Employee].[dob]', 1)"_s);
    ScriptedMessages messages;
    messages.Answer(IDYES); // delete the field
    CPayrollList view;
    view.OnInitialUpdate();
    view.GetList()->SelectItem(0);
    CModalDriver::Push([this](CDialog& d) {
        EXPECT_TRUE(d.Item<QLineEdit>(Dlg::IDC_NAME)->isReadOnly());
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_FREQUENCY), u"Weekly"_s);
        EXPECT_EQ(ListRows(d.Item<CListCtrlEX>(Dlg::IDC_LIST_UPDATED)),
                  (QStringList{u"[e-payhist].[pay]|1"_s, u"[Employee].[Surname]|2"_s}));
        EXPECT_EQ(ListRows(d.Item<CListCtrlEX>(Dlg::IDC_LIST_LEAVER)), QStringList{u"[Employee].[dateleft]|1"_s});
        ChooseType(d, u"Updated"_s);
        d.Item<CListCtrlEX>(Dlg::IDC_LIST_UPDATED)->SelectItem(0);
        d.Click(Dlg::IDC_UPDATE_LINE);
        ChooseType(d, u"Leaver"_s);
        // The test selects no row in this list, so the click relies on the dialog already having
        // the only Leaver line selected. Once it is gone the list is empty and the button must be
        // disabled.
        d.Click(Dlg::IDC_DELETE_LINE);
        EXPECT_FALSE(d.GetDlgItem(Dlg::IDC_DELETE_LINE)->isEnabled());
        d.Click(IDOK);
    });
    CModalDriver::Push([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(LineDlg::IDC_FIELD)->isEnabled());
        EXPECT_EQ(d.GetDlgItemText(LineDlg::IDC_FIELD), u"[e-payhist].[pay]"_s);
        // The refusal leaves the dialog open and the line unchanged, so the second call can still
        // move it from 1 to 9.
        Line(QString(), 1)(d); // its own order: refused
        Line(QString(), 9)(d);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(messages.Texts(), (QStringList{kPayrollOrderUsedMessage, kPayrollDeleteFieldQuestion}));
    // Pay now sorts after Surname because its order went from 1 to 9, and the missing L row shows
    // that Save also removed the deleted line from the table.
    EXPECT_EQ(StoredLines(u"Sage"_s), (QStringList{u"U|[Employee].[Surname]|2"_s, u"U|[e-payhist].[pay]|9"_s}));

    // The earlier Yes was spent on deleting the field, so deleting the profile needs an answer of
    // its own.
    messages.Answer(IDYES);
    view.GetList()->SelectItem(0);
    view.Click(IDC_DELETE);
    EXPECT_EQ(Stored(u"SELECT [Name] FROM [v-ProfileHeader]"_s), QStringList());
    EXPECT_EQ(StoredLines(u"Sage"_s), QStringList());
    EXPECT_EQ(StoredLines(u"Other"_s), QStringList{u"U|[Employee].[dob]|1"_s}); // another profile's lines stay
}

} // namespace

// Only the TEST_P cases take their backend from here; the plain TEST above runs once.
KESTRO_ALL_BACKENDS(PayrollProfileTest);
