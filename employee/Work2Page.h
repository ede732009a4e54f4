#pragma once

#include "employee/EmpPageBase.h"

// The "Work 2" page of the employee window: which days of the week the employee works and
// how much of each, the payroll number and whether the employee goes to the payroll, and
// how the employee was recruited at what cost. Its fields are declared with the employee's
// columns (EmployeeFields.cpp).
class CWork2Page : public CEmpPageBase {
public:
    enum : int {
        IDD = 329,
        IDC_DAYS_GROUP = 1460,
        IDC_MONDAY = 1453,
        IDC_TUESDAY = 1454,
        IDC_WEDNESDAY = 1455,
        IDC_THURSDAY = 1456,
        IDC_FRIDAY = 1457,
        IDC_SATURDAY = 1458,
        IDC_SUNDAY = 1459,
        IDC_PAYROLL_GROUP = 1468,
        IDC_INCLUDE_IN_PAYROLL = 1474,
        IDC_PAYROLL_NUMBER = 1473,
        IDC_RECRUITMENT_GROUP = 1538,
        IDC_HOW_RECRUITED = 1011,
        IDC_RECRUITMENT_COST = 1056,
    };

    explicit CWork2Page(QWidget* parent = nullptr);

    // The five working-day choices ("Yes", "No", "3/4 Day", "1/2 Day", "1/4 Day").
    QString m_strChoices[5];

    bool OnSetActive() override;
    bool OnWizardBack() override;
    void CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy) override;

    void OnIncludeInPayroll();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

inline const QString kPayrollNumberRequiredMessage = QStringLiteral("A Payroll Number must be entered.");
inline const QString kPayrollNumberInUseMessage = QStringLiteral("This Payroll Number is in use by another employee.");
inline const QString kPayrollNumberDeletedMessage =
    QStringLiteral("This Payroll Number is in use by a deleted employee that has not yet been exported to the Payroll system.");
inline const QString kInvalidValueMessage = QStringLiteral("Invalid value.");
