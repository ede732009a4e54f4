/*
 * Holds the pointer to the current designer state and spreads mode changes through the widget
 * tree. SetDesignerActive updates its fields before it sends the event, so receivers that read
 * them find the new mode. The key filter takes the designed window from the current state to turn
 * Delete into an event.
 */
#include "DesignerState.h"

#include "framework/DesignerEvents.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {
CDesignerState*& Installed()
{
    static CDesignerState* state = nullptr;
    return state;
}
} // namespace

CDesignerState::CDesignerState() = default;

CDesignerState::~CDesignerState()
{
    // Only the installed instance clears the pointer; destroying another one leaves the current
    // state in place.
    if (Installed() == this)
        Installed() = nullptr;
}

CDesignerState& CDesignerState::Current()
{
    if (Installed())
        return *Installed();
    static CDesignerState fallback;
    return fallback;
}

void CDesignerState::Install(CDesignerState* state)
{
    Installed() = state;
}

void CDesignerState::ShowDesignerPanes(bool show)
{
    if (show == m_bPanesShown)
        return;
    // Stored before the hook runs, so a hook that sets pane text at once passes the check in
    // SetPaneText.
    m_bPanesShown = show;
    if (onShowDesignerPanes)
        onShowDesignerPanes(show);
}

void CDesignerState::SetPaneText(int pane, const QString& text)
{
    if (m_bPanesShown && onSetPaneText)
        onSetPaneText(pane, text);
}

void CDesignerState::SetDesignerActive(bool active, QWidget* root)
{
    m_bDesignerActive = active;
    if (!active)
        m_pDesignedWnd = nullptr;
    CDesignerModeEvent event(active);
    SendToDescendants(root, event);
}

void SendToDescendants(QWidget* root, QEvent& event)
{
    if (!root)
        return;
    // Copied first: a receiver may create or destroy widgets while it handles the event.
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    QList<QPointer<QWidget>> guarded;
    guarded.reserve(children.size());
    for (QWidget* w : children)
        guarded << QPointer<QWidget>(w);
    for (const QPointer<QWidget>& w : guarded) {
        if (w) {
            // One event object serves all receivers, so an earlier receiver's acceptance is
            // cleared before each send.
            event.setAccepted(false);
            QCoreApplication::sendEvent(w.data(), &event);
        }
    }
}

bool CDesignerKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    CDesignerState& state = CDesignerState::Current();
    QWidget* designed = state.m_pDesignedWnd;
    auto* target = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_Delete || !designed || !target)
        return QObject::eventFilter(watched, event);
    // Delete pressed outside the designed window keeps its usual meaning.
    if (target != designed && !designed->isAncestorOf(target))
        return QObject::eventFilter(watched, event);
    CDeleteControlEvent deleteEvent;
    QCoreApplication::sendEvent(designed, &deleteEvent);
    return true;
}
