// A database brought forward from any earlier schema level has the layout of a new one: the
// same tables, the same columns in the same order with the same types, nullability, defaults
// and collations, and the same indexes and constraints. The earlier levels are derived from the schema files
// and the steps: a database at level N is a new one without what the steps above N add.
#include "schema/Schema.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

// How a database made before levels were recorded is derived. The step that brings it to
// level 1 adds whatever it lacks, so it is tried both ways: with every table missing, and
// with every table there but holding only its key columns and no index.
enum class Start { AtLevel, VersionTableOnly, KeyColumnsOnly };

struct UpgradeCase {
    TestBackend backend;
    int level;
    Start start;
};

std::vector<UpgradeCase> AllCases()
{
    std::vector<UpgradeCase> cases;
    for (TestBackend backend : AllBackends()) {
        for (int level = 0; level < KestroSchemaLevel(); ++level) {
            bool everything = false;
            for (const SchemaUpgradeStep& step : KestroSchemaUpgradeSteps())
                everything = everything || (step.level > level && step.adds.everything);
            if (everything && level == 0) {
                cases.push_back({backend, level, Start::VersionTableOnly});
                cases.push_back({backend, level, Start::KeyColumnsOnly});
            } else {
                cases.push_back({backend, level, Start::AtLevel});
            }
        }
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<UpgradeCase>& info)
{
    std::string name = BackendName({info.param.backend, info.index}) + "_Level" + std::to_string(info.param.level);
    if (info.param.start == Start::VersionTableOnly)
        name += "_VersionTableOnly";
    if (info.param.start == Start::KeyColumnsOnly)
        name += "_KeyColumnsOnly";
    return name;
}

// What the steps above a level add, in lower case.
struct Additions {
    QSet<QString> tables;
    QSet<QString> columns; // "table.column"
    QSet<QString> indexes;
    bool rowIdIndexes = false;
    bool foreignKeys = false;
    QSet<QString> ties; // "table>parent"
};

QString TieName(const QString& table, const QString& parent)
{
    return CSchemaDefinition::PlainName(table).toLower() + u'>' + CSchemaDefinition::PlainName(parent).toLower();
}

Additions AddedAbove(int level)
{
    Additions above;
    for (const SchemaUpgradeStep& step : KestroSchemaUpgradeSteps()) {
        if (step.level <= level)
            continue;
        for (const QString& table : step.adds.tables)
            above.tables.insert(table.toLower());
        for (const SchemaColumnName& column : step.adds.columns)
            above.columns.insert(column.table.toLower() + u'.' + column.column.toLower());
        for (const QString& index : step.adds.indexes)
            above.indexes.insert(index.toLower());
        above.rowIdIndexes = above.rowIdIndexes || step.adds.rowIdIndexes;
        above.foreignKeys = above.foreignKeys || step.adds.foreignKeys;
        for (const SchemaTie& tie : step.adds.ties)
            above.ties.insert(TieName(tie.table, tie.parent));
    }
    return above;
}

// A table's constraints as they stood at a level: without the FOREIGN KEYs the steps above add.
QStringList ConstraintsAt(const SchemaTableDefinition& table, const Additions& above)
{
    if (above.foreignKeys)
        return table.ConstraintsWithoutForeignKeys();
    QStringList kept;
    const QList<SchemaForeignKey> keys = table.ForeignKeys();
    for (const QString& constraint : table.constraints) {
        const bool added = std::any_of(keys.begin(), keys.end(), [&](const SchemaForeignKey& key) {
            return key.constraint == constraint && above.ties.contains(TieName(table.name, key.parent));
        });
        if (!added)
            kept << constraint;
    }
    return kept;
}

// The schema files as they stood at a level: the new schema without what the steps above add.
QList<SchemaFile> SchemaFilesAt(const Additions& above, Start start)
{
    const CSchemaDefinition& schema = KestroSchemaDefinition();
    QList<SchemaFile> files;
    for (const SchemaTableDefinition& table : schema.Tables()) {
        const QString name = table.name.toLower();
        const bool version = name == QLatin1StringView("version");
        if (above.tables.contains(name) || (start == Start::VersionTableOnly && !version))
            continue;
        const QStringList keys = table.KeyColumns();
        QStringList items;
        QSet<QString> left;
        for (const SchemaColumnDefinition& column : table.columns) {
            if (above.columns.contains(name + u'.' + column.name.toLower()))
                continue;
            const bool key = keys.contains(column.name, Qt::CaseInsensitive)
                || column.definition.contains(QLatin1StringView("NOT NULL"), Qt::CaseInsensitive);
            if (start == Start::KeyColumnsOnly && !version && !key && !items.isEmpty())
                continue;
            items << QStringLiteral("[%1] %2").arg(column.name, column.definition);
            left.insert(column.name.toLower());
        }
        const bool whole = left.size() == table.columns.size();
        items << ConstraintsAt(table, above);
        QString sql = QStringLiteral("CREATE TABLE [%1] (\n    %2\n);\n").arg(table.name, items.join(QStringLiteral(",\n    ")));
        // The rows a new table starts with; a table cut down to some of its columns gets none
        // (they may name the others). Rows are not compared.
        if (whole) {
            for (const QString& row : table.rows)
                sql += row + QStringLiteral(";\n");
        }
        for (const SchemaIndexDefinition* index : schema.IndexesOn(table.name)) {
            if (above.indexes.contains(index->name.toLower()) || start == Start::KeyColumnsOnly)
                continue;
            // An index on a column a later step adds cannot stand before it.
            static const QRegularExpression named(QStringLiteral("\\[([^\\]]+)\\]"));
            bool onLeftColumns = true;
            auto it = named.globalMatch(index->create.mid(index->create.indexOf(u'(')));
            while (it.hasNext())
                onLeftColumns = onLeftColumns && left.contains(it.next().captured(1).toLower());
            if (onLeftColumns)
                sql += index->create + QStringLiteral(";\n");
        }
        if (files.isEmpty() || files.back().area != table.area)
            files.append({table.area, QString()});
        files.back().sql += sql;
    }
    return files;
}

// The row ids of a PostgreSQL schema without the unique index later levels give them.
void DropRowIdIndexes(CDatabase& db)
{
    QSqlQuery constraints = db.Prepare(QStringLiteral(
        "SELECT c.relname, k.conname FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class c ON c.oid = k.conrelid "
        "WHERE k.contype = 'u' AND c.relnamespace = current_schema()::regnamespace AND k.conname LIKE '%kestro_rowid%'"));
    db.Exec(constraints);
    QList<QPair<QString, QString>> found;
    while (constraints.next())
        found.append({constraints.value(0).toString(), constraints.value(1).toString()});
    constraints.finish();
    for (const auto& [table, name] : found)
        db.ExecuteSQL(QStringLiteral("ALTER TABLE [%1] DROP CONSTRAINT [%2]").arg(table, name));
}

// The column definitions of a stored CREATE TABLE by column name (SQLite keeps the text it was
// given, and the columns ALTER TABLE added after it).
QMap<QString, QString> StoredColumnTexts(const QString& create)
{
    QMap<QString, QString> texts;
    const qsizetype open = create.indexOf(u'(');
    const qsizetype close = create.lastIndexOf(u')');
    QString current;
    int depth = 0;
    QChar quote;
    const auto take = [&texts](const QString& item) {
        static const QRegularExpression name(QStringLiteral("^\\s*[\"\\[`]?([^\"\\]`\\s]+)"));
        const QRegularExpressionMatch m = name.match(item);
        if (m.hasMatch())
            texts.insert(m.captured(1).toLower(), item.simplified());
    };
    for (const QChar c : QStringView(create).mid(open + 1, close - open - 1)) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            take(current);
            current.clear();
            continue;
        }
        current += c;
    }
    take(current);
    return texts;
}

