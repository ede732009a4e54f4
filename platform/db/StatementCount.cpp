/*
 * Holds one process-wide tally and two optional callbacks in atomics, so connections on several
 * threads can report without a lock.
 */
#include "StatementCount.h"

#include <atomic>

namespace {
// Connections live on several threads (the tree fills on its own).
std::atomic<quint64> g_statements{0};
std::atomic<StatementCount::Observer> g_observer{nullptr};
std::atomic<StatementCount::TransactionObserver> g_transactionObserver{nullptr};
} // namespace

quint64 StatementCount::Total()
{
    return g_statements.load(std::memory_order_relaxed);
}

void StatementCount::Add(const QString& sql, const QVariantList& values)
{
    // Relaxed order is enough: no other data depends on the tally, and fetch_add loses no
    // concurrent increment.
    g_statements.fetch_add(1, std::memory_order_relaxed);
    // Loaded once into a local, so clearing the observer between the test and the call cannot make
    // it null.
    if (const Observer observer = g_observer.load(std::memory_order_acquire))
        observer(sql, values);
}

void StatementCount::SetObserver(Observer observer)
{
    g_observer.store(observer, std::memory_order_release);
}

void StatementCount::SetTransactionObserver(TransactionObserver observer)
{
    g_transactionObserver.store(observer, std::memory_order_release);
}

void StatementCount::TransactionStep(bool begun)
{
    if (const TransactionObserver observer = g_transactionObserver.load(std::memory_order_acquire))
        observer(begun);
}
