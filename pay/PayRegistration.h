#pragma once

#include <span>

struct CCommandSpec;
class CAreaContext;

// The pay area at start-up: the salary band, salary grade and shift lists and the two
// global pay changes. Each view comes back filled and titled.
void RegisterPayArea(CAreaContext& context);

// Declares the area's code lists (DeclareCodeList): what a save that names one of their codes
// holds until it commits. The registration calls it.
void DeclarePayCodeLists();

// The area's main-frame commands, one row each (pay/PayCommands.inc).
std::span<const CCommandSpec> PayCommands();
