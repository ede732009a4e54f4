#include "MainFrame.h"

#include "app/AboutDlg.h"
#include "app/AppLogging.h"
#include "app/ChangePasswordDlg.h"
#include "app/ToolBarPictures.h"
#include "attendance/AttendanceWindowKinds.h"
#include "framework/AppDatabase.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/HelpContext.h"
#include "framework/OrvaneDoc.h"
#include "framework/OutsidePrograms.h"
#include "framework/ProgressStatusBar.h"
#include "framework/ShellContext.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/QuilloLaunch.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QThread>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

namespace {

CMainFrame* g_mainFrame = nullptr;

// The theme's four colours as the main frame sets them.
constexpr quint32 kGradientTop = 0xC4A38C;
constexpr quint32 kGradientBottom = 0xAD7D5B;
constexpr quint32 kLineTop = 0xBB957A;
constexpr quint32 kLineBottom = 0xA56F4A;

// The Standard toolbar's buttons are 24 by 22 pixels.
const QSize kToolBarIconSize(24, 22);

// The picture of a disabled button: faded grey, whatever the desktop theme draws, so a
// command that cannot run never looks like one that can.
QIcon WithDisabledLook(const QIcon& icon)
{
    if (icon.isNull())
        return icon;
    QIcon result;
    for (const QSize& size : {kToolBarIconSize, QSize(16, 16)}) {
        const QPixmap normal = icon.pixmap(size);
        result.addPixmap(normal, QIcon::Normal);
        QImage faded = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < faded.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
            for (int x = 0; x < faded.width(); ++x) {
                const int grey = 128 + qGray(line[x]) / 2;
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
            }
        }
        result.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
    }
    return result;
}

// The pictures of the toolbar's buttons: the desktop theme's, else Qt's own.
QIcon ButtonIcon(int nID, QStyle* style)
{
    for (const CToolBarPicture& p : ToolBarPictures()) {
        if (p.id == nID)
            return WithDisabledLook(ToolBarPicture(p, style));
    }
    return QIcon();
}

// The commands that need an outside program or the help site from the settings: disabled
// while it is not set up, their prompt then saying what to set.
struct OutsideSetting {
    int id;
    const char* key;
    const char* what;
};
const OutsideSetting kOutsideSettings[] = {
    {ID_REPORT_DESIGNER, "ReportDesigner", "report designer program"},
    {ID_CHECK_FOR_UPDATES, "Updater", "update program"},
    {ID_HELP_FINDER, "HelpSite", "help site"},
    {ID_HELP, "HelpSite", "help site"},
    {ID_DEFAULT_HELP, "HelpSite", "help site"},
    {ID_HELP_FAQ, "HelpSite", "help site"},
    {ID_HELPDESK, "HelpSite", "help site"},
};

const OutsideSetting* OutsideSettingOf(int nID)
{
    for (const OutsideSetting& setting : kOutsideSettings) {
        if (setting.id == nID)
            return &setting;
    }
    return nullptr;
}

bool IsSetUp(const QString& key)
{
    return key == QLatin1StringView("HelpSite") ? COutsidePrograms::HelpSiteConfigured()
                                                : !COutsidePrograms::ConfiguredProgram(key).isEmpty();
}

QString Caption(const CCommandSpec& spec)
{
    if (spec.pszMenu)
        return QString::fromUtf8(spec.pszMenu).section(u'|', -1);
    return QString::fromUtf8(spec.pszTitle ? spec.pszTitle : "");
}

} // namespace

void SendToMainFrame(QObject* frame, int message, quintptr wParam, qintptr lParam)
{
    if (!frame)
        return;
    if (QThread::currentThread() == frame->thread()) {
        SendUserMessage(frame, message, wParam, lParam);
        return;
    }
    QMetaObject::invokeMethod(
        frame, [frame, message, wParam, lParam] { SendUserMessage(frame, message, wParam, lParam); },
        Qt::BlockingQueuedConnection);
}

