// Times Kestro Answers' query grid filling from a long result: the grid's run of a query over
// every employee (the number, the names, the date of birth, the department and the yes/no sex
// by its dictionary texts) against the same statement read bare through each backend's client
// API (SQLite's library, the ODBC API with bound columns fetched in blocks, libpq in single-row
// mode when KESTRO_TEST_PG names a server), where the bare side too turns every cell into the
// text the grid shows, keeps it and shows it in a plain table view of the grid's size, painted
// as the grid is painted. Interleaved rounds on the grid's own connection, opened and
// warm before the clock, at each size of --sizes (default 20000,200000); prints the medians,
// the ratio and the cost of each row, and fails when the two sides disagree on a cell.
// With --cold each round is a session of its own (the bench run again as a new process): its
// first query, which opens the grid's connection as the program's first query does, and a later
// one, against a bare program's session (a new process too) that opens its own connection
// through the client API inside its first query's clock and reads the same statement twice as
// the bare side above reads it; each of the program's two held to 1.5 times the bare one's, and
// when each first showed rows in the grid. Either way the grid runs its query as Run Query does, with the status bar's progress,
// and the window's longest pause while it runs is printed beside the verdict, its median and
// its worst, each held to 50 ms (without --cold, from rounds of the grid's own after the timed
// ones, the probe's own turns kept out of the clock). After the interleaved rounds, what a person
// does next with the long result in Kestro Answers' window, through its commands, is timed as the
// window's pauses: Delete Column(s), a field added back, New Query and Open Template.

#include "BareRows.h"
#include "BenchBackends.h"
#include "GenerateDatabase.h"
#include "PauseProbe.h"
#include "QuilloBenchColumns.h"

#include "framework/AppDatabase.h"
#include "framework/DateText.h"
#include "framework/ProgressStatusBar.h"
#include "platform/db/Database.h"
#include "platform/db/OdbcReader.h"
#include "platform/db/PgReader.h"
#include "platform/db/SqliteReader.h"
#include "platform/ui/AwayFromWindow.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/HeapRoom.h"
#include "platform/ui/MessageBox.h"
#include "quillo/FieldView.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "quillo/QueryBuilder.h"
#include "quillo/QueryRights.h"
#include "quillo/QueryTemplate.h"
#include "session/Session.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The grid's filling is to stay within this of the bare read, at every size.
constexpr double kQuilloGridGoal = 1.5;

// The bare side's result: every cell's text, kept, row after row.
struct QuilloBareCells {
    std::deque<QString> cells;
    qint64 rows = 0;
};

// The yes/no column's cell as the grid shows it: "1"/"t" its true text, "0"/"f" its false text.
QString QuilloBareYesNo(const char* p, qsizetype n, const QString& yes, const QString& no)
{
    if (n == 1 && (p[0] == '1' || p[0] == 't'))
        return yes;
    if (n == 1 && (p[0] == '0' || p[0] == 'f'))
        return no;
    return QString::fromUtf8(p, n);
}

// Equal texts of a column kept once, as a grid of many rows keeps them: a text met before is
// shared; a column whose values hardly repeat (a name, a date) stops looking once that shows.
struct QuilloBareShared {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> seen;
    int hits = 0;
    bool off = false;

    // `date`: a stored date, kept in the user's short date form as the grid shows it.
    QString Take(const char* p, qsizetype n, qint64 row, bool date)
    {
        if (row == 1024 && hits * 10 < row)
            off = true;
        QString text;
        if (!off) {
            if (const auto it = seen.find(std::string_view(p, size_t(n))); it != seen.end()) {
                ++hits;
                return it->second;
            }
        }
        RowText::Decode(p, n, text);
        if (date)
            text = DbDateToDisplay(text);
        if (!off && seen.size() < 4096)
            seen.emplace(std::string(p, size_t(n)), text);
        return text;
    }
};

