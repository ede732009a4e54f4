#pragma once

#include "employee/CaseRecordDlg.h"
#include "employee/CaseworkSets.h"

// "Enter Details" for one appraisal review of the employee of the active employee window:
// the review date (the key date), who reviewed, the next review (the diary action's date),
// notes, an action plan and Closed. Only a new appraisal is held to the employee's join and
// leaving dates.
class CAppraisalReviewDlg : public CCaseRecordDlg, public TRecordEntry<CAppraisalReviewDlg, CAppraisalSet> {
public:
    enum : int {
        IDD = 168,
        IDC_NOTES = 1084,
        IDC_CLOSED = 1092,
        IDC_REVIEW_DATE = 1096,
        IDC_REVIEWER = 1097,
        IDC_NEXT_REVIEW = 1098,
        IDC_ACTION_PLAN = 1099,
        IDC_REVIEW_DATE_BUTTON = 1213,
        IDC_NEXT_REVIEW_BUTTON = 1214,
    };

    explicit CAppraisalReviewDlg(QWidget* parent = nullptr);

private:
    TRecordFields<CAppraisalSet> m_fields;
};

// The fields of an appraisal review: the columns of [e-appraisal] (less the employee's) and
// the dialog's controls, in the dialog's order.
const RecordFields<CAppraisalSet>& AppraisalFields();

inline const QString kReviewerRequiredMessage = QStringLiteral("Reviewed by must be entered.");
