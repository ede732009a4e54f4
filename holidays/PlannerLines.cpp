/*
 * Turns the holidays of a date range into bars stacked in the lanes of twelve month rows.
 * BuildPlannerQuery writes the SQL and its parameters; LoadPlannerLines runs it, numbers the
 * employees, cuts the holidays to the range and at month ends, and hands the parts to
 * CPeriodLines, which picks their lanes. The start month must be set before lines are added,
 * because a line stores its row and not its month. The loader relies on the query's column order
 * and its sort by employee, so the two functions have to change together.
 */
#include "PlannerLines.h"

#include "platform/db/Database.h"
#include "platform/db/StatementReader.h"

#include <algorithm>
#include <charconv>

CPlannerFilter& PlannerFilter()
{
    static CPlannerFilter filter;
    return filter;
}

// ---- lines and lanes --------------------------------------------------------------------

void CPeriodLines::SetStartMonth(int startMonth)
{
    // A month outside 1 to 12 is clamped, so 0 from an unreadable date starts the planner in
    // January. With start month 4, row 1 is April and row 10 is (3 + 9) % 12 + 1 = 1, January.
    const int first = std::clamp(startMonth, 1, 12);
    for (int r = 0; r < 12; ++r)
        m_rowMonths[r] = (first - 1 + r) % 12 + 1;
}

// Gives 0 for a number that is no month; AddPeriodLine then drops the line.
int CPeriodLines::RowOfMonth(int month) const
{
    const auto it = std::find(m_rowMonths.begin(), m_rowMonths.end(), month);
    return it == m_rowMonths.end() ? 0 : int(it - m_rowMonths.begin()) + 1;
}

// The set of days as bits, empty when the range is reversed. For days 3 to 5, upTo is 63 and below
// is 7, which leaves 56: bits 3, 4 and 5. The work is done in 64 bits because day 31 shifts by 32,
// which a 32-bit value does not allow.
std::uint32_t CPeriodLines::DayMask(int dayFrom, int dayTo)
{
    const int from = std::clamp(dayFrom, 1, 31);
    const int to = std::clamp(dayTo, 1, 31);
    if (to < from)
        return 0;
    // Bits from..to: days are 1 to 31, bit 0 stays unused.
    const std::uint64_t upTo = (std::uint64_t(1) << (to + 1)) - 1;
    const std::uint64_t below = (std::uint64_t(1) << from) - 1;
    return std::uint32_t(upTo & ~below);
}

int CPeriodLines::FindFreeLane(int dayFrom, int dayTo, int row, int lane) const
{
    if (row < 1 || row > 12 || lane < 1)
        return 0;
    // Lanes get their storage when a line first needs them, so a lane beyond it is still empty.
    if (lane > int(m_taken.size()))
        return lane;
    return (m_taken[lane - 1][row - 1] & DayMask(dayFrom, dayTo)) ? 0 : lane;
}

std::array<std::array<int, 32>, 12> CPeriodLines::EmptyFirstFree()
{
    std::array<std::array<int, 32>, 12> firstFree;
    for (auto& row : firstFree)
        row.fill(1);
    return firstFree;
}

// Places the line by day bits alone: it takes the highest of the first free lanes of its days,
// searches upwards from there, and opens a new lane when none fits. Lines added earlier never
// move, so the order of adding decides the lanes.
void CPeriodLines::AddPeriodLine(int dayFrom, int dayTo, int month, int employee, const QString& text)
{
    const int row = RowOfMonth(month);
    if (row == 0)
        return;
    const std::uint32_t mask = DayMask(dayFrom, dayTo);
    std::array<int, 32>& firstFree = m_firstFree[row - 1];
    // The first lane that is free is the first lane the search would find from lane 1.
    int from = 1;
    for (int d = 1; d <= 31; ++d) {
        if (mask & (std::uint32_t(1) << d))
            from = std::max(from, firstFree[d]);
    }
    // When a day is taken in every lane, `from` is already past the lane count and the loop does
    // not run. With one lane and day 10 taken, a line over day 10 starts at 2 and opens lane 2.
    // The lane count is common to all rows, so a new lane makes the bars of every month thinner.
    int lane = 0;
    for (int j = from; j <= m_nLaneCount && lane == 0; ++j)
        lane = FindFreeLane(dayFrom, dayTo, row, j);
    if (lane == 0)
        lane = ++m_nLaneCount;
    // The count starts at 1 while m_taken starts empty, so even the first line needs the storage
    // made here.
    if (lane > int(m_taken.size()))
        m_taken.resize(lane, std::array<std::uint32_t, 12>{});
    m_taken[lane - 1][row - 1] |= mask;
    // Restores the first free lane of the days just taken. A day that was free in a lower lane
    // keeps that lane: if the line went to lane 2 because of another day, a day still free in lane
    // 1 stays at 1.
    for (int d = 1; d <= 31; ++d) {
        if (!(mask & (std::uint32_t(1) << d)))
            continue;
        int& free = firstFree[d];
        while (free <= int(m_taken.size()) && (m_taken[free - 1][row - 1] & (std::uint32_t(1) << d)))
            ++free;
    }
    CTimePeriodLine& line = m_lines.emplace_back(dayFrom, dayTo, row, employee, text);
    line.m_nLane = lane;
}

