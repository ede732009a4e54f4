// Every command of the main window as a person reaches it: each menu item, key and toolbar
// button of the window, triggered once, does its work once.
#include "FrameDriving.h"
#include "QuilloFixture.h"

#include "framework/CustomiseSheet.h"
#include "framework/OutsidePrograms.h"
#include "framework/ProgressStatusBar.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include "quillo/FieldView.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "session/Session.h"
#include "testsupport/ProgramSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace quillo;

namespace {

// The commands a person can reach: the menus' items, the toolbar's buttons and the keys
// the window holds without a menu item; each action once, in that order.
std::vector<QAction*> ReachableActions(CMainFrame& frame)
{
    std::vector<QAction*> actions;
    std::set<QAction*> seen;
    auto take = [&](QAction* action) {
        if (action->isSeparator() || action->menu() || !seen.insert(action).second)
            return;
        actions.push_back(action);
    };
    for (QAction* top : frame.menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* action : menu->actions())
                take(action);
    for (QAction* action : frame.GetStandardToolBar()->actions())
        take(action);
    for (QAction* action : frame.actions())
        take(action);
    return actions;
}

// Closes every window that comes up modal outside the scripted dialogs (the file choosers)
// and counts them.
class CModalCloser : public QObject {
public:
    CModalCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++m_nClosed;
                modal->close();
            }
        });
        m_timer.start(20);
    }
    int m_nClosed = 0;

private:
    QTimer m_timer;
};

// Counts the frame's Close events (Exit).
class CCloseCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++m_nCloses;
        return false;
    }
    int m_nCloses = 0;
};

// Notes each value a progress bar made in the status bar is given.
class CBarWatch : public QObject {
public:
    CBarWatch(QWidget* statusBar, std::vector<int>* values) : m_pValues(values) { statusBar->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto* bar = qobject_cast<QProgressBar*>(static_cast<QChildEvent*>(event)->child()))
                connect(bar, &QProgressBar::valueChanged, this, [this](int value) {
                    if (value > 0)
                        m_pValues->push_back(value);
                });
        return false;
    }

private:
    std::vector<int>* m_pValues;
};

} // namespace

class QuilloCommandTest : public QuilloTest {
protected:
    void TearDown() override
    {
        Session().SignOff();
        QuilloTest::TearDown();
    }
};

TEST_P(QuilloCommandTest, EveryMenuItemKeyAndButtonRunsItsCommandOnce)
{
    WriteDictionary("T N 1.-/-.[KeyFields].Key Fields.[Employee].[Surname].Surname\n"
                    "T N 2.-/-.[KeyFields].Key Fields.[Employee].[Forenames].Forenames\n");
    Session().SetUserInitials(u"ADMIN"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
    QList<QUrl> opened;
    const COutsidePrograms::UrlOpener previousOpener = COutsidePrograms::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    // The help commands wait for a help site.
    WriteProgramSettings({{u"HelpSite"_s, u"https://help.example.org"_s}});
    const auto restore = qScopeGuard([&] {
        COutsidePrograms::SetUrlOpener(previousOpener);
        WriteProgramSettings({});
    });

    // A window with one column whose criteria cannot be read and whose criteria cell is
    // selected: each command then shows or changes exactly one thing.
    auto prepare = [](CMainFrame& frame) {
        ChooseFirstTableFields(frame, 1);
        CQueryGrid* grid = frame.GetGridView()->Grid();
        grid->SetCriteriaText(1, u"Smith"_s);
        grid->setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect);
    };

    CMainFrame probe(m_strDictionary);
    const std::vector<QAction*> probeActions = ReachableActions(probe);
    ASSERT_GE(probeActions.size(), 10u);
    QStringList report;
    for (size_t i = 0; i < probeActions.size(); ++i) {
        CMainFrame frame(m_strDictionary);
        prepare(frame);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<QAction*> actions = ReachableActions(frame);
        ASSERT_EQ(actions.size(), probeActions.size());
        QAction* action = actions[i];
        const QString name = action->text().remove(u'&');

        int dialogs = 0;
        for (int k = 0; k < 3; ++k)
            CModalDriver::Push([&dialogs](CDialog& dialog) {
                ++dialogs;
                dialog.EndDialog(IDCANCEL);
            });
        ScriptedMessages messages;
        int clipboard = 0;
        const QMetaObject::Connection copied =
            QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [&clipboard] { ++clipboard; });
        int removedColumns = 0;
        const QMetaObject::Connection removed =
            QObject::connect(frame.GetGridView()->Grid()->Model(), &QAbstractItemModel::columnsRemoved,
                             [&removedColumns](const QModelIndex&, int first, int last) { removedColumns += last - first + 1; });
        CCloseCounter closes;
        frame.installEventFilter(&closes);
        opened.clear();
        {
            CModalCloser closer;
            ASSERT_TRUE(action->isEnabled()) << name.toStdString();
            action->trigger();
            QApplication::processEvents();
            dialogs += closer.m_nClosed;
        }
        frame.removeEventFilter(&closes);
        QObject::disconnect(copied);
        QObject::disconnect(removed);
        CModalDriver::Clear();

        const int happened =
            dialogs + int(messages.Texts().size()) + clipboard + removedColumns + closes.m_nCloses + int(opened.size());
        report << u"%1: %2 dialog(s), %3 message(s), %4 copy, %5 column(s) removed, %6 close, %7 page(s) opened"_s.arg(name)
                      .arg(dialogs)
                      .arg(messages.Texts().size())
                      .arg(clipboard)
                      .arg(removedColumns)
                      .arg(closes.m_nCloses)
                      .arg(opened.size());
        EXPECT_EQ(happened, 1) << report.last().toStdString();
    }
}

