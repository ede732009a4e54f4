#pragma once

#include "platform/db/SchemaRunner.h"

// Every area's tables, in the order a new database is built.
QList<SchemaFile> KestroSchemaFiles();

// A database with no tables at all is new: give it the whole schema and the rows the program
// needs to start, under a lock that makes a second starter wait and then find it. A database
// that holds other tables but no [version] table is refused (CDBException naming it) and
// nothing is written. Returns whether the schema was built; throws CDBException on failure.
bool EnsureKestroSchema(CDatabase& db);
