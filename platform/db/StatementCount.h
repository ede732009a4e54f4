#pragma once

#include <QString>
#include <QVariantList>

// How many statements the program has sent to its databases since it started, on every
// backend alike: for tests and benchmarks that check how much work a step does (the
// difference of two readings). Counted where a statement is run: the connection's own
// statements and the readers that run theirs through a backend's client library.
// Transaction control (begin, commit, rollback) is not counted.
namespace StatementCount {
quint64 Total();
// One statement run: its text as it goes to the backend's driver or client library ('?' for
// each value) and its values.
void Add(const QString& sql, const QVariantList& values = {});

// Told of every statement counted from now on, on the thread that runs it; null for none. For
// a benchmark that runs the program's statements again through a backend's own client API.
using Observer = void (*)(const QString& sql, const QVariantList& values);
void SetObserver(Observer observer);

// Told, on the thread that runs it, when a connection's outermost transaction begins (true)
// and when it ends, committed or rolled back (false): for tests that look at what one
// transaction did. Null for none.
using TransactionObserver = void (*)(bool begun);
void SetTransactionObserver(TransactionObserver observer);
// A connection's outermost transaction began or ended.
void TransactionStep(bool begun);
} // namespace StatementCount
