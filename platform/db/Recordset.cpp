#include "Recordset.h"

#include "OdbcReader.h"
#include "PgReader.h"
#include "SqliteReader.h"
#include "StatementReader.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <cstring>

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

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
    for (const char* w : {"WHERE", "ORDER", "GROUP", "HAVING", "UNION", "INNER", "LEFT", "RIGHT", "JOIN", "FULL", "CROSS", "OUTER", "ON", "LIMIT"})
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

QVariant NullOf(QMetaType::Type type) { return QVariant(QMetaType(type)); }

// The cells of a held row, one after another: a tag, then for numbers their 8 bytes and for
// text and bytes a length (7 bits a byte) and the bytes themselves (text as UTF-8).
enum class CellTag : char { Null, Int, Real, False, True, Text, Bytes };

class CRowPacker {
public:
    // Packs into `buffer`, emptied first and kept for the next row.
    explicit CRowPacker(QByteArray& buffer) : m_buf(buffer) { m_buf.resize(0); }
    void Null() { m_buf.append(char(CellTag::Null)); }
    void Int(qint64 v) { Fixed(CellTag::Int, &v); }
    void Real(double v) { Fixed(CellTag::Real, &v); }
    void Bool(bool v) { m_buf.append(char(v ? CellTag::True : CellTag::False)); }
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
    template <class T> void Fixed(CellTag tag, const T* v)
    {
        m_buf.append(char(tag));
        m_buf.append(reinterpret_cast<const char*>(v), sizeof(T));
    }
    void Sized(CellTag tag, const char* p, qsizetype n)
    {
        m_buf.append(char(tag));
        auto length = static_cast<quint64>(n);
        do {
            const char low = char(length & 0x7F);
            length >>= 7;
            m_buf.append(length ? char(low | 0x80) : low);
        } while (length);
        m_buf.append(p, n);
    }
    QByteArray& m_buf;
};

// Reads the cells of a held row in order.
class CRowCells {
public:
    CRowCells(const char* cells, qsizetype size) : m_p(cells), m_end(cells + size) {}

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

} // namespace

void CFieldExchange::Bind(QAnyStringView column, FieldKind kind, void* member, int maxLength)
{
    CRecordset::Field f{column.toString(), QString(), kind, member, maxLength};
    f.writeName = BareColumn(f.name);
    m_set->m_fields.push_back(std::move(f));
}

void RFX_Text(CFieldExchange* pFX, QAnyStringView column, QString& value, int maxLength)
{
    pFX->Bind(column, FieldKind::Text, &value, maxLength);
}
void RFX_Long(CFieldExchange* pFX, QAnyStringView column, long& value) { pFX->Bind(column, FieldKind::Long, &value); }
void RFX_Int(CFieldExchange* pFX, QAnyStringView column, int& value) { pFX->Bind(column, FieldKind::Int, &value); }
void RFX_Double(CFieldExchange* pFX, QAnyStringView column, double& value) { pFX->Bind(column, FieldKind::Double, &value); }
void RFX_Bool(CFieldExchange* pFX, QAnyStringView column, bool& value) { pFX->Bind(column, FieldKind::Bool, &value); }
void RFX_LongBinary(CFieldExchange* pFX, QAnyStringView column, QByteArray& value)
{
    pFX->Bind(column, FieldKind::Binary, &value);
}

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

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
    m_baseText = sql.trimmed().isEmpty() ? GetDefaultSQL() : sql.trimmed();
    m_fields.clear();
    CFieldExchange fx(this);
    BindColumns(&fx);
    m_nFields = static_cast<int>(m_fields.size());
    BuildStatement(m_baseText);
    Execute();
    m_open = true;
    return true;
}