// The cells of one row as the grid keeps them: yes/no by its texts, numbers in decimal, text
// decoded as every reader decodes it.
struct QuilloBareSink {
    QuilloBareCells& out;
    const QString& yes;
    const QString& no;
    std::vector<QuilloBareShared> shared;
    int column = 0;
    void Null() { out.cells.emplace_back(); }
    void Whole(qint64 v) { out.cells.push_back(column == kQuilloBenchYesNo ? (v ? yes : no) : QString::number(v)); }
    void Fraction(double v) { out.cells.push_back(QString::number(v, 'g', QLocale::FloatingPointShortest)); }
    void Text(const char* p, qsizetype n)
    {
        if (column == kQuilloBenchYesNo)
            out.cells.push_back(QuilloBareYesNo(p, n, yes, no));
        else
            out.cells.push_back(shared[size_t(column)].Take(p, n, out.rows, column == kQuilloBenchDate));
    }
};

// Every cell of every row through one of the shared bare readers (SQLite's library, the ODBC
// API with columns bound by their kinds and fetched in blocks as the grid's reader does, libpq
// in single-row mode), into the kept cells.
template <typename Rows>
void QuilloBareRows(Rows& rows, QuilloBareCells& out, const QString& yes, const QString& no)
{
    const int columns = rows.Columns();
    QuilloBareSink sink{out, yes, no, std::vector<QuilloBareShared>(size_t(columns))};
    while (rows.Next()) {
        for (sink.column = 0; sink.column < columns; ++sink.column)
            rows.Put(sink.column, sink);
        ++out.rows;
    }
}

// The statement read bare on the bare connection of `db`, every cell's text kept. The access filter of ADMIN without
// a profile binds nothing, so the statement has no values.
QuilloBareCells QuilloReadBare(CDatabase& db, const QString& sql)
{
    static const QString yes = QString::fromLatin1(kQuilloBenchColumns[kQuilloBenchYesNo].trueText);
    static const QString no = QString::fromLatin1(kQuilloBenchColumns[kQuilloBenchYesNo].falseText);
    QuilloBareCells out;
    const QString translated = db.Translate(sql);
    const BareConnection& bare = BareConnection::Of(db);
    if (sqlite3* lite = bare.Sqlite()) {
        BareSqliteRows rows(lite, translated.toUtf8());
        QuilloBareRows(rows, out, yes, no);
    } else if (PGconn* pg = bare.Pg()) {
        BarePgRows rows(pg, CPgReader::NumberPlaceholders(translated));
        QuilloBareRows(rows, out, yes, no);
    } else {
        SQLHDBC odbc = bare.Odbc();
        BareOdbcRows rows(odbc, translated.toUtf8(), BareOdbcInBlock(odbc));
        QuilloBareRows(rows, out, yes, no);
    }
    return out;
}

struct QuilloBenchBackend {
    QString name;
    QString dataSource;
};

// The bare side's grid: a plain table view's model over the cells the bare side read, so that
// the bare side too shows its rows and paints them as the grid does.
class QuilloBareModel : public QAbstractTableModel {
public:
    explicit QuilloBareModel(int columns) : m_columns(columns) { }
    // The cells shown from now on; none lets the last ones go.
    void Show(const QuilloBareCells* cells)
    {
        beginResetModel();
        m_cells = cells;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() || !m_cells ? 0 : int(m_cells->rows); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_cells)
            return {};
        return m_cells->cells[size_t(index.row()) * size_t(m_columns) + size_t(index.column())];
    }

private:
    int m_columns;
    const QuilloBareCells* m_cells = nullptr;
};

// The bench's query as a person makes it in Kestro Answers: the fields of kQuilloBenchColumns as
// the shipped dictionary words them, their tables added, each field double-clicked in turn.
const char kQuilloBenchDictionary[] = "N N 1.-/-.[KeyFields].Key Fields.[Employee].[empid].Employee ID\n"
                                      "T N 2.-/-.[KeyFields].Key Fields.[Employee].[Surname].Surname\n"
                                      "T N 3.-/-.[KeyFields].Key Fields.[Employee].[Firstname].First Name\n"
                                      "T N 5.-/-.[KeyFields].Key Fields.[Employee].[DeptCode].Department\n"
                                      "D N 3.-/-.[Personal].Personal Details.[Employee].[dob].Date of Birth\n"
                                      "N N 4.Male/Female.[Personal].Personal Details.[Employee].[sex].Sex\n";
