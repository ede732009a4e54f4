#pragma once

#include <QList>
#include <QSet>
#include <QString>

class CDatabase;

// Holds the owners `keys` of `table` (an owner's table, its whole-number key column
// `keyColumn`, both names of the program's own tables) against every other writer until the
// caller's open transaction ends, in the one order of rows within a table (schema/LockOrder.h):
// ascending keys, every one before any row of theirs. A writer of several owners calls it once
// with all of them, before it reads what it plans on, so that two such writers over the same
// owners meet at the lowest one both take and the second waits there for the first to end,
// whatever order their lists came in. On PostgreSQL each row is locked as a save of one of
// them locks it (FOR UPDATE); on SQLite, whose one write lock holds the whole file, the keys
// are only read, the writer's first write taking the file. The keys found stored; throws
// CDBException.
QSet<qlonglong> HoldOwnersInKeyOrder(CDatabase& db, const QString& table, const QString& keyColumn, QList<qlonglong> keys);
