/*
 * Turns a chart's choices into SQL text with bound values, and the rows that come back into points
 * and legends; it runs no statement itself. ChartEmployees supplies the conditions on the
 * employees, which the query builders wrap in a count. Values are bound by position, so they must
 * be joined in the order of their question marks.
 */
#include "ChartRules.h"
#include "platform/db/SqlDialect.h"
#include "reports/ReportRules.h"

// For 2024-06-30, someone employed that day counts, but someone marked Left with that day as
// DateLeft does not. Left set with a null DateLeft is not counted either, as the comparison with
// null does not hold.
CReportSql ChartEmployees(const QString& date, const QString& dept, const QString& loc)
{
    CReportSql sql;
    // A profile that hides one of these columns is refused the count (InPostHiddenMessage).
    sql.And(QStringLiteral("([Employee].[Left] = FALSE OR [Employee].[Left] IS NULL OR [Employee].[DateLeft] > ?)"), {date});
    sql.And(QStringLiteral("[Employee].[DateEmploy] <= ?"), {date});
    sql.Choice(QStringLiteral("[Employee].[DeptCode]"), dept);
    sql.Choice(QStringLiteral("[Employee].[LocCode]"), loc);
    sql.Access();
    return sql;
}

// Names the columns ChartEmployees tests for being in post, so the two have to change together.
const QStringList& InPostColumns()
{
    static const QStringList columns = {QStringLiteral("dateemploy"), QStringLiteral("left"), QStringLiteral("dateleft")};
    return columns;
}

// Returns the first message found, trying the counted column before the others; an empty string
// means that none of them is hidden.
QString InPostHiddenMessage(const QString& title, const QString& counted)
{
    QStringList columns;
    if (!counted.isEmpty())
        columns << counted;
    columns << InPostColumns();
    for (const QString& column : columns)
        if (QString why = CountedColumnHiddenMessage(title, column); !why.isEmpty())
            return why;
    return QString();
}

// The expression holds for employees whose category is unticked. The IN list takes the entries
// ticked like the blank one, and NOT turns it round when the blank is ticked: with A ticked, B and
// the blank unticked it is IN (B, '') OR NULL; with A and the blank ticked, B unticked, it is NOT
// (IN (A, '') OR NULL). The null test makes a null category go with the blank.
CChartCondition EthnicCondition(const std::vector<std::pair<QString, bool>>& entries)
{
    bool blankChecked = false;
    for (const auto& [text, checked] : entries)
        if (text == kBlankChoice)
            blankChecked = checked;
    CChartCondition condition;
    QStringList marks;
    for (const auto& [text, checked] : entries) {
        if (text == kBlankChoice || checked != blankChecked)
            continue;
        marks << QStringLiteral("?");
        condition.values << text;
    }
    marks << QStringLiteral("''");
    condition.expression =
        (blankChecked ? QStringLiteral("NOT ([Employee].[Ethnic] IN (") : QStringLiteral("([Employee].[Ethnic] IN ("))
        + marks.join(QStringLiteral(", ")) + QStringLiteral(") OR [Employee].[Ethnic] IS NULL)");
    return condition;
}

// Takes level 0 for the company, 1 for departments and 2 for locations; another value would select
// a [Code] the inner statement lacks. Sorting by code keeps the rows of one code together, as
// LevelPoints needs.
CChartQuery TwoValueQuery(const CChartCondition& condition, const CReportSql& employees, int level)
{
    // The condition is worked out once for each employee in an inner statement, so that
    // its bound values appear once and the rows group by its value.
    const QString code = level == 1 ? QStringLiteral(", COALESCE([Employee].[DeptCode], '') AS [Code]")
        : level == 2                ? QStringLiteral(", COALESCE([Employee].[LocCode], '') AS [Code]")
                                    : QString();
    CChartQuery query;
    query.sql = QStringLiteral("SELECT [c].[Condition], COUNT(*) AS [Count]")
        + (level ? QStringLiteral(", [c].[Code]") : QString()) + QStringLiteral(" FROM (SELECT CASE WHEN ") + condition.expression
        + QStringLiteral(" THEN 1 ELSE 0 END AS [Condition]") + code + QStringLiteral(" FROM [Employee]") + employees.Where()
        + QStringLiteral(") AS [c] GROUP BY ") + (level ? QStringLiteral("[c].[Code], ") : QString())
        + QStringLiteral("[c].[Condition] ORDER BY ") + (level ? QStringLiteral("[c].[Code], ") : QString())
        + QStringLiteral("[c].[Condition] DESC");
    // The condition's values come first because its CASE stands before the WHERE clause in the
    // text.
    query.values = condition.values + employees.Values();
    return query;
}

// Rows with a nonzero condition add to first, the rest to second. The flag any stays false without
// rows, which tells an empty result from counts of zero.
CTwoValues SumByCondition(const std::vector<CConditionRow>& rows)
{
    CTwoValues values;
    for (const CConditionRow& row : rows) {
        (row.condition != 0 ? values.first : values.second) += row.count;
        values.any = true;
    }
    return values;
}

