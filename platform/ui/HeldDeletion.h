#pragma once

#include <memory>

class QEvent;
class QObject;

// A window whose deletion waits while one of its events is being handled. The handler of an
// event to the window, or to anything in it (a click on its Export, a command for its view),
// may wait in a nested event loop: a modal dialog, a message, a file flushed away from the
// window. A close carried out in that loop (one the window queued for itself before, or one a
// job queued meanwhile) would otherwise delete the window, and the view the handler runs in,
// under the handler. The window still closes at once; it is deleted once every handler of its
// events has returned.
namespace HeldDeletion {

// Holds `window`'s deletion from now on, while any event to it or to an object inside it is
// being handled. Call it on the main thread; the hold ends with the window.
void WhileHandling(QObject* window);

// Around the delivery of every event on the main thread (the application's notify): counts
// the handling for the window the receiver is in, and holds a deletion that comes meanwhile.
class CHandling {
public:
    CHandling(QObject* receiver, const QEvent* event);
    ~CHandling();
    CHandling(const CHandling&) = delete;
    CHandling& operator=(const CHandling&) = delete;

    // The event is the window's deletion, held until its handlers have returned: it is not to
    // be delivered now.
    bool Held() const { return m_held; }

    struct Window;

private:
    std::shared_ptr<Window> m_window;
    bool m_held = false;
};

} // namespace HeldDeletion
