#pragma once

#include <span>

// Joins the recruitment area to the rest of the program: the windows of the recruitment
// tables (actions with their responses, the code lists and the advertising providers).
// Called once by the start-up.
struct CCommandSpec;
class CAreaContext;
void RegisterRecruitmentArea(CAreaContext& context);

// Declares the area's code lists (DeclareCodeList): what a save that names one of their codes
// holds until it commits. The registration calls it.
void DeclareRecruitmentCodeLists();

// The area's main-frame commands, one row each (recruitment/RecruitmentCommands.inc).
std::span<const CCommandSpec> RecruitmentCommands();
