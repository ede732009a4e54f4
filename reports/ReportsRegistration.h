#pragma once

#include <span>

struct CCommandSpec;
class CAreaContext;

// The staff reports' window kinds: each Reports menu command opens its report view, its
// menu entry enabled by the user's profile.
void RegisterReportsArea(CAreaContext& context);

// The area's main-frame commands, one row each (reports/ReportsCommands.inc).
std::span<const CCommandSpec> ReportsCommands();
