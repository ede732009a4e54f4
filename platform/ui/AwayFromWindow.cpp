#include "AwayFromWindow.h"

#include "HeapRoom.h"
#include "OrderedWorker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// How long the window's thread waits for a job before its event loop turns: well under a pause
// a person sees, and longer than most statements take.
constexpr std::chrono::milliseconds kKeptThreadGrace{10};
// How often the window's thread turns while a job a person may stop runs away from it.
constexpr int kTurnEveryMs = 5;

COrderedWorker& KeptThread()
{
    static COrderedWorker thread;
    return thread;
}

// How many holds of the window's paints stand (on the window's thread alone).
int g_paintHolds = 0;

// Holds back the paints of every widget but a progress bar showing no text, and asks them
// again when it goes.
class PaintsHeld : public QObject {
public:
    PaintsHeld()
    {
        QCoreApplication::instance()->installEventFilter(this);
        ++g_paintHolds;
    }
    ~PaintsHeld() override
    {
        --g_paintHolds;
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QWidget>& widget : std::as_const(m_held))
            if (widget)
                widget->update();
    }
    PaintsHeld(const PaintsHeld&) = delete;
    PaintsHeld& operator=(const PaintsHeld&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        if (const auto* bar = qobject_cast<const QProgressBar*>(watched); bar && !bar->isTextVisible())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!m_held.contains(widget))
            m_held << widget;
        return true;
    }

private:
    QList<QPointer<QWidget>> m_held;
};

} // namespace

void RunAwayFromWindow(const char* name, const std::function<void()>& job, WhileAway window)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        job();
        return;
    }
    std::unique_ptr<PaintsHeld> held;
    if (window == WhileAway::NoText)
        held = std::make_unique<PaintsHeld>();
    CJobAwayFromWindow away(name, job);
    away.Wait();
}

// What the job's thread and the waiting thread share: whether the job has run, and the loop
// that waits for it, asked to quit when it has.
struct CJobAwayFromWindow::Shared {
    std::mutex mutex;
    bool done = false;
    QEventLoop* loop = nullptr;
};

CJobAwayFromWindow::CJobAwayFromWindow(const char* name, std::function<void()> job) : m_shared(std::make_shared<Shared>())
{
    m_thread.reset(QThread::create([shared = m_shared, job = std::move(job)] {
        job();
        const std::lock_guard lock(shared->mutex);
        shared->done = true;
        if (shared->loop)
            QMetaObject::invokeMethod(shared->loop, &QEventLoop::quit, Qt::QueuedConnection);
    }));
    m_thread->setObjectName(QString::fromLatin1(name));
    m_thread->start();
}

CJobAwayFromWindow::~CJobAwayFromWindow()
{
    m_thread->wait();
}

void CJobAwayFromWindow::Wait()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        std::unique_lock lock(m_shared->mutex);
        if (!m_shared->done) {
            QEventLoop wait;
            m_shared->loop = &wait;
            lock.unlock();
            wait.exec(QEventLoop::ExcludeUserInputEvents);
            lock.lock();
            m_shared->loop = nullptr;
        }
    }
    // The loop ends early when the application quits meanwhile: the job is waited for all the same.
    m_thread->wait();
}

bool RunAwayFromWindowTurning(const char* name, const std::function<bool(const std::atomic<bool>& stop)>& job,
                              const std::function<void()>& turn)
{
    std::atomic<bool> stop = false;
    bool result = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (!turn || !application || QThread::currentThread() != application->thread()) {
        RunAwayFromWindow(name, [&] { result = job(stop); });
        return result;
    }
    QSemaphore begun;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        begun.release();
        try {
            result = job(stop);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    thread->setObjectName(QString::fromLatin1(name));
    thread->start();
    begun.acquire();
    try {
        do
            turn();
        while (!thread->wait(QDeadlineTimer(kTurnEveryMs)));
    } catch (...) {
        stop = true;
        thread->wait();
        throw;
    }
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

bool WindowPaintsHeld()
{
    return g_paintHolds > 0;
}

void RunAwayFromWindowOnKeptThread(const std::function<void()>& job)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        job();
        return;
    }
    // On this thread's stack: it returns only once the job has said it ended, under the lock,
    // after which the kept thread touches none of it.
    struct Away {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::exception_ptr failure;
        QEventLoop* loop = nullptr;
    } away;
    KeptThread().Give([&away, &job] {
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(away.mutex);
        away.done = true;
        away.failure = failure;
        if (away.loop)
            QMetaObject::invokeMethod(away.loop, &QEventLoop::quit, Qt::QueuedConnection);
        away.ended.notify_all();
    });
    std::unique_lock lock(away.mutex);
    if (!away.ended.wait_for(lock, kKeptThreadGrace, [&away] { return away.done; })) {
        QEventLoop wait;
        away.loop = &wait;
        lock.unlock();
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        lock.lock();
        // The loop ends early when the application quits meanwhile: the job is waited for all the same.
        away.ended.wait(lock, [&away] { return away.done; });
        away.loop = nullptr;
    }
    if (away.failure)
        std::rethrow_exception(away.failure);
}

QThread* KeptThreadOfJobs()
{
    // Asked of the thread itself once: a thread Qt did not start is known to it from then on.
    static QThread* const thread = [] {
        QThread* kept = nullptr;
        KeptThread().Give([&kept] { kept = QThread::currentThread(); });
        KeptThread().Wait();
        return kept;
    }();
    return thread;
}

void KeepRoomReadyOnKeptThread(std::size_t bytes)
{
    // Known before the room is given, so that a job's first hand-over never waits for the room.
    KeptThreadOfJobs();
    KeptThread().Give([bytes] { HeapRoom::MakeReadyHere(bytes); });
}
