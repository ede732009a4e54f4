#pragma once

#include <span>

struct CCommandSpec;
class CAreaContext;

// The lookups area at start-up: the lookup-table and company list windows (the plain code
// tables share one view, told its table by the command that opens it), System Parameters,
// Company Details, and the company's name that the installation set-up gives.
void RegisterLookupsArea(CAreaContext& context);

// Declares the area's code lists (DeclareCodeList): what a save that names one of their codes
// holds until it commits. The registration calls it.
void DeclareLookupsCodeLists();

// The area's main-frame commands, one row each (lookups/LookupsCommands.inc).
std::span<const CCommandSpec> LookupsCommands();

// The two commands of the area that open dialogs, not windows.
enum : int { ID_SYSTEM_PARAMETERS = 32894, ID_COMPANY_DETAILS = 32959 };
