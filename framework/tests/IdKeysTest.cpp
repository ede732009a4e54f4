#include "framework/IdKeys.h"
#include "framework/RecordGuard.h"
#include "platform/db/Recordset.h"
#include "platform/db/ServerSentence.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "schema/Schema.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A window's record set on one row of a key's table: the key and a text column of the row.
class KeyRowSet : public CRecordset {
public:
    KeyRowSet(CDatabase* db, const CNextNumber& key, QString text) : CRecordset(db), m_key(key), m_textColumn(std::move(text)) { }
    QString GetDefaultSQL() override { return u"SELECT %1, %2 FROM %3"_s.arg(m_key.Column(), m_textColumn, m_key.Table()); }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Long(pFX, m_key.Column(), m_id);
        RFX_Text(pFX, m_textColumn, m_text);
    }

    long m_id = 0;
    QString m_text;

private:
    const CNextNumber& m_key;
    QString m_textColumn;
};

class IdKeysTest : public DatabaseTest {
protected:
    // Another user's connection (for ODBC, the same file opened directly, as the driver keeps
    // its own wait for a lock).
    void OpenOther(CDatabase& other)
    {
        if (GetParam() == TestBackend::Odbc)
            other.OpenSqliteFile(Db().GetDatabaseFile());
        else
            other.Open(Db().GetDataSourceName());
    }

    // Takes a key and writes its row, as a save does: both in one transaction.
    static long AddRow(CDatabase& db, const CNextNumber& key)
    {
        CTransaction transaction(db);
        transaction.Started().ThrowIfFailed();
        const long id = key.Next(db);
        db.ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(key.Table(), key.Column()), {qlonglong(id)});
        transaction.Commit().ThrowIfFailed();
        return id;
    }

    // A text column of the key's table, as the table stands in the database.
    QString TextColumnOf(const CNextNumber& key)
    {
        QSqlQuery probe = Db().Prepare(u"SELECT * FROM %1 WHERE 1 = 0"_s.arg(key.Table()), false);
        Db().Exec(probe);
        const QSqlRecord record = probe.record();
        for (int i = 0; i < record.count(); ++i)
            if (record.field(i).metaType().id() == QMetaType::QString)
                return u'[' + record.fieldName(i) + u']';
        return QString();
    }

    // `take` stores a number given before: the database refuses it as a key in use.
    static void ExpectTakenAlready(const std::function<void()>& take)
    {
        try {
            take();
            ADD_FAILURE() << "a number given before was taken again";
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.IsDuplicateKey()) << e.m_strError.toStdString();
        }
    }

    // A second user's connection that gives up waiting for a lock at once, so that a wait
    // shows as a failure instead of a pause.
    static void WaitBriefly(CDatabase& db)
    {
        if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
            db.ExecuteSQL(u"SET lock_timeout = 100"_s);
        else
            db.ExecuteSQL(u"PRAGMA busy_timeout = 100"_s);
    }
};

// Two writers take a new key of every kind the program gives: while the first holds one in its
// open transaction, the second gets none (it waits, here past its short lock timeout) instead of
// reading the same maximum; once the first has ended, the second takes the key.
TEST_P(IdKeysTest, ASecondWriterTakesNoKeyWhileTheFirstHoldsOneOfTheSameKind)
{
    CDatabase other;
    // Behind ODBC the SQLite driver keeps its own wait for a lock; the second writer opens the
    // same file directly, where the wait can be shortened, and still finds the lock the first
    // writer's key took.
    if (GetParam() == TestBackend::Odbc)
        other.OpenSqliteFile(Db().GetDatabaseFile());
    else
        other.Open(Db().GetDataSourceName());
    WaitBriefly(other);
    QSet<QString> names;
    for (const CNextNumber* key : EveryIdKey()) {
        const QString name = key->Table() + u'.' + key->Column();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(names.contains(name)) << "declared once";
        names.insert(name);
        EXPECT_EQ(&IdKeyOf(key->Table(), key->Column()), key);

        CTransaction first(Db());
        ASSERT_TRUE(first.IsActive());
        const long taken = key->Next(Db());
        bool secondTookOne = false;
        long second = 0;
        {
            CTransaction meanwhile(other);
            try {
                if (meanwhile.IsActive()) {
                    second = key->Next(other);
                    secondTookOne = true;
                }
            } catch (const CDBException&) {
            }
        }
        EXPECT_FALSE(secondTookOne) << "the second writer took " << second << " while the first held " << taken;
        first.Rollback();

        CTransaction after(other);
        ASSERT_TRUE(after.IsActive());
        EXPECT_EQ(key->Next(other), taken);
    }
    EXPECT_THROW(IdKeyOf(u"[Employee]"_s, u"[Surname]"_s), CDBException) << "no key is given there";
}

