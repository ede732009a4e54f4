/*
 * Gives the benchmarks their databases and the two sides they compare: the program's own CDatabase
 * and, beside it, a BareConnection that runs the same SQL straight through the client library.
 * OpenBenchBackends opens one generated SQLite file directly and through ODBC, copies it into
 * PostgreSQL when a server is named, and then makes the bare connections. Each of these registers
 * itself under its CDatabase, which is how ReadBare and WriteBare find it, so it must exist before
 * they are called. TimeInTurns runs both sides alternately, and the Print functions set the
 * medians against a goal.
 */
#include "BenchBackends.h"

#include "BareRows.h"
#include "platform/db/Database.h"
#include "platform/db/OdbcReader.h"
#include "platform/db/PgReader.h"
#include "platform/db/SqliteReader.h"
#include "platform/ui/MessageBox.h"
#include "schema/Schema.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace {

// The section name written into odbc.ini and the name handed back for opening must be the same, so
// both are taken from here.
const char kOdbcDsn[] = "KestroBench";

// Tries the paths in order and answers the first that exists. An empty answer passes through
// PrepareOdbcSource and makes OpenBenchBackends skip ODBC instead of failing.
QString SqliteOdbcDriver()
{
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
          "/usr/lib/odbc/libsqlite3odbc.so", "/usr/local/lib/libsqlite3odbc.so"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return QString();
}

// COPY's text form of one SQLite value.
void AppendCopyValue(sqlite3_stmt* stmt, int column, QByteArray& out)
{
    // Chosen by the type of this value, not by the column's declared type: SQLite lets the rows of
    // one column hold different types.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        // A bare \N is COPY's null. A text that happens to read \N leaves here as \\N, its
        // backslash doubled, so the two stay apart.
        out += "\\N";
        return;
    case SQLITE_INTEGER:
        out += QByteArray::number(sqlite3_column_int64(stmt, column));
        return;
    case SQLITE_FLOAT:
        // 17 significant digits are enough for any double to be read back as the same double.
        out += QByteArray::number(sqlite3_column_double(stmt, column), 'g', 17);
        return;
    case SQLITE_BLOB: {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column));
        // Two backslashes go into the stream: COPY takes one away and leaves \x and the hex
        // digits, the input form of bytea. The bytes 1 and 255 are sent as \\x01ff.
        out += "\\\\x" + bytes.toHex();
        return;
    }
    default: {
        // The text is asked for before its length, so that the length counted is that of the UTF-8
        // form just produced.
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int n = sqlite3_column_bytes(stmt, column);
        // These four characters would otherwise be read as COPY's own syntax: its escape, its
        // column separator and its line ends. Going byte by byte is enough, since no byte of a
        // multibyte UTF-8 character has an ASCII value.
        for (int i = 0; i < n; ++i) {
            switch (p[i]) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += p[i];
                break;
            }
        }
    }
    }
}

// Throws the connection's latest error, so it has to be called before another command on that
// connection replaces the message. The text is trimmed because libpq ends it with a newline.
[[noreturn]] void FailPg(PGconn* conn)
{
    throw CDBException(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
}

// Streams one SQLite table into the PostgreSQL table of the same name in lower case, with COPY
// FROM STDIN. The target must exist with the same columns, and its old rows are the caller's to
// remove: COPY only adds.
void CopyTable(sqlite3* lite, PGconn* pg, const QString& table)
{
    // Takes off the brackets: [e-absence] becomes e-absence, to be put in double quotes for
    // PostgreSQL. SQLite accepts the bracketed form as it is.
    const QString bare = table.mid(1, table.size() - 2);
    const QByteArray select = QStringLiteral("SELECT * FROM %1").arg(table).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(lite, select.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw CDBException(QString::fromUtf8(sqlite3_errmsg(lite)));
    const int columns = sqlite3_column_count(stmt);
    QByteArray names;
    // The columns are named in the order SQLite gives them, so the target may hold them in another
    // order. They are lowered because a quoted name is matched exactly: Id and Name become "id",
    // "name".
    for (int i = 0; i < columns; ++i)
        names += (i ? ", \"" : "\"") + QByteArray(sqlite3_column_name(stmt, i)).toLower() + '"';
    const QByteArray copy = "COPY \"" + bare.toLower().toUtf8() + "\" (" + names + ") FROM STDIN";
    PGresult* r = PQexec(pg, copy.constData());
    // This status means that the server now waits for rows; with any other there is no copy to
    // feed.
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        PQclear(r);
        sqlite3_finalize(stmt);
        FailPg(pg);
    }
    PQclear(r);
    QByteArray chunk;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            if (i)
                chunk += '\t';
            AppendCopyValue(stmt, i, chunk);
        }
        chunk += '\n';
        // Sent whenever more than 1 MiB (1 << 20, or 1,048,576 bytes) has gathered, so that memory
        // stays bounded however large the table is.
        if (chunk.size() > (1 << 20)) {
            if (PQputCopyData(pg, chunk.constData(), static_cast<int>(chunk.size())) != 1)
                FailPg(pg);
            chunk.clear();
        }
    }
    sqlite3_finalize(stmt);
    // The last piece may be empty, which does no harm. The null passed to PQputCopyEnd ends the
    // copy normally; a message there would make the server abandon it.
    if (PQputCopyData(pg, chunk.constData(), static_cast<int>(chunk.size())) != 1 || PQputCopyEnd(pg, nullptr) != 1)
        FailPg(pg);
    // Whether the server took the rows is known only from the result that follows the end of the
    // data: a value it refuses shows here. The results are then read until null, as libpq requires
    // before the connection accepts another command.
    r = PQgetResult(pg);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    while ((r = PQgetResult(pg)))
        PQclear(r);
    if (!ok)
        FailPg(pg);
}

// The schemas this run made, dropped when it ends.
struct RunSchemas {
    std::vector<std::pair<QByteArray, QByteArray>> made; // server, schema
    ~RunSchemas()
    {
        for (const auto& [server, schema] : made) {
            // A new connection for each schema, since this runs at the end of the process, when
            // the run's own connections may be gone. A server that no longer answers is passed
            // over. The lock timeout bounds the exit: a drop that waits 5 seconds for a lock gives
            // up.
            PGconn* pg = PQconnectdb(server.constData());
            if (PQstatus(pg) == CONNECTION_OK)
                PQclear(PQexec(
                    pg,
                    ("SET client_min_messages TO warning; SET lock_timeout = '5s'; DROP SCHEMA IF EXISTS " + schema + " CASCADE")
                        .constData()));
            PQfinish(pg);
        }
    }
};

