// Times the holiday year close over a large database on every backend (SQLite, the same file
// through ODBC, and PostgreSQL when KESTRO_TEST_PG names a server): planning the close (who is
// passed over, what each employee took, carries and loses, who gets a next-year row), then, as
// the window closes, holding the years, reading the plan again and writing it in one
// transaction, against bare SQL doing the same reads, the same hold and the same writes
// through the backend's client API on the same connection. Interleaved rounds, each side
// starting from the same rows (what a close wrote is put back outside the clock); prints the
// medians, the ratios and the cost of each employee year, and the statements one close starts.

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "holidays/HolYearCloseRun.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteReader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>
#include <vector>

namespace {

// Every employee holds an open 2030 year of CAL with five holidays; every even one
// already holds 2031; one in ten has left.
void AddHolidayYears(const QString& path)
{
    CDatabase db;
    db.OpenSqliteFile(path);
    // The holidays before their years, which keep them.
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-hols] WHERE [Profile] = 'CAL'"));
    if (db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-holyear] WHERE [Profile] = 'CAL'")).toInt() > 0)
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-holyear] WHERE [Profile] = 'CAL'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-holyear] WHERE [Profile] = 'CAL'"));
    db.BeginTrans();
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES "
                                 "('CAL', '2030', '2030-01-01', '2030-12-31')"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES "
                                 "('CAL', '2031', '2031-01-01', '2031-12-31')"));
    db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [left] = (CASE WHEN [empid] % 10 = 3 THEN 1 ELSE 0 END), "
                                 "[dateleft] = (CASE WHEN [empid] % 10 = 3 THEN '2030-06-30' ELSE NULL END), [holdays] = 25"));
    QSqlQuery year =
        db.Prepare(QStringLiteral("INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                                  "VALUES (?, ?, 25, ?, 'CAL', ?)"));
    QSqlQuery hol =
        db.Prepare(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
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

// Puts back what a close wrote, as AddHolidayYears left it: the 2031 rows it created gone (only
// the even employees held one), the carried days of the others back to none, 2030 open again.
const std::vector<BareStatement>& CloseUndo()
{
    static const std::vector<BareStatement> undo = {
        {QStringLiteral("DELETE FROM [e-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = '2031' AND [empid] % 2 = 1"), {}},
        {QStringLiteral("UPDATE [e-holyear] SET [PrevYear] = 0 WHERE [Profile] = 'CAL' AND [YearNo] = '2031'"), {}},
        {QStringLiteral("UPDATE [e-holyear] SET [Open] = ? WHERE [Profile] = 'CAL' AND [YearNo] = '2030'"), {true}},
    };
    return undo;
}

// The close's reads, with the values it binds, as the close words them.
const std::vector<BareStatement>& CloseReads()
{
    static const std::vector<BareStatement> reads = {
        {QStringLiteral(
             "SELECT [YearNo], [StartDate] FROM [v-holyear] WHERE [Profile] = ? AND [StartDate] > ? ORDER BY [StartDate]"),
         {QStringLiteral("CAL"), QStringLiteral("2030-12-31")}},
        {QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Open] = ? AND [StartDate] < ?"),
         {true, QStringLiteral("2030-01-01")}},
        {QStringLiteral("SELECT [e-holyear].[empid] FROM [e-holyear] INNER JOIN [v-holyear] ON ([e-holyear].YearNo = "
                        "[v-holyear].YearNo) AND ([e-holyear].Profile = [v-holyear].Profile) WHERE [e-holyear].[Open] = ? AND "
                        "[v-holyear].StartDate < ?"),
         {true, QStringLiteral("2030-01-01")}},
        {QStringLiteral("SELECT [empid], [YearNo], SUM([Taken]) FROM [e-hols] WHERE [Profile] = ? AND [YearNo] = ? "
                        "GROUP BY [empid], [YearNo]"),
         {QStringLiteral("CAL"), QStringLiteral("2030")}},
        {QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Profile] = ? AND [YearNo] = ?"),
         {QStringLiteral("CAL"), QStringLiteral("2031")}},
        {QStringLiteral("SELECT [e-holyear].[empid], [e-holyear].[YearNo], [e-holyear].[Entitlement], [e-holyear].[PrevYear], "
                        "[Employee].[Surname], [Employee].[Firstname], [Employee].[left], [Employee].[dateleft], "
                        "[Employee].[holdays] FROM [e-holyear] LEFT JOIN [Employee] ON [Employee].[empid] = [e-holyear].[empid] "
                        "WHERE [e-holyear].[Profile] = ? AND [e-holyear].[YearNo] = ? AND [e-holyear].[Open] = ? "
                        "ORDER BY [e-holyear].[empid]"),
         {QStringLiteral("CAL"), QStringLiteral("2030"), true}},
    };
    return reads;
}

// What the close does in its transaction, as bare statements: the years it closes held (on
// PostgreSQL their rows locked, on SQLite the write lock taken by a write that changes
// nothing), its reads again (their rows stepped through as a check's, each cell not taken as
// the close takes it: the bare side does a little less, so a verdict met is not flattered),
// then its writes.
std::vector<BareStatement> BareWrites(const HolYearClosePlan& plan, bool server)
{
    const QString create =
        QStringLiteral("INSERT INTO [e-holyear] ([empid], [Profile], [YearNo], [Entitlement], [PrevYear], [Notes], "
                       "[Open]) VALUES (?, 'CAL', '2031', ?, ?, '', ?)");
    const QString carry =
        QStringLiteral("UPDATE [e-holyear] SET [PrevYear] = ? WHERE [empid] = ? AND [Profile] = 'CAL' AND [YearNo] = '2031'");
    const QString close =
        QStringLiteral("UPDATE [e-holyear] SET [Open] = ? WHERE [empid] = ? AND [Profile] = 'CAL' AND [YearNo] = '2030'");
    std::vector<BareStatement> out;
    if (server)
        out.push_back({QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Profile] = ? AND [YearNo] = ? AND [Open] = ? "
                                      "FOR UPDATE"),
                       {QStringLiteral("CAL"), QStringLiteral("2030"), true}});
    else
        out.push_back({QStringLiteral("UPDATE [e-holyear] SET [Open] = [Open] WHERE 1 = 0"), {}});
    out.insert(out.end(), CloseReads().begin(), CloseReads().end());
    for (const HolYearCloseLine& line : plan.lines) {
        if (line.createNext)
            out.push_back({create, {qlonglong(line.empId), line.yearlyDays, line.carried, true}});
        else if (line.updateNext)
            out.push_back({carry, {line.carried, qlonglong(line.empId)}});
        out.push_back({close, {false, qlonglong(line.empId)}});
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_holclose_bench", 20000, 5);
    if (!run)
        return 1;
    const BenchSizes sizes = run->sizes;
    const QString folder = run->folder;
    const int rounds = run->rounds;
    const QString source = folder + QStringLiteral("/kestro-holclose-bench-%1.sqlite").arg(sizes.employees);
    GenerateAndDescribe(source, sizes, false);
    AddHolidayYears(source);
    // The closes are made on a copy, so that a run stopped half way leaves the generated file whole.
    const QString work = folder + QStringLiteral("/kestro-holclose-bench-work.sqlite");
    if (!CopyBenchDatabase("kestro_holclose_bench", source, {work}))
        return 1;

    const HolYearCloseCriteria criteria{
        QStringLiteral("CAL"), QStringLiteral("2030"), QStringLiteral("2030-01-01"), QStringLiteral("2030-12-31"), true, 5.0};
    bool ok = true;
    try {
        std::vector<BenchBackend> backends = OpenBenchBackends(folder, work, sizes,
                                                               {QStringLiteral("[Employee]"), QStringLiteral("[e-holyear]"),
                                                                QStringLiteral("[e-hols]"), QStringLiteral("[v-holyear]")},
                                                               QStringLiteral("holclose"));
        for (BenchBackend& b : backends) {
            CDatabase& db = *b.db;
            PutBack(db, CloseUndo());
            const HolYearClosePlan first = PlanHolidayYearClose(db, criteria);
            std::size_t created = 0;
            for (const HolYearCloseLine& line : first.lines)
                created += line.createNext ? 1 : 0;
            const bool server = db.Dialect().Backend() == SqlBackend::PostgreSQL;
            const std::vector<BareStatement> writes = BareWrites(first, server);
            // Each write changes one row; the hold and the reads change none.
            const qint64 expected = qint64(writes.size() - 1 - CloseReads().size());
            // As the window closes: its plan read, then read again and written in one transaction.
            const auto apply = [&](HolYearClosePlan& plan) {
                QString error;
                if (!ApplyHolidayYearClose(db, criteria, &plan, &error))
                    throw CDBException(error);
            };
            if (b.name == QLatin1StringView("SQLite")) {
                // The statements of one whole close.
                {
                    const SqliteStatementCounter statements(SqliteHandleOf(db.Handle()));
                    HolYearClosePlan plan = PlanHolidayYearClose(db, criteria);
                    const int reading = statements.Count();
                    apply(plan);
                    std::printf("  one close: %d statements, %d of them planning\n", statements.Count(), reading);
                }
                PutBack(db, CloseUndo());
            }
            const auto readBare = [&] {
                for (const BareStatement& read : CloseReads())
                    ReadBare(db, read.sql, read.params);
            };
            qint64 bareChanged = 0, bareFound = 0;
            std::size_t closed = 0;
            const TurnTimes whole = TimeInTurns(
                rounds,
                [&] {
                    HolYearClosePlan plan = PlanHolidayYearClose(db, criteria);
                    closed = plan.lines.size();
                    apply(plan);
                },
                [&] {
                    readBare();
                    bareFound = 0;
                    bareChanged = WriteBare(db, writes, &bareFound);
                },
                [&] { PutBack(db, CloseUndo()); }, [&] { PutBackBare(db, CloseUndo()); });
            const TurnTimes planning = TimeInTurns(
                rounds, [&] { closed = PlanHolidayYearClose(db, criteria).lines.size(); }, readBare);
            if (bareChanged != expected || bareFound == 0 || closed != first.lines.size()) {
                std::fprintf(stderr, "kestro_holclose_bench: %s: the bare writes changed %lld rows of %lld\n", qPrintable(b.name),
                             qlonglong(bareChanged), qlonglong(expected));
                ok = false;
            }
            const std::size_t items = first.lines.size();
            std::printf("%-10s %6d employees: close of %zu employee years (%zu next years created); medians of %d interleaved "
                        "rounds:\n",
                        qPrintable(b.name), sizes.employees, first.lines.size(), created, rounds);
            PrintTurns(b.name, "year close (plan and write)", "bare reads and writes", whole, items, "an employee year", 2.0);
            PrintTurns(b.name, "plan alone", "bare reads", planning, items, "an employee year", 2.0);
        }
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_holclose_bench: %s\n", qPrintable(e.m_strError));
        return 1;
    }
    return ok ? 0 : 1;
}
