#pragma once

#include <span>

#include "attendance/OpenEndedAbsenceThread.h"

struct CCommandSpec;
class CAreaContext;

// The attendance area's one entry: the conflicts window and its command, the Employee
// Attendance Record and the employee window's Attendance command. `links` joins the
// open-ended absence update to the application (its main window defaults to the
// context's); start-up also makes StartOpenEndedAbsenceUpdate the handler of message
// 0x46B and ForgetOpenAttendanceRecord part of closing an employee's windows.
void RegisterAttendanceArea(CAreaContext& context, const CAbsenceUpdateLinks& links);

// The area's main-frame commands, one row each (attendance/AttendanceCommands.inc).
std::span<const CCommandSpec> AttendanceCommands();
