#pragma once

#include "employee/EmpPageBase.h"

// The "Bank" page of the employee window: the bank, its address and the account. Its
// fields are declared with the employee's columns (EmployeeFields.cpp).
class CBankPage : public CEmpPageBase {
public:
    enum : int {
        IDD = 164,
        IDC_BANK_GROUP = 1318,
        IDC_BANK_NAME = 1075,
        IDC_BANK_ADDRESS1 = 1076,
        IDC_BANK_ADDRESS2 = 1053,
        IDC_BANK_ADDRESS3 = 1077,
        IDC_BANK_POSTCODE = 1078,
        IDC_ACCOUNT_GROUP = 1438,
        IDC_SORT_CODE = 1079,
        IDC_ACCOUNT_CODE = 1080,
        IDC_ACCOUNT_NAME = 1437,
    };

    explicit CBankPage(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void MarkFieldChanged() override { MarkEmployeeChangedAfterInit(); }
};