// Of every key: another user deletes its highest row, and then adds one. The new row gets a
// number never given before, and a window still open on the deleted row is refused on save
// instead of writing over the new one.
TEST_P(IdKeysTest, ADeletedHighestRowsNumberIsNeverGivenAgainAndItsWindowIsRefused)
{
    CDatabase other;
    OpenOther(other);
    for (const CNextNumber* key : EveryIdKey()) {
        SCOPED_TRACE((key->Table() + u'.' + key->Column()).toStdString());
        const QString textColumn = TextColumnOf(*key);
        ASSERT_FALSE(textColumn.isEmpty()) << "the table has a text column to edit";
        AddRow(Db(), *key);
        const long highest = AddRow(Db(), *key);

        KeyRowSet window(&Db(), *key, textColumn);
        window.m_strFilter = key->Column() + u" = ?"_s;
        window.m_params = {qlonglong(highest)};
        ASSERT_TRUE(window.Open());
        ASSERT_FALSE(window.IsEOF());

        other.ExecuteSQL(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(key->Table(), key->Column()), {qlonglong(highest)});
        const long next = AddRow(other, *key);
        EXPECT_GT(next, highest) << "the deleted row's number is not given again";

        window.Edit();
        window.m_text = u"written in the old window"_s;
        try {
            window.Update();
            ADD_FAILURE() << "the old window's save was taken";
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_strError, u"The record has been changed or deleted by another user."_s);
        }
        EXPECT_TRUE(
            Db().ScalarQuery(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(textColumn, key->Table(), key->Column()), {qlonglong(next)})
                .isNull())
            << "the new row is as its writer left it";
        window.Close();
    }
}

// Of every key, with its mark kept and as a database from before marks left it: a block of
// numbers taken at once starts above every number stored, and none of it is given again,
// whether it was used or not, to another user either.
TEST_P(IdKeysTest, ABlockOfNumbersStartsAboveEveryNumberStoredAndIsNeverGivenAgain)
{
    CDatabase other;
    OpenOther(other);
    for (const bool marked : {true, false}) {
        for (const CNextNumber* key : EveryIdKey()) {
            SCOPED_TRACE((key->Table() + u'.' + key->Column() + (marked ? u" marked"_s : u" no mark"_s)).toStdString());
            const long stored = AddRow(Db(), *key);
            // A row above the mark, as a program that kept none wrote it.
            Db().ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(key->Table(), key->Column()), {qlonglong(stored + 10)});
            if (!marked)
                Db().ExecuteSQL(u"DELETE FROM [IdMark] WHERE [KeyName] = ?"_s, {key->MarkName()});
            CTransaction taking(Db());
            ASSERT_TRUE(taking.IsActive());
            const long first = key->Next(Db(), 5);
            ASSERT_TRUE(taking.Commit());
            EXPECT_EQ(first, stored + 11);
            Db().ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(key->Table(), key->Column()), {qlonglong(first + 2)});
            EXPECT_EQ(AddRow(other, *key), first + 5) << "above the whole block, the numbers left unused too";
            EXPECT_EQ(AddRow(Db(), *key), first + 6);
        }
    }
    CTransaction none(Db());
    ASSERT_TRUE(none.IsActive());
    EXPECT_THROW(IdKey::Employee().Next(Db(), 0), CDBException) << "a block of no numbers";
}

