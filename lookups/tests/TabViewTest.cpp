/*
 * Drives CTabView, the screen that maintains one code table, as a user would: open it, add and
 * delete codes, and answer its questions. Scripts queued with CModalDriver fill in the value
 * dialog, and ScriptedMessages records each message and supplies the answers. Both must be set up
 * before the click that needs them, because the click runs the whole action. Each test then
 * compares the list on screen with the codes in the database, which have to agree after refusals
 * as well as successes. The last test covers two small dialogs without a database.
 */
#include "lookups/TabView.h"

#include "testsupport/StatementHook.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QListWidget>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

class TabViewTest : public DatabaseTest {
protected:
    void TearDown() override
    {
        // A script left over from a failed test would otherwise be run by the next test's first
        // dialog.
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    // The table name comes with its brackets, as it goes into the SQL text as it stands. The code
    // is bound, so it may hold quotes.
    void AddCodes(const QString& table, const QStringList& codes)
    {
        for (const QString& code : codes)
            Exec(u"INSERT INTO %1 ([keyfield]) VALUES (?)"_s.arg(table), {code});
    }
    QStringList Stored(const QString& table)
    {
        QStringList out;
        // Sorting in the query makes the result independent of the order in which the codes were
        // added.
        QSqlQuery q = Db().Prepare(u"SELECT [keyfield] FROM %1 ORDER BY [keyfield]"_s.arg(table));
        Db().Exec(q);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    static QStringList Entries(const CTabView& view)
    {
        QStringList out;
        for (int i = 0; i < view.GetList()->count(); ++i)
            out << view.GetList()->item(i)->text();
        return out;
    }
    static QString Selected(const CTabView& view)
    {
        // An empty result can mean either that nothing is selected or that the selected code is
        // the empty one.
        return view.GetList()->currentItem() ? view.GetList()->currentItem()->text() : QString();
    }
    // The value dialog: each text typed and saved in turn; the last one should be taken.
    static void PushValues(const QStringList& values, const QString& caption)
    {
        // The values are captured by copy because the script runs later, when the dialog opens and
        // the caller's temporary list is gone.
        CModalDriver::Push([values, caption](CDialog& d) {
            EXPECT_EQ(d.windowTitle(), caption);
            for (const QString& value : values) {
                // A refused text leaves the dialog open, so the next one simply replaces it. A
                // list that ends in a refused value would not close the dialog.
                d.SetDlgItemText(CTabValueDlg::IDC_VALUE, value);
                d.Click(IDOK);
            }
        });
    }
};

TEST_P(TabViewTest, AnAddRefusedForAnotherReasonShowsTheDatabasesOwnText)
{
    // The database refuses every new status, for a reason that is no duplicate key.
    QSqlQuery q(Db().Handle());
    // PostgreSQL needs a trigger function written apart from the trigger, while the other backend
    // can raise the error within the trigger itself. Both use the same text, so the checks below
    // are shared.
    if (GetParam() == TestBackend::Postgres) {
        ASSERT_TRUE(
            q.exec(u"CREATE FUNCTION refuse_codes() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'codes are frozen'; END $$ "
                   "LANGUAGE plpgsql"_s));
        ASSERT_TRUE(
            q.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON \"v-status\" FOR EACH ROW EXECUTE FUNCTION refuse_codes()"_s));
    } else {
        ASSERT_TRUE(
            q.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON [v-status] BEGIN SELECT RAISE(ABORT, 'codes are frozen'); END"_s));
    }
    ScriptedMessages messages;
    CTabView view(u"[v-status]"_s);
    view.OnInitialUpdate();
    PushValues({u"Single"_s}, u"Status Maintenance"_s);
    view.Click(CTabView::IDC_TAB_ADD);
    ASSERT_EQ(messages.Texts().size(), 1);
    const QString shown = messages.Texts().first();
    EXPECT_TRUE(shown.contains(u"codes are frozen"_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"Record already exists"_s));
    // The driver's message, not its name for the prepared statement.
    EXPECT_FALSE(shown.contains(u"qpsqlpstmt"_s, Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"QPSQL"_s)) << shown.toStdString();
    // The refused code must appear neither in the table nor in the list.
    EXPECT_TRUE(Stored(u"[v-status]"_s).isEmpty());
    EXPECT_TRUE(Entries(view).isEmpty());
}

// Another user gives a free status to an employee after this user's check found it free and
// before the delete: the delete checks again inside its transaction and keeps the status.
TEST_P(TabViewTest, AStatusGivenToAnEmployeeJustBeforeTheDeleteIsKept)
{
    AddCodes(u"[v-status]"_s, {u"Married"_s});
    CTabView view(u"[v-status]"_s);
    view.OnInitialUpdate();
    // The other user needs a separate connection, so that the insert is not part of the view's own
    // transaction.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    ScriptedMessages messages;
    messages.Answer(IDYES);
    // The moment the list narrows to the code it deletes, after its first check.
    StatementHook given(u"WHERE [keyfield] = ?"_s,
                        [&] { other.ExecuteSQL(u"INSERT INTO [Employee] ([empid], [status]) VALUES (1, 'Married')"_s); });
    view.Click(CTabView::IDC_TAB_DELETE);
    // This tells a hook that did not match any statement apart from a delete that ignored the new
    // employee.
    EXPECT_TRUE(given.Fired());
    EXPECT_EQ(messages.Texts().last(), u"This record is in use by an employee, cannot delete."_s);
    EXPECT_EQ(Stored(u"[v-status]"_s), QStringList{u"Married"_s});
    EXPECT_EQ(Entries(view), QStringList{u"Married"_s});
}

TEST_P(TabViewTest, APlainCodeTableIsMaintainedAsAUserWould)
{
    ScriptedMessages messages;
    // The codes are added in reverse alphabetical order, so the sorted list checked below cannot
    // come from the insert order.
    AddCodes(u"[v-status]"_s, {u"Married"_s, u"Divorced"_s});
    Exec(u"INSERT INTO [Employee] ([empid], [status]) VALUES (1, 'Married')"_s);
    CTabView view(u"[v-status]"_s);
    view.OnInitialUpdate();
    EXPECT_EQ(view.windowTitle(), u"Status Maintenance"_s);
    EXPECT_EQ(Entries(view), (QStringList{u"Divorced"_s, u"Married"_s})) << "a sorted list";
    EXPECT_EQ(Selected(view), u"Divorced"_s);
    EXPECT_TRUE(view.GetDlgItem(CTabView::IDC_TAB_DELETE)->isEnabled());

    // Add: each refusal keeps the dialog open; then a value is stored and selected.
    PushValues({u"   "_s, u"Sep'd"_s, u"a|b"_s, u"<<all>>"_s, u"<<Restricted>>"_s, u"Single"_s}, u"Status Maintenance"_s);
    view.Click(CTabView::IDC_TAB_ADD);
    // There is one message for each of the five refused values, in the order typed: blanks only, a
    // quote, a bar and two reserved words. The reserved words are refused in any case, and the
    // sixth value, Single, goes through without one.
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"Value must be entered."_s, u"Invalid character entered."_s, u"Invalid character entered."_s,
                           u"Invalid value, you cannot enter <<ALL>>."_s, u"Invalid value, you cannot enter <<RESTRICTED>>."_s}));
    EXPECT_EQ(Stored(u"[v-status]"_s), (QStringList{u"Divorced"_s, u"Married"_s, u"Single"_s}));
    EXPECT_EQ(Selected(view), u"Single"_s);

    // A duplicate, in any case, is refused once the dialog has ended, and the list keeps one
    // entry.
    const qsizetype said = messages.Texts().size();
    // The dialog closes on the duplicate, so it only checks the form of the value. Whether the
    // code exists comes out later, when the view stores it.
    CModalDriver::Push([&](CDialog& d) {
        d.SetDlgItemText(CTabValueDlg::IDC_VALUE, u"SINGLE"_s);
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
        EXPECT_EQ(messages.Texts().size(), said) << "nothing said while the dialog is open";
    });
    view.Click(CTabView::IDC_TAB_ADD);
    // Only the messages added since the count was taken are compared, as the earlier refusals are
    // still in the list.
    EXPECT_EQ(messages.Texts().mid(said), QStringList{u"Record already exists."_s});
    EXPECT_EQ(Entries(view), (QStringList{u"Divorced"_s, u"Married"_s, u"Single"_s}));

    // Delete: asked first; a status an employee holds stays.
    view.GetList()->setCurrentRow(1);
    // Row 1 is Married, the status employee 1 was given at the start. The answer is queued before
    // the click that asks for it.
    messages.Answer(IDYES);
    view.Click(CTabView::IDC_TAB_DELETE);
    EXPECT_EQ(messages.Texts().mid(messages.Texts().size() - 2),
              (QStringList{u"Are you sure you wish to delete this record ?"_s,
                           u"This record is in use by an employee, cannot delete."_s}));
    EXPECT_EQ(Stored(u"[v-status]"_s).size(), 3);

    // No keeps a free one; Yes deletes it, and the entry before the last takes the selection.
    view.GetList()->setCurrentRow(2);
    // Row 2 is Single, which no employee holds, so only the answer decides whether it goes.
    messages.Answer(IDNO);
    view.Click(CTabView::IDC_TAB_DELETE);
    EXPECT_EQ(Entries(view).size(), 3);
    messages.Answer(IDYES);
    view.Click(CTabView::IDC_TAB_DELETE);
    EXPECT_EQ(Stored(u"[v-status]"_s), (QStringList{u"Divorced"_s, u"Married"_s}));
    EXPECT_EQ(Entries(view), (QStringList{u"Divorced"_s, u"Married"_s}));
    // The last of three entries was deleted, so its row no longer exists and the selection falls
    // back from row 2 to row 1.
    EXPECT_EQ(Selected(view), u"Married"_s);

    // A first entry deleted: the one that took its place is selected.
    view.GetList()->setCurrentRow(0);
    messages.Answer(IDYES);
    view.Click(CTabView::IDC_TAB_DELETE);
    EXPECT_EQ(Entries(view), QStringList{u"Married"_s});
    // Row 0 was deleted and Married moved up into it, so the selected row number stays the same.
    EXPECT_EQ(Selected(view), u"Married"_s);
}

