#pragma once

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <functional>

// A manual-reset event shared by threads: set once, it stays set until reset. The
// sign-on and start-up coordinate through two of them (database connected, sign-on
// finished) and nothing else.
class CSyncEvent : public QObject {
    Q_OBJECT
public:
    explicit CSyncEvent(QObject* parent = nullptr) : QObject(parent) { }

    // Thread-safe. Emits signalled() from the setting thread each time the event goes
    // from reset to set; receivers in other threads get it queued.
    void SetEvent();
    void ResetEvent();
    bool IsSet() const;
    // Blocks the calling thread until the event is set or `ms` have passed; true when set.
    bool Wait(int ms);

signals:
    void signalled();

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_set = false;
};

// The time and the waiting of a bounded wait. The system clock waits for real; tests give
// a clock of their own so that no test waits for the time to pass.
class CWaitClock {
public:
    virtual ~CWaitClock() = default;
    // Milliseconds since some fixed point.
    virtual qint64 NowMs() = 0;
    // Waits at most `ms` for the event; true when it is set.
    virtual bool WaitFor(CSyncEvent& event, int ms) = 0;
};

class CSystemWaitClock : public CWaitClock {
public:
    qint64 NowMs() override;
    bool WaitFor(CSyncEvent& event, int ms) override;
};

// Waits until `event` is set or `limitMs` have passed on `clock`, in short slices, running
// `pump` between them so that the waiting window still paints. True when the event came.
bool WaitForEvent(CSyncEvent& event, int limitMs, CWaitClock& clock, const std::function<void()>& pump = {});
