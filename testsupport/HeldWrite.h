#pragma once

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"

#include <QString>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// Another user's write, not yet committed, while this user's write runs: on a connection and a
// thread of its own, `statements` run in one transaction that commits only once a statement of
// another connection waits for one of its locks (or `act` has returned without waiting). For
// PostgreSQL, whose sessions say what they wait for; on SQLite a writer waits for the whole file.
class HeldWrite {
public:
    HeldWrite(QString source, std::vector<std::pair<QString, QVariantList>> statements)
        : m_source(std::move(source)), m_statements(std::move(statements))
    {
    }

    // Runs `act` on this thread while the write is held; true when `act` waited for the write
    // (its commit then let `act` go on). `failure` says why the held write itself failed.
    bool While(const std::function<void()>& act)
    {
        std::atomic<bool> ready{false};
        std::atomic<bool> done{false};
        std::atomic<bool> waited{false};
        std::thread other([&] {
            try {
                CDatabase db;
                db.Open(m_source);
                db.BeginTrans();
                for (const auto& [sql, values] : m_statements)
                    db.ExecuteSQL(sql, values);
                ready = true;
                // Bounded: the lock timeout would end a wait that never ends anyway.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!done && std::chrono::steady_clock::now() < until) {
                    // Waits on this write alone: other test programs share the server, and
                    // their own waits say nothing of this one.
                    if (db.ScalarQuery(
                              QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE pid <> pg_backend_pid() "
                                             "AND pg_backend_pid() = ANY(pg_catalog.pg_blocking_pids(pid))"))
                            .toLongLong()
                        > 0) {
                        waited = true;
                        break;
                    }
                    std::this_thread::yield();
                }
                if (!db.CommitTrans())
                    failure = db.TransactionErrorText(QStringLiteral("The held write could not be committed."));
            } catch (const CDBException& e) {
                failure = e.m_strError;
                ready = true;
            }
        });
        while (!ready)
            std::this_thread::yield();
        if (failure.isEmpty())
            act();
        done = true;
        other.join();
        return waited;
    }

    QString failure;

private:
    QString m_source;
    std::vector<std::pair<QString, QVariantList>> m_statements;
};

// Another user's write, not yet committed, that holds employee `empId` of `db`'s database (on
// SQLite the whole file), while `db` waits for a lock only briefly (the program's wait,
// shortened): a writer of that employee on `db` meets the lock and gives up at once. The wait
// is put back and the other write undone when it ends.
class EmployeeHeldPastTheWait {
public:
    EmployeeHeldPastTheWait(CDatabase& db, long empId)
        : m_db(db),
          m_wait(db.Dialect().Backend() == SqlBackend::PostgreSQL ? QStringLiteral("SET lock_timeout = %1")
                                                                  : QStringLiteral("PRAGMA busy_timeout = %1"))
    {
        // On SQLite (through ODBC too) the file itself, where the wait can be shortened.
        if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
            m_other.Open(db.GetDataSourceName());
        else
            m_other.OpenSqliteFile(db.GetDatabaseFile());
        m_holding = std::make_unique<CTransaction>(m_other);
        m_holding->Started().ThrowIfFailed();
        m_other.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [Surname] = [Surname] WHERE [empid] = ?"), {qlonglong(empId)});
        m_db.ExecuteSQL(m_wait.arg(100));
    }
    ~EmployeeHeldPastTheWait()
    {
        m_db.ExecuteSQL(m_wait.arg(kLockTimeoutMs));
        m_holding.reset();
    }
    EmployeeHeldPastTheWait(const EmployeeHeldPastTheWait&) = delete;
    EmployeeHeldPastTheWait& operator=(const EmployeeHeldPastTheWait&) = delete;

private:
    CDatabase& m_db;
    QString m_wait;
    CDatabase m_other;
    std::unique_ptr<CTransaction> m_holding;
};
