#pragma once

#include <span>

struct CCommandSpec;

// Joins the holiday area to the rest of the program: its deletes in the employee delete,
// its overlap finder in the record dialogs' no-overlap check, its employee pages and its
// texts, and its windows. Called once by the start-up.
class CAreaContext;
void RegisterHolidaysArea(CAreaContext& context);

// The area's main-frame commands, one row each (holidays/HolidaysCommands.inc).
std::span<const CCommandSpec> HolidaysCommands();
