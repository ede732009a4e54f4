#pragma once

#include "CourseReports.h"
#include "TrainingCostCriteria.h"

// The training needs recorded for employees: for the current employee, every employee, or
// those of a department and location (the user's access applied); every need or those due
// by a date; outstanding needs, completed ones or both.
//
//   command  view class          form  title
//   32918    CRepTrainingNeeds   378   "Training Needs Report"
class CRepTrainingNeeds : public CSheetReportView {
    KESTRO_REPORT_VIEW(CRepTrainingNeeds, 378)

    CCourseSelectEmpPage m_empPage;
    CTrainingNeedDatePage m_datePage;
    CTrainingNeedAdvancedPage m_advancedPage;

protected:
    void CheckCriteria(CDataExchange* pDX) override;
};

inline const QString kTrainingNeedsStatusMessage =
    QStringLiteral("You must include either Completed or Outstanding training needs.");
