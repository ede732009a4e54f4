// Times opening one employee on a large database with a full history: the employee
// layer's load (a fixed number of statements, whatever the sizes) against the same statements
// run bare through each backend's own client API (SQLite, unixODBC, libpq), and, for contrast,
// the opening that reads every employee above and below the one opened to learn whether it is
// the first or the last. Also times the delete cascade over every table of an employee's rows
// (rolled back afterwards), and the whole employee window on SQLite, SQLite through unixODBC and
// PostgreSQL: opening it on an employee against a bare Qt window showing the same pages and
// fields after the same reads done through the backend's client library, the two interleaved.

#include "BenchBackends.h"
#include "BenchSignOn.h"
#include "GenerateDatabase.h"
#include "PauseProbe.h"
#include "PersonScreen.h"

#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "employee/EmpDoc.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
#include "employee/EmployeeStore.h"
#include "employee/EmployeeWindows.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/ChildFrame.h"
#include "platform/db/Database.h"
#include "platform/db/PgReader.h"
#include "platform/db/SqliteReader.h"
#include "platform/db/StatementCount.h"
#include "platform/ui/HeapRoom.h"
#include "platform/ui/MessageBox.h"
#include "programs/OrvaneStartup.h"

// After the program's headers: the ODBC headers define as macros names the designer's sets declare.
#include "BareRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QUuid>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The whole employee window may cost this much more than a bare Qt window showing the same
// fields after the same reads: building widgets costs alike on both sides, and what the
// program adds (its page classes, their rules and exchange) is to stay within half again.
constexpr double kWindowGoal = 1.5;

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
        ids.push_back(
            1 + static_cast<long>((static_cast<std::int64_t>(i) * employees) / n + (i * 7919) % std::max(1, employees / n)));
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

