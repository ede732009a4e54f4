#pragma once

#include <QString>

#include <deque>
#include <functional>

// A report's text of hundreds of megabytes is given back to the system on a thread of its own:
// unmapping that much memory takes longer than a person waits unawares (a third of a second
// for the 1.4 GB of a 200,000-employee report), and the window's thread would stop for it.
// Texts are let go in the order given; the thread lives for the rest of the run and is joined
// at its end.
void LetGoElsewhere(QString&& text);
// The same for a grid's texts: hundreds of thousands of small texts take as long to free.
void LetGoElsewhere(std::deque<QString>&& texts);
// The same for whatever `held` holds (a report block's rows, say: thousands of small texts and
// lists, which took the window several milliseconds to free): `held` is run, and let go, there.
void LetGoElsewhere(std::function<void()>&& held);
// What the allocator keeps of memory let go is given back to the system, after the texts let
// go before it.
void TrimElsewhere();
// Returns once everything handed over so far has been let go (for a test, or a bench that
// reads the memory the process holds).
void WaitForLettingGo();
// How many texts were let go on the thread of its own since the run began.
int TextsLetGoElsewhere();
