#include "testsupport/TestDatabase.h"

#include "framework/AppDatabase.h"
#include "platform/ui/MessageWatch.h"
#include "schema/Schema.h"
#include "session/PasswordHash.h"
#include "session/ProfileSet.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const char* kOdbcDsn = "KestroTestOdbc";
QString g_odbcFile;
QAtomicInt g_counter;

QString SqliteOdbcDriver()
{
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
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

// SQLite, embedded or through ODBC: a new file with the whole schema costs more than the rest of
// most tests. So the schema is built once a process for each of the two, by the connection a
// test's first connection is (`dataSourceName` opening `file`), and kept aside; every later test
// starts from a copy of the file as that first one left it. Gives whether `file` now holds it.
bool PutBuiltSqliteSchema(TestBackend backend, const QString& dataSourceName, const QString& file)
{
    static QHash<int, QString> kept;
    const auto copy = [](const QString& from, const QString& to) {
        RemoveSqliteFiles(to);
        for (const char* suffix : {"", "-wal"}) {
            const QString source = from + QString::fromLatin1(suffix);
            if (QFile::exists(source) && !QFile::copy(source, to + QString::fromLatin1(suffix)))
                return false;
        }
        return true;
    };
    const QString saved = kept.value(int(backend));
    if (!saved.isEmpty())
        return copy(saved, file);
    RemoveSqliteFiles(file);
    try {
        CDatabase db;
        db.Open(dataSourceName);
        EnsureKestroSchema(db);
        db.Close();
    } catch (const CDBException&) {
        return false;
    }
    const QString keep = SqliteFolder().path() + QStringLiteral("/schema%1.sqlite").arg(int(backend));
    if (copy(file, keep))
        kept.insert(int(backend), keep);
    return true;
}

// PostgreSQL: a schema built afresh for every test costs more than a second (every table,
// index and row id of the system, then DROP SCHEMA ... CASCADE). So a schema built once is
// kept for the process's later tests: before each of them its tables are emptied, every row id
// restarted, and the first rows a new schema holds put back. A test that changed the layout
// (dropped a table, added a column or an index ...) leaves a catalogue that no longer matches
// that of a new schema: that schema is dropped and the next test gets a new one.
struct PgSeedTable {
    QString insert;                 // INSERT of the columns a new row takes values for, the schema's name left as %1
    std::vector<QVariantList> rows; // in row-id order
};

struct PgSchemaKeeper {
    std::unique_ptr<CDatabase> admin;
    QString layout; // the catalogue of a new schema, as PgLayoutOf gives it
    // Tables emptied whatever a test did: those a new schema fills, and any that numbers its rows
    // with no sequence of its own (the others are emptied when their row-id sequence was used).
    QStringList alwaysEmptied;
    std::vector<PgSeedTable> seeds;
    std::vector<QString> kept; // schemas of this process with a new schema's layout, free
    QSet<QString> keepable;    // schemas handed to a test with the whole schema built
};

PgSchemaKeeper& PgKeeper()
{
    // Never destroyed: the connection is closed after the last test, while the application runs.
    static PgSchemaKeeper* keeper = new PgSchemaKeeper;
    return *keeper;
}

QString PgName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QSqlQuery PgRun(CDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db.Handle());
    q.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant& value : values)
            q.addBindValue(value);
        ok = ok && q.exec();
    }
    if (!ok)
        throw CDBException(CDatabase::ErrorText(q.lastError()));
    return q;
}

CDatabase& PgAdmin()
{
    PgSchemaKeeper& keeper = PgKeeper();
    if (!keeper.admin || !keeper.admin->IsOpen()) {
        keeper.admin = std::make_unique<CDatabase>();
        keeper.admin->OpenPostgres(qEnvironmentVariable("KESTRO_TEST_PG"));
        PgRun(*keeper.admin, QStringLiteral("SET client_min_messages TO warning"));
        // A test that left a transaction open on its schema must not make the next one wait for ever.
        PgRun(*keeper.admin, QStringLiteral("SET lock_timeout TO '20s'"));
    }
    return *keeper.admin;
}

void PgDropSchema(const QString& schema)
{
    try {
        PgRun(PgAdmin(), QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(PgName(schema)));
    } catch (const CDBException&) {
    }
}

