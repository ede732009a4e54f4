#pragma once

#include "GenerateDatabase.h"

#include <QString>
#include <QStringList>

// The generated SQLite file seen through the other backends, so that every benchmark can
// run the same rows on SQLite, ODBC and PostgreSQL.

// An ODBC data source over the file through the SQLite ODBC driver, described in an
// odbc.ini of its own in `folder`; the data source name, or empty when the driver is missing.
QString PrepareOdbcSource(const QString& folder, const QString& sqlitePath);

// The PostgreSQL server's connection string for a schema of its own holding the program
// schema and a copy of the given tables of the file (kept from an earlier run of the same
// sizes and `purpose`, so that benchmarks copying different tables keep schemas of their
// own). Throws CDBException on failure.
QString PreparePostgres(const QString& server, const QString& sqlitePath, const BenchSizes& sizes, const QStringList& tables,
                        const QString& purpose = QString());
