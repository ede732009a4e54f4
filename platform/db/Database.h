#pragma once

#include "DbException.h"
#include "RowReader.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <QHash>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CStatementCache;
class QThread;
struct sqlite3;
struct pg_conn;

// Why an outer commit fails after a part of its transaction was undone.
inline const QString kTransactionUndoneText =
    QStringLiteral("The changes were undone because a part of them could not be written.");

// How long a statement waits for a lock another connection holds before it fails: SQLite's
// busy timeout, PostgreSQL's lock timeout.
inline constexpr int kLockTimeoutMs = 10000;

// What a write is refused with on the embedded file (SQLite, directly or through ODBC) when
// another user's write held the file past kLockTimeoutMs: the engine's own "database is
// locked" says neither why nor what to do. The refusal keeps its kind (Locked).
inline const QString kSqliteBusySentence =
    QStringLiteral("Another user's change held the database for more than %1 seconds, and nothing has been changed. Please "
                   "try again.")
        .arg(kLockTimeoutMs / 1000);
// The sentence a refusal of `kind` on `engine` is shown with: `sentence`, the engine's own,
// unless it is SQLite's busy or locked file.
inline QString ShownRefusal(SqlBackend engine, CDBException::Kind kind, const QString& sentence)
{
    return engine == SqlBackend::SQLite && kind == CDBException::Kind::Locked ? kSqliteBusySentence : sentence;
}

// Whether `text` is the very string `held` holds, its characters at the same place: a text
// kept for a statement that runs again and again is told so without comparing or hashing it.
inline bool SameHeldText(const QString& held, const QString& text)
{
    return held.size() == text.size() && (text.isEmpty() || held.constData() == text.constData());
}

// One connection to the database, the stand-in for an ODBC connection object.
// A data source name selects the backend (see Open). A connection belongs to the
// thread that opened it. Every SQL text passes through the dialect step first.
class CDatabase {
public:
    CDatabase();
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Opens by data source name: a text holding "=" is a PostgreSQL connection string
    // ("host=... dbname=..." or "service=..."); a name unixODBC knows is an ODBC DSN;
    // an absolute path to a ".sqlite" file opens that file; any other plain name is an
    // embedded SQLite file of that name in the user's data folder.
    // Throws CDBException with the driver's text.
    void Open(const QString& dataSourceName);
    void OpenSqliteFile(const QString& path);
    void OpenPostgres(const QString& connectionString);
    void OpenOdbc(const QString& dsn);
    // Opens an existing database for reading only, at the driver where it can: an SQLite
    // file (also one an ODBC source names) by the SQLite driver read-only, so that no
    // statement can make it writable again nor attach a writable one; another ODBC source in
    // read-only access mode; a PostgreSQL session read-only, which its statements could
    // change back, so that callers there run each statement in a READ ONLY transaction of
    // its own. Throws CDBException.
    void OpenReadOnly(const QString& dataSourceName);
    bool IsOpen() const;
    void Close();
    // A connection belongs to one thread at a time. Called on the thread it belongs to, as
    // its last use there, gives the open connection to `target`, where it is used from then
    // on (kept statements are dropped first). False, the connection closed, when the driver
    // cannot be moved.
    bool HandToThread(QThread* target);
    // Takes over the open connection of `other`, which must belong to this thread: this object
    // is then that connection, with its settings as opened, and `other` is left closed.
    void TakeOver(CDatabase& other);

    // What a data source name selects, without opening it.
    enum class Kind { Sqlite, Postgres, Odbc };
    static Kind KindOf(const QString& dataSourceName);
    static bool IsOdbcDataSource(const QString& name);
    static QString EmbeddedFilePath(const QString& name);
    // An absolute path ending in ".sqlite" names an embedded database file directly.
    static bool IsSqliteFilePath(const QString& name);
    // A libpq connection string ("host=... dbname=...") names a PostgreSQL server.
    static bool IsConnectionString(const QString& name) { return name.contains(u'='); }
    // What a message calls the database a data source name selects: the file of an SQLite
    // database, the DSN, or a connection string without its password.
    static QString DisplayName(const QString& dataSourceName);
    // The one message for a database that cannot be opened or read: its name and the reason.
    static QString OpenFailureText(const QString& dataSourceName, const QString& reason);

