#pragma once

#include "employee/EmpPageBase.h"
#include "employee/EmpView.h"

// The "Address" page of the employee window: home address, phones, e-mail, driving
// licence and car. The licence number and car registration are kept only while their box
// is ticked. Its fields are declared with the employee's columns (EmployeeFields.cpp).
class CAddressPage : public CEmpPageBase, public CEmpPageFields {
public:
    enum : int {
        IDD = 133,
        IDC_ADDRESS_GROUP = 1272,
        IDC_ADDRESS1 = 1042,
        IDC_ADDRESS2 = 1043,
        IDC_ADDRESS3 = 1044,
        IDC_ADDRESS4 = 1045,
        IDC_ADDRESS5 = 1046,
        IDC_POSTCODE = 1047,
        IDC_HOME_STATUS = 1033,
        IDC_CONTACT_GROUP = 1283,
        IDC_HOME_PHONE = 1048,
        IDC_MOBILE = 1049,
        IDC_HOME_EMAIL = 1036,
        IDC_DRIVING_LICENCE = 1020,
        IDC_LICENCE_NUMBER = 1037,
        IDC_CAR_OWNER = 1021,
        IDC_CAR_REG = 1038,
    };

    explicit CAddressPage(QWidget* parent = nullptr);

    void SaveToRecord() override;
    void CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy) override;
    std::optional<QVariant> EnteredValue(const QString& field) const override;

    void OnCarOwner();
    void OnDrivingLicence();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};
