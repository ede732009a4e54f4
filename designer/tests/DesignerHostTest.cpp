// A record dialog hosting user-defined controls, designed and used as a user would.
#include "designer/ColumnTypes.h"
#include "designer/DesignerPage.h"
#include "designer/DesignerState.h"
#include "designer/DynDialog.h"
#include "designer/DynPropSheet.h"
#include "designer/DynToolBar.h"
#include "designer/DynUserDef.h"
#include "framework/AppDatabase.h"
#include "framework/DesignerEvents.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/SchemaRunner.h"
#include "testsupport/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr unsigned kHostId = 9001;
constexpr int kNameLabel = 1000, kNameEdit = 1001, kGroup = 1002, kFlag = 1003, kList = 1004;

const QString kSchema = QStringLiteral("CREATE TABLE [DesignerRec] ([recid] LONG NOT NULL, [name] TEXT(50), [amount] DOUBLE, "
                                       "[started] DATE, [UserText] TEXT(255));");

CDlgTemplate HostTemplate()
{
    CDlgTemplate t;
    t.id = kHostId;
    t.caption = QStringLiteral("Test Record");
    t.cx = 300;
    t.cy = 200;
    t.items = {
        {kNameLabel, ControlKind::Static, 10, 10, 40, 8, QStringLiteral("Name:")},
        {kNameEdit, ControlKind::Edit, 55, 8, 100, 12},
        {CDlgTemplateItem::kNoId, ControlKind::Static, 10, 24, 80, 8, QStringLiteral("A note")},
        {kGroup, ControlKind::Group, 5, 40, 200, 60, QStringLiteral("Details")},
        {kFlag, ControlKind::Check, 10, 52, 60, 10, QStringLiteral("Flag")},
        {kList, ControlKind::ListBox, 220, 10, 60, 60},
        {IDOK, ControlKind::DefButton, 180, 170, 50, 14, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, 240, 170, 50, 14, QStringLiteral("Cancel")},
    };
    return t;
}

// A record dialog of the test table: its user fields are exchanged with its own row.
class CTestRecordDlg : public CDynDialog {
public:
    explicit CTestRecordDlg(QWidget* parent = nullptr) : CDynDialog(HostTemplate(), parent)
    {
        m_strSQL1 = QStringLiteral("select * from [DesignerRec]");
    }
    void OpenRow(long recid)
    {
        m_set1.m_pDatabase = CAppDatabase::Get(true);
        m_set1.m_params = {QVariant::fromValue(static_cast<qlonglong>(recid))};
        m_set1.Open(CRecordset::snapshot, QStringLiteral("select * from [DesignerRec] where [recid] = ?"));
    }
    int rightClicks = 0;
    int shownForRunMode = 0;
    void OnRightClick() override { ++rightClicks; }
    void ShowDialogControls() override { ++shownForRunMode; }

protected:
    void DoDataExchange(CDataExchange* pDX) override { ExchangeUserFields(pDX, false); }
};

CDynCtrlBase* Entry(CDesignerHost& host, int itemId)
{
    for (auto& c : host.m_controls)
        if (c->m_data.ItemId() == itemId)
            return c.get();
    return nullptr;
}

CDynCtrlBase* Created(CDesignerHost& host, int id)
{
    for (auto& c : host.m_controls)
        if (!c->IsTemplateControl() && c->Id() == id)
            return c.get();
    return nullptr;
}

void Click(CDesignerHost& host, QPoint p)
{
    host.OnLButtonDown(p);
    host.OnLButtonUp(p);
}

void Drag(CDesignerHost& host, QPoint from, QPoint to)
{
    host.OnLButtonDown(from);
    host.OnMouseMove(to);
    host.OnLButtonUp(to);
}

void Drop(CDesignerHost& host, const QString& kind, QPoint at)
{
    const auto data = MakeDesignerMimeData(kind);
    EXPECT_TRUE(host.m_dropTarget.OnDrop(data.get(), at));
}

// A caption the user placed on the host, as its stored layout keeps it.
CDynCtrlData CaptionOfTheUsersOwn()
{
    CDynCtrlData created;
    created.SetKind(2);
    created.SetLeft(20);
    created.SetTop(150);
    created.SetRight(50);
    created.SetBottom(165);
    created.SetCaption(QStringLiteral("Mine"));
    created.SetStored(true);
    return created;
}

