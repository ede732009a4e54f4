/*
 * Runs one SQL statement through ODBC calls and hands out its rows cell by cell. The constructor
 * takes a prepared statement from the cache, or prepares one, and Start binds the values,
 * executes, and has BindResult tie each result column to a buffer when no fitting buffers came
 * with the statement. Next then steps through a block of fetched rows, and the cell accessors read
 * row m_row straight from the column buffers, so they need a Next that returned true. Release ends
 * the run: it gives the statement together with its buffers back to the cache, or frees it.
 */
#include "OdbcReader.h"

#include "ClientLibraries.h"
#include "Database.h"
#include "ServerSentence.h"
#include "SqlDialect.h"
#include "StatementCount.h"
#include "StatementReader.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Buffers for one block stay near a megabyte, whatever the width of the rows.
constexpr SQLLEN kBlockBytes = 1 << 20;
// Caps the block for narrow rows: with 8-byte indicators, a single whole-number column takes 16
// bytes a row, and a megabyte would otherwise ask for 65536 rows.
constexpr SQLULEN kMaxBlock = 512;
// Text whose declared size is unknown or large gets this many bytes per row; a longer
// value is read whole on its own.
constexpr SQLLEN kTextBytes = 256;

bool IsWhole(SQLSMALLINT t)
{
    return t == SQL_INTEGER || t == SQL_SMALLINT || t == SQL_TINYINT || t == SQL_BIGINT || t == SQL_BIT;
}

// Exact decimals count as fractions here although BindResult fetches them as text; ColumnType and
// Value rely on this to present them as doubles.
bool IsFraction(SQLSMALLINT t)
{
    return t == SQL_REAL || t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_NUMERIC || t == SQL_DECIMAL;
}

bool IsBinary(SQLSMALLINT t)
{
    return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY;
}

// The driver's messages, and the state and native code of the first, which tell the refusal's kind.
QString Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, QString* firstState = nullptr, QString* firstNative = nullptr)
{
    QString text;
    SQLCHAR state[6];
    SQLCHAR message[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Diagnostic records are numbered from 1, and the loop ends at the first number the driver has
    // no record for.
    for (SQLSMALLINT i = 1;
         SQL_SUCCEEDED(Odbc().SQLGetDiagRec(handleType, handle, i, state, &native, message, sizeof message, &length)); ++i) {
        if (i == 1 && firstState && firstNative) {
            *firstState = QString::fromLatin1(reinterpret_cast<const char*>(state), 5);
            *firstNative = QString::number(native);
        }
        if (!text.isEmpty())
            text += u' ';
        // The reported length is that of the full message even when it was cut to the buffer, so
        // it is clamped to the 1023 bytes that can be there.
        text += ServerSentence(
            QString::fromUtf8(reinterpret_cast<const char*>(message), qMin<SQLSMALLINT>(length, sizeof message - 1)));
    }
    return text;
}

// "?" placeholders take the values as the generic driver path would send them.
struct Param {
    // The defaults describe a text value, so Start's Text case sets only the bytes. ODBC reads the
    // value and ind through their addresses at execution, so a bound Param must stay where it is.
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    QByteArray bytes;
    qint64 whole = 0;
    double fraction = 0;
    SQLLEN ind = 0;
};

} // namespace

SQLHDBC OdbcHandleOf(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1StringView("QODBC") || !db.driver())
        return SQL_NULL_HDBC;
    const QVariant handle = db.driver()->handle();
    // The driver returns its handle as an opaque variant; the size check keeps the cast below from
    // reading a value that is not as large as a connection handle.
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(SQLHDBC))
        return SQL_NULL_HDBC;
    return *static_cast<const SQLHDBC*>(handle.constData());
}

// Held by pointer so that passing the values between reader and cache leaves the addresses bound
// at the driver unchanged.
struct COdbcReader::Params {
    std::vector<Param> values;
    bool bound = false; // every value is bound
};

