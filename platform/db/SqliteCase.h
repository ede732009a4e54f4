#pragma once

// Text in SQLite compares without regard to case in every alphabet, as it does on PostgreSQL:
// the NOCASE collation every text column is declared with, and LIKE, fold the case of each
// character by Unicode ("été" equals "ÉTÉ"), not only of A-Z as SQLite's own do. Installed
// on every SQLite connection opened while a scope lives, the program's own and one behind an
// ODBC driver alike (they share the one SQLite library, whose handle the program never sees):
// the program opens each of its connections inside one, so that a connection of another part
// of the process (a benchmark's bare side) keeps SQLite's own and shows what these cost.
class CSqliteUnicodeCaseScope {
public:
    CSqliteUnicodeCaseScope();
    ~CSqliteUnicodeCaseScope();
    CSqliteUnicodeCaseScope(const CSqliteUnicodeCaseScope&) = delete;
    CSqliteUnicodeCaseScope& operator=(const CSqliteUnicodeCaseScope&) = delete;
};

// The ordering of that NOCASE: negative, zero or positive as `a` sorts before, with or after `b`.
int SqliteUnicodeNoCaseCompare(const void* a, int aBytes, const void* b, int bBytes);