CMainFrame::CMainFrame(CShellContext& context, CWindowRegistry& registry, QWidget* parent)
    : QMainWindow(parent),
      m_context(context),
      m_registry(registry),
      m_theme(kGradientTop, kGradientBottom, kLineTop, kLineBottom),
      m_timers(this)
{
    g_mainFrame = this;
    // F1 in a dialog asks the frame of the moment, as the help command does.
    CDialog::SetHelpRequest([](CDialog& dialog) {
        if (CMainFrame* frame = CMainFrame::Get())
            frame->OnDialogHelp(dialog);
    });
    COutsidePrograms::AnswerHelpKeyWithoutSite(this);
    // The window class of the program, by which a second copy finds the first.
    setObjectName(QStringLiteral("NIMBRELQX"));
    setWindowTitle(QStringLiteral("Kestro Personnel"));
    RegisterCommandStrings();
    // The designer's grid starts off with every new frame.
    m_context.SetShowGrid(false);

    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setObjectName(QStringLiteral("MDIClient"));
    // A window larger than a restored main frame's workspace (the employee window with its
    // tabs and buttons) is reached by scrolling the workspace, not cut off.
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_pMdiArea);
    InstallChildWindowKeys(m_pMdiArea);
    m_registry.SetMdiArea(m_pMdiArea);
    m_registry.SetContext(&m_context);

    m_pStatusBar = new CProgressStatusBar(this);
    setStatusBar(m_pStatusBar);

    CreateCommands();
    CreateMenus();
    CreateToolBars();
    m_theme.Install(menuBar());
    m_pCommandBars = new CCommandBars(this, kToolBarIconSize);
    m_pCommandBars->AddToolBar(m_pStandardBar);
    m_pCommandBars->SetCustomiseCommand(m_actions.value(ID_CUSTOMIZE));

    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this] { ScheduleUpdate(); });
    UpdateCommands();
}

CMainFrame::~CMainFrame()
{
    // The windows close with the frame; their documents go with them.
    m_registry.CloseAllDocuments();
    m_registry.SetMdiArea(nullptr);
    // A minimised window left behind is hidden while the base widget goes; what the area says
    // then must not reach this frame, which is no longer one.
    disconnect(m_pMdiArea, nullptr, this, nullptr);
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

CMainFrame* CMainFrame::Get()
{
    return g_mainFrame;
}

QMenu* CMainFrame::createPopupMenu()
{
    return m_pCommandBars->ContextMenu(QMainWindow::createPopupMenu());
}

QToolBar* CMainFrame::GetStandardToolBar() const
{
    return m_pStandardBar;
}

void CMainFrame::CreateCommands()
{
    InstallFrameHandlers();
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || m_actions.contains(spec.nID))
            continue;
        const int id = spec.nID;
        auto* action = new QAction(Caption(spec), this);
        action->setObjectName(QStringLiteral("ID_%1").arg(id));
        action->setStatusTip(QString::fromUtf8(spec.pszPrompt ? spec.pszPrompt : ""));
        if (spec.pszTitle)
            action->setToolTip(QString::fromUtf8(spec.pszTitle).trimmed());
        if (spec.pszShortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(spec.pszShortcut)));
        const QIcon icon = ButtonIcon(id, style());
        if (!icon.isNull())
            action->setIcon(icon);
        m_actions.insert(id, action);
        m_commands.On(
            id, [this, id] { OnCommand(id); }, [this, id](CCmdUI* ui) { OnUpdateCommand(id, ui); });
        m_commands.Bind(id, action);
        // Accelerators of commands on no menu work anywhere in the window.
        if (!spec.pszMenu)
            addAction(action);
    }
}

QMenu* CMainFrame::MenuFor(const QString& path)
{
    if (QMenu* menu = m_menus.value(path))
        return menu;
    const qsizetype bar = path.lastIndexOf(u'|');
    QMenu* menu = nullptr;
    if (bar < 0) {
        menu = menuBar()->addMenu(path);
    } else {
        menu = MenuFor(path.left(bar))->addMenu(path.mid(bar + 1));
    }
    // The update handlers run before a menu shows, as the framework runs them.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    connect(menu, &QMenu::aboutToHide, m_pStatusBar, &QStatusBar::clearMessage);
    menu->installEventFilter(this);
    m_menus.insert(path, menu);
    return menu;
}

