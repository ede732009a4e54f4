// Times the update wizard's bulk work on a large database against bare SQLite reading the
// same rows: the global holiday allocation over every employee (planned with one pass over
// each table, then written in one transaction) and the document merge's data file for
// 5,000 employees. Prints the statements, the times and the ratios.

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/SqliteReader.h"
#include "updates/HolidayAllocation.h"
#include "updates/MergeDataFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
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

// Reads every row and column of a statement, as a reader that uses them would.
double ReadAll(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* q = nullptr;
    double fold = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &q, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "kestro_updates_bench: %s\n", sqlite3_errmsg(db));
        return fold;
    }
    while (sqlite3_step(q) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(q); ++c)
            fold += sqlite3_column_type(q, c) == SQLITE_TEXT ? sqlite3_column_bytes(q, c) : sqlite3_column_double(q, c);
    sqlite3_finalize(q);
    return fold;
}

// Every employee on profile CAL with a 2030 year; every other one holds its year row already
// and three holidays in it; one in ten has left.
void AddHolidayYears(const QString& path)
{
    CDatabase db;
    db.OpenSqliteFile(path);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-holyear] WHERE [Profile] = 'CAL'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-hols] WHERE [Profile] = 'CAL'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-holyear] WHERE [Profile] = 'CAL'"));
    db.BeginTrans();
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES "
                                 "('CAL', '2030', '2030-01-01', '2030-12-31')"));
    db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [HolProfile] = 'CAL', [holdays] = 25, [dateemploy] = '2020-01-01', "
                                 "[left] = (CASE WHEN [empid] % 10 = 3 THEN 1 ELSE 0 END)"));
    QSqlQuery year =
        db.Prepare(QStringLiteral("INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                                  "VALUES (?, '2030', 25, 2, 'CAL', 1)"));
    QSqlQuery hol =
        db.Prepare(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                                  "VALUES (?, 'CAL', '2030', ?, ?, 1)"));
    QSqlQuery ids = db.Prepare(QStringLiteral("SELECT [empid] FROM [Employee] WHERE [empid] % 2 = 0"));
    db.Exec(ids);
    QList<qlonglong> even;
    while (ids.next())
        even << ids.value(0).toLongLong();
    for (qlonglong id : even) {
        db.Exec(year, {id});
        for (int h = 0; h < 3; ++h) {
            const QString day = QStringLiteral("2030-0%1-10").arg(2 + 2 * h);
            db.Exec(hol, {id, day, day});
        }
    }
    db.CommitTrans();
}

