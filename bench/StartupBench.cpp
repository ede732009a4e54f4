// Start-up: from the start of the process to the first window shown and signed on, the
// program (Orvane's own start-up, kestro_startup_program, which links what the program links)
// against a bare side, each started afresh, in interleaved rounds, at each size of --sizes,
// on SQLite, on the same file through ODBC when the SQLite ODBC driver is installed, and on
// PostgreSQL when KESTRO_TEST_PG names a server. The bare side (kestro_startup_bare, _odbc,
// _pq: one a backend, each linking its client library alone) does the same work in plain Qt
// and through the backend's client API: the program's windows as it built them (its main
// window with its menus, tool bars and status bar, the sign-on window and the first window),
// the statements the program ran, with their values, and the same Argon2id check of the
// administrator's password, as an untimed first start of the program described them. The goal
// is set against an empty Qt main window after the same check, on every backend, offscreen and
// on an X display: the one DISPLAY names, else an Xvfb server the bench starts for the run when
// Xvfb is installed (--display none: offscreen only); beside the verdict, the same ratio of the
// two sides' own work, each start's check taken off. Each side counts the shared objects
// loaded by then, and says it has shown once its main window has been painted. The program
// then says its window's longest pause in the second after that paint, and the processor time
// its window's thread spent in it, which is printed beside (goal 50 ms).
// The time of a side runs from before the process is started to its "shown" line, its own
// Argon2id check included; the process's ending is outside it. Each start is split at the
// moments it marks (StartupMarks) into parts, printed beside the empty window's with the part
// the program differs most in; every ratio printed has its verdict.

#include "BenchBackends.h"
#include "GenerateDatabase.h"
#include "PauseProbe.h"
#include "StartupShown.h"
#include "platform/db/Database.h"
#include "session/PasswordHash.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sched.h>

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
    // The program's longest pause in the second after its first paint, and the processor time
    // its window's thread spent in it (none for the bare sides).
    std::optional<Pause> afterShown;
    // Its parts, from the process's start (see StartupParts).
    qint64 startedNs = 0;
    qint64 atMainNs = 0;
    StartupMarks marks;

    // The side's own work: its time less the check and the description's reading.
    double Own() const { return seconds - check - description; }
};

// Starts `program` with `arguments` and waits for its "shown" line; the process's end is
// awaited after the clock stops. Its Argon2id check runs on `checkProcessor` when one is given
// (see CCheckOnRoundsProcessor). Nothing when it fails.
std::optional<StartupTime> TimeStartup(const QString& program, const QStringList& arguments, const QString& platform,
                                       std::optional<int> checkProcessor = std::nullopt)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (checkProcessor)
        environment.insert(QLatin1StringView(kCheckProcessorVariable), QString::number(*checkProcessor));
    process.setProcessEnvironment(environment);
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
    // After the clock: the program's line on its work right after the first paint.
    std::optional<Pause> afterShown;
    StartupMarks marks;
    while (process.canReadLine() || process.waitForReadyRead(120000)) {
        const QByteArray line = process.readLine();
        if (const std::optional<StartupMarks> said = ReadMarks(line))
            marks = *said;
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 3 && words[0] == "after") {
            afterShown = Pause{words[1].toDouble() * 1e-9, words[2].toDouble() * 1e-9};
            break;
        }
    }
    process.waitForFinished(120000);
    if (!shown || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s did not start (exit code %d)\n", kStartupBenchName, qPrintable(program), process.exitCode());
        return std::nullopt;
    }
    return StartupTime{seconds,
                       double(shown->atMainNs - started) / 1e9,
                       shown->objects,
                       double(shown->checkNs) / 1e9,
                       double(shown->descriptionNs) / 1e9,
                       afterShown,
                       started,
                       shown->atMainNs,
                       marks};
}

// A start split at its marks, in seconds; a part a side does not have is 0. The program:
// loading its shared objects, main() to the sign-on answered (Qt, the fonts, the main window's
// building begun, the sign-on window), the answer to the check's beginning (the sign-on's
// handling of it, the user's row read), the check (the main window's preparation and the read-ahead run meanwhile), the check's
// end to the start-up's own work done (what of the preparation outlasted the check, the system
// parameters, the version, the courses' question, the main window shown), the commands it posted
// (the first window's, the diary's) and the main window's first paint. The empty window:
// its shared objects, main() to the check, the check, and the check's end to its first paint.
struct StartupParts {
    static constexpr int kCount = 7;
    static constexpr const char* kNames[kCount] = {
        "shared objects before main()",       "main() to the sign-on answered", "the answer to the check", "the Argon2id check",
        "the check to the main window shown", "the first window's commands",    "the first paint"};
    double seconds[kCount] = {};
};

