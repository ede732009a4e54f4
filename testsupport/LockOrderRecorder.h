#pragma once

#include "platform/db/StatementCount.h"
#include "schema/LockOrder.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <thread>
#include <utility>

// Records, from the statements run on this thread while it lives, each lock a writer takes,
// and every lock taken out of the declared order: for each owner, the owner first, then his
// rows, then the shared lists (a writer of many owners may go from one to the next). A lock
// is what a server takes for a statement: SELECT ... FOR UPDATE / SHARE, UPDATE and DELETE
// take their table's rows, INSERT takes its new row and holds each owner the row names (the
// reference's check). A row is his owner's when the statement names the owner's key first in
// its condition or among the values it inserts; a row that cannot be told so counts as every
// owner's. An owner named by a condition on other columns is one already held when one is,
// else every owner of his table. A write that changes no row by its condition ("WHERE 1 = 0", SQLite's whole-file lock)
// and the keys' marks take none the order knows. Owners of one table are taken in ascending
// key order: one taken below another already held is out of order. Statements of other threads are not recorded.
// Besides the whole recording, each transaction is recorded apart, from its outermost begin to
// its end, named by the writer the test says is running (SetWriter): two transactions one after
// the other hold nothing of each other's.
class LockOrderRecorder {
public:
    // The locks one transaction took, in order, and those it took out of order.
    struct TransactionLocks {
        QString writer;
        QStringList taken;
        QStringList outOfOrder;
    };

    LockOrderRecorder()
    {
        Current() = this;
        StatementCount::SetObserver(&LockOrderRecorder::Observe);
        StatementCount::SetTransactionObserver(&LockOrderRecorder::ObserveTransaction);
    }
    ~LockOrderRecorder()
    {
        StatementCount::SetTransactionObserver(nullptr);
        StatementCount::SetObserver(nullptr);
        Current() = nullptr;
    }
    LockOrderRecorder(const LockOrderRecorder&) = delete;
    LockOrderRecorder& operator=(const LockOrderRecorder&) = delete;

    // Each lock in the order taken: "table (rank)", an owner's with his key.
    QStringList Taken() const
    {
        const QMutexLocker lock(&m_lock);
        return m_whole.taken;
    }
    // Each lock taken out of order, and why.
    QStringList OutOfOrder() const
    {
        const QMutexLocker lock(&m_lock);
        return m_whole.outOfOrder;
    }
    // The writer that the transactions begun from now on belong to (a command, a window's button).
    void SetWriter(const QString& writer)
    {
        const QMutexLocker lock(&m_lock);
        m_writer = writer;
    }
    // Every transaction that ended and took a lock, in the order they ended.
    QList<TransactionLocks> Transactions() const
    {
        const QMutexLocker lock(&m_lock);
        return m_transactions;
    }

private:
    // The locks taken by one writer, within the recording or within a transaction.
    struct Order {
        QStringList taken;
        QStringList outOfOrder;
        QSet<QString> owners;             // "table#key" held; "table#*" when every owner of the table is
        QSet<QString> everyOwner;         // tables of which every owner is held
        QSet<QString> rowsOf;             // owners ("table#key") whose rows are held
        bool rowsOfEvery = false;         // rows that cannot be told whose are held
        QSet<QString> listed;             // owners held when a shared list was taken
        QHash<QString, QVariant> highest; // of each owners' table, the highest key held

