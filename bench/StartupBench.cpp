// Start-up: from the start of the process to the first window shown and signed on, the
// program (Orvane's own start-up, kestro_startup_program, which links what the program links)
// against a bare side, each started afresh, in interleaved rounds, at each size of --sizes,
// on SQLite, on the same file through ODBC when the SQLite ODBC driver is installed, and on
// PostgreSQL when KESTRO_TEST_PG names a server. The bare side (kestro_startup_bare, _odbc,
// _pq: one a backend, each linking its client library alone) does the same work in plain Qt
// and through the backend's client API: the program's windows as it built them (its main
// window with its menus, tool bars and status bar, the sign-on window and the first window),
// the statements the program ran, with their values, and the same Argon2id check of the
// administrator's password, as an untimed first start of the program described them. On
// SQLite an empty Qt main window after the same check is timed too, for what the program's
// windows and statements cost. Each side counts the shared objects loaded by then. The time of
// a side runs from before the process is started to its "shown" line; the process's ending is
// outside it.

#include "BenchBackends.h"
#include "GenerateDatabase.h"
#include "StartupShown.h"
#include "platform/db/Database.h"
#include "session/PasswordHash.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr char kStartupBenchName[] = "kestro_startup_bench";
// The program's start-up is to stay within this of the bare side doing the same work.
constexpr double kStartupGoal = 1.2;

struct StartupTime {
    double seconds = 0;
    double beforeMain = 0; // of `seconds`, until main() began: loading the shared objects
    int objects = 0;
    double check = 0;       // of `seconds`, the Argon2id check of the password
    double description = 0; // of `seconds`, the bare side's reading of the description

    // The side's own work: its time less the check and the description's reading.
    double Own() const { return seconds - check - description; }
};

