#pragma once

#include <span>

#include "employee/EmployeeLookupRules.h"

#include <QString>

#include <functional>

class CEmpSelectView;
class QWidget;

// The employee area's windows as the main frame opens them, and what they need of windows
// built elsewhere.

// ---- the lookup window -------------------------------------------------------------------------

// The two commands that open it, with their window titles and modes.
enum : unsigned { ID_EMPLOYEE_LOOKUP_OPEN = 32789, ID_EMPLOYEE_LOOKUP_HOLIDAY = 32804 };
inline const QString kEmployeeMaintenanceTitle = QStringLiteral(" Open ");
inline const QString kHolidayCardSelectTitle = QStringLiteral("Holiday Card - Select Employee");

// The view of a new lookup window (window kind WindowKind::EmpSelectView), in `frame`. `mode` is
// kLookupModeOpen (Employee Maintenance) or kLookupModeHoliday (Holiday Card); `title` the
// window title of the command. The view sets itself up in OnInitialUpdate.
CEmpSelectView* CreateEmpSelectView(const QString& mode, const QString& title, QWidget* frame);

// ---- what the lookup needs of other windows ----------------------------------------------------

struct CEmployeeLookupHooks {
    // Opens the employee window on an employee, no page chosen (Select in mode "OPEN").
    std::function<void(long empId)> openEmployee;
    // Opens an employee's holiday card (Select in mode "HOLIDAY", once access is checked).
    std::function<void(long empId)> openHolidayCard;
};
CEmployeeLookupHooks& EmployeeLookupHooks();

// The employee lookup sheet run modally with the caption "Employee Lookup" (its lookup
// mode): true and the chosen employee's id after Select, false when it was cancelled.
bool RunEmployeeLookup(QWidget* parent, long* empId);

// ---- the employee window -----------------------------------------------------------------------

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
