// Times the loading of the Holiday Year Planner over large databases: the one query of the
// holidays in the range with their employees, and the numbering, splitting and lane placing
// of the bars, against the same query read bare through each backend's client API (SQLite,
// ODBC, and PostgreSQL when KESTRO_TEST_PG names a server), in interleaved rounds at each size
// (--sizes 5000,20000,50000). Prints the medians, the ratio and the cost of each holiday, the
// number of statements a loading starts, and the time of a whole drawing of the planner
// against the drawing of the strip that a scroll step exposes; then each backend's growth from
// each size to the next beside the bare read's and the employees' (kGrowthGoal).

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "holidays/PlannerLines.h"
#include "holidays/TimelineView.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteReader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QSqlQuery>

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

// Four holidays a year for every employee in 2030, one of them over a month end, in his 2030
// year of the profile; one in ten has left.
void AddHolidays(const QString& path)
{
    CDatabase db;
    db.OpenSqliteFile(path);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-hols] WHERE [Profile] = 'PLAN'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-holyear] WHERE [Profile] = 'PLAN'"));
    db.BeginTrans();
    db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [left] = (CASE WHEN [empid] % 10 = 3 THEN 1 ELSE 0 END)"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                                 "SELECT [empid], '2030', 25, 0, 'PLAN', 1 FROM [Employee]"));
    QSqlQuery hol =
        db.Prepare(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                                  "VALUES (?, 'PLAN', '2030', ?, ?, 5)"));
    QSqlQuery ids = db.Prepare(QStringLiteral("SELECT [empid] FROM [Employee] ORDER BY [empid]"));
    db.Exec(ids);
    std::vector<qlonglong> empIds;
    while (ids.next())
        empIds.push_back(ids.value(0).toLongLong());
    for (qlonglong id : empIds) {
        for (int h = 0; h < 4; ++h) {
            const QDate start(2030, 1 + (id + 3 * h) % 12, 1 + (id * 7 + h) % 28);
            db.Exec(hol, {id, start.toString(Qt::ISODate), start.addDays(2 + (id + h) % 9).toString(Qt::ISODate)});
        }
    }
    db.CommitTrans();
}

