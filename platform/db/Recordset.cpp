#include "Recordset.h"

#include "OdbcReader.h"
#include "PgReader.h"
#include "ServerSentence.h"
#include "SqliteReader.h"
#include "StatementReader.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Skips a quoted literal or bracketed name starting at pos; returns the index after it.
qsizetype SkipQuoted(const QString& s, qsizetype pos)
{
    const QChar open = s[pos];
    const QChar close = open == u'[' ? u']' : open;
    qsizetype j = pos + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

// Splits SQL into top-level tokens: names, bracketed names, literals, punctuation.
QStringList Tokens(const QString& s, qsizetype limit = -1)
{
    QStringList out;
    qsizetype i = 0;
    int depth = 0;
    while (i < s.size() && (limit < 0 || out.size() < limit)) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[') {
            const qsizetype end = SkipQuoted(s, i);
            if (depth == 0)
                out << s.mid(i, end - i);
            i = end;
            continue;
        }
        if (IsNameChar(c) || c == u'#') {
            qsizetype j = i;
            while (j < s.size() && (IsNameChar(s[j]) || s[j] == u'#' || s[j] == u'.' || s[j] == u'-'))
                ++j;
            if (depth == 0)
                out << s.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'(')
            ++depth;
        if (c == u')')
            --depth;
        if (depth == 0 || c == u'(')
            out << QString(c);
        ++i;
    }
    return out;
}

bool Is(const QString& token, const char* word)
{
    return token.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
}

bool IsClauseWord(const QString& t)
{
    for (const char* w : {"WHERE", "ORDER", "GROUP", "HAVING", "UNION", "INNER", "LEFT", "RIGHT", "JOIN", "FULL", "CROSS",
                          "OUTER", "ON", "LIMIT"})
        if (Is(t, w))
            return true;
    return false;
}

bool IsJoinWord(const QString& t)
{
    for (const char* w : {"INNER", "LEFT", "RIGHT", "JOIN", "FULL", "CROSS", "OUTER", "NATURAL"})
        if (Is(t, w))
            return true;
    return false;
}

// A table reference starting at tokens[at]: the table, and what names it in the statement
// (an alias when one follows). False when the FROM list names more than one table.
bool SingleTable(const QStringList& t, qsizetype at, QString& table, QString& ref)
{
    if (at >= t.size() || t[at] == QLatin1StringView("("))
        return false;
    table = t[at];
    ref = table;
    qsizetype next = at + 1;
    if (next < t.size() && Is(t[next], "AS"))
        ++next;
    if (next < t.size() && !IsClauseWord(t[next]) && t[next] != QLatin1StringView(",") && t[next] != QLatin1StringView(";")) {
        ref = t[next];
        ++next;
    }
    if (next < t.size() && (t[next] == QLatin1StringView(",") || IsJoinWord(t[next])))
        return false;
    return true;
}

QString BareColumn(const QString& bound)
{
    // "[e-jobs].[position]" is written as "[position]".
    qsizetype dot = -1;
    int depth = 0;
    for (qsizetype i = 0; i < bound.size(); ++i) {
        if (bound[i] == u'[')
            ++depth;
        else if (bound[i] == u']')
            --depth;
        else if (bound[i] == u'.' && depth == 0)
            dot = i;
    }
    return dot < 0 ? bound : bound.mid(dot + 1);
}

QVariant NullOf(QMetaType::Type type)
{
    return QVariant(QMetaType(type));
}

// The cells of a held row, one after another: a tag, then for numbers their 8 bytes and for
// text and bytes a length (7 bits a byte) and the bytes themselves (text as UTF-8).
enum class CellTag : char { Null, Int, Real, False, True, Text, Bytes };

class CRowPacker {
public:
    // Packs into `buffer`, kept (with its room) for the next row: the cells are written in place,
    // the buffer growing only when a row is longer than any before it.
    explicit CRowPacker(QByteArray& buffer) : m_buf(buffer)
    {
        // Room for a wide row (the employee's 120-odd columns) from the start.
        if (m_buf.size() < 4096)
            m_buf.resize(4096);
    }
    const char* Data() const { return m_buf.constData(); }
    qsizetype Size() const { return m_used; }
    void Null()
    {
        *Room(1) = char(CellTag::Null);
        ++m_used;
    }
    void Int(qint64 v) { Fixed(CellTag::Int, &v); }
    void Real(double v) { Fixed(CellTag::Real, &v); }
    void Bool(bool v)
    {
        *Room(1) = char(v ? CellTag::True : CellTag::False);
        ++m_used;
    }
    void Text(const char* p, qsizetype n) { Sized(CellTag::Text, p, n); }
    void Text(const QString& v)
    {
        const QByteArray utf8 = v.toUtf8();
        Text(utf8.constData(), utf8.size());
    }
    void Bytes(const QByteArray& v) { Sized(CellTag::Bytes, v.constData(), v.size()); }
    void Variant(const QVariant& v)
    {
        if (v.isNull())
            return Null();
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            return Bool(v.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return Int(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return Real(v.toDouble());
        case QMetaType::QByteArray:
            return Bytes(v.toByteArray());
        default:
            return Text(v.toString());
        }
    }

private:
    // Room for n more bytes at the end of what is packed.
    char* Room(qsizetype n)
    {
        if (m_used + n > m_buf.size())
            m_buf.resize(qMax(2 * m_buf.size(), m_used + n));
        return m_buf.data() + m_used;
    }
    template <class T>
    void Fixed(CellTag tag, const T* v)
    {
        char* at = Room(1 + sizeof(T));
        *at = char(tag);
        memcpy(at + 1, v, sizeof(T));
        m_used += 1 + sizeof(T);
    }
    void Sized(CellTag tag, const char* p, qsizetype n)
    {
        // A tag, the length 7 bits a byte (at most 10 bytes), the bytes.
        char* const start = Room(1 + 10 + n);
        char* at = start;
        *at++ = char(tag);
        auto length = static_cast<quint64>(n);
        do {
            const char low = char(length & 0x7F);
            length >>= 7;
            *at++ = length ? char(low | 0x80) : low;
        } while (length);
        if (n > 0)
            memcpy(at, p, static_cast<std::size_t>(n));
        m_used += (at - start) + n;
    }
    QByteArray& m_buf;
    qsizetype m_used = 0;
};

// Reads the cells of a held row in order.
class CRowCells {
public:
    CRowCells(const char* cells, qsizetype size) : m_p(cells), m_end(cells + size) { }

    // Steps onto the next cell; false past the last.
    bool Next()
    {
        if (m_p >= m_end)
            return false;
        m_tag = CellTag(*m_p++);
        switch (m_tag) {
        case CellTag::Int:
        case CellTag::Real:
            m_data = m_p;
            m_size = 8;
            break;
        case CellTag::Text:
        case CellTag::Bytes: {
            quint64 length = 0;
            int shift = 0;
            char c = 0;
            do {
                c = *m_p++;
                length |= quint64(c & 0x7F) << shift;
                shift += 7;
            } while (c & 0x80);
            m_data = m_p;
            m_size = static_cast<qsizetype>(length);
            break;
        }
        default:
            m_data = m_p;
            m_size = 0;
            break;
        }
        m_p = m_data + m_size;
        return true;
    }

