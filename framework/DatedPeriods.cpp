/*
 * Checks and adjusts one employee's dated rows in a table whose name and columns come from a
 * DatedPeriodTable. The overlap and later-row questions all pass through Any, which joins the
 * employee filter of Rows with a date condition and counts the matches. ClosePreviousOpenRow is
 * the one method that writes, ending an open row the day before a new one starts. Dates and ids
 * are bound as values, while table and column names go into the SQL text.
 */
#include "DatedPeriods.h"

#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QSqlQuery>

namespace {

QDate ParseDay(const QString& date)
{
    return DbDate::DayOf(DbDate::ToStored(date));
}

QString Stored(const QString& date)
{
    return DbDate::ToStored(date).left(10);
}

} // namespace

QString DayBefore(const QString& date)
{
    // Calendar arithmetic on the date itself, valid for any year the calendar holds.
    const QDate day = ParseDay(date);
    // The first of March 2024 gives 29 February 2024; text that is no date gives an empty string.
    return day.isValid() ? DbDate::OfDay(day.addDays(-1)) : QString();
}

CDatedPeriods::CDatedPeriods(CDatabase& db, DatedPeriodTable table, long empId)
    : m_db(db), m_table(std::move(table)), m_empId(empId)
{
}

QString CDatedPeriods::Rows() const
{
    QString where = m_table.table + u'.' + m_table.employee + QStringLiteral(" = ?");
    // The brackets keep an OR inside the condition from reaching past the employee filter.
    if (!m_table.condition.isEmpty())
        where += QStringLiteral(" AND (") + m_table.condition + u')';
    return where;
}

QVariantList CDatedPeriods::Params(const QVariantList& values) const
{
    // Binding is by position, so this order must match the SQL: employee, extra condition, then
    // the caller's values.
    return QVariantList{static_cast<qlonglong>(m_empId)} + m_table.conditionParams + values;
}

bool CDatedPeriods::Any(const QString& where, const QVariantList& values) const
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND (%3)").arg(m_table.table, Rows(), where);
    return m_db.ScalarQuery(sql, Params(values)).toLongLong() > 0;
}

bool CDatedPeriods::NewRowOverlaps(const QString& from, const QString& to) const
{
    const QString f = m_table.table + u'.' + m_table.from;
    const QString t = m_table.table + u'.' + m_table.to;
    const QString start = Stored(from);
    // Without an end the new row runs on, so a row that starts or ends on or after its start
    // clashes.
    if (to.isEmpty())
        return Any(QStringLiteral("%1 >= ? OR %2 >= ?").arg(f, t), {start, start});
    const QString end = Stored(to);
    // The cases are a row covering the new start, a row enclosing the whole period, and a row
    // starting inside it. For a new 10 to 20, a row 5 to 10 meets the first, as bounds are
    // inclusive, and 12 to 15 the third.
    return Any(QStringLiteral("(%1 <= ? AND %2 >= ?) OR (%1 <= ? AND %2 >= ?) OR (%1 >= ? AND %1 <= ?)").arg(f, t),
               {start, start, start, end, start, end});
}

bool CDatedPeriods::LaterRowStartsWithin(const QString& from, const QString& to) const
{
    const QString f = m_table.table + u'.' + m_table.from;
    return Any(QStringLiteral("%1 > ? AND %1 <= ?").arg(f), {Stored(from), Stored(to)});
}

bool CDatedPeriods::HasLaterRow(const QString& from) const
{
    return Any(m_table.table + u'.' + m_table.from + QStringLiteral(" > ?"), {Stored(from)});
}

CResult CDatedPeriods::ClosePreviousOpenRow(const QString& from, bool* closed)
{
    // Cleared first, so each early return and a database error report that nothing was closed.
    if (closed)
        *closed = false;
    const QDate start = ParseDay(from);
    if (!start.isValid())
        return {};
    const QString rowId = m_db.Dialect().RowIdColumn();
    try {
        // The latest row by start; the row is changed by its own identity, as rows of one
        // start may repeat where the table has no key.
        QSqlQuery latest = m_db.Prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 ORDER BY %2 DESC")
                                            .arg(rowId, m_table.from, m_table.to, m_table.table, Rows()));
        m_db.Exec(latest, Params({}));
        if (!latest.next())
            return {};
        const QVariant identity = latest.value(0);
        const QDate latestStart = ParseDay(latest.value(1).toString());
        const QString latestEnd = latest.value(2).isNull() ? QString() : latest.value(2).toString();
        // The values are copied out before this, as finish ends the result set and frees the query
        // ahead of the update.
        latest.finish();
        const bool open = latestEnd.trimmed().isEmpty() || DbDate::IsZeroDate(latestEnd);
        // A row starting on or after the new start is left alone, since closing it the day before
        // would put its end ahead of its start.
        if (!open || !latestStart.isValid() || latestStart >= start)
            return {};
        m_db.ExecuteSQL(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(m_table.table, m_table.to, m_db.Dialect().RowIdCondition()),
            {DayBefore(from), identity});
    } catch (const CDBException& e) {
        return CResult::From(e);
    }
    if (closed)
        *closed = true;
    return {};
}
