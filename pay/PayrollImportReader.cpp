#include "PayrollImportReader.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString PayrollImportCodeText(int code)
{
    static const char* const texts[] = {"",
                                        "No line identifier",
                                        "Invalid Payroll number",
                                        "Invalid data format",
                                        "Payroll number already exists",
                                        "Employee does not exist",
                                        "Employee marked as not included in Payroll",
                                        "Could not delete employee record",
                                        "Invalid data line - not enough data",
                                        "Invalid salary record",
                                        "Invalid job record",
                                        "Import line not marked as a leaver",
                                        "Incorrect text qualifier",
                                        "Not allowed by your access profile",
                                        "Refused by the database"};
    return code > 0 && code < int(std::size(texts)) ? QString::fromLatin1(texts[code]) : QString();
}

PayrollFieldRead ReadPayrollImportFieldPart(QString& value, QString& rest, const QString& qualifier)
{
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0)
        return PayrollFieldRead::NoComma;
    if (qualifier.isEmpty() || !rest.startsWith(qualifier)) {
        value = rest.left(comma);
        rest.remove(0, comma + 1);
        return PayrollFieldRead::Read;
    }
    // The field closes at a qualifier followed by the comma that ends it (the line's end is a
    // comma too); a doubled qualifier is one character, and a lone one inside is kept as it is.
    QString text;
    const qsizetype q = qualifier.size();
    qsizetype at = q;
    for (;;) {
        const qsizetype next = rest.indexOf(qualifier, at);
        if (next < 0)
            return PayrollFieldRead::Open;
        text += QStringView(rest).mid(at, next - at);
        if (QStringView(rest).mid(next + q, q) == qualifier) {
            text += qualifier;
            at = next + 2 * q;
            continue;
        }
        if (next + q < rest.size() && rest.at(next + q) == u',') {
            value = text;
            rest.remove(0, next + q + 1);
            return PayrollFieldRead::Read;
        }
        text += qualifier;
        at = next + q;
    }
}

bool ReadPayrollImportField(QString& value, QString& rest, const QString& qualifier)
{
    return ReadPayrollImportFieldPart(value, rest, qualifier) == PayrollFieldRead::Read;
}

PayrollImportLine ParsePayrollImportLine(const QString& line, const QString& qualifier)
{
    PayrollImportLine out;
    QString rest = line + u',';
    if (rest.size() < 51) {
        out.code = kImportShortLine;
        return out;
    }
    if (!qualifier.isEmpty() && !rest.startsWith(qualifier)) {
        out.code = kImportWrongQualifier;
        return out;
    }
    const qsizetype at = qualifier.size();
    const QChar id = rest.at(at);
    if (!QStringLiteral("NULD").contains(id) || rest.mid(at + 1, qualifier.size() + 1) != qualifier + u',') {
        out.code = kImportNoIdentifier;
        return out;
    }
    out.identifier = id.toLatin1();
    rest.remove(0, at + 1 + qualifier.size() + 1);
    if (!ReadPayrollImportField(out.payrollNumber, rest, qualifier) || out.payrollNumber.isEmpty()) {
        out.code = kImportInvalidPayrollNumber;
        return out;
    }
    out.rest = rest;
    return out;
}

QString PayrollImportDate(const QString& text)
{
    const QDate date = QDate::fromString(text, u"d/M/yyyy"_s);
    // The years every other date input takes.
    return date.isValid() && date.year() >= 1000 && date.year() <= 9999 ? date.toString(u"yyyy-MM-dd"_s) : QString();
}

