#pragma once

#include "DbException.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A forward-only read straight from SQLite, for the reports and exports that read every
// row of large tables: values go from the statement into the bound members without the
// per-cell copies of the generic driver path.
class CSqliteReader {
public:
    CSqliteReader(sqlite3* db, const QString& sql, const QVariantList& params); // throws CDBException
    ~CSqliteReader();
    CSqliteReader(const CSqliteReader&) = delete;
    CSqliteReader& operator=(const CSqliteReader&) = delete;

    // Steps to the next row: false at the end; throws CDBException on failure.
    bool Next();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    QMetaType ColumnType(int column) const;

    bool IsNull(int column) const;
    qint64 Int64(int column) const;
    double Double(int column) const;
    QByteArray Bytes(int column) const;
    // Text decoded into `out`, reusing its buffer.
    void Text(int column, QString& out) const;
    // A stored date in the held form ("yyyy-mm-dd hh:mm:ss"; the zero date as empty).
    void Date(int column, QString& out) const;
    QVariant Value(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The connection's own SQLite handle when the connection is Qt's SQLite driver.
sqlite3* SqliteHandleOf(const class QSqlDatabase& db);
