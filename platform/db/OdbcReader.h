#pragma once

#include "RowReader.h"
#include "SqlDialect.h"

#include <sql.h>

#include <memory>
#include <vector>

class CStatementCache;

// The reader over the ODBC API itself: result columns are bound once to column-wise
// buffers and rows arrive a block at a time (SQL_ATTR_ROW_ARRAY_SIZE) where the driver
// can hand out a long value from inside a block; otherwise one bound row per fetch.
// A value longer than its buffer is read whole with SQLGetData, never cut short.
class COdbcReader final : public CRowReader {
public:
    // With a cache, the statement is taken from it when one of the same text is kept prepared,
    // and given back when the reader goes. Throws CDBException, its kind told by the codes of
    // `engine`, the database behind the driver.
    COdbcReader(SQLHDBC connection, const QString& sql, const QVariantList& params,
                const std::shared_ptr<CStatementCache>& cache = nullptr, SqlBackend engine = SqlBackend::SQLite);
    ~COdbcReader() override;
    COdbcReader(const COdbcReader&) = delete;
    COdbcReader& operator=(const COdbcReader&) = delete;

    bool Next() override;
    int ColumnCount() const override { return static_cast<int>(m_columns.size()); }
    QString ColumnName(int column) const override;
    QMetaType ColumnType(int column) const override;
    bool IsNull(int column) const override;
    qint64 Int64(int column) const override;
    double Double(int column) const override;
    QByteArray Bytes(int column) const override;
    void Text(int column, QString& out) const override;
    void Date(int column, QString& out) const override;
    QVariant Value(int column) const override;
    bool RawText(int column, const char** text, qsizetype* length) const override;
    qint64 ChangedRows() const override { return m_changed; }

    // Rows per fetch that the reader uses with this statement (for the benchmarks).
    SQLULEN BlockSize() const { return m_block; }

private:
    struct Column {
        QString name;
        SQLSMALLINT sqlType = 0;
        SQLSMALLINT cType = 0;   // SQL_C_SBIGINT, SQL_C_DOUBLE, SQL_C_CHAR or SQL_C_BINARY
        SQLLEN width = 0;        // bytes per row in the buffer
        std::vector<char> data;  // width * block bytes
        std::vector<SQLLEN> ind; // length or SQL_NULL_DATA, one per row
        QByteArray whole;        // the current row's value when it did not fit its buffer
        bool overflow = false;
    };

    // A prepared statement kept between readers of its text, with its result columns still
    // bound to their buffers (a statement run again has the same columns).
    struct Kept;
    static void FreeKept(void* kept);
    void Start(SQLHDBC connection, const QString& sql, const QVariantList& params);
    void BindResult(SQLHDBC connection, SQLSMALLINT count);
    void Release();
    [[noreturn]] void Fail(SQLSMALLINT handleType, SQLHANDLE handle, const char* what);
    void ReadOverflow();
    // The current cell's bytes (a whole long value when it overflowed its buffer).
    const char* Cell(int column, SQLLEN& length) const;
    bool IsNumber(int column, SQLSMALLINT cType) const { return m_columns[column].cType == cType; }

    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_prepared = false;
    bool m_bound = false;     // the result columns are bound (kept from the statement's last reader)
    SQLSMALLINT m_marks = -1; // the statement's "?" marks, once asked
    QString m_sql;
    std::weak_ptr<CStatementCache> m_cache;
    quint64 m_generation = 0;
    SqlBackend m_engine;
    std::vector<Column> m_columns;
    std::vector<int> m_varying; // the text and binary columns, the ones a value can overflow
    SQLULEN m_block = 1;
    // Where the driver counts the rows of a fetch: it moves with the kept statement, so that a
    // statement run again counts into the same place.
    std::unique_ptr<SQLULEN> m_fetched;
    // The values the statement's "?" marks are bound to: numbers stay bound with the kept
    // statement, so that a statement run again with numbers of the same kinds only changes them.
    struct Params;
    std::unique_ptr<Params> m_params;
    SQLULEN m_row = 0;
    bool m_started = false;
    bool m_done = false;
    bool m_getDataInBlock = false;
    qint64 m_changed = -1;
};

// The connection's own ODBC handle when the connection is Qt's ODBC driver.
SQLHDBC OdbcHandleOf(const class QSqlDatabase& db);
