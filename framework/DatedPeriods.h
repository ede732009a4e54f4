#pragma once

#include "platform/db/Result.h"

#include <QString>
#include <QVariantList>

class CDatabase;

// The rules of an employee's dated rows that follow one another (jobs, pay, and the other
// histories that keep periods): rows of one employee do not overlap, an open-ended row may
// not come before a later one, and a row added after the latest open row closes that row
// on the day before. Dates are stored texts (yyyy-mm-dd); an empty end is an open row.
//
// The table and column names come from the program's own declarations, never from input.
// `condition` narrows the rows further (for instance to one holiday profile), with `?`
// marks that `conditionParams` fill.
struct DatedPeriodTable {
    QString table;    // "[e-jobs]"
    QString employee; // "[empid]"
    QString from;     // "[datefrom]"
    QString to;       // "[dateto]"
    QString condition = {};
    QVariantList conditionParams = {};
};

// The calendar day before a date (yyyy-mm-dd, a time after it is ignored), as yyyy-mm-dd;
// empty when the text is no date.
QString DayBefore(const QString& date);

// The queries run on the connection given, so inside the caller's transaction; a query the
// database refuses throws CDBException.
class CDatedPeriods {
public:
    CDatedPeriods(CDatabase& db, DatedPeriodTable table, long empId);

    // A new row from `from` to `to` (empty: open-ended) meets a stored one: without an end,
    // any row that starts on or after `from` or ends on or after it; with an end, a row that
    // holds `from`, holds the whole new period, or starts within it. An open stored row
    // meets a dated new one only when it starts within it.
    bool NewRowOverlaps(const QString& from, const QString& to) const;
    // A changed row whose period now reaches over a later row: one that starts after `from`
    // and on or before `to`.
    bool LaterRowStartsWithin(const QString& from, const QString& to) const;
    // Any row that starts after `from`, whatever its end.
    bool HasLaterRow(const QString& from) const;
    // When the employee's latest row (by start) began before `from` and is open, ends it on
    // the day before `from`. True in `closed` when a row was closed.
    CResult ClosePreviousOpenRow(const QString& from, bool* closed = nullptr);

private:
    bool Any(const QString& where, const QVariantList& values) const;
    QString Rows() const;
    QVariantList Params(const QVariantList& values) const;

    CDatabase& m_db;
    DatedPeriodTable m_table;
    long m_empId;
};
