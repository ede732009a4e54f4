#pragma once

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
