#include "Database.h"
#include "ClientLibraries.h"
#include "OdbcReader.h"
#include "PgReader.h"
#include "ServerSentence.h"
#include "SqliteCase.h"
#include "SqliteReader.h"
#include "StatementReader.h"

#include "StatementCount.h"

#include "platform/files/OpenDatabaseFiles.h"

#include <QAtomicInt>
#include <QDebug>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QStandardPaths>
#include <QThread>

#include <map>
#include <mutex>
#include <utility>

namespace {

QAtomicInt g_connectionCounter;

// The file each open SQLite connection (by its connection name) holds, as recorded among the
// process's open database files.
std::mutex g_openFilesMutex;
std::map<QString, QString>& OpenFileOfConnection()
{
    static std::map<QString, QString> files;
    return files;
}

// The ODBC SQLSTATE of a statement that failed through the ODBC driver; empty through another
// driver or when there is none. The driver has read the statement's diagnostics for its own
// text; they stay on the statement until its next call.
QString OdbcStateOf(const QSqlQuery* failed)
{
    if (!failed || !failed->result())
        return QString();
    const QVariant handle = failed->result()->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(SQLHSTMT))
        return QString();
    const SQLHSTMT statement = *static_cast<const SQLHSTMT*>(handle.constData());
    if (!statement)
        return QString();
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[8];
    SQLSMALLINT length = 0;
    const SQLRETURN read = Odbc().SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, message, sizeof message, &length);
    return SQL_SUCCEEDED(read) ? QString::fromLatin1(reinterpret_cast<const char*>(state), 5) : QString();
}

// Connection secrets live in a settings file readable by its owner only, never in code.
struct Credentials {
    QString user;
    QString password;
};

Credentials CredentialsFor(const QString& dsn, const QString& defaultUser)
{
    Credentials c{defaultUser, QString()};
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString path = dir + QStringLiteral("/Kestro/connections.conf");
    QFileInfo info(path);
    if (!info.exists())
        return c;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (info.isSymLink() || (info.permissions() & others))
        throw CDBException(
            QStringLiteral("The connection settings file %1 must be a plain file readable by its owner only.").arg(path));
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(dsn);
    c.user = settings.value(QStringLiteral("user"), defaultUser).toString();
    c.password = settings.value(QStringLiteral("password")).toString();
    return c;
}

// The user name the programs connect with when the settings name none.
const QString kDefaultUser = QStringLiteral("Personnel");

} // namespace

