/*
 * Opens a table or SELECT whose columns are learned at run time and gives the columns typed
 * storage that can be read and written as text. Describe runs the statement once to learn its
 * columns and builds the field list; Open then opens the base set, and DoFieldExchange binds the
 * storage to it. GetFieldText and SetFieldText convert between the bound values and text, and work
 * only while the set is open. The fields own the memory the bindings point to, so the list must
 * stay unchanged from the binding until the base set is closed.
 */
#include "DynODBC.h"

#include "ColumnTypes.h"
#include "framework/DateText.h"
#include "framework/LeadingNumber.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

// The result decides which member of CDynValue holds the column and how it is turned into text.
// Numeric and decimal columns are carried as text, so their digits do not pass through a double. A
// type without a case, such as SQL_BIGINT, is unsupported and gets no storage.
int DynTypeOf(short sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
        return kDynBool;
    case SQL_TINYINT:
        return kDynByte;
    case SQL_SMALLINT:
        return kDynInt;
    case SQL_INTEGER:
        return kDynLong;
    case SQL_REAL:
        return kDynSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return kDynDouble;
    case SQL_BINARY:
    case SQL_VARBINARY:
        return kDynBinary;
    case SQL_CHAR:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_VARCHAR:
        return kDynText;
    case SQL_LONGVARCHAR:
    case SQL_LONGVARBINARY:
        return kDynLongBinary;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return kDynDate;
    default:
        return kDynUnsupported;
    }
}

// Creates a fresh value and points m_pData at the member that suits the type. m_nType and
// m_bLongText must be set before the call. The value lives in its own heap block, so m_pData stays
// right when the field is moved into or within a vector. For an unsupported type m_pData stays
// null, which the other methods take as "no storage".
void CDynField::Allocate()
{
    m_value.reset();
    m_pData = nullptr;
    if (m_nType == kDynUnsupported)
        return;
    m_value = std::make_unique<CDynValue>();
    switch (m_nType) {
    case kDynBool:
        m_pData = &m_value->b;
        break;
    case kDynByte:
    case kDynInt:
        m_pData = &m_value->i;
        break;
    case kDynLong:
        m_pData = &m_value->l;
        break;
    case kDynSingle:
    case kDynDouble:
        m_pData = &m_value->d;
        break;
    case kDynBinary:
        m_pData = &m_value->bytes;
        break;
    case kDynLongBinary:
        // A long column has two forms: a string for long text and a byte array for the rest.
        // BindColumns, FormatFieldValue and ParseFieldValue test the same flag and must agree with
        // this choice.
        m_pData = m_bLongText ? static_cast<void*>(&m_value->s) : static_cast<void*>(&m_value->bytes);
        break;
    default:
        m_pData = &m_value->s;
        break;
    }
}

namespace {

// What the schema's declared type tells of a column.
struct Described {
    short sqlType = SQL_UNKNOWN_TYPE;
    quint32 precision = 0;
    short scale = 0;
    bool longText = false;
};

// TEXT is matched by its beginning because a size may follow: "TEXT(50)" gives precision 50, plain
// "TEXT" gives 255. The other names must match exactly, in upper case. An unknown name leaves
// SQL_UNKNOWN_TYPE, and the column then becomes an unsupported field.
Described FromSchemaType(const QString& type)
{
    Described d;
    if (type.startsWith(QLatin1StringView("TEXT"))) {
        d.sqlType = SQL_VARCHAR;
        static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)"));
        const auto m = size.match(type);
        d.precision = m.hasMatch() ? m.captured(1).toUInt() : 255;
    } else if (type == QLatin1StringView("MEMO")) {
        d.sqlType = SQL_LONGVARCHAR;
        d.precision = 1073741823;
        d.longText = true;
    } else if (type == QLatin1StringView("DATE")) {
        d.sqlType = SQL_TYPE_TIMESTAMP;
        d.precision = 19;
    } else if (type == QLatin1StringView("LONG")) {
        d.sqlType = SQL_INTEGER;
        d.precision = 10;
    } else if (type == QLatin1StringView("INT")) {
        d.sqlType = SQL_SMALLINT;
        d.precision = 5;
    } else if (type == QLatin1StringView("DOUBLE")) {
        d.sqlType = SQL_DOUBLE;
        d.precision = 15;
    } else if (type == QLatin1StringView("MONEY")) {
        d.sqlType = SQL_NUMERIC;
        d.precision = 15;
        d.scale = 2;
    } else if (type == QLatin1StringView("BOOL")) {
        d.sqlType = SQL_BIT;
        d.precision = 1;
    } else if (type == QLatin1StringView("BINARY")) {
        d.sqlType = SQL_LONGVARBINARY;
        d.precision = 1073741823;
    }
    return d;
}