    CellTag Tag() const { return m_tag; }
    bool IsNull() const { return m_tag == CellTag::Null; }
    qint64 Int() const
    {
        switch (m_tag) {
        case CellTag::Int: {
            qint64 v;
            memcpy(&v, m_data, sizeof v);
            return v;
        }
        case CellTag::Real:
            return static_cast<qint64>(Real());
        case CellTag::True:
            return 1;
        case CellTag::Text:
            return RowText::ToInt64(m_data, m_size);
        default:
            return 0;
        }
    }
    double Real() const
    {
        switch (m_tag) {
        case CellTag::Real: {
            double v;
            memcpy(&v, m_data, sizeof v);
            return v;
        }
        case CellTag::Int:
        case CellTag::True:
        case CellTag::False:
            return static_cast<double>(Int());
        case CellTag::Text:
            return RowText::ToDouble(m_data, m_size);
        default:
            return 0;
        }
    }
    void Text(QString& out) const
    {
        switch (m_tag) {
        case CellTag::Text:
        case CellTag::Bytes:
            RowText::Decode(m_data, m_size, out);
            break;
        case CellTag::Null:
            out.clear();
            break;
        default:
            out = Value().toString();
            break;
        }
    }
    void Date(QString& out) const
    {
        if (m_tag == CellTag::Text)
            RowText::Date(m_data, m_size, out);
        else if (m_tag == CellTag::Null)
            out.clear();
        else
            out = DbDate::ToMember(Value().toString());
    }
    QByteArray Bytes() const
    {
        if (m_tag == CellTag::Text || m_tag == CellTag::Bytes)
            return QByteArray(m_data, m_size);
        return m_tag == CellTag::Null ? QByteArray() : Value().toByteArray();
    }
    QVariant Value() const
    {
        switch (m_tag) {
        case CellTag::Null:
            return QVariant();
        case CellTag::Int:
            return QVariant(Int());
        case CellTag::Real:
            return QVariant(Real());
        case CellTag::False:
            return QVariant(false);
        case CellTag::True:
            return QVariant(true);
        case CellTag::Text:
            return QVariant(QString::fromUtf8(m_data, m_size));
        case CellTag::Bytes:
            return QVariant(QByteArray(m_data, m_size));
        }
        return QVariant();
    }

private:
    const char* m_p;
    const char* m_end;
    const char* m_data = nullptr;
    qsizetype m_size = 0;
    CellTag m_tag = CellTag::Null;
};

// The buffer rows are packed in before they are kept, one per thread and kept between sets:
// a row-sized buffer got for each open cost more than reading a short row (a large request
// makes the allocator sweep its lists of small freed blocks). A buffer a very wide row grew
// is let go again.
QByteArray& PackingBuffer()
{
    thread_local QByteArray buffer;
    return buffer;
}

void ReleaseLargePackingBuffer()
{
    constexpr qsizetype kLargestKept = 64 << 10;
    QByteArray& buffer = PackingBuffer();
    if (buffer.size() > kLargestKept)
        buffer = QByteArray();
}

// The first block of a row store, given back when its set is closed or requeried and taken by
// the next set opened on the thread, for the reason above: most sets hold one row or a few.
constexpr qsizetype kSpareBlockSize = 4 << 10;
constexpr int kMaxSpareBlocks = 16;

// Trivially destroyed, so that it can still be asked once the thread's spare blocks are gone
// (a set destroyed after them frees its block itself).
thread_local bool t_spareBlocksGone = false;

struct SpareBlocks {
    std::unique_ptr<char[]> blocks[kMaxSpareBlocks];
    int count = 0;
    ~SpareBlocks() { t_spareBlocksGone = true; }
};

SpareBlocks* Spares()
{
    if (t_spareBlocksGone)
        return nullptr;
    thread_local SpareBlocks spares;
    return &spares;
}

std::unique_ptr<char[]> TakeSpareBlock()
{
    SpareBlocks* spares = Spares();
    if (spares && spares->count > 0)
        return std::move(spares->blocks[--spares->count]);
    return std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(kSpareBlockSize));
}

void GiveSpareBlock(std::unique_ptr<char[]> block)
{
    SpareBlocks* spares = Spares();
    if (spares && spares->count < kMaxSpareBlocks)
        spares->blocks[spares->count++] = std::move(block);
}

// Whether the thread's spare lists of first-row cells are gone (see CRecordset::FirstRow).
thread_local bool t_spareCellsGone = false;

// Sets a member from a held cell of its kind; true when the cell is NULL.
bool LoadCell(FieldKind kind, void* member, const CRowCells& cell)
{
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::LongText:
        cell.Text(*static_cast<QString*>(member));
        break;
    case FieldKind::Date:
        cell.Date(*static_cast<QString*>(member));
        break;
    case FieldKind::Long:
        *static_cast<long*>(member) = static_cast<long>(cell.Int());
        break;
    case FieldKind::Int:
        *static_cast<int*>(member) = static_cast<int>(cell.Int());
        break;
    case FieldKind::Double:
        *static_cast<double*>(member) = cell.Real();
        break;
    case FieldKind::Bool:
        *static_cast<bool*>(member) = cell.Int() != 0;
        break;
    case FieldKind::Binary:
        *static_cast<QByteArray*>(member) = cell.Bytes();
        break;
    }
    return cell.IsNull();
}

} // namespace

struct CRecordset::Plan {
    std::vector<BoundName> names;
    QString sql;
    QString translated; // the statement in the connection's dialect, once a reader has run it
    QString table;
    QString tableRef;
    int offset = 0;
    std::shared_ptr<const std::vector<CColumnInfo>> columns; // as the first run described them
    // The members' places in the set, when the class's binding is fixed (FixedBindingSize).
    std::shared_ptr<const FieldList> fixedFields;
    // The connection and the state of its schema the plan holds for: a statement that changes
    // the schema clears the connection's kept statements, and with them every plan.
    std::weak_ptr<CStatementCache> connection;
    quint64 generation = 0;
    // What it is kept under.
    const std::type_info* type = nullptr;
    QString text;
    QString filter;
    QString sort;
    unsigned flags = 0;
    bool published = false;
};

namespace {

struct PlanKey {
    const std::type_info* type;
    QString text;
    QString filter;
    QString sort;
    unsigned flags;
    bool operator==(const PlanKey& other) const
    {
        return *type == *other.type && flags == other.flags && text == other.text && filter == other.filter && sort == other.sort;
    }
};

size_t qHash(const PlanKey& key, size_t seed = 0)
{
    // The class by the address of its name, not by hashing the name at every open. Two copies
    // of one class's name (in two shared libraries) would cost only a second plan.
    return qHashMulti(seed, static_cast<const void*>(key.type->name()), key.text, key.filter, key.sort, key.flags);
}

// The plans kept, on the thread whose connections they serve; past this many keys they all go.
constexpr qsizetype kMaxPlanKeys = 512;
using PlanList = std::vector<std::shared_ptr<CRecordset::Plan>>;
QHash<PlanKey, PlanList>& Plans()
{
    thread_local QHash<PlanKey, PlanList> plans;
    return plans;
}

// The plans found last on the thread, looked at before the kept plans are: the same set opened
// again and again (the next employee) finds its plan without hashing its texts. Each is also in
// Plans(): they are let go whenever a plan is kept or the kept plans are let go.
struct RecentPlans {
    std::shared_ptr<CRecordset::Plan> plans[4];
    int next = 0;
    void Forget()
    {
        for (std::shared_ptr<CRecordset::Plan>& plan : plans)
            plan.reset();
    }
};

RecentPlans& Recent()
{
    thread_local RecentPlans recent;
    return recent;
}

bool SameConnection(const std::weak_ptr<CStatementCache>& kept, const std::shared_ptr<CStatementCache>& connection)
{
    return !kept.owner_before(connection) && !connection.owner_before(kept);
}

// Whether a column bound now has the name bound before: compared without a copy, and for the
// names that are held as UTF-16 (the declared ones) without a conversion.
bool SameName(QAnyStringView column, const QString& name)
{
    return column.visit([&name](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return view.size() == name.size()
                && std::memcmp(view.data(), name.constData(), static_cast<std::size_t>(view.size()) * sizeof(QChar)) == 0;
        else
            return QAnyStringView::equal(view, name);
    });
}

// A table or column name without its brackets.
QString Unbracketed(const QString& name)
{
    return name.startsWith(u'[') && name.endsWith(u']') ? name.mid(1, name.size() - 2) : name;
}

// A column that tells a stored row from another, and whether it holds whole numbers (its
// declared type gives it SQLite's integer affinity).
struct IdentifyingColumn {
    QString name;
    bool whole = false;
};

// The columns that tell a stored row of `table` from another, as SQLite describes the table:
// those of its declared primary key, or where it declares none, those its indexes name (what
// its rows are found by: the owner and the codes). Kept per connection and table until a
// statement changes the connection's schema.
const std::vector<IdentifyingColumn>& IdentifyingColumns(CDatabase& db, const QString& table)
{
    struct Kept {
        std::weak_ptr<CStatementCache> connection;
        quint64 generation = 0;
        std::vector<IdentifyingColumn> columns;
    };
    thread_local QHash<QPair<const void*, QString>, Kept> kept;
    const std::shared_ptr<CStatementCache>& connection = db.Statements();
    const QString bare = Unbracketed(table);
    const QPair<const void*, QString> key{connection.get(), bare.toLower()};
    const auto found = kept.constFind(key);
    if (found != kept.constEnd() && SameConnection(found->connection, connection)
        && found->generation == connection->Generation())
        return found->columns;
    std::vector<IdentifyingColumn> columns;
    const auto read = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q = db.Prepare(sql);
        db.Exec(q, values);
        while (q.next())
            columns.push_back({q.value(0).toString(), q.value(1).toString().contains(u"INT", Qt::CaseInsensitive)});
    };
    read(QStringLiteral("SELECT name, type FROM pragma_table_info(?) WHERE pk > 0"), {bare});
    if (columns.empty())
        read(QStringLiteral("SELECT DISTINCT c.name, t.type FROM pragma_index_list(?) AS i, pragma_index_info(i.name) AS c, "
                            "pragma_table_info(?) AS t WHERE t.name = c.name"),
             {bare, bare});
    if (kept.size() >= 1024)
        kept.clear();
    return kept.insert(key, Kept{connection, connection->Generation(), std::move(columns)})->columns;
}