// What the cache stores for one SQL text: the statement handle and all memory the driver still
// points into. They have to travel together, since a fetch on the handle writes into these
// buffers.
struct COdbcReader::Kept {
    std::unique_ptr<Params> params;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    std::vector<Column> columns;
    std::vector<int> varying;
    std::unique_ptr<SQLULEN> fetched; // the statement's count of rows fetched points here
    SQLULEN block = 1;
    bool getDataInBlock = false;
    // The number of placeholders, or -1 while the driver has not told it.
    SQLSMALLINT marks = -1;
};

void COdbcReader::FreeKept(void* kept)
{
    auto* statement = static_cast<Kept*>(kept);
    // The handle goes first, so that the driver no longer holds addresses in the buffers when they
    // are deleted.
    Odbc().SQLFreeHandle(SQL_HANDLE_STMT, statement->stmt);
    delete statement;
}

COdbcReader::COdbcReader(SQLHDBC connection, const QString& sql, const QVariantList& params,
                         const std::shared_ptr<CStatementCache>& cache, SqlBackend engine)
    : m_sql(sql), m_cache(cache), m_engine(engine)
{
    if (cache) {
        m_generation = cache->Generation();
        if (auto* kept = static_cast<Kept*>(cache->Take(sql))) {
            // The buffers move with their vectors: the columns stay bound where they are.
            m_stmt = kept->stmt;
            m_params = std::move(kept->params);
            m_columns = std::move(kept->columns);
            m_varying = std::move(kept->varying);
            m_fetched = std::move(kept->fetched);
            m_block = kept->block;
            m_getDataInBlock = kept->getDataInBlock;
            m_marks = kept->marks;
            // Release keeps a statement only when it is prepared and its columns are bound, so
            // both flags hold for whatever comes from the cache.
            m_prepared = true;
            m_bound = true;
            // Deletes just the emptied holder: Kept has no destructor that frees the handle, which
            // now belongs to this reader.
            delete kept;
        }
    }
    try {
        Start(connection, sql, params);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the statement has to be released
        // here.
        Release();
        throw;
    }
}

