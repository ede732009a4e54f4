#pragma once

#include "CourseSelection.h"

#include "reportengine/ReportSheet.h"
#include "reportengine/ReportView.h"

#include <QAnyStringView>

#include <vector>

struct CCourseDiaryCriteria;

// The course reports whose criteria are a sheet of course selection pages laid over the
// form: the course booking report and the course diary form.
//
//   command  view class          form  title
//   32921    CRepCourseBooking   375   "Course Booking Report"
//   32892    CRepCourseDiary     411   "Course Diary"
//   32917    CRepTrainingDetails 381   "Training Details Report"

// A report form whose criteria are the pages of a `CReportSheet`. Reading the form saves
// the page in front (its own checks included) and then makes the report's checks; a
// refusal brings its page to the front with the focus on the control at fault.
class CSheetReportView : public CReportView {
    Q_OBJECT
public:
    CReportSheet* Sheet() const { return m_pSheet; }
    // The form as it opens: the first page shown and set up.
    void OnInitialUpdate() override;

    // The course the next report window opens preset to (0: none). OpenForCourse sets it
    // for the one window it opens; a report that takes a preset reads it when it is made.
    static void SetPresetCourse(long courseId) { s_nPresetCourse = courseId; }
    static long PresetCourse() { return s_nPresetCourse; }

protected:
    CSheetReportView(const CReportFormSpec& spec, QWidget* parent);
    // The sheet's place on the form: the sheet made with its pages, in order, before it is
    // laid out (so it is as wide as its row of tabs).
    CControlSpec SheetControl(const std::vector<CPropertyPage*>& pages);
    // The same for a report a course window can preset: the Main page, given the preset
    // course and the pages its current course takes away, then those pages.
    CControlSpec CurrentCourseSheetControl(CCurrentCourseMainPage& mainPage, const std::vector<CPropertyPage*>& coursePages);
    void DoDataExchange(CDataExchange* pDX) override;
    // The report's own checks of the saved pages; each refusal through Refuse.
    virtual void CheckCriteria(CDataExchange* pDX) { Q_UNUSED(pDX); }
    // Brings `page` to the front (when it is on the sheet), puts the focus on the control,
    // shows the message and fails the exchange.
    [[noreturn]] void Refuse(CDataExchange* pDX, CPropertyPage& page, int controlId, const QString& message);
    // The refusals of the course criteria, in the order they are checked: no administration
    // (the Main page), no type or no status (the Advanced page), and, when the report has a
    // Booking page, no booking level. `serialComma` as CourseReportCheckMessage takes it.
    void RefuseCourseCriteria(CDataExchange* pDX, const CCourseDiaryCriteria& criteria, CCourseSelectMainPage& mainPage,
                              CCourseSelectAdvancedPage& advancedPage, CCourseSelectBookingPage* bookingPage, bool serialComma);
    // Opens a window of the report `viewClass` titled by the command `titleCommand`, preset to
    // `courseId` (0: none, as the menu opens it); the preset is the new window's only. False
    // when the window kind is not registered.
    static bool OpenForCourse(QAnyStringView viewClass, unsigned titleCommand, long courseId);

    CReportSheet* m_pSheet = nullptr;

private:
    static long s_nPresetCourse;
};

class CRepCourseBooking : public CSheetReportView {
    KESTRO_REPORT_VIEW(CRepCourseBooking, 375)

    CCourseSelectMainPage m_mainPage;
    CCourseSelectDatePage m_datePage;
    CCourseSelectAdvancedPage m_advancedPage;
    CCourseSelectBookingPage m_bookingPage;

protected:
    void CheckCriteria(CDataExchange* pDX) override;
};

class CRepCourseDiary : public CSheetReportView {
    KESTRO_REPORT_VIEW(CRepCourseDiary, 411)

    enum : int { IDC_SHOW = 1250 };
    CCourseSelectMainPage m_mainPage;
    CCourseSelectDatePage m_datePage;
    CCourseSelectAdvancedPage m_advancedPage;
    CCourseSelectBookingPage m_bookingPage;

    // "&Show": checks the criteria, stores them for the on-screen course diary and opens a
    // new diary window; the form stays open.
    void OnShow();

protected:
    void CheckCriteria(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

// The places employees hold on diaried courses, grouped by employee: the employees of the
// Employee page (the user's access applied), the courses of the other three pages.
class CRepTrainingDetails : public CSheetReportView {
    KESTRO_REPORT_VIEW(CRepTrainingDetails, 381)

    CCourseSelectEmpPage m_empPage;
    CCourseSelectMainPage m_mainPage;
    CCourseSelectDatePage m_datePage;
    CCourseSelectAdvancedPage m_advancedPage;

protected:
    void CheckCriteria(CDataExchange* pDX) override;
};