// The list is a static of this function, so its destructor drops the schemas at a normal exit of
// the process. A pair already listed is not added again, as PreparePostgres may be called more
// than once for one schema.
void DropAtExit(const QString& server, const QString& schema)
{
    static RunSchemas schemas;
    const std::pair<QByteArray, QByteArray> entry{server.toUtf8(), schema.toUtf8()};
    if (std::find(schemas.made.begin(), schemas.made.end(), entry) == schemas.made.end())
        schemas.made.push_back(entry);
}

} // namespace

// BenchFolder looks the option up by the same name, "dir", so the two must change together, and
// the option must be added before the command line is processed.
QCommandLineOption BenchDirOption()
{
    return QCommandLineOption(
        QStringLiteral("dir"),
        QStringLiteral(
            "Folder of the generated databases, kept for the next run (default: a folder of the run's own, removed at its end)."),
        QStringLiteral("path"));
}

// Answers the folder's path, or an empty string once the reason is printed; ParseBenchCommandLine
// turns the empty string into no run. The parser must already have processed the command line.
QString BenchFolder(const QCommandLineParser& parser, const char* program)
{
    const QString dir = QStringLiteral("dir");
    if (parser.isSet(dir)) {
        // A folder named keeps its databases for the next run that names it.
        const QString folder = QDir(parser.value(dir)).absolutePath();
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "%s: cannot create %s\n", program, qPrintable(folder));
            return QString();
        }
        return folder;
    }
    // Otherwise each run has a folder of its own, removed when it ends: two benches running at
    // once never write into each other's databases and work files.
    static QTemporaryDir own(QDir::tempPath() + QStringLiteral("/kestro-bench-XXXXXX"));
    // The folder is made by the first call that gets here and, being static, lasts until the
    // process exits normally. Later calls answer the same path.
    if (!own.isValid()) {
        std::fprintf(stderr, "%s: cannot create a folder in %s\n", program, qPrintable(QDir::tempPath()));
        return QString();
    }
    return own.path();
}

// Installs a responder that, instead of answering a message, prints it after the bench's name and
// ends the process with status 1, so that a bench without a user never waits for one.
void EndAtAnyMessage(const char* program)
{
    // The responder captures nothing and reads the name from this static. The assignment below
    // serves a second call, when the initializer no longer runs. Only the pointer is kept, so the
    // text must outlive the responder.
    static const char* name = program;
    name = program;
    SetMessageResponder([](const QString& text, unsigned) -> int {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(text));
        std::fflush(stderr);
        // Ends at once, without running destructors or flushing streams, which is why the message
        // is flushed just before.
        std::_Exit(1);
    });
}

// Adds the common options to the caller's parser and processes the command line. With `rounds` at
// 0 there is no --rounds option and the run keeps its default count. No result means that the
// folder could not be had.
std::optional<BenchRun> ParseBenchCommandLine(QCommandLineParser& parser, const char* program, int employees, int rounds)
{
    const QCommandLineOption employeesOption(QStringLiteral("employees"), QStringLiteral("Employees of the database."),
                                             QStringLiteral("n"), QString::number(employees));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Interleaved rounds on each backend (default %1).").arg(rounds),
                                          QStringLiteral("n"), QString::number(rounds));
    parser.addOption(employeesOption);
    if (rounds > 0)
        parser.addOption(roundsOption);
    parser.addOption(BenchDirOption());
    // The caller's own options must be in the parser by now: process() ends the program on an
    // option it does not know. It also needs the application object to exist.
    parser.process(*QCoreApplication::instance());
    BenchRun run;
    run.sizes.employees = parser.value(employeesOption).toInt();
    // One absence for each employee: --employees 5000 asks for 5000 absences too.
    run.sizes.absences = run.sizes.employees;
    // Text that is no number reads as 0 and is raised to 1, so at least one round is timed.
    if (rounds > 0)
        run.rounds = qMax(1, parser.value(roundsOption).toInt());
    run.folder = BenchFolder(parser, program);
    if (run.folder.isEmpty())
        return std::nullopt;
    return run;
}

// Puts --sizes on top of the common options. The first default size also serves as the default of
// --employees ("1000,5000" gives 1000), but only the rounds and the folder of the common run are
// carried over: the sizes come from the list, in its order.
std::optional<BenchSizesRun> ParseSizesCommandLine(QCommandLineParser& parser, const char* program, const QString& sizes,
                                                   int rounds)
{
    const QCommandLineOption sizesOption(QStringLiteral("sizes"),
                                         QStringLiteral("Employees of each database, comma-separated (default %1).").arg(sizes),
                                         QStringLiteral("list"), sizes);
    parser.addOption(sizesOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, program, sizes.section(u',', 0, 0).toInt(), rounds);
    if (!run)
        return std::nullopt;
    BenchSizesRun out;
    for (const QString& n : parser.value(sizesOption).split(u','))
        out.sizes << n.toInt();
    out.rounds = run->rounds;
    out.folder = run->folder;
    return out;
}

// Registers this object's address with the connection, so the counter must stay in place and end
// before the connection is closed. A connection has one trace callback: a second counter on it
// takes the place of the first.
SqliteStatementCounter::SqliteStatementCounter(sqlite3* handle) : m_handle(handle)
{
    sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &SqliteStatementCounter::Traced, this);
}

// An empty mask and no callback turn tracing off, so the connection keeps no pointer to the object
// that is going away.
SqliteStatementCounter::~SqliteStatementCounter()
{
    sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
}

// SQLite calls this as a statement starts, with its text. For a statement run inside a trigger the
// text is a comment starting with "--", so testing the first character counts only the statements
// sent by the caller.
int SqliteStatementCounter::Traced(unsigned, void* context, void*, void* text)
{
    if (static_cast<const char*>(text)[0] != '-')
        ++static_cast<SqliteStatementCounter*>(context)->m_count;
    return 0;
}

// Prints the path before the work starts and flushes it, so that a long generation shows what it
// is busy with. The counts of jobs, pay rows and notes, and the time, are printed only for a
// database generated now.
BenchDatabase GenerateAndDescribe(const QString& path, const BenchSizes& sizes, bool rebuild)
{
    std::printf("Database %s\n", qPrintable(QDir::toNativeSeparators(path)));
    std::fflush(stdout);
    const BenchDatabase data = GenerateDatabase(path, sizes, rebuild);
    if (data.reused)
        std::printf("  reused: %d employees, %lld absences\n", sizes.employees, static_cast<long long>(sizes.absences));
    else
        std::printf("  generated in %.1f s: %d employees, %lld jobs, %lld pay rows, %lld notes, %lld absences\n", data.seconds,
                    sizes.employees, static_cast<long long>(data.jobs), static_cast<long long>(data.payRows),
                    static_cast<long long>(data.notes), static_cast<long long>(sizes.absences));
    return data;
}

