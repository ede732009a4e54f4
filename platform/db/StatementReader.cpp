#include "StatementReader.h"

#include "Database.h"
#include "OdbcReader.h"
#include "PgReader.h"
#include "SqliteReader.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A reader of the generic driver, for a connection without a client library of its own.
class CQueryReader final : public CRowReader {
public:
    CQueryReader(CDatabase& db, const QString& sql, const QVariantList& values) : m_query(db.Prepare(sql, true)) { db.Exec(m_query, values); }
    bool Next() override { return m_query.next(); }
    int ColumnCount() const override { return m_query.record().count(); }
    QString ColumnName(int column) const override { return m_query.record().fieldName(column); }
    QMetaType ColumnType(int column) const override { return m_query.record().field(column).metaType(); }
    bool IsNull(int column) const override { return m_query.isNull(column); }
    qint64 Int64(int column) const override { return m_query.value(column).toLongLong(); }
    double Double(int column) const override { return m_query.value(column).toDouble(); }
    QByteArray Bytes(int column) const override { return m_query.value(column).toByteArray(); }
    void Text(int column, QString& out) const override { out = m_query.value(column).toString(); }
    void Date(int column, QString& out) const override { out = m_query.value(column).toString(); }
    QVariant Value(int column) const override { return m_query.value(column); }

private:
    QSqlQuery m_query;
};

std::unique_ptr<CRowReader> OpenReader(CDatabase& db, const QString& sql, const QVariantList& values)
{
    const QSqlDatabase handle = db.Handle();
    const QString translated = db.Translate(sql);
    if (sqlite3* lite = SqliteHandleOf(handle))
        return std::make_unique<CSqliteReader>(lite, translated, values);
    if (pg_conn* pg = PgHandleOf(handle)) {
        auto reader = std::make_unique<CPgReader>(pg, translated, values);
        // Statements run while the rows are read (a description, a right) read them ahead.
        db.SetStreamingReader(reader.get());
        return reader;
    }
    if (SQLHDBC odbc = OdbcHandleOf(handle))
        return std::make_unique<COdbcReader>(odbc, translated, values);
    return std::make_unique<CQueryReader>(db, sql, values);
}

} // namespace

CStatementReader::CStatementReader(CDatabase& db, const QString& sql, const QVariantList& values)
    : m_db(db), m_reader(OpenReader(db, sql, values))
{
}

CStatementReader::~CStatementReader()
{
    m_db.ReleaseStreamingReader(m_reader.get());
}
