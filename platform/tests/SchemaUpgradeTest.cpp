// Schema levels: a database made by an older build is brought forward step by step, in
// order and all at once; one made by a newer build is refused untouched.
#include "platform/db/SqliteCase.h"
#include "platform/db/SqliteReader.h"
#include "schema/Schema.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>

namespace {

class SchemaUpgradeTest : public DatabaseTest {
protected:
    void SetLevel(int level) { Db().ExecuteSQL(QStringLiteral("UPDATE [SchemaLevel] SET [Level] = ?"), {level}); }
    long long Count(const QString& sql) { return Db().ScalarQuery(sql).toLongLong(); }
    // How many steps an upgrade from `level` takes.
    static int StepsAbove(int level)
    {
        const auto& steps = KestroSchemaUpgradeSteps();
        return int(
            std::count_if(steps.begin(), steps.end(), [level](const SchemaUpgradeStep& step) { return step.level > level; }));
    }
};

TEST_P(SchemaUpgradeTest, ANewDatabaseIsAtTheCurrentLevel)
{
    EXPECT_EQ(StoredSchemaLevel(Db()), KestroSchemaLevel());
    EXPECT_FALSE(EnsureKestroSchema(Db()));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [SchemaLevel]")), 1);
}

TEST_P(SchemaUpgradeTest, ADatabaseFromBeforeLevelsGetsTheTablesAndColumnsItLacks)
{
    // What an older build left: no level, one table and one column missing, rows of its own.
    Db().ExecuteSQL(QStringLiteral("DROP TABLE [SchemaLevel]"));
    Db().ExecuteSQL(QStringLiteral("DROP TABLE [e-hols]"));
    Db().ExecuteSQL(QStringLiteral("ALTER TABLE [e-holyear] DROP COLUMN [Notes]"));
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [Employee] ([empid]) VALUES (7)"));
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [e-holyear] ([empid], [YearNo], [Profile]) VALUES (7, '2020', 'CAL')"));
    const long long users = Count(QStringLiteral("SELECT COUNT(*) FROM [Users]"));
    ASSERT_EQ(StoredSchemaLevel(Db()), 0);

    EXPECT_FALSE(EnsureKestroSchema(Db())) << "an existing database is not built again";
    EXPECT_EQ(StoredSchemaLevel(Db()), KestroSchemaLevel());
    EXPECT_TRUE(Db().TableExists(QStringLiteral("[e-hols]")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [e-holyear] WHERE [empid] = 7 AND [Notes] IS NULL")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Users]")), users) << "rows of tables it had are left alone";
    EXPECT_FALSE(Db().InTransaction());
}

TEST_P(SchemaUpgradeTest, ALevelOneDatabaseGetsDiaryAccess)
{
    Db().ExecuteSQL(QStringLiteral("DROP TABLE [Action_Diary_Access]"));
    SetLevel(1);
    const int above = int(KestroSchemaUpgradeSteps().size()) - 1;
    EXPECT_EQ(UpgradeKestroSchema(Db()), above);
    EXPECT_TRUE(Db().TableExists(QStringLiteral("[Action_Diary_Access]")));
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [Action_Diary_Access] ([UserID], [Diary]) VALUES ('AB', 'CD')"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Action_Diary_Access] WHERE [UserID] = 'ab'")), 1);
    SetLevel(1);
    EXPECT_EQ(UpgradeKestroSchema(Db()), above) << "the step may run again over what it made";
}

// The payroll import of older builds stored its starters with no security level: the upgrade
// gives them level 0 and leaves every level that was stored.
TEST_P(SchemaUpgradeTest, AnEmployeeStoredWithNoSecurityLevelGetsLevelZero)
{
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [SecLevel]) VALUES (1, 'Imported', NULL), "
                                   "(2, 'Kept', 5)"));
    SetLevel(15);
    UpgradeKestroSchema(Db());
    EXPECT_EQ(Count(QStringLiteral("SELECT [SecLevel] FROM [Employee] WHERE [empid] = 1 AND [SecLevel] IS NOT NULL")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Employee] WHERE [SecLevel] IS NULL")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT [SecLevel] FROM [Employee] WHERE [empid] = 2")), 5);
}

