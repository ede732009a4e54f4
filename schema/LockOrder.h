#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The one order in which every writer takes its locks, so that two writers never each hold
// a row the other waits for (PostgreSQL locks rows; SQLite has one lock for the whole file):
//   1. owners: the rows other rows belong to and that belong to nobody (an employee, a
//      vacancy, a course); a writer of several holds them all before any row of theirs;
//   2. an owner's rows: every row that names an owner, directly or through another of his
//      rows (his second row, his holiday years and holidays, a vacancy's applicants);
//   3. shared lists: rows that belong to nobody and that nothing belongs to (codes, profile
//      years, settings), which an owner's rows name.
// Within a table, rows are taken in ascending order of their keys: a writer of several owners
// holds them all, the lowest key first, before any row of theirs (framework/OwnerHolds.h), and
// it holds them alone, as a save of one of them does; their rows it then takes owner by owner,
// nobody else reaching them meanwhile. Two writers of the same owners, whatever order their
// lists came in, so meet at the lowest one both take: the second waits there for the first to
// end, and then reads what it plans on as stored.
// The ranks are read from the references the schema declares, with the few rows that name
// their owner without one. A row a writer already holds may be written again at any point.
// Two things stand outside the order: a new owner's row, which nobody else can hold before
// it is committed, and a key's mark (ids), held alone while a number is given.
enum class ELockRank : int { Owner = 1, OwnersRow = 2, SharedList = 3 };

// The rank of the rows of `table` (bracketed or not, in any case).
ELockRank LockRankOf(const QString& table);
QString LockRankName(ELockRank rank);

// How `table`'s rows name their owners: the column and the owner's table of each reference
// to an owner (a row written names him, and a server holds him for the write).
struct LockOwnerColumn {
    QString column; // plain name
    QString owner;  // plain name
};
QList<LockOwnerColumn> LockOwnerColumnsOf(const QString& table);

// Whether a row of a table keyed `later` may be taken after one keyed `earlier`: ascending
// keys, whole numbers by their value, texts without regard to case; the same key again is a
// row already held.
bool RowKeysInLockOrder(const QVariant& earlier, const QVariant& later);

// Whether `table` holds the marks of the program's keys: outside the order.
bool IsKeyMarkTable(const QString& table);