// A dialog opened on the last-added employee, who another user then deletes before a new
// employee is made: the dialog's save is refused as for any deleted employee, since the
// newcomer never takes his number.
TEST_P(IdKeysTest, AnEmployeesGuardNeverAcceptsTheNewcomerAfterHim)
{
    CDatabase other;
    OpenOther(other);
    AddRow(Db(), IdKey::Employee());
    const long old = AddRow(Db(), IdKey::Employee());
    other.ExecuteSQL(u"DELETE FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(old)});
    const long newcomer = AddRow(other, IdKey::Employee());
    EXPECT_NE(newcomer, old);

    CTransaction save(Db());
    ASSERT_TRUE(save.IsActive());
    EXPECT_EQ(EmployeeGuard(old).Apply(Db()), kEmployeeGoneMessage);
    EXPECT_TRUE(EmployeeGuard(newcomer).Apply(Db()).isEmpty());
}

// A database from before numbers were kept: the upgrade starts each key above every number
// still stored, in its table, in the rows left by a deleted owner and in the payroll export's
// snapshot, so that deleting the highest rows afterwards gives none of them again.
TEST_P(IdKeysTest, TheUpgradeStartsEachKeyAboveEveryNumberStillStored)
{
    struct Held {
        const char* name;
        const char* insert; // the row that holds the number, ? the number
    };
    const Held helds[] = {
        {"the key's own row", nullptr},
        {"an absence left by a deleted employee", "INSERT INTO [e-absence] ([empid], [datefrom]) VALUES (?, '2024-01-01')"},
        {"a training need left by a deleted employee",
         "INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed]) VALUES (?, 'First aid')"},
        {"the payroll export's snapshot", "INSERT INTO [PIEmployee] ([empid]) VALUES (?)"},
    };
    long base = 0;
    for (const Held& held : helds) {
        SCOPED_TRACE(held.name);
        // Numbers of their own for each case: one a case's row took is never taken again.
        base += 1000;
        long number = base;
        for (const CNextNumber* key : EveryIdKey()) {
            number += 10;
            Db().ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(key->Table(), key->Column()), {qlonglong(number)});
        }
        const long employeeHeld = number + 7;
        if (held.insert) {
            const OwnerChecksOff olderProgram(Db());
            Db().ExecuteSQL(QString::fromLatin1(held.insert), {qlonglong(employeeHeld)});
        }
        // As an older program left it: no numbers kept.
        Db().ExecuteSQL(u"DROP TABLE [IdMark]"_s);
        Db().ExecuteSQL(u"UPDATE [SchemaLevel] SET [Level] = 15"_s);
        UpgradeKestroSchema(Db());

        number = base;
        for (const CNextNumber* key : EveryIdKey()) {
            number += 10;
            SCOPED_TRACE((key->Table() + u'.' + key->Column()).toStdString());
            Db().ExecuteSQL(u"DELETE FROM %1"_s.arg(key->Table()));
            const long stored = key == &IdKey::Employee() && held.insert ? employeeHeld : number;
            EXPECT_GT(AddRow(Db(), *key), stored);
            Db().ExecuteSQL(u"DELETE FROM %1"_s.arg(key->Table()));
        }
        Db().ExecuteSQL(u"DELETE FROM [e-absence]"_s);
        Db().ExecuteSQL(u"DELETE FROM [PIEmployee]"_s);
        Db().ExecuteSQL(u"DELETE FROM [Employee_TrainingNeed]"_s);
    }
}

