#include "TreeFillEvents.h"

#include "app/OrvaneApp.h"

CTreeFillEvents TreeFillEvents()
{
    if (COrvaneApp* app = COrvaneApp::Get())
        return {app->m_treeFillRunning, app->m_treeFillFinished, app->m_stopTreeFill, app->m_treeWindowClosing};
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