// Builds at levels 1 and 2 made their databases without the document tables, and no step
// after them made the tables; the upgrade gives them as a new database has them.
TEST_P(SchemaUpgradeTest, ALevelTwoDatabaseWithoutTheDocumentTablesGetsThem)
{
    const QStringList tables = {QStringLiteral("[v-doccat]"), QStringLiteral("[StdDocs]"), QStringLiteral("[VXStdDoc]")};
    for (const QString& table : tables)
        Db().ExecuteSQL(QStringLiteral("DROP TABLE %1").arg(table));
    SetLevel(2);

    EXPECT_FALSE(EnsureKestroSchema(Db()));
    EXPECT_EQ(StoredSchemaLevel(Db()), KestroSchemaLevel());
    for (const QString& table : tables)
        EXPECT_TRUE(Db().TableExists(table)) << table.toStdString();
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [StdDocs] ([Description], [Group]) VALUES ('Offer letter', 'Letters')"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [StdDocs] WHERE [InUse] = FALSE AND [Group] = 'letters'")), 1)
        << "a new document is not in use, and its group compares without regard to case";
    const bool pg = Db().Dialect().Backend() == SqlBackend::PostgreSQL;
    EXPECT_EQ(Count(pg ? QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class WHERE relname = 'ix_stddocs_group' "
                                        "AND relnamespace = current_schema()::regnamespace")
                       : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_StdDocs_Group'")),
              1);
}