// Of every key, by every route that stores a number without the allocator (typed into a window,
// many rows in one statement as an import or another program writes them, a stored row given
// another number, another user's connection): the number is held from then on, so the key gives
// neither it nor a number below it again, once the row is deleted too.
TEST_P(IdKeysTest, ANumberARowTookByAnyRouteIsNeverGivenAgain)
{
    CDatabase other;
    OpenOther(other);
    struct Route {
        const char* name;
        std::function<void(CDatabase& db, CDatabase& other, const CNextNumber& key, long number)> store;
    };
    const Route routes[] = {
        {"typed, in the save's transaction",
         [](CDatabase& db, CDatabase&, const CNextNumber& key, long number) {
             CTransaction save(db);
             save.Started().ThrowIfFailed();
             db.ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(key.Table(), key.Column()), {qlonglong(number)});
             save.Commit().ThrowIfFailed();
         }},
        {"many rows in one statement",
         [](CDatabase& db, CDatabase&, const CNextNumber& key, long number) {
             db.ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (?), (?), (?)"_s.arg(key.Table(), key.Column()),
                           {qlonglong(number - 2), qlonglong(number), qlonglong(number - 1)});
             db.ExecuteSQL(u"DELETE FROM %1 WHERE %2 < ?"_s.arg(key.Table(), key.Column()), {qlonglong(number)});
         }},
        {"a stored row given another number",
         [](CDatabase& db, CDatabase&, const CNextNumber& key, long number) {
             db.ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(key.Table(), key.Column()), {qlonglong(number - 5)});
             db.ExecuteSQL(u"UPDATE %1 SET %2 = ? WHERE %2 = ?"_s.arg(key.Table(), key.Column()),
                           {qlonglong(number), qlonglong(number - 5)});
         }},
        {"another user's connection",
         [](CDatabase&, CDatabase& other, const CNextNumber& key, long number) {
             other.ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(key.Table(), key.Column()), {qlonglong(number)});
         }},
    };
    for (const Route& route : routes) {
        for (const CNextNumber* key : EveryIdKey()) {
            SCOPED_TRACE((key->Table() + u'.' + key->Column() + u", "_s + QString::fromLatin1(route.name)).toStdString());
            const long given = AddRow(Db(), *key);
            const long stored = given + 25;
            route.store(Db(), other, *key, stored);
            ASSERT_EQ(
                Db().ScalarQuery(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(key->Table(), key->Column()), {qlonglong(stored)})
                    .toInt(),
                1);
            Db().ExecuteSQL(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(key->Table(), key->Column()), {qlonglong(stored)});
            EXPECT_EQ(AddRow(Db(), *key), stored + 1);
            EXPECT_EQ(AddRow(other, *key), stored + 2);
            Db().ExecuteSQL(u"DELETE FROM %1"_s.arg(key->Table()));
        }
    }
}

// A database whose rows hold numbers the marks of an older upgrade missed, and that noted no
// number given: each key's mark is raised over every column that holds its numbers (its own,
// the columns tied to it, those of their names and those that name it with no tie, such as a
// manager's number his staff report to), so that no number one of them holds is given again;
// and each such number is noted, so that no row takes it again either, typed or by plain SQL
// (but for a key whose rows are written again under their number by design).
TEST_P(IdKeysTest, TheUpgradeMarksAndNotesEveryNumberAColumnHolds)
{
    // The level before every number held was marked; the upgrade runs that step and those after.
    const int beforeMarks = 18;
    const CSchemaDefinition& schema = KestroSchemaDefinition();
    const auto markOf = [this](const SchemaNumberKey& key) {
        return Db().ScalarQuery(u"SELECT [Highest] FROM [IdMark] WHERE [KeyName] = ?"_s, {key.MarkName()}).toLongLong();
    };
    bool reportsTo = false;
    bool rewritten = false;
    long held = 9000;
    for (const SchemaNumberKey& key : KestroNumberKeys()) {
        rewritten = rewritten || key.rewritten;
        for (const SchemaColumnName& holder : key.holders) {
            SCOPED_TRACE((key.MarkName() + u" held in ["_s + holder.table + u"].["_s + holder.column + u']').toStdString());
            reportsTo = reportsTo || (key.table == u"Employee"_s && holder.column == u"ReportsTo"_s);
            ++held;
            {
                const OwnerChecksOff olderProgram(Db());
                InsertRow(Db(), holder.table,
                          RowValuesOf(*schema.Table(holder.table), {{holder.column.toLower(), qlonglong(held)}}));
            }
            // As an upgrade to the level before left it: marks below the number held, no number noted.
            Db().ExecuteSQL(u"DELETE FROM [IdMark]"_s);
            Db().ExecuteSQL(u"DELETE FROM [IdGiven]"_s);
            Db().ExecuteSQL(u"UPDATE [SchemaLevel] SET [Level] = ?"_s, {beforeMarks});
            UpgradeKestroSchema(Db());
            EXPECT_GE(markOf(key), held);
            {
                const OwnerChecksOff cleared(Db());
                Db().ExecuteSQL(u"DELETE FROM [%1]"_s.arg(holder.table));
            }
            if (!key.rewritten)
                ExpectTakenAlready([&] {
                    Db().ExecuteSQL(u"INSERT INTO [%1] ([%2]) VALUES (?)"_s.arg(key.table, key.column), {qlonglong(held)});
                });
            // The next holder starts as a new database: every number a row of this one took is let go.
            Db().ExecuteSQL(u"DELETE FROM [%1]"_s.arg(key.table));
            Db().ExecuteSQL(u"DELETE FROM [IdGiven]"_s);
        }
    }
    EXPECT_TRUE(reportsTo) << "a manager's number is held where his staff report to him";
    EXPECT_TRUE(rewritten) << "the payroll export's snapshot is written again under the employee's number";

    // The case as met: employee 1 reports to manager 40, deleted; 30 was the highest stored.
    Db().ExecuteSQL(u"INSERT INTO [Employee] ([empid], [ReportsTo]) VALUES (1, 40), (30, NULL)"_s);
    Db().ExecuteSQL(u"DELETE FROM [IdMark]"_s);
    Db().ExecuteSQL(u"INSERT INTO [IdMark] ([KeyName], [Highest]) VALUES (?, 30)"_s, {IdKey::Employee().MarkName()});
    Db().ExecuteSQL(u"UPDATE [SchemaLevel] SET [Level] = ?"_s, {beforeMarks});
    UpgradeKestroSchema(Db());
    EXPECT_EQ(AddRow(Db(), IdKey::Employee()), 41);
    EXPECT_TRUE(IdKey::Employee().GivenBefore(Db(), 40)) << "the deleted manager's number";
}