// On SQLite a row id is given again once the highest row is deleted, so the row an old set
// finds by its row id may be another that took it meanwhile. The condition (to follow the row
// id's) that the row is still the one read: that its identifying columns hold the values the
// set read. Read, not as edited: a set may change its own row's key. Other columns another
// user may have changed meanwhile, as on every backend. `read` holds the set's bound values,
// `bound` its bound names (written name and kind). Not asked: a column the set does not read,
// a date read as empty (the zero date and an empty text read alike), a whole number read from
// text, flags (a stored TRUE may be any number but 0), fractions and pictures. Empty on
// PostgreSQL, whose row identity is never given twice.
template <class BoundNames>
QString RowStillHeld(CDatabase& db, const QString& table, const BoundNames& bound, const std::vector<QVariant>& read,
                     QVariantList& values)
{
    if (db.Dialect().Backend() != SqlBackend::SQLite)
        return QString();
    const std::vector<IdentifyingColumn>& identifying = IdentifyingColumns(db, table);
    QString condition;
    for (std::size_t i = 0; i < bound.size() && i < read.size(); ++i) {
        const FieldKind kind = bound[i].kind;
        const QString name = Unbracketed(bound[i].writeName);
        const auto column = std::find_if(identifying.begin(), identifying.end(), [&name](const IdentifyingColumn& c) {
            return c.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (column == identifying.end() || kind == FieldKind::Bool || kind == FieldKind::Double || kind == FieldKind::Binary)
            continue;
        // A whole number read from a column of text has lost what was not a number.
        if ((kind == FieldKind::Long || kind == FieldKind::Int) && !column->whole)
            continue;
        const QVariant& value = read[i];
        if (kind == FieldKind::Date && !value.isNull()) {
            // Held as stored or in the members' form: compared as a moment.
            if (value.toString().isEmpty())
                continue;
            condition += QStringLiteral(" AND datetime(%1) IS datetime(?)").arg(bound[i].writeName);
            values << value.toString();
        } else {
            condition += QStringLiteral(" AND %1 IS ?").arg(bound[i].writeName);
            values << value;
        }
    }
    return condition;
}

} // namespace

void CFieldExchange::Bind(QAnyStringView column, FieldKind kind, void* member, int maxLength)
{
    m_set->BindField(column, kind, member, maxLength);
}

void CRecordset::BindField(QAnyStringView column, FieldKind kind, void* member, int maxLength)
{
    const std::size_t index = m_ownFields.size();
    m_ownFields.push_back(Field{reinterpret_cast<std::intptr_t>(member), kind, maxLength});
    if (m_bindMatching) {
        const std::vector<BoundName>& expected = m_bindCandidate->names;
        if (index < expected.size() && expected[index].kind == kind && SameName(column, expected[index].name))
            return;
        // From here on the set binds other columns than the kept plan names.
        m_bindMatching = false;
        m_boundNames.assign(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(std::min(index, expected.size())));
    }
    BoundName name{column.toString(), QString(), kind};
    name.writeName = BareColumn(name.name);
    m_boundNames.push_back(std::move(name));
}

std::shared_ptr<CRecordset::Plan> CRecordset::FindPlan(const CRecordset& set)
{
    const std::shared_ptr<CStatementCache>& connection = set.m_pDatabase->Statements();
    const std::type_info& type = typeid(set);
    const unsigned flags = set.PlanFlags();
    const auto fits = [&](const Plan& plan) {
        return SameConnection(plan.connection, connection) && plan.generation == connection->Generation();
    };
    RecentPlans& recent = Recent();
    for (const std::shared_ptr<Plan>& plan : recent.plans) {
        if (plan && *plan->type == type && plan->flags == flags && SameHeldText(plan->text, set.m_baseText)
            && SameHeldText(plan->filter, set.m_strFilter) && SameHeldText(plan->sort, set.m_strSort) && fits(*plan))
            return plan;
    }
    const auto found = Plans().constFind(PlanKey{&type, set.m_baseText, set.m_strFilter, set.m_strSort, flags});
    if (found == Plans().constEnd())
        return nullptr;
    for (const std::shared_ptr<Plan>& plan : *found) {
        if (fits(*plan)) {
            recent.plans[recent.next] = plan;
            recent.next = (recent.next + 1) % static_cast<int>(std::size(recent.plans));
            return plan;
        }
    }
    return nullptr;
}

unsigned CRecordset::PlanFlags() const
{
    const bool wantsUpdates = m_openType != forwardOnly && !(m_options & readOnly);
    return (wantsUpdates ? 1u : 0u) | ((m_options & appendOnly) ? 2u : 0u);
}

bool CRecordset::PlanFits(const Plan& plan) const
{
    const std::shared_ptr<CStatementCache>& connection = m_pDatabase->Statements();
    return SameConnection(plan.connection, connection) && plan.generation == connection->Generation() && plan.flags == PlanFlags()
        && plan.text == m_baseText && plan.filter == m_strFilter && plan.sort == m_strSort;
}

std::shared_ptr<CRecordset::Plan> CRecordset::NewPlan(std::vector<BoundName> names) const
{
    auto plan = std::make_shared<Plan>();
    plan->names = std::move(names);
    const std::shared_ptr<CStatementCache>& connection = m_pDatabase->Statements();
    plan->connection = connection;
    plan->generation = connection->Generation();
    plan->type = &typeid(*this);
    plan->text = m_baseText;
    plan->filter = m_strFilter;
    plan->sort = m_strSort;
    plan->flags = PlanFlags();
    plan->fixedFields = FixedBinding();
    BuildStatement(*plan);
    return plan;
}

std::shared_ptr<const CRecordset::FieldList> CRecordset::FixedBinding() const
{
    if (m_fixedFields)
        return m_fixedFields;
    const std::size_t size = FixedBindingSize();
    if (size == 0 || m_ownFields.empty())
        return nullptr;
    // Every member must lie in the set itself, for the places to hold in every set of the class.
    const auto start = reinterpret_cast<std::intptr_t>(dynamic_cast<const void*>(this));
    const auto end = start + static_cast<std::intptr_t>(size);
    const auto self = reinterpret_cast<std::intptr_t>(this);
    auto fixed = std::make_shared<FieldList>(m_ownFields);
    for (Field& f : *fixed) {
        if (f.where < start || f.where >= end)
            return nullptr;
        f.where -= self;
    }
    return fixed;
}

void CRecordset::UseFields(std::shared_ptr<const FieldList> fixed)
{
    m_fixedFields = std::move(fixed);
    m_fields = m_fixedFields ? std::span<const Field>(*m_fixedFields) : std::span<const Field>(m_ownFields);
    m_memberBase = m_fixedFields ? reinterpret_cast<std::intptr_t>(this) : 0;
    m_null.assign(m_fields.size(), 0);
}

void CRecordset::ChoosePlan(std::shared_ptr<Plan> candidate)
{
    m_bindCandidate = nullptr;
    if (candidate && m_bindMatching && m_ownFields.size() == candidate->names.size()) {
        UsePlan(std::move(candidate));
        return;
    }
    if (candidate && m_bindMatching)
        m_boundNames.assign(candidate->names.begin(), candidate->names.begin() + static_cast<std::ptrdiff_t>(m_ownFields.size()));
    m_bindMatching = false;
    std::vector<BoundName> names = std::move(m_boundNames);
    m_boundNames = {};
    UsePlan(NewPlan(std::move(names)));
}

void CRecordset::UsePlan(std::shared_ptr<Plan> plan)
{
    m_plan = std::move(plan);
    m_sql = m_plan->sql;
    m_table = m_plan->table;
    m_tableRef = m_plan->tableRef;
    m_offset = m_plan->offset;
}

void CRecordset::PublishPlan()
{
    if (m_plan->published)
        return;
    QHash<PlanKey, PlanList>& plans = Plans();
    // The recent plans are a plan this one replaces, or would be found after the kept ones go.
    Recent().Forget();
    if (plans.size() >= kMaxPlanKeys)
        plans.clear();
    PlanList& list = plans[PlanKey{m_plan->type, m_plan->text, m_plan->filter, m_plan->sort, m_plan->flags}];
    // One plan per connection: the one it replaces holds for an older schema.
    const std::shared_ptr<CStatementCache>& connection = m_pDatabase->Statements();
    std::erase_if(list, [&connection](const std::shared_ptr<Plan>& kept) {
        return kept->connection.expired() || SameConnection(kept->connection, connection);
    });
    list.push_back(m_plan);
    m_plan->published = true;
}

const std::vector<CColumnInfo>& CRecordset::GetColumnInfo() const
{
    static const std::vector<CColumnInfo> none;
    return m_columns ? *m_columns : none;
}

void RFX_Text(CFieldExchange* pFX, QAnyStringView column, QString& value, int maxLength)
{
    pFX->Bind(column, FieldKind::Text, &value, maxLength);
}
// clang-format off
void RFX_Long(CFieldExchange* pFX, QAnyStringView column, long& value) { pFX->Bind(column, FieldKind::Long, &value); }
void RFX_Int(CFieldExchange* pFX, QAnyStringView column, int& value) { pFX->Bind(column, FieldKind::Int, &value); }
void RFX_Double(CFieldExchange* pFX, QAnyStringView column, double& value) { pFX->Bind(column, FieldKind::Double, &value); }
void RFX_Bool(CFieldExchange* pFX, QAnyStringView column, bool& value) { pFX->Bind(column, FieldKind::Bool, &value); }
// clang-format on
void RFX_LongBinary(CFieldExchange* pFX, QAnyStringView column, QByteArray& value)
{
    pFX->Bind(column, FieldKind::Binary, &value);
}

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database)
{
}

