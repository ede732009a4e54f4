#include "schema/Schema.h"

#include "platform/db/ServerSentence.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"

#include <QDate>
#include <QDebug>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// The one row of [SchemaLevel] holds the level of the database's layout. It is apart from
// [version], whose text the sign-on compares with the program's own.
const QString kLevelTable = QStringLiteral("[SchemaLevel]");

// The tables of the schema new tables go to (SQLite: the file; PostgreSQL: the first schema
// of the search path).
int TableCount(CDatabase& db)
{
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        return db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"))
            .toInt();
    return db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))
        .toInt();
}

// Where the refusal says the database is: its file, or the server database's name.
QString DatabaseName(CDatabase& db)
{
    const QString file = db.GetDatabaseFile();
    if (!file.isEmpty())
        return file;
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        return db.ScalarQuery(QStringLiteral("SELECT current_database() || '.' || current_schema()")).toString();
    return db.GetDataSourceName();
}

void Run(CDatabase& db, const QString& area, const QString& statement)
{
    QSqlQuery q(db.Handle());
    if (!q.exec(CSchemaRunner::Translate(db.Dialect(), statement)))
        throw CDBException(QStringLiteral("%1: %2").arg(area, CDatabase::ErrorText(q.lastError())));
}

void WriteLevel(CDatabase& db, int level)
{
    if (!db.TableExists(kLevelTable)) {
        Run(db, QStringLiteral("schema"),
            CSchemaRunner::WithRowId(db.Dialect(), QStringLiteral("CREATE TABLE [SchemaLevel] ([Level] LONG NOT NULL)")));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [SchemaLevel] ([Level]) VALUES (?)"), {level});
        return;
    }
    db.ExecuteSQL(QStringLiteral("UPDATE [SchemaLevel] SET [Level] = ?"), {level});
}

// The columns a table of the database has, in lower case.
QSet<QString> StoredColumns(CDatabase& db, const QString& table)
{
    QSqlQuery probe = db.Prepare(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table), false);
    db.Exec(probe);
    const QSqlRecord stored = probe.record();
    QSet<QString> have;
    for (int i = 0; i < stored.count(); ++i)
        have.insert(stored.fieldName(i).toLower());
    probe.finish();
    return have;
}

void AddColumnIfMissing(CDatabase& db, const SchemaTableDefinition& table, const SchemaColumnDefinition& column,
                        const QSet<QString>& have)
{
    if (have.contains(column.name.toLower()))
        return;
    Run(db, table.area,
        QStringLiteral("ALTER TABLE [%1] ADD COLUMN [%2] %3")
            .arg(table.name, column.name, CSchemaDefinition::AddedColumnDefinition(column)));
}

