// Start-up: from the start of the process to the first window shown and signed on, the
// program (Orvane's own start-up, kestro_startup_program, which links what the program links)
// against a bare Qt main window making the same Argon2id check of the administrator's password
// (kestro_startup_bare), each started afresh, in interleaved rounds. Both count the shared
// objects loaded by then. The time of a side runs from before the process is started to its
// "shown" line; the process's ending is outside it.

#include "BenchBackends.h"
#include "GenerateDatabase.h"
#include "platform/db/Database.h"
#include "session/PasswordHash.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <optional>
#include <time.h>

namespace {

constexpr char kStartupBenchName[] = "kestro_startup_bench";
// The program's start-up is to stay within this of the bare window making the same check.
constexpr double kStartupGoal = 1.2;

// The monotonic clock, which every process of the machine reads alike.
qint64 StartupClockNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct StartupTime {
    double seconds = 0;
    double beforeMain = 0; // of `seconds`, until main() began: loading the shared objects
    int objects = 0;
};

// Starts `program` with `arguments` and waits for its "shown" line; the process's end is
// awaited after the clock stops. Nothing when it fails.
std::optional<StartupTime> TimeStartup(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    const qint64 started = StartupClockNs();
    process.start(program, arguments);
    QByteArray line;
    while (!line.startsWith("shown")) {
        if (!process.canReadLine() && !process.waitForReadyRead(120000))
            break;
        if (process.canReadLine())
            line = process.readLine().trimmed();
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    process.waitForFinished(120000);
    if (!line.startsWith("shown") || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s did not start (exit code %d)\n", kStartupBenchName, qPrintable(program), process.exitCode());
        return std::nullopt;
    }
    const QList<QByteArray> words = line.split(' ');
    const qint64 atMain = words.value(2).toLongLong();
    return StartupTime{seconds, double(atMain - started) / 1e9, words.value(1).toInt()};
}

int StartupMain(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the start-up to the first window against a bare Qt window."));
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Interleaved rounds (default 7)."),
                                          QStringLiteral("n"), QStringLiteral("7"));
    parser.addOption(roundsOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, kStartupBenchName, 2000);
    if (!run)
        return 1;
    const int rounds = std::max(parser.value(roundsOption).toInt(), 1);
    const QString generated = run->folder + QStringLiteral("/kestro-startup-bench-%1.sqlite").arg(run->sizes.employees);
    GenerateAndDescribe(generated, run->sizes, false);
    // A copy of its own: the program writes to the file it opens.
    const QString path = run->folder + QStringLiteral("/kestro-startup-bench-%1-run.sqlite").arg(run->sizes.employees);
    if (!CopyBenchDatabase(kStartupBenchName, generated, {path}))
        return 1;
    const QString password = QStringLiteral("BENCHPW");
    {
        CDatabase db;
        db.OpenSqliteFile(path);
        db.ExecuteSQL(QStringLiteral("UPDATE [Users] SET [Password] = ? WHERE [Initials] = 'ADMIN'"), {HashPassword(password)});
    }
    const QString programFile = QCoreApplication::applicationDirPath() + QStringLiteral("/kestro_startup_program");
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/kestro_startup_bare");
    const QStringList programArguments{path, password};
    const QStringList bareArguments{path, password};

    // One untimed start of each first: the files the two load are in the page cache for both.
    std::optional<StartupTime> p = TimeStartup(programFile, programArguments);
    std::optional<StartupTime> b = TimeStartup(bare, bareArguments);
    if (!p || !b)
        return 1;
    QList<double> programs;
    QList<double> bares;
    QList<double> programsBeforeMain;
    QList<double> baresBeforeMain;
    for (int round = 0; round < rounds; ++round) {
        p = TimeStartup(programFile, programArguments);
        b = TimeStartup(bare, bareArguments);
        if (!p || !b)
            return 1;
        programs << p->seconds;
        bares << b->seconds;
        programsBeforeMain << p->beforeMain;
        baresBeforeMain << b->beforeMain;
    }
    const double program = Median(programs);
    const double bareTime = Median(bares);
    const double ratio = program / bareTime;
    std::printf("start-up to the first window, signed on: program %.1f ms (%d shared objects), bare Qt window with the "
                "same Argon2id check %.1f ms (%d shared objects), ratio %.2f %s\n",
                program * 1e3, p->objects, bareTime * 1e3, b->objects, ratio, GoalVerdict(ratio, kStartupGoal).constData());
    // What the shared objects loaded before main() cost each side, apart.
    std::printf("  of which before main(): program %.1f ms, bare %.1f ms\n", Median(programsBeforeMain) * 1e3,
                Median(baresBeforeMain) * 1e3);
    std::fflush(stdout);
    return 0;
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
