#pragma once

#include "RowReader.h"

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;
struct PqFunctions;
class CStatementCache;

// The reader over libpq itself: the statement is sent with its values and rows arrive
// one at a time (single-row mode), so memory stays flat on any table; each value is
// converted once, from libpq's text straight into the member.
//
// While rows are pending the connection can run nothing else; Detach reads the rest into
// memory so that the connection is free again (the connection calls it before any other
// statement of its own).
class CPgReader final : public CRowReader {
public:
    // With a cache, a text run again runs as a statement the server keeps prepared for the
    // connection. Throws CDBException.
    // A small result comes whole, in one piece.
    CPgReader(pg_conn* connection, const QString& sql, const QVariantList& params,
              const std::shared_ptr<CStatementCache>& cache = nullptr, ResultSize size = ResultSize::Any);
    ~CPgReader() override;
    CPgReader(const CPgReader&) = delete;
    CPgReader& operator=(const CPgReader&) = delete;

    bool Next() override;
    int ColumnCount() const override { return m_columnCount; }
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

    // Reads every row still pending on the connection into memory.
    void Detach() override;
    bool Attached() const { return m_conn != nullptr; }

    // "?" placeholders outside quotes as libpq's "$1", "$2", ...
    static QByteArray NumberPlaceholders(const QString& sql);

private:
    // The next result from the connection or the detached rows (null at the end).
    pg_result* Take();
    [[noreturn]] void FailWith(pg_result* result);
    void Drain();
    QMetaType::Type TypeId(int column) const;

    const PqFunctions& m_pq; // libpq's functions, looked up once
    pg_conn* m_conn;
    pg_result* m_current = nullptr;
    int m_row = -1;                    // row of m_current that is current
    std::vector<pg_result*> m_pending; // rows read ahead by Detach
    std::size_t m_nextPending = 0;     // the first of them not yet taken
    pg_result* m_described = nullptr;  // the first result, kept: it describes the columns
    int m_columnCount = 0;
    // Each column's type as the program takes it, learnt once: every cell read asks it, and
    // libpq answers it only through a call into the library.
    std::vector<QMetaType::Type> m_types;
    bool m_done = false;
    qint64 m_changed = -1;
};

// The connection's own libpq handle when the connection is Qt's PostgreSQL driver.
pg_conn* PgHandleOf(const class QSqlDatabase& db);