TEST_P(TabViewTest, TheOnlyEntryDeletedLeavesDeleteDisabled)
{
    ScriptedMessages messages;
    // The empty code is added directly because the value dialog would refuse it. It must still be
    // possible to delete it from the list.
    Exec(u"INSERT INTO [v-religion] ([keyfield]) VALUES ('')"_s);
    AddCodes(u"[v-religion]"_s, {u"Other"_s});
    CTabView view(u"[v-religion]"_s);
    view.OnInitialUpdate();
    EXPECT_EQ(Entries(view), (QStringList{QString(), u"Other"_s})) << "empty codes are listed too";
    // Two entries need two deletes, each with its own answer. The second click relies on the first
    // having left an entry selected.
    for (int i = 0; i < 2; ++i) {
        messages.Answer(IDYES);
        view.Click(CTabView::IDC_TAB_DELETE);
    }
    EXPECT_TRUE(Entries(view).isEmpty());
    EXPECT_TRUE(Stored(u"[v-religion]"_s).isEmpty());
    EXPECT_FALSE(view.GetDlgItem(CTabView::IDC_TAB_DELETE)->isEnabled());
}

TEST_P(TabViewTest, APeriodOfAPayrollProfileStays)
{
    ScriptedMessages messages;
    AddCodes(u"[v-period]"_s, {u"Monthly"_s});
    // The period is in use through the profile's frequency, not through an employee, so this table
    // has a check and a message of its own.
    Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Sage', 'Monthly')"_s);
    CTabView view(u"[v-period]"_s);
    view.OnInitialUpdate();
    messages.Answer(IDYES);
    view.Click(CTabView::IDC_TAB_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"This record is in use by a Payroll profile, cannot delete."_s);
    EXPECT_EQ(Stored(u"[v-period]"_s), QStringList{u"Monthly"_s});
}

