#include "PgReader.h"

#include "ClientLibraries.h"
#include "ServerSentence.h"
#include "SqlDialect.h"
#include "StatementCount.h"
#include "StatementReader.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace {

// Type oids of the built-in types the schema uses (pg_type.h).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

QMetaType::Type TypeIdOf(Oid type)
{
    switch (type) {
    case kBool:
        return QMetaType::Bool;
    case kInt8:
    case kInt2:
    case kInt4:
    case kOid:
        return QMetaType::LongLong;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QMetaType::Double;
    case kBytea:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

} // namespace

pg_conn* PgHandleOf(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1StringView("QPSQL") || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

QByteArray CPgReader::NumberPlaceholders(const QString& sql)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int number = 0;
    char quote = 0;
    for (const char c : in) {
        if (quote) {
            // A doubled quote closes and reopens: the text stays quoted either way.
            if (c == quote)
                quote = 0;
            out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$';
            out += QByteArray::number(++number);
        } else {
            out += c;
        }
    }
    return out;
}

CPgReader::CPgReader(PGconn* connection, const QString& sql, const QVariantList& params,
                     const std::shared_ptr<CStatementCache>& cache, ResultSize size)
    : m_pq(Pq()), m_conn(connection)
{
    // The values as libpq takes them, held in place for the few values a statement has.
    const qsizetype count = params.size();
    QVarLengthArray<QByteArray, 4> held(count);
    QVarLengthArray<std::array<char, 24>, 4> wholes(count);
    QVarLengthArray<const char*, 4> values(count);
    QVarLengthArray<int, 4> lengths(count);
    QVarLengthArray<int, 4> formats(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant& v = params[i];
        values[i] = nullptr;
        lengths[i] = 0;
        formats[i] = 0;
        switch (KindOfParam(v)) {
        case ParamKind::Null:
            continue;
        case ParamKind::Whole:
            if (v.metaType().id() == QMetaType::Bool) {
                values[i] = v.toBool() ? "true" : "false";
                lengths[i] = v.toBool() ? 4 : 5;
            } else {
                std::array<char, 24>& digits = wholes[i];
                const char* end = std::to_chars(digits.data(), digits.data() + digits.size() - 1, v.toLongLong()).ptr;
                values[i] = digits.data();
                lengths[i] = static_cast<int>(end - digits.data());
                digits[std::size_t(lengths[i])] = '\0';
            }
            continue;
        case ParamKind::Fraction:
            held[i] = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case ParamKind::Bytes:
            held[i] = v.toByteArray();
            formats[i] = 1;
            break;
        case ParamKind::Text:
            held[i] = v.toString().toUtf8();
            break;
        }
        values[i] = held[i].constData();
        lengths[i] = static_cast<int>(held[i].size());
    }
    // A statement of the generic driver path still in progress is given up, as that driver
    // itself gives it up before its next statement.
    if (m_pq.PQtransactionStatus(m_conn) == PQTRANS_ACTIVE) {
        while (PGresult* r = m_pq.PQgetResult(m_conn))
            m_pq.PQclear(r);
    }
    StatementCount::Add(sql, params);
    bool prepare = false;
    const QByteArray name = cache ? cache->NameFor(sql, &prepare) : QByteArray();
    // The text in libpq's words is wanted only when the server is given it: a statement it
    // keeps runs by name.
    QByteArray text;
    if (prepare || name.isEmpty())
        text = NumberPlaceholders(sql);
    if (prepare) {
        PGresult* prepared = m_pq.PQprepare(m_conn, name.constData(), text.constData(), static_cast<int>(params.size()), nullptr);
        const bool ok = prepared && m_pq.PQresultStatus(prepared) == PGRES_COMMAND_OK;
        if (!ok) {
            cache->ForgetName(sql);
            FailWith(prepared);
        }
        m_pq.PQclear(prepared);
    }
    const int sent = name.isEmpty() ? m_pq.PQsendQueryParams(m_conn, text.constData(), static_cast<int>(params.size()), nullptr,
                                                             values.data(), lengths.data(), formats.data(), 0)
                                    : m_pq.PQsendQueryPrepared(m_conn, name.constData(), static_cast<int>(params.size()),
                                                               values.data(), lengths.data(), formats.data(), 0);
    if (!sent) {
        m_conn = nullptr;
        throw CDBException(QString::fromUtf8(m_pq.PQerrorMessage(connection)).trimmed());
    }
    // Without single-row mode the whole result arrives at once, which reads the same: a small
    // one is taken so, as one result instead of one for its row and another for its end.
    if (size != ResultSize::Small)
        m_pq.PQsetSingleRowMode(m_conn);
    m_current = Take();
    const ExecStatusType status = m_current ? m_pq.PQresultStatus(m_current) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK) {
        // A statement that writes: its one result says how many rows it changed.
        const char* changed = m_pq.PQcmdTuples(m_current);
        m_changed = changed && *changed ? RowText::ToInt64(changed, qstrlen(changed)) : -1;
        m_done = true;
    } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
        // A kept statement the server no longer has, or whose tables changed under it, is
        // not run by name again.
        if (!name.isEmpty())
            cache->ForgetName(sql);
        FailWith(m_current);
    }
    // The first result describes the columns for as long as the reader lives: most results are
    // never asked their columns' names, and a wide one would make a string of each.
    m_described = m_current;
    m_columnCount = m_pq.PQnfields(m_described);
    m_types.reserve(std::size_t(std::max(m_columnCount, 0)));
    for (int column = 0; column < m_columnCount; ++column)
        m_types.push_back(TypeIdOf(m_pq.PQftype(m_described, column)));
}

