#pragma once

#include <QHash>
#include <QString>

// A column as the program's schema declares it.
struct CDeclaredColumn {
    QString table; // as declared, without brackets
    QString name;  // as declared, without brackets
    QString type;  // the schema type: TEXT(n), MEMO, DATE, LONG, INT, DOUBLE, MONEY, BOOL, BINARY
    bool notNull = false;
};

// The declared columns of the program's tables. Dates are stored as text, so a result
// column is known to be a date (and spelled as declared on every backend) only through
// the schema that created it.
class CColumnTypes {
public:
    // Every table of the program's schema (read once).
    static CColumnTypes& Instance();

    // Adds the CREATE TABLE statements of a schema text (tables of a test, for instance).
    void AddSchema(const QString& sql);
    // The declared column, or null when the table or the column is not declared.
    const CDeclaredColumn* Find(const QString& table, const QString& column) const;

private:
    CColumnTypes() = default;
    QHash<QString, CDeclaredColumn> m_columns; // "table\ncolumn" in lower case
};

// A table or column name as drivers report it, without brackets, quotes or padding.
QString PlainName(QString name);

// Columns of [Employee] that hold secrets: every password column and the initials (judged
// by name when the origin is unknown):
bool IsSecretColumn(const QString& table, const QString& column);