// QFile::copy refuses to overwrite, so an earlier copy is removed first. The first failure stops
// the loop and leaves the copies already made in place.
bool CopyBenchDatabase(const char* program, const QString& source, const QStringList& copies)
{
    for (const QString& copy : copies) {
        QFile::remove(copy);
        if (!QFile::copy(source, copy)) {
            std::fprintf(stderr, "%s: cannot copy the database\n", program);
            return false;
        }
    }
    return true;
}

// Writes an odbc.ini for the SQLite file, points the driver manager at it and answers the data
// source's name, empty when there is no driver or the file cannot be written. It must run before
// the connection that uses the name is opened.
QString PrepareOdbcSource(const QString& folder, const QString& sqlitePath)
{
    const QString driver = SqliteOdbcDriver();
    if (driver.isEmpty())
        return QString();
    // The description is the process's own, in a folder of its own (both the user's and the
    // system's odbc.ini are looked up there): a bench running beside another in the same data
    // folder never opens the other's data source.
    struct OwnFolder {
        QString path;
        ~OwnFolder() { QDir(path).removeRecursively(); }
    };
    // The path is fixed by the first call. A later call writes the same odbc.ini again, with its
    // own database in it, whatever folder it is given.
    static const OwnFolder ownFolder{
        folder + QStringLiteral("/odbc-%1-%2").arg(QCoreApplication::applicationName()).arg(QCoreApplication::applicationPid())};
    const QString& own = ownFolder.path;
    QDir().mkpath(own);
    const QString ini = own + QStringLiteral("/odbc.ini");
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The driver is given as the path of its library, so it need not be registered with the driver
    // manager.
    file.write(QStringLiteral("[%1]\nDriver=%2\nDatabase=%3\nTimeout=10000\n")
                   .arg(QLatin1StringView(kOdbcDsn), driver, sqlitePath)
                   .toUtf8());
    file.close();
    // ODBCINI names the user's file itself, while ODBCSYSINI names the folder in which the
    // system's files are looked up: hence a file in one and a folder in the other.
    qputenv("ODBCINI", ini.toLocal8Bit());
    qputenv("ODBCSYSINI", own.toLocal8Bit());
    return QLatin1StringView(kOdbcDsn);
}

