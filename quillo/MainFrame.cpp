/*
 * Builds the query tool's main window: a field pane over a query grid in a splitter, with the
 * menus, toolbar, shortcuts and status bar that act on them. One command table describes the
 * commands; an action is made from each of its rows, shown on a menu, on the toolbar or only
 * through its key, and then bound by id to a handler. The handlers work mostly by passing the grid
 * to the run, export, template and graph code. Fields move between the two panes: deleting a grid
 * column gives its field back to the field pane before the column goes.
 */
#include "MainFrame.h"

#include "quillo/GraphDlg.h"
#include "quillo/QueryExport.h"
#include "quillo/QueryTemplate.h"

#include "framework/OutsidePrograms.h"
#include "framework/ProgressStatusBar.h"
#include "platform/chart/GraphLib.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "quillo/AboutDlg.h"
#include "quillo/FieldView.h"
#include "quillo/GridView.h"
#include "quillo/QuilloLogging.h"
#include "quillo/QuilloTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QUrl>

namespace quillo {

namespace {

// The Standard toolbar's buttons are 24 by 22 pixels.
const QSize kQuilloIconSize(24, 22);

// The help commands' prompt while a help site is set up.
constexpr char kWebHelpPromptText[] = "Open the help";

// One row describes a command for menu, toolbar and status bar alike. The part of `menu` before
// the bar names the menu, the part after it the item, and an ampersand marks the access key.
struct CQuilloCommand {
    int id;
    const char* menu; // "File|&New"; empty: on no menu
    QKeySequence keys;
    const char* prompt;    // the status bar's prompt
    const char* shortText; // the button's tip
    const char* themeIcon;
    QStyle::StandardPixmap fallbackIcon;
};

// The table is built on the first call and lives until the program ends, so the reference stays
// good. Row order is what the user sees: a menu is added to the bar at the first row naming it,
// and its items follow in the order of their rows.
const std::vector<CQuilloCommand>& QuilloCommands()
{
    static const std::vector<CQuilloCommand> commands = {
        {ID_NEW_QUERY, "&File|&New", QKeySequence(Qt::CTRL | Qt::Key_N), "New Query", "New", "document-new", QStyle::SP_FileIcon},
        {ID_OPEN_TEMPLATE, "&File|&Open Template ", QKeySequence(Qt::CTRL | Qt::Key_O), "Open a Template", "Open",
         "document-open", QStyle::SP_DialogOpenButton},
        {ID_SAVE_TEMPLATE, "&File|&Save Template", QKeySequence(Qt::CTRL | Qt::Key_S), "Save Template to File", "Save",
         "document-save", QStyle::SP_DialogSaveButton},
        {ID_EXPORT_DATA, "&File|&Export Data", QKeySequence(Qt::CTRL | Qt::Key_E), "Export Data to File", "Export",
         "document-send", QStyle::SP_ArrowRight},
        {ID_APP_EXIT, "&File|E&xit", QKeySequence(Qt::CTRL | Qt::Key_X), "Quit the application", "Exit", "",
         QStyle::SP_DialogCloseButton},
        {ID_ADD_TABLES, "&Edit|&Add Table(s)", QKeySequence(Qt::CTRL | Qt::Key_Insert), "Add table(s) to the table view window",
         "Add table(s)", "list-add", QStyle::SP_FileDialogNewFolder},
        {ID_DELETE_COLUMNS, "&Edit|&Delete Column(s)", QKeySequence(Qt::CTRL | Qt::Key_Delete), "Delete Column", "Delete",
         "edit-delete", QStyle::SP_TrashIcon},
        {ID_EDIT_COPY, "&Edit|&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), "Copy the selection and put it on the Clipboard",
         "Copy", "edit-copy", QStyle::SP_FileDialogDetailedView},
        {ID_RUN_QUERY, "&Query|&Run Query", QKeySequence(Qt::CTRL | Qt::Key_Q), "Execute Query", "Query", "system-run",
         QStyle::SP_MediaPlay},
        {ID_GRAPH, "", QKeySequence(), "Create a graph from the current selection", "Graph", "x-office-spreadsheet",
         QStyle::SP_FileDialogContentsView},
        {ID_APP_ABOUT, "&Help|A&bout Kestro Answers...", QKeySequence(Qt::CTRL | Qt::Key_B), "Display program information",
         "About", "", QStyle::SP_MessageBoxInformation},
        {ID_HELP_INDEX, "&Help|&Help Index", QKeySequence(), kWebHelpPromptText, "Help Index", "", QStyle::SP_DialogHelpButton},
        {ID_HELP_USING, "", QKeySequence(), kWebHelpPromptText, "Help", "", QStyle::SP_DialogHelpButton},
        {ID_CONTEXT_HELP, "", QKeySequence(), kWebHelpPromptText, "Help", "", QStyle::SP_DialogHelpButton},
        {ID_HELP, "", QKeySequence(Qt::Key_F1), kWebHelpPromptText, "Help", "", QStyle::SP_DialogHelpButton},
        {ID_CUSTOMIZE, "", QKeySequence(), "Customise the menu bar and the toolbar", "Customise...", "",
         QStyle::SP_FileDialogListView},
    };
    return commands;
}

// The Standard toolbar's buttons in order; 0 is a separator.
const int kQuilloToolBarButtons[] = {
    ID_OPEN_TEMPLATE, ID_SAVE_TEMPLATE, ID_NEW_QUERY, ID_EXPORT_DATA, 0, ID_ADD_TABLES, ID_DELETE_COLUMNS, ID_EDIT_COPY, 0,
    ID_RUN_QUERY,     ID_GRAPH};

} // namespace

// The order of the steps matters: the menus make the actions, the toolbar and command bars look
// them up, and binding goes through the finished set. The panes come after that, so no command
// that reaches into them may run before the constructor is through.
CMainFrame::CMainFrame(const QString& dictionaryPath, const CQueryRights& rights, QWidget* parent)
    : QMainWindow(parent),
      m_strDictionaryPath(dictionaryPath),
      m_theme(kQuilloGradientTop, kQuilloGradientBottom, kQuilloLineTop, kQuilloLineBottom)
{
    setWindowTitle(kProductName);
    // F1 without a help site says, once, where help would come from.
    COutsidePrograms::AnswerHelpKeyWithoutSite(this);
    m_pStatusBar = new CProgressStatusBar(this);
    setStatusBar(m_pStatusBar);
    // Fills m_actions, so it must come before CreateToolBar and the lookup of ID_CUSTOMIZE: an id
    // not yet in the hash gives a null action.
    CreateMenus();
    CreateToolBar();
    m_pCommandBars = new CCommandBars(this, kQuilloIconSize);
    m_pCommandBars->AddToolBar(m_pStandardBar);
    m_pCommandBars->SetCustomiseCommand(m_actions.value(ID_CUSTOMIZE));
    // The handlers capture only the window and the id, and read m_pGridView and m_pFieldView when
    // they run; that is why they can be bound before the panes exist.
    BindCommands();

    m_pSplitter = new QSplitter(Qt::Vertical, this);
    m_pFieldView = new CFieldView(m_pSplitter);
    m_pGridView = new CGridView(m_pSplitter);
    m_pSplitter->addWidget(m_pFieldView);
    m_pSplitter->addWidget(m_pGridView);
    // Qt shares out the real height in the proportion of these numbers: the fields get about two
    // fifths and the grid three, so roughly 400 and 600 pixels of 1000.
    m_pSplitter->setSizes({200, 300});
    // Neither pane can be dragged down to nothing, so both stay within reach of F6.
    m_pSplitter->setChildrenCollapsible(false);
    setCentralWidget(m_pSplitter);
    m_pFieldView->m_pFrame = this;
    m_pFieldView->m_rights = rights;
    m_pGridView->m_pFrame = this;
    m_pGridView->Grid()->m_onTab = [this](bool forward) { return m_pFieldView->TabFrom(nullptr, forward); };
    // Once the grid shows result rows they can be graphed: the chart library begins loading then,
    // so that the session's first graph does not stop the window while it loads.
    const CQueryModel* model = m_pGridView->Grid()->Model();
    // The count is tested because a model holding just the criteria row can signal too;
    // ResultRows() leaves that row out.
    const auto graphable = [model] {
        if (model->ResultRows() > 0)
            LoadGraphLibraryAhead();
    };
    // Both signals are needed, as rows may arrive by insertion or by a reset of the whole model.
    // With the window as context, the connections end with it.
    connect(model, &QAbstractItemModel::rowsInserted, this, graphable);
    connect(model, &QAbstractItemModel::modelReset, this, graphable);

    // F6 and Shift+F6 move to the next and the previous pane.
    auto* next = new QShortcut(QKeySequence(Qt::Key_F6), this);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    // With two panes, next and previous are the same move, so both keys share this. Focus anywhere
    // outside the grid's pane, or nowhere at all, goes to the grid.
    auto switchPane = [this] {
        if (m_pGridView->isAncestorOf(focusWidget()))
            m_pFieldView->setFocus();
        else
            m_pGridView->Grid()->setFocus();
    };
    connect(next, &QShortcut::activated, this, switchPane);
    connect(previous, &QShortcut::activated, this, switchPane);
}

CMainFrame::~CMainFrame() = default;

// Makes one action for each row of the command table and keeps it in m_actions under its id,
// whether or not it has a menu item.
void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    QHash<QString, QMenu*> menus;
    for (const CQuilloCommand& command : QuilloCommands()) {
        auto* action = new QAction(this);
        const QString menuPath = QString::fromLatin1(command.menu);
        // For "&File|&New" this takes "&New", everything after the first bar; the menu name below
        // is the part before it, "&File". A command on no menu takes its button tip as text.
        action->setText(menuPath.isEmpty() ? QString::fromLatin1(command.shortText) : menuPath.section(u'|', 1));
        action->setStatusTip(QString::fromLatin1(command.prompt));
        action->setToolTip(QString::fromLatin1(command.shortText));
        action->setShortcut(command.keys);
        // The key works whichever pane of the window holds the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        // The standard icon stands in when the desktop theme lacks the named one, and also for the
        // rows whose theme name is empty.
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(command.themeIcon), style()->standardIcon(command.fallbackIcon)));
        action->setIconVisibleInMenu(false);
        // The command table's binding is the action's one connection to its command.
        const int id = command.id;
        m_actions.insert(id, action);
        if (menuPath.isEmpty()) {
            // Qt heeds a shortcut only when its action belongs to some widget; without this, F1
            // would do nothing, as its row has no menu.
            addAction(action); // its key works without a menu item
            continue;
        }
        const QString menuName = menuPath.section(u'|', 0, 0);
        // A reference into the hash: a name met for the first time gets a null entry, and the
        // assignment below stores the new menu there. The second "&File" row thus finds the menu
        // the first one made.
        QMenu*& menu = menus[menuName];
        if (!menu) {
            menu = bar->addMenu(menuName);
            // A setting made while the program runs shows in the menu the next time it opens.
            connect(menu, &QMenu::aboutToShow, this, [this] { m_commands.UpdateAll(); });
        }
        // Exit stands apart from the commands on files.
        if (id == ID_APP_EXIT)
            menu->addSeparator();
        menu->addAction(action);
    }
    m_theme.Install(bar);
}