        // An owner of `table`, `ids` named (empty: every one).
        void TakeOwner(const QString& table, const QVariantList& ids)
        {
            if (everyOwner.contains(table))
                return;
            QStringList keys;
            for (const QVariant& id : ids) {
                if (owners.contains(OwnerKey(table, id)))
                    continue;
                keys << OwnerKey(table, id);
                // Rows of one table in ascending key order: a writer of several owners never
                // takes one below another it holds.
                const auto above = highest.constFind(table);
                if (above == highest.cend() || RowKeysInLockOrder(*above, id))
                    highest.insert(table, id);
                else
                    outOfOrder << OwnerKey(table, id) + QStringLiteral(" (owner) after ") + OwnerKey(table, *above)
                            + QStringLiteral(" (owner): not in ascending key order");
            }
            if (!ids.isEmpty() && keys.isEmpty())
                return;
            if (ids.isEmpty()) {
                // Named by other columns (a row deleted as it was read): one already held, when one is.
                for (const QString& held : std::as_const(owners))
                    if (held.startsWith(table + u'#'))
                        return;
                everyOwner.insert(table);
                keys << table + QStringLiteral("#*");
            }
            for (const QString& key : keys) {
                owners.insert(key);
                taken << key + QStringLiteral(" (owner)");
                if (rowsOf.contains(key) || rowsOfEvery)
                    outOfOrder << key + QStringLiteral(" (owner) after rows of his");
            }
        }
        // Rows of `table` belonging to the owners `whose` ("table#key"; empty: any owner's).
        void TakeRows(const QString& table, const QStringList& whose)
        {
            const QString of = whose.isEmpty() ? QString() : QStringLiteral(" of ") + whose.join(QStringLiteral(", "));
            taken << table + QStringLiteral(" (owner's row") + of + u')';
            if (whose.isEmpty()) {
                rowsOfEvery = true;
                if (!listed.isEmpty())
                    outOfOrder << table + QStringLiteral(" (owner's row) after a shared list");
                return;
            }
            for (const QString& owner : whose) {
                rowsOf.insert(owner);
                if (listed.contains(owner) || listed.contains(owner.section(u'#', 0, 0) + QStringLiteral("#*")))
                    outOfOrder << table + QStringLiteral(" (owner's row of ") + owner + QStringLiteral(") after a shared list");
            }
        }
        void TakeList(const QString& table)
        {
            taken << table + QStringLiteral(" (shared list)");
            for (const QString& owner : std::as_const(owners))
                listed.insert(owner);
        }
        // A lock on rows of `table`; `first`, the values its condition's first term names when that
        // term is on one column (empty otherwise); `column`, that column.
        void Take(const QString& table, const QString& column, const QVariantList& first)
        {
            switch (LockRankOf(table)) {
            case ELockRank::Owner:
                return TakeOwner(table, first);
            case ELockRank::OwnersRow: {
                QStringList whose;
                for (const LockOwnerColumn& owner : LockOwnerColumnsOf(table))
                    if (owner.column.compare(column, Qt::CaseInsensitive) == 0)
                        for (const QVariant& id : first)
                            whose << OwnerKey(owner.owner.toLower(), id);
                return TakeRows(table, whose);
            }
            case ELockRank::SharedList:
                return TakeList(table);
            }
        }
    };

    static LockOrderRecorder*& Current()
    {
        static LockOrderRecorder* current = nullptr;
        return current;
    }
    static void Observe(const QString& sql, const QVariantList& values)
    {
        LockOrderRecorder* recorder = Current();
        if (recorder && std::this_thread::get_id() == recorder->m_thread)
            recorder->Record(sql, values);
    }
    static void ObserveTransaction(bool begun)
    {
        LockOrderRecorder* recorder = Current();
        if (!recorder || std::this_thread::get_id() != recorder->m_thread)
            return;
        const QMutexLocker lock(&recorder->m_lock);
        // Transactions of several connections at once count as one, from the first begin to the last end.
        if (begun) {
            if (recorder->m_open++ == 0)
                recorder->m_transaction = Order();
        } else if (recorder->m_open > 0 && --recorder->m_open == 0 && !recorder->m_transaction.taken.isEmpty()) {
            recorder->m_transactions.append(
                {recorder->m_writer, recorder->m_transaction.taken, recorder->m_transaction.outOfOrder});
        }
    }

    static QString OwnerKey(const QString& table, const QVariant& id) { return table + u'#' + id.toString(); }

