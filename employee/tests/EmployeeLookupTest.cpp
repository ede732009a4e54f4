// The employee lookup window on every backend: the tree filled on its thread, the search,
// Select, and the printed search results.

#include "employee/EmpSelectSheet.h"
#include "employee/EmpSelectView.h"
#include "employee/EmpTreeModel.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeWindows.h"
#include "framework/AppDatabase.h"
#include "framework/ListCtrlEX.h"
#include "framework/TreeFillEvents.h"
#include "platform/db/OdbcReader.h"
#include "platform/db/PgReader.h"
#include "platform/db/SqliteReader.h"
#include "platform/db/StatementCount.h"
#include "platform/ui/ThreadTime.h"
#include "reportengine/ReportHost.h"
#include "session/DeptLoc.h"
#include "session/HiddenColumnRule.h"
#include "session/ProfileSet.h"
#include "session/UserSet.h"
#include "testsupport/ProgramScope.h"
#include "testsupport/SearchAnimationWatch.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSemaphore>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <libpq-fe.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// How long a test waits for a fill or an event before it fails: never reached when all is well.
constexpr int kBound = 30000;

class LookupHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir; }
    QString CompanyName() const override { return u"Kestro Test Ltd"_s; }
    QString dir;
};

struct Emp {
    long id;
    QString surname;
    QString first;
    QString middle;
    bool left = false;
    QString dept = QString();
    QString loc = QString();
    int secLevel = 0;
};

class EmployeeLookupTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_host.dir = m_dir.filePath(u"private"_s);
        m_previousHost = CReportHost::Install(&m_host);
        m_area = std::make_unique<QMdiArea>();
        ASSERT_TRUE(SignOnAs(kAdminUser));
    }

    void TearDown() override
    {
        // Every window goes (and waits for its tree thread) before the database does.
        m_area.reset();
        EmployeeLookupHooks() = CEmployeeLookupHooks();
        SetHiddenColumnRule({});
        CReportHost::Install(m_previousHost);
        Session().Profile().Close();
        DatabaseTest::TearDown();
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }

    void Add(const Emp& e)
    {
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Middle Names], [left], [DeptCode], [LocCode], "
             "[SecLevel]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(e.id), e.surname, e.first, e.middle, e.left, e.dept, e.loc, e.secLevel});
    }
    void Add(std::initializer_list<Emp> employees)
    {
        for (const Emp& e : employees)
            Add(e);
    }

    // A user of a profile restricted to `rows` at security level `level`.
    void AddUser(const QString& initials, int level, const std::vector<CAccessRow>& rows, int holidayRight = 0)
    {
        AddRestrictedUser(initials, level, rows, [&](CProfileSet& profile) { profile.SetFlag("Holiday", holidayRight); });
    }

    bool SignOnAs(const QString& initials)
    {
        Session().SetUserInitials(initials);
        Session().SetUserName(initials + u" Name"_s);
        return Session().Profile().LoadForUser(initials);
    }

    // Opens a lookup window as the main frame does.
    CEmpSelectView* OpenLookup(const QString& mode = kLookupModeOpen)
    {
        CEmpSelectView* view =
            CreateEmpSelectView(mode, mode == kLookupModeOpen ? kEmployeeMaintenanceTitle : kHolidayCardSelectTitle, nullptr);
        QMdiSubWindow* frame = m_area->addSubWindow(view);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        view->OnInitialUpdate();
        frame->show();
        m_area->show();
        return view;
    }

    static CEmpSelect& TreePage(CUpdateWizardView* view) { return view->GetSheet()->m_treePage; }
    static CSearchEmployee& SearchPage(CUpdateWizardView* view) { return view->GetSheet()->m_searchPage; }

    // Shows the tree page (its first fill starts) and waits for the fill to end.
    static void FillTree(CEmpSelectView* view)
    {
        view->GetSheet()->SetActivePage(1);
        ASSERT_TRUE(TreePage(view).WaitForFill(kBound));
    }

    static void Search(CUpdateWizardView* view, const QString& surname, bool leavers = false)
    {
        CSearchSheetEmployee* criteria = SearchPage(view).Criteria();
        criteria->SetActivePage(0);
        criteria->m_mainPage.SetDlgItemText(CSearchEmployeeMainPage::IDC_SURNAME, surname);
        criteria->m_mainPage.CheckDlgButton(CSearchEmployeeMainPage::IDC_LEAVERS, leavers ? 1 : 0);
        SearchPage(view).Click(CSearchEmployee::IDC_SEARCH);
    }

    static QStringList ListedIds(CUpdateWizardView* view)
    {
        QStringList ids;
        CListCtrlEX* list = SearchPage(view).List();
        for (int row = 0; row < list->GetItemCount(); ++row)
            ids << list->GetItemText(row, 0);
        return ids;
    }

    static void DeliverPosted()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestProgramScope program;
    QTemporaryDir m_dir;
    LookupHost m_host;
    CReportHost* m_previousHost = nullptr;
    std::unique_ptr<QMdiArea> m_area;
    ScriptedMessages m_messages;
};

// ---- the tree -----------------------------------------------------------------------------

TEST_P(EmployeeLookupTest, TheTreeListsEveryEmployeeThreeWaysWithCountsAndGroups)
{
    Add({{1, u"Smith"_s, u"John"_s, u"Paul"_s},
         {2, u"Smyth"_s, u"Jane"_s, QString(), true},
         {3, u"3M"_s, u"Zoe"_s, QString()},
         {4, u"o'Brien"_s, u"amy"_s, u"B"_s},
         {5, QString(), u"Nobody"_s, QString(), true},
         {6, u"adams"_s, u"1st"_s, QString()}});
    CEmpSelectView* view = OpenLookup();
    FillTree(view);
    CEmpSelect& tree = TreePage(view);
    CEmpTreeModel* model = tree.Model();

    EXPECT_EQ(tree.GetDlgItemText(CEmpSelect::IDC_CURRENT), u"Current Employees: 4"_s);
    EXPECT_EQ(tree.GetDlgItemText(CEmpSelect::IDC_LEFT), u"Employees Left: 2"_s);
    EXPECT_FALSE(tree.GetDlgItem(CEmpSelect::IDC_STOP)->isEnabled());
    EXPECT_TRUE(tree.GetDlgItem(CEmpSelect::IDC_REFRESH)->isEnabled());

    // The roots, then the letter groups of each name list in order, "!" for anything but A to Z.
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->RootChildTexts(CEmpTreeModel::SurnameRoot), (QStringList{u"!"_s, u"A"_s, u"O"_s, u"S"_s}));
    EXPECT_EQ(model->GroupTexts(CEmpTreeModel::SurnameRoot, u"S"_s),
              (QStringList{u"Smith, John Paul"_s, u"Smyth, Jane  - [LEFT]"_s}));
    EXPECT_EQ(model->GroupTexts(CEmpTreeModel::SurnameRoot, u"!"_s), (QStringList{u", Nobody  - [LEFT]"_s, u"3M, Zoe "_s}));
    EXPECT_EQ(model->GroupTexts(CEmpTreeModel::SurnameRoot, u"O"_s), (QStringList{u"o'Brien, amy B"_s}));
    EXPECT_EQ(model->RootChildTexts(CEmpTreeModel::ForenameRoot), (QStringList{u"!"_s, u"A"_s, u"J"_s, u"N"_s, u"Z"_s}));
    EXPECT_EQ(model->GroupTexts(CEmpTreeModel::ForenameRoot, u"J"_s),
              (QStringList{u"Jane , Smyth - [LEFT]"_s, u"John Paul, Smith"_s}));
    EXPECT_EQ(model->GroupTexts(CEmpTreeModel::ForenameRoot, u"!"_s), (QStringList{u"1st , adams"_s}));
    // The id list in id order, not sorted as text.
    EXPECT_EQ(model->RootChildTexts(CEmpTreeModel::EmployeeIdRoot),
              (QStringList{u"1 - Smith, John Paul"_s, u"2 - Smyth, Jane  - [LEFT]"_s, u"3 - 3M, Zoe "_s, u"4 - o'Brien, amy B"_s,
                           u"5 - , Nobody  - [LEFT]"_s, u"6 - adams, 1st "_s}));

    // A view that opens a group sees the same items, with their ids as data.
    QTreeView* treeView = tree.Tree();
    const QModelIndex group = model->GroupIndex(CEmpTreeModel::SurnameRoot, u"S"_s);
    treeView->doItemsLayout();
    treeView->expand(model->RootIndex(CEmpTreeModel::SurnameRoot));
    treeView->doItemsLayout();
    EXPECT_EQ(model->rowCount(group), 0); // not opened yet
    treeView->expand(group);
    ASSERT_EQ(model->rowCount(group), 2);
    EXPECT_EQ(model->data(model->index(1, 0, group)).toString(), u"Smyth, Jane  - [LEFT]"_s);
    EXPECT_EQ(model->ItemData(model->index(1, 0, group)), 2);
    EXPECT_EQ(model->ItemData(group), 0);
}

TEST_P(EmployeeLookupTest, SelectOpensTheEmployeeAndIgnoresRootsAndGroups)
{
    Add({{1, u"Smith"_s, u"John"_s, QString()}, {2, u"Jones"_s, u"Ann"_s, QString()}});
    QList<long> opened;
    EmployeeLookupHooks().openEmployee = [&](long id) { opened << id; };
    CEmpSelectView* view = OpenLookup();
    FillTree(view);
    CEmpSelect& tree = TreePage(view);
    CEmpTreeModel* model = tree.Model();

    tree.Tree()->setCurrentIndex(model->GroupIndex(CEmpTreeModel::SurnameRoot, u"S"_s));
    tree.Click(CEmpSelect::IDC_SELECT);
    DeliverPosted();
    EXPECT_TRUE(opened.isEmpty());

    tree.Tree()->setCurrentIndex(model->EmployeeIndex(CEmpTreeModel::SurnameRoot, 2));
    tree.Click(CEmpSelect::IDC_SELECT);
    DeliverPosted();
    EXPECT_EQ(opened, (QList<long>{2}));

    // Deleted meanwhile: the tree says so and stays as it is.
    Exec(u"DELETE FROM [Employee] WHERE [empid] = 1"_s);
    tree.Tree()->setCurrentIndex(model->EmployeeIndex(CEmpTreeModel::EmployeeIdRoot, 1));
    tree.Click(CEmpSelect::IDC_SELECT);
    DeliverPosted();
    EXPECT_EQ(m_messages.Texts(), QStringList{kTreeEmployeeGoneMessage});
    EXPECT_EQ(opened, (QList<long>{2}));
    EXPECT_EQ(model->EmployeeCount(), 2);
}

TEST_P(EmployeeLookupTest, ARestrictedUserSeesOnlyTheirEmployees)
{
    Add({{1, u"Smith"_s, u"John"_s, QString(), false, u"SALES"_s, u"LEEDS"_s, 5},
         {2, u"Jones"_s, u"Ann"_s, QString(), false, u"HR"_s, u"LEEDS"_s, 5},
         {3, u"Brown"_s, u"Bob"_s, QString(), true, u"SALES"_s, u"YORK"_s, 5},
         {4, u"Secret"_s, u"Sam"_s, QString(), false, u"SALES"_s, u"LEEDS"_s, 1}});
    AddUser(u"JS"_s, 3, {{u"SALES"_s, kAllCode}});
    ASSERT_TRUE(SignOnAs(u"JS"_s));

    CEmpSelectView* view = OpenLookup();
    FillTree(view);
    CEmpTreeModel* model = TreePage(view).Model();
    EXPECT_EQ(model->RootChildTexts(CEmpTreeModel::EmployeeIdRoot),
              (QStringList{u"1 - Smith, John "_s, u"3 - Brown, Bob  - [LEFT]"_s}));
    EXPECT_EQ(TreePage(view).GetDlgItemText(CEmpSelect::IDC_CURRENT), u"Current Employees: 1"_s);
    EXPECT_EQ(TreePage(view).GetDlgItemText(CEmpSelect::IDC_LEFT), u"Employees Left: 1"_s);

    // The search lets through the same employees.
    view->GetSheet()->SetActivePage(0);
    Search(view, QString(), true);
    EXPECT_EQ(ListedIds(view), (QStringList{u"1"_s, u"3"_s}));

    // A user whose access rows are missing sees nobody.
    AddUser(u"NR"_s, 0, {});
    ASSERT_TRUE(SignOnAs(u"NR"_s));
    Search(view, QString(), true);
    EXPECT_TRUE(ListedIds(view).isEmpty());
}