// Makes the schema and its tables, fills those of `tables` not yet filled from the SQLite file,
// and answers a connection string that works inside the schema. The sizes serve only to name it:
// 5000 employees, 5000 absences, the purpose "writes" and process 4321 give
// kestro_bench_5000_5000_writes_p4321.
QString PreparePostgres(const QString& server, const QString& sqlitePath, const BenchSizes& sizes, const QStringList& tables,
                        const QString& purpose)
{
    // A schema of this run's own: two benches running at once never write into one.
    QString schema = QStringLiteral("kestro_bench_%1_%2").arg(sizes.employees).arg(sizes.absences);
    if (!purpose.isEmpty())
        schema += u'_' + purpose;
    schema += QStringLiteral("_p%1").arg(QCoreApplication::applicationPid());
    // Listed before it is made, so that a failure in any later step still has it dropped at exit.
    DropAtExit(server, schema);
    // The search path puts the schema first for whoever connects with this string, so the
    // program's SQL finds and creates its tables there without naming a schema. The text is
    // appended, so the server must be given as keyword=value pairs, not as a URL.
    const QString connection = server + QStringLiteral(" options=-csearch_path=%1,public").arg(schema);
    {
        // A schema with no record of what was copied into it is a leftover of a run that
        // stopped half way: it starts again.
        CDatabase admin;
        admin.OpenPostgres(server);
        const QVariant kept = admin.ScalarQuery(
            QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = ? AND tablename = 'bench_complete'"), {schema});
        // bench_complete is created below only after the program's tables, so its presence tells
        // that those were finished. Which of them are filled is told by its rows.
        if (kept.isNull()) {
            admin.ExecuteSQL(QStringLiteral("SET client_min_messages TO warning"));
            admin.ExecuteSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
            admin.ExecuteSQL(QStringLiteral("CREATE SCHEMA %1").arg(schema));
        }
    }
    CDatabase db;
    db.OpenPostgres(connection);
    EnsureKestroSchema(db);
    if (!db.TableExists(QStringLiteral("[e-absence]")))
        CSchemaRunner::Apply(db, {{QStringLiteral("bench"), AbsenceTableSql()}});
    // Each table copied is recorded, so that a benchmark copying other tables of the same
    // sizes copies what it lacks instead of taking the schema as complete.
    db.ExecuteSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_complete (tablename TEXT)"));
    // With [Jobs] recorded already, a call for [Jobs] and [e-absence] copies only the second; with
    // both recorded the SQLite file is not even opened.
    QStringList missing;
    for (const QString& table : tables)
        if (db.ScalarQuery(QStringLiteral("SELECT 1 FROM bench_complete WHERE tablename = ?"), {table}).isNull())
            missing << table;
    if (missing.isEmpty())
        return connection;
    sqlite3* lite = nullptr;
    // SQLite usually hands out a handle even when opening fails, and that handle still has to be
    // closed.
    if (sqlite3_open_v2(sqlitePath.toUtf8().constData(), &lite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(lite);
        throw CDBException(QStringLiteral("Cannot open %1.").arg(sqlitePath));
    }
    // The copy runs on the program connection's own handle: CopyTable names its tables without a
    // schema and so depends on this connection's search path.
    PGconn* pg = PgHandleOf(db.Handle());
    try {
        for (const QString& table : missing) {
            // The table may hold rows put in with the schema, or by a copy that ended before it
            // was recorded; COPY would add to them.
            db.ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(table));
            // The copy stores the generated rows under their own numbers, as a database that
            // never gave them: the numbers the emptied rows held are let go first.
            db.ExecuteSQL(QStringLiteral("DELETE FROM [IdGiven] WHERE [KeyName] LIKE ?"), {table + QStringLiteral(".%")});
            CopyTable(lite, pg, table);
            // Without fresh statistics the planner could still take the table just filled for an
            // empty one.
            db.ExecuteSQL(QStringLiteral("ANALYZE %1").arg(table));
            // Recorded last: if a step above fails, the table stays missing from the list and a
            // later call copies it again from the start.
            db.ExecuteSQL(QStringLiteral("INSERT INTO bench_complete (tablename) VALUES (?)"), {table});
        }
    } catch (...) {
        // The SQLite handle has no owner that would close it, so it is closed here before the
        // error goes on.
        sqlite3_close(lite);
        throw;
    }
    sqlite3_close(lite);
    return connection;
}

namespace {

// A bound value as the bare readers send it: text, or a whole number.
QByteArray BareValue(const QVariant& v)
{
    // QVariant's own text for a bool is "true" or "false", so it is turned into 1 or 0 first.
    // WriteBarePg wants the words and handles its bools before calling this.
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? "1" : "0";
    return v.toString().toUtf8();
}

// Adds the decoded length to the fold, so that the work of decoding has a result that is used. The
// caller passes the same `cell` for each text, so its memory can be used again.
void FoldText(const char* p, qsizetype n, QString& cell, BareRead& out)
{
    RowText::Decode(p, n, cell);
    out.fold += double(cell.size());
}

// Runs one query to its end and answers the number of rows and a sum over the cells. The sum makes
// each value be really fetched.
BareRead ReadBareSqlite(sqlite3* lite, const QByteArray& sql, const QVariantList& params)
{
    BareRead out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(lite, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw CDBException(QString::fromUtf8(sqlite3_errmsg(lite)));
    std::vector<QByteArray> held;
    for (int i = 0; i < params.size(); ++i) {
        // SQLite numbers placeholders from 1, hence i + 1. What is not a whole number, fractions
        // included, is bound as text.
        if (KindOfParam(params[i]) == ParamKind::Whole) {
            sqlite3_bind_int64(stmt, i + 1, params[i].toLongLong());
        } else {
            held.push_back(BareValue(params[i]));
            sqlite3_bind_text(stmt, i + 1, held.back().constData(), int(held.back().size()), SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(stmt);
    QString cell;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Taken by each value's own type, with nulls adding nothing: a row of 3, 1.5, 'abc'
            // and NULL adds 3 + 1.5 + 3 = 7.5.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                out.fold += double(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                out.fold += sqlite3_column_double(stmt, c);
                break;
            default: {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                FoldText(p, sqlite3_column_bytes(stmt, c), cell, out);
            }
            }
        }
        ++out.rows;
    }
    sqlite3_finalize(stmt);
    // Here rc is the step that ended the loop: anything but SQLITE_DONE means the rows stopped at
    // an error. The statement is finalized first so that the throw does not leave it open;
    // finalizing reports the same error, so the message still holds.
    if (rc != SQLITE_DONE)
        throw CDBException(QString::fromUtf8(sqlite3_errmsg(lite)));
    return out;
}

// Every cell folded in as the program's readers take it: whole numbers and fractions as
// numbers, text decoded into a QString.
struct BareFold {
    // The result being added to belongs to the caller and must outlive the fold; FoldRows keeps
    // both in one frame.
    BareRead& out;
    QString cell;
    void Null() { }
    void Whole(qint64 v) { out.fold += double(v); }
    void Fraction(double v) { out.fold += v; }
    void Text(const char* p, qsizetype n) { FoldText(p, n, cell, out); }
};

// Works on any row source with Columns, Next and Put, where Put hands a cell to the matching
// method of the fold. As a template it lets ODBC and libpq share the loop without a virtual call
// for each cell.
template <typename Rows>
BareRead FoldRows(Rows& rows)
{
    BareRead out;
    BareFold fold{out, {}};
    const int columns = rows.Columns();
    while (rows.Next()) {
        for (int c = 0; c < columns; ++c)
            rows.Put(c, fold);
        ++out.rows;
    }
    return out;
}

// ODBC: the columns bound by their kinds and fetched in blocks when the driver allows, as the
// program's reader does.
BareRead ReadBareOdbc(SQLHDBC dbc, const QByteArray& sql, const QVariantList& params)
{
    BareOdbcRows rows(dbc, sql, BareOdbcInBlock(dbc), params);
    return FoldRows(rows);
}

// libpq in single-row mode, as the program's reader reads.
BareRead ReadBarePg(PGconn* pg, const QByteArray& sql, const QVariantList& params)
{
    BarePgRows rows(pg, sql, params);
    return FoldRows(rows);
}

} // namespace

namespace {

// Each program connection's bare one, while it lives.
std::mutex g_bareMutex;
// Keyed by the address of the program's connection and owning nothing: the constructor enters a
// bare connection and its destructor takes it out. The mutex guards the map only, not the use of a
// connection found in it.
std::map<const CDatabase*, BareConnection*> g_bare;

// What a connection answers to `SELECT 'é' LIKE 'É'` and `'é' = 'É' COLLATE NOCASE` added
// up: 2 with the program's compare in every alphabet, 0 with SQLite's own.
const char kUnicodeCaseProbe[] = "SELECT ('\xc3\xa9' LIKE '\xc3\x89') + ('\xc3\xa9' = '\xc3\x89' COLLATE NOCASE)";

// Anything but 0 throws, so a probe that could not run, left at -1 by the callers, does not pass
// either. The callers close their handles before calling, as nothing after the throw would.
void CheckPlainCase(qint64 folded)
{
    if (folded != 0)
        throw CDBException(QStringLiteral("The bare connection compares text as the program does."));
}

} // namespace

// For SQLite and ODBC this opens a second connection to the same data; for PostgreSQL it borrows
// the program's. A constructor that throws gets no destructor call, so each failing branch frees
// its own handles. Registration comes last, so that only a usable connection can be found.
BareConnection::BareConnection(CDatabase& db) : m_db(&db)
{
    if (sqlite3* program = SqliteHandleOf(db.Handle())) {
        // The file the program's connection is open on, as that connection names it.
        const char* file = sqlite3_db_filename(program, "main");
        // Follows the program's access, so that WriteBare can write where the program can. Neither
        // flag creates a file, so a wrong path is an error rather than a new empty database.
        const int flags = sqlite3_db_readonly(program, "main") == 1 ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        sqlite3* lite = nullptr;
        const int rc = sqlite3_open_v2(file ? file : "", &lite, flags, nullptr);
        m_lite = lite;
        if (rc != SQLITE_OK) {
            const QString error = QString::fromUtf8(sqlite3_errmsg(lite));
            sqlite3_close(lite);
            throw CDBException(error);
        }
        // Two connections share the file, so one may meet the other's lock: it then waits up to
        // this time instead of failing at once.
        sqlite3_busy_timeout(lite, kLockTimeoutMs);
        SetSqlitePageCache(lite);
        // As much of the file mapped as the program's connection maps (Kestro Answers' grid maps
        // it whole), so that both read the same pages the same way.
        sqlite3_int64 mapped = -1;
        // A negative size asks for the current limit without changing it, and SQLite writes the
        // answer into the variable. If it is still negative, there is nothing to pass on.
        if (sqlite3_file_control(program, "main", SQLITE_FCNTL_MMAP_SIZE, &mapped) == SQLITE_OK && mapped >= 0)
            sqlite3_exec(lite, QByteArray("PRAGMA mmap_size=" + QByteArray::number(qint64(mapped))).constData(), nullptr, nullptr,
                         nullptr);
        sqlite3_exec(lite, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_stmt* probe = nullptr;
        qint64 folded = -1;
        if (sqlite3_prepare_v2(lite, kUnicodeCaseProbe, -1, &probe, nullptr) == SQLITE_OK && sqlite3_step(probe) == SQLITE_ROW)
            folded = sqlite3_column_int64(probe, 0);
        sqlite3_finalize(probe);
        if (folded != 0)
            sqlite3_close(lite);
        CheckPlainCase(folded);
    } else if (PGconn* pg = PgHandleOf(db.Handle())) {
        // Borrowed, not opened: the destructor leaves it alone, and what the bare side does
        // happens in the program's own session.
        m_pg = pg;
    } else if (OdbcHandleOf(db.Handle()) && db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        throw CDBException(QStringLiteral("PostgreSQL through ODBC has no bare side."));
    } else if (OdbcHandleOf(db.Handle())) {
        // The same data source through the driver manager: the driver opens the file itself.
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC dbc = SQL_NULL_HDBC;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        m_env = env;
        // The driver manager wants the ODBC version declared before it allocates a connection
        // handle.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        QByteArray connection = "DSN=" + db.GetDataSourceName().toUtf8() + ';';
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()),
                                            SQLSMALLINT(connection.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            SQLFreeHandle(SQL_HANDLE_ENV, env);
            throw CDBException(QStringLiteral("Cannot connect to the data source %1 bare.").arg(db.GetDataSourceName()));
        }
        m_odbc = dbc;
        qint64 folded = -1;
        std::vector<QByteArray> statements;
        for (const QString& pragma : SqlitePageCachePragmas())
            statements.push_back(pragma.toUtf8());
        statements.push_back(kUnicodeCaseProbe);
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        for (QByteArray& sql : statements) {
            if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQLINTEGER(sql.size())))) {
                SQLSMALLINT columns = 0;
                if (sql.startsWith("SELECT") && SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns)) && columns == 1
                    && SQL_SUCCEEDED(SQLFetch(stmt)))
                    SQLGetData(stmt, 1, SQL_C_SBIGINT, &folded, sizeof folded, nullptr);
            }
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        if (folded != 0) {
            // A connected handle cannot be freed: it is disconnected first, then the connection
            // goes, and the environment that holds it last.
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            SQLFreeHandle(SQL_HANDLE_ENV, env);
        }
        CheckPlainCase(folded);
    } else {
        throw CDBException(QStringLiteral("The connection has no client library to read it bare."));
    }
    const std::lock_guard lock(g_bareMutex);
    g_bare[m_db] = this;
}