KESTRO_ALL_BACKENDS(QuilloCommandTest);

// Run Query from its button: the status bar's progress bar moves on while the rows come and
// is full before it goes.
TEST_P(QuilloCommandTest, TheProgressBarFollowsTheRun)
{
    {
        CTransaction trans(Db());
        for (int id = 1; id <= 5000; ++id)
            Exec(u"INSERT INTO [Employee] ([empid], [Surname], [SecLevel]) VALUES (?, ?, 5)"_s,
                 {qlonglong(id), u"N%1"_s.arg(id % 700)});
        ASSERT_TRUE(trans.Commit());
    }
    Session().SetUserInitials(u"ADMIN"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
    CMainFrame frame(m_strDictionary);
    ChooseFirstTableFields(frame, 1);
    ASSERT_FALSE(HasFatalFailure());

    // The bar is made when the run begins: each value it is given is noted.
    std::vector<int> shown;
    CBarWatch watch(frame.GetStatusBar(), &shown);
    ScriptedMessages messages;
    frame.Action(ID_RUN_QUERY)->trigger();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    EXPECT_EQ(frame.GetGridView()->Grid()->ResultRowCount(), 5000);
    ASSERT_GE(shown.size(), 5u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 5000);
    EXPECT_GE(std::set<int>(shown.begin(), shown.end()).size(), 5u);
}

namespace {
// The program's SELECT statements while they are watched, each with the thread it ran on.
std::mutex g_selectsMutex;
std::vector<std::pair<QThread*, QString>> g_selects;
void NoteSelect(const QString& sql, const QVariantList&)
{
    if (sql.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive)) {
        const std::lock_guard lock(g_selectsMutex);
        g_selects.emplace_back(QThread::currentThread(), sql);
    }
}
} // namespace

