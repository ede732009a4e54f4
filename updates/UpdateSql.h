#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class CDatabase;
class CRowReader;
class QSqlQuery;

// What the bulk updates of the wizard share: reading many employees in a few statements.

// The employee ids in slices small enough for every backend's limit on bound values; each
// slice becomes one statement, so a run over n employees reads with n / kIdSliceSize
// statements per table, never one per employee.
inline constexpr int kIdSliceSize = 500;
QList<QList<long>> IdSlices(const QList<long>& ids);
// "?, ?, ..." for the slice, and its values.
QString Placeholders(int count);
QVariantList IdValues(const QList<long>& ids);

// A stored date as the canonical "yyyy-mm-dd" (empty for no date), whatever type the
// driver hands it in.
QString StoredDate(const QVariant& value);

// Runs `sql` with `values` and calls `row` for each row; throws CDBException when the
// database refuses it. Counts the statement in `*statements` when given.
void ForEachRow(CDatabase& db, const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& row,
                int* statements = nullptr);
// The same, read straight through the connection's own client library (CStatementReader):
// for the reads of many rows.
void ForEachRead(CDatabase& db, const QString& sql, const QVariantList& values, const std::function<void(const CRowReader&)>& row,
                 int* statements = nullptr);