BareConnection::~BareConnection()
{
    {
        const std::lock_guard lock(g_bareMutex);
        // The entry may belong to a newer bare connection made for the same CDatabase; only the
        // one that is still registered removes it.
        if (const auto it = g_bare.find(m_db); it != g_bare.end() && it->second == this)
            g_bare.erase(it);
    }
    if (m_lite)
        sqlite3_close(m_lite);
    if (m_odbc) {
        SQLDisconnect(m_odbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_odbc);
    }
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

// The reference is good only while the BareConnection lives, as the map does not keep it alive. A
// CDatabase without one is an error, not a null answer.
BareConnection& BareConnection::Of(const CDatabase& db)
{
    const std::lock_guard lock(g_bareMutex);
    const auto it = g_bare.find(&db);
    if (it == g_bare.end())
        throw CDBException(QStringLiteral("The connection has no bare connection of its own."));
    return *it->second;
}

// The SQL goes through the program's own translation, so both sides send the server the same
// statement. The bare connection holds one kind of handle, which decides the reader. libpq knows
// only numbered placeholders such as $1, so for it the question marks are rewritten.
BareRead ReadBare(CDatabase& db, const QString& sql, const QVariantList& params)
{
    const QString translated = db.Translate(sql);
    const BareConnection& bare = BareConnection::Of(db);
    if (sqlite3* lite = bare.Sqlite())
        return ReadBareSqlite(lite, translated.toUtf8(), params);
    if (PGconn* pg = bare.Pg())
        return ReadBarePg(pg, CPgReader::NumberPlaceholders(translated), params);
    return ReadBareOdbc(bare.Odbc(), translated.toUtf8(), params);
}

// Reads on the connection given, so no BareConnection need be registered; `db` serves only to
// translate the SQL.
BareRead ReadBareOnPg(PGconn* pg, CDatabase& db, const QString& sql, const QVariantList& params)
{
    return ReadBarePg(pg, CPgReader::NumberPlaceholders(db.Translate(sql)), params);
}

namespace {

// The writes of a bulk change repeat a few statements with other values: each statement is
// prepared once and run again for each of its rows, as the program runs its prepared statements.

qint64 WriteBareSqlite(sqlite3* lite, const std::vector<std::pair<QByteArray, QVariantList>>& rows, qint64& found)
{
    // Keyed by the SQL text: a hundred rows of one UPDATE prepare it once and step it a hundred
    // times.
    std::map<QByteArray, sqlite3_stmt*> prepared;
    const auto finalize = [&prepared] {
        for (const auto& [sql, stmt] : prepared)
            sqlite3_finalize(stmt);
    };
    // The message is copied first, because finalizing and rolling back may replace it. The
    // statements are then released and the whole change is undone before the throw.
    const auto check = [lite, &finalize](int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const QString error = QString::fromUtf8(sqlite3_errmsg(lite));
            finalize();
            sqlite3_exec(lite, "ROLLBACK", nullptr, nullptr, nullptr);
            throw CDBException(error);
        }
    };
    check(sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr));
    qint64 changed = 0;
    for (const auto& [sql, params] : rows) {
        // A reference to the map's slot: a new entry starts as null, which tells that the text has
        // not been prepared yet, and preparing fills the slot itself.
        sqlite3_stmt*& stmt = prepared[sql];
        if (!stmt)
            check(sqlite3_prepare_v2(lite, sql.constData(), int(sql.size()), &stmt, nullptr));
        // Resetting a statement keeps its old bindings, so a null is bound expressly; otherwise
        // the value of the row before would be written again.
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            if (v.isNull())
                sqlite3_bind_null(stmt, i + 1);
            else if (KindOfParam(v) == ParamKind::Whole)
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            else if (KindOfParam(v) == ParamKind::Fraction)
                sqlite3_bind_double(stmt, i + 1, v.toDouble());
            else {
                const QByteArray text = BareValue(v);
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        // A statement with result columns is a check, counted in `found` and not in the changes.
        // The continue below matters: sqlite3_changes would still answer the count of the write
        // before it.
        if (sqlite3_column_count(stmt) > 0) {
            // A check: its rows read to the end, as the program reads what it finds.
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                ++found;
            sqlite3_reset(stmt);
            check(rc);
            continue;
        }
        const int rc = sqlite3_step(stmt);
        // Reset before the result is judged, so that the statement is ready for its next row; rc
        // keeps what the step answered.
        sqlite3_reset(stmt);
        check(rc);
        // Counts the rows of this statement alone: three updates that touch 1, 0 and 2 rows add up
        // to 3.
        changed += sqlite3_changes(lite);
    }
    finalize();
    // Emptied because check() finalizes whatever the map holds: a COMMIT that fails would
    // otherwise finalize the same statements twice.
    prepared.clear();
    check(sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr));
    return changed;
}