CRecordset::~CRecordset()
{
    ReleaseNative();
}

bool CRecordset::Open(unsigned openType, const QString& sql, unsigned options)
{
    if (m_open)
        Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw CDBException(QStringLiteral("The database is not open."));
    m_openType = openType == useDefaultType ? m_nDefaultType : openType;
    m_options = options;
    const QString given = sql.trimmed();
    m_baseText = given.isEmpty() ? GetDefaultSQL() : given;
    m_ownFields.clear();
    m_boundNames.clear();
    UseFields(nullptr);
    // A set of the same class opened before on the connection with the same text binds the
    // same columns (as good as always): its statement is not built nor described again.
    std::shared_ptr<Plan> candidate = FindPlan(*this);
    if (candidate && candidate->fixedFields && FixedBindingSize() > 0) {
        // The class binds the same members every time: they were bound at the plan's first open.
        UsePlan(std::move(candidate));
        UseFields(m_plan->fixedFields);
    } else {
        if (candidate)
            m_ownFields.reserve(candidate->names.size());
        m_bindCandidate = candidate.get();
        m_bindMatching = candidate != nullptr;
        CFieldExchange fx(this);
        try {
            BindColumns(&fx);
        } catch (...) {
            m_bindCandidate = nullptr;
            m_bindMatching = false;
            throw;
        }
        ChoosePlan(std::move(candidate));
        UseFields(nullptr);
    }
    m_nFields = static_cast<int>(m_fields.size());
    Execute();
    PublishPlan();
    m_open = true;
    return true;
}

void CRecordset::BuildStatement(Plan& plan) const
{
    const QString& text = plan.text;
    const QStringList head = Tokens(text, 4);
    const bool isSelect = !head.isEmpty() && Is(head.first(), "SELECT");
    const bool wantsUpdates = (plan.flags & 1u) != 0;
    plan.table.clear();
    plan.tableRef.clear();
    plan.offset = 0;

    QString columns;
    for (const BoundName& f : plan.names) {
        if (!columns.isEmpty())
            columns += QLatin1StringView(", ");
        columns += f.name;
    }

    QString statement;
    if (isSelect) {
        statement = text;
        if (wantsUpdates) {
            const QStringList t = Tokens(text);
            const bool plain = t.size() > 1 && !Is(t[1], "DISTINCT") && !t.contains(QStringLiteral("GROUP"), Qt::CaseInsensitive)
                && !t.contains(QStringLiteral("UNION"), Qt::CaseInsensitive);
            const qsizetype from =
                t.indexOf(QRegularExpression(QStringLiteral("^FROM$"), QRegularExpression::CaseInsensitiveOption));
            bool aggregate = false;
            for (qsizetype i = 1; i < from && i + 1 < t.size(); ++i) {
                if (t[i + 1] == QLatin1StringView("(")
                    && (Is(t[i], "COUNT") || Is(t[i], "MAX") || Is(t[i], "MIN") || Is(t[i], "SUM") || Is(t[i], "AVG")))
                    aggregate = true;
            }
            if (plain && !aggregate && from > 0 && SingleTable(t, from + 1, plan.table, plan.tableRef)) {
                const qsizetype afterSelect =
                    text.indexOf(QRegularExpression(QStringLiteral("\\bSELECT\\b"), QRegularExpression::CaseInsensitiveOption))
                    + 6;
                statement = text.left(afterSelect) + u' ' + plan.tableRef + u'.' + m_pDatabase->Dialect().RowIdColumn() + u','
                    + text.mid(afterSelect);
                plan.offset = 1;
            } else {
                plan.table.clear();
            }
        }
    } else {
        const QStringList t = Tokens(text);
        QString rowId;
        if (wantsUpdates && SingleTable(t, 0, plan.table, plan.tableRef)) {
            rowId = plan.tableRef + u'.' + m_pDatabase->Dialect().RowIdColumn() + QLatin1StringView(", ");
            plan.offset = 1;
        } else {
            plan.table.clear();
        }
        statement = QLatin1StringView("SELECT ") + rowId + (columns.isEmpty() ? QStringLiteral("*") : columns)
            + QLatin1StringView(" FROM ") + text;
    }
    if (!plan.filter.isEmpty())
        statement += QLatin1StringView(" WHERE ") + plan.filter;
    if (!plan.sort.isEmpty())
        statement += QLatin1StringView(" ORDER BY ") + plan.sort;
    // The statement still describes the columns and names the table the rows are added to.
    if (plan.flags & 2u)
        statement += QLatin1StringView(" LIMIT 0");
    plan.sql = statement;
}

