#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Jobs run one after another, in the order given, on a thread of their own: work the window's
// thread hands off so as not to stop for it (memory given back to the system, memory made ready
// ahead). The thread starts with the first job and is joined when the worker ends, after the
// jobs given before.
class COrderedWorker {
public:
    COrderedWorker() = default;
    COrderedWorker(const COrderedWorker&) = delete;
    COrderedWorker& operator=(const COrderedWorker&) = delete;
    ~COrderedWorker();

    void Give(std::function<void()> job);
    // Returns once every job given so far has run.
    void Wait();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    long long m_given = 0;
    long long m_done = 0;
    bool m_ending = false;
    std::thread m_thread;
};
