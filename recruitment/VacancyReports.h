#pragma once

#include "recruitment/RecruitmentEOReports.h"

// The vacancy reports on the equal-opportunities criteria form: the details of each chosen
// vacancy, section by section, each vacancy on pages of its own.
//
//   command  view class                 form  title
//   32973    CVXReportVacancyDetails    487   "Recruitment Vacancy Details Report"

class CVXReportVacancyDetails : public CVXEOReportView {
    KESTRO_REPORT_VIEW(CVXReportVacancyDetails, 487)

public:
    enum : int {
        IDC_SHOW_MAIN = 1677,
        IDC_SHOW_ADVERTS = 1671,
        IDC_SHOW_COSTS = 1678,
        IDC_SHOW_APPLICANTS = 1679,
        IDC_SHOW_ACTIONS = 1674,
        IDC_SHOW_DOCUMENTS = 1675,
        // The form's own buttons (the date pickers hold 1213 and 1214 on this kit).
        IDC_SELECT_ALL = 1680,
        IDC_CLEAR_ALL = 1681,
    };
    // "Select All" and "Clear All": the six sections' boxes.
    void SetAllSections(bool on);

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;
};

// For each vacancy with applicants that meet the criteria: its summary, and on request the
// shares of its applicants by sex, disability and origin, and its applicants with their
// costs.
//
//   command  view class                 form  title
//   32972    CVXReportVacancySummary    486   "Recruitment Vacancy Summary Report"
class CVXReportVacancySummary : public CVXEOReportView {
    KESTRO_REPORT_VIEW(CVXReportVacancySummary, 486)

public:
    enum : int { IDC_EQUAL_OPPS = 1663, IDC_APPLICANT_SUMMARY = 1672, IDC_APPLICANT_NAME = 1673 };
    // "Applicant Summary": the names box is for it alone.
    void OnApplicantSummary();

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;
};