void CMainFrame::CreateMenus()
{
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (!spec.pszMenu)
            continue;
        const QString path = QString::fromUtf8(spec.pszMenu);
        const qsizetype bar = path.lastIndexOf(u'|');
        QMenu* menu = MenuFor(path.left(bar));
        if (spec.nID == 0)
            menu->addSeparator();
        else
            menu->addAction(m_actions.value(spec.nID));
    }
    m_pWindowMenu = m_menus.value(QStringLiteral("&Window"));
    if (m_pWindowMenu)
        connect(m_pWindowMenu, &QMenu::aboutToShow, this, [this] { AddWindowList(m_pWindowMenu); });
}

void CMainFrame::AddWindowList(QMenu* menu)
{
    // The framework's list of open windows follows the Window menu's own items.
    for (QAction* action : menu->actions()) {
        if (action->property("windowList").toBool())
            menu->removeAction(action), action->deleteLater();
    }
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    QAction* separator = menu->addSeparator();
    separator->setProperty("windowList", true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(window->windowTitle().trimmed()));
        action->setProperty("windowList", true);
        action->setCheckable(true);
        action->setChecked(window == ActiveChild());
        connect(action, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
            if (window) {
                window->showNormal();
                m_pMdiArea->setActiveSubWindow(window);
            }
        });
    }
}

void CMainFrame::CreateToolBars()
{
    // The Standard toolbar, built afresh in every run.
    m_pStandardBar = new CThemedToolBar(QStringLiteral("Standard"), this);
    m_pStandardBar->setObjectName(QStringLiteral("Standard"));
    m_pStandardBar->setIconSize(kToolBarIconSize);
    m_pStandardBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pStandardBar->setFloatable(true);
    m_pStandardBar->setMovable(true);
    for (int id : StandardToolBarButtons()) {
        if (id == 0)
            m_pStandardBar->addSeparator();
        else
            m_pStandardBar->addAction(m_actions.value(id));
    }
    m_pStandardBar->SetTheme(&m_theme);
    addToolBar(Qt::TopToolBarArea, m_pStandardBar);
    for (QToolButton* button : m_pStandardBar->findChildren<QToolButton*>())
        button->installEventFilter(this);

    // The stand-in Screen Designer bar, hidden until the Screen Designer shows it.
    auto* tools = new QToolBar(QStringLiteral("Tools"), this);
    tools->setObjectName(QStringLiteral("Tools"));
    tools->setMovable(false);
    tools->setAllowedAreas(Qt::TopToolBarArea);
    for (int id : {ID_DESIGNER_EDIT, ID_DESIGNER_LABEL, ID_DESIGNER_COMBO, ID_DESIGNER_GROUP})
        tools->addAction(m_actions.value(id));
    addToolBar(Qt::TopToolBarArea, tools);
    tools->hide();
    m_pDesignerBar = tools;
}

void CMainFrame::SetDesignerToolBar(QToolBar* bar)
{
    if (m_pDesignerBar && m_pDesignerBar != bar) {
        removeToolBar(m_pDesignerBar);
        delete m_pDesignerBar;
    }
    m_pDesignerBar = bar;
    if (bar) {
        bar->setParent(this);
        if (toolBarArea(bar) == Qt::NoToolBarArea && !bar->isFloating())
            addToolBar(Qt::TopToolBarArea, bar);
        bar->hide();
    }
    ScheduleUpdate();
}

