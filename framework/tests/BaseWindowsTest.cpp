/*
 * Drives the shared window bases through small location windows over [v-loc]: a list, its record
 * dialog and a two-page maintenance sheet. A click on a list button reaches OnCommand, which hands
 * the list's own set to the base, and the dialog it opens moves values between its controls and
 * that same set through TransferRecord. Modal windows are worked by steps pushed on CModalDriver
 * and questions are answered through ScriptedMessages, so both have to be queued before the click
 * or DoModal that needs them. What was stored is then read back past the windows with Codes. The
 * page test at the end needs no database.
 */
#include "framework/AppHooks.h"
#include "framework/BaseWindows.h"
#include "framework/ListCtrlEX.h"
#include "framework/RecordExchange.h"
#include "framework/tests/SampleSet.h"
#include "testsupport/GlobalsScope.h"
#include "testsupport/TestDatabase.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

enum { IDC_LIST = 1000, IDC_CODE = 1100, IDC_DESC = 1101, IDC_INUSE = 1102 };

// The record dialog of a location, as the lookup lists' dialogs are built.
class CLocDlg : public CBaseDialog {
public:
    explicit CLocDlg(QWidget* parent = nullptr) : CBaseDialog(parent)
    {
        setWindowTitle(QStringLiteral("Location"));
        // The labels share the id -1, since nothing looks them up. The fields need ids of their
        // own: the exchange, LockKeyFields and the tests find them by id.
        AddControls({
            {-1, ControlKind::Static, QStringLiteral("&Code:")},
            {IDC_CODE, ControlKind::Edit, QString(), ControlOptions{.maxLength = 10}},
            {-1, ControlKind::Static, QStringLiteral("&Description:")},
            {IDC_DESC, ControlKind::Edit},
            {IDC_INUSE, ControlKind::Check, QStringLiteral("&In use")},
            {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
            {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
        });
    }
    // Set by LockKeyFields and read by the update test alone, to tell whether the base asked for
    // the key to be locked.
    bool m_locked = false;

    // The members stand between set and controls: a load copies set to members to controls, a save
    // goes the other way. False from a save means the exchange failed and the set still holds its
    // old values.
    bool TransferRecord(bool save) override
    {
        // An unchecked cast: m_pSet has to point to a CSampleSet before the dialog runs.
        auto* set = static_cast<CSampleSet*>(m_pSet);
        if (!save) {
            m_code = set->m_LocCode;
            m_desc = set->m_LocDesc;
            m_inUse = set->m_InUse;
            return UpdateData(false);
        }
        // The exchange comes before the first assignment, so a refused code leaves the set
        // untouched.
        if (!UpdateData(true))
            return false;
        set->m_LocCode = m_code;
        set->m_LocDesc = m_desc;
        set->m_InUse = m_inUse;
        return true;
    }
    void LockKeyFields() override
    {
        Item<QLineEdit>(IDC_CODE)->setReadOnly(true);
        m_locked = true;
    }

protected:
    // One routine serves both directions of UpdateData. DDV_NoCharacters looks at m_code, which
    // DDX_Text fills from the edit just before it on a save, so the two must keep this order;
    // "L'X" is stopped here with "Invalid character entered."
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_CODE, m_code);
        DDV_Required(pDX, IDC_CODE, QStringLiteral("Please enter a code."));
        DDV_NoCharacters(pDX, IDC_CODE, m_code, IDS_INVALID_CHARACTERS_SET);
        DDX_Text(pDX, IDC_DESC, m_desc);
        DDX_CheckBox(pDX, IDC_INUSE, 0, m_inUse);
    }

private:
    QString m_code;
    QString m_desc;
    // Lasts until the first load, which overwrites it with the set's m_InUse.
    bool m_inUse = true;
};

// Runs the dialog on the caller's set and tells whether it ended with OK. The set stays the
// caller's and holds the saved record afterwards. Although the parameter is a CRecordset, it must
// be a CSampleSet in fact, because neither cast on the way to TransferRecord is checked.
bool EditLocation(CRecordset* set, ERecordMode mode)
{
    CLocDlg dlg;
    dlg.m_pSet = static_cast<CBaseSet*>(set);
    dlg.m_mode = mode;
    return dlg.DoModal() == IDOK;
}

