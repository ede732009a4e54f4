/*
 * Selects the rows of the given keys and returns those it finds, adding a row lock where the
 * backend is PostgreSQL. The locks belong to the transaction, so the caller opens one first and
 * keeps it open while it relies on them.
 */
#include "OwnerHolds.h"

#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"

#include <QStringList>

#include <algorithm>

namespace {

// The keys one statement holds at most: a long list is held slice by slice, each in order.
constexpr qsizetype kHoldSlice = 500;

} // namespace

QSet<qlonglong> HoldOwnersInKeyOrder(CDatabase& db, const QString& table, const QString& keyColumn, QList<qlonglong> keys)
{
    // Sorted before slicing, because ORDER BY orders only within one statement: each slice's keys
    // then lie below the next one's. std::unique drops only neighbours, so it needs the sort: 7,
    // 3, 7 becomes 3, 7.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QSet<qlonglong> found;
    if (keys.isEmpty())
        return found;
    const bool server = db.Dialect().Backend() == SqlBackend::PostgreSQL;
    for (qsizetype at = 0; at < keys.size(); at += kHoldSlice) {
        // The last slice may be shorter: 1200 keys go as 500, 500 and 200.
        const QList<qlonglong> slice = keys.mid(at, kHoldSlice);
        QVariantList values;
        values.reserve(slice.size());
        for (const qlonglong key : slice)
            values << key;
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3) ORDER BY %1")
                                .arg(keyColumn, table, QStringList(slice.size(), QStringLiteral("?")).join(QStringLiteral(", ")))
            + (server ? QStringLiteral(" FOR UPDATE") : QString());
        CStatementReader held(db, sql, values, ResultSize::Small);
        while (held->Next())
            found.insert(held->Int64(0));
    }
    return found;
}