struct QuilloBenchField {
    const char* table;
    const char* caption;
};
constexpr QuilloBenchField kQuilloBenchFields[] = {{"[KeyFields]", "Employee ID"}, {"[KeyFields]", "Surname"},
                                                   {"[KeyFields]", "First Name"},  {"[Personal]", "Date of Birth"},
                                                   {"[KeyFields]", "Department"},  {"[Personal]", "Sex"}};

// A double-click on a field of its table's window; false when the window or the field is not there.
bool ChooseQuilloField(quillo::CMainFrame& frame, const QuilloBenchField& field)
{
    quillo::CTableWnd* window = frame.GetFieldView()->FindTableWindow(QString::fromLatin1(field.table));
    const auto found =
        window ? window->List()->findItems(QString::fromLatin1(field.caption), Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (found.isEmpty())
        return false;
    window->List()->setCurrentItem(found[0]);
    emit window->List()->itemDoubleClicked(found[0]);
    return true;
}

// Open Template as a person uses it: the command, then, once the chooser shows, the template's
// name typed and OK pressed. The chooser is answered from a turn of its own modal loop (a
// timer of its own there could wait behind the chooser's listing of its folder). `chooser`: the
// window's longest pause until OK is pressed; `loaded`: its longest after (the template
// loaded). False when no chooser showed.
bool OpenTemplateAsAPerson(quillo::CMainFrame& frame, const QString& path, Pause* chooser, Pause* loaded)
{
    bool answered = false;
    CPauseProbe probe([&](const Pause& pause) {
        Pause& longest = answered ? *loaded : *chooser;
        longest.seconds = std::max(longest.seconds, pause.seconds);
        longest.cpuSeconds = std::max(longest.cpuSeconds, pause.cpuSeconds);
        if (answered)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = dynamic_cast<CFileChooserDlg*>(w); dialog && dialog->isVisible()) {
                dialog->SetPathName(path);
                answered = true;
                dialog->Click(IDOK);
                return;
            }
        }
    });
    frame.Action(quillo::ID_OPEN_TEMPLATE)->trigger();
    QApplication::processEvents();
    probe.Stop();
    return answered;
}