// Clears the lines and all lane data together, as m_firstFree would be wrong against an emptied
// m_taken. The month order of the rows stays.
void CPeriodLines::ClearPeriodLines()
{
    m_lines.clear();
    m_taken.clear();
    m_firstFree = EmptyFirstFree();
    m_nLaneCount = 1;
}

// ---- the rules of a holiday's lines -----------------------------------------------------

std::vector<CMonthPart> SplitAtMonthEnds(const QDate& first, const QDate& last)
{
    // 30 January to 2 March 2024 gives {30, 31, 1}, {1, 29, 2} and {1, 2, 3}. An invalid or
    // reversed range gives no parts, which the loader takes as nothing to show.
    std::vector<CMonthPart> parts;
    if (!first.isValid() || !last.isValid() || last < first)
        return parts;
    QDate from = first;
    while (from <= last) {
        const QDate monthEnd(from.year(), from.month(), from.daysInMonth());
        const QDate to = std::min(monthEnd, last);
        parts.push_back({from.day(), to.day(), from.month()});
        // Steps from the month's end and not from `to`, so the last part also moves `from` past
        // `last` and ends the loop.
        from = monthEnd.addDays(1);
    }
    return parts;
}

// A planner of a large firm labels tens of thousands of bars: each label is put together in one
// text, its numbers written straight into it.
static void AppendPlannerNumber(QString& out, qint64 value)
{
    // The longest 64-bit number has 20 characters with its sign, so the conversion cannot run out
    // of room. It writes no closing zero, hence the explicit length.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out += QLatin1StringView(digits, end - digits);
}

QString PeriodLineText(long empId, const QString& surname, const QString& firstname, const QDate& first, const QDate& last)
{
    QString text;
    // Apart from the names and the id, the separators and two full dates take 29 characters, so 48
    // usually saves the text from growing.
    text.reserve(surname.size() + firstname.size() + 48);
    AppendPlannerNumber(text, empId);
    text += QLatin1StringView(" - ");
    text += surname;
    text += QLatin1StringView(", ");
    text += firstname;
    text += u' ';
    for (const QDate* day : {&first, &last}) {
        // Compares addresses, not dates, so a one-day holiday still gets its separator between two
        // equal dates.
        if (day == &last)
            text += QLatin1StringView(" - ");
        AppendPlannerNumber(text, day->day());
        text += u'/';
        AppendPlannerNumber(text, day->month());
        text += u'/';
        AppendPlannerNumber(text, day->year());
    }
    return text;
}

QString PlannerCaption(const QString& department, const QString& location, const QDate& start, const QDate& end)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    // The four texts are filled in by one call, so a code that itself contains "%1" is not
    // replaced again.
    return QStringLiteral("Dept: %1, Loc: %2,  %3 - %4").arg(department, location, start.toString(format), end.toString(format));
}

QDate StepPlannerYear(const QDate& date, int years)
{
    if (!date.isValid())
        return date;
    // The wrap goes to the other end of the range whatever the overshoot: 9998 moved by 5 gives
    // 100, not 103.
    int year = date.year() + years;
    if (year > 9999)
        year = 100;
    else if (year < 100)
        year = 9999;
    // The day is limited after the year is final, since the length of February depends on it. The
    // step cannot be undone in that case: 29/2/2024 goes to 28/2/2025 and back to 28/2/2024.
    const int day = std::min(date.day(), QDate(year, date.month(), 1).daysInMonth());
    return QDate(year, date.month(), day);
}