long StoredRows(CDatabase& db, unsigned dialogId)
{
    return db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [UserDef] WHERE [DialogID] = ? AND [Type] = 'D'"), {dialogId})
        .toLongLong();
}

QByteArray StoredField(CDatabase& db, unsigned dialogId)
{
    return db.ScalarQuery(QStringLiteral("SELECT [Field] FROM [UserDef] WHERE [DialogID] = ? AND [Type] = 'D'"), {dialogId})
        .toByteArray();
}

class DesignerHostTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CDesignerState::Install(&m_state);
        CColumnTypes::Instance().AddSchema(kSchema);
        CSchemaRunner::Apply(Db(), {SchemaFile{QStringLiteral("test"), kSchema}});
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [DesignerRec] ([recid], [name], [UserText]) VALUES (1, 'Smith', 'old')"));
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [DesignerRec] ([recid], [name]) VALUES (2, 'Jones')"));
    }
    void TearDown() override
    {
        CDesignerState::Install(nullptr);
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }
    void SetMode(CDesignerHost& host, QWidget& window, bool active)
    {
        m_state.m_bDesignerActive = active;
        CDesignerModeEvent event(active);
        QCoreApplication::sendEvent(&window, &event);
        (void)host;
    }

    CDesignerState m_state;
};

} // namespace

TEST_P(DesignerHostTest, HostWithoutLayoutShowsItsTemplate)
{
    CTestRecordDlg dlg;
    dlg.Initialise();
    // Edits, statics with an id, combo boxes and buttons are listed; the static without an
    // id and the list box are not.
    std::vector<int> ids;
    for (auto& c : dlg.m_controls) {
        ids.push_back(c->m_data.ItemId());
        EXPECT_FALSE(c->m_data.Stored());
    }
    EXPECT_EQ(ids, (std::vector<int>{kNameLabel, kNameEdit, kGroup, kFlag, IDOK, IDCANCEL}));
    const CDynCtrlData& label = Entry(dlg, kNameLabel)->m_data;
    EXPECT_EQ(label.Kind(), 2);
    EXPECT_EQ(label.Caption(), QStringLiteral("Name:"));
    EXPECT_EQ(label.FactoryCaption(), QStringLiteral("Name:"));
    EXPECT_EQ(QRect(label.Left(), label.Top(), label.Width(), label.Height()), QRect(15, 16, 60, 13));
    EXPECT_EQ(label.FactoryLeftDU(), 10);
    EXPECT_EQ(label.TabOrder(), 0);
    EXPECT_EQ(Entry(dlg, kFlag)->m_data.Kind(), 4);
    EXPECT_EQ(Entry(dlg, kFlag)->m_data.TabOrder(), 4); // its index in the template
    // Shown at the units of the window's font; the entries above keep the fixed units.
    EXPECT_EQ(dlg.GetDlgItem(kNameEdit)->geometry(), dlg.PlaceUnits().ToPixels(QRect(55, 8, 100, 12)));
    EXPECT_EQ(dlg.shownForRunMode, 1);
    // Saving without changes writes no row.
    EXPECT_TRUE(dlg.SaveUserControls());
    EXPECT_EQ(StoredRows(Db(), kHostId), 0);
}

// The keyboard follows the template, the host's controls the layout does not list (the list)
// among them at their place: Tab from the flag reaches the list before OK.
TEST_P(DesignerHostTest, TabFollowsTheTemplateThroughControlsTheLayoutDoesNotList)
{
    CTestRecordDlg dlg;
    dlg.Initialise();
    std::vector<int> order;
    QWidget* first = dlg.GetDlgItem(kNameLabel);
    for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
        for (int id : {kNameEdit, kGroup, kFlag, kList, int(IDOK), int(IDCANCEL)})
            if (dlg.GetDlgItem(id) == w)
                order.push_back(id);
    EXPECT_EQ(order, (std::vector<int>{kNameEdit, kGroup, kFlag, kList, IDOK, IDCANCEL}));
}