// An update or delete of one row finds it by its row id: on SQLite (and through ODBC) that is
// the table's own key; on PostgreSQL the row-id column needs a unique index on every table,
// which new databases get and the upgrade gives older ones.
class RowIdLookupTest : public SchemaUpgradeTest {
protected:
    // How the database means to find the row of an update by row id in [e-payhist], holding
    // a few thousand rows with fresh statistics.
    QString UpdatePlan()
    {
        const bool pg = Db().Dialect().Backend() == SqlBackend::PostgreSQL;
        if (Count(QStringLiteral("SELECT COUNT(*) FROM [e-payhist]")) == 0) {
            EXPECT_TRUE(Db().BeginTrans());
            QVariantList employees;
            for (int i = 1; i <= 3000; ++i)
                employees << i;
            StoreOwnersOf(Db(), QStringLiteral("e-payhist"), employees);
            QSqlQuery insert =
                Db().Prepare(QStringLiteral("INSERT INTO [e-payhist] ([empid], [datefrom], [pay]) VALUES (?, ?, ?)"));
            for (int i = 1; i <= 3000; ++i)
                Db().Exec(insert, {i, QStringLiteral("2020-01-01"), 1000.0 + i});
            EXPECT_TRUE(Db().CommitTrans());
            Db().ExecuteSQL(pg ? QStringLiteral("ANALYZE [e-payhist]") : QStringLiteral("ANALYZE"));
        }
        const QString update =
            QStringLiteral("UPDATE [e-payhist] SET [dateto] = '2021-01-01' WHERE %1 = 1234").arg(Db().Dialect().RowIdColumn());
        // Run as it stands: PostgreSQL prepares no EXPLAIN.
        QSqlQuery plan(Db().Handle());
        EXPECT_TRUE(plan.exec(Db().Translate((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + update)))
            << plan.lastError().text().toStdString();
        QStringList lines;
        while (plan.next())
            lines << plan.value(pg ? 0 : 3).toString();
        return lines.join(u'\n');
    }
    static bool IsIndexLookup(const QString& plan)
    {
        return plan.contains(QLatin1StringView("Index Scan")) || plan.contains(QLatin1StringView("USING INTEGER PRIMARY KEY"));
    }
    // The tables of a PostgreSQL schema whose row id no unique index covers.
    QStringList TablesWithoutRowIdIndex()
    {
        QSqlQuery q = Db().Prepare(QStringLiteral(
            "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
            "WHERE a.attname = 'kestro_rowid' AND c.relkind = 'r' AND c.relnamespace = current_schema()::regnamespace "
            "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_index i WHERE i.indrelid = c.oid AND i.indisunique "
            "AND a.attnum = ANY (i.indkey)) ORDER BY 1"));
        Db().Exec(q);
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        return tables;
    }
};

TEST_P(RowIdLookupTest, AnUpdateByRowIdIsAnIndexLookup)
{
    const QString plan = UpdatePlan();
    EXPECT_TRUE(IsIndexLookup(plan)) << plan.toStdString();
    if (Db().Dialect().Backend() != SqlBackend::PostgreSQL)
        return;
    EXPECT_EQ(TablesWithoutRowIdIndex(), QStringList()) << "every table of a new database";
    EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()")), 50);
}

TEST_P(RowIdLookupTest, TheUpgradeGivesAnOlderDatabaseItsRowIdIndexes)
{
    if (Db().Dialect().Backend() != SqlBackend::PostgreSQL)
        GTEST_SKIP() << "the row id is the table's own key on this backend";
    // What an older build made: row ids with no index on them.
    QSqlQuery constraints = Db().Prepare(QStringLiteral(
        "SELECT c.relname, k.conname FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class c ON c.oid = k.conrelid "
        "WHERE k.contype = 'u' AND c.relnamespace = current_schema()::regnamespace AND k.conname LIKE '%kestro_rowid%'"));
    Db().Exec(constraints);
    QList<QPair<QString, QString>> dropped;
    while (constraints.next())
        dropped.append({constraints.value(0).toString(), constraints.value(1).toString()});
    constraints.finish();
    ASSERT_GT(dropped.size(), 50);
    for (const auto& [table, name] : dropped)
        Db().ExecuteSQL(QStringLiteral("ALTER TABLE [%1] DROP CONSTRAINT [%2]").arg(table, name));
    ASSERT_EQ(TablesWithoutRowIdIndex().size(), dropped.size());
    ASSERT_FALSE(IsIndexLookup(UpdatePlan()));
    SetLevel(4);

    EXPECT_FALSE(EnsureKestroSchema(Db()));
    EXPECT_EQ(StoredSchemaLevel(Db()), KestroSchemaLevel());
    EXPECT_EQ(TablesWithoutRowIdIndex(), QStringList());
    Db().ExecuteSQL(QStringLiteral("ANALYZE [e-payhist]"));
    const QString plan = UpdatePlan();
    EXPECT_TRUE(IsIndexLookup(plan)) << plan.toStdString();
    SetLevel(4);
    EXPECT_EQ(UpgradeKestroSchema(Db()), StepsAbove(4)) << "the step may run again over indexes it made";
    // From the catalogue of this schema alone: other tests drop their schemas meanwhile, and a
    // view that describes every index of the server may meet one of theirs as it goes.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_index i "
                                   "JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
                                   "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY (i.indkey) "
                                   "WHERE c.relnamespace = current_schema()::regnamespace AND c.relname = 'e-payhist' "
                                   "AND a.attname = 'kestro_rowid' AND i.indnatts = 1")),
              1);
}

KESTRO_ALL_BACKENDS(RowIdLookupTest);

