#pragma once

// Joins the training area to the rest of the program: the employee delete's steps for
// delegate places and their actions, the course finder of the booking overlap check, and
// the Training Provider window.
// Called once by the start-up.
class CAreaContext;
void RegisterTrainingArea(CAreaContext& context);
