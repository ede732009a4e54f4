#pragma once

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>

#include <initializer_list>
#include <latch>
#include <thread>
#include <utility>

class QString;

// The client libraries of unixODBC and PostgreSQL, opened when a connection first needs one
// rather than by the loader before main(): libpq alone brings some twenty libraries (TLS,
// Kerberos, LDAP, ...), and a program on the embedded SQLite database needs none of them.
// What the programs call of each library is reached through a table of its functions, under
// the functions' own names (Odbc().SQLFetch(...), Pq().PQgetvalue(...)). The libraries are
// opened by their run-time names, which the installed packages provide; Qt's drivers for
// the same backends open the same libraries, so a connection and its reader share one copy.

// Every ODBC function the program calls.
// clang-format off
#define KESTRO_ODBC_FUNCTIONS(X) \
    X(SQLAllocHandle) \
    X(SQLBindCol) \
    X(SQLBindParameter) \
    X(SQLCloseCursor) \
    X(SQLDataSources) \
    X(SQLDescribeCol) \
    X(SQLExecute) \
    X(SQLFetch) \
    X(SQLFreeHandle) \
    X(SQLFreeStmt) \
    X(SQLGetData) \
    X(SQLGetDiagRec) \
    X(SQLGetInfo) \
    X(SQLNumParams) \
    X(SQLNumResultCols) \
    X(SQLPrepare) \
    X(SQLRowCount) \
    X(SQLSetEnvAttr) \
    X(SQLSetPos) \
    X(SQLSetStmtAttr)
// clang-format on

// Every libpq function the program calls.
// clang-format off
#define KESTRO_PQ_FUNCTIONS(X) \
    X(PQclear) \
    X(PQcmdTuples) \
    X(PQerrorMessage) \
    X(PQfname) \
    X(PQfreemem) \
    X(PQftype) \
    X(PQgetResult) \
    X(PQgetisnull) \
    X(PQgetlength) \
    X(PQgetvalue) \
    X(PQnfields) \
    X(PQntuples) \
    X(PQprepare) \
    X(PQresultErrorField) \
    X(PQresultErrorMessage) \
    X(PQresultStatus) \
    X(PQsendQueryParams) \
    X(PQsendQueryPrepared) \
    X(PQsetSingleRowMode) \
    X(PQtransactionStatus) \
    X(PQunescapeBytea)
// clang-format on

#define KESTRO_CLIENT_FUNCTION(name) decltype(&::name) name = nullptr;

struct OdbcFunctions {
    KESTRO_ODBC_FUNCTIONS(KESTRO_CLIENT_FUNCTION)
};

struct PqFunctions {
    KESTRO_PQ_FUNCTIONS(KESTRO_CLIENT_FUNCTION)
};

#undef KESTRO_CLIENT_FUNCTION

// The run-time names of the two libraries.
inline constexpr char kOdbcLibrary[] = "libodbc.so.2";
inline constexpr char kPqLibrary[] = "libpq.so.5";

// unixODBC's functions, the library opened at the first call. Throws CDBException naming the
// library when it cannot be opened (and again at every later call).
const OdbcFunctions& Odbc();
// Whether unixODBC can be opened (opening it if not yet open).
bool OdbcAvailable();
// libpq's functions, the library opened at the first call; throws as Odbc() does.
const PqFunctions& Pq();

// Opens the client library a data source needs on a thread of its own while the program starts
// (before its application object, which the connection needs, exists): the connection then finds
// the library open, or waits only for the rest of its loading: libpq for a connection string, the
// ODBC driver manager for a name (which may be an ODBC data source), nothing for an SQLite file.
// A library that cannot be opened is said by the connection, as when nothing was loaded before.
// Waits for the loading when it goes.
class CClientLibraryPreload {
public:
    explicit CClientLibraryPreload(const QString& dataSourceName);
    ~CClientLibraryPreload();
    CClientLibraryPreload(const CClientLibraryPreload&) = delete;
    CClientLibraryPreload& operator=(const CClientLibraryPreload&) = delete;

    // Returns once the loading has ended (at once when there was nothing to load); from any thread.
    void WaitUntilLoaded() const;

private:
    std::latch m_loaded{1};
    std::thread m_thread;
};

// Opens the shared library `file` (the `what` of the error text, e.g. "PostgreSQL client") and
// stores the address of each named function into its slot (the address of a function pointer).
// Throws CDBException naming the library, or the function it lacks, when it cannot. The library
// stays open for the process's life.
void OpenClientLibrary(const char* file, const char* what, std::initializer_list<std::pair<const char*, void*>> functions);
