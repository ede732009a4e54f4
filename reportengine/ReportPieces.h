#pragma once

#include "framework/ColumnCaption.h"

#include <QList>
#include <QString>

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

// The heading of a report that may include leavers: its captions, with the "Leaver?"
// column last when `leavers`, then the first page's header.
void LeaverHeading(CReportTable& table, QList<CColumnCaption> captions, bool leavers);
// The cell of the "Leaver?" column's caption: "Leaver?", 7 wide.
inline const CColumnCaption kLeaverCaption{QStringLiteral("Leaver?"), 7};

// Money in the user's regional format with two decimals: with its currency sign (an echo
// line's amount, a total) or without it (a cell in a column of amounts).
enum class EMoneySign { Without, With };
QString ReportMoney(double value, EMoneySign sign);
