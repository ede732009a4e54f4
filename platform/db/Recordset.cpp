#include "Recordset.h"

#include "OdbcReader.h"
#include "PgReader.h"
#include "SqliteReader.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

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
    m_sql = statement;
}

void CRecordset::Execute()
{
    m_rows.clear();
    m_columns.clear();
    m_stream.reset();
    ReleaseNative();
    m_streaming = false;
    m_pos = -1;
    m_streamCount = 0;
    m_editMode = EditMode::None;

    if (m_openType == forwardOnly) {
        // Forward-only reads go through the backend's own client library where there is one.
        const QSqlDatabase handle = m_pDatabase->Handle();
        const QString sql = m_pDatabase->Translate(m_sql);
        if (sqlite3* lite = SqliteHandleOf(handle)) {
            m_native = std::make_unique<CSqliteReader>(lite, sql, m_params);
        } else if (pg_conn* pg = PgHandleOf(handle)) {
            m_native = std::make_unique<CPgReader>(pg, sql, m_params);
            m_pDatabase->SetStreamingReader(m_native.get());
        } else if (SQLHDBC odbc = OdbcHandleOf(handle)) {
            m_native = std::make_unique<COdbcReader>(odbc, sql, m_params);
        }
        if (m_native) {
            for (int i = m_offset; i < m_native->ColumnCount(); ++i)
                m_columns.push_back(CColumnInfo{m_native->ColumnName(i), m_native->ColumnType(i), -1, -1, true});
            m_streaming = true;
            m_streamEOF = false;
            FetchNextNative();
            return;
        }
    }

    QSqlQuery query = m_pDatabase->Prepare(m_sql, true);
    m_pDatabase->Exec(query, m_params);

    const QSqlRecord record = query.record();
    for (int i = m_offset; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        m_columns.push_back(CColumnInfo{field.name(), field.metaType(), field.length(), field.precision(),
                                        field.requiredStatus() != QSqlField::Required});
    }
    // A whole SELECT is bound by position: its own column names are the ones to write.
    if (m_offset == 1 && Is(Tokens(m_baseText, 1).value(0), "SELECT")) {
        for (std::size_t i = 0; i < m_fields.size() && i < m_columns.size(); ++i)
            m_fields[i].writeName = u'[' + m_columns[i].m_strName + u']';
    }

    if (m_openType == forwardOnly) {
        m_stream.emplace(std::move(query));
        m_streaming = true;
        m_streamEOF = false;
        FetchNextStreamed();
        return;
    }
    const int width = record.count();
    while (query.next()) {
        Row row;
        row.values.reserve(width);
        for (int i = 0; i < width; ++i)
            row.values.push_back(query.value(i));
        m_rows.push_back(std::move(row));
    }
    m_pos = 0;
    LoadCurrent();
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
        f.isNull = m_native->IsNull(column);
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::LongText:
            m_native->Text(column, *static_cast<QString*>(f.member));
            break;
        case FieldKind::Long:
            *static_cast<long*>(f.member) = static_cast<long>(m_native->Int64(column));
            break;
        case FieldKind::Int:
            *static_cast<int*>(f.member) = static_cast<int>(m_native->Int64(column));
            break;
        case FieldKind::Double:
            *static_cast<double*>(f.member) = m_native->Double(column);
            break;
        case FieldKind::Bool:
            *static_cast<bool*>(f.member) = m_native->Int64(column) != 0;
            break;
        case FieldKind::Date:
            if (f.isNull)
                static_cast<QString*>(f.member)->clear();
            else
                m_native->Date(column, *static_cast<QString*>(f.member));
            break;
        case FieldKind::Binary:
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

void CRecordset::LoadFrom(const std::vector<QVariant>& values)
{
    const std::size_t n = m_fields.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = i + m_offset;
        AssignMember(m_fields[i], at < values.size() ? values[at] : QVariant());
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
        LoadFrom(m_rows[m_pos].values);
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
        Row row;
        row.values.push_back(rowId);
        for (const QVariant& v : values)
            row.values.push_back(v);
        m_rows.push_back(std::move(row));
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
    const std::vector<QVariant>& before = m_rows[m_pos].values;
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
    Row& row = m_rows[m_pos];
    if (q.numRowsAffected() == 0) {
        throw CDBException(QStringLiteral("The record has been changed or deleted by another user."), CDBException::Kind::RowChanged);
    }
    for (std::size_t i : changed)
        row.values[i + m_offset] = now[i];
    return true;
}

void CRecordset::Delete()
{
    RequireUpdatable();
    if (IsEOF() || IsBOF() || IsDeleted())
        throw CDBException(QStringLiteral("There is no current record to delete."));
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, m_pDatabase->Dialect().RowIdCondition());
    QSqlQuery q = m_pDatabase->Prepare(sql);
    m_pDatabase->Exec(q, {m_rows[m_pos].values[0]});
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
    return m_rows[m_pos].values.front();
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
    const auto& v = m_rows[m_pos].values;
    return column + m_offset < static_cast<int>(v.size()) ? v[column + m_offset] : QVariant();
}
