#pragma once

#include <QtGlobal>

// How many statements the program has sent to its databases since it started, on every
// backend alike: for tests and benchmarks that check how much work a step does (the
// difference of two readings). Counted where a statement is run: the connection's own
// statements and the readers that run theirs through a backend's client library.
// Transaction control (begin, commit, rollback) is not counted.
namespace StatementCount {
quint64 Total();
// One statement run.
void Add();
} // namespace StatementCount