// Who has left is shown on the Leaver page, and on the Work page with the service up to the
// leaving date: a profile hiding both gets the same employees listed, none marked a leaver and
// no leaver counted, in every list of the tree; a profile showing either gets the marks as
// ADMIN does.
TEST_P(EmployeeLookupTest, TheTreeMarksNoLeaverForAProfileHidingWhoHasLeft)
{
    Add({{1, u"Smith"_s, u"John"_s, QString()},
         {2, u"Smyth"_s, u"Jane"_s, QString(), true},
         {3, u"Adams"_s, u"Ann"_s, QString()}});
    RegisterHiddenColumnRule(); // as the employee area's start-up installs it
    // clang-format off
    const struct {
        QStringList settings; // none: ADMIN
        bool marked;
    } cases[] = {{{}, true},
                 {{u"Work"_s}, true},
                 {{u"Leaver"_s}, true},
                 {{u"Work"_s, u"Leaver"_s}, false},
                 {{u"Total"_s}, false}};
    // clang-format on
    int user = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.join(u'+').toStdString());
        if (!c.settings.isEmpty()) {
            const QString initials = u"L%1"_s.arg(++user);
            AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& profile) {
                for (const QString& setting : c.settings)
                    profile.SetFlag(setting, 1);
            });
            ASSERT_TRUE(SignOnAs(initials));
        } else {
            ASSERT_TRUE(SignOnAs(kAdminUser));
        }
        CEmpSelectView* view = OpenLookup();
        FillTree(view);
        CEmpSelect& tree = TreePage(view);
        CEmpTreeModel* model = tree.Model();
        const QString mark = c.marked ? u" - [LEFT]"_s : QString();
        EXPECT_EQ(model->RootChildTexts(CEmpTreeModel::EmployeeIdRoot),
                  (QStringList{u"1 - Smith, John "_s, u"2 - Smyth, Jane "_s + mark, u"3 - Adams, Ann "_s}));
        EXPECT_EQ(model->GroupTexts(CEmpTreeModel::SurnameRoot, u"S"_s),
                  (QStringList{u"Smith, John "_s, u"Smyth, Jane "_s + mark}));
        EXPECT_EQ(model->GroupTexts(CEmpTreeModel::ForenameRoot, u"J"_s),
                  (QStringList{u"Jane , Smyth"_s + mark, u"John , Smith"_s}));
        EXPECT_EQ(tree.GetDlgItemText(CEmpSelect::IDC_CURRENT), c.marked ? u"Current Employees: 2"_s : u"Current Employees: 3"_s);
        EXPECT_EQ(tree.GetDlgItemText(CEmpSelect::IDC_LEFT), c.marked ? u"Employees Left: 1"_s : u"Employees Left: 0"_s);
        m_area->closeAllSubWindows();
        DeliverPosted();
    }
}

TEST_P(EmployeeLookupTest, StopLeavesAPartialTreeAndRefreshRebuildsIt)
{
    for (long id = 1; id <= 10; ++id)
        Add({id, u"Name%1"_s.arg(id), u"First"_s, QString()});
    CEmpSelectView* view = OpenLookup();
    CEmpSelect& tree = TreePage(view);
    CSyncEvent reached;
    CSyncEvent go;
    tree.SetFillRowHook([&](int rows) {
        if (rows == 3) {
            reached.SetEvent();
            go.Wait(kBound);
        }
    });
    view->GetSheet()->SetActivePage(1);
    ASSERT_TRUE(reached.Wait(kBound));
    EXPECT_TRUE(TreeFillEvents().running.IsSet());
    EXPECT_FALSE(tree.GetDlgItem(CEmpSelect::IDC_REFRESH)->isEnabled());
    // Refresh does nothing while the fill runs.
    tree.OnRefresh();
    tree.Click(CEmpSelect::IDC_STOP);
    EXPECT_FALSE(tree.GetDlgItem(CEmpSelect::IDC_STOP)->isEnabled());
    go.SetEvent();
    ASSERT_TRUE(WaitAutoEvent(TreeFillEvents().finished, kBound));
    ASSERT_TRUE(tree.WaitForFill(kBound));
    EXPECT_FALSE(TreeFillEvents().running.IsSet());
    EXPECT_EQ(tree.Model()->EmployeeCount(), 3);
    EXPECT_EQ(tree.GetDlgItemText(CEmpSelect::IDC_CURRENT), u"Current Employees: 3"_s);
    EXPECT_TRUE(tree.GetDlgItem(CEmpSelect::IDC_REFRESH)->isEnabled());

    tree.SetFillRowHook({});
    tree.Click(CEmpSelect::IDC_REFRESH);
    ASSERT_TRUE(tree.WaitForFill(kBound));
    EXPECT_EQ(tree.Model()->EmployeeCount(), 10);
    EXPECT_EQ(tree.Model()->RootChildTexts(CEmpTreeModel::EmployeeIdRoot).size(), 10);
    EXPECT_EQ(tree.GetDlgItemText(CEmpSelect::IDC_CURRENT), u"Current Employees: 10"_s);
}

// The window's fills share one worker and its connection: each Refresh still reads what is
// true at that moment, for the user signed on then, from the data source named then.
TEST_P(EmployeeLookupTest, RefreshReadsForTheUserAndTheDataSourceOfTheMoment)
{
    Add({{1, u"Smith"_s, u"John"_s, QString(), false, u"SALES"_s, u"LEEDS"_s, 5},
         {2, u"Jones"_s, u"Ann"_s, QString(), false, u"HR"_s, u"LEEDS"_s, 5}});
    AddUser(u"JS"_s, 3, {{u"SALES"_s, kAllCode}});
    CEmpSelectView* view = OpenLookup();
    CEmpSelect& tree = TreePage(view);
    FillTree(view);
    CEmpTreeModel* model = tree.Model();
    auto refresh = [&] {
        tree.Click(CEmpSelect::IDC_REFRESH);
        return tree.WaitForFill(kBound);
    };
    ASSERT_EQ(model->RootChildTexts(CEmpTreeModel::EmployeeIdRoot), (QStringList{u"1 - Smith, John "_s, u"2 - Jones, Ann "_s}));

    // An employee added since the last fill.
    Add({3, u"Brown"_s, u"Bob"_s, QString(), false, u"SALES"_s, u"YORK"_s, 5});
    ASSERT_TRUE(refresh());
    EXPECT_EQ(model->EmployeeCount(), 3);

    // Another user signed on: only theirs.
    ASSERT_TRUE(SignOnAs(u"JS"_s));
    ASSERT_TRUE(refresh());
    EXPECT_EQ(model->RootChildTexts(CEmpTreeModel::EmployeeIdRoot), (QStringList{u"1 - Smith, John "_s, u"3 - Brown, Bob "_s}));
    EXPECT_EQ(tree.GetDlgItemText(CEmpSelect::IDC_CURRENT), u"Current Employees: 2"_s);

    // Another data source, one that cannot be opened: the fill says so and lists nobody.
    const QString dataSource = CAppDatabase::GetDataSourceName();
    CAppDatabase::SetDataSourceName(WriteTextInsteadOfDatabase(m_dir.path(), u"other.sqlite"_s));
    ASSERT_TRUE(refresh());
    CAppDatabase::SetDataSourceName(dataSource);
    EXPECT_EQ(m_messages.Texts().size(), 1);
    EXPECT_EQ(model->EmployeeCount(), 0);
    EXPECT_EQ(tree.GetDlgItemText(CEmpSelect::IDC_CURRENT), u"Current Employees: 0"_s);

    // The data source named again: read again, by the administrator.
    ASSERT_TRUE(SignOnAs(kAdminUser));
    ASSERT_TRUE(refresh());
    EXPECT_EQ(model->EmployeeCount(), 3);
    EXPECT_EQ(m_messages.Texts().size(), 1);
}

TEST_P(EmployeeLookupTest, ClosingDuringTheFillLeavesTheClosingToTheThread)
{
    for (long id = 1; id <= 10; ++id)
        Add({id, u"Name%1"_s.arg(id), u"First"_s, QString()});
    CEmpSelectView* view = OpenLookup();
    QPointer<QWidget> frame(view->parentWidget());
    while (frame && !qobject_cast<QMdiSubWindow*>(frame.data()))
        frame = frame->parentWidget();
    ASSERT_TRUE(frame);
    CEmpSelect& tree = TreePage(view);
    CSyncEvent reached;
    CSyncEvent go;
    tree.SetFillRowHook([&](int rows) {
        if (rows == 3) {
            reached.SetEvent();
            go.Wait(kBound);
        }
    });
    view->GetSheet()->SetActivePage(1);
    ASSERT_TRUE(reached.Wait(kBound));
    // Close on the search page as on the tree page: the window stays until the thread has seen it.
    SearchPage(view).OnClose();
    DeliverPosted();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    go.SetEvent();
    ASSERT_TRUE(tree.WaitForFill(kBound));
    DeliverPosted();
    EXPECT_FALSE(frame);
    EXPECT_FALSE(TreeFillEvents().running.IsSet());
}

TEST_P(EmployeeLookupTest, ClosingTheWindowMidFillWaitsForTheThread)
{
    for (long id = 1; id <= 10; ++id)
        Add({id, u"Name%1"_s.arg(id), u"First"_s, QString()});
    CEmpSelectView* view = OpenLookup();
    CSyncEvent reached;
    CSyncEvent go;
    TreePage(view).SetFillRowHook([&](int rows) {
        if (rows == 3) {
            reached.SetEvent();
            go.Wait(kBound);
        }
    });
    view->GetSheet()->SetActivePage(1);
    ASSERT_TRUE(reached.Wait(kBound));
    go.SetEvent();
    // The window is destroyed at once (as by the program's exit): its page stops the thread
    // and waits for it, and nothing it sent reaches a destroyed window.
    m_area.reset();
    DeliverPosted();
    EXPECT_FALSE(TreeFillEvents().running.IsSet());
    m_area = std::make_unique<QMdiArea>();
}

TEST_P(EmployeeLookupTest, HolidayCardModeChecksTheUsersRights)
{
    Add({{1, u"Smith"_s, u"John"_s, QString(), false, u"SALES"_s, u"LEEDS"_s, 5},
         {2, u"Low"_s, u"Level"_s, QString(), false, u"SALES"_s, u"LEEDS"_s, 5}});
    AddUser(u"HC"_s, 3, {{u"SALES"_s, kAllCode}});
    ASSERT_TRUE(SignOnAs(u"HC"_s));
    QList<long> cards;
    EmployeeLookupHooks().openHolidayCard = [&](long id) { cards << id; };
    CEmpSelectView* view = OpenLookup(kLookupModeHoliday);
    FillTree(view);
    CEmpSelect& tree = TreePage(view);
    tree.Tree()->setCurrentIndex(tree.Model()->EmployeeIndex(CEmpTreeModel::EmployeeIdRoot, 1));
    tree.OnSelect();
    EXPECT_EQ(cards, (QList<long>{1}));

    // The employee's level drops below the user's after the tree was filled.
    Exec(u"UPDATE [Employee] SET [SecLevel] = 1 WHERE [empid] = 2"_s);
    tree.Tree()->setCurrentIndex(tree.Model()->EmployeeIndex(CEmpTreeModel::EmployeeIdRoot, 2));
    tree.OnSelect();
    EXPECT_EQ(cards, (QList<long>{1}));
    EXPECT_EQ(m_messages.Texts(), QStringList{kTreeHolidayRestrictedMessage});

    // The search refuses a user whose profile takes the holiday card away, in its own words.
    AddUser(u"HX"_s, 0, {{kAllCode, kAllCode}}, 1);
    ASSERT_TRUE(SignOnAs(u"HX"_s));
    view->GetSheet()->SetActivePage(0);
    SearchPage(view).Criteria()->m_mainPage.SetDlgItemText(CSearchEmployeeMainPage::IDC_EMPID, u"1"_s);
    Search(view, QString());
    DeliverPosted();
    EXPECT_EQ(m_messages.Texts(), (QStringList{kTreeHolidayRestrictedMessage, kSearchHolidayRestrictedMessage.arg(1)}));
    EXPECT_EQ(cards, (QList<long>{1}));
}

