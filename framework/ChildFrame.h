#pragma once

#include "framework/OrvaneDoc.h"
#include "framework/ViewCommands.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QSize>

class QMdiArea;

// The system commands a frame passes on to its contents, as a CUserMessage of
// WM_SYSCOMMAND with the command in wParam.
enum : int { WM_SYSCOMMAND = 0x0112 };
enum : unsigned { SC_MINIMIZE = 0xF020, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120 };

// The help context of a window without a topic of its own (the help base plus 128).
inline constexpr unsigned kDefaultHelpContext = 0x20080;

// The help context F1 asks for in a child window. A non-zero context stands; a tracked
// command id above 0xE001 gives its own topic; otherwise the active view's topic, and
// the window's default topic when there is no view or it has none.
unsigned ResolveHelpContext(unsigned context, unsigned trackingId, bool hasView, unsigned viewTopic);

// The width a child window needs to show its whole title beside its title-bar buttons.
int MinimumTitleWidth(const QMdiSubWindow* frame);

// The keyboard of the active child window of `area`, before the main window's menu bar sees
// it, as in a dialog: Alt and a letter the window marks (a button, a field's caption, a group,
// a tab) goes to that control; Ctrl+F4 closes the window, through its own close handling.
// The menu bar keeps every letter the window does not mark. Installed once by the main frame.
void InstallChildWindowKeys(QMdiArea* area);

// An MDI child window: a frame around one view, belonging to one document. Closing it
// asks the document first.
class CMDIChildWnd : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CMDIChildWnd(QWidget* parent = nullptr);

    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* document) { m_pDocument = document; }
    QWidget* GetActiveView() const { return widget(); }

    // Opens at the top left corner of the MDI client (1, 1) instead of where the area places it.
    virtual bool OpensAtTopLeft() const { return false; }
    // Closes the window whatever its close handling says: the contents' own way out.
    void DestroyWindow();
    // Sizes the window to what its contents ask for, and never lets it be made smaller
    // than they need; a shown window no larger than its workspace holds (never smaller than
    // its contents' least). The one rule of a window's size, made when it opens and again
    // when its contents' wish or its workspace changes (RefitIfChanged).
    void FitToContent();
    // Sizes the window again by FitToContent when its contents ask for more room than they
    // have, or its workspace changed size, since it was last fitted; otherwise nothing.
    void RefitIfChanged();
    // Moves the window, and shortens it where it must, so that it lies wholly inside the
    // workspace of its MDI area: where the area placed it after other windows had come and
    // gone may leave it partly or wholly outside.
    void KeepInsideWorkspace();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Tab and Shift+Tab go round the window's own controls, from the last back to the first.
    bool focusNextPrevChild(bool next) override;
    // Gives each immediate child (the view) a system command.
    void SendSysCommand(unsigned command);
    // No maximise box. The window keeps a sizing border: a window fixed at the size its
    // contents had in another font would clip them, so the user can always enlarge it.
    void MakeFixedSize();

    bool m_bDestroying = false;
    // Whatever state is asked for, the window is shown restored (never maximised).
    bool m_bAlwaysRestored = false;

private:
    // The size of its MDI area's workspace; empty outside one.
    QSize Workspace() const;

    QPointer<CDocument> m_pDocument;
    // What the last fit answered: the contents' wish and the workspace's size.
    struct FittedTo {
        QSize hint;
        QSize room;
        bool operator==(const FittedTo&) const = default;
    } m_fittedTo;
};

// The usual child window: a fixed size, no maximise box, always shown restored; F1 asks
// the view for its topic.
class CChildFrame : public CMDIChildWnd {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);

    // The context F1 shows (see ResolveHelpContext).
    unsigned OnCommandHelp(unsigned context);
};

// The employee, lookup and course windows: as CChildFrame, opened at (1, 1); minimise and
// restore are passed on to the contents, except for the Employee Maintenance window.
class CChildFrm2 : public CChildFrame {
    Q_OBJECT
public:
    explicit CChildFrm2(QWidget* parent = nullptr);
    bool OpensAtTopLeft() const override { return true; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool m_bWasMinimized = false;
};

// The personnel action diary: resizable, no smaller than 250 by 250 pixels.
class CChildFrame3 : public CMDIChildWnd {
    Q_OBJECT
public:
    explicit CChildFrame3(QWidget* parent = nullptr);
    static constexpr int kMinTrackSize = 250;

protected:
    void changeEvent(QEvent* event) override;
};

// The document mail merge wizard: fixed, at (1, 1); closing it from its system menu asks
// the wizard's contents, which close the frame themselves (DestroyWindow) when they agree.
class CChildFrame4 : public CMDIChildWnd {
    Q_OBJECT
public:
    explicit CChildFrame4(QWidget* parent = nullptr);
    bool OpensAtTopLeft() const override { return true; }

protected:
    void closeEvent(QCloseEvent* event) override;
};