// The list window of locations, built on the shared list base.
class CLocList : public CBaseList {
public:
    CLocList()
    {
        AddControls({
            {IDC_LIST, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CListCtrlEX(p); }},
            {IDC_ADD, ControlKind::Button, QStringLiteral("&Add...")},
            {IDC_UPDATE, ControlKind::Button, QStringLiteral("U&pdate...")},
            {IDC_DELETE, ControlKind::Button, QStringLiteral("D&elete")},
        });
        // AddControls has to run first, as List() finds the control by its id. The string gives
        // column 0, Code, and column 1, Description, the numbers AddListRow writes to.
        List()->SetColumns(QStringLiteral("Code,Description,"));
    }
    CListCtrlEX* List() const { return Item<CListCtrlEX>(IDC_LIST); }

    int FillList() override
    {
        // The sort has to be in place before the set is opened. The tests count on it for their
        // row numbers: BRS, LDS and YRK become rows 0, 1 and 2.
        m_set.m_strSort = QStringLiteral("[LocCode]");
        return FillListFromSet(QString(), &m_set, List());
    }
    // Writes the set's current record into one row of the list. The mode decides how the first
    // cell is addressed: plain column 0 for an added row, kFirstColumnOfExistingRow otherwise. The
    // description goes to column 1 in both cases.
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override
    {
        auto* loc = static_cast<CSampleSet*>(set);
        if (mode == ERecordMode::Add)
            List()->SetItemString(row, 0, loc->m_LocCode, ListCellType::String);
        else
            List()->SetItemString(row, CListCtrlEX::kFirstColumnOfExistingRow, loc->m_LocCode, ListCellType::String);
        List()->SetItemString(row, 1, loc->m_LocDesc, ListCellType::String);
    }
    // Finds the selected row's record again by its code, which is the text of column 0. *pRow is
    // written in either case; with nothing selected it is negative and the set is not touched.
    bool GetSelectedRecord(CRecordset* set, int* pRow) override
    {
        *pRow = List()->GetSelectedItem();
        if (*pRow < 0)
            return false;
        // The value for the ? must be there before the open. Being bound, a code with a quote in
        // it needs no escaping.
        set->m_params = {List()->GetItemText(*pRow, 0)};
        // An open that succeeds may still find nothing, for instance when the row was deleted
        // after the list was filled; EOF counts as not found.
        return CBaseSet::OpenSet(QStringLiteral("[v-loc] WHERE [LocCode] = ?"), set, CRecordset::dynaset, CRecordset::none)
            && !set->IsEOF();
    }

protected:
    // True means the click was dealt with here; other ids and other notifications return false.
    // Add and Update differ just in the mode their callback hands to EditLocation.
    bool OnCommand(int id, int code) override
    {
        if (code != BN_CLICKED)
            return false;
        if (id == IDC_ADD)
            AddRecord(&m_set, List(), [](CRecordset* s) { return EditLocation(s, ERecordMode::Add); });
        else if (id == IDC_UPDATE)
            EditRecord(&m_set, List(), [](CRecordset* s) { return EditLocation(s, ERecordMode::Update); });
        else if (id == IDC_DELETE)
            DeleteRecord(&m_set, List(), QStringLiteral("Are you sure you want to delete this location?"));
        else
            return false;
        return true;
    }

private:
    // Serves the fill and all three buttons, so no action may count on what an earlier one left in
    // it.
    CSampleSet m_set;
};

