#include "platform/ui/HeapRoom.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Pages the system has handed this thread on a fault since the thread began.
long ThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

long PageSize()
{
    return sysconf(_SC_PAGESIZE);
}

// Memory taken and written as a new window takes it: many small pieces, each written whole.
// Returns the faults this thread took for it.
long FaultsWriting(std::size_t bytes, std::vector<std::unique_ptr<char[]>>& kept)
{
    constexpr std::size_t kPiece = 1024;
    const long before = ThreadFaults();
    for (std::size_t taken = 0; taken < bytes; taken += kPiece) {
        kept.emplace_back(new char[kPiece]);
        std::memset(kept.back().get(), 1, kPiece);
    }
    return ThreadFaults() - before;
}

// Takes, in the pieces a window takes, the free memory lying in holes below the heap's top, and
// keeps it: after an earlier test gave memory back (a report closed, a graph dropped) those holes
// have no pages behind them, and a window's first pieces land there before they reach the room.
void FillTheHolesBelowTheTop(std::vector<std::unique_ptr<char[]>>& kept)
{
    const struct mallinfo2 heap = mallinfo2();
    const std::size_t holes = heap.fordblks > heap.keepcost ? heap.fordblks - heap.keepcost : 0;
    for (std::size_t taken = 0; taken < holes; taken += 1024)
        kept.emplace_back(new char[1024]);
}

} // namespace

// The measure itself: memory the system hands over afresh costs a fault for each page written.
TEST(HeapRoomTest, FreshMemoryCostsTheThreadAFaultForEachPage)
{
    constexpr std::size_t kBytes = std::size_t(4) << 20;
    void* fresh = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(fresh, MAP_FAILED);
    const long before = ThreadFaults();
    std::memset(fresh, 1, kBytes);
    const long faults = ThreadFaults() - before;
    munmap(fresh, kBytes);
    // Huge pages would take fewer; at least one fault either way.
    EXPECT_GT(faults, 0);
}

// Memory taken from the room made ready costs the window's thread (almost) no fault: the pages
// were handed over on the room's own thread, and the room stays at the heap's top. So with the
// room asked for in large pages, whether the system gives them or not.
TEST(HeapRoomTest, MemoryTakenFromTheRoomMadeReadyCostsTheThreadNoFaults)
{
    if (!HeapRoom::Available())
        GTEST_SKIP() << "room cannot be made ready under this allocator";
    for (const HeapRoom::Pages pages : {HeapRoom::Pages::Small, HeapRoom::Pages::Large}) {
        SCOPED_TRACE(pages == HeapRoom::Pages::Large ? "large pages" : "small pages");
        std::vector<std::unique_ptr<char[]>> holes;
        FillTheHolesBelowTheTop(holes);
        const std::size_t readyBefore = HeapRoom::PagesMadeReady();
        HeapRoom::KeepReady(HeapRoom::kRoomAhead, pages);
        HeapRoom::WaitUntilReady();
        EXPECT_GE(HeapRoom::PagesMadeReady() - readyBefore, HeapRoom::kRoomAhead / std::size_t(PageSize()) - 1);
        EXPECT_GE(HeapRoom::KeptWhenTrimming(), HeapRoom::kRoomAhead);

        // A first window's worth of small pieces, well within the room.
        constexpr std::size_t kWindow = std::size_t(8) << 20;
        std::vector<std::unique_ptr<char[]>> kept;
        kept.reserve(kWindow / 1024 + 1);
        const long faults = FaultsWriting(kWindow, kept);
        const long pageCount = long(kWindow) / PageSize();
        EXPECT_LT(faults, pageCount / 20) << faults << " faults for " << pageCount << " pages";
    }
}
