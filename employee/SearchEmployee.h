#pragma once

#include "employee/EmployeeSearchSql.h"
#include "framework/BaseSet.h"
#include "platform/ui/PropertySheet.h"

#include <QDate>
#include <QList>

#include <memory>

class CAnimateCtrl;
class CBaseView;
class CEmpSelectSheet;
class CListCtrlEX;
class QWidget;

// The view a widget sits in, if it sits in one.
CBaseView* ViewOf(const QWidget* widget);

// The rows of an employee search: id, names and codes, bound by position; every statement
// run through it keeps this select list.
class CSearchEmployeeSet : public CBaseSet {
public:
    explicit CSearchEmployeeSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_empid = 0;
    QString m_Surname;
    QString m_Firstname;
    QString m_Middle_Names;
    QString m_LocCode;
    QString m_DeptCode;
};

// "Main": employee id, surname, include leavers.
class CSearchEmployeeMainPage : public CPropertyPage {
public:
    enum : int { IDD = 498, IDC_EMPID = 1142, IDC_SURNAME = 1010, IDC_LEAVERS = 1218 };
    explicit CSearchEmployeeMainPage(QWidget* parent = nullptr);
    void Reset();
    QString m_strEmployeeId;
    QString m_strSurname;
    int m_bIncludeLeavers = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Date": employees starting or leaving between two dates or during the last days.
class CSearchEmployeeDatePage : public CPropertyPage {
public:
    enum : int {
        IDD = 497,
        IDC_ALL = 1149,
        IDC_STARTING = 1150,
        IDC_LEAVING = 1151,
        IDC_BETWEEN = 1014,
        IDC_LAST = 1015,
        IDC_START = 1102,
        IDC_END = 1103,
        IDC_START_PICK = 1213,
        IDC_END_PICK = 1214,
        IDC_DAYS = 1619,
        IDC_DAYS_SPIN = 1617,
        IDC_AND = 1620,       // the "and" between the dates
        IDC_DAYS_LABEL = 1621 // the "days" after the number
    };
    explicit CSearchEmployeeDatePage(QWidget* parent = nullptr);
    void Reset();
    // Enables the controls that the chosen kinds use.
    void EnableControls();
    QString GetStartDate() const { return m_strStart; }
    QString GetEndDate() const { return m_strEnd; }

    int m_nDateKind = SEARCH_DATE_ALL;
    int m_nRangeKind = SEARCH_RANGE_BETWEEN;
    QString m_strStart; // database form after a passed exchange
    QString m_strEnd;
    int m_nDays = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void PickDate(int editId);
    void ZeroEmptyDays();
};

// "Work": reports to, employment type.
class CSearchEmployeeWorkPage : public CPropertyPage {
public:
    enum : int { IDD = 529, IDC_REPORTS_TO = 1547, IDC_EMPLOYTYPE = 1603 };
    explicit CSearchEmployeeWorkPage(QWidget* parent = nullptr);
    void Reset();
    QString m_strReportsTo;
    QString m_strEmploymentType;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
};

// "Dept/Loc": department, location, post.
class CSearchEmployeeDeptLocPage : public CPropertyPage {
public:
    enum : int { IDD = 496, IDC_DEPT = 1665, IDC_LOC = 1085, IDC_POST = 1548 };
    explicit CSearchEmployeeDeptLocPage(QWidget* parent = nullptr);
    void Reset();
    QString m_strDepartment;
    QString m_strLocation;
    QString m_strPost;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
};

// The base of the search sheets: the sort of the result list, the search and the reset.
class CSearchSheet : public CPropertySheet {
public:
    explicit CSearchSheet(const QString& caption, QWidget* parent = nullptr);
    int m_nSortColumn = 0;
    bool m_bAscending = true;
    // Fills the list; the number of rows listed, -1 when the criteria were refused,
    // kSearchWindowGone when the window went while the rows were read (nothing of it is touched).
    virtual int RunSearch(CListCtrlEX* list);
    static constexpr int kSearchWindowGone = -2;
    virtual void ClearCriteria() { }
};

// The four criteria pages of the employee search.
class CSearchSheetEmployee : public CSearchSheet {
public:
    explicit CSearchSheetEmployee(QWidget* parent = nullptr);

    void AddPages();
    // The statement of the current criteria. False (and no statement) when the active
    // page refuses its data.
    bool BuildSQL(CSqlStatement* statement);
    int RunSearch(CListCtrlEX* list) override;
    void ClearCriteria() override;
    // What the pages hold now (as of each page's last exchange).
    CEmployeeSearchCriteria Criteria() const;

    CSearchEmployeeMainPage m_mainPage;
    CSearchEmployeeDatePage m_datePage;
    CSearchEmployeeWorkPage m_workPage;
    CSearchEmployeeDeptLocPage m_deptLocPage;
    bool m_bMainPage = true;
    bool m_bDatePage = true;
    bool m_bWorkPage = true;
    bool m_bDeptLocPage = true;
    // The day searches are made on; invalid means today.
    QDate m_today;
    // The search page's animation, moved on as each row is read (none: nothing plays).
    CAnimateCtrl* m_pAnimation = nullptr;

private:
    bool m_bPagesAdded = false;
};

// The "Employee Search" page of the employee lookup.
class CSearchEmployee : public CPropertyPage {
public:
    enum : int {
        IDD = 502,
        IDC_SEARCH = 1244,
        IDC_SELECT = 1004,
        IDC_CLOSE = 1003,
        IDC_ADD = 1590,
        IDC_ADD_ALL = 1589,
        IDC_ANIMATE = 1211,
        IDC_LIST = 1170,
        IDC_PRINT = 1006,
        IDC_EXPORT = 1212,
        IDC_CLEAR_ALL = 10,
    };
    inline static const QString kListHeader = QStringLiteral("ID   ,Surname     ,Other Names,Department,Location,");

    explicit CSearchEmployee(QWidget* parent = nullptr);
    ~CSearchEmployee() override;

    CEmpSelectSheet* m_pSheet = nullptr;
    CSearchSheetEmployee* Criteria() const { return m_pCriteria.get(); }
    CListCtrlEX* List() const { return m_list; }

    // The criteria of the last search, for the printed results.
    CEmployeeSearchCriteria m_kept;

    void OnSearch();
    void OnSelect();
    void OnClose();
    void OnAdd();
    void OnAddAll();
    void OnPrint();
    void OnExport();
    void OnClearAll();
    void OnColumnClick(int column);
    void OnFocusCriteria();

    bool OnSetActive() override;
    bool OnQueryCancel() override;
    bool OnWizardFinish() override;
    // Switches the page between the lookup's buttons and the update wizard's.
    void ShowWizardButtons(bool wizard);
    // The list's selected rows in list order.
    QList<int> SelectedRows() const;
    // Writes into `row` the employee's stored names, department and location; false (the row
    // as it was) when the signed-on user may not see him or he is no longer there.
    static bool ShowStoredEmployee(CListCtrlEX* list, int row, long empId);
    // Every open result list that lists the employee shows him as now stored (after a save).
    static void EmployeeSaved(long empId);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EnableButtons(bool enable);
    // Posts a command of the lookup view (print preview, export).
    void PostViewCommand(int id);

    std::unique_ptr<CSearchSheetEmployee> m_pCriteria;
    CListCtrlEX* m_list = nullptr;
    bool m_bSearching = false;   // a search reads its rows
    bool m_bSearchAgain = false; // and another was asked for meanwhile
};

// The column clicked last in any result list of the run.
int& SearchLastClickedColumn();
