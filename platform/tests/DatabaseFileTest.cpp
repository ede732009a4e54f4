// Opening a database: what is written to a file the program is given, the write lock of a
// transaction, and the building of a new database's schema.
#include "framework/AppDatabase.h"
#include "platform/db/SqliteReader.h"
#include "platform/db/Transaction.h"
#include "schema/Schema.h"
#include "testsupport/TestDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace {

// Mode 775. The group's write access and the access of others are what a private folder would
// lack, so any tightening of the folder shows up in the comparison.
constexpr auto kFolderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
// Mode 644, readable by everybody, which differs from the owner-only mode expected of the
// program's own files.
constexpr auto kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

QFileDevice::Permissions ModeOf(const QString& path)
{
    // The owner's and the user's flags are one and the same here; compare what the file system holds.
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// A plain SQLite connection beside the program's, as another process would hold one.
class RawSqlite {
public:
    RawSqlite(const QString& path, const QString& options = {})
    {
        // The handle is local to the constructor, and the other methods fetch the connection again
        // by name, so no member keeps it in use until the destructor.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    // Qt wants no QSqlDatabase or QSqlQuery of a connection left when it is removed. The ones made
    // here are locals of methods that have returned by then.
    ~RawSqlite() { QSqlDatabase::removeDatabase(m_name); }
    // The error text, empty on success.
    QString Exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql) ? QString() : q.lastError().text();
    }
    // A failed statement, a result without rows and a NULL all give an empty string, so a caller
    // should compare with a value that is not empty.
    QString Scalar(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    }
    QStringList Tables()
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private:
    // The object's address makes the name unique among the live objects, so two of them can be
    // open side by side. The initializer runs before the constructor's body, which already needs
    // the name.
    QString m_name = QStringLiteral("raw-%1").arg(reinterpret_cast<quintptr>(this));
};

TEST(DatabaseFile, AFileTheUserNamesKeepsItsAndItsFoldersModes)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The mode mkpath gives depends on the process's umask, so it is set outright here, and
    // likewise for the file below.
    QFile::setPermissions(folder, kFolderMode);
    const QString path = folder + QStringLiteral("/staff.sqlite");
    {
        // SQLite accepts a file of zero length as an empty database, so this one can exist with
        // its mode set before the program opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(path, kFileMode);
    {
        CDatabase db;
        db.Open(path);
        EXPECT_TRUE(db.IsOpen());
    }
    // The modes are read after the connection has closed, so a change made while opening, using or
    // closing the file would be seen.
    EXPECT_EQ(ModeOf(folder), kFolderMode);
    EXPECT_EQ(ModeOf(path), kFileMode);
}