CDatabase::CDatabase()
    : m_connectionName(QStringLiteral("kestro-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1) + 1)),
      m_statements(std::make_shared<CStatementCache>())
{
}

CDatabase::~CDatabase()
{
    Close();
}

CDatabase::Kind CDatabase::KindOf(const QString& dataSourceName)
{
    if (IsConnectionString(dataSourceName))
        return Kind::Postgres;
    if (IsSqliteFilePath(dataSourceName))
        return Kind::Sqlite;
    if (IsOdbcDataSource(dataSourceName))
        return Kind::Odbc;
    return Kind::Sqlite;
}

bool CDatabase::IsOdbcDataSource(const QString& name)
{
    // Without the driver manager there is no data source of that name.
    if (!OdbcAvailable())
        return false;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(Odbc().SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return false;
    Odbc().SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool found = false;
    SQLCHAR dsn[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT dsnLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (!found
           && SQL_SUCCEEDED(Odbc().SQLDataSources(env, direction, dsn, sizeof dsn, &dsnLength, description, sizeof description,
                                                  &descriptionLength))) {
        found = QString::fromUtf8(reinterpret_cast<const char*>(dsn)).compare(name, Qt::CaseInsensitive) == 0;
        direction = SQL_FETCH_NEXT;
    }
    Odbc().SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}

bool CDatabase::IsSqliteFilePath(const QString& name)
{
    return QDir::isAbsolutePath(name) && name.endsWith(QLatin1StringView(".sqlite"));
}

QString CDatabase::EmbeddedFilePath(const QString& name)
{
    // The name becomes a file name: it must not lead out of the data folder.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9 _.-]{0,63}$"));
    if (!safe.match(name).hasMatch() || name.contains(QLatin1StringView("..")))
        throw CDBException(QStringLiteral("\"%1\" is not a valid data source name.").arg(name));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestro");
    return dir + u'/' + name + QStringLiteral(".sqlite");
}

QString CDatabase::DisplayName(const QString& dataSourceName)
{
    switch (KindOf(dataSourceName)) {
    case Kind::Postgres: {
        static const QRegularExpression password(QStringLiteral("\\s*password\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S*)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        return QString(dataSourceName).remove(password).trimmed();
    }
    case Kind::Odbc:
        return dataSourceName;
    case Kind::Sqlite:
        break;
    }
    if (IsSqliteFilePath(dataSourceName))
        return dataSourceName;
    try {
        return EmbeddedFilePath(dataSourceName);
    } catch (const CDBException&) {
        return dataSourceName;
    }
}

QString CDatabase::OpenFailureText(const QString& dataSourceName, const QString& reason)
{
    const QString name = DisplayName(dataSourceName);
    if (reason.contains(name))
        return reason;
    return QStringLiteral("The database %1 cannot be opened or read: %2").arg(name, reason.trimmed());
}

void CDatabase::Open(const QString& dataSourceName)
{
    switch (KindOf(dataSourceName)) {
    case Kind::Postgres:
        OpenPostgres(dataSourceName);
        break;
    case Kind::Odbc:
        OpenOdbc(dataSourceName);
        break;
    case Kind::Sqlite: {
        if (IsSqliteFilePath(dataSourceName)) {
            // A file the user names, and its folder, keep the modes they have: the folder may
            // be shared, and the file's access is its owner's choice.
            OpenSqliteFile(dataSourceName);
            break;
        }
        // The program's own folder holds personal data: it and its files are the user's alone.
        const QString path = EmbeddedFilePath(dataSourceName);
        const QString dir = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(dir))
            throw CDBException(QStringLiteral("The folder %1 cannot be created.").arg(dir));
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        OpenSqliteFile(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        break;
    }
    }
    m_dataSourceName = dataSourceName;
}

void CDatabase::OpenReadOnly(const QString& dataSourceName)
{
    QString file;
    switch (KindOf(dataSourceName)) {
    case Kind::Postgres:
        OpenPostgres(dataSourceName);
        ExecuteSQL(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        m_dataSourceName = dataSourceName;
        return;
    case Kind::Odbc:
        OpenOdbcWith(dataSourceName, QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
        // The SQLite ODBC driver has no read-only mode of its own: its file is opened by the
        // SQLite driver instead, read-only.
        file = GetDatabaseFile();
        Close();
        if (file.isEmpty()) {
            OpenOdbcWith(dataSourceName, QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
            m_dataSourceName = dataSourceName;
            return;
        }
        break;
    case Kind::Sqlite:
        file = IsSqliteFilePath(dataSourceName) ? dataSourceName : EmbeddedFilePath(dataSourceName);
        break;
    }
    // Read-only never makes a file: a missing one is an error, not a new database.
    if (!QFileInfo::exists(file))
        throw CDBException(QStringLiteral("The database %1 does not exist.").arg(file));
    OpenWith(QStringLiteral("QSQLITE"), [&](QSqlDatabase& db) {
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kLockTimeoutMs));
    });
    m_dataSourceName = dataSourceName;
}

void CDatabase::OpenWith(const QString& driver, const std::function<void(QSqlDatabase&)>& configure)
{
    Close();
    {
        // For the SQLite connection this opens, through our driver or an ODBC one.
        const CSqliteUnicodeCaseScope unicodeCase;
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connectionName);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw CDBException(QStringLiteral("The database driver %1 is not installed.").arg(driver));
        }
        configure(db);
        if (!db.open()) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw CDBException(error.text());
        }
        m_open = true;
    }
    DetectDialect();
    m_transDepth = 0;
    m_rollbackOnly = false;
    if (m_dialect.Backend() == SqlBackend::SQLite) {
        // Every SQLite connection, embedded or through ODBC, read-only or not, runs with the
        // same page cache (a setting of the connection, not a statement of the program's work).
        if (sqlite3* lite = SqliteHandleOf(Handle())) {
            SetSqlitePageCache(lite);
        } else {
            QSqlQuery q(Handle());
            for (const QString& pragma : SqlitePageCachePragmas())
                q.exec(pragma);
        }
        // A row that belongs to another (an employee's, a course's...) is refused when its
        // owner is not stored: SQLite checks the schema's foreign keys only on connections
        // that ask for it, and an ODBC driver's own setting may leave it off. A setting of
        // the connection, like the page cache.
        {
            bool on = false;
            if (sqlite3* lite = SqliteHandleOf(Handle())) {
                on = EnforceSqliteForeignKeys(lite);
            } else {
                QSqlQuery q(Handle());
                on = q.exec(QStringLiteral("PRAGMA foreign_keys = ON")) && q.exec(QStringLiteral("PRAGMA foreign_keys"))
                    && q.next() && q.value(0).toInt() == 1;
            }
            if (!on) {
                Close();
                throw CDBException(QStringLiteral("The database cannot check which rows belong to which record: its "
                                                  "driver refuses foreign keys."));
            }
        }
        // From now on no file a person chooses may be this one (OpenDatabaseFiles).
        const QString file = GetDatabaseFile();
        if (!file.isEmpty() && QFileInfo(file).isFile()) {
            const std::lock_guard lock(g_openFilesMutex);
            OpenFileOfConnection()[m_connectionName] = file;
            OpenDatabaseFiles::Add(file);
        }
    }
    if (m_dialect.Backend() == SqlBackend::PostgreSQL) {
        // A statement waiting for a row another connection holds gives up after a while, as
        // SQLite's busy timeout does, instead of waiting for ever.
        QSqlQuery q(Handle());
        const QString timeout = QStringLiteral("SET lock_timeout = '%1ms'").arg(kLockTimeoutMs);
        StatementCount::Add(timeout);
        if (!q.exec(timeout))
            qWarning().noquote() << "The lock timeout could not be set:" << ErrorText(q.lastError());
    }
}

void CDatabase::OpenSqliteFile(const QString& path)
{
    // SQLite would open a file it may not write read-only and fail only at the first save.
    const QFileInfo file(path);
    if (file.exists() && !file.isWritable())
        throw CDBException(QStringLiteral("The file is read-only."));
    OpenWith(QStringLiteral("QSQLITE"), [&](QSqlDatabase& db) {
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockTimeoutMs));
    });
    m_dataSourceName = path;
    try {
        // Reading the catalogue finds a file that is not a database (or is damaged) now,
        // not at the first query after sign-on.
        const int tables = ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt();
        // Two connections share the file: WAL lets one read while the other writes. Only a
        // new database or one of ours is switched; another application's file is not touched.
        if (path != QLatin1StringView(":memory:") && (tables == 0 || TableExists(QStringLiteral("[version]"))))
            ExecuteSQL(QStringLiteral("PRAGMA journal_mode=WAL"));
        ExecuteSQL(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } catch (const CDBException&) {
        Close();
        throw;
    }
}

void CDatabase::OpenPostgres(const QString& connectionString)
{
    // A missing client library is named, rather than Qt's driver said to be missing.
    Pq();
    OpenWith(QStringLiteral("QPSQL"), [&](QSqlDatabase& db) {
        // The whole libpq connection string travels as the driver's options; a password,
        // when not in ~/.pgpass or a service file, comes from the owner-only settings file.
        const QString options = connectionString;
        if (!options.contains(QLatin1StringView("password="))) {
            const Credentials c = CredentialsFor(connectionString, QString());
            if (!c.password.isEmpty())
                db.setPassword(c.password);
            if (!c.user.isEmpty() && !options.contains(QLatin1StringView("user=")))
                db.setUserName(c.user);
        }
        db.setConnectOptions(options);
    });
    m_dataSourceName = connectionString;
}

void CDatabase::OpenOdbc(const QString& dsn)
{
    OpenOdbcWith(dsn, QString());
}

void CDatabase::OpenOdbcWith(const QString& dsn, const QString& connectOptions)
{
    // A missing driver manager is named, rather than Qt's driver said to be missing.
    Odbc();
    OpenWith(QStringLiteral("QODBC"), [&](QSqlDatabase& db) {
        const Credentials c = CredentialsFor(dsn, kDefaultUser);
        if (!c.password.isEmpty()) {
            db.setUserName(c.user);
            db.setPassword(c.password);
        }
        // The driver builds "DSN=<name>" itself and adds the user and password given here.
        db.setDatabaseName(dsn);
        db.setConnectOptions(connectOptions);
    });
    m_dataSourceName = dsn;
}

void CDatabase::DetectDialect()
{
    QSqlDatabase db = Handle();
    if (db.driverName() == QLatin1StringView("QPSQL")) {
        m_dialect = SqlDialect(SqlBackend::PostgreSQL);
        return;
    }
    if (db.driverName() == QLatin1StringView("QSQLITE")) {
        m_dialect = SqlDialect(SqlBackend::SQLite);
        return;
    }
    // An ODBC data source: ask the server what it is.
    QSqlQuery q(db);
    const QString version = QStringLiteral("SELECT sqlite_version()");
    StatementCount::Add(version);
    if (q.exec(version)) {
        m_dialect = SqlDialect(SqlBackend::SQLite);
        return;
    }
    m_dialect = SqlDialect(SqlBackend::PostgreSQL);
}

bool CDatabase::IsOpen() const
{
    // Only this object opens and closes its connection.
    return m_open;
}

void CDatabase::Close()
{
    WaitIfLent();
    m_open = false;
    m_clients.reset();
    // Kept statements go before their connection: SQLite closes no connection that still has
    // statements, and a server's named ones go with the session.
    m_statements->Clear();
    m_failedInTransaction.clear();
    m_translations.clear();
    m_lastText.clear();
    m_lastTranslation.clear();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = Handle();
        if (db.isOpen()) {
            if (m_transDepth > 0) {
                db.rollback();
                StatementCount::TransactionStep(false);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    {
        const std::lock_guard lock(g_openFilesMutex);
        const auto it = OpenFileOfConnection().find(m_connectionName);
        if (it != OpenFileOfConnection().end()) {
            OpenDatabaseFiles::Remove(it->second);
            OpenFileOfConnection().erase(it);
        }
    }
    m_transDepth = 0;
    m_rollbackOnly = false;
}

bool CDatabase::HandToThread(QThread* target)
{
    if (!IsOpen())
        return false;
    m_clients.reset();
    m_statements->Clear();
    QSqlDriver* driver = Handle().driver();
    if (driver && driver->thread() != target)
        driver->moveToThread(target);
    if (!driver || driver->thread() != target) {
        Close();
        return false;
    }
    return true;
}

void CDatabase::TakeOver(CDatabase& other)
{
    Close();
    // A reader still streaming from the other's connection reads its rows ahead first.
    if (other.m_streamingReader)
        other.Handle();
    // The names change places: the open connection keeps its name (and with it its place in
    // the registry of open files), and `other` keeps one that names nothing open.
    std::swap(m_connectionName, other.m_connectionName);
    std::swap(m_statements, other.m_statements);
    std::swap(m_failedInTransaction, other.m_failedInTransaction);
    m_open = std::exchange(other.m_open, false);
    m_dataSourceName = other.m_dataSourceName;
    m_dialect = other.m_dialect;
    m_transDepth = std::exchange(other.m_transDepth, 0);
    m_rollbackOnly = std::exchange(other.m_rollbackOnly, false);
    m_transactionError.clear();
    m_transactionErrorKind = CDBException::Kind::General;
    m_clients.reset();
    other.m_clients.reset();
    m_translations = std::exchange(other.m_translations, {});
    m_lastText = std::exchange(other.m_lastText, {});
    m_lastTranslation = std::exchange(other.m_lastTranslation, {});
}

QString CDatabase::GetDatabaseFile() const
{
    if (!IsOpen())
        return QString();
    QSqlDatabase db = Handle();
    if (db.driverName() == QLatin1StringView("QSQLITE"))
        return QFileInfo(db.databaseName()).absoluteFilePath();
    if (m_dialect.Backend() == SqlBackend::SQLite) {
        QSqlQuery q(db);
        const QString list = QStringLiteral("PRAGMA database_list");
        StatementCount::Add(list);
        if (q.exec(list) && q.next())
            return q.value(2).toString();
    }
    return QString();
}

const CDatabase::ClientHandles& CDatabase::Clients() const
{
    WaitIfLent();
    if (m_streamingReader) {
        CRowReader* reader = m_streamingReader;
        m_streamingReader = nullptr;
        reader->Detach();
    }
    if (!m_clients) {
        const QSqlDatabase handle = Handle();
        m_clients = ClientHandles{SqliteHandleOf(handle), PgHandleOf(handle), OdbcHandleOf(handle)};
    }
    return *m_clients;
}

QSqlDatabase CDatabase::Handle() const
{
    WaitIfLent();
    if (m_streamingReader) {
        CRowReader* reader = m_streamingReader;
        m_streamingReader = nullptr;
        reader->Detach();
    }
    return QSqlDatabase::database(m_connectionName, false);
}

void CDatabase::WaitForReturn() const
{
    Lending& lending = *m_lending;
    std::unique_lock lock(lending.mutex);
    if (!lending.lent || lending.holder == std::this_thread::get_id())
        return;
    ++lending.waits;
    lending.returned.wait(lock, [&] { return !lending.lent; });
}

int CDatabase::LentWaits() const
{
    const std::lock_guard lock(m_lending->mutex);
    return m_lending->waits;
}

CLentConnection::CLentConnection(CDatabase& db) : m_db(db)
{
    if (!db.IsOpen())
        return;
    const CDatabase::ClientHandles& clients = db.Clients();
    if (!clients.lite && !clients.pg && !clients.odbc)
        return;
    CDatabase::Lending& lending = *db.m_lending;
    const std::lock_guard lock(lending.mutex);
    lending.holder = std::thread::id();
    lending.lent.store(true, std::memory_order_release);
    m_lent = true;
}

CLentConnection::~CLentConnection()
{
    GiveBack();
}

void CLentConnection::Run(const std::function<void()>& job)
{
    if (!m_lent) {
        job();
        return;
    }
    {
        const std::lock_guard lock(m_db.m_lending->mutex);
        m_db.m_lending->holder = std::this_thread::get_id();
    }
    struct Back {
        CLentConnection* lent;
        ~Back() { lent->GiveBack(); }
    } back{this};
    job();
}

void CLentConnection::GiveBack()
{
    CDatabase::Lending& lending = *m_db.m_lending;
    const std::lock_guard lock(lending.mutex);
    if (!m_lent)
        return;
    m_lent = false;
    lending.holder = std::thread::id();
    lending.lent.store(false, std::memory_order_release);
    lending.returned.notify_all();
}

bool CDatabase::BeginTrans()
{
    m_transactionError.clear();
    m_transactionErrorKind = CDBException::Kind::General;
    if (!IsOpen()) {
        m_transactionError = QStringLiteral("The database is not open.");
        return false;
    }
    if (m_transDepth > 0) {
        ++m_transDepth;
        return true;
    }
    const QString begin = m_dialect.BeginWriteTransaction();
    if (!begin.isEmpty() && Handle().driverName() == QLatin1StringView("QSQLITE")) {
        // The driver's commit and rollback are plain COMMIT and ROLLBACK, so they end this too.
        QSqlQuery q(Handle());
        if (!q.exec(begin)) {
            m_transactionErrorKind = RefusalOf(q.lastError(), &q);
            m_transactionError = ShownRefusal(m_dialect.Backend(), m_transactionErrorKind, ErrorText(q.lastError()));
            return false;
        }
    } else if (!Handle().transaction()) {
        m_transactionErrorKind = RefusalOf(Handle().lastError());
        m_transactionError = ShownRefusal(m_dialect.Backend(), m_transactionErrorKind, ErrorText(Handle().lastError()));
        return false;
    }
    m_transDepth = 1;
    m_rollbackOnly = false;
    StatementCount::TransactionStep(true);
    return true;
}

bool CDatabase::CommitTrans()
{
    m_transactionError.clear();
    m_transactionErrorKind = CDBException::Kind::General;
    if (m_transDepth == 0) {
        m_transactionError = QStringLiteral("No transaction is open.");
        return false;
    }
    if (--m_transDepth > 0) {
        if (m_rollbackOnly)
            m_transactionError = kTransactionUndoneText;
        return !m_rollbackOnly;
    }
    StatementCount::TransactionStep(false);
    if (m_rollbackOnly) {
        Handle().rollback();
        m_rollbackOnly = false;
        m_failedInTransaction.clear();
        m_transactionError = kTransactionUndoneText;
        return false;
    }
    if (!Handle().commit()) {
        m_transactionErrorKind = RefusalOf(Handle().lastError());
        m_transactionError = ShownRefusal(m_dialect.Backend(), m_transactionErrorKind, ErrorText(Handle().lastError()));
        Handle().rollback();
        m_failedInTransaction.clear();
        return false;
    }
    m_failedInTransaction.clear();
    return true;
}

bool CDatabase::Rollback()
{
    if (m_transDepth == 0)
        return false;
    if (--m_transDepth > 0) {
        // An inner rollback dooms the whole transaction; the outermost level undoes it.
        m_rollbackOnly = true;
        return true;
    }
    StatementCount::TransactionStep(false);
    const bool ok = Handle().rollback();
    m_rollbackOnly = false;
    m_failedInTransaction.clear();
    return ok;
}

QString CDatabase::TransactionErrorText(const QString& fallback) const
{
    return m_transactionError.isEmpty() ? fallback : m_transactionError;
}

QString CDatabase::ErrorText(const QSqlError& error)
{
    // The server's or engine's own message; the driver's part ("Unable to create query") names
    // only the step of the driver that failed.
    QString text = ServerSentence(error.databaseText(), error.nativeErrorCode());
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

CDBException::Kind CDatabase::RefusalOf(const QSqlError& error, const QSqlQuery* failed) const
{
    const QString state = Handle().driverName() == QLatin1StringView("QODBC") ? OdbcStateOf(failed) : QString();
    return RefusalKindOf(m_dialect.Backend(), error.nativeErrorCode(), state, ErrorText(error));
}

void CDatabase::Throw(const QSqlError& error, const QSqlQuery* failed) const
{
    const CDBException::Kind kind = RefusalOf(error, failed);
    QString text = ShownRefusal(m_dialect.Backend(), kind, ErrorText(error));
    if (text.isEmpty())
        text = QStringLiteral("The database reported an error.");
    throw CDBException(text, kind);
}

QSqlQuery CDatabase::Prepare(const QString& sql, bool forwardOnly)
{
    if (!IsOpen())
        throw CDBException(QStringLiteral("The database is not open."));
    QSqlQuery q(Handle());
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(Translate(sql)))
        Throw(q.lastError(), &q);
    return q;
}

void CDatabase::Exec(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    StatementCount::Add(query.lastQuery(), values);
    if (!query.exec()) {
        if (m_transDepth > 0 && m_dialect.Backend() == SqlBackend::PostgreSQL)
            m_failedInTransaction.push_back(query);
        Throw(query.lastError(), &query);
    }
}

QString CDatabase::Translate(const QString& sql) const
{
    WaitIfLent();
    // Texts with their values written in would fill the map: it starts again when full.
    constexpr qsizetype kMaxTexts = 512;
    if (!sql.isEmpty() && SameHeldText(m_lastText, sql))
        return m_lastTranslation;
    const auto kept = m_translations.constFind(sql);
    if (kept != m_translations.constEnd()) {
        m_lastText = sql;
        m_lastTranslation = *kept;
        return *kept;
    }
    if (m_translations.size() >= kMaxTexts)
        m_translations.clear();
    m_lastText = sql;
    m_lastTranslation = m_dialect.Translate(sql);
    return *m_translations.insert(sql, m_lastTranslation);
}

int CDatabase::ExecuteSQL(const QString& sql, const QVariantList& values)
{
    if (!IsOpen())
        throw CDBException(QStringLiteral("The database is not open."));
    // A statement that changes the schema may change what a kept statement reads: a server's
    // prepared statement would fail, so none is kept past it.
    static const QRegularExpression schemaChange(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (schemaChange.match(sql).hasMatch())
        m_statements->Clear();
    QSqlQuery q(Handle());
    q.setForwardOnly(true);
    if (values.isEmpty()) {
        const QString text = Translate(sql);
        StatementCount::Add(text);
        if (!q.exec(text))
            Throw(q.lastError(), &q);
        return q.numRowsAffected();
    }
    if (!q.prepare(Translate(sql)))
        Throw(q.lastError(), &q);
    Exec(q, values);
    return q.numRowsAffected();
}

int CDatabase::ExecuteKept(const QString& sql, const QVariantList& values)
{
    if (!IsOpen())
        throw CDBException(QStringLiteral("The database is not open."));
    const std::unique_ptr<CRowReader> writer = OpenClientReader(*this, sql, values);
    if (!writer)
        return ExecuteSQL(sql, values);
    while (writer->Next()) { }
    return static_cast<int>(writer->ChangedRows());
}

QVariant CDatabase::ScalarQuery(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = Prepare(sql);
    Exec(q, values);
    return q.next() ? q.value(0) : QVariant();
}

bool CDatabase::HasRow(const QString& sql, const QVariantList& values)
{
    CStatementReader reader(*this, sql + m_dialect.RowLimit(1), values, ResultSize::Small);
    return reader->Next();
}

bool CDatabase::TableExists(const QString& bracketedName)
{
    if (!IsOpen())
        return false;
    // Probing with a failing statement would abort an open PostgreSQL transaction; ask the catalogue.
    QString name = bracketedName;
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    const bool server = m_dialect.Backend() == SqlBackend::PostgreSQL;
    // The catalogue itself rather than its pg_tables view, whose join of table spaces a new
    // session plans at its first question (at every start) for nothing asked here.
    const QString sql = server ? QStringLiteral("SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                                                "c.relnamespace WHERE c.relname = ? AND c.relkind IN ('r', 'p') AND n.nspname "
                                                "= ANY (current_schemas(false))")
                               : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    const QVariantList values{server ? name.toLower() : name};
    // Through the connection's own client library when it has one: one round trip to a server,
    // where the generic driver prepares, runs and frees the statement in three.
    try {
        if (const std::unique_ptr<CRowReader> reader = OpenTranslatedClientReader(*this, sql, values))
            return reader->Next();
    } catch (const CDBException&) {
        return false;
    }
    QSqlQuery q(Handle());
    q.prepare(sql);
    q.addBindValue(values.first());
    StatementCount::Add(q.lastQuery(), q.boundValues());
    return q.exec() && q.next();
}
