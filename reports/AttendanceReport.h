#pragma once

#include "reportengine/ReportView.h"

// The Employee Attendance report: for the open employee, or for every employee of a
// department and location that the signed-on user may see, the holidays, course bookings
// and absences that begin in the range, merged in date order, then a summary of the days.
// Each employee starts a page of its own.
//
//   command  view class       form  title
//   32839    CRepAttendance   266   "Employee Attendance Report"  (also for the open employee)
class CRepAttendance : public CReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepAttendance, 266)
    enum : int { IDC_ATT_LEAVERS = 1149, IDC_ATT_CURRENT = 1251, IDC_ATT_BY = 1252, IDC_ATT_NAME = 1253 };

    void OnCurrentEmployee();
    void OnBy();
    // The employee the view was opened for (0: none).
    long CurrentEmployee() const { return m_nCurrentEmployee; }

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;

private:
    long m_nCurrentEmployee = 0;
};