// ---- the search ---------------------------------------------------------------------------

TEST_P(EmployeeLookupTest, WildcardsFindCurrentEmployeesAndLeaversWhenAsked)
{
    Add({{1, u"Smith"_s, u"John"_s, QString()},
         {2, u"Smyth"_s, u"Jane"_s, QString(), true},
         {3, u"Smart"_s, u"Al"_s, QString()},
         {4, u"Jameson"_s, u"Jo"_s, QString()},
         {5, u"O'Brien"_s, u"Pat"_s, QString()},
         {6, u"smithers"_s, u"Wayne"_s, QString()}});
    QList<long> opened;
    EmployeeLookupHooks().openEmployee = [&](long id) { opened << id; };
    CEmpSelectView* view = OpenLookup();

    const struct {
        const char16_t* surname;
        bool leavers;
        QStringList ids;
    } cases[] = {
        {u"Sm?th", false, {u"1"_s, u"6"_s}},
        {u"Sm?th", true, {u"1"_s, u"2"_s, u"6"_s}},
        {u"Sm", false, {u"1"_s, u"3"_s, u"6"_s}},
        {u"*son", false, {u"4"_s}},
        {u"O'Brien", false, {u"5"_s}},
        {u"o'b*", false, {u"5"_s}},
        {u"' OR 1=1 --", true, {}},
        {u"", false, {u"1"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}},
    };
    for (const auto& c : cases) {
        Search(view, QString::fromUtf16(c.surname), c.leavers);
        EXPECT_EQ(ListedIds(view), c.ids) << QString::fromUtf16(c.surname).toStdString() << " " << c.leavers;
        DeliverPosted();
    }
    // Each single hit opened its employee at once.
    EXPECT_EQ(opened, (QList<long>{4, 5, 5}));

    // A current Smith and a leaver Smyth: "Sm?th" lists Smith alone, both with leavers.
    Exec(u"DELETE FROM [Employee] WHERE [empid] = 6"_s);
    opened.clear();
    Search(view, u"Sm?th"_s);
    EXPECT_EQ(ListedIds(view), QStringList{u"1"_s});
    DeliverPosted();
    EXPECT_EQ(opened, (QList<long>{1}));
    Search(view, u"Sm?th"_s, true);
    EXPECT_EQ(ListedIds(view), (QStringList{u"1"_s, u"2"_s}));
}

// Every listed cell shows whole (the last column as wide as its widest text, less the scroll
// bar's room), the columns as wide as the list makes them when the same texts are written to
// it cell by cell: each row a little wider than the last in every column (by
// less than a cell's margins, so that a column's room reckoned without them lets the next
// row through uncut), then a Greek surname and a narrow row; the widths hold after a second
// search in the first one's rows.
TEST_P(EmployeeLookupTest, TheResultsShowEveryCellWholeAsRowsGrowWider)
{
    std::vector<Emp> employees;
    for (int i = 0; i < 10; ++i) {
        const QString more(i, u'i');
        employees.push_back({long(i + 1), u"Featherstonehaugh"_s + more, u"Bartholomew"_s + more, u"Montgomery"_s + more, false,
                             u"MMMMMMMMMM"_s + more, u"Wolverhampton"_s + more});
    }
    employees.push_back({11, u"\u03A9\u03BC\u03AD\u03B3\u03B1\u03C3\u03BF\u03C0\u03BF\u03C5\u03BB\u03BF\u03C2\u03C9\u03C9"_s,
                         u"Al"_s, QString(), false, u"D1"_s, u"L1"_s});
    employees.push_back({12, u"Ng"_s, u"Jo"_s, QString(), false, u"D2"_s, u"L2"_s});
    for (const Emp& e : employees)
        Add(e);
    CEmpSelectView* view = OpenLookup();
    CListCtrlEX* list = SearchPage(view).List();

    CListCtrlEX byCell;
    byCell.setFont(list->font());
    byCell.resize(list->size());
    byCell.SetColumns(CSearchEmployee::kListHeader);
    for (int r = 0; r < int(employees.size()); ++r) {
        const Emp& e = employees[std::size_t(r)];
        const QString cells[] = {QString::number(e.id), e.surname, e.first + u' ' + e.middle, e.dept, e.loc};
        for (int c = 0; c < 5; ++c)
            byCell.SetItemString(r, c, cells[c], ListCellType::String);
    }

    const int room = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int search = 0; search < 2; ++search) {
        Search(view, QString());
        ASSERT_EQ(list->GetItemCount(), int(employees.size()));
        for (int c = 0; c < list->GetColumnCount(); ++c)
            EXPECT_EQ(list->GetColumnWidth(c), byCell.GetColumnWidth(c)) << "search " << search << ", column " << c;
        // The last column gives the scroll bar its room while the rows do not fit: the rest.
        for (int r = 0; r < list->GetItemCount(); ++r) {
            for (int c = 0; c + 1 < list->GetColumnCount(); ++c) {
                const QString text = list->GetItemText(r, c);
                EXPECT_EQ(list->fontMetrics().elidedText(text, Qt::ElideRight, list->GetColumnWidth(c) - room), text)
                    << "search " << search << ", row " << r << ", column " << c << ": " << list->GetColumnWidth(c);
            }
        }
    }
}

// While the search runs its animation plays, shown, and the page's buttons are disabled;
// after it the animation is stopped, rewound and hidden and the buttons work again.
TEST_P(EmployeeLookupTest, TheSearchPlaysItsAnimationWhileItRuns)
{
    Add({{1, u"Smith"_s, u"John"_s, QString()}, {2, u"Smart"_s, u"Al"_s, QString()}, {3, u"Jones"_s, u"Jo"_s, QString()}});
    CEmpSelectView* view = OpenLookup();
    CSearchEmployee& page = SearchPage(view);
    auto* animation = page.Item<CAnimateCtrl>(CSearchEmployee::IDC_ANIMATE);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->isHidden()) << "hidden until a search runs";
    QList<QWidget*> buttons;
    for (int id : {CSearchEmployee::IDC_SEARCH, CSearchEmployee::IDC_SELECT, CSearchEmployee::IDC_PRINT,
                   CSearchEmployee::IDC_EXPORT, CSearchEmployee::IDC_CLEAR_ALL})
        buttons << page.GetDlgItem(id);
    SearchAnimationWatch watch(page.List(), animation, buttons);
    Search(view, u"Sm"_s);
    EXPECT_TRUE(watch.PlayedWhileSearching(2, true));
    EXPECT_EQ(ListedIds(view), (QStringList{u"1"_s, u"2"_s}));
}

// ---- the search's rows read away from the window's thread ----------------------------------