void CRecordset::Execute()
{
    // The first row's copies go first, so that reading into the members finds their texts
    // shared with nothing and reuses them.
    m_first.Clear();
    m_rows.clear();
    m_store.Clear();
    m_columns.reset();
    m_stream.reset();
    ReleaseNative();
    m_streaming = false;
    m_pos = -1;
    m_streamCount = 0;
    m_editMode = EditMode::None;

    // Rows are read through the backend's own client library where there is one.
    if (std::unique_ptr<CRowReader> reader = OpenNativeReader()) {
        const int width = reader->ColumnCount();
        if (!UseDescribedColumns(width)) {
            auto columns = std::make_shared<std::vector<CColumnInfo>>();
            for (int i = m_offset; i < width; ++i)
                columns->push_back(CColumnInfo{reader->ColumnName(i), reader->ColumnType(i), -1, -1, true});
            KeepDescription(std::move(columns));
        }
        if (m_openType == forwardOnly) {
            m_native = std::move(reader);
            if (m_pDatabase->Clients().pg)
                m_pDatabase->SetStreamingReader(m_native.get());
            m_streaming = true;
            m_streamEOF = false;
            FetchNextNative();
            return;
        }
        // The first row is read into the members as it is held.
        ReadAllNative(*reader);
        m_pos = 0;
        return;
    }

    QSqlQuery query = m_pDatabase->Prepare(m_sql, true);
    m_pDatabase->Exec(query, m_params);

    const QSqlRecord record = query.record();
    if (!UseDescribedColumns(record.count())) {
        auto columns = std::make_shared<std::vector<CColumnInfo>>();
        for (int i = m_offset; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            columns->push_back(CColumnInfo{field.name(), field.metaType(), field.length(), field.precision(),
                                           field.requiredStatus() != QSqlField::Required});
        }
        KeepDescription(std::move(columns));
    }

    if (m_openType == forwardOnly) {
        m_stream.emplace(std::move(query));
        m_streaming = true;
        m_streamEOF = false;
        FetchNextStreamed();
        return;
    }
    const int width = record.count();
    std::vector<QVariant> values(width);
    while (query.next()) {
        for (int i = 0; i < width; ++i)
            values[i] = query.value(i);
        m_rows.push_back(PackRow(values));
    }
    m_pos = 0;
    LoadCurrent();
}

std::unique_ptr<CRowReader> CRecordset::OpenNativeReader()
{
    if (m_plan->translated.isNull())
        m_plan->translated = m_pDatabase->Translate(m_sql);
    return OpenTranslatedClientReader(*m_pDatabase, m_plan->translated, m_params, m_resultSize);
}

bool CRecordset::UseDescribedColumns(int width)
{
    // The same statement on the same connection and schema has the same columns; a count that
    // differs means the table was changed from elsewhere, and the result is described anew.
    if (!m_plan->columns || static_cast<int>(m_plan->columns->size()) != width - m_offset)
        return false;
    m_columns = m_plan->columns;
    return true;
}

void CRecordset::KeepDescription(std::shared_ptr<const std::vector<CColumnInfo>> columns)
{
    m_columns = std::move(columns);
    // What the first run described is kept with the plan; a plan another set already uses is
    // not changed under it.
    if (!m_plan->published) {
        m_plan->columns = m_columns;
        NameWrittenColumns();
    }
}

void CRecordset::NameWrittenColumns()
{
    // A whole SELECT is bound by position: its own column names are the ones to write.
    if (m_offset == 1 && Is(Tokens(m_baseText, 1).value(0), "SELECT")) {
        for (std::size_t i = 0; i < m_plan->names.size() && i < m_columns->size(); ++i)
            m_plan->names[i].writeName = u'[' + (*m_columns)[i].m_strName + u']';
    }
}

void CRecordset::ReadAllNative(CRowReader& reader)
{
    // Each cell is taken as its member will want it (text as the library holds it, numbers
    // converted once), so that moving to a row later only decodes what it holds. The first row
    // is read straight into the members and held as read, packed only when a held row is wanted;
    // a result with cells no member takes has it packed, its members set in the same pass.
    const int width = reader.ColumnCount();
    const int bound = qMin(static_cast<int>(m_fields.size()), width - m_offset);
    QString scratch;
    QByteArray& buffer = PackingBuffer();
    bool first = true;
    // The row identity (SQLite's rowid, the identity column elsewhere) has one type for the
    // whole result: once one row's is a whole number, every row's is taken as one, without
    // going through a variant.
    bool wholeIdentity = false;
    const auto isWhole = [](const QVariant& v) { return v.metaType().id() == QMetaType::LongLong; };
    // A reader is not asked for a row again once it has said there is none.
    bool more = reader.Next();
    if (more && CanHoldFirstRow(width)) {
        m_first.Start(m_fields.size());
        ReadMembers(reader, &m_first);
        QVariant identity = m_offset == 0 || reader.IsNull(0) ? QVariant() : reader.Value(0);
        wholeIdentity = isWhole(identity);
        m_first.Finish(std::move(identity));
        m_rows.push_back(Row{});
        first = false;
        more = reader.Next();
    }
    for (; more; more = reader.Next()) {
        CRowPacker row(buffer);
        for (int column = 0; column < width; ++column) {
            const int field = column - m_offset;
            if (field < 0 && wholeIdentity) {
                qint64 identity = 0;
                if (reader.Int64UnlessNull(column, identity))
                    row.Int(identity);
                else
                    row.Null();
                continue;
            }
            if (field < 0 || field >= bound) {
                if (reader.IsNull(column)) {
                    row.Null();
                } else {
                    const QVariant value = reader.Value(column);
                    wholeIdentity = wholeIdentity || (field < 0 && isWhole(value));
                    row.Variant(value);
                }
                continue;
            }
            const qsizetype at = row.Size();
            const FieldKind kind = m_fields[field].kind;
            switch (kind) {
            case FieldKind::Text:
            case FieldKind::LongText:
            case FieldKind::Date: {
                // Text the library holds is not NULL: only other cells are asked.
                const char* text = nullptr;
                qsizetype length = 0;
                if (reader.RawText(column, &text, &length)) {
                    row.Text(text, length);
                } else if (reader.IsNull(column)) {
                    row.Null();
                } else if (kind == FieldKind::Date) {
                    reader.Date(column, scratch);
                    row.Text(scratch);
                } else {
                    reader.Text(column, scratch);
                    row.Text(scratch);
                }
                break;
            }
            case FieldKind::Long:
            case FieldKind::Int:
            case FieldKind::Bool: {
                qint64 whole = 0;
                if (!reader.Int64UnlessNull(column, whole))
                    row.Null();
                else if (kind == FieldKind::Bool)
                    row.Bool(whole != 0);
                else
                    row.Int(whole);
                break;
            }
            case FieldKind::Double:
                if (reader.IsNull(column))
                    row.Null();
                else
                    row.Real(reader.Double(column));
                break;
            case FieldKind::Binary:
                if (reader.IsNull(column))
                    row.Null();
                else
                    row.Bytes(reader.Bytes(column));
                break;
            }
            if (first) {
                CRowCells cell(row.Data() + at, row.Size() - at);
                cell.Next();
                m_null[field] = LoadCell(kind, Member(m_fields[field]), cell);
            }
        }
        if (first) {
            for (std::size_t i = static_cast<std::size_t>(qMax(bound, 0)); i < m_fields.size(); ++i)
                AssignMember(i, QVariant());
            first = false;
        }
        m_rows.push_back(Row{m_store.Keep(row.Data(), row.Size()), static_cast<quint32>(row.Size())});
    }
    ReleaseLargePackingBuffer();
}

bool CRecordset::CanHoldFirstRow(int width) const
{
    // Each cell after the row identity is a member's: the members and the identity are the row.
    return m_offset <= 1 && width - m_offset == static_cast<int>(m_fields.size());
}