// Makes all the writes in one transaction. With autocommit off the first statement opens it and
// SQLEndTran ends it. The first failure stops the loop, and the error is thrown only after the
// rollback and after autocommit is back on.
qint64 WriteBareOdbc(SQLHDBC dbc, const std::vector<std::pair<QByteArray, QVariantList>>& rows, qint64& found)
{
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    std::map<QByteArray, SQLHSTMT> prepared;
    qint64 changed = 0;
    bool ok = true;
    std::vector<BareParam> held;
    for (const auto& [sql, params] : rows) {
        if (!ok)
            break;
        SQLHSTMT& stmt = prepared[sql];
        if (stmt == SQL_NULL_HSTMT) {
            SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
            ok = SQL_SUCCEEDED(
                SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.constData())), SQLINTEGER(sql.size())));
        }
        // ODBC reads bound values when the statement is executed, not when they are bound, so
        // `held` lives outside the call and stays untouched until then.
        BindBareOdbcParams(stmt, params, held);
        // A searched update or delete that finds no row answers SQL_NO_DATA: a success.
        const SQLRETURN rc = ok ? SQLExecute(stmt) : SQL_ERROR;
        ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
        SQLSMALLINT columns = 0;
        if (ok && SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns)) && columns > 0) {
            // A check: its rows fetched to the end.
            while (SQL_SUCCEEDED(SQLFetch(stmt)))
                ++found;
            // The cursor must be closed before the same statement can be executed for a later row.
            SQLCloseCursor(stmt);
            continue;
        }
        SQLLEN count = 0;
        SQLRowCount(stmt, &count);
        changed += count;
    }
    for (const auto& [sql, stmt] : prepared)
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLEndTran(SQL_HANDLE_DBC, dbc, ok ? SQL_COMMIT : SQL_ROLLBACK);
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (!ok)
        throw CDBException(QStringLiteral("The bare ODBC write failed."));
    return changed;
}

// Writes on the program's own connection, so no transaction may be open there: the BEGIN and
// COMMIT here are to be the only ones.
qint64 WriteBarePg(PGconn* pg, const std::vector<std::pair<QByteArray, QVariantList>>& rows, qint64& found)
{
    std::map<QByteArray, QByteArray> prepared; // each statement's name
    // Takes over the result and clears it on each path. PQcmdTuples answers a text that is empty
    // for BEGIN or PREPARE, which reads as 0, so those can pass through here too. On failure the
    // message is read before the ROLLBACK replaces it.
    const auto run = [pg, &found](PGresult* r) {
        const ExecStatusType status = PQresultStatus(r);
        // A check's rows are counted as found, not as changed.
        const qint64 changed = status == PGRES_TUPLES_OK ? 0 : QByteArray(PQcmdTuples(r)).toLongLong();
        if (status == PGRES_TUPLES_OK)
            found += PQntuples(r);
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const QString error = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
            PQclear(PQexec(pg, "ROLLBACK"));
            throw CDBException(error);
        }
        return changed;
    };
    run(PQexec(pg, "BEGIN"));
    qint64 changed = 0;
    std::vector<QByteArray> held;
    std::vector<const char*> values;
    for (const auto& [sql, params] : rows) {
        QByteArray& name = prepared[sql];
        if (name.isEmpty()) {
            // A name no earlier write has left behind, even one that failed half way.
            static int serial = 0;
            name = "kestro_bare_" + QByteArray::number(++serial);
            // No parameter types are given: the server infers them from the statement, which lets
            // all the values go as text.
            run(PQprepare(pg, name.constData(), sql.constData(), 0, nullptr));
        }
        held.clear();
        values.clear();
        held.reserve(params.size());
        for (const QVariant& v : params) {
            // `values` holds pointers into these arrays, so they are kept until the statement has
            // run. A null pointer is sent as SQL's NULL; its place in `held` is filled all the
            // same.
            held.push_back(v.metaType().id() == QMetaType::Bool ? QByteArray(v.toBool() ? "true" : "false") : BareValue(v));
            values.push_back(v.isNull() ? nullptr : held.back().constData());
        }
        changed += run(PQexecPrepared(pg, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0));
    }
    run(PQexec(pg, "COMMIT"));
    // Prepared statements belong to the session and outlast the COMMIT; without this they would
    // pile up on the program's connection.
    for (const auto& [sql, name] : prepared)
        PQclear(PQexec(pg, ("DEALLOCATE " + name).constData()));
    return changed;
}

} // namespace

// Runs the statements in their order as one transaction and answers the rows changed. `found`
// receives the rows that checks returned and may be null. Needs the BareConnection of `db` to be
// registered.
qint64 WriteBare(CDatabase& db, const std::vector<BareStatement>& statements, qint64* found)
{
    qint64 read = 0;
    if (!found)
        found = &read;
    // Translated before the clock of the caller matters little: the program translates too.
    PGconn* pg = PgHandleOf(db.Handle());
    std::vector<std::pair<QByteArray, QVariantList>> rows;
    rows.reserve(statements.size());
    for (const BareStatement& s : statements) {
        const QString translated = db.Translate(s.sql);
        rows.emplace_back(pg ? CPgReader::NumberPlaceholders(translated) : translated.toUtf8(), s.params);
    }
    const BareConnection& bare = BareConnection::Of(db);
    if (sqlite3* lite = bare.Sqlite())
        return WriteBareSqlite(lite, rows, *found);
    if (pg)
        return WriteBarePg(bare.Pg(), rows, *found);
    return WriteBareOdbc(bare.Odbc(), rows, *found);
}