// A column the schema does not declare (an expression, a table of another program):
// what the driver says of it.
Described FromDriver(const QSqlField& field)
{
    Described d;
    // Qt reports a negative length or precision when the driver does not know it; both are turned
    // into 0 here, and text columns then fall back to 255 below.
    d.precision = field.length() > 0 ? static_cast<quint32>(field.length()) : 0;
    d.scale = static_cast<short>(qMax(0, field.precision()));
    switch (field.metaType().id()) {
    case QMetaType::Bool:
        d.sqlType = SQL_BIT;
        break;
    case QMetaType::Short:
    case QMetaType::UShort:
        d.sqlType = SQL_SMALLINT;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
        d.sqlType = SQL_INTEGER;
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        d.sqlType = SQL_BIGINT;
        break;
    case QMetaType::Float:
        d.sqlType = SQL_REAL;
        break;
    case QMetaType::Double:
        d.sqlType = SQL_DOUBLE;
        break;
    case QMetaType::QByteArray:
        d.sqlType = SQL_LONGVARBINARY;
        break;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        d.sqlType = SQL_TYPE_TIMESTAMP;
        break;
    default:
        d.sqlType = SQL_VARCHAR;
        if (d.precision == 0)
            d.precision = 255;
        break;
    }
    return d;
}

// Tells a whole SELECT, also one in parentheses, from a table name. The word boundary at the end
// keeps a table called "Selections" from being taken for a statement.
bool StartsWithSelect(const QString& text)
{
    static const QRegularExpression select(QStringLiteral("^\\s*\\(*\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    return select.match(text).hasMatch();
}

// A date and time as a user types it (day first, as the set writes it: "31/12/1999",
// optionally followed by "14-05-09" or "14:05:09"), or in the stored form.
bool ParseDateTime(const QString& typed, QString& held)
{
    const QString text = typed.simplified();
    const qsizetype space = text.indexOf(u' ');
    QString datePart = space < 0 ? text : text.left(space);
    const QString timePart = space < 0 ? QString() : text.mid(space + 1);
    // Without a time part the value means midnight. Both separators are brought to colons first,
    // so "9-05" fails the pattern with seconds, matches "H:mm" and becomes 09:05:00.
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        QString t = timePart;
        t.replace(u'-', u':');
        time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("H:mm"));
        if (!time.isValid())
            return false;
    }
    QDate date;
    if (datePart.contains(u'/')) {
        if (!DisplayDateToDb(datePart) || datePart.isEmpty())
            return false;
        date = DbDate::DayOf(datePart);
    } else {
        date = DbDate::DayOf(datePart);
    }
    if (!date.isValid())
        return false;
    held = DbDate::OfDay(date) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    return true;
}

QString FormatDateTime(const QString& held)
{
    // Cutting at 19 characters drops fractions of a second, which the pattern would refuse.
    // "1999-12-31 14:05:09" becomes "31/12/1999 14-05-09". Text that is neither a date nor a time
    // is returned as it is.
    const QDateTime dt = QDateTime::fromString(held.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = DbDate::DayOf(held);
        if (d.isValid())
            return QString::asprintf("%02d%c%02d%c%04d", d.day(), '/', d.month(), '/', d.year());
        // A time of day alone (no month): only the time is written.
        const QTime t = QTime::fromString(held, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? QString::asprintf("%02d%c%02d%c%02d", t.hour(), '-', t.minute(), '-', t.second()) : held;
    }
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out = QString::asprintf("%02d%c%02d%c%04d", d.day(), '/', d.month(), '/', d.year());
    // Midnight is left out, and ParseDateTime puts it back when the text has no time part, so a
    // pure date survives the round trip.
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        out += u' ' + QString::asprintf("%02d%c%02d%c%02d", t.hour(), '-', t.minute(), '-', t.second());
    return out;
}

CDynField EmptyField()
{
    return CDynField();
}

} // namespace

CDynODBC::CDynODBC(CDatabase* database) : CBaseSet(database)
{
}

CDynODBC::~CDynODBC()
{
    FreeFields();
}

