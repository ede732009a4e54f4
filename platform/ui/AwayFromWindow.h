#pragma once

#include <functional>

// Runs `job` on a thread of its own and returns when it has run. On the window's thread, the
// window goes on painting meanwhile (a progress window keeps turning) and takes no input:
// a file's flush to the disk, say, would otherwise stop it for as long as the disk takes.
// Anywhere else the job runs where it is called. `name` names the thread for a debugger.
void RunAwayFromWindow(const char* name, const std::function<void()>& job);

// As RunAwayFromWindow, for short jobs asked for often (a report's statements, most of which take
// microseconds and some the whole sort of a large table): the jobs run one after another on a
// thread kept for them, and the window's event loop turns only once a job has run for longer
// than a window's pause a person does not see. Exceptions the job throws are thrown here.
void RunAwayFromWindowOnKeptThread(const std::function<void()>& job);
