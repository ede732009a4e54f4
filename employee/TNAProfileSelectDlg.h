#pragma once

#include "platform/ui/Dialog.h"

// "New Training Profile": picks one training-needs profile in use for the employee; the
// caller reads the name chosen after OK and gives the employee the profile's needs.
class CTNAProfileSelectDlg : public CDialog {
public:
    enum : int { IDD = 407, IDC_PROFILE = 1205 };

    explicit CTNAProfileSelectDlg(QWidget* parent = nullptr);

    // The profile chosen; empty until OK.
    QString m_strProfile;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

inline const QString kTNAProfileRequiredMessage = QStringLiteral("Please select a TNA Profile.");
