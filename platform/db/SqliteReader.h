#pragma once

#include "RowReader.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// The reader over SQLite's own statement.
class CSqliteReader final : public CRowReader {
public:
    CSqliteReader(sqlite3* db, const QString& sql, const QVariantList& params); // throws CDBException
    ~CSqliteReader() override;
    CSqliteReader(const CSqliteReader&) = delete;
    CSqliteReader& operator=(const CSqliteReader&) = delete;

    bool Next() override;
    int ColumnCount() const override;
    QString ColumnName(int column) const override;
    QMetaType ColumnType(int column) const override;
    bool IsNull(int column) const override;
    qint64 Int64(int column) const override;
    double Double(int column) const override;
    QByteArray Bytes(int column) const override;
    void Text(int column, QString& out) const override;
    bool TextUnlessNull(int column, QString& out) const override;
    bool Int64UnlessNull(int column, qint64& out) const override;
    void Date(int column, QString& out) const override;
    QVariant Value(int column) const override;
    bool RawText(int column, const char** text, qsizetype* length) const override;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The connection's own SQLite handle when the connection is Qt's SQLite driver.
sqlite3* SqliteHandleOf(const class QSqlDatabase& db);
