#pragma once

#include "reportengine/ReportCriteria.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>
#include <vector>

// The rules of the eight charts apart from any window: which employees a chart counts,
// the statements that count them, and how the counted rows become the chart's values.

// A statement with its bound values, in order.
struct CChartQuery {
    QString sql;
    QVariantList values;
};

// The employees a chart counts: in post on `date` (not left, or left after it, and
// employed on or before it), in the department and location chosen ("<<ALL>>" no
// condition, "<<BLANK>>" none given), and only those the signed-on user may see.
CReportSql ChartEmployees(const QString& date, const QString& dept = kAllChoice, const QString& loc = kAllChoice);
// The columns of [Employee] that choose who is in post (ChartEmployees) or in a report's
// population over a range (the staff turnover): the start date, the leaver flag and the
// leaving date.
const QStringList& InPostColumns();
// Why a report or chart titled `title` that counts the employees in post, by the column
// `counted` of [Employee] when one is given ("sex", "dob", ...), is refused to the signed-on
// user: their profile hides that column or one that chooses who is in post, and a count over
// other people than those in post would answer another question under the same heading.
// Empty when they may have it.
QString InPostHiddenMessage(const QString& title, const QString& counted = QString());

// A yes/no condition of an employee: an expression true for the first value, with the
// values its "?"s take.
struct CChartCondition {
    QString expression;
    QVariantList values;
};
// The condition of the ethnic charts from the check list: each entry's text and check,
// "<<BLANK>>" among them. True for the non-ethnic employees: with "<<BLANK>>" unchecked,
// those whose code is unchecked, empty or NULL; with "<<BLANK>>" checked, those whose code
// is neither checked nor empty nor NULL.
CChartCondition EthnicCondition(const std::vector<std::pair<QString, bool>>& entries);

// The two counts by the condition: one row for the employees for whom it holds (1) and
// one for the others (0), in that order by value, at the company or (level 1, 2) for each
// department or location code (an empty or missing code as "").
CChartQuery TwoValueQuery(const CChartCondition& condition, const CReportSql& employees, int level = 0);

// One row of counts by condition, with its code at department or location level.
struct CConditionRow {
    long condition = 0;
    long count = 0;
    QString code;
};
// The first value (rows whose condition holds) and the second (the others), read by the
// condition's value, never by the row's position.
struct CTwoValues {
    long first = 0;
    long second = 0;
    bool any = false; // whether any row was read
};
CTwoValues SumByCondition(const std::vector<CConditionRow>& rows);
// The points of a level chart: one for each code in the order of the rows, the
// employees without a code first as "<<BLANK>>".
struct CLevelPoint {
    long first = 0;
    long second = 0;
    QString code;
};
std::vector<CLevelPoint> LevelPoints(const std::vector<CConditionRow>& rows);

// The ethnic mix: one point for each ethnic value in the order of the rows, the
// employees without one first as "<<BLANK>>" when any are counted.
struct CMixPoint {
    QString name;
    long count = 0;
};
CChartQuery EthnicMixQuery(const CReportSql& employees);
std::vector<CMixPoint> MixPoints(const std::vector<CMixPoint>& rows);
// "name: 12.34%": the share of the total in percent; a total of 0 gives 0.00.
QString MixLegend(const CMixPoint& point, long total);

// A date moved back by whole years; 29 February becomes 28 February in a year that is
// not a leap year.
QDate YearsBack(const QDate& date, int years);
// The age bands of the age profile chart from the ascending cut-off ages, measured back
// from `today`: no date of birth, below the first age, between each two, the last age and
// over. Each is a statement of one count of the employees chosen.
// The age bands' own bounds, each a range of dates of birth: after `after`, on or before
// `upTo`; the first band up to today, the last from 31 December 1899.
struct CAgeBound {
    QString label;
    QDate after;
    QDate upTo;
};
std::vector<CAgeBound> AgeBounds(const QList<int>& ages, const QDate& today);
struct CAgeBand {
    QString label;
    CChartQuery query;
};
std::vector<CAgeBand> AgeBands(const QList<int>& ages, const QDate& today, const CReportSql& employees);

// A date text as the chart's bottom title shows it: day/month/year.
QString ChartDateText(const QString& date);
