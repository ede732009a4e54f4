#pragma once

#include "framework/CustomTheme.h"
#include "framework/CustomiseSheet.h"
#include "framework/ShellFrame.h"
#include "platform/ui/Commands.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class CDialog;
class CDocTemplate;
class CDocument;
class CProgressStatusBar;
class CShellContext;
class CThemedToolBar;
class CViewCommands;
class CWindowRegistry;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// The user messages of the main frame.
enum : int {
    WM_START_ABSENCE_UPDATE = 0x46B, // start the open-ended absence update (posted once by start-up)
    WM_ABSENCE_PROGRESS = 0x46C,     // wParam -1: begin (lParam rows), -2: end, else the position
    WM_ABSENCE_UPDATE_DONE = 0x46D,  // the update has finished; show its conflicts
    WM_SHOW_GRID = 0x578,            // wParam 1 or 0: draw the designed windows with or without the grid
};
// The timer that flashes the minimised main window after the update found conflicts.
enum : int { kFlashTimerId = 5555, kFlashPeriodMs = 500 };

// Delivers a user message to the main frame and returns once it has been handled. From a
// worker thread the sender waits while the main thread handles it, so the progress bar
// and the conflicts window are only ever touched on the main thread.
void SendToMainFrame(QObject* frame, int message, quintptr wParam = 0, qintptr lParam = 0);