const CRecordset::Row& CRecordset::HeldRow(qsizetype pos)
{
    Row& row = m_rows[pos];
    if (pos != 0 || !m_first.Held())
        return row;
    CRowPacker packer(PackingBuffer());
    if (m_offset == 1)
        packer.Variant(m_first.Identity());
    for (const ReadCell& cell : m_first.Cells()) {
        switch (CellTag(cell.tag)) {
        case CellTag::Null:
            packer.Null();
            break;
        case CellTag::Int:
            packer.Int(cell.bits);
            break;
        case CellTag::Real:
            packer.Real(std::bit_cast<double>(cell.bits));
            break;
        case CellTag::False:
        case CellTag::True:
            packer.Bool(CellTag(cell.tag) == CellTag::True);
            break;
        case CellTag::Text:
            packer.Text(cell.text);
            break;
        case CellTag::Bytes:
            packer.Bytes(cell.bytes);
            break;
        }
    }
    row.cells = m_store.Keep(packer.Data(), packer.Size());
    row.size = static_cast<quint32>(packer.Size());
    m_first.Clear();
    ReleaseLargePackingBuffer();
    return row;
}

QVariant CRecordset::HeldCell(qsizetype pos, int index) const
{
    if (pos != 0 || !m_first.Held())
        return CellValue(m_rows[pos], index);
    if (index < m_offset)
        return m_first.Identity();
    const std::size_t at = static_cast<std::size_t>(index - m_offset);
    if (at >= m_first.Cells().size())
        return QVariant();
    const ReadCell& cell = m_first.Cells()[at];
    switch (CellTag(cell.tag)) {
    case CellTag::Null:
        return QVariant();
    case CellTag::Int:
        return QVariant(cell.bits);
    case CellTag::Real:
        return QVariant(std::bit_cast<double>(cell.bits));
    case CellTag::False:
        return QVariant(false);
    case CellTag::True:
        return QVariant(true);
    case CellTag::Text:
        return QVariant(cell.text);
    case CellTag::Bytes:
        return QVariant(cell.bytes);
    }
    return QVariant();
}

std::vector<std::vector<CRecordset::ReadCell>>* CRecordset::FirstRow::SpareLists()
{
    // Kept per thread, as the packing buffer is: a list of a wide row's cells got for each open
    // costs more than the open saves by not packing.
    struct Spares {
        std::vector<std::vector<ReadCell>> lists;
        ~Spares() { t_spareCellsGone = true; }
    };
    if (t_spareCellsGone)
        return nullptr;
    thread_local Spares spares;
    return &spares.lists;
}

void CRecordset::FirstRow::Start(std::size_t count)
{
    Clear();
    std::vector<std::vector<ReadCell>>* spares = SpareLists();
    if (m_cells.capacity() == 0 && spares && !spares->empty()) {
        m_cells = std::move(spares->back());
        spares->pop_back();
    }
    m_cells.reserve(count);
}

void CRecordset::FirstRow::Finish(QVariant identity)
{
    m_identity = std::move(identity);
    m_held = true;
}

void CRecordset::FirstRow::Clear()
{
    m_cells.clear();
    m_identity = QVariant();
    m_held = false;
    constexpr std::size_t kMaxSpareLists = 16;
    std::vector<std::vector<ReadCell>>* spares = SpareLists();
    if (m_cells.capacity() > 0 && spares && spares->size() < kMaxSpareLists)
        spares->push_back(std::move(m_cells));
    m_cells = {};
}

CRecordset::Row CRecordset::PackRow(const std::vector<QVariant>& values)
{
    CRowPacker row(PackingBuffer());
    for (const QVariant& v : values)
        row.Variant(v);
    const Row packed{m_store.Keep(row.Data(), row.Size()), static_cast<quint32>(row.Size())};
    ReleaseLargePackingBuffer();
    return packed;
}

const char* CRecordset::RowStore::Keep(const char* cells, qsizetype size)
{
    // Blocks grow from small to large: most sets hold a row or a short list, and a block of
    // the largest size for each of them would cost more to get than to read their rows. The
    // bytes are written before they are read, so a block is not cleared first.
    constexpr qsizetype kLargestBlock = 1 << 20;
    if (m_used + size > m_capacity) {
        if (m_blocks.empty() && size <= kSpareBlockSize) {
            m_capacity = kSpareBlockSize;
            m_blocks.push_back(TakeSpareBlock());
            m_firstIsSpare = true;
        } else {
            m_capacity = qMax(m_blocks.empty() ? kSpareBlockSize : qMin(2 * m_capacity, kLargestBlock), size);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(m_capacity)));
        }
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    memcpy(at, cells, static_cast<std::size_t>(size));
    m_used += size;
    return at;
}

void CRecordset::RowStore::Clear()
{
    if (m_firstIsSpare && !m_blocks.empty())
        GiveSpareBlock(std::move(m_blocks.front()));
    m_blocks.clear();
    m_used = 0;
    m_capacity = 0;
    m_firstIsSpare = false;
}

std::vector<QVariant> CRecordset::UnpackRow(const Row& row)
{
    std::vector<QVariant> values;
    CRowCells cells(row.cells, row.size);
    while (cells.Next())
        values.push_back(cells.Value());
    return values;
}

QVariant CRecordset::CellValue(const Row& row, int index)
{
    CRowCells cells(row.cells, row.size);
    for (int i = 0; cells.Next(); ++i)
        if (i == index)
            return cells.Value();
    return QVariant();
}

void CRecordset::AssignMember(std::size_t index, const QVariant& v)
{
    const Field& f = m_fields[index];
    void* member = Member(f);
    m_null[index] = v.isNull();
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::LongText:
        *static_cast<QString*>(member) = v.toString();
        break;
    case FieldKind::Long:
        *static_cast<long*>(member) = static_cast<long>(v.toLongLong());
        break;
    case FieldKind::Int:
        *static_cast<int*>(member) = v.toInt();
        break;
    case FieldKind::Double:
        *static_cast<double*>(member) = v.toDouble();
        break;
    case FieldKind::Bool:
        *static_cast<bool*>(member) = v.toBool();
        break;
    case FieldKind::Date:
        *static_cast<QString*>(member) = DbDate::ToMember(v.toString());
        break;
    case FieldKind::Binary:
        *static_cast<QByteArray*>(member) = v.toByteArray();
        break;
    }
}

void CRecordset::FetchNextNative()
{
    if (m_streamEOF)
        return;
    if (!m_native->Next()) {
        m_streamEOF = true;
        m_pDatabase->ReleaseStreamingReader(m_native.get());
        ResetMembers();
        return;
    }
    ++m_streamCount;
    ReadMembers(*m_native, nullptr);
}

void CRecordset::ReadMembers(const CRowReader& reader, FirstRow* keep)
{
    const int n = qMin(static_cast<int>(m_fields.size()), static_cast<int>(GetColumnInfo().size()));
    for (int i = 0; i < n; ++i) {
        const Field& f = m_fields[i];
        void* member = Member(f);
        char& isNull = m_null[i];
        const int column = i + m_offset;
        // Text and whole numbers learn whether the cell is NULL as they are read.
        qint64 whole = 0;
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::LongText:
            isNull = !reader.TextUnlessNull(column, *static_cast<QString*>(member));
            break;
        case FieldKind::Long:
            isNull = !reader.Int64UnlessNull(column, whole);
            *static_cast<long*>(member) = static_cast<long>(whole);
            break;
        case FieldKind::Int:
            isNull = !reader.Int64UnlessNull(column, whole);
            *static_cast<int*>(member) = static_cast<int>(whole);
            break;
        case FieldKind::Bool:
            isNull = !reader.Int64UnlessNull(column, whole);
            *static_cast<bool*>(member) = whole != 0;
            break;
        case FieldKind::Double:
            isNull = reader.IsNull(column);
            *static_cast<double*>(member) = reader.Double(column);
            break;
        case FieldKind::Date:
            isNull = reader.IsNull(column);
            if (isNull)
                static_cast<QString*>(member)->clear();
            else
                reader.Date(column, *static_cast<QString*>(member));
            break;
        case FieldKind::Binary:
            isNull = reader.IsNull(column);
            *static_cast<QByteArray*>(member) = reader.Bytes(column);
            break;
        }
        if (!keep)
            continue;
        // The cell as it was read, whatever the caller does to the member before the row is
        // wanted again (whole numbers as read, not as a narrower member holds them).
        ReadCell& cell = keep->Add();
        if (isNull)
            continue;
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::LongText:
        case FieldKind::Date:
            cell.tag = char(CellTag::Text);
            cell.text = *static_cast<const QString*>(member);
            break;
        case FieldKind::Long:
        case FieldKind::Int:
            cell.tag = char(CellTag::Int);
            cell.bits = whole;
            break;
        case FieldKind::Bool:
            cell.tag = char(whole != 0 ? CellTag::True : CellTag::False);
            break;
        case FieldKind::Double:
            cell.tag = char(CellTag::Real);
            std::memcpy(&cell.bits, member, sizeof cell.bits);
            break;
        case FieldKind::Binary:
            cell.tag = char(CellTag::Bytes);
            cell.bytes = *static_cast<const QByteArray*>(member);
            break;
        }
    }
}