void CDynODBC::FreeFields()
{
    m_fields.clear();
    m_hidden.clear();
    m_resultToField.clear();
    m_nColumns = 0;
    m_nFields = 0;
}

QString CDynODBC::DescribeStatement(const QString& text) const
{
    QString statement = m_bSelectText ? text : QStringLiteral("SELECT * FROM ") + text;
    if (!m_strFilter.isEmpty())
        statement += QLatin1StringView(" WHERE ") + m_strFilter;
    if (!m_strSort.isEmpty())
        statement += QLatin1StringView(" ORDER BY ") + m_strSort;
    // PreBindFields may put the statement in parentheses as a subquery, where a closing semicolon
    // would be a syntax error.
    while (statement.endsWith(u';') || statement.endsWith(u' '))
        statement.chop(1);
    return statement;
}

void CDynODBC::PreBindFields()
{
    FreeFields();
    // This must come before DescribeStatement, which uses the flag to choose between the text
    // itself and "SELECT * FROM" plus the text. BindColumns relies on it later as well.
    m_bSelectText = StartsWithSelect(m_strOpenText);
    const QString statement = DescribeStatement(m_strOpenText);
    const SqlDialect& dialect = m_pDatabase->Dialect();

    // Only the description is wanted. On PostgreSQL the rows would all be fetched by an
    // ordinary run, so the statement runs with no rows; SQLite steps to the first row only.
    QSqlQuery query;
    if (dialect.Backend() == SqlBackend::PostgreSQL) {
        try {
            query = m_pDatabase->Prepare(
                QStringLiteral("SELECT * FROM (") + statement + QStringLiteral(") AS kestro_describe LIMIT 0"), false);
            m_pDatabase->Exec(query, m_params);
        } catch (const CDBException&) {
            // If the wrapped form is refused, the statement is run as it stands, which gives the
            // same column description.
            query = m_pDatabase->Prepare(statement, false);
            m_pDatabase->Exec(query, m_params);
        }
    } else {
        query = m_pDatabase->Prepare(statement, true);
        m_pDatabase->Exec(query, m_params);
    }

    const QSqlRecord record = query.record();
    const QString rowId = dialect.RowIdColumn();
    m_fields.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField sqlField = record.field(i);
        // The row id column is not offered as a field, but its place in the result is recorded as
        // -1. A result of row id, NAME, BORN gives m_resultToField = {-1, 0, 1}, which BindColumns
        // needs to bind by position.
        if (sqlField.name().compare(rowId, Qt::CaseInsensitive) == 0) {
            m_resultToField.push_back(-1);
            continue;
        }
        CDynField field;
        QString name = sqlField.name();
        QString table = PlainName(sqlField.tableName());
        Described d;
        // The declared type is preferred to the driver's, since it tells apart kinds such as MEMO,
        // MONEY and DATE. The declared spelling of the column and table names replaces the
        // driver's too.
        if (const CDeclaredColumn* declared = CColumnTypes::Instance().Find(table, name)) {
            d = FromSchemaType(declared->type);
            name = declared->name;
            table = declared->table;
            field.m_nNullable = declared->notNull ? 0 : 1;
        } else {
            d = FromDriver(sqlField);
            field.m_nNullable = sqlField.requiredStatus() == QSqlField::Required ? 0 : 1;
        }
        field.m_strName = u'[' + name + u']';
        field.m_strTable = table;
        field.m_nSQLType = d.sqlType;
        field.m_nPrecision = d.precision;
        field.m_nScale = d.scale;
        field.m_bLongText = d.longText;
        field.m_nColumn = static_cast<int>(m_fields.size());
        field.m_nType = DynTypeOf(d.sqlType);
        // The type and the long-text flag have just been set, as Allocate needs them. The index is
        // noted in m_resultToField before the push, while m_fields.size() is still this field's
        // own position.
        field.Allocate();
        m_resultToField.push_back(static_cast<int>(m_fields.size()));
        m_fields.push_back(std::move(field));
    }
    m_nColumns = static_cast<int>(m_fields.size());
}

// Builds the field list without opening the set, so GetFieldInfo can be used afterwards while
// GetFieldText still returns false. An open set is closed first, because its bindings point into
// the fields about to be replaced. Blank text stands for the default SQL. Throws CDBException when
// the database is not open.
void CDynODBC::Describe(const QString& sql)
{
    if (IsOpen())
        Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw CDBException(QStringLiteral("The database is not open."));
    m_strOpenText = sql.trimmed().isEmpty() ? GetDefaultSQL() : sql.trimmed();
    PreBindFields();
}

