/*
 * Keeps the current watcher and a chain of message holders, linked through m_outer with the
 * innermost at its head.
 */
#include "MessageWatch.h"

#include "MessageBox.h"

namespace {

MessageWatcher& Watcher()
{
    static MessageWatcher watcher;
    return watcher;
}

CHeldMessages*& Holder()
{
    static CHeldMessages* holder = nullptr;
    return holder;
}

} // namespace

MessageWatcher SetMessageWatcher(MessageWatcher watcher)
{
    MessageWatcher previous = std::move(Watcher());
    Watcher() = std::move(watcher);
    return previous;
}

void WatchMessage(const QString& text, unsigned type)
{
    if (Watcher())
        Watcher()(text, type);
}

CHeldMessages::CHeldMessages() : m_outer(Holder())
{
    Holder() = this;
}

CHeldMessages::~CHeldMessages()
{
    Release();
}

void CHeldMessages::Release()
{
    // The destructor calls this too, so a second call must do nothing.
    if (!m_holding)
        return;
    // Cleared and unlinked before anything is shown; otherwise AfxMessageBox would hand the
    // messages back to this holder. With an outer holder, they move on to that one.
    m_holding = false;
    if (Holder() == this)
        Holder() = m_outer;
    const auto held = std::move(m_held);
    m_held.clear();
    for (const auto& [text, type] : held)
        AfxMessageBox(text, type);
}

bool CHeldMessages::Hold(const QString& text, unsigned type)
{
    if (!m_holding)
        return false;
    m_held.emplace_back(text, type);
    return true;
}

CHeldMessages* CHeldMessages::Current()
{
    return Holder();
}