void AddIndexIfMissing(CDatabase& db, const SchemaIndexDefinition& index)
{
    static const QRegularExpression create(QStringLiteral("^(\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString statement = index.create;
    statement.replace(create, QStringLiteral("\\1 IF NOT EXISTS"));
    Run(db, index.area, statement);
}

// A table the database lacks is made as a new database has it, with its first rows; a table
// it has keeps its rows and gets the columns it lacks when `columns` says so. Either way it
// gets the indexes it lacks.
void AddTable(CDatabase& db, const SchemaTableDefinition& table, bool columns)
{
    if (!db.TableExists(QStringLiteral("[%1]").arg(table.name))) {
        Run(db, table.area, CSchemaRunner::WithRowId(db.Dialect(), table.create));
        for (const QString& row : table.rows)
            Run(db, table.area, row);
    } else if (columns) {
        const QSet<QString> have = StoredColumns(db, table.name);
        for (const SchemaColumnDefinition& column : table.columns)
            AddColumnIfMissing(db, table, column, have);
    }
    for (const SchemaIndexDefinition* index : KestroSchemaDefinition().IndexesOn(table.name))
        AddIndexIfMissing(db, *index);
}

// PostgreSQL's row ids get the unique index new tables are made with, so that an update or
// delete of one row finds it by the index instead of reading the whole table. The other
// backends find a row by their own rowid, which is the table's key already.
void IndexRowIds(CDatabase& db)
{
    if (db.Dialect().Backend() != SqlBackend::PostgreSQL)
        return;
    // The tables of the schema whose row-id column no single-column unique index covers.
    QSqlQuery tables = db.Prepare(
        QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attname = ? AND NOT a.attisdropped "
                       "WHERE c.relkind = 'r' AND c.relnamespace = current_schema()::regnamespace "
                       "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_index i WHERE i.indrelid = c.oid AND i.indisunique "
                       "AND i.indnatts = 1 AND a.attnum = ANY (i.indkey)) ORDER BY c.relname"),
        false);
    db.Exec(tables, {db.Dialect().RowIdColumn()});
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    tables.finish();
    for (const QString& name : names)
        Run(db, QStringLiteral("schema"),
            QStringLiteral("ALTER TABLE [%1] ADD UNIQUE (%2)").arg(name, db.Dialect().RowIdColumn()));
}

// The name of the table's FOREIGN KEY on `key`'s columns to its owner, empty when it has
// none (the columns compared without regard to case or order).
QString StoredForeignKey(CDatabase& db, const QString& table, const SchemaForeignKey& key)
{
    QStringList wanted;
    for (const QString& column : key.columns)
        wanted << column.toLower();
    wanted.sort();
    QMap<QString, QStringList> found; // columns by constraint
    QMap<QString, QString> parents;
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        QSqlQuery q = db.Prepare(
            QStringLiteral(
                "SELECT k.conname, p.relname, a.attname FROM pg_catalog.pg_constraint k "
                "JOIN pg_catalog.pg_class c ON c.oid = k.conrelid JOIN pg_catalog.pg_class p ON p.oid = k.confrelid "
                "JOIN pg_catalog.pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = ANY (k.conkey) "
                "WHERE k.contype = 'f' AND c.relnamespace = current_schema()::regnamespace AND lower(c.relname) = lower(?)"),
            false);
        db.Exec(q, {table});
        while (q.next()) {
            found[q.value(0).toString()] << q.value(2).toString().toLower();
            parents[q.value(0).toString()] = q.value(1).toString();
        }
        q.finish();
    } else {
        QSqlQuery q = db.Prepare(QStringLiteral("SELECT id, \"table\", \"from\" FROM pragma_foreign_key_list(?)"), false);
        db.Exec(q, {table});
        while (q.next()) {
            found[q.value(0).toString()] << q.value(2).toString().toLower();
            parents[q.value(0).toString()] = q.value(1).toString();
        }
        q.finish();
    }
    for (auto it = found.begin(); it != found.end(); ++it) {
        QStringList columns = it.value();
        columns.sort();
        if (columns == wanted && parents.value(it.key()).compare(key.parent, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return QString();
}

// The owners `key` names that `table`'s rows belong to and that are not stored, each as its
// key values joined by "/"; a row whose key columns are all empty belongs to none.
QStringList MissingOwners(CDatabase& db, const QString& table, const SchemaForeignKey& key)
{
    QStringList columns, filled, match;
    for (qsizetype i = 0; i < key.columns.size(); ++i) {
        columns << QStringLiteral("r.[%1]").arg(key.columns[i]);
        filled << QStringLiteral("r.[%1] IS NOT NULL").arg(key.columns[i]);
        match << QStringLiteral("o.[%1] = r.[%2]").arg(key.parentColumns.value(i), key.columns[i]);
    }
    QSqlQuery q = db.Prepare(QStringLiteral("SELECT DISTINCT %1 FROM [%2] r WHERE %3 AND NOT EXISTS (SELECT 1 FROM [%4] o "
                                            "WHERE %5) ORDER BY %1")
                                 .arg(columns.join(QStringLiteral(", ")), table, filled.join(QStringLiteral(" AND ")), key.parent,
                                      match.join(QStringLiteral(" AND "))),
                             false);
    db.Exec(q);
    QStringList owners;
    while (q.next()) {
        QStringList values;
        for (qsizetype i = 0; i < key.columns.size(); ++i)
            values << q.value(int(i)).toString();
        owners << values.join(u'/');
    }
    q.finish();
    return owners;
}

// Gives `table` the FOREIGN KEY `key` as a new database has it, keeping every row it holds.
// A server adds it unchecked and checks it only when no stored row is without its owner;
// SQLite keeps a table's definition as its text, where the constraint is written in place
// (its rows and their layout stay as they are, and SQLite checks a key only on a write).
void AddForeignKey(CDatabase& db, const SchemaTableDefinition& table, const SchemaForeignKey& key)
{
    const QStringList orphans = MissingOwners(db, table.name, key);
    if (!orphans.isEmpty())
        qWarning().noquote() << QStringLiteral("The rows of [%1] that belong to [%2] %3 are kept, though no such [%2] is "
                                               "stored.")
                                    .arg(table.name, key.parent, orphans.join(QStringLiteral(", ")));
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        Run(db, table.area, QStringLiteral("ALTER TABLE [%1] ADD %2 NOT VALID").arg(table.name, key.constraint));
        if (orphans.isEmpty())
            Run(db, table.area,
                QStringLiteral("ALTER TABLE [%1] VALIDATE CONSTRAINT [%2]")
                    .arg(table.name, StoredForeignKey(db, table.name, key)));
        return;
    }
    const QString stored =
        db.ScalarQuery(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table.name})
            .toString();
    const qsizetype close = stored.lastIndexOf(u')');
    if (close < 0)
        throw CDBException(QStringLiteral("%1: the table %2 has no definition").arg(table.area, table.name));
    const QString written = stored.left(close).trimmed() + QStringLiteral(",\n    ")
        + CSchemaRunner::Translate(db.Dialect(), key.constraint) + u'\n' + stored.mid(close);
    const qlonglong version = db.ScalarQuery(QStringLiteral("PRAGMA schema_version")).toLongLong();
    db.ExecuteSQL(QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        db.ExecuteSQL(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"),
                      {written, table.name});
        // Every connection reads the definitions again.
        db.ExecuteSQL(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    } catch (const CDBException&) {
        db.ExecuteSQL(QStringLiteral("PRAGMA writable_schema = OFF"));
        throw;
    }
    db.ExecuteSQL(QStringLiteral("PRAGMA writable_schema = OFF"));
}

void AddForeignKeys(CDatabase& db)
{
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        if (!db.TableExists(QStringLiteral("[%1]").arg(table.name)))
            continue;
        for (const SchemaForeignKey& key : table.ForeignKeys()) {
            if (StoredForeignKey(db, table.name, key).isEmpty())
                AddForeignKey(db, table, key);
        }
    }
}

// Makes what a step names, from the schema files' definitions. A name the files lack is a
// fault of the step, refused before anything is written.
void ApplyAdditions(CDatabase& db, const SchemaAdditions& adds)
{
    const CSchemaDefinition& schema = KestroSchemaDefinition();
    const auto missing = [](const QString& what, const QString& name) {
        return CDBException(QStringLiteral("the schema files have no %1 %2").arg(what, name));
    };
    for (const QString& name : adds.tables) {
        if (!schema.Table(name))
            throw missing(QStringLiteral("table"), name);
    }
    for (const SchemaColumnName& name : adds.columns) {
        const SchemaTableDefinition* table = schema.Table(name.table);
        if (!table || !table->Column(name.column))
            throw missing(QStringLiteral("column"), QStringLiteral("[%1].[%2]").arg(name.table, name.column));
    }
    for (const QString& name : adds.indexes) {
        if (!schema.Index(name))
            throw missing(QStringLiteral("index"), name);
    }
    std::vector<std::pair<const SchemaTableDefinition*, SchemaForeignKey>> ties;
    for (const SchemaTie& tie : adds.ties) {
        const SchemaTableDefinition* table = schema.Table(tie.table);
        const QList<SchemaForeignKey> keys = table ? table->ForeignKeys() : QList<SchemaForeignKey>();
        const auto key = std::find_if(keys.begin(), keys.end(), [&tie](const SchemaForeignKey& k) {
            return CSchemaDefinition::PlainName(k.parent).compare(tie.parent, Qt::CaseInsensitive) == 0;
        });
        if (key == keys.end())
            throw missing(QStringLiteral("tie"), QStringLiteral("of [%1] to [%2]").arg(tie.table, tie.parent));
        ties.emplace_back(table, *key);
    }

    if (adds.everything) {
        for (const SchemaTableDefinition& table : schema.Tables())
            AddTable(db, table, true);
    }
    for (const QString& name : adds.tables)
        AddTable(db, *schema.Table(name), false);
    for (const SchemaColumnName& name : adds.columns) {
        const SchemaTableDefinition& table = *schema.Table(name.table);
        AddColumnIfMissing(db, table, *table.Column(name.column), StoredColumns(db, table.name));
    }
    for (const QString& name : adds.indexes)
        AddIndexIfMissing(db, *schema.Index(name));
    if (adds.rowIdIndexes)
        IndexRowIds(db);
    if (adds.foreignKeys)
        AddForeignKeys(db);
    for (const auto& [table, key] : ties) {
        if (db.TableExists(QStringLiteral("[%1]").arg(table->name)) && StoredForeignKey(db, table->name, key).isEmpty())
            AddForeignKey(db, *table, key);
    }
}

// A date as the program shows it, d/m/yy or d/m/yyyy (a two-digit year 00-38 is 20xx,
// 39-99 19xx), in the stored form yyyy-mm-dd; empty when the text is no such date.
QString StoredFromShown(const QString& text)
{
    static const QRegularExpression shown(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = shown.match(text);
    if (!m.hasMatch())
        return QString();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year <= 38 ? 2000 : 1900;
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    return year >= 1000 && date.isValid() ? DbDate::OfDay(date) : QString();
}

// A column of whole numbers, as a key's column is.
bool WholeNumber(const SchemaColumnDefinition* column)
{
    if (!column)
        return false;
    const QString type = column->definition.trimmed().section(u' ', 0, 0).toUpper();
    return type == u"LONG" || type == u"INT";
}

// Level 5: a diary action raised from a record dialog kept the record's date as the dialog
// showed it (dd/mm/yyyy), so the record never found it again; it gets the stored form. A
// text that is no date is left as it is.
void StoreDiaryLookupDates(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    QSqlQuery q =
        db.Prepare(QStringLiteral("SELECT DISTINCT [LookupDate] FROM [Action_Diary_Personnel] WHERE [LookupDate] LIKE '%/%'"));
    db.Exec(q);
    QStringList shown;
    while (q.next())
        shown << q.value(0).toString();
    q.finish();
    for (const QString& text : shown) {
        const QString stored = StoredFromShown(text);
        if (!stored.isEmpty())
            db.ExecuteSQL(QStringLiteral("UPDATE [Action_Diary_Personnel] SET [LookupDate] = ? WHERE [LookupDate] = ?"),
                          {stored, text});
    }
}

// Level 13: two saves of one training budget at once could each write its periods, so a
// period may be stored twice. Of each such pair the row written last is the one kept: it
// belongs to the save that also wrote the budget's total last. Rows missing part of the key
// are left, as the unique index of level 14 allows them.
void KeepOneRowPerBudgetPeriod(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    const QString rowId = db.Dialect().RowIdColumn();
    const QString keyed = QStringLiteral(
        "[BudgetHolder] IS NOT NULL AND [BudgetType] IS NOT NULL AND [BudgetYear] IS NOT NULL AND [Period] IS NOT NULL");
    db.ExecuteSQL(QStringLiteral("DELETE FROM [Period_TrainingBudget] WHERE %2 AND %1 NOT IN (SELECT MAX(%1) FROM "
                                 "[Period_TrainingBudget] WHERE %2 GROUP BY [BudgetHolder], [BudgetType], [BudgetYear], "
                                 "[Period])")
                      .arg(rowId, keyed));
}

// Level 23: two saves of one window's first layout at once could each store a row, and the
// layout table had no key to refuse the second. Of each such pair the row written first is
// kept: it is the one every window has been showing (a host reads its first row). Rows missing
// the window or the type are left, as the key of level 24 allows them.
void KeepOneLayoutRowPerHost(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    const QString rowId = db.Dialect().RowIdColumn();
    const QString keyed = QStringLiteral("[DialogID] IS NOT NULL AND [Type] IS NOT NULL");
    db.ExecuteSQL(QStringLiteral("DELETE FROM [UserDef] WHERE %2 AND %1 NOT IN (SELECT MIN(%1) FROM [UserDef] WHERE %2 "
                                 "GROUP BY [DialogID], [Type])")
                      .arg(rowId, keyed));
}

// Level 15: SQLite's NOCASE now folds the case of every alphabet, not only of A-Z (the
// program installs its own); an index an older program built holds its keys in the old order,
// where a search would miss them. PostgreSQL's text needs nothing.
void ReindexUnicodeNoCase(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    if (db.Dialect().Backend() == SqlBackend::SQLite)
        db.ExecuteSQL(QStringLiteral("REINDEX NOCASE"));
}

// Level 16: a new key used to be the highest stored plus one, so a deleted row's number went
// to the next new row. From now on [IdMark] keeps the highest number each key has given; it
// starts at the highest still stored of that number anywhere: in the key's own table, in the
// rows that hold it as their owner's (a row left by a deleted owner included, whose number must
// not come back) and in the payroll export's snapshot. A key is a table's primary key of one
// whole-number column, named "[table].[column]" as its allocator names it.
void MarkIdsGiven(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    const CSchemaDefinition& schema = KestroSchemaDefinition();
    for (const SchemaTableDefinition& table : schema.Tables()) {
        const QStringList key = table.KeyColumns();
        if (key.size() != 1 || !WholeNumber(table.Column(key.front())))
            continue;
        const QString column = CSchemaDefinition::PlainName(key.front());
        // The training tables hold an employee's number as [EmployeeID].
        QStringList names{column};
        if (column.compare(QLatin1StringView("empid"), Qt::CaseInsensitive) == 0)
            names << QStringLiteral("EmployeeID");
        QStringList highest;
        for (const SchemaTableDefinition& holder : schema.Tables()) {
            for (const QString& name : names) {
                const SchemaColumnDefinition* held = holder.Column(name);
                if (WholeNumber(held) && db.TableExists(QStringLiteral("[%1]").arg(holder.name)))
                    highest << QStringLiteral("SELECT MAX([%1]) AS [m] FROM [%2]").arg(held->name, holder.name);
            }
        }
        const QVariant mark = db.ScalarQuery(
            QStringLiteral("SELECT MAX([m]) FROM (%1) AS [held]").arg(highest.join(QStringLiteral(" UNION ALL "))));
        if (mark.isNull() || !mark.isValid())
            continue;
        const QString name = QStringLiteral("[%1].[%2]").arg(table.name, column);
        db.ExecuteSQL(QStringLiteral("DELETE FROM [IdMark] WHERE [KeyName] = ?"), {name});
        db.ExecuteSQL(QStringLiteral("INSERT INTO [IdMark] ([KeyName], [Highest]) VALUES (?, ?)"), {name, mark.toLongLong()});
    }
}

// Level 17: the payroll import stored its new employees with no security level, and a user
// whose profile compares levels sees no such employee. They get level 0, the level every new
// employee is given.
void GiveEveryEmployeeALevel(CTransaction& transaction)
{
    transaction.Db().ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [SecLevel] = 0 WHERE [SecLevel] IS NULL"));
}

// Level 19: the marks of level 16 missed a number held only where no tie and no shared name
// says so (an employee reporting to a manager deleted by an older program), so such a number
// could be given again. Every key's mark is raised over every column that holds its numbers,
// and from now on the database raises it itself whenever a row takes a number above it.
// The columns that hold `key`'s numbers and that the database has; `stored` keeps each
// table's columns as read, none for a table the database lacks.
QList<SchemaColumnName> StoredHolders(CDatabase& db, const SchemaNumberKey& key, QMap<QString, QSet<QString>>& stored)
{
    QList<SchemaColumnName> out;
    for (const SchemaColumnName& holder : key.holders) {
        const QString table = holder.table.toLower();
        if (!stored.contains(table))
            stored[table] =
                db.TableExists(QStringLiteral("[%1]").arg(holder.table)) ? StoredColumns(db, holder.table) : QSet<QString>();
        if (stored[table].contains(holder.column.toLower()))
            out << holder;
    }
    return out;
}

void MarkEveryNumberHeld(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    QMap<QString, QSet<QString>> stored;
    for (const SchemaNumberKey& key : KestroNumberKeys()) {
        QStringList highest;
        for (const SchemaColumnName& holder : StoredHolders(db, key, stored))
            highest << QStringLiteral("SELECT MAX([%1]) AS [m] FROM [%2]").arg(holder.column, holder.table);
        if (highest.isEmpty())
            continue;
        const QVariant mark = db.ScalarQuery(
            QStringLiteral("SELECT MAX([m]) FROM (%1) AS [held]").arg(highest.join(QStringLiteral(" UNION ALL "))));
        if (mark.isNull() || !mark.isValid())
            continue;
        const QVariant stored =
            db.ScalarQuery(QStringLiteral("SELECT [Highest] FROM [IdMark] WHERE [KeyName] = ?"), {key.MarkName()});
        if (!stored.isValid() || stored.isNull())
            db.ExecuteSQL(QStringLiteral("INSERT INTO [IdMark] ([KeyName], [Highest]) VALUES (?, ?)"),
                          {key.MarkName(), mark.toLongLong()});
        else if (stored.toLongLong() < mark.toLongLong())
            db.ExecuteSQL(QStringLiteral("UPDATE [IdMark] SET [Highest] = ? WHERE [KeyName] = ?"),
                          {mark.toLongLong(), key.MarkName()});
    }
    InstallNumberMarks(db);
}

// Level 20: the marks keep a number from being given again by the program, but a number typed
// or written by another program below the mark was still taken by a new row when the row that
// held it had been deleted. From now on the database notes each number given and refuses it
// a second time.
void NoteEveryNumberGiven(CTransaction& transaction)
{
    NoteNumbersGiven(transaction.Db());
}

// Level 22: on SQLite another program's INSERT OR REPLACE, INSERT OR IGNORE, REPLACE or
// UPDATE OR IGNORE still stored a number noted as given, its conflict clause overriding the
// note's; from now on the database refuses it before the row is written.
void RefuseEveryNumberGivenOnEveryRoute(CTransaction& transaction)
{
    RefuseNumbersGiven(transaction.Db());
}

// Level 25: on SQLite another program's insert that left the key out was given a deleted
// highest row's number again (whatever its conflict clause), and its UPDATE OR REPLACE moved a
// row onto another's number, deleting that row. From now on the database refuses both.
void RefuseEveryNumberChosenOrMovedOnto(CTransaction& transaction)
{
    RefuseKeylessAndMovedNumbers(transaction.Db());
}

} // namespace

QList<SchemaFile> KestroSchemaFiles()
{
    static const QList<SchemaFile> files = CSchemaDefinition::WithCopiesWritten(KestroSchemaFilesAsWritten());
    return files;
}

const CSchemaDefinition& KestroSchemaDefinition()
{
    static const CSchemaDefinition schema(KestroSchemaFiles());
    return schema;
}

int DeclaredTextLength(const QString& table, const QString& column)
{
    const SchemaTableDefinition* declared = KestroSchemaDefinition().Table(CSchemaDefinition::PlainName(table));
    const SchemaColumnDefinition* definition = declared ? declared->Column(CSchemaDefinition::PlainName(column)) : nullptr;
    return definition ? definition->TextLength() : 0;
}

const std::vector<SchemaUpgradeStep>& KestroSchemaUpgradeSteps()
{
    // New steps go at the end with the next level; a step never changes once released. A step
    // names what it adds; the definitions are those of the schema files. Formatting a new step
    // would lay out the whole table anew, released steps with it.
    // clang-format off
    static const std::vector<SchemaUpgradeStep> steps = {
        {1, QStringLiteral("the tables and columns added before schema levels were recorded"), SchemaAdditions::Everything()},
        {2,
         QStringLiteral("diary access between users"),
         {.tables = {QStringLiteral("Action_Diary_Access")},
          .indexes = {QStringLiteral("ix_Action_Diary_Personnel_ActionDate")}}},
        {3, QStringLiteral("attendance-record properties"), {.tables = {QStringLiteral("EARProperties")}}},
        {4, QStringLiteral("training-needs profiles"), {.tables = {QStringLiteral("ValidTNAProfile")}}},
        {5, QStringLiteral("diary actions' record dates in the stored form"), StoreDiaryLookupDates},
        {6, QStringLiteral("unique row ids"), {.rowIdIndexes = true}},
        // Levels 1 and 2 were made before the document tables were in the schema files.
        {7,
         QStringLiteral("document groups and standard documents"),
         {.tables = {QStringLiteral("v-doccat"), QStringLiteral("StdDocs"), QStringLiteral("VXStdDoc")}}},
        {8,
         QStringLiteral("payroll export profile lines and snapshots"),
         {.tables = {QStringLiteral("v-ProfileLines"), QStringLiteral("PIEmployee2"), QStringLiteral("PIE-PayHist"),
                     QStringLiteral("PIE-Jobs")},
          .indexes = {QStringLiteral("ix_Employee_PayrollID")}}},
        {9,
         QStringLiteral("diaried courses and the training catalogue"),
         {.tables = {QStringLiteral("DiariedCourse"), QStringLiteral("ValidStandardCourse"),
                     QStringLiteral("StandardCourse_CourseAction"), QStringLiteral("StandardCourse_DelegateAction"),
                     QStringLiteral("ValidTrainingProvider"), QStringLiteral("ValidStandardTrainingNeed"),
                     QStringLiteral("TNAProfile_StandardTrainingNeed")}}},
        {10,
         QStringLiteral("recruitment actions, costs, adverts, documents, providers and codes"),
         {.tables = {QStringLiteral("Applicant_Action"), QStringLiteral("validVXAction"),
                     QStringLiteral("validVXAction_Response"), QStringLiteral("Applicant_Cost"), QStringLiteral("Vacancy_Cost"),
                     QStringLiteral("Vacancy_Advert"), QStringLiteral("ApplicantOLEDocument"),
                     QStringLiteral("VacancyOLEDocument"), QStringLiteral("validVXProvider"),
                     QStringLiteral("validVXAnalysisCode1"), QStringLiteral("validVXAnalysisCode2"),
                     QStringLiteral("validVXCostType"), QStringLiteral("validVXRejectionReason"),
                     QStringLiteral("validVXSource")}}},
        {11, QStringLiteral("the training history's course codes"), {.tables = {QStringLiteral("v-courses")}}},
        {12,
         QStringLiteral("applicants made by the random applicant generator"),
         {.columns = {{QStringLiteral("Applicant"), QStringLiteral("Generated")}}}},
        {13, QStringLiteral("one row per training budget period"), KeepOneRowPerBudgetPeriod},
        {14,
         QStringLiteral("the training budget periods' unique key"),
         {.indexes = {QStringLiteral("ix_Period_TrainingBudget_Period")}}},
        {15, QStringLiteral("text indexes ordered without regard to case in every alphabet"), ReindexUnicodeNoCase},
        {16, QStringLiteral("numbers given once"), {.tables = {QStringLiteral("IdMark")}}, MarkIdsGiven},
        {17, QStringLiteral("a security level for every employee"), GiveEveryEmployeeALevel},
        {18, QStringLiteral("rows kept only for an owner that is stored"), {.foreignKeys = true}},
        {19, QStringLiteral("every number a row holds marked as given"), MarkEveryNumberHeld},
        {20, QStringLiteral("every number given noted, never to be taken again"), {.tables = {QStringLiteral("IdGiven")}}, NoteEveryNumberGiven},
        {21, QStringLiteral("holidays kept only in a holiday year that is stored"), {.ties = {{QStringLiteral("e-hols"), QStringLiteral("e-holyear")}}}},
        {22, QStringLiteral("a number given refused whatever conflict clause the statement storing it says"), RefuseEveryNumberGivenOnEveryRoute},
        {23, QStringLiteral("one layout row of each type per window"), KeepOneLayoutRowPerHost},
        {24, QStringLiteral("the layout table's key"), {.indexes = {QStringLiteral("ix_UserDef_Host")}}},
        {25, QStringLiteral("a number given refused to a row that leaves its key out, and no row moved onto another's number"), RefuseEveryNumberChosenOrMovedOnto},
    };
    // clang-format on
    return steps;
}

int KestroSchemaLevel()
{
    return KestroSchemaUpgradeSteps().back().level;
}

namespace {

// The highest level the level table holds (0 when it holds none); throws when it cannot be read.
// Read at every start: through the connection's own client library, in one round trip to a server.
int ReadSchemaLevel(CDatabase& db)
{
    CStatementReader reader(db, QStringLiteral("SELECT MAX([Level]) FROM [SchemaLevel]"), {});
    return reader->Next() && !reader->IsNull(0) ? int(reader->Int64(0)) : 0;
}

} // namespace

int StoredSchemaLevel(CDatabase& db)
{
    if (!db.TableExists(kLevelTable))
        return 0;
    return ReadSchemaLevel(db);
}

int UpgradeKestroSchema(CDatabase& db, const std::vector<SchemaUpgradeStep>& steps)
{
    const int known = steps.empty() ? 0 : steps.back().level;
    CTransaction transaction(db);
    transaction.Started().ThrowIfFailed();
    const int stored = StoredSchemaLevel(db);
    if (stored > known) {
        throw CDBException(QStringLiteral("The database %1 was made by a newer version of Kestro Personnel (schema level %2; "
                                          "this program knows levels up to %3). Nothing has been written to it.")
                               .arg(DatabaseName(db))
                               .arg(stored)
                               .arg(known));
    }
    int run = 0;
    for (const SchemaUpgradeStep& step : steps) {
        if (step.level <= stored)
            continue;
        try {
            ApplyAdditions(db, step.adds);
            if (step.apply)
                step.apply(transaction);
            WriteLevel(db, step.level);
        } catch (const CDBException& e) {
            throw CDBException(QStringLiteral("The database could not be brought up to schema level %1 (%2): %3")
                                   .arg(step.level)
                                   .arg(step.what, e.m_strError),
                               e.GetKind());
        }
        ++run;
    }
    transaction.Commit().ThrowIfFailed();
    return run;
}

namespace {

// Two programs starting at once on one older database: the first brings it forward while the
// second waits for the lock, then finds it at the current level.
void UpgradeWithLock(CDatabase& db)
{
    CTransaction transaction(db);
    transaction.Started().ThrowIfFailed();
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        db.ScalarQuery(QStringLiteral("SELECT pg_advisory_xact_lock(20815, hashtext(current_schema()))"));
    UpgradeKestroSchema(db);
    transaction.Commit().ThrowIfFailed();
}

// Whether the level table can be read and holds this program's level; never throws.
bool AtThisProgramsLevel(CDatabase& db)
{
    try {
        return ReadSchemaLevel(db) == KestroSchemaLevel();
    } catch (const CDBException&) {
        return false;
    }
}

} // namespace

bool EnsureKestroSchema(CDatabase& db)
{
    // At every start the database is normally at this program's level already: one read of the
    // level says so, where asking the catalogue for the tables first cost a new server session
    // two questions more. Outside a transaction only, which a failed statement would end on
    // PostgreSQL (a database without the table takes the way below).
    if (!db.InTransaction() && AtThisProgramsLevel(db))
        return false;
    if (db.TableExists(QStringLiteral("[version]"))) {
        if (StoredSchemaLevel(db) != KestroSchemaLevel())
            UpgradeWithLock(db);
        return false;
    }
    // Two programs starting at once on one new database: the first builds the schema while
    // the second waits for the lock, then finds the schema there.
    CTransaction transaction(db);
    transaction.Started().ThrowIfFailed();
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        db.ScalarQuery(QStringLiteral("SELECT pg_advisory_xact_lock(20815, hashtext(current_schema()))"));
    if (db.TableExists(QStringLiteral("[version]"))) {
        UpgradeKestroSchema(db);
        (void)transaction.Commit();
        return false;
    }
    // Only an empty database is ours to fill; tables of some other application are left as they are.
    if (TableCount(db) > 0) {
        throw CDBException(QStringLiteral("The database %1 is not a Kestro Personnel database: it holds tables but no "
                                          "version table. Nothing has been written to it.")
                               .arg(DatabaseName(db)));
    }
    CSchemaRunner::Apply(db, KestroSchemaFiles());
    InstallNumberMarks(db);
    NoteNumbersGiven(db);
    RefuseNumbersGiven(db);
    RefuseKeylessAndMovedNumbers(db);
    WriteLevel(db, KestroSchemaLevel());
    if (!transaction.Commit())
        throw CDBException(QStringLiteral("The new database could not be written."));
    return true;
}

namespace {

bool SameColumn(const SchemaColumnName& a, const SchemaColumnName& b)
{
    return a.table.compare(b.table, Qt::CaseInsensitive) == 0 && a.column.compare(b.column, Qt::CaseInsensitive) == 0;
}

// Columns that hold another table's key with no FOREIGN KEY to say so, and that key: a
// manager deleted leaves his staff reporting to his number.
struct UntiedHolder {
    SchemaColumnName holder;
    SchemaColumnName key;
};
const std::vector<UntiedHolder>& UntiedHolders()
{
    static const std::vector<UntiedHolder> holders = {
        {{QStringLiteral("Employee"), QStringLiteral("ReportsTo")}, {QStringLiteral("Employee"), QStringLiteral("empid")}},
    };
    return holders;
}

// Keys whose rows are deleted and written again under the number they held, by design: the
// payroll export's snapshot of an employee is keyed by his number, and an export deletes a
// row of it and writes it anew for the same employee. The numbers are the employee's, noted
// under his own key.
bool IsRewrittenNumberKey(const QString& table)
{
    static const QStringList tables = {QStringLiteral("PIEmployee"), QStringLiteral("PIEmployee2"), QStringLiteral("PIE-PayHist"),
                                       QStringLiteral("PIE-Jobs")};
    return tables.contains(table, Qt::CaseInsensitive);
}

// The statement as the backend takes it, not translated (a function's body is the server's own).
void RunAsWritten(CDatabase& db, const QString& statement)
{
    QSqlQuery q(db.Handle());
    if (!q.exec(statement))
        throw CDBException(QStringLiteral("schema: %1").arg(CDatabase::ErrorText(q.lastError())));
}

QString PgIdentifier(const QString& name)
{
    return u'"' + name.toLower() + u'"';
}

QString SqliteIdentifier(const QString& name)
{
    return u'"' + name + u'"';
}

// PostgreSQL's triggers of the schema whose names are LIKE `pattern`, as "table.name"; none
// elsewhere (SQLite's triggers are made with IF NOT EXISTS).
QSet<QString> PgTriggersMade(CDatabase& db, const QString& pattern)
{
    QSet<QString> made;
    if (db.Dialect().Backend() != SqlBackend::PostgreSQL)
        return made;
    QSqlQuery q(db.Handle());
    q.prepare(QStringLiteral("SELECT c.relname || '.' || t.tgname FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c "
                             "ON c.oid = t.tgrelid WHERE NOT t.tgisinternal AND c.relnamespace = "
                             "current_schema()::regnamespace AND t.tgname LIKE ?"));
    q.addBindValue(pattern);
    if (!q.exec())
        throw CDBException(QStringLiteral("schema: %1").arg(CDatabase::ErrorText(q.lastError())));
    while (q.next())
        made.insert(q.value(0).toString());
    return made;
}

// What raises `key`'s mark when a row of `holder` takes a number above it, unless the
// database has it (`made`: PostgreSQL's triggers as "table.name").
void InstallNumberMark(CDatabase& db, const SchemaNumberKey& key, const SchemaColumnName& holder, const QSet<QString>& made)
{
    const QString name = key.MarkName();
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        // Once a statement for the rows it adds (a run of many rows raises the mark once, not
        // once a row: each raise leaves a version of the mark's row an open transaction cannot
        // clear away); once a row for a number changed.
        const QString table = PgIdentifier(holder.table);
        const QString column = PgIdentifier(holder.column);
        const QString arguments = QStringLiteral("'%1', '%2'").arg(name, holder.column.toLower());
        if (made.contains(QStringLiteral("%1.kestro mark %2 added").arg(holder.table.toLower(), holder.column.toLower())))
            return;
        RunAsWritten(db,
                     QStringLiteral("CREATE TRIGGER \"kestro mark %1 added\" AFTER INSERT ON %2 REFERENCING NEW TABLE AS given "
                                    "FOR EACH STATEMENT EXECUTE FUNCTION kestro_mark_given(%3)")
                         .arg(holder.column.toLower(), table, arguments));
        RunAsWritten(db,
                     QStringLiteral("CREATE TRIGGER \"kestro mark %1 changed\" AFTER UPDATE OF %3 ON %2 FOR EACH ROW "
                                    "WHEN (NEW.%3 IS DISTINCT FROM OLD.%3) EXECUTE FUNCTION kestro_mark_given(%4)")
                         .arg(holder.column.toLower(), table, column, arguments));
        return;
    }
    // SQLite changes a row in place: a raise a row costs one write of the mark's row.
    const QString column = QStringLiteral("NEW.") + SqliteIdentifier(holder.column);
    const QString body =
        QStringLiteral("WHEN %1 > COALESCE((SELECT \"Highest\" FROM \"IdMark\" WHERE \"KeyName\" = '%2'), %1 - 1) BEGIN "
                       "INSERT OR IGNORE INTO \"IdMark\" (\"KeyName\", \"Highest\") VALUES ('%2', %1); "
                       "UPDATE \"IdMark\" SET \"Highest\" = %1 WHERE \"KeyName\" = '%2' AND \"Highest\" < %1; END")
            .arg(column, name);
    const QString trigger = QStringLiteral("kestro mark %1 in [%2].[%3]").arg(name, holder.table, holder.column);
    RunAsWritten(db,
                 QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 %3")
                     .arg(SqliteIdentifier(trigger + QStringLiteral(" added")), SqliteIdentifier(holder.table), body));
    RunAsWritten(db,
                 QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 %4")
                     .arg(SqliteIdentifier(trigger + QStringLiteral(" changed")), SqliteIdentifier(holder.column),
                          SqliteIdentifier(holder.table), body));
}

} // namespace

