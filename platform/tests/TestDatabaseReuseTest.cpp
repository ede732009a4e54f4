// The PostgreSQL test schema a test program keeps for its later tests: a test that gets it back
// finds exactly what a new schema holds (layout, rows, row-id counters), and a schema whose
// layout a test changed is never handed out again.
#include "schema/Schema.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Flattens each result row into one line with '|' between the columns, so whole results compare as
// string lists. A null becomes the word NULL, which keeps it apart from an empty string: 7, null,
// Ashby gives "7|NULL|Ashby". No rows gives an empty list.
QStringList ReuseRows(CDatabase& db, const QString& sql)
{
    QSqlQuery q = db.Prepare(sql, false);
    db.Exec(q);
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        rows << row.join(u'|');
    }
    return rows;
}

// The tests compare this name to tell whether two TestDatabase objects were given the same schema.
QString ReuseSchemaName(CDatabase& db)
{
    return db.ScalarQuery(QStringLiteral("SELECT current_schema()")).toString();
}

// Everything a test could see of its schema, one line each, with the schema's own name left
// out: every column, index, constraint and view, every table's rows in row-id order, and where
// every sequence stands.
QStringList ReuseDump(CDatabase& db)
{
    const QString schema = ReuseSchemaName(db);
    // Shared filter for the catalog queries below; each query that appends it must give pg_class
    // the alias c.
    const QString here = QStringLiteral("c.relnamespace = current_schema()::regnamespace");
    QStringList lines;
    // The left joins keep a relation without columns and a column without a default in the dump.
    // Columns come in attnum order, and PostgreSQL never reuses the number of a dropped column, so
    // one that is dropped and added again shows up even with the same name and type.
    lines << ReuseRows(db,
                       QStringLiteral("SELECT c.relname, c.relkind, a.attnum, a.attname, "
                                      "pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull, a.attidentity, "
                                      "pg_catalog.pg_get_expr(d.adbin, d.adrelid) FROM pg_catalog.pg_class c "
                                      "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 "
                                      "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum WHERE ")
                           + here + QStringLiteral(" ORDER BY 1, 3"));
    lines << ReuseRows(db,
                       QStringLiteral("SELECT pg_catalog.pg_get_indexdef(x.indexrelid) FROM pg_catalog.pg_index x "
                                      "JOIN pg_catalog.pg_class c ON c.oid = x.indrelid WHERE ")
                           + here + QStringLiteral(" ORDER BY 1"));
    // Constraint names need not be unique within a schema, so the definition is the second sort
    // key that keeps the order fixed.
    lines << ReuseRows(db,
                       QStringLiteral("SELECT k.conname, pg_catalog.pg_get_constraintdef(k.oid) FROM pg_catalog.pg_constraint k "
                                      "WHERE k.connamespace = current_schema()::regnamespace ORDER BY 1, 2"));
    lines << ReuseRows(db,
                       QStringLiteral("SELECT c.relname, pg_catalog.pg_get_viewdef(c.oid) FROM pg_catalog.pg_class c "
                                      "WHERE c.relkind = 'v' AND ")
                           + here + QStringLiteral(" ORDER BY 1"));
    // Names are double-quoted because many hold a hyphen or capitals, as in e-hols. Every ordinary
    // table must have a kestro_rowid column, or the row query fails.
    for (const QString& table : ReuseRows(db,
                                          QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c WHERE c.relkind = 'r' AND ")
                                              + here + QStringLiteral(" ORDER BY 1"))) {
        const QString quoted = u'"' + table + u'"';
        // Casting the whole row to text takes in kestro_rowid too, so a row with the right
        // contents but another row id still differs.
        for (const QString& row : ReuseRows(db, QStringLiteral("SELECT t::text FROM %1 t ORDER BY t.kestro_rowid").arg(quoted)))
            lines << table + QStringLiteral(": ") + row;
    }
    // is_called decides what the next draw gives: 1 with false yields 1, while 1 with true yields
    // 2. Both are needed to tell an untouched sequence from one used once.
    for (const QString& sequence :
         ReuseRows(db,
                   QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c WHERE c.relkind = 'S' AND ") + here
                       + QStringLiteral(" ORDER BY 1")))
        lines << sequence + QStringLiteral(": ")
                + ReuseRows(db, QStringLiteral("SELECT last_value, is_called FROM \"%1\"").arg(sequence)).join(u',');
    // Index definitions spell out the schema, so two identical schemas with different names would
    // otherwise never compare equal.
    lines.replaceInStrings(schema + u'.', QString());
    return lines;
}

// What a schema built afresh for one test holds.
const QStringList& NewSchemaDump()
{
    // Built on the first call and kept for the rest of the program; the database itself is gone
    // once the lambda returns, and only its text remains.
    static const QStringList dump = [] {
        TestDatabase fresh(TestBackend::Postgres, false);
        EnsureKestroSchema(fresh.Db());
        return ReuseDump(fresh.Db());
    }();
    return dump;
}

// Where the lines of two dumps part, for the failure message.
std::string ReuseFirstDifference(const QStringList& got, const QStringList& expected)
{
    // Compares position by position up to the shorter list. If one dump is just the start of the
    // other, no line differs and the line counts are reported instead.
    for (qsizetype i = 0; i < qMin(got.size(), expected.size()); ++i) {
        if (got[i] != expected[i])
            return "line " + std::to_string(i) + ": got " + got[i].toStdString() + "; a new schema has "
                + expected[i].toStdString();
    }
    return "got " + std::to_string(got.size()) + " lines; a new schema has " + std::to_string(expected.size());
}