// The same statements kept prepared through libpq: each prepared once under a name, run with
// the id as its parameters, and every cell of every row read into a value of its column's type
// (whole numbers and fractions converted from their text, other cells decoded into a QString).
// They run on the program's own session (its libpq handle; nothing of the program's is
// installed on the server side): two sessions are two server processes, and which processor
// each lands on moved one side's time by a third between runs while the other stayed put.
class BarePgStatements {
public:
    BarePgStatements(PGconn* conn, const std::vector<QByteArray>& statements) : m_conn(conn)
    {
        if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
            throw CDBException(QStringLiteral("The bare side has no PostgreSQL session."));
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
    ~BarePgStatements()
    {
        for (const auto& statement : m_statements)
            PQclear(PQexec(m_conn, ("DEALLOCATE " + statement.first).constData()));
    }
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
const char* const kMainPageLists[] = {"title", "status", "nationality", "ethnic", "religion"};

QStringList WindowStatements(const QString& employeeSelect, const QString& employee2Select)
{
    QStringList statements = {
        QStringLiteral("SELECT (SELECT MAX([empid]) FROM [Employee] WHERE [empid] < ?) AS [PreviousId], "
                       "(SELECT MIN([empid]) FROM [Employee] WHERE [empid] > ?) AS [NextId]"),
        employeeSelect,
        employee2Select,
    };
    for (const char* list : kMainPageLists)
        statements << QStringLiteral("SELECT [keyfield] FROM [v-%1]").arg(QLatin1StringView(list));
    return statements;
}

// What the bare side read for one window: each statement's column names (lower case) and
// its rows, every cell as the text a control shows (null: empty).
struct BareResult {
    std::vector<QByteArray> names;
    std::vector<std::vector<QString>> rows;
};

// A cell into the text a control shows: whole numbers and fractions as numbers, text decoded.
QString WholeText(qint64 value)
{
    return QString::number(value);
}

// The window's reads through the bare SQLite library, on a connection of its own.
std::vector<BareResult> ReadWindowBareSqlite(sqlite3* db, const std::vector<QByteArray>& statements, long id)
{
    std::vector<BareResult> results(statements.size());
    for (std::size_t s = 0; s < statements.size(); ++s) {
        const QByteArray& sql = statements[s];
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            throw CDBException(QString::fromUtf8(sqlite3_errmsg(db)));
        for (int p = 1; p <= sqlite3_bind_parameter_count(stmt); ++p)
            sqlite3_bind_int64(stmt, p, id);
        BareResult& result = results[s];
        const int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns; ++i)
            result.names.push_back(QByteArray(sqlite3_column_name(stmt, i)).toLower());
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<QString>& row = result.rows.emplace_back(static_cast<std::size_t>(columns));
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    row[i] = WholeText(sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    row[i] = QString::number(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_TEXT:
                    RowText::Decode(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i),
                                    row[i]);
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(stmt);
    }
    return results;
}

// The window's reads through the bare PostgreSQL library: each statement sent with the id
// as its parameters.
std::vector<BareResult> ReadWindowBarePg(PGconn* conn, const std::vector<QByteArray>& statements, long id)
{
    std::vector<BareResult> results(statements.size());
    const QByteArray value = QByteArray::number(static_cast<qlonglong>(id));
    for (std::size_t s = 0; s < statements.size(); ++s) {
        const QByteArray& sql = statements[s];
        const int parameters = static_cast<int>(sql.count('$'));
        std::vector<const char*> values(static_cast<size_t>(parameters), value.constData());
        PGresult* pg = PQexecParams(conn, sql.constData(), parameters, nullptr, values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(pg) != PGRES_TUPLES_OK) {
            const QString error = QString::fromUtf8(PQresultErrorMessage(pg)).trimmed();
            PQclear(pg);
            throw CDBException(error);
        }
        BareResult& result = results[s];
        const int rows = PQntuples(pg);
        const int columns = PQnfields(pg);
        for (int c = 0; c < columns; ++c)
            result.names.push_back(QByteArray(PQfname(pg, c)).toLower());
        for (int r = 0; r < rows; ++r) {
            std::vector<QString>& row = result.rows.emplace_back(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(pg, r, c))
                    RowText::Decode(PQgetvalue(pg, r, c), PQgetlength(pg, r, c), row[c]);
        }
        PQclear(pg);
    }
    return results;
}

// The window's reads through the bare ODBC API: each statement run with the id bound as a
// whole number, every column read as text.
std::vector<BareResult> ReadWindowBareOdbc(SQLHDBC dbc, const std::vector<QByteArray>& statements, long id)
{
    std::vector<BareResult> results(statements.size());
    SQLBIGINT value = id;
    for (std::size_t s = 0; s < statements.size(); ++s) {
        const QByteArray& sql = statements[s];
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        const int parameters = static_cast<int>(sql.count('?'));
        for (int p = 1; p <= parameters; ++p)
            SQLBindParameter(stmt, SQLUSMALLINT(p), SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &value, 0, nullptr);
        if (!SQL_SUCCEEDED(
                SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.constData())), SQLINTEGER(sql.size())))) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw CDBException(QStringLiteral("a bare ODBC statement failed: %1").arg(QString::fromUtf8(sql)));
        }
        BareResult& result = results[s];
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt, &columns);
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            SQLCHAR name[256];
            SQLSMALLINT length = 0;
            SQLColAttribute(stmt, SQLUSMALLINT(c), SQL_DESC_LABEL, name, sizeof name, &length, nullptr);
            result.names.push_back(QByteArray(reinterpret_cast<const char*>(name), length).toLower());
        }
        // A row at a time, each cell read whole as text: the window reads one or two rows
        // of many columns, or a short list.
        char piece[4096];
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            std::vector<QString>& row = result.rows.emplace_back(static_cast<std::size_t>(columns));
            for (SQLSMALLINT c = 0; c < columns; ++c) {
                QByteArray cell;
                SQLLEN got = 0;
                bool null = false;
                while (SQL_SUCCEEDED(SQLGetData(stmt, SQLUSMALLINT(c + 1), SQL_C_CHAR, piece, sizeof piece, &got))) {
                    if (got == SQL_NULL_DATA) {
                        null = true;
                        break;
                    }
                    const SQLLEN room = SQLLEN(sizeof piece) - 1;
                    const bool more = got == SQL_NO_TOTAL || got > room;
                    cell.append(piece, more ? room : got);
                    if (!more)
                        break;
                }
                if (!null)
                    RowText::Decode(cell.constData(), cell.size(), row[c]);
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    return results;
}

// ---- The bare employee window ----------------------------------------------------------------
// A plain Qt window showing what the program's employee window shows: a tab for each of its
// pages, each page with controls of the same kinds, captions and places as the program's, the
// declared fields filled from the employee's two rows and the Main page's lists from theirs.
// The pages come from the program's page table as the program's own window holds them, each
// page's controls from that page as built, and which column fills which control from the
// employee's field declarations: nothing is listed here.