double PayrollLeadingNumber(const QString& text, bool* ok)
{
    static const QRegularExpression leading(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"_s);
    const QRegularExpressionMatch m = leading.match(text);
    if (ok)
        *ok = m.hasMatch();
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

bool IsPayrollImportNumber(const QString& text)
{
    static const QRegularExpression whole(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    return whole.match(text).hasMatch();
}

double PayrollImportRecord::Number(int number) const
{
    return PayrollLeadingNumber(Field(number));
}

namespace {

enum class ImportRule { Plain, Name, Code, Date, RequiredDate, Flag, Number, RequiredNumber };

struct ImportFieldRule {
    ImportRule rule = ImportRule::Plain;
    bool text = true;  // enclosed in the qualifier; dates, flags and numbers never are
    QString lookupSQL; // ImportRule::Code: the statement that finds the code (bound)
};

ImportFieldRule RuleOf(int field)
{
    const auto code = [](const char* sql) { return ImportFieldRule{ImportRule::Code, true, QString::fromLatin1(sql)}; };
    switch (field) {
    case 1:
    case 2:
        return {ImportRule::Name};
    case 4:
        return code("SELECT [keyfield] FROM [v-title] WHERE [keyfield] = ?");
    case 5:
    case 15:
    case 56:
    case 61:
        return {ImportRule::Date, false};
    case 13:
    case 55:
    case 60:
        return {ImportRule::RequiredDate, false};
    case 14:
        return {ImportRule::Flag, false};
    case 57:
        return {ImportRule::RequiredNumber, false};
    case 58:
        return code("SELECT [keyfield] FROM [v-period] WHERE [keyfield] = ?");
    case 59:
        return code("SELECT [GradeCode] FROM [v-salarygrade] WHERE [GradeCode] = ?");
    case 62:
        return code("SELECT [keyfield] FROM [v-position] WHERE [keyfield] = ?");
    case 63:
        return code("SELECT [salaryband] FROM [v-salaryband] WHERE [salaryband] = ?");
    default:
        return field >= 45 && field <= 54 ? ImportFieldRule{ImportRule::Number, false} : ImportFieldRule{};
    }
}

bool CodeExists(CDatabase& db, const QString& sql, const QString& value)
{
    QSqlQuery q = db.Prepare(sql);
    db.Exec(q, {value});
    return q.next();
}

bool IsTextField(int field)
{
    return RuleOf(field).text;
}

// A number passes when it is wholly a number, above 0 or exactly "0".
bool NumberPasses(const QString& value)
{
    return value == QLatin1String("0") || (IsPayrollImportNumber(value) && PayrollLeadingNumber(value) > 0);
}

} // namespace

bool ReadPayrollImportFields(QString rest, const QString& qualifier, CDatabase& db, PayrollImportRecord& record, QString* why)
{
    return ReadPayrollImportFields(
        std::move(rest), qualifier, [&db](const QString& sql, const QString& value) { return CodeExists(db, sql, value); },
        record, why);
}

bool ReadPayrollImportFields(QString rest, const QString& qualifier, const PayrollCodeLookup& codeExists,
                             PayrollImportRecord& record, QString* why)
{
    record = PayrollImportRecord();
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    for (int field = 1; field <= kPayrollImportFieldCount; ++field) {
        const ImportFieldRule rule = RuleOf(field);
        QString value;
        if (!ReadPayrollImportField(value, rest, rule.text ? qualifier : QString()))
            return false;
        // One backend would store a NUL, another cut the text at it, a third refuse the line.
        if (value.contains(QChar(0)))
            return refuse(u"field %1 holds a NUL character"_s.arg(field));
        if (rule.text) {
            const int width = PayrollImportTextWidth(field);
            if (width > 0 && value.size() > width)
                return refuse(u"field %1 is longer than %2 characters"_s.arg(field).arg(width));
        }
        switch (rule.rule) {
        case ImportRule::Plain:
            break;
        case ImportRule::Name:
            if (value.isEmpty() || value.startsWith(u'#'))
                return false;
            break;
        case ImportRule::Code:
            if (!value.isEmpty() && !codeExists(rule.lookupSQL, value))
                return false;
            break;
        case ImportRule::Date:
        case ImportRule::RequiredDate:
            if (value.isEmpty()) {
                if (rule.rule == ImportRule::RequiredDate || (field == 15 && record.Left()))
                    return false;
                break;
            }
            value = PayrollImportDate(value);
            if (value.isEmpty())
                return false;
            break;
        case ImportRule::Flag:
            value = value.toUpper();
            if (value != QLatin1String("Y") && value != QLatin1String("N"))
                return false;
            break;
        case ImportRule::Number:
        case ImportRule::RequiredNumber:
            if (value.isEmpty() ? rule.rule == ImportRule::RequiredNumber : !NumberPasses(value)) {
                if (!value.isEmpty() && !IsPayrollImportNumber(value))
                    return refuse(u"field %1 is not a number: \"%2\""_s.arg(field).arg(value));
                return false;
            }
            break;
        }
        record.values[field - 1] = value;
    }
    return true;
}

bool PayrollImportRecordOpen(const QString& record, const QString& qualifier)
{
    if (qualifier.isEmpty())
        return false;
    QString rest = record + u',';
    const QString head = qualifier + u'N' + qualifier + u',';
    const qsizetype headSize = head.size();
    if (rest.size() < headSize || !rest.startsWith(qualifier) || !QStringLiteral("NULD").contains(rest.at(qualifier.size()))
        || QStringView(rest).mid(qualifier.size() + 1, qualifier.size() + 1) != QString(qualifier + u','))
        return false;
    const QChar id = rest.at(qualifier.size());
    rest.remove(0, headSize);
    QString value;
    PayrollFieldRead read = ReadPayrollImportFieldPart(value, rest, qualifier);
    if (read != PayrollFieldRead::Read || id == u'D')
        return read == PayrollFieldRead::Open;
    for (int field = 1; field <= kPayrollImportFieldCount; ++field) {
        read = ReadPayrollImportFieldPart(value, rest, IsTextField(field) ? qualifier : QString());
        if (read != PayrollFieldRead::Read)
            return read == PayrollFieldRead::Open;
    }
    return false;
}

namespace {

// The offset of the first byte that does not belong to well-formed UTF-8, or -1.
qsizetype FirstBadUtf8Byte(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra = 0;
        unsigned min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, min = 0x10000;
        else
            return i;
        unsigned code = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return -1;
}

} // namespace

CPayrollImportFile::CPayrollImportFile(const QString& path, QString qualifier) : m_file(path), m_qualifier(std::move(qualifier))
{
}

bool CPayrollImportFile::Open()
{
    return m_file.open(QIODevice::ReadOnly);
}

bool CPayrollImportFile::ReadPhysicalLine(QString& text, QString& error)
{
    QByteArray line = m_file.readLine();
    m_read += line.size();
    ++m_lineNumber;
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (const qsizetype bad = FirstBadUtf8Byte(line); bad >= 0) {
        const QString hex = QString::number(uint(static_cast<unsigned char>(line.at(bad))), 16).rightJustified(2, u'0').toUpper();
        error = u"line %1 is not UTF-8 text (byte %2 is 0x%3)"_s.arg(m_lineNumber).arg(bad + 1).arg(hex);
        text.clear();
        return false;
    }
    text = QString::fromUtf8(line);
    return true;
}

bool CPayrollImportFile::Next(PayrollImportRecordText& record)
{
    if (m_file.atEnd())
        return false;
    record = PayrollImportRecordText();
    QString error;
    bool valid = ReadPhysicalLine(record.text, error);
    record.line = m_lineNumber;
    if (!valid)
        record.error = error;
    // A qualified field that is still open at the line end goes on over the next line.
    while (!m_file.atEnd() && (valid ? PayrollImportRecordOpen(record.text, m_qualifier) : false)) {
        QString more;
        if (!ReadPhysicalLine(more, error)) {
            record.error = error;
            valid = false;
            break;
        }
        record.text += u'\n' + more;
    }
    record.lastLine = m_lineNumber;
    return true;
}
