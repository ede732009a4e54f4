/*
 * Opens a forward-only reader for one statement and keeps a connection's prepared statements for
 * later runs. OpenReader first tries the client library the connection has, with the SQL
 * translated, and falls back to CQueryReader over Qt's driver. CStatementReader owns the result
 * and tells the connection when it goes. CStatementCache holds, by statement text, the idle
 * handles that readers take out and give back, or a server-side name and its state; its generation
 * number tells whether a handle on loan still belongs to it.
 */
#include "StatementReader.h"

#include "Database.h"
#include "OdbcReader.h"
#include "PgReader.h"
#include "SqliteReader.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <iterator>

namespace {

// A reader of the generic driver, for a connection without a client library of its own.
class CQueryReader final : public CRowReader {
public:
    CQueryReader(CDatabase& db, const QString& sql, const QVariantList& values) : m_query(db.Prepare(sql, true))
    {
        // Run during construction, so a reader that exists has its result ready and the first
        // Next() moves to the first row.
        db.Exec(m_query, values);
    }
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

std::unique_ptr<CRowReader> OpenReader(CDatabase& db, const QString& sql, const QVariantList& values, ResultSize size,
                                       StatementReuse reuse)
{
    if (std::unique_ptr<CRowReader> reader = OpenClientReader(db, sql, values, size, reuse)) {
        // Statements run while the rows are read (a description, a right) read them ahead.
        if (db.Clients().pg)
            db.SetStreamingReader(reader.get());
        return reader;
    }
    return std::make_unique<CQueryReader>(db, sql, values);
}

} // namespace

CStatementReader::CStatementReader(CDatabase& db, const QString& sql, const QVariantList& values, ResultSize size,
                                   StatementReuse reuse)
    : m_db(db), m_reader(OpenReader(db, sql, values, size, reuse))
{
}

CStatementReader::~CStatementReader()
{
    // The body runs before m_reader is destroyed, so the connection is told while the pointer
    // still refers to a living reader.
    m_db.ReleaseStreamingReader(m_reader.get());
}

std::unique_ptr<CRowReader> OpenClientReader(CDatabase& db, const QString& sql, const QVariantList& values, ResultSize size,
                                             StatementReuse reuse)
{
    return OpenTranslatedClientReader(db, db.Translate(sql), values, size, reuse);
}

std::unique_ptr<CRowReader> OpenTranslatedClientReader(CDatabase& db, const QString& translated, const QVariantList& values,
                                                       ResultSize size, StatementReuse reuse)
{
    const CDatabase::ClientHandles& clients = db.Clients();
    if (clients.lite)
        return std::make_unique<CSqliteReader>(clients.lite, translated, values, db.Statements());
    // Without a cache the reader has no kept statement to reuse, which is how PlannedEachRun takes
    // effect; the other two backends ignore the setting.
    if (clients.pg)
        return std::make_unique<CPgReader>(clients.pg, translated, values,
                                           reuse == StatementReuse::Kept ? db.Statements() : nullptr, size);
    if (clients.odbc)
        return std::make_unique<COdbcReader>(static_cast<SQLHDBC>(clients.odbc), translated, values, db.Statements(),
                                             db.Dialect().Backend());
    return nullptr;
}

CStatementCache::Entry* CStatementCache::Find(const QString& text)
{
    // Compares addresses, not characters: a string sharing its buffer with the kept key matches at
    // once, while an equal text held elsewhere misses here and is found by the hash lookup below.
    for (const Recent& recent : m_recent)
        if (recent.entry && recent.text == text.constData() && recent.size == text.size())
            return recent.entry;
    const auto it = m_entries.find(text);
    if (it == m_entries.end())
        return nullptr;
    // The four slots are filled in turn (0, 1, 2, 3, then 0 again), so a fifth text replaces the
    // one noted first. The pointers stay valid only until m_entries changes.
    m_recent[m_nextRecent] = Recent{it.key().constData(), it.key().size(), &*it};
    m_nextRecent = (m_nextRecent + 1) % static_cast<int>(std::size(m_recent));
    return &*it;
}

void CStatementCache::Forget()
{
    // Entries move when one is added or removed.
    for (Recent& recent : m_recent)
        recent = Recent();
}

CStatementCache::Entry& CStatementCache::Use(const QString& text)
{
    Entry* entry = Find(text);
    if (!entry) {
        // Must come before the erase and the insert below: both can move entries, and m_recent
        // would then point at the wrong place.
        Forget();
        // A 129th text pushes out the entry with the smallest lastUse. Only its idle handles are
        // freed; one still on loan is not in the list, and giving it back later makes a new entry
        // for its text.
        if (m_entries.size() >= kMaxTexts) {
            auto oldest = m_entries.begin();
            for (auto e = m_entries.begin(); e != m_entries.end(); ++e)
                if (e->lastUse < oldest->lastUse)
                    oldest = e;
            for (const auto& [handle, free] : oldest->idle)
                free(handle);
            m_entries.erase(oldest);
        }
        entry = &*m_entries.insert(text, Entry());
    }
    entry->lastUse = ++m_clock;
    return *entry;
}

void* CStatementCache::Take(const QString& text)
{
    // Find, not Use: a miss must not add an empty entry or push another text out.
    Entry* entry = Find(text);
    if (!entry || entry->idle.empty())
        return nullptr;
    entry->lastUse = ++m_clock;
    void* handle = entry->idle.back().first;
    entry->idle.pop_back();
    return handle;
}

bool CStatementCache::Give(const QString& text, void* handle, Free free, quint64 generation)
{
    // A handle taken at generation 0 and returned after one Clear() meets generation 1 and is
    // refused, so the caller still owns it and must free it.
    if (generation != m_generation)
        return false;
    Entry& entry = Use(text);
    // A few readers of one text at once are plenty to keep for the next time.
    if (entry.idle.size() >= 4)
        return false;
    entry.idle.emplace_back(handle, free);
    return true;
}

QByteArray CStatementCache::NameFor(const QString& text, bool* prepare)
{
    // The name field doubles as a state: empty is new, "-" is seen once, "!" is never to be named.
    // For one text the first call returns an empty name, the second "kestro_1" with prepare true,
    // the third "kestro_1" with prepare false.
    Entry& entry = Use(text);
    *prepare = false;
    if (entry.prepared || entry.name == QByteArrayLiteral("!"))
        return entry.prepared ? entry.name : QByteArray();
    if (entry.name.isEmpty()) {
        // Seen once: a name is kept for the second run.
        entry.name = QByteArrayLiteral("-");
        return QByteArray();
    }
    // Names are never used twice on one connection: a name forgotten by Clear() may still be
    // prepared on the server.
    entry.name = "kestro_" + QByteArray::number(++m_names);
    // Set before the server has prepared anything, so a caller whose prepare fails must call
    // ForgetName, or later runs would rely on a name that does not exist.
    entry.prepared = true;
    *prepare = true;
    return entry.name;
}

void CStatementCache::ForgetName(const QString& text)
{
    if (Entry* entry = Find(text)) {
        entry->prepared = false;
        entry->name = QByteArrayLiteral("!");
    }
}

void CStatementCache::Clear()
{
    for (const Entry& entry : std::as_const(m_entries))
        for (const auto& [handle, free] : entry.idle)
            free(handle);
    Forget();
    m_entries.clear();
    // Marks handles still on loan as outdated. m_names is left alone, so numbering goes on.
    ++m_generation;
}