// One backend over the rows of one size: the program's connection, opened before any clock starts.
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EndAtAnyMessage("kestro_planner_bench");
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sizesOption(QStringLiteral("sizes"),
                                         QStringLiteral("Employees of each database, comma-separated (default: --employees)."),
                                         QStringLiteral("list"));
    parser.addOption(sizesOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_planner_bench", 5000, 5);
    if (!run)
        return 1;
    const QString folder = run->folder;
    QList<int> employees{run->sizes.employees};
    if (parser.isSet(sizesOption)) {
        employees.clear();
        for (const QString& n : parser.value(sizesOption).split(u','))
            employees << n.toInt();
    }
    const int rounds = run->rounds;
    const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
    bool ok = true;
    // The medians of each backend and choice of department, at each size.
    QMap<QString, QList<std::pair<int, TurnTimes>>> grown;

    for (const int count : employees) {
        BenchSizes sizes;
        sizes.employees = count;
        sizes.absences = count;
        const QString path = folder + QStringLiteral("/kestro-planner-bench-%1.sqlite").arg(count);
        GenerateDatabase(path, sizes);
        AddHolidays(path);

        std::vector<BenchBackend> backends;
        {
            BenchBackend b{QStringLiteral("SQLite"), std::make_unique<CDatabase>(), {}};
            b.db->OpenSqliteFile(path);
            backends.push_back(std::move(b));
        }
        if (const QString dsn = PrepareOdbcSource(folder, path); !dsn.isEmpty()) {
            BenchBackend b{QStringLiteral("ODBC"), std::make_unique<CDatabase>(), {}};
            b.db->OpenOdbc(dsn);
            backends.push_back(std::move(b));
        }
        if (!server.isEmpty()) {
            const QString connection = PreparePostgres(
                server, path, sizes, {QStringLiteral("[Employee]"), QStringLiteral("[e-holyear]"), QStringLiteral("[e-hols]")},
                QStringLiteral("planner"));
            BenchBackend b{QStringLiteral("PostgreSQL"), std::make_unique<CDatabase>(), {}};
            b.db->OpenPostgres(connection);
            backends.push_back(std::move(b));
        }
        for (BenchBackend& b : backends)
            b.bare = std::make_unique<BareConnection>(*b.db);

        // ADMIN without a profile: no access condition, as the bare query has none. Every
        // department, then the department of the first employee (its query numbers every
        // employee of the range and leaves the others out in the database), on each backend.
        const QString all = QStringLiteral("<<ALL>>");
        const QString department =
            backends.front().db->ScalarQuery(QStringLiteral("SELECT [DeptCode] FROM [Employee] ORDER BY [empid]")).toString();
        std::vector<std::pair<QString, BenchBackend*>> passes;
        for (const QString& chosen : {all, department})
            for (BenchBackend& b : backends)
                passes.emplace_back(chosen, &b);
        for (const auto& [chosen, backend] : passes) {
            BenchBackend& b = *backend;
            const CPlannerQuery query =
                BuildPlannerQuery(QStringLiteral("2030-01-01"), QStringLiteral("2030-12-31"), QString(), {}, chosen, all);
            CPeriodLines lines;
            lines.SetStartMonth(1);
            auto load = [&] {
                lines.ClearPeriodLines();
                return LoadPlannerLines(*b.db, query, chosen, all, QDate(2030, 1, 1), QDate(2030, 12, 31), lines);
            };
            // Both warm before the clock (TimeInTurns' untimed first turns): the pages of the rows
            // in the caches, the statements known.
            CPlannerLoadStats stats;
            BareRead bare;
            // Each side first in every other round, the medians of the rounds.
            const TurnTimes times = TimeInTurns(
                rounds, [&] { stats = load(); }, [&] { bare = ReadBare(*b.db, query.sql, query.params); });
            if (bare.rows != stats.holidays) {
                std::fprintf(stderr, "kestro_planner_bench: %s read %d holidays, the bare read %lld\n", qPrintable(b.name),
                             stats.holidays, bare.rows);
                ok = false;
            }
            grown[b.name + (chosen == all ? QStringLiteral(" every department") : QStringLiteral(" one department"))]
                << std::pair{count, times};
            const double ours = times.program;
            const double bareTime = times.bare;
            std::printf("%-10s %6d employees, department %s: %d holidays, %d shown, %zu bars in %d lanes; median of %d "
                        "interleaved rounds: load %.1f ms (%.2f us a holiday), bare read %.1f ms (%.2f us), ratio %.2f %s\n",
                        qPrintable(b.name), count, qPrintable(chosen), stats.holidays, stats.shown, lines.Lines().size(),
                        lines.LaneCount(), rounds, ours * 1e3, ours * 1e6 / qMax(1, stats.holidays), bareTime * 1e3,
                        bareTime * 1e6 / qMax(1, stats.holidays), ours / bareTime, GoalVerdict(ours / bareTime, 2.0).constData());
            std::fflush(stdout);
        }

        if (count != employees.back())
            continue;
        // The statements of one loading, and the drawing, on SQLite at the last size.
        const CPlannerQuery query = BuildPlannerQuery(QStringLiteral("2030-01-01"), QStringLiteral("2030-12-31"), QString(), {});
        CDatabase db;
        db.OpenSqliteFile(path);
        const SqliteStatementCounter counter(SqliteHandleOf(db.Handle()));
        CPeriodLines lines;
        lines.SetStartMonth(1);
        LoadPlannerLines(db, query, QStringLiteral("<<ALL>>"), QStringLiteral("<<ALL>>"), QDate(2030, 1, 1), QDate(2030, 12, 31),
                         lines);
        const int statements = counter.Count();
        // A whole drawing of the screen, and the strip of 40 pixels a scroll step exposes.
        CPlannerPicture picture;
        picture.lines = &lines;
        picture.caption = QStringLiteral("Dept: <<ALL>>, Loc: <<ALL>>,  01/01/2030 - 31/12/2030");
        picture.highlight = QColor(0, 120, 215);
        QImage image(600, 340, QImage::Format_RGB32);
        const int repeats = 20;
        auto start = Clock::now();
        for (int i = 0; i < repeats; ++i) {
            QPainter painter(&image);
            DrawPlanner(painter, CPlannerMapping::Screen(), picture, image.rect());
        }
        const double whole = Seconds(start) / repeats;
        start = Clock::now();
        for (int i = 0; i < repeats; ++i) {
            QPainter painter(&image);
            const QRect strip(0, 300, 600, 40);
            painter.setClipRect(strip);
            DrawPlanner(painter, CPlannerMapping::Screen(), picture, strip);
        }
        const double strip = Seconds(start) / repeats;
        std::printf("SQLite loading: %d statements; whole drawing %.1f ms, scrolled strip %.1f ms\n", statements, whole * 1000,
                    strip * 1000);
        ok = ok && statements <= 2;
    }
    for (auto it = grown.cbegin(); it != grown.cend(); ++it) {
        const QString backend = it.key().section(u' ', 0, 0);
        const QByteArray work = "loading, " + it.key().section(u' ', 1).toUtf8() + ",";
        for (qsizetype k = 1; k < it.value().size(); ++k)
            PrintGrowth(backend, work.constData(), it.value()[k - 1].first, it.value()[k - 1].second, it.value()[k].first,
                        it.value()[k].second);
    }
    return ok ? 0 : 1;
}
