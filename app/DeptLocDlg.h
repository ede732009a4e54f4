#pragma once

#include "framework/BaseWindows.h"

class CLookupCombo;

enum : int { IDC_ACCESS_DEPT = 1199, IDC_ACCESS_LOC = 1203 };

// Adds one department/location access row to a user (dialog 246). The caller gives it the
// user dialog's access list and, on OK, reads the two codes.
class CDeptLocDlg : public CBaseDialog {
public:
    explicit CDeptLocDlg(QWidget* parent = nullptr);

    QString m_strDeptCode;
    QString m_strLocCode;
    CListCtrlEX* m_pAccessList = nullptr;
    CLookupCombo* m_pLocCombo = nullptr;
    CLookupCombo* m_pDeptCombo = nullptr;

protected:
    void InitControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // OK is the plain dialog's: the data exchange, then the dialog closes.
    void OnOK() override { CDialog::OnOK(); }
};
