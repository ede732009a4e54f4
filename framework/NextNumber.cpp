#include "NextNumber.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"

#include <QDebug>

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

CNextNumber& CNextNumber::Called(const QString& record)
{
    m_record = record;
    return *this;
}

void CNextNumber::Lock(CDatabase& db) const
{
    const auto& [table, column] = m_columns.front();
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        // A lock of the key's own, held to the end of the transaction: writers of other rows
        // of the table (an edit, a save of another kind) never wait for it. Named within the
        // schema, as the tables are.
        // Through a kept statement: a run that takes many keys, each in a transaction of its
        // own, sends it once a key rather than preparing and freeing it each time.
        CStatementReader reader(db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema()::text || ?))"),
                                {LockName()}, ResultSize::Small);
        reader->Next();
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

long CNextNumber::Next(CDatabase& db, long count) const
{
    Lock(db);
    return NextLocked(db, count);
}

long CNextNumber::NextLocked(CDatabase& db, long count) const
{
    if (count < 1)
        throw CDBException(QStringLiteral("No numbers of %1 were asked for.").arg(MarkName()));
    if (count > kLargestNumber)
        throw CDBException(LargestNumberSentence());
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        // The mark raised to the last of the numbers and given back, in one statement the server
        // keeps prepared: the mark's row is found once. Each key a run takes while another
        // transaction is open leaves a version of the row the server cannot clear away yet,
        // and every look at the row steps over them all.
        // Only while the numbers stay within the column: near its end the numbers are read and
        // refused below, never added up past it by the server (its own words, a range error).
        CStatementReader reader(db,
                                QStringLiteral("UPDATE [IdMark] SET [Highest] = GREATEST(%1) + ? WHERE [KeyName] = ? AND "
                                               "[Highest] IS NOT NULL AND GREATEST(%1) <= ? RETURNING [Highest]")
                                    .arg(MarkAndMaximaAbove()),
                                {qlonglong(count), MarkName(), qlonglong(kLargestNumber - count)}, ResultSize::Small);
        qint64 last = 0;
        if (reader->Next() && reader->Int64UnlessNull(0, last))
            return long(last - count + 1);
        // No mark yet, or the last numbers: as on every other backend.
    }
    // Through the connection's kept statements: a run that takes many keys (an import) reads
    // with statements prepared once, not prepared and freed again for every key. The highest
    // number ever given (a deleted highest row leaves it where it was) is read with each
    // column's maximum above it: only a number above the mark can raise the key, and looked
    // for there alone a server never steps over the rows of numbers it gave that another
    // transaction has not committed yet (on PostgreSQL an import's starters, each looked at
    // again for every new number).
    std::optional<long long> marked;
    std::optional<long long> highest;
    {
        CStatementReader reader(db, QStringLiteral("SELECT %1 FROM [IdMark] WHERE [KeyName] = ?").arg(MarkAndMaximaAbove()),
                                {MarkName()}, ResultSize::Small);
        qint64 value = 0;
        if (reader->Next() && reader->Int64UnlessNull(0, value)) {
            marked = highest = value;
            for (int i = 1; i <= int(m_columns.size()); ++i)
                if (reader->Int64UnlessNull(i, value))
                    highest = std::max<long long>(*highest, value);
        }
    }
    // Without a mark, the columns' maxima alone.
    for (size_t i = 0; !marked && i < m_columns.size(); ++i) {
        const auto& [table, column] = m_columns[i];
        CStatementReader reader(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table), {}, ResultSize::Small);
        qint64 value = 0;
        if (reader->Next() && reader->Int64UnlessNull(0, value))
            highest = highest ? std::max<long long>(*highest, value) : value;
    }
    const long next = highest ? long(*highest + 1) : m_lStart;
    const qlonglong last = qlonglong(next) + count - 1;
    // Another program may have stored the largest number a key column keeps; the next would
    // not fit (stored wrapped round to a negative one, or refused in the server's words).
    if (last > kLargestNumber)
        throw CDBException(LargestNumberSentence());
    // Under the key's lock, so no other writer reads or writes the mark meanwhile.
    if (marked)
        db.ExecuteSQL(QStringLiteral("UPDATE [IdMark] SET [Highest] = ? WHERE [KeyName] = ?"), {last, MarkName()});
    else
        db.ExecuteSQL(QStringLiteral("INSERT INTO [IdMark] ([KeyName], [Highest]) VALUES (?, ?)"), {MarkName(), last});
    return next;
}

bool CNextNumber::NotedAndNotStored(CDatabase& db, const QString& name, long number) const
{
    const auto& [table, column] = m_columns.front();
    return db.HasRow(QStringLiteral("SELECT 1 FROM [IdGiven] WHERE [KeyName] = ? AND [Number] = ? AND NOT EXISTS (SELECT 1 "
                                    "FROM %1 WHERE %2 = ?)")
                         .arg(table, column),
                     {name, qlonglong(number), qlonglong(number)});
}