namespace {

// A search's statement, watched on the thread that runs it: there it asks the window's thread
// for `meanwhile` (what a posted call or a window's close does while the rows are read, the
// window's loop turning) and goes on only once that has run.
struct SearchAwayWatch {
    std::function<void()> meanwhile;
    std::atomic<bool> asked{false};
    std::atomic<bool> ran{false};
};
SearchAwayWatch* g_searchAway = nullptr;

void DoMeanwhileWhileTheSearchReads(const QString& sql, const QVariantList&)
{
    SearchAwayWatch* watch = g_searchAway;
    if (!watch || QThread::currentThread() == qApp->thread() || !sql.contains(u"surname"_s, Qt::CaseInsensitive)
        || !sql.contains(u"order by"_s, Qt::CaseInsensitive) || watch->asked.exchange(true))
        return;
    QMetaObject::invokeMethod(
        qApp,
        [watch] {
            watch->meanwhile();
            watch->ran = true;
        },
        Qt::QueuedConnection);
    // Bounded only so that a window's thread that never turns fails the test rather than hangs it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!watch->ran && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

class WatchingSearchAway {
public:
    explicit WatchingSearchAway(SearchAwayWatch* watch)
    {
        g_searchAway = watch;
        StatementCount::SetObserver(&DoMeanwhileWhileTheSearchReads);
    }
    ~WatchingSearchAway()
    {
        StatementCount::SetObserver(nullptr);
        g_searchAway = nullptr;
    }
    WatchingSearchAway(const WatchingSearchAway&) = delete;
    WatchingSearchAway& operator=(const WatchingSearchAway&) = delete;
};

} // namespace

// The search's statement runs away from the window's thread, whose loop turns meanwhile: the
// window shows what it showed, with its buttons held off; a search asked for then (a column's
// click queues one) runs after the first has listed its rows, on the criteria as they are
// then; its rows are selected and opened by a double-click as any search's.
TEST_P(EmployeeLookupTest, ASearchAskedWhileTheRowsAreReadRunsAfterThemAndItsRowsOpen)
{
    Add({{1, u"Smith"_s, u"John"_s, QString()},
         {2, u"Smart"_s, u"Al"_s, QString()},
         {3, u"Jones"_s, u"Jo"_s, QString()},
         {4, u"Jameson"_s, u"Ann"_s, QString()}});
    QList<long> opened;
    EmployeeLookupHooks().openEmployee = [&](long id) { opened << id; };
    CEmpSelectView* view = OpenLookup();
    CSearchEmployee& page = SearchPage(view);
    Search(view, u"J"_s);
    ASSERT_EQ(ListedIds(view), (QStringList{u"3"_s, u"4"_s}));

    SearchAwayWatch watch;
    QStringList listedMeanwhile;
    bool searchEnabledMeanwhile = true;
    watch.meanwhile = [&] {
        listedMeanwhile = ListedIds(view);
        searchEnabledMeanwhile = page.GetDlgItem(CSearchEmployee::IDC_SEARCH)->isEnabled();
        page.Criteria()->m_mainPage.SetDlgItemText(CSearchEmployeeMainPage::IDC_SURNAME, u"Jam"_s);
        page.OnSearch();
    };
    {
        const WatchingSearchAway watching(&watch);
        Search(view, u"Sm"_s);
        ASSERT_TRUE(watch.ran) << "the window's thread never turned while the rows were read";
        EXPECT_EQ(listedMeanwhile, (QStringList{u"3"_s, u"4"_s}));
        EXPECT_FALSE(searchEnabledMeanwhile);
        EXPECT_EQ(ListedIds(view), (QStringList{u"1"_s, u"2"_s}));
        DeliverPosted();
    }
    // The second search's single hit opens at once.
    EXPECT_EQ(ListedIds(view), QStringList{u"4"_s});
    EXPECT_EQ(opened, QList<long>{4});
    EXPECT_TRUE(page.GetDlgItem(CSearchEmployee::IDC_SEARCH)->isEnabled());

    Search(view, u"Sm"_s);
    CListCtrlEX* list = page.List();
    ASSERT_EQ(ListedIds(view), (QStringList{u"1"_s, u"2"_s}));
    const QPoint second = list->visualRect(list->model()->index(1, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(page.SelectedRows(), QList<int>{1});
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    DeliverPosted();
    EXPECT_EQ(opened, (QList<long>{4, 2}));
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u'|').toStdString();
}

// The lookup closed while its search's rows are read goes at once; the search then touches
// nothing of it, the session's connection comes back, and a lookup opened next searches.
TEST_P(EmployeeLookupTest, ALookupClosedWhileItsRowsAreReadGoesAndTheNextSearches)
{
    Add({{1, u"Smith"_s, u"John"_s, QString()}, {2, u"Smart"_s, u"Al"_s, QString()}, {3, u"Jones"_s, u"Jo"_s, QString()}});
    CEmpSelectView* view = OpenLookup();
    const QPointer<CEmpSelectView> alive(view);
    QMdiSubWindow* frame = m_area->subWindowList().constLast();
    SearchAwayWatch watch;
    watch.meanwhile = [frame] {
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    {
        const WatchingSearchAway watching(&watch);
        Search(view, u"Sm"_s);
    }
    ASSERT_TRUE(watch.ran) << "the window's thread never turned while the rows were read";
    EXPECT_TRUE(alive.isNull()) << "the lookup did not go while its rows were read";
    DeliverPosted();
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(Db().ScalarQuery(u"SELECT COUNT(*) FROM [Employee]"_s).toLongLong(), 3);

    CEmpSelectView* next = OpenLookup();
    Search(next, u"Sm"_s);
    EXPECT_EQ(ListedIds(next), (QStringList{u"1"_s, u"2"_s}));
}

TEST_P(EmployeeLookupTest, OnlyStarAndQuestionMarkAreWildcardsAndCaseHoldsInEveryAlphabet)
{
    Add({{1, u"O_Brien"_s, u"A"_s, QString()},
         {2, u"OXBrien"_s, u"B"_s, QString()},
         {3, u"100%"_s, u"C"_s, QString()},
         {4, u"1000"_s, u"D"_s, QString()},
         {5, u"\u0141ukasz"_s, u"E"_s, QString()},                      // Łukasz
         {6, u"\u00C9mile [x]"_s, u"F"_s, QString()},                   // Émile [x]
         {7, u"\u0391\u03b8\u03b7\u03bd\u03ac"_s, u"G"_s, QString()}}); // Αθηνά
    EmployeeLookupHooks().openEmployee = [](long) {};
    CEmpSelectView* view = OpenLookup();
    const struct {
        const char16_t* surname;
        QStringList ids;
    } cases[] = {
        {u"O_B", {u"1"_s}},
        {u"o?b", {u"1"_s, u"2"_s}},
        {u"100%", {u"3"_s}},
        {u"100", {u"3"_s, u"4"_s}},
        {u"%", {}},
        {u"_", {}},
        {u"\u0142ukasz", {u"5"_s}},    // łukasz
        {u"\u0141UKASZ", {u"5"_s}},    // ŁUKASZ
        {u"\u00e9mile [X]", {u"6"_s}}, // émile [X]
        {u"*[x]", {u"6"_s}},
        {u"\u03b1\u03b8\u03b7*", {u"7"_s}}, // αθη*
        {u"*\u039d\u0386", {u"7"_s}},       // *ΝΆ
    };
    for (const auto& c : cases) {
        Search(view, QString::fromUtf16(c.surname));
        EXPECT_EQ(ListedIds(view), c.ids) << QString::fromUtf16(c.surname).toStdString();
        DeliverPosted();
    }
}

TEST_P(EmployeeLookupTest, DatesPostsAndTheSortOfTheResults)
{
    Add({{1, u"Adams"_s, u"Zed"_s, QString(), false, u"B"_s},
         {2, u"Brown"_s, u"Amy"_s, QString(), true, u"A"_s},
         {3, u"Clark"_s, u"Bob"_s, QString(), false, u"C"_s}});
    Exec(u"UPDATE [Employee] SET [dateemploy] = '2020-03-01' WHERE [empid] = 1"_s);
    Exec(u"UPDATE [Employee] SET [dateemploy] = '2019-05-05', [dateleft] = '2021-01-31' WHERE [empid] = 2"_s);
    Exec(u"UPDATE [Employee] SET [dateemploy] = '2020-12-31' WHERE [empid] = 3"_s);
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (1, '2020-03-01', NULL, 'Clerk')"_s);
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (3, '2020-12-31', '2021-06-30', 'Clerk')"_s);
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (3, '2021-07-01', NULL, 'clerk typist')"_s);
    CEmpSelectView* view = OpenLookup();
    CSearchSheetEmployee* criteria = SearchPage(view).Criteria();
    criteria->m_today = QDate(2022, 1, 10);
    auto searchWith = [&](const std::function<void(CSearchSheetEmployee*)>& set) {
        criteria->ClearCriteria();
        set(criteria);
        SearchPage(view).Click(CSearchEmployee::IDC_SEARCH);
        DeliverPosted();
        return ListedIds(view);
    };

    // Starting in 2020; leaving "between" a range finds leavers without "Include Leavers".
    EXPECT_EQ(searchWith([](CSearchSheetEmployee* c) {
                  c->m_datePage.m_nDateKind = SEARCH_DATE_STARTING;
                  c->m_datePage.m_strStart = u"2020-01-01 00:00:00"_s;
                  c->m_datePage.m_strEnd = u"2020-12-31 00:00:00"_s;
              }),
              (QStringList{u"1"_s, u"3"_s}));
    EXPECT_EQ(searchWith([](CSearchSheetEmployee* c) {
                  c->m_datePage.m_nDateKind = SEARCH_DATE_LEAVING;
                  c->m_datePage.m_strEnd = u"2021-12-31 00:00:00"_s;
              }),
              QStringList{u"2"_s});
    // A post lists those whose job covers today; "Cl*" matches both posts of employee 3,
    // but only one of them covers today.
    EXPECT_EQ(searchWith([](CSearchSheetEmployee* c) { c->m_deptLocPage.m_strPost = u"Cl*"_s; }), (QStringList{u"1"_s, u"3"_s}));
    EXPECT_EQ(searchWith([](CSearchSheetEmployee* c) { c->m_deptLocPage.m_strPost = u"clerk t"_s; }), QStringList{u"3"_s});

    // Clicking the department column sorts by it; clicking it again turns the order round.
    criteria->ClearCriteria();
    criteria->m_mainPage.m_bIncludeLeavers = 1;
    criteria->m_mainPage.CheckDlgButton(CSearchEmployeeMainPage::IDC_LEAVERS, 1);
    SearchLastClickedColumn() = 0;
    SearchPage(view).OnColumnClick(3);
    DeliverPosted();
    EXPECT_EQ(ListedIds(view), (QStringList{u"2"_s, u"1"_s, u"3"_s}));
    SearchPage(view).OnColumnClick(3);
    DeliverPosted();
    EXPECT_EQ(ListedIds(view), (QStringList{u"3"_s, u"1"_s, u"2"_s}));
    SearchLastClickedColumn() = 0;
}

// A profile that hides a page gets no criterion, result column or sort of that page's columns:
// each planted value would otherwise pick out, list or order the employees who hold it. The
// withheld criteria are also set behind the disabled controls, and still search nothing. The
// middle names, of the Main page, are neither listed nor shown in the tree.
TEST_P(EmployeeLookupTest, AHiddenPageIsNeitherOfferedNorListedNorSearchedNorSortedBy)
{
    // Department and location order the employees 2, 1, 3 (by id: 1, 2, 3).
    Add({{1, u"Adams"_s, u"Zed"_s, u"Quinn"_s, false, u"B1"_s, u"M1"_s},
         {2, u"Brown"_s, u"Amy"_s, QString(), true, u"A1"_s, u"K1"_s},
         {3, u"Clark"_s, u"Bob"_s, QString(), false, u"C1"_s, u"N1"_s}});
    Exec(u"UPDATE [Employee] SET [dateemploy] = '2020-03-01', [employtype] = 'FT', [ReportsTo] = 3 WHERE [empid] = 1"_s);
    Exec(u"UPDATE [Employee] SET [dateemploy] = '2019-05-05', [dateleft] = '2021-01-31' WHERE [empid] = 2"_s);
    Exec(u"UPDATE [Employee] SET [dateemploy] = '2010-12-31' WHERE [empid] = 3"_s);
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (1, '2020-03-01', NULL, 'Clerk')"_s);
    for (const auto& [table, code] : {std::pair{u"[v-dept]"_s, u"[DeptCode]"_s}, {u"[v-loc]"_s, u"[LocCode]"_s}})
        for (const QString& value : {u"A1"_s, u"B1"_s, u"C1"_s, u"K1"_s, u"M1"_s, u"N1"_s})
            Exec(u"INSERT INTO "_s + table + u" ("_s + code + u") VALUES (?)"_s, {value});
    Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES ('Clerk')"_s);
    Exec(u"INSERT INTO [v-employtype] ([keyfield]) VALUES ('FT')"_s);
    RegisterHiddenColumnRule(); // as the employee area's start-up installs it

    // What profiles hiding pages withhold of the search. The leaving date is shown on the Work
    // page too: hidden with both.
    struct Case {
        QStringList settings;
        bool deptLoc, post, work, starting, leaving, middle;
    };
    const Case cases[] = {
        {{}, false, false, false, false, false, false},
        {{u"Work"_s}, true, false, true, true, false, false},
        {{u"Job"_s}, false, true, false, false, false, false},
        {{u"Leaver"_s}, false, false, false, false, false, false},
        {{u"Work"_s, u"Leaver"_s}, true, false, true, true, true, false},
        {{u"Main"_s}, false, false, false, false, false, true},
        {{u"Total"_s}, true, true, true, true, true, true},
    };
    int user = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.join(u'+').toStdString());
        const QString initials = u"W%1"_s.arg(++user);
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& profile) {
            for (const QString& setting : c.settings)
                profile.SetFlag(setting, 1);
        });
        ASSERT_TRUE(SignOnAs(initials));
        CEmpSelectView* view = OpenLookup();
        CSearchSheetEmployee* criteria = SearchPage(view).Criteria();
        criteria->m_today = QDate(2022, 1, 10);

        // Offered: every page shown once, its choices and criteria as the profile leaves them.
        for (int page = 3; page >= 0; --page)
            criteria->SetActivePage(page);
        const auto choices = [](CPropertyPage& page, int id) {
            QStringList items;
            const auto* combo = page.Item<QComboBox>(id);
            for (int i = 0; combo && i < combo->count(); ++i)
                items << combo->itemText(i);
            return items;
        };
        CSearchEmployeeDeptLocPage& deptLoc = criteria->m_deptLocPage;
        CSearchEmployeeWorkPage& work = criteria->m_workPage;
        CSearchEmployeeDatePage& dates = criteria->m_datePage;
        EXPECT_EQ(choices(deptLoc, CSearchEmployeeDeptLocPage::IDC_DEPT).contains(u"B1"_s), !c.deptLoc);
        EXPECT_EQ(choices(deptLoc, CSearchEmployeeDeptLocPage::IDC_LOC).contains(u"M1"_s), !c.deptLoc);
        EXPECT_EQ(deptLoc.GetDlgItem(CSearchEmployeeDeptLocPage::IDC_DEPT)->isEnabled(), !c.deptLoc);
        EXPECT_EQ(choices(deptLoc, CSearchEmployeeDeptLocPage::IDC_POST).contains(u"Clerk"_s), !c.post);
        EXPECT_EQ(choices(work, CSearchEmployeeWorkPage::IDC_EMPLOYTYPE).contains(u"FT"_s), !c.work);
        EXPECT_EQ(work.GetDlgItem(CSearchEmployeeWorkPage::IDC_REPORTS_TO)->isEnabled(), !c.work);
        EXPECT_EQ(dates.GetDlgItem(CSearchEmployeeDatePage::IDC_STARTING)->isEnabled(), !c.starting);
        EXPECT_EQ(dates.GetDlgItem(CSearchEmployeeDatePage::IDC_LEAVING)->isEnabled(), !c.leaving);

