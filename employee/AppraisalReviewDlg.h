#pragma once

#include "employee/CaseRecordDlg.h"

class CAppraisalSet;

// "Enter Details" for one appraisal review of the employee of the active employee window.
// Only a new appraisal is held to the employee's join and leaving dates.
class CAppraisalReviewDlg : public CCaseRecordDlg {
    Q_OBJECT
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

    static bool AddEntry(CAppraisalSet* pSet);
    static bool UpdateEntry(CAppraisalSet* pSet);

    bool TransferRecord(bool bSave) override;

    QString m_strReviewDate;
    QString m_strReviewer;
    QString m_strNotes;
    QString m_strNextReview;
    QString m_strActionPlan;
    bool m_bClosed = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    QString UserFieldRow(QVariantList* params) const override;
};

inline const QString kReviewerRequiredMessage = QStringLiteral("Reviewed by must be entered.");
