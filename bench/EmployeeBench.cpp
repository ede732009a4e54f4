// Times opening one employee on a large database with a full history: the employee
// layer's load (a fixed number of statements, whatever the sizes) against the same statements
// run bare through each backend's own client API (SQLite, unixODBC, libpq), and, for contrast, the opening that reads every
// employee above and below the one opened to learn whether it is the first or the last. Also times the delete cascade over every
// table of an employee's rows (rolled back afterwards), and the whole employee window on SQLite and PostgreSQL: opening it on an
// employee against the same reads done bare through the backend's client library, the two interleaved.

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "employee/EmpDoc.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeStore.h"
#include "employee/EmployeeWindows.h"
#include "framework/AppDatabase.h"
#include "framework/ChildFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/PgReader.h"
#include "platform/db/SqliteReader.h"
#include "platform/db/StatementCount.h"
#include "platform/ui/MessageBox.h"

// After the program's headers: the ODBC headers define as macros names the designer's sets declare.
#include "BareRows.h"

#include <QApplication>
#include <QCommandLineParser>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Opening one employee may cost this much more than the same reads done bare.
constexpr double kOpeningGoal = 1.1;

double Micros(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Counts the statements SQLite starts on a connection while it lives.
class StatementCounter {
public:
    explicit StatementCounter(sqlite3* handle) : m_handle(handle)
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementCounter::Traced, this);
    }
    ~StatementCounter() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    int Count() const { return m_count; }

private:
    static int Traced(unsigned, void* context, void*, void* text)
    {
        if (static_cast<const char*>(text)[0] != '-')
            ++static_cast<StatementCounter*>(context)->m_count;
        return 0;
    }
    sqlite3* m_handle;
    int m_count = 0;
};

// The ids to open: spread evenly over the table, so that every part of the key range counts.
std::vector<long> SpreadIds(int employees, int count)
{
    std::vector<long> ids;
    const int n = std::min(count, employees);
    for (int i = 0; i < n; ++i)
        ids.push_back(1 + static_cast<long>((static_cast<std::int64_t>(i) * employees) / n + (i * 7919) % std::max(1, employees / n)));
    return ids;
}

// Every row of a statement, every column read into a value of its type.
std::uint64_t FoldRows(sqlite3_stmt* stmt)
{
    std::uint64_t fold = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                fold += static_cast<std::uint64_t>(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                fold += static_cast<std::uint64_t>(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                fold += static_cast<std::uint64_t>(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)).size());
                break;
            }
            default:
                break;
            }
        }
    }
    return fold;
}

// The same three statements the employee layer runs, prepared and run with the bare
// library, every column read into a value of its type.
std::uint64_t LoadBare(sqlite3* db, const std::vector<QByteArray>& statements, long id)
{
    std::uint64_t fold = 0;
    for (const QByteArray& sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            throw CDBException(QString::fromUtf8(sqlite3_errmsg(db)));
        const int parameters = sqlite3_bind_parameter_count(stmt);
        for (int p = 1; p <= parameters; ++p)
            sqlite3_bind_int64(stmt, p, id);
        fold += FoldRows(stmt);
        sqlite3_finalize(stmt);
    }
    return fold;
}

// The three statements prepared once and run for each employee, as a bare program that opens
// one employee after another would keep them.
class BareStatements {
public:
    BareStatements(sqlite3* db, const std::vector<QByteArray>& statements)
    {
        for (const QByteArray& sql : statements) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
                throw CDBException(QString::fromUtf8(sqlite3_errmsg(db)));
            m_stmts.push_back(stmt);
        }
    }
    ~BareStatements() { Finish(); }
    void Finish()
    {
        for (sqlite3_stmt* stmt : m_stmts)
            sqlite3_finalize(stmt);
        m_stmts.clear();
    }
    std::uint64_t Load(long id)
    {
        std::uint64_t fold = 0;
        for (sqlite3_stmt* stmt : m_stmts) {
            const int parameters = sqlite3_bind_parameter_count(stmt);
            for (int p = 1; p <= parameters; ++p)
                sqlite3_bind_int64(stmt, p, id);
            fold += FoldRows(stmt);
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
        return fold;
    }

private:
    std::vector<sqlite3_stmt*> m_stmts;
};

