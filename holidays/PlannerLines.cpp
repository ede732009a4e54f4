#include "PlannerLines.h"

#include "platform/db/Database.h"

#include <QSqlQuery>

#include <algorithm>

CPlannerFilter& PlannerFilter()
{
    static CPlannerFilter filter;
    return filter;
}

// ---- lines and lanes --------------------------------------------------------------------

void CPeriodLines::SetStartMonth(int startMonth)
{
    const int first = std::clamp(startMonth, 1, 12);
    for (int r = 0; r < 12; ++r)
        m_rowMonths[r] = (first - 1 + r) % 12 + 1;
}

int CPeriodLines::RowOfMonth(int month) const
{
    const auto it = std::find(m_rowMonths.begin(), m_rowMonths.end(), month);
    return it == m_rowMonths.end() ? 0 : int(it - m_rowMonths.begin()) + 1;
}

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
    if (lane > int(m_taken.size()))
        return lane;
    return (m_taken[lane - 1][row - 1] & DayMask(dayFrom, dayTo)) ? 0 : lane;
}

void CPeriodLines::AddPeriodLine(int dayFrom, int dayTo, int month, int employee, const QString& text)
{
    const int row = RowOfMonth(month);
    if (row == 0)
        return;
    int lane = 0;
    for (int j = 1; j <= m_nLaneCount && lane == 0; ++j)
        lane = FindFreeLane(dayFrom, dayTo, row, j);
    if (lane == 0)
        lane = ++m_nLaneCount;
    if (lane > int(m_taken.size()))
        m_taken.resize(lane, std::array<std::uint32_t, 12>{});
    m_taken[lane - 1][row - 1] |= DayMask(dayFrom, dayTo);
    CTimePeriodLine& line = m_lines.emplace_back(dayFrom, dayTo, row, employee, text);
    line.m_nLane = lane;
}

void CPeriodLines::ClearPeriodLines()
{
    m_lines.clear();
    m_taken.clear();
    m_nLaneCount = 1;
}

// ---- the rules of a holiday's lines -----------------------------------------------------

std::vector<CMonthPart> SplitAtMonthEnds(const QDate& first, const QDate& last)
{
    std::vector<CMonthPart> parts;
    if (!first.isValid() || !last.isValid() || last < first)
        return parts;
    QDate from = first;
    while (from <= last) {
        const QDate monthEnd(from.year(), from.month(), from.daysInMonth());
        const QDate to = std::min(monthEnd, last);
        parts.push_back({from.day(), to.day(), from.month()});
        from = monthEnd.addDays(1);
    }
    return parts;
}

QString PeriodLineText(long empId, const QString& surname, const QString& firstname, const QDate& first, const QDate& last)
{
    return QStringLiteral("%1 - %2, %3 %4/%5/%6 - %7/%8/%9")
        .arg(QString::number(empId), surname, firstname, QString::number(first.day()), QString::number(first.month()),
             QString::number(first.year()), QString::number(last.day()), QString::number(last.month()),
             QString::number(last.year()));
}

QString PlannerCaption(const QString& department, const QString& location, const QDate& start, const QDate& end)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Dept: %1, Loc: %2,  %3 - %4").arg(department, location, start.toString(format), end.toString(format));
}

QDate StepPlannerYear(const QDate& date, int years)
{
    if (!date.isValid())
        return date;
    int year = date.year() + years;
    if (year > 9999)
        year = 100;
    else if (year < 100)
        year = 9999;
    const int day = std::min(date.day(), QDate(year, date.month(), 1).daysInMonth());
    return QDate(year, date.month(), day);
}

bool PlannerCodeMatches(const QString& choice, const QString& code)
{
    if (choice == kPlannerAll)
        return true;
    if (choice == kPlannerBlank)
        return code.isEmpty();
    return code == choice;
}

// ---- loading ----------------------------------------------------------------------------

CPlannerQuery BuildPlannerQuery(const QString& start, const QString& end, const QString& accessSql,
                                const QVariantList& accessParams)
{
    CPlannerQuery q;
    q.sql = QStringLiteral("SELECT [e-hols].[empid], [e-hols].[StartDate], [e-hols].[EndDate], [Employee].[Surname], "
                           "[Employee].[Firstname], [Employee].[left], [Employee].[DeptCode], [Employee].[LocCode] "
                           "FROM [e-hols] INNER JOIN [Employee] ON [Employee].[empid] = [e-hols].[empid] "
                           "WHERE NOT ([e-hols].[EndDate] < ? OR [e-hols].[StartDate] > ?)");
    q.params = {start, end};
    if (!accessSql.isEmpty()) {
        q.sql += QStringLiteral(" AND (") + accessSql + u')';
        q.params += accessParams;
    }
    q.sql += QStringLiteral(" ORDER BY [e-hols].[empid], [e-hols].[StartDate]");
    return q;
}

CPlannerLoadStats LoadPlannerLines(CDatabase& db, const CPlannerQuery& query, const QString& department, const QString& location,
                                   const QDate& start, const QDate& end, CPeriodLines& lines)
{
    CPlannerLoadStats stats;
    QSqlQuery rows = db.Prepare(query.sql);
    db.Exec(rows, query.params);
    int employee = 0;
    qlonglong previous = 0;
    while (rows.next()) {
        ++stats.holidays;
        const qlonglong empId = rows.value(0).toLongLong();
        // Each employee moves the number on once, also one that the checks below leave out.
        if (empId != previous)
            ++employee;
        previous = empId;
        if (rows.value(5).toBool())
            continue;
        if (!PlannerCodeMatches(department, rows.value(6).toString()) || !PlannerCodeMatches(location, rows.value(7).toString()))
            continue;
        const QDate holStart = QDate::fromString(rows.value(1).toString().left(10), QStringLiteral("yyyy-MM-dd"));
        const QDate holEnd = QDate::fromString(rows.value(2).toString().left(10), QStringLiteral("yyyy-MM-dd"));
        // Cut at the ends of the range.
        const QDate first = start > holStart ? start : holStart;
        const QDate last = end < holEnd ? end : holEnd;
        const std::vector<CMonthPart> parts = SplitAtMonthEnds(first, last);
        if (parts.empty())
            continue;
        const QString text = PeriodLineText(long(empId), rows.value(3).toString(), rows.value(4).toString(), first, last);
        for (const CMonthPart& part : parts)
            lines.AddPeriodLine(part.dayFrom, part.dayTo, part.month, employee, text);
        ++stats.shown;
    }
    return stats;
}