TEST_P(DesignerHostTest, StoredGeometryIsAppliedToTheTemplate)
{
    CDynCtrlData moved;
    moved.SetKind(1);
    moved.SetItemId(kNameEdit);
    moved.SetLeft(100);
    moved.SetTop(40);
    moved.SetWidth(150);
    moved.SetHeight(21);
    moved.SetStored(true);
    CDynCtrlData unknownKind;
    unknownKind.SetKind(9);
    CDynCtrlData created;
    created.SetKind(3);
    created.SetLeft(20);
    created.SetTop(150);
    created.SetRight(130);
    created.SetBottom(184);
    created.SetHeight(50);
    created.SetItems(QStringLiteral("Red\r\nGreen\r\n"));
    created.SetStored(true);
    ASSERT_TRUE(WriteLayout(kHostId, {moved, unknownKind, created}));
    EXPECT_EQ(StoredField(Db(), kHostId).size(), 3 * 768);

    CTestRecordDlg dlg;
    const CDlgTemplateItem& item = dlg.m_template.items[1];
    EXPECT_EQ(QRect(item.x, item.y, item.cx, item.cy), QRect(67, 25, 100, 13));
    dlg.Initialise();
    // The unknown kind is dropped; the created combo box takes id 50 and its items.
    ASSERT_EQ(dlg.m_controls.size(), 7u);
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(50));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Green"));
    EXPECT_EQ(combo->x(), 20);
    EXPECT_TRUE(combo->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.m_nNextCtrlId, 51);
    EXPECT_TRUE(dlg.SaveUserControls());
    EXPECT_EQ(StoredField(Db(), kHostId).size(), 2 * 768);
}

TEST_P(DesignerHostTest, UserAddsBindsFillsAndResetsAnEdit)
{
    ScriptedMessages messages;
    QWidget mainWindow;
    auto* dlg = new CTestRecordDlg(&mainWindow);
    dlg->OpenRow(1);
    dlg->Initialise();

    // Designer mode: drop an edit from the tool bar, select it and bind it to [UserText].
    SetMode(*dlg, *dlg, true);
    EXPECT_EQ(m_state.m_pDesignedWnd, dlg);
    EXPECT_FALSE(dlg->GetDlgItem(kNameEdit)->isEnabled());
    Drop(*dlg, QStringLiteral("1"), QPoint(300, 200));
    CDynCtrlBase* edit = Created(*dlg, 50);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Window()->geometry(), QRect(300, 200, 88, 21));
    EXPECT_TRUE(edit->m_data.Stored());
    Click(*dlg, QPoint(310, 205));
    EXPECT_EQ(dlg->m_pSelectedCtrl, edit);
    int offered = 0;
    CModalDriver::Push([&](CDialog& dialog) {
        auto& sheet = static_cast<CDynPropSheet&>(dialog);
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Control Properties"));
        EXPECT_FALSE(sheet.GetDlgItem(IDC_DYN_MASK)->isHidden());
        EXPECT_TRUE(sheet.GetDlgItem(IDC_DYN_CAPTION)->isHidden());
        sheet.SetActivePage(1);
        auto* list = qobject_cast<CListCtrlEX*>(sheet.GetDlgItem(IDC_DYN_FIELDS));
        offered = list->GetItemCount();
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, 1) == QStringLiteral("[UserText]"))
                list->SelectItem(row);
        sheet.Click(IDOK);
    });
    dlg->OnRButtonDown(QPoint(310, 205));
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(edit->m_data.Ordinal(), 4);

    // Leaving the mode saves the layout: only the dropped edit is stored.
    m_state.m_bDesignerActive = false;
    SetMode(*dlg, *dlg, false);
    EXPECT_EQ(StoredField(Db(), kHostId).size(), 768);
    EXPECT_TRUE(dlg->GetDlgItem(kNameEdit)->isEnabled());
    delete dlg;

    // A new window shows the edit again, filled from its column; a typed value is saved.
    CTestRecordDlg again;
    again.OpenRow(1);
    again.Initialise();
    auto* reloaded = qobject_cast<QLineEdit*>(again.GetDlgItem(50));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->geometry(), QRect(300, 200, 88, 21));
    EXPECT_EQ(reloaded->text(), QStringLiteral("old"));
    reloaded->setText(QStringLiteral("typed by the user"));
    again.m_set1.Edit();
    ASSERT_TRUE(again.ValidateUserFields(true, false));
    again.m_set1.Update();
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT [UserText] FROM [DesignerRec] WHERE [recid] = 1")).toString(),
              QStringLiteral("typed by the user"));
    CTestRecordDlg third;
    third.OpenRow(1);
    third.Initialise();
    EXPECT_EQ(third.GetDlgItemText(50), QStringLiteral("typed by the user"));

    // Delete removes the created edit; the next save reverts the host to its template.
    SetMode(third, third, true);
    Click(third, QPoint(310, 205));
    CDeleteControlEvent del;
    QCoreApplication::sendEvent(&third, &del);
    EXPECT_EQ(third.GetDlgItem(50), nullptr);
    EXPECT_EQ(third.m_pSelectedCtrl, nullptr);
    m_state.m_bDesignerActive = false;
    SetMode(third, third, false);
    EXPECT_EQ(StoredRows(Db(), kHostId), 0);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_P(DesignerHostTest, MovedTemplateLabelIsResetByDelete)
{
    CTestRecordDlg dlg;
    dlg.Initialise();
    SetMode(dlg, dlg, true);
    QWidget* label = dlg.GetDlgItem(kNameLabel);
    EXPECT_TRUE(label->isEnabled()); // template labels stay enabled in the mode
    const QPoint start = label->pos();
    Drag(dlg, start + QPoint(5, 4), start + QPoint(90, 28));
    CDynCtrlData& d = Entry(dlg, kNameLabel)->m_data;
    EXPECT_EQ(label->pos(), start + QPoint(85, 24));
    // Stored in the fixed units the layout is read back with.
    EXPECT_EQ(QRect(d.Left(), d.Top(), d.Width(), d.Height()), dlg.StoredFromPlaced(label->geometry()));
    EXPECT_TRUE(d.Stored());
    // Properties give it a caption.
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = static_cast<CDynPropSheet&>(dialog);
        EXPECT_EQ(sheet.GetPageCount(), 1); // no "Database Fields" for the host's own controls
        sheet.SetDlgItemText(IDC_DYN_CAPTION, QStringLiteral("Surname:"));
        sheet.Click(IDOK);
    });
    dlg.OnRButtonDown(label->pos() + QPoint(10, 5));
    EXPECT_EQ(qobject_cast<QLabel*>(label)->text(), QStringLiteral("Surname:"));

    CDeleteControlEvent del;
    QCoreApplication::sendEvent(&dlg, &del);
    EXPECT_EQ(label->pos(), dlg.PlaceUnits().ToPixels(QRect(10, 10, 40, 8)).topLeft());
    EXPECT_EQ(qobject_cast<QLabel*>(label)->text(), QStringLiteral("Name:"));
    EXPECT_EQ(d.Caption(), QStringLiteral("Name:"));
    EXPECT_FALSE(d.Stored());
}

