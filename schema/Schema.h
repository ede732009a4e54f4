#pragma once

#include "platform/db/SchemaRunner.h"

// Every area's tables, in the order a new database is built.
QList<SchemaFile> KestroSchemaFiles();

// A database without the [version] table is new: give it the whole schema and the rows
// the program needs to start. Throws CDBException on failure.
bool EnsureKestroSchema(CDatabase& db);