// The same statements kept prepared through unixODBC's own API on a connection of its own: the
// id bound once to every marker, the result columns bound once to buffers of their kinds (as
// the program's reader sizes them), and every cell of every row read into a value of its type;
// a text longer than its buffer is read whole with SQLGetData.
class BareOdbcStatements {
public:
    BareOdbcStatements(const QString& dsn, const std::vector<QByteArray>& statements)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const QByteArray name = dsn.toUtf8();
        if (!SQL_SUCCEEDED(SQLConnect(m_dbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>(name.constData())), SQL_NTS, nullptr, 0,
                                      nullptr, 0)))
            throw CDBException(QStringLiteral("The bare ODBC side cannot connect to %1.").arg(dsn));
        m_connected = true;
        // The page cache and memory map the program's connections run with.
        for (const QString& pragma : SqlitePageCachePragmas()) {
            SQLHSTMT stmt = SQL_NULL_HSTMT;
            SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
            const QByteArray text = pragma.toUtf8();
            SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())), SQLINTEGER(text.size()));
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
        for (const QByteArray& sql : statements) {
            Statement s;
            SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &s.stmt);
            m_statements.push_back(std::move(s));
            SQLHSTMT stmt = m_statements.back().stmt;
            if (!SQL_SUCCEEDED(
                    SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.constData())), SQLINTEGER(sql.size()))))
                throw CDBException(QStringLiteral("The bare ODBC side cannot prepare a statement."));
            SQLSMALLINT markers = 0;
            SQLNumParams(stmt, &markers);
            for (SQLSMALLINT p = 1; p <= markers; ++p)
                SQLBindParameter(stmt, SQLUSMALLINT(p), SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &m_id, 0, nullptr);
        }
    }
    ~BareOdbcStatements()
    {
        for (const Statement& s : m_statements)
            SQLFreeHandle(SQL_HANDLE_STMT, s.stmt);
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    BareOdbcStatements(const BareOdbcStatements&) = delete;
    BareOdbcStatements& operator=(const BareOdbcStatements&) = delete;

    std::uint64_t Load(long id)
    {
        m_id = id;
        std::uint64_t fold = 0;
        for (Statement& s : m_statements) {
            if (!SQL_SUCCEEDED(SQLExecute(s.stmt)))
                throw CDBException(QStringLiteral("A bare ODBC statement failed."));
            if (!s.bound)
                Bind(s);
            while (SQL_SUCCEEDED(SQLFetch(s.stmt))) {
                for (std::size_t c = 0; c < s.columns.size(); ++c) {
                    Column& column = s.columns[c];
                    if (column.ind == SQL_NULL_DATA)
                        continue;
                    if (column.kind == Kind::Whole) {
                        qint64 v;
                        std::memcpy(&v, column.data.data(), sizeof v);
                        fold += static_cast<std::uint64_t>(v);
                    } else if (column.kind == Kind::Fraction) {
                        double v;
                        std::memcpy(&v, column.data.data(), sizeof v);
                        fold += static_cast<std::uint64_t>(v);
                    } else if (column.ind != SQL_NO_TOTAL && column.ind <= column.width - 1) {
                        fold += static_cast<std::uint64_t>(QString::fromUtf8(column.data.data(), column.ind).size());
                    } else {
                        // Longer than its buffer: the whole value, piece by piece.
                        std::string whole;
                        char piece[4096];
                        SQLLEN got = 0;
                        while (SQL_SUCCEEDED(SQLGetData(s.stmt, SQLUSMALLINT(c + 1), SQL_C_CHAR, piece, sizeof piece, &got))) {
                            const SQLLEN room = SQLLEN(sizeof piece) - 1;
                            const bool more = got == SQL_NO_TOTAL || got > room;
                            whole.append(piece, std::size_t(more ? room : got));
                            if (!more)
                                break;
                        }
                        fold += static_cast<std::uint64_t>(QString::fromUtf8(whole.data(), qsizetype(whole.size())).size());
                    }
                }
            }
            SQLFreeStmt(s.stmt, SQL_CLOSE);
        }
        return fold;
    }

private:
    enum class Kind { Whole, Fraction, Text };
    struct Column {
        Kind kind = Kind::Text;
        SQLLEN width = 0;
        std::vector<char> data;
        SQLLEN ind = 0;
    };
    struct Statement {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        std::vector<Column> columns;
        bool bound = false;
    };

    // The result's columns bound once, after the first run described them.
    static void Bind(Statement& s)
    {
        SQLSMALLINT count = 0;
        SQLNumResultCols(s.stmt, &count);
        s.columns.resize(std::size_t(count));
        for (SQLSMALLINT c = 0; c < count; ++c) {
            SQLCHAR name[256];
            SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(s.stmt, SQLUSMALLINT(c + 1), name, sizeof name, &nameLength, &type, &size, &decimals, &nullable);
            Column& column = s.columns[std::size_t(c)];
            SQLSMALLINT cType = SQL_C_CHAR;
            if (type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT || type == SQL_BIT) {
                column.kind = Kind::Whole;
                column.width = sizeof(qint64);
                cType = SQL_C_SBIGINT;
            } else if (type == SQL_REAL || type == SQL_FLOAT || type == SQL_DOUBLE) {
                column.kind = Kind::Fraction;
                column.width = sizeof(double);
                cType = SQL_C_DOUBLE;
            } else {
                column.width = (size > 0 && size <= 64 ? SQLLEN(size) * 4 : 256) + 1;
            }
            column.data.resize(std::size_t(column.width));
            SQLBindCol(s.stmt, SQLUSMALLINT(c + 1), cType, column.data.data(), column.width, &column.ind);
        }
        s.bound = true;
    }

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
    std::vector<Statement> m_statements;
    qint64 m_id = 0;
};

