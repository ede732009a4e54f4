#pragma once

// The start-up benchmark's bare side's database: one connection through the backend's own
// client API (SQLite's library, libpq, or the ODBC API; one of StartupBareSqlite.cpp,
// StartupBarePq.cpp and StartupBareOdbc.cpp is linked in), so that each bare program loads
// that library alone.

#include <QByteArray>
#include <QList>

#include <strings.h>

// A statement as the program ran it: its text, '?' for each value, and its values, each a
// kind ('i' whole number, 'r' number, 't' text, 'n' null) and its text.
struct CStartupStatement {
    QByteArray sql;
    struct Value {
        char kind = 'n';
        QByteArray text;
    };
    QList<Value> values;
};

class CBareDatabase {
public:
    CBareDatabase();
    ~CBareDatabase();
    CBareDatabase(const CBareDatabase&) = delete;
    CBareDatabase& operator=(const CBareDatabase&) = delete;

    // The SQLite file, libpq's connection string or the ODBC data source's name; false, said
    // on stderr, when it cannot be opened.
    bool Open(const char* source);
    // Runs the statement and reads every value of every row it gives as text; false, said on
    // stderr, when it fails. The last value read of a column named Password (in any case) is
    // kept: the sign-on's check is made against the hash the statements read.
    bool Run(const CStartupStatement& statement);
    const QByteArray& PasswordRead() const { return m_password; }

private:
    // A value of a column, as text (null: nothing), for PasswordRead().
    void Read(const char* column, const char* text, qsizetype length)
    {
        if (text && column && strcasecmp(column, "Password") == 0)
            m_password = QByteArray(text, length);
    }

    struct Handles;
    Handles* m_handles;
    QByteArray m_password;
};
