#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The Screen Designer's state, owned by the application object: whether the mode is on,
// the host being designed, and whether the grid is shown. Hosts read it through
// Current(); the application installs its own instance with Install().
//
// The main frame's status-bar panes for positions are reached through the two hooks.
class CDesignerState {
public:
    CDesignerState();
    ~CDesignerState();
    CDesignerState(const CDesignerState&) = delete;
    CDesignerState& operator=(const CDesignerState&) = delete;

    // The installed state, or a process-wide default one.
    static CDesignerState& Current();
    // Makes `state` the current one (null: back to the default).
    static void Install(CDesignerState* state);

    bool m_bDesignerActive = false;
    QPointer<QWidget> m_pDesignedWnd;
    bool m_bShowGrid = false;

    // The main frame adds (true) or removes (false) its two designer panes.
    std::function<void(bool show)> onShowDesignerPanes;
    // The main frame shows a text in status-bar pane 4 or 5.
    std::function<void(int pane, const QString& text)> onSetPaneText;

    // Adds or removes the designer panes; the same value twice changes nothing.
    void ShowDesignerPanes(bool show);
    bool DesignerPanesShown() const { return m_bPanesShown; }
    // Shows a text in a designer pane while the panes are there.
    void SetPaneText(int pane, const QString& text);

    // Sets the mode and tells every descendant of `root` (synchronously).
    void SetDesignerActive(bool active, QWidget* root);

private:
    bool m_bPanesShown = false;
};

// Sends an event to every widget below `root` (not to root itself), synchronously.
void SendToDescendants(QWidget* root, QEvent& event);

// The application's filter of keyboard input in the designer: a Delete key pressed in
// the designed window or any of its children becomes the delete event to the designed
// window, and the key goes no further. The application installs it on itself.
class CDesignerKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