// The same statements kept prepared through libpq on a connection of its own: each prepared
// once under a name, run with the id as its parameters, and every cell of every row read into
// a value of its column's type (whole numbers and fractions converted from their text, other
// cells decoded into a QString).
class BarePgStatements {
public:
    BarePgStatements(const QString& connection, const std::vector<QByteArray>& statements)
        : m_conn(PQconnectdb(connection.toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw CDBException(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
        for (const QByteArray& sql : statements) {
            const QByteArray name = "kestro_bare_open_" + QByteArray::number(static_cast<qulonglong>(m_statements.size()));
            PGresult* r = PQprepare(m_conn, name.constData(), sql.constData(), 0, nullptr);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok)
                throw CDBException(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
            m_statements.push_back({name, static_cast<int>(sql.count('$'))});
        }
    }
    ~BarePgStatements() { PQfinish(m_conn); }
    BarePgStatements(const BarePgStatements&) = delete;
    BarePgStatements& operator=(const BarePgStatements&) = delete;

    std::uint64_t Load(long id)
    {
        std::uint64_t fold = 0;
        const QByteArray value = QByteArray::number(static_cast<qlonglong>(id));
        for (const auto& [name, parameters] : m_statements) {
            const std::vector<const char*> values(static_cast<std::size_t>(parameters), value.constData());
            PGresult* r = PQexecPrepared(m_conn, name.constData(), parameters, values.data(), nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                const QString error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                PQclear(r);
                throw CDBException(error);
            }
            const int columns = PQnfields(r);
            for (int row = 0; row < PQntuples(r); ++row) {
                for (int c = 0; c < columns; ++c) {
                    if (PQgetisnull(r, row, c))
                        continue;
                    const char* p = PQgetvalue(r, row, c);
                    const int n = PQgetlength(r, row, c);
                    switch (KindOfPgColumn(PQftype(r, c))) {
                    case PgKind::Whole:
                        fold += static_cast<std::uint64_t>(RowText::ToInt64(p, n));
                        break;
                    case PgKind::Fraction:
                        fold += static_cast<std::uint64_t>(RowText::ToDouble(p, n));
                        break;
                    case PgKind::Text:
                        fold += static_cast<std::uint64_t>(QString::fromUtf8(p, n).size());
                        break;
                    }
                }
            }
            PQclear(r);
        }
        return fold;
    }

private:
    PGconn* m_conn;
    std::vector<std::pair<QByteArray, int>> m_statements;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// What timing the opening of one employee on one backend gave: medians of the runs, in
// microseconds per employee.
struct OpeningFigures {
    QString backend;
    double layerUs = 0;
    double keptUs = 0;      // the bare side keeping its statements prepared
    double preparedUs = -1; // the bare side preparing them for every employee (SQLite only)
    int fewest = 1 << 30;   // statements of one load
    int most = 0;
    bool ok = false;
};

// The statements LoadEmployee runs, in the backend's own words: the neighbours, and the two
// sets' statements as they build them on the connection (they name its row identity).
QStringList OpeningStatements(CDatabase& db, long id)
{
    CEmpSet probe(&db);
    CEmpSet2 probe2(&db);
    LoadEmployee(id, probe, probe2, nullptr);
    return {db.Translate(QStringLiteral("SELECT (SELECT MAX([empid]) FROM [Employee] WHERE [empid] < ?) AS [PreviousId], "
                                        "(SELECT MIN([empid]) FROM [Employee] WHERE [empid] > ?) AS [NextId]")),
            db.Translate(probe.GetSQL()), db.Translate(probe2.GetSQL())};
}

// The layer's load on `db` and the bare sides interleaved one employee at a time, each going
// first in turn, so that the load of the machine falls on all alike. `count` runs a load and
// says how many statements it ran.
OpeningFigures TimeOpening(const QString& backend, CDatabase& db, const std::vector<long>& ids, int runs,
                           const std::function<int(const std::function<void()>&)>& count,
                           const std::function<std::uint64_t(long)>& kept, const std::function<std::uint64_t(long)>& prepared)
{
    OpeningFigures figures;
    figures.backend = backend;
    std::vector<double> layerRuns, keptRuns, preparedRuns;
    std::uint64_t fold = 0;
    for (int run = 0; run < runs; ++run) {
        double layer = 0, keptTotal = 0, preparedTotal = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const long id = ids[i];
            const auto timeLayer = [&] {
                CEmpSet emp(&db);
                CEmpSet2 emp2(&db);
                EmployeeNeighbours around;
                bool read = false;
                const int statements = count([&] {
                    const auto start = Clock::now();
                    read = LoadEmployee(id, emp, emp2, &around) && !emp.IsEOF() && !emp2.IsEOF();
                    layer += Micros(start);
                });
                figures.fewest = std::min(figures.fewest, statements);
                figures.most = std::max(figures.most, statements);
                return read;
            };
            const auto timeBare = [&] {
                auto start = Clock::now();
                fold += kept(id);
                keptTotal += Micros(start);
                if (prepared) {
                    start = Clock::now();
                    fold += prepared(id);
                    preparedTotal += Micros(start);
                }
            };
            if ((i + run) % 2 == 0)
                timeBare();
            if (!timeLayer()) {
                std::fprintf(stderr, "kestro_employee_bench: employee %ld could not be read on %s\n", id, qPrintable(backend));
                return figures;
            }
            if ((i + run) % 2 != 0)
                timeBare();
        }
        const double n = static_cast<double>(ids.size());
        layerRuns.push_back(layer / n);
        keptRuns.push_back(keptTotal / n);
        preparedRuns.push_back(preparedTotal / n);
    }
    figures.layerUs = Median(layerRuns);
    figures.keptUs = Median(keptRuns);
    if (prepared)
        figures.preparedUs = Median(preparedRuns);
    figures.ok = fold > 0;
    return figures;
}

// A load counted by what SQLite itself starts on the connection, so that no statement the
// layer runs some other way escapes the count.
std::function<int(const std::function<void()>&)> CountSqlite(sqlite3* handle)
{
    return [handle](const std::function<void()>& work) {
        StatementCounter counter(handle);
        work();
        return counter.Count();
    };
}

// A load counted by the program's own count of statements, on the backends without a trace.
int CountProgram(const std::function<void()>& work)
{
    const quint64 before = StatementCount::Total();
    work();
    return static_cast<int>(StatementCount::Total() - before);
}

// The reads of one employee window, in the program's SQL: the neighbours, the employee's
// two rows, and the lists of the Main page that the window shows first. Every parameter is
// the employee's id.
QStringList WindowStatements(const QString& employeeSelect, const QString& employee2Select)
{
    QStringList statements = {
        QStringLiteral("SELECT (SELECT MAX([empid]) FROM [Employee] WHERE [empid] < ?) AS [PreviousId], "
                       "(SELECT MIN([empid]) FROM [Employee] WHERE [empid] > ?) AS [NextId]"),
        employeeSelect,
        employee2Select,
    };
    for (const char* list : {"[v-title]", "[v-status]", "[v-nationality]", "[v-ethnic]", "[v-religion]"})
        statements << QStringLiteral("SELECT [keyfield] FROM %1").arg(QLatin1StringView(list));
    return statements;
}

// The window's reads through the bare PostgreSQL library: each statement sent with the id
// as its parameters, every cell converted as the program's readers convert it.
std::uint64_t ReadWindowBarePg(PGconn* conn, const std::vector<QByteArray>& statements, long id)
{
    std::uint64_t fold = 0;
    const QByteArray value = QByteArray::number(static_cast<qlonglong>(id));
    QString text;
    for (const QByteArray& sql : statements) {
        const int parameters = static_cast<int>(sql.count('$'));
        std::vector<const char*> values(static_cast<size_t>(parameters), value.constData());
        PGresult* result = PQexecParams(conn, sql.constData(), parameters, nullptr, values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            const QString error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            PQclear(result);
            throw CDBException(error);
        }
        const int rows = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c))
                    continue;
                RowText::Decode(PQgetvalue(result, r, c), PQgetlength(result, r, c), text);
                fold += static_cast<std::uint64_t>(text.size());
            }
        }
        PQclear(result);
    }
    return fold;
}

