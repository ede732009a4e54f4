#pragma once

#include "employee/PeriodRecordDlg.h"

class CSalarySet;

// "Enter Details" for one pay row of the employee of the active employee window: the
// period, the amount and its pay period (dictated by a salary grade when one is chosen),
// within the salary band of the job in force for that period. A user whose profile hides
// salary amounts may only look: the option promises its administrator that such a user
// makes no amendment to the salary history, so the dialog is read-only, saves nothing and
// shows no amount or grade.
class CPayHistDlg : public CPeriodRecordDlg, public TRecordEntry<CPayHistDlg, CSalarySet> {
public:
    enum : int {
        IDD = 334,
        IDC_POST = 1117,
        IDC_GRADE = 1493,
    };

    explicit CPayHistDlg(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    // A grade chosen sets the amount and the pay period and locks both; the blank entry
    // frees them again.
    void OnSelchangeGrade();

    QString m_strPost;
    QString m_strGrade;
    double m_dPay = 0;
    QString m_strPeriod;

protected:
    bool OnInitDialog() override;
    // Saves nothing for a user whose profile hides salary amounts.
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void FillLists() override;

private:
    // The amount and grade are hidden: the profile hides salaries.
    bool AmountHidden() const { return SalaryHidden(); }
    void LockToGrade(bool locked);
    bool CheckBand();
};

inline const QString kSalaryOverlapMessage = QStringLiteral("Salary record overlaps with an existing salary record.");
inline const QString kLaterOpenSalaryMessage = QStringLiteral("A later salary record with no end date already exists.");
inline const QString kOutsideJobBandMessage =
    QStringLiteral("This employees salary is outside of the band specified for the current job");
inline const QString kGradeNotInUseMessage = QStringLiteral("The salary grade for this employee is no longer in use.");
