#include "reportengine/LetGo.h"

#include "platform/ui/HeapRoom.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>

// Memory given back to the system after a report takes the room kept ready with it when the
// room lies inside the heap (what was given back is new to the system again): the room is made
// ready afresh, off the window's thread. Counted as the pages made ready.
TEST(LetGoTest, GivingMemoryBackMakesTheRoomReadyAfresh)
{
    if (!HeapRoom::Available())
        GTEST_SKIP() << "room cannot be made ready under this allocator";
    HeapRoom::KeepReady();
    HeapRoom::WaitUntilReady();
    const std::size_t before = HeapRoom::PagesMadeReady();
    TrimElsewhere();
    WaitForLettingGo();
    QCoreApplication::processEvents();
    HeapRoom::WaitUntilReady();
    EXPECT_GE(HeapRoom::PagesMadeReady() - before, HeapRoom::kRoomAhead / std::size_t(sysconf(_SC_PAGESIZE)));
}
