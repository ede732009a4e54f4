#include "SqliteReader.h"

#include "Database.h"
#include "ServerSentence.h"
#include "SqlDialect.h"
#include "StatementCount.h"
#include "StatementReader.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <utility>

namespace {

[[noreturn]] void Fail(sqlite3* db)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    const CDBException::Kind kind = RefusalKindOf(SqlBackend::SQLite, QString::number(sqlite3_extended_errcode(db)), {}, text);
    throw CDBException(ShownRefusal(SqlBackend::SQLite, kind, text), kind);
}

} // namespace

// A cell is taken once as SQLite's value and its type, text and length asked of that value:
// each sqlite3_column_* call looks the cell up again and checks the statement and the
// connection's state on the way in and out, which for a short name costs more than decoding
// it. A reader's connection serves only the thread that opened it, so the value is never
// asked from two threads at once.

QStringList SqlitePageCachePragmas()
{
    return {QStringLiteral("PRAGMA cache_size=-%1").arg(kSqliteCacheKiB),
            QStringLiteral("PRAGMA mmap_size=%1").arg(kSqliteMmapBytes),
            QStringLiteral("PRAGMA temp_store=%1").arg(kSqliteTempStore)};
}

void SetSqlitePageCache(sqlite3* db)
{
    for (const QString& pragma : SqlitePageCachePragmas())
        sqlite3_exec(db, pragma.toUtf8().constData(), nullptr, nullptr, nullptr);
}

bool EnforceSqliteForeignKeys(sqlite3* db)
{
    int enforced = 0;
    return sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, &enforced) == SQLITE_OK && enforced == 1;
}

sqlite3* SqliteHandleOf(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1StringView("QSQLITE") || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

CSqliteReader::CSqliteReader(sqlite3* db, const QString& sql, const QVariantList& params,
                             const std::shared_ptr<CStatementCache>& cache)
    : m_db(db), m_sql(sql), m_cache(cache)
{
    StatementCount::Add(sql, params);
    if (cache) {
        m_generation = cache->Generation();
        m_stmt = static_cast<sqlite3_stmt*>(cache->Take(sql));
    }
    if (!m_stmt) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            Fail(db);
    }
    try {
        Bind(params);
    } catch (...) {
        Release();
        throw;
    }
}

void CSqliteReader::Bind(const QVariantList& params)
{
    if (sqlite3_bind_parameter_count(m_stmt) != params.size())
        throw CDBException(QStringLiteral("Parameter count mismatch"));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int rc = SQLITE_OK;
        switch (KindOfParam(v)) {
        case ParamKind::Null:
            rc = sqlite3_bind_null(m_stmt, i + 1);
            break;
        case ParamKind::Whole:
            rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
            break;
        case ParamKind::Fraction:
            rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
            break;
        case ParamKind::Bytes: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case ParamKind::Text: {
            const QByteArray s = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i + 1, s.constData(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            Fail(m_db);
    }
}

CSqliteReader::~CSqliteReader()
{
    Release();
}

void CSqliteReader::Release()
{
    if (!m_stmt)
        return;
    sqlite3_stmt* stmt = std::exchange(m_stmt, nullptr);
    // Reset, the statement holds no read of the database and no values, whether its last
    // step failed or not, and is kept for the next reader of the same text.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const std::shared_ptr<CStatementCache> cache = m_cache.lock();
    if (!cache
        || !cache->Give(
            m_sql, stmt, [](void* handle) { sqlite3_finalize(static_cast<sqlite3_stmt*>(handle)); }, m_generation))
        sqlite3_finalize(stmt);
}

bool CSqliteReader::Next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        if (sqlite3_column_count(m_stmt) == 0)
            m_changed = sqlite3_changes64(m_db);
        return false;
    }
    Fail(m_db);
}

int CSqliteReader::ColumnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString CSqliteReader::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QMetaType CSqliteReader::ColumnType(int column) const
{
    const QString declared = QString::fromUtf8(sqlite3_column_decltype(m_stmt, column)).toUpper();
    if (declared.contains(QLatin1StringView("INT")))
        return QMetaType(QMetaType::LongLong);
    if (declared.contains(QLatin1StringView("REAL")) || declared.contains(QLatin1StringView("FLOA"))
        || declared.contains(QLatin1StringView("DOUB")) || declared.contains(QLatin1StringView("NUM")))
        return QMetaType(QMetaType::Double);
    if (declared.contains(QLatin1StringView("BLOB")))
        return QMetaType(QMetaType::QByteArray);
    return QMetaType(QMetaType::QString);
}

bool CSqliteReader::IsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 CSqliteReader::Int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double CSqliteReader::Double(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArray CSqliteReader::Bytes(int column) const
{
    const void* p = sqlite3_column_blob(m_stmt, column);
    return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, column));
}

void CSqliteReader::Text(int column, QString& out) const
{
    sqlite3_value* cell = sqlite3_column_value(m_stmt, column);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    if (!p) {
        out.clear();
        return;
    }
    RowText::Decode(p, sqlite3_value_bytes(cell), out);
}

bool CSqliteReader::TextUnlessNull(int column, QString& out) const
{
    sqlite3_value* cell = sqlite3_column_value(m_stmt, column);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    if (p) {
        RowText::Decode(p, sqlite3_value_bytes(cell), out);
        return true;
    }
    // No text is NULL, or a value SQLite could not give as text (Text() gives it empty too):
    // only then is the type asked, which a conversion to text never turns into NULL.
    out.clear();
    return sqlite3_value_type(cell) != SQLITE_NULL;
}

bool CSqliteReader::Int64UnlessNull(int column, qint64& out) const
{
    out = sqlite3_column_int64(m_stmt, column);
    // NULL reads as 0, so only a 0 needs the type to tell the two apart.
    return out != 0 || sqlite3_column_type(m_stmt, column) != SQLITE_NULL;
}

void CSqliteReader::Date(int column, QString& out) const
{
    sqlite3_value* cell = sqlite3_column_value(m_stmt, column);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    RowText::Date(p, p ? sqlite3_value_bytes(cell) : 0, out);
}

QVariant CSqliteReader::Value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(Int64(column));
    case SQLITE_FLOAT:
        return QVariant(Double(column));
    case SQLITE_BLOB:
        return QVariant(Bytes(column));
    default: {
        QString s;
        Text(column, s);
        return QVariant(s);
    }
    }
}

bool CSqliteReader::RawText(int column, const char** text, qsizetype* length) const
{
    sqlite3_value* cell = sqlite3_column_value(m_stmt, column);
    if (sqlite3_value_type(cell) == SQLITE_BLOB)
        return false;
    *text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    *length = *text ? sqlite3_value_bytes(cell) : 0;
    return *text != nullptr;
}