    void Record(const QString& raw, const QVariantList& values)
    {
        const QMutexLocker lock(&m_lock);
        Record(raw, values, m_whole);
        if (m_open > 0)
            Record(raw, values, m_transaction);
    }
    static void Record(const QString& raw, const QVariantList& values, Order& order)
    {
        QString sql = raw;
        sql.remove(QRegularExpression(QStringLiteral("[\\[\\]\"]")));
        sql = sql.simplified().toLower();
        static const QRegularExpression lockingSelect(
            QStringLiteral("^select .*? from ([\\w-]+).* for (update|no key update|share|key share)$"));
        static const QRegularExpression update(QStringLiteral("^update ([\\w-]+) set .*? where (.*)$"));
        static const QRegularExpression remove(QStringLiteral("^delete from ([\\w-]+)(?: where (.*))?$"));
        static const QRegularExpression insert(QStringLiteral("^insert into ([\\w-]+) ?\\(([^)]*)\\)"));
        static const QRegularExpression keyTerm(QStringLiteral("^(\\w+) (= \\?|in \\(\\?(?:, ?\\?)*\\))(?: and .*)?$"));
        // The first term of a statement's condition, when it names one column by value or by a
        // list of values: that column and its values.
        const auto take = [&](const QString& table, const QString& where) {
            const QRegularExpressionMatch key = keyTerm.match(where);
            if (!key.hasMatch())
                return order.Take(table, QString(), {});
            const qsizetype before = sql.left(sql.indexOf(where)).count(u'?');
            order.Take(table, key.captured(1), values.mid(before, key.captured(2).count(u'?')));
        };
        if (const QRegularExpressionMatch m = lockingSelect.match(sql); m.hasMatch()) {
            if (IsKeyMarkTable(m.captured(1)))
                return;
            const qsizetype at = sql.indexOf(QStringLiteral(" where "));
            QString where = at < 0 ? QString() : sql.mid(at + 7);
            where = where.left(where.lastIndexOf(QStringLiteral(" for ")));
            where.remove(QRegularExpression(QStringLiteral(" order by .*$")));
            take(m.captured(1), where);
        } else if (const QRegularExpressionMatch m = update.match(sql); m.hasMatch()) {
            if (IsKeyMarkTable(m.captured(1)) || m.captured(2) == QLatin1StringView("1 = 0"))
                return;
            take(m.captured(1), m.captured(2));
        } else if (const QRegularExpressionMatch m = remove.match(sql); m.hasMatch()) {
            take(m.captured(1), m.captured(2));
        } else if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch()) {
            const QString table = m.captured(1);
            if (IsKeyMarkTable(table))
                return;
            QStringList columns = m.captured(2).split(u',', Qt::SkipEmptyParts);
            for (QString& column : columns)
                column = column.trimmed();
            if (LockRankOf(table) == ELockRank::Owner) {
                // A new owner: nobody else holds him before he is committed (his key is among
                // the values written).
                for (const QVariant& value : values)
                    order.owners.insert(OwnerKey(table, value));
                return;
            }
            QStringList whose;
            for (const LockOwnerColumn& owner : LockOwnerColumnsOf(table)) {
                const qsizetype at = columns.indexOf(owner.column.toLower());
                if (at < 0 || at >= values.size() || values.at(at).isNull())
                    continue;
                order.TakeOwner(owner.owner.toLower(), {values.at(at)});
                whose << OwnerKey(owner.owner.toLower(), values.at(at));
            }
            if (LockRankOf(table) == ELockRank::SharedList)
                order.TakeList(table);
            else
                order.TakeRows(table, whose);
        }
    }

    mutable QMutex m_lock;
    std::thread::id m_thread = std::this_thread::get_id();
    Order m_whole;       // every statement recorded
    Order m_transaction; // the transaction open, when m_open
    int m_open = 0;      // transactions open on the recording thread
    QString m_writer;
    QList<TransactionLocks> m_transactions;
};