enum class BareKind { Label, Line, Combo, Spin, Check, Radio, Button, Group, List, Text, Other };

struct BareControl {
    BareKind kind = BareKind::Other;
    QString text;          // a caption, a button's text, a frame's title
    QString mask;          // a line's input mask
    int maxLength = 32767; // a line's most characters
    bool editable = false; // a combo box's
    bool hidden = false;
    QRect place;
    QStringList columns;    // a list's column captions
    QByteArray column;      // the employee column it shows (lower case, no brackets; empty: none)
    bool secondRow = false; // the column is [Employee2]'s
    bool date = false;      // a date, shown as day/month/year
    int list = -1;          // a combo filled by this statement (the Main page's lists)
    int columnIndex = -1;   // the column's place in its statement's row, learnt from the first read
};

struct BarePage {
    QString title;
    std::vector<BareControl> controls;
};

BareKind KindOf(const QWidget* w)
{
    if (qobject_cast<const QComboBox*>(w))
        return BareKind::Combo;
    if (qobject_cast<const QAbstractSpinBox*>(w))
        return BareKind::Spin;
    if (qobject_cast<const QCheckBox*>(w))
        return BareKind::Check;
    if (qobject_cast<const QRadioButton*>(w))
        return BareKind::Radio;
    if (qobject_cast<const QAbstractButton*>(w))
        return BareKind::Button;
    if (qobject_cast<const QLineEdit*>(w))
        return BareKind::Line;
    if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return BareKind::Text;
    if (qobject_cast<const QAbstractItemView*>(w))
        return BareKind::List;
    if (qobject_cast<const QGroupBox*>(w))
        return BareKind::Group;
    if (qobject_cast<const QLabel*>(w))
        return BareKind::Label;
    return BareKind::Other;
}

// The pages of the program's open window `view`, as the bare window is to build them.
std::vector<BarePage> DescribeWindowPages(const CEmpView& view)
{
    std::vector<BarePage> pages;
    for (const EmpPageSpec& spec : EmpPageTable()) {
        CBasePage* page = view.GetPage(spec.page);
        if (!page || !page->GetSheet())
            continue;
        BarePage& bare = pages.emplace_back();
        bare.title = page->GetTitle();
        std::map<const QWidget*, const EmployeeField*> declared;
        for (const EmployeeField* f : EmployeePageFields(spec.page))
            if (const QWidget* w = page->GetDlgItem(f->id))
                declared.emplace(w, f);
        for (const QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            BareControl& c = bare.controls.emplace_back();
            c.kind = KindOf(w);
            c.hidden = w->isHidden();
            c.place = w->geometry();
            if (const auto* label = qobject_cast<const QLabel*>(w))
                c.text = label->text();
            else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
                c.text = button->text();
            else if (const auto* group = qobject_cast<const QGroupBox*>(w))
                c.text = group->title();
            else if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
                c.mask = line->inputMask();
                c.maxLength = line->maxLength();
            } else if (const auto* combo = qobject_cast<const QComboBox*>(w))
                c.editable = combo->isEditable();
            else if (const auto* list = qobject_cast<const QAbstractItemView*>(w); list && list->model())
                for (int i = 0; i < list->model()->columnCount(); ++i)
                    c.columns << list->model()->headerData(i, Qt::Horizontal).toString();
            if (const auto it = declared.find(w); it != declared.end()) {
                const EmployeeField& f = *it->second;
                c.column = f.column.sliced(1).chopped(1).toLower().toUtf8();
                c.secondRow = f.InSecondRow();
                c.date = f.input == FieldInput::Date;
                for (int l = 0; l < static_cast<int>(std::size(kMainPageLists)); ++l)
                    if (spec.page == EEmpPage::Main && c.column == kMainPageLists[l])
                        c.list = 3 + l;
            }
        }
    }
    return pages;
}

// The bare window: built, filled and shown in its own main window's workspace, as the
// program's is in the main frame's.
class BareEmployeeWindow {
public:
    // `size`: the program's window, which the bare one takes; `workspace`: the program's
    // workspace, which the bare one's is made, so both paint the same (scroll bars or none).
    BareEmployeeWindow(std::vector<BarePage> pages, QSize size, QSize workspace) : m_pages(std::move(pages)), m_size(size)
    {
        m_frame.setCentralWidget(m_area = new QMdiArea);
        m_frame.resize(workspace);
        m_frame.show();
        QCoreApplication::sendPostedEvents();
        m_frame.resize(m_frame.size() + workspace - m_area->size());
    }