TEST_P(TabViewTest, TheFixedHolidayProfilesAreNeverCodes)
{
    ScriptedMessages messages;
    AddCodes(u"[vHolYearProfiles]"_s, {u"Calendar"_s, u"Financial"_s});
    Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo]) VALUES ('Calendar', '2024')"_s);
    // The name is given in capitals on purpose: the title and the special rules for this table
    // must not depend on its case.
    CTabView view(u"[VHOLYEARPROFILES]"_s);
    view.OnInitialUpdate();
    EXPECT_EQ(view.windowTitle(), u"Holiday Year Profiles Maintenance"_s);

    messages.Answer(IDYES);
    view.Click(CTabView::IDC_TAB_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"This profile has a holiday year defined for it, cannot delete."_s);
    // Financial is the second entry and has no holiday year, so unlike Calendar it can be deleted.
    view.GetList()->setCurrentRow(1);
    messages.Answer(IDYES);
    view.Click(CTabView::IDC_TAB_DELETE);
    EXPECT_EQ(Stored(u"[vHolYearProfiles]"_s), QStringList{u"Calendar"_s});

    // The dialog accepts the word and closes. The refusal comes from the rule for this table, and
    // it holds for lower case too.
    PushValues({u"birthday"_s}, u"Holiday Year Profiles Maintenance"_s);
    view.Click(CTabView::IDC_TAB_ADD);
    EXPECT_EQ(messages.Texts().last(), u"This Profile is a default profile and cannot be added."_s);
    EXPECT_EQ(Stored(u"[vHolYearProfiles]"_s), QStringList{u"Calendar"_s});

    // Any other table takes the word.
    CTabView titles(u"[v-title]"_s);
    titles.OnInitialUpdate();
    PushValues({u"Birthday"_s}, u"Title Maintenance"_s);
    titles.Click(CTabView::IDC_TAB_ADD);
    EXPECT_EQ(Stored(u"[v-title]"_s), QStringList{u"Birthday"_s});
}

