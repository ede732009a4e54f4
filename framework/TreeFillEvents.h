#pragma once

#include "framework/SyncEvent.h"

#include <optional>

// The four events of the employee tree's fill. They are the application object's, so that
// its exit guard and the lookup window's document see the fill: it installs them while it
// exists. A program part running without an application object (a test of the tree alone)
// gets a set of its own. Only one fill runs at a time.
struct CTreeFillEvents {
    // Set while a fill runs (manual reset).
    CSyncEvent& running;
    // Set when a fill was stopped (auto reset: whoever sees it resets it).
    CSyncEvent& finished;
    // Asks the fill to stop (auto reset): the Stop button, the system Close of a modal
    // lookup, the exit guard.
    CSyncEvent& stop;
    // Tells the fill that its window is closing (auto reset): the fill ends and closes it.
    CSyncEvent& closing;
};

CTreeFillEvents TreeFillEvents();
// The application object's events, or none when it goes.
void SetApplicationTreeFillEvents(std::optional<CTreeFillEvents> events);

// Tests an auto-reset event without waiting: true when it was set, and it is reset then.
bool TestAutoEvent(CSyncEvent& event);
// Waits at most `ms` for an auto-reset event; true when it came (it is reset then).
bool WaitAutoEvent(CSyncEvent& event, int ms);
