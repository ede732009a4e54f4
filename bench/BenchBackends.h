#pragma once

#include "GenerateDatabase.h"
#include "PauseProbe.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDatabase;

class QCommandLineParser;

struct sqlite3;
struct pg_conn;

// How every benchmark sets up its databases: the generated SQLite file in a folder of
// its own, working copies of it, and the same rows seen through the other backends, so
// that every benchmark can run the same rows on SQLite, ODBC and PostgreSQL.

// A message box met while measuring means the work failed: it is said on stderr as
// `program` and the bench ends with a failure instead of waiting for a person (a bench with
// widgets would otherwise show it and wait for ever under ctest).
void EndAtAnyMessage(const char* program);

// The --dir option: the folder of the generated databases.
QCommandLineOption BenchDirOption();

// The folder the parser's --dir names (default: kestro-bench in the temporary folder),
// made when missing; empty, said on stderr as `program`, when it cannot be made.
QString BenchFolder(const QCommandLineParser& parser, const char* program);

// What a benchmark on one generated file runs on: its sizes (as many absences as
// employees), its interleaved rounds and the folder of its databases.
struct BenchRun {
    BenchSizes sizes;
    int rounds = 1;
    QString folder;
};

// Adds --employees (default `employees`), --dir and, when `rounds` is above 0, --rounds
// (default `rounds`) to the bench's own options in `parser`, reads the command line and makes
// the folder; nothing when it cannot be made (said as BenchFolder says it).
std::optional<BenchRun> ParseBenchCommandLine(QCommandLineParser& parser, const char* program, int employees, int rounds = 0);

// What a benchmark run at several sizes in interleaved rounds works with: the sizes of --sizes
// (employees of each database, comma-separated; default `sizes`), the rounds of --rounds
// (default `rounds`) and the folder of --dir, added to the bench's own options in `parser` as
// ParseBenchCommandLine adds its own; nothing when the folder cannot be made.
struct BenchSizesRun {
    QList<int> sizes;
    int rounds = 1;
    QString folder;
};
std::optional<BenchSizesRun> ParseSizesCommandLine(QCommandLineParser& parser, const char* program, const QString& sizes,
                                                   int rounds);

// Counts the statements SQLite starts on a connection while it lives (comment lines aside).
class SqliteStatementCounter {
public:
    explicit SqliteStatementCounter(sqlite3* handle);
    ~SqliteStatementCounter();
    SqliteStatementCounter(const SqliteStatementCounter&) = delete;
    SqliteStatementCounter& operator=(const SqliteStatementCounter&) = delete;
    int Count() const { return m_count; }

private:
    static int Traced(unsigned, void* context, void*, void* text);
    sqlite3* m_handle;
    int m_count = 0;
};

// GenerateDatabase, saying on stdout which file, and whether it was kept or its rows were
// generated and in how long.
BenchDatabase GenerateAndDescribe(const QString& path, const BenchSizes& sizes, bool rebuild);

// Fresh copies of `source` at `copies`, so that each side of a comparison changes its own;
// false, said on stderr as `program`, when one cannot be made.
bool CopyBenchDatabase(const char* program, const QString& source, const QStringList& copies);

// An ODBC data source over the file through the SQLite ODBC driver, described in an
// odbc.ini of its own in `folder`; the data source name, or empty when the driver is missing.
QString PrepareOdbcSource(const QString& folder, const QString& sqlitePath);

// The PostgreSQL server's connection string for a schema of its own holding the program
// schema and a copy of the given tables of the file (kept from an earlier run of the same
// sizes and `purpose`; a table not yet copied there is copied). Throws CDBException on failure.
QString PreparePostgres(const QString& server, const QString& sqlitePath, const BenchSizes& sizes, const QStringList& tables,
                        const QString& purpose = QString());

