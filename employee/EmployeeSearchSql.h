#pragma once

#include "employee/EmployeeLookupRules.h"
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// The rules of the employee search, apart from its pages: the criteria, the statement
// built from them, the column sort, and the criteria echo of the printed results.

enum : int {
    // The date kinds of the Date page.
    SEARCH_DATE_ALL = 0,
    SEARCH_DATE_STARTING = 1,
    SEARCH_DATE_LEAVING = 2,
    // Its two kinds of range.
    SEARCH_RANGE_BETWEEN = 0,
    SEARCH_RANGE_LAST_DAYS = 1,
};

// The most rows a search lists.
inline constexpr int kSearchRowLimit = 1000;

// What the four criteria pages hold. Texts are as typed ("*" and "?" are wildcards); the
// dates are database texts (yyyy-mm-dd, a time allowed) or empty.
struct CEmployeeSearchCriteria {
    QString employeeId; // digits only
    QString surname;
    bool includeLeavers = false;
    int dateKind = SEARCH_DATE_ALL;
    int rangeKind = SEARCH_RANGE_BETWEEN;
    QString startDate;
    QString endDate;
    int days = 0;
    QString department;
    QString location;
    QString post;
    QString reportsTo; // digits only
    QString employmentType;

    friend bool operator==(const CEmployeeSearchCriteria&, const CEmployeeSearchCriteria&) = default;
};

// The criteria and result columns of the search that read a column a profile hides: the
// search neither offers them, nor searches, sorts or lists by them, or a search for each
// value in turn would tell who holds it.
struct CSearchWithheld {
    bool department = false;     // [Employee].[DeptCode]: criterion, list column and sort
    bool location = false;       // [Employee].[LocCode]: the same
    bool post = false;           // [e-jobs].[position]
    bool reportsTo = false;      // [Employee].[ReportsTo]
    bool employmentType = false; // [Employee].[employtype]
    bool startDate = false;      // [Employee].[dateemploy]: the "Starting" dates
    bool leaveDate = false;      // [Employee].[left] and [dateleft]: the "Leaving" dates
    bool middleNames = false;    // [Employee].[Middle Names]: listed after the first name
};
// What `hides` (a table and a column; SignedOnHidesColumn for the signed-on user) withholds.
CSearchWithheld SearchWithheld(const std::function<bool(const QString& table, const QString& column)>& hides);
// `criteria` without those `withheld` reads: what a withheld control may still hold searches nothing.
CEmployeeSearchCriteria WithoutWithheld(CEmployeeSearchCriteria criteria, const CSearchWithheld& withheld);
// The sort column a search uses: a withheld column sorts by id instead.
int ShownSearchSortColumn(int sortColumn, const CSearchWithheld& withheld);

// The search statement, for the backend `dialect` speaks to. Every typed value is bound (nothing typed is written into the
// text); `today` fixes the post's current job and the "during the last" range, and is not
// read when the criteria have neither (SearchUsesToday). Only the employees the access
// filter lets through are found. Ordered by the sort column (1 surname, 2 first name,
// 3 department, 4 location, any other the id), ties by id.
CSqlStatement BuildEmployeeSearchStatement(const CEmployeeSearchCriteria& criteria, int sortColumn, bool ascending,
                                           const QDate& today, const QString& accessFilter, const QVariantList& accessParams,
                                           const SqlDialect& dialect);
// Whether the statement of `criteria` compares with today's date: a caller need not ask
// the clock (the time zone's file with it) for a search that does not.
bool SearchUsesToday(const CEmployeeSearchCriteria& criteria);

// The sort a click on a column of the result list asks for. The column clicked last is
// one value for the whole run (kept by the caller): a click on it again turns the
// direction round, a click on another column sorts that one ascending.
struct CSearchSort {
    int sortColumn = 0;
    bool ascending = true;
};
void ClickSearchColumn(CSearchSort* sort, int* lastClickedColumn, int column);

// ---- the printed results ----------------------------------------------------------------------

inline const QString kSearchResultsTitle = QStringLiteral("Employee Search Results");
inline const QString kUpdateListTitle = QStringLiteral("Employees To Be Updated");

// The "#E#" lines that echo the criteria of the last search, each with its line feed, in
// the order the report prints them. `managerName` is the reports-to employee's first name
// and surname ("" when they cannot be read: the name part is then left out).
QString SearchCriteriaEcho(const CEmployeeSearchCriteria& criteria, const QString& managerName);

// The column heading of the two list reports, with the blank line before it.
QString EmployeeListReportHeading();
// One row of them: the five texts of a list row, each cleaned of the report's separator.
QString EmployeeListReportRow(const QStringList& cells);
// The closing line, with the blank line before it.
QString EmployeeListReportTotal(int rows);
