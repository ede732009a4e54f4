#pragma once

#include "RowReader.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class CStatementCache;

// The reader over SQLite's own statement.
class CSqliteReader final : public CRowReader {
public:
    // With a cache, the statement is taken from it when one of the same text is kept, and given
    // back when the reader goes. Throws CDBException.
    CSqliteReader(sqlite3* db, const QString& sql, const QVariantList& params,
                  const std::shared_ptr<CStatementCache>& cache = nullptr);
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
    qint64 ChangedRows() const override { return m_changed; }

private:
    void Bind(const QVariantList& params);
    void Release();

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    std::weak_ptr<CStatementCache> m_cache;
    quint64 m_generation = 0;
    qint64 m_changed = -1;
};

// The page cache, memory map and temporary store every SQLite connection of the program runs
// with, set where connections are opened. SQLite's default 2 MB cache holds a few thousand
// employees' rows: past that every read of a large table goes back to the file. Measured on the
// holiday list by date at 20,000 employees (CPU time of a warm run): 0.30 s with the defaults,
// 0.23 s with a 64 MB cache, 0.13 s with the file mapped (fewer copies and no read calls). Both
// bounds are ceilings: memory is taken as pages are read.
// Temporary tables and indexes (a subquery made into a table, the index SQLite makes for a join
// on it, a sort that outgrows the cache) are kept in memory: in files each gets SQLite's default
// cache whatever the connection's, and the employee attendance report at 50,000 employees wrote
// and read back some 180,000 pages of them per run (2.1 s with the defaults, 3.0 s with the
// larger cache, 1.0 s with them in memory). What they hold lasts one statement.
inline constexpr int kSqliteCacheKiB = 64 * 1024;
inline constexpr long long kSqliteMmapBytes = 256LL * 1024 * 1024;
inline constexpr int kSqliteTempStore = 2; // MEMORY
// The statements that set them, for a connection whose handle is out of reach (ODBC).
QStringList SqlitePageCachePragmas();
// Sets them on a connection of the library's own (the benchmarks' bare sides too).
void SetSqlitePageCache(sqlite3* db);

// Has the connection check the schema's foreign keys; whether it does.
bool EnforceSqliteForeignKeys(sqlite3* db);

// The connection's own SQLite handle when the connection is Qt's SQLite driver.
sqlite3* SqliteHandleOf(const class QSqlDatabase& db);
