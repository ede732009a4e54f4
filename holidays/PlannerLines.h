#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CDatabase;

// The Holiday Year Planner apart from its window: the filter it is opened with, its period
// lines (one bar for each part of a holiday that falls in one calendar month), the lanes the
// bars are stacked in, and the loading of the lines from the holidays in one query.

// The planner filter: the choice of the selection dialog, kept for the life of the program
// and shared by the command, the planner window and its loading.
struct CPlannerFilter {
    QString department; // a department code, "<<ALL>>" or "<<BLANK>>"
    QString location;   // a location code, "<<ALL>>" or "<<BLANK>>"
    QString startDate;  // year first: "yyyy-mm-dd", with or without a time
    QString endDate;
};
CPlannerFilter& PlannerFilter();

inline const QString kPlannerAll = QStringLiteral("<<ALL>>");
inline const QString kPlannerBlank = QStringLiteral("<<BLANK>>");

// One bar of the planner.
class CTimePeriodLine {
public:
    CTimePeriodLine() = default;
    CTimePeriodLine(int dayFrom, int dayTo, int row, int employee, QString text)
        : m_nDayFrom(dayFrom), m_nDayTo(dayTo), m_nRow(row), m_nEmployee(employee), m_strText(std::move(text))
    {
    }

    int m_nDayFrom = 0;  // first day within its month, 1 to 31
    int m_nDayTo = 0;    // last day within its month
    int m_nRow = 0;      // planner row 1 to 12 its month is shown in
    int m_nEmployee = 0; // number of the employee in this loading; its colour
    int m_nLane = 1;     // lane of the month row, from 1
    QString m_strText;   // the tooltip
};

// The lines of one planner in the order added, and the lanes of its month rows. A line goes
// into the first lane of its row where no other line shares a day with it.
class CPeriodLines {
public:
    // Row r (1 to 12) shows the month `startMonth` + r - 1, wrapping after December.
    void SetStartMonth(int startMonth);
    int StartMonth() const { return m_rowMonths[0]; }
    const std::array<int, 12>& RowMonths() const { return m_rowMonths; }
    // The row a month (1 to 12) is shown in.
    int RowOfMonth(int month) const;

    // Appends a line of the month in its lane; the lane count grows when every lane is taken.
    void AddPeriodLine(int dayFrom, int dayTo, int month, int employee, const QString& text);
    // `lane` when no line of that row and lane shares a day with dayFrom..dayTo, else 0.
    int FindFreeLane(int dayFrom, int dayTo, int row, int lane) const;
    void ClearPeriodLines();

    // The lanes of every month row: at least 1.
    int LaneCount() const { return m_nLaneCount; }
    const std::vector<CTimePeriodLine>& Lines() const { return m_lines; }
    bool IsEmpty() const { return m_lines.empty(); }

private:
    static std::uint32_t DayMask(int dayFrom, int dayTo);

    std::array<int, 12> m_rowMonths{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<CTimePeriodLine> m_lines;
    // For each lane, the days taken in each row (bit d for day d), so that finding a lane
    // does not walk every line: the planner holds thousands of them.
    std::vector<std::array<std::uint32_t, 12>> m_taken;
    // For each row and day, the first lane where that day is free: every lane below it
    // overlaps a line holding the day, so the search for a lane starts at the highest of
    // these over the line's days instead of at lane 1.
    std::array<std::array<int, 32>, 12> m_firstFree = EmptyFirstFree();
    int m_nLaneCount = 1;

    static std::array<std::array<int, 32>, 12> EmptyFirstFree();
};

// The parts of a holiday from `first` to `last` in each calendar month: {day from, day to,
// month}. Each month is taken in its own year, so February has 29 days in a leap year.
struct CMonthPart {
    int dayFrom = 0;
    int dayTo = 0;
    int month = 0;
    bool operator==(const CMonthPart&) const = default;
};
std::vector<CMonthPart> SplitAtMonthEnds(const QDate& first, const QDate& last);

// The tooltip of a holiday: "12 - Brown, Ann 3/8/2005 - 14/8/2005".
QString PeriodLineText(long empId, const QString& surname, const QString& firstname, const QDate& first, const QDate& last);

// The caption over the grid: "Dept: %s, Loc: %s,  dd/mm/yyyy - dd/mm/yyyy".
QString PlannerCaption(const QString& department, const QString& location, const QDate& start, const QDate& end);

// A filter date moved by whole years: year 9999 steps on to 100 and year 100 back to 9999.
// 29 February becomes 28 February in a year without it.
QDate StepPlannerYear(const QDate& date, int years);

// Whether an employee's code passes a planner choice of department or location.
bool PlannerCodeMatches(const QString& choice, const QString& code);

// The one query of a loading: every holiday overlapping start..end (yyyy-mm-dd) of an
// employee the signed-on user may see (`accessSql`, with `accessParams`, the session's access
// filter), with its employee's name, leaver flag and codes, ordered by employee and start so
// that each employee is numbered, and coloured, once.
//
// A chosen department or location (not "<<ALL>>") is applied in the query, with the leavers,
// so that only the rows shown are read; each row then carries its employee's number among all
// the employees of the range (a window over the rows before those are left out), as the
// numbering of every row read would give it.
struct CPlannerQuery {
    QString sql;
    QVariantList params;
    bool numbered = false; // column 8 holds the employee number
};
CPlannerQuery BuildPlannerQuery(const QString& start, const QString& end, const QString& accessSql,
                                const QVariantList& accessParams, const QString& department = kPlannerAll,
                                const QString& location = kPlannerAll);

// Loads the lines of the planner for a department and location over start..end into `lines`
// (which the caller clears first when it reloads). A database error is thrown; the lines
// added until then stay.
struct CPlannerLoadStats {
    int holidays = 0; // rows read
    int shown = 0;    // holidays that gave lines
};
CPlannerLoadStats LoadPlannerLines(CDatabase& db, const CPlannerQuery& query, const QString& department, const QString& location,
                                   const QDate& start, const QDate& end, CPeriodLines& lines);
