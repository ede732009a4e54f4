#include "testsupport/TestDatabase.h"

#include "framework/AppDatabase.h"
#include "schema/Schema.h"
#include "session/PasswordHash.h"
#include "session/ProfileSet.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const char* kOdbcDsn = "KestroTestOdbc";
QString g_odbcFile;
QAtomicInt g_counter;

QString SqliteOdbcDriver()
{
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
                             "/usr/lib/odbc/libsqlite3odbc.so", "/usr/local/lib/libsqlite3odbc.so"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return QString();
}

QTemporaryDir& SqliteFolder()
{
    static QTemporaryDir dir;
    return dir;
}

void RemoveSqliteFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

} // namespace

std::string BackendName(const testing::TestParamInfo<TestBackend>& info)
{
    switch (info.param) {
    case TestBackend::Sqlite:
        return "SQLite";
    case TestBackend::Odbc:
        return "ODBC";
    case TestBackend::Postgres:
        return "PostgreSQL";
    }
    return "Unknown";
}

std::vector<TestBackend> AllBackends()
{
    return {TestBackend::Sqlite, TestBackend::Odbc, TestBackend::Postgres};
}

void TestDatabase::PrepareOdbc(const QString& folder)
{
    const QString driver = SqliteOdbcDriver();
    if (driver.isEmpty())
        return;
    g_odbcFile = folder + QStringLiteral("/odbc.sqlite");
    const QString ini = folder + QStringLiteral("/odbc.ini");
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(QStringLiteral("[%1]\nDriver=%2\nDatabase=%3\nTimeout=10000\nJournalMode=WAL\n")
                   .arg(QString::fromLatin1(kOdbcDsn), driver, g_odbcFile)
                   .toUtf8());
    file.close();
    qputenv("ODBCINI", ini.toLocal8Bit());
    qputenv("ODBCSYSINI", folder.toLocal8Bit());
}

bool TestDatabase::Available(TestBackend backend, std::string* why)
{
    // The sanitizer run covers the program's own code once, on the embedded database.
    if (backend != TestBackend::Sqlite && !qEnvironmentVariableIsEmpty("KESTRO_TEST_SQLITE_ONLY")) {
        *why = "KESTRO_TEST_SQLITE_ONLY limits this run to SQLite";
        return false;
    }
    switch (backend) {
    case TestBackend::Sqlite:
        return true;
    case TestBackend::Odbc:
        if (g_odbcFile.isEmpty() || !CDatabase::IsOdbcDataSource(QString::fromLatin1(kOdbcDsn))) {
            *why = "the SQLite ODBC driver (libsqliteodbc) is not installed";
            return false;
        }
        return true;
    case TestBackend::Postgres:
        if (qEnvironmentVariableIsEmpty("KESTRO_TEST_PG")) {
            *why = "KESTRO_TEST_PG names no PostgreSQL server";
            return false;
        }
        return true;
    }
    return false;
}

TestDatabase::TestDatabase(TestBackend backend, bool withSchema) : m_backend(backend)
{
    CAppDatabase::CloseAll();
    const int n = g_counter.fetchAndAddRelaxed(1) + 1;
    switch (backend) {
    case TestBackend::Sqlite:
        m_path = SqliteFolder().path() + QStringLiteral("/test%1.sqlite").arg(n);
        RemoveSqliteFiles(m_path);
        CAppDatabase::SetDataSourceName(m_path);
        break;
    case TestBackend::Odbc:
        RemoveSqliteFiles(g_odbcFile);
        CAppDatabase::SetDataSourceName(QString::fromLatin1(kOdbcDsn));
        break;
    case TestBackend::Postgres: {
        const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
        m_schema = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
        CDatabase admin;
        admin.OpenPostgres(server);
        admin.ExecuteSQL(QStringLiteral("SET client_min_messages TO warning"));
        admin.ExecuteSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
        admin.ExecuteSQL(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
        CAppDatabase::SetDataSourceName(server + QStringLiteral(" options=-csearch_path=%1,public").arg(m_schema));
        break;
    }
    }
    CAppDatabase::SetInitialiser(withSchema ? std::function<void(CDatabase&)>([](CDatabase& db) { EnsureKestroSchema(db); })
                                            : std::function<void(CDatabase&)>());
}

TestDatabase::~TestDatabase()
{
    CAppDatabase::CloseAll();
    CAppDatabase::SetInitialiser({});
    if (!m_path.isEmpty())
        RemoveSqliteFiles(m_path);
    if (!m_schema.isEmpty()) {
        try {
            CDatabase admin;
            admin.OpenPostgres(qEnvironmentVariable("KESTRO_TEST_PG"));
            admin.ExecuteSQL(QStringLiteral("SET client_min_messages TO warning"));
            admin.ExecuteSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
        } catch (const CDBException&) {
        }
    }
}

CDatabase& TestDatabase::Db()
{
    return *CAppDatabase::Get(false);
}

QString WriteTextInsteadOfDatabase(const QString& folder, const QString& name)
{
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray("These are plain notes, not a database.\n").repeated(200));
    return path;
}

ScriptedMessages::ScriptedMessages()
{
    m_previous = SetMessageResponder([this](const QString& text, unsigned type) -> int {
        m_texts << text;
        m_types.push_back(type);
        if (m_answers.empty())
            return (type & 0xF) == MB_YESNO || (type & 0xF) == MB_YESNOCANCEL ? IDYES : IDOK;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

ScriptedMessages::~ScriptedMessages()
{
    SetMessageResponder(std::move(m_previous));
}

void DatabaseTest::SetUp()
{
    std::string why;
    if (!TestDatabase::Available(GetParam(), &why)) {
        if (!qEnvironmentVariableIsEmpty("KESTRO_TEST_ALL_BACKENDS"))
            FAIL() << "backend not available: " << why;
        GTEST_SKIP() << why;
    }
    m_db = std::make_unique<TestDatabase>(GetParam());
    ASSERT_TRUE(m_db->Db().IsOpen());
}

void DatabaseTest::TearDown()
{
    m_db.reset();
}

void DatabaseTest::AddProfile(const QString& code, const QString& description, const std::function<void(CProfileSet&)>& flags)
{
    CProfileSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(QStringLiteral("[v-profile] where 1 = 0"), &set, CRecordset::dynaset, CRecordset::none));
    set.AddNew();
    set.m_Profile = code;
    set.m_ProfileDesc = description;
    if (flags)
        flags(set);
    ASSERT_TRUE(set.SafeUpdate());
}

void DatabaseTest::AddUser(const QString& initials, const QString& name, const QString& password, const QString& profile, int level,
                           const std::vector<CAccessRow>& rows)
{
    Db().ExecuteSQL(
        QStringLiteral("INSERT INTO [Users] ([Initials], [UserName], [Password], [Profile], [SecLevel]) VALUES (?, ?, ?, ?, ?)"),
        {initials, name, password.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(HashPassword(password)), profile,
         level});
    for (const CAccessRow& row : rows)
        AddAccess(initials, row.dept, row.loc);
}

void DatabaseTest::AddAccess(const QString& initials, const QString& dept, const QString& loc)
{
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [v-deptlocover] ([Initials], [DeptCode], [LocCode]) VALUES (?, ?, ?)"),
                    {initials, dept, loc});
}

void DatabaseTest::AddRestrictedUser(const QString& initials, int level, const std::vector<CAccessRow>& rows,
                                     const std::function<void(CProfileSet&)>& flags)
{
    const QString profile = QStringLiteral("P") + initials;
    AddProfile(profile, QStringLiteral("Test"), flags);
    AddUser(initials, initials, QString(), profile, level, rows);
}