        // Searched by: each criterion alone finds employee 1 (or 2, the leaver) when shown, and
        // is no criterion at all when withheld (the current employees, 1 and 3, are listed).
        auto searchWith = [&](const std::function<void(CSearchSheetEmployee*)>& set) {
            criteria->ClearCriteria();
            criteria->SetActivePage(0);
            set(criteria);
            SearchPage(view).Click(CSearchEmployee::IDC_SEARCH);
            DeliverPosted();
            return ListedIds(view);
        };
        const QStringList everyone = {u"1"_s, u"3"_s};
        const QStringList one = {u"1"_s};
        EXPECT_EQ(searchWith([](CSearchSheetEmployee* s) { s->m_deptLocPage.m_strDepartment = u"B1"_s; }),
                  c.deptLoc ? everyone : one);
        EXPECT_EQ(searchWith([](CSearchSheetEmployee* s) { s->m_deptLocPage.m_strLocation = u"M*"_s; }),
                  c.deptLoc ? everyone : one);
        EXPECT_EQ(searchWith([](CSearchSheetEmployee* s) { s->m_deptLocPage.m_strPost = u"Cl"_s; }), c.post ? everyone : one);
        EXPECT_EQ(searchWith([](CSearchSheetEmployee* s) { s->m_workPage.m_strReportsTo = u"3"_s; }), c.work ? everyone : one);
        EXPECT_EQ(searchWith([](CSearchSheetEmployee* s) { s->m_workPage.m_strEmploymentType = u"F"_s; }),
                  c.work ? everyone : one);
        EXPECT_EQ(searchWith([](CSearchSheetEmployee* s) {
                      s->m_datePage.m_nDateKind = SEARCH_DATE_STARTING;
                      s->m_datePage.m_strStart = u"2020-01-01"_s;
                  }),
                  c.starting ? everyone : one);
        EXPECT_EQ(searchWith([](CSearchSheetEmployee* s) {
                      s->m_datePage.m_nDateKind = SEARCH_DATE_LEAVING;
                      s->m_datePage.m_nRangeKind = SEARCH_RANGE_LAST_DAYS;
                      s->m_datePage.m_nDays = 366;
                  }),
                  c.leaving ? everyone : QStringList{u"2"_s});
        // The printed results echo no withheld criterion.
        EXPECT_EQ(SearchCriteriaEcho(SearchPage(view).m_kept, QString()).contains(u"Leaving"_s), !c.leaving);

        // Listed and sorted by: the department and location columns are empty, and a click on
        // them orders by id, whose order is not theirs.
        searchWith([](CSearchSheetEmployee* s) { s->m_mainPage.CheckDlgButton(CSearchEmployeeMainPage::IDC_LEAVERS, 1); });
        for (const int column : {3, 4}) {
            SearchLastClickedColumn() = 0;
            SearchPage(view).OnColumnClick(column);
            DeliverPosted();
            EXPECT_EQ(ListedIds(view), c.deptLoc ? (QStringList{u"1"_s, u"2"_s, u"3"_s}) : (QStringList{u"2"_s, u"1"_s, u"3"_s}))
                << column;
        }
        SearchLastClickedColumn() = 0;
        CListCtrlEX* list = SearchPage(view).List();
        CSearchEmployee::EmployeeSaved(1); // a row shown afresh after a save follows the same rule
        QStringList cells;
        for (int row = 0; row < list->GetItemCount(); ++row)
            cells << list->GetItemText(row, 3) + list->GetItemText(row, 4);
        EXPECT_EQ(cells,
                  c.deptLoc ? (QStringList{QString(), QString(), QString()}) : (QStringList{u"A1K1"_s, u"B1M1"_s, u"C1N1"_s}));
        QStringList names;
        for (int row = 0; row < list->GetItemCount(); ++row)
            names << list->GetItemText(row, 2);
        EXPECT_EQ(names.join(u'|').contains(u"Quinn"_s), !c.middle) << names.join(u'|').toStdString();
        FillTree(view);
        const QStringList tree = TreePage(view).Model()->RootChildTexts(CEmpTreeModel::EmployeeIdRoot);
        EXPECT_EQ(tree.join(u'|').contains(u"Quinn"_s), !c.middle) << tree.join(u'|').toStdString();
        m_area->closeAllSubWindows();
        DeliverPosted();
    }
}

TEST_P(EmployeeLookupTest, ABadDateKeepsTheOldRows)
{
    Add({{1, u"Adams"_s, u"Zed"_s, QString()}, {2, u"Brown"_s, u"Amy"_s, QString()}});
    CEmpSelectView* view = OpenLookup();
    Search(view, QString());
    ASSERT_EQ(ListedIds(view).size(), 2);
    CSearchSheetEmployee* criteria = SearchPage(view).Criteria();
    criteria->SetActivePage(1);
    CSearchEmployeeDatePage& dates = criteria->m_datePage;
    dates.Click(CSearchEmployeeDatePage::IDC_STARTING);
    EXPECT_TRUE(dates.GetDlgItem(CSearchEmployeeDatePage::IDC_START)->isEnabled());
    EXPECT_FALSE(dates.GetDlgItem(CSearchEmployeeDatePage::IDC_DAYS)->isEnabled());
    dates.SetDlgItemText(CSearchEmployeeDatePage::IDC_START, u"31/02/2020"_s);
    SearchPage(view).Click(CSearchEmployee::IDC_SEARCH);
    EXPECT_EQ(m_messages.Texts(), QStringList{u"Invalid Start Date."_s});
    EXPECT_EQ(ListedIds(view).size(), 2);
}

TEST_P(EmployeeLookupTest, AModalLookupHandsBackTheSingleHit)
{
    Add({{1, u"Smith"_s, u"John"_s, QString()}, {2, u"Smyth"_s, u"Jane"_s, QString(), true}});
    CEmpSelectSheet sheet(u"Employee Lookup"_s);
    sheet.m_bModalLookup = true;
    CModalDriver::Push([](CDialog& dialog) {
        auto& lookup = static_cast<CEmpSelectSheet&>(dialog);
        EXPECT_FALSE(lookup.GetDlgItem(IDOK)->isVisibleTo(&lookup));
        EXPECT_FALSE(lookup.m_searchPage.GetDlgItem(CSearchEmployee::IDC_PRINT)->isVisibleTo(&lookup));
        lookup.m_searchPage.Criteria()->m_mainPage.SetDlgItemText(CSearchEmployeeMainPage::IDC_SURNAME, u"Sm?th"_s);
        lookup.m_searchPage.Click(CSearchEmployee::IDC_SEARCH);
        DeliverPosted();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_strChosenEmployee, u"1"_s);
}

TEST_P(EmployeeLookupTest, TheSystemCloseOfAModalLookupStopsItsFill)
{
    for (long id = 1; id <= 10; ++id)
        Add({id, u"Name%1"_s.arg(id), u"First"_s, QString()});
    auto sheet = std::make_unique<CEmpSelectSheet>(u"Employee Lookup"_s, nullptr, 1);
    sheet->m_bModalLookup = true;
    CSyncEvent reached;
    CSyncEvent go;
    sheet->m_treePage.SetFillRowHook([&](int rows) {
        if (rows == 2) {
            reached.SetEvent();
            go.Wait(kBound);
        }
    });
    CModalDriver::Push([&](CDialog& dialog) {
        ASSERT_TRUE(reached.Wait(kBound));
        static_cast<QDialog&>(dialog).reject(); // the title bar's close box
        go.SetEvent();
    });
    EXPECT_EQ(sheet->DoModal(), IDCANCEL);
    ASSERT_TRUE(WaitAutoEvent(TreeFillEvents().finished, kBound));
    sheet.reset();
    DeliverPosted();
    EXPECT_FALSE(TreeFillEvents().running.IsSet());
}

// ---- the printed results ------------------------------------------------------------------

TEST_P(EmployeeLookupTest, TheSearchResultsExportWithTheEnginesExport)
{
    // A value of two lines shows its first line in the list, and is exported whole.
    Add({{1, u"Smith"_s, u"John"_s, QString(), false, u"SALES"_s, u"LEEDS"_s},
         {2, u"Smyth"_s, u"Jane"_s, u"Q"_s, true, u"HR"_s, u"YORK"_s},
         {3, u"Smeth"_s, u"Ann"_s, u"Marie\nLouise"_s, false, u"HR"_s, u"YORK"_s}});
    CEmpSelectView* view = OpenLookup();
    Search(view, u"Sm?th"_s, true);
    ASSERT_EQ(view->GetSheet()->m_nCurrentStep, 2);
    CExportOptions options;
    options.columnTitles = true;
    options.criteria = true;
    options.separator = u',';
    const QString path = m_dir.filePath(u"results.csv"_s);
    ASSERT_TRUE(view->ExportTo(path, options));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              u"\n"
              "\"Employee Surname: Sm?th\"\n"
              "\"Including Leavers\"\n"
              "\n"
              "\"Employee ID\",\"Surname\",\"Other Names\",\"Department\",\"Location\"\n"
              "1,\"Smith\",\"John\",\"SALES\",\"LEEDS\"\n"
              "2,\"Smyth\",\"Jane Q\",\"HR\",\"YORK\"\n"
              "3,\"Smeth\",\"Ann Marie Louise\",\"HR\",\"YORK\"\n"
              "\n"
              "\"Number of Employees:\",\"3\",\"\",\"\"\n"_s);
    // The report the preview draws is the same, with its titles.
    EXPECT_TRUE(view->GetReportText().startsWith(u"#T#Kestro Test Ltd\n#T#Employee Search Results\n\n"_s));
}

// ---- the update wizard's use of the sheet ------------------------------------------------------

TEST_P(EmployeeLookupTest, TheWizardPagesCollectEmployeesOnceInIdOrder)
{
    Add({{3, u"Clark"_s, u"Cy"_s, QString()}, {1, u"Adams"_s, u"Al"_s, QString()}, {2, u"Brown"_s, u"Bo"_s, QString()}});
    CUpdateWizardView view(520);
    CEmpSelectSheet* sheet = view.GetSheet();
    sheet->m_bUpdateWizardMode = true;
    view.SetDocumentTitle(u"Reports To Update Wizard"_s);
    view.OnInitialUpdate();
    ASSERT_EQ(sheet->GetPageCount(), 3);
    EXPECT_EQ(sheet->GetPage(0), sheet->InstructionsPage());
    EXPECT_EQ(sheet->GetPage(1), &sheet->m_searchPage);
    EXPECT_EQ(sheet->GetPage(2), sheet->EmpListPage());
    EXPECT_EQ(sheet->m_nCurrentStep, 3);
    EXPECT_EQ(sheet->m_nWizardButtons, unsigned(PSWIZB_NEXT));

    sheet->SetActivePage(1);
    EXPECT_EQ(sheet->m_nCurrentStep, 2);
    EXPECT_EQ(view.windowTitle(), u"Reports To Update Wizard - Page 2 of 3"_s);
    CSearchEmployee& search = sheet->m_searchPage;
    EXPECT_TRUE(search.GetDlgItem(CSearchEmployee::IDC_ADD)->isVisibleTo(&search));
    EXPECT_FALSE(search.GetDlgItem(CSearchEmployee::IDC_SELECT)->isVisibleTo(&search));
    Search(&view, QString());
    ASSERT_EQ(ListedIds(&view), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    search.Click(CSearchEmployee::IDC_ADD_ALL);
    search.List()->SelectItem(1);
    search.Click(CSearchEmployee::IDC_ADD);
    EXPECT_EQ(sheet->m_employeeIds, (QList<long>{1, 2, 3, 2}));

    // The list takes each employee once, in id order, and empties the hand-over.
    sheet->SetActivePage(2);
    EXPECT_EQ(sheet->m_nCurrentStep, 1);
    EXPECT_EQ(sheet->m_nWizardButtons, unsigned(PSWIZB_BACK | PSWIZB_FINISH));
    CListCtrlEX* list = sheet->EmpListPage()->List();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 1), u"Adams"_s);
    EXPECT_EQ(list->GetItemText(2, 0), u"3"_s);
    EXPECT_TRUE(sheet->m_employeeIds.isEmpty());

    // Print writes the list the page shows.
    ASSERT_TRUE(view.ExportTo(m_dir.filePath(u"update.txt"_s), CExportOptions()));
    EXPECT_TRUE(view.GetReportText().startsWith(u"#T#Kestro Test Ltd\n#T#Employees To Be Updated\n\n\n#C#Employee ID,"_s));
    EXPECT_TRUE(view.GetReportText().contains(u"#L#~2|Brown|Bo |||\n"_s));
    EXPECT_TRUE(view.GetReportText().endsWith(u"\n#Z#Number of Employees:|3|||\n"_s));

    list->SelectItem(0);
    sheet->EmpListPage()->Click(CUpdateWizardEmpListPage::IDC_REMOVE);
    EXPECT_EQ(list->GetItemCount(), 2);
    sheet->EmpListPage()->Click(CUpdateWizardEmpListPage::IDC_REMOVE_ALL);
    sheet->EmpListPage()->Click(CUpdateWizardEmpListPage::IDC_REMOVE);
    EXPECT_EQ(m_messages.Texts(), QStringList{kPleaseSelectLine});
}

