// The program's side of the start-up benchmark: Orvane's own start-up on the SQLite file,
// signing on as the administrator with the password when the sign-on asks. It links what the
// program links and no more (not the benchmarks' bare client code), so that the shared objects
// loaded before main() are the program's. Arguments: the SQLite file and the password. Writes
// "shown <shared objects loaded> <the monotonic clock's nanoseconds at main()>" on stdout once
// the first window's command has run, then ends.

#include "BenchSignOn.h"
#include "app/OrvaneApp.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "platform/db/DbException.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "programs/OrvaneStartup.h"

#include <QApplication>
#include <QMetaObject>
#include <QUuid>

#include <cstdio>
#include <cstdlib>
#include <link.h>
#include <time.h>

namespace {

constexpr char kStartupProgramName[] = "kestro_startup_program";

int LoadedObjects()
{
    int count = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* data) { return ++*static_cast<int*>(data), 0; }, &count);
    return count;
}

int RunStartup(int argc, char** argv, const QString& path, const QString& password, qint64 atMain)
{
    CApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestro Personnel"));
    // A message box met while starting means the start-up failed: said, and the run ends,
    // instead of waiting for a person.
    SetMessageResponder([](const QString& text, unsigned) -> int {
        std::fprintf(stderr, "%s: %s\n", kStartupProgramName, qPrintable(text));
        std::fflush(stderr);
        std::_Exit(1);
    });
    COrvaneApp app;
    COrvaneStartup startup(app, QStringLiteral("KestroStartupBench-") + QUuid::createUuid().toString(QUuid::Id128));
    SignOnWhenAsked(password);
    if (!startup.InitInstance({QStringLiteral("orvane"), path}))
        return 1;
    // Posted after the first window's command, which the start-up posted: it runs once that
    // window is open.
    QMetaObject::invokeMethod(
        qApp,
        [atMain] {
            std::printf("shown %d %lld\n", LoadedObjects(), static_cast<long long>(atMain));
            std::fflush(stdout);
            // The program may not end while the update of open-ended absences it began runs.
            WaitForOpenEndedAbsenceUpdate(60000);
            // Its question whether to exit is answered yes: the clock has stopped.
            SetMessageResponder([](const QString&, unsigned) { return int(IDYES); });
            QApplication::quit();
        },
        Qt::QueuedConnection);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 atMain = now.tv_sec * 1000000000LL + now.tv_nsec;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE PASSWORD\n", kStartupProgramName);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        return RunStartup(argc, argv, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), atMain);
    } catch (const CDBException& e) {
        std::fprintf(stderr, "%s: %s\n", kStartupProgramName, e.what());
        return 1;
    }
}