// Starts `program` with `arguments` and waits for its "shown" line; the process's end is
// awaited after the clock stops. Nothing when it fails.
std::optional<StartupTime> TimeStartup(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    const qint64 started = MonotonicNs();
    process.start(program, arguments);
    std::optional<StartupShown> shown;
    while (!shown) {
        if (!process.canReadLine() && !process.waitForReadyRead(120000))
            break;
        if (process.canReadLine())
            shown = ReadShown(process.readLine());
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    process.waitForFinished(120000);
    if (!shown || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s did not start (exit code %d)\n", kStartupBenchName, qPrintable(program), process.exitCode());
        return std::nullopt;
    }
    return StartupTime{seconds, double(shown->atMainNs - started) / 1e9, shown->objects, double(shown->checkNs) / 1e9,
                       double(shown->descriptionNs) / 1e9};
}

// One backend the start-up is timed on: the program's data source and the bare program that
// speaks to it.
struct StartupBackend {
    QString name;
    QString source;
    QString bare;
};

// The program against the bare side doing the same work on one backend, in interleaved rounds
// after one untimed start of each (the program's describing its first window for the bare
// side, and the files the sides load in the page cache for all); on SQLite also against an
// empty window after the same check. False when a start failed.
bool TimeBackend(const StartupBackend& backend, int employees, int rounds, const QString& password, const QString& folder)
{
    const QString programFile = QCoreApplication::applicationDirPath() + QStringLiteral("/kestro_startup_program");
    const QString description =
        folder + QStringLiteral("/kestro-startup-bench-%1-%2-first-window.txt").arg(employees).arg(backend.name.toLower());
    const QStringList programArguments{backend.source, password};
    const QStringList sameWorkArguments{backend.source, password, description};
    // The empty window is the measure of what the program's windows and statements cost; it
    // is timed once, on the embedded database.
    const bool emptyWindow = backend.name == QLatin1String("SQLite");
    const QStringList windowArguments{backend.source, password};

    std::optional<StartupTime> p = TimeStartup(programFile, programArguments + QStringList{QStringLiteral("--describe"), description});
    std::optional<StartupTime> b = TimeStartup(backend.bare, sameWorkArguments);
    std::optional<StartupTime> w = emptyWindow ? TimeStartup(backend.bare, windowArguments) : b;
    if (!p || !w || !b)
        return false;
    // Each side's own work is its time less its Argon2id check, and for the bare side less its
    // reading of the description. The check is the same call on the same hash on every side,
    // but its time varies by up to a quarter from one process to the next, more than the
    // sides differ otherwise: each side's start-up is counted as its own work plus the median
    // check of all starts.
    QList<double> programs, bares, windows, checks, wholePrograms, wholeBares;
    QList<double> programsBeforeMain, baresBeforeMain;
    for (int round = 0; round < rounds; ++round) {
        p = TimeStartup(programFile, programArguments);
        b = TimeStartup(backend.bare, sameWorkArguments);
        if (emptyWindow)
            w = TimeStartup(backend.bare, windowArguments);
        if (!p || !w || !b)
            return false;
        programs << p->Own();
        bares << b->Own();
        checks << p->check << b->check;
        if (emptyWindow) {
            windows << w->Own();
            checks << w->check;
        }
        wholePrograms << p->seconds;
        wholeBares << b->seconds;
        programsBeforeMain << p->beforeMain;
        baresBeforeMain << b->beforeMain;
    }
    const double check = Median(checks);
    const double program = Median(programs) + check;
    const double bareTime = Median(bares) + check;
    const double ratio = program / bareTime;
    std::printf("start-up to the first window, signed on, %s, %d employees: program %.1f ms (%d shared objects), bare doing "
                "the same work in plain Qt %.1f ms (%d shared objects), ratio %.2f %s\n",
                qPrintable(backend.name), employees, program * 1e3, p->objects, bareTime * 1e3, b->objects, ratio,
                GoalVerdict(ratio, kStartupGoal).constData());
    std::printf("  each its own work and the Argon2id check's median of all starts, %.1f ms (from %.1f to %.1f ms); "
                "whole starts' medians: program %.1f ms, bare %.1f ms\n",
                check * 1e3, *std::min_element(checks.begin(), checks.end()) * 1e3,
                *std::max_element(checks.begin(), checks.end()) * 1e3, Median(wholePrograms) * 1e3, Median(wholeBares) * 1e3);
    std::printf("  own work without the check: program %.1f ms, bare %.1f ms, ratio %.2f\n", Median(programs) * 1e3,
                Median(bares) * 1e3, Median(programs) / Median(bares));
    // What the shared objects loaded before main() cost each side, apart.
    std::printf("  of which before main(): program %.1f ms, bare %.1f ms\n", Median(programsBeforeMain) * 1e3,
                Median(baresBeforeMain) * 1e3);
    if (emptyWindow) {
        const double window = Median(windows) + check;
        std::printf("  an empty Qt main window after the same Argon2id check: %.1f ms (%d shared objects), the program "
                    "%.2f times that\n",
                    window * 1e3, w->objects, program / window);
    }
    std::fflush(stdout);
    return true;
}

int StartupMain(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the start-up to the first window against a bare side doing the same work."));
    parser.addHelpOption();
    const QCommandLineOption sizesOption(QStringLiteral("sizes"),
                                         QStringLiteral("Employees of each database, comma-separated (default 2000,20000)."),
                                         QStringLiteral("list"), QStringLiteral("2000,20000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Interleaved rounds (default 7)."),
                                          QStringLiteral("n"), QStringLiteral("7"));
    parser.addOption(sizesOption);
    parser.addOption(roundsOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, kStartupBenchName, 2000);
    if (!run)
        return 1;
    const int rounds = std::max(parser.value(roundsOption).toInt(), 1);
    const QString password = QStringLiteral("BENCHPW");
    const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
    const QString folder = QCoreApplication::applicationDirPath();
    bool ok = true;
    for (const QString& size : parser.value(sizesOption).split(u',')) {
        BenchSizes sizes;
        sizes.employees = std::max(size.toInt(), 1);
        sizes.absences = sizes.employees;
        const QString generated = run->folder + QStringLiteral("/kestro-startup-bench-%1.sqlite").arg(sizes.employees);
        GenerateAndDescribe(generated, sizes, false);
        // A copy of its own: the program writes to the file it opens.
        const QString path = run->folder + QStringLiteral("/kestro-startup-bench-%1-run.sqlite").arg(sizes.employees);
        if (!CopyBenchDatabase(kStartupBenchName, generated, {path}))
            return 1;
        const QVariant hash = HashPassword(password);
        {
            CDatabase db;
            db.OpenSqliteFile(path);
            db.ExecuteSQL(QStringLiteral("UPDATE [Users] SET [Password] = ? WHERE [Initials] = 'ADMIN'"), {hash});
        }
        std::vector<StartupBackend> backends{{QStringLiteral("SQLite"), path, folder + QStringLiteral("/kestro_startup_bare")}};
        if (const QString dsn = PrepareOdbcSource(run->folder, path); !dsn.isEmpty())
            backends.push_back({QStringLiteral("ODBC"), dsn, folder + QStringLiteral("/kestro_startup_bare_odbc")});
        if (!server.isEmpty()) {
            const QString connection = PreparePostgres(server, generated, sizes,
                                                       {QStringLiteral("[Users]"), QStringLiteral("[Employee]"),
                                                        QStringLiteral("[SystemParameters]"), QStringLiteral("[Installation]")},
                                                       QStringLiteral("startup"));
            CDatabase db;
            db.OpenPostgres(connection);
            db.ExecuteSQL(QStringLiteral("UPDATE [Users] SET [Password] = ? WHERE [Initials] = 'ADMIN'"), {hash});
            backends.push_back({QStringLiteral("PostgreSQL"), connection, folder + QStringLiteral("/kestro_startup_bare_pq")});
        }
        for (const StartupBackend& backend : backends)
            ok = TimeBackend(backend, sizes.employees, rounds, password, run->folder) && ok;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        return StartupMain(argc, argv);
    } catch (const CDBException& e) {
        std::fprintf(stderr, "%s: %s\n", kStartupBenchName, e.what());
        return 1;
    }
}