// Everything in a schema's catalogue that makes it what it is, in one text: its tables, views,
// sequences and indexes with their options and rights, every column (dropped ones too), default,
// constraint, index, view, sequence, trigger, function, type, rule and policy.
QString PgLayoutOf(CDatabase& admin, const QString& schema)
{
    static const QString sql = QStringLiteral(
        "WITH n AS (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = ?) "
        "SELECT pg_catalog.string_agg(x, E'\\n' ORDER BY x) FROM ("
        " SELECT pg_catalog.concat_ws('|', 'class', c.relname, c.relkind, c.relpersistence, coalesce(c.reloptions::text, '-'),"
        "  coalesce(c.relacl::text, '-'), c.relrowsecurity) AS x"
        "  FROM pg_catalog.pg_class c WHERE c.relnamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'column', c.relname, a.attnum, a.attname,"
        "  pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull, a.attisdropped, a.attidentity, a.attgenerated,"
        "  a.attcollation, coalesce(pg_catalog.pg_get_expr(d.adbin, d.adrelid), '-'))"
        "  FROM pg_catalog.pg_class c JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0"
        "  LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum"
        "  WHERE c.relnamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'index', pg_catalog.pg_get_indexdef(x.indexrelid))"
        "  FROM pg_catalog.pg_index x JOIN pg_catalog.pg_class c ON c.oid = x.indrelid"
        "  WHERE c.relnamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'constraint', k.conrelid::regclass, k.conname,"
        "  pg_catalog.pg_get_constraintdef(k.oid)) FROM pg_catalog.pg_constraint k WHERE k.connamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'view', c.relname, pg_catalog.pg_get_viewdef(c.oid))"
        "  FROM pg_catalog.pg_class c WHERE c.relkind IN ('v', 'm') AND c.relnamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'sequence', c.relname, s.seqtypid, s.seqstart, s.seqincrement, s.seqmax,"
        "  s.seqmin, s.seqcache, s.seqcycle) FROM pg_catalog.pg_sequence s"
        "  JOIN pg_catalog.pg_class c ON c.oid = s.seqrelid WHERE c.relnamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'trigger', pg_catalog.pg_get_triggerdef(t.oid)) FROM pg_catalog.pg_trigger t"
        "  JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid WHERE c.relnamespace = (SELECT oid FROM n)"
        // A foreign key's own triggers are named by their number; the constraint stands for them.
        "  AND NOT t.tgisinternal"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'rule', r.rulename, pg_catalog.pg_get_ruledef(r.oid))"
        "  FROM pg_catalog.pg_rewrite r JOIN pg_catalog.pg_class c ON c.oid = r.ev_class"
        "  WHERE c.relnamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'policy', p.polname, p.polrelid::regclass) FROM pg_catalog.pg_policy p"
        "  JOIN pg_catalog.pg_class c ON c.oid = p.polrelid WHERE c.relnamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'function', p.oid::regprocedure, pg_catalog.md5(coalesce(p.prosrc, '')))"
        "  FROM pg_catalog.pg_proc p WHERE p.pronamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'type', t.typname, t.typtype) FROM pg_catalog.pg_type t"
        "  WHERE t.typnamespace = (SELECT oid FROM n)"
        " UNION ALL SELECT pg_catalog.concat_ws('|', 'schema', coalesce(s.nspacl::text, '-')) FROM pg_catalog.pg_namespace s"
        "  WHERE s.oid = (SELECT oid FROM n)"
        ") AS layout");
    QSqlQuery q = PgRun(admin, sql, {schema});
    // Names outside the search path come qualified by their schema, whose name is the test's own.
    return q.next() ? q.value(0).toString().replace(schema + u'.', QStringLiteral("~.")) : QString();
}