const std::vector<SchemaNumberKey>& KestroNumberKeys()
{
    static const std::vector<SchemaNumberKey> keys = [] {
        const CSchemaDefinition& schema = KestroSchemaDefinition();
        std::vector<SchemaNumberKey> out;
        for (const SchemaTableDefinition& table : schema.Tables()) {
            const QStringList key = table.KeyColumns();
            if (key.size() != 1 || !WholeNumber(table.Column(key.front())))
                continue;
            // A key tied to another's (an employee's second row) holds that key's numbers: it
            // gives none of its own.
            const QList<SchemaForeignKey> ties = table.ForeignKeys();
            if (std::any_of(ties.begin(), ties.end(), [&key](const SchemaForeignKey& tie) {
                    return tie.columns.contains(key.front(), Qt::CaseInsensitive);
                }))
                continue;
            SchemaNumberKey number{table.name, table.Column(key.front())->name, {}, IsRewrittenNumberKey(table.name)};
            QList<SchemaColumnName>& holders = number.holders;
            const auto add = [&holders](const SchemaColumnName& column) {
                for (const SchemaColumnName& held : holders)
                    if (SameColumn(held, column))
                        return false;
                holders << column;
                return true;
            };
            add({number.table, number.column});
            // The columns tied to a holder hold its numbers too, and so on down the ties.
            for (bool grown = true; grown;) {
                grown = false;
                for (const SchemaTableDefinition& child : schema.Tables())
                    for (const SchemaForeignKey& tie : child.ForeignKeys())
                        for (qsizetype i = 0; i < tie.columns.size(); ++i) {
                            const SchemaColumnName parent{tie.parent, tie.parentColumns.value(i)};
                            if (std::any_of(holders.begin(), holders.end(),
                                            [&parent](const SchemaColumnName& held) { return SameColumn(held, parent); }))
                                grown = add({child.name,
                                             child.Column(tie.columns[i]) ? child.Column(tie.columns[i])->name : tie.columns[i]})
                                    || grown;
                        }
            }
            for (const UntiedHolder& untied : UntiedHolders())
                if (SameColumn(untied.key, {number.table, number.column}))
                    add(untied.holder);
            // A whole-number column named as one of them holds an owner's number kept without a tie.
            QSet<QString> names;
            for (const SchemaColumnName& held : holders)
                names.insert(held.column.toLower());
            for (const SchemaTableDefinition& other : schema.Tables())
                for (const SchemaColumnDefinition& column : other.columns)
                    if (names.contains(column.name.toLower()) && WholeNumber(&column))
                        add({other.name, column.name});
            out.push_back(std::move(number));
        }
        return out;
    }();
    return keys;
}

