#include "EmployeeWindows.h"

#include "employee/EmpSelectSheet.h"
#include "employee/EmpSelectView.h"
#include "platform/ui/MessageBox.h"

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

bool RunEmployeeLookup(QWidget* parent, long* empId)
{
    CEmpSelectSheet lookup(QStringLiteral("Employee Lookup"), parent);
    lookup.m_bModalLookup = true;
    if (lookup.DoModal() != IDOK)
        return false;
    bool ok = false;
    const long chosen = lookup.m_strChosenEmployee.toLong(&ok);
    if (!ok)
        return false;
    if (empId)
        *empId = chosen;
    return true;
}
