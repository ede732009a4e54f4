#include "LetGo.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

struct Trim {};

class LetGoThread {
public:
    ~LetGoThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Give(std::variant<QString, Trim>&& job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            ++m_given;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
        }
        m_changed.notify_all();
    }

    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_done == m_given; });
    }

    std::atomic<int> texts = 0;

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            std::variant<QString, Trim> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            if (QString* text = std::get_if<QString>(&job)) {
                // The last reference may have been this one: the memory goes here, not on the
                // window's thread.
                *text = QString();
                ++texts;
            } else {
#ifdef __GLIBC__
                malloc_trim(0);
#endif
            }
            lock.lock();
            ++m_done;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::variant<QString, Trim>> m_jobs;
    qint64 m_given = 0;
    qint64 m_done = 0;
    bool m_ending = false;
    std::thread m_thread;
};

LetGoThread& Thread()
{
    static LetGoThread thread;
    return thread;
}

} // namespace

void LetGoElsewhere(QString&& text)
{
    QString given;
    given.swap(text);
    if (!given.isNull())
        Thread().Give(std::move(given));
}

void TrimElsewhere()
{
    Thread().Give(Trim{});
}

void WaitForLettingGo()
{
    Thread().Wait();
}

int TextsLetGoElsewhere()
{
    return Thread().texts;
}