    QMdiArea* Area() const { return m_area; }

    // Opens the window on the employee whose reads are `read`: the statements' results in
    // WindowStatements' order.
    QMdiSubWindow* Open(std::vector<BareResult>& read)
    {
        const BareResult& employee = read[1];
        const BareResult& employee2 = read[2];
        if (employee.rows.empty() || employee2.rows.empty())
            return nullptr;
        auto* tabs = new QTabWidget;
        for (BarePage& page : m_pages) {
            auto* widget = new QWidget;
            QLabel* caption = nullptr; // a caption's shortcut goes to the control after it
            for (BareControl& c : page.controls) {
                const BareResult& row = c.secondRow ? employee2 : employee;
                const QString* value = nullptr;
                if (!c.column.isEmpty()) {
                    if (c.columnIndex < 0)
                        c.columnIndex =
                            static_cast<int>(std::find(row.names.begin(), row.names.end(), c.column) - row.names.begin());
                    if (c.columnIndex < static_cast<int>(row.names.size()))
                        value = &row.rows.front()[static_cast<std::size_t>(c.columnIndex)];
                }
                QWidget* w = Build(c, value, read, widget);
                if (auto* label = qobject_cast<QLabel*>(w))
                    caption = label;
                else if (caption && c.kind != BareKind::Group && c.kind != BareKind::Other)
                    std::exchange(caption, nullptr)->setBuddy(w);
                w->setGeometry(c.place);
                if (c.hidden)
                    w->hide();
            }
            tabs->addTab(widget, page.title);
        }
        const std::vector<QString>& first = employee.rows.front();
        const auto named = [&](const char* name) {
            const auto at = std::find(employee.names.begin(), employee.names.end(), QByteArray(name));
            return at == employee.names.end() ? QString() : first[static_cast<std::size_t>(at - employee.names.begin())];
        };
        auto* window = new QMdiSubWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWidget(tabs);
        window->setWindowTitle(
            QStringLiteral("Employee Maintenance - %1 - %2,%3").arg(named("empid"), named("surname"), named("firstname")));
        m_area->addSubWindow(window);
        window->resize(m_size);
        window->show();
        return window;
    }

private:
    static QWidget* Build(const BareControl& c, const QString* value, const std::vector<BareResult>& read, QWidget* parent)
    {
        switch (c.kind) {
        case BareKind::Label:
            return new QLabel(c.text, parent);
        case BareKind::Line: {
            auto* line = new QLineEdit(parent);
            if (!c.mask.isEmpty())
                line->setInputMask(c.mask);
            line->setMaxLength(c.maxLength);
            if (value)
                line->setText(c.date && value->size() >= 10
                                  ? QDate::fromString(value->left(10), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"))
                                  : *value);
            return line;
        }
        case BareKind::Combo: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(c.editable);
            if (c.list >= 0)
                for (const std::vector<QString>& item : read[static_cast<std::size_t>(c.list)].rows)
                    combo->addItem(item.front());
            if (value)
                combo->setCurrentIndex(combo->findText(*value));
            return combo;
        }
        case BareKind::Spin: {
            auto* spin = new QSpinBox(parent);
            if (value)
                spin->setValue(value->toInt());
            return spin;
        }
        case BareKind::Check: {
            auto* check = new QCheckBox(c.text, parent);
            check->setChecked(value && !value->isEmpty() && *value != u'0');
            return check;
        }
        case BareKind::Radio:
            return new QRadioButton(c.text, parent);
        case BareKind::Button:
            return new QPushButton(c.text, parent);
        case BareKind::Group:
            return new QGroupBox(c.text, parent);
        case BareKind::List: {
            auto* list = new QTableWidget(0, static_cast<int>(c.columns.size()), parent);
            list->setHorizontalHeaderLabels(c.columns);
            return list;
        }
        case BareKind::Text: {
            auto* text = new QPlainTextEdit(parent);
            if (value)
                text->setPlainText(*value);
            return text;
        }
        case BareKind::Other:
            break;
        }
        return new QFrame(parent);
    }

