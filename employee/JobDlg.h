#pragma once

#include "employee/EmpPageInitialJob.h"
#include "employee/EmpWindowRules.h"
#include "employee/PeriodRecordDlg.h"

class CJobSet;

// "Enter Details" for one job of the employee of the active employee window: the period,
// the post (within its head count), the shift, the weekly hours and the salary band, which
// must hold the employee's latest pay. The pay in force is shown, never edited.
class CJobDlg : public CPeriodRecordDlg, public TRecordEntry<CJobDlg, CJobSet> {
public:
    enum : int {
        IDD = 173,
        IDC_POST = 1117,
        IDC_SHIFT = 1425,
        IDC_HOURS = 1480,
        IDC_BAND = 1481,
    };

    explicit CJobDlg(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave) override;

    QString m_strPost;
    QString m_strShift;
    double m_dHours = 0;
    QString m_strBand;
    double m_dPay = 0;
    QString m_strPeriod;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void FillLists() override;

private:
    // The band is neither offered nor saved nor checked when the profile hides salary
    // amounts or the Salary History tab, for a new job too: a check against the hidden pay
    // would tell which band holds it, and the band is a salary column such a user may not change.
    bool BandLocked() const { return SalaryHidden() || SignedOnProfileHidesRowsOf(u"e-payhist"); }
    void CheckPost(CDataExchange* pDX);
    bool CheckBand();

    QString m_strStoredPost;
};

inline const QString kJobOverlapMessage = QStringLiteral("Job record overlaps with an existing job record.");
inline const QString kLaterOpenJobMessage = QStringLiteral("A later job record with no end date already exists.");
inline const QString kOutsideBandsMessage = QStringLiteral("Current salary falls outside of specified bands");
