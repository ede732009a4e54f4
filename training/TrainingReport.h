#pragma once

#include "reportengine/ReportView.h"

// The Training report: the training records of the current staff of a department and
// location whom the signed-on user may see, whose course date falls in the range,
// optionally of one course; each record with its course's description and its notes, each
// employee's records closed by sub-totals of cost, expenses and total cost, and grand
// totals at the end.
//
//   command  view class  form  title
//   32816    CRepTrain   236   "Training Report"
class CRepTrain : public CReportView {
    KESTRO_REPORT_VIEW(CRepTrain, 236)
    enum : int { IDC_TRAIN_COURSE = 1190 };

protected:
    void InitialiseForm() override;
};
