#pragma once

// Joins the training area to the rest of the program: the employee delete's steps for
// delegate places and their actions, and the course finder of the booking overlap check.
// Called once by the start-up.
class CAreaContext;
void RegisterTrainingArea(CAreaContext& context);
