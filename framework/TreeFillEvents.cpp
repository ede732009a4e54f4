#include "TreeFillEvents.h"

namespace {

std::optional<CTreeFillEvents>& ApplicationEvents()
{
    static std::optional<CTreeFillEvents> events;
    return events;
}

} // namespace

void SetApplicationTreeFillEvents(std::optional<CTreeFillEvents> events)
{
    // References cannot be reassigned, so the optional is rebuilt rather than assigned.
    ApplicationEvents().reset();
    if (events)
        ApplicationEvents().emplace(*events);
}

CTreeFillEvents TreeFillEvents()
{
    if (const std::optional<CTreeFillEvents>& events = ApplicationEvents())
        return *events;
    static CSyncEvent running;
    static CSyncEvent finished;
    static CSyncEvent stop;
    static CSyncEvent closing;
    return {running, finished, stop, closing};
}

bool TestAutoEvent(CSyncEvent& event)
{
    // Only the fill thread consumes these, so the test and the reset need no single lock.
    if (!event.IsSet())
        return false;
    event.ResetEvent();
    return true;
}

bool WaitAutoEvent(CSyncEvent& event, int ms)
{
    if (!event.Wait(ms))
        return false;
    event.ResetEvent();
    return true;
}
