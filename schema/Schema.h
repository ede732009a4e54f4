#pragma once

#include "platform/db/SchemaRunner.h"
#include "platform/db/Transaction.h"
#include "schema/SchemaDefinition.h"

#include <QVariant>

#include <functional>
#include <vector>

// Every area's tables, in the order a new database is built: the areas' schema.sql files as
// written, and with each table declared as a copy of another written out
// (CSchemaDefinition::WithCopiesWritten), as everything that reads them takes them.
QList<SchemaFile> KestroSchemaFilesAsWritten();
QList<SchemaFile> KestroSchemaFiles();

// A database with no tables at all is new: give it the whole schema, the rows the program
// needs to start and the current schema level, under a lock that makes a second starter
// wait and then find it. A database that holds other tables but no [version] table is
// refused (CDBException naming it) and nothing is written. A database of this program at
// an older schema level is brought forward (see UpgradeKestroSchema). Returns whether the
// schema was built; throws CDBException on failure.
bool EnsureKestroSchema(CDatabase& db);

// A table and one of its columns, by name.
struct SchemaColumnName {
    QString table;
    QString column;
};

// A table's FOREIGN KEY to the table its rows belong to, by the two tables' names.
struct SchemaTie {
    QString table;
    QString parent;
};

// What an upgrade step adds to the layout, named; the definitions are the schema files' own
// (see CSchemaDefinition), in the connected backend's form. Each is made only where the
// database lacks it, so a step may run again over what it made.
struct SchemaAdditions {
    // Tables, each with its indexes; a table the database lacks also gets its first rows.
    QStringList tables = {};
    // Columns of tables the database has. A column is added as ALTER TABLE can add it to a
    // table that holds rows: NOT NULL only with a DEFAULT.
    QList<SchemaColumnName> columns = {};
    QStringList indexes = {};
    // PostgreSQL: every table's row id gets the unique index new tables are made with.
    bool rowIdIndexes = false;
    // Every table, column and index of the schema files the database lacks (the tables
    // with their first rows); for databases made before levels were recorded.
    bool everything = false;
    // Every FOREIGN KEY of the schema files the database's tables lack. The rows already
    // stored are kept, those whose owner is gone included; those are named in the log.
    bool foreignKeys = false;
    // The FOREIGN KEYs of the schema files that tie these tables to their parents, where the
    // database lacks them; the rows already stored are kept as with `foreignKeys`.
    QList<SchemaTie> ties = {};

    static SchemaAdditions Everything()
    {
        SchemaAdditions all;
        all.everything = true;
        return all;
    }
};

// One step that brings a database's layout from `level - 1` to `level`: what it adds, then
// what it does besides (moving data, say).
struct SchemaUpgradeStep {
    using Apply = std::function<void(CTransaction& transaction)>; // throws CDBException on failure

    SchemaUpgradeStep(int level, QString what, SchemaAdditions adds, Apply apply = {})
        : level(level), what(std::move(what)), adds(std::move(adds)), apply(std::move(apply))
    {
    }
    SchemaUpgradeStep(int level, QString what, Apply apply) : SchemaUpgradeStep(level, std::move(what), {}, std::move(apply)) { }

    int level;
    QString what; // named in the message when the step fails
    SchemaAdditions adds;
    Apply apply;
};

// The schema files read as definitions, once.
const CSchemaDefinition& KestroSchemaDefinition();

// The n of `column`'s TEXT(n) in `table` as the schema files declare it (names with or
// without brackets, any case): the most characters the program keeps there. 0 for a column
// of another type, or a table or column the files do not declare.
int DeclaredTextLength(const QString& table, const QString& column);

// The program's steps, in order; the last one's level is the level this program builds.
const std::vector<SchemaUpgradeStep>& KestroSchemaUpgradeSteps();
int KestroSchemaLevel();

// The schema level stored in the database; 0 for a database made before levels were recorded.
int StoredSchemaLevel(CDatabase& db);

// Runs, in order and in one transaction, every step above the database's stored level and
// records the level each one reaches. A database whose level is higher than the last step
// knows was made by a newer program: it is refused with a CDBException that says so, and
// nothing is written. A failing step undoes all of them (CDBException naming the step).
// Returns the number of steps run.
int UpgradeKestroSchema(CDatabase& db, const std::vector<SchemaUpgradeStep>& steps = KestroSchemaUpgradeSteps());

// A key of one whole-number column (a table's PRIMARY KEY, not tied to another table's key):
// the highest number it has ever given is kept in [IdMark] under its name, "[table].[column]",
// so that a number is given once in the database's life.
struct SchemaNumberKey {
    QString table;
    QString column;
    // Every column that holds its numbers, its own first: the columns a FOREIGN KEY ties to it
    // (through other ties too), whole-number columns of their names in any table (an owner's
    // number kept without a tie) and the columns that name it with no tie at all.
    QList<SchemaColumnName> holders;
    // Its rows are deleted and written again under their own numbers by design, so a number
    // it held comes back: none of its numbers is noted in [IdGiven] (see RewrittenNumberKeys
    // in Schema.cpp for which and why).
    bool rewritten = false;

    QString MarkName() const { return QStringLiteral("[%1].[%2]").arg(table, column); }
};

// Every such key of the schema files, in the order they make the tables.
const std::vector<SchemaNumberKey>& KestroNumberKeys();

// Makes the database raise a key's mark itself whenever a row takes a number above it,
// whichever program or route writes the row (a typed number, an import, another program's
// insert or update): on the key's own column and on the columns that name it with no tie.
// Made again over what is there.
void InstallNumberMarks(CDatabase& db);

// Makes the database note in [IdGiven] each number a row of a key takes (one not rewritten),
// whatever writes the row, and refuse a row a number noted there already: a number a deleted
// row held is never taken again, typed, imported or written by another program. Notes first
// every number the stored rows hold, in every column that holds a key's numbers (a row left
// by a deleted owner included). Made again over what is there.
void NoteNumbersGiven(CDatabase& db);

// Makes the database refuse a number noted in [IdGiven] that no stored row holds to every
// statement that would store it (on SQLite whatever conflict clause the statement gives: OR
// REPLACE and OR IGNORE override a trigger's own), in the words of kNumberGivenBeforeSentence.
// Made again over what is there.
void RefuseNumbersGiven(CDatabase& db);

// Makes SQLite refuse, in the words of kNumberGivenBeforeSentence, a row that leaves its key
// out when the number the engine would give it was given before (a deleted highest row's),
// and, in the words of kNumberHeldSentence, a row moved onto a number another row holds (an
// UPDATE OR REPLACE would delete that row), whatever conflict clause the statement gives.
// Nothing on PostgreSQL, which does neither. Made again over what is there.
void RefuseKeylessAndMovedNumbers(CDatabase& db);

// The tables whose rows still name `values` as `parent`'s key by one of their FOREIGN KEYs
// (rows an upgrade kept for an owner that is not stored), in the order the schema makes them.
QStringList TablesNamingKey(CDatabase& db, const QString& parent, const QVariantList& values);
