/*
 * Runs statements over one libpq connection, with values and results both passed as text. Open()
 * has to succeed before Run(), which first rewrites the placeholders, then sends the text and
 * values in one call and gets the whole result back in memory. Its values go row by row to Read(),
 * which keeps the last password seen.
 */
#include "StartupBareDatabase.h"

#include <libpq-fe.h>

#include <cstdio>
#include <vector>

namespace {

// libpq numbers its values: each '?' outside quotes becomes $1, $2 and so on.
QByteArray NumberedValues(const QByteArray& sql)
{
    QByteArray out;
    out.reserve(sql.size() + 8);
    char quote = 0;
    int number = 0;
    for (const char c : sql) {
        // Text in quotes is copied unchanged: a = ? AND b = '?' AND c = ? becomes a = $1 AND b =
        // '?' AND c = $2. A doubled quote closes and reopens the quoted part, so it needs no case
        // of its own.
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++number);
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

struct CBareDatabase::Handles {
    PGconn* pg = nullptr;
};

CBareDatabase::CBareDatabase() : m_handles(new Handles)
{
}

CBareDatabase::~CBareDatabase()
{
    if (m_handles->pg)
        PQfinish(m_handles->pg);
    delete m_handles;
}

bool CBareDatabase::Open(const char* source)
{
    // A failed connection still gives an object, which holds the error message and is freed by the
    // destructor.
    m_handles->pg = PQconnectdb(source);
    if (PQstatus(m_handles->pg) == CONNECTION_OK)
        return true;
    std::fprintf(stderr, "kestro_startup_bare_pq: %s\n", PQerrorMessage(m_handles->pg));
    return false;
}

bool CBareDatabase::Run(const CStartupStatement& statement)
{
    const QByteArray sql = NumberedValues(statement.sql);
    // These pointers borrow from the statement's values. A null pointer means SQL null, while an
    // empty text has a pointer to its closing zero.
    std::vector<const char*> values;
    for (const CStartupStatement::Value& v : statement.values)
        values.push_back(v.kind == 'n' ? nullptr : v.text.constData());
    PGresult* result =
        PQexecParams(m_handles->pg, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    // PGRES_COMMAND_OK is the success of a statement that gives no rows.
    const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    if (ok) {
        for (int r = 0, rows = PQntuples(result); r < rows; ++r) {
            for (int c = 0, columns = PQnfields(result); c < columns; ++c)
                Read(PQfname(result, c), PQgetisnull(result, r, c) ? nullptr : PQgetvalue(result, r, c),
                     PQgetlength(result, r, c));
        }
    } else {
        std::fprintf(stderr, "kestro_startup_bare_pq: %s: %s\n", sql.constData(), PQerrorMessage(m_handles->pg));
    }
    PQclear(result);
    return ok;
}
