#pragma once

#include "reportengine/ReportView.h"

// The holiday lists: the holidays of the employees the signed-on user may see, by working
// day or by employee, each a criteria form on the report kit.
//
//   command  view class                 form  title
//   32871    CRepHolidayListDate        303   "Holiday List by Date"
//   32854    CRepHolidayListEmployee    302   "Holiday List by Employee"

// For every working day of the range, one line for each holiday that covers it.
class CRepHolidayListDate : public CReportView {
    KESTRO_REPORT_VIEW(CRepHolidayListDate, 303)
    enum : int { IDC_DATE_LEAVERS = 1391 };
};

// The holidays that start in the range, grouped by employee with a sub-total each, sorted
// by employee id or name, the narrative optionally under each holiday.
class CRepHolidayListEmployee : public CReportView {
    KESTRO_REPORT_VIEW(CRepHolidayListEmployee, 302)
    enum : int { IDC_EMP_LEAVERS = 1391, IDC_SORT_ID = 1392, IDC_SORT_NAME = 1393, IDC_NARRATIVE = 1389 };

protected:
    void InitialiseForm() override;
};
