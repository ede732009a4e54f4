#pragma once

#include "employee/CaseRecordDlg.h"

class CGrievanceSet;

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

    QString m_strDetails;
    QString m_strActionedBy;
    QString m_strActionDescription;
    QString m_strFollowUp;

protected:
    void ExchangeFields(CDataExchange* pDX) override;
    void CheckFields(CDataExchange* pDX) override;
    void CopyFields(CCaseworkSet& set, bool save) override;
};

inline const QString kGrievanceDetailsRequiredMessage = QStringLiteral("Details must be entered.");