KESTRO_ALL_BACKENDS(EmployeeLookupTest);

// ---- timing -----------------------------------------------------------------------------------

// The bare reads of the timing tests: a statement of the program sent through the backend's
// own client API with its values bound as the program binds them (whole numbers as numbers,
// the rest as text), and the ODBC columns bound and sized as the program's reader binds them.
QList<QByteArray> LookupTimingTexts(const QVariantList& params)
{
    QList<QByteArray> texts;
    for (const QVariant& v : params)
        texts << (v.metaType().id() == QMetaType::Bool ? QByteArray(v.toBool() ? "1" : "0") : v.toString().toUtf8());
    return texts;
}

sqlite3_stmt* LookupTimingSqliteStatement(sqlite3* lite, const QString& sql, const QVariantList& params,
                                          const QList<QByteArray>& texts)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(lite, text.constData(), int(text.size()), &stmt, nullptr);
    for (int i = 0; i < params.size(); ++i) {
        if (KindOfParam(params[i]) == ParamKind::Whole)
            sqlite3_bind_int64(stmt, i + 1, params[i].toLongLong());
        else
            sqlite3_bind_text(stmt, i + 1, texts[i].constData(), int(texts[i].size()), SQLITE_STATIC);
    }
    return stmt;
}

// Sent for rows one at a time, as the program streams them, not the whole result held at once:
// the statement's text, or the name of a statement prepared on `pg`.
std::vector<const char*> LookupTimingPgValues(const QVariantList& params, QList<QByteArray>& texts)
{
    std::vector<const char*> values;
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].metaType().id() == QMetaType::Bool)
            texts[i] = params[i].toBool() ? "true" : "false";
        values.push_back(texts[i].constData());
    }
    return values;
}

void LookupTimingSendPg(pg_conn* pg, const QString& sql, const QVariantList& params, QList<QByteArray>& texts)
{
    const std::vector<const char*> values = LookupTimingPgValues(params, texts);
    EXPECT_EQ(PQsendQueryParams(pg, CPgReader::NumberPlaceholders(sql).constData(), int(values.size()), nullptr, values.data(),
                                nullptr, nullptr, 0),
              1)
        << PQerrorMessage(pg);
    PQsetSingleRowMode(pg);
}

void LookupTimingSendPg(pg_conn* pg, const QByteArray& prepared, const QVariantList& params, QList<QByteArray>& texts)
{
    const std::vector<const char*> values = LookupTimingPgValues(params, texts);
    EXPECT_EQ(PQsendQueryPrepared(pg, prepared.constData(), int(values.size()), values.data(), nullptr, nullptr, 0), 1)
        << PQerrorMessage(pg);
    PQsetSingleRowMode(pg);
}

// Whole numbers bound as whole numbers, texts as texts, as the program binds them: a number
// given as text makes the driver compare it as text.
SQLHSTMT LookupTimingExecuteOdbc(SQLHDBC odbc, const QString& sql, const QVariantList& params, QList<QByteArray>& texts)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, odbc, &stmt);
    const QByteArray text = sql.toUtf8();
    SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())), SQLINTEGER(text.size()));
    std::vector<SQLLEN> lengths(params.size());
    std::vector<qint64> wholes(params.size());
    for (int i = 0; i < params.size(); ++i) {
        if (KindOfParam(params[i]) == ParamKind::Whole) {
            wholes[i] = params[i].toLongLong();
            SQLBindParameter(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &wholes[i], 0, nullptr);
        } else {
            lengths[i] = texts[i].size();
            SQLBindParameter(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                             qMax<SQLULEN>(1, texts[i].size()), 0, texts[i].data(), texts[i].size(), &lengths[i]);
        }
    }
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecute(stmt)));
    return stmt;
}

// The first columns of an executed ODBC statement, bound as the program's reader binds them:
// whole numbers as numbers, a short text at its declared size; blocks of rows only where the
// driver hands out a long value from inside a block, else a row a fetch.
struct LookupTimingOdbcColumns {
    std::vector<bool> whole;
    std::vector<SQLLEN> width;
    std::vector<std::vector<char>> data;
    std::vector<std::vector<SQLLEN>> ind;
    SQLULEN fetched = 0;

    // Binds `count` columns of `stmt`; `isWhole` says from a column's number and SQL type
    // whether it is read as a whole number. The columns must not move while the statement is read.
    void Bind(SQLHDBC odbc, SQLHSTMT stmt, int count, const std::function<bool(int, SQLSMALLINT)>& isWhole)
    {
        whole.assign(std::size_t(count), false);
        width.assign(std::size_t(count), 0);
        SQLLEN rowBytes = 0;
        for (int c = 0; c < count; ++c) {
            SQLCHAR name[256];
            SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(stmt, SQLUSMALLINT(c + 1), name, sizeof name, &nameLength, &type, &size, &decimals, &nullable);
            whole[c] = isWhole(c, type);
            width[c] = whole[c] ? SQLLEN(sizeof(qint64)) : (size > 0 && size <= 64 ? SQLLEN(size) * 4 : 256) + 1;
            rowBytes += width[c] + SQLLEN(sizeof(SQLLEN));
        }
        SQLUINTEGER extensions = 0;
        SQLGetInfo(odbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
        const bool blocks = (extensions & SQL_GD_BOUND) && (extensions & SQL_GD_ANY_ORDER) && (extensions & SQL_GD_BLOCK);
        const SQLULEN block = blocks ? qBound<SQLULEN>(1, SQLULEN((1 << 20) / rowBytes), 512) : 1;
        data.assign(std::size_t(count), {});
        ind.assign(std::size_t(count), std::vector<SQLLEN>(block));
        if (block > 1)
            SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(block), 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        for (int c = 0; c < count; ++c) {
            data[c].resize(std::size_t(width[c]) * block);
            SQLBindCol(stmt, SQLUSMALLINT(c + 1), whole[c] ? SQL_C_SBIGINT : SQL_C_CHAR, data[c].data(), width[c], ind[c].data());
        }
    }
};

// The bare side's own connection beside the program's connection `db`: on SQLite, directly or
// through the ODBC driver, a plain connection of the client library's own to the same file or
// data source, opened outside the program's connection opening, so that it compares text with
// SQLite's own NOCASE and LIKE and a ratio includes what the program's compare in every
// alphabet costs; it is given the program's page cache (a setting, not work). On PostgreSQL,
// where the program installs nothing, there is none: the bare side reads on `db` itself.
class LookupTimingPlain {
public:
    explicit LookupTimingPlain(CDatabase& db)
    {
        qint64 folded = -1;
        if (SqliteHandleOf(db.Handle())) {
            EXPECT_EQ(sqlite3_open_v2(db.GetDatabaseFile().toUtf8().constData(), &lite, SQLITE_OPEN_READONLY, nullptr),
                      SQLITE_OK);
            SetSqlitePageCache(lite);
            sqlite3_stmt* check = nullptr;
            if (sqlite3_prepare_v2(lite, kProbe, -1, &check, nullptr) == SQLITE_OK && sqlite3_step(check) == SQLITE_ROW)
                folded = sqlite3_column_int64(check, 0);
            sqlite3_finalize(check);
        } else if (OdbcHandleOf(db.Handle()) && db.Dialect().Backend() == SqlBackend::SQLite) {
            SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            SQLAllocHandle(SQL_HANDLE_DBC, m_env, &odbc);
            QByteArray connection = "DSN=" + db.GetDataSourceName().toUtf8() + ';';
            EXPECT_TRUE(
                SQL_SUCCEEDED(SQLDriverConnect(odbc, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()),
                                               SQLSMALLINT(connection.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
            QList<QByteArray> statements;
            for (const QString& pragma : SqlitePageCachePragmas())
                statements << pragma.toUtf8();
            statements << QByteArray(kProbe);
            SQLHSTMT stmt = SQL_NULL_HSTMT;
            SQLAllocHandle(SQL_HANDLE_STMT, odbc, &stmt);
            for (QByteArray& sql : statements) {
                SQLSMALLINT columns = 0;
                if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQLINTEGER(sql.size())))
                    && SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns)) && columns == 1 && sql.startsWith("SELECT")
                    && SQL_SUCCEEDED(SQLFetch(stmt)))
                    SQLGetData(stmt, 1, SQL_C_SBIGINT, &folded, sizeof folded, nullptr);
                SQLFreeStmt(stmt, SQL_CLOSE);
            }
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        } else {
            return;
        }
        // Nothing of the program's reaches it: SQLite's own LIKE and NOCASE fold A to Z only.
        EXPECT_EQ(folded, 0) << "the bare connection compares text as the program does";
    }
    ~LookupTimingPlain()
    {
        if (lite)
            sqlite3_close(lite);
        if (odbc != SQL_NULL_HDBC) {
            SQLDisconnect(odbc);
            SQLFreeHandle(SQL_HANDLE_DBC, odbc);
        }
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    LookupTimingPlain(const LookupTimingPlain&) = delete;
    LookupTimingPlain& operator=(const LookupTimingPlain&) = delete;

    sqlite3* lite = nullptr;
    SQLHDBC odbc = SQL_NULL_HDBC;

private:
    // `'é' LIKE 'É'` and `'é' = 'É' COLLATE NOCASE` added up: 2 with the program's compare, 0
    // with SQLite's own.
    static constexpr char kProbe[] = "SELECT ('\xc3\xa9' LIKE '\xc3\x89') + ('\xc3\xa9' = '\xc3\x89' COLLATE NOCASE)";
    SQLHENV m_env = SQL_NULL_HENV;
};

// Runs the lookup tree's bare reads on a thread of their own, on a connection opened there:
// the footing the fill reads on (its worker and the worker's connection), rather than the
// window's thread, whose memory the test's inserts have been through.
class LookupTimingBareThread {
public:
    explicit LookupTimingBareThread(const QString& dataSourceName) : m_thread([this, dataSourceName] { Run(dataSourceName); })
    {
        m_done.acquire();
    }
    ~LookupTimingBareThread()
    {
        m_quit = true;
        m_go.release();
        m_thread.join();
    }