QList<long> EmployeeIds(CDatabase& db, int limit)
{
    QList<long> ids;
    QSqlQuery q = db.Prepare(QStringLiteral("SELECT [empid] FROM [Employee] ORDER BY [empid]"));
    db.Exec(q);
    while (q.next() && ids.size() < limit)
        ids << long(q.value(0).toLongLong());
    return ids;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption mergeOption(QStringLiteral("merge"), QStringLiteral("Employees of the merge data file."),
                                         QStringLiteral("n"), QStringLiteral("5000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Interleaved rounds of the merge data file."),
                                          QStringLiteral("n"), QStringLiteral("5"));
    parser.addOption(roundsOption);
    parser.addOption(mergeOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_updates_bench", 20000);
    if (!run)
        return 1;
    const BenchSizes sizes = run->sizes;
    const QString folder = run->folder;
    const QString source = folder + QStringLiteral("/kestro-updates-bench-%1.sqlite").arg(sizes.employees);
    GenerateDatabase(source, sizes);
    AddHolidayYears(source);
    const QString ours = folder + QStringLiteral("/kestro-updates-bench-ours.sqlite");
    if (!CopyBenchDatabase("kestro_updates_bench", source, {ours}))
        return 1;

    CDatabase db;
    db.OpenSqliteFile(ours);
    sqlite3* handle = SqliteHandleOf(db.Handle());
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &Traced, nullptr);
    const QList<long> all = EmployeeIds(db, sizes.employees);

    // ---- the holiday allocation ----
    const CHolidayAllocationRequest request{QStringLiteral("2030-08-05"), QStringLiteral("2030-08-09"), 5.0,
                                            QStringLiteral("Shutdown")};
    g_statements = 0;
    auto start = Clock::now();
    const CHolidayAllocationPlan plan = PlanHolidayAllocation(db, request, all, QString(), {});
    const double planSeconds = Seconds(start);
    const int readStatements = g_statements;
    start = Clock::now();
    const CResult written = ApplyHolidayAllocation(db, request, plan);
    const double writeSeconds = Seconds(start);
    if (!written) {
        std::fprintf(stderr, "kestro_updates_bench: %s\n", qPrintable(written.Text()));
        return 1;
    }
    // Bare SQLite reading the same rows with one statement each.
    sqlite3* bare = nullptr;
    sqlite3_open(QFile::encodeName(source).constData(), &bare);
    start = Clock::now();
    double fold = 0;
    fold += ReadAll(bare, "SELECT Profile, YearNo, StartDate, EndDate FROM \"v-holyear\" ORDER BY Profile, StartDate, YearNo");
    fold += ReadAll(bare, "SELECT empid, Surname, Firstname, \"left\", dateemploy, HolProfile, holdays FROM Employee");
    fold +=
        ReadAll(bare,
                "SELECT empid, Profile, YearNo, Open, PrevYear, StartDate, EndDate FROM \"e-holyear\" ORDER BY empid, Profile, "
                "StartDate, YearNo");
    fold += ReadAll(bare, "SELECT DISTINCT empid FROM \"e-hols\" WHERE StartDate <= '2030-08-09' AND EndDate >= '2030-08-05'");
    fold += ReadAll(bare, "SELECT empid, Profile, YearNo, SUM(Taken) FROM \"e-hols\" GROUP BY empid, Profile, YearNo");
    const double barePlan = Seconds(start);
    std::printf("holiday allocation: %lld employees, %zu booked, %zu year rows made, %lld not updated\n", qlonglong(all.size()),
                plan.bookings.size(), plan.yearRows.size(), qlonglong(plan.notUpdated.size()));
    std::printf("  planned with %d statements (reported %d) in %.3f s; bare reads %.3f s; ratio %.2f\n", readStatements,
                plan.statements, planSeconds, barePlan, barePlan > 0 ? planSeconds / barePlan : 0.0);
    std::printf("  written in one transaction in %.3f s (%d statements in all)\n", writeSeconds, g_statements);

    // The planning on every backend, against the same reads done bare through the backend's
    // client API on the same connection, in interleaved rounds (medians).
    {
        std::vector<std::pair<QString, std::unique_ptr<CDatabase>>> backends;
        backends.emplace_back(QStringLiteral("SQLite"), std::make_unique<CDatabase>());
        backends.back().second->OpenSqliteFile(source);
        if (const QString dsn = PrepareOdbcSource(folder, source); !dsn.isEmpty()) {
            backends.emplace_back(QStringLiteral("ODBC"), std::make_unique<CDatabase>());
            backends.back().second->OpenOdbc(dsn);
        }
        if (const QString server = qEnvironmentVariable("KESTRO_TEST_PG"); !server.isEmpty()) {
            const QString connection = PreparePostgres(server, source, sizes,
                                                       {QStringLiteral("[Employee]"), QStringLiteral("[e-holyear]"),
                                                        QStringLiteral("[e-hols]"), QStringLiteral("[v-holyear]")},
                                                       QStringLiteral("allocation"));
            backends.emplace_back(QStringLiteral("PostgreSQL"), std::make_unique<CDatabase>());
            backends.back().second->OpenPostgres(connection);
        }
        const QStringList reads = {
            QStringLiteral("SELECT [Profile], [YearNo], [StartDate], [EndDate] FROM [v-holyear] ORDER BY [Profile], [StartDate], [YearNo]"),
            QStringLiteral("SELECT [empid], [Surname], [Firstname], [left], [dateemploy], [HolProfile], [holdays] FROM [Employee] "
                           "ORDER BY [empid]"),
            QStringLiteral("SELECT [empid], [Profile], [YearNo], [Open], [PrevYear], [StartDate], [EndDate] FROM [e-holyear] "
                           "ORDER BY [empid], [Profile], [StartDate], [YearNo]"),
            QStringLiteral("SELECT DISTINCT [empid] FROM [e-hols] WHERE [StartDate] <= '2030-08-09' AND [EndDate] >= '2030-08-05' "
                           "ORDER BY [empid]"),
            QStringLiteral("SELECT [empid], [Profile], [YearNo], SUM([Taken]) FROM [e-hols] GROUP BY [empid], [Profile], [YearNo] "
                           "ORDER BY [empid], [Profile], [YearNo]"),
        };
        const int rounds = qMax(1, parser.value(roundsOption).toInt());
        for (auto& [name, conn] : backends) {
            auto readBare = [&] {
                for (const QString& sql : reads)
                    ReadBare(*conn, sql, {});
            };
            std::size_t booked = PlanHolidayAllocation(*conn, request, all, QString(), {}).bookings.size();
            readBare();
            QList<double> planTimes, bareTimes;
            for (int round = 0; round < rounds; ++round) {
                auto t = Clock::now();
                booked = PlanHolidayAllocation(*conn, request, all, QString(), {}).bookings.size();
                planTimes << Seconds(t);
                t = Clock::now();
                readBare();
                bareTimes << Seconds(t);
            }
            const double planMedian = Median(planTimes);
            const double bareMedian = Median(bareTimes);
            std::printf("  %-10s plan of %lld employees (%zu booked), median of %d interleaved rounds: %.1f ms (%.2f us an "
                        "employee), bare reads %.1f ms; ratio %.2f\n",
                        qPrintable(name), qlonglong(all.size()), booked, rounds, planMedian * 1e3,
                        planMedian * 1e6 / double(qMax<qsizetype>(1, all.size())), bareMedian * 1e3, planMedian / bareMedian);
            std::fflush(stdout);
        }
    }

    // ---- the merge data file ----
    // Ours (the file written piece by piece, as the merge thread writes it) and the bare query
    // take turns, so that both meet the machine in the same state; the medians are compared.
    const QList<long> merged = all.mid(0, parser.value(mergeOption).toInt());
    CMergeDataRequest data;
    data.ids = merged;
    data.userName = QStringLiteral("Admin");
    data.today = QDate(2030, 8, 1);
    const QString file = folder + QStringLiteral("/kestro-updates-bench-merge.txt");
    QByteArray in = "(";
    for (qsizetype i = 0; i < merged.size(); ++i)
        in += (i ? "," : "") + QByteArray::number(qlonglong(merged[i]));
    in += ")";
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    QList<double> oursTimes;
    QList<double> bareTimes;
    CMergeDataText text;
    qint64 bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        start = Clock::now();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "kestro_updates_bench: cannot write the merge data file\n");
            return 1;
        }
        text = WriteMergeData(db, data, [&out](QByteArrayView piece) { return out.write(piece.data(), piece.size()) == piece.size(); });
        bytes = out.size();
        out.close();
        oursTimes << Seconds(start);
        if (text.notWritten) {
            std::fprintf(stderr, "kestro_updates_bench: cannot write the merge data file\n");
            return 1;
        }
        start = Clock::now();
        fold += ReadAll(bare, "SELECT * FROM Employee WHERE empid IN " + in);
        fold += ReadAll(bare, "SELECT * FROM Employee2 WHERE empid IN " + in);
        bareTimes << Seconds(start);
    }
    const auto median = [](QList<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double mergeSeconds = median(oursTimes);
    const double bareMerge = median(bareTimes);
    std::printf("merge data file: %d employees, %lld bytes; median of %d interleaved rounds %.3f s; bare query %.3f s; "
                "ratio %.2f\n",
                text.employees, qlonglong(bytes), rounds, mergeSeconds, bareMerge, bareMerge > 0 ? mergeSeconds / bareMerge : 0.0);
    sqlite3_close(bare);
    QFile::remove(file);
    return fold < 0 ? 1 : 0;
}
