#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <chrono>
#include <future>
#include <thread>

// Returns once `write`, running on another connection of the PostgreSQL database `source`,
// has ended or waits for a lock, as the server tells (bounded): whether it waits.
inline bool WaitsForALockOrEnds(const QString& source, const std::future<QString>& write)
{
    CDatabase watcher;
    watcher.Open(source);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (write.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready
           && std::chrono::steady_clock::now() < until) {
        if (watcher
                .ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                                            "datname = current_database()"))
                .toLongLong()
            > 0)
            return true;
        std::this_thread::yield();
    }
    return false;
}