void CRecordset::BuildStatement(const QString& text)
{
    const QStringList head = Tokens(text, 4);
    const bool isSelect = !head.isEmpty() && Is(head.first(), "SELECT");
    const bool wantsUpdates = m_openType != forwardOnly && !(m_options & readOnly);
    m_table.clear();
    m_tableRef.clear();
    m_offset = 0;

    QString columns;
    for (const Field& f : m_fields) {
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
            const qsizetype from = t.indexOf(QRegularExpression(QStringLiteral("^FROM$"), QRegularExpression::CaseInsensitiveOption));
            bool aggregate = false;
            for (qsizetype i = 1; i < from && i + 1 < t.size(); ++i) {
                if (t[i + 1] == QLatin1StringView("(") && (Is(t[i], "COUNT") || Is(t[i], "MAX") || Is(t[i], "MIN") || Is(t[i], "SUM") || Is(t[i], "AVG")))
                    aggregate = true;
            }
            if (plain && !aggregate && from > 0 && SingleTable(t, from + 1, m_table, m_tableRef)) {
                const qsizetype afterSelect = text.indexOf(QRegularExpression(QStringLiteral("\\bSELECT\\b"), QRegularExpression::CaseInsensitiveOption)) + 6;
                statement = text.left(afterSelect) + u' ' + m_tableRef + u'.' + m_pDatabase->Dialect().RowIdColumn() + u',' + text.mid(afterSelect);
                m_offset = 1;
            } else {
                m_table.clear();
            }
        }
    } else {
        const QStringList t = Tokens(text);
        QString rowId;
        if (wantsUpdates && SingleTable(t, 0, m_table, m_tableRef)) {
            rowId = m_tableRef + u'.' + m_pDatabase->Dialect().RowIdColumn() + QLatin1StringView(", ");
            m_offset = 1;
        } else {
            m_table.clear();
        }
        statement = QLatin1StringView("SELECT ") + rowId + (columns.isEmpty() ? QStringLiteral("*") : columns)
            + QLatin1StringView(" FROM ") + text;
    }
    if (!m_strFilter.isEmpty())
        statement += QLatin1StringView(" WHERE ") + m_strFilter;
    if (!m_strSort.isEmpty())
        statement += QLatin1StringView(" ORDER BY ") + m_strSort;
    // The statement still describes the columns and names the table the rows are added to.
    if (m_options & appendOnly)
        statement += QLatin1StringView(" LIMIT 0");
    m_sql = statement;
}

void CRecordset::Execute()
{
    m_rows.clear();
    m_store.Clear();
    m_columns.clear();
    m_stream.reset();
    ReleaseNative();
    m_streaming = false;
    m_pos = -1;
    m_streamCount = 0;
    m_editMode = EditMode::None;

    // Rows are read through the backend's own client library where there is one.
    if (std::unique_ptr<CRowReader> reader = OpenNativeReader()) {
        for (int i = m_offset; i < reader->ColumnCount(); ++i)
            m_columns.push_back(CColumnInfo{reader->ColumnName(i), reader->ColumnType(i), -1, -1, true});
        if (m_openType == forwardOnly) {
            m_native = std::move(reader);
            if (PgHandleOf(m_pDatabase->Handle()))
                m_pDatabase->SetStreamingReader(m_native.get());
            m_streaming = true;
            m_streamEOF = false;
            FetchNextNative();
            return;
        }
        NameWrittenColumns();
        ReadAllNative(*reader);
        m_pos = 0;
        LoadCurrent();
        return;
    }

    QSqlQuery query = m_pDatabase->Prepare(m_sql, true);
    m_pDatabase->Exec(query, m_params);

    const QSqlRecord record = query.record();
    for (int i = m_offset; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        m_columns.push_back(CColumnInfo{field.name(), field.metaType(), field.length(), field.precision(),
                                        field.requiredStatus() != QSqlField::Required});
    }
    NameWrittenColumns();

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
    return OpenClientReader(*m_pDatabase, m_sql, m_params);
}

void CRecordset::NameWrittenColumns()
{
    // A whole SELECT is bound by position: its own column names are the ones to write.
    if (m_offset == 1 && Is(Tokens(m_baseText, 1).value(0), "SELECT")) {
        for (std::size_t i = 0; i < m_fields.size() && i < m_columns.size(); ++i)
            m_fields[i].writeName = u'[' + m_columns[i].m_strName + u']';
    }
}

