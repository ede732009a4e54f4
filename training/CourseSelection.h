#pragma once

#include "framework/BaseWindows.h"
#include "framework/LookupCombo.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class CAnimateCtrl;
class CListCtrlEX;

// What a course search asks for: the criteria of the Main, Date and Advanced pages.
struct CCourseCriteria {
    QString courseCode;  // the beginning of a code
    QString description; // the beginning of a description
    bool internal = true;
    bool external = true;
    int dateOption = 0; // 0 every course, 1 those starting between the dates (either may be empty)
    QString fromDate;   // "yyyy-mm-dd" or empty
    QString toDate;
    bool scheduled = true;
    bool completed = true;
    bool cancelled = true;
    bool standard = true;
    bool adHoc = true;
    bool conference = true;
};

// The search over [DiariedCourse] with its values bound: the table, its conditions and its
// order, as a course set opens them. `none` when the criteria can match
// nothing (no administration, status or type ticked): no query runs.
struct CCourseQuery {
    QString sql;
    QVariantList values;
    bool none = false;
};
CCourseQuery CourseSearchQuery(const CCourseCriteria& criteria);

// The most courses a search lists.
inline constexpr int kCourseSearchLimit = 1001;

// Opens the course window of a course (or brings it to the front). The course window
// installs it; until then the course selection cannot open a course.
std::function<void(long courseId)>& CourseWindowOpener();

// Fills a code and description pair with the diaried courses' codes and descriptions.
void FillCourseComboPair(CComboPair& pair);

// "Main": code, description, internal or external.
class CCourseSelectMainPage : public CPropertyPage {
public:
    enum : int { IDD = 355, IDC_COURSE_CODE = 1122, IDC_DESCRIPTION = 1497, IDC_EXTERNAL = 1120, IDC_INTERNAL = 1119 };
    explicit CCourseSelectMainPage(QWidget* parent = nullptr);

    QString m_strCourseCode;
    QString m_strDescription;
    bool m_bExternal = true;
    bool m_bInternal = true;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::unique_ptr<CComboPair> m_pair;
};

// The Main page of the reports a course window can preset to its course (course delegates,
// training cost detail): the course selection's Main page with "Curre&nt Course:" naming the
// preset course. While that is ticked the holder's other criteria pages are off the sheet.
class CCurrentCourseMainPage : public CCourseSelectMainPage {
public:
    enum : int { IDD = 141, IDC_CURRENT_COURSE = 151, IDC_CURRENT_TEXT = 152 };
    explicit CCurrentCourseMainPage(QWidget* parent = nullptr);

    // The preset course (0: none), given before the page is first shown.
    void SetMode(long courseId) { m_nCurrentCourseID = courseId; }
    // The pages of the holder's sheet that the current course takes away and gives back
    // (after this page, in this order).
    void SetCoursePages(const std::vector<CPropertyPage*>& pages);
    // "Curre&nt Course:" pressed: the page's values read, the course controls and pages
    // taken away while it is ticked, given back when it is cleared.
    void OnCurrentCourse();

    bool m_bCurrentCourse = false;
    long m_nCurrentCourseID = 0;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::vector<QPointer<CPropertyPage>> m_coursePages;
};

// "Date": every course, or those starting between two dates.
class CCourseSelectDatePage : public CPropertyPage {
public:
    enum : int {
        IDD = 356,
        IDC_ALL = 1149,
        IDC_BETWEEN = 1439,
        IDC_FROM = 1102,
        IDC_TO = 1103,
        IDC_FROM_PICK = 1213,
        IDC_TO_PICK = 1214,
    };
    explicit CCourseSelectDatePage(QWidget* parent = nullptr);

    int m_nDateOption = 0;
    QString m_strFromDate;
    QString m_strToDate;
    bool m_bMoveFocus = false;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableDates();
};

// "Advanced": the types and statuses searched.
class CCourseSelectAdvancedPage : public CPropertyPage {
public:
    enum : int {
        IDD = 357,
        IDC_AD_HOC = 1172,
        IDC_CANCELLED = 1425,
        IDC_COMPLETED = 1427,
        IDC_CONFERENCE = 1171,
        IDC_SCHEDULED = 1426,
        IDC_STANDARD = 1059,
    };
    explicit CCourseSelectAdvancedPage(QWidget* parent = nullptr);

    bool m_bAdHoc = true;
    bool m_bCancelled = true;
    bool m_bCompleted = true;
    bool m_bConference = true;
    bool m_bScheduled = true;
    bool m_bStandard = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Booking": how full the courses shown are.
class CCourseSelectBookingPage : public CPropertyPage {
public:
    enum : int { IDD = 140, IDC_OVER = 150, IDC_UNDER = 149, IDC_ZERO_MAXIMUM = 152, IDC_ZERO_MINIMUM = 153, IDC_OTHER = 151 };
    explicit CCourseSelectBookingPage(QWidget* parent = nullptr);

