#pragma once

#include "framework/CommonTexts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <utility>

// The rules every report's criteria follow, apart from any window: default dates, the
// date echo, open bounds, the department/location choices and the SQL they become, and
// the signed-on user's access. Report forms call these; tests check them with tables.

// The criteria lists' first entries, the program's shared texts.
inline const QString& kAllChoice = kAllCode;
inline const QString& kBlankChoice = kBlankCode;

// The usual first day of a report's range: the day after the same date one year back.
// When that day does not exist (the last day of a month), the 1st of the following month
// one year back; for 31 December, 1 January of this year.
QDate DefaultReportStart(const QDate& today);
// The management report's: one month back plus one day, the day lowered until it exists.
QDate DefaultMonthReportStart(const QDate& today);

// A date text (any stored form: "yyyy/mm/dd", "yyyy-mm-dd", "yyyy-mm-dd 00:00:00") as
// day/month/year, taken by position; an empty text gives "//".
QString ReportDateEcho(const QString& dateText);
// The same into `echo`, which keeps its room: a writer's line after line costs no new string.
void ReportDateEcho(QStringView dateText, QString& echo);
// A date cell: day/month/year, or an empty cell for an empty date and the stored "no date".
QString ReportDateCell(const QString& dateText);
// The same into `cell`, which keeps its room.
void ReportDateCell(const QString& dateText, QString& cell);

// The bounds of a range as the query compares them ("yyyy-mm-dd"): an empty text or "//"
// opens the range, to 0050-01-01 at the start and 9999-01-01 at the end.
QString ReportStartBound(const QString& dateText);
QString ReportEndBound(const QString& dateText);

// The echo line of a code choice: "#E#" label choice, with " - " and the description
// when the choice is a code (neither "<<ALL>>" nor "<<BLANK>>").
QString ChoiceEcho(const QString& label, const QString& choice, const QString& description);
bool IsCodeChoice(const QString& choice);

// The WHERE conditions of a report's query and their bound values, in order.
class CReportSql {
public:
    // Adds " AND " and the condition (or starts the clause with it).
    void And(const QString& condition, const QVariantList& values = {});
    // A department or location choice on a column: "<<ALL>>" adds nothing, "<<BLANK>>"
    // matches an empty text or NULL, a code matches that code (bound, never spliced in).
    void Choice(const QString& column, const QString& choice);
    // The signed-on user's security level and department/location access (on the
    // unqualified SecLevel, DeptCode and LocCode of the employee table). Nobody signed
    // on, or access that cannot be read, lets no row through.
    void Access();
    // " WHERE " and the conditions, or nothing.
    QString Where() const;
    const QVariantList& Values() const { return m_values; }

private:
    QStringList m_conditions;
    QVariantList m_values;
};

// A table a report's query reads whose rows it shows whatever the signed-on user's profile
// hides of the employee window, and why: a figure of the course's or the budget's own that
// names no one. Every other table the query reads follows the page rule.
struct CShownTable {
    const char16_t* table;
    const char* reason;
};

// `sql` with every table it reads (named after FROM or JOIN, or after a comma in a FROM list)
// whose rows `hides` says the profile hides read as an empty table of its own columns: the
// query still runs, a count of those rows gives 0, a LEFT JOIN to them gives NULLs, and an
// INNER JOIN or a query over them alone gives no rows, so no value, count or sum of a hidden
// row reaches a report. A table named in `shown` is read as it is.
QString WithHiddenRowsLeftOut(const QString& sql, const std::function<bool(QStringView table)>& hides,
                              std::initializer_list<CShownTable> shown = {});

// "Not a leaver": the flag clear or never set.
inline const QString kNotLeftCondition = QStringLiteral("([Employee].[left] = FALSE OR [Employee].[left] IS NULL)");

// Marks cells that repeat the row above. Rows of one key after the first get the repeat
// marker; a skipped row changes nothing; a page break does not restart it.
class CRepeatKey {
public:
    // Whether `key` is the same as the last row written; it becomes the last row.
    bool Repeats(qint64 key)
    {
        const bool same = m_written && key == m_last;
        m_last = key;
        m_written = true;
        return same;
    }

private:
    qint64 m_last = -1;
    bool m_written = false;
};

// Cell texts as the report file marks them.
namespace ReportCell {
QString Right(const QString& text);
QString Right(qint64 number);
// Cells joined, each cleaned (CleanReportCell) and ended by "|".
QString Join(const QStringList& cells);
// The same appended to `out`, which grows once for all of them.
void AppendJoined(QString& out, const QStringList& cells);
// A heading's captions, each padded with blanks to its width and ended by ",": the
// renderer sizes each column by its caption, trailing blanks included.
QString Captions(const QList<std::pair<QString, int>>& captions);
} // namespace ReportCell