// What a person does next with a long result in Kestro Answers' window, each timed as the pauses
// of the window: Delete Column(s) on one column, the field added back by a double-click, New, and
// Open Template over the result (the chooser's opening, and the template loaded once OK is
// pressed). The query is made and run as a person runs it, through the window's commands.
void TimeCommandsOverAResult(const QuilloBenchBackend& backend, int employees)
{
    QTemporaryDir dir;
    const QString dictionary = dir.filePath(QStringLiteral("newdict.txt"));
    const QString saved = dir.filePath(QStringLiteral("staff.tpl"));
    {
        QFile file(dictionary);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(kQuilloBenchDictionary);
    }
    quillo::CMainFrame frame(dictionary, quillo::CQueryRights::ForSignedOnUser());
    frame.resize(1280, 800);
    frame.show();
    frame.GetFieldView()->SetScreenWidth(1280);
    frame.OnInitialUpdate();
    quillo::CQueryGrid& grid = *frame.GetGridView()->Grid();
    const auto makeQuery = [&] {
        CModalDriver::Push([](CDialog& dialog) {
            auto* list = dialog.Item<QListWidget>(quillo::CInsertTablesDlg::IDC_TABLES);
            for (const char* caption : {"Key Fields", "Personal Details"})
                for (QListWidgetItem* item :
                     list ? list->findItems(QString::fromLatin1(caption), Qt::MatchExactly) : QList<QListWidgetItem*>()) {
                    list->setCurrentItem(item);
                    emit list->itemDoubleClicked(item);
                }
            dialog.Click(quillo::CInsertTablesDlg::IDC_FINISH);
        });
        frame.ExecuteCommand(quillo::ID_ADD_TABLES);
        CModalDriver::Clear();
        for (const QuilloBenchField& field : kQuilloBenchFields)
            if (!ChooseQuilloField(frame, field))
                return false;
        return true;
    };
    const auto run = [&] {
        frame.ExecuteCommand(quillo::ID_RUN_QUERY);
        QApplication::processEvents();
        return grid.ResultRowCount() == employees;
    };
    if (!makeQuery() || !run() || !quillo::SaveQueryTemplate(grid, saved)) {
        std::fprintf(stderr, "kestro_quillo_bench: %s: the query could not be made in Kestro Answers' window\n",
                     qPrintable(backend.name));
        return;
    }
    // The third field's column (the grid's columns count from 0).
    constexpr int kTaken = 2;
    grid.clearSelection();
    grid.setCurrentCell(0, kTaken, QItemSelectionModel::NoUpdate);
    const Pause removed = LongestPauseOf([&] {
        frame.ExecuteCommand(quillo::ID_DELETE_COLUMNS);
        QApplication::processEvents();
    });
    grid.clearSelection();
    bool addedBack = false;
    const Pause added = LongestPauseOf([&] {
        addedBack = ChooseQuilloField(frame, kQuilloBenchFields[kTaken]);
        QApplication::processEvents();
    });
    if (!addedBack || grid.GetColCount() != int(std::size(kQuilloBenchFields))) {
        std::fprintf(stderr, "kestro_quillo_bench: %s: Delete Column(s) did not give the field back to its table's window\n",
                     qPrintable(backend.name));
        return;
    }
    const Pause emptied = LongestPauseOf([&] {
        frame.ExecuteCommand(quillo::ID_NEW_QUERY);
        QApplication::processEvents();
    });
    // Open Template over a result: the saved query opened and run again first.
    Pause chooser, loaded;
    if (!OpenTemplateAsAPerson(frame, saved, &chooser, &loaded) || grid.GetColCount() != int(std::size(kQuilloBenchFields))
        || !run()) {
        std::fprintf(stderr, "kestro_quillo_bench: %s: the saved template could not be opened and run\n",
                     qPrintable(backend.name));
        return;
    }
    chooser = loaded = Pause();
    const bool answered = OpenTemplateAsAPerson(frame, saved, &chooser, &loaded);
    const bool reopened = answered && grid.GetColCount() == int(std::size(kQuilloBenchFields)) && grid.ResultRowCount() == 0;
    std::printf("%-10s %7d rows in Kestro Answers' window: Delete Column(s) %s; a field added as a column %s; New Query %s; "
                "Open Template over the result: the chooser's opening %s; the template loaded once OK is pressed %s%s\n",
                qPrintable(backend.name), employees, PauseVerdict({removed}).constData(), PauseVerdict({added}).constData(),
                PauseVerdict({emptied}).constData(), PauseVerdict({chooser}).constData(), PauseVerdict({loaded}).constData(),
                reopened ? "" : " (THE TEMPLATE DID NOT REPLACE THE RESULT)");
    std::fflush(stdout);
}

