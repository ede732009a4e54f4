/*
 * Runs statements over one ODBC connection and passes the values they give, as text, to Read(),
 * which keeps the last password seen. Open() has to succeed before Run(), which allocates its
 * statement handle on the connection left in m_handles. Within Run() the values are bound by kind,
 * then the statement is executed and its rows are fetched column by column. The destructor takes
 * down what Open() set up, in reverse order.
 */
#include "StartupBareDatabase.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <vector>

struct CBareDatabase::Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
};

namespace {

void SayError(SQLSMALLINT kind, SQLHANDLE handle, const char* what)
{
    // Five characters of SQLSTATE and the closing zero. Both buffers start zeroed, so an empty
    // message is printed when the handle has no diagnostic record.
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(kind, handle, 1, state, &native, message, sizeof message, &length);
    std::fprintf(stderr, "kestro_startup_bare_odbc: %s: %s\n", what, reinterpret_cast<const char*>(message));
}

} // namespace

CBareDatabase::CBareDatabase() : m_handles(new Handles)
{
}

CBareDatabase::~CBareDatabase()
{
    // ODBC wants the connection closed before its handle is freed, and that handle freed before
    // the environment it was allocated from.
    if (m_handles->dbc != SQL_NULL_HDBC) {
        SQLDisconnect(m_handles->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_handles->dbc);
    }
    if (m_handles->env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_handles->env);
    delete m_handles;
}

bool CBareDatabase::Open(const char* source)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_handles->env);
    // The version has to be set before a connection handle can be allocated from the environment.
    SQLSetEnvAttr(m_handles->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_handles->env, &m_handles->dbc);
    QByteArray connection = "DSN=" + QByteArray(source) + ';';
    // SQL_DRIVER_NOPROMPT makes an incomplete data source fail here instead of opening a dialog.
    if (SQL_SUCCEEDED(SQLDriverConnect(m_handles->dbc, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()),
                                       SQLSMALLINT(connection.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        return true;
    SayError(SQL_HANDLE_DBC, m_handles->dbc, source);
    return false;
}

bool CBareDatabase::Run(const CStartupStatement& statement)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, m_handles->dbc, &stmt);
    QByteArray sql = statement.sql;
    bool ok = SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQLINTEGER(sql.size())));
    // The values, held while the statement runs.
    std::vector<SQLBIGINT> whole(statement.values.size());
    std::vector<double> numbers(statement.values.size());
    std::vector<SQLLEN> lengths(statement.values.size());
    for (int i = 0; ok && i < statement.values.size(); ++i) {
        const CStartupStatement::Value& v = statement.values[i];
        const auto n = SQLUSMALLINT(i + 1);
        SQLRETURN rc = SQL_SUCCESS;
        switch (v.kind) {
        case 'i':
            whole[i] = v.text.toLongLong();
            // The driver keeps this address and reads the value only in SQLExecute, so the vectors
            // get their full size beforehand and must not grow while the statement is in use.
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &whole[i], 0, nullptr);
            break;
        case 'r':
            numbers[i] = v.text.toDouble();
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &numbers[i], 0, nullptr);
            break;
        case 't':
            lengths[i] = SQLLEN(v.text.size());
            // The column size is at least 1, since drivers may refuse 0 for a VARCHAR: an empty
            // text is bound with size 1 and length 0, and so stays distinct from null.
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(qMax<qsizetype>(1, v.text.size())),
                                  0, const_cast<char*>(v.text.constData()), lengths[i], &lengths[i]);
            break;
        default:
            lengths[i] = SQL_NULL_DATA;
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &lengths[i]);
            break;
        }
        ok = SQL_SUCCEEDED(rc);
    }
    if (ok) {
        const SQLRETURN rc = SQLExecute(stmt);
        // An UPDATE or DELETE that touches no row gives SQL_NO_DATA, which counts as success here.
        ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    }
    // Stays 0 for a statement without a result set, and the fetch loop is then skipped, as there
    // is no cursor to fetch from.
    SQLSMALLINT columns = 0;
    if (ok)
        SQLNumResultCols(stmt, &columns);
    std::vector<QByteArray> names(columns);
    for (SQLSMALLINT c = 0; c < columns; ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(stmt, SQLUSMALLINT(c + 1), name, sizeof name, &length, &type, &size, &digits, &nullable);
        names[c] = reinterpret_cast<const char*>(name);
    }
    QByteArray value;
    char buffer[4096];
    while (ok && columns > 0 && SQL_SUCCEEDED(SQLFetch(stmt))) {
        for (SQLSMALLINT c = 0; c < columns; ++c) {
            value.clear();
            SQLLEN indicator = 0;
            SQLRETURN rc;
            // A long value comes in parts.
            while (SQL_SUCCEEDED(rc = SQLGetData(stmt, SQLUSMALLINT(c + 1), SQL_C_CHAR, buffer, sizeof buffer, &indicator))
                   && indicator != SQL_NULL_DATA) {
                // The indicator tells what was left before this call, and one byte of the buffer
                // goes to the closing zero. A value of 10000 bytes comes as 4095 (10000 left),
                // 4095 (5905 left) and 1810, the last with plain SQL_SUCCESS, which ends the loop.
                const SQLLEN got =
                    indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer) ? SQLLEN(sizeof buffer) - 1 : indicator;
                value.append(buffer, got);
                if (rc != SQL_SUCCESS_WITH_INFO)
                    break;
            }
            Read(names[c].constData(), indicator == SQL_NULL_DATA ? nullptr : value.constData(), value.size());
        }
    }
    // The diagnostics belong to the statement handle, so they are read before it is freed.
    if (!ok)
        SayError(SQL_HANDLE_STMT, stmt, statement.sql.constData());
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return ok;
}
