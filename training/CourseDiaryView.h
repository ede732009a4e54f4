#pragma once

#include "framework/HelpContext.h"
#include "framework/ViewCommands.h"
#include "platform/ui/PropertySheet.h"

#include <QList>
#include <QString>

class CListCtrlEX;

// What the course diary shows: the course criteria and which booking states to show.
struct CCourseDiaryCriteria {
    QString courseCode;  // an exact code, or empty
    QString description; // an exact description, or empty
    bool external = true;
    bool internal = true;
    int dateOption = 0;
    QString fromDate;
    QString toDate;
    bool adHoc = true;
    bool cancelled = true;
    bool completed = true;
    bool conference = true;
    bool scheduled = true;
    bool standard = true;
    bool overBooked = true;
    bool underBooked = true;
    bool zeroMaximum = false; // courses with no maximum are left out
    bool zeroMinimum = false;
    bool other = true;
};

// One listed course.
struct CCourseDiaryRow {
    long courseId = 0;
    QString startDate;
    QString endDate;
    QString courseCode;
    QString description;
    QString status;
    double duration = 0;
    bool internal = false;
    int delegates = 0; // places whose status is the course's own
    int minimumPlaces = 0;
    int maximumPlaces = 0;
    QString booking; // "Under-booked", "Over-booked" or empty
};

// Whether a course of `delegates` places with those limits is listed.
bool CourseDiaryShows(const CCourseDiaryCriteria& criteria, int delegates, int minimum, int maximum);
// "Over-booked" when over a maximum that is set, else "Under-booked" when under the minimum.
QString CourseDiaryBooking(int delegates, int minimum, int maximum);
// The courses the criteria find, by start date and id, each with its count of delegates.
QList<CCourseDiaryRow> CourseDiaryRows(const CCourseDiaryCriteria& criteria, bool* ok = nullptr);

// "Course Diary": the courses of the criteria the report form stored last.
class CCourseDiaryView : public CFormView, public CViewCommands {
public:
    enum : int { IDD = 421, IDC_LIST = 1170, IDC_SELECT = 1064, IDC_CLOSE = 1003 };
    // F1 shows the course diary report form's topic (form 411), the page that tells this list.
    static constexpr unsigned kHelpContext = kResourceHelpBase + 411;
    explicit CCourseDiaryView(QWidget* parent = nullptr);
    unsigned OnCommandHelp() override { return kHelpContext; }

    // Written by the report form's Show before it opens the view.
    static QString s_strCourseCode;
    static QString s_strDescription;
    static bool s_bExternal;
    static bool s_bInternal;
    static int s_nDateOption;
    static QString s_strFromDate;
    static QString s_strToDate;
    static bool s_bAdHoc;
    static bool s_bCancelled;
    static bool s_bCompleted;
    static bool s_bConference;
    static bool s_bScheduled;
    static bool s_bStandard;
    static bool s_bOverBooked;
    static bool s_bUnderBooked;
    static bool s_bZeroMaximum;
    static bool s_bZeroMinimum;
    static bool s_bOther;
    // The criteria the statics hold.
    static CCourseDiaryCriteria StoredCriteria();

    void OnInitialUpdate() override;
    void OnSelect();
    CListCtrlEX* List() const { return m_pList; }

protected:
    bool OnCommand(int id, int code) override;

private:
    CListCtrlEX* m_pList = nullptr;
};