// The layout of a database as its backend's catalogue reports it: each table, column, index
// and constraint, described by what makes it what it is (not by its position).
using Layout = QMap<QString, QString>;

QStringList Rows(CDatabase& db, const QString& sql, int columns, const QVariantList& values = {})
{
    QSqlQuery q = db.Prepare(sql, false);
    db.Exec(q, values);
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        rows << row.join(u'|');
    }
    return rows;
}

Layout SqliteLayout(CDatabase& db)
{
    Layout layout;
    for (const QString& row :
         Rows(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"), 2)) {
        const QString table = row.section(u'|', 0, 0);
        const QMap<QString, QString> texts = StoredColumnTexts(row.section(u'|', 1));
        layout.insert(QStringLiteral("table %1").arg(table.toLower()), QString());
        QStringList order;
        for (const QString& column :
             Rows(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), 5, {table})) {
            const QString name = column.section(u'|', 0, 0).toLower();
            order << name;
            static const QRegularExpression collate(QStringLiteral("\\bCOLLATE\\s+(\\w+)"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const QString collation = collate.match(texts.value(name)).captured(1).toUpper();
            layout.insert(QStringLiteral("column %1.%2").arg(table.toLower(), name),
                          QStringLiteral("type %1, not null %2, default %3, key position %4, collation %5")
                              .arg(column.section(u'|', 1, 1).toUpper(), column.section(u'|', 2, 2), column.section(u'|', 3, 3),
                                   column.section(u'|', 4, 4), collation.isEmpty() ? QStringLiteral("none") : collation));
        }
        layout.insert(QStringLiteral("column order %1").arg(table.toLower()), order.join(QStringLiteral(", ")));
        // SQLite's catalogue does not say when a key is checked; the table's text does.
        layout.insert(
            QStringLiteral("keys checked at commit %1").arg(table.toLower()),
            QString::number(row.section(u'|', 1).count(QLatin1StringView("DEFERRABLE INITIALLY DEFERRED"), Qt::CaseInsensitive)));
        for (const QString& key :
             Rows(db,
                  QStringLiteral("SELECT id, \"table\", group_concat(\"from\" || '>' || \"to\", ', '), on_update, on_delete, "
                                 "\"match\" FROM pragma_foreign_key_list(?) GROUP BY id ORDER BY id"),
                  6, {table}))
            layout.insert(QStringLiteral("foreign key %1 (%2)").arg(table.toLower(), key.section(u'|', 2, 2).toLower()),
                          QStringLiteral("references %1, on update %2, on delete %3, match %4")
                              .arg(key.section(u'|', 1, 1).toLower(), key.section(u'|', 3, 3), key.section(u'|', 4, 4),
                                   key.section(u'|', 5, 5)));
        for (const QString& index :
             Rows(db, QStringLiteral("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)"), 4, {table})) {
            const QString name = index.section(u'|', 0, 0);
            const QStringList keys =
                Rows(db, QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"), 3,
                     {name});
            layout.insert(QStringLiteral("index %1").arg(name.toLower()),
                          QStringLiteral("on %1 (%2), unique %3, made by %4, partial %5")
                              .arg(table.toLower(), keys.join(QStringLiteral(", ")).toLower(), index.section(u'|', 1, 1),
                                   index.section(u'|', 2, 2), index.section(u'|', 3, 3)));
        }
    }
    for (const QString& row : Rows(db, QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger'"), 3))
        layout.insert(QStringLiteral("trigger %1").arg(row.section(u'|', 0, 0)),
                      QStringLiteral("on %1: %2").arg(row.section(u'|', 1, 1).toLower(), row.section(u'|', 2)));
    return layout;
}

Layout PostgresLayout(CDatabase& db)
{
    Layout layout;
    const QString schema = db.ScalarQuery(QStringLiteral("SELECT current_schema()")).toString();
    const auto local = [&schema](QString text) { return text.replace(schema + u'.', QString()); };
    const QString here = QStringLiteral("c.relnamespace = current_schema()::regnamespace");
    for (const QString& table :
         Rows(db, QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c WHERE c.relkind = 'r' AND ") + here, 1))
        layout.insert(QStringLiteral("table %1").arg(table), QString());
    // The row id is the last column of a new table and comes before the columns ALTER TABLE
    // adds later; what the order must keep is that of the table's own columns.
    for (const QString& row :
         Rows(db,
              QStringLiteral("SELECT c.relname, string_agg(a.attname, ', ' ORDER BY a.attnum) "
                             "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
                             "AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'kestro_rowid' "
                             "WHERE c.relkind = 'r' AND ")
                  + here + QStringLiteral(" GROUP BY c.relname"),
              2))
        layout.insert(QStringLiteral("column order %1").arg(row.section(u'|', 0, 0)), row.section(u'|', 1));
    for (const QString& row :
         Rows(db,
              QStringLiteral("SELECT c.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                             "pg_catalog.pg_get_expr(d.adbin, d.adrelid), a.attidentity, co.collname "
                             "FROM pg_catalog.pg_class c "
                             "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                             "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
                             "LEFT JOIN pg_catalog.pg_collation co ON co.oid = a.attcollation "
                             "WHERE c.relkind = 'r' AND ")
                  + here,
              7)) {
        const QStringList f = row.split(u'|');
        layout.insert(QStringLiteral("column %1.%2").arg(f[0], f[1]),
                      QStringLiteral("type %1, not null %2, default %3, identity %4, collation %5")
                          .arg(local(f[2]), f[3], local(f[4]), f[5].isEmpty() ? QStringLiteral("none") : f[5], f[6]));
    }
    for (const QString& row :
         Rows(db,
              QStringLiteral("SELECT i.relname, pg_catalog.pg_get_indexdef(i.oid) FROM pg_catalog.pg_index x "
                             "JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
                             "JOIN pg_catalog.pg_class c ON c.oid = x.indrelid WHERE ")
                  + here,
              2))
        layout.insert(QStringLiteral("index %1").arg(row.section(u'|', 0, 0)), local(row.section(u'|', 1)));
    for (const QString& row :
         Rows(db,
              QStringLiteral("SELECT c.relname, k.conname, k.contype, pg_catalog.pg_get_constraintdef(k.oid) "
                             "FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class c ON c.oid = k.conrelid WHERE ")
                  + here,
              4)) {
        const QStringList f = row.split(u'|');
        layout.insert(QStringLiteral("constraint %1.%2").arg(f[0], f[1]), QStringLiteral("kind %1: %2").arg(f[2], local(f[3])));
    }
    for (const QString& row :
         Rows(db,
              QStringLiteral("SELECT c.relname, t.tgname, pg_catalog.pg_get_triggerdef(t.oid) FROM pg_catalog.pg_trigger t "
                             "JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid WHERE NOT t.tgisinternal AND ")
                  + here,
              3)) {
        const QStringList f = row.split(u'|');
        layout.insert(QStringLiteral("trigger %1.%2").arg(f[0], f[1]), local(f.mid(2).join(u'|')));
    }
    return layout;
}

Layout LayoutOf(CDatabase& db)
{
    return db.Dialect().Backend() == SqlBackend::PostgreSQL ? PostgresLayout(db) : SqliteLayout(db);
}

// Every way two layouts differ, one line each.
QStringList Differences(const Layout& upgraded, const Layout& fresh)
{
    QStringList out;
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
        if (!upgraded.contains(it.key()))
            out << QStringLiteral("missing after the upgrade: %1 %2").arg(it.key(), it.value());
        else if (upgraded.value(it.key()) != it.value())
            out << QStringLiteral("%1: upgraded %2; new %3").arg(it.key(), upgraded.value(it.key()), it.value());
    }
    for (auto it = upgraded.begin(); it != upgraded.end(); ++it) {
        if (!fresh.contains(it.key()))
            out << QStringLiteral("only after the upgrade: %1 %2").arg(it.key(), it.value());
    }
    return out;
}

// Why the backend cannot be tested here, empty when it can; a failure when every backend must run.
std::string Unavailable(TestBackend backend)
{
    std::string why;
    if (TestDatabase::Available(backend, &why))
        return {};
    if (!qEnvironmentVariableIsEmpty("KESTRO_TEST_ALL_BACKENDS"))
        ADD_FAILURE() << "backend not available: " << why;
    return why;
}

class SchemaUpgradeEqualsNewTest : public testing::TestWithParam<UpgradeCase> {
protected:
    void SetUp() override
    {
        if (const std::string why = Unavailable(GetParam().backend); !why.empty())
            GTEST_SKIP() << why;
    }

    // The layout of a new database on the backend, read once.
    static const Layout& NewLayout(TestBackend backend)
    {
        static std::map<TestBackend, Layout> layouts;
        if (!layouts.count(backend)) {
            TestDatabase fresh(backend);
            layouts[backend] = LayoutOf(fresh.Db());
        }
        return layouts[backend];
    }
};

TEST_P(SchemaUpgradeEqualsNewTest, AnUpgradedDatabaseHasTheLayoutOfANewOne)
{
    const UpgradeCase c = GetParam();
    const Additions above = AddedAbove(c.level);
    const Layout& fresh = NewLayout(c.backend); // before the older database: one test database at a time
    ASSERT_GT(fresh.size(), 500);
    Layout upgraded;
    {
        TestDatabase old(c.backend, false);
        CDatabase& db = old.Db();
        CSchemaRunner::Apply(db, SchemaFilesAt(above, c.start));
        if (above.rowIdIndexes && db.Dialect().Backend() == SqlBackend::PostgreSQL)
            DropRowIdIndexes(db);
        if (c.level > 0)
            UpgradeKestroSchema(db, {{c.level, QStringLiteral("the level the database is at"), [](CTransaction&) {}}});
        // From this level on a database raises its keys' marks itself, by the triggers the step
        // to it made; the schema files hold no trigger.
        const int marksLevel = 19;
        if (c.level >= marksLevel)
            InstallNumberMarks(db);
        // And from this one on it notes each number given, by the triggers of that step.
        const int givenLevel = 20;
        if (c.level >= givenLevel)
            NoteNumbersGiven(db);
        // And from this one on it refuses such a number whatever conflict clause a statement gives.
        const int refusedLevel = 22;
        if (c.level >= refusedLevel)
            RefuseNumbersGiven(db);
        // And from this one on also to a row that leaves its key out, and to a row moved onto another's.
        const int chosenLevel = 25;
        if (c.level >= chosenLevel)
            RefuseKeylessAndMovedNumbers(db);
        ASSERT_EQ(StoredSchemaLevel(db), c.level);
        for (const QString& table : above.tables)
            ASSERT_FALSE(db.TableExists(QStringLiteral("[%1]").arg(table)))
                << "a table of a later level: " << table.toStdString();
        if (c.start != Start::AtLevel) {
            ASSERT_FALSE(Differences(LayoutOf(db), fresh).isEmpty());
        }

        EXPECT_FALSE(EnsureKestroSchema(db)) << "an existing database is not built again";
        EXPECT_EQ(StoredSchemaLevel(db), KestroSchemaLevel());
        EXPECT_FALSE(db.InTransaction());
        upgraded = LayoutOf(db);
    }
    Layout expected = fresh;
    if (c.start == Start::KeyColumnsOnly) {
        // Columns added to a table made before levels follow those it had, in whatever order
        // that build made them; the order is kept from level 1 on.
        for (Layout* layout : {&upgraded, &expected})
            layout->removeIf([](const auto& entry) { return entry.key().startsWith(QLatin1StringView("column order ")); });
    }
    const QStringList differences = Differences(upgraded, expected);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Levels, SchemaUpgradeEqualsNewTest, testing::ValuesIn(AllCases()), CaseName);

// The level that gave the schema's rows their owners' foreign keys.
int ForeignKeyLevel()
{
    for (const SchemaUpgradeStep& step : KestroSchemaUpgradeSteps())
        if (step.adds.foreignKeys)
            return step.level;
    return 0;
}

QStringList* g_warnings = nullptr;

// An older database's rows whose owner is gone are kept and named once in the log; from the
// upgrade on, a row for an owner that is not stored is refused, and one for a stored owner taken.
class SchemaOwnerUpgradeTest : public testing::TestWithParam<TestBackend> {
protected:
    void SetUp() override
    {
        if (const std::string why = Unavailable(GetParam()); !why.empty())
            GTEST_SKIP() << why;
    }
};

TEST_P(SchemaOwnerUpgradeTest, StoredRowsWithoutTheirOwnerAreKeptAndNamedOnceNewOnesAreRefused)
{
    const int level = ForeignKeyLevel() - 1;
    ASSERT_GT(level, 0);
    TestDatabase old(GetParam(), false);
    CDatabase& db = old.Db();
    CSchemaRunner::Apply(db, SchemaFilesAt(AddedAbove(level), Start::AtLevel));
    UpgradeKestroSchema(db, {{level, QStringLiteral("the level the database is at"), [](CTransaction&) {}}});
    db.ExecuteSQL(QStringLiteral("INSERT INTO [Employee] ([empid]) VALUES (5)"));
    const auto note = [&db](int noteId, int empId) {
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-Notes] ([NoteID], [empid]) VALUES (?, ?)"), {noteId, empId});
    };
    note(1, 5);
    note(2, 404); // his employee deleted while an older program saved it
    note(3, 404);
    db.ExecuteSQL(QStringLiteral("INSERT INTO [Employee_TNAProfile] ([EmployeeID], [TNAProfile]) VALUES (404, 'Office')"));

    QStringList warnings;
    g_warnings = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { g_warnings->append(text); });
    EnsureKestroSchema(db);
    qInstallMessageHandler(previous);
    g_warnings = nullptr;

    EXPECT_EQ(StoredSchemaLevel(db), KestroSchemaLevel());
    EXPECT_EQ(db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-Notes] WHERE [empid] = 404")).toInt(), 2) << "kept";
    const QStringList named = warnings.filter(QStringLiteral("404"));
    EXPECT_EQ(named.size(), 2) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(named.filter(QStringLiteral("[e-Notes]")).size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(named.filter(QStringLiteral("[Employee_TNAProfile]")).size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings.filter(QStringLiteral("[e-Notes]")).filter(QStringLiteral("[Employee] 5 ")).isEmpty());

    const auto write = [&db](int noteId, int empId) {
        CTransaction transaction(db);
        transaction.Started().ThrowIfFailed();
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-Notes] ([NoteID], [empid]) VALUES (?, ?)"), {noteId, empId});
        return transaction.Commit();
    };
    EXPECT_FALSE(write(4, 404).IsOk()) << "a new row for the owner that is gone";
    EXPECT_TRUE(write(5, 5).IsOk());
    EXPECT_EQ(db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-Notes]")).toInt(), 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaOwnerUpgradeTest, testing::ValuesIn(AllBackends()), BackendName);

// A step that ties a table's rows to a parent (a holiday to its holiday year) meets an older
// database holding a row whose parent is not stored (a year deleted under its holidays): the
// upgrade goes on, keeps the row and names it once in the log; from then on a row naming a
// parent that is not stored is refused, and a parent keeps its rows. For every tie a step adds.
TEST_P(SchemaOwnerUpgradeTest, ARowWhoseParentATieNamesIsGoneIsKeptAndTheUpgradeGoesOn)
{
    int ties = 0;
    for (const SchemaUpgradeStep& step : KestroSchemaUpgradeSteps()) {
        for (const SchemaTie& tie : step.adds.ties) {
            SCOPED_TRACE(QStringLiteral("level %1: [%2] to [%3]").arg(step.level).arg(tie.table, tie.parent).toStdString());
            ++ties;
            const SchemaTableDefinition* table = KestroSchemaDefinition().Table(tie.table);
            ASSERT_NE(table, nullptr);
            const QList<SchemaForeignKey> keys = table->ForeignKeys();
            const auto key = std::find_if(keys.begin(), keys.end(), [&tie](const SchemaForeignKey& k) {
                return TieName(tie.table, k.parent) == TieName(tie.table, tie.parent);
            });
            ASSERT_NE(key, keys.end());

            TestDatabase old(GetParam(), false);
            CDatabase& db = old.Db();
            const int level = step.level - 1;
            CSchemaRunner::Apply(db, SchemaFilesAt(AddedAbove(level), Start::AtLevel));
            UpgradeKestroSchema(db, {{level, QStringLiteral("the level the database is at"), [](CTransaction&) {}}});
            // One row whose parent is gone (its other owners stored), one whose parent is stored.
            const ColumnValues orphan = RowValuesOf(*table, {});
            StoreOwnersOf(db, table->name, orphan, key->constraint);
            InsertRow(db, table->name, orphan);
            const ColumnValues held = RowValuesOf(*table, {});
            StoreOwnersOf(db, table->name, held);
            InsertRow(db, table->name, held);

            QStringList warnings;
            g_warnings = &warnings;
            const QtMessageHandler previous = qInstallMessageHandler(
                [](QtMsgType, const QMessageLogContext&, const QString& text) { g_warnings->append(text); });
            ASSERT_NO_THROW(EnsureKestroSchema(db));
            qInstallMessageHandler(previous);
            g_warnings = nullptr;

            EXPECT_EQ(StoredSchemaLevel(db), KestroSchemaLevel());
            EXPECT_EQ(CountRows(db, table->name, orphan), 1) << "kept";
            const ColumnValues gone = OwnerValuesOf(*key, orphan);
            QStringList named;
            for (const QString& column : key->parentColumns)
                named << gone.value(column.toLower()).toString();
            const QString name = QStringLiteral("[%1] %2").arg(key->parent, named.join(u'/'));
            EXPECT_EQ(warnings.filter(QStringLiteral("[%1]").arg(table->name)).filter(name).size(), 1)
                << name.toStdString() << "\n"
                << warnings.join(u'\n').toStdString();

            const auto write = [&db](const QString& sql, const QVariantList& values) {
                CTransaction transaction(db);
                transaction.Started().ThrowIfFailed();
                db.ExecuteSQL(sql, values);
                return transaction.Commit();
            };
            // Another row for the parent that is gone: its tie's columns, new values elsewhere.
            ColumnValues tied;
            for (const QString& column : key->columns)
                tied[column.toLower()] = orphan.value(column.toLower());
            const ColumnValues another = RowValuesOf(*table, tied);
            QStringList columns, marks, match;
            QVariantList values, parentKey;
            for (auto it = another.begin(); it != another.end(); ++it) {
                columns << QStringLiteral("[%1]").arg(it.key());
                marks << QStringLiteral("?");
                values << it.value();
            }
            const ColumnValues owner = OwnerValuesOf(*key, held);
            for (auto it = owner.begin(); it != owner.end(); ++it) {
                match << QStringLiteral("[%1] = ?").arg(it.key());
                parentKey << it.value();
            }
            bool refused = true;
            try {
                refused = !write(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                     .arg(table->name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                 values)
                               .IsOk();
            } catch (const CDBException&) {
            }
            EXPECT_TRUE(refused) << "a new row for a parent that is not stored";
            refused = true;
            try {
                refused =
                    !write(QStringLiteral("DELETE FROM [%1] WHERE %2").arg(key->parent, match.join(QStringLiteral(" AND "))),
                           parentKey)
                         .IsOk();
            } catch (const CDBException&) {
            }
            EXPECT_TRUE(refused) << "a parent deleted from under its rows";
            EXPECT_EQ(CountRows(db, key->parent, owner), 1);
            EXPECT_EQ(CountRows(db, table->name, held), 1);
        }
    }
    EXPECT_GT(ties, 0) << "a step ties holidays to their holiday year";
}

// The layout a level stands for, in a form that leaves out what changes nothing in a database:
// comments, the order of statements and columns, which area's file holds a table, first rows.
QString LevelLayoutText(int level)
{
    const Additions above = AddedAbove(level);
    const CSchemaDefinition schema(SchemaFilesAt(above, Start::AtLevel));
    QStringList lines;
    for (const SchemaTableDefinition& table : schema.Tables()) {
        lines << QStringLiteral("table %1").arg(table.name.toLower());
        for (const SchemaColumnDefinition& column : table.columns)
            lines << QStringLiteral("column %1.%2 %3")
                         .arg(table.name.toLower(), column.name.toLower(), column.definition.simplified());
        for (const QString& constraint : ConstraintsAt(table, above))
            lines << QStringLiteral("constraint %1 %2").arg(table.name.toLower(), constraint.simplified());
    }
    for (const SchemaIndexDefinition& index : schema.Indexes())
        lines << QStringLiteral("index %1").arg(index.create.simplified());
    lines << QStringLiteral("row ids unique %1").arg(above.rowIdIndexes ? QStringLiteral("no") : QStringLiteral("yes"));
    lines.sort(Qt::CaseInsensitive);
    return lines.join(u'\n');
}

QString Fingerprint(int level)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(LevelLayoutText(level).toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// What each level's layout was when it was released. A released level's layout never changes,
// so a table, column or index written into a schema file without a step that names it changes
// these and fails here; a new level records its own fingerprint.
// clang-format off
const std::map<int, const char*> kReleasedLevels = {
    {1, "afeb760dca7c625e"}, {2, "d956e4ac46516dda"}, {3, "36b8e45c57104ae3"}, {4, "6f9c13aba4354a24"},
    {5, "6f9c13aba4354a24"}, {6, "d020c20cc30bcb53"}, {7, "291b2d3759286e5f"}, {8, "f0d2dca759aa05d9"},
    {9, "70d2ac882f0553f4"},
    {10, "356ecb028ff2a03b"},
    {11, "54b901ed3e04e9a7"},
    {12, "906363afa74705d2"},
    {13, "906363afa74705d2"},
    {14, "be5a86dcc63f2905"},
    {15, "be5a86dcc63f2905"},
    {16, "ec56d610a95d7a6e"},
    {17, "ec56d610a95d7a6e"},
    {18, "53fb10a580121922"},
    {19, "53fb10a580121922"},
    {20, "6df082767bc0506d"},
    {21, "e7cb57b247ff567c"},
    {22, "e7cb57b247ff567c"},
    {23, "e7cb57b247ff567c"},
    {24, "43a52fceda6c1248"},
    {25, "43a52fceda6c1248"},
};
// clang-format on

TEST(SchemaLevelLayoutTest, EachLevelKeepsTheLayoutItWasReleasedWith)
{
    QStringList changed;
    for (int level = 1; level <= KestroSchemaLevel(); ++level) {
        const auto released = kReleasedLevels.find(level);
        const QString now = Fingerprint(level);
        if (released == kReleasedLevels.end())
            changed << QStringLiteral("level %1 has no recorded layout; record {%1, \"%2\"}").arg(level).arg(now);
        else if (QString::fromLatin1(released->second) != now)
            changed << QStringLiteral("level %1 was released as %2 and is now %3")
                           .arg(level)
                           .arg(QString::fromLatin1(released->second), now);
    }
    EXPECT_TRUE(changed.isEmpty()) << "A change to a schema file needs a step at a new level that names what it adds.\n"
                                   << changed.join(u'\n').toStdString();
}

// A table declared as a copy of another (`CREATE TABLE [PIEmployee] (LIKE [Employee])`) has
// every column of the other in a new database, so a step that adds a column to the one adds
// it to each copy too. What `steps` forget, each with the column and the copy.
QStringList ForgottenCopies(const std::vector<SchemaUpgradeStep>& steps)
{
    static const QRegularExpression copy(
        QStringLiteral("CREATE\\s+TABLE\\s+\\[([^\\]]+)\\]\\s*\\(\\s*LIKE\\s+\\[([^\\]]+)\\]\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QMultiMap<QString, QString> copies; // a table's copies, by the table's name in lower case
    for (const SchemaFile& file : KestroSchemaFilesAsWritten())
        for (auto it = copy.globalMatch(file.sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            copies.insert(m.captured(2).toLower(), m.captured(1));
        }
    QStringList forgotten;
    for (const SchemaUpgradeStep& step : steps) {
        QSet<QString> named;
        for (const SchemaColumnName& c : step.adds.columns)
            named.insert(c.table.toLower() + u'.' + c.column.toLower());
        for (const SchemaColumnName& c : step.adds.columns)
            for (const QString& table : copies.values(c.table.toLower()))
                if (!named.contains(table.toLower() + u'.' + c.column.toLower()))
                    forgotten << QStringLiteral("level %1 adds [%2].[%3] but not [%4].[%3]")
                                     .arg(step.level)
                                     .arg(c.table, c.column, table);
    }
    return forgotten;
}

TEST(SchemaStepCopiesTest, AStepAddingAColumnAddsItToEveryCopyOfItsTable)
{
    const QStringList forgotten = ForgottenCopies(KestroSchemaUpgradeSteps());
    EXPECT_TRUE(forgotten.isEmpty()) << forgotten.join(u'\n').toStdString();
    // A step that forgets the payroll export's copy is named with the column it forgets.
    const SchemaColumnName employee{QStringLiteral("Employee"), QStringLiteral("homefax")};
    const SchemaColumnName copy{QStringLiteral("PIEmployee"), QStringLiteral("homefax")};
    EXPECT_EQ(ForgottenCopies({{99, QStringLiteral("a fax number"), {.columns = {employee}}}}),
              QStringList{QStringLiteral("level 99 adds [Employee].[homefax] but not [PIEmployee].[homefax]")});
    EXPECT_TRUE(ForgottenCopies({{99, QStringLiteral("a fax number"), {.columns = {employee, copy}}}}).isEmpty());
}

// A step names what it adds; a name the schema files lack is a slip in the step, refused.
class SchemaStepNamesTest : public DatabaseTest { };

TEST_P(SchemaStepNamesTest, AStepNamingWhatTheSchemaFilesLackIsRefused)
{
    struct Case {
        const char* what;
        SchemaAdditions adds;
    } cases[] = {
        {"no such table", {.tables = {QStringLiteral("NoSuchTable")}}},
        {"no such column", {.columns = {{QStringLiteral("e-holyear"), QStringLiteral("NoSuchColumn")}}}},
        {"no such table for a column", {.columns = {{QStringLiteral("NoSuchTable"), QStringLiteral("Notes")}}}},
        {"no such index", {.indexes = {QStringLiteral("ix_NoSuchIndex")}}},
        {"no such tie", {.ties = {{QStringLiteral("e-hols"), QStringLiteral("Vacancy")}}}},
    };
    Db().ExecuteSQL(QStringLiteral("UPDATE [SchemaLevel] SET [Level] = 1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            UpgradeKestroSchema(Db(), {{2, QStringLiteral("a step with a slip"), c.adds}});
            ADD_FAILURE() << "the step was taken as done";
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.m_strError.contains(QStringLiteral("schema level 2 (a step with a slip): the schema files have no")))
                << e.what();
        }
        EXPECT_EQ(StoredSchemaLevel(Db()), 1);
    }
}

KESTRO_ALL_BACKENDS(SchemaStepNamesTest);

// A table declared as a copy of another is written out as that table's own CREATE TABLE under
// the copy's name, so that the backends, the definitions and the designer all read the same;
// a copy of a table not made before it is refused.
// The length the program keeps in a column is the n of its TEXT(n), whatever follows it;
// other types keep no length.
TEST(SchemaColumnLengthTest, TheLengthIsTheTextsN)
{
    const struct {
        const char* definition;
        int length;
    } cases[] = {
        {"TEXT(20)", 20},
        {"TEXT(255) NOT NULL", 255},
        {" text ( 50 )", 50},
        {"VARCHAR(30)", 30},
        {"CHAR(2) DEFAULT 'x'", 2},
        {"MEMO", 0},
        {"LONG", 0},
        {"TEXT", 0},
        {"DATE", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ((SchemaColumnDefinition{QStringLiteral("c"), QString::fromLatin1(c.definition)}.TextLength()), c.length)
            << c.definition;
}

TEST(SchemaCopiesTest, ACopyIsWrittenOutAsItsTable)
{
    const QString staff = QStringLiteral("CREATE TABLE [Staff] (\n    [id] LONG NOT NULL,\n    -- a comment\n"
                                         "    [Name] TEXT(255),\n    PRIMARY KEY ([id])\n);\n"
                                         "CREATE INDEX [ix_Staff_Name] ON [Staff] ([Name]);\n");
    const QString sent =
        QStringLiteral("-- kept as sent\ncreate table [Sent] ( like [staff] );\nCREATE TABLE [Other] ([x] INT);");
    const QList<SchemaFile> files =
        CSchemaDefinition::WithCopiesWritten({{QStringLiteral("one"), staff}, {QStringLiteral("two"), sent}});
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].sql, staff) << "a file without a copy stays as written";
    const QStringList written = CSchemaRunner::Statements(files[1].sql);
    ASSERT_EQ(written.size(), 2);
    QString expected = CSchemaRunner::Statements(staff).first();
    EXPECT_EQ(written[0], expected.replace(QStringLiteral("[Staff]"), QStringLiteral("[Sent]")));
    EXPECT_EQ(written[1], QStringLiteral("CREATE TABLE [Other] ([x] INT)"));

    const CSchemaDefinition definition(files);
    const SchemaTableDefinition* copy = definition.Table(QStringLiteral("Sent"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->area, QStringLiteral("two"));
    ASSERT_EQ(copy->columns.size(), 2);
    EXPECT_EQ(copy->columns[1].name, QStringLiteral("Name"));
    EXPECT_EQ(copy->columns[1].definition, QStringLiteral("TEXT(255)"));
    EXPECT_EQ(copy->KeyColumns(), QStringList{QStringLiteral("id")});
    EXPECT_TRUE(definition.IndexesOn(QStringLiteral("Sent")).isEmpty()) << "the copy's indexes are its own";

    const struct {
        const char* what;
        QList<SchemaFile> files;
    } refused[] = {
        {"a copy before its table",
         {{QStringLiteral("two"), QStringLiteral("CREATE TABLE [Sent] (LIKE [Staff]);")}, {QStringLiteral("one"), staff}}},
        {"a copy of no table", {{QStringLiteral("one"), staff + QStringLiteral("CREATE TABLE [Sent] (LIKE [Nobody]);")}}},
    };
    for (const auto& c : refused)
        EXPECT_THROW(CSchemaDefinition::WithCopiesWritten(c.files), CDBException) << c.what;
}

} // namespace

namespace {

// A table, column or index is found by its name in any case, with or without its brackets:
// the first of that name as the files make them, and nothing for a name they do not make.
TEST(SchemaNamesTest, ANameIsFoundInAnyCaseAndTheFirstOfItWins)
{
    const CSchemaDefinition definition({{QStringLiteral("one"),
                                         QStringLiteral("CREATE TABLE [Staff] ([id] LONG, [Name] TEXT(20), [NAME] TEXT(9));\n"
                                                        "CREATE INDEX [ix_Staff] ON [Staff] ([Name]);\n"
                                                        "CREATE TABLE [Other] ([x] INT);\n"
                                                        "INSERT INTO [STAFF] ([id]) VALUES (1);")},
                                        {QStringLiteral("two"),
                                         QStringLiteral("CREATE TABLE [staff] ([y] INT);\n"
                                                        "CREATE INDEX [IX_STAFF] ON [Other] ([x]);\n"
                                                        "INSERT INTO [staff] ([y]) VALUES (2);")}});
    ASSERT_EQ(definition.Tables().size(), 3);
    const SchemaTableDefinition* first = &definition.Tables()[0];
    for (const char* name : {"Staff", "staff", "STAFF", "[sTaFf]", " [Staff] "})
        EXPECT_EQ(definition.Table(QString::fromLatin1(name)), first) << name;
    EXPECT_EQ(first->rows.size(), 2) << "rows go to the first table of their name";
    EXPECT_EQ(definition.Tables()[2].rows.size(), 0);
    for (const char* name : {"Nobody", "", "[]", "Staf", "Staff2", "Staff Other"})
        EXPECT_EQ(definition.Table(QString::fromLatin1(name)), nullptr) << name;

    for (const char* name : {"name", "NAME", "[Name]", " [nAmE] "}) {
        const SchemaColumnDefinition* column = first->Column(QString::fromLatin1(name));
        ASSERT_NE(column, nullptr) << name;
        EXPECT_EQ(column->TextLength(), 20) << name;
    }
    EXPECT_EQ(first->Column(QStringLiteral("y")), nullptr) << "a column of the other table of that name";
    EXPECT_EQ(definition.Tables()[2].Column(QStringLiteral("Y")), &definition.Tables()[2].columns[0]);

    ASSERT_NE(definition.Index(QStringLiteral("IX_staff")), nullptr);
    EXPECT_EQ(definition.Index(QStringLiteral("[ix_staff]"))->table, QStringLiteral("Staff"));
    EXPECT_EQ(definition.Index(QStringLiteral("ix")), nullptr);

    // The program's own files: every name found, in either case, as the first of its name.
    const CSchemaDefinition& schema = KestroSchemaDefinition();
    for (const SchemaTableDefinition& table : schema.Tables()) {
        const auto same = [&](const SchemaTableDefinition& t) { return t.name.compare(table.name, Qt::CaseInsensitive) == 0; };
        const SchemaTableDefinition* expected = &*std::find_if(schema.Tables().begin(), schema.Tables().end(), same);
        for (const QString& name : {table.name.toUpper(), table.name.toLower(), u'[' + table.name + u']'}) {
            ASSERT_EQ(schema.Table(name), expected) << name.toStdString();
            for (const SchemaColumnDefinition& column : table.columns) {
                const SchemaColumnDefinition* found = expected->Column(column.name.toUpper());
                ASSERT_NE(found, nullptr) << name.toStdString() << "." << column.name.toStdString();
                EXPECT_EQ(found->name.compare(column.name, Qt::CaseInsensitive), 0);
                EXPECT_EQ(expected->Column(column.name.toLower()), found);
            }
        }
    }
    EXPECT_GT(DeclaredTextLength(QStringLiteral("[EMPLOYEE]"), QStringLiteral("[surname]")), 0);
    EXPECT_EQ(DeclaredTextLength(QStringLiteral("employee"), QStringLiteral("SURNAME")),
              DeclaredTextLength(QStringLiteral("Employee"), QStringLiteral("Surname")));
}

} // namespace