void InstallNumberMarks(CDatabase& db)
{
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        // The rows a statement added (a transition table) or the row changed: the highest number
        // among them, and the mark raised to it under the key's lock (the allocator's own: it is
        // taken before the mark's row is, as the allocator takes them).
        RunAsWritten(
            db,
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION kestro_mark_given() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                "DECLARE\n"
                "    mark idmark.keyname%TYPE := TG_ARGV[0];\n"
                "    raised bigint;\n"
                "BEGIN\n"
                "    IF TG_LEVEL = 'ROW' THEN\n"
                "        raised := (to_jsonb(NEW) ->> TG_ARGV[1])::bigint;\n"
                "    ELSE\n"
                "        EXECUTE format('SELECT MAX(%I) FROM given', TG_ARGV[1]) INTO raised;\n"
                "    END IF;\n"
                "    IF raised IS NULL OR EXISTS (SELECT 1 FROM idmark WHERE keyname = mark AND highest >= raised) THEN\n"
                "        RETURN NULL;\n"
                "    END IF;\n"
                "    PERFORM pg_advisory_xact_lock(hashtext(current_schema()::text || 'kestro next number ' || "
                "TG_ARGV[0]));\n"
                "    INSERT INTO idmark (keyname, highest) VALUES (mark, raised) ON CONFLICT (keyname) DO UPDATE\n"
                "        SET highest = excluded.highest WHERE idmark.highest < excluded.highest;\n"
                "    RETURN NULL;\n"
                "END\n"
                "$body$"));
    }
    const QSet<QString> made = PgTriggersMade(db, QStringLiteral("kestro mark %"));
    for (const SchemaNumberKey& key : KestroNumberKeys()) {
        InstallNumberMark(db, key, key.holders.front(), made);
        for (const UntiedHolder& untied : UntiedHolders())
            if (SameColumn(untied.key, key.holders.front()))
                InstallNumberMark(db, key, untied.holder, made);
    }
}

