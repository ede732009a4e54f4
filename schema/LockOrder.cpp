/*
 * Derives each table's lock rank and owner columns from the foreign keys the schema declares, and
 * compares row keys for the order within a table. The first lookup builds both maps in one pass
 * over the definitions, and later lookups read that same result. Names are reduced to plain lower
 * case when stored and when looked up, so the two sides must keep using the same form.
 */
#include "LockOrder.h"

#include "Schema.h"
#include "SchemaDefinition.h"

#include <QHash>
#include <QSet>

namespace {

// Rows that name their employee without a reference the database keeps (a diary action
// stays readable after its employee is gone): his rows all the same.
const QStringList& RowsWithoutReference()
{
    static const QStringList rows{QStringLiteral("Action_Diary_Personnel")};
    return rows;
}

struct Ranks {
    QHash<QString, ELockRank> rank; // plain name, lower case
    QHash<QString, QList<LockOwnerColumn>> owners;
};

const Ranks& TheRanks()
{
    static const Ranks ranks = [] {
        Ranks r;
        const CSchemaDefinition& schema = KestroSchemaDefinition();
        QSet<QString> named;  // tables another table's rows name
        QSet<QString> naming; // tables whose rows name another
        for (const SchemaTableDefinition& table : schema.Tables()) {
            for (const SchemaForeignKey& key : table.ForeignKeys()) {
                named.insert(CSchemaDefinition::PlainName(key.parent).toLower());
                naming.insert(CSchemaDefinition::PlainName(table.name).toLower());
            }
        }
        for (const SchemaTableDefinition& table : schema.Tables()) {
            const QString name = CSchemaDefinition::PlainName(table.name).toLower();
            ELockRank rank = ELockRank::SharedList;
            // Naming is tested before being named, so a table in the middle of a chain is no
            // owner: if C names B and B names A, only A is Owner, while B and C are OwnersRow.
            if (naming.contains(name)
                || RowsWithoutReference().contains(CSchemaDefinition::PlainName(table.name), Qt::CaseInsensitive))
                rank = ELockRank::OwnersRow;
            else if (named.contains(name))
                rank = ELockRank::Owner;
            r.rank.insert(name, rank);
        }
        // Needs the finished ranks: a parent may come after its child in the schema, and one not
        // yet ranked would read as SharedList and lose its column.
        for (const SchemaTableDefinition& table : schema.Tables()) {
            QList<LockOwnerColumn> columns;
            for (const SchemaForeignKey& key : table.ForeignKeys()) {
                const QString parent = CSchemaDefinition::PlainName(key.parent);
                // Keys of several columns and parents that are themselves owner's rows are
                // skipped, so an OwnersRow table can have an empty list.
                if (key.columns.size() == 1 && r.rank.value(parent.toLower(), ELockRank::SharedList) == ELockRank::Owner)
                    columns.append({CSchemaDefinition::PlainName(key.columns.front()), parent});
            }
            r.owners.insert(CSchemaDefinition::PlainName(table.name).toLower(), columns);
        }
        return r;
    }();
    return ranks;
}

} // namespace

ELockRank LockRankOf(const QString& table)
{
    // A table the schema lacks counts as a shared list.
    return TheRanks().rank.value(CSchemaDefinition::PlainName(table).toLower(), ELockRank::SharedList);
}

QString LockRankName(ELockRank rank)
{
    switch (rank) {
    case ELockRank::Owner:
        return QStringLiteral("owner");
    case ELockRank::OwnersRow:
        return QStringLiteral("owner's row");
    case ELockRank::SharedList:
        break;
    }
    return QStringLiteral("shared list");
}

QList<LockOwnerColumn> LockOwnerColumnsOf(const QString& table)
{
    return TheRanks().owners.value(CSchemaDefinition::PlainName(table).toLower());
}

bool IsKeyMarkTable(const QString& table)
{
    return CSchemaDefinition::PlainName(table).compare(QStringLiteral("IdMark"), Qt::CaseInsensitive) == 0;
}

bool RowKeysInLockOrder(const QVariant& earlier, const QVariant& later)
{
    bool earlierNumber = false;
    bool laterNumber = false;
    const qlonglong a = earlier.toLongLong(&earlierNumber);
    const qlonglong b = later.toLongLong(&laterNumber);
    // By value 9 may precede 10, though as text "10" sorts before "9". If either key is no number,
    // both are compared as text.
    if (earlierNumber && laterNumber)
        return a <= b;
    return earlier.toString().compare(later.toString(), Qt::CaseInsensitive) <= 0;
}