// The main window of Kestro Personnel: the MDI client with its child windows, the menu
// bar, the Standard toolbar, the hidden Screen Designer tool bar and the status bar with
// its progress bar. Every menu command, button and accelerator comes from the command
// table; each command's update handler enables it by the signed-on user's profile and by
// what is open, and a command runs only while its update handler leaves it enabled.
class CMainFrame : public QMainWindow, public CShellFrame {
public:
    // The context and the registry (not owned) outlive the frame.
    CMainFrame(CShellContext& context, CWindowRegistry& registry, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The program's main frame while one exists.
    static CMainFrame* Get();

    QMdiArea* MdiArea() const override { return m_pMdiArea; }
    CProgressStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QToolBar* GetStandardToolBar() const;
    QToolBar* GetDesignerToolBar() const { return m_pDesignerBar; }
    // The Screen Designer's own tool bar in place of the stand-in "Tools" bar (taken over).
    void SetDesignerToolBar(QToolBar* bar);
    CShellContext& Context() const override { return m_context; }
    CWindowRegistry& Registry() const override { return m_registry; }

    // Installs the handler of a command that belongs to another area (the employee window,
    // the charts, the Screen Designer...). Until one is installed the command is disabled.
    // False for an id the command table does not have.
    [[nodiscard]] bool SetCommandHandler(int nID, std::function<void()> handler);
    // The command's menu item or button (null for an unknown id).
    QAction* GetAction(int nID) const;
    // Runs the command's update handler: whether it is enabled now.
    bool IsCommandEnabled(int nID);
    // Chooses the command as a user does; false when it is unknown or disabled.
    bool ExecuteCommand(int nID);
    // Runs every update handler on its menu item and button.
    void UpdateCommands();

    // The usual handler of a command that opens a window: the view title, the lookup
    // table or parameter it names, then a new window of its kind. Null when none opened.
    CDocument* OpenCommandWindow(int nID);
    // Builds ahead, hidden, the window command nID opens (see CDocTemplate::PrepareNewWindow):
    // the command then only starts and shows it.
    void PrepareCommandWindow(int nID);

    // Whether a child window's title is command nID's title (see TitleMatches).
    bool FindChildByTitle(unsigned nID, bool bCutPage) const override;
    bool FindChildByTitleText(const QString& title, bool bCutPage) const;
    // Adds or removes the Screen Designer's two status-bar panes.
    void ShowDesignerPanes(bool bShow);

    // Reports that the employee window also opens for its own employee (after setting the
    // record id); the menu commands set it to 0 first.
    void OpenEmployeeAttendanceReport();
    void OpenEmployeeDetailsReport();
    void OpenQualificationsReport();
    void OpenTrainingDetailsReport();
    void OpenTrainingNeedsReport();
    void OpenEmployeeReport(unsigned nID) override { OpenWindowOf(nID); }

    // The open-ended absence update's messages.
    void OnStartAbsenceUpdate();
    void OnAbsenceProgress(qintptr wParam, qintptr lParam);
    void OnAbsenceUpdateDone();
    // The caption flashes (timer 5555 runs) until the window is restored or maximised.
    bool IsFlashing() const;

    // The commands of this frame that start outside programs and pages.
    void OnUserDefinedReport();
    void OnReportDesigner();
    void OnRunQueryTool();
    void OnHelpFaq();
    void OnHelpdesk();
    void OnCheckForUpdates();
    void OnShowGrid();
    // F1 and the help commands: the help page of a context (0: the active window's).
    void OnHelp(unsigned context);
    // F1 in a dialog: the topic of its help id, else that of the window behind it.
    void OnDialogHelp(const CDialog& dialog);

    // The theme of the bars.
    const CCustomTheme& Theme() const { return m_theme; }
    // The menu bar and the Standard toolbar as the customise sheet changes them.
    CCommandBars& CommandBars() const { return *m_pCommandBars; }
    // The bars' context menu: the toolbars to show or hide, then Customise.
    QMenu* createPopupMenu() override;
    // The prompt of a command whose outside program or help site is not set up: what to
    // set where (empty for a command that needs none).
    static QString NotSetUpPrompt(int nID);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void customEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateCommands();
    void CreateMenus();
    void CreateToolBars();
    QMenu* MenuFor(const QString& path);
    void AddWindowList(QMenu* menu);
    void OnCommand(int nID);
    void OnUpdateCommand(int nID, CCmdUI* ui);
    bool IsAvailable(int nID) const;
    // Whether the outside program or help site of a settings key is set up.
    bool IsOutsideSetUp(const char* key);
    CViewCommands* ActiveViewCommands() const;
    QMdiSubWindow* ActiveChild() const;
    CDocument* OpenWindowOf(int nID);
    // The template of the window command nID opens, the parameter block set as for opening it.
    CDocTemplate* CommandTemplate(int nID);
    void InstallFrameHandlers();
    void ScheduleUpdate();

    CShellContext& m_context;
    CWindowRegistry& m_registry;
    QMdiArea* m_pMdiArea = nullptr;
    CProgressStatusBar* m_pStatusBar = nullptr;
    CThemedToolBar* m_pStandardBar = nullptr;
    CCommandBars* m_pCommandBars = nullptr;
    QPointer<QToolBar> m_pDesignerBar;
    CCustomTheme m_theme;
    CCommandMap m_commands;
    CTimerIds m_timers;
    QHash<int, QAction*> m_actions;
    QHash<int, std::function<void()>> m_frameHandlers;
    QHash<int, std::function<void()>> m_installedHandlers;
    QHash<QString, QMenu*> m_menus;
    QMenu* m_pWindowMenu = nullptr;
    bool m_bUpdatePending = false;
    // During a command update pass: whether each outside setting is set up, by its key, so
    // that the settings file is read once per setting in a pass; empty between passes, so a
    // change to the file shows at the next pass.
    bool m_bInUpdatePass = false;
    QHash<QString, bool> m_outsideSetUpInPass;
    bool m_bFlashing = false;
};

// The message when no update program is set up.
inline const QString kNoUpdaterMessage = QStringLiteral(
    "No update program has been set up for Kestro Personnel. Please ask your system administrator to name one in the "
    "program settings.");
// The message when User Defined Report cannot open the chosen report.
inline const QString kReportLoadFailedMessage = QStringLiteral("Failed to load report.");
// String 289: the report designer could not be started.
inline const QString kReportDesignerMissingMessage = QStringLiteral(
    "Kestro Personnel cannot find Crystal Reports. Crystal Reports is an optional software package. Crystal Reports gives "
    "you full access to the information stored within the Kestro Personnel database, you can produce professional "
    "reports, giving new insight into your business. Please contact Kestro if you would like to buy Crystal Reports.");
// Kestro Answers could not be started.
inline const QString kQueryToolFailedMessage = QStringLiteral("Kestro Personnel cannot start Kestro Answers.");
// The caption of the open-ended absence update's progress.
inline const QString kUpdatingAbsencesCaption = QStringLiteral("Updating Absences");