void NoteNumbersGiven(CDatabase& db)
{
    const bool postgres = db.Dialect().Backend() == SqlBackend::PostgreSQL;
    QMap<QString, QSet<QString>> stored;
    for (const SchemaNumberKey& key : KestroNumberKeys()) {
        if (key.rewritten)
            continue;
        QStringList held;
        for (const SchemaColumnName& holder : StoredHolders(db, key, stored))
            held << QStringLiteral("SELECT [%1] AS [m] FROM [%2]").arg(holder.column, holder.table);
        if (held.isEmpty())
            continue;
        db.ExecuteSQL(QStringLiteral("INSERT INTO [IdGiven] ([KeyName], [Number]) SELECT CAST(? AS VARCHAR(255)), [m] FROM (%1) "
                                     "AS [held] WHERE [m] IS NOT NULL AND NOT EXISTS (SELECT 1 FROM [IdGiven] WHERE "
                                     "[KeyName] = ? AND [Number] = [held].[m])")
                          .arg(held.join(QStringLiteral(" UNION "))),
                      {key.MarkName(), key.MarkName()});
    }
    if (postgres) {
        // The rows a statement added (a transition table) or the row changed. A number noted
        // already breaks [IdGiven]'s key, which refuses the row that would take it again.
        RunAsWritten(db,
                     QStringLiteral("CREATE OR REPLACE FUNCTION kestro_note_given() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$body$\n"
                                    "BEGIN\n"
                                    "    IF TG_LEVEL = 'ROW' THEN\n"
                                    "        INSERT INTO idgiven (keyname, number) VALUES (TG_ARGV[0], (to_jsonb(NEW) ->> "
                                    "TG_ARGV[1])::bigint);\n"
                                    "    ELSE\n"
                                    "        EXECUTE format('INSERT INTO idgiven (keyname, number) SELECT $1, %I FROM given "
                                    "WHERE %I IS NOT NULL', TG_ARGV[1], TG_ARGV[1]) USING TG_ARGV[0];\n"
                                    "    END IF;\n"
                                    "    RETURN NULL;\n"
                                    "END\n"
                                    "$body$"));
    }
    const QSet<QString> made = PgTriggersMade(db, QStringLiteral("kestro given %"));
    for (const SchemaNumberKey& key : KestroNumberKeys()) {
        if (key.rewritten)
            continue;
        if (postgres) {
            const QString table = PgIdentifier(key.table);
            const QString column = PgIdentifier(key.column);
            if (made.contains(QStringLiteral("%1.kestro given %2 added").arg(key.table.toLower(), key.column.toLower())))
                continue;
            const QString arguments = QStringLiteral("'%1', '%2'").arg(key.MarkName(), key.column.toLower());
            RunAsWritten(db,
                         QStringLiteral("CREATE TRIGGER \"kestro given %1 added\" AFTER INSERT ON %2 REFERENCING NEW TABLE "
                                        "AS given FOR EACH STATEMENT EXECUTE FUNCTION kestro_note_given(%3)")
                             .arg(key.column.toLower(), table, arguments));
            RunAsWritten(db,
                         QStringLiteral("CREATE TRIGGER \"kestro given %1 changed\" AFTER UPDATE OF %3 ON %2 FOR EACH ROW "
                                        "WHEN (NEW.%3 IS DISTINCT FROM OLD.%3 AND NEW.%3 IS NOT NULL) EXECUTE FUNCTION "
                                        "kestro_note_given(%4)")
                             .arg(key.column.toLower(), table, column, arguments));
            continue;
        }
        const QString column = QStringLiteral("NEW.") + SqliteIdentifier(key.column);
        const QString note = QStringLiteral("BEGIN INSERT INTO \"IdGiven\" (\"KeyName\", \"Number\") VALUES ('%1', %2); END")
                                 .arg(key.MarkName(), column);
        const QString trigger = QStringLiteral("kestro given %1").arg(key.MarkName());
        RunAsWritten(db,
                     QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 WHEN %3 IS NOT NULL %4")
                         .arg(SqliteIdentifier(trigger + QStringLiteral(" added")), SqliteIdentifier(key.table), column, note));
        RunAsWritten(db,
                     QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 WHEN %4 IS NOT NULL AND %4 IS "
                                    "NOT OLD.%2 %5")
                         .arg(SqliteIdentifier(trigger + QStringLiteral(" changed")), SqliteIdentifier(key.column),
                              SqliteIdentifier(key.table), column, note));
    }
}