// Of every key: a number a row took is refused to every later row once that row is deleted,
// whatever writes it (a plain insert here or on another user's connection, a stored row given
// that number), as a key in use; the allocator never gives it. A number no row ever took is
// free to be typed.
TEST_P(IdKeysTest, ANumberTakenAndDeletedIsNeverTakenAgain)
{
    CDatabase other;
    OpenOther(other);
    for (const CNextNumber* key : EveryIdKey()) {
        SCOPED_TRACE((key->Table() + u'.' + key->Column()).toStdString());
        const long gone = AddRow(Db(), *key);
        const long kept = AddRow(Db(), *key);
        other.ExecuteSQL(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(key->Table(), key->Column()), {qlonglong(gone)});
        EXPECT_TRUE(key->GivenBefore(Db(), gone));
        EXPECT_FALSE(key->GivenBefore(Db(), kept)) << "a stored number is its row's";
        EXPECT_FALSE(key->GivenBefore(Db(), kept + 100)) << "a number never given";

        const QString insert = u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(key->Table(), key->Column());
        struct Route {
            const char* name;
            std::function<void()> take;
        };
        const Route routes[] = {
            {"typed here", [&] { Db().ExecuteSQL(insert, {qlonglong(gone)}); }},
            {"on another user's connection", [&] { other.ExecuteSQL(insert, {qlonglong(gone)}); }},
            {"a stored row given it",
             [&] {
                 other.ExecuteSQL(u"UPDATE %1 SET %2 = ? WHERE %2 = ?"_s.arg(key->Table(), key->Column()),
                                  {qlonglong(gone), qlonglong(kept)});
             }},
        };
        for (const Route& route : routes) {
            SCOPED_TRACE(route.name);
            ExpectTakenAlready(route.take);
        }
        // Another program's statements that say what to do on a conflict: none of them stores
        // the number, whatever the clause says of the row or of the database's own note.
        const QString table = key->Table();
        const QString column = key->Column();
        const QStringList outside = Db().Dialect().Backend() == SqlBackend::PostgreSQL
            ? QStringList{u"INSERT INTO %1 (%2) VALUES (?) ON CONFLICT DO NOTHING"_s,
                          u"MERGE INTO %1 USING (SELECT CAST(? AS INTEGER) AS n) AS s ON %1.%2 = s.n WHEN NOT MATCHED "
                          "THEN INSERT (%2) VALUES (s.n)"_s,
                          u"UPDATE %1 SET %2 = ? WHERE %2 = ?"_s}
            : QStringList{u"INSERT OR REPLACE INTO %1 (%2) VALUES (?)"_s,
                          u"INSERT OR IGNORE INTO %1 (%2) VALUES (?)"_s,
                          u"REPLACE INTO %1 (%2) VALUES (?)"_s,
                          u"INSERT OR ROLLBACK INTO %1 (%2) VALUES (?)"_s,
                          u"UPDATE OR IGNORE %1 SET %2 = ? WHERE %2 = ?"_s,
                          u"UPDATE OR REPLACE %1 SET %2 = ? WHERE %2 = ?"_s};
        for (const QString& statement : outside) {
            SCOPED_TRACE(statement.toStdString());
            const QString sql = statement.arg(table, column);
            QVariantList values{qlonglong(gone)};
            if (sql.contains(u"WHERE"_s))
                values << qlonglong(kept);
            ExpectTakenAlready([&] { Db().ExecuteSQL(sql, values); });
            EXPECT_FALSE(Db().InTransaction());
        }
        EXPECT_EQ(Db().ScalarQuery(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(table, column), {qlonglong(gone)}).toInt(), 0);
        if (Db().Dialect().Backend() != SqlBackend::PostgreSQL) {
            EXPECT_NO_THROW(Db().ExecuteSQL(u"INSERT OR REPLACE INTO %1 (%2) VALUES (?)"_s.arg(table, column), {qlonglong(kept)}))
                << "a row written again under its own number keeps it";
        }
        EXPECT_EQ(Db().ScalarQuery(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(key->Table(), key->Column()), {qlonglong(kept)})
                      .toInt(),
                  1);
        EXPECT_GT(AddRow(other, *key), kept);
        EXPECT_NO_THROW(Db().ExecuteSQL(insert, {qlonglong(kept + 100)}));
        Db().ExecuteSQL(u"DELETE FROM %1"_s.arg(key->Table()));
    }
}