void CRecordset::FetchNextStreamed()
{
    // A set read a row at a time goes to the driver at each step: not while the connection is
    // lent to another thread.
    if (m_pDatabase)
        m_pDatabase->WaitIfLent();
    if (m_native) {
        FetchNextNative();
        return;
    }
    if (!m_stream || m_streamEOF)
        return;
    if (!m_stream->next()) {
        m_streamEOF = true;
        ResetMembers();
        return;
    }
    ++m_streamCount;
    const int n = qMin(static_cast<int>(m_fields.size()), static_cast<int>(GetColumnInfo().size()));
    for (int i = 0; i < n; ++i)
        AssignMember(static_cast<std::size_t>(i), m_stream->value(i + m_offset));
}

void CRecordset::LoadFrom(const Row& row)
{
    CRowCells cells(row.cells, row.size);
    for (int i = 0; i < m_offset; ++i)
        cells.Next();
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (!cells.Next()) {
            AssignMember(i, QVariant());
            continue;
        }
        m_null[i] = LoadCell(m_fields[i].kind, Member(m_fields[i]), cells);
    }
}

void CRecordset::ResetMembers()
{
    std::fill(m_null.begin(), m_null.end(), 1);
    for (const Field& f : m_fields) {
        void* member = Member(f);
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::LongText:
        case FieldKind::Date:
            static_cast<QString*>(member)->clear();
            break;
        case FieldKind::Long:
            *static_cast<long*>(member) = 0;
            break;
        case FieldKind::Int:
            *static_cast<int*>(member) = 0;
            break;
        case FieldKind::Double:
            *static_cast<double*>(member) = 0;
            break;
        case FieldKind::Bool:
            *static_cast<bool*>(member) = false;
            break;
        case FieldKind::Binary:
            static_cast<QByteArray*>(member)->clear();
            break;
        }
    }
}

void CRecordset::LoadCurrent()
{
    if (m_pos >= 0 && m_pos < static_cast<qsizetype>(m_rows.size()))
        LoadFrom(HeldRow(m_pos));
}

void CRecordset::ReleaseNative()
{
    if (m_native && m_pDatabase)
        m_pDatabase->ReleaseStreamingReader(m_native.get());
    m_native.reset();
}

void CRecordset::Close()
{
    if (m_streaming && m_pDatabase)
        m_pDatabase->WaitIfLent(); // its statement is freed on the driver
    m_stream.reset();
    ReleaseNative();
    m_streaming = false;
    m_first.Clear();
    m_rows.clear();
    m_store.Clear();
    m_columns.reset();
    m_open = false;
    m_pos = -1;
    m_editMode = EditMode::None;
}

void CRecordset::Requery()
{
    if (!m_open)
        return;
    // A filter or sort changed since the set was opened makes another statement.
    if (!PlanFits(*m_plan)) {
        UsePlan(NewPlan(m_plan->names));
        Execute();
        PublishPlan();
        return;
    }
    Execute();
}

qsizetype CRecordset::FirstLive(qsizetype from, int step) const
{
    qsizetype i = from;
    while (i >= 0 && i < static_cast<qsizetype>(m_rows.size()) && m_rows[i].deleted)
        i += step;
    return i;
}

bool CRecordset::IsBOF() const
{
    if (m_streaming)
        return m_streamCount == 0;
    return m_rows.empty() || m_pos < 0;
}

bool CRecordset::IsEOF() const
{
    if (m_streaming)
        return m_streamEOF;
    return m_rows.empty() || m_pos >= static_cast<qsizetype>(m_rows.size());
}

void CRecordset::MoveNext()
{
    if (m_streaming) {
        FetchNextStreamed();
        return;
    }
    if (m_pos >= static_cast<qsizetype>(m_rows.size()))
        return;
    m_pos = FirstLive(m_pos + 1, 1);
    LoadCurrent();
}

void CRecordset::MovePrev()
{
    if (m_streaming)
        throw CDBException(QStringLiteral("A forward-only record set cannot move back."));
    if (m_pos < 0)
        return;
    m_pos = FirstLive(m_pos - 1, -1);
    LoadCurrent();
}

void CRecordset::MoveFirst()
{
    if (m_streaming) {
        if (m_streamCount > 1)
            throw CDBException(QStringLiteral("A forward-only record set cannot move back."));
        return;
    }
    m_pos = FirstLive(0, 1);
    LoadCurrent();
}

void CRecordset::MoveLast()
{
    if (m_streaming) {
        while (!m_streamEOF)
            FetchNextStreamed();
        return;
    }
    m_pos = FirstLive(static_cast<qsizetype>(m_rows.size()) - 1, -1);
    if (m_pos < 0 && !m_rows.empty())
        m_pos = static_cast<qsizetype>(m_rows.size());
    LoadCurrent();
}

long CRecordset::GetRecordCount() const
{
    if (m_streaming)
        return m_streamCount;
    return static_cast<long>(m_rows.size());
}

bool CRecordset::IsDeleted() const
{
    return !m_streaming && m_pos >= 0 && m_pos < static_cast<qsizetype>(m_rows.size()) && m_rows[m_pos].deleted;
}

bool CRecordset::CanUpdate() const
{
    return m_open && m_offset == 1 && !m_table.isEmpty();
}

void CRecordset::RequireUpdatable() const
{
    if (!m_open)
        throw CDBException(QStringLiteral("The record set is not open."));
    if (!CanUpdate())
        throw CDBException(QStringLiteral("The record set is read-only."), CDBException::Kind::NotUpdatable);
}

// A member read as NULL and still holding its empty value is written back as NULL;
// once given a value it is written as that value.
QVariant CRecordset::WriteValue(std::size_t index) const
{
    const Field& f = m_fields[index];
    const void* member = Member(f);
    const bool isNull = m_null[index];
    switch (f.kind) {
    case FieldKind::Text: {
        const QString& s = *static_cast<const QString*>(member);
        return isNull && s.isEmpty() ? NullOf(QMetaType::QString) : QVariant(s);
    }
    case FieldKind::LongText: {
        const QString& s = *static_cast<const QString*>(member);
        return s.isEmpty() ? NullOf(QMetaType::QString) : QVariant(s);
    }
    case FieldKind::Date: {
        const QString& s = *static_cast<const QString*>(member);
        return s.isEmpty() ? NullOf(QMetaType::QString) : QVariant(DbDate::ToStored(s));
    }
    case FieldKind::Long: {
        const long v = *static_cast<const long*>(member);
        return isNull && v == 0 ? NullOf(QMetaType::LongLong) : QVariant(static_cast<qlonglong>(v));
    }
    case FieldKind::Int: {
        const int v = *static_cast<const int*>(member);
        return isNull && v == 0 ? NullOf(QMetaType::Int) : QVariant(v);
    }
    case FieldKind::Double: {
        const double v = *static_cast<const double*>(member);
        return isNull && v == 0 ? NullOf(QMetaType::Double) : QVariant(v);
    }
    case FieldKind::Bool: {
        const bool v = *static_cast<const bool*>(member);
        return isNull && !v ? NullOf(QMetaType::Bool) : QVariant(v);
    }
    case FieldKind::Binary: {
        const QByteArray& b = *static_cast<const QByteArray*>(member);
        return b.isEmpty() ? NullOf(QMetaType::QByteArray) : QVariant(b);
    }
    }
    return QVariant();
}

