#pragma once

#include "employee/EmpPageBase.h"
#include "employee/EmpView.h"
#include "employee/EmployeeMessages.h" // the manager named who does not exist

// The "Work" page of the employee window: the terms of employment (date commenced, fixed
// term, employment type, holidays, extension, e-mail, reports to, department and location,
// security level) beside the current post, pay, shift, hours and band, shown read-only.
// Its save checks tie these to the job and pay history and to the user's own rights, and a
// changed fixed-term end ends the latest job and pay rows on the new date. Its fields are
// declared with the employee's columns (EmployeeFields.cpp); the page exchanges the two dates
// and the manager's id itself, as its rules for them need.
class CWorkPage : public CEmpPageBase, public CEmpPageFields {
public:
    enum : int {
        IDD = 147,
        IDC_TERMS_GROUP = 1284,
        IDC_DATE_COMMENCED = 1055,
        IDC_DATE_COMMENCED_BUTTON = 1213,
        IDC_SERVICE = 1477,
        IDC_FIXED_TERM = 1539,
        IDC_FIXED_TERM_END = 1542,
        IDC_FIXED_TERM_END_BUTTON = 1540,
        IDC_EMPLOY_TYPE = 1034,
        IDC_SHIFT = 1425,
        IDC_WORKING_HOURS = 1478,
        IDC_HOLIDAYS = 1057,
        IDC_EXTENSION = 1014,
        IDC_CONTACT_GROUP = 1176,
        IDC_COMPANY_EMAIL = 1015,
        IDC_REPORTS_TO = 1355,
        IDC_REPORTS_TO_BUTTON = 1353,
        IDC_DEPARTMENT = 1199,
        IDC_LOCATION = 1203,
        IDC_SECURITY_LEVEL = 1060,
        IDC_SECURITY_SPIN = 1071,
        IDC_POST = 1117,
        IDC_PAY = 1106,
        IDC_PAY_PERIOD = 1119,
        IDC_SALARY_BAND = 1498,
        IDC_LABEL_SHIFT = 1426,
        IDC_LABEL_HOURS = 1479,
        IDC_LABEL_POST = 1179,
        IDC_LABEL_PAY = 1180,
        IDC_LABEL_BAND = 1507,
    };

    explicit CWorkPage(QWidget* parent = nullptr);

    QString m_strReportsToName;
    QString m_strShift;
    QString m_strSalaryBand;
    bool m_bFixedTerm = false;
    bool m_bReportsToChanged = false;
    bool m_bDateCommencedChanged = false;
    QString m_strPayPeriod;
    QString m_strPost;
    QString m_strPay;
    double m_dWorkingHours = 0;
    // The fixed-term end edit has been typed in, or given a date by its calendar, since
    // the page last loaded it.
    bool m_bFixedTermEndModified = false;
    // The date commenced as loaded from the record.
    QString m_strLoadedDateCommenced;

    bool OnSetActive() override;
    bool OnWizardBack() override;
    void SaveToRecord() override;
    void LoadFromRecord(CEmpDoc* document) override;
    void CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy) override;
    void ShowPageControls() override;
    std::optional<QVariant> EnteredValue(const QString& field) const override;

    void ShowLengthOfService();
    void OnDateCommencedButton();
    void OnFixedTermEndButton();
    void OnReportsToButton();
    void OnFixedTerm();
    void OnChangeReportsTo();
    void OnChangeDateCommenced();

protected:
    void OnControlsBuilt() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void OnFocusLost(int id) override;
    void MarkFieldChanged() override { MarkEmployeeChangedAfterInit(); }

private:
    void SetReportsToTip(const QString& name);
    void SaveChecks(CDataExchange* pDX);
};

inline const QString kInvalidHolidaysMessage = QStringLiteral("Invalid number of holidays.");
inline const QString kFixedTermJobMessage = QStringLiteral("Fixed term end date must be after the start of current job record.");
inline const QString kFixedTermPayMessage = QStringLiteral("Fixed term end date must be after the start of current pay record.");
inline const QString kDateCommencedQuestion =
    QStringLiteral("Date Commenced is 30 days or more from current date.  Do you wish to continue?");
inline const QString kSecurityLevelMessage =
    QStringLiteral("Security level must be greater than or equal to your own security level of %1.");
inline const QString kDeptLocAccessMessage = QStringLiteral("You do not have access to this department/location combination.");
inline const QString kReportsToSelfMessage =
    QStringLiteral("Invalid employee ID. Employee cannot report to themselves. Enter 0 or a valid employee ID.");
inline const QString kFixedTermOrderMessage =
    QStringLiteral("The employee start date must be before the Fixed Term Employment end date.");