// What a new schema holds besides its layout, read from one just built: which tables to empty,
// and the rows it starts with.
void PgLearnNewSchema(CDatabase& admin, const QString& schema)
{
    PgSchemaKeeper& keeper = PgKeeper();
    keeper.layout = PgLayoutOf(admin, schema);
    QStringList tables;
    QSqlQuery names =
        PgRun(admin,
              QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                             "ON n.oid = c.relnamespace WHERE n.nspname = ? AND c.relkind IN ('r', 'p') ORDER BY 1"),
              {schema});
    while (names.next())
        tables << names.value(0).toString();
    names.finish();
    keeper.alwaysEmptied = tables;
    QSqlQuery numbered = PgRun(admin,
                               QStringLiteral("SELECT DISTINCT t.relname FROM pg_catalog.pg_class t "
                                              "JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace "
                                              "JOIN pg_catalog.pg_depend d ON d.refclassid = 'pg_catalog.pg_class'::regclass "
                                              "AND d.refobjid = t.oid AND d.classid = 'pg_catalog.pg_class'::regclass "
                                              "AND d.deptype IN ('a', 'i') "
                                              "JOIN pg_catalog.pg_class s ON s.oid = d.objid AND s.relkind = 'S' "
                                              "WHERE n.nspname = ?"),
                               {schema});
    while (numbered.next())
        keeper.alwaysEmptied.removeAll(numbered.value(0).toString());
    numbered.finish();
    keeper.seeds.clear();
    for (const QString& table : tables) {
        const QString qualifiedTable = PgName(schema) + u'.' + PgName(table);
        if (!PgRun(admin, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(qualifiedTable)).next())
            continue;
        keeper.alwaysEmptied << table;
        // The columns a row is given values for: not the row id, nor any other identity or
        // generated column, which number and compute themselves as they did in the new schema.
        QStringList columns;
        QString order;
        QSqlQuery attributes = PgRun(admin,
                                     QStringLiteral("SELECT a.attname, a.attidentity <> '' OR a.attgenerated <> '' "
                                                    "FROM pg_catalog.pg_attribute a WHERE a.attrelid = CAST(? AS regclass) "
                                                    "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
                                     {qualifiedTable});
        while (attributes.next()) {
            if (attributes.value(1).toBool()) {
                if (order.isEmpty())
                    order = PgName(attributes.value(0).toString());
            } else {
                columns << PgName(attributes.value(0).toString());
            }
        }
        attributes.finish();
        PgSeedTable seed;
        QStringList marks;
        marks.fill(QStringLiteral("?"), columns.size());
        seed.insert = QStringLiteral("INSERT INTO %1.") + PgName(table) + QStringLiteral(" (")
            + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
        QSqlQuery rows = PgRun(admin,
                               QStringLiteral("SELECT %1 FROM %2%3")
                                   .arg(columns.join(QStringLiteral(", ")), qualifiedTable,
                                        order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order));
        while (rows.next()) {
            QVariantList row;
            for (qsizetype i = 0; i < columns.size(); ++i)
                row << rows.value(int(i));
            seed.rows.push_back(row);
        }
        keeper.seeds.push_back(seed);
    }
}