TEST(DatabaseFile, TheProgramsOwnFolderIsPrivate)
{
    CDatabase db;
    // A bare name without a folder leads to the file EmbeddedFilePath names, unlike the full paths
    // used in the other tests.
    db.Open(QStringLiteral("PrivateCheck"));
    const QString path = CDatabase::EmbeddedFilePath(QStringLiteral("PrivateCheck"));
    EXPECT_EQ(ModeOf(QFileInfo(path).absolutePath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ModeOf(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The connection is closed before its file is removed. This file lies outside any temporary
    // folder, so the test has to clear it away itself.
    db.Close();
    QFile::remove(path);
}

TEST(DatabaseFile, AnotherApplicationsFileIsRefusedUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/other.sqlite");
    {
        RawSqlite other(path);
        EXPECT_EQ(other.Exec(QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)")), QString());
        // SQLite records WAL mode in the database file itself, so a switch made by the program
        // would outlast its connection. This reading is the baseline for the one at the end of the
        // test.
        EXPECT_EQ(other.Scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    }
    CDatabase db;
    // Opening succeeds, since the file is a valid SQLite database; the refusal is expected from
    // EnsureKestroSchema, with an error that names the file.
    db.Open(path);
    try {
        EnsureKestroSchema(db);
        ADD_FAILURE() << "a database with other tables and no version table was taken for a new one";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_strError.contains(path)) << e.m_strError.toStdString();
        EXPECT_TRUE(e.m_strError.contains(QStringLiteral("not a Kestro Personnel database"))) << e.m_strError.toStdString();
    }
    // The program's connection ends first, so the second look finds what it left behind in the
    // file.
    db.Close();
    RawSqlite after(path);
    EXPECT_EQ(after.Tables(), QStringList{QStringLiteral("notes")});
    EXPECT_EQ(after.Scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete")) << "the journal is the file's own";
}

TEST(DatabaseFile, AFileThatIsNoDatabaseFailsToOpenWithTheReason)
{
    QTemporaryDir dir;
    const QString path = WriteTextInsteadOfDatabase(dir.path(), QStringLiteral("notes.sqlite"));
    CDatabase db;
    try {
        db.Open(path);
        ADD_FAILURE() << "a text file opened as a database";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_strError.contains(QStringLiteral("not a database"))) << e.m_strError.toStdString();
    }
    // A failed Open must leave the object closed, not half open on a file it could not read.
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(CDatabase::OpenFailureText(path, QStringLiteral("file is not a database")),
              QStringLiteral("The database %1 cannot be opened or read: file is not a database").arg(path));
    // The quoted password holds a space, so it has to be removed up to its closing quote. Cutting
    // at the first space would leave "cret'" in the shown text.
    EXPECT_EQ(CDatabase::DisplayName(QStringLiteral("host=db dbname=staff password='se cret' user=hr")),
              QStringLiteral("host=db dbname=staff user=hr"))
        << "a password in a connection string is never shown";
}

TEST(DatabaseFile, AWriteTransactionTakesTheWriteLockAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/lock.sqlite");
    CDatabase db;
    db.Open(path);
    db.ExecuteSQL(QStringLiteral("CREATE TABLE t (n INTEGER)"));
    // With no busy timeout the second connection reports a held lock at once; otherwise each
    // refused BEGIN IMMEDIATE would first wait for the lock.
    RawSqlite other(path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    ASSERT_TRUE(db.BeginTrans());
    // A transaction that reads first and writes later holds the lock from its start, so a
    // second writer waits for it instead of the first failing when it comes to write.
    EXPECT_TRUE(other.Exec(QStringLiteral("BEGIN IMMEDIATE")).contains(QStringLiteral("locked")));
    db.ExecuteSQL(QStringLiteral("INSERT INTO t (n) VALUES (1)"));
    EXPECT_TRUE(db.CommitTrans());
    EXPECT_EQ(other.Exec(QStringLiteral("BEGIN IMMEDIATE")), QString()) << "the commit releases it";
    // The BEGIN IMMEDIATE that just succeeded holds the write lock itself, so it has to be rolled
    // back before the program's connection can begin its next transaction.
    EXPECT_EQ(other.Exec(QStringLiteral("ROLLBACK")), QString());
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_TRUE(db.Rollback());
    EXPECT_EQ(other.Exec(QStringLiteral("BEGIN IMMEDIATE")), QString()) << "and so does a rollback";
    EXPECT_EQ(other.Exec(QStringLiteral("ROLLBACK")), QString());
}

// A fresh database with no tables, on each backend.
class NewDatabaseTest : public testing::TestWithParam<TestBackend> {
protected:
    void SetUp() override
    {
        std::string why;
        // A backend that is missing skips the test, but fails it when KESTRO_TEST_ALL_BACKENDS is
        // set to something, so a run meant to cover them all cannot pass by skipping. Both macros
        // return from SetUp, leaving m_db null.
        if (!TestDatabase::Available(GetParam(), &why)) {
            if (!qEnvironmentVariableIsEmpty("KESTRO_TEST_ALL_BACKENDS"))
                FAIL() << "backend not available: " << why;
            GTEST_SKIP() << why;
        }
        m_db = std::make_unique<TestDatabase>(GetParam(), false);
        ASSERT_TRUE(m_db->Db().IsOpen());
    }
    // GoogleTest calls this after a skipped SetUp too, when m_db is still null and the reset does
    // nothing.
    void TearDown() override { m_db.reset(); }
    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(NewDatabaseTest, OnlyAnEmptyDatabaseGetsTheSchema)
{
    CDatabase& db = m_db->Db();
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [notes] ([id] INTEGER)"));
    ScriptedMessages messages;
    EXPECT_THROW(EnsureKestroSchema(db), CDBException);
    // The refusal must leave nothing behind: neither the version table nor a program table, and no
    // transaction still open on the connection.
    EXPECT_FALSE(db.TableExists(QStringLiteral("[version]")));
    EXPECT_FALSE(db.TableExists(QStringLiteral("[Users]")));
    EXPECT_FALSE(db.InTransaction());
    // The foreign table was the only obstacle, so the same connection can build the schema once it
    // is gone. The result is true for the call that builds and false for a later one that finds
    // the schema in place.
    db.ExecuteSQL(QStringLiteral("DROP TABLE [notes]"));
    EXPECT_TRUE(EnsureKestroSchema(db));
    EXPECT_TRUE(db.TableExists(QStringLiteral("[Users]")));
    EXPECT_FALSE(EnsureKestroSchema(db)) << "built once";
}

// Only a table answers, whatever the case of its name: not a view or an index of the name, not
// a name of nothing, and on a server not a table of a schema outside the search path. Asked
// inside a transaction, which goes on.
TEST_P(NewDatabaseTest, OnlyATableOfTheDatabaseExists)
{
    CDatabase& db = m_db->Db();
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [Notes] ([id] INTEGER, [text] VARCHAR(20))"));
    db.ExecuteSQL(QStringLiteral("CREATE VIEW [NoteView] AS SELECT [id] FROM [Notes]"));
    db.ExecuteSQL(QStringLiteral("CREATE INDEX [NoteIndex] ON [Notes] ([text])"));
    QString elsewhere;
    if (GetParam() == TestBackend::Postgres) {
        // The name is derived from the current schema, so "abc" gives "abc_elsewhere", and runs
        // working in different schemas do not meet in one.
        elsewhere = db.ScalarQuery(QStringLiteral("SELECT current_schema()")).toString() + QStringLiteral("_elsewhere");
        db.ExecuteSQL(QStringLiteral("CREATE SCHEMA %1").arg(elsewhere));
        db.ExecuteSQL(QStringLiteral("CREATE TABLE %1.faraway (id INTEGER)").arg(elsewhere));
    }
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"[Notes]", true},      {"[notes]", true},    {"NOTES", true},          {"[NoteView]", false},
        {"[NoteIndex]", false}, {"[Faraway]", false}, {"[NoSuchTable]", false},
    };
    {
        CTransaction transaction(db);
        ASSERT_TRUE(transaction.IsActive());
        for (const auto& c : cases)
            EXPECT_EQ(db.TableExists(QString::fromLatin1(c.name)), c.exists) << c.name;
        // On PostgreSQL a failed statement makes the rest of its transaction fail as well. That
        // this insert and the commit succeed shows that TableExists answered "no" without causing
        // an error on the way.
        db.ExecuteSQL(QStringLiteral("INSERT INTO [Notes] ([id]) VALUES (1)"));
        EXPECT_TRUE(transaction.Commit().IsOk());
    }
    EXPECT_TRUE(db.HasRow(QStringLiteral("SELECT [id] FROM [Notes]")));
    // The second schema was created beside the test's own, so it is dropped here; CASCADE takes
    // the faraway table with it. On the other backends the name is empty and there is nothing to
    // drop.
    if (!elsewhere.isEmpty())
        db.ExecuteSQL(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(elsewhere));
}

TEST_P(NewDatabaseTest, TwoStartersAtOnceBothFindOneSchema)
{
    if (GetParam() == TestBackend::Odbc)
        GTEST_SKIP() << "the ODBC driver keeps its own transaction state; its lock is not taken at the start";
    const QString source = CAppDatabase::GetDataSourceName();
    CAppDatabase::CloseAll();
    constexpr int kStarters = 2;
    // Each thread arrives here only after its own Open, so both connections exist before either
    // thread starts on the schema, and the two calls compete.
    std::latch ready(kStarters);
    std::atomic<int> built{0};
    QStringList errors[kStarters];
    std::vector<std::thread> starters;
    for (int i = 0; i < kStarters; ++i) {
        starters.emplace_back([&, i] {
            try {
                // Each starter has a connection of its own, as two separate programs would; only
                // the database is shared.
                CDatabase db;
                db.Open(source);
                ready.arrive_and_wait();
                if (EnsureKestroSchema(db))
                    ++built;
            } catch (const CDBException& e) {
                // An exception that left the thread's function would end the whole test program,
                // so the text is kept for the main thread. Each thread writes to its own element,
                // which is read only after the joins, so no lock is needed.
                errors[i] << e.m_strError;
            }
        });
    }
    for (auto& t : starters)
        t.join();
    for (const QStringList& e : errors)
        EXPECT_TRUE(e.isEmpty()) << e.join(u'\n').toStdString();
    // One starter builds and the other must find the finished schema and get false: 0 would mean
    // nobody built it, 2 that both did.
    EXPECT_EQ(built.load(), 1);
    // The single ADMIN row shows that the starting data was not entered twice either, which the
    // count of builders alone would not prove.
    EXPECT_EQ(m_db->Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [Users] WHERE [Initials] = 'ADMIN'")).toInt(), 1);
}

// Every SQLite connection, through the program's driver or ODBC, read-only too, runs with the
// program's page cache, memory map and temporary store.
TEST_P(NewDatabaseTest, SqliteConnectionsRunWithTheProgramsCacheMapAndTemporaryStore)
{
    if (GetParam() == TestBackend::Postgres)
        GTEST_SKIP() << "the settings are SQLite's";
    const auto expectSettings = [](CDatabase& db, const char* which) {
        SCOPED_TRACE(which);
        // SQLite reads a negative cache_size as an amount in KiB and a positive one as a number of
        // pages, hence the minus sign.
        EXPECT_EQ(db.ScalarQuery(QStringLiteral("PRAGMA cache_size")).toLongLong(), -kSqliteCacheKiB);
        EXPECT_EQ(db.ScalarQuery(QStringLiteral("PRAGMA mmap_size")).toLongLong(), kSqliteMmapBytes);
        EXPECT_EQ(db.ScalarQuery(QStringLiteral("PRAGMA temp_store")).toInt(), kSqliteTempStore);
    };
    expectSettings(m_db->Db(), "the test's connection");
    const QString file = m_db->Db().GetDatabaseFile();
    if (GetParam() == TestBackend::Sqlite && !file.isEmpty()) {
        CDatabase readOnly;
        // These settings belong to a connection and not to the file, so the first connection's
        // values do not carry over and OpenReadOnly has to apply them again.
        readOnly.OpenReadOnly(file);
        expectSettings(readOnly, "a read-only connection");
    }
}

KESTRO_ALL_BACKENDS(NewDatabaseTest);

} // namespace