void COdbcReader::Start(SQLHDBC connection, const QString& sql, const QVariantList& params)
{
    if (!m_prepared) {
        if (!SQL_SUCCEEDED(Odbc().SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_stmt))) {
            // With no statement made, the handle is set to null so that Release has nothing to
            // free, and the error is read from the connection instead.
            m_stmt = SQL_NULL_HSTMT;
            Fail(SQL_HANDLE_DBC, connection, "allocate a statement");
        }
        const QByteArray text = sql.toUtf8();
        if (!SQL_SUCCEEDED(Odbc().SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())),
                                             static_cast<SQLINTEGER>(text.size()))))
            Fail(SQL_HANDLE_STMT, m_stmt, "prepare");
        m_prepared = true;
    }

    // Asked once per prepared statement and kept with it. A driver that cannot answer leaves -1,
    // which skips the count check below.
    if (m_marks < 0) {
        SQLSMALLINT marks = 0;
        if (SQL_SUCCEEDED(Odbc().SQLNumParams(m_stmt, &marks)))
            m_marks = marks;
    }
    if (m_marks >= 0 && m_marks != params.size())
        throw CDBException(QStringLiteral("Parameter count mismatch"));
    // Numbers of the kinds already bound only change their values; anything else is bound anew.
    const bool rebind = !m_params || !m_params->bound || m_params->values.size() != static_cast<std::size_t>(params.size())
        || !std::equal(params.begin(), params.end(), m_params->values.begin(), [](const QVariant& v, const Param& p) {
               const ParamKind kind = KindOfParam(v);
               return (kind == ParamKind::Whole && p.cType == SQL_C_SBIGINT && p.ind != SQL_NULL_DATA)
                   || (kind == ParamKind::Fraction && p.cType == SQL_C_DOUBLE && p.ind != SQL_NULL_DATA);
           });
    // A kept statement last run with 5 and now run with 7 only gets p.whole overwritten, as the
    // driver reads that address again at execution. A null or a text in the same place makes all
    // values be bound anew.
    if (!rebind) {
        for (int i = 0; i < params.size(); ++i) {
            Param& p = m_params->values[static_cast<std::size_t>(i)];
            if (p.cType == SQL_C_SBIGINT)
                p.whole = params[i].toLongLong();
            else
                p.fraction = params[i].toDouble();
        }
    } else {
        // The driver still points into the old values, so it must let them go before they are
        // replaced.
        if (m_params && !m_params->values.empty())
            Odbc().SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
        m_params = std::make_unique<Params>();
        // Sized once, before the first bind: growing the vector later would move values whose
        // addresses the driver already has.
        m_params->values.resize(static_cast<std::size_t>(params.size()));
    }
    for (int i = 0; rebind && i < params.size(); ++i) {
        const QVariant& v = params[i];
        Param& p = m_params->values[static_cast<std::size_t>(i)];
        SQLPOINTER data = nullptr;
        SQLLEN size = 0;
        switch (KindOfParam(v)) {
        case ParamKind::Null:
            p.ind = SQL_NULL_DATA;
            // A null still needs a type: a null byte array goes as binary, other nulls as text.
            p.cType = v.metaType().id() == QMetaType::QByteArray ? SQL_C_BINARY : SQL_C_CHAR;
            p.sqlType = v.metaType().id() == QMetaType::QByteArray ? SQL_LONGVARBINARY : SQL_VARCHAR;
            size = 1;
            break;
        case ParamKind::Whole:
            p.whole = v.toLongLong();
            p.cType = SQL_C_SBIGINT;
            p.sqlType = SQL_BIGINT;
            // The indicator stays 0 for numbers: their length is fixed, and it only must not read
            // as SQL_NULL_DATA.
            data = &p.whole;
            break;
        case ParamKind::Fraction:
            p.fraction = v.toDouble();
            p.cType = SQL_C_DOUBLE;
            p.sqlType = SQL_DOUBLE;
            data = &p.fraction;
            break;
        case ParamKind::Bytes:
            p.bytes = v.toByteArray();
            p.cType = SQL_C_BINARY;
            p.sqlType = SQL_LONGVARBINARY;
            break;
        case ParamKind::Text:
            p.bytes = v.toString().toUtf8();
            break;
        }
        // Numbers have set data and nulls have set ind by now, so this is reached for bytes and
        // text.
        if (!data && p.ind != SQL_NULL_DATA) {
            data = p.bytes.data();
            p.ind = p.bytes.size();
            // An empty value is declared with size 1 while its indicator stays 0, so it arrives as
            // empty and not as null.
            size = qMax<SQLLEN>(1, p.bytes.size());
        }
        if (!SQL_SUCCEEDED(Odbc().SQLBindParameter(m_stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType,
                                                   static_cast<SQLULEN>(size), 0, data, size, &p.ind)))
            Fail(SQL_HANDLE_STMT, m_stmt, "bind a value");
    }
    // Set only after the whole loop: a bind that throws leaves it false, and Release then does not
    // keep these values.
    m_params->bound = true;
    StatementCount::Add(sql, params);
    const SQLRETURN rc = Odbc().SQLExecute(m_stmt);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        Fail(SQL_HANDLE_STMT, m_stmt, "execute");

    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(Odbc().SQLNumResultCols(m_stmt, &count)))
        Fail(SQL_HANDLE_STMT, m_stmt, "describe");
    if (count == 0) {
        // A statement that writes has run whole: there is no cursor to fetch from. A searched
        // write that found no row answers SQL_NO_DATA, and changed none.
        SQLLEN changed = 0;
        m_changed = rc == SQL_NO_DATA ? 0 : SQL_SUCCEEDED(Odbc().SQLRowCount(m_stmt, &changed)) ? qint64(changed) : -1;
        m_done = true;
    }
    // A kept statement whose column count is unchanged goes on with the buffers it brought along.
    // A repeated write has 0 columns on both sides and returns here too.
    if (m_bound && count == static_cast<SQLSMALLINT>(m_columns.size()))
        return;
    // First run, or the table changed from elsewhere since the columns were bound.
    if (m_bound) {
        // Unbound before BindResult clears the columns, or the driver would keep addresses of
        // freed buffers. The block goes back to one row until a new size is worked out.
        Odbc().SQLFreeStmt(m_stmt, SQL_UNBIND);
        Odbc().SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    }
    // Stays false until BindResult has finished, so a failure on the way makes Release free the
    // statement instead of keeping it half bound.
    m_bound = false;
    // Also needed for a statement without columns: it creates m_fetched and sets m_bound, without
    // which Release would not keep the statement.
    BindResult(connection, count);
}

