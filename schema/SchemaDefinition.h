#pragma once

#include "platform/db/SchemaRunner.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The schema files read as definitions: what each table, column and index is, as the file
// that builds a new database says it. An upgrade step names what it adds and takes the
// definitions from here, so that a table or column is written once, in its area's schema.sql.
// Names are given without brackets and found without regard to case.

struct SchemaColumnDefinition {
    QString name;
    QString definition; // its type and constraints as written, e.g. "TEXT(255) NOT NULL"

    // The n of a TEXT(n) (or CHAR(n), VARCHAR(n)) column: the most characters the program
    // keeps in it; 0 for a column of any other type.
    int TextLength() const;
};

// A row's tie to the row it belongs to: `columns` of the table hold the key `parentColumns`
// of `parent`, or are empty (NULL).
struct SchemaForeignKey {
    QStringList columns;
    QString parent;
    QStringList parentColumns;
    QString constraint; // as written in the table
};

struct SchemaTableDefinition {
    QString area;
    QString name;
    QString create;                        // the CREATE TABLE statement as written
    QList<SchemaColumnDefinition> columns; // in the order written
    QStringList constraints;               // the table's own constraints as written, e.g. "PRIMARY KEY ([UserID])"
    QStringList rows;                      // the INSERT statements that give a new table its first rows

    const SchemaColumnDefinition* Column(const QString& name) const;
    // The columns its PRIMARY KEY names.
    QStringList KeyColumns() const;
    // The owners its FOREIGN KEY constraints name, in the order written.
    QList<SchemaForeignKey> ForeignKeys() const;
    // The table's own constraints without its FOREIGN KEYs.
    QStringList ConstraintsWithoutForeignKeys() const;

private:
    friend class CSchemaDefinition;
    // Where the first column of each name stands in `columns`, by CSchemaDefinition::NameKey:
    // made once the table is read, as nothing changes its columns afterwards.
    QHash<QString, qsizetype> m_columnAt;
};

struct SchemaIndexDefinition {
    QString area;
    QString name;
    QString table;
    QString create; // the CREATE INDEX statement as written
};

class CSchemaDefinition {
public:
    // Throws CDBException on a statement that is no CREATE TABLE, CREATE INDEX or INSERT INTO
    // a table of the files, so that nothing the files hold is passed over.
    explicit CSchemaDefinition(const QList<SchemaFile>& files);

    const QList<SchemaTableDefinition>& Tables() const { return m_tables; }   // in the order the files make them
    const QList<SchemaIndexDefinition>& Indexes() const { return m_indexes; } // likewise
    const SchemaTableDefinition* Table(const QString& name) const;
    const SchemaIndexDefinition* Index(const QString& name) const;
    QList<const SchemaIndexDefinition*> IndexesOn(const QString& table) const;

    // A column definition as ALTER TABLE ... ADD COLUMN takes it for a table that holds rows:
    // NOT NULL only where a DEFAULT gives the rows already there a value.
    static QString AddedColumnDefinition(const SchemaColumnDefinition& column);
    // A name without its brackets.
    static QString PlainName(const QString& name);
    // What a name is found by: two names are the same name when their keys are equal, that
    // is without their brackets and without regard to case.
    static QString NameKey(const QString& name);
    // The files with each table declared as a copy of another, `CREATE TABLE [Copy] (LIKE
    // [Table])`, written out as [Table]'s own CREATE TABLE under the copy's name: a table kept
    // laid out as another is declared once, so a column added to the other is one the copy
    // has too. The copy takes the columns and the table's constraints, not its indexes or
    // rows. [Table] is made by an earlier statement; throws CDBException otherwise.
    static QList<SchemaFile> WithCopiesWritten(const QList<SchemaFile>& files);

private:
    void AddTable(SchemaTableDefinition table);

    QList<SchemaTableDefinition> m_tables;
    QList<SchemaIndexDefinition> m_indexes;
    // Where the first table and the first index of each name stand, by NameKey: the window
    // that lays out a record's fields looks up every field's table and column.
    QHash<QString, qsizetype> m_tableAt;
    QHash<QString, qsizetype> m_indexAt;
};