StartupParts PartsOf(const StartupTime& t)
{
    StartupParts parts;
    const qint64 shown = t.startedNs + qint64(t.seconds * 1e9);
    const StartupMarks& m = t.marks;
    const auto span = [](qint64 from, qint64 to) { return from > 0 && to >= from ? double(to - from) / 1e9 : 0.0; };
    parts.seconds[0] = span(t.startedNs, t.atMainNs);
    if (m.signOnAnsweredNs > 0) {
        parts.seconds[1] = span(t.atMainNs, m.signOnAnsweredNs);
        parts.seconds[2] = span(m.signOnAnsweredNs, m.checkBeganNs);
    } else {
        parts.seconds[1] = span(t.atMainNs, m.checkBeganNs);
    }
    parts.seconds[3] = span(m.checkBeganNs, m.checkEndedNs);
    if (m.startupDoneNs > 0) {
        parts.seconds[4] = span(m.checkEndedNs, m.startupDoneNs);
        parts.seconds[5] = span(m.startupDoneNs, m.commandsRunNs);
        parts.seconds[6] = span(m.commandsRunNs, shown);
    } else {
        parts.seconds[6] = span(m.checkEndedNs, shown);
    }
    return parts;
}

// The program's start and the empty window's, part by part (medians of the rounds), and the
// part the program's start differs most in: what the rest of the difference is made of. The
// check counts among them: the program prepares its main window and reads ahead on the
// window's thread while the check runs, which can lengthen the check on a busy machine.
void PrintParts(const QList<StartupParts>& program, const QList<StartupParts>& window)
{
    std::printf("  the parts of a start, medians of the rounds (the program / the empty window, the difference):");
    double most = 0;
    int mostAt = 0;
    for (int k = 0; k < StartupParts::kCount; ++k) {
        QList<double> p, w;
        for (const StartupParts& parts : program)
            p << parts.seconds[k];
        for (const StartupParts& parts : window)
            w << parts.seconds[k];
        const double difference = Median(p) - Median(w);
        std::printf("%s %s %.1f / %.1f ms (%+.1f)", k == 0 ? "" : ";", StartupParts::kNames[k], Median(p) * 1e3, Median(w) * 1e3,
                    difference * 1e3);
        if (difference > most) {
            most = difference;
            mostAt = k;
        }
    }
    std::printf("\n  the most of the program's difference: %s, %.1f ms more than the empty window's\n",
                StartupParts::kNames[mostAt], most * 1e3);
}

// One backend the start-up is timed on: the program's data source and the bare program that
// speaks to it.
struct StartupBackend {
    QString name;
    QString source;
    QString bare;
};

// The program against an empty Qt main window after the same Argon2id check (the goal's
// comparison), and against the bare side doing the same work, on one backend and one display
// (`platform`), in interleaved rounds after one untimed start of each (the program's describing
// its first window for the bare side, and the files the sides load in the page cache for all).
// The order of the three starts turns each round. False when a start failed.
// A display the starts are timed on: Qt's platform plugin, and how the verdict names it.
struct StartupDisplay {
    QString platform;
    QString name;
};

