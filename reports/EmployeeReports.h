#pragma once

#include "reportengine/ReportView.h"

// The employee record and its job and pay listings on the report kit. Every employee they
// print is one the signed-on user may see, chosen in SQL; pay amounts, grades and bands
// print as "********" for a profile that hides salary amounts.
//
//   command  view class      form  title
//   32840    CRepEmployee    270   "Employee Details Report"   (also for the open employee)
//   32837    CRepEmployment  263   "Employment Details Report" (landscape)
//   32897    CRepJobs        335   "Job Details Report"        (landscape)
//   32812    CRepPay         232   "Pay Details Report"        (landscape)

// The Employee Details report: the record of one employee, or of every employee of a
// department and location, section by section, each employee on pages of its own.
class CRepEmployee : public CReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepEmployee, 270)
    enum : int {
        IDC_SELECT_ALL = 9,
        IDC_CLEAR_ALL = 10,
        IDC_LEAVERS = 1149,
        IDC_CURRENT_EMPLOYEE = 1251,
        IDC_BY = 1252,
        IDC_EMPLOYEE_NAME = 1253,
        IDC_SHOW_ALL = 1262,
        IDC_SHOW_ONLY = 1263,
    };
    // The sections in the order they are written.
    enum class ESection {
        Main,
        Address,
        NextOfKin,
        Medical,
        Work,
        Bank,
        Benefits,
        Benefits2,
        Appraisal,
        Absence,
        CarHistory,
        Disciplinary,
        Grievance,
        JobHistory,
        PayHistory,
        Notes,
        Training,
        Qualifications,
        Leaver,
        Holidays,
        Documents,
    };
    static constexpr int kSectionCount = 21;
    // The employees read and written at a time: enough for each query of a block to read its
    // rows in a few milliseconds, so few that a report's queries stay few.
    static constexpr int kEmployeesPerBlock = 400;
    // A section's box on the form.
    static int SectionBox(ESection section);
    // Whether the signed-on user's profile lets the section be printed.
    static bool IsSectionAllowed(ESection section);

    void OnCurrentEmployee();
    void OnBy();
    void OnShowAllDetails();
    void OnShowOnly();
    void OnSelectAll();
    void OnClearAll();

    // The employee the view was opened for (0: none).
    long CurrentEmployee() const { return m_nCurrentEmployee; }

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;

private:
    void ArrangeSectionBoxes();

    long m_nCurrentEmployee = 0;
};

// One line for each employee with a job: the latest post, the pay and grade in force today.
class CRepEmployment : public CReportView {
    KESTRO_REPORT_VIEW(CRepEmployment, 263)
};

// The job rows in force today, or with history from a start date, each with the pay in force.
class CRepJobs : public CReportView {
    KESTRO_REPORT_VIEW(CRepJobs, 335)
    enum : int { IDC_SHOW_HISTORY = 1149, IDC_INCLUDE = 1150 };
    void OnShowHistory();

protected:
    CRepJobs(const CReportFormSpec& spec, const QString& historyCaption, QWidget* parent);
    void InitialiseForm() override;
    bool ChecksDates() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

// The pay-history rows in force today, or with history from a start date, each with the job
// in force. The same form and writer as the Job Details report, told apart by its form id.
class CRepPay : public CRepJobs {
public:
    enum : int { IDD = 232 };
    explicit CRepPay(QWidget* parent = nullptr);
};
