// Times the employee lookup window as a person uses it, on SQLite, on the same file through the
// SQLite ODBC driver (when installed) and on PostgreSQL (when KESTRO_TEST_PG names a server), at
// each size of --sizes, in interleaved rounds (TimeInTurns):
//   the tree page's fill (Refresh to the fill's end reaching the page) against the tree's own
//     statement read bare through the backend's client library, each row taken as the fill
//     takes it (the id and the leaver flag as numbers, the names copied, made into text a
//     batch of rows at a time), a small company's tree filled several times a turn;
//   the search of every employee, leavers included (Search to the list filled), against the
//     search's own statement read bare the same way;
//   the longest the window stops answering while the tree page is first shown and fills, its
//     "S" surname group opened as soon as it is there (a timer due every millisecond records
//     the longest gap between its ticks), each round on a lookup window of its own, the median
//     and the worst round each against the goal, beside the same loop's longest gap with
//     nothing to do, and the processor time the window's thread spent in the longest gap.
//   the search by a surname's first letters, "SM*" (alone with --search), on a connection opened
//     afresh and a window of its own each round, its first search and the same again, against the
//     statement read bare on a bare connection opened afresh; beside each, the window's longest
//     pause and the window thread's own processor time in it, which alone is held to the goal.
// It fails when a pair read other rows than each other, or another count than the employees.

#include "BareRows.h"
#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "employee/EmpSelect.h"
#include "employee/EmpSelectSheet.h"
#include "employee/EmpSelectView.h"
#include "employee/EmpTreeModel.h"
#include "employee/EmployeeLookupRules.h"
#include "employee/EmployeeSearchSql.h"
#include "employee/EmployeeWindows.h"
#include "employee/SearchEmployee.h"
#include "framework/AppDatabase.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/Database.h"
#include "platform/db/PgReader.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kLookupBenchName[] = "kestro_lookup_bench";
// The search and the tree fill are to stay within this of the bare read of the same rows.
constexpr double kLookupGoal = 1.5;
// The window may stop answering no longer than this while the tree fills.
constexpr double kStallGoalMs = 50;
// The tree is filled again in each turn until this many employees have been placed.
constexpr int kEmployeesFilledATurn = 20000;
// How long any one wait may take before the run is given up.
constexpr int kBoundMs = 600000;

class LookupBenchHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.path(); }
    QString CompanyName() const override { return QStringLiteral("Kestro Benchmark Ltd"); }
    QTemporaryDir dir;
};

// A lookup window opened as the main frame opens it, in a workspace of the bench's own.
CEmpSelectView* OpenLookup(QMdiArea& area)
{
    CEmpSelectView* view = CreateEmpSelectView(kLookupModeOpen, kEmployeeMaintenanceTitle, nullptr);
    QMdiSubWindow* frame = area.addSubWindow(view);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    view->OnInitialUpdate();
    frame->show();
    return view;
}

void CloseLookup(CEmpSelectView* view)
{
    delete view->parentWidget(); // the window's frame, and the window with it
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CEmpSelect& TreePage(CEmpSelectView* view)
{
    return view->GetSheet()->m_treePage;
}

// The longest gap between the ticks of a timer due every millisecond, from `begin` until `busy`
// says the work is over, and the most processor time the window's thread spent in one gap.
Pause LongestGap(const std::function<void()>& begin, const std::function<bool()>& busy)
{
    Pause longest;
    qint64 lastTick = 0;
    qint64 lastCpu = 0;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = ThreadCpuNs();
        longest.seconds = std::max(longest.seconds, double(now - lastTick) * 1e-9);
        longest.cpuSeconds = std::max(longest.cpuSeconds, double(cpu - lastCpu) * 1e-9);
        lastTick = now;
        lastCpu = cpu;
        if (!busy())
            loop.quit();
    });
    QTimer::singleShot(kBoundMs, &loop, &QEventLoop::quit);
    clock.start();
    lastCpu = ThreadCpuNs();
    tick.start();
    begin();
    loop.exec();
    return longest;
}