std::vector<QVariant> CRecordset::MemberValues() const
{
    std::vector<QVariant> out;
    out.reserve(m_fields.size());
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        out.push_back(WriteValue(i));
    return out;
}

void CRecordset::AddNew()
{
    RequireUpdatable();
    m_savedMembers = MemberValues();
    ResetMembers();
    // A new row starts with empty texts, zero numbers and FALSE flags, written as such.
    std::fill(m_null.begin(), m_null.end(), 0);
    m_editMode = EditMode::Add;
}

void CRecordset::Edit()
{
    RequireUpdatable();
    if (IsEOF() || IsBOF() || IsDeleted())
        throw CDBException(QStringLiteral("There is no current record to edit."));
    // Update writes the columns whose members differ from these values.
    m_editSnapshot = MemberValues();
    m_editMode = EditMode::Edit;
}

void CRecordset::CancelUpdate()
{
    // The members go back to the current row as stored, so that a later Edit compares
    // against what the row really holds.
    if (m_editMode != EditMode::None)
        LoadCurrent();
    m_editMode = EditMode::None;
}

std::vector<std::pair<QString, QVariant>> CRecordset::PendingWrites() const
{
    std::vector<std::pair<QString, QVariant>> writes;
    if (m_editMode == EditMode::None)
        return writes;
    const std::vector<QVariant> now = MemberValues();
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_editMode == EditMode::Add || m_editSnapshot[i] != now[i])
            writes.emplace_back(m_plan->names[i].writeName, now[i]);
    return writes;
}

bool CRecordset::Update()
{
    RequireUpdatable();
    const SqlDialect& dialect = m_pDatabase->Dialect();
    const bool pg = dialect.Backend() == SqlBackend::PostgreSQL;
    if (m_editMode == EditMode::Add) {
        QString names;
        QString marks;
        QVariantList values;
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + m_plan->names[i].writeName;
            marks += (marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?"));
            values << WriteValue(i);
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, names, marks);
        if (pg)
            sql += QStringLiteral(" RETURNING ") + dialect.RowIdColumn();
        QSqlQuery q = m_pDatabase->Prepare(sql);
        m_pDatabase->Exec(q, values);
        QVariant rowId;
        if (pg) {
            if (q.next())
                rowId = q.value(0);
        } else {
            // Asked only of a driver that answers (QODBC on SQLite would warn that it cannot).
            if (q.driver() && q.driver()->hasFeature(QSqlDriver::LastInsertId))
                rowId = q.lastInsertId();
            if (!rowId.isValid())
                rowId = m_pDatabase->ScalarQuery(QStringLiteral("SELECT last_insert_rowid()"));
        }
        std::vector<QVariant> held;
        held.reserve(values.size() + 1);
        held.push_back(rowId);
        held.insert(held.end(), values.cbegin(), values.cend());
        m_rows.push_back(PackRow(held));
        m_editMode = EditMode::None;
        // As after any add, the record that was current before it is current again.
        if (m_pos >= 0 && m_pos < static_cast<qsizetype>(m_rows.size()) - 1)
            LoadCurrent();
        else if (m_pos < 0 || m_pos >= static_cast<qsizetype>(m_rows.size()) - 1)
            ResetMembers();
        return true;
    }

    if (m_editMode != EditMode::Edit)
        throw CDBException(QStringLiteral("Update was called without AddNew or Edit."));
    const std::vector<QVariant> now = MemberValues();
    std::vector<QVariant> before = UnpackRow(HeldRow(m_pos));
    QString assignments;
    QVariantList values;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_editSnapshot[i] == now[i])
            continue;
        assignments +=
            (assignments.isEmpty() ? QString() : QStringLiteral(", ")) + m_plan->names[i].writeName + QStringLiteral(" = ?");
        values << now[i];
        changed.push_back(i);
    }
    m_editMode = EditMode::None;
    if (changed.empty()) {
        // Nothing to write, but a row another user deleted meanwhile is no row saved.
        RequireRowStored();
        return true;
    }
    values << before[0];
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, assignments, dialect.RowIdCondition())
        + RowStillHeld(*m_pDatabase, m_table, m_plan->names, std::vector<QVariant>(before.begin() + m_offset, before.end()),
                       values);
    QSqlQuery q = m_pDatabase->Prepare(sql);
    m_pDatabase->Exec(q, values);
    if (q.numRowsAffected() == 0) {
        throw CDBException(kRowChangedSentence, CDBException::Kind::RowChanged);
    }
    for (std::size_t i : changed)
        before[i + m_offset] = now[i];
    const Row packed = PackRow(before);
    m_rows[m_pos].cells = packed.cells;
    m_rows[m_pos].size = packed.size;
    return true;
}

void CRecordset::Delete()
{
    RequireUpdatable();
    if (IsEOF() || IsBOF() || IsDeleted())
        throw CDBException(QStringLiteral("There is no current record to delete."));
    QVariantList values;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, CurrentRowAsRead(values));
    QSqlQuery q = m_pDatabase->Prepare(sql);
    m_pDatabase->Exec(q, values);
    if (q.numRowsAffected() == 0)
        throw CDBException(kRowChangedSentence, CDBException::Kind::RowChanged);
    m_rows[m_pos].deleted = true;
}

void CRecordset::RequireRowStored()
{
    RequireUpdatable();
    if (IsEOF() || IsBOF() || IsDeleted())
        throw CDBException(kRowChangedSentence, CDBException::Kind::RowChanged);
    QVariantList values;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_table, CurrentRowAsRead(values));
    QSqlQuery q = m_pDatabase->Prepare(sql);
    m_pDatabase->Exec(q, values);
    if (!q.next() || q.value(0).toLongLong() == 0)
        throw CDBException(kRowChangedSentence, CDBException::Kind::RowChanged);
}

QString CRecordset::CurrentRowAsRead(QVariantList& values)
{
    const std::vector<QVariant> read = UnpackRow(HeldRow(m_pos));
    values = {read[0]};
    return m_pDatabase->Dialect().RowIdCondition()
        + RowStillHeld(*m_pDatabase, m_table, m_plan->names, std::vector<QVariant>(read.begin() + m_offset, read.end()), values);
}

bool CRecordset::IsFieldNull(const void* member) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (Member(m_fields[i]) == member)
            return m_null[i];
    return false;
}

QString CRecordset::GetBoundColumn(const void* member) const
{
    for (std::size_t i = 0; m_plan && i < m_fields.size() && i < m_plan->names.size(); ++i)
        if (Member(m_fields[i]) == member)
            return m_plan->names[i].writeName;
    return QString();
}

void CRecordset::SetFieldNull(void* member, bool isNull)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (Member(m_fields[i]) == member)
            m_null[i] = isNull;
    }
}

QVariant CRecordset::GetRowIdentity() const
{
    if (m_offset != 1 || m_streaming || m_pos < 0 || m_pos >= static_cast<qsizetype>(m_rows.size()))
        return QVariant();
    return HeldCell(m_pos, 0);
}

QVariant CRecordset::GetBoundValue(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        return QVariant();
    const Field& f = m_fields[index];
    const void* member = Member(f);
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::LongText:
    case FieldKind::Date:
        return *static_cast<const QString*>(member);
    case FieldKind::Long:
        return static_cast<qlonglong>(*static_cast<const long*>(member));
    case FieldKind::Int:
        return *static_cast<const int*>(member);
    case FieldKind::Double:
        return *static_cast<const double*>(member);
    case FieldKind::Bool:
        return *static_cast<const bool*>(member);
    case FieldKind::Binary:
        return *static_cast<const QByteArray*>(member);
    }
    return QVariant();
}
