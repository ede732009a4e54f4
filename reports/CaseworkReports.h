#pragma once

#include "reportengine/ReportView.h"

// The casework reports: the disciplinary actions and the grievances dated within the range,
// each under its employee, with the case's texts after it. Only employees the signed-on
// user may see are listed, and no case at all when the user's profile hides the employee
// window's page of those cases.
//
//   command  view class         form  title
//   32868    CRepDisciplinary   297   "Disciplinary Report"
//   32864    CRepGrievance      296   "Grievance Report"

class CRepDisciplinary : public CReportView {
    KESTRO_REPORT_VIEW(CRepDisciplinary, 297)

public:
    enum : int { IDC_CASE_LEAVERS = 1391 };
};

class CRepGrievance : public CReportView {
    KESTRO_REPORT_VIEW(CRepGrievance, 296)

public:
    enum : int { IDC_CASE_LEAVERS = 1391 };
};

// The casework summaries: how many cases fall in the range, for the company or for each
// department or location of the employees concerned, with each one's share.
//
//   command  view class                form  title
//   32869    CRepDisciplinarySummary   300   "Disciplinary Summary Report"
//   32866    CRepGrievanceSummary      299   "Grievance Summary Report"

class CRepDisciplinarySummary : public CReportView {
    KESTRO_REPORT_VIEW(CRepDisciplinarySummary, 300)

public:
    enum : int { IDC_CASE_LEAVERS = 1391 };
};

class CRepGrievanceSummary : public CReportView {
    KESTRO_REPORT_VIEW(CRepGrievanceSummary, 299)

public:
    enum : int { IDC_CASE_LEAVERS = 1391 };
};