TEST_P(DesignerHostTest, ClicksSelectInnerControlsAndSnapToTheGrid)
{
    CTestRecordDlg dlg;
    dlg.Initialise();
    SetMode(dlg, dlg, true);
    // The check box lies inside the group box: clicking it selects it; beside it, the group.
    const CDialogUnits& units = dlg.PlaceUnits();
    Click(dlg, units.ToPixels(QRect(10, 52, 60, 10)).center());
    EXPECT_EQ(dlg.m_nSelectedItemId, static_cast<unsigned>(kFlag));
    Click(dlg, units.ToPixels(QRect(150, 70, 1, 1)).topLeft());
    EXPECT_EQ(dlg.m_nSelectedItemId, static_cast<unsigned>(kGroup));
    Click(dlg, units.ToPixels(QRect(290, 125, 1, 1)).topLeft());
    EXPECT_EQ(dlg.m_nSelectedItemId, static_cast<unsigned>(kGroup)); // nothing hit: unchanged

    m_state.m_bShowGrid = true;
    Drop(dlg, QStringLiteral("2"), QPoint(13, 250));
    CDynCtrlBase* label = Created(dlg, 50);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_data.Caption(), QStringLiteral("Label"));
    Drag(dlg, QPoint(20, 255), QPoint(23, 258));
    EXPECT_EQ(label->Window()->x() % 4, 0);
    EXPECT_EQ(label->Window()->y() % 4, 0);
    EXPECT_EQ(label->m_data.Left(), label->Window()->x());
    // Dragged past the right edge, it stops there.
    Drag(dlg, QPoint(label->Window()->x() + 5, label->Window()->y() + 5), QPoint(2000, label->Window()->y() + 5));
    EXPECT_EQ(label->m_data.Right(), dlg.width());
    // Right click away from the selection goes to the host's hook.
    dlg.OnRButtonDown(QPoint(440, 10));
    EXPECT_EQ(dlg.rightClicks, 1);
    // A drop of another kind of data inserts nothing; an unknown kind neither.
    QMimeData other;
    other.setText(QStringLiteral("1"));
    EXPECT_FALSE(dlg.m_dropTarget.OnDrop(&other, QPoint(5, 5)));
    Drop(dlg, QStringLiteral("7"), QPoint(5, 5));
    EXPECT_EQ(dlg.m_controls.size(), 7u);
}

