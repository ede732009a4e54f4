#pragma once

#include "holidays/HolYearCloseRun.h"

#include "framework/ChildFrame.h"
#include "framework/OrvaneDoc.h"
#include "reportengine/PreviewRunView.h"

// "Close Holiday Year": closes the open years of one holiday profile for every employee,
// carrying what is left into the next year, with a trial run ("Report O&nly") and an audit
// report of either run in print preview.
class CHolYearClose : public CPreviewRunView {
public:
    enum : int {
        IDD = 354,
        IDC_PROFILE = 1513,
        IDC_YEAR = 1520,
        IDC_START = 1087,
        IDC_START_PICK = 1213,
        IDC_END = 1088,
        IDC_END_PICK = 1214,
        IDC_ALL_DAYS = 1524,
        IDC_MAXIMUM_OF = 1525,
        IDC_MAXIMUM = 1062,
        IDC_MAXIMUM_SPIN = 1066,
        IDC_REPORT_ONLY = 1269,
        IDC_CLOSE_YEAR = 1064,
    };
    explicit CHolYearClose(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnSelchangeProfile();
    void OnSelchangeYear();
    void EnableDateEntry(bool special);
    void OnReportOnly();
    void OnCloseYear();

    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;

    HolYearCloseCriteria Criteria() const;
    const HolYearClosePlan& LastPlan() const { return m_plan; }

    QString m_strProfile;
    QString m_strYear;
    QString m_strStartDate;
    QString m_strEndDate;
    int m_nCarryMode = 0;
    double m_dMaximum = 0.0;
    bool m_bCommit = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    bool WriteRun(CDC* pDC, CPrintInfo* pInfo) override;

private:
    bool WriteReport(CDC* pDC, CPrintInfo* pInfo);
    void ShowCarryMode();
    QString SelectedText(int id) const;

    HolYearClosePlan m_plan;
    bool m_bFilling = false;
};

inline const QString kHolYearCloseQuestion = QStringLiteral("Are you sure you wish to continue and make permanent changes?");
// Asked after the profile's missing next year is told: No closes nothing.
inline const QString kCloseWithoutNextYearQuestion = QStringLiteral("Do you wish to close the year all the same?");

// The start of a special profile's default range: the day after today one year earlier.
QDate HolYearCloseDefaultStart(const QDate& today);
