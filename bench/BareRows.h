#pragma once
// A statement's rows read bare, a row at a time, through each backend's client library: the
// bare sides of the benchmarks that write a file (a report, the merge data file) read their
// rows through these, on the program's own connection, as the program's readers read them.

#include "platform/db/RowReader.h"

#include <QByteArray>
#include <QVariantList>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Whether a PostgreSQL column holds numbers: their text is converted as a number.
enum class PgKind { Text, Whole, Fraction };
inline PgKind KindOfPgColumn(Oid type)
{
    switch (type) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 16: // bool
        return PgKind::Whole;
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return PgKind::Fraction;
    default:
        return PgKind::Text;
    }
}

// ---- a statement's rows through each client library, a row at a time ----------------------
// Every bare writer (and reading alone) reads its rows through these: the column's value as
// a whole number, a fraction, or the library's text (UTF-8); `Put` hands a cell to a writer
// that takes the value as its column holds it.

class BareSqliteRows {
public:
    BareSqliteRows(sqlite3* db, const QByteArray& sql)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_q, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare read: %s\n", sqlite3_errmsg(db));
            sqlite3_finalize(m_q);
            m_q = nullptr;
        }
    }
    ~BareSqliteRows() { sqlite3_finalize(m_q); }
    BareSqliteRows(const BareSqliteRows&) = delete;
    BareSqliteRows& operator=(const BareSqliteRows&) = delete;
    int Columns() const { return m_q ? sqlite3_column_count(m_q) : 0; }
    bool Next() { return m_q && sqlite3_step(m_q) == SQLITE_ROW; }
    bool IsNull(int c) const { return sqlite3_column_type(m_q, c) == SQLITE_NULL; }
    template <typename Sink>
    void Put(int c, Sink& sink) const
    {
        switch (sqlite3_column_type(m_q, c)) {
        case SQLITE_NULL:
            sink.Null();
            break;
        case SQLITE_INTEGER:
            sink.Whole(sqlite3_column_int64(m_q, c));
            break;
        case SQLITE_FLOAT:
            sink.Fraction(sqlite3_column_double(m_q, c));
            break;
        default:
            sink.Text(reinterpret_cast<const char*>(sqlite3_column_text(m_q, c)), sqlite3_column_bytes(m_q, c));
            break;
        }
    }
    qint64 Int(int c) const { return sqlite3_column_int64(m_q, c); }
    double Double(int c) const { return sqlite3_column_double(m_q, c); }
    std::string_view Bytes(int c) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_q, c));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(m_q, c))) : std::string_view();
    }

private:
    sqlite3_stmt* m_q = nullptr;
};

// libpq in single-row mode, as the program's reader reads: each row is taken as the server
// sends it, so that the rows are worked on while the server still sends the next ones.
class BarePgRows {
public:
    // `params` are sent as the program's reader sends them: as text, a truth value as true or false.
    BarePgRows(PGconn* conn, const QByteArray& sql, const QVariantList& params = {}) : m_conn(conn)
    {
        std::vector<QByteArray> held;
        std::vector<const char*> values;
        held.reserve(size_t(params.size()));
        for (const QVariant& v : params) {
            held.push_back(v.metaType().id() == QMetaType::Bool        ? QByteArray(v.toBool() ? "true" : "false")
                               : KindOfParam(v) == ParamKind::Fraction ? QByteArray::number(v.toDouble(), 'g', 17)
                                                                       : v.toString().toUtf8());
            values.push_back(v.isNull() ? nullptr : held.back().constData());
        }
        if (!PQsendQueryParams(conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0)) {
            std::fprintf(stderr, "bare read: %s\n", PQerrorMessage(conn));
            return;
        }
        PQsetSingleRowMode(conn);
        m_r = PQgetResult(conn);
        const ExecStatusType status = PQresultStatus(m_r);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "bare read: %s\n", PQresultErrorMessage(m_r));
            return;
        }
        for (int c = 0; c < PQnfields(m_r); ++c)
            m_kinds.push_back(KindOfPgColumn(PQftype(m_r, c)));
        m_first = status == PGRES_SINGLE_TUPLE;
    }
    ~BarePgRows()
    {
        PQclear(m_r);
        while (PGresult* r = PQgetResult(m_conn))
            PQclear(r);
    }
    BarePgRows(const BarePgRows&) = delete;
    BarePgRows& operator=(const BarePgRows&) = delete;
    int Columns() const { return int(m_kinds.size()); }
    bool Next()
    {
        if (m_first) {
            m_first = false;
            return true;
        }
        if (!m_r || PQresultStatus(m_r) != PGRES_SINGLE_TUPLE)
            return false;
        PQclear(m_r);
        m_r = PQgetResult(m_conn);
        const ExecStatusType status = PQresultStatus(m_r);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            std::fprintf(stderr, "bare read: %s\n", PQresultErrorMessage(m_r));
        return status == PGRES_SINGLE_TUPLE;
    }
    bool IsNull(int c) const { return PQgetisnull(m_r, 0, c); }
    template <typename Sink>
    void Put(int c, Sink& sink) const
    {
        if (IsNull(c)) {
            sink.Null();
            return;
        }
        const std::string_view b = Bytes(c);
        switch (m_kinds[size_t(c)]) {
        case PgKind::Whole:
            sink.Whole(RowText::ToInt64(b.data(), qsizetype(b.size())));
            break;
        case PgKind::Fraction:
            sink.Fraction(RowText::ToDouble(b.data(), qsizetype(b.size())));
            break;
        case PgKind::Text:
            sink.Text(b.data(), qsizetype(b.size()));
            break;
        }
    }
    qint64 Int(int c) const
    {
        const std::string_view b = Bytes(c);
        return RowText::ToInt64(b.data(), qsizetype(b.size()));
    }
    double Double(int c) const
    {
        const std::string_view b = Bytes(c);
        return RowText::ToDouble(b.data(), qsizetype(b.size()));
    }
    std::string_view Bytes(int c) const { return {PQgetvalue(m_r, 0, c), size_t(PQgetlength(m_r, 0, c))}; }

