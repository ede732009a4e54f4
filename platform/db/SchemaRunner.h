#pragma once

#include "Database.h"

#include <QList>
#include <QString>
#include <QStringList>

// One area's schema file: CREATE TABLE / CREATE INDEX / INSERT statements with bracketed
// names and the program's column types (TEXT(n), MEMO, DATE, LONG, INT, DOUBLE, MONEY,
// BOOL, BINARY), which the runner maps to the connected backend.
struct SchemaFile {
    QString area;
    QString sql;
};

class CSchemaRunner {
public:
    // Applies every file, in order, in one transaction; throws CDBException on failure.
    static void Apply(CDatabase& db, const QList<SchemaFile>& files);
    // The statements of one file, comments removed.
    static QStringList Statements(const QString& sql);
    // One statement with its column types mapped and its names in the backend's form.
    static QString Translate(const SqlDialect& dialect, const QString& statement);
    // A CREATE TABLE with the row identity column the backend needs added last.
    static QString WithRowId(const SqlDialect& dialect, const QString& statement);
};