// Sorts its own copy. An even count gives the upper of the two middle values, not their mean: 1,
// 2, 3, 4 gives values[2], which is 3. An empty list gives 0.
double Median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Takes the worst clock time and the worst processor time separately, so they may come from
// different pauses. Were the goal 50 ms, a worst processor time of 12 ms and a worst clock time of
// 80 ms would read "met", with the closing remark that only the clock went over. No pauses count
// as 0.
QByteArray PauseVerdict(const QList<Pause>& pauses)
{
    QList<double> walls, cpus;
    for (const Pause& pause : pauses) {
        walls << pause.seconds;
        cpus << pause.cpuSeconds;
    }
    const double median = Median(walls);
    const double worst = walls.isEmpty() ? 0 : *std::max_element(walls.begin(), walls.end());
    const double worstCpu = cpus.isEmpty() ? 0 : *std::max_element(cpus.begin(), cpus.end());
    // The verdict is the program's own work: the clock's pause also holds whatever else the
    // machine ran meanwhile, which is said beside it, not judged.
    QString text = QStringLiteral("the window thread's own processor time in its longest pause: median %1 ms, worst %2 ms "
                                  "(goal %3 ms: %4); the longest pause by the clock: median %5 ms, worst %6 ms")
                       .arg(Median(cpus) * 1e3, 0, 'f', 1)
                       .arg(worstCpu * 1e3, 0, 'f', 1)
                       .arg(kPauseGoal * 1e3, 0, 'f', 0)
                       .arg(QLatin1StringView(worstCpu < kPauseGoal ? "met" : "not met"))
                       .arg(median * 1e3, 0, 'f', 1)
                       .arg(worst * 1e3, 0, 'f', 1);
    if (worst >= kPauseGoal && worstCpu < kPauseGoal)
        text += QStringLiteral(" (over %1 ms by the clock only: the machine paused the window, not its own work)")
                    .arg(kPauseGoal * 1e3, 0, 'f', 0);
    return text.toUtf8();
}

// Leaves out a quarter of the values at each end, so single outliers do not move the result: of 10
// values, 2 go at each end and the mean is of the 6 between. Below 4 values the quarter is 0 and
// all count.
double InterquartileMean(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype quarter = values.size() / 4;
    double sum = 0;
    for (qsizetype i = quarter; i < values.size() - quarter; ++i)
        sum += values[i];
    return sum / double(values.size() - 2 * quarter);
}

// SQLite comes first and is the one backend that is not optional; the others are skipped with a
// printed line when the driver or the server is missing. ODBC opens the same file as SQLite, while
// PostgreSQL works on a copy.
std::vector<BenchBackend> OpenBenchBackends(const QString& folder, const QString& sqlitePath, const BenchSizes& sizes,
                                            const QStringList& pgTables, const QString& purpose)
{
    std::vector<BenchBackend> backends;
    backends.push_back({QStringLiteral("SQLite"), std::make_unique<CDatabase>(), {}});
    backends.back().db->OpenSqliteFile(sqlitePath);
    if (const QString dsn = PrepareOdbcSource(folder, sqlitePath); !dsn.isEmpty()) {
        backends.push_back({QStringLiteral("ODBC"), std::make_unique<CDatabase>(), {}});
        backends.back().db->OpenOdbc(dsn);
    } else {
        std::printf("ODBC skipped: the SQLite ODBC driver is not installed\n");
    }
    if (const QString server = qEnvironmentVariable("KESTRO_TEST_PG"); !server.isEmpty()) {
        const QString connection = PreparePostgres(server, sqlitePath, sizes, pgTables, purpose);
        backends.push_back({QStringLiteral("PostgreSQL"), std::make_unique<CDatabase>(), {}});
        backends.back().db->OpenPostgres(connection);
    } else {
        std::printf("PostgreSQL skipped: KESTRO_TEST_PG names no server\n");
    }
    // Each bare connection is registered under the address of its CDatabase. The database is held
    // by pointer, so that address stays the same when the vector grows or is handed to the caller.
    for (BenchBackend& b : backends)
        b.bare = std::make_unique<BareConnection>(*b.db);
    return backends;
}

void PrintTurns(const QString& backend, const char* work, const char* bareWork, const TurnTimes& times, std::size_t items,
                const char* item, double goal)
{
    // Microseconds an item for each second measured: 0.02 s over 1000 items is 0.02 * 1000 = 20
    // us. No items count as one, to keep the division defined.
    const double each = 1e6 / double(std::max<std::size_t>(1, items));
    const double ratio = times.program / times.bare;
    std::printf("  %-10s %-27s %8.1f ms (%.2f us %s), %-21s %8.1f ms (%.2f us); ratio %.2f %s\n", qPrintable(backend), work,
                times.program * 1e3, times.program * each, item, bareWork, times.bare * 1e3, times.bare * each, ratio,
                GoalVerdict(ratio, goal).constData());
    std::fflush(stdout);
}

// The largest ratio of program time to bare time that still passes. It goes by the names
// OpenBenchBackends gives: a name not listed here, SQLite's among them, gets 1.1.
double ReadGoal(const QString& backend)
{
    if (backend == QLatin1String("ODBC"))
        return 1.5;
    if (backend == QLatin1String("PostgreSQL"))
        return 1.3;
    return 1.1;
}

// A ratio equal to the goal is met: 1.08 against 1.1 gives "(goal 1.10: met)".
QByteArray GoalVerdict(double ratio, double goal)
{
    return "(goal " + QByteArray::number(goal, 'f', 2) + (ratio <= goal ? ": met)" : ": NOT met)");
}