void COdbcReader::BindResult(SQLHDBC connection, SQLSMALLINT count)
{
    // Works in two passes: the first describes the columns and adds up the width of a row, the
    // second allocates and binds, because the buffer sizes depend on the block that this width
    // allows.
    m_columns.clear();
    m_columns.resize(count);
    SQLLEN rowBytes = 0;
    for (SQLSMALLINT i = 0; i < count; ++i) {
        Column& c = m_columns[i];
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(Odbc().SQLDescribeCol(m_stmt, static_cast<SQLUSMALLINT>(i + 1), name, sizeof name, &nameLength,
                                                 &c.sqlType, &size, &decimals, &nullable)))
            Fail(SQL_HANDLE_STMT, m_stmt, "describe");
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(name), qMin<SQLSMALLINT>(nameLength, sizeof name - 1));
        if (IsWhole(c.sqlType)) {
            c.cType = SQL_C_SBIGINT;
            c.width = sizeof(qint64);
        } else if (IsFraction(c.sqlType) && c.sqlType != SQL_NUMERIC && c.sqlType != SQL_DECIMAL) {
            c.cType = SQL_C_DOUBLE;
            c.width = sizeof(double);
        } else {
            // Text, dates and exact decimals as text: the one conversion every backend shares.
            c.cType = IsBinary(c.sqlType) ? SQL_C_BINARY : SQL_C_CHAR;
            // Room for UTF-8 of a short declared size, and the terminating zero.
            c.width = (size > 0 && size <= 64 ? static_cast<SQLLEN>(size) * 4 : kTextBytes) + 1;
        }
        // The length indicator of each cell counts too: a text column declared with 20 characters
        // takes 20 * 4 + 1 = 81 bytes, plus 8 where SQLLEN has 64 bits.
        rowBytes += c.width + static_cast<SQLLEN>(sizeof(SQLLEN));
    }

    // Rows come a block at a time when the driver can hand out a long value from inside a
    // block; otherwise one row per fetch, still straight into the bound buffers.
    SQLUINTEGER extensions = 0;
    // Starts at 0, so a driver that does not answer counts as having none of the extensions and is
    // read row by row.
    Odbc().SQLGetInfo(connection, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
    const bool canGetBound = (extensions & SQL_GD_BOUND) && (extensions & SQL_GD_ANY_ORDER);
    m_getDataInBlock = canGetBound && (extensions & SQL_GD_BLOCK);
    m_block = 1;
    if (m_getDataInBlock && rowBytes > 0) {
        // Ten text columns of unknown size make 10 * (257 + 8) = 2650 bytes a row, so 1048576 /
        // 2650 gives a block of 395 rows. A row wider than the megabyte still gets a block of 1.
        m_block = qBound<SQLULEN>(1, static_cast<SQLULEN>(kBlockBytes / rowBytes), kMaxBlock);
        // A refused block size must fall back to 1, as the buffers below are sized by m_block.
        if (!SQL_SUCCEEDED(Odbc().SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(m_block), 0)))
            m_block = 1;
    }
    // Allocated on its own so that its address, which the driver writes to at each fetch, stays
    // the same when it moves into the cache and back.
    if (!m_fetched)
        m_fetched = std::make_unique<SQLULEN>(0);
    Odbc().SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, m_fetched.get(), 0);
    m_varying.clear();
    for (SQLSMALLINT i = 0; i < count; ++i) {
        Column& c = m_columns[i];
        if (c.cType == SQL_C_CHAR || c.cType == SQL_C_BINARY)
            m_varying.push_back(i);
        // Each column has its own array over the block: row r of a column starts at width * r, and
        // its length or null mark is ind[r]. The cell accessors count on this layout.
        c.data.resize(static_cast<std::size_t>(c.width) * m_block);
        c.ind.resize(m_block);
        if (!SQL_SUCCEEDED(
                Odbc().SQLBindCol(m_stmt, static_cast<SQLUSMALLINT>(i + 1), c.cType, c.data.data(), c.width, c.ind.data())))
            Fail(SQL_HANDLE_STMT, m_stmt, "bind a column");
    }
    // A long value of a driver without bound SQLGetData cannot be read whole: it is refused, not cut.
    if (!canGetBound)
        m_getDataInBlock = false;
    m_bound = true;
}

