/*
 * Runs statements on one SQLite file and passes the values they give, as text, to Read(), which
 * keeps the last password seen. Open() has to succeed before Run(), which prepares, binds, steps
 * and finalizes one statement, so that none is left open when the destructor closes the
 * connection.
 */
#include "StartupBareDatabase.h"

#include <sqlite3.h>

#include <cstdio>

struct CBareDatabase::Handles {
    sqlite3* lite = nullptr;
};

CBareDatabase::CBareDatabase() : m_handles(new Handles)
{
}

CBareDatabase::~CBareDatabase()
{
    sqlite3_close(m_handles->lite);
    delete m_handles;
}

bool CBareDatabase::Open(const char* source)
{
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. The handle
    // is kept on failure too, for the message and for the destructor to close.
    if (sqlite3_open_v2(source, &m_handles->lite, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "kestro_startup_bare: %s\n", sqlite3_errmsg(m_handles->lite));
    return false;
}

bool CBareDatabase::Run(const CStartupStatement& statement)
{
    sqlite3* lite = m_handles->lite;
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(lite, statement.sql.constData(), int(statement.sql.size()), &stmt, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < statement.values.size(); ++i) {
        const CStartupStatement::Value& v = statement.values[i];
        int rc = SQLITE_OK;
        switch (v.kind) {
        case 'i':
            rc = sqlite3_bind_int64(stmt, i + 1, v.text.toLongLong());
            break;
        case 'r':
            rc = sqlite3_bind_double(stmt, i + 1, v.text.toDouble());
            break;
        case 't':
            // SQLITE_STATIC makes SQLite use the bytes in place, so they must stay unchanged until
            // the statement is finalized below.
            rc = sqlite3_bind_text(stmt, i + 1, v.text.constData(), int(v.text.size()), SQLITE_STATIC);
            break;
        default:
            rc = sqlite3_bind_null(stmt, i + 1);
            break;
        }
        ok = rc == SQLITE_OK;
    }
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0, columns = sqlite3_column_count(stmt); c < columns; ++c) {
            // The text is asked for before the byte count: this call may convert the value, and
            // the count is then that of the converted text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            Read(sqlite3_column_name(stmt, c), text, sqlite3_column_bytes(stmt, c));
        }
    }
    // Any end of the loop other than SQLITE_DONE is a failure, even after some rows were read.
    ok = ok && rc == SQLITE_DONE;
    if (!ok)
        std::fprintf(stderr, "kestro_startup_bare: %s: %s\n", statement.sql.constData(), sqlite3_errmsg(lite));
    sqlite3_finalize(stmt);
    return ok;
}
