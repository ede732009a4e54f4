#pragma once

#include "employee/CaseRecordDlg.h"

class CBenefitSet;

// "Enter Details" for one benefit period of the employee of the active employee window:
// which benefit, from when (the key date) to when (the diary action's date), how many and
// of what annual value.
class CBenefitDlg : public CCaseRecordDlg, public TRecordEntry<CBenefitDlg, CBenefitSet> {
public:
    enum : int {
        IDD = 167,
        IDC_NUMBER = 1006,
        IDC_VALUE = 1007,
        IDC_SPIN = 1066,
        IDC_NOTES = 1084,
        IDC_BENEFIT = 1086,
        IDC_START = 1087,
        IDC_END = 1088,
        IDC_START_BUTTON = 1213,
        IDC_END_BUTTON = 1214,
    };

    explicit CBenefitDlg(QWidget* parent = nullptr);

    QString m_strBenefit;
    QString m_strNotes;
    int m_nNumber = 0;
    double m_dValue = 0;

protected:
    bool OnInitDialog() override;
    void FillLists() override;
    void ExchangeFields(CDataExchange* pDX) override;
    void CheckFields(CDataExchange* pDX) override;
    void CopyFields(CCaseworkSet& set, bool save) override;
};

inline const QString kInvalidAnnualValueMessage = QStringLiteral("Please enter a valid annual value.");
