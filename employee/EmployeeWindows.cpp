#include "EmployeeWindows.h"

#include "employee/EmpSelectView.h"

CEmpSelectView* CreateEmpSelectView(const QString& mode, const QString& title, QWidget* frame)
{
    // The view sets itself up in its OnInitialUpdate, when the template has it in its frame.
    return new CEmpSelectView(mode, title, frame);
}

CEmployeeLookupHooks& EmployeeLookupHooks()
{
    static CEmployeeLookupHooks hooks;
    return hooks;
}