void RefuseNumbersGiven(CDatabase& db)
{
    // PostgreSQL's conflict clauses (ON CONFLICT, MERGE) name the statement's own table only, so
    // [IdGiven]'s key refuses a noted number whatever the statement says. SQLite's outer
    // INSERT OR REPLACE / OR IGNORE / REPLACE / UPDATE OR IGNORE overrides the conflict handling
    // of a trigger's insert as well: the note would be replaced or skipped and the row stored.
    // A raise is obeyed whatever the outer statement says. A number a stored row holds is that
    // row's (a replace of the same row, an update of another column) and passes.
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        return;
    for (const SchemaNumberKey& key : KestroNumberKeys()) {
        if (key.rewritten)
            continue;
        const QString table = SqliteIdentifier(key.table);
        const QString column = SqliteIdentifier(key.column);
        const QString noted = QStringLiteral("NEW.%1 IS NOT NULL AND EXISTS (SELECT 1 FROM \"IdGiven\" WHERE \"KeyName\" = '%2' "
                                             "AND \"Number\" = NEW.%1) AND NOT EXISTS (SELECT 1 FROM %3 WHERE %1 = NEW.%1)")
                                  .arg(column, key.MarkName(), table);
        const QString refuse = QStringLiteral("BEGIN SELECT RAISE(ABORT, '%1'); END").arg(kNumberGivenBeforeSentence);
        const QString trigger = QStringLiteral("kestro given %1 refused").arg(key.MarkName());
        RunAsWritten(db,
                     QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE INSERT ON %2 WHEN %3 %4")
                         .arg(SqliteIdentifier(trigger + QStringLiteral(" added")), table, noted, refuse));
        RunAsWritten(db,
                     QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE UPDATE OF %2 ON %3 WHEN NEW.%2 IS NOT OLD.%2 AND "
                                    "%4 %5")
                         .arg(SqliteIdentifier(trigger + QStringLiteral(" changed")), column, table, noted, refuse));
    }
}