TEST_P(SchemaUpgradeTest, StepsAboveTheStoredLevelRunInOrder)
{
    QStringList ran;
    const auto step = [&ran](int level) {
        return SchemaUpgradeStep{level, QStringLiteral("step %1").arg(level), [&ran, level](CTransaction& transaction) {
                                     ran << QString::number(level);
                                     transaction.Db().ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode]) VALUES (?)"),
                                                                 {QStringLiteral("L%1").arg(level)});
                                 }};
    };
    const std::vector<SchemaUpgradeStep> steps = {step(1), step(2), step(3)};
    SetLevel(1);
    EXPECT_EQ(UpgradeKestroSchema(Db(), steps), 2);
    EXPECT_EQ(ran, QStringList({QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(StoredSchemaLevel(Db()), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-loc] WHERE [LocCode] IN ('L2', 'L3')")), 2);
    EXPECT_EQ(UpgradeKestroSchema(Db(), steps), 0) << "a database at the last level is left as it is";
}

// Diary actions that kept their record's date as the dialog showed it get the stored form,
// by which the record finds them again; a text that is no date stays as it is.
TEST_P(SchemaUpgradeTest, ALevelFourDatabaseStoresDiaryRecordDatesInTheStoredForm)
{
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"01/04/2005", "2005-04-01"}, {"1/4/05", "2005-04-01"},     {"31/12/1999", "1999-12-31"}, {"2/3/39", "1939-03-02"},
        {"2005-04-01", "2005-04-01"}, {"31/02/2005", "31/02/2005"}, {"01/04", "01/04"},
    };
    long id = 0;
    for (const Case& c : cases)
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [Action_Diary_Personnel] ([ActionID], [EmpID], [LookupDate], [ActionType]) "
                                       "VALUES (?, 7, ?, 'Benefit')"),
                        {qlonglong(++id), QString::fromLatin1(c.before)});
    Db().ExecuteSQL(
        QStringLiteral("INSERT INTO [Action_Diary_Personnel] ([ActionID], [EmpID], [ActionType]) VALUES (?, 7, 'Call')"),
        {qlonglong(++id)});
    SetLevel(4);
    EXPECT_EQ(UpgradeKestroSchema(Db()), StepsAbove(4));
    id = 0;
    for (const Case& c : cases)
        EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT [LookupDate] FROM [Action_Diary_Personnel] WHERE [ActionID] = ?"),
                                   {qlonglong(++id)})
                      .toString(),
                  QString::fromLatin1(c.after))
            << c.before;
    EXPECT_TRUE(Db().ScalarQuery(QStringLiteral("SELECT [LookupDate] FROM [Action_Diary_Personnel] WHERE [ActionID] = ?"),
                                 {qlonglong(++id)})
                    .isNull());
}

// Two saves of one training budget at once could store a period twice; the upgrade keeps the
// row written last of each and then holds each period once.
TEST_P(SchemaUpgradeTest, ALevelTwelveDatabaseKeepsOneRowPerBudgetPeriod)
{
    Db().ExecuteSQL(QStringLiteral("DROP INDEX [ix_Period_TrainingBudget_Period]"));
    const auto add = [this](const char* holder, long period, double amount) {
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [Period_TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], "
                                       "[Period], [Amount]) VALUES (?, 'Courses', '2005', ?, ?)"),
                        {QString::fromLatin1(holder), qlonglong(period), amount});
    };
    for (long period : {1L, 2L})
        add("HR", period, 100);
    for (long period : {1L, 2L})
        add("HR", period, 150); // the later save
    add("IT", 1, 70);
    SetLevel(12);
    EXPECT_EQ(UpgradeKestroSchema(Db()), StepsAbove(12));
    QSqlQuery q = Db().Prepare(QStringLiteral("SELECT [BudgetHolder], [Period], [Amount] FROM [Period_TrainingBudget] ORDER BY "
                                              "[BudgetHolder], [Period]"));
    Db().Exec(q);
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(q.value(2).toDouble());
    EXPECT_EQ(rows, QStringList({QStringLiteral("HR|1|150"), QStringLiteral("HR|2|150"), QStringLiteral("IT|1|70")}));
    EXPECT_THROW(add("HR", 2, 1), CDBException) << "the unique key holds";
}

// Two first saves of one window's layout at once could store two rows; the upgrade keeps the
// one every window showed (written first) of each, keeps every other row, and from then on
// holds one row of each type per window.
TEST_P(SchemaUpgradeTest, ALevelTwentyOneDatabaseKeepsOneLayoutRowOfEachTypePerWindow)
{
    Db().ExecuteSQL(QStringLiteral("DROP INDEX [ix_UserDef_Host]"));
    const auto add = [this](const QVariant& dialog, const QVariant& type, const char* title) {
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [UserDef] ([DialogID], [Type], [Title]) VALUES (?, ?, ?)"),
                        {dialog, type, QString::fromLatin1(title)});
    };
    const QVariant noType(QMetaType::fromType<QString>());
    add(132, QStringLiteral("D"), "shown");
    add(132, QStringLiteral("T"), "tab");
    add(132, QStringLiteral("D"), "second save"); // the other designer's save, never shown
    add(274, QStringLiteral("T"), "Extra");
    add(274, noType, "no type");
    add(274, noType, "no type either");
    SetLevel(21);
    EXPECT_EQ(UpgradeKestroSchema(Db()), StepsAbove(21));
    QSqlQuery q = Db().Prepare(QStringLiteral("SELECT [DialogID], [Type], [Title] FROM [UserDef] ORDER BY [DialogID], [Title]"));
    Db().Exec(q);
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());
    EXPECT_EQ(rows,
              QStringList({QStringLiteral("132|D|shown"), QStringLiteral("132|T|tab"), QStringLiteral("274|T|Extra"),
                           QStringLiteral("274||no type"), QStringLiteral("274||no type either")}));
    EXPECT_THROW(add(274, QStringLiteral("T"), "again"), CDBException) << "the key holds";
}