private:
    PGconn* m_conn;
    PGresult* m_r = nullptr;
    std::vector<PgKind> m_kinds;
    bool m_first = false; // the first row, taken to learn the columns, is still to be read
};

// A value bound to a bare statement, held until the statement has run.
struct BareParam {
    qint64 whole = 0;
    double fraction = 0;
    QByteArray text;
    SQLLEN ind = 0;
};

// Binds `params` to `stmt` as the program's reader binds them: whole numbers and fractions as
// such, anything else as text; `held` keeps them until the statement has run.
inline void BindBareOdbcParams(SQLHSTMT stmt, const QVariantList& params, std::vector<BareParam>& held)
{
    held.assign(size_t(params.size()), BareParam());
    for (int i = 0; i < params.size(); ++i) {
        BareParam& p = held[size_t(i)];
        SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR;
        SQLPOINTER data = nullptr;
        SQLLEN size = 1;
        switch (KindOfParam(params[i])) {
        case ParamKind::Null:
            p.ind = SQL_NULL_DATA;
            break;
        case ParamKind::Whole:
            p.whole = params[i].toLongLong();
            cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT, data = &p.whole, size = sizeof p.whole;
            break;
        case ParamKind::Fraction:
            p.fraction = params[i].toDouble();
            cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE, data = &p.fraction, size = sizeof p.fraction;
            break;
        default:
            p.text = params[i].toString().toUtf8();
            data = p.text.data(), size = std::max<SQLLEN>(1, p.text.size()), p.ind = p.text.size();
            break;
        }
        SQLBindParameter(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, cType, sqlType, SQLULEN(size), 0, data, size, &p.ind);
    }
}

