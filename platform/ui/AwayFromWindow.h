#pragma once

#include <functional>

// Runs `job` on a thread of its own and returns when it has run. On the window's thread, the
// window goes on painting meanwhile (a progress window keeps turning) and takes no input:
// a file's flush to the disk, say, would otherwise stop it for as long as the disk takes.
// Anywhere else the job runs where it is called. `name` names the thread for a debugger.
void RunAwayFromWindow(const char* name, const std::function<void()>& job);
