#pragma once

#include "employee/EmpPageBase.h"

// The "Next Of Kin" page of the employee window: two next of kin with their relationship,
// address and phones. A first address line completes itself from the other next of kin's
// or the employee's own, and Return there copies the rest of the matching address. Its
// fields are declared with the employee's columns (EmployeeFields.cpp).
class CNextOfKinPage : public CEmpPageBase {
public:
    enum : int {
        IDD = 134,
        IDC_NOK1_GROUP = 1292,
        IDC_NOK1_NAME = 1049,
        IDC_NOK1_REL = 1050,
        IDC_NOK1_ADDRESS1 = 1051,
        IDC_NOK1_ADDRESS2 = 1017,
        IDC_NOK1_ADDRESS3 = 1052,
        IDC_NOK1_HOME_PHONE = 1011,
        IDC_NOK1_WORK_PHONE = 1012,
        IDC_NOK2_GROUP = 1293,
        IDC_NOK2_NAME = 1074,
        IDC_NOK2_REL = 1035,
        IDC_NOK2_ADDRESS1 = 1016,
        IDC_NOK2_ADDRESS2 = 1020,
        IDC_NOK2_ADDRESS3 = 1018,
        IDC_NOK2_HOME_PHONE = 1013,
        IDC_NOK2_WORK_PHONE = 1014,
    };

    explicit CNextOfKinPage(QWidget* parent = nullptr);

    // Set by Backspace or Delete in a first address line: the change that follows is not completed.
    bool m_bCompletionSuppressed = false;

    void OnChangeNok1Address1();
    void OnChangeNok2Address1();
    void CompleteAddressLine(int id);

protected:
    void OnControlsBuilt() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Return in a first address line: copies lines 2 and 3 of the address it matches.
    void CopyMatchingLines(int line1Id);

    bool m_bCompleting = false;
};