// ODBC, read as the program's ODBC reader reads: whole numbers and fractions bound as such,
// text columns sized from their declared size (256 bytes when long or unknown) with a longer
// value read whole with SQLGetData, a block of rows at a time only when the driver can hand
// out a long value from inside a block (`BareOdbcInBlock`).
class BareOdbcRows {
public:
    BareOdbcRows(SQLHDBC dbc, const QByteArray& sql, bool inBlock, const QVariantList& params = {})
    {
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt);
        std::vector<BareParam> held;
        BindBareOdbcParams(m_stmt, params, held);
        if (!SQL_SUCCEEDED(
                SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.constData())), SQLINTEGER(sql.size())))) {
            std::fprintf(stderr, "bare read: a bare ODBC statement failed\n");
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
            m_stmt = SQL_NULL_HSTMT;
            return;
        }
        SQLSMALLINT count = 0;
        SQLNumResultCols(m_stmt, &count);
        m_columns.resize(size_t(count));
        SQLLEN rowBytes = 0;
        for (SQLSMALLINT c = 0; c < count; ++c) {
            SQLCHAR name[256];
            SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(m_stmt, SQLUSMALLINT(c + 1), name, sizeof name, &nameLength, &type, &size, &decimals, &nullable);
            Column& column = m_columns[size_t(c)];
            if (type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT || type == SQL_BIT) {
                column.kind = Kind::Whole;
                column.width = sizeof(qint64);
            } else if (type == SQL_REAL || type == SQL_FLOAT || type == SQL_DOUBLE) {
                column.kind = Kind::Fraction;
                column.width = sizeof(double);
            } else {
                column.width = (size > 0 && size <= 64 ? SQLLEN(size) * 4 : 256) + 1;
            }
            rowBytes += column.width + SQLLEN(sizeof(SQLLEN));
        }
        if (inBlock && rowBytes > 0) {
            m_block = std::clamp<SQLULEN>(SQLULEN((1 << 20) / rowBytes), 1, 512);
            SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(m_block), 0);
        }
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
        for (SQLSMALLINT c = 0; c < count; ++c) {
            Column& column = m_columns[size_t(c)];
            column.data.resize(size_t(column.width) * m_block);
            column.ind.resize(m_block);
            const SQLSMALLINT cType = column.kind == Kind::Whole ? SQL_C_SBIGINT
                : column.kind == Kind::Fraction                  ? SQL_C_DOUBLE
                                                                 : SQL_C_CHAR;
            SQLBindCol(m_stmt, SQLUSMALLINT(c + 1), cType, column.data.data(), column.width, column.ind.data());
        }
    }
    ~BareOdbcRows()
    {
        if (m_stmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }
    BareOdbcRows(const BareOdbcRows&) = delete;
    BareOdbcRows& operator=(const BareOdbcRows&) = delete;

    int Columns() const { return int(m_columns.size()); }
    template <typename Sink>
    void Put(int c, Sink& sink) const
    {
        const Column& column = m_columns[size_t(c)];
        if (IsNull(c)) {
            sink.Null();
        } else if (column.kind == Kind::Whole) {
            sink.Whole(Whole(column));
        } else if (column.kind == Kind::Fraction) {
            sink.Fraction(Fraction(column));
        } else {
            const std::string_view b = Bytes(c);
            sink.Text(b.data(), qsizetype(b.size()));
        }
    }
    bool Next()
    {
        ++m_serial;
        if (++m_r < m_fetched)
            return true;
        if (m_stmt == SQL_NULL_HSTMT || !SQL_SUCCEEDED(SQLFetch(m_stmt)))
            return false;
        m_r = 0;
        return m_fetched > 0;
    }
    bool IsNull(int c) const { return m_columns[size_t(c)].ind[m_r] == SQL_NULL_DATA; }
    qint64 Int(int c) const
    {
        const Column& column = m_columns[size_t(c)];
        if (IsNull(c))
            return 0;
        if (column.kind == Kind::Whole)
            return Whole(column);
        if (column.kind == Kind::Fraction)
            return qint64(Fraction(column));
        const std::string_view b = Bytes(c);
        return RowText::ToInt64(b.data(), qsizetype(b.size()));
    }
    double Double(int c) const
    {
        const Column& column = m_columns[size_t(c)];
        if (IsNull(c))
            return 0;
        if (column.kind == Kind::Whole)
            return double(Whole(column));
        if (column.kind == Kind::Fraction)
            return Fraction(column);
        const std::string_view b = Bytes(c);
        return RowText::ToDouble(b.data(), qsizetype(b.size()));
    }
    std::string_view Bytes(int c) const
    {
        const Column& column = m_columns[size_t(c)];
        const SQLLEN n = column.ind[m_r];
        if (n == SQL_NULL_DATA)
            return {};
        if (column.kind == Kind::Whole) {
            const auto end = std::to_chars(column.number, column.number + sizeof column.number, Whole(column)).ptr;
            return {column.number, size_t(end - column.number)};
        }
        if (column.kind == Kind::Fraction) {
            const auto end = std::to_chars(column.number, column.number + sizeof column.number, Fraction(column)).ptr;
            return {column.number, size_t(end - column.number)};
        }
        if (n != SQL_NO_TOTAL && n <= column.width - 1)
            return {column.data.data() + m_r * column.width, size_t(n)};
        // A long value: read whole, piece by piece, once for its row.
        if (column.longRow != m_serial) {
            column.longRow = m_serial;
            column.longValue.clear();
            if (m_block > 1)
                SQLSetPos(m_stmt, SQLSETPOSIROW(m_r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE);
            char piece[4096];
            SQLLEN got = 0;
            while (SQL_SUCCEEDED(SQLGetData(m_stmt, SQLUSMALLINT(c + 1), SQL_C_CHAR, piece, sizeof piece, &got))) {
                const SQLLEN room = SQLLEN(sizeof piece) - 1;
                const bool more = got == SQL_NO_TOTAL || got > room;
                column.longValue.append(piece, size_t(more ? room : got));
                if (!more)
                    break;
            }
        }
        return column.longValue;
    }

private:
    enum class Kind { Whole, Fraction, Text };
    struct Column {
        Kind kind = Kind::Text;
        SQLLEN width = 0;
        std::vector<char> data;
        std::vector<SQLLEN> ind;
        mutable char number[32];
        mutable std::string longValue;
        mutable qint64 longRow = -1;
    };
    qint64 Whole(const Column& column) const
    {
        qint64 value;
        std::memcpy(&value, column.data.data() + m_r * column.width, sizeof value);
        return value;
    }
    double Fraction(const Column& column) const
    {
        double value;
        std::memcpy(&value, column.data.data() + m_r * column.width, sizeof value);
        return value;
    }
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    std::vector<Column> m_columns;
    SQLULEN m_block = 1, m_fetched = 0, m_r = 0;
    qint64 m_serial = 0;
};

// Whether the driver behind `dbc` can hand out a long value from inside a block of rows.
inline bool BareOdbcInBlock(SQLHDBC dbc)
{
    SQLUINTEGER extensions = 0;
    SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
    return (extensions & SQL_GD_BOUND) && (extensions & SQL_GD_ANY_ORDER) && (extensions & SQL_GD_BLOCK);
}