// One backend at one size: the grid against the bare read, interleaved; false when they differ.
bool QuilloBenchRun(const QuilloBenchBackend& backend, int employees, int rounds)
{
    CAppDatabase::CloseAll();
    CAppDatabase::SetDataSourceName(backend.dataSource);
    Session().SetUserInitials(QStringLiteral("ADMIN"));
    if (!Session().Profile().LoadForUser(QStringLiteral("ADMIN"))) {
        std::fprintf(stderr, "kestro_quillo_bench: %s: cannot read ADMIN's profile\n", qPrintable(backend.name));
        return false;
    }
    quillo::CQueryGrid grid;
    grid.resize(1000, 700);
    grid.show();
    const quillo::CQueryStatement st = AddQuilloBenchQuery(grid);
    if (!st.error.isEmpty() || !st.params.isEmpty()) {
        std::fprintf(stderr, "kestro_quillo_bench: %s: %s\n", qPrintable(backend.name), qPrintable(st.error));
        return false;
    }
    // The grid's connection open before the clock; both sides warm in TimeInTurns' untimed
    // first turns (the pages in the caches).
    if (!grid.RunQuery())
        return false;
    QApplication::processEvents();
    const BareConnection plain(*grid.QueryDatabase());
    QuilloBareCells bare;
    // The bare side shows its cells in a plain table view of the grid's size, painted as the
    // grid is painted.
    QuilloBareModel bareModel(grid.GetColCount());
    QTableView bareView;
    bareView.setModel(&bareModel);
    // Rows of the grid's height, so that the same number of rows is in view and painted.
    bareView.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    bareView.verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    bareView.resize(grid.size());
    bareView.show();
    QApplication::processEvents();
    // The previous result goes inside the clock on both sides, before the new one is read, as
    // the grid lets its rows go before it runs the query. Each side first in every other round.
    // The program's side runs as Run Query does, with the status bar's progress.
    QMainWindow window;
    auto* status = new CProgressStatusBar(&window);
    window.setStatusBar(status);
    window.show();
    const auto runQuery = [&] {
        grid.RunQuery(status);
        QApplication::processEvents();
    };
    // What either side left for the window to do after its turn (a view laid out and painted
    // once more) is done before the next turn, outside the clock: otherwise it falls into the
    // other side's turn every other round.
    const auto settle = [] { QApplication::processEvents(QEventLoop::AllEvents, 50); };
    const TurnTimes times = TimeInTurns(
        rounds, runQuery,
        [&] {
            bareModel.Show(nullptr);
            bare = QuilloBareCells();
            bare = QuilloReadBare(*grid.QueryDatabase(), st.sql);
            bareModel.Show(&bare);
            QApplication::processEvents();
        },
        settle);
    // The window's pauses are looked at from its own event loop, in rounds of their own: the
    // probe turns the loop without a stop, a thread's worth of processor time that the
    // window does not spend in a person's use and that a busy machine would take from the reader.
    QList<Pause> pauses;
    for (int round = 0; round < rounds; ++round) {
        settle();
        pauses << LongestPauseOf(runQuery);
    }
    bool ok = grid.ResultRowCount() == bare.rows && bare.rows == employees;
    const int n = grid.GetColCount();
    for (int r = 0; ok && r < grid.ResultRowCount(); ++r) {
        for (int c = 0; c < n; ++c) {
            if (grid.ResultText(r, c + 1) != bare.cells[size_t(r) * size_t(n) + size_t(c)]) {
                std::fprintf(stderr, "kestro_quillo_bench: %s: row %d column %d: grid \"%s\", bare \"%s\"\n",
                             qPrintable(backend.name), r, c, qPrintable(grid.ResultText(r, c + 1)),
                             qPrintable(bare.cells[size_t(r) * size_t(n) + size_t(c)]));
                ok = false;
                break;
            }
        }
    }
    if (grid.ResultRowCount() != bare.rows)
        std::fprintf(stderr, "kestro_quillo_bench: %s: the grid has %d rows, the bare read %lld\n", qPrintable(backend.name),
                     grid.ResultRowCount(), bare.rows);
    const double ours = times.program;
    const double bareTime = times.bare;
    std::printf("%-10s %7d rows: median of %d interleaved rounds: grid fill %.1f ms (%.2f us a row), bare read %.1f ms "
                "(%.2f us a row), ratio %.2f %s; %s\n",
                qPrintable(backend.name), grid.ResultRowCount(), rounds, ours * 1e3, ours * 1e6 / qMax(1, grid.ResultRowCount()),
                bareTime * 1e3, bareTime * 1e6 / double(qMax<qint64>(1, bare.rows)), ours / bareTime,
                GoalVerdict(ours / bareTime, kQuilloGridGoal).constData(), PauseVerdict(pauses).constData());
    std::fflush(stdout);

    if (ok)
        TimeCommandsOverAResult(backend, employees);
    Session().SignOff();
    return ok;
}

