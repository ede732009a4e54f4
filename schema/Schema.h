#pragma once

#include "platform/db/SchemaRunner.h"
#include "platform/db/Transaction.h"

#include <functional>
#include <vector>

// Every area's tables, in the order a new database is built.
QList<SchemaFile> KestroSchemaFiles();

// A database with no tables at all is new: give it the whole schema, the rows the program
// needs to start and the current schema level, under a lock that makes a second starter
// wait and then find it. A database that holds other tables but no [version] table is
// refused (CDBException naming it) and nothing is written. A database of this program at
// an older schema level is brought forward (see UpgradeKestroSchema). Returns whether the
// schema was built; throws CDBException on failure.
bool EnsureKestroSchema(CDatabase& db);

// One step that brings a database's layout from `level - 1` to `level`.
struct SchemaUpgradeStep {
    int level;
    QString what; // named in the message when the step fails
    std::function<void(CTransaction& transaction)> apply; // throws CDBException on failure
};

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
