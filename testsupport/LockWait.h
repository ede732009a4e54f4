#pragma once

#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"

#include <QString>

#include <chrono>
#include <future>
#include <thread>

// Returns once `write`, running on another connection of the PostgreSQL database `source`,
// has ended or waits for a lock, as the server tells (bounded): whether it waits. Only a wait
// for a transaction that holds a table of `source`'s own schema counts: the tests of the other
// programs, run at the same time, share the server's database, each in a schema of its own, and
// a wait of theirs had the caller go on before its write had read anything.
inline bool WaitsForALockOrEnds(const QString& source, const std::future<QString>& write)
{
    CDatabase watcher;
    watcher.Open(source);
    const QString waits =
        QStringLiteral("SELECT COUNT(*) FROM pg_locks w WHERE NOT w.granted AND EXISTS (SELECT 1 FROM pg_locks h "
                       "JOIN pg_class c ON c.oid = h.relation JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE h.pid = ANY (pg_blocking_pids(w.pid)) AND n.nspname = current_schema())");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (write.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready
           && std::chrono::steady_clock::now() < until) {
        if (watcher.ScalarQuery(waits).toLongLong() > 0)
            return true;
        std::this_thread::yield();
    }
    return false;
}

// Opens `other` as another user's connection to the database `db` is open on, one that gives
// up waiting for a lock at once, so that a wait shows as a failure rather than a pause. An
// SQLite database, also one behind ODBC (whose driver keeps a wait of its own), is opened as
// its file.
inline void OpenOtherUserWaitingBriefly(CDatabase& other, const CDatabase& db)
{
    if (const QString file = db.GetDatabaseFile(); !file.isEmpty()) {
        other.OpenSqliteFile(file);
        other.ExecuteSQL(QStringLiteral("PRAGMA busy_timeout = 100"));
    } else {
        other.Open(db.GetDataSourceName());
        other.ExecuteSQL(QStringLiteral("SET lock_timeout = 100"));
    }
}
