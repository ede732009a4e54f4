#pragma once

#include "employee/CaseRecordDlg.h"
#include "employee/CaseworkSets.h"

// "Enter Details" for one disciplinary case of the employee of the active employee
// window: the action date (the key date), the problem, the type of action, an appeal (its
// date is the diary action's) and follow-up.
class CDisciplinaryDlg : public CCaseRecordDlg, public TRecordEntry<CDisciplinaryDlg, CDiscipSet> {
public:
    enum : int {
        IDD = 172,
        IDC_DESCRIPTION = 1090,
        IDC_ACTION = 1091,
        IDC_CLOSED = 1092,
        IDC_APPEAL_DATE = 1108,
        IDC_ACT_DATE = 1112,
        IDC_ACT_TYPE = 1113,
        IDC_APPEAL_NOTES = 1114,
        IDC_FOLLOWUP = 1115,
        IDC_ACT_DATE_BUTTON = 1213,
        IDC_APPEAL_DATE_BUTTON = 1214,
    };

    explicit CDisciplinaryDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FillLists() override;

private:
    TRecordFields<CDiscipSet> m_fields;
};

// The fields of a disciplinary case: the columns of [e-discipline] (less the employee's) and
// the dialog's controls, in the dialog's order.
const RecordFields<CDiscipSet>& DisciplinaryFields();

inline const QString kProblemRequiredMessage = QStringLiteral("Problem description must be entered.");
