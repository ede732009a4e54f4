#pragma once

#include <span>

struct CCommandSpec;
class CAreaContext;

// The update wizard's windows (holiday allocation, reports-to change, document merge) and
// the commands that open them, each checked against the user's rights where it runs.
void RegisterUpdatesArea(CAreaContext& context);

// The area's main-frame commands, one row each (updates/UpdatesCommands.inc).
std::span<const CCommandSpec> UpdatesCommands();
