#pragma once

#include "employee/CaseRecordDlg.h"
#include "employee/CaseworkSets.h"

// "Enter Details" for one grievance of the employee of the active employee window: its
// date (the key date) and details, who is to act on it and by when (the diary action's
// date), what was done and follow-up notes.
class CGrievanceDlg : public CCaseRecordDlg, public TRecordEntry<CGrievanceDlg, CGrievanceSet> {
public:
    enum : int {
        IDD = 169,
        IDC_DETAILS = 1089,
        IDC_FOLLOWUP = 1090,
        IDC_ACTION_DESCRIPTION = 1091,
        IDC_CLOSED = 1092,
        IDC_GRIEVANCE_DATE = 1093,
        IDC_ACTIONED_BY = 1094,
        IDC_ACTION_DATE = 1095,
        IDC_GRIEVANCE_DATE_BUTTON = 1213,
        IDC_ACTIONED_BY_BUTTON = 1214,
        IDC_ACTION_DATE_BUTTON = 1215,
    };

    explicit CGrievanceDlg(QWidget* parent = nullptr);

private:
    TRecordFields<CGrievanceSet> m_fields;
};

// The fields of a grievance: the columns of [e-griev] (less the employee's) and the dialog's
// controls, in the dialog's order.
const RecordFields<CGrievanceSet>& GrievanceFields();

inline const QString kGrievanceDetailsRequiredMessage = QStringLiteral("Details must be entered.");