TEST_P(DesignerHostTest, UserFieldValuesAreValidated)
{
    ScriptedMessages messages;
    CTestRecordDlg dlg;
    dlg.OpenRow(2);
    dlg.Initialise();
    dlg.OnInsertControl(1, QPoint(300, 200));
    CDynCtrlBase* edit = Created(dlg, 50);
    ASSERT_NE(edit, nullptr);
    edit->m_data.SetValueType('E');
    struct Case {
        const char* typed;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"", false, "Please enter a number."},
        {"-1", false, "Please enter a number between"},
        {"12.345", false, "Invalid value."},
        {"12.34", true, ""},
    };
    for (const Case& c : cases) {
        dlg.SetDlgItemText(50, QString::fromLatin1(c.typed));
        EXPECT_EQ(dlg.ValidateUserFields(true, false), c.accepted) << c.typed;
        if (!c.accepted) {
            ASSERT_FALSE(messages.Texts().isEmpty());
            EXPECT_TRUE(messages.Texts().last().startsWith(QString::fromLatin1(c.message)))
                << messages.Texts().last().toStdString();
        }
    }
    edit->m_data.SetValueType('D');
    dlg.SetDlgItemText(50, QStringLiteral("31/02/2001"));
    EXPECT_FALSE(dlg.ValidateUserFields(true, false));
    EXPECT_EQ(messages.Texts().last(), QStringLiteral("Invalid date."));
    dlg.SetDlgItemText(50, QString());
    EXPECT_TRUE(dlg.ValidateUserFields(true, false)); // an empty date is allowed

    edit->m_data.SetValueType('C');
    edit->m_data.SetMask(QStringLiteral("##-##"));
    static_cast<CDynCtrl<QLineEdit>*>(edit)->ApplyMask();
    dlg.SetDlgItemText(50, QStringLiteral("12-34"));
    EXPECT_EQ(dlg.GetDlgItemText(50), QStringLiteral("12-34"));
    const qsizetype shown = messages.Texts().size();
    EXPECT_TRUE(dlg.ValidateUserFields(true, false)); // a value that fits its mask passes
    EXPECT_EQ(messages.Texts().size(), shown);
}

TEST_P(DesignerHostTest, ToggleTwiceSavesEveryHostAndChangesNothing)
{
    ScriptedMessages messages;
    ASSERT_TRUE(WriteLayout(kHostId, {CaptionOfTheUsersOwn()}));
    const QByteArray before = StoredField(Db(), kHostId);

    QWidget mainWindow;
    auto* dlg = new CTestRecordDlg(&mainWindow);
    dlg->Initialise();
    CDynToolBar bar(&mainWindow);
    ToggleScreenDesigner(bar, &mainWindow);
    EXPECT_TRUE(m_state.m_bDesignerActive);
    EXPECT_TRUE(CanShowGrid(bar));
    EXPECT_TRUE(m_state.DesignerPanesShown());
    ToggleScreenDesigner(bar, &mainWindow);
    EXPECT_FALSE(m_state.m_bDesignerActive);
    EXPECT_FALSE(m_state.DesignerPanesShown());
    EXPECT_EQ(messages.Texts(), QStringList{kDesignerExitMessage});
    EXPECT_EQ(StoredRows(Db(), kHostId), 1);
    EXPECT_EQ(StoredField(Db(), kHostId), before);

    // Closing the floating bar ends the mode as well.
    ToggleScreenDesigner(bar, &mainWindow);
    ASSERT_TRUE(m_state.m_bDesignerActive);
    bar.close();
    EXPECT_FALSE(m_state.m_bDesignerActive);
    EXPECT_EQ(messages.Texts().size(), 2);
    // The bar shows only through the command.
    bar.show();
    EXPECT_FALSE(bar.isVisible());
}