void CRecordset::ReadAllNative(CRowReader& reader)
{
    // Each cell is taken as its member will want it (text as the library holds it, numbers
    // converted once), so that moving to a row later only decodes what it holds.
    const int width = reader.ColumnCount();
    const int bound = qMin(static_cast<int>(m_fields.size()), width - m_offset);
    QString scratch;
    QByteArray buffer;
    while (reader.Next()) {
        CRowPacker row(buffer);
        for (int column = 0; column < width; ++column) {
            if (reader.IsNull(column)) {
                row.Null();
                continue;
            }
            const int field = column - m_offset;
            if (field < 0 || field >= bound) {
                row.Variant(reader.Value(column));
                continue;
            }
            switch (m_fields[field].kind) {
            case FieldKind::Text:
            case FieldKind::LongText:
            case FieldKind::Date: {
                const char* text = nullptr;
                qsizetype length = 0;
                if (reader.RawText(column, &text, &length)) {
                    row.Text(text, length);
                } else if (m_fields[field].kind == FieldKind::Date) {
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
                row.Int(reader.Int64(column));
                break;
            case FieldKind::Bool:
                row.Bool(reader.Int64(column) != 0);
                break;
            case FieldKind::Double:
                row.Real(reader.Double(column));
                break;
            case FieldKind::Binary:
                row.Bytes(reader.Bytes(column));
                break;
            }
        }
        m_rows.push_back(Row{m_store.Keep(buffer), static_cast<quint32>(buffer.size())});
    }
}

CRecordset::Row CRecordset::PackRow(const std::vector<QVariant>& values)
{
    QByteArray buffer;
    CRowPacker row(buffer);
    for (const QVariant& v : values)
        row.Variant(v);
    return Row{m_store.Keep(buffer), static_cast<quint32>(buffer.size())};
}

const char* CRecordset::RowStore::Keep(const QByteArray& cells)
{
    // Blocks grow from small to large: most sets hold a row or a short list, and a block of
    // the largest size for each of them would cost more to get than to read their rows. The
    // bytes are written before they are read, so a block is not cleared first.
    constexpr qsizetype kFirstBlock = 4 << 10;
    constexpr qsizetype kLargestBlock = 1 << 20;
    if (m_used + cells.size() > m_capacity) {
        m_capacity = qMax(m_blocks.empty() ? kFirstBlock : qMin(2 * m_capacity, kLargestBlock), cells.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(m_capacity)));
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    memcpy(at, cells.constData(), static_cast<std::size_t>(cells.size()));
    m_used += cells.size();
    return at;
}

void CRecordset::RowStore::Clear()
{
    m_blocks.clear();
    m_used = 0;
    m_capacity = 0;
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

void CRecordset::AssignMember(Field& f, const QVariant& v)
{
    f.isNull = v.isNull();
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::LongText:
        *static_cast<QString*>(f.member) = v.toString();
        break;
    case FieldKind::Long:
        *static_cast<long*>(f.member) = static_cast<long>(v.toLongLong());
        break;
    case FieldKind::Int:
        *static_cast<int*>(f.member) = v.toInt();
        break;
    case FieldKind::Double:
        *static_cast<double*>(f.member) = v.toDouble();
        break;
    case FieldKind::Bool:
        *static_cast<bool*>(f.member) = v.toBool();
        break;
    case FieldKind::Date:
        *static_cast<QString*>(f.member) = DbDate::ToMember(v.toString());
        break;
    case FieldKind::Binary:
        *static_cast<QByteArray*>(f.member) = v.toByteArray();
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
    const int n = qMin(static_cast<int>(m_fields.size()), static_cast<int>(m_columns.size()));
    for (int i = 0; i < n; ++i) {
        Field& f = m_fields[i];
        const int column = i + m_offset;
        // Text and whole numbers learn whether the cell is NULL as they are read.
        qint64 whole = 0;
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::LongText:
            f.isNull = !m_native->TextUnlessNull(column, *static_cast<QString*>(f.member));
            break;
        case FieldKind::Long:
            f.isNull = !m_native->Int64UnlessNull(column, whole);
            *static_cast<long*>(f.member) = static_cast<long>(whole);
            break;
        case FieldKind::Int:
            f.isNull = !m_native->Int64UnlessNull(column, whole);
            *static_cast<int*>(f.member) = static_cast<int>(whole);
            break;
        case FieldKind::Bool:
            f.isNull = !m_native->Int64UnlessNull(column, whole);
            *static_cast<bool*>(f.member) = whole != 0;
            break;
        case FieldKind::Double:
            f.isNull = m_native->IsNull(column);
            *static_cast<double*>(f.member) = m_native->Double(column);
            break;
        case FieldKind::Date:
            f.isNull = m_native->IsNull(column);
            if (f.isNull)
                static_cast<QString*>(f.member)->clear();
            else
                m_native->Date(column, *static_cast<QString*>(f.member));
            break;
        case FieldKind::Binary:
            f.isNull = m_native->IsNull(column);
            *static_cast<QByteArray*>(f.member) = m_native->Bytes(column);
            break;
        }
    }
}

void CRecordset::FetchNextStreamed()
{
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
    const int n = qMin(static_cast<int>(m_fields.size()), static_cast<int>(m_columns.size()));
    for (int i = 0; i < n; ++i)
        AssignMember(m_fields[i], m_stream->value(i + m_offset));
}

void CRecordset::LoadFrom(const Row& row)
{
    CRowCells cells(row.cells, row.size);
    for (int i = 0; i < m_offset; ++i)
        cells.Next();
    for (Field& f : m_fields) {
        if (!cells.Next()) {
            AssignMember(f, QVariant());
            continue;
        }
        f.isNull = cells.IsNull();
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::LongText:
            cells.Text(*static_cast<QString*>(f.member));
            break;
        case FieldKind::Date:
            cells.Date(*static_cast<QString*>(f.member));
            break;
        case FieldKind::Long:
            *static_cast<long*>(f.member) = static_cast<long>(cells.Int());
            break;
        case FieldKind::Int:
            *static_cast<int*>(f.member) = static_cast<int>(cells.Int());
            break;
        case FieldKind::Double:
            *static_cast<double*>(f.member) = cells.Real();
            break;
        case FieldKind::Bool:
            *static_cast<bool*>(f.member) = cells.Int() != 0;
            break;
        case FieldKind::Binary:
            *static_cast<QByteArray*>(f.member) = cells.Bytes();
            break;
        }
    }
}

void CRecordset::ResetMembers()
{
    for (Field& f : m_fields) {
        f.isNull = true;
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::LongText:
        case FieldKind::Date:
            static_cast<QString*>(f.member)->clear();
            break;
        case FieldKind::Long:
            *static_cast<long*>(f.member) = 0;
            break;
        case FieldKind::Int:
            *static_cast<int*>(f.member) = 0;
            break;
        case FieldKind::Double:
            *static_cast<double*>(f.member) = 0;
            break;
        case FieldKind::Bool:
            *static_cast<bool*>(f.member) = false;
            break;
        case FieldKind::Binary:
            static_cast<QByteArray*>(f.member)->clear();
            break;
        }
    }
}

