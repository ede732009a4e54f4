#pragma once

// What the start-up benchmark's processes share: the monotonic clock, which every process of
// the machine reads alike, and the line a side writes on stdout once its first window shows,
// which the benchmark reads: "shown <shared objects loaded> <the clock's nanoseconds at main()>
// <nanoseconds the Argon2id check took> <nanoseconds the bare side took to read its
// description>". Qt Core only: the bare sides link nothing of the program.

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <link.h>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <time.h>

inline qint64 MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The processor the benchmark gives a round's Argon2id checks, in the environment of every
// start of the round.
constexpr char kCheckProcessorVariable[] = "KESTRO_BENCH_CHECK_PROCESSOR";

// Runs the calling thread on the round's processor for as long as it lives, then where it ran
// before. This machine's processors differ in speed by up to a third (they share their host's
// cores unevenly, and which ones are slow changes from minute to minute), and a check took the
// speed of whichever one its thread was put on: the two starts of a round drew apart by up to
// 50 ms, more than the program's own work weighs. The rest of each start runs where the system
// puts it, the program's work meanwhile among it.
class CCheckOnRoundsProcessor {
public:
    CCheckOnRoundsProcessor()
    {
        const char* processor = std::getenv(kCheckProcessorVariable);
        if (!processor || pthread_getaffinity_np(pthread_self(), sizeof m_before, &m_before) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::atoi(processor), &one);
        m_pinned = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }
    ~CCheckOnRoundsProcessor()
    {
        if (m_pinned)
            pthread_setaffinity_np(pthread_self(), sizeof m_before, &m_before);
    }
    CCheckOnRoundsProcessor(const CCheckOnRoundsProcessor&) = delete;
    CCheckOnRoundsProcessor& operator=(const CCheckOnRoundsProcessor&) = delete;

private:
    cpu_set_t m_before{};
    bool m_pinned = false;
};

struct StartupShown {
    int objects = 0;
    qint64 atMainNs = 0;
    qint64 checkNs = 0;
    qint64 descriptionNs = 0;
};

// The line, with the shared objects loaded by now.
inline void SayShown(qint64 atMainNs, qint64 checkNs, qint64 descriptionNs = 0)
{
    int objects = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* data) { return ++*static_cast<int*>(data), 0; }, &objects);
    std::printf("shown %d %lld %lld %lld\n", objects, static_cast<long long>(atMainNs), static_cast<long long>(checkNs),
                static_cast<long long>(descriptionNs));
    std::fflush(stdout);
}

// Moments of a start on the monotonic clock, which the benchmark splits the start into parts
// by: the Argon2id check's beginning and end, the sign-on window answered, the start-up's own
// work done (the main window shown and its first window's command posted) and the commands it
// posted run; 0 for one a side does not have. Said on a line of its own right after "shown":
// "marks <began> <ended> <answered> <done> <commands run>".
struct StartupMarks {
    qint64 checkBeganNs = 0;
    qint64 checkEndedNs = 0;
    qint64 signOnAnsweredNs = 0;
    qint64 startupDoneNs = 0;
    qint64 commandsRunNs = 0;
};

inline void SayMarks(const StartupMarks& marks)
{
    std::printf("marks %lld %lld %lld %lld %lld\n", static_cast<long long>(marks.checkBeganNs),
                static_cast<long long>(marks.checkEndedNs), static_cast<long long>(marks.signOnAnsweredNs),
                static_cast<long long>(marks.startupDoneNs), static_cast<long long>(marks.commandsRunNs));
    std::fflush(stdout);
}

inline std::optional<StartupMarks> ReadMarks(const QByteArray& line)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 6 || words[0] != "marks")
        return std::nullopt;
    return StartupMarks{words[1].toLongLong(), words[2].toLongLong(), words[3].toLongLong(), words[4].toLongLong(),
                        words[5].toLongLong()};
}

// What a line says; nothing when it is not the line.
inline std::optional<StartupShown> ReadShown(const QByteArray& line)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 5 || words[0] != "shown")
        return std::nullopt;
    return StartupShown{words[1].toInt(), words[2].toLongLong(), words[3].toLongLong(), words[4].toLongLong()};
}