// Run Query from its button runs its statement, and so steps to its first row (a sorted query's
// whole sort), on a thread of its own: the window's thread only shows the rows it is handed.
// Run twice, the grid's connection goes to the reader and back; a statement of the window's
// own on it between the runs still runs.
TEST_P(QuilloCommandTest, RunQueryReadsItsRowsOffTheWindowsThread)
{
    {
        CTransaction trans(Db());
        for (int id = 1; id <= 300; ++id)
            Exec(u"INSERT INTO [Employee] ([empid], [Surname], [SecLevel]) VALUES (?, ?, 5)"_s,
                 {qlonglong(id), u"N%1"_s.arg(id)});
        ASSERT_TRUE(trans.Commit());
    }
    Session().SetUserInitials(u"ADMIN"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
    CMainFrame frame(m_strDictionary);
    ChooseFirstTableFields(frame, 1);
    ASSERT_FALSE(HasFatalFailure());
    CQueryGrid* grid = frame.GetGridView()->Grid();
    {
        const std::lock_guard lock(g_selectsMutex);
        g_selects.clear();
    }
    StatementCount::SetObserver(NoteSelect);
    const auto unwatch = qScopeGuard([] { StatementCount::SetObserver(nullptr); });
    ScriptedMessages messages;
    for (int run = 0; run < 2; ++run) {
        frame.Action(ID_RUN_QUERY)->trigger();
        ASSERT_EQ(grid->ResultRowCount(), 300) << run;
        EXPECT_EQ(grid->ResultText(0, 1), u"N1"_s);
        EXPECT_EQ(grid->ResultText(299, 1), u"N300"_s);
        EXPECT_EQ(grid->QueryDatabase()->ScalarQuery(u"SELECT COUNT(*) FROM [Employee]"_s).toInt(), 300) << run;
    }
    StatementCount::SetObserver(nullptr);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    const std::lock_guard lock(g_selectsMutex);
    // The grid's query names the surname; the window's own statement counts.
    int queriesElsewhere = 0, countsHere = 0;
    for (const auto& [thread, sql] : g_selects) {
        const bool query = sql.contains(u"Surname"_s, Qt::CaseInsensitive);
        if (thread != frame.thread()) {
            queriesElsewhere += query;
        } else {
            EXPECT_FALSE(query) << "the query ran on the window's thread: " << sql.toStdString();
            countsHere += sql.contains(u"COUNT(*)"_s, Qt::CaseInsensitive);
        }
    }
    EXPECT_EQ(queriesElsewhere, 2);
    EXPECT_EQ(countsHere, 2);
}

// A long Run Query from its button keeps the window answering: the window's events run while
// the rows are read, the status bar's bar showing, and the rows come whole. Run again over a
// few of them and then over all again, each result holds its own rows alone, in their order,
// the last result's texts let go meanwhile.
TEST_P(QuilloCommandTest, ALongRunAnswersWhileItReadsAndEachRunShowsItsOwnRows)
{
    // Sixteen surnames, their employees doubled until they are over a hundred thousand.
    constexpr qlonglong kNames = 16;
    constexpr qlonglong kStaff = 131072;
    {
        CTransaction trans(Db());
        for (qlonglong id = 1; id <= kNames; ++id)
            Exec(u"INSERT INTO [Employee] ([empid], [Surname], [SecLevel]) VALUES (?, ?, 5)"_s, {id, u"N%1"_s.arg(id)});
        ASSERT_TRUE(trans.Commit());
    }
    for (qlonglong staff = kNames; staff < kStaff; staff *= 2)
        Exec(
            u"INSERT INTO [Employee] ([empid], [Surname], [SecLevel]) SELECT [empid] + ?, [Surname], [SecLevel] FROM [Employee]"_s,
            {staff});
    Session().SetUserInitials(u"ADMIN"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
    CMainFrame frame(m_strDictionary);
    ChooseFirstTableFields(frame, 1);
    ASSERT_FALSE(HasFatalFailure());
    CQueryGrid* grid = frame.GetGridView()->Grid();

    const struct {
        QString criteria;
        qlonglong firstEmployee; // the employees listed: this one and every kNames-th after it, or all
        bool all;
    } runs[] = {{QString(), 1, true}, {u"= 'N3'"_s, 3, false}, {QString(), 1, true}};
    for (const auto& run : runs) {
        grid->SetCriteriaText(1, run.criteria);
        const qlonglong expected = run.all ? kStaff : kStaff / kNames;
        // The window's turns while the rows are read (the rows read so far show as they come):
        // a timer of no interval runs at each.
        int turnsWhileReading = 0;
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            const QProgressBar* bar = frame.GetStatusBar()->GetProgressCtrl();
            if (bar && bar->isVisible() && grid->ResultRowCount() < expected)
                ++turnsWhileReading;
        });
        turns.start();
        ScriptedMessages messages;
        frame.Action(ID_RUN_QUERY)->trigger();
        turns.stop();
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
        if (run.all) {
            EXPECT_GE(turnsWhileReading, 2) << "the window did not answer while the rows were read";
        }
        ASSERT_EQ(grid->ResultRowCount(), expected) << run.criteria.toStdString();
        for (int r = 0; r < grid->ResultRowCount(); ++r) {
            const qlonglong employee = run.all ? r + 1 : run.firstEmployee + r * kNames;
            const QString surname = u"N%1"_s.arg((employee - 1) % kNames + 1);
            if (grid->ResultText(r, 1) != surname) {
                ADD_FAILURE() << run.criteria.toStdString() << ": row " << r << " shows " << grid->ResultText(r, 1).toStdString()
                              << ", not " << surname.toStdString();
                break;
            }
        }
    }
}