COdbcReader::~COdbcReader()
{
    Release();
}

void COdbcReader::Release()
{
    if (m_stmt == SQL_NULL_HSTMT)
        return;
    // Taking the handle out of the member first makes a second call return at once.
    SQLHSTMT stmt = std::exchange(m_stmt, static_cast<SQLHSTMT>(SQL_NULL_HSTMT));
    // Closed and its values let go, the prepared statement is kept for the next reader of the
    // same text with its result columns still bound to their buffers and its count of rows
    // fetched still pointing where it counts, which go with it.
    Odbc().SQLFreeStmt(stmt, SQL_CLOSE);
    // Bound numbers stay bound, with the buffers they are read from; other values are let go.
    const bool keepParams =
        m_params && m_params->bound && std::all_of(m_params->values.begin(), m_params->values.end(), [](const Param& p) {
            return p.ind != SQL_NULL_DATA && (p.cType == SQL_C_SBIGINT || p.cType == SQL_C_DOUBLE);
        });
    if (!keepParams)
        m_params.reset();
    // Keeping requires that columns and row counter are bound, and that the driver has either kept
    // numbers that live on in m_params or let go of the values just dropped.
    const bool reset =
        m_prepared && m_bound && m_fetched && (keepParams || SQL_SUCCEEDED(Odbc().SQLFreeStmt(stmt, SQL_RESET_PARAMS)));
    // The reader does not keep the cache alive; once the cache is gone, the statement is simply
    // freed.
    const std::shared_ptr<CStatementCache> cache = m_cache.lock();
    if (!reset || !cache) {
        Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return;
    }
    // The values are listed in the order in which Kept declares its fields.
    auto* kept = new Kept{std::move(m_params),  stmt,    std::move(m_columns), std::move(m_varying),
                          std::move(m_fetched), m_block, m_getDataInBlock,     m_marks};
    // When the cache does not accept the statement, it still belongs to this method and is freed
    // here.
    if (!cache->Give(m_sql, kept, &COdbcReader::FreeKept, m_generation))
        FreeKept(kept);
}

void COdbcReader::Fail(SQLSMALLINT handleType, SQLHANDLE handle, const char* what)
{
    // Must follow the failed call directly, since another ODBC call on the same handle replaces
    // its diagnostics. The kind is worked out from the driver's own text before ShownRefusal may
    // exchange it; `what` is used only when no text is left, as in "The ODBC driver could not
    // prepare."
    QString state;
    QString native;
    QString text = Diagnostics(handleType, handle, &state, &native);
    const CDBException::Kind kind = RefusalKindOf(m_engine, native, state, text);
    text = ShownRefusal(m_engine, kind, text);
    if (text.isEmpty())
        text = QStringLiteral("The ODBC driver could not %1.").arg(QLatin1StringView(what));
    throw CDBException(text, kind);
}

bool COdbcReader::Next()
{
    // True from the start for a statement that returned no columns, so no fetch is tried without a
    // cursor.
    if (m_done)
        return false;
    // With a block of 512, a result of 600 rows takes three fetches: rows 0 to 511 from the first,
    // 0 to 87 from the second, and the third finds no data.
    if (m_started && m_row + 1 < *m_fetched) {
        ++m_row;
    } else {
        *m_fetched = 0;
        const SQLRETURN rc = Odbc().SQLFetch(m_stmt);
        // The counter was zeroed before the fetch, so a count left from the previous block cannot
        // pass for new rows.
        if (rc == SQL_NO_DATA || (SQL_SUCCEEDED(rc) && *m_fetched == 0)) {
            m_done = true;
            return false;
        }
        if (!SQL_SUCCEEDED(rc))
            Fail(SQL_HANDLE_STMT, m_stmt, "fetch");
        m_started = true;
        m_row = 0;
    }
    // Done before the row is handed out, because the accessors are const and choose between buffer
    // and long value by the overflow flag set here.
    ReadOverflow();
    return true;
}

