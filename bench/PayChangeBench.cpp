// Times the global pay change over a large database: planning the change (which
// employees, what new pay, what refusal) and writing it in one transaction, against bare
// SQLite running the same reads and the same writes. Prints the ratio of the two and the
// number of statements the change started.

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "pay/PayChangeRun.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteReader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QMap>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int g_statements = 0;

int Traced(unsigned, void*, void*, void* text)
{
    if (static_cast<const char*>(text)[0] != '-')
        ++g_statements;
    return 0;
}

bool Check(sqlite3* db, int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "kestro_pay_bench: %s\n", sqlite3_errmsg(db));
    return false;
}

// Reads every row of a statement, every column as its type.
double ReadAll(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* q = nullptr;
    double fold = 0;
    if (!Check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &q, nullptr)))
        return fold;
    while (sqlite3_step(q) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(q); ++c) {
            if (sqlite3_column_type(q, c) == SQLITE_TEXT)
                fold += sqlite3_column_bytes(q, c), fold += *sqlite3_column_text(q, c);
            else
                fold += sqlite3_column_double(q, c);
        }
    }
    sqlite3_finalize(q);
    return fold;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Interleaved rounds of the planning on each backend."),
                                          QStringLiteral("n"), QStringLiteral("5"));
    parser.addOption(roundsOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_pay_bench", 50000);
    if (!run)
        return 1;
    const BenchSizes sizes = run->sizes;
    const QString folder = run->folder;
    const QString source = folder + QStringLiteral("/kestro-pay-bench-%1.sqlite").arg(sizes.employees);
    const BenchDatabase data = GenerateDatabase(source, sizes);
    std::printf("Database %s: %d employees, %s pay rows\n", qPrintable(source), sizes.employees,
                data.reused ? "existing" : qPrintable(QString::number(data.payRows)));

    // The generator names bands without rows; give each one limits wide enough for any pay,
    // so that the band check passes as it does in a kept database.
    {
        CDatabase source_db;
        source_db.OpenSqliteFile(source);
        source_db.ExecuteSQL(QStringLiteral("INSERT INTO [v-salaryband] ([salaryband], [lowersalarylimit], [uppersalarylimit], [inuse]) "
                                            "SELECT DISTINCT [SalaryBand], 0, 10000000, TRUE FROM [e-jobs] WHERE [SalaryBand] <> '' "
                                            "AND [SalaryBand] NOT IN (SELECT [salaryband] FROM [v-salaryband])"));
    }
    // Each side changes its own copy.
    const QString ours = folder + QStringLiteral("/kestro-pay-bench-ours.sqlite");
    const QString bare = folder + QStringLiteral("/kestro-pay-bench-bare.sqlite");
    if (!CopyBenchDatabase("kestro_pay_bench", source, {ours, bare}))
        return 1;

    CPayChangeCriteria criteria;
    criteria.kind = EPayChangeKind::Percentage;
    criteria.percentage = 2.5;
    criteria.effectiveDate = QStringLiteral("2031-04-01");

    // The pay change: plan and write.
    CDatabase db;
    db.OpenSqliteFile(ours);
    sqlite3_trace_v2(SqliteHandleOf(db.Handle()), SQLITE_TRACE_STMT, &Traced, nullptr);
    auto start = Clock::now();
    const CPayChangePlan plan = PlanSalaryChange(db, criteria, CEmployeeAccess());
    const double planSeconds = Seconds(start);
    const int readStatements = g_statements;
    CPayChangeWrite write;
    write.effectiveDate = criteria.effectiveDate;
    start = Clock::now();
    if (const CResult written = ApplyPayChange(db, plan, write); !written) {
        std::fprintf(stderr, "kestro_pay_bench: %s\n", qPrintable(written.Text()));
        return 1;
    }
    const double writeSeconds = Seconds(start);
    const int statements = g_statements;
    std::size_t valid = 0;
    QMap<QString, int> reasons;
    for (const CPayChangeLine& line : plan.lines) {
        valid += line.IsValid() ? 1 : 0;
        if (!line.IsValid())
            ++reasons[line.invalid];
    }
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        std::printf("  refused %d: %s\n", it.value(), qPrintable(it.key()));
    const std::vector<QByteArray> reads = {
        db.Translate(QStringLiteral("SELECT [e-jobs].[empid], [e-jobs].[position], [e-jobs].[SalaryBand] FROM [e-jobs] "
                                    "ORDER BY [e-jobs].[empid], [e-jobs].[datefrom]"))
            .toUtf8(),
        db.Translate(QStringLiteral("SELECT [e-payhist].rowid, [e-payhist].[empid], [e-payhist].[datefrom], [e-payhist].[dateto], "
                                    "[e-payhist].[pay], [e-payhist].[GradeCode], [e-payhist].[period] FROM [e-payhist] "
                                    "ORDER BY [e-payhist].[empid], [e-payhist].[datefrom]"))
            .toUtf8(),
        db.Translate(QStringLiteral("SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], [Employee].[left] FROM [Employee]"))
            .toUtf8(),
        db.Translate(QStringLiteral("SELECT [salaryband], [lowersalarylimit], [uppersalarylimit] FROM [v-salaryband]")).toUtf8(),
    };
    db.Close();

    // The same reads and writes on the bare library.
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(bare.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    start = Clock::now();
    double fold = 0;
    for (const QByteArray& sql : reads)
        fold += ReadAll(handle, sql);
    const double bareReadSeconds = Seconds(start);
    start = Clock::now();
    sqlite3_stmt* close = nullptr;
    sqlite3_stmt* add = nullptr;
    bool ok = Check(handle, sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr))
        && Check(handle, sqlite3_prepare_v2(handle, "UPDATE \"e-payhist\" SET dateto = ? WHERE rowid = ?", -1, &close, nullptr))
        && Check(handle, sqlite3_prepare_v2(handle,
                                            "INSERT INTO \"e-payhist\" (empid, datefrom, dateto, pay, period, GradeCode, changereason, notes) "
                                            "VALUES (?, ?, NULL, ?, ?, NULL, ?, NULL)",
                                            -1, &add, nullptr));
    const QByteArray closeDate = DayBefore(criteria.effectiveDate).toUtf8();
    const QByteArray effective = criteria.effectiveDate.toUtf8();
    for (const CPayChangeLine& line : plan.lines) {
        if (!ok || !line.IsValid())
            continue;
        sqlite3_bind_text(close, 1, closeDate.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(close, 2, line.payRowId.toLongLong());
        ok = Check(handle, sqlite3_step(close)) && Check(handle, sqlite3_reset(close));
        const QByteArray period = line.period.toUtf8();
        sqlite3_bind_int64(add, 1, line.empId);
        sqlite3_bind_text(add, 2, effective.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_double(add, 3, line.newPay);
        sqlite3_bind_text(add, 4, period.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(add, 5, "Global Pay Change", -1, SQLITE_STATIC);
        ok = ok && Check(handle, sqlite3_step(add)) && Check(handle, sqlite3_reset(add));
    }
    sqlite3_finalize(close);
    sqlite3_finalize(add);
    ok = ok && Check(handle, sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr));
    const double bareWriteSeconds = Seconds(start);
    sqlite3_close(handle);
    if (!ok)
        return 1;

    const double oursTotal = planSeconds + writeSeconds;
    const double bareTotal = bareReadSeconds + bareWriteSeconds;
    std::printf("  %zu employees listed, %zu changed (fold %.0f)\n", plan.lines.size(), valid, fold);
    std::printf("  pay change: plan %.3f s (%d statements), write %.3f s; %d statements in all\n", planSeconds, readStatements,
                writeSeconds, statements);
    std::printf("  bare SQLite: reads %.3f s, writes %.3f s\n", bareReadSeconds, bareWriteSeconds);
    std::printf("  ratio pay change / bare SQL: %.2f\n", oursTotal / bareTotal);
    QFile::remove(ours);
    QFile::remove(bare);

    // The planning's reads on every backend, against the same four statements read bare through
    // the backend's client API on the same connection, in interleaved rounds (medians).
    std::vector<std::pair<QString, std::unique_ptr<CDatabase>>> backends;
    backends.emplace_back(QStringLiteral("SQLite"), std::make_unique<CDatabase>());
    backends.back().second->OpenSqliteFile(source);
    if (const QString dsn = PrepareOdbcSource(folder, source); !dsn.isEmpty()) {
        backends.emplace_back(QStringLiteral("ODBC"), std::make_unique<CDatabase>());
        backends.back().second->OpenOdbc(dsn);
    }
    if (const QString server = qEnvironmentVariable("KESTRO_TEST_PG"); !server.isEmpty()) {
        const QString connection = PreparePostgres(server, source, sizes,
                                                   {QStringLiteral("[Employee]"), QStringLiteral("[e-jobs]"),
                                                    QStringLiteral("[e-payhist]"), QStringLiteral("[v-salaryband]")},
                                                   QStringLiteral("pay"));
        backends.emplace_back(QStringLiteral("PostgreSQL"), std::make_unique<CDatabase>());
        backends.back().second->OpenPostgres(connection);
    }
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    for (auto& [name, conn] : backends) {
        const QString rowId = conn->Dialect().RowIdColumn();
        const QStringList planReads = {
            QStringLiteral("SELECT [e-jobs].[empid], [e-jobs].[position], [e-jobs].[SalaryBand] FROM [e-jobs] "
                           "ORDER BY [e-jobs].[empid], [e-jobs].[datefrom]"),
            QStringLiteral("SELECT [e-payhist].%1, [e-payhist].[empid], [e-payhist].[datefrom], [e-payhist].[dateto], "
                           "[e-payhist].[pay], [e-payhist].[GradeCode], [e-payhist].[period] FROM [e-payhist] "
                           "ORDER BY [e-payhist].[empid], [e-payhist].[datefrom]")
                .arg(rowId),
            QStringLiteral("SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], [Employee].[left] "
                           "FROM [Employee] ORDER BY [Employee].[empid]"),
            QStringLiteral("SELECT [v-salaryband].[salaryband], [v-salaryband].[lowersalarylimit], "
                           "[v-salaryband].[uppersalarylimit] FROM [v-salaryband]"),
        };
        auto readBare = [&] {
            qint64 rows = 0;
            for (const QString& sql : planReads)
                rows += ReadBare(*conn, sql, {}).rows;
            return rows;
        };
        std::size_t planned = PlanSalaryChange(*conn, criteria, CEmployeeAccess()).lines.size();
        readBare();
        QList<double> planTimes, bareTimes;
        for (int round = 0; round < rounds; ++round) {
            start = Clock::now();
            planned = PlanSalaryChange(*conn, criteria, CEmployeeAccess()).lines.size();
            planTimes << Seconds(start);
            start = Clock::now();
            readBare();
            bareTimes << Seconds(start);
        }
        const double planMedian = Median(planTimes);
        const double bareMedian = Median(bareTimes);
        std::printf("  %-10s plan of %zu employees, median of %d interleaved rounds: %.1f ms (%.2f us an employee), "
                    "bare reads %.1f ms; ratio %.2f\n",
                    qPrintable(name), planned, rounds, planMedian * 1e3, planMedian * 1e6 / double(qMax<std::size_t>(1, planned)),
                    bareMedian * 1e3, planMedian / bareMedian);
    }
    return 0;
}
