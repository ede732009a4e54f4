#pragma once

#include "reportengine/ReportView.h"

// "Training Cost Analysis Summary Report" (command 32930): every training cost of a date
// range, course and delegate place costs alike, summed by analysis code 1 (optionally
// broken down by analysis code 2) or by analysis code 2, with a grand total.
class CRepTrainingCostAnalysisSummary : public CReportView {
    KESTRO_REPORT_VIEW(CRepTrainingCostAnalysisSummary, 380)

public:
    enum : int { IDC_BY_CODE1 = 1611, IDC_BY_CODE2 = 1612, IDC_BREAKDOWN = 1610 };
    // The radios: the breakdown box is for code 1 only; its tick is kept either way.
    void OnGroupByAnalysisCode1();
    void OnGroupByAnalysisCode2();

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;
};