QString CPgReader::ColumnName(int column) const
{
    return QString::fromUtf8(m_pq.PQfname(m_described, column));
}

QMetaType CPgReader::ColumnType(int column) const
{
    return QMetaType(TypeId(column));
}

QMetaType::Type CPgReader::TypeId(int column) const
{
    // A column the result does not have reads as text, as libpq's unknown type does.
    return column >= 0 && std::size_t(column) < m_types.size() ? m_types[std::size_t(column)] : QMetaType::QString;
}

CPgReader::~CPgReader()
{
    if (m_current != m_described)
        m_pq.PQclear(m_current);
    m_pq.PQclear(m_described);
    // The rest of the rows must be read off the connection before it can run anything else.
    Drain();
    for (std::size_t i = m_nextPending; i < m_pending.size(); ++i)
        m_pq.PQclear(m_pending[i]);
}

PGresult* CPgReader::Take()
{
    if (m_nextPending < m_pending.size())
        return m_pending[m_nextPending++];
    if (!m_conn)
        return nullptr;
    PGresult* r = m_pq.PQgetResult(m_conn);
    if (!r)
        m_conn = nullptr; // the statement is complete: the connection is free
    return r;
}

void CPgReader::Drain()
{
    while (m_conn) {
        if (PGresult* r = m_pq.PQgetResult(m_conn))
            m_pq.PQclear(r);
        else
            m_conn = nullptr;
    }
}

void CPgReader::Detach()
{
    while (m_conn) {
        if (PGresult* r = m_pq.PQgetResult(m_conn))
            m_pending.push_back(r);
        else
            m_conn = nullptr;
    }
}

void CPgReader::FailWith(PGresult* result)
{
    // The code first: the sentence of a refusal is decided by it in any language the server writes.
    const char* state = result ? m_pq.PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    QString text = result ? ServerSentence(QString::fromUtf8(m_pq.PQresultErrorMessage(result)), code) : QString();
    const CDBException::Kind kind = RefusalKindOf(SqlBackend::PostgreSQL, code, {}, text);
    if (text.isEmpty() && m_conn)
        text = ServerSentence(QString::fromUtf8(m_pq.PQerrorMessage(m_conn)));
    if (text.isEmpty())
        text = QStringLiteral("The database reported an error.");
    m_pq.PQclear(result);
    if (result == m_current)
        m_current = nullptr;
    Drain();
    m_done = true;
    throw CDBException(text, kind);
}

