#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

class QThread;

// What the window paints while a job runs away from it.
enum class WhileAway {
    // Everything, as it asks.
    Painting,
    // No text: only a progress bar that shows none moves, and every other paint asked meanwhile
    // is made once the job has run. For a job that reads what the window's own drawing of text
    // reads and writes unguarded (the font engines whose glyphs a PDF's end embeds): the two
    // must not meet.
    NoText,
};

// Runs `job` on a thread of its own and returns when it has run. On the window's thread, the
// window goes on painting meanwhile (a progress window keeps turning) and takes no input:
// a file's flush to the disk, say, would otherwise stop it for as long as the disk takes.
// Anywhere else the job runs where it is called. `name` names the thread for a debugger.
void RunAwayFromWindow(const char* name, const std::function<void()>& job, WhileAway window = WhileAway::Painting);

// A job started on a thread of its own at once, for a caller with work of its own to do
// meanwhile, and waited for later: Wait() returns once the job has run, the window painting
// meanwhile and taking no input, as in RunAwayFromWindow. Going, it waits for the job without
// turning the window's loop, when Wait() was not called.
class CJobAwayFromWindow {
public:
    CJobAwayFromWindow(const char* name, std::function<void()> job);
    ~CJobAwayFromWindow();
    CJobAwayFromWindow(const CJobAwayFromWindow&) = delete;
    CJobAwayFromWindow& operator=(const CJobAwayFromWindow&) = delete;

    void Wait();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThread> m_thread;
};

// As RunAwayFromWindow, for a long job a person may stop: the window's thread calls `turn` while the
// job runs, first once the job has begun, then every few milliseconds until it has run (a
// progress's turn, which lets the window answer and throws when Cancel was pressed). What `turn`
// throws sets the job's `stop`, which the job looks at between its pieces, and is thrown on once
// the job has returned. With no `turn`, or anywhere but on the window's thread, the job runs as
// RunAwayFromWindow runs it. Returns what the job returned.
bool RunAwayFromWindowTurning(const char* name, const std::function<bool(const std::atomic<bool>& stop)>& job,
                              const std::function<void()>& turn);

// Whether the window's paints are held now, for a job that runs away from it with
// WhileAway::NoText: from before the job starts until after it has run. Asked on the window's
// thread; the job's thread itself may outlive the hold by a moment as it exits.
bool WindowPaintsHeld();

// As RunAwayFromWindow, for jobs asked for often (a report's statements, most of which take
// microseconds and some the whole sort of a large table; Kestro Answers' reads of a query's
// rows): the jobs run one after another on a thread kept for them, and the window's event loop
// turns only once a job has run for longer than a window's pause a person does not see.
// Exceptions the job throws are thrown here.
void RunAwayFromWindowOnKeptThread(const std::function<void()>& job);

// The thread RunAwayFromWindowOnKeptThread runs its jobs on, for handing it what belongs to one
// thread at a time (a database connection its jobs read on). Asked on the window's thread.
QThread* KeptThreadOfJobs();

// Room made ready in the kept thread's own heap (HeapRoom::MakeReadyHere) for the rows its jobs
// read, after the jobs given before; returns at once.
void KeepRoomReadyOnKeptThread(std::size_t bytes);
