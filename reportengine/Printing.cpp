#include "Printing.h"

#include "platform/ui/ProgramModule.h"

#include <QCoreApplication>
#include <QPagedPaintDevice>

#include <mutex>
#include <thread>

namespace {
// The load begun ahead, joined by the first Printing() or, at the latest, before the
// application goes: a printer is not made without it.
struct LoadAhead {
    std::mutex mutex;
    std::thread thread;
    bool begun = false; // once begun, or Printing() called: never again
    void Join()
    {
        const std::lock_guard lock(mutex);
        begun = true;
        if (thread.joinable())
            thread.join();
    }
    ~LoadAhead() { Join(); }
};

LoadAhead& Ahead()
{
    static LoadAhead ahead;
    return ahead;
}
} // namespace

void LoadPrintingAhead()
{
    LoadAhead& ahead = Ahead();
    const std::lock_guard lock(ahead.mutex);
    if (ahead.begun || !QCoreApplication::instance())
        return;
    ahead.begun = true;
    qAddPostRoutine([] { Ahead().Join(); });
    ahead.thread = std::thread([] {
        QString error;
        if (const CPrinting* printing = ProgramModuleTable<CPrinting>(kPrintModule, kPrintModuleEntry, error))
            printing->newPrinter();
    });
}

const CPrinting* Printing()
{
    Ahead().Join();
    return ProgramModuleTableOnce<CPrinting>(kPrintModule, kPrintModuleEntry);
}
