#pragma once

#include <thread>

// Qt's raster painting shares a fill of many lines (a tall frame's edge drawn with a colour that
// blends, a tab widget's panel) among threads of a pool of its own, and waits for them. The
// pool starts its threads only when such a fill first comes, one by one, and a window's first
// paint then waited for each new thread to be made and to get a processor: on a busy machine
// most of the main window's first paint at start-up. The pool lets a thread go after half a
// minute unused.

// Has the pool start its threads now, with one such fill into a picture nobody sees. The fill
// waits for every thread the pool starts; on any thread (it draws no text).
void StartPaintThreads();

// StartPaintThreads on a thread of its own, so that the thread that asks for it goes on (the
// window, which would not turn while the pool's threads began: some 40 ms here), and waited for
// before the large window's first paint, which then finds the threads begun.
class CPaintThreadsStart {
public:
    CPaintThreadsStart() = default;
    ~CPaintThreadsStart();
    CPaintThreadsStart(const CPaintThreadsStart&) = delete;
    CPaintThreadsStart& operator=(const CPaintThreadsStart&) = delete;

    // Begins the fill, once the one begun before has ended.
    void Begin();
    // Returns once the fill begun, if any, has ended.
    void Wait();

private:
    std::thread m_thread;
};