bool PlannerCodeMatches(const QString& choice, const QString& code)
{
    if (choice == kPlannerAll)
        return true;
    // A null string is empty too, so this agrees with the query's test for NULL or ''.
    if (choice == kPlannerBlank)
        return code.isEmpty();
    return code == choice;
}

// ---- loading ----------------------------------------------------------------------------

namespace {

int CharCode(char c)
{
    // Without the cast, a byte above 127 could come out negative where char is signed.
    return static_cast<unsigned char>(c);
}
int CharCode(QChar c)
{
    return c.unicode();
}

// A stored date's day, read from the digits of its "yyyy-mm-dd" head (a time after it is
// ignored); invalid when the text holds no such date.
template <typename Char>
QDate StoredDay(const Char* p, qsizetype n)
{
    if (n < 10 || CharCode(p[4]) != '-' || CharCode(p[7]) != '-')
        return QDate();
    int parts[3] = {};
    // In "2005-08-03 00:00:00" the year starts at 0, the month at 5 and the day at 8. Any other
    // character there than a digit rejects the text, and QDate itself rejects a month 13.
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k) {
        for (int i = starts[k]; i < starts[k] + lengths[k]; ++i) {
            const int c = CharCode(p[i]);
            if (c < '0' || c > '9')
                return QDate();
            parts[k] = parts[k] * 10 + (c - '0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

// Reads the column's bytes in place when the reader offers them, and otherwise goes through
// `buffer`, which the caller reuses to save an allocation per row. A null pointer from the first
// way gives an invalid date.
QDate StoredDay(const CRowReader& row, int column, QString& buffer)
{
    const char* text = nullptr;
    qsizetype length = 0;
    if (row.RawText(column, &text, &length))
        return text ? StoredDay(text, length) : QDate();
    row.Text(column, buffer);
    return StoredDay(buffer.constData(), buffer.size());
}

// The condition of a planner choice of department or location on `column`; empty for "<<ALL>>".
QString ChoiceCondition(const QString& choice, const QString& column, QVariantList* params)
{
    if (choice == kPlannerAll)
        return QString();
    if (choice == kPlannerBlank)
        return QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(column);
    *params << choice;
    // The code is bound as a parameter; the column name goes into the text, so callers pass fixed
    // names. The text has one ? for the one value added.
    return QStringLiteral(" AND %1 = ?").arg(column);
}

} // namespace

// Builds one of two forms. With both choices at "<<ALL>>" the loader counts the employees itself;
// otherwise the rows are filtered in SQL and carry their number. The parameters must follow the
// order of the ? marks in the finished text.
CPlannerQuery BuildPlannerQuery(const QString& start, const QString& end, const QString& accessSql,
                                const QVariantList& accessParams, const QString& department, const QString& location)
{
    CPlannerQuery q;
    q.sql = QStringLiteral("SELECT [e-hols].[empid], [e-hols].[StartDate], [e-hols].[EndDate], [Employee].[Surname], "
                           "[Employee].[Firstname], [Employee].[left], [Employee].[DeptCode], [Employee].[LocCode] ");
    // Keeps a holiday that only touches the range: for the year 2005, 28/12/2004 to 3/1/2005
    // stays. A missing date makes the test unknown or false, so that row drops out.
    const QString from = QStringLiteral("FROM [e-hols] INNER JOIN [Employee] ON [Employee].[empid] = [e-hols].[empid] "
                                        "WHERE NOT ([e-hols].[EndDate] < ? OR [e-hols].[StartDate] > ?)");
    q.params = {start, end};
    QString access;
    if (!accessSql.isEmpty()) {
        // The brackets keep an OR inside the access filter from widening the whole condition.
        access = QStringLiteral(" AND (") + accessSql + u')';
        q.params += accessParams;
    }
    if (department == kPlannerAll && location == kPlannerAll) {
        q.sql += from + access + QStringLiteral(" ORDER BY [e-hols].[empid], [e-hols].[StartDate]");
        return q;
    }
    // Every employee of the range is numbered, also leavers and those of other codes: the rows
    // shown are chosen first, and only their employees' numbers are looked up among the ids
    // of the range, so that the numbering sorts ids alone rather than every row of the range.
    q.numbered = true;
    // Copied before the choices add their values, because the range and access conditions appear
    // twice in the text. Department "A" with every location and no access filter gives start, end,
    // "A", start, end.
    const QVariantList range = q.params;
    QString chosen = from + access + QStringLiteral(" AND ([Employee].[left] IS NULL OR [Employee].[left] = FALSE)");
    chosen += ChoiceCondition(department, QStringLiteral("[Employee].[DeptCode]"), &q.params);
    chosen += ChoiceCondition(location, QStringLiteral("[Employee].[LocCode]"), &q.params);
    // The first eight columns repeat the order of the simple form, and the number follows as
    // column 8. If employees 3, 7 and 12 have holidays in the range and only 12 is chosen, its
    // number is still 3, so its colour is the same as with "<<ALL>>".
    q.sql = QStringLiteral("SELECT [held].[empid], [held].[StartDate], [held].[EndDate], [held].[Surname], [held].[Firstname], "
                           "[held].[left], [held].[DeptCode], [held].[LocCode], [numbers].[EmployeeNo] FROM (")
        + q.sql + chosen
        + QStringLiteral(") AS [held] INNER JOIN (SELECT [empid], DENSE_RANK() OVER (ORDER BY [empid]) AS [EmployeeNo] FROM "
                         "(SELECT DISTINCT [e-hols].[empid] ")
        + from + access + QStringLiteral(") AS [ids]) AS [numbers] ON [numbers].[empid] = [held].[empid]");
    q.params += range;
    q.sql += QStringLiteral(" ORDER BY [held].[empid], [held].[StartDate]");
    return q;
}

// Reads the rows in order and adds the lines as it goes. A holiday that is filtered out or has no
// usable part still counts in `holidays`, but not in `shown`.
CPlannerLoadStats LoadPlannerLines(CDatabase& db, const CPlannerQuery& query, const QString& department, const QString& location,
                                   const QDate& start, const QDate& end, CPeriodLines& lines)
{
    CPlannerLoadStats stats;
    CStatementReader rows(db, query.sql, query.params);
    int employee = 0;
    qlonglong previous = 0;
    QString buffer, surname, firstname, dept, loc;
    // A choice of every code takes any code: the codes are read only for a choice that checks them.
    const bool anyDepartment = department == kPlannerAll;
    const bool anyLocation = location == kPlannerAll;
    while (rows->Next()) {
        ++stats.holidays;
        const qlonglong empId = rows->Int64(0);
        // Each employee moves the number on once, also one that the checks below leave out.
        if (query.numbered)
            employee = int(rows->Int64(8));
        else if (empId != previous)
            ++employee;
        // Must come before the checks that skip a row, or an employee left out by them would be
        // counted again on the next holiday.
        previous = empId;
        // A leaver flag of NULL counts as still employed, as in the query.
        if (!rows->IsNull(5) && rows->Int64(5) != 0)
            continue;
        if (!anyDepartment) {
            rows->Text(6, dept);
            if (!PlannerCodeMatches(department, dept))
                continue;
        }
        if (!anyLocation) {
            rows->Text(7, loc);
            if (!PlannerCodeMatches(location, loc))
                continue;
        }
        const QDate holStart = StoredDay(*rows, 1, buffer);
        const QDate holEnd = StoredDay(*rows, 2, buffer);
        // Cut at the ends of the range.
        const QDate first = start > holStart ? start : holStart;
        // For the year 2005, a holiday from 28/12/2004 to 3/1/2005 becomes 1/1 to 3/1. The tooltip
        // is made from these cut dates, so it shows them and not the stored ones.
        const QDate last = end < holEnd ? end : holEnd;
        const std::vector<CMonthPart> parts = SplitAtMonthEnds(first, last);
        if (parts.empty())
            continue;
        rows->Text(3, surname);
        rows->Text(4, firstname);
        const QString text = PeriodLineText(long(empId), surname, firstname, first, last);
        // The parts of one holiday share the text and number but may land in different lanes, as
        // each month row is stacked separately.
        for (const CMonthPart& part : parts)
            lines.AddPeriodLine(part.dayFrom, part.dayTo, part.month, employee, text);
        ++stats.shown;
    }
    return stats;
}
