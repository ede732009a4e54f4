#pragma once

// Text in SQLite compares without regard to case in every alphabet, as it does on PostgreSQL:
// the NOCASE collation every text column is declared with, and LIKE, fold the case of each
// character by Unicode ("été" equals "ÉTÉ"), not only of A-Z as SQLite's own do. Installed
// once for every SQLite connection the process opens afterwards, the program's own and one
// behind an ODBC driver alike (they share the one SQLite library); call it before opening.
void InstallSqliteUnicodeCase();

// The ordering of that NOCASE: negative, zero or positive as `a` sorts before, with or after `b`.
int SqliteUnicodeNoCaseCompare(const void* a, int aBytes, const void* b, int bBytes);