// The NOCASE an older build's SQLite had: the case of A-Z only, as byte order otherwise.
int AsciiNoCase(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    const int common = std::min(aBytes, bBytes);
    const int order = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b), common);
    return order != 0 ? order : aBytes - bBytes;
}

int ProgramNoCase(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    return SqliteUnicodeNoCaseCompare(a, aBytes, b, bBytes);
}

// An index an older build made holds its keys in that order, where a search for a code of
// another alphabet went astray; the upgrade orders the indexes again, and every code is found.
TEST_P(SchemaUpgradeTest, ALevelTwelveDatabasesTextIndexesAreOrderedAgainByEveryAlphabetsCase)
{
    sqlite3* lite = SqliteHandleOf(Db().Handle());
    if (!lite)
        GTEST_SKIP() << "only the program's own SQLite connection can stand in for an older build";
    ASSERT_EQ(sqlite3_create_collation_v2(lite, "NOCASE", SQLITE_UTF8, nullptr, AsciiNoCase, nullptr), SQLITE_OK);
    const QStringList codes{QStringLiteral("Éx"), QStringLiteral("Éy"), QStringLiteral("éa"), QStringLiteral("éb")};
    for (const QString& code : codes)
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [InUse]) VALUES (?, TRUE)"), {code});
    ASSERT_EQ(sqlite3_create_collation_v2(lite, "NOCASE", SQLITE_UTF8, nullptr, ProgramNoCase, nullptr), SQLITE_OK);
    const auto found = [this](const QString& code) {
        return Count(QStringLiteral("SELECT COUNT(*) FROM [v-loc] WHERE [LocCode] = '%1'").arg(code.toUpper()));
    };
    EXPECT_EQ(found(QStringLiteral("éa")), 0) << "the older order misleads the search";

    SetLevel(12);
    EXPECT_EQ(UpgradeKestroSchema(Db()), StepsAbove(12));
    for (const QString& code : codes)
        EXPECT_EQ(found(code), 1) << code.toStdString();
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_P(SchemaUpgradeTest, AFailingStepUndoesEveryStepOfTheUpgrade)
{
    const std::vector<SchemaUpgradeStep> steps = {
        {1, QStringLiteral("first"), [](CTransaction&) {}},
        {2, QStringLiteral("a location"),
         [](CTransaction& transaction) {
             transaction.Db().ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode]) VALUES ('NEW')"));
         }},
        {3, QStringLiteral("a broken step"),
         [](CTransaction& transaction) { transaction.Db().ExecuteSQL(QStringLiteral("SELECT * FROM [NoSuchTable]")); }},
    };
    SetLevel(1);
    try {
        UpgradeKestroSchema(Db(), steps);
        FAIL() << "the broken step was taken as done";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_strError.contains(QStringLiteral("schema level 3 (a broken step)"))) << e.what();
    }
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(StoredSchemaLevel(Db()), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-loc] WHERE [LocCode] = 'NEW'")), 0);
}

TEST_P(SchemaUpgradeTest, ADatabaseOfANewerProgramIsRefusedUntouched)
{
    const int newer = KestroSchemaLevel() + 1;
    SetLevel(newer);
    try {
        EnsureKestroSchema(Db());
        FAIL() << "a database of a newer program was accepted";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_strError.contains(QStringLiteral("was made by a newer version of Kestro Personnel (schema level %1; "
                                                         "this program knows levels up to %2). Nothing has been written to it.")
                                              .arg(newer)
                                              .arg(KestroSchemaLevel())))
            << e.what();
    }
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(StoredSchemaLevel(Db()), newer);
}

KESTRO_ALL_BACKENDS(SchemaUpgradeTest);

} // namespace