// The bare side's own connection to the database the program's connection `db` is open on,
// opened before any clock starts and kept while this lives. On SQLite, directly or through the
// SQLite ODBC driver, it is a plain connection of the client library's own to the same file or
// data source, opened outside the program's connection opening: it compares text with SQLite's
// own NOCASE and LIKE (A to Z only), not the program's compare in every alphabet, so that a
// ratio includes what that costs. It is given what the program's connection is given as a
// setting (the page cache; on the file, the busy timeout and synchronous=NORMAL), none of its
// work. On PostgreSQL, where the program installs nothing, it is the program's own libpq
// connection. While it lives, ReadBare and WriteBare on `db` run on it. Throws CDBException
// when it cannot be opened, or when it compares text as the program does.
class BareConnection {
public:
    explicit BareConnection(CDatabase& db);
    ~BareConnection();
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    // At most one of these is set.
    sqlite3* Sqlite() const { return m_lite; }
    pg_conn* Pg() const { return m_pg; }
    void* Odbc() const { return m_odbc; } // an SQLHDBC

    // The one open for `db`; throws CDBException when none is.
    static BareConnection& Of(const CDatabase& db);

private:
    const CDatabase* m_db;
    sqlite3* m_lite = nullptr;
    pg_conn* m_pg = nullptr;
    void* m_env = nullptr;  // an SQLHENV
    void* m_odbc = nullptr; // an SQLHDBC
};

// A statement read to its end bare, through the BareConnection of the program's connection
// `db` (opened, and warm, before the clock starts): SQLite's library, the ODBC API with bound
// columns fetched in blocks, or libpq in single-row mode, as the program's readers read them.
// Values are bound as text (whole numbers as numbers); every cell is taken as the program
// takes it: whole numbers as numbers, other cells decoded into a QString.
struct BareRead {
    qint64 rows = 0;
    double fold = 0; // a sum of the cells, so that nothing is optimised away
};
BareRead ReadBare(CDatabase& db, const QString& sql, const QVariantList& params);
// The same read through libpq on a PostgreSQL connection of the caller's own (one opened
// afresh, say, where the program's is new too); `sql` in the program's dialect, translated by `db`.
BareRead ReadBareOnPg(pg_conn* pg, CDatabase& db, const QString& sql, const QVariantList& params);

// Statements run bare, each with its values, all in one transaction, through the
// BareConnection of the program's connection `db` (as ReadBare): SQLite's library, the ODBC API with text
// parameters, or libpq. Returns the rows they changed. A statement that returns rows (a check
// made before a write, as the program makes it) is read to its end and its rows are added to
// `*found` instead.
struct BareStatement {
    QString sql;
    QVariantList params;
};
qint64 WriteBare(CDatabase& db, const std::vector<BareStatement>& statements, qint64* found = nullptr);

// The median of some timings.
double Median(QList<double> values);

// The longest a pause of the program's own work may take, in processor seconds of the window's
// thread (and the goal of the window's longest pause, in seconds of the clock).
constexpr double kPauseGoal = 0.050;
// The processor time the window's thread itself spent in each of the window's longest pauses
// over the rounds (the program's own work), their median and worst, the worst against
// kPauseGoal (a person meets every round); beside them the pauses by the clock, and whether
// the machine alone took one over the goal.
QByteArray PauseVerdict(const QList<Pause>& pauses);
// The mean of the middle half of the values (the lowest and highest quarters left out): steadier
// than the median where the values fall into two groups in shares that change from run to run.
double InterquartileMean(QList<double> values);

// One backend a benchmark runs on: the program's connection and the bare side's, opened before
// any clock starts.
struct BenchBackend {
    QString name;
    std::unique_ptr<CDatabase> db;
    std::unique_ptr<BareConnection> bare; // closed first
};

// The backends over the generated file at `sqlitePath`: SQLite; the same file through the
// SQLite ODBC driver when it is installed (its data source described in `folder`); and, when
// KESTRO_TEST_PG names a server, PostgreSQL holding a copy of `pgTables` (PreparePostgres with
// `purpose`). Throws CDBException when one cannot be opened.
std::vector<BenchBackend> OpenBenchBackends(const QString& folder, const QString& sqlitePath, const BenchSizes& sizes,
                                            const QStringList& pgTables, const QString& purpose);