// One session of Kestro Answers, the bench run again as a process of its own on `dataSource`:
// the grid's query run as its first of the session (its connection opened by it, as the first
// query opens it) and then again, each with the status bar's progress as Run Query shows it, a
// line each with its time.
int RunSession(const QString& dataSource)
{
    CAppDatabase::SetDataSourceName(dataSource);
    Session().SetUserInitials(QStringLiteral("ADMIN"));
    if (!Session().Profile().LoadForUser(QStringLiteral("ADMIN")))
        return 1;
    QMainWindow window;
    auto* grid = new quillo::CQueryGrid;
    window.setCentralWidget(grid);
    auto* progress = new CProgressStatusBar(&window);
    window.setStatusBar(progress);
    window.resize(1000, 760);
    window.show();
    for (const QuilloBenchColumn& c : kQuilloBenchColumns)
        grid->AddColumn(QuilloBenchEntry(c));
    QApplication::processEvents();
    // What the start-up does once the main window has shown, which a person's first query
    // never comes before: the room made ready in the window's heap and the reader's.
    quillo::CQueryGrid::MakeRoomForQueries();
    HeapRoom::WaitUntilReady();
    RunAwayFromWindowOnKeptThread([] {});
    for (int query = 0; query < 2; ++query) {
        QElapsedTimer clock;
        clock.start();
        // When a person first sees rows: the first turn of the window with rows in the grid.
        qint64 firstRows = -1;
        CPauseProbe probe([&](const Pause&) {
            if (firstRows < 0 && grid->ResultRowCount() > 0)
                firstRows = clock.nsecsElapsed();
        });
        const bool ran = grid->RunQuery(progress);
        QApplication::processEvents();
        const Pause pause = probe.Stop();
        if (!ran)
            return 1;
        const qint64 whole = clock.nsecsElapsed();
        std::printf("session query %d: %.6f %d %.6f %.6f %.6f\n", query, double(whole) * 1e-9, grid->ResultRowCount(),
                    pause.seconds, pause.cpuSeconds, double(firstRows < 0 ? whole : firstRows) * 1e-9);
        std::fflush(stdout);
    }
    Session().SignOff();
    CAppDatabase::CloseAll();
    return 0;
}

// Where a bare program reads what the grid reads: the file the grid's connection opens (an ODBC
// data source's grid opens its SQLite file itself) and as much of it mapped, or the PostgreSQL
// server's connection string; the statement in the client library's own words.
struct QuilloBareTarget {
    QString kind; // "sqlite" or "pg"
    QString where;
    QString sql;
    qint64 mapped = 0;
};

// Found through a grid of the bench's columns and its connection, in this process, before any
// session is timed. Nothing when the grid's connection is neither.
std::optional<QuilloBareTarget> FindQuilloBareTarget(const QuilloBenchBackend& backend)
{
    CAppDatabase::CloseAll();
    CAppDatabase::SetDataSourceName(backend.dataSource);
    Session().SetUserInitials(QStringLiteral("ADMIN"));
    if (!Session().Profile().LoadForUser(QStringLiteral("ADMIN")))
        return std::nullopt;
    std::optional<QuilloBareTarget> target;
    {
        quillo::CQueryGrid grid;
        const quillo::CQueryStatement st = AddQuilloBenchQuery(grid);
        CDatabase* db = st.error.isEmpty() && st.params.isEmpty() ? grid.QueryDatabase() : nullptr;
        if (sqlite3* lite = db ? SqliteHandleOf(db->Handle()) : nullptr) {
            sqlite3_int64 mapped = 0;
            sqlite3_file_control(lite, "main", SQLITE_FCNTL_MMAP_SIZE, &mapped);
            const char* file = sqlite3_db_filename(lite, "main");
            target =
                QuilloBareTarget{QStringLiteral("sqlite"), QString::fromUtf8(file ? file : ""), db->Translate(st.sql), mapped};
        } else if (db && PgHandleOf(db->Handle())) {
            target = QuilloBareTarget{QStringLiteral("pg"), backend.dataSource,
                                      QString::fromUtf8(CPgReader::NumberPlaceholders(db->Translate(st.sql))), 0};
        }
    }
    Session().SignOff();
    CAppDatabase::CloseAll();
    return target;
}

