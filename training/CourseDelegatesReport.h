#pragma once

#include "CourseReports.h"

#include <vector>

// "Main" of the course delegates report: the courses by code, description and
// administration, or the one course the report was started for ("Curre&nt Course:").
class CCourseDelegatesMainPage : public CPropertyPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 141,
        IDC_COURSE_CODE = 1122,
        IDC_DESCRIPTION = 1497,
        IDC_EXTERNAL = 1120,
        IDC_INTERNAL = 1119,
        IDC_CURRENT_COURSE = 151,
        IDC_CURRENT_TEXT = 152,
    };
    explicit CCourseDelegatesMainPage(QWidget* parent = nullptr);

    // The preset course (0: none), given before the page is first shown.
    void SetMode(long courseId) { m_nCurrentCourseID = courseId; }
    // The pages of the holder's sheet that the current course takes away and gives back.
    void SetCoursePages(std::vector<CPropertyPage*> pages) { m_coursePages = std::move(pages); }
    // "Curre&nt Course:" pressed: the page's values read, the course controls and pages
    // taken away while it is ticked, given back when it is cleared.
    void OnCurrentCourse();

    QString m_strCourseCode;
    QString m_strDescription;
    bool m_bExternal = true;
    bool m_bInternal = true;
    bool m_bCurrentCourse = false;
    long m_nCurrentCourseID = 0;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::unique_ptr<CComboPair> m_pair;
    std::vector<CPropertyPage*> m_coursePages;
};

// "Course Delegates Report" (command 32925, form 374): each chosen course with the places
// booked on it. Started from a course window it is preset to that course.
class CRepCourseDelegates : public CSheetReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepCourseDelegates, 374)

    // The course the next report window is preset to (0: none), set by the command.
    static void SetCourseID(long courseId) { s_nCourseID = courseId; }
    static long CourseID() { return s_nCourseID; }
    // Opens a report window preset to `courseId` (0: none, as the menu opens it); the
    // preset is the new window's only. False when the window kind is not registered.
    static bool Open(long courseId);

    CCourseDelegatesMainPage m_mainPage;
    CCourseSelectDatePage m_datePage;
    CCourseSelectAdvancedPage m_advancedPage;

protected:
    void CheckCriteria(CDataExchange* pDX) override;

private:
    static long s_nCourseID;
};