    // Runs `read` on the thread, with its connections, and gives what it gives.
    qint64 Read(std::function<qint64(CDatabase&, const LookupTimingPlain&)> read)
    {
        m_read = std::move(read);
        m_go.release();
        m_done.acquire();
        return m_result;
    }

private:
    void Run(const QString& dataSourceName)
    {
        CDatabase db;
        try {
            db.Open(dataSourceName);
        } catch (const CDBException& e) {
            ADD_FAILURE() << e.m_strError.toStdString();
        }
        // The bare side's own beside it, opened here too.
        std::optional<LookupTimingPlain> plain;
        if (db.IsOpen())
            plain.emplace(db);
        m_done.release();
        for (;;) {
            m_go.acquire();
            if (m_quit)
                break;
            m_result = plain ? m_read(db, *plain) : 0;
            m_done.release();
        }
    }

    QSemaphore m_go;
    QSemaphore m_done;
    std::atomic<bool> m_quit{false};
    std::function<qint64(CDatabase&, const LookupTimingPlain&)> m_read;
    qint64 m_result = 0;
    std::thread m_thread; // last: it starts when everything above is there
};

// The tree on 200,000 employees (the search's timing follows), against the bare client API
// reading the same rows on a warm connection of its own, in processor time. Prints the ratio
// against its goal, a fill within 1.5x the bare read, and the window's longest pause against
// its goal of 50 ms, Refresh included; fails at twice either. The wall clock's ratios and
// pauses are the lookup bench's. It runs on SQLite; KESTRO_LOOKUP_TIMING=all runs it on the
// other backends too (their inserts take long); KESTRO_LOOKUP_TIMING_ROWS sets another size
// and KESTRO_LOOKUP_TIMING_ROUNDS the rounds (7).
class EmployeeLookupTiming : public EmployeeLookupTest {
protected:
    // The size timed: 200,000 unless KESTRO_LOOKUP_TIMING_ROWS sets another.
    static int TimedRows()
    {
        const int rows = qEnvironmentVariableIntValue("KESTRO_LOOKUP_TIMING_ROWS");
        return rows > 0 ? rows : 200000;
    }

    // `n` employees with repeating surnames and first names, every third with middle
    // names, every tenth a leaver, in twenty departments and seven locations.
    void AddTimingEmployees(int n)
    {
        static const char* const kNames[] = {"Smith",   "Jones",  "Taylor",   "Brown",  "Williams", "Wilson",
                                             "Johnson", "Davies", "Robinson", "Wright", "Thompson", "Evans",
                                             "Walker",  "White",  "Roberts",  "Green",  "Hall",     "Wood",
                                             "Jackson", "Clarke", "o'Neil",   "3rd",    "Young",    "King"};
        static const char* const kFirst[] = {"James",   "Mary",  "John",    "Patricia",  "Robert", "Jennifer",
                                             "Michael", "Linda", "William", "Elizabeth", "David",  "Barbara",
                                             "Richard", "Susan", "Joseph",  "Jessica"};
        ASSERT_TRUE(Db().BeginTrans());
        QSqlQuery insert = Db().Prepare(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Middle Names], [left], "
                                        "[DeptCode], [LocCode], [SecLevel]) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"_s);
        for (int i = 1; i <= n; ++i) {
            Db().Exec(insert,
                      {qlonglong(i), QString::fromLatin1(kNames[i % 24]) + QString::number(i % 997),
                       QString::fromLatin1(kFirst[i % 16]), (i % 3) ? u"A"_s : QString(), (i % 10) == 0, u"D%1"_s.arg(i % 20),
                       u"L%1"_s.arg(i % 7)});
        }
        ASSERT_TRUE(Db().CommitTrans());
        // A PostgreSQL table in use has its statistics and visibility map kept by the server's
        // autovacuum; rows just loaded have neither. Without them the planner guesses a table
        // of a thousand wide rows and sorts the whole of it where the key's index gives the
        // first rows in order, and autovacuum may take the table up at a moment of its own
        // during the rounds, changing the plan under one side or the other.
        if (Db().Dialect().Backend() == SqlBackend::PostgreSQL)
            Db().ExecuteSQL(u"VACUUM ANALYZE [Employee]"_s);
    }
};

TEST_P(EmployeeLookupTiming, TwoHundredThousandEmployees)
{
#ifdef KESTRO_SANITIZED
    GTEST_SKIP() << "timings taken under the sanitizers measure the sanitizers";
#endif
    if (GetParam() != TestBackend::Sqlite && qEnvironmentVariable("KESTRO_LOOKUP_TIMING") != u"all"_s)
        GTEST_SKIP() << "set KESTRO_LOOKUP_TIMING=all to time this backend";
    const int n = TimedRows();
    AddTimingEmployees(n);
    if (HasFatalFailure())
        return;

    const CAccessFilter access = Session().AccessFilter();
    ASSERT_TRUE(access.readable);
    const CSqlStatement statement = BuildTreeFillStatement(access.sql, access.params);

    // The bare query: the same statement through the backend's own client API (SQLite's
    // library, the ODBC API with its columns bound and fetched as the program's reader binds
    // and fetches them, libpq in single-row mode), read to its end on a thread and a
    // connection of its own, opened before the clock starts and warmed by a first read. Each
    // row is taken as the fill takes it: the id and the leaver flag as whole numbers, the
    // three names copied from the client library's buffer and made into text a batch of rows
    // at a time.
    LookupTimingBareThread bareThread(CAppDatabase::GetDataSourceName());
    auto bareOn = [&](CDatabase& db, const LookupTimingPlain& plain, const CSqlStatement& s, int expected) {
        const QString sql = db.Translate(s.sql);
        QList<QByteArray> texts = LookupTimingTexts(s.params);
        constexpr int kBatchRows = 5000;
        std::string names;
        QString text;
        int inBatch = 0;
        qint64 id = 0;
        qint64 left = 0;
        qint64 sum = 0;
        auto name = [&](const char* p, qsizetype n) {
            if (p)
                names.append(p, size_t(n));
        };
        auto textOfBatch = [&] {
            text = QString::fromUtf8(names.data(), qsizetype(names.size()));
            sum += text.size();
            names.clear();
            inBatch = 0;
        };
        auto took = [&] {
            sum += id + left;
            if (++inBatch == kBatchRows)
                textOfBatch();
        };
        const qint64 start = ThreadCpuNs();
        int rows = 0;
        if (sqlite3* lite = plain.lite) {
            sqlite3_stmt* stmt = LookupTimingSqliteStatement(lite, sql, s.params, texts);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                id = sqlite3_column_int64(stmt, 0);
                left = sqlite3_column_int64(stmt, 4);
                for (int c = 1; c <= 3; ++c) {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    name(p, p ? sqlite3_column_bytes(stmt, c) : 0);
                }
                took();
                ++rows;
            }
            sqlite3_finalize(stmt);
        } else if (pg_conn* pg = PgHandleOf(db.Handle())) {
            LookupTimingSendPg(pg, sql, s.params, texts);
            while (PGresult* r = PQgetResult(pg)) {
                const ExecStatusType status = PQresultStatus(r);
                EXPECT_TRUE(status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) << PQresultErrorMessage(r);
                if (status == PGRES_SINGLE_TUPLE) {
                    id = RowText::ToInt64(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
                    left = RowText::ToInt64(PQgetvalue(r, 0, 4), PQgetlength(r, 0, 4));
                    for (int c = 1; c <= 3; ++c)
                        name(PQgetisnull(r, 0, c) ? nullptr : PQgetvalue(r, 0, c), PQgetlength(r, 0, c));
                    took();
                    ++rows;
                }
                PQclear(r);
            }
        } else if (SQLHDBC odbc = plain.odbc) {
            SQLHSTMT stmt = LookupTimingExecuteOdbc(odbc, sql, s.params, texts);
            LookupTimingOdbcColumns columns;
            columns.Bind(odbc, stmt, 5, [](int, SQLSMALLINT type) {
                return type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT
                    || type == SQL_BIT;
            });
            // The id and the flag bound as whole numbers where the driver calls them so,
            // else read from their text, as the program's reader does.
            auto whole = [&](int c, SQLULEN r) {
                const SQLLEN n = columns.ind[c][r];
                if (n == SQL_NULL_DATA)
                    return qint64(0);
                qint64 v = 0;
                if (columns.whole[c])
                    memcpy(&v, columns.data[c].data() + r * sizeof(qint64), sizeof v);
                else
                    v = RowText::ToInt64(columns.data[c].data() + r * columns.width[c], qMin<SQLLEN>(n, columns.width[c] - 1));
                return v;
            };
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                for (SQLULEN r = 0; r < columns.fetched; ++r, ++rows) {
                    id = whole(0, r);
                    left = whole(4, r);
                    for (int c = 1; c <= 3; ++c) {
                        const SQLLEN n = columns.ind[c][r];
                        const SQLLEN width = columns.width[c];
                        name(n == SQL_NULL_DATA ? nullptr : columns.data[c].data() + r * width, qMin<SQLLEN>(n, width - 1));
                    }
                    took();
                }
            }
            SQLCloseCursor(stmt);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
        textOfBatch();
        const qint64 ns = ThreadCpuNs() - start;
        EXPECT_EQ(rows, expected);
        EXPECT_GT(sum, 0);
        return ns;
    };
    auto bareRead = [&](const CSqlStatement& s, int expected) {
        return bareThread.Read([&](CDatabase& db, const LookupTimingPlain& plain) { return bareOn(db, plain, s, expected); });
    };

    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };

    // Rounds of the bare read and Refresh on a lookup window of its own, taken in turn; the
    // page's first activation opens the fill's connection and warms it, as a first read warms
    // the bare one. Each side is measured in processor time, which other programs on the
    // machine do not lengthen: the bare read's thread's, and the whole program's from the
    // click on Refresh, which empties the tree, to the fill's end reaching the page (the
    // fill's thread and the window's, which places the rows). The medians are compared.
    constexpr double kGoal = 1.5;
    const int rounds = qEnvironmentVariableIntValue("KESTRO_LOOKUP_TIMING_ROUNDS") > 0
        ? qEnvironmentVariableIntValue("KESTRO_LOOKUP_TIMING_ROUNDS")
        : 7;
    bareRead(statement, n);
    CEmpSelectView* view = OpenLookup();
    view->GetSheet()->SetActivePage(1);
    ASSERT_TRUE(TreePage(view).WaitForFill(kBound * 4));
    std::vector<qint64> bares;
    std::vector<qint64> fills;
    for (int round = 0; round < rounds; ++round) {
        bares.push_back(bareRead(statement, n));
        const qint64 start = ProcessCpuNs();
        TreePage(view).Click(CEmpSelect::IDC_REFRESH);
        ASSERT_TRUE(TreePage(view).WaitForFill(kBound * 4));
        fills.push_back(ProcessCpuNs() - start);
        ASSERT_EQ(TreePage(view).Model()->EmployeeCount(), n);
    }
    const qint64 bare = median(bares);
    const qint64 fill = median(fills);
    CEmpSelect& tree = TreePage(view);
    // Everything placed, in order, with the groups a view would open.
    EXPECT_EQ(tree.Model()->RootChildTexts(CEmpTreeModel::EmployeeIdRoot).size(), n);

    // The longest the window stops answering while the tree fills again with a letter group
    // open: a timer due every millisecond takes the processor time the window's thread used
    // since its last tick, which is the work of the pause between them; the longest is kept.
    // Three rounds, from before Refresh, which frees the last fill's tree; the shortest
    // longest pause of them counts, as a pause the window makes itself shows in every round.
    auto longestPause = [&] {
        qint64 longest = 0;
        qint64 lastTick = 0;
        QTreeView* treeView = tree.Tree();
        bool groupOpen = false;
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = ThreadCpuNs();
            longest = qMax(longest, now - lastTick);
            lastTick = now;
            if (!groupOpen) {
                const QModelIndex group = tree.Model()->GroupIndex(CEmpTreeModel::SurnameRoot, u"S"_s);
                if (group.isValid()) {
                    treeView->expand(tree.Model()->RootIndex(CEmpTreeModel::SurnameRoot));
                    treeView->expand(group);
                    groupOpen = true;
                }
            }
            if (!tree.IsFilling())
                loop.quit();
        });
        QTimer::singleShot(kBound * 4, &loop, &QEventLoop::quit);
        lastTick = ThreadCpuNs();
        tick.start();
        tree.Click(CEmpSelect::IDC_REFRESH);
        loop.exec();
        EXPECT_TRUE(groupOpen);
        return longest;
    };
    qint64 longestStall = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        longestStall = qMin(longestStall, longestPause());
        ASSERT_TRUE(tree.WaitForFill(kBound));
        ASSERT_EQ(tree.Model()->EmployeeCount(), n);
    }

    const double treeRatio = double(fill) / double(bare);
    // The rounds' spread beside the medians.
    const auto [fillLeast, fillMost] = std::minmax_element(fills.begin(), fills.end());
    const auto [bareLeast, bareMost] = std::minmax_element(bares.begin(), bares.end());
    std::printf("[ timing ] %s, %d employees, processor time: tree fill %.1f ms (%.1f-%.1f), bare query %.1f ms (%.1f-%.1f), "
                "ratio %.2f, goal %.1fx: %s\n",
                BackendName(testing::TestParamInfo<TestBackend>(GetParam(), 0)).c_str(), n, fill / 1e6, *fillLeast / 1e6,
                *fillMost / 1e6, bare / 1e6, *bareLeast / 1e6, *bareMost / 1e6, treeRatio, kGoal,
                treeRatio < kGoal ? "met" : "not met");
    RecordProperty("tree_ratio", QString::number(treeRatio, 'f', 2).toStdString());
    constexpr qint64 kStallGoal = 50000000;
    std::printf("[ timing ] tree fill with the \"S\" group open: longest pause %.1f ms of the window's processor time, "
                "goal %.0f ms: %s\n",
                longestStall / 1e6, kStallGoal / 1e6, longestStall < kStallGoal ? "met" : "not met");
    // The goals are printed, met or not; the bounds, twice the goals, fail on a fault: a fill
    // that reads or places a row more than once, or grows faster than the rows, or a window
    // that places the whole tree in one go, fails them by far.
    EXPECT_LT(longestStall, 2 * kStallGoal);
    EXPECT_LT(treeRatio, 2 * kGoal);
}

