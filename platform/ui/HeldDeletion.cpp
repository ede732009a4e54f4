#include "HeldDeletion.h"

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QThread>

#include <atomic>

struct HeldDeletion::CHandling::Window {
    QObject* object = nullptr; // null once the window is gone
    int handling = 0;
    bool deletionWaiting = false;
};

namespace {

using Window = HeldDeletion::CHandling::Window;

// The thread the windows are held on (the main thread), once a window is: events of other
// threads are never for them, and the windows are known to that thread alone.
std::atomic<Qt::HANDLE> g_thread = nullptr;

// The windows held.
QHash<const QObject*, std::shared_ptr<Window>>& Windows()
{
    static QHash<const QObject*, std::shared_ptr<Window>> windows;
    return windows;
}

std::shared_ptr<Window> WindowOf(const QObject* receiver)
{
    const Qt::HANDLE thread = g_thread.load(std::memory_order_relaxed);
    if (!thread || thread != QThread::currentThreadId())
        return nullptr;
    const auto& windows = Windows();
    if (windows.isEmpty())
        return nullptr;
    for (const QObject* at = receiver; at; at = at->parent())
        if (auto found = windows.constFind(at); found != windows.cend())
            return *found;
    return nullptr;
}

} // namespace

namespace HeldDeletion {

void WhileHandling(QObject* window)
{
    if (!window || Windows().contains(window))
        return;
    g_thread = QThread::currentThreadId();
    auto held = std::make_shared<Window>();
    held->object = window;
    Windows().insert(window, held);
    QObject::connect(window, &QObject::destroyed, [key = static_cast<const QObject*>(window), held] {
        held->object = nullptr;
        Windows().remove(key);
    });
}

CHandling::CHandling(QObject* receiver, const QEvent* event) : m_window(WindowOf(receiver))
{
    if (!m_window)
        return;
    if (event->type() == QEvent::DeferredDelete && receiver == m_window->object && m_window->handling > 0) {
        m_window->deletionWaiting = true;
        m_held = true;
        m_window.reset();
        return;
    }
    ++m_window->handling;
}

CHandling::~CHandling()
{
    if (!m_window || --m_window->handling > 0 || !m_window->deletionWaiting)
        return;
    m_window->deletionWaiting = false;
    // Asked for again from the last handler's end: the loop that delivered this event carries
    // it out, and no handler of the window is left under that loop.
    if (m_window->object)
        m_window->object->deleteLater();
}

} // namespace HeldDeletion
