#pragma once

#include <span>

// Joins the training area to the rest of the program: the employee delete's steps for
// delegate places and their actions, the course finder of the booking overlap check, and
// the Training Provider window.
// Called once by the start-up.
struct CCommandSpec;
class CAreaContext;
void RegisterTrainingArea(CAreaContext& context);

// Declares the area's code lists (DeclareCodeList): what a save that names one of their codes
// holds until it commits. The registration calls it.
void DeclareTrainingCodeLists();

// The area's main-frame commands, one row each (training/TrainingCommands.inc).
std::span<const CCommandSpec> TrainingCommands();