void CRecordset::LoadCurrent()
{
    if (m_pos >= 0 && m_pos < static_cast<qsizetype>(m_rows.size()))
        LoadFrom(m_rows[m_pos]);
}

void CRecordset::ReleaseNative()
{
    if (m_native && m_pDatabase)
        m_pDatabase->ReleaseStreamingReader(m_native.get());
    m_native.reset();
}

void CRecordset::Close()
{
    m_stream.reset();
    ReleaseNative();
    m_streaming = false;
    m_rows.clear();
    m_store.Clear();
    m_columns.clear();
    m_open = false;
    m_pos = -1;
    m_editMode = EditMode::None;
}

void CRecordset::Requery()
{
    if (!m_open)
        return;
    BuildStatement(m_baseText);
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
QVariant CRecordset::WriteValue(const Field& f) const
{
    switch (f.kind) {
    case FieldKind::Text: {
        const QString& s = *static_cast<const QString*>(f.member);
        return f.isNull && s.isEmpty() ? NullOf(QMetaType::QString) : QVariant(s);
    }
    case FieldKind::LongText: {
        const QString& s = *static_cast<const QString*>(f.member);
        return s.isEmpty() ? NullOf(QMetaType::QString) : QVariant(s);
    }
    case FieldKind::Date: {
        const QString& s = *static_cast<const QString*>(f.member);
        return s.isEmpty() ? NullOf(QMetaType::QString) : QVariant(DbDate::ToStored(s));
    }
    case FieldKind::Long: {
        const long v = *static_cast<const long*>(f.member);
        return f.isNull && v == 0 ? NullOf(QMetaType::LongLong) : QVariant(static_cast<qlonglong>(v));
    }
    case FieldKind::Int: {
        const int v = *static_cast<const int*>(f.member);
        return f.isNull && v == 0 ? NullOf(QMetaType::Int) : QVariant(v);
    }
    case FieldKind::Double: {
        const double v = *static_cast<const double*>(f.member);
        return f.isNull && v == 0 ? NullOf(QMetaType::Double) : QVariant(v);
    }
    case FieldKind::Bool: {
        const bool v = *static_cast<const bool*>(f.member);
        return f.isNull && !v ? NullOf(QMetaType::Bool) : QVariant(v);
    }
    case FieldKind::Binary: {
        const QByteArray& b = *static_cast<const QByteArray*>(f.member);
        return b.isEmpty() ? NullOf(QMetaType::QByteArray) : QVariant(b);
    }
    }
    return QVariant();
}

std::vector<QVariant> CRecordset::MemberValues() const
{
    std::vector<QVariant> out;
    out.reserve(m_fields.size());
    for (const Field& f : m_fields)
        out.push_back(WriteValue(f));
    return out;
}

void CRecordset::AddNew()
{
    RequireUpdatable();
    m_savedMembers = MemberValues();
    ResetMembers();
    // A new row starts with empty texts, zero numbers and FALSE flags, written as such.
    for (Field& f : m_fields)
        f.isNull = false;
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

bool CRecordset::Update()
{
    RequireUpdatable();
    const SqlDialect& dialect = m_pDatabase->Dialect();
    const bool pg = dialect.Backend() == SqlBackend::PostgreSQL;
    if (m_editMode == EditMode::Add) {
        QString names;
        QString marks;
        QVariantList values;
        for (const Field& f : m_fields) {
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + f.writeName;
            marks += (marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?"));
            values << WriteValue(f);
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
    std::vector<QVariant> before = UnpackRow(m_rows[m_pos]);
    QString assignments;
    QVariantList values;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_editSnapshot[i] == now[i])
            continue;
        assignments += (assignments.isEmpty() ? QString() : QStringLiteral(", ")) + m_fields[i].writeName + QStringLiteral(" = ?");
        values << now[i];
        changed.push_back(i);
    }
    m_editMode = EditMode::None;
    if (changed.empty())
        return true;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, assignments, dialect.RowIdCondition());
    values << before[0];
    QSqlQuery q = m_pDatabase->Prepare(sql);
    m_pDatabase->Exec(q, values);
    if (q.numRowsAffected() == 0) {
        throw CDBException(QStringLiteral("The record has been changed or deleted by another user."), CDBException::Kind::RowChanged);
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
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, m_pDatabase->Dialect().RowIdCondition());
    QSqlQuery q = m_pDatabase->Prepare(sql);
    m_pDatabase->Exec(q, {CellValue(m_rows[m_pos], 0)});
    if (q.numRowsAffected() == 0)
        throw CDBException(QStringLiteral("The record has been changed or deleted by another user."), CDBException::Kind::RowChanged);
    m_rows[m_pos].deleted = true;
}

bool CRecordset::IsFieldNull(const void* member) const
{
    for (const Field& f : m_fields)
        if (f.member == member)
            return f.isNull;
    return false;
}

void CRecordset::SetFieldNull(void* member, bool isNull)
{
    for (Field& f : m_fields) {
        if (f.member == member)
            f.isNull = isNull;
    }
}

QVariant CRecordset::GetRowIdentity() const
{
    if (m_offset != 1 || m_streaming || m_pos < 0 || m_pos >= static_cast<qsizetype>(m_rows.size()))
        return QVariant();
    return CellValue(m_rows[m_pos], 0);
}

QVariant CRecordset::GetBoundValue(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        return QVariant();
    const Field& f = m_fields[index];
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::LongText:
    case FieldKind::Date:
        return *static_cast<const QString*>(f.member);
    case FieldKind::Long:
        return static_cast<qlonglong>(*static_cast<const long*>(f.member));
    case FieldKind::Int:
        return *static_cast<const int*>(f.member);
    case FieldKind::Double:
        return *static_cast<const double*>(f.member);
    case FieldKind::Bool:
        return *static_cast<const bool*>(f.member);
    case FieldKind::Binary:
        return *static_cast<const QByteArray*>(f.member);
    }
    return QVariant();
}

QVariant CRecordset::GetResultValue(int column) const
{
    if (m_native)
        return m_native->Value(column + m_offset);
    if (m_stream)
        return m_stream->value(column + m_offset);
    if (m_pos < 0 || m_pos >= static_cast<qsizetype>(m_rows.size()))
        return QVariant();
    return CellValue(m_rows[m_pos], column + m_offset);
}