    QString GetDataSourceName() const { return m_dataSourceName; }
    // The file of an embedded or ODBC SQLite database (empty for a server database).
    QString GetDatabaseFile() const;

    // Transactions (through CTransaction). They nest: only the outermost commit writes, and a
    // rollback at any depth undoes the whole transaction; an outer commit after it fails.
    bool BeginTrans();
    bool CommitTrans();
    bool Rollback();
    bool InTransaction() const { return m_transDepth > 0; }
    // Why the last BeginTrans or CommitTrans failed: the driver's text, else `fallback`.
    QString TransactionErrorText(const QString& fallback) const;

    // Runs a statement (the program's SQL dialect) with bound values; throws on failure.
    // Returns the number of rows it changed (-1 when the driver cannot tell).
    int ExecuteSQL(const QString& sql, const QVariantList& values = {});
    // Prepares a statement for reuse in a loop (already translated); throws on failure.
    QSqlQuery Prepare(const QString& sql, bool forwardOnly = true);
    // Executes a prepared statement with the given values; throws on failure.
    void Exec(QSqlQuery& query, const QVariantList& values = {});
    // Runs a statement that writes rows (an INSERT, UPDATE or DELETE in the program's SQL
    // dialect) with bound values through the connection's own client library, kept prepared for
    // the next run of the same text as the readers keep theirs: a loop that writes row after row
    // with one statement neither prepares it again nor goes through the generic driver's steps
    // for every row. Returns the number of rows it changed (-1 when the driver cannot tell);
    // throws CDBException.
    int ExecuteKept(const QString& sql, const QVariantList& values);
    // Runs a query and returns its first column of the first row (null when no row).
    QVariant ScalarQuery(const QString& sql, const QVariantList& values = {});
    // Whether a query returns any row: it is asked for one row at most (a query without a row
    // limit of its own), through the connection's own client library. Throws on failure.
    bool HasRow(const QString& sql, const QVariantList& values = {});
    // Whether a table of that (program) name exists; never throws.
    bool TableExists(const QString& bracketedName);

    const SqlDialect& Dialect() const { return m_dialect; }
    // The text in the backend's dialect, translated once per text and connection.
    QString Translate(const QString& sql) const;
    // The statements this connection keeps prepared for the readers of its client library.
    const std::shared_ptr<CStatementCache>& Statements() const
    {
        WaitIfLent();
        return m_statements;
    }
    // The connection for a statement of its own: a streaming reader that still holds it
    // reads its rows ahead first.
    QSqlDatabase Handle() const;
    // The connection's own client library handle: the one of its backend, the others null (all
    // null for a connection without one). Looked up once each time the connection is opened; a
    // streaming reader that still holds the connection reads its rows ahead first, as for Handle().
    struct ClientHandles {
        sqlite3* lite = nullptr;
        pg_conn* pg = nullptr;
        void* odbc = nullptr; // SQLHDBC
    };
    const ClientHandles& Clients() const;
    // The reader whose pending rows hold the connection, until it finishes or is released.
    void SetStreamingReader(CRowReader* reader)
    {
        WaitIfLent();
        m_streamingReader = reader;
    }
    void ReleaseStreamingReader(const CRowReader* reader)
    {
        WaitIfLent();
        if (m_streamingReader == reader)
            m_streamingReader = nullptr;
    }