void CMainFrame::InstallFrameHandlers()
{
    auto& h = m_frameHandlers;
    h.insert(ID_APP_EXIT, [this] { close(); });
    h.insert(ID_APP_ABOUT, [this] {
        CAboutDlg dlg(this);
        dlg.DoModal();
    });
    h.insert(ID_CHANGE_PASSWORD, [this] {
        CChangePasswordDlg dlg(this);
        dlg.DoModal();
    });
    h.insert(ID_VIEW_TOOLBAR, [this] { m_pStandardBar->setVisible(!m_pStandardBar->isVisible()); });
    h.insert(ID_VIEW_STATUS_BAR, [this] { m_pStatusBar->setVisible(!m_pStatusBar->isVisible()); });
    h.insert(ID_SHOW_GRID_COMMAND, [this] { OnShowGrid(); });
    h.insert(ID_CUSTOMIZE, [this] { m_pCommandBars->ShowSheet(); });
    h.insert(ID_USER_DEFINED_REPORT, [this] { OnUserDefinedReport(); });
    h.insert(ID_REPORT_DESIGNER, [this] { OnReportDesigner(); });
    h.insert(ID_RUN_QUERY_TOOL, [this] { OnRunQueryTool(); });
    h.insert(ID_HELP_FAQ, [this] { OnHelpFaq(); });
    h.insert(ID_HELPDESK, [this] { OnHelpdesk(); });
    h.insert(ID_CHECK_FOR_UPDATES, [this] { OnCheckForUpdates(); });
    h.insert(ID_HELP, [this] { OnHelp(0); });
    h.insert(ID_HELP_FINDER,
             [this] { COutsidePrograms::OpenUrl(QUrl(COutsidePrograms::HelpSite() + QStringLiteral("/index.php"))); });
    h.insert(ID_DEFAULT_HELP,
             [this] { COutsidePrograms::OpenUrl(QUrl(COutsidePrograms::HelpSite() + QStringLiteral("/index.php"))); });
    h.insert(ID_CONTEXT_HELP, [] { QWhatsThis::enterWhatsThisMode(); });
    h.insert(ID_WINDOW_CASCADE, [this] { m_pMdiArea->cascadeSubWindows(); });
    h.insert(ID_WINDOW_TILE_HORZ, [this] { m_pMdiArea->tileSubWindows(); });
    h.insert(ID_WINDOW_ARRANGE, [this] {
        // The minimised windows in a row along the bottom of the client.
        int x = 0;
        for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
            if (!window->isMinimized())
                continue;
            window->move(x, m_pMdiArea->viewport()->height() - window->height());
            x += window->width();
        }
    });
    // The Screen Designer tool bar's buttons are dragged, not clicked.
    for (int id : {ID_DESIGNER_EDIT, ID_DESIGNER_LABEL, ID_DESIGNER_COMBO, ID_DESIGNER_GROUP})
        h.insert(id, [] {});
}

bool CMainFrame::SetCommandHandler(int nID, std::function<void()> handler)
{
    if (!FindCommand(nID))
        return false;
    if (handler)
        m_installedHandlers.insert(nID, std::move(handler));
    else
        m_installedHandlers.remove(nID);
    ScheduleUpdate();
    return true;
}

QAction* CMainFrame::GetAction(int nID) const
{
    return m_actions.value(nID);
}

bool CMainFrame::IsCommandEnabled(int nID)
{
    return m_commands.IsEnabled(nID);
}

bool CMainFrame::ExecuteCommand(int nID)
{
    return m_commands.Execute(nID);
}

void CMainFrame::UpdateCommands()
{
    m_bUpdatePending = false;
    m_bInUpdatePass = true;
    const auto passEnds = qScopeGuard([this] {
        m_bInUpdatePass = false;
        m_outsideSetUpInPass.clear();
    });
    m_commands.UpdateAll();
}

bool CMainFrame::IsOutsideSetUp(const char* keyName)
{
    const QString key = QString::fromLatin1(keyName);
    if (!m_bInUpdatePass)
        return IsSetUp(key);
    if (const auto known = m_outsideSetUpInPass.constFind(key); known != m_outsideSetUpInPass.constEnd())
        return *known;
    const bool setUp = IsSetUp(key);
    m_outsideSetUpInPass.insert(key, setUp);
    return setUp;
}

