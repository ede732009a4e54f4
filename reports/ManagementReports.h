#pragma once

#include "reportengine/ReportView.h"

// The turnover and post reports: each a criteria form on the report kit and a writer of its
// own counts or rows. Every count and every holder's name is limited, in SQL, to the
// employees the signed-on user may see.
//
//   command  view class        form  title
//   32863    CRepTurnover      295   "Staff Turnover Report"
//   32909    CRepPost          351   "Post Details Report"
//   32910    CRepPostSummary   352   "Post Details Summary Report"

class CRepTurnover : public CReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepTurnover, 295)
};

// The posts' check box of both post reports.
inline constexpr int IDC_INCLUDE_INACTIVE_POSTS = 1553;

class CRepPost : public CReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepPost, 351)
    enum : int { IDC_SHOW_HISTORY = 1552 };
    // The history box: the start date is used, and checked, only with history.
    void OnShowHistory();

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

class CRepPostSummary : public CReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepPostSummary, 352)
};