// The window's reads through the bare SQLite library, converted alike.
std::uint64_t ReadWindowBareSqlite(sqlite3* db, const std::vector<QByteArray>& statements, long id)
{
    std::uint64_t fold = 0;
    QString text;
    for (const QByteArray& sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            throw CDBException(QString::fromUtf8(sqlite3_errmsg(db)));
        for (int p = 1; p <= sqlite3_bind_parameter_count(stmt); ++p)
            sqlite3_bind_int64(stmt, p, id);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: fold += static_cast<std::uint64_t>(sqlite3_column_int64(stmt, i)); break;
                case SQLITE_FLOAT: fold += static_cast<std::uint64_t>(sqlite3_column_double(stmt, i)); break;
                case SQLITE_TEXT:
                    RowText::Decode(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i), text);
                    fold += static_cast<std::uint64_t>(text.size());
                    break;
                default: break;
                }
            }
        }
        sqlite3_finalize(stmt);
    }
    return fold;
}

// What timing the whole window on one backend gave.
struct WindowFigures {
    QString backend;
    double programUs = 0;  // per open, best run
    double bareUs = 0;     // per open, best run
    quint64 fewest = 0, most = 0; // statements of one open
    int opens = 0;
    bool ok = false;
};

// Opens the window on each employee and closes it again, each open followed by the same
// reads done bare; the best of the runs counts for each side. Signed on as ADMIN without a
// profile, so every page the program has is built. The first window, which reads the pages'
// layouts once for the run, is opened before the timing.
WindowFigures TimeWindow(const QString& backend, const QString& dataSource, const std::vector<long>& ids, int runs,
                         const std::function<void(CDatabase&)>& prepareBare, const std::function<std::uint64_t(long)>& bare)
{
    WindowFigures figures;
    figures.backend = backend;
    CAppDatabase::CloseAll();
    CAppDatabase::SetDataSourceName(dataSource);
    CDatabase* db = CAppDatabase::Get(false);
    if (!db->IsOpen())
        return figures;
    prepareBare(*db);
    COrvaneApp app;
    app.SetUserInitials(QStringLiteral("ADMIN"));
    app.GetProfileSet().LoadForUser(QStringLiteral("ADMIN"));
    CAppShellContext context(app);
    CWindowRegistry registry;
    CMainFrame frame(context, registry);
    frame.show();
    CAppAreaContext areaContext(app, registry, frame);
    RegisterEmployeeWindows(areaContext);
    const auto close = [](long id) {
        CEmpDoc* document = OpenEmployeeWindows().Find(id);
        if (!document || !document->GetView())
            return false;
        if (auto* window = qobject_cast<CMDIChildWnd*>(document->GetView()->parentWidget()))
            window->DestroyWindow();
        // What the event loop would have done by the next open: without it the posted events
        // pile up, and every widget destroyed searches them all.
        for (int step = 0; step < 3; ++step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    };
    OpenEmployee(ids.front());
    if (!close(ids.front()))
        return figures;
    figures.fewest = ~quint64(0);
    std::uint64_t fold = 0;
    for (int run = 0; run < runs; ++run) {
        double program = 0, bareTotal = 0;
        for (long id : ids) {
            const quint64 before = StatementCount::Total();
            const auto start = Clock::now();
            OpenEmployee(id);
            program += Micros(start);
            const quint64 statements = StatementCount::Total() - before;
            figures.fewest = std::min(figures.fewest, statements);
            figures.most = std::max(figures.most, statements);
            if (!close(id)) {
                std::fprintf(stderr, "kestro_employee_bench: the window of employee %ld did not open\n", id);
                return figures;
            }
            const auto bareStart = Clock::now();
            fold += bare(id);
            bareTotal += Micros(bareStart);
        }
        const double perOpen = program / static_cast<double>(ids.size());
        const double barePerOpen = bareTotal / static_cast<double>(ids.size());
        figures.programUs = run == 0 ? perOpen : std::min(figures.programUs, perOpen);
        figures.bareUs = run == 0 ? barePerOpen : std::min(figures.bareUs, barePerOpen);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    figures.opens = static_cast<int>(ids.size());
    figures.ok = fold > 0;
    return figures;
}

// Opening as the window's first design did: the employees above and below are read in
// full to learn whether any exist, then the employee's two rows.
long LoadByScanning(long id)
{
    long rowsRead = 0;
    CEmpSet emp;
    CEmpSet2 emp2;
    for (const char* clause : {"[Employee] WHERE [empid] > ? ORDER BY [empid]", "[Employee] WHERE [empid] < ? ORDER BY [empid] DESC",
                               "[Employee] WHERE [empid] = ?"}) {
        emp.m_params = {static_cast<qlonglong>(id)};
        CBaseSet::OpenSet(QString::fromLatin1(clause), &emp, CRecordset::dynaset, CRecordset::none);
        rowsRead += emp.GetRecordCount();
    }
    emp2.m_params = {static_cast<qlonglong>(id)};
    CBaseSet::OpenSet(QStringLiteral("[Employee2] WHERE [empid] = ?"), &emp2, CRecordset::dynaset, CRecordset::none);
    return rowsRead + emp2.GetRecordCount();
}

int Main()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times opening and deleting one employee on a large generated database."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("employees"), QStringLiteral("Employees to generate (default 50000)."));
    parser.addPositionalArgument(QStringLiteral("absences"), QStringLiteral("Absence rows to generate (default 500000)."));
    const QCommandLineOption quick(QStringLiteral("quick"), QStringLiteral("Small data for CI: 2000 employees, 20000 absences."));
    const QCommandLineOption dir = BenchDirOption();
    const QCommandLineOption loads(QStringLiteral("loads"), QStringLiteral("Employees opened in each run (default 1000)."),
                                   QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs (default 3)."), QStringLiteral("n"),
                                  QStringLiteral("3"));
    const QCommandLineOption rebuild(QStringLiteral("rebuild"), QStringLiteral("Generate the database again even when it exists."));
    const QCommandLineOption opens(QStringLiteral("opens"), QStringLiteral("Employee windows opened in each run (default 100)."),
                                   QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption postgres(QStringLiteral("postgres"),
                                      QStringLiteral("PostgreSQL server to time the window on too (default: $KESTRO_TEST_PG; none: skipped)."),
                                      QStringLiteral("connection"));
    parser.addOptions({quick, dir, loads, runs, rebuild, opens, postgres});
    parser.process(*QCoreApplication::instance());

    BenchSizes sizes{50000, 500000};
    if (parser.isSet(quick))
        sizes = BenchSizes{2000, 20000};
    const QStringList args = parser.positionalArguments();
    bool ok = true;
    if (!args.isEmpty())
        sizes.employees = args[0].toInt(&ok);
    if (ok && args.size() > 1)
        sizes.absences = args[1].toLongLong(&ok);
    const int loadCount = parser.value(loads).toInt();
    const int runCount = parser.value(runs).toInt();
    if (!ok || sizes.employees < 2 || sizes.absences < 0 || loadCount < 1 || runCount < 1 || args.size() > 2) {
        std::fprintf(stderr, "kestro_employee_bench: give positive numbers (see --help).\n");
        return 2;
    }

    const QString folder = BenchFolder(parser, "kestro_employee_bench");
    if (folder.isEmpty())
        return 1;
    // A file of its own: this bench adds the second employee rows to what the generator writes.
    const QString path = folder + QStringLiteral("/kestro-employee-bench-%1-%2.sqlite").arg(sizes.employees).arg(sizes.absences);
    GenerateAndDescribe(path, sizes, parser.isSet(rebuild));

    SetMessageResponder([](const QString& text, unsigned) {
        std::fprintf(stderr, "kestro_employee_bench: %s\n", qPrintable(text));
        return IDOK;
    });
    CAppDatabase::SetDataSourceName(path);
    CDatabase* db = CAppDatabase::Get(false);
    if (!db->IsOpen())
        return 1;
    // Every employee has its second row, as the program writes them.
    db->ExecuteSQL(QStringLiteral("INSERT INTO [Employee2] ([empid]) SELECT [empid] FROM [Employee] WHERE [empid] NOT IN "
                                  "(SELECT [empid] FROM [Employee2])"));
    sqlite3* handle = SqliteHandleOf(db->Handle());
    const std::vector<long> ids = SpreadIds(sizes.employees, loadCount);

    // The same three statements through the bare library, on a connection of its own.
    std::vector<QByteArray> statements;
    for (const QString& sql : OpeningStatements(*db, ids.front()))
        statements.push_back(sql.toUtf8());
    sqlite3* bare = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "kestro_employee_bench: %s\n", sqlite3_errmsg(bare));
        sqlite3_close(bare);
        return 1;
    }
    SetSqlitePageCache(bare);
    // A bare program that opens one employee after another keeps its statements prepared, as
    // the program's connection does; the one that prepares them for every employee is shown too.
    std::vector<OpeningFigures> openings;
    {
        BareStatements kept(bare, statements);
        openings.push_back(TimeOpening(
            QStringLiteral("SQLite"), *db, ids, runCount, CountSqlite(handle), [&](long id) { return kept.Load(id); },
            [&](long id) { return LoadBare(bare, statements, id); }));
    }
    sqlite3_close(bare);
    // The same file through the SQLite ODBC driver, the bare side through unixODBC's own API.
    if (const QString dsn = PrepareOdbcSource(folder, path); dsn.isEmpty()) {
        std::printf("  ODBC skipped: the SQLite ODBC driver is not installed\n");
    } else {
        CDatabase odbc;
        odbc.OpenOdbc(dsn);
        std::vector<QByteArray> odbcStatements;
        for (const QString& sql : OpeningStatements(odbc, ids.front()))
            odbcStatements.push_back(sql.toUtf8());
        BareOdbcStatements kept(dsn, odbcStatements);
        openings.push_back(
            TimeOpening(QStringLiteral("ODBC"), odbc, ids, runCount, CountProgram, [&](long id) { return kept.Load(id); }, {}));
    }
    // PostgreSQL holding the same employees, the bare side through libpq.
    const QString openingServer = parser.isSet(postgres) ? parser.value(postgres) : qEnvironmentVariable("KESTRO_TEST_PG");
    if (!openingServer.isEmpty()) {
        const QString connection =
            PreparePostgres(openingServer, path, sizes, {QStringLiteral("[Employee]"), QStringLiteral("[Employee2]")});
        CDatabase pg;
        pg.OpenPostgres(connection);
        // A schema kept from another bench of the same sizes may lack the second rows.
        pg.ExecuteSQL(QStringLiteral("INSERT INTO [Employee2] ([empid]) SELECT [empid] FROM [Employee] WHERE [empid] NOT IN "
                                     "(SELECT [empid] FROM [Employee2])"));
        std::vector<QByteArray> pgStatements;
        for (const QString& sql : OpeningStatements(pg, ids.front()))
            pgStatements.push_back(CPgReader::NumberPlaceholders(sql));
        BarePgStatements kept(connection, pgStatements);
        openings.push_back(TimeOpening(QStringLiteral("PostgreSQL"), pg, ids, runCount, CountProgram,
                                       [&](long id) { return kept.Load(id); }, {}));
    }

    // Reading the employees either side in full, on a few employees only: it is slow.
    const std::vector<long> fewIds = SpreadIds(sizes.employees, 10);
    long scannedRows = 0;
    const auto scanStart = Clock::now();
    for (long id : fewIds)
        scannedRows += LoadByScanning(id);
    const double scanPerLoad = Micros(scanStart) / static_cast<double>(fewIds.size());

    // The delete cascade, undone each time by an enclosing transaction.
    double deleteTotal = 0;
    int deleted = 0;
    for (long id : fewIds) {
        db->BeginTrans();
        const auto start = Clock::now();
        const EmployeeDeleteResult result = DeleteEmployeeRecord(id);
        deleteTotal += Micros(start);
        db->Rollback();
        if (!result.Deleted()) {
            std::fprintf(stderr, "kestro_employee_bench: employee %ld could not be deleted: %s\n", id, qPrintable(result.error));
            return 1;
        }
        ++deleted;
    }
    // The whole window, on each backend: document, view, page set, caption; then closed.
    const std::vector<long> windowIds = SpreadIds(sizes.employees, parser.value(opens).toInt());
    // The statements as the program words them on the backend: the record sets name the
    // backend's own row identity.
    QStringList windowStatements;
    const auto wordStatements = [&](CDatabase& on, auto&& convert) {
        CEmpSet employee;
        CEmpSet2 employee2;
        LoadEmployee(windowIds.front(), employee, employee2, nullptr);
        windowStatements = WindowStatements(employee.GetSQL(), employee2.GetSQL());
        std::vector<QByteArray> translated;
        for (const QString& sql : windowStatements)
            translated.push_back(convert(on.Translate(sql)));
        return translated;
    };
    std::vector<WindowFigures> windows;
    {
        std::vector<QByteArray> translated;
        sqlite3* bareWindow = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &bareWindow, SQLITE_OPEN_READONLY, nullptr);
        SetSqlitePageCache(bareWindow);
        windows.push_back(TimeWindow(
            QStringLiteral("SQLite"), path, windowIds, runCount,
            [&](CDatabase& on) { translated = wordStatements(on, [](const QString& sql) { return sql.toUtf8(); }); },
            [&](long id) { return ReadWindowBareSqlite(bareWindow, translated, id); }));
        sqlite3_close(bareWindow);
    }
    const QString server = parser.isSet(postgres) ? parser.value(postgres) : qEnvironmentVariable("KESTRO_TEST_PG");
    if (server.isEmpty()) {
        std::printf("  PostgreSQL skipped: no server given (--postgres or KESTRO_TEST_PG)\n");
    } else {
        const QString connection = PreparePostgres(server, path, sizes, {QStringLiteral("[Employee]"), QStringLiteral("[Employee2]")});
        {
            // A schema kept from another bench of the same sizes may lack the second rows.
            CDatabase pg;
            pg.OpenPostgres(connection);
            pg.ExecuteSQL(QStringLiteral("INSERT INTO [Employee2] ([empid]) SELECT [empid] FROM [Employee] WHERE [empid] NOT IN "
                                         "(SELECT [empid] FROM [Employee2])"));
        }
        PGconn* bareWindow = PQconnectdb(connection.toUtf8().constData());
        if (PQstatus(bareWindow) != CONNECTION_OK) {
            std::fprintf(stderr, "kestro_employee_bench: %s\n", PQerrorMessage(bareWindow));
            PQfinish(bareWindow);
            return 1;
        }
        std::vector<QByteArray> translated;
        windows.push_back(TimeWindow(
            QStringLiteral("PostgreSQL"), connection, windowIds, runCount,
            [&](CDatabase& on) { translated = wordStatements(on, [](const QString& sql) { return CPgReader::NumberPlaceholders(sql); }); },
            [&](long id) { return ReadWindowBarePg(bareWindow, translated, id); }));
        PQfinish(bareWindow);
    }
    CAppDatabase::CloseAll();

    std::printf("\nOpening one employee (LoadEmployee), %zu employees spread over the table, interleaved with the same\n"
                "statements run bare through the backend's own client API, median of %d runs (SQLite %s).\n",
                ids.size(), runCount, sqlite3_libversion());
    std::printf("%-12s %12s %12s %8s %12s %14s\n", "backend", "us per load", "bare us", "ratio", "statements", "bare prepared");
    bool openingsOk = true;
    for (const OpeningFigures& o : openings) {
        const double ratio = o.keptUs > 0 ? o.layerUs / o.keptUs : 0.0;
        std::printf("%-12s %12.1f %12.1f %8.2f %5d..%-5d", qPrintable(o.backend), o.layerUs, o.keptUs, ratio, o.fewest, o.most);
        if (o.preparedUs >= 0)
            std::printf(" %14.1f", o.preparedUs);
        else
            std::printf(" %14s", "");
        std::printf("   goal %.1f: %s\n", kOpeningGoal, ratio <= kOpeningGoal ? "met" : "NOT met");
        if (!o.ok) {
            std::fprintf(stderr, "kestro_employee_bench: opening employees could not be timed on %s.\n", qPrintable(o.backend));
            openingsOk = false;
        } else if (o.fewest != kLoadEmployeeStatements || o.most != kLoadEmployeeStatements) {
            std::fprintf(stderr, "kestro_employee_bench: an employee took other than %d statements to open on %s.\n",
                         kLoadEmployeeStatements, qPrintable(o.backend));
            openingsOk = false;
        }
    }
    std::printf("(bare prepared: SQLite's library preparing the statements for every employee)\n\n");
    std::printf("%-44s %12.1f %11d   (%ld rows read per load)\n", "reading the employees either side in full", scanPerLoad, 4,
                scannedRows / static_cast<long>(fewIds.size()));
    std::printf("%-44s %12.1f   (%d employees, rolled back)\n", "delete cascade, 20 tables and both rows",
                deleteTotal / std::max(1, deleted), deleted);

    std::printf("\nThe whole employee window (OpenEmployee, then closed untimed), %zu employees, interleaved with the same\n"
                "reads done bare through the backend's client library, best of %d runs; the first window of a run,\n"
                "which reads the pages' layouts once, is opened before the timing.\n",
                windowIds.size(), runCount);
    std::printf("%-12s %14s %14s %8s %12s %16s\n", "backend", "us per window", "bare us", "ratio", "statements", "bare statements");
    bool windowsOk = true;
    for (const WindowFigures& w : windows) {
        std::printf("%-12s %14.1f %14.1f %8.2f %5llu..%-6llu %16lld\n", qPrintable(w.backend), w.programUs, w.bareUs,
                    w.bareUs > 0 ? w.programUs / w.bareUs : 0.0, static_cast<unsigned long long>(w.fewest),
                    static_cast<unsigned long long>(w.most), static_cast<long long>(windowStatements.size()));
        if (!w.ok) {
            std::fprintf(stderr, "kestro_employee_bench: the %s windows could not be timed.\n", qPrintable(w.backend));
            windowsOk = false;
        } else if (w.fewest != w.most || w.most != static_cast<quint64>(windowStatements.size())) {
            // The bare side would no longer do what the window does.
            std::fprintf(stderr, "kestro_employee_bench: a %s window ran other than the %lld statements of the bare side.\n",
                         qPrintable(w.backend), static_cast<long long>(windowStatements.size()));
            windowsOk = false;
        }
    }
    if (!windowsOk)
        return 1;
    return openingsOk ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The window part runs real widgets, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return Main();
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_employee_bench: %s\n", e.what());
        return 1;
    }
}