// Compares only with the last point, so the rows must arrive grouped by code. HR with 4 for
// condition 1 and 6 for condition 0 becomes one point, 4 and 6; a missing row leaves 0.
std::vector<CLevelPoint> LevelPoints(const std::vector<CConditionRow>& rows)
{
    std::vector<CLevelPoint> points;
    for (const CConditionRow& row : rows) {
        const QString code = row.code.trimmed().isEmpty() ? kBlankChoice : row.code;
        if (points.empty() || points.back().code != code)
            points.push_back({0, 0, code});
        (row.condition != 0 ? points.back().first : points.back().second) += row.count;
    }
    return points;
}

// Grouping by the COALESCE puts null and empty categories into one row.
CChartQuery EthnicMixQuery(const CReportSql& employees)
{
    return {QStringLiteral("SELECT COALESCE([Employee].[Ethnic], '') AS [String], COUNT(*) AS [Count] FROM [Employee]")
                + employees.Where()
                + QStringLiteral(" GROUP BY COALESCE([Employee].[Ethnic], '') ORDER BY COALESCE([Employee].[Ethnic], '')"),
            employees.Values()};
}

// Names that are empty or only spaces are added up into one point at the front, left out when its
// count is 0: '' 4 and A 7 give kBlankChoice 4, then A 7. The other rows keep their order.
std::vector<CMixPoint> MixPoints(const std::vector<CMixPoint>& rows)
{
    std::vector<CMixPoint> points;
    long blank = 0;
    for (const CMixPoint& row : rows)
        if (row.name.trimmed().isEmpty())
            blank += row.count;
    if (blank != 0)
        points.push_back({kBlankChoice, blank});
    for (const CMixPoint& row : rows)
        if (!row.name.trimmed().isEmpty())
            points.push_back(row);
    return points;
}

// A total of 0 gives 0.00 instead of a division by zero; 1 of 3 gives 33.33. Passing both texts to
// one arg call leaves a percent sign within the name alone.
QString MixLegend(const CMixPoint& point, long total)
{
    const double share = total == 0 ? 0.0 : double(point.count) / double(total) * 100.0;
    return QStringLiteral("%1: %2%").arg(point.name, QString::number(share, 'f', 2));
}

// Only 29 February can need the step back: one year before 2024-02-29 is 2023-02-28, four years
// before is 2020-02-29.
QDate YearsBack(const QDate& date, int years)
{
    const int year = date.year() - years;
    int day = date.day();
    while (day > 28 && !QDate::isValid(year, date.month(), day))
        --day;
    return QDate(year, date.month(), day);
}

// Needs ascending ages. Each band takes births after one date up to and including another, and the
// next band ends where this one starts, so nobody counts twice. On 2024-06-15 with 25 and 35, a
// birth on 1999-06-15 falls in "25 - 35", not "< 25".
std::vector<CAgeBound> AgeBounds(const QList<int>& ages, const QDate& today)
{
    std::vector<CAgeBound> bounds;
    int previous = 0;
    for (int i = 0; i < ages.size(); ++i) {
        const int age = ages[i];
        const QString label = i == 0 ? QStringLiteral("< %1").arg(age) : QStringLiteral("%1 - %2").arg(previous).arg(age);
        bounds.push_back({label, YearsBack(today, age), YearsBack(today, previous)});
        previous = age;
    }
    // Takes in the last cut-off age itself. Starting after 1899-12-31 keeps out 1899-12-30, which
    // AgeBands counts as a blank date of birth.
    bounds.push_back({QStringLiteral("> %1").arg(previous), QDate(1899, 12, 31), YearsBack(today, previous)});
    return bounds;
}

// The mid(7) strips the leading " WHERE " so that the employees' conditions can follow the band's
// own with AND; their values follow in the same order.
std::vector<CAgeBand> AgeBands(const QList<int>& ages, const QDate& today, const CReportSql& employees)
{
    const auto iso = [](const QDate& d) { return DbDate::OfDay(d); };
    // The employees' own conditions follow each band's in the WHERE clause.
    const QString others = employees.Where().isEmpty() ? QString() : QStringLiteral(" AND ") + employees.Where().mid(7);
    const auto band = [&](const QString& label, const QString& condition, QVariantList values) {
        return CAgeBand{label,
                        {QStringLiteral("SELECT COUNT(*) AS [Count] FROM [Employee] WHERE ") + condition + others,
                         values + employees.Values()}};
    };
    std::vector<CAgeBand> bands;
    // The brackets matter: AND binds tighter than OR, so without them a null date of birth would
    // count whatever the employees' conditions say.
    bands.push_back(
        band(kBlankChoice, QStringLiteral("([Employee].[dob] IS NULL OR [Employee].[dob] = ?)"), {QStringLiteral("1899-12-30")}));
    const QString between = QStringLiteral("[Employee].[dob] > ? AND [Employee].[dob] <= ?");
    for (const CAgeBound& bound : AgeBounds(ages, today))
        bands.push_back(band(bound.label, between, {iso(bound.after), iso(bound.upTo)}));
    return bands;
}

// Leaves the wording to ReportDateEcho, so that charts and reports show a date alike.
QString ChartDateText(const QString& date)
{
    return ReportDateEcho(date);
}
