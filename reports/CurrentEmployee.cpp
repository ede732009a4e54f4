/*
 * Looks up the given employee's name under the user's access rule, then sets the name text and
 * both radios.
 */
#include "reports/CurrentEmployee.h"

#include "reportengine/ReportView.h"

bool ShowCurrentEmployee(CReportView& form, long empId, int nameId, int currentId, int byId)
{
    QString name;
    if (empId != 0) {
        CReportSql sql;
        sql.And(QStringLiteral("[Employee].[empid] = ?"), {qlonglong(empId)});
        sql.Access();
        CReportView::RunQuery(QStringLiteral("SELECT [Surname], [Firstname] FROM [Employee]") + sql.Where(), sql.Values(),
                              [&](const CReportRow& q) {
                                  name = QString::number(empId) + QStringLiteral(" - ") + q.Text(0) + QStringLiteral(", ")
                                      + q.Text(1);
                              });
    }
    // Depends on the id alone: if the query yields no row, the radio is still chosen and the name
    // stays empty.
    const bool current = empId != 0;
    form.SetDlgItemText(nameId, current ? name : QStringLiteral("None"));
    form.EnableItem(nameId, current);
    form.EnableItem(currentId, current);
    // Both radios must be set before returning, since InitialiseForm's handlers test them.
    form.CheckDlgButton(currentId, current ? 1 : 0);
    form.CheckDlgButton(byId, current ? 0 : 1);
    return current;
}
