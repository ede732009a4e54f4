#pragma once

class CReportView;

// The current employee of a report form opened from an employee's window. The name control
// reads "<id> - <Surname>, <Firstname>", naming the employee only when the signed-on user may
// see them ("None" without a current employee); the current-employee radio is chosen when
// there is one, the by-criteria radio otherwise. True when there is a current employee.
bool ShowCurrentEmployee(CReportView& form, long empId, int nameId, int currentId, int byId);