// Brings a kept schema back to what a new one holds, in one transaction.
void PgResetSchema(CDatabase& admin, const QString& schema)
{
    PgSchemaKeeper& keeper = PgKeeper();
    PgRun(admin, QStringLiteral("BEGIN"));
    try {
        // Every table that a row was added to since the schema was new drew a row id from its
        // sequence; a sequence that was never drawn from reads NULL. Only those tables are
        // emptied: emptying all of them costs more than the rest of a test.
        QStringList tables = keeper.alwaysEmptied;
        QSqlQuery used = PgRun(admin,
                               QStringLiteral("WITH s AS MATERIALIZED (SELECT c.oid FROM pg_catalog.pg_class c "
                                              "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                              "WHERE n.nspname = ? AND c.relkind = 'S') "
                                              "SELECT DISTINCT t.relname FROM s JOIN pg_catalog.pg_depend d "
                                              "ON d.classid = 'pg_catalog.pg_class'::regclass AND d.objid = s.oid "
                                              "AND d.refclassid = 'pg_catalog.pg_class'::regclass AND d.deptype IN ('a', 'i') "
                                              "JOIN pg_catalog.pg_class t ON t.oid = d.refobjid "
                                              "WHERE pg_catalog.pg_sequence_last_value(s.oid) IS NOT NULL"),
                               {schema});
        while (used.next()) {
            if (!tables.contains(used.value(0).toString()))
                tables << used.value(0).toString();
        }
        used.finish();
        QStringList qualified;
        for (const QString& table : tables)
            qualified << PgName(schema) + u'.' + PgName(table);
        // RESTART IDENTITY: the row ids start again as in a new table.
        PgRun(admin, QStringLiteral("TRUNCATE TABLE %1 RESTART IDENTITY CASCADE").arg(qualified.join(QStringLiteral(", "))));
        for (const PgSeedTable& seed : keeper.seeds) {
            const QString insert = seed.insert.arg(PgName(schema));
            for (const QVariantList& row : seed.rows)
                PgRun(admin, insert, row);
        }
        PgRun(admin, QStringLiteral("COMMIT"));
    } catch (const CDBException&) {
        try {
            PgRun(admin, QStringLiteral("ROLLBACK"));
        } catch (const CDBException&) {
        }
        throw;
    }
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
    // The test command runs the embedded database's cases in its sanitized run, which follows
    // the run on the other two: run in both, they would only repeat each other, the sanitizers
    // aside, on a machine whose two cores must hold the whole command.
    if (!qEnvironmentVariableIsEmpty("KESTRO_TEST_SQLITE_IN_SANITIZED_RUN"))
        return {TestBackend::Odbc, TestBackend::Postgres};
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
        if (withSchema)
            PutBuiltSqliteSchema(backend, m_path, m_path);
        CAppDatabase::SetDataSourceName(m_path);
        break;
    case TestBackend::Odbc:
        RemoveSqliteFiles(g_odbcFile);
        if (withSchema)
            PutBuiltSqliteSchema(backend, QString::fromLatin1(kOdbcDsn), g_odbcFile);
        CAppDatabase::SetDataSourceName(QString::fromLatin1(kOdbcDsn));
        break;
    case TestBackend::Postgres: {
        const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
        const auto source = [&server](const QString& schema) {
            return server + QStringLiteral(" options=-csearch_path=%1,public").arg(schema);
        };
        CDatabase& admin = PgAdmin();
        PgSchemaKeeper& keeper = PgKeeper();
        while (withSchema && !keeper.kept.empty() && m_schema.isEmpty()) {
            const QString schema = keeper.kept.back();
            keeper.kept.pop_back();
            try {
                PgResetSchema(admin, schema);
                m_schema = schema;
            } catch (const CDBException&) {
                PgDropSchema(schema);
            }
        }
        if (m_schema.isEmpty()) {
            m_schema = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
            PgRun(admin, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
            PgRun(admin, QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
            if (withSchema) {
                // Built here as the first connection would build it, so that what a new schema
                // is like is known before a test changes it.
                try {
                    CDatabase built;
                    built.Open(source(m_schema));
                    EnsureKestroSchema(built);
                    built.Close();
                    if (keeper.layout.isEmpty())
                        PgLearnNewSchema(admin, m_schema);
                } catch (const CDBException&) {
                    PgDropSchema(m_schema);
                    throw;
                }
            }
        }
        if (withSchema && !keeper.layout.isEmpty())
            keeper.keepable.insert(m_schema);
        CAppDatabase::SetDataSourceName(source(m_schema));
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
        bool kept = false;
        try {
            // Kept while its layout is still that of a new schema; its rows are reset when it is taken.
            if (PgKeeper().keepable.remove(m_schema) && PgLayoutOf(PgAdmin(), m_schema) == PgKeeper().layout) {
                PgKeeper().kept.push_back(m_schema);
                kept = true;
            }
        } catch (const CDBException&) {
        }
        if (!kept)
            PgDropSchema(m_schema);
    }
}

namespace {

// After the last test: the kept schemas are dropped and the connection closed.
class PgKeptSchemasDropper : public testing::Environment {
public:
    void TearDown() override
    {
        PgSchemaKeeper& keeper = PgKeeper();
        for (const QString& schema : keeper.kept)
            PgDropSchema(schema);
        keeper.kept.clear();
        keeper.admin.reset();
    }
};

[[maybe_unused]] testing::Environment* const g_pgKeptSchemasDropper = testing::AddGlobalTestEnvironment(new PgKeptSchemasDropper);

} // namespace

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

namespace {

// The responder a ScriptedMessages installs; it holds the script, never the object.
struct ScriptResponder {
    std::shared_ptr<ScriptedMessages::Script> script;

    int operator()(const QString& text, unsigned type) const
    {
        if (script->ended) {
            if (script->previous)
                return script->previous(text, type);
            ADD_FAILURE() << "Unexpected message box: " << text.toStdString();
            return IDOK;
        }
        script->texts << text;
        script->types.push_back(type);
        if (script->answers.empty())
            return (type & 0xF) == MB_YESNO || (type & 0xF) == MB_YESNOCANCEL ? IDYES : IDOK;
        const int answer = script->answers.front();
        script->answers.pop_front();
        return answer;
    }
};

} // namespace

ScriptedMessages::ScriptedMessages() : m_script(std::make_shared<Script>())
{
    m_script->previous = SetMessageResponder(ScriptResponder{m_script});
}

// Only what was recorded and queued is taken: the responder each installed stays its own, so
// that the other, ending, puts back what stood before it.
ScriptedMessages& ScriptedMessages::operator=(ScriptedMessages&& other) noexcept
{
    m_script->texts = std::move(other.m_script->texts);
    m_script->types = std::move(other.m_script->types);
    m_script->answers = std::move(other.m_script->answers);
    other.m_script->texts.clear();
    other.m_script->types.clear();
    other.m_script->answers.clear();
    return *this;
}

ScriptedMessages::~ScriptedMessages()
{
    m_script->ended = true;
    // Put back what stood before only while this one answers: a responder installed after it
    // and not yet put back stays, and hands messages on to the one before it once it does.
    MessageResponder current = SetMessageResponder({});
    const ScriptResponder* answering = current.target<ScriptResponder>();
    if (answering && answering->script == m_script)
        SetMessageResponder(m_script->previous);
    else
        SetMessageResponder(std::move(current));
}

namespace {

// The watcher each check replaced, put back when it ends: the checks watch every message box
// whatever responder answers it (a ScriptedMessages made before or after), and one installed
// for every test by the test main stays under those the tests make.
QHash<const MessagesInTransaction*, MessageWatcher>& ReplacedWatchers()
{
    static QHash<const MessagesInTransaction*, MessageWatcher> replaced;
    return replaced;
}

} // namespace

MessagesInTransaction::MessagesInTransaction(CDatabase& db, std::function<void(const QString&)> onShown)
{
    ReplacedWatchers().insert(this,
                              SetMessageWatcher([this, &db, onShown = std::move(onShown)](const QString& text, unsigned type) {
                                  if (AppConnectionsInTransaction() || db.InTransaction())
                                      m_texts << text;
                                  if (onShown)
                                      onShown(text);
                                  if (const MessageWatcher& previous = ReplacedWatchers().value(this))
                                      previous(text, type);
                              }));
}

MessagesInTransaction::~MessagesInTransaction()
{
    SetMessageWatcher(ReplacedWatchers().take(this));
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

int RowsNamingEmployee(CDatabase& db, long empId)
{
    int rows = 0;
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        if (table.name.startsWith(QStringLiteral("Employee"), Qt::CaseInsensitive) && !table.name.contains(u'_'))
            continue;
        for (const char* column : {"empid", "EmployeeID"})
            if (table.Column(QString::fromLatin1(column)))
                rows +=
                    db.ScalarQuery(
                          QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = ?").arg(table.name, QString::fromLatin1(column)),
                          {qlonglong(empId)})
                        .toInt();
    }
    return rows;
}

void StoreOwnersOf(CDatabase& db, const QString& table, const QVariantList& ownerIds)
{
    const SchemaTableDefinition* definition = KestroSchemaDefinition().Table(table);
    if (!definition) {
        ADD_FAILURE() << "no table " << table.toStdString() << " is declared";
        return;
    }
    for (const SchemaForeignKey& key : definition->ForeignKeys()) {
        if (key.columns.size() != 1)
            continue;
        for (const QVariant& id : ownerIds)
            StoreOwnersOf(db, table, ColumnValues{{key.columns.first().toLower(), id}});
    }
}

namespace {

// A value of the column's declared type, told apart by `n`.
QVariant Filler(const SchemaColumnDefinition& column, int n)
{
    const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
    if (type == QLatin1StringView("LONG") || type == QLatin1StringView("INT"))
        return qlonglong(900000 + n);
    if (type == QLatin1StringView("DOUBLE") || type == QLatin1StringView("MONEY"))
        return double(n);
    if (type == QLatin1StringView("DATE"))
        return QStringLiteral("2020-01-%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
    if (type == QLatin1StringView("BOOL"))
        return false;
    if (type == QLatin1StringView("BINARY"))
        return QByteArray("x");
    return QStringLiteral("Row %1").arg(n);
}

} // namespace

ColumnValues OwnerValuesOf(const SchemaForeignKey& key, const ColumnValues& row)
{
    ColumnValues owner;
    for (qsizetype i = 0; i < key.columns.size(); ++i)
        owner[key.parentColumns[i].toLower()] = row.value(key.columns[i].toLower());
    return owner;
}

ColumnValues RowValuesOf(const SchemaTableDefinition& table, const ColumnValues& given)
{
    static int seed = 0;
    QStringList needed = table.KeyColumns();
    for (const SchemaForeignKey& key : table.ForeignKeys())
        needed << key.columns;
    ColumnValues values;
    for (const SchemaColumnDefinition& column : table.columns) {
        const QString name = column.name.toLower();
        if (given.contains(name))
            values[name] = given.value(name);
        else if (needed.contains(column.name, Qt::CaseInsensitive)
                 || column.definition.contains(QLatin1StringView("NOT NULL"), Qt::CaseInsensitive))
            values[name] = Filler(column, ++seed);
    }
    return values;
}

void StoreOwnersOf(CDatabase& db, const QString& table, const ColumnValues& row, const QString& exceptConstraint)
{
    const SchemaTableDefinition* definition = KestroSchemaDefinition().Table(table);
    if (!definition) {
        ADD_FAILURE() << "no table " << table.toStdString() << " is declared";
        return;
    }
    // An owner named by the left-out one's columns too (a holiday's year, by its employee's
    // number) would store the left-out owner as its own: it is left out with it.
    QStringList leftOut;
    for (const SchemaForeignKey& key : definition->ForeignKeys())
        if (!exceptConstraint.isEmpty() && key.constraint == exceptConstraint)
            leftOut = key.columns;
    for (const SchemaForeignKey& key : definition->ForeignKeys()) {
        if (!leftOut.isEmpty() && std::all_of(leftOut.begin(), leftOut.end(), [&key](const QString& column) {
                return key.columns.contains(column, Qt::CaseInsensitive);
            }))
            continue;
        const ColumnValues named = OwnerValuesOf(key, row);
        if (std::any_of(named.begin(), named.end(), [](const QVariant& v) { return v.isNull(); }))
            continue; // a row naming no owner has none to store
        if (CountRows(db, key.parent, named) > 0)
            continue;
        const SchemaTableDefinition& owner = *KestroSchemaDefinition().Table(key.parent);
        const ColumnValues values = RowValuesOf(owner, named);
        StoreOwnersOf(db, owner.name, values);
        InsertRow(db, owner.name, values);
    }
}

void InsertRow(CDatabase& db, const QString& table, const ColumnValues& values)
{
    QStringList columns, marks;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << QStringLiteral("[%1]").arg(it.key());
        marks << QStringLiteral("?");
        bound << it.value();
    }
    db.ExecuteSQL(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  bound);
}

long long CountRows(CDatabase& db, const QString& table, const ColumnValues& values)
{
    QStringList where;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        where << QStringLiteral("[%1] = ?").arg(it.key());
        bound << it.value();
    }
    return db
        .ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE %2").arg(table, where.join(QStringLiteral(" AND "))), bound)
        .toLongLong();
}

QStringList DatabaseTest::Stored(const QString& sql, const QVariantList& values)
{
    QStringList out;
    QSqlQuery q = Db().Prepare(sql);
    Db().Exec(q, values);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c) {
            const QVariant v = q.value(c);
            cells << (v.typeId() == QMetaType::Bool ? QString::number(int(v.toBool())) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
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

void DatabaseTest::AddUser(const QString& initials, const QString& name, const QString& password, const QString& profile,
                           int level, const std::vector<CAccessRow>& rows)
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

OwnerChecksOff::OwnerChecksOff(CDatabase& db) : m_db(db)
{
    // PostgreSQL checks a foreign key by triggers, which a replica's session does not fire.
    m_db.ExecuteSQL(m_db.Dialect().Backend() == SqlBackend::PostgreSQL ? QStringLiteral("SET session_replication_role = replica")
                                                                       : QStringLiteral("PRAGMA foreign_keys = OFF"));
}

OwnerChecksOff::~OwnerChecksOff()
{
    m_db.ExecuteSQL(m_db.Dialect().Backend() == SqlBackend::PostgreSQL ? QStringLiteral("RESET session_replication_role")
                                                                       : QStringLiteral("PRAGMA foreign_keys = ON"));
}
