#pragma once

#include <span>

struct CCommandSpec;
class CAreaContext;

// The employee area at start-up: the employee window (RegisterEmployeeWindows), the employee
// lookup's window kind and its two commands (Employee Maintenance, Holiday Card), what the
// lookup opens, and the employee lookup that other areas' dialogs choose an employee with.
void RegisterEmployeeArea(CAreaContext& context);

// The area's main-frame commands, one row each (employee/EmployeeCommands.inc).
std::span<const CCommandSpec> EmployeeCommands();

// The employee window alone: installs the view and document factories of the employee
// template (WindowKind::EmpView/EmpDoc), the pages built so far, the New Employee command
// (32788), and the hooks through which the shared pages reach the active employee window
// (AppHooks: activeEmployeeId, requestEmployeeClose, saveEmployee) and the currency edits'
// "the employee has changed". The window's own commands (Save, Cancel, Delete Employee,
// Previous/Next, Holiday Card, Attendance, the employee reports, Diary) are answered by the
// employee view itself while it is the active window.
void RegisterEmployeeWindows(CAreaContext& context);
