#pragma once

#include "employee/CaseRecordDlg.h"
#include "employee/CaseworkSets.h"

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

protected:
    bool OnInitDialog() override;
    void FillLists() override;
    void NewRowValues() override;
    void CheckFields(CDataExchange* pDX) override;

private:
    TRecordFields<CBenefitSet> m_fields;
};

// The fields of a benefit period: the columns of [e-benefit] (less the employee's) and the
// dialog's controls, in the dialog's order.
const RecordFields<CBenefitSet>& BenefitFields();

inline const QString kInvalidAnnualValueMessage = QStringLiteral("Please enter a valid annual value.");
// Said when a benefit is saved with no benefit chosen: the list offers none until one is defined.
inline const QString kBenefitRequiredMessage = QStringLiteral("A Benefit must be defined using the Table Maintenance.");
