#pragma once

#include "CourseSelection.h"

#include "reportengine/ReportSheet.h"
#include "reportengine/ReportView.h"

#include <vector>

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

protected:
    CSheetReportView(const CReportFormSpec& spec, QWidget* parent);
    // The sheet's place on the form: the sheet made with its pages, in order, before it is
    // laid out (so it is as wide as its row of tabs).
    CControlSpec SheetControl(const std::vector<CPropertyPage*>& pages);
    void DoDataExchange(CDataExchange* pDX) override;
    // The report's own checks of the saved pages; each refusal through Refuse.
    virtual void CheckCriteria(CDataExchange* pDX) { Q_UNUSED(pDX); }
    // Brings `page` to the front (when it is on the sheet), puts the focus on the control,
    // shows the message and fails the exchange.
    [[noreturn]] void Refuse(CDataExchange* pDX, CPropertyPage& page, int controlId, const QString& message);

    CReportSheet* m_pSheet = nullptr;
};

class CRepCourseBooking : public CSheetReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepCourseBooking, 375)

    CCourseSelectMainPage m_mainPage;
    CCourseSelectDatePage m_datePage;
    CCourseSelectAdvancedPage m_advancedPage;
    CCourseSelectBookingPage m_bookingPage;

protected:
    void CheckCriteria(CDataExchange* pDX) override;
};

class CRepCourseDiary : public CSheetReportView {
    Q_OBJECT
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
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepTrainingDetails, 381)

    CCourseSelectEmpPage m_empPage;
    CCourseSelectMainPage m_mainPage;
    CCourseSelectDatePage m_datePage;
    CCourseSelectAdvancedPage m_advancedPage;

protected:
    void CheckCriteria(CDataExchange* pDX) override;
};