    // The text a driver error is shown with: the database's own message (empty when there is none).
    static QString ErrorText(const QSqlError& error);
    // Turns a driver error into the exception type, recognising by the error's codes a
    // duplicate key and another connection's lock; `failed` is the statement that failed.
    [[noreturn]] void Throw(const QSqlError& error, const QSqlQuery* failed = nullptr) const;
    // What a driver error tells, by its codes: a duplicate key, another connection's lock, else General.
    CDBException::Kind RefusalOf(const QSqlError& error, const QSqlQuery* failed = nullptr) const;
    // The kind of the last BeginTrans or CommitTrans failure.
    CDBException::Kind TransactionErrorKind() const { return m_transactionErrorKind; }

    // While the connection is lent to a job on another thread (CLentConnection), it is that
    // job's alone: a use from any other thread (a timer or a queued call on the window's thread,
    // whose event loop turns meanwhile) waits here until the job has given it back. Every way to
    // the driver passes here: the connection's handles, its kept statements and translations, a
    // streaming reader's rows.
    void WaitIfLent() const
    {
        if (m_lending->lent.load(std::memory_order_acquire))
            WaitForReturn();
    }
    // How many uses have waited so for a lent connection since it was made (tests and benches).
    int LentWaits() const;

private:
    friend class CSavepoint;
    friend class CLentConnection;
    void WaitForReturn() const;
    struct Lending {
        std::mutex mutex;
        std::condition_variable returned;
        std::atomic<bool> lent{false};
        std::thread::id holder; // the job's thread, once the job runs
        int waits = 0;
    };
    // Not swapped by TakeOver: it is this object's, as the thread that lends it is.
    const std::unique_ptr<Lending> m_lending = std::make_unique<Lending>();
    void OpenWith(const QString& driver, const std::function<void(QSqlDatabase&)>& configure);
    void OpenOdbcWith(const QString& dsn, const QString& connectOptions);
    void DetectDialect();

    QString m_connectionName;
    // Whether the connection of that name is open: asked at every statement and record set,
    // and Qt's registry of connections takes a lock and a look-up to tell.
    bool m_open = false;
    QString m_dataSourceName;
    SqlDialect m_dialect;
    int m_transDepth = 0;
    bool m_rollbackOnly = false;
    QString m_transactionError;
    CDBException::Kind m_transactionErrorKind = CDBException::Kind::General;
    mutable CRowReader* m_streamingReader = nullptr;
    std::shared_ptr<CStatementCache> m_statements;
    // Statements that failed inside the open transaction, kept until it (or the savepoint
    // rolled back to) has ended: PostgreSQL refuses every statement of a failed transaction,
    // the driver's freeing of a prepared one among them.
    std::vector<QSqlQuery> m_failedInTransaction;
    mutable std::optional<ClientHandles> m_clients;
    mutable QHash<QString, QString> m_translations;
    // The text translated last and its translation: a statement run again and again (the
    // neighbours of each employee opened) is not hashed every time.
    mutable QString m_lastText;
    mutable QString m_lastTranslation;
};

// Lends a connection to a job that runs on another thread: a report's statement, say, while the
// window's thread keeps painting. Made on the connection's own thread, which first makes the
// connection ready for the job (a streaming reader reads its rows ahead; the client handles are
// looked up, which only the owning thread can do). From then on until the job has run, a use of
// the connection from any thread but the job's waits for it (CDatabase::WaitIfLent). The job must
// need nothing of the lender's thread, so that such a wait always ends.
class CLentConnection {
public:
    explicit CLentConnection(CDatabase& db);
    // Gives the connection back if the job did not run.
    ~CLentConnection();
    CLentConnection(const CLentConnection&) = delete;
    CLentConnection& operator=(const CLentConnection&) = delete;

    // Whether the connection is lent: one through the generic driver only belongs to its thread,
    // and is not; its jobs run where they are asked for.
    bool IsLent() const { return m_lent; }
    // Runs `job` as the connection's holder on the calling thread; the connection is given back
    // when the job returns or throws.
    void Run(const std::function<void()>& job);

private:
    void GiveBack();
    CDatabase& m_db;
    bool m_lent = false;
};
