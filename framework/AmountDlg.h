#pragma once

#include "platform/ui/Dialog.h"

// Asks for one amount of money, 0 to 9999999.99 with at most two decimals. The caller
// sets m_amount to the starting value and reads it back after OK.
class CAmountDlg : public CDialog {
public:
    enum : int { IDD = 415, IDC_AMOUNT = 1267, IDC_MESSAGE = 1491 };

    // A string id of 0 keeps the dialog's own caption or message.
    explicit CAmountDlg(QWidget* parent = nullptr, unsigned captionId = 0, unsigned messageId = 0);

    double m_amount = 0.0;
    unsigned m_captionId = 0;
    unsigned m_messageId = 0;

    static inline const QString kTwoDecimalsMessage = QStringLiteral("Please enter a value with only 2 decimal places.");

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
