#pragma once

#include "platform/ui/Dialog.h"

class CLookupCombo;

// "Rejection Reason": asked before applicants are rejected; choosing a reason is optional,
// Cancel tells the caller not to go on.
class CVXRejectionReasonDlg : public CDialog {
public:
    enum : int { IDD = 424, IDC_REASON = 1670 };
    explicit CVXRejectionReasonDlg(QWidget* parent = nullptr);

    // The reason chosen; empty when none was.
    QString m_strReason;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CLookupCombo* m_pReasons = nullptr;
};