class BaseWindowsTest : public DatabaseTest {
protected:
    // Reads the table itself, not the list or its set, as "code:description" in code order.
    QStringList Codes()
    {
        QStringList out;
        // Joining a null to a text gives null, so without COALESCE a row with no description would
        // lose its code as well. With it, such a row reads "HUL:".
        QSqlQuery q =
            Db().Prepare(QStringLiteral("SELECT [LocCode] || ':' || COALESCE([LocDesc], '') FROM [v-loc] ORDER BY [LocCode]"));
        Db().Exec(q);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// A list window's rows are shown in one go: no signal, layout or refit of the view for each
// cell written, whatever the number of rows; the rows and the fitted last column are those a
// row by row fill gave.
TEST_P(BaseWindowsTest, AListIsFilledFromItsTableInOneGo)
{
    for (const char* code : {"BRS", "LDS", "YRK"})
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES (?, ?, TRUE)"),
                        {QString::fromLatin1(code), QStringLiteral("Office ") + QString::fromLatin1(code)});
    CLocList view;
    view.resize(300, 200);
    // The spies start after the window is built, so they count what OnInitialUpdate does and
    // nothing from the constructor.
    QSignalSpy inserted(view.List()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(view.List()->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(view.List()->model(), &QAbstractItemModel::modelReset);
    view.OnInitialUpdate();
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_GE(reset.count(), 1);
    ASSERT_EQ(view.List()->GetItemCount(), 3);
    EXPECT_EQ(view.List()->GetItemText(2, 0), QStringLiteral("YRK"));
    EXPECT_EQ(view.List()->GetItemText(2, 1), QStringLiteral("Office YRK"));
    EXPECT_TRUE(view.GetDlgItem(IDC_UPDATE)->isEnabled());

    // The same rows written one by one fit the last column alike.
    CLocList oneByOne;
    // The same size as the first window, or the fitted widths compared below could differ for that
    // reason alone.
    oneByOne.resize(300, 200);
    for (int row = 0; row < 3; ++row) {
        oneByOne.List()->SetItemString(row, 0, view.List()->GetItemText(row, 0), ListCellType::String);
        oneByOne.List()->SetItemString(row, 1, view.List()->GetItemText(row, 1), ListCellType::String);
    }
    EXPECT_EQ(view.List()->GetColumnWidth(1), oneByOne.List()->GetColumnWidth(1));
}

TEST_P(BaseWindowsTest, ListWindowAddsUpdatesAndDeletes)
{
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('LDS', 'Leeds', TRUE)"));
    CLocList view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.List()->GetItemCount(), 1);
    EXPECT_TRUE(view.GetDlgItem(IDC_UPDATE)->isEnabled());

    // Add: the dialog's set holds none of the rows listed (an add reads none); a refused code
    // keeps the dialog open; a duplicate key too, after its message.
    ScriptedMessages messages;
    // Starts at a number no count gives, so a step that never ran cannot pass for a set without
    // rows.
    long rowsHeld = -1;
    // One step plays the whole dialog: it runs once the dialog is up and tries three codes in
    // turn, of which YRK alone ends it.
    CModalDriver::Push([&rowsHeld](CDialog& d) {
        rowsHeld = static_cast<CLocDlg&>(d).m_pSet->GetRecordCount();
        d.SetDlgItemText(IDC_CODE, QStringLiteral("L'X"));
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded());
        d.SetDlgItemText(IDC_CODE, QStringLiteral("LDS"));
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded());
        d.SetDlgItemText(IDC_CODE, QStringLiteral("YRK"));
        d.SetDlgItemText(IDC_DESC, QStringLiteral("York"));
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(rowsHeld, 0);
    // L'X gives the first message, the LDS already in the table the second; YRK adds none.
    EXPECT_EQ(messages.Texts(),
              (QStringList{QStringLiteral("Invalid character entered."), QStringLiteral("Record already exists")}));
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("LDS:Leeds"), QStringLiteral("YRK:York")}));
    ASSERT_EQ(view.List()->GetItemCount(), 2);
    EXPECT_EQ(view.List()->GetSelectedItem(), 1);

    // Update: the key is locked, the description changes in the table and the list.
    view.List()->SelectItem(0);
    bool locked = false;
    CModalDriver::Push([&](CDialog& d) {
        locked = static_cast<CLocDlg&>(d).m_locked;
        EXPECT_EQ(d.GetDlgItemText(IDC_DESC), QStringLiteral("Leeds"));
        d.SetDlgItemText(IDC_DESC, QStringLiteral("Leeds City"));
        d.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    EXPECT_TRUE(locked);
    EXPECT_EQ(view.List()->GetItemText(0, 1), QStringLiteral("Leeds City"));
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("LDS:Leeds City"), QStringLiteral("YRK:York")}));

    // Delete: No keeps the row; Yes removes it and reselects the row before.
    view.List()->SelectItem(0);
    // The answer is queued ahead of the click, because the question opens and closes inside it.
    messages.Answer(IDNO);
    view.Click(IDC_DELETE);
    EXPECT_EQ(view.List()->GetItemCount(), 2);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("YRK:York")});
    ASSERT_EQ(view.List()->GetItemCount(), 1);
    // Row 0 was deleted and has no row before it, so the selection lands on the new row 0.
    EXPECT_EQ(view.List()->GetSelectedItem(), 0);

    // Deleting the last row leaves no selection, and the buttons that need a row are switched off.
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(view.List()->GetItemCount(), 0);
    EXPECT_FALSE(view.GetDlgItem(IDC_UPDATE)->isEnabled());
    EXPECT_FALSE(view.GetDlgItem(IDC_DELETE)->isEnabled());
    EXPECT_EQ(view.List()->GetSelectedItem(), -1);
}

TEST_P(BaseWindowsTest, RecordDialogLeavesTheSetOnTheNewRow)
{
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) VALUES ('AAA', 'first')"));
    CSampleSet set;
    // The set starts out on AAA, so finding ZZZ in its fields afterwards shows that the save moved
    // it to the new row.
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    CModalDriver::Push([](CDialog& d) {
        d.SetDlgItemText(IDC_CODE, QStringLiteral("ZZZ"));
        d.Click(IDOK);
    });
    ASSERT_TRUE(EditLocation(&set, ERecordMode::Add));
    EXPECT_EQ(set.m_LocCode, QStringLiteral("ZZZ"));
    EXPECT_FALSE(Db().InTransaction());
}

