#include "HeapRoom.h"

#include "OrderedWorker.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__) && !defined(KESTRO_SANITIZED) && !defined(__SANITIZE_ADDRESS__)
#define KESTRO_HEAP_ROOM 1
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

COrderedWorker& Thread()
{
    static COrderedWorker thread;
    return thread;
}

std::atomic<std::size_t> g_pages = 0;
std::atomic<std::size_t> g_rooms = 0;

#ifdef KESTRO_HEAP_ROOM
// Below 32 MB (the allocator's own ceiling for the threshold it moves by itself) memory comes
// from the heap rather than a mapping of its own, which the system would hand over afresh each
// time; and freed room at the top stays up to twice what is kept ready.
bool Tuned()
{
    static const bool tuned = [] {
        return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, int(2 * HeapRoom::kRoomAhead)) == 1;
    }();
    return tuned;
}

// Room that may be made ready: none past the threshold above, which would be a mapping of its own.
bool Fits(std::size_t bytes)
{
    return Tuned() && bytes > 0 && bytes <= std::size_t(32) << 20;
}

// Asks for the whole 2 MB stretches inside `room` in the system's large pages, where it gives
// them on request: each is then handed over in one fault instead of 512.
void AskForLargePages(void* room, std::size_t bytes)
{
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(room);
    const std::uintptr_t begin = (start + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLarge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Writes every page of `room` and frees it into the heap it was taken from.
void WriteAndFree(void* room, std::size_t bytes, HeapRoom::Pages pages)
{
    if (pages == HeapRoom::Pages::Large)
        AskForLargePages(room, bytes);
    // Only a write does it: pages faulted in without one still stopped the first thread that
    // wrote them. The room is still taken meanwhile, so nothing else is in it.
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    auto* at = static_cast<volatile char*>(room);
    for (std::size_t offset = 0; offset < bytes; offset += page)
        at[offset] = 0;
    g_pages += (bytes + page - 1) / page;
    std::free(room);
}
#endif

std::size_t& Kept()
{
    static std::size_t kept = 0;
    return kept;
}

} // namespace

namespace HeapRoom {

void KeepReady(std::size_t bytes, Pages pages)
{
#ifdef KESTRO_HEAP_ROOM
    if (!Fits(bytes))
        return;
    Kept() = std::max(Kept(), bytes);
    // Taken here, from this thread's heap (which grows by it, or finds it free inside), and
    // freed by the room's thread once it has written every page: from then on it is free memory
    // of this heap, for the window's next allocations.
    void* room = std::malloc(bytes);
    if (!room)
        return;
    ++g_rooms;
    Thread().Give([room, bytes, pages] { WriteAndFree(room, bytes, pages); });
#else
    (void)bytes;
    (void)pages;
#endif
}

void MakeReadyHere(std::size_t bytes)
{
#ifdef KESTRO_HEAP_ROOM
    if (!Fits(bytes))
        return;
    if (void* room = std::malloc(bytes))
        WriteAndFree(room, bytes, Pages::Small);
#else
    (void)bytes;
#endif
}

bool Available()
{
#ifdef KESTRO_HEAP_ROOM
    return true;
#else
    return false;
#endif
}

std::size_t KeptWhenTrimming()
{
    return Kept();
}

void WaitUntilReady()
{
    Thread().Wait();
}

std::size_t PagesMadeReady()
{
    return g_pages;
}

std::size_t RoomsTaken()
{
    return g_rooms;
}

} // namespace HeapRoom