// The buttons are the very actions the menus show, so enabling or disabling a command changes both
// places at once.
void CMainFrame::CreateToolBar()
{
    m_pStandardBar = new CThemedToolBar(QStringLiteral("Standard"), this);
    // Qt's saving and restoring of a main window's layout knows a toolbar by its object name, so
    // changing it would lose a stored position.
    m_pStandardBar->setObjectName(QStringLiteral("Standard"));
    m_pStandardBar->setIconSize(kQuilloIconSize);
    m_pStandardBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : kQuilloToolBarButtons) {
        if (id == 0)
            m_pStandardBar->addSeparator();
        else
            m_pStandardBar->addAction(m_actions.value(id));
    }
    m_pStandardBar->SetTheme(&m_theme);
    addToolBar(Qt::TopToolBarArea, m_pStandardBar);
}

// Registers the handlers by id first, then ties the actions to them. A command added to the table
// needs its handler here too.
void CMainFrame::BindCommands()
{
    m_commands.On(ID_NEW_QUERY, [this] { OnNewQuery(); });
    m_commands.On(ID_ADD_TABLES, [this] { OnAddTables(); });
    m_commands.On(ID_DELETE_COLUMNS, [this] { OnDeleteColumns(); });
    m_commands.On(ID_EDIT_COPY, [this] { OnCopy(); });
    m_commands.On(ID_APP_EXIT, [this] { close(); });
    m_commands.On(ID_APP_ABOUT, [this] { OnAbout(); });
    // The help opens the help site the settings name; without one the help commands are
    // disabled, and their prompt says what to add, as in the main program.
    for (int id : {ID_HELP_INDEX, ID_HELP_USING, ID_CONTEXT_HELP, ID_HELP})
        m_commands.On(
            id, [this] { OnWebHelp(); },
            [this, id](CCmdUI* ui) {
                // Asked afresh at each update, and opening a menu causes one, so a help site set
                // up while the program runs enables these commands without a restart.
                const bool setUp = COutsidePrograms::HelpSiteConfigured();
                ui->Enable(setUp);
                if (QAction* action = m_actions.value(id))
                    action->setStatusTip(setUp ? QString::fromLatin1(kWebHelpPromptText)
                                               : COutsidePrograms::HelpSiteNotSetUpPrompt());
            });
    m_commands.On(ID_RUN_QUERY, [this] { m_pGridView->Grid()->RunQuery(m_pStatusBar); });
    m_commands.On(ID_EXPORT_DATA, [this] { ExportQueryData(*m_pGridView->Grid(), this); });
    m_commands.On(ID_SAVE_TEMPLATE, [this] {
        const QString path = CFileChooserDlg::GetSaveFileName(this, QString(), QString(), QStringLiteral("Templates (*.tpl)"));
        if (!path.isEmpty())
            SaveQueryTemplate(*m_pGridView->Grid(), path);
    });
    m_commands.On(ID_OPEN_TEMPLATE, [this] {
        const QString path = CFileChooserDlg::GetOpenFileName(this, QString(), QString(), QStringLiteral("Templates (*.tpl)"));
        // With no file chosen, nothing is loaded, but the grid's selection is still cleared.
        if (path.isEmpty())
            m_pGridView->Grid()->clearSelection();
        else
            OpenQueryTemplate(*this, path);
    });
    m_commands.On(ID_GRAPH, [this] { OnGraph(); });
    m_commands.On(ID_CUSTOMIZE, [this] { m_pCommandBars->ShowSheet(); });
    // Goes through m_actions rather than the menus, so the commands with only a button or a key
    // are bound as well.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        m_commands.Bind(it.key(), it.value());
    // Sets the first states now: the toolbar and F1 can be used before any menu has been opened.
    m_commands.UpdateAll();
}