bool CNextNumber::GivenBefore(CDatabase& db, long number) const
{
    return NotedAndNotStored(db, MarkName(), number);
}

namespace {

// The lock that holds a handed-out block for the session that took it: PostgreSQL's advisory
// lock of two whole numbers, the key's name hashed within the schema and the block's first
// number.
const QString kHandedOutLockKey = QStringLiteral("hashtext(current_schema()::text || ? || ' handed out')");

} // namespace

long CNextNumber::NextHandedOut(CDatabase& db, long count) const
{
    const long first = Next(db, count);
    // Every number of the block in one statement, however many: the numbers counted up from
    // the first (the server keeps the types of the bound values as written).
    db.ExecuteSQL(QStringLiteral("INSERT INTO [IdGiven] ([KeyName], [Number]) WITH RECURSIVE [given] ([n]) AS (SELECT "
                                 "CAST(? AS INTEGER) UNION ALL SELECT [n] + 1 FROM [given] WHERE [n] < CAST(? AS INTEGER)) "
                                 "SELECT CAST(? AS VARCHAR(255)), [n] FROM [given]"),
                  {qlonglong(first), qlonglong(first) + count - 1, HandedOutName()});
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        // A run cancelled, refused or killed leaves its notes behind: they hold a number only
        // while the session that took it holds the block's lock, which the server lets go with
        // the session. A lock of the session's, not the transaction's, which commits at once.
        db.ExecuteSQL(QStringLiteral("INSERT INTO [IdGiven] ([KeyName], [Number]) VALUES (?, ?)"),
                      {HandedOutBlockName(), qlonglong(first)});
        CStatementReader reader(db, QStringLiteral("SELECT pg_advisory_lock(%1, CAST(? AS INTEGER))").arg(kHandedOutLockKey),
                                {LockName(), qlonglong(first)}, ResultSize::Small);
        reader->Next();
    }
    return first;
}

bool CNextNumber::HandedOut(CDatabase& db, long number) const
{
    if (db.Dialect().Backend() != SqlBackend::PostgreSQL)
        return NotedAndNotStored(db, HandedOutName(), number);
    // The block that holds the number begins at the highest first number at or below it; its
    // holder is alive while its lock cannot be had (a lock had for a moment is let go with the
    // statement or transaction). A note of a block with no first number noted holds nothing.
    const auto& [table, column] = m_columns.front();
    return db.HasRow(
        QStringLiteral("SELECT 1 FROM [IdGiven] WHERE [KeyName] = ? AND [Number] = ? AND NOT EXISTS (SELECT 1 "
                       "FROM %1 WHERE %2 = ?) AND NOT pg_try_advisory_xact_lock_shared(%3, (SELECT "
                       "CAST(MAX([Number]) AS INTEGER) FROM [IdGiven] WHERE [KeyName] = ? AND [Number] <= ?))")
            .arg(table, column, kHandedOutLockKey),
        {HandedOutName(), qlonglong(number), qlonglong(number), LockName(), HandedOutBlockName(), qlonglong(number)});
}

void CNextNumber::ReleaseHandedOut(CDatabase& db, long first, long count) const
{
    try {
        if (!db.IsOpen())
            return; // a closed session holds nothing
        db.ExecuteSQL(QStringLiteral("DELETE FROM [IdGiven] WHERE [KeyName] = ? AND [Number] BETWEEN ? AND ?"),
                      {HandedOutName(), qlonglong(first), qlonglong(first) + count - 1});
        if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
            db.ExecuteSQL(QStringLiteral("DELETE FROM [IdGiven] WHERE [KeyName] = ? AND [Number] = ?"),
                          {HandedOutBlockName(), qlonglong(first)});
            CStatementReader reader(db,
                                    QStringLiteral("SELECT pg_advisory_unlock(%1, CAST(? AS INTEGER))").arg(kHandedOutLockKey),
                                    {LockName(), qlonglong(first)}, ResultSize::Small);
            reader->Next();
        }
    } catch (const CDBException& e) {
        // The notes stay behind and hold nothing once the session has gone.
        qWarning().noquote() << "The numbers handed out from" << first << "in" << MarkName()
                             << "were not let go:" << e.m_strError;
    }
}

QString CNextNumber::LargestNumberSentence() const
{
    // Shown to a person: the record in words, never the table's bracketed name.
    QString record = m_record;
    if (record.isEmpty()) {
        record = Table();
        record.remove(u'[').remove(u']');
    }
    return QStringLiteral("No new %1 can be added: their numbers have reached %2, the largest the database keeps.")
        .arg(record)
        .arg(kLargestNumber);
}

QString CNextNumber::MarkAndMaximaAbove() const
{
    QString list = QStringLiteral("[IdMark].[Highest]");
    for (const auto& [table, column] : m_columns)
        list += QStringLiteral(", (SELECT MAX(%1) FROM %2 WHERE %1 > [IdMark].[Highest])").arg(column, table);
    return list;
}

QString CNextNumber::MarkName() const
{
    return m_columns.front().first + u'.' + m_columns.front().second;
}
