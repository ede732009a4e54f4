#include "NextNumber.h"

#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"

#include <algorithm>
#include <optional>

namespace {

QString NextNumberBracketed(const QString& name)
{
    return name.startsWith(u'[') ? name : u'[' + name + u']';
}

} // namespace

CNextNumber::CNextNumber(const QString& table, const QString& column, long start)
    : m_columns{{NextNumberBracketed(table), NextNumberBracketed(column)}}, m_lStart(start)
{
}

CNextNumber& CNextNumber::Above(const QString& table, const QString& column)
{
    m_columns.emplace_back(NextNumberBracketed(table), NextNumberBracketed(column));
    return *this;
}

void CNextNumber::Lock(CDatabase& db) const
{
    const auto& [table, column] = m_columns.front();
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        // A lock of the key's own, held to the end of the transaction: writers of other rows
        // of the table (an edit, a save of another kind) never wait for it. Named within the
        // schema, as the tables are.
        db.ScalarQuery(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema()::text || ?))"), {LockName()});
        return;
    }
    // SQLite has one write lock for the whole file; a write that changes nothing takes it
    // before the maximum is read, so no other writer can add a row until this one commits.
    db.ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE 1 = 0").arg(table, column));
}

QString CNextNumber::LockName() const
{
    return QStringLiteral("kestro next number ") + m_columns.front().first + u'.' + m_columns.front().second;
}

long CNextNumber::Next(CDatabase& db) const
{
    Lock(db);
    std::optional<long long> highest;
    for (const auto& [table, column] : m_columns) {
        const QVariant value = db.ScalarQuery(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table));
        if (!value.isNull())
            highest = highest ? std::max(*highest, value.toLongLong()) : value.toLongLong();
    }
    return highest ? long(*highest + 1) : m_lStart;
}
