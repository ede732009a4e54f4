#pragma once

// Joins the recruitment area to the rest of the program: the windows of the recruitment
// tables (actions with their responses, the code lists and the advertising providers).
// Called once by the start-up.
class CAreaContext;
void RegisterRecruitmentArea(CAreaContext& context);
