// Times the holiday year close over a large database: planning the close (who is passed
// over, what each employee took, carries and loses, who gets a next-year row) and writing it
// in one transaction, against bare SQLite running the same reads and the same writes.
// Prints the ratio of the two and the number of statements the close started.

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "holidays/HolYearCloseRun.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteReader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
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
    std::fprintf(stderr, "kestro_holclose_bench: %s\n", sqlite3_errmsg(db));
    return false;
}

double ReadAll(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* q = nullptr;
    double fold = 0;
    if (!Check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &q, nullptr)))
        return fold;
    while (sqlite3_step(q) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(q); ++c)
            fold += sqlite3_column_type(q, c) == SQLITE_TEXT ? sqlite3_column_bytes(q, c) : sqlite3_column_double(q, c);
    sqlite3_finalize(q);
    return fold;
}

// Every employee holds an open 2030 year of CAL with five holidays; every other one
// already holds 2031; one in ten has left.
void AddHolidayYears(const QString& path)
{
    CDatabase db;
    db.OpenSqliteFile(path);
    if (db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-holyear] WHERE [Profile] = 'CAL'")).toInt() > 0)
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-holyear] WHERE [Profile] = 'CAL'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-hols] WHERE [Profile] = 'CAL'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-holyear] WHERE [Profile] = 'CAL'"));
    db.BeginTrans();
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES "
                                 "('CAL', '2030', '2030-01-01', '2030-12-31')"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES "
                                 "('CAL', '2031', '2031-01-01', '2031-12-31')"));
    db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [left] = (CASE WHEN [empid] % 10 = 3 THEN 1 ELSE 0 END), "
                                 "[dateleft] = (CASE WHEN [empid] % 10 = 3 THEN '2030-06-30' ELSE NULL END), [holdays] = 25"));
    QSqlQuery year = db.Prepare(QStringLiteral("INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                                               "VALUES (?, ?, 25, ?, 'CAL', ?)"));
    QSqlQuery hol = db.Prepare(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                                              "VALUES (?, 'CAL', '2030', ?, ?, ?)"));
    QSqlQuery ids = db.Prepare(QStringLiteral("SELECT [empid] FROM [Employee] ORDER BY [empid]"));
    db.Exec(ids);
    std::vector<qlonglong> empIds;
    while (ids.next())
        empIds.push_back(ids.value(0).toLongLong());
    for (qlonglong id : empIds) {
        db.Exec(year, {id, QStringLiteral("2030"), double(id % 4), true});
        if (id % 2 == 0)
            db.Exec(year, {id, QStringLiteral("2031"), 0.0, true});
        for (int h = 0; h < 5; ++h) {
            const QString day = QStringLiteral("2030-%1-10").arg(2 + 2 * h, 2, 10, QLatin1Char('0'));
            db.Exec(hol, {id, day, day, double(1 + (id + h) % 5)});
        }
    }
    db.CommitTrans();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_holclose_bench", 20000);
    if (!run)
        return 1;
    const BenchSizes sizes = run->sizes;
    const QString folder = run->folder;
    const QString source = folder + QStringLiteral("/kestro-holclose-bench-%1.sqlite").arg(sizes.employees);
    GenerateDatabase(source, sizes);
    AddHolidayYears(source);

    const QString ours = folder + QStringLiteral("/kestro-holclose-bench-ours.sqlite");
    const QString bare = folder + QStringLiteral("/kestro-holclose-bench-bare.sqlite");
    if (!CopyBenchDatabase("kestro_holclose_bench", source, {ours, bare}))
        return 1;

    HolYearCloseCriteria criteria{QStringLiteral("CAL"), QStringLiteral("2030"), QStringLiteral("2030-01-01"),
                                  QStringLiteral("2030-12-31"), true, 5.0};
    CDatabase db;
    db.OpenSqliteFile(ours);
    sqlite3_trace_v2(SqliteHandleOf(db.Handle()), SQLITE_TRACE_STMT, &Traced, nullptr);
    auto start = Clock::now();
    const HolYearClosePlan plan = PlanHolidayYearClose(db, criteria);
    const double planSeconds = Seconds(start);
    const int readStatements = g_statements;
    QString error;
    start = Clock::now();
    if (!ApplyHolidayYearClose(db, criteria, plan, &error)) {
        std::fprintf(stderr, "kestro_holclose_bench: %s\n", qPrintable(error));
        return 1;
    }
    const double writeSeconds = Seconds(start);
    const int statements = g_statements;
    std::size_t created = 0;
    for (const HolYearCloseLine& line : plan.lines)
        created += line.createNext ? 1 : 0;

    // Bare SQLite: the same reads, then the same writes in one transaction.
    const std::vector<QByteArray> reads = {
        db.Translate(QStringLiteral("SELECT [YearNo], [StartDate] FROM [v-holyear] WHERE [Profile] = 'CAL' AND [StartDate] > "
                                    "'2030-12-31' ORDER BY [StartDate]")).toUtf8(),
        db.Translate(QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Open] = 1 AND [StartDate] < '2030-01-01'")).toUtf8(),
        db.Translate(QStringLiteral("SELECT [e-holyear].[empid] FROM [e-holyear] INNER JOIN [v-holyear] ON ([e-holyear].YearNo = "
                                    "[v-holyear].YearNo) AND ([e-holyear].Profile = [v-holyear].Profile) WHERE [e-holyear].[Open] = 1 "
                                    "AND [v-holyear].StartDate < '2030-01-01'")).toUtf8(),
        db.Translate(QStringLiteral("SELECT [empid], [YearNo], SUM([Taken]) FROM [e-hols] WHERE [Profile] = 'CAL' AND [YearNo] = '2030' "
                                    "GROUP BY [empid], [YearNo]")).toUtf8(),
        db.Translate(QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = '2031'")).toUtf8(),
        db.Translate(QStringLiteral("SELECT [e-holyear].[empid], [e-holyear].[YearNo], [e-holyear].[Entitlement], [e-holyear].[PrevYear], "
                                    "[Employee].[Surname], [Employee].[Firstname], [Employee].[left], [Employee].[dateleft], "
                                    "[Employee].[holdays] FROM [e-holyear] LEFT JOIN [Employee] ON [Employee].[empid] = "
                                    "[e-holyear].[empid] WHERE [e-holyear].[Profile] = 'CAL' AND [e-holyear].[YearNo] = '2030' AND "
                                    "[e-holyear].[Open] = 1 ORDER BY [e-holyear].[empid]")).toUtf8(),
    };
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(bare).constData(), &raw);
    start = Clock::now();
    double fold = 0;
    for (const QByteArray& sql : reads)
        fold += ReadAll(raw, sql);
    const double barePlan = Seconds(start);
    start = Clock::now();
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* create = nullptr;
    sqlite3_stmt* carry = nullptr;
    sqlite3_stmt* close = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO \"e-holyear\" (empid, Profile, YearNo, Entitlement, PrevYear, Notes, Open) VALUES (?, 'CAL', '2031', ?, ?, '', 1)",
                       -1, &create, nullptr);
    sqlite3_prepare_v2(raw, "UPDATE \"e-holyear\" SET PrevYear = ? WHERE empid = ? AND Profile = 'CAL' AND YearNo = '2031'", -1, &carry, nullptr);
    sqlite3_prepare_v2(raw, "UPDATE \"e-holyear\" SET Open = 0 WHERE empid = ? AND Profile = 'CAL' AND YearNo = '2030'", -1, &close, nullptr);
    for (const HolYearCloseLine& line : plan.lines) {
        if (line.createNext) {
            sqlite3_bind_int64(create, 1, line.empId);
            sqlite3_bind_double(create, 2, line.yearlyDays);
            sqlite3_bind_double(create, 3, line.carried);
            Check(raw, sqlite3_step(create));
            sqlite3_reset(create);
        } else if (line.updateNext) {
            sqlite3_bind_double(carry, 1, line.carried);
            sqlite3_bind_int64(carry, 2, line.empId);
            Check(raw, sqlite3_step(carry));
            sqlite3_reset(carry);
        }
        sqlite3_bind_int64(close, 1, line.empId);
        Check(raw, sqlite3_step(close));
        sqlite3_reset(close);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    const double bareWrite = Seconds(start);
    for (sqlite3_stmt* s : {create, carry, close})
        sqlite3_finalize(s);
    sqlite3_close(raw);

    std::printf("Close of %zu employee years (%zu next years created), %d statements (%d reading)\n", plan.lines.size(), created,
                statements, readStatements);
    std::printf("  plan  %.3f s, bare reads  %.3f s, ratio %.2f\n", planSeconds, barePlan, planSeconds / barePlan);
    std::printf("  write %.3f s, bare writes %.3f s, ratio %.2f\n", writeSeconds, bareWrite, writeSeconds / bareWrite);
    std::printf("  whole %.3f s, bare %.3f s, ratio %.2f (fold %.0f)\n", planSeconds + writeSeconds, barePlan + bareWrite,
                (planSeconds + writeSeconds) / (barePlan + bareWrite), fold);
    return 0;
}
