/*
 * Implements the event as a mutex-guarded flag with a wait condition, and builds a bounded wait on
 * it: WaitForEvent alternates short waits through the clock with calls to pump until the event is
 * set or the limit passes.
 */
#include "SyncEvent.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

void CSyncEvent::SetEvent()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_set)
            return;
        m_set = true;
        m_changed.wakeAll();
    }
    // Emitted with the mutex released, so a directly connected slot can call back into this event
    // without deadlock.
    emit signalled();
}

void CSyncEvent::ResetEvent()
{
    QMutexLocker lock(&m_mutex);
    m_set = false;
}

bool CSyncEvent::IsSet() const
{
    QMutexLocker lock(&m_mutex);
    return m_set;
}

bool CSyncEvent::Wait(int ms)
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(ms);
    // Wakeups can be spurious, so the flag is tested again; the one deadline covers all rounds.
    while (!m_set) {
        if (!m_changed.wait(&m_mutex, deadline))
            return m_set;
    }
    return true;
}

qint64 CSystemWaitClock::NowMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

bool CSystemWaitClock::WaitFor(CSyncEvent& event, int ms)
{
    return event.Wait(ms);
}

bool WaitForEvent(CSyncEvent& event, int limitMs, CWaitClock& clock, const std::function<void()>& pump)
{
    // Short slices keep the window painting while the wait goes on.
    constexpr int kSliceMs = 50;
    const qint64 start = clock.NowMs();
    for (;;) {
        if (event.IsSet())
            return true;
        // Time spent in pump counts too: with a limit of 120 and an instant pump, the slices are
        // 50, 50 and 20.
        const qint64 left = limitMs - (clock.NowMs() - start);
        if (left <= 0)
            return false;
        if (clock.WaitFor(event, static_cast<int>(qMin<qint64>(left, kSliceMs))))
            return true;
        if (pump)
            pump();
    }
}

#include "moc_SyncEvent.cpp"