    bool m_bOverBooked = true;
    bool m_bUnderBooked = true;
    bool m_bZeroMaximum = false;
    bool m_bZeroMinimum = false;
    bool m_bOther = true;
    bool m_bMoveFocus = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Employee": whose places a training report lists: the current employee, every employee, or
// those of a department and location; leavers included or not.
class CCourseSelectEmpPage : public CPropertyPage {
public:
    enum : int {
        IDD = 398,
        IDC_CURRENT = 1251,
        IDC_ALL = 1507,
        IDC_BY = 1252,
        IDC_CURRENT_TEXT = 1253,
        IDC_DEPT = 1199,
        IDC_LOC = 1203,
        IDC_LEAVERS = 1391,
    };
    enum class EMode { Current, All, By };
    explicit CCourseSelectEmpPage(QWidget* parent = nullptr);

    // The employee the page was opened for (the command's record id; 0: none).
    long m_nCurrentEmployee = 0;
    bool m_bIncludeLeavers = false;

    // The choice, read from the buttons.
    EMode Mode() const;
    // The department and location chosen ("<<ALL>>" when nothing is).
    QString Department() const;
    QString Location() const;
    // Include Leavers counts only while it is enabled (never for the current employee).
    bool IncludesLeavers() const;
    QString CurrentEmployeeText() const { return GetDlgItemText(IDC_CURRENT_TEXT); }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableForMode();
};

// The sheet of the Main, Date and Advanced pages, and the search it runs.
class CCourseSelectSheet : public CPropertySheetEX {
public:
    explicit CCourseSelectSheet(QWidget* parent = nullptr);

    CCourseSelectMainPage m_mainPage;
    CCourseSelectDatePage m_datePage;
    CCourseSelectAdvancedPage m_advancedPage;

    // The criteria as the pages hold them.
    CCourseCriteria Criteria() const;
    // Checks the active page, runs the query and fills the list (date, code, description,
    // status; the course's id as item data). Search is disabled while it runs; Select is
    // enabled when a row was found.
    void Search(CListCtrlEX* list, QWidget* searchButton, QWidget* selectButton, CAnimateCtrl* animation);
};

// The columns of a course search's result list.
void SetCourseResultColumns(CListCtrlEX* list);

// The form of a course search, in the selection view and the lookup dialog alike: the
// criteria sheet, the result list (SetCourseResultColumns gives it its columns), the animation, and Search, Select
// (disabled until a search finds a course) and Close. The sheet and the list are kept in
// `sheet` and `list` as they are made.
std::vector<CControlSpec> CourseSearchFormControls(CCourseSelectSheet*& sheet, CListCtrlEX*& list);

// "Course Maintenance - Select Course": the criteria, the result and Select, which opens the
// chosen course's window.
class CCourseSelectView : public CFormView {
public:
    enum : int { IDD = 331, IDC_SEARCH = 1244, IDC_SELECT = 1064, IDC_CLOSE = 1003, IDC_LIST = 1170, IDC_ANIMATE = 1211 };
    explicit CCourseSelectView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnSearch();
    void OnSelect();
    // Shows the course's row again as stored, when the list holds it; a course that is
    // gone leaves the list.
    void RefreshCourse(long courseId);
    CCourseSelectSheet* Sheet() const { return m_pSheet; }
    CListCtrlEX* List() const { return m_pList; }

    // Doubles every single quote of the text in place.
    static void DoubleQuotes(QString& text);

protected:
    bool OnCommand(int id, int code) override;

private:
    CCourseSelectSheet* m_pSheet = nullptr;
    CListCtrlEX* m_pList = nullptr;
};

// A command of the program changed or removed a course: every open course search that
// lists it shows it as it now stands.
void RefreshCourseInSearches(long courseId);

// "Course Lookup": the same search, giving back the chosen course.
class CCourseLookupDlg : public CDialog {
public:
    // The search form's controls (CourseSearchFormControls).
    enum : int {
        IDD = 391,
        IDC_SEARCH = CCourseSelectView::IDC_SEARCH,
        IDC_SELECT = CCourseSelectView::IDC_SELECT,
        IDC_CLOSE = CCourseSelectView::IDC_CLOSE,
        IDC_LIST = CCourseSelectView::IDC_LIST,
        IDC_ANIMATE = CCourseSelectView::IDC_ANIMATE,
    };
    explicit CCourseLookupDlg(QWidget* parent = nullptr);

    long m_nCourseID = -1;
    CCourseSelectSheet* Sheet() const { return m_pSheet; }
    CListCtrlEX* List() const { return m_pList; }
    void OnSelect();

protected:
    bool OnCommand(int id, int code) override;

private:
    CCourseSelectSheet* m_pSheet = nullptr;
    CListCtrlEX* m_pList = nullptr;
};

inline const QString kCourseGoneMessage =
    QStringLiteral("This course is no longer available. It may have been deleted by you or another user.");
