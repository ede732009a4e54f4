#include "LetGo.h"

#include "platform/ui/HeapRoom.h"
#include "platform/ui/OrderedWorker.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <cstddef>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

COrderedWorker& Thread()
{
    static COrderedWorker thread;
    return thread;
}

std::atomic<int> g_texts = 0;

} // namespace

void LetGoElsewhere(QString&& text)
{
    QString given;
    given.swap(text);
    if (!given.isNull())
        Thread().Give([text = std::move(given)]() mutable {
            // The last reference may have been this one: the memory goes here, not on the
            // window's thread.
            text = QString();
            ++g_texts;
        });
}

void LetGoElsewhere(std::deque<QString>&& texts)
{
    if (texts.empty())
        return;
    // Counted as one: what is counted is how often the window's thread handed work over.
    Thread().Give([given = std::move(texts)]() mutable {
        std::deque<QString>().swap(given);
        ++g_texts;
    });
}

void LetGoElsewhere(std::function<void()>&& held)
{
    if (!held)
        return;
    Thread().Give([given = std::move(held)]() mutable {
        given();
        given = nullptr;
        ++g_texts;
    });
}

void TrimElsewhere()
{
    Thread().Give([] {
#ifdef __GLIBC__
        // Free memory at the heap's top stays, up to the room kept ready: a window's next
        // memory comes from it.
        malloc_trim(HeapRoom::KeptWhenTrimming());
#endif
        // What was given back from inside the heap is new to the system again: room kept ready
        // before is made ready afresh from the window thread's heap.
        if (const std::size_t room = HeapRoom::KeptWhenTrimming(); room > 0)
            if (QCoreApplication* application = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    application, [room] { HeapRoom::KeepReady(room); }, Qt::QueuedConnection);
    });
}

void WaitForLettingGo()
{
    Thread().Wait();
}

int TextsLetGoElsewhere()
{
    return g_texts;
}