// Customise, from the bars' context menu: the sheet lists the menus' categories, puts a
// command on the toolbar whose button then works, takes one off, puts them back, and its
// options change the toolbar's icons and tips at once.
TEST_P(QuilloCommandTest, CustomiseFromTheBarsMenuChangesTheToolbar)
{
    WriteDictionary("T N 1.-/-.[KeyFields].Key Fields.[Employee].[Surname].Surname\n");
    CMainFrame frame(m_strDictionary);
    frame.show();
    QToolBar* bar = frame.GetStandardToolBar();
    const QList<QAction*> before = bar->actions();
    QAction* about = frame.Action(ID_APP_ABOUT);
    QAction* copy = frame.Action(ID_EDIT_COPY);
    ASSERT_FALSE(before.contains(about));

    std::unique_ptr<QMenu> context(frame.createPopupMenu());
    QAction* customise = nullptr;
    for (QAction* action : context->actions())
        if (action->text() == u"Customise..."_s)
            customise = action;
    ASSERT_NE(customise, nullptr);

    QStringList expectedCategories;
    for (QAction* top : frame.menuBar()->actions())
        expectedCategories << top->text().remove(u'&');
    expectedCategories << kAllCommandsCategory << kBuiltInMenusCategory << kNewMenuCategory;

    int sheets = 0;
    CModalDriver::Push([&](CDialog& dialog) {
        ++sheets;
        auto* sheet = dynamic_cast<CCustomiseSheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        QStringList categories;
        for (int row = 0; row < sheet->CategoryList()->count(); ++row)
            categories << sheet->CategoryList()->item(row)->text();
        EXPECT_EQ(categories, expectedCategories);
        ASSERT_TRUE(CCustomiseSheet::SelectText(sheet->CategoryList(), u"Edit"_s));
        QStringList edit;
        for (int row = 0; row < sheet->CommandList()->count(); ++row)
            edit << sheet->CommandList()->item(row)->text();
        EXPECT_EQ(edit, (QStringList{u"Add Table(s)"_s, u"Delete Column(s)"_s, u"Copy"_s}));
        // The Graph button's command, on no menu, is among all commands.
        ASSERT_TRUE(CCustomiseSheet::SelectText(sheet->CategoryList(), kAllCommandsCategory));
        EXPECT_TRUE(CCustomiseSheet::SelectText(sheet->CommandList(), u"Graph"_s));

        // About onto the Standard toolbar; Copy off it.
        sheet->BarChoice()->setCurrentIndex(sheet->BarChoice()->findText(u"Standard"_s));
        ASSERT_TRUE(CCustomiseSheet::SelectText(sheet->CategoryList(), u"Help"_s));
        ASSERT_TRUE(CCustomiseSheet::SelectText(sheet->CommandList(), u"About Kestro Answers..."_s));
        sheet->AddButton()->click();
        ASSERT_TRUE(CCustomiseSheet::SelectText(sheet->BarCommandList(), u"Copy"_s));
        sheet->RemoveButton()->click();
        EXPECT_FALSE(CCustomiseSheet::SelectText(sheet->BarCommandList(), u"Copy"_s));

        sheet->Pages()->setCurrentIndex(1);
        sheet->LargeIconsCheck()->setChecked(true);
        sheet->ShortcutsCheck()->setChecked(true);
        dialog.EndDialog(IDCANCEL);
    });
    customise->trigger();
    CModalDriver::Clear();
    ASSERT_EQ(sheets, 1);

    EXPECT_TRUE(bar->actions().contains(about));
    EXPECT_FALSE(bar->actions().contains(copy));
    EXPECT_EQ(bar->iconSize(), QSize(36, 33));
    // The new button does its command, once.
    auto* aboutButton = qobject_cast<QToolButton*>(bar->widgetForAction(about));
    ASSERT_NE(aboutButton, nullptr);
    int abouts = 0;
    CModalDriver::Push([&abouts](CDialog& dialog) {
        ++abouts;
        dialog.EndDialog(IDOK);
    });
    aboutButton->click();
    QApplication::processEvents();
    CModalDriver::Clear();
    EXPECT_EQ(abouts, 1);

    // The tips follow the options: with the key, then none at all.
    // The button is asked for each time: Reset makes the toolbar's buttons anew.
    auto tipShown = [&] {
        QWidget* runButton = bar->widgetForAction(frame.Action(ID_RUN_QUERY));
        if (!runButton)
            return u"no button"_s;
        // A tip goes a moment after it is hidden.
        QToolTip::hideText();
        QElapsedTimer waited;
        waited.start();
        while (QToolTip::isVisible() && waited.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), runButton->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(runButton, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipShown(), u"Query (%1)"_s.arg(QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText)));

    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = dynamic_cast<CCustomiseSheet&>(dialog);
        EXPECT_TRUE(sheet.LargeIconsCheck()->isChecked()) << "the sheet shows the options in force";
        sheet.ScreenTipsCheck()->setChecked(false);
        sheet.LargeIconsCheck()->setChecked(false);
        sheet.ResetButton()->click();
        dialog.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(frame.ExecuteCommand(ID_CUSTOMIZE));
    CModalDriver::Clear();
    EXPECT_EQ(tipShown(), QString());
    EXPECT_EQ(bar->iconSize(), QSize(24, 22));
    EXPECT_EQ(bar->actions(), before);
    QToolTip::hideText();
}