// Qt calls this for the context menu of its bars and takes over the menu returned. Qt's own menu
// is passed on for the command bars to work with.
QMenu* CMainFrame::createPopupMenu()
{
    return m_pCommandBars->ContextMenu(QMainWindow::createPopupMenu());
}

// Null for an id the command table does not have.
QAction* CMainFrame::Action(int id) const
{
    return m_actions.value(id);
}

bool CMainFrame::ExecuteCommand(int id)
{
    return m_commands.Execute(id);
}

void CMainFrame::OnInitialUpdate()
{
    m_pFieldView->ReadDictionaryFile(m_strDictionaryPath);
}

void CMainFrame::OnAddTables()
{
    m_pFieldView->m_pInsertTablesDlg->DoModal();
}

void CMainFrame::OnCopy()
{
    // An empty selection leaves the clipboard as it was.
    const QString text = m_pGridView->Grid()->SelectionText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void CMainFrame::OnDeleteColumns()
{
    CQueryGrid* grid = m_pGridView->Grid();
    if (grid->GetColCount() == 0)
        return;
    DeleteColumns(grid->ColumnsToDelete());
}

// Takes grid columns counted from 1, in ascending order, and gives each field back before removing
// its column.
void CMainFrame::DeleteColumns(const std::vector<int>& columns)
{
    CQueryGrid* grid = m_pGridView->Grid();
    if (columns.empty())
        return;
    grid->setUpdatesEnabled(false);
    // Runs from the right, because removing a column renumbers those after it. For columns 2 and
    // 4, taking 4 first leaves 2 in place; taking 2 first would make the old 4 into 3.
    for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
        const int c = *it;
        if (c < 1 || c > grid->GetColCount())
            continue;
        // A copy, since RemoveColumn below takes the entry out of the list. Grid column 1 is entry
        // 0.
        const CDictEntry entry = grid->m_aColumns.At(c - 1);
        // The field goes back to its table's open window, else to Insert Tables; one that
        // neither can take stays a column, so no field is ever lost.
        bool placed = false;
        // No window is found when the field's table is not open, and an open one may still turn
        // the field down; in both cases Insert Tables is tried next.
        if (CTableWnd* window = m_pFieldView->FindTableWindow(entry.m_strGroupKey))
            placed = window->FillList(entry);
        if (!placed)
            placed = m_pFieldView->m_pInsertTablesDlg->AddEntry(entry);
        // Passes over this column alone: the rest are still handled, and the loop always ends at
        // the line that turns painting back on.
        if (!placed) {
            AfxMessageBox(kStoreFullMessage, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        grid->RemoveColumn(c);
    }
    grid->setUpdatesEnabled(true);
    grid->viewport()->update();
}

// Empties the query. A column whose field could not be placed stays in the grid even here.
void CMainFrame::OnNewQuery()
{
    CQueryGrid* grid = m_pGridView->Grid();
    // The rows go first, so that taking the columns away moves no result text.
    grid->SetRowCount(1);
    std::vector<int> all;
    for (int c = 1; c <= grid->GetColCount(); ++c)
        all.push_back(c);
    DeleteColumns(all);
    // The windows close after the columns have gone, as DeleteColumns offers the fields to the
    // windows still open.
    m_pFieldView->CloseTableWindows();
    grid->clearSelection();
}

void CMainFrame::OnWebHelp()
{
    const QUrl address(COutsidePrograms::HelpSite() + QStringLiteral("/index.php"));
    if (!COutsidePrograms::OpenUrl(address)) {
        qCWarning(lcQuillo).noquote() << "The web help could not be opened:" << address.toString();
        AfxMessageBox(kWebHelpFailedMessage, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CMainFrame::OnGraph()
{
    CGraphData data;
    // False means that the selection gives no graph; the graph window already open, if any, is
    // then left alone.
    if (!LoadGraphSelection(*m_pGridView->Grid(), &data)) {
        AfxMessageBox(kCannotGraphMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // One graph window at a time: a new graph replaces the last.
    delete m_pGraph;
    m_pGraph = new CGraphDlg(data, this);
    m_pGraph->show();
    // The graph is already on screen when this appears, as show() does not wait. With 12 labels
    // drawn and 3 values left out, the message is given 12 and then 3.
    if (data.leftOut > 0)
        AfxMessageBox(kGraphValuesLeftOutMessage.arg(data.labels.size()).arg(data.leftOut), MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnAbout()
{
    CAboutDlg about(this);
    about.DoModal();
}

} // namespace quillo