// The tree's rows taken as its fill takes them: the id and the leaver flag as whole numbers,
// the three names copied from the client library's buffer, made into text a batch at a time.
struct BareTreeRow {
    static constexpr int kBatchRows = 5000;
    std::string names;
    qint64 fold = 0;
    int column = 0;
    int inBatch = 0;
    void Null() { }
    void Whole(qint64 v) { fold += v; }
    void Fraction(double v) { fold += qint64(v); }
    void Text(const char* p, qsizetype n)
    {
        if (column == 0 || column == 4)
            fold += std::atoll(std::string(p, size_t(n)).c_str());
        else
            names.append(p, size_t(n));
    }
    void RowDone()
    {
        if (++inBatch == kBatchRows)
            BatchDone();
    }
    void BatchDone()
    {
        fold += QString::fromUtf8(names.data(), qsizetype(names.size())).size();
        names.clear();
        inBatch = 0;
    }
};

template <typename Rows>
qint64 BareTreeRows(Rows& rows)
{
    BareTreeRow row;
    qint64 count = 0;
    const int columns = rows.Columns();
    while (rows.Next()) {
        for (row.column = 0; row.column < columns; ++row.column)
            rows.Put(row.column, row);
        row.RowDone();
        ++count;
    }
    row.BatchDone();
    return row.fold > 0 ? count : -1;
}

// The tree's statement read bare through the bare connection of the program's `db`; the rows read.
qint64 BareTreeRead(CDatabase& db, const CSqlStatement& statement)
{
    const QString sql = db.Translate(statement.sql);
    const BareConnection& bare = BareConnection::Of(db);
    if (sqlite3* lite = bare.Sqlite()) {
        // The whole company: the tree of a user without a profile binds nothing, which is what
        // SQLite's bare rows take.
        if (!statement.params.isEmpty())
            return -1;
        BareSqliteRows rows(lite, sql.toUtf8());
        return BareTreeRows(rows);
    }
    if (PGconn* pg = bare.Pg()) {
        BarePgRows rows(pg, CPgReader::NumberPlaceholders(sql), statement.params);
        return BareTreeRows(rows);
    }
    SQLHDBC odbc = bare.Odbc();
    BareOdbcRows rows(odbc, sql.toUtf8(), BareOdbcInBlock(odbc), statement.params);
    return BareTreeRows(rows);
}

struct LookupBackend {
    QString name;
    QString dataSource;
};

