#pragma once

#include "employee/EmpPageBase.h"

// The "Medical Details" page of the employee window: the employee's doctor and surgery,
// and free medical notes. Its fields are declared with the employee's columns
// (EmployeeFields.cpp).
class CMedicalPage : public CEmpPageBase {
public:
    enum : int {
        IDD = 327,
        IDC_DOCTOR_GROUP = 1272,
        IDC_DOCTORS_NAME = 1449,
        IDC_PHONE1 = 1450,
        IDC_PHONE2 = 1444,
        IDC_SURGERY_ADDRESS1 = 1442,
        IDC_SURGERY_ADDRESS2 = 1443,
        IDC_SURGERY_ADDRESS3 = 1451,
        IDC_SURGERY_POSTCODE = 1453,
        IDC_NOTES_GROUP = 1283,
        IDC_MEDICAL_NOTES = 1084,
    };

    explicit CMedicalPage(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
