#pragma once

#include "framework/ColumnCaption.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class CReportSql;
class CReportTable;

// The pieces more than one report is made of: the conditions and headings several reports
// share, and money as report lines print it. A report of any area uses these instead of a
// copy of its own.

// The rows whose date `column` lies in the form's range: on or after `startDate` and on or
// before `endDate` (either open when empty or "//"), both bound. The starters of a range
// are AndDateRange(sql, "[Employee].[dateemploy]", start, end).
void AndDateRange(CReportSql& sql, const QString& column, const QString& startDate, const QString& endDate);

// The leavers of the form's range: the leaver flag set and the leaving date in the range.
void AndLeftInRange(CReportSql& sql, const QString& startDate, const QString& endDate);

// A job current on a day: begun on or before it and not ended before it, a job without an
// end date (NULL, or the stored "no date" 1899-12-30) running on. Every report, chart and
// export that asks for an employee's current job, or a post's holders, asks this.
// `jobs` names the job table (or its alias); the condition takes CurrentJobValues(day).
QString CurrentJobCondition(const QString& jobs);
QVariantList CurrentJobValues(const QDate& day);
void AndCurrentJob(CReportSql& sql, const QString& jobs, const QDate& day);
// A job row without an end date: its end NULL or the stored "no date"; takes no value.
QString NoEndDateCondition(const QString& dateColumn);

// The places of a post: a post shared by `shares` people has `number` x `shares` places
// (one place each when `shares` is 0 or 1). Its vacancies are its places less the jobs
// that fill them.
qint64 PostPlaces(qint64 number, qint64 shares);
qint64 PostVacancies(qint64 number, qint64 shares, qint64 staff);

// The heading of a report that may include leavers: its captions, with the "Leaver?"
// column last when `leavers`, then the first page's header.
void LeaverHeading(CReportTable& table, QList<CColumnCaption> captions, bool leavers);
// The cell of the "Leaver?" column's caption: "Leaver?", 7 wide.
inline const CColumnCaption kLeaverCaption{QStringLiteral("Leaver?"), 7};

// Money in the user's regional format with two decimals: with its currency sign (an echo
// line's amount, a total) or without it (a cell in a column of amounts).
enum class EMoneySign { Without, With };
QString ReportMoney(double value, EMoneySign sign);

// A note's text in printed pieces of at most `width` characters: a line break (CR, LF, or
// a pair of them) ends a piece; a longer line breaks at its last blank within `width` + 1
// characters, the blank dropped, or after `width` characters when it has none.
QStringList WrapNoteText(const QString& text, int width = 110);