// One bare program's session, a process of its own: a plain table view of the grid's size in a
// window of the program's session's size, then the statement read twice, each time every cell's
// text kept and shown as the bare side above does, the last result let go inside the clock; its
// connection, opened through the client API, opened inside the first read's clock, as the grid
// opens its own at a session's first query. A line each: "bare query <n>: <seconds> <rows>".
int RunBareSession(const QString& kind, const QString& where, const QString& sql, qint64 mapped)
{
    static const QString yes = QString::fromLatin1(kQuilloBenchColumns[kQuilloBenchYesNo].trueText);
    static const QString no = QString::fromLatin1(kQuilloBenchColumns[kQuilloBenchYesNo].falseText);
    int rowHeight = 0;
    {
        quillo::CQueryGrid grid;
        rowHeight = grid.verticalHeader()->defaultSectionSize();
    }
    QMainWindow window;
    QuilloBareModel model(int(std::size(kQuilloBenchColumns)));
    auto* view = new QTableView;
    view->setModel(&model);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    window.setCentralWidget(view);
    window.resize(1000, 760);
    window.show();
    QApplication::processEvents();
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    const auto close = qScopeGuard([&] {
        sqlite3_close(lite);
        if (pg)
            PQfinish(pg);
    });
    QuilloBareCells cells;
    const QByteArray statement = sql.toUtf8();
    for (int query = 0; query < 2; ++query) {
        QElapsedTimer clock;
        clock.start();
        model.Show(nullptr);
        cells = QuilloBareCells();
        if (kind == QLatin1StringView("sqlite")) {
            if (!lite) {
                if (sqlite3_open_v2(where.toUtf8().constData(), &lite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                    return 1;
                SetSqlitePageCache(lite);
                sqlite3_exec(lite, QByteArray("PRAGMA mmap_size=" + QByteArray::number(mapped)).constData(), nullptr, nullptr,
                             nullptr);
            }
            BareSqliteRows rows(lite, statement);
            QuilloBareRows(rows, cells, yes, no);
        } else {
            if (!pg) {
                pg = PQconnectdb(where.toUtf8().constData());
                if (PQstatus(pg) != CONNECTION_OK || PQsetClientEncoding(pg, "UTF8") != 0)
                    return 1;
            }
            BarePgRows rows(pg, statement);
            QuilloBareRows(rows, cells, yes, no);
        }
        model.Show(&cells);
        QApplication::processEvents();
        std::printf("bare query %d: %.6f %lld\n", query, double(clock.nsecsElapsed()) * 1e-9, cells.rows);
        std::fflush(stdout);
    }
    return 0;
}

// A session's first query and a later one, each round a new process, against a bare program's
// session (a new process too, each first in turn): each of the program's within 1.5 times the
// bare one's, and the window's longest pause during either, its median and its worst over the
// sessions. False when a session did not run or its two queries gave different row counts.
bool TimeSessions(const QuilloBenchBackend& backend, int employees, int rounds)
{
    const std::optional<QuilloBareTarget> target = FindQuilloBareTarget(backend);
    if (!target) {
        std::fprintf(stderr, "kestro_quillo_bench: %s: no bare program reads what the grid reads\n", qPrintable(backend.name));
        return false;
    }
    QList<double> first, later, firstRows, laterRows, bareFirst, bareLater;
    QList<Pause> pauses;
    const auto program = [&] {
        const auto lines = RunBenchSession(backend.dataSource, "session query ");
        if (!lines)
            return false;
        QList<int> rows;
        for (const QList<QByteArray>& words : *lines) {
            if (words.size() != 5)
                continue;
            (rows.isEmpty() ? first : later) << words[0].toDouble();
            (rows.isEmpty() ? firstRows : laterRows) << words[4].toDouble();
            rows << words[1].toInt();
            pauses << Pause{words[2].toDouble(), words[3].toDouble()};
        }
        return rows.size() == 2 && rows[0] == employees && rows[1] == employees;
    };
    const auto bare = [&] {
        const auto lines = RunBenchSession(target->where, "bare query ",
                                           {QStringLiteral("--bare"), target->kind, QStringLiteral("--bare-sql"), target->sql,
                                            QStringLiteral("--bare-mapped"), QString::number(target->mapped)});
        if (!lines || lines->size() != 2)
            return false;
        for (const QList<QByteArray>& words : *lines)
            if (words.size() != 2 || words[1].toInt() != employees)
                return false;
        bareFirst << (*lines)[0][0].toDouble();
        bareLater << (*lines)[1][0].toDouble();
        return true;
    };
    for (int round = 0; round < rounds; ++round) {
        const bool ran = round % 2 == 0 ? program() && bare() : bare() && program();
        if (!ran) {
            std::fprintf(stderr, "kestro_quillo_bench: %s: a session did not list the %d employees in both its queries\n",
                         qPrintable(backend.name), employees);
            return false;
        }
    }
    const double a = Median(first), b = Median(later), bareA = Median(bareFirst), bareB = Median(bareLater);
    std::printf("%-10s %7d rows, medians of %d sessions: a session's first query %.1f ms against a bare program's first "
                "%.1f ms, ratio %.2f %s; a later one %.1f ms against %.1f ms, ratio %.2f %s; its first rows shown after %.1f ms "
                "against %.1f ms for the later; over both queries, %s\n",
                qPrintable(backend.name), employees, rounds, a * 1e3, bareA * 1e3, a / std::max(bareA, 1e-9),
                GoalVerdict(a / std::max(bareA, 1e-9), kQuilloGridGoal).constData(), b * 1e3, bareB * 1e3,
                b / std::max(bareB, 1e-9), GoalVerdict(b / std::max(bareB, 1e-9), kQuilloGridGoal).constData(),
                Median(firstRows) * 1e3, Median(laterRows) * 1e3, PauseVerdict(pauses).constData());
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EndAtAnyMessage("kestro_quillo_bench");
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption coldOption(
        QStringLiteral("cold"), QStringLiteral("Time a session's first query against a later one, each round a new process."));
    parser.addOption(coldOption);
    const QCommandLineOption sessionOption(QStringLiteral("session-of"),
                                           QStringLiteral("Run one session on the data source (the cold rounds' own)."),
                                           QStringLiteral("source"));
    parser.addOption(sessionOption);
    const QCommandLineOption bareOption(QStringLiteral("bare"),
                                        QStringLiteral("With --session-of: a bare program's session instead (sqlite or pg)."),
                                        QStringLiteral("kind"));
    const QCommandLineOption bareSqlOption(QStringLiteral("bare-sql"), QStringLiteral("The bare session's statement."),
                                           QStringLiteral("sql"));
    const QCommandLineOption bareMappedOption(QStringLiteral("bare-mapped"),
                                              QStringLiteral("The bytes of its SQLite file the bare session maps."),
                                              QStringLiteral("bytes"));
    parser.addOptions({bareOption, bareSqlOption, bareMappedOption});
    const std::optional<BenchSizesRun> run =
        ParseSizesCommandLine(parser, "kestro_quillo_bench", QStringLiteral("20000,200000"), 5);
    if (!run)
        return 1;
    if (parser.isSet(sessionOption) && parser.isSet(bareOption))
        return RunBareSession(parser.value(bareOption), parser.value(sessionOption), parser.value(bareSqlOption),
                              parser.value(bareMappedOption).toLongLong());
    if (parser.isSet(sessionOption))
        return RunSession(parser.value(sessionOption));
    const int rounds = run->rounds;
    const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
    bool ok = true;
    for (const int count : run->sizes) {
        BenchSizes sizes;
        sizes.employees = count;
        sizes.absences = count;
        const QString path = run->folder + QStringLiteral("/kestro-quillo-bench-%1.sqlite").arg(count);
        GenerateAndDescribe(path, sizes, false);
        std::vector<QuilloBenchBackend> backends{{QStringLiteral("SQLite"), path}};
        if (const QString dsn = PrepareOdbcSource(run->folder, path); !dsn.isEmpty())
            backends.push_back({QStringLiteral("ODBC"), dsn});
        if (!server.isEmpty())
            backends.push_back({QStringLiteral("PostgreSQL"),
                                PreparePostgres(server, path, sizes, {QStringLiteral("[Employee]")}, QStringLiteral("quillo"))});
        for (const QuilloBenchBackend& b : backends)
            ok = (parser.isSet(coldOption) ? TimeSessions(b, count, rounds) : QuilloBenchRun(b, count, rounds)) && ok;
    }
    CAppDatabase::CloseAll();
    return ok ? 0 : 1;
}
