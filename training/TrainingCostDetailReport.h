#pragma once

#include "CourseReports.h"
#include "TrainingCostCriteria.h"

class CReportTable;

// "Training Cost Detail Report" (command 32820, form 379): course by course, the costs
// booked on the course and then those booked on its delegates' places, each section with
// its total, the course's total, and grand totals for both levels. Started from a course
// window it is preset to that course.
class CRepTrainingCostDetail : public CSheetReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepTrainingCostDetail, 379)

    // Opens a report window preset to `courseId` (0: all courses, as the menu opens it).
    static bool Open(long courseId);

    CTrainingCostDetailMainPage m_mainPage;
    CCourseSelectDatePage m_datePage;
    CCourseSelectAdvancedPage m_advancedPage;
    CTrainingCostDetailAdvancedPage m_costsPage;

protected:
    void CheckCriteria(CDataExchange* pDX) override;
};