// Another program on the SQLite file, through a connection of its own with none of the
// program's settings (foreign keys off): what each statement it runs was refused with, empty
// when it went through.
class OtherProgramOnFile {
public:
    explicit OtherProgramOnFile(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~OtherProgramOnFile() { QSqlDatabase::removeDatabase(m_name); }
    QString Run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }

private:
    QString m_name = u"other-program-%1"_s.arg(reinterpret_cast<quintptr>(this));
};

// Of every key, on the SQLite file: another program's insert that leaves the key out, whatever
// its conflict clause, is never given the number of the deleted highest row, which a window
// still open on that row would save over; its UPDATE OR REPLACE never moves a row onto another
// row's number (which would delete that row). Both are refused in the program's words, on the
// program's own connection (through ODBC too) as on the other program's. A key left out while
// the highest row is stored takes the next number, and the allocator goes on above it.
TEST_P(IdKeysTest, AnotherProgramsKeylessInsertOrMoveNeverStoresAGivenNumber)
{
    if (GetParam() == TestBackend::Postgres)
        GTEST_SKIP() << "the server gives no number of its own and never replaces a row on an update";
    OtherProgramOnFile other(Db().GetDatabaseFile());
    for (const CNextNumber* key : EveryIdKey()) {
        SCOPED_TRACE((key->Table() + u'.' + key->Column()).toStdString());
        const QString table = key->Table();
        const QString column = key->Column();
        const auto stored = [&](long number) {
            return Db().ScalarQuery(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(table, column), {qlonglong(number)}).toInt();
        };
        const long first = AddRow(Db(), *key);
        const long second = AddRow(Db(), *key);
        const long highest = AddRow(Db(), *key);
        ASSERT_TRUE(other.Run(u"DELETE FROM %1 WHERE %2 = %3"_s.arg(table, column).arg(highest)).isEmpty());

        // SQLite takes the program's bracketed names too.
        for (const QString& statement : {u"INSERT INTO %1 DEFAULT VALUES"_s, u"INSERT OR IGNORE INTO %1 DEFAULT VALUES"_s,
                                         u"INSERT OR REPLACE INTO %1 DEFAULT VALUES"_s, u"REPLACE INTO %1 DEFAULT VALUES"_s}) {
            SCOPED_TRACE(statement.toStdString());
            EXPECT_EQ(other.Run(statement.arg(table)), kNumberGivenBeforeSentence);
            try {
                Db().ExecuteSQL(statement.arg(table));
                ADD_FAILURE() << "the deleted highest number given again";
            } catch (const CDBException& e) {
                EXPECT_EQ(e.m_strError, kNumberGivenBeforeSentence);
                EXPECT_TRUE(e.IsDuplicateKey());
            }
            EXPECT_EQ(stored(highest), 0);
        }

        const QString move = u"UPDATE OR REPLACE %1 SET %2 = %3 WHERE %2 = %4"_s.arg(table, column).arg(first).arg(second);
        EXPECT_EQ(other.Run(move), kNumberHeldSentence);
        try {
            Db().ExecuteSQL(move);
            ADD_FAILURE() << "a row moved onto another's number";
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_strError, kNumberHeldSentence);
            EXPECT_TRUE(e.IsDuplicateKey());
        }
        EXPECT_EQ(stored(first), 1) << "the row whose number it was is kept";
        EXPECT_EQ(stored(second), 1);

        const long next = AddRow(Db(), *key);
        EXPECT_GT(next, highest);
        EXPECT_TRUE(other.Run(u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table)).isEmpty()) << "a number never given";
        EXPECT_EQ(stored(next + 1), 1);
        EXPECT_EQ(AddRow(Db(), *key), next + 2);
        Db().ExecuteSQL(u"DELETE FROM %1"_s.arg(table));
    }
}