    std::vector<BarePage> m_pages;
    QSize m_size;
    QMainWindow m_frame;
    QMdiArea* m_area = nullptr;
};

// What an opened window has left to do done, on both sides alike: the events it posted, its
// layout and its first paint, as the event loop does them before a person sees the window.
void LayOutAndPaint()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// What the events of a closed window leave: what the event loop would have done by the next
// open. Without it the posted events pile up, and every widget destroyed searches them all.
void SettleClosedWindow()
{
    for (int step = 0; step < 3; ++step) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The password the sessions sign on with, given to the administrator before they start.
const QString kSessionPassword = QStringLiteral("BENCHPW");

// A session of the program's own on `dataSource`, as a person has it: the program's start-up
// (its sign-on answered, every area it registers, its main window maximized on the screen, the
// first windows it opens), then employee `id` opened as the lookup opens it, once the start-up's
// own work has ended. One pause of the window, timed whole with its layout and first paint.
// Prints "session first window: <seconds> <own seconds> <width> <height>", the last two the
// window's size.
int RunSession(const QString& dataSource, long id)
{
    SetMessageResponder([](const QString& text, unsigned) {
        std::fprintf(stderr, "kestro_employee_bench: session: %s\n", qPrintable(text));
        return IDNO;
    });
    COrvaneApp app;
    COrvaneStartup startup(app, QStringLiteral("KestroEmployeeBench-") + QUuid::createUuid().toString(QUuid::Id128));
    SignOnWhenAsked(kSessionPassword);
    if (!startup.InitInstance({QStringLiteral("orvane"), dataSource})) {
        std::fprintf(stderr, "kestro_employee_bench: the program did not start on %s\n", qPrintable(dataSource));
        return 1;
    }
    // What the start-up posted (the lookup, the diary, the absence update, the heap's room)
    // done, as it is before a person's first click.
    LayOutAndPaint();
    WaitForOpenEndedAbsenceUpdate(30000);
    LayOutAndPaint();
    HeapRoom::WaitUntilReady();
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuAt = ThreadCpuNs();
    EmployeeLookupHooks().openEmployee(id);
    LayOutAndPaint();
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    const double cpuSeconds = double(ThreadCpuNs() - cpuAt) * 1e-9;
    CEmpDoc* document = OpenEmployeeWindows().Find(id);
    const QWidget* window = document && document->GetView() ? document->GetView()->parentWidget() : nullptr;
    if (!window)
        return 1;
    std::printf("session first window: %.6f %.6f %d %d\n", seconds, cpuSeconds, window->width(), window->height());
    std::fflush(stdout);
    return 0;
}

// The administrator's password made the sessions' on the data source.
void GivePassword(const QString& dataSource)
{
    CAppDatabase::CloseAll();
    CAppDatabase::SetDataSourceName(dataSource);
    GiveAdminPassword(*CAppDatabase::Get(false), kSessionPassword);
    CAppDatabase::CloseAll();
}

// A session's first employee window on `dataSource`, each session a process of its own: the
// window thread's pause in each, and the window's size in the last.
struct FirstWindows {
    QList<Pause> pauses;
    QSize size;
};
std::optional<FirstWindows> TimeFirstWindows(const QString& dataSource, long id, int sessions)
{
    GivePassword(dataSource);
    FirstWindows first;
    for (int session = 0; session < sessions; ++session) {
        const auto lines =
            RunBenchSession(dataSource, "session first window", {QStringLiteral("--employee"), QString::number(id)});
        if (!lines || lines->size() != 1 || lines->front().size() != 4)
            return std::nullopt;
        const QList<QByteArray>& words = lines->front();
        first.pauses << Pause{words[0].toDouble(), words[1].toDouble()};
        first.size = QSize(words[2].toInt(), words[3].toInt());
    }
    return first;
}

// What timing the whole window on one backend gave.
struct WindowFigures {
    QString backend;
    double programUs = 0;         // per open, median of the runs
    double bareUs = 0;            // per open, median of the runs
    quint64 fewest = 0, most = 0; // statements of one open
    int opens = 0;
    int pages = 0, controls = 0; // of the bare window
    // A session's first employee window, laid out and painted, in each session; its size.
    FirstWindows first;
    bool ok = false;
};

// The bare side of one backend: its own connection, and the reads of one window through it.
struct BareWindowSide {
    std::function<void(CDatabase&)> prepare; // words the statements on the program's connection
    std::function<std::vector<BareResult>(long)> read;
};

// Opens the program's window on each employee and closes it again, interleaved one employee
// at a time with the bare window opened on the same employee after the same reads, closed the
// same way; each side goes first in turn. Signed on as ADMIN without a profile, so every page
// the program has is built. The first window of each side, which reads the pages' layouts once
// for the run (and whose pages the bare window takes for its own), opens before the timing.
WindowFigures TimeWindow(const QString& backend, const QString& dataSource, const std::vector<long>& ids, int runs, int sessions,
                         const BareWindowSide& bare)
{
    WindowFigures figures;
    figures.backend = backend;
    // A session's first window, each session a process of its own: the fonts, styles, layouts
    // and code lists it is the first to use are not this process's already.
    if (const std::optional<FirstWindows> first = TimeFirstWindows(dataSource, ids.front(), sessions))
        figures.first = *first;
    else
        return figures;
    CAppDatabase::CloseAll();
    // The program as it starts, on the person's screen: every area registered as the start-up
    // registers them (the holidays' page joins the window), its main window maximized; the
    // windows it opened first are closed, as the bare workspace holds none.
    SignOnWhenAsked(kSessionPassword);
    COrvaneApp app;
    COrvaneStartup startup(app, QStringLiteral("KestroEmployeeBench-") + QUuid::createUuid().toString(QUuid::Id128));
    if (!startup.InitInstance({QStringLiteral("orvane"), dataSource}))
        return figures;
    CMainFrame& frame = *startup.MainFrame();
    LayOutAndPaint();
    WaitForOpenEndedAbsenceUpdate(30000);
    LayOutAndPaint();
    for (QMdiSubWindow* w : frame.MdiArea()->subWindowList())
        if (auto* child = qobject_cast<CMDIChildWnd*>(w))
            child->DestroyWindow();
    SettleClosedWindow();
    CDatabase* db = CAppDatabase::Get(false);
    if (!db->IsOpen())
        return figures;
    bare.prepare(*db);
    const auto viewOf = [](long id) -> CEmpView* {
        CEmpDoc* document = OpenEmployeeWindows().Find(id);
        return document ? document->GetView() : nullptr;
    };
    const auto close = [&](long id) {
        CEmpView* view = viewOf(id);
        if (!view)
            return false;
        if (auto* window = qobject_cast<CMDIChildWnd*>(view->parentWidget()))
            window->DestroyWindow();
        SettleClosedWindow();
        return true;
    };
    // This process's first window, untimed: it reads the pages' layouts once for the run, and
    // the bare window takes its pages for its own.
    HeapRoom::WaitUntilReady();
    OpenEmployee(ids.front());
    CEmpView* first = viewOf(ids.front());
    if (!first)
        return figures;
    LayOutAndPaint();
    // Which of the workspace's scroll bars show, as the two sides must paint alike.
    const auto scrollBars = [](const QMdiArea* area) {
        return std::pair(area->horizontalScrollBar()->isVisible(), area->verticalScrollBar()->isVisible());
    };
    const auto programScrollBars = scrollBars(frame.MdiArea());
    BareEmployeeWindow bareWindow(DescribeWindowPages(*first), first->parentWidget()->size(), frame.MdiArea()->size());
    if (!close(ids.front()))
        return figures;
    std::vector<BareResult> warm = bare.read(ids.front());
    QMdiSubWindow* warmWindow = bareWindow.Open(warm);
    if (!warmWindow)
        return figures;
    const auto* warmTabs = qobject_cast<QTabWidget*>(warmWindow->widget());
    figures.pages = warmTabs ? warmTabs->count() : 0;
    figures.controls = static_cast<int>(warmWindow->findChildren<QWidget*>().size());
    LayOutAndPaint();
    if (bareWindow.Area()->size() != frame.MdiArea()->size() || scrollBars(bareWindow.Area()) != programScrollBars) {
        std::fprintf(stderr, "kestro_employee_bench: the bare workspace (%dx%d) is not painted as the program's (%dx%d)\n",
                     bareWindow.Area()->width(), bareWindow.Area()->height(), frame.MdiArea()->width(),
                     frame.MdiArea()->height());
        return figures;
    }
    std::printf("  %s: workspace %dx%d, window %dx%d, scroll bars %s\n", qPrintable(backend), frame.MdiArea()->width(),
                frame.MdiArea()->height(), warmWindow->width(), warmWindow->height(),
                programScrollBars.first || programScrollBars.second ? "shown" : "none");
    warmWindow->close();
    SettleClosedWindow();

    figures.fewest = ~quint64(0);
    std::uint64_t shown = 0;
    std::vector<double> programRuns, bareRuns;
    for (int run = 0; run < runs; ++run) {
        double program = 0, bareTotal = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const long id = ids[i];
            const auto timeProgram = [&] {
                const quint64 before = StatementCount::Total();
                const auto start = Clock::now();
                OpenEmployee(id);
                LayOutAndPaint();
                program += Micros(start);
                const quint64 statements = StatementCount::Total() - before;
                figures.fewest = std::min(figures.fewest, statements);
                figures.most = std::max(figures.most, statements);
                return close(id);
            };
            const auto timeBare = [&] {
                const auto start = Clock::now();
                std::vector<BareResult> read = bare.read(id);
                QMdiSubWindow* window = bareWindow.Open(read);
                LayOutAndPaint();
                bareTotal += Micros(start);
                if (!window)
                    return false;
                shown += static_cast<std::uint64_t>(window->windowTitle().size());
                window->close();
                SettleClosedWindow();
                return true;
            };
            const bool bareFirst = (i + static_cast<std::size_t>(run)) % 2 == 0;
            if ((bareFirst && !timeBare()) || !timeProgram() || (!bareFirst && !timeBare())) {
                std::fprintf(stderr, "kestro_employee_bench: the window of employee %ld did not open\n", id);
                return figures;
            }
        }
        programRuns.push_back(program / static_cast<double>(ids.size()));
        bareRuns.push_back(bareTotal / static_cast<double>(ids.size()));
    }
    figures.programUs = Median(programRuns);
    figures.bareUs = Median(bareRuns);
    SettleClosedWindow();
    figures.opens = static_cast<int>(ids.size());
    figures.ok = shown > 0;
    return figures;
}