// Judges how the time grows with the data. From 1000 to 10000 employees (10 times), a program
// going from 5 to 60 ms grows 12 times and a bare side going from 4 to 32 ms 8 times: 12 / max(8,
// 10) = 1.2. Taking the larger keeps the program from being charged for growth that the data alone
// explains.
void PrintGrowth(const QString& backend, const char* work, int fewer, const TurnTimes& before, int more, const TurnTimes& after)
{
    const double employees = double(more) / std::max(fewer, 1);
    const double program = after.program / std::max(before.program, 1e-9);
    const double bare = after.bare / std::max(before.bare, 1e-9);
    const double ratio = program / std::max(bare, employees);
    std::printf("  %-10s %s from %d to %d employees: %.1f times (%.1f to %.1f ms), the bare side %.1f times (%.1f to %.1f ms), "
                "the employees %.1f times; over the larger of those two %.2f %s\n",
                qPrintable(backend), work, fewer, more, program, before.program * 1e3, after.program * 1e3, bare,
                before.bare * 1e3, after.bare * 1e3, employees, ratio, GoalVerdict(ratio, kGrowthGoal).constData());
    std::fflush(stdout);
}

// Answers the bracketed names, each once, in the order first written: "UPDATE [Jobs] SET ..."
// gives [Jobs]. A check that only selects, or a table named without brackets, adds nothing.
QStringList WrittenTables(const std::vector<BareStatement>& statements)
{
    static const QRegularExpression written(QStringLiteral(R"(^\s*(?:UPDATE|INSERT\s+INTO|DELETE\s+FROM)\s+(\[[^\]]+\]))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const BareStatement& s : statements)
        if (const QRegularExpressionMatch m = written.match(s.sql); m.hasMatch() && !tables.contains(m.captured(1)))
            tables << m.captured(1);
    return tables;
}

// Goes by the SQL dialect. For SQLite the log is written back into the file and cut to nothing, so
// the next turn does not pay for it. VACUUM cannot run inside a transaction, so the writes must be
// committed before this is called.
void SettleWrites(CDatabase& db, const QStringList& tables)
{
    if (db.Dialect().Backend() == SqlBackend::SQLite)
        db.ExecuteSQL(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // A round's writes and their undo leave dead rows and stale statistics behind faster than
    // the server's own vacuum would clear them in an office's day: a table of a few thousand
    // live rows is then planned as a large one (a parallel scan whose worker's start costs
    // more than the scan). Both sides read the table as the server would have kept it. Only
    // the tables written, in the bench's own schema: the server holds other runs' schemas
    // (in CI every test's), whose vacuum is no part of a turn.
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL && !tables.isEmpty())
        db.ExecuteSQL(QStringLiteral("VACUUM (ANALYZE) ") + tables.join(QStringLiteral(", ")));
}

void SettleBareWrites(CDatabase& db, const QStringList& tables)
{
    const BareConnection& bare = BareConnection::Of(db);
    if (sqlite3* lite = bare.Sqlite()) {
        // A reader on the other connection can keep the log from being emptied; SQLite then
        // answers busy and this throws, rather than let the next turn start with a log left over.
        if (sqlite3_wal_checkpoint_v2(lite, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
            throw CDBException(QString::fromUtf8(sqlite3_errmsg(lite)));
    } else if (void* odbc = bare.Odbc()) {
        auto* dbc = static_cast<SQLHDBC>(odbc);
        QByteArray sql("PRAGMA wal_checkpoint(TRUNCATE)");
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        const bool ok = SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQLINTEGER(sql.size())));
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        if (!ok)
            throw CDBException(QStringLiteral("The bare connection's log could not be written back."));
    } else {
        // PostgreSQL: the bare side's connection is the program's own.
        SettleWrites(db, tables);
    }
}

// Undoes a turn's writes through the program's connection, in the order given. Settling follows
// the commit because neither the checkpoint nor the vacuum can do its work inside the transaction.
void PutBack(CDatabase& db, const std::vector<BareStatement>& undo)
{
    db.BeginTrans();
    for (const BareStatement& s : undo)
        db.ExecuteSQL(s.sql, s.params);
    db.CommitTrans();
    SettleWrites(db, WrittenTables(undo));
}

// The same through the bare side, where WriteBare commits on its own before the tables are
// settled.
void PutBackBare(CDatabase& db, const std::vector<BareStatement>& undo)
{
    WriteBare(db, undo);
    SettleBareWrites(db, WrittenTables(undo));
}

// Answers each side's median time over the rounds. `reset` may be empty when the work leaves
// nothing to undo; without `bareReset` the bare side is put back by `reset` as well.
TurnTimes TimeInTurns(int rounds, const std::function<void()>& program, const std::function<void()>& bare,
                      const std::function<void()>& reset, const std::function<void()>& bareReset)
{
    using Clock = std::chrono::steady_clock;
    const auto turn = [&](const std::function<void()>& work) {
        // The side is told by the address of the function, which works because `turn` takes it by
        // reference and is called with the parameters themselves; a copy would be taken for the
        // program's. Putting back comes before the clock starts and is not timed.
        const std::function<void()>& putBack = &work == &bare && bareReset ? bareReset : reset;
        if (putBack)
            putBack();
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // One turn of each side whose time is thrown away, so that the first timed round does not pay
    // for cold caches.
    turn(program);
    turn(bare);
    QList<double> programTimes, bareTimes;
    // Each side goes first in every other round: neither always finds what the other left
    // behind (a warm cache, a checkpoint due, the machine's load rising or falling).
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            programTimes << turn(program);
            bareTimes << turn(bare);
        } else {
            bareTimes << turn(bare);
            programTimes << turn(program);
        }
    }
    // Undoes the last turn, so that the database is left as the turns found it.
    if (reset)
        reset();
    return {Median(programTimes), Median(bareTimes)};
}

// Starts this same executable again with --session-of and the data source, and answers the fields
// of the output lines that start with `prefix`. There is no result when the child cannot start,
// crashes or ends with another status than 0.
std::optional<QList<QList<QByteArray>>> RunBenchSession(const QString& dataSource, const QByteArray& prefix,
                                                        const QStringList& more)
{
    QProcess session;
    // The child's error output goes straight to this process's, so its messages are seen and do
    // not mix with the lines parsed below.
    session.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    session.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--session-of"), dataSource} + more);
    // Waits without a time limit. A crash is tested before the exit code, which means something
    // only after a normal end.
    if (!session.waitForFinished(-1) || session.exitStatus() != QProcess::NormalExit || session.exitCode() != 0)
        return std::nullopt;
    QList<QList<QByteArray>> lines;
    // Keeps what follows the first colon, with runs of spaces and a trailing carriage return
    // reduced: "read: 12  34" gives 12 and 34. In a line without a colon indexOf answers -1, so
    // the whole line is split.
    for (const QByteArray& line : session.readAllStandardOutput().split('\n'))
        if (line.startsWith(prefix))
            lines << line.mid(line.indexOf(':') + 1).simplified().split(' ');
    return lines;
}