// Of every key: after another program stored numbers up to the largest a key column keeps, the
// allocator gives what is left below it, as one number or a block, and then refuses in the
// program's words, writing nothing (no number wrapped round, no server's range error).
TEST_P(IdKeysTest, TheKeyRefusesToGoPastItsLargestNumber)
{
    CDatabase other;
    OpenOther(other);
    constexpr long largest = CNextNumber::kLargestNumber;
    for (const CNextNumber* key : EveryIdKey()) {
        SCOPED_TRACE((key->Table() + u'.' + key->Column()).toStdString());
        const QString insert = u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(key->Table(), key->Column());
        other.ExecuteSQL(insert, {qlonglong(largest - 3)});
        const auto take = [&](long count) {
            CTransaction transaction(Db());
            transaction.Started().ThrowIfFailed();
            const long first = key->Next(Db(), count);
            for (long n = first; n < first + count; ++n)
                Db().ExecuteSQL(insert, {qlonglong(n)});
            transaction.Commit().ThrowIfFailed();
            return first;
        };
        const auto expectRefused = [&](long count) {
            try {
                take(count);
                ADD_FAILURE() << count << " numbers given past the largest";
            } catch (const CDBException& e) {
                EXPECT_EQ(e.m_strError, key->LargestNumberSentence());
                // A person reads the record named in words, not the table's bracketed name.
                EXPECT_FALSE(e.m_strError.contains(u'[') || e.m_strError.contains(key->Column().mid(1).chopped(1)))
                    << e.m_strError.toStdString();
            }
            EXPECT_FALSE(Db().InTransaction());
        };
        expectRefused(4);
        EXPECT_EQ(take(2), largest - 2) << "a block that ends below the largest";
        other.ExecuteSQL(insert, {qlonglong(largest)});
        expectRefused(1);
        EXPECT_EQ(Db().ScalarQuery(u"SELECT COUNT(*) FROM %1"_s.arg(key->Table())).toInt(), 4);
        EXPECT_EQ(Db().ScalarQuery(u"SELECT MIN(%2) FROM %1"_s.arg(key->Table(), key->Column())).toLongLong(), largest - 3)
            << "nothing stored wrapped round";
        Db().ExecuteSQL(u"DELETE FROM %1"_s.arg(key->Table()));
    }
}

// The database marks every declared key under the name its allocator reads and locks by, to
// the letter (a lock's name is compared as it is written), and notes every number it gives.
TEST(IdKeysMarkedTest, EveryDeclaredKeyIsOneTheDatabaseMarksAndNotes)
{
    QStringList marked;
    QStringList noted;
    for (const SchemaNumberKey& key : KestroNumberKeys()) {
        marked << key.MarkName();
        if (!key.rewritten)
            noted << key.MarkName();
    }
    for (const CNextNumber* key : EveryIdKey()) {
        EXPECT_TRUE(marked.contains(key->MarkName(), Qt::CaseSensitive)) << key->MarkName().toStdString();
        EXPECT_TRUE(noted.contains(key->MarkName(), Qt::CaseSensitive)) << key->MarkName().toStdString();
    }
}

} // namespace

KESTRO_ALL_BACKENDS(IdKeysTest);