bool LookupRun(const LookupBackend& backend, int employees, int rounds)
{
    CAppDatabase::CloseAll();
    CAppDatabase::SetDataSourceName(backend.dataSource);
    CDatabase* db = CAppDatabase::Get(false);
    if (!db)
        return false;
    Session().SetUserInitials(QStringLiteral("ADMIN"));
    if (!Session().Profile().LoadForUser(QStringLiteral("ADMIN"))) {
        std::fprintf(stderr, "%s: %s: cannot read ADMIN's profile\n", kLookupBenchName, qPrintable(backend.name));
        return false;
    }
    const CAccessFilter access = Session().AccessFilter();
    const CSqlStatement tree = BuildTreeFillStatement(access.sql, access.params);
    CEmployeeSearchCriteria everyone;
    everyone.includeLeavers = true;
    const CSqlStatement search =
        BuildEmployeeSearchStatement(everyone, 0, true, QDate::currentDate(), access.sql, access.params, db->Dialect());
    const BareConnection plain(*db);
    bool ok = true;

    QMdiArea area;
    area.resize(1024, 768);
    area.show();

    // The first showing of the tree page, each round on a window of its own: the longest
    // stall of the window against the same loop's with nothing to do. A person meets every
    // round, so the median and the worst round are each held to the goal; the idle loop's
    // show what the machine itself added.
    QList<double> stalls, idleStalls;
    QList<Pause> pauses;
    for (int round = 0; round < std::max(rounds, 3); ++round) {
        CEmpSelectView* view = OpenLookup(area);
        QCoreApplication::processEvents();
        // As a person looks for a name meanwhile: the surnames and their "S" group opened as
        // soon as the group is there.
        bool started = false;
        bool groupOpen = false;
        const auto openGroup = [&] {
            CEmpSelect& page = TreePage(view);
            const QModelIndex group = page.Model()->GroupIndex(CEmpTreeModel::SurnameRoot, QStringLiteral("S"));
            if (groupOpen || !group.isValid())
                return;
            page.Tree()->expand(page.Model()->RootIndex(CEmpTreeModel::SurnameRoot));
            page.Tree()->expand(group);
            groupOpen = true;
        };
        pauses << LongestGap(
            [&] {
                view->GetSheet()->SetActivePage(1);
                started = true;
            },
            [&] {
                if (started)
                    openGroup();
                return !started || TreePage(view).IsFilling();
            });
        stalls << pauses.back().seconds * 1e3;
        if (!TreePage(view).WaitForFill(kBoundMs) || TreePage(view).Model()->EmployeeCount() != employees) {
            std::fprintf(stderr, "%s: %s: the tree's first fill placed %d employees of %d\n", kLookupBenchName,
                         qPrintable(backend.name), TreePage(view).Model()->EmployeeCount(), employees);
            ok = false;
        }
        CloseLookup(view);
        QElapsedTimer idle;
        idleStalls << LongestGap([&] { idle.start(); }, [&] { return idle.elapsed() < 100; }).seconds * 1e3;
    }

    // The fill and the search against their bare reads, on one window whose tree has filled
    // once and whose search has run once (the connections open and warm on both sides).
    CEmpSelectView* view = OpenLookup(area);
    view->GetSheet()->SetActivePage(1);
    CEmpSelect& treePage = TreePage(view);
    if (!treePage.WaitForFill(kBoundMs))
        return false;
    qint64 bareTreeRows = BareTreeRead(*db, tree);
    int treeRows = 0;
    // A small company's fill takes a few milliseconds, within the noise of a clock on a shared
    // machine: each turn fills the tree as many times as it takes to place some tens of
    // thousands of employees, and the times are those of one fill.
    const int fillsATurn = std::max(1, kEmployeesFilledATurn / std::max(employees, 1));
    TurnTimes treeTimes = TimeInTurns(
        rounds,
        [&] {
            for (int k = 0; k < fillsATurn; ++k) {
                treePage.Click(CEmpSelect::IDC_REFRESH);
                ok = treePage.WaitForFill(kBoundMs) && ok;
            }
            treeRows = treePage.Model()->EmployeeCount();
        },
        [&] {
            for (int k = 0; k < fillsATurn; ++k)
                bareTreeRows = BareTreeRead(*db, tree);
        });
    treeTimes.program /= fillsATurn;
    treeTimes.bare /= fillsATurn;
    if (treeRows != employees || bareTreeRows != employees) {
        std::fprintf(stderr, "%s: %s: the tree placed %d employees, the bare read %lld, of %d\n", kLookupBenchName,
                     qPrintable(backend.name), treeRows, static_cast<long long>(bareTreeRows), employees);
        ok = false;
    }
    PrintTurns(backend.name, "tree fill", "bare read", treeTimes, size_t(employees), "an employee", kLookupGoal);

    view->GetSheet()->SetActivePage(0);
    CSearchEmployee& searchPage = view->GetSheet()->m_searchPage;
    CSearchSheetEmployee* criteria = searchPage.Criteria();
    criteria->SetActivePage(0);
    criteria->m_mainPage.SetDlgItemText(CSearchEmployeeMainPage::IDC_SURNAME, QString());
    criteria->m_mainPage.CheckDlgButton(CSearchEmployeeMainPage::IDC_LEAVERS, 1);
    searchPage.Click(CSearchEmployee::IDC_SEARCH);
    qint64 bareSearchRows = ReadBare(*db, search.sql, search.params).rows;
    // A search takes a millisecond or two, within the noise of a clock on a shared machine: each
    // turn runs it many times over, and the times are those of one search.
    constexpr int kSearchesATurn = 25;
    TurnTimes searchTimes = TimeInTurns(
        rounds,
        [&] {
            for (int k = 0; k < kSearchesATurn; ++k)
                searchPage.Click(CSearchEmployee::IDC_SEARCH);
        },
        [&] {
            for (int k = 0; k < kSearchesATurn; ++k)
                bareSearchRows = ReadBare(*db, search.sql, search.params).rows;
        });
    searchTimes.program /= kSearchesATurn;
    searchTimes.bare /= kSearchesATurn;
    // The search lists the first rows up to its limit; its statement reads one row more, to
    // learn that there are more.
    const int listed = searchPage.List()->GetItemCount();
    if (listed != std::min(employees, kSearchRowLimit) || bareSearchRows < listed || bareSearchRows > listed + 1) {
        std::fprintf(stderr, "%s: %s: the search listed %d employees, the bare read %lld rows, of %d\n", kLookupBenchName,
                     qPrintable(backend.name), listed, static_cast<long long>(bareSearchRows), employees);
        ok = false;
    }
    PrintTurns(backend.name, "search, every employee", "bare read", searchTimes, size_t(listed), "a listed row", kLookupGoal);
    CloseLookup(view);

    const double stall = Median(stalls), worst = *std::max_element(stalls.begin(), stalls.end());
    std::printf("  %-10s %-27s median %.1f ms (goal %.0f ms: %s), worst %.1f ms (goal %.0f ms: %s); the same loop with "
                "nothing to do: median %.1f ms, worst %.1f ms\n",
                qPrintable(backend.name), "tree first shown: longest stall", stall, kStallGoalMs,
                stall <= kStallGoalMs ? "met" : "NOT met", worst, kStallGoalMs, worst <= kStallGoalMs ? "met" : "NOT met",
                Median(idleStalls), *std::max_element(idleStalls.begin(), idleStalls.end()));
    QList<double> own;
    for (const Pause& pause : pauses)
        own << pause.cpuSeconds * 1e3;
    const double worstOwn = *std::max_element(own.begin(), own.end());
    std::printf("  %-10s %-27s the window thread's own processor time in it: median %.1f ms, worst %.1f ms (goal %.0f ms: "
                "%s)\n",
                qPrintable(backend.name), "", Median(own), worstOwn, kStallGoalMs, worstOwn <= kStallGoalMs ? "met" : "NOT met");
    std::fflush(stdout);
    Session().SignOff();
    return ok;
}