void CMainFrame::ScheduleUpdate()
{
    if (m_bUpdatePending)
        return;
    m_bUpdatePending = true;
    QMetaObject::invokeMethod(this, &CMainFrame::UpdateCommands, Qt::QueuedConnection);
}

QMdiSubWindow* CMainFrame::ActiveChild() const
{
    // The current window, also while the program is not the active application.
    return m_pMdiArea->currentSubWindow();
}

CViewCommands* CMainFrame::ActiveViewCommands() const
{
    QMdiSubWindow* child = ActiveChild();
    return child ? dynamic_cast<CViewCommands*>(child->widget()) : nullptr;
}

bool CMainFrame::IsAvailable(int nID) const
{
    const CCommandSpec* spec = FindCommand(nID);
    if (!spec || (spec->nRules & CR_ACTIVE_VIEW))
        return false;
    if (m_installedHandlers.contains(nID))
        return true;
    if (spec->nRules & CR_SUBSYSTEM)
        return false;
    if (m_frameHandlers.contains(nID))
        return true;
    if (spec->pszView) {
        const CDocTemplate* t = m_registry.FindTemplate(QLatin1StringView(spec->pszView));
        return t && t->CanOpen();
    }
    return false;
}

void CMainFrame::OnUpdateCommand(int nID, CCmdUI* ui)
{
    if (CViewCommands* view = ActiveViewCommands(); view && view->OnUpdateCmdUI(nID, ui))
        return;
    const CCommandSpec* spec = FindCommand(nID);
    if (!spec) {
        ui->Enable(false);
        return;
    }
    CCommandState state;
    state.profileFlag = [this](const QString& column) { return m_context.ProfileFlag(column); };
    state.windowOpen = [this](const QString& title, bool cutPage) { return FindChildByTitleText(title, cutPage); };
    state.absenceUpdateRunning = m_context.AbsenceUpdateRunning();
    state.available = IsAvailable(nID);
    if (const OutsideSetting* outside = OutsideSettingOf(nID)) {
        const bool setUp = IsOutsideSetUp(outside->key);
        if (QAction* action = m_actions.value(nID))
            action->setStatusTip(setUp ? QString::fromUtf8(spec->pszPrompt ? spec->pszPrompt : "") : NotSetUpPrompt(nID));
        if (!setUp) {
            ui->Enable(false);
            return;
        }
    }
    const bool designerBarShown = m_pDesignerBar && m_pDesignerBar->isVisible();
    switch (nID) {
    case ID_SHOW_GRID_COMMAND:
        ui->Enable(designerBarShown);
        if (designerBarShown)
            ui->SetCheck(m_context.GetShowGrid() ? 1 : 0);
        return;
    case ID_SCREEN_DESIGNER_COMMAND: {
        const bool enabled = ::IsCommandEnabled(*spec, state);
        ui->Enable(enabled);
        if (enabled)
            ui->SetCheck(designerBarShown ? 1 : 0);
        return;
    }
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
        // They arrange the open windows: with none open there is nothing to do.
        if (!ActiveChild()) {
            ui->Enable(false);
            return;
        }
        break;
    case ID_VIEW_TOOLBAR:
        ui->SetCheck(m_pStandardBar->isVisible() ? 1 : 0);
        break;
    case ID_VIEW_STATUS_BAR:
        ui->SetCheck(m_pStatusBar->isVisible() ? 1 : 0);
        break;
    default:
        break;
    }
    ui->Enable(::IsCommandEnabled(*spec, state));
}