bool CDynODBC::Open(unsigned openType, const QString& sql, unsigned options)
{
    Describe(sql);
    try {
        // The base set gets m_strOpenText and not sql, since Describe has trimmed it or put the
        // default in its place, and the fields were built from that text. If opening fails, the
        // fields are dropped and the error goes on to the caller.
        CBaseSet::Open(openType, m_strOpenText, options);
    } catch (...) {
        FreeFields();
        throw;
    }
    // Set only after a successful open; until then m_nFields stays at the 0 that FreeFields left.
    m_nFields = m_nColumns;
    return true;
}

void CDynODBC::Close()
{
    // The base set is closed first, so that the storage its bindings point to is still there while
    // it closes.
    CBaseSet::Close();
    FreeFields();
}

void CDynODBC::BindColumns(CFieldExchange* pFX)
{
    // The kind passed for a type must fit the member that Allocate chose for it, because m_pData
    // is an untyped pointer. A change to one of the two switches needs the same change in the
    // other.
    auto bind = [pFX](const QString& column, CDynField& f) {
        switch (f.m_nType) {
        case kDynBool:
            pFX->Bind(column, FieldKind::Bool, f.m_pData);
            break;
        case kDynByte:
        case kDynInt:
            pFX->Bind(column, FieldKind::Int, f.m_pData);
            break;
        case kDynLong:
            pFX->Bind(column, FieldKind::Long, f.m_pData);
            break;
        case kDynSingle:
        case kDynDouble:
            pFX->Bind(column, FieldKind::Double, f.m_pData);
            break;
        case kDynBinary:
            pFX->Bind(column, FieldKind::Binary, f.m_pData, 255);
            break;
        case kDynText:
            pFX->Bind(column, FieldKind::Text, f.m_pData, 255);
            break;
        case kDynLongBinary:
            pFX->Bind(column, f.m_bLongText ? FieldKind::LongText : FieldKind::Binary, f.m_pData);
            break;
        case kDynTime:
        case kDynDate:
            pFX->Bind(column, FieldKind::Date, f.m_pData);
            break;
        default:
            break;
        }
    };

    if (!m_bSelectText) {
        // A table text is completed to a SELECT of the bound columns, by name.
        for (CDynField& f : m_fields)
            if (f.m_pData)
                bind(f.m_strName, f);
        return;
    }
    // A whole SELECT is bound by position: columns that are not offered as fields but lie
    // before the last offered one keep their places with storage of their own.
    int last = -1;
    // Finds the last position that has a field with storage; nothing after it needs binding. With
    // {-1, 0, 1} and no storage for field 1, last is 1: position 0 gets a hidden value, position 1
    // gets field 0, and position 2 stays unbound.
    for (int i = 0; i < static_cast<int>(m_resultToField.size()); ++i) {
        const int f = m_resultToField[i];
        if (f >= 0 && m_fields[f].m_pData)
            last = i;
    }
    for (int i = 0; i <= last; ++i) {
        const int f = m_resultToField[i];
        if (f >= 0 && m_fields[f].m_pData) {
            bind(m_fields[f].m_strName, m_fields[f]);
            continue;
        }
        // Each hidden value has a heap block of its own, so the address given to Bind stays valid
        // when m_hidden grows.
        m_hidden.push_back(std::make_unique<CDynValue>());
        pFX->Bind(QStringLiteral("[kestro_hidden_%1]").arg(i), FieldKind::Text, &m_hidden.back()->s);
    }
}

void CDynODBC::DoFieldExchange(CFieldExchange* pFX)
{
    BindColumns(pFX);
}

// An index out of range gives a shared empty field instead of an error. The reference to a real
// field holds only until the list is rebuilt or freed by Describe, Open or Close.
const CDynField& CDynODBC::GetFieldInfo(int index) const
{
    static const CDynField empty = EmptyField();
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        return empty;
    return m_fields[index];
}

bool CDynODBC::GetFieldText(int index, QString& text, bool longBinaryAsText) const
{
    text.clear();
    if (!IsOpen() || index < 0 || index >= static_cast<int>(m_fields.size()))
        return false;
    const CDynField& f = m_fields[index];
    // The null state is kept by the base set under the address of the value, the same pointer that
    // was given to Bind.
    const bool isNull = f.m_pData && IsFieldNull(f.m_pData);
    return FormatFieldValue(f, isNull, text, longBinaryAsText);
}

