/*
 * Builds SQL conditions, headings, post figures, money text and note pieces for reports. The
 * condition helpers put column and table names into the SQL text itself and pass dates as bound
 * values, so the number and order of the question marks must match the value lists.
 */
#include "ReportPieces.h"

#include "ReportCriteria.h"
#include "ReportTable.h"
#include "platform/db/SqlDialect.h"

#include <QLocale>

void AndDateRange(CReportSql& sql, const QString& column, const QString& startDate, const QString& endDate)
{
    sql.And(column + QStringLiteral(" >= ?"), {ReportStartBound(startDate)});
    sql.And(column + QStringLiteral(" <= ?"), {ReportEndBound(endDate)});
}

void AndLeftInRange(CReportSql& sql, const QString& startDate, const QString& endDate)
{
    AndDateRange(sql, QStringLiteral("[Employee].[dateleft]"), startDate, endDate);
    sql.And(QStringLiteral("[Employee].[left] = TRUE"));
}

QString NoEndDateCondition(const QString& dateColumn)
{
    // The outer brackets hold the OR together when the condition is joined to others with AND.
    return u'(' + dateColumn + QStringLiteral(" IS NULL OR ") + dateColumn + QStringLiteral(" = '1899-12-30')");
}

QString CurrentJobCondition(const QString& jobs)
{
    const QString to = jobs + QStringLiteral(".[dateto]");
    return u'(' + jobs + QStringLiteral(".[datefrom] <= ? AND (") + NoEndDateCondition(to) + QStringLiteral(" OR ") + to
        + QStringLiteral(" >= ?))");
}

// The day is given twice, once for each question mark of CurrentJobCondition: the start on or
// before it, the end on or after it. A change to one function needs the same change in the other.
QVariantList CurrentJobValues(const QDate& day)
{
    const QString text = DbDate::OfDay(day);
    return {text, text};
}

void AndCurrentJob(CReportSql& sql, const QString& jobs, const QDate& day)
{
    sql.And(CurrentJobCondition(jobs), CurrentJobValues(day));
}

qint64 PostPlaces(qint64 number, qint64 shares)
{
    // PostPlaces(2, 3) is 6, while shares of 1, 0 or less leave the number at 2.
    return shares > 1 ? number * shares : number;
}

qint64 PostVacancies(qint64 number, qint64 shares, qint64 staff)
{
    // Negative when a post is overfilled: one place with two staff gives -1.
    return PostPlaces(number, shares) - staff;
}

void LeaverHeading(CReportTable& table, QList<CColumnCaption> captions, bool leavers)
{
    // The list was passed by value, so the caller's captions are not changed.
    if (leavers)
        captions.append(kLeaverCaption);
    table.Heading(ColumnHeader(captions));
    table.Begin();
}

QString ReportMoney(double value, EMoneySign sign)
{
    const QLocale locale;
    if (sign == EMoneySign::Without)
        return locale.toString(value, 'f', 2);
    return locale.toCurrencyString(value, locale.currencySymbol(), 2);
}

namespace {

bool IsNoteBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QStringList WrapNoteText(const QString& text, int width)
{
    QStringList pieces;
    const qsizetype length = text.size();
    // Each round must move this forward for the loop to end, which needs a `width` of at least 1.
    qsizetype pos = 0;
    while (pos < length) {
        // One character more than `width`, so a blank right after a full piece counts as its
        // break: at width 5, "Hello world" gives "Hello" and then "world".
        const QStringView chunk = QStringView(text).mid(pos, width + 1);
        qsizetype breakAt = -1;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            if (IsNoteBreak(chunk[i])) {
                breakAt = i;
                break;
            }
        }
        if (breakAt >= 0) {
            // A break at the very start adds an empty piece, which keeps blank lines: "a", CR LF,
            // CR LF, "b" gives "a", "" and "b".
            pieces << chunk.left(breakAt).toString();
            pos += breakAt + 1;
            // CR LF, LF CR, CR CR and LF LF each make one break.
            if (pos < length && IsNoteBreak(text[pos]))
                ++pos;
        } else if (length - pos >= width) {
            const qsizetype blank = chunk.lastIndexOf(u' ');
            if (blank >= 0) {
                pieces << chunk.left(blank).toString();
                pos += blank + 1;
            } else {
                // A word longer than the width is cut, and no character is skipped because no
                // blank was dropped.
                pieces << chunk.left(width).toString();
                pos += width;
            }
        } else {
            pieces << chunk.toString();
            pos = length;
        }
    }
    return pieces;
}