QString CMainFrame::NotSetUpPrompt(int nID)
{
    const OutsideSetting* outside = OutsideSettingOf(nID);
    if (!outside)
        return QString();
    if (QString::fromLatin1(outside->key) == QLatin1StringView("HelpSite"))
        return COutsidePrograms::HelpSiteNotSetUpPrompt();
    return COutsidePrograms::NotSetUpPrompt(QString::fromLatin1(outside->what),
                                            QStringLiteral("%1=/path/to/program").arg(QString::fromLatin1(outside->key)));
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A command's prompt shows while the pointer is on its menu item or button, also while
    // it is disabled: the prompt of a disabled command may say what it is waiting for.
    if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::MouseMove) {
        // The menu handles the move first: on a disabled item it clears the status bar.
        static_cast<QObject*>(menu)->event(event);
        const QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (action && !action->isSeparator() && !action->menu())
            m_pStatusBar->showMessage(action->statusTip());
        return true;
    }
    if (auto* button = qobject_cast<QToolButton*>(watched)) {
        if (event->type() == QEvent::Enter && button->defaultAction())
            m_pStatusBar->showMessage(button->defaultAction()->statusTip());
        else if (event->type() == QEvent::Leave)
            m_pStatusBar->clearMessage();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnCommand(int nID)
{
    // Whatever the command changed (the window's employee, its page) may change which
    // commands are enabled: the buttons are brought up to date after every command, also
    // one the active window handled itself.
    const auto updateAfter = qScopeGuard([this] { ScheduleUpdate(); });
    if (CViewCommands* view = ActiveViewCommands(); view && view->OnCmdMsg(nID))
        return;
    const CCommandSpec* spec = FindCommand(nID);
    if (!spec || (spec->nRules & CR_ACTIVE_VIEW))
        return;
    if (const auto it = m_installedHandlers.constFind(nID); it != m_installedHandlers.constEnd()) {
        // New Employee and Diary Training Course never open a second window.
        if ((spec->nRules & CR_ONCE) && FindChildByTitle(static_cast<unsigned>(nID), false))
            return;
        const std::function<void()> handler = it.value();
        handler();
    } else if (const auto frame = m_frameHandlers.constFind(nID); frame != m_frameHandlers.constEnd()) {
        const std::function<void()> handler = frame.value();
        handler();
    } else if (spec->pszView) {
        OpenCommandWindow(nID);
    }
}

CDocTemplate* CMainFrame::CommandTemplate(int nID)
{
    const CCommandSpec* spec = FindCommand(nID);
    if (!spec || !spec->pszView)
        return nullptr;
    m_context.SetViewTitle(static_cast<unsigned>(nID));
    if (spec->pszTable)
        m_context.SetLookupTable(QString::fromLatin1(spec->pszTable));
    if (spec->nRules & CR_PARAM_NEW)
        m_context.SetViewParam(QStringLiteral("NEW"));
    // Also for a window made ahead of its command, which then opens in that mode.
    if (spec->pszParam)
        m_context.SetViewParam(QString::fromLatin1(spec->pszParam));
    return m_registry.FindTemplate(QLatin1StringView(spec->pszView));
}

CDocument* CMainFrame::OpenWindowOf(int nID)
{
    CDocTemplate* t = CommandTemplate(nID);
    CDocument* document = t ? t->OpenDocumentFile() : nullptr;
    ScheduleUpdate();
    return document;
}

void CMainFrame::PrepareCommandWindow(int nID)
{
    if (CDocTemplate* t = CommandTemplate(nID))
        t->PrepareNewWindow();
}

CDocument* CMainFrame::OpenCommandWindow(int nID)
{
    const CCommandSpec* spec = FindCommand(nID);
    // The reports that also open for one employee open for all from the menu.
    if (spec && (spec->nRules & CR_ALL_EMPLOYEES))
        m_context.SetRecordId(0);
    return OpenWindowOf(nID);
}

void CMainFrame::OpenEmployeeAttendanceReport()
{
    OpenWindowOf(ID_EMPLOYEE_ATTENDANCE_REPORT);
}

void CMainFrame::OpenEmployeeDetailsReport()
{
    OpenWindowOf(ID_EMPLOYEE_DETAILS_REPORT);
}

void CMainFrame::OpenQualificationsReport()
{
    OpenWindowOf(ID_QUALIFICATIONS_REPORT);
}

void CMainFrame::OpenTrainingDetailsReport()
{
    OpenWindowOf(ID_TRAINING_DETAILS_REPORT);
}

void CMainFrame::OpenTrainingNeedsReport()
{
    OpenWindowOf(ID_TRAINING_NEEDS_REPORT);
}

bool CMainFrame::FindChildByTitle(unsigned nID, bool bCutPage) const
{
    return FindChildByTitleText(GetCommandTitle(nID), bCutPage);
}

bool CMainFrame::FindChildByTitleText(const QString& title, bool bCutPage) const
{
    // Every child frame, minimised ones too (their frame is tested, not an icon title).
    for (const QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
        if (TitleMatches(window->windowTitle(), title, bCutPage))
            return true;
    }
    return false;
}

void CMainFrame::ShowDesignerPanes(bool bShow)
{
    m_pStatusBar->SetDesignerPanes(bShow);
}

void CMainFrame::OnStartAbsenceUpdate()
{
    m_context.StartAbsenceUpdate();
    ScheduleUpdate();
}

void CMainFrame::OnAbsenceProgress(qintptr wParam, qintptr lParam)
{
    if (wParam == -1)
        m_pStatusBar->BeginProgress(0, static_cast<int>(lParam), kUpdatingAbsencesCaption);
    else if (wParam == -2)
        m_pStatusBar->EndProgress();
    else
        m_pStatusBar->SetPos(static_cast<int>(wParam));
}

void CMainFrame::OnAbsenceUpdateDone()
{
    ScheduleUpdate();
    if (m_context.OpenEndedAbsenceConflicts().isEmpty())
        return;
    QMdiSubWindow* previous = ActiveChild();
    m_context.SetViewTitle(ID_OPEN_ABSENCE_CONFLICTS);
    if (CDocTemplate* t = m_registry.FindTemplate(WindowKind::OpenEndedAbsenceListView))
        t->OpenDocumentFile();
    QMdiSubWindow* current = ActiveChild();
    if (!previous || previous == current)
        return;
    if (QApplication::activeModalWidget()) {
        // The user is busy in a dialog: the conflicts wait behind their current window.
        if (current)
            current->lower();
        m_pMdiArea->setActiveSubWindow(previous);
        return;
    }
    if (isMinimized()) {
        m_timers.SetTimer(kFlashTimerId, kFlashPeriodMs);
        m_bFlashing = true;
    }
}

bool CMainFrame::IsFlashing() const
{
    return m_bFlashing;
}

void CMainFrame::customEvent(QEvent* event)
{
    if (event->type() != CUserMessage::EventType()) {
        QMainWindow::customEvent(event);
        return;
    }
    const auto* message = static_cast<CUserMessage*>(event);
    switch (message->Message()) {
    case WM_START_ABSENCE_UPDATE:
        OnStartAbsenceUpdate();
        break;
    case WM_ABSENCE_PROGRESS:
        OnAbsenceProgress(static_cast<qintptr>(message->WParam()), message->LParam());
        break;
    case WM_ABSENCE_UPDATE_DONE:
        OnAbsenceUpdateDone();
        break;
    default:
        QMainWindow::customEvent(event);
        break;
    }
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (m_timers.IdOf(event->timerId()) == kFlashTimerId)
        QApplication::alert(this, kFlashPeriodMs);
    QMainWindow::timerEvent(event);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Restored or maximised, the window has the user's attention: the flashing ends.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        m_timers.KillTimer(kFlashTimerId);
        m_bFlashing = false;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The exit guard: the application decides whether the program may end, and then every
    // open document may save its changes before its window goes.
    if (!m_context.SaveAllModified() || !m_registry.SaveAllModified()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnUserDefinedReport()
{
    // Report files first, then all files; a name without a suffix is a report file's.
    const QString path = CFileChooserDlg::GetOpenFileName(this, QStringLiteral("Open"), QString(),
                                                          QStringLiteral("Crystal Reports (*.rpt);;All Files (*)"),
                                                          {.defaultSuffix = QStringLiteral("rpt")});
    if (path.isEmpty())
        return;
    // A report viewer of the settings opens it; else the desktop's handler for report files.
    const QString viewer = COutsidePrograms::ConfiguredProgram(QStringLiteral("ReportViewer"));
    const bool opened =
        viewer.isEmpty() ? COutsidePrograms::OpenUrl(QUrl::fromLocalFile(path)) : COutsidePrograms::Start(viewer, {path});
    if (!opened)
        AfxMessageBox(kReportLoadFailedMessage, MB_OK);
}

void CMainFrame::OnReportDesigner()
{
    const QString designer = COutsidePrograms::ConfiguredProgram(QStringLiteral("ReportDesigner"));
    // Not reached while none is set up: the command is disabled then.
    if (designer.isEmpty())
        return;
    if (!COutsidePrograms::Start(designer, {}))
        AfxMessageBox(kReportDesignerMissingMessage, MB_OK);
}

void CMainFrame::OnRunQueryTool()
{
    const QString initials = m_context.GetUserInitials();
    CDatabase* db = CAppDatabase::Get(false);
    if (initials.isEmpty() || !db || !db->IsOpen()) {
        AfxMessageBox(kQueryToolFailedMessage, MB_OK);
        return;
    }
    QString token;
    try {
        token = CQuilloLaunch::Issue(*db, initials);
    } catch (const CDBException& e) {
        qCWarning(lcApp).noquote() << "The query tool could not be launched:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
        return;
    }
    if (COutsidePrograms::Start(COutsidePrograms::QuilloProgram(), {m_context.GetDataSourceName(), token}))
        return;
    // Nobody will take the token now.
    try {
        CQuilloLaunch::Forget(*db, token);
    } catch (const CDBException&) {
        // It expires unused.
    }
    AfxMessageBox(kQueryToolFailedMessage, MB_OK);
}

void CMainFrame::OnHelpFaq()
{
    COutsidePrograms::OpenUrl(QUrl(COutsidePrograms::HelpSite() + QStringLiteral("/index.php?_a=knowledgebase")));
}

void CMainFrame::OnHelpdesk()
{
    COutsidePrograms::OpenUrl(QUrl(COutsidePrograms::HelpSite() + QStringLiteral("/index.php")));
}

void CMainFrame::OnCheckForUpdates()
{
    const QString updater = COutsidePrograms::ConfiguredProgram(QStringLiteral("Updater"));
    if (updater.isEmpty()) {
        AfxMessageBox(kNoUpdaterMessage, MB_OK | MB_ICONINFORMATION);
        return;
    }
    COutsidePrograms::Start(updater, {});
}

void CMainFrame::OnHelp(unsigned context)
{
    if (context == 0) {
        // Every child window answers, whatever its frame (the charts' and the diary's are not
        // the usual one).
        QMdiSubWindow* child = ActiveChild();
        context = child ? ChildWindowHelpContext(child->widget(), 0) : kDefaultHelpContext;
    }
    COutsidePrograms::OpenHelpTopic(context);
}

void CMainFrame::OnDialogHelp(const CDialog& dialog)
{
    // As the help command, which stays disabled until a help site is named: F1 then says,
    // once, where help would come from.
    if (!COutsidePrograms::HelpSiteConfigured()) {
        COutsidePrograms::SayWhereHelpComesFrom(this);
        return;
    }
    // A dialog without a help id of its own shows the topic of the window it was opened from.
    OnHelp(dialog.m_nIDHelp != 0 ? kResourceHelpBase + dialog.m_nIDHelp : 0);
}

void CMainFrame::OnShowGrid()
{
    const bool show = !m_context.GetShowGrid();
    m_context.SetShowGrid(show);
    // Every designed window redraws with or without its grid.
    for (QWidget* widget : findChildren<QWidget*>())
        SendUserMessage(widget, WM_SHOW_GRID, show ? 1 : 0);
    ScheduleUpdate();
}
