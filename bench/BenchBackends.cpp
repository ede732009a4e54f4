#include "BenchBackends.h"

#include "platform/db/Database.h"
#include "platform/db/PgReader.h"
#include "schema/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

const char kOdbcDsn[] = "KestroBench";

QString SqliteOdbcDriver()
{
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
                             "/usr/lib/odbc/libsqlite3odbc.so", "/usr/local/lib/libsqlite3odbc.so"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return QString();
}

// COPY's text form of one SQLite value.
void AppendCopyValue(sqlite3_stmt* stmt, int column, QByteArray& out)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        out += "\\N";
        return;
    case SQLITE_INTEGER:
        out += QByteArray::number(sqlite3_column_int64(stmt, column));
        return;
    case SQLITE_FLOAT:
        out += QByteArray::number(sqlite3_column_double(stmt, column), 'g', 17);
        return;
    case SQLITE_BLOB: {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column));
        out += "\\\\x" + bytes.toHex();
        return;
    }
    default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int n = sqlite3_column_bytes(stmt, column);
        for (int i = 0; i < n; ++i) {
            switch (p[i]) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += p[i]; break;
            }
        }
    }
    }
}

[[noreturn]] void FailPg(PGconn* conn)
{
    throw CDBException(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
}

void CopyTable(sqlite3* lite, PGconn* pg, const QString& table)
{
    const QString bare = table.mid(1, table.size() - 2);
    const QByteArray select = QStringLiteral("SELECT * FROM %1").arg(table).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(lite, select.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw CDBException(QString::fromUtf8(sqlite3_errmsg(lite)));
    const int columns = sqlite3_column_count(stmt);
    QByteArray names;
    for (int i = 0; i < columns; ++i)
        names += (i ? ", \"" : "\"") + QByteArray(sqlite3_column_name(stmt, i)).toLower() + '"';
    const QByteArray copy = "COPY \"" + bare.toLower().toUtf8() + "\" (" + names + ") FROM STDIN";
    PGresult* r = PQexec(pg, copy.constData());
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
        if (chunk.size() > (1 << 20)) {
            if (PQputCopyData(pg, chunk.constData(), static_cast<int>(chunk.size())) != 1)
                FailPg(pg);
            chunk.clear();
        }
    }
    sqlite3_finalize(stmt);
    if (PQputCopyData(pg, chunk.constData(), static_cast<int>(chunk.size())) != 1 || PQputCopyEnd(pg, nullptr) != 1)
        FailPg(pg);
    r = PQgetResult(pg);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    while ((r = PQgetResult(pg)))
        PQclear(r);
    if (!ok)
        FailPg(pg);
}

} // namespace

QCommandLineOption BenchDirOption()
{
    return QCommandLineOption(QStringLiteral("dir"),
                              QStringLiteral("Folder of the generated databases (default: a folder in the temporary folder)."),
                              QStringLiteral("path"));
}

QString BenchFolder(const QCommandLineParser& parser, const char* program)
{
    const QString dir = QStringLiteral("dir");
    const QString folder =
        QDir(parser.isSet(dir) ? parser.value(dir) : QDir::tempPath() + QStringLiteral("/kestro-bench")).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "%s: cannot create %s\n", program, qPrintable(folder));
        return QString();
    }
    return folder;
}

std::optional<BenchRun> ParseBenchCommandLine(QCommandLineParser& parser, const char* program, int employees)
{
    const QCommandLineOption employeesOption(QStringLiteral("employees"), QStringLiteral("Employees of the database."),
                                             QStringLiteral("n"), QString::number(employees));
    parser.addOption(employeesOption);
    parser.addOption(BenchDirOption());
    parser.process(*QCoreApplication::instance());
    BenchRun run;
    run.sizes.employees = parser.value(employeesOption).toInt();
    run.sizes.absences = run.sizes.employees;
    run.folder = BenchFolder(parser, program);
    if (run.folder.isEmpty())
        return std::nullopt;
    return run;
}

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

QString PrepareOdbcSource(const QString& folder, const QString& sqlitePath)
{
    const QString driver = SqliteOdbcDriver();
    if (driver.isEmpty())
        return QString();
    const QString ini = folder + QStringLiteral("/odbc.ini");
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(QStringLiteral("[%1]\nDriver=%2\nDatabase=%3\nTimeout=10000\n").arg(QLatin1StringView(kOdbcDsn), driver, sqlitePath).toUtf8());
    file.close();
    qputenv("ODBCINI", ini.toLocal8Bit());
    qputenv("ODBCSYSINI", folder.toLocal8Bit());
    return QLatin1StringView(kOdbcDsn);
}

QString PreparePostgres(const QString& server, const QString& sqlitePath, const BenchSizes& sizes, const QStringList& tables,
                        const QString& purpose)
{
    QString schema = QStringLiteral("kestro_bench_%1_%2").arg(sizes.employees).arg(sizes.absences);
    if (!purpose.isEmpty())
        schema += u'_' + purpose;
    const QString connection = server + QStringLiteral(" options=-csearch_path=%1,public").arg(schema);
    {
        // A schema with no record of what was copied into it is a leftover of a run that
        // stopped half way: it starts again.
        CDatabase admin;
        admin.OpenPostgres(server);
        const QVariant kept = admin.ScalarQuery(
            QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = ? AND tablename = 'bench_complete'"), {schema});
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
    QStringList missing;
    for (const QString& table : tables)
        if (db.ScalarQuery(QStringLiteral("SELECT 1 FROM bench_complete WHERE tablename = ?"), {table}).isNull())
            missing << table;
    if (missing.isEmpty())
        return connection;
    sqlite3* lite = nullptr;
    if (sqlite3_open_v2(sqlitePath.toUtf8().constData(), &lite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(lite);
        throw CDBException(QStringLiteral("Cannot open %1.").arg(sqlitePath));
    }
    PGconn* pg = PgHandleOf(db.Handle());
    try {
        for (const QString& table : missing) {
            db.ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(table));
            CopyTable(lite, pg, table);
            db.ExecuteSQL(QStringLiteral("ANALYZE %1").arg(table));
            db.ExecuteSQL(QStringLiteral("INSERT INTO bench_complete (tablename) VALUES (?)"), {table});
        }
    } catch (...) {
        sqlite3_close(lite);
        throw;
    }
    sqlite3_close(lite);
    return connection;
}
