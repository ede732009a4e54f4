#pragma once

// WrapNoteText, which every area's reports share, is the report kit's.
#include "reportengine/ReportPieces.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class CReportSql;

// The rules of the staff reports apart from their windows, tested with tables of cases.

// Whether the signed-on user's profile hides the employee window's tab that lists the rows
// of `table` (brackets and case ignored; a table no tab lists is never hidden): whoever may
// not see the tab sees none of those rows' values, nor counts or sums of them, in any
// report, chart or export either.
bool ProfileHidesRowsOf(QStringView table);
// Lets no row through `sql` when the profile hides the rows of `table`.
void AndRowsShown(CReportSql& sql, QStringView table);
// Whether the signed-on user's profile hides a column of the employee's own rows ([Employee]
// or [Employee2]; "[DeptCode]" or "[Employee].[DeptCode]", brackets and case ignored): the
// employee window withholds it with its page, and no report prints a value of it either.
bool ProfileHidesEmployeeColumn(QStringView column);
// Why a report or chart that counts employees by `column` of [Employee] ("sex", "dob", ...)
// is refused to the signed-on user: their profile hides the page that shows it, and a count
// of a small department is a person's value. Empty when the profile shows the column.
QString CountedColumnHiddenMessage(const QString& title, const QString& column);
// A column of the employee's own rows as a report selects it: the column itself, or, when the
// profile hides it, an empty value of its type in its place, so that the report prints the
// cell (or heading) empty while its conditions and order still read the column.
QString ShownColumn(const QString& column);
// The same for a select list's columns, joined by ", ".
QString ShownColumns(const QStringList& columns);
// The level a report splits its figures by (0 the company, 1 the department, 2 the location)
// as the profile lets it: a department or location the profile hides splits nothing, and the
// report gives the company's figures alone, and its form offers no code of them to choose
// (WithholdHiddenChoice). A level out of that range is the company's.
int ShownReportLevel(int level);

// Whole years and months of service from a start date text ("yyyy-mm-dd", read by
// position) to the current year and month; the day plays no part. A start in a later month
// of this year, or in a later year, gives 0.0.
struct CServiceLength {
    int years = 0;
    int months = 0;
    int TotalMonths() const { return years * 12 + months; }
    // "5.11", "5.2": years and months joined by ".".
    QString Text() const { return QString::number(years) + u'.' + QString::number(months); }
};
CServiceLength LengthOfService(const QString& startDate, int currentYear, int currentMonth);
// The average of the lengths written, rounded to whole months.
CServiceLength AverageService(qint64 totalMonths, int count);

// One row of a count by leaving reason: an empty reason (NULL or empty text) reads "".
struct CReasonCount {
    QString code;
    QString reason;
    long count = 0;
};
// Rows with an empty reason merge with the empty-reason rows directly after them (of the
// same code) into one "<<BLANK>>" row holding the sum of their counts.
QList<CReasonCount> MergeBlankReasons(const QList<CReasonCount>& rows);

// The dates of a job or pay-history row as stored ("yyyy-mm-dd", an empty text, NULL or
// 1899-12-30 for no end).
struct CPeriod {
    QString from;
    QString to;
};
// Whether `partner` (a pay row for a job, or a job for a pay row) was in force during `row`:
// for a row with an end date, the partner started on or before that end; for an open row,
// the partner ends on or after the row's start, or is open itself. Of the rows that apply,
// the one with the latest start is the row's partner.
bool AppliesTo(const CPeriod& partner, const CPeriod& row);