KESTRO_ALL_BACKENDS(EmployeeLookupTiming);

// The search on 200,000 employees against the bare client API running the search's own
// statement (the same columns, condition, order and cap), warmed before the clock starts; on
// SQLite on a plain sqlite3 connection to the same file, opened outside the program, so that
// it compares text with SQLite's own NOCASE and LIKE and the ratio includes what the
// program's compare in every alphabet costs. On PostgreSQL the bare statement runs on the
// program's own connection, prepared once as the program keeps its statements: a server
// process of its own ran the same plan in 16 or in 30 ms a round, for many rounds at a time,
// by the core the machine gave it, and each side was timed on a core of its own.
// Each row is taken
// as the list needs it: the id as a whole
// number and the five texts decoded into QStrings, through the conversion the program's readers
// share; the rows past the list's 1,000 that the cap lets through are read and left, as the
// program's reader reads them. Searches and bare reads are taken in turn and the medians are
// compared, in the processor time of the window's thread, on which both run; the ratio and the
// cost a listed row are printed (the wall clock's are the lookup bench's). Two searches: every employee (the
// first 1,000 by id), and a surname pattern among the current employees, which reads the
// whole table. Same switches as the tree's timing; KESTRO_LOOKUP_TIMING_ROUNDS sets the
// rounds (31: a search takes a millisecond or two).
class EmployeeSearchTiming : public EmployeeLookupTiming {
protected:
    // Gives the time taken and the rows seen (`listed` at most converted).
    // `db` translates the statement and, on PostgreSQL, is the bare connection; `plain` is the
    // bare connection on SQLite and through ODBC. On PostgreSQL the statement is prepared under
    // `pgName` when that is empty, and run by that name: the server then plans it by the same
    // rules as the program's kept statement (a generic plan once it costs no more than the
    // custom ones), and neither side parses it again each round.
    static qint64 BareSearch(CDatabase& db, const LookupTimingPlain& plain, const CSqlStatement& s, int listed, int* rows,
                             QByteArray& pgName)
    {
        constexpr int kColumns = 6;
        const QString sql = db.Translate(s.sql);
        QList<QByteArray> texts = LookupTimingTexts(s.params);
        QString cells[kColumns];
        qint64 id = 0;
        qint64 sum = 0;
        *rows = 0;
        auto take = [&](int column, const char* p, qsizetype n) {
            if (column == 0)
                id = RowText::ToInt64(p, n);
            else if (p)
                RowText::Decode(p, n, cells[column]);
            else
                cells[column].clear();
        };
        const qint64 start = ThreadCpuNs();
        if (sqlite3* lite = plain.lite) {
            sqlite3_stmt* stmt = LookupTimingSqliteStatement(lite, sql, s.params, texts);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                if (*rows < listed) {
                    id = sqlite3_column_int64(stmt, 0);
                    for (int c = 1; c < kColumns; ++c) {
                        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                        take(c, p, p ? sqlite3_column_bytes(stmt, c) : 0);
                    }
                    sum += id + cells[1].size();
                }
                ++*rows;
            }
            sqlite3_finalize(stmt);
        } else if (pg_conn* pg = PgHandleOf(db.Handle())) {
            if (pgName.isEmpty()) {
                static int names = 0;
                pgName = "bare_search_" + QByteArray::number(++names);
                PGresult* prepared = PQprepare(pg, pgName.constData(), CPgReader::NumberPlaceholders(sql).constData(),
                                               int(s.params.size()), nullptr);
                EXPECT_EQ(PQresultStatus(prepared), PGRES_COMMAND_OK) << PQresultErrorMessage(prepared);
                PQclear(prepared);
            }
            LookupTimingSendPg(pg, pgName, s.params, texts);
            while (PGresult* r = PQgetResult(pg)) {
                const ExecStatusType status = PQresultStatus(r);
                EXPECT_TRUE(status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) << PQresultErrorMessage(r);
                if (status == PGRES_SINGLE_TUPLE) {
                    if (*rows < listed) {
                        for (int c = 0; c < kColumns; ++c)
                            take(c, PQgetisnull(r, 0, c) ? nullptr : PQgetvalue(r, 0, c), PQgetlength(r, 0, c));
                        sum += id + cells[1].size();
                    }
                    ++*rows;
                }
                PQclear(r);
            }
        } else if (SQLHDBC odbc = plain.odbc) {
            SQLHSTMT stmt = LookupTimingExecuteOdbc(odbc, sql, s.params, texts);
            LookupTimingOdbcColumns columns;
            columns.Bind(odbc, stmt, kColumns, [](int column, SQLSMALLINT) { return column == 0; });
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                for (SQLULEN r = 0; r < columns.fetched; ++r, ++*rows) {
                    if (*rows >= listed)
                        continue;
                    memcpy(&id, columns.data[0].data() + r * sizeof(qint64), sizeof id);
                    for (int c = 1; c < kColumns; ++c) {
                        const SQLLEN n = columns.ind[c][r];
                        const SQLLEN width = columns.width[c];
                        take(c, n == SQL_NULL_DATA ? nullptr : columns.data[c].data() + r * width, qMin<SQLLEN>(n, width - 1));
                    }
                    sum += id + cells[1].size();
                }
            }
            SQLCloseCursor(stmt);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
        const qint64 ns = ThreadCpuNs() - start;
        EXPECT_GT(sum, 0);
        return ns;
    }
};

TEST_P(EmployeeSearchTiming, TwoHundredThousandEmployees)
{
#ifdef KESTRO_SANITIZED
    GTEST_SKIP() << "timings taken under the sanitizers measure the sanitizers";
#endif
    if (GetParam() != TestBackend::Sqlite && qEnvironmentVariable("KESTRO_LOOKUP_TIMING") != u"all"_s)
        GTEST_SKIP() << "set KESTRO_LOOKUP_TIMING=all to time this backend";
    const int n = TimedRows();
    AddTimingEmployees(n);
    if (HasFatalFailure())
        return;
    const CAccessFilter access = Session().AccessFilter();
    ASSERT_TRUE(access.readable);
    CDatabase& db = Db();
    const LookupTimingPlain plain(db);
    if (HasFailure())
        return;
    CEmpSelectView* view = OpenLookup();

    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // A search within this many times the bare read of the same rows.
    constexpr double kSearchGoal = 1.5;
    struct Timed {
        QString surname;
        bool leavers;
    } searches[] = {{QString(), true}, {u"Wil*"_s, false}};
    for (const Timed& timed : searches) {
        CEmployeeSearchCriteria criteria;
        criteria.surname = timed.surname;
        criteria.includeLeavers = timed.leavers;
        const CSqlStatement search =
            BuildEmployeeSearchStatement(criteria, 0, true, QDate::currentDate(), access.sql, access.params, Db().Dialect());
        int rows = 0;
        QByteArray pgName;
        BareSearch(db, plain, search, kSearchRowLimit, &rows, pgName); // warms both connections and caches
        Search(view, timed.surname, timed.leavers);
        std::vector<qint64> bares;
        std::vector<qint64> programs;
        const int rounds = qEnvironmentVariableIntValue("KESTRO_LOOKUP_TIMING_ROUNDS") > 0
            ? qEnvironmentVariableIntValue("KESTRO_LOOKUP_TIMING_ROUNDS")
            : 31;
        // Both sides run on the window's thread, and each is measured in the processor time
        // that thread used. The sides take turns to go first, so neither reads the rows the
        // other has just brought into the caches in every round.
        auto timeBare = [&] { bares.push_back(BareSearch(db, plain, search, kSearchRowLimit, &rows, pgName)); };
        auto timeProgram = [&] {
            const qint64 start = ThreadCpuNs();
            Search(view, timed.surname, timed.leavers);
            programs.push_back(ThreadCpuNs() - start);
        };
        for (int round = 0; round < rounds; ++round) {
            if (round % 2 == 0) {
                timeBare();
                timeProgram();
            } else {
                timeProgram();
                timeBare();
            }
        }
        const QStringList listed = ListedIds(view);
        EXPECT_EQ(listed.size(), qMin(rows, kSearchRowLimit));
        EXPECT_GT(listed.size(), 1);
        const qint64 bare = median(bares);
        const qint64 program = median(programs);
        const double ratio = double(program) / double(bare);
        // Each round's search against the bare read taken just before it: how many of the
        // rounds meet the goal on their own, beside the medians'.
        int roundsMet = 0;
        for (std::size_t round = 0; round < programs.size(); ++round)
            roundsMet += double(programs[round]) <= kSearchGoal * double(bares[round]) ? 1 : 0;
        std::printf(
            "[ timing ] %s, %d employees, search \"%s\"%s, processor time: %.2f ms (%.2f us a row listed), bare query %.2f ms, "
            "ratio %.2f, goal %.1fx: %s (%d of %d rounds within it)\n",
            BackendName(testing::TestParamInfo<TestBackend>(GetParam(), 0)).c_str(), n, timed.surname.toStdString().c_str(),
            timed.leavers ? " with leavers" : "", program / 1e6, program / 1e3 / qMax<qsizetype>(listed.size(), 1), bare / 1e6,
            ratio, kSearchGoal, ratio <= kSearchGoal ? "met" : "not met", roundsMet, int(programs.size()));
        // The goal is 1.5x. The bound is twice that: a read past the cap fails it by far.
        EXPECT_LT(double(program), 2 * kSearchGoal * double(bare));
    }
}

KESTRO_ALL_BACKENDS(EmployeeSearchTiming);

} // namespace