bool TimeBackend(const StartupBackend& backend, int employees, int rounds, const QString& password, const QString& folder,
                 const StartupDisplay& display)
{
    const QString& platform = display.platform;
    const QString programFile = QCoreApplication::applicationDirPath() + QStringLiteral("/kestro_startup_program");
    const QString description =
        folder + QStringLiteral("/kestro-startup-bench-%1-%2-first-window.txt").arg(employees).arg(backend.name.toLower());
    const QStringList programArguments{backend.source, password};
    const QStringList sameWorkArguments{backend.source, password, description};
    const QStringList windowArguments{backend.source, password};

    // A first start does the day's once-a-day work (the update of open-ended absences, which
    // reads every absence), which the timed starts then skip: the described start comes after
    // it, so that the bare side does not run again what the program's timed starts do not.
    std::optional<StartupTime> p = TimeStartup(programFile, programArguments, platform);
    if (!p)
        return false;
    p = TimeStartup(programFile, programArguments + QStringList{QStringLiteral("--describe"), description}, platform);
    std::optional<StartupTime> b = TimeStartup(backend.bare, sameWorkArguments, platform);
    std::optional<StartupTime> w = TimeStartup(backend.bare, windowArguments, platform);
    if (!p || !w || !b)
        return false;
    // Each start counts whole, with its own Argon2id check: the check's time varies from one
    // process to the next, and a median of all starts' checks put in its place would hide a
    // start that was slower for it. The own work (less the check, and for the bare side less
    // its reading of the description) is shown beside.
    QList<double> wholePrograms, wholeBares, wholeWindows, programs, bares, windows, checks, programChecks, windowChecks;
    QList<double> programsBeforeMain, baresBeforeMain, afterPauses, afterCpus;
    QList<StartupParts> programParts, windowParts;
    // The processors this run may use, which the rounds' checks take in turn.
    QList<int> processors;
    if (cpu_set_t allowed; sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed))
                processors << cpu;
    }
    for (int round = 0; round < rounds; ++round) {
        const std::optional<int> processor =
            processors.isEmpty() ? std::nullopt : std::optional<int>(processors[round % processors.size()]);
        const std::function<bool()> starts[] = {
            [&] { return bool(p = TimeStartup(programFile, programArguments, platform, processor)); },
            [&] { return bool(w = TimeStartup(backend.bare, windowArguments, platform, processor)); },
            [&] { return bool(b = TimeStartup(backend.bare, sameWorkArguments, platform, processor)); },
        };
        for (int i = 0; i < 3; ++i)
            if (!starts[(round + i) % 3]())
                return false;
        wholePrograms << p->seconds;
        wholeWindows << w->seconds;
        wholeBares << b->seconds;
        programs << p->Own();
        bares << b->Own();
        windows << w->Own();
        checks << p->check << b->check << w->check;
        programChecks << p->check;
        windowChecks << w->check;
        programsBeforeMain << p->beforeMain;
        programParts << PartsOf(*p);
        windowParts << PartsOf(*w);
        if (p->afterShown) {
            afterPauses << p->afterShown->seconds;
            afterCpus << p->afterShown->cpuSeconds;
        }
        baresBeforeMain << b->beforeMain;
    }
    // The check's time falls into groups from one process to the next (here about 150, 180 and
    // 200 ms, by the processor it ran on), in shares that differ from side to side and run to
    // run: by medians, or means of the middle half, of each side's starts apart, a side that drew
    // the slower group more often moved the ratio by a tenth either way. The verdict takes each
    // round's program start over the empty window's started beside it, both whole with their own
    // checks made on the round's processor, and the median of those ratios.
    // Beside it, the same median over each side's own work, the check taken off: a check made
    // slow by a busy machine weighs on both starts of a round and draws the whole starts'
    // ratio towards 1. Its verdict sets the program's own work against the bare program's, which
    // does the same work; over the empty window's, which does none of it, it only shows how much
    // the program adds, and has no goal.
    QList<double> roundRatios, ownRatios, ownOverWindows;
    for (qsizetype i = 0; i < wholePrograms.size(); ++i) {
        roundRatios << wholePrograms[i] / wholeWindows[i];
        ownRatios << programs[i] / bares[i];
        ownOverWindows << programs[i] / windows[i];
    }
    const double ratio = Median(roundRatios);
    const double ownRatio = Median(ownRatios);
    const double program = InterquartileMean(wholePrograms);
    const double window = InterquartileMean(wholeWindows);
    std::printf("start-up to the first window, signed on, %s, %s, %d employees: program %.1f ms (%d shared objects), an empty "
                "Qt main window after the same Argon2id check %.1f ms (%d shared objects) (means of the middle half of the "
                "starts), median of the rounds' ratios %.2f %s; own work without the check over the bare program's %.2f %s, "
                "over the empty window's %.2f (no goal: the empty window does none of the program's work)\n",
                qPrintable(backend.name), qPrintable(display.name), employees, program * 1e3, p->objects, window * 1e3,
                w->objects, ratio, GoalVerdict(ratio, kStartupGoal).constData(), ownRatio,
                GoalVerdict(ownRatio, kStartupGoal).constData(), Median(ownOverWindows));
    std::printf("  ratio of the means of the middle half %.2f %s; medians of whole starts: program %.1f ms, empty window %.1f "
                "ms, ratio %.2f %s\n",
                program / window, GoalVerdict(program / window, kStartupGoal).constData(), Median(wholePrograms) * 1e3,
                Median(wholeWindows) * 1e3, Median(wholePrograms) / Median(wholeWindows),
                GoalVerdict(Median(wholePrograms) / Median(wholeWindows), kStartupGoal).constData());
    const double bareTime = InterquartileMean(wholeBares);
    std::printf("  means of the middle half of whole starts, each with its own check: bare doing the program's work in plain "
                "Qt %.1f ms (%d shared objects), the program %.2f times that %s\n",
                bareTime * 1e3, b->objects, program / bareTime, GoalVerdict(program / bareTime, kStartupGoal).constData());
    std::printf("  the Argon2id check: median %.1f ms (from %.1f to %.1f ms); means of the middle half: the program's %.1f ms, "
                "the empty window's %.1f ms; each round's checks on one processor, the rounds taking %lld in turn\n",
                Median(checks) * 1e3, *std::min_element(checks.begin(), checks.end()) * 1e3,
                *std::max_element(checks.begin(), checks.end()) * 1e3, InterquartileMean(programChecks) * 1e3,
                InterquartileMean(windowChecks) * 1e3, static_cast<long long>(processors.size()));
    if (!afterCpus.isEmpty()) {
        const double worstCpu = *std::max_element(afterCpus.begin(), afterCpus.end());
        std::printf("  the second after the first paint: the window's longest pause median %.1f ms, worst %.1f ms; the window "
                    "thread's own processor time in it median %.1f ms, worst %.1f ms (goal 50 ms: %s)\n",
                    Median(afterPauses) * 1e3, *std::max_element(afterPauses.begin(), afterPauses.end()) * 1e3,
                    Median(afterCpus) * 1e3, worstCpu * 1e3, worstCpu <= 0.05 ? "met" : "NOT met");
    }
    std::printf("  own work without the check: program %.1f ms, bare %.1f ms, empty window %.1f ms\n", Median(programs) * 1e3,
                Median(bares) * 1e3, Median(windows) * 1e3);
    // What the shared objects loaded before main() cost each side, apart.
    std::printf("  of which before main(): program %.1f ms, bare %.1f ms\n", Median(programsBeforeMain) * 1e3,
                Median(baresBeforeMain) * 1e3);
    PrintParts(programParts, windowParts);
    std::fflush(stdout);
    return true;
}