// Holds no database of its own: the tests depend on when each TestDatabase is destroyed and the
// next one made, so they scope them themselves.
class TestDatabaseReuseTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        if (!TestDatabase::Available(TestBackend::Postgres, &why)) {
            // With this variable set, an unreachable backend fails the test instead of skipping
            // it. Either way the test body does not run.
            if (!qEnvironmentVariableIsEmpty("KESTRO_TEST_ALL_BACKENDS"))
                FAIL() << "backend not available: " << why;
            GTEST_SKIP() << why;
        }
        // Guards against a dump that finds next to nothing, since two empty dumps would compare
        // equal. It also takes the reference dump before a test changes anything.
        ASSERT_GT(NewSchemaDump().size(), 1000);
    }
};

TEST_F(TestDatabaseReuseTest, AKeptSchemaComesBackAsANewOne)
{
    // Declared outside the block because the name is needed after the first database has been
    // given back.
    QString used;
    {
        TestDatabase first(TestBackend::Postgres);
        CDatabase& db = first.Db();
        used = ReuseSchemaName(db);
        // Rows added to empty tables and to those a new schema fills, first rows changed and
        // removed, and row ids drawn by a transaction that was undone.
        db.ExecuteSQL(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname]) VALUES (?, ?)"), {7, QStringLiteral("Ashby")});
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-holyear] ([empid], [Profile], [YearNo]) VALUES (?, ?, ?)"),
                      {7, QStringLiteral("STD"), QStringLiteral("2026")});
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate]) VALUES (?, ?, ?, ?)"),
                      {7, QStringLiteral("STD"), QStringLiteral("2026"), QStringLiteral("2026-03-02")});
        db.ExecuteSQL(QStringLiteral("INSERT INTO [Users] ([Initials], [UserName], [Profile], [SecLevel]) VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("JB"), QStringLiteral("J Bell"), QString(), 3});
        db.ExecuteSQL(QStringLiteral("UPDATE [version] SET [Version] = ?"), {QStringLiteral("0.1")});
        db.ExecuteSQL(QStringLiteral("UPDATE [SchemaLevel] SET [Level] = ?"), {1});
        db.ExecuteSQL(QStringLiteral("DELETE FROM [v-deptlocover]"));
        // PostgreSQL does not undo sequence draws on rollback, so the row vanishes but the counter
        // stays moved on. Only the sequence lines of the dump can show that.
        ASSERT_TRUE(db.BeginTrans());
        db.ExecuteSQL(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname]) VALUES (?, ?)"), {8, QStringLiteral("Cole")});
        ASSERT_TRUE(db.Rollback());
        // Proves the dump notices these changes; without it, the equality check at the end could
        // pass while seeing nothing.
        ASSERT_NE(ReuseDump(db), NewSchemaDump());
    }
    // Made only after the block has destroyed the first database, which is what lets the same
    // schema be handed out again.
    TestDatabase second(TestBackend::Postgres);
    EXPECT_EQ(ReuseSchemaName(second.Db()).toStdString(), used.toStdString()) << "the schema was built again instead of kept";
    const QStringList dump = ReuseDump(second.Db());
    EXPECT_EQ(dump, NewSchemaDump()) << ReuseFirstDifference(dump, NewSchemaDump());
    // The stored level was set to 1 above, so this confirms through the program's own reader that
    // it was put back.
    EXPECT_EQ(StoredSchemaLevel(second.Db()), KestroSchemaLevel());
}

// A test that changes the layout leaves a schema no later test may get.
TEST_F(TestDatabaseReuseTest, ASchemaWhoseLayoutChangedIsNotKept)
{
    // One way to alter the layout: what labels the failure trace, and the statements run in order
    // on the same database.
    struct Change {
        const char* what;
        std::vector<const char*> statements;
    };
    // Each case touches a different kind of object or property. Dropping and adding Nar again ends
    // with the same column name, so a check of names alone would miss it.
    const std::vector<Change> changes = {
        {"a table dropped", {"DROP TABLE [e-hols]"}},
        {"a column added", {"ALTER TABLE [e-hols] ADD [UserText] VARCHAR(50)"}},
        {"a column dropped and added again", {"ALTER TABLE [e-hols] DROP COLUMN [Nar]", "ALTER TABLE [e-hols] ADD [Nar] TEXT"}},
        {"a column's default", {"ALTER TABLE [e-hols] ALTER COLUMN [Taken] SET DEFAULT 1"}},
        {"a table added", {"CREATE TABLE [zz-notes] ([id] INTEGER)"}},
        {"an index added", {"CREATE INDEX [zz_hols_end] ON [e-hols] ([EndDate])"}},
        {"a view added", {"CREATE VIEW [zz-staff] AS SELECT [empid] FROM [Employee]"}},
        {"a sequence added", {"CREATE SEQUENCE [zz-counter]"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        QString used;
        {
            TestDatabase first(TestBackend::Postgres);
            used = ReuseSchemaName(first.Db());
            for (const char* statement : change.statements)
                first.Db().ExecuteSQL(QString::fromLatin1(statement));
        }
        QString rebuilt;
        {
            // The first database is already destroyed here, so its schema could have been handed
            // back; a different name shows that it was not.
            TestDatabase second(TestBackend::Postgres);
            rebuilt = ReuseSchemaName(second.Db());
            EXPECT_NE(rebuilt.toStdString(), used.toStdString());
            // A new name alone is not enough: the replacement must also hold everything a new
            // schema holds, with no trace of the change.
            const QStringList dump = ReuseDump(second.Db());
            EXPECT_EQ(dump, NewSchemaDump()) << ReuseFirstDifference(dump, NewSchemaDump());
        }
        // The schema that replaced it is as good as the first: kept in turn.
        TestDatabase third(TestBackend::Postgres);
        EXPECT_EQ(ReuseSchemaName(third.Db()).toStdString(), rebuilt.toStdString());
    }
}

} // namespace