TEST_P(DesignerHostTest, DeleteKeyReachesTheDesignedWindow)
{
    CTestRecordDlg dlg;
    dlg.Initialise();
    dlg.show();
    SetMode(dlg, dlg, true);
    Drop(dlg, QStringLiteral("4"), QPoint(300, 200));
    ASSERT_NE(Created(dlg, 50), nullptr);
    Click(dlg, QPoint(305, 205));
    CDesignerKeyFilter filter;
    qApp->installEventFilter(&filter);
    QTest::keyClick(dlg.GetDlgItem(kNameEdit), Qt::Key_Delete);
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(Created(dlg, 50), nullptr);
}

TEST_P(DesignerHostTest, DesignerPageExchangesWithTheExternalSets)
{
    CDlgTemplate t = HostTemplate();
    t.id = 9002;
    CDynCtrlData bound;
    bound.SetKind(1);
    bound.SetLeft(10);
    bound.SetTop(150);
    bound.SetRight(98);
    bound.SetBottom(171);
    bound.SetOrdinal(1);
    bound.SetStored(true);
    CDynCtrlData second = bound;
    second.SetTop(175);
    second.SetBottom(196);
    second.SetOrdinal(124 + 1);
    ASSERT_TRUE(WriteLayout(9002, {bound, second}));

    CDynODBC set1(CAppDatabase::Get(true));
    set1.Open(CRecordset::snapshot, QStringLiteral("select * from [DesignerRec] where [recid] = 1"));
    CDynODBC set2(CAppDatabase::Get(true));
    set2.Open(CRecordset::snapshot, QStringLiteral("select * from [DesignerRec] where [recid] = 2"));
    CDesignerPage page(t);
    page.m_pExternalSet1 = &set1;
    page.m_pExternalSet2 = &set2;
    page.m_strSQL1 = QStringLiteral("select * from [DesignerRec]");
    page.m_strSQL2 = QStringLiteral("select * from [DesignerRec]");
    page.EnsureCreated();
    ASSERT_TRUE(DDX_UserFields(&page, false, true));
    EXPECT_EQ(page.GetDlgItemText(50), QStringLiteral("Smith"));
    EXPECT_EQ(page.GetDlgItemText(51), QStringLiteral("Jones"));
    // Without the external sets the page's own (closed) sets exchange nothing.
    page.SetDlgItemText(50, QString());
    ASSERT_TRUE(DDX_UserFields(&page, false, false));
    EXPECT_EQ(page.GetDlgItemText(50), QString());
}

// A page whose own controls wait until something first needs them, as the employee pages do.
class CLaterPage : public CDesignerPage {
public:
    explicit CLaterPage(const CDlgTemplate& t) : CDesignerPage(t, DeferDesigner{}) { InitDesignerDeferred(); }
    int built = 0;

protected:
    void OnControlsBuilt() override { ++built; }
};