// After what a turn wrote has been put back: on a connection to an SQLite file (directly or
// through ODBC) the file's write-ahead log is written back into it and emptied, so that every
// turn starts with an empty log and none pays for writing back what an earlier one left; on
// PostgreSQL the tables written (`tables`, as the statements name them) are vacuumed and
// analysed, and nothing else of the server's.
void SettleWrites(CDatabase& db, const QStringList& tables);

// SettleWrites on the bare side's own connection of `db` (its BareConnection), after the bare
// side has put back what a turn wrote through it.
void SettleBareWrites(CDatabase& db, const QStringList& tables);

// The tables `statements` write to, each once, as they name them ("[e-hols]").
QStringList WrittenTables(const std::vector<BareStatement>& statements);

// Puts back what a turn wrote: `undo` in one transaction on the program's connection, then
// SettleWrites; PutBackBare does the same through the bare side's own connection (WriteBare,
// then SettleBareWrites). TimeInTurns' `reset` and `bareReset` of a write bench.
void PutBack(CDatabase& db, const std::vector<BareStatement>& undo);
void PutBackBare(CDatabase& db, const std::vector<BareStatement>& undo);

// The program's work and the bare side's taking turns for `rounds` rounds after one untimed
// turn of each (the caches warm, the statements known), each side first in every other round.
// A work that changes the rows gives `reset`, which puts them back, outside the clock, before
// each turn, so that both sides always start from the same rows. Given `bareReset` too, that
// one puts them back before the bare side's turns instead, through the bare side's own
// connection: on SQLite what one connection writes empties every other connection's page
// cache, so a side that did not put the rows back itself would start each turn cold while
// the other starts warm. Each side then puts back through its own connection, as the only
// writer it would be in use. The medians of the rounds, in seconds.
struct TurnTimes {
    double program = 0;
    double bare = 0;
};
TurnTimes TimeInTurns(int rounds, const std::function<void()>& program, const std::function<void()>& bare,
                      const std::function<void()>& reset = {}, const std::function<void()>& bareReset = {});

// One line of a comparison on `backend`: the program's `work` and the bare side's `bareWork`,
// each as its median and its cost for one of `items` (`item` names one: "an employee"), and
// their ratio beside the ratio the program is to stay within (`goal`), said met or not.
void PrintTurns(const QString& backend, const char* work, const char* bareWork, const TurnTimes& times, std::size_t items,
                const char* item, double goal);

// How much longer a read through the program's database layer may take than the same rows read
// through the backend's bare client API (`backend` as OpenBenchBackends names it): 1.1x on
// SQLite, 1.5x through ODBC, 1.3x on PostgreSQL.
double ReadGoal(const QString& backend);

// "(goal 2.00: met)", or "NOT met" when `ratio` is over `goal`: what every bench prints beside a ratio.
QByteArray GoalVerdict(double ratio, double goal);

// How much a work may grow with the database beyond what it must: from one size to a larger
// one, the program's time grows at most this many times as much as the bare side's doing the
// same work, or as the employees (linear) where the bare side's own grows less than that.
constexpr double kGrowthGoal = 1.2;

// One line of the growth of `work` on `backend` from `fewer` employees (`before`, medians of
// its rounds) to `more` (`after`): the program's growth beside the bare side's and the
// employees', its ratio to the larger of those two, and the verdict (kGrowthGoal).
void PrintGrowth(const QString& backend, const char* work, int fewer, const TurnTimes& before, int more, const TurnTimes& after);

// The bench run again as a session of its own on `dataSource` (its --session-of option), for a
// session's first use: the lines it printed that start with `prefix`, each as the words after
// its colon; nothing when the session did not run to a clean end. `more`: further arguments of
// the session.
std::optional<QList<QList<QByteArray>>> RunBenchSession(const QString& dataSource, const QByteArray& prefix,
                                                        const QStringList& more = {});
