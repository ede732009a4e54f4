#include "NextNumber.h"

#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"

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
    return NextLocked(db);
}

long CNextNumber::NextLocked(CDatabase& db) const
{
    std::optional<long long> highest;
    for (const auto& [table, column] : m_columns) {
        // Through the connection's kept statements: a run that takes many keys (an import)
        // reads each maximum with one statement prepared once, not prepared and freed again
        // for every key.
        CStatementReader reader(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table), {}, ResultSize::Small);
        qint64 value = 0;
        if (reader->Next() && reader->Int64UnlessNull(0, value))
            highest = highest ? std::max<long long>(*highest, value) : value;
    }
    // The highest number ever given: a deleted highest row leaves it where it was.
    std::optional<long long> marked;
    {
        CStatementReader reader(db, QStringLiteral("SELECT [Highest] FROM [IdMark] WHERE [KeyName] = ?"), {MarkName()},
                                ResultSize::Small);
        qint64 value = 0;
        if (reader->Next() && reader->Int64UnlessNull(0, value))
            marked = value;
    }
    if (marked)
        highest = highest ? std::max(*highest, *marked) : *marked;
    const long next = highest ? long(*highest + 1) : m_lStart;
    // Under the key's lock, so no other writer reads or writes the mark meanwhile.
    if (marked)
        db.ExecuteSQL(QStringLiteral("UPDATE [IdMark] SET [Highest] = ? WHERE [KeyName] = ?"), {qlonglong(next), MarkName()});
    else
        db.ExecuteSQL(QStringLiteral("INSERT INTO [IdMark] ([KeyName], [Highest]) VALUES (?, ?)"), {MarkName(), qlonglong(next)});
    return next;
}

QString CNextNumber::MarkName() const
{
    return m_columns.front().first + u'.' + m_columns.front().second;
}