bool CDynODBC::SetFieldText(int index, const QString& text, QString* error, bool longBinaryAsText)
{
    if (!IsOpen() || index < 0 || index >= static_cast<int>(m_fields.size())) {
        if (error)
            *error = kUnsupportedMessage;
        return false;
    }
    CDynField& f = m_fields[index];
    bool isNull = false;
    // A refused text leaves the stored value and its null state as they were, because
    // ParseFieldValue writes the value only once the text is accepted and the state is set after
    // it.
    if (!ParseFieldValue(f, text, isNull, error, longBinaryAsText))
        return false;
    SetFieldNull(f.m_pData, isNull);
    return true;
}

bool CDynODBC::FormatFieldValue(const CDynField& field, bool isNull, QString& text, bool longBinaryAsText)
{
    text.clear();
    const CDynValue* v = field.m_value.get();
    if (!v)
        return false;
    // Binary types are settled before the null test, so that a null in a column that cannot be
    // shown still returns false. For the other supported types a null returns true with empty
    // text.
    switch (field.m_nType) {
    case kDynBinary:
        return false;
    case kDynLongBinary:
        if (!longBinaryAsText)
            return false;
        if (!isNull)
            text = field.m_bLongText ? v->s : QString::fromUtf8(v->bytes);
        return true;
    default:
        break;
    }
    if (isNull)
        return true;
    switch (field.m_nType) {
    case kDynBool:
        text = v->b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case kDynByte:
        // The value is printed as an unsigned byte, so 200 reads "200" and a stored -1 would read
        // "255".
        text = QString::asprintf("%u", static_cast<unsigned>(static_cast<unsigned char>(v->i)));
        break;
    case kDynInt:
        text = QString::asprintf("%ld", static_cast<long>(v->i));
        break;
    case kDynLong:
        text = QString::asprintf("%ld", v->l);
        break;
    case kDynSingle:
        text = QString::asprintf("%g", static_cast<double>(static_cast<float>(v->d)));
        break;
    case kDynDouble:
        text = QString::asprintf("%g", v->d);
        break;
    case kDynText:
        text = v->s;
        break;
    case kDynTime:
    case kDynDate:
        text = v->s.isEmpty() ? QString() : FormatDateTime(v->s);
        break;
    default:
        return false;
    }
    return true;
}

bool CDynODBC::ParseFieldValue(CDynField& field, const QString& text, bool& isNull, QString* error, bool longBinaryAsText)
{
    CDynValue* v = field.m_value.get();
    auto refuse = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!v)
        return refuse(kUnsupportedMessage);
    // Empty text means null for each type that is accepted, but the value is still written: an
    // empty text for a Bool column stores false and reports null.
    isNull = text.isEmpty();
    switch (field.m_nType) {
    case kDynBool:
        v->b = text.compare(QLatin1StringView("TRUE"), Qt::CaseInsensitive) == 0;
        return true;
    case kDynByte:
        // Only the low eight bits are kept: 300 is stored as 44.
        v->i = static_cast<int>(static_cast<unsigned char>(LeadingInteger(text) & 0xFF));
        return true;
    case kDynInt:
        v->i = static_cast<int>(LeadingInteger(text));
        return true;
    case kDynLong:
        v->l = LeadingInteger(text);
        return true;
    case kDynSingle:
        v->d = static_cast<double>(static_cast<float>(LeadingDecimal(text)));
        return true;
    case kDynDouble:
        v->d = LeadingDecimal(text);
        return true;
    case kDynBinary:
        return refuse(kUnsupportedMessage);
    case kDynText:
        // Cut to the same 255 characters that BindColumns passes as the limit for text columns.
        v->s = text.left(255);
        return true;
    case kDynLongBinary:
        if (!longBinaryAsText)
            return refuse(kUnsupportedMessage);
        if (field.m_bLongText)
            v->s = text;
        else
            v->bytes = text.toUtf8();
        return true;
    case kDynTime:
    case kDynDate: {
        // Text of blanks alone also counts as null here, although the test above saw it as not
        // empty; without this ParseDateTime would refuse it.
        if (text.trimmed().isEmpty()) {
            v->s.clear();
            isNull = true;
            return true;
        }
        QString held;
        if (!ParseDateTime(text, held))
            return refuse(kInvalidDateMessage);
        v->s = held;
        return true;
    }
    default:
        return refuse(kUnsupportedMessage);
    }
}
