// Schema levels: a database made by an older build is brought forward step by step, in
// order and all at once; one made by a newer build is refused untouched.
#include "schema/Schema.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class SchemaUpgradeTest : public DatabaseTest {
protected:
    void SetLevel(int level) { Db().ExecuteSQL(QStringLiteral("UPDATE [SchemaLevel] SET [Level] = ?"), {level}); }
    long long Count(const QString& sql) { return Db().ScalarQuery(sql).toLongLong(); }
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
    EXPECT_EQ(UpgradeKestroSchema(Db()), KestroSchemaLevel() - 1);
    EXPECT_TRUE(Db().TableExists(QStringLiteral("[Action_Diary_Access]")));
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [Action_Diary_Access] ([UserID], [Diary]) VALUES ('AB', 'CD')"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Action_Diary_Access] WHERE [UserID] = 'ab'")), 1);
    SetLevel(1);
    EXPECT_EQ(UpgradeKestroSchema(Db()), KestroSchemaLevel() - 1) << "the step may run again over what it made";
}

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
    EXPECT_EQ(UpgradeKestroSchema(Db()), KestroSchemaLevel() - 4);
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
