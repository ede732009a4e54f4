#pragma once

// Processor time: the work a thread or the program did, which other programs on a busy machine
// do not lengthen as they lengthen the wall clock. The benches print it beside each pause, and
// the tests' timing checks compare it.

#include <QtGlobal>

#include <ctime>

namespace ThreadTime {

inline qint64 Nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace ThreadTime

// Nanoseconds of processor time the calling thread has used.
inline qint64 ThreadCpuNs()
{
    return ThreadTime::Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
}

// Nanoseconds of processor time every thread of this process has used.
inline qint64 ProcessCpuNs()
{
    return ThreadTime::Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
}
