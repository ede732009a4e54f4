/*
 * Runs queued jobs on one thread, with one mutex guarding the queue, counters and ending flag, and
 * one condition variable signalling every change.
 */
#include "OrderedWorker.h"

#include <utility>

COrderedWorker::~COrderedWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void COrderedWorker::Give(std::function<void()> job)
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

void COrderedWorker::Wait()
{
    std::unique_lock lock(m_mutex);
    // Compares counts because the queue is already empty while the last job runs. A job must not
    // call this: it is not counted until it returns.
    m_changed.wait(lock, [this] { return m_done == m_given; });
}

void COrderedWorker::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
        // Ending alone does not stop the loop; jobs still queued run first.
        if (m_jobs.empty())
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Unlocked so that Give() does not block during a job.
        lock.unlock();
        job();
        // What the job holds goes here too, not on the thread that gave it.
        job = nullptr;
        lock.lock();
        ++m_done;
        m_changed.notify_all();
    }
}