void COdbcReader::ReadOverflow()
{
    // With one row per fetch the cursor already stands on the row; in a block it is moved once, at
    // the first long value of the row.
    bool positioned = m_block == 1;
    // Only text and binary values can be longer than their buffers.
    for (const int i : m_varying) {
        Column& c = m_columns[i];
        const SQLLEN ind = c.ind[m_row];
        // A text buffer of 81 bytes holds 80 and the terminating zero, so a length of 80 fits and
        // 81 does not; a binary buffer of 81 holds all 81. The flag is set anew for each row,
        // which keeps the long value of an earlier row from showing.
        c.overflow = ind != SQL_NULL_DATA && (ind == SQL_NO_TOTAL || ind > c.width - (c.cType == SQL_C_CHAR ? 1 : 0));
        if (!c.overflow)
            continue;
        if (!positioned) {
            // SQLSetPos counts the rows of a block from 1, m_row from 0.
            if (!m_getDataInBlock
                || !SQL_SUCCEEDED(
                    Odbc().SQLSetPos(m_stmt, static_cast<SQLSETPOSIROW>(m_row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
                Fail(SQL_HANDLE_STMT, m_stmt, "read a long value");
            positioned = true;
        }
        // The whole value, piece by piece; a text piece ends in a zero that is not part of it.
        c.whole.clear();
        char piece[4096];
        for (;;) {
            SQLLEN got = 0;
            const SQLRETURN rc = Odbc().SQLGetData(m_stmt, static_cast<SQLUSMALLINT>(i + 1), c.cType, piece, sizeof piece, &got);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                Fail(SQL_HANDLE_STMT, m_stmt, "read a long value");
            const SQLLEN room = static_cast<SQLLEN>(sizeof piece) - (c.cType == SQL_C_CHAR ? 1 : 0);
            // The driver reports what was left before this call. A text of 5000 bytes first
            // answers 5000, of which 4095 are taken, then 905, which fits and ends the loop.
            const bool more = got == SQL_NO_TOTAL || got > room;
            c.whole.append(piece, more ? room : got);
            if (!more)
                break;
        }
    }
}

const char* COdbcReader::Cell(int column, SQLLEN& length) const
{
    // Tells null from empty: null gives a null pointer, an empty value a valid pointer with length
    // 0. Callers must go by the length, as binary data has no terminating zero, and may use the
    // pointer only until the next call of Next.
    const Column& c = m_columns[column];
    if (c.overflow) {
        length = c.whole.size();
        return c.whole.constData();
    }
    length = c.ind[m_row];
    if (length == SQL_NULL_DATA) {
        length = 0;
        return nullptr;
    }
    return c.data.data() + static_cast<std::size_t>(c.width) * m_row;
}

QString COdbcReader::ColumnName(int column) const
{
    return m_columns[column].name;
}

QMetaType COdbcReader::ColumnType(int column) const
{
    // Goes by the declared type and not by the buffer's: an exact decimal is reported as a double
    // although it is held as text.
    const SQLSMALLINT t = m_columns[column].sqlType;
    if (IsWhole(t))
        return QMetaType(QMetaType::LongLong);
    if (IsFraction(t))
        return QMetaType(QMetaType::Double);
    if (IsBinary(t))
        return QMetaType(QMetaType::QByteArray);
    return QMetaType(QMetaType::QString);
}

bool COdbcReader::IsNull(int column) const
{
    return m_columns[column].ind[m_row] == SQL_NULL_DATA;
}

qint64 COdbcReader::Int64(int column) const
{
    // Null reads as 0, so a caller that must tell them apart asks IsNull. A fraction loses its
    // decimals toward zero, 2.9 giving 2, and text is parsed.
    const Column& c = m_columns[column];
    if (c.ind[m_row] == SQL_NULL_DATA)
        return 0;
    const char* p = c.data.data() + static_cast<std::size_t>(c.width) * m_row;
    if (c.cType == SQL_C_SBIGINT)
        return *reinterpret_cast<const qint64*>(p);
    if (c.cType == SQL_C_DOUBLE)
        return static_cast<qint64>(*reinterpret_cast<const double*>(p));
    SQLLEN n = 0;
    p = Cell(column, n);
    return RowText::ToInt64(p, n);
}

double COdbcReader::Double(int column) const
{
    const Column& c = m_columns[column];
    if (c.ind[m_row] == SQL_NULL_DATA)
        return 0;
    const char* p = c.data.data() + static_cast<std::size_t>(c.width) * m_row;
    if (c.cType == SQL_C_DOUBLE)
        return *reinterpret_cast<const double*>(p);
    if (c.cType == SQL_C_SBIGINT)
        return static_cast<double>(*reinterpret_cast<const qint64*>(p));
    // Exact decimals come this way, parsed from the text they were fetched as.
    SQLLEN n = 0;
    p = Cell(column, n);
    return RowText::ToDouble(p, n);
}

QByteArray COdbcReader::Bytes(int column) const
{
    const Column& c = m_columns[column];
    // A number's buffer holds its machine form, so it is turned into its text first: 42 gives the
    // two characters "42".
    if (c.cType == SQL_C_SBIGINT || c.cType == SQL_C_DOUBLE)
        return Value(column).toByteArray();
    SQLLEN n = 0;
    const char* p = Cell(column, n);
    return p ? QByteArray(p, n) : QByteArray();
}

void COdbcReader::Text(int column, QString& out) const
{
    const Column& c = m_columns[column];
    // Value calls back into Text only for columns held as characters, so handing numbers to it
    // cannot go round in a circle.
    if (c.cType == SQL_C_SBIGINT || c.cType == SQL_C_DOUBLE) {
        out = IsNull(column) ? QString() : Value(column).toString();
        return;
    }
    SQLLEN n = 0;
    const char* p = Cell(column, n);
    if (!p) {
        out.clear();
        return;
    }
    RowText::Decode(p, n, out);
}

void COdbcReader::Date(int column, QString& out) const
{
    if (IsNull(column)) {
        out.clear();
        return;
    }
    // A column not held as characters is first turned into text and then converted; a character
    // column is read from its buffer without that step.
    if (m_columns[column].cType != SQL_C_CHAR) {
        QString text;
        Text(column, text);
        out = DbDate::ToMember(text);
        return;
    }
    SQLLEN n = 0;
    const char* p = Cell(column, n);
    RowText::Date(p, n, out);
}

QVariant COdbcReader::Value(int column) const
{
    const Column& c = m_columns[column];
    if (c.ind[m_row] == SQL_NULL_DATA)
        return QVariant();
    const char* p = c.data.data() + static_cast<std::size_t>(c.width) * m_row;
    switch (c.cType) {
    case SQL_C_SBIGINT:
        return QVariant(*reinterpret_cast<const qint64*>(p));
    case SQL_C_DOUBLE:
        return QVariant(*reinterpret_cast<const double*>(p));
    case SQL_C_BINARY:
        return QVariant(Bytes(column));
    default:
        // An exact decimal held as text becomes a double here, "12.50" giving 12.5, which agrees
        // with ColumnType; dates and other text stay strings.
        if (IsFraction(c.sqlType))
            return QVariant(Double(column));
        QString s;
        Text(column, s);
        return QVariant(s);
    }
}

bool COdbcReader::RawText(int column, const char** text, qsizetype* length) const
{
    const Column& c = m_columns[column];
    // Here the outputs are left untouched, while a null text sets them to a null pointer and
    // length 0; both return false. On success the text is not copied, so it must be used before
    // the reader moves on.
    if (c.cType != SQL_C_CHAR)
        return false;
    SQLLEN n = 0;
    *text = Cell(column, n);
    *length = n;
    return *text != nullptr;
}
