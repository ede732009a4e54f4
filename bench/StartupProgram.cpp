// The program's side of the start-up benchmark: Orvane's own start-up on the database it is
// given (an SQLite file, an ODBC data source or a PostgreSQL connection string, as the program
// takes them), signing on as the administrator with the password when the sign-on asks. It
// links what the program links and no more (not the benchmarks' bare client code), so that the
// shared objects loaded before main() are the program's. Arguments: the database and the
// password, and --describe FILE to write there what the bare side is to build and run again
// (see StartupDescription.h). Says it has shown (StartupShown.h) once the first window's
// command has run and the main window has been painted with it, then watches the window's
// pauses for a second and says the longest, then ends.

#include "BenchSignOn.h"
#include "PauseProbe.h"
#include "StartupDescribe.h"
#include "StartupPainted.h"
#include "StartupShown.h"
#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "platform/db/ClientLibraries.h"
#include "platform/db/DbException.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "programs/OrvaneStartup.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMetaObject>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <thread>

namespace {

constexpr char kStartupProgramName[] = "kestro_startup_program";
// How long the work right after the first paint is watched, in milliseconds.
constexpr int kAfterShownMs = 1000;

std::atomic<qint64> g_checkNs{0}; // the time the Argon2id checks took
// The first check's beginning and the last one's end; the sign-on answered and the start-up's
// own work done are marked on the window's thread.
std::atomic<qint64> g_checkBeganNs{0};
std::atomic<qint64> g_checkEndedNs{0};
StartupMarks g_marks;

// The windows shown, as records: the sign-on window while it asks, the main window once the
// first window has shown, and the statements run until then.
class CFirstWindowDescription {
public:
    explicit CFirstWindowDescription(const QString& file) : m_file(file)
    {
        if (!m_file.isEmpty())
            TraceStatements();
    }
    // Posted before the sign-on is answered: it runs while the sign-on window asks.
    void DescribeSignOnWhenAsked()
    {
        if (m_file.isEmpty())
            return;
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (qobject_cast<CUserLoginDlg*>(w) && w->isVisible())
                        m_signOn = DescribeWindow(w, "signon");
                }
            },
            Qt::QueuedConnection);
    }
    bool Write()
    {
        if (m_file.isEmpty())
            return true;
        StopTracingStatements();
        QByteArray description = m_signOn;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow*>(w) && w->isVisible())
                description += DescribeWindow(w);
        }
        description += DescribeStatements();
        QFile out(m_file);
        if (m_signOn.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(description) != description.size()) {
            std::fprintf(stderr, "%s: the first window could not be described in %s\n", kStartupProgramName, qPrintable(m_file));
            return false;
        }
        return true;
    }

private:
    QString m_file;
    QByteArray m_signOn;
};

int RunStartup(int argc, char** argv, const QString& path, const QString& password, const QString& describe, qint64 atMain,
               const CClientLibraryPreload& preload)
{
    CFirstWindowDescription description(describe);
    CApplication qapp(argc, argv, CApplication::Fonts::LoadMeanwhile, [&preload] { preload.WaitUntilLoaded(); });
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
    description.DescribeSignOnWhenAsked();
    // Posted just before the answer, which runs right after it.
    QMetaObject::invokeMethod(
        qApp, [] { g_marks.signOnAnsweredNs = MonotonicNs(); }, Qt::QueuedConnection);
    SignOnWhenAsked(password);
    if (!startup.InitInstance({QStringLiteral("orvane"), path}))
        return 1;
    g_marks.startupDoneNs = MonotonicNs();
    // Posted after the first window's command, which the start-up posted: it runs once that
    // window is open, and says so once the main window has been painted with it.
    // The work right after the first paint is watched for a while (kAfterShownMs) before the
    // program ends: the window's longest pause in it and the processor time its thread spent
    // in that pause, said on a line of their own ("after <ns> <ns>").
    std::unique_ptr<CAfterNextPaint> painted;
    std::unique_ptr<CPauseProbe> afterShown;
    QMetaObject::invokeMethod(
        qApp,
        [atMain, &description, &painted, &startup, &afterShown] {
            g_marks.commandsRunNs = MonotonicNs();
            painted = std::make_unique<CAfterNextPaint>(startup.MainFrame(), [atMain, &description, &afterShown] {
                SayShown(atMain, g_checkNs.load());
                g_marks.checkBeganNs = g_checkBeganNs.load();
                g_marks.checkEndedNs = g_checkEndedNs.load();
                SayMarks(g_marks);
                afterShown = std::make_unique<CPauseProbe>();
                QTimer::singleShot(kAfterShownMs, qApp, [&description, &afterShown] {
                    const Pause longest = afterShown->Stop();
                    std::printf("after %lld %lld\n", static_cast<long long>(longest.seconds * 1e9),
                                static_cast<long long>(longest.cpuSeconds * 1e9));
                    std::fflush(stdout);
                    if (!description.Write())
                        std::_Exit(1);
                    // The program may not end while the update of open-ended absences it began runs.
                    WaitForOpenEndedAbsenceUpdate(60000);
                    // Its question whether to exit is answered yes: the clock has stopped.
                    SetMessageResponder([](const QString&, unsigned) { return int(IDYES); });
                    QApplication::quit();
                });
            });
        },
        Qt::QueuedConnection);
    return QApplication::exec();
}

} // namespace

// libsodium's check of a password against its stored hash, timed: the program's own calls bind
// to this one, which calls libsodium's. The check takes the same time on both sides but varies
// by a quarter from one process to the next, so the benchmark takes it apart.
using Verify = int (*)(const char*, const char*, unsigned long long);
// Looked up in main(), before any other thread: looked up at the first check, it waited for the
// loader's lock, which the preparation meanwhile takes as it loads Qt's plugins, and the program
// was charged for a wait of the benchmark's own making.
static Verify g_verify = nullptr;

extern "C" int crypto_pwhash_str_verify(const char* hash, const char* password, unsigned long long length)
{
    const CCheckOnRoundsProcessor processor;
    const qint64 started = MonotonicNs();
    const int result = g_verify ? g_verify(hash, password, length) : -1;
    const qint64 ended = MonotonicNs();
    g_checkNs += ended - started;
    qint64 none = 0;
    g_checkBeganNs.compare_exchange_strong(none, started);
    g_checkEndedNs = ended;
    return result;
}

int main(int argc, char** argv)
{
    const qint64 atMain = MonotonicNs();
    const bool describing = argc == 5 && std::strcmp(argv[3], "--describe") == 0;
    if (argc != 3 && !describing) {
        std::fprintf(stderr, "usage: %s FILE PASSWORD [--describe FILE]\n", kStartupProgramName);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_verify = reinterpret_cast<Verify>(dlsym(RTLD_NEXT, "crypto_pwhash_str_verify"));
    // As the program's main() does.
    const CClientLibraryPreload preload(QString::fromLocal8Bit(argv[1]));
    // The schema's definition, which the application's object needs first, read meanwhile.
    const std::jthread schema = COrvaneStartup::ReadSchemaMeanwhile();
    try {
        return RunStartup(argc, argv, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                          describing ? QString::fromLocal8Bit(argv[4]) : QString(), atMain, preload);
    } catch (const CDBException& e) {
        std::fprintf(stderr, "%s: %s\n", kStartupProgramName, e.what());
        return 1;
    }
}
