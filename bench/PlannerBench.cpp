// Times the loading of the Holiday Year Planner over a large database: the one query of the
// holidays in the range with their employees, and the numbering, splitting and lane placing
// of the bars, against bare SQLite reading the same rows. Prints the ratio of the two, the
// number of statements the loading started, and the time of a whole drawing of the planner
// against the drawing of the strip that a scroll step exposes.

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
#include <QPainter>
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

// Four holidays a year for every employee in 2030, one of them over a month end; one in ten
// has left.
void AddHolidays(const QString& path)
{
    CDatabase db;
    db.OpenSqliteFile(path);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-hols] WHERE [Profile] = 'PLAN'"));
    db.BeginTrans();
    db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [left] = (CASE WHEN [empid] % 10 = 3 THEN 1 ELSE 0 END)"));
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

double BareRead(const QString& path, const QByteArray& sql)
{
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    sqlite3_stmt* q = nullptr;
    double fold = 0;
    if (sqlite3_prepare_v2(raw, sql.constData(), -1, &q, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(q, 1, "2030-01-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(q, 2, "2030-12-31", -1, SQLITE_STATIC);
        while (sqlite3_step(q) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(q); ++c)
                fold += sqlite3_column_type(q, c) == SQLITE_TEXT ? sqlite3_column_bytes(q, c) : sqlite3_column_double(q, c);
    } else {
        std::fprintf(stderr, "kestro_planner_bench: %s\n", sqlite3_errmsg(raw));
    }
    sqlite3_finalize(q);
    sqlite3_close(raw);
    return fold;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_planner_bench", 5000);
    if (!run)
        return 1;
    const BenchSizes sizes = run->sizes;
    const QString folder = run->folder;
    const QString path = folder + QStringLiteral("/kestro-planner-bench-%1.sqlite").arg(sizes.employees);
    GenerateDatabase(path, sizes);
    AddHolidays(path);

    CDatabase db;
    db.OpenSqliteFile(path);
    sqlite3_trace_v2(SqliteHandleOf(db.Handle()), SQLITE_TRACE_STMT, &Traced, nullptr);
    // ADMIN without a profile: no access condition, as the bare query has none.
    const CPlannerQuery query = BuildPlannerQuery(QStringLiteral("2030-01-01"), QStringLiteral("2030-12-31"), QString(), {});
    CPeriodLines lines;
    lines.SetStartMonth(1);
    auto start = Clock::now();
    const CPlannerLoadStats stats = LoadPlannerLines(db, query, QStringLiteral("<<ALL>>"), QStringLiteral("<<ALL>>"),
                                                     QDate(2030, 1, 1), QDate(2030, 12, 31), lines);
    const double ours = Seconds(start);
    const int statements = g_statements;

    start = Clock::now();
    const double fold = BareRead(path, db.Translate(query.sql).toUtf8());
    const double bare = Seconds(start);

    // A whole drawing of the screen, and the strip of 40 pixels a scroll step exposes.
    CPlannerPicture picture;
    picture.lines = &lines;
    picture.caption = QStringLiteral("Dept: <<ALL>>, Loc: <<ALL>>,  01/01/2030 - 31/12/2030");
    picture.highlight = QColor(0, 120, 215);
    QImage image(600, 340, QImage::Format_RGB32);
    const int repeats = 20;
    start = Clock::now();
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

    std::printf("Planner of %d employees: %d holidays read, %d shown, %zu bars in %d lanes, %d statements\n", sizes.employees,
                stats.holidays, stats.shown, lines.Lines().size(), lines.LaneCount(), statements);
    std::printf("  load %.3f s, bare read %.3f s, ratio %.2f (fold %.0f)\n", ours, bare, ours / bare, fold);
    std::printf("  whole drawing %.1f ms, scrolled strip %.1f ms\n", whole * 1000, strip * 1000);
    return statements <= 2 ? 0 : 1;
}