// Opening as the window's first design did: the employees above and below are read in
// full to learn whether any exist, then the employee's two rows.
long LoadByScanning(long id)
{
    long rowsRead = 0;
    CEmpSet emp;
    CEmpSet2 emp2;
    for (const char* clause : {"[Employee] WHERE [empid] > ? ORDER BY [empid]",
                               "[Employee] WHERE [empid] < ? ORDER BY [empid] DESC", "[Employee] WHERE [empid] = ?"}) {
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
    const QCommandLineOption rebuild(QStringLiteral("rebuild"),
                                     QStringLiteral("Generate the database again even when it exists."));
    const QCommandLineOption opens(QStringLiteral("opens"), QStringLiteral("Employee windows opened in each run (default 100)."),
                                   QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption postgres(
        QStringLiteral("postgres"),
        QStringLiteral("PostgreSQL server to time the window on too (default: $KESTRO_TEST_PG; none: skipped)."),
        QStringLiteral("connection"));
    const QCommandLineOption sessions(
        QStringLiteral("sessions"), QStringLiteral("Sessions of their own timing a session's first employee window (default 3)."),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption sessionOf(QStringLiteral("session-of"),
                                       QStringLiteral("Run one session on the data source (the first windows' own)."),
                                       QStringLiteral("source"));
    const QCommandLineOption employee(QStringLiteral("employee"), QStringLiteral("The employee a session opens."),
                                      QStringLiteral("id"));
    parser.addOptions({quick, dir, loads, runs, rebuild, opens, postgres, sessions, sessionOf, employee});
    parser.process(*QCoreApplication::instance());
    if (parser.isSet(sessionOf))
        return RunSession(parser.value(sessionOf), parser.value(employee).toLong());
    const int sessionCount = parser.value(sessions).toInt();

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
    if (!ok || sizes.employees < 2 || sizes.absences < 0 || loadCount < 1 || runCount < 1 || sessionCount < 1
        || args.size() > 2) {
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
    if (!openingServer.isEmpty() && openingServer != QLatin1String("none")) {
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
        BarePgStatements kept(PgHandleOf(pg.Handle()), pgStatements);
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
        windows.push_back(
            TimeWindow(QStringLiteral("SQLite"), path, windowIds, runCount, sessionCount,
                       {[&](CDatabase& on) { translated = wordStatements(on, [](const QString& sql) { return sql.toUtf8(); }); },
                        [&](long id) { return ReadWindowBareSqlite(bareWindow, translated, id); }}));
        sqlite3_close(bareWindow);
    }
    if (const QString dsn = PrepareOdbcSource(folder, path); dsn.isEmpty()) {
        std::printf("  ODBC skipped: the SQLite ODBC driver is not installed\n");
    } else {
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC dbc = SQL_NULL_HDBC;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        QByteArray name = dsn.toUtf8();
        if (!SQL_SUCCEEDED(SQLConnect(dbc, reinterpret_cast<SQLCHAR*>(name.data()), SQL_NTS, nullptr, 0, nullptr, 0))) {
            std::fprintf(stderr, "kestro_employee_bench: the bare ODBC connection to %s failed\n", name.constData());
            return 1;
        }
        std::vector<QByteArray> translated;
        windows.push_back(
            TimeWindow(QStringLiteral("ODBC"), dsn, windowIds, runCount, sessionCount,
                       {[&](CDatabase& on) { translated = wordStatements(on, [](const QString& sql) { return sql.toUtf8(); }); },
                        [&](long id) { return ReadWindowBareOdbc(dbc, translated, id); }}));
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    const QString server = parser.isSet(postgres) ? parser.value(postgres) : qEnvironmentVariable("KESTRO_TEST_PG");
    if (server == QLatin1String("none")) {
        std::printf("  PostgreSQL skipped: --postgres none\n");
    } else if (server.isEmpty()) {
        std::printf("  PostgreSQL skipped: no server given (--postgres or KESTRO_TEST_PG)\n");
    } else {
        const QString connection =
            PreparePostgres(server, path, sizes, {QStringLiteral("[Employee]"), QStringLiteral("[Employee2]")});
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
        windows.push_back(TimeWindow(QStringLiteral("PostgreSQL"), connection, windowIds, runCount, sessionCount,
                                     {[&](CDatabase& on) {
                                          translated = wordStatements(
                                              on, [](const QString& sql) { return CPgReader::NumberPlaceholders(sql); });
                                      },
                                      [&](long id) { return ReadWindowBarePg(bareWindow, translated, id); }}));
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
        // Opening one employee may cost as much more than the same reads done bare as every read.
        std::printf("   %s\n", GoalVerdict(ratio, ReadGoal(o.backend)).constData());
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

    std::printf("\nThe whole employee window (OpenEmployee, laid out and painted, then closed untimed), %zu employees, "
                "interleaved one employee\n"
                "at a time with a bare Qt window showing the same pages and fields (the same kinds of controls, captions\n"
                "and places, filled from the same reads done through the backend's client library), each side first in\n"
                "turn, median of %d runs; the first window of each side, which reads the pages' layouts once, is opened\n"
                "before the timing. Each program side is the program's start-up, signed on, on a 1280x800 screen; a\n"
                "session's first employee window is timed in sessions of their own, opened as the lookup opens it.\n",
                windowIds.size(), runCount);
    std::printf("%-12s %14s %14s %8s %12s %8s %9s\n", "backend", "us per window", "bare us", "ratio", "statements", "pages",
                "controls");
    bool windowsOk = true;
    for (const WindowFigures& w : windows) {
        const double ratio = w.bareUs > 0 ? w.programUs / w.bareUs : 0.0;
        std::printf("%-12s %14.1f %14.1f %8.2f %5llu..%-6llu %8d %9d  %s\n", qPrintable(w.backend), w.programUs, w.bareUs, ratio,
                    static_cast<unsigned long long>(w.fewest), static_cast<unsigned long long>(w.most), w.pages, w.controls,
                    GoalVerdict(ratio, kWindowGoal).constData());
        std::printf("%-12s a session's first employee window (%dx%d), %lld sessions: %s\n", qPrintable(w.backend),
                    w.first.size.width(), w.first.size.height(), static_cast<long long>(w.first.pauses.size()),
                    PauseVerdict(w.first.pauses).constData());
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
    // The window part runs real widgets, without a display, on a screen of a person's size.
    UseScreenOfPersonSize();
    QApplication app(argc, argv);
    try {
        return Main();
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_employee_bench: %s\n", e.what());
        return 1;
    }
}
