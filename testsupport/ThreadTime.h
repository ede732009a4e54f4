#pragma once

// Processor time, for the timing checks of tests: the work a thread or the program did, which
// other programs on a busy machine do not lengthen as they lengthen the wall clock.

#include <QtGlobal>

#include <ctime>

namespace TestTime {

inline qint64 Nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace TestTime

// Nanoseconds of processor time the calling thread has used.
inline qint64 ThreadCpuNs()
{
    return TestTime::Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
}

// Nanoseconds of processor time every thread of this process has used.
inline qint64 ProcessCpuNs()
{
    return TestTime::Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
}
