#pragma once

#include "CourseReports.h"

// "Main" of the course delegates report: the courses by code, description and
// administration, or the one course the report was started for ("Curre&nt Course:").
class CCourseDelegatesMainPage : public CCurrentCourseMainPage {
public:
    using CCurrentCourseMainPage::CCurrentCourseMainPage;
};

// "Course Delegates Report" (command 32925, form 374): each chosen course with the places
// booked on it. Started from a course window it is preset to that course.
class CRepCourseDelegates : public CSheetReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepCourseDelegates, 374)

    // Opens a report window preset to `courseId` (0: none, as the menu opens it).
    static bool Open(long courseId);

    CCourseDelegatesMainPage m_mainPage;
    CCourseSelectDatePage m_datePage;
    CCourseSelectAdvancedPage m_advancedPage;

protected:
    void CheckCriteria(CDataExchange* pDX) override;
};