void RefuseKeylessAndMovedNumbers(CDatabase& db)
{
    // A row that leaves its key out is given its number by SQLite only after the BEFORE
    // triggers have run (they see -1 or NULL): one above the highest stored, which is a deleted
    // highest row's number. So the number the engine is about to choose is looked at instead.
    // A row moved onto the number another row holds would, under UPDATE OR REPLACE, delete that
    // row without a trace where foreign keys are off: refused, as a plain UPDATE is refused.
    // PostgreSQL gives no number of its own and never replaces a row on an update.
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        return;
    for (const SchemaNumberKey& key : KestroNumberKeys()) {
        const QString table = SqliteIdentifier(key.table);
        const QString column = SqliteIdentifier(key.column);
        const QString trigger = QStringLiteral("kestro given %1 refused").arg(key.MarkName());
        if (!key.rewritten) {
            const QString chosen =
                QStringLiteral("(NEW.%1 IS NULL OR NEW.%1 = -1) AND EXISTS (SELECT 1 FROM \"IdGiven\" WHERE "
                               "\"KeyName\" = '%2' AND \"Number\" = (SELECT COALESCE(MAX(%1), 0) + 1 FROM %3))")
                    .arg(column, key.MarkName(), table);
            RunAsWritten(
                db,
                QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE INSERT ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, "
                               "'%4'); END")
                    .arg(SqliteIdentifier(trigger + QStringLiteral(" chosen")), table, chosen, kNumberGivenBeforeSentence));
        }
        RunAsWritten(db,
                     QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE UPDATE OF %2 ON %3 WHEN NEW.%2 IS NOT OLD.%2 AND "
                                    "EXISTS (SELECT 1 FROM %3 WHERE %2 = NEW.%2) BEGIN SELECT RAISE(ABORT, '%4'); END")
                         .arg(SqliteIdentifier(trigger + QStringLiteral(" held")), column, table, kNumberHeldSentence));
    }
}

QStringList TablesNamingKey(CDatabase& db, const QString& parent, const QVariantList& values)
{
    QStringList tables;
    for (const SchemaTableDefinition& child : KestroSchemaDefinition().Tables())
        for (const SchemaForeignKey& tie : child.ForeignKeys()) {
            if (tie.parent.compare(parent, Qt::CaseInsensitive) != 0 || tie.columns.size() != values.size())
                continue;
            QStringList match;
            for (const QString& column : tie.columns)
                match << QStringLiteral("[%1] = ?").arg(column);
            if (db.HasRow(QStringLiteral("SELECT 1 FROM [%1] WHERE %2").arg(child.name, match.join(QStringLiteral(" AND "))),
                          values)
                && !tables.contains(child.name))
                tables << child.name;
        }
    return tables;
}