// A maintenance sheet of two pages over one location row.
class CLocPage : public CReadOnlyAwareMaintPage {
public:
    // One class makes both pages: the id picks the edit to create and the field it carries.
    // IDC_CODE stands for the code, any other id for the description.
    CLocPage(const QString& caption, int id) : CReadOnlyAwareMaintPage(caption), m_id(id)
    {
        AddControls({{-1, ControlKind::Static, caption}, {id, ControlKind::Edit}});
    }
    bool TransferRecord(bool save, CRecordset* set) override
    {
        // Counts loads and saves alike, so 0 means the page was neither shown nor saved.
        ++m_transfers;
        auto* loc = static_cast<CSampleSet*>(set);
        QString& field = m_id == IDC_CODE ? loc->m_LocCode : loc->m_LocDesc;
        if (save)
            field = GetDlgItemText(m_id);
        else
            SetDlgItemText(m_id, field);
        // A load cannot fail. A save fails on an empty text, but by then the field has already
        // taken it.
        return !save || !field.isEmpty();
    }
    int m_transfers = 0;

private:
    int m_id;
};

class CLocSheet : public CReadOnlyAwareMaintSheet {
public:
    explicit CLocSheet(bool readOnly) : CReadOnlyAwareMaintSheet(QStringLiteral("Location")), m_readOnly(readOnly)
    {
        // The pages are members and already built when this body runs. The order of the calls is
        // the order of the pages, so the code page is the one shown first.
        AddPage(&m_first);
        AddPage(&m_second);
    }
    bool IsReadOnly() override { return m_readOnly; }
    CLocPage m_first{QStringLiteral("Code"), IDC_CODE};
    CLocPage m_second{QStringLiteral("Description"), IDC_DESC};

private:
    bool m_readOnly;
};

TEST_P(BaseWindowsTest, MaintenanceSheetSavesTheShownPagesInOneTransaction)
{
    CSampleSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    CLocSheet sheet(false);
    sheet.m_pSet = &set;
    sheet.m_mode = ERecordMode::Add;
    CModalDriver::Push([&](CDialog& d) {
        d.Click(IDOK); // an empty code is refused by the first page
        EXPECT_FALSE(d.HasEnded());
        sheet.m_first.SetDlgItemText(IDC_CODE, QStringLiteral("HUL"));
        d.Click(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_second.m_transfers, 0) << "a page never opened takes no part in the save";
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("HUL:")});
    EXPECT_FALSE(Db().InTransaction());

    CLocSheet update(true);
    update.m_pSet = &set;
    update.m_mode = ERecordMode::Update;
    // Puts the set on HUL, the row just added, which is the one the second sheet shows.
    set.MoveLast();
    CModalDriver::Push([&](CDialog& d) {
        // A read-only sheet still loads and shows its values, but its OK is off and its edits take
        // no typing, so the step leaves by Cancel.
        EXPECT_FALSE(d.GetDlgItem(IDOK)->isEnabled());
        EXPECT_EQ(update.m_first.GetDlgItemText(IDC_CODE), QStringLiteral("HUL"));
        EXPECT_TRUE(update.m_first.Item<QLineEdit>(IDC_CODE)->isReadOnly());
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(update.DoModal(), IDCANCEL);
}

KESTRO_ALL_BACKENDS(BaseWindowsTest);

TEST(BaseWindows, PageButtonsFollowRowsReadOnlyAndDesigner)
{
    CBasePage page(QStringLiteral("Jobs"));
    page.AddControls({
        {IDC_LIST, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CListCtrlEX(p); }},
        {IDC_ADD, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_UPDATE, ControlKind::Button, QStringLiteral("U&pdate...")},
        {IDC_DELETE, ControlKind::Button, QStringLiteral("D&elete")},
        {IDC_DESIGNER, ControlKind::Button, QStringLiteral("&Designer")},
    });
    auto* list = page.Item<CListCtrlEX>(IDC_LIST);
    list->SetColumns(QStringLiteral("Date,"));
    // The list is still empty here, so Update is off along with Add and Delete.
    page.SetReadOnly();
    page.UpdateListButtons(list);
    for (int id : {IDC_ADD, IDC_UPDATE, IDC_DELETE})
        EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;

    // With a row to look at, the update button comes on under the caption "V&iew...", while Add
    // and Delete stay off because the page is read-only.
    list->SetItemString(0, 0, QStringLiteral("01/01/2020"), ListCellType::Date);
    page.UpdateListButtons(list);
    EXPECT_FALSE(page.GetDlgItem(IDC_ADD)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_DELETE)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_UPDATE)->isEnabled());
    EXPECT_EQ(page.GetDlgItemText(IDC_UPDATE), QStringLiteral("V&iew..."));

    // The hooks are shared by the whole program, so this one is replaced through a scope object
    // that lives until the test ends.
    TestGlobalsScope globals;
    globals.Keep(AppHooks()).isDesignerActive = [] { return true; };
    // An active designer turns its button on even on this read-only page and hides Add altogether.
    page.UpdateListButtons(list);
    EXPECT_TRUE(page.GetDlgItem(IDC_DESIGNER)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_ADD)->isHidden());
}

} // namespace