// An X server of the run's own, without a screen: Xvfb on a display number it finds free, which
// it tells on its standard output; DISPLAY then names it for the starts. It is asked to end
// (and so takes its lock file and socket away) when the run ends.
struct XvfbServer {
    QProcess process;
    ~XvfbServer()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

// Nothing when Xvfb is not installed or does not start.
std::unique_ptr<XvfbServer> StartXvfb()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return nullptr;
    auto server = std::make_unique<XvfbServer>();
    server->process.setStandardErrorFile(QProcess::nullDevice());
    server->process.start(xvfb,
                          {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray number;
    while (!number.endsWith('\n') && server->process.waitForReadyRead(10000))
        number += server->process.readAllStandardOutput();
    bool ok = false;
    number = number.trimmed();
    number.toInt(&ok);
    if (!ok)
        return nullptr;
    qputenv("DISPLAY", ":" + number);
    return server;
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
    // A start's Argon2id check varies by a quarter from one process to the next, and each start
    // counts with its own: over seven rounds the medians' ratio still moved by a tenth from run
    // to run of one build.
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Interleaved rounds (default 21)."),
                                          QStringLiteral("n"), QStringLiteral("21"));
    const QCommandLineOption displayOption(
        QStringLiteral("display"),
        QStringLiteral("The X display to time on besides offscreen: auto (the one DISPLAY names, else an Xvfb of the run's own "
                       "when Xvfb is installed) or none (default auto)."),
        QStringLiteral("auto|none"), QStringLiteral("auto"));
    parser.addOption(sizesOption);
    parser.addOption(roundsOption);
    parser.addOption(displayOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, kStartupBenchName, 2000);
    if (!run)
        return 1;
    const int rounds = std::max(parser.value(roundsOption).toInt(), 1);
    const QString password = QStringLiteral("BENCHPW");
    const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
    const QString folder = QCoreApplication::applicationDirPath();
    // Offscreen always; on an X display too, as people see the program start.
    std::vector<StartupDisplay> displays{{QStringLiteral("offscreen"), QStringLiteral("offscreen")}};
    std::unique_ptr<XvfbServer> xvfb;
    if (parser.value(displayOption) == QLatin1StringView("none")) {
        std::printf("offscreen only (--display none)\n");
    } else if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        displays.push_back({QStringLiteral("xcb"), QStringLiteral("X display %1").arg(qEnvironmentVariable("DISPLAY"))});
    } else if (xvfb = StartXvfb(); xvfb) {
        displays.push_back({QStringLiteral("xcb"), QStringLiteral("Xvfb %1").arg(qEnvironmentVariable("DISPLAY"))});
    } else {
        std::printf("no X display (DISPLAY is not set and Xvfb could not be started): offscreen only\n");
    }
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
            for (const StartupDisplay& display : displays)
                ok = TimeBackend(backend, sizes.employees, rounds, password, run->folder, display) && ok;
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
