#pragma once

#include "employee/EmpPageBase.h"
#include "employee/EmpView.h"

// The "Main" page of the employee window: the employee's id, names and personal details.
// It checks them on save (required names, the NI number, the date of birth and the
// under-16 warning, an id the payroll export still holds) and shows only the id and names
// to a user who may not see the employee's details. Its fields are declared with the
// employee's columns (EmployeeFields.cpp); the page exchanges the dependants, the id and the
// date of birth itself, so that its checks keep their order, and the sex's two buttons.
class CMainPage : public CEmpPageBase, public CEmpIdField, public CEmpPageFields {
public:
    enum : int {
        IDD = 132,
        IDC_ID_GROUP = 1272,
        IDC_EMPID = 1142,
        IDC_SURNAME = 1010,
        IDC_FORENAME = 1038,
        IDC_OTHER_NAMES = 1039,
        IDC_KNOWN_AS = 1412,
        IDC_TITLE = 1015,
        IDC_DOB = 1013,
        IDC_DOB_BUTTON = 1212,
        IDC_AGE = 1436,
        IDC_MALE = 1031,
        IDC_FEMALE = 1032,
        IDC_DETAILS_GROUP = 1221,
        IDC_NINO = 1040,
        IDC_STATUS = 1041,
        IDC_DEPENDANTS = 1034,
        IDC_DEPENDANTS_SPIN = 1066,
        IDC_NATIONALITY = 1016,
        IDC_ETHNIC = 1019,
        IDC_RELIGION = 1022,
        IDC_DISABLED = 1020,
        IDC_REGNO = 1035,
        IDC_LABEL_EMPID = 1273,
        IDC_LABEL_SURNAME = 1274,
        IDC_LABEL_FORENAME = 1275,
        IDC_LABEL_KNOWN_AS = 1413,
        IDC_FIRST_DETAIL_LABEL = 1222,
        IDC_LAST_DETAIL_LABEL = 1231,
    };

    explicit CMainPage(QWidget* parent = nullptr);

    // Set once the under-16 warning has been shown; it is shown once in the page's life.
    bool m_bUnder16Warned = false;
    // The forename as last loaded or typed: the known-as name follows it.
    QString m_strPreviousForename;

    bool OnSetActive() override;
    void SaveToRecord() override;
    void LoadFromRecord(CEmpDoc* document) override;
    void CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy) override;
    void ShowPageControls() override;

    // What the employee window reads of the page.
    long GetEmployeeIdField() const override;
    void SetEmployeeIdField(long id) override;
    std::optional<QVariant> EnteredValue(const QString& field) const override;

    void ShowAge();
    void OnDisabled();
    void OnDobButton();
    void OnSelchangeTitle();
    void OnChangeForename();

protected:
    void OnControlsBuilt() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void OnFocusLost(int id) override;
    bool IsWithheldFromDesign(int id) const override;
    // A change marks the employee only while the page shows the window's employee.
    void MarkFieldChanged() override;

private:
    bool IsRestricted() const;
};

inline const QString kSurnameRequiredMessage = QStringLiteral("Surname must be entered.");
inline const QString kForenameRequiredMessage = QStringLiteral("Forename must be entered.");
inline const QString kNINumberMessage = QStringLiteral("NI number must be entered in the format, AANNNNNNA.");
inline const QString kPayrollExportIdMessage =
    QStringLiteral("The employee ID is in use by the Payroll export. Please select another ID.");
inline const QString kInvalidDobMessage = QStringLiteral("Invalid DOB.");
inline const QString kInvalidSurnameMessage = QStringLiteral("Invalid surname.");
