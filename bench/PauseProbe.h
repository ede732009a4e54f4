#pragma once

#include "platform/ui/ThreadTime.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// A pause of the window: the time between two turns of its event loop, and the processor time
// the window's thread itself spent in it. On a busy machine the first grows with the load; the
// second is the program's own work.
struct Pause {
    double seconds = 0;
    double cpuSeconds = 0;
};

// The window's longest pauses while it lives: the longest between two turns of the event loop (a
// timer of no interval runs at each) and the most processor time the window's thread spent in
// one pause, each in seconds. `turned` runs at each turn with the pause just ended, and at Stop
// with the last.
class CPauseProbe {
public:
    explicit CPauseProbe(std::function<void(const Pause&)> turned = {}) : m_turned(std::move(turned))
    {
        m_turns.setInterval(0);
        QObject::connect(&m_turns, &QTimer::timeout, [this] { Turn(); });
        m_turns.start();
        m_since.start();
        m_cpuAt = ThreadCpuNs();
    }
    // The pause from the last turn to now counted, and no more turns watched.
    Pause Stop()
    {
        if (m_turns.isActive()) {
            m_turns.stop();
            const Pause last = Note();
            if (m_turned)
                m_turned(last);
        }
        return m_longest;
    }
    const Pause& Longest() const { return m_longest; }

private:
    Pause Note()
    {
        const qint64 cpu = ThreadCpuNs();
        const Pause pause{double(m_since.nsecsElapsed()) * 1e-9, double(cpu - m_cpuAt) * 1e-9};
        m_longest.seconds = std::max(m_longest.seconds, pause.seconds);
        m_longest.cpuSeconds = std::max(m_longest.cpuSeconds, pause.cpuSeconds);
        m_since.restart();
        m_cpuAt = cpu;
        return pause;
    }
    void Turn()
    {
        const Pause pause = Note();
        if (m_turned)
            m_turned(pause);
        // The turn's own look is not the window's pause.
        m_since.restart();
        m_cpuAt = ThreadCpuNs();
    }

    std::function<void(const Pause&)> m_turned;
    QTimer m_turns;
    QElapsedTimer m_since;
    qint64 m_cpuAt = 0;
    Pause m_longest;
};

// The window's longest pauses while `run` runs, from its start to its end.
inline Pause LongestPauseOf(const std::function<void()>& run)
{
    CPauseProbe probe;
    run();
    return probe.Stop();
}