TEST_P(TabViewTest, CodesWithQuotesFromOlderDataAreCheckedAndDeletedAlone)
{
    ScriptedMessages messages;
    // The second code would change the meaning of a query if it were pasted between quotes: the
    // condition would read 'a' OR ''='' and match all rows. Bound as a value, it matches only
    // itself.
    AddCodes(u"[v-title]"_s, {u"O'Neil"_s, u"a' OR ''='"_s, u"Mr"_s});
    Exec(u"INSERT INTO [Employee] ([empid], [title]) VALUES (1, 'O''Neil')"_s);
    CTabView view(u"[v-title]"_s);
    view.OnInitialUpdate();
    // The entry is looked up by its text, so the test does not depend on where a database sorts
    // quotes.
    view.GetList()->setCurrentItem(view.GetList()->findItems(u"O'Neil"_s, Qt::MatchExactly).first());
    messages.Answer(IDYES);
    view.Click(CTabView::IDC_TAB_DELETE);
    // The code with a quote must be found in the employee's row, or the delete would wrongly go
    // ahead.
    EXPECT_EQ(messages.Texts().last(), u"This record is in use by an employee, cannot delete."_s);

    view.GetList()->setCurrentItem(view.GetList()->findItems(u"a' OR ''='"_s, Qt::MatchExactly).first());
    messages.Answer(IDYES);
    view.Click(CTabView::IDC_TAB_DELETE);
    EXPECT_EQ(Stored(u"[v-title]"_s), (QStringList{u"Mr"_s, u"O'Neil"_s})) << "only its own row";
}

TEST(TabViewDialogs, TheHolidayYearDescriptionAndTheTabTitle)
{
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Holiday Year Description"_s);
        // The blank and the quote are refused with a message each, and the slash is allowed, so
        // the third value closes the dialog.
        for (const QString& value : {u" "_s, u"2024'25"_s, u"2024/25"_s}) {
            d.SetDlgItemText(CHolYearDescDlg::IDC_VALUE, value);
            d.Click(IDOK);
        }
    });
    CHolYearDescDlg description;
    EXPECT_EQ(description.DoModal(), IDOK);
    EXPECT_EQ(description.m_strValue, u"2024/25"_s);
    EXPECT_EQ(messages.Texts(), (QStringList{u"Description must be entered."_s, u"Invalid character entered."_s}));

    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Change Tab Title"_s);
        EXPECT_EQ(d.GetDlgItemText(CTabTitleDlg::IDC_TAB_TITLE), u"Extra"_s);
        // Unlike the description above, a tab title may contain quotes, and they must come back
        // unchanged.
        d.SetDlgItemText(CTabTitleDlg::IDC_TAB_TITLE, u"Pension 'Plus'"_s);
        d.Click(IDOK);
    });
    CTabTitleDlg title;
    // The member works both ways: set before DoModal it fills the edit box, and after OK it holds
    // the new text.
    title.m_strValue = u"Extra"_s;
    EXPECT_EQ(title.DoModal(), IDOK);
    EXPECT_EQ(title.m_strValue, u"Pension 'Plus'"_s);
    // This test does not use the fixture, so no TearDown clears the queue for it.
    CModalDriver::Clear();
}

KESTRO_ALL_BACKENDS(TabViewTest);

} // namespace