// The search a person makes by the first letters of a surname, "SM*" (one employee in sixty or
// so; at most the first 1,000 listed), in each round on a connection opened afresh and a lookup
// window of its own: the first search of the connection, then the same search again. Each
// against the same statement read bare, on a bare connection opened afresh, the first read of
// it and then again, the two sides taking turns (each first in every other round). Beside the
// times, the window's longest pause in each search and the window thread's own processor time
// in it, which alone is held to the goal of a pause: the clock's pause also holds what the
// machine did meanwhile.
bool SearchRun(const LookupBackend& backend, int rounds)
{
    const QString surname = QStringLiteral("SM*");
    struct Side {
        QList<double> seconds, own;
        QList<Pause> pauses;
    } programFirst, programLater;
    QList<double> bareFirst, bareLater;
    qint64 bareRows = -1;
    int listed = -1;
    bool ok = true;
    QMdiArea area;
    area.resize(1024, 768);
    area.show();
    for (int round = 0; round < std::max(rounds, 1) && ok; ++round) {
        CAppDatabase::CloseAll();
        CAppDatabase::SetDataSourceName(backend.dataSource);
        CDatabase* db = CAppDatabase::Get(false);
        if (!db || !db->IsOpen())
            return false;
        Session().SetUserInitials(QStringLiteral("ADMIN"));
        if (!Session().Profile().LoadForUser(QStringLiteral("ADMIN")))
            return false;
        const CAccessFilter access = Session().AccessFilter();
        CEmployeeSearchCriteria criteria;
        criteria.surname = surname;
        const CSqlStatement statement =
            BuildEmployeeSearchStatement(criteria, 0, true, QDate::currentDate(), access.sql, access.params, db->Dialect());
        const auto program = [&] {
            CEmpSelectView* view = OpenLookup(area);
            QCoreApplication::processEvents();
            CSearchEmployee& page = view->GetSheet()->m_searchPage;
            page.Criteria()->SetActivePage(0);
            page.Criteria()->m_mainPage.SetDlgItemText(CSearchEmployeeMainPage::IDC_SURNAME, surname);
            for (Side* side : {&programFirst, &programLater}) {
                QElapsedTimer clock;
                qint64 cpu = 0;
                side->pauses << LongestGap(
                    [&] {
                        cpu = ThreadCpuNs();
                        clock.start();
                        page.Click(CSearchEmployee::IDC_SEARCH);
                        side->seconds << double(clock.nsecsElapsed()) * 1e-9;
                        side->own << double(ThreadCpuNs() - cpu) * 1e-9;
                    },
                    [] { return false; });
            }
            listed = page.List()->GetItemCount();
            CloseLookup(view);
        };
        const auto bare = [&] {
            const BareConnection plain(*db);
            // On PostgreSQL the bare side's connection is otherwise the program's own, which
            // the program's turn may have warmed: the bare program opens one of its own, as the
            // program's is new each round (the server's new process reads its catalogue and
            // loads the text type's library at its first statement).
            PGconn* fresh = nullptr;
            if (plain.Pg()) {
                fresh = PQconnectdb(backend.dataSource.toUtf8().constData());
                if (PQstatus(fresh) != CONNECTION_OK) {
                    std::fprintf(stderr, "%s: %s: the bare connection could not be opened\n", kLookupBenchName,
                                 qPrintable(backend.name));
                    PQfinish(fresh);
                    ok = false;
                    return;
                }
            }
            for (QList<double>* times : {&bareFirst, &bareLater}) {
                QElapsedTimer clock;
                clock.start();
                bareRows = fresh ? ReadBareOnPg(fresh, *db, statement.sql, statement.params).rows
                                 : ReadBare(*db, statement.sql, statement.params).rows;
                *times << double(clock.nsecsElapsed()) * 1e-9;
            }
            PQfinish(fresh);
        };
        if (round % 2 == 0) {
            program();
            bare();
        } else {
            bare();
            program();
        }
        // The search lists the first rows up to its limit; its statement reads one row more, to
        // learn that there are more.
        if (listed <= 0 || listed != std::min<qint64>(bareRows, kSearchRowLimit)) {
            std::fprintf(stderr, "%s: %s: the search for %s listed %d employees, the bare read %lld rows\n", kLookupBenchName,
                         qPrintable(backend.name), qPrintable(surname), listed, static_cast<long long>(bareRows));
            ok = false;
        }
        Session().SignOff();
    }
    const auto print = [&](const char* which, const Side& side, const QList<double>& bareTimes) {
        const double program = Median(side.seconds), bareMedian = Median(bareTimes);
        const double ratio = bareMedian > 0 ? program / bareMedian : 0;
        std::printf("  %-10s %-27s %.1f ms (the window thread's own %.1f ms), bare read %.1f ms: %.2fx %s\n",
                    qPrintable(backend.name), which, program * 1e3, Median(side.own) * 1e3, bareMedian * 1e3, ratio,
                    GoalVerdict(ratio, kLookupGoal).constData());
        std::printf("  %-10s %-27s %s\n", qPrintable(backend.name), "", PauseVerdict(side.pauses).constData());
    };
    std::printf("  %-10s search %s: %d listed, medians of %d rounds on a connection opened afresh\n", qPrintable(backend.name),
                qPrintable(surname), listed, std::max(rounds, 1));
    print("search, first", programFirst, bareFirst);
    print("search, again", programLater, bareLater);
    std::fflush(stdout);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EndAtAnyMessage(kLookupBenchName);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption searchOnly(QStringLiteral("search"),
                                        QStringLiteral("Only the search by a surname's first letters, first and again."));
    parser.addOption(searchOnly);
    const std::optional<BenchSizesRun> run =
        ParseSizesCommandLine(parser, kLookupBenchName, QStringLiteral("2000,20000,200000"), 5);
    if (!run)
        return 1;
    LookupBenchHost host;
    CReportHost::Install(&host);
    const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
    bool ok = true;
    for (const int count : run->sizes) {
        BenchSizes sizes;
        sizes.employees = count;
        sizes.absences = count;
        const QString path = run->folder + QStringLiteral("/kestro-lookup-bench-%1.sqlite").arg(count);
        GenerateAndDescribe(path, sizes, false);
        std::vector<LookupBackend> backends{{QStringLiteral("SQLite"), path}};
        if (const QString dsn = PrepareOdbcSource(run->folder, path); !dsn.isEmpty())
            backends.push_back({QStringLiteral("ODBC"), dsn});
        else
            std::printf("ODBC skipped: the SQLite ODBC driver is not installed\n");
        if (!server.isEmpty())
            backends.push_back({QStringLiteral("PostgreSQL"),
                                PreparePostgres(server, path, sizes, {QStringLiteral("[Employee]")}, QStringLiteral("lookup"))});
        else
            std::printf("PostgreSQL skipped: KESTRO_TEST_PG names no server\n");
        std::printf("%d employees, median of %d interleaved rounds:\n", count, run->rounds);
        for (const LookupBackend& b : backends) {
            if (!parser.isSet(searchOnly))
                ok = LookupRun(b, count, run->rounds) && ok;
            ok = SearchRun(b, run->rounds) && ok;
        }
    }
    CReportHost::Install(nullptr);
    CAppDatabase::CloseAll();
    return ok ? 0 : 1;
}
