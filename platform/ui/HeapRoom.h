#pragma once

#include <cstddef>

// Room in the window thread's heap whose pages have already been written once, on a thread of
// its own. The first write to a page the process has never used costs the writing thread a
// fault, and on some machines (a virtual machine whose host hands each page over as it is
// first written) those writes cost more than the rest of a new window's work: the widgets of a
// session's first employee window, a new window's first paint (8 microseconds a page, 40 ms
// for a 1280x900 window). Taken from room made ready, that memory costs the window's thread
// no more than any memory it used before.
namespace HeapRoom {

// What is kept ready: a first employee window's widgets and a preview window's first paint,
// with some to spare.
inline constexpr std::size_t kRoomAhead = std::size_t(24) << 20;

// How the room's pages are asked of the system. Large: its whole 2 MB stretches in the system's
// large pages where it gives them on request, each handed over in one fault instead of 512, so
// that the room is ready sooner and its writing weighs less on the work beside it. For the room
// made ready while the sign-on's password is checked. A session's first window, opened while
// the room after the sign-on was written in large pages, paused longer than with small ones:
// Small there.
enum class Pages { Small, Large };

// Takes `bytes` from the calling thread's heap, has every page of it written on a thread of its
// own and freed there into that heap. Call it on the window's thread (whose heap it is), where the
// window has just answered and has nothing else to do. Freed memory at the heap's top up to
// twice that room stays with the process rather than going back to the system at each free.
// Where room cannot be made ready (Available), nothing is done.
void KeepReady(std::size_t bytes = kRoomAhead, Pages pages = Pages::Small);

// For a thread kept for work that reads many rows away from the window (each thread takes its
// memory from a heap of its own): takes `bytes` from the calling thread's heap, writes every page
// of it and frees it there, all on this thread, which waits for it. Call it where the thread has
// nothing else to do. Nothing is done where room cannot be made ready.
void MakeReadyHere(std::size_t bytes = kRoomAhead);

// Whether room can be made ready here (not under another allocator or a sanitizer's).
bool Available();

// What the allocator keeps at the heap's top when it gives memory back (malloc_trim's pad):
// the room made ready is kept.
std::size_t KeptWhenTrimming();

// Returns once the room asked for so far has been made ready (a test, or a bench that times
// what follows it).
void WaitUntilReady();

// Pages made ready since the run began (0 where nothing can be).
std::size_t PagesMadeReady();

// Rooms KeepReady has taken from the window thread's heap since the run began (0 where nothing
// can be made ready): counted as each is taken, before its pages are written.
std::size_t RoomsTaken();

} // namespace HeapRoom
