// The sign-on's own pause on a large database: the program's start-up as a person meets it,
// its sign-on answered once the window has shown and made ready what it makes while a person
// types, and the longest pause of the window from the Login button to the sign-on's end (the
// password checked, and what the start-up reads meanwhile), with the processor time the
// window's thread itself spent in it (goal 50 ms). Each start is a session of its own (the
// bench run again as a new process), on SQLite, SQLite through the ODBC driver and, when
// KESTRO_TEST_PG names a server, PostgreSQL, at each size of --sizes; the median and the worst
// over --rounds sessions.

#include "BenchBackends.h"
#include "BenchSignOn.h"
#include "GenerateDatabase.h"
#include "PauseProbe.h"

#include "app/OrvaneApp.h"
#include "app/UserLoginDlg.h"
#include "framework/AppDatabase.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "programs/OrvaneStartup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMetaObject>
#include <QUuid>

#include <cstdio>
#include <optional>

namespace {

const QString kPassword = QStringLiteral("BENCHPW");

// The sign-on answered as the administrator once its window shows, the way a person answers
// it: after the window has shown and what it makes while a person types has been made (its
// own turn after the showing), then Login, the window's longest pause until the sign-on
// ends written to `pause`.
void SignOnAsAPerson(std::optional<Pause>* pause, int turnsShown = 0)
{
    QMetaObject::invokeMethod(
        qApp,
        [pause, turnsShown] {
            CUserLoginDlg* shown = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<CUserLoginDlg*>(w); dialog && dialog->isVisible())
                    shown = dialog;
            // Not shown yet, or shown only now: asked again on a later turn.
            if (!shown || turnsShown < 2) {
                SignOnAsAPerson(pause, shown ? turnsShown + 1 : 0);
                return;
            }
            shown->SetDlgItemText(IDC_LOGIN_USERID, QStringLiteral("ADMIN"));
            shown->SetDlgItemText(IDC_LOGIN_PASSWORD, kPassword);
            *pause = LongestPauseOf([shown] { shown->Click(IDOK); });
        },
        Qt::QueuedConnection);
}

// One session: the program started on `dataSource` and signed on. Prints
// "session sign-on: <seconds> <own seconds>".
int RunSession(const QString& dataSource)
{
    SetMessageResponder([](const QString& text, unsigned) {
        std::fprintf(stderr, "kestro_signon_bench: session: %s\n", qPrintable(text));
        return IDNO;
    });
    COrvaneApp app;
    COrvaneStartup startup(app, QStringLiteral("KestroSignOnBench-") + QUuid::createUuid().toString(QUuid::Id128));
    std::optional<Pause> pause;
    SignOnAsAPerson(&pause);
    if (!startup.InitInstance({QStringLiteral("orvane"), dataSource}) || !pause) {
        std::fprintf(stderr, "kestro_signon_bench: the program did not start on %s\n", qPrintable(dataSource));
        return 1;
    }
    std::printf("session sign-on: %.6f %.6f\n", pause->seconds, pause->cpuSeconds);
    std::fflush(stdout);
    return 0;
}

// The sessions on one backend; false when one did not sign on.
bool TimeSignOns(const QString& backend, const QString& dataSource, int employees, int rounds)
{
    QList<Pause> pauses;
    for (int round = 0; round < rounds; ++round) {
        const auto lines = RunBenchSession(dataSource, "session sign-on");
        if (!lines || lines->size() != 1 || lines->front().size() != 2) {
            std::fprintf(stderr, "kestro_signon_bench: %s: a session did not sign on\n", qPrintable(backend));
            return false;
        }
        pauses << Pause{lines->front()[0].toDouble(), lines->front()[1].toDouble()};
    }
    std::printf("%-10s %7d employees, %d sessions: the sign-on from Login to its end: %s\n", qPrintable(backend), employees,
                rounds, PauseVerdict(pauses).constData());
    std::fflush(stdout);
    return true;
}

int Main()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the sign-on's pause of the window on a large database."));
    parser.addHelpOption();
    const QCommandLineOption sessionOption(QStringLiteral("session-of"),
                                           QStringLiteral("Run one session on the data source (the rounds' own)."),
                                           QStringLiteral("source"));
    parser.addOption(sessionOption);
    const std::optional<BenchSizesRun> run =
        ParseSizesCommandLine(parser, "kestro_signon_bench", QStringLiteral("20000,200000"), 5);
    if (!run)
        return 1;
    if (parser.isSet(sessionOption))
        return RunSession(parser.value(sessionOption));
    const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
    bool ok = true;
    for (const int count : run->sizes) {
        BenchSizes sizes;
        sizes.employees = count;
        sizes.absences = count;
        const QString path = run->folder + QStringLiteral("/kestro-signon-bench-%1.sqlite").arg(count);
        GenerateAndDescribe(path, sizes, false);
        {
            CDatabase db;
            db.OpenSqliteFile(path);
            GiveAdminPassword(db, kPassword);
        }
        ok = TimeSignOns(QStringLiteral("SQLite"), path, count, run->rounds) && ok;
        if (const QString dsn = PrepareOdbcSource(run->folder, path); !dsn.isEmpty())
            ok = TimeSignOns(QStringLiteral("ODBC"), dsn, count, run->rounds) && ok;
        else
            std::printf("ODBC skipped: the SQLite ODBC driver is not installed\n");
        if (server.isEmpty()) {
            std::printf("PostgreSQL skipped: KESTRO_TEST_PG names no server\n");
            continue;
        }
        // The tables the sign-on and the start-up read rows of.
        const QString connection = PreparePostgres(server, path, sizes,
                                                   {QStringLiteral("[Users]"), QStringLiteral("[Employee]"),
                                                    QStringLiteral("[SystemParameters]"), QStringLiteral("[Installation]")},
                                                   QStringLiteral("signon"));
        {
            CDatabase db;
            db.OpenPostgres(connection);
            GiveAdminPassword(db, kPassword);
        }
        ok = TimeSignOns(QStringLiteral("PostgreSQL"), connection, count, run->rounds) && ok;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return Main();
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_signon_bench: %s\n", e.what());
        return 1;
    }
}
