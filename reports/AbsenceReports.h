#pragma once

#include "reportengine/ReportView.h"

// The absence reports: each a criteria form on the report kit and a writer of its own
// query. The analysis lists the absences of the employees the signed-on user may see; the
// summaries add up days, also only over the employees the user may see.
//
//   command  view class                 form  title
//   32818    CRepAbs                    238   "Absence Analysis Report"
//   32856    CRepAbsenceSummary         290   "Absence Summary Report"
//   32857    CRepAbsenceSummaryReason   291   "Absence Summary by Reason"
//   32982    CRepOpenEndedAbsences      509   "Open Ended Absences Report"

class CRepAbs : public CReportView {
    KESTRO_REPORT_VIEW(CRepAbs, 238)
    enum : int { IDC_REASON = 1085, IDC_ABS_LEAVERS = 1150 };

protected:
    void InitialiseForm() override;
};

class CRepAbsenceSummary : public CReportView {
    KESTRO_REPORT_VIEW(CRepAbsenceSummary, 290)
    enum : int { IDC_SUMMARY_LEAVERS = 1391, IDC_BREAK_DOWN = 1370 };
};

class CRepAbsenceSummaryReason : public CReportView {
    KESTRO_REPORT_VIEW(CRepAbsenceSummaryReason, 291)
    enum : int {
        IDC_REASON_LEAVERS = 1391,
        IDC_REASON_LEVEL_COMPANY = 1371,
        IDC_REASON_LEVEL_DEPT = 1372,
        IDC_REASON_LEVEL_LOC = 1373
    };
};

// Every absence still open, whenever it began, of the employees the user may see who have
// not left: one line each, then the number of lines and the days.
class CRepOpenEndedAbsences : public CReportView {
    KESTRO_REPORT_VIEW(CRepOpenEndedAbsences, 509)
    enum : int { IDC_OPEN_REASON = 1085 };

protected:
    void InitialiseForm() override;
};
