#pragma once

#include <span>

struct CCommandSpec;
class CAreaContext;

// The application's own windows: users and access profiles.
void RegisterApplicationArea(CAreaContext& context);

// The application's main-frame commands, one row each (app/AppCommands.inc): the frame's own,
// the ones every window shares and the users' and access profiles' windows.
std::span<const CCommandSpec> AppCommands();