bool CPgReader::Next()
{
    if (m_done)
        return false;
    for (;;) {
        if (m_current && m_row + 1 < m_pq.PQntuples(m_current)) {
            ++m_row;
            return true;
        }
        if (m_current != m_described)
            m_pq.PQclear(m_current);
        m_row = -1;
        m_current = Take();
        if (!m_current) {
            m_done = true;
            return false;
        }
        const ExecStatusType status = m_pq.PQresultStatus(m_current);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            FailWith(m_current);
    }
}

bool CPgReader::IsNull(int column) const
{
    return m_pq.PQgetisnull(m_current, m_row, column);
}

qint64 CPgReader::Int64(int column) const
{
    return RowText::ToInt64(m_pq.PQgetvalue(m_current, m_row, column), m_pq.PQgetlength(m_current, m_row, column));
}

double CPgReader::Double(int column) const
{
    return RowText::ToDouble(m_pq.PQgetvalue(m_current, m_row, column), m_pq.PQgetlength(m_current, m_row, column));
}

QByteArray CPgReader::Bytes(int column) const
{
    if (IsNull(column))
        return QByteArray();
    const auto* p = reinterpret_cast<const unsigned char*>(m_pq.PQgetvalue(m_current, m_row, column));
    if (TypeId(column) != QMetaType::QByteArray)
        return QByteArray(reinterpret_cast<const char*>(p), m_pq.PQgetlength(m_current, m_row, column));
    size_t length = 0;
    unsigned char* raw = m_pq.PQunescapeBytea(p, &length);
    QByteArray out(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(length));
    m_pq.PQfreemem(raw);
    return out;
}

void CPgReader::Text(int column, QString& out) const
{
    TextUnlessNull(column, out);
}

// One look at the cell for its null flag, text and length: a list reads a few cells of
// thousands of rows, and asking the null flag again through the generic path cost as much
// as decoding a short name.
bool CPgReader::TextUnlessNull(int column, QString& out) const
{
    const PqFunctions& pq = m_pq;
    const int length = pq.PQgetlength(m_current, m_row, column);
    if (length == 0 && pq.PQgetisnull(m_current, m_row, column)) {
        out.clear();
        return false;
    }
    if (TypeId(column) == QMetaType::Bool)
        out = Value(column).toString();
    else
        RowText::Decode(pq.PQgetvalue(m_current, m_row, column), length, out);
    return true;
}

bool CPgReader::Int64UnlessNull(int column, qint64& out) const
{
    // libpq gives a NULL the length 0: a cell of some length is not NULL, and only an empty
    // one is asked, which saves a call into the library for nearly every cell.
    const PqFunctions& pq = m_pq;
    const int length = pq.PQgetlength(m_current, m_row, column);
    if (length == 0 && pq.PQgetisnull(m_current, m_row, column)) {
        out = 0;
        return false;
    }
    out = RowText::ToInt64(pq.PQgetvalue(m_current, m_row, column), length);
    return true;
}

void CPgReader::Date(int column, QString& out) const
{
    if (IsNull(column)) {
        out.clear();
        return;
    }
    RowText::Date(m_pq.PQgetvalue(m_current, m_row, column), m_pq.PQgetlength(m_current, m_row, column), out);
}

QVariant CPgReader::Value(int column) const
{
    if (IsNull(column))
        return QVariant();
    switch (TypeId(column)) {
    case QMetaType::Bool:
        return QVariant(Int64(column) != 0);
    case QMetaType::LongLong:
        return QVariant(Int64(column));
    case QMetaType::Double:
        return QVariant(Double(column));
    case QMetaType::QByteArray:
        return QVariant(Bytes(column));
    default: {
        QString s;
        Text(column, s);
        return QVariant(s);
    }
    }
}

bool CPgReader::RawText(int column, const char** text, qsizetype* length) const
{
    const QMetaType::Type type = TypeId(column);
    if (type == QMetaType::Bool || type == QMetaType::QByteArray)
        return false;
    // As in Int64UnlessNull: only an empty cell may be NULL.
    const int n = m_pq.PQgetlength(m_current, m_row, column);
    if (n == 0 && IsNull(column))
        return false;
    *text = m_pq.PQgetvalue(m_current, m_row, column);
    *length = n;
    return true;
}