// Its size is known before its controls exist, the size they then take: combo boxes as high as
// the style draws them (a list of choices and a factory's own), a hidden control left out, a
// control the stored layout moved past the template's edge taken in. Building it keeps what
// its window gave it meanwhile (the external sets), and happens once.
TEST_P(DesignerHostTest, APageBuiltWhenFirstNeededIsTheSizeItsControlsTake)
{
    CDlgTemplate t = HostTemplate();
    t.id = 9003;
    const auto combo = [](QWidget* parent) { return new QComboBox(parent); };
    const auto tall = [](QWidget* parent) { return new QLabel(parent); };
    t.items.push_back({1010, ControlKind::ComboList, 10, 185, 80, 90});
    t.items.push_back({1011, ControlKind::Custom, 100, 188, 80, 60, QString(), {}, combo});
    t.items.push_back({1012, ControlKind::Custom, 190, 120, 40, 90, QString(), {}, tall});
    t.items.push_back({1013, ControlKind::Edit, 250, 250, 40, 12, QString(), ControlOptions{.hidden = true}});
    CDynCtrlData moved;
    moved.SetKind(1);
    moved.SetItemId(kNameEdit);
    moved.SetLeft(420);
    moved.SetTop(40);
    moved.SetWidth(150);
    moved.SetHeight(21);
    moved.SetStored(true);
    ASSERT_TRUE(WriteLayout(9003, {moved}));

    CDynODBC set1(CAppDatabase::Get(true));
    for (bool designer : {false, true}) {
        SCOPED_TRACE(designer ? "built for the Screen Designer" : "built for a control");
        CLaterPage page(t);
        EXPECT_FALSE(page.AreControlsBuilt());
        EXPECT_TRUE(page.findChildren<QWidget*>().isEmpty());
        page.m_pExternalSet1 = &set1;
        const QSize planned = page.ContentSize();
        EXPECT_GT(planned.width(), page.PlaceUnits().ToPixelsX(t.cx)) << "the moved edit is taken in";
        if (designer)
            SetMode(page, page, true);
        else
            EXPECT_TRUE(page.GetDlgItem(1011));
        EXPECT_TRUE(page.AreControlsBuilt());
        EXPECT_EQ(page.built, 1);
        // The designer shows every control, hidden ones too: measured as a person uses it.
        if (designer)
            SetMode(page, page, false);
        EXPECT_EQ(page.ContentSize(), planned);
        EXPECT_EQ(page.m_pExternalSet1, &set1);
        page.EnsureCreated();
        EXPECT_EQ(page.built, 1);
    }
}

// The Screen Designer switched on and off over a page whose controls wait writes its stored
// layout back as it was: the page shows and saves its whole layout, never an empty one.
TEST_P(DesignerHostTest, TheDesignerOverAPageNotYetBuiltKeepsItsLayout)
{
    ScriptedMessages messages;
    ASSERT_TRUE(WriteLayout(kHostId, {CaptionOfTheUsersOwn()}));
    const QByteArray before = StoredField(Db(), kHostId);
    QWidget mainWindow;
    auto* page = new CLaterPage(HostTemplate());
    page->setParent(&mainWindow);
    CDynToolBar bar(&mainWindow);
    ToggleScreenDesigner(bar, &mainWindow);
    ASSERT_TRUE(m_state.m_bDesignerActive);
    ToggleScreenDesigner(bar, &mainWindow);
    EXPECT_FALSE(m_state.m_bDesignerActive);
    EXPECT_EQ(StoredField(Db(), kHostId), before);
}

KESTRO_ALL_BACKENDS(DesignerHostTest);

TEST(ShowWindowDisabled, ShowsAndDisablesOnlyWhenAsked)
{
    QWidget parent;
    parent.show();
    QLineEdit control(&parent);
    control.hide();
    ShowWindowDisabled(&control, false);
    EXPECT_FALSE(control.isVisible());
    EXPECT_TRUE(control.isEnabled());
    ShowWindowDisabled(&control, true);
    EXPECT_TRUE(control.isVisible());
    EXPECT_FALSE(control.isEnabled());
}

// A caption longer than its place widens the window's units until it fits, at whatever font
// the window has: at a small font, at a large one, and at the small one again.
TEST_P(DesignerHostTest, CaptionTooLongForItsPlaceFitsAtEachFont)
{
    const QString caption = QStringLiteral("Last reviewed");
    CDlgTemplate t = HostTemplate();
    t.items.front().caption = caption;
    t.items.front().cx = 40; // a whole number of pixels at any units
    const QFont programFont = QApplication::font();
    for (int points : {9, 20, 9}) {
        QFont font = programFont;
        font.setPointSize(points);
        QApplication::setFont(font);
        CDynDialog dlg(t);
        QApplication::setFont(programFont);
        ASSERT_EQ(dlg.font().pointSize(), points);
        const int needed = QFontMetrics(dlg.font()).horizontalAdvance(caption) + 2;
        const int unwidened = CDialogUnits::FromFont(dlg.font()).ToPixelsX(40);
        ASSERT_GT(needed, unwidened) << "the caption fits unwidened at " << points;
        ASSERT_LT(needed, unwidened * 3 / 2) << "the caption needs more than the units widen at " << points;
        EXPECT_GE(dlg.PlaceUnits().ToPixelsX(40), needed) << points;
        EXPECT_GE(dlg.GetDlgItem(kNameLabel)->width(), needed) << points;
    }
}
