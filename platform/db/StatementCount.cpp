#include "StatementCount.h"

#include <atomic>

namespace {
// Connections live on several threads (the tree fills on its own).
std::atomic<quint64> g_statements{0};
} // namespace

quint64 StatementCount::Total()
{
    return g_statements.load(std::memory_order_relaxed);
}

void StatementCount::Add()
{
    g_statements.fetch_add(1, std::memory_order_relaxed);
}
