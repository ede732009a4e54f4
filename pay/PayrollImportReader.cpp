#include "PayrollImportReader.h"

#include "framework/CurrencyEdit.h"
#include "pay/PayrollImportRun.h"
#include "pay/SalarySet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/FileChooser.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <utility>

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

namespace {

// The field of `rest` that begins at `at`, as ReadPayrollImportFieldPart reads it; once it is
// read, `at` is where the next one begins. The rest is never cut on the way: a line's fields
// are read in one pass over it.
PayrollFieldRead CutPayrollImportField(QString& value, QStringView rest, qsizetype& at, QStringView qualifier)
{
    const qsizetype comma = rest.indexOf(u',', at);
    if (comma < 0)
        return PayrollFieldRead::NoComma;
    if (qualifier.isEmpty() || !rest.mid(at).startsWith(qualifier)) {
        value = rest.mid(at, comma - at).toString();
        at = comma + 1;
        return PayrollFieldRead::Read;
    }
    // The field closes at a qualifier followed by the comma that ends it (the line's end is a
    // comma too); a doubled qualifier is one character, and a lone one inside is kept as it is.
    QString text;
    const qsizetype q = qualifier.size();
    qsizetype from = at + q;
    for (;;) {
        const qsizetype next = rest.indexOf(qualifier, from);
        if (next < 0)
            return PayrollFieldRead::Open;
        text += rest.mid(from, next - from);
        if (rest.mid(next + q, q) == qualifier) {
            text += qualifier;
            from = next + 2 * q;
            continue;
        }
        if (next + q < rest.size() && rest.at(next + q) == u',') {
            value = text;
            at = next + q + 1;
            return PayrollFieldRead::Read;
        }
        text += qualifier;
        from = next + q;
    }
}

} // namespace

PayrollFieldRead ReadPayrollImportFieldPart(QString& value, QString& rest, const QString& qualifier)
{
    qsizetype at = 0;
    const PayrollFieldRead read = CutPayrollImportField(value, rest, at, qualifier);
    if (read == PayrollFieldRead::Read)
        rest.remove(0, at);
    return read;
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

namespace {

// The number `text` writes in ASCII digits; false when it is empty or holds anything else.
bool ReadDigits(QStringView text, int& number)
{
    number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c.unicode() - u'0');
    }
    return !text.isEmpty();
}

} // namespace

QString PayrollImportDate(const QString& text)
{
    // The form every file writes, one or two digits of day and month and four of year between
    // strokes, read at once; anything else is left to the date parser.
    const qsizetype first = text.indexOf(u'/');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u'/', first + 1);
    const QStringView view(text);
    int day = 0, month = 0, year = 0;
    QDate date;
    if (first >= 1 && first <= 2 && second - first >= 2 && second - first <= 3 && text.size() - second == 5
        && ReadDigits(view.first(first), day) && ReadDigits(view.sliced(first + 1, second - first - 1), month)
        && ReadDigits(view.sliced(second + 1), year))
        date = QDate(year, month, day);
    else
        date = QDate::fromString(text, u"d/M/yyyy"_s);
    // The years every other date input takes.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return QString();
    return DbDate::OfDay(date);
}

namespace {

// How many characters of `text` the plain decimal number it begins with takes
// ([+-]?(\d+(\.\d*)?|\.\d+), in ASCII digits), 0 when it begins with none.
qsizetype LeadingNumberLength(QStringView text)
{
    const auto digit = [&text](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    qsizetype at = !text.isEmpty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    const qsizetype start = at;
    while (digit(at))
        ++at;
    if (at > start) {
        if (at < text.size() && text[at] == u'.')
            for (++at; digit(at);)
                ++at;
        return at;
    }
    if (at < text.size() && text[at] == u'.' && digit(at + 1)) {
        for (at += 2; digit(at);)
            ++at;
        return at;
    }
    return 0;
}

} // namespace

double PayrollLeadingNumber(const QString& text, bool* ok)
{
    const qsizetype length = LeadingNumberLength(text);
    if (ok)
        *ok = length > 0;
    return length > 0 ? QStringView(text).left(length).toDouble() : 0.0;
}

bool IsPayrollImportNumber(const QString& text)
{
    // A number takes digits, a sign and a point only: such a text is read at once, anything
    // else is left to the expression, whose end also stands before a final line break.
    const bool plain = std::all_of(text.cbegin(), text.cend(),
                                   [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-'; });
    if (plain)
        return !text.isEmpty() && LeadingNumberLength(text) == text.size();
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

ImportFieldRule MakeRuleOf(int field)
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

// Each field's rule, made once: a line reads every field, and the file reader asks for each
// field of every record.
const ImportFieldRule& RuleOf(int field)
{
    static const std::array<ImportFieldRule, kPayrollImportFieldCount + 1> rules = [] {
        std::array<ImportFieldRule, kPayrollImportFieldCount + 1> made;
        for (int f = 0; f <= kPayrollImportFieldCount; ++f)
            made[size_t(f)] = MakeRuleOf(f);
        return made;
    }();
    static const ImportFieldRule plain;
    return field >= 0 && field <= kPayrollImportFieldCount ? rules[size_t(field)] : plain;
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

// The largest number a field may hold: the pay as the pay history's window takes it, a
// user-defined number as the employee's pages take it. A larger one would be stored as
// infinity or as a number no window or report shows whole.
double LargestPayrollImportNumber(int field)
{
    return field == 57 ? CSalarySet::kLargestPay : 1e16;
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
    qsizetype at = 0;
    for (int field = 1; field <= kPayrollImportFieldCount; ++field) {
        const ImportFieldRule& rule = RuleOf(field);
        QString value;
        if (CutPayrollImportField(value, rest, at, rule.text ? QStringView(qualifier) : QStringView()) != PayrollFieldRead::Read)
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
            if (const double number = PayrollLeadingNumber(value), largest = LargestPayrollImportNumber(field);
                !std::isfinite(number) || number > largest)
                // The pay's limit as every amount is shown; a user-defined number's as written.
                return refuse(u"field %1 is larger than %2"_s.arg(field).arg(
                    largest == CSalarySet::kLargestPay ? FormatAmount(largest) : QString::number(largest, 'f', 0)));
            break;
        }
        record.values[size_t(field - 1)] = std::move(value);
    }
    return true;
}

bool ScanPayrollImportRecord(const QString& record, const QString& qualifier, PayrollRecordScan& scan)
{
    if (qualifier.isEmpty() || scan.closed)
        return false;
    const auto close = [&scan] {
        scan.closed = true;
        return false;
    };
    // The record ends with a comma, as a line does.
    const qsizetype n = record.size();
    const qsizetype q = qualifier.size();
    const auto commaAt = [&](qsizetype i) { return i == n || (i < n && record.at(i) == u','); };
    if (scan.field < 0) {
        const qsizetype headSize = 2 * q + 2;
        if (n + 1 < headSize || !record.startsWith(qualifier) || !QStringLiteral("NULD").contains(record.at(q))
            || QStringView(record).mid(q + 1, q) != qualifier || !commaAt(2 * q + 1))
            return close();
        scan.lastField = record.at(q) == u'D' ? 0 : kPayrollImportFieldCount;
        scan.field = 0;
        scan.at = headSize;
        scan.inside = false;
    }
    for (; scan.field <= scan.lastField; ++scan.field) {
        if (!scan.inside) {
            // The field begins here; a rest without a comma ends the record.
            if (scan.at > n)
                return close();
            const bool qualified = scan.field == 0 || IsTextField(scan.field);
            if (!qualified || !QStringView(record).mid(scan.at).startsWith(qualifier)) {
                const qsizetype comma = record.indexOf(u',', scan.at);
                scan.at = (comma < 0 ? n : comma) + 1;
                continue;
            }
            scan.inside = true;
            scan.at += q;
        }
        // Inside a qualified field: it closes at a qualifier followed by a comma, a doubled
        // qualifier is one character, and a lone one is kept.
        for (;;) {
            const qsizetype next = record.indexOf(qualifier, scan.at);
            if (next < 0) {
                // Still open: the next line goes on after this one's end, where no qualifier
                // can begin that this scan has not seen (a line break stands between).
                scan.at = n;
                return true;
            }
            if (QStringView(record).mid(next + q, q) == qualifier) {
                scan.at = next + 2 * q;
                continue;
            }
            scan.at = next + q;
            if (commaAt(next + q)) {
                ++scan.at;
                scan.inside = false;
                break;
            }
        }
    }
    return close();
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

ChosenFileRead CPayrollImportFile::Open()
{
    return OpenChosenFile(m_file.fileName(), kMaxImportFileBytes, &m_file, &m_size);
}

QByteArray CPayrollImportFile::ReadBlock()
{
    // No more than the file held when it was opened, even of one that grows meanwhile.
    QByteArray block = m_file.read(std::min(kReadBlock, m_size - m_taken));
    m_taken += block.size();
    return block;
}

bool CPayrollImportFile::ReadPhysicalLine(QString& text, QString& error)
{
    // CR, LF and CR LF each end a line.
    QByteArray line;
    for (;;) {
        if (m_at == m_buffer.size()) {
            m_buffer = ReadBlock();
            m_at = 0;
            if (m_buffer.isEmpty())
                break;
        }
        const char* begin = m_buffer.constData() + m_at;
        const char* end = m_buffer.constData() + m_buffer.size();
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
        line.append(begin, stop - begin);
        m_at += stop - begin;
        if (stop == end)
            continue;
        ++m_at;
        m_read += 1;
        if (*stop == '\r') {
            if (m_at == m_buffer.size()) {
                m_buffer = ReadBlock();
                m_at = 0;
            }
            if (m_at < m_buffer.size() && m_buffer.at(m_at) == '\n') {
                ++m_at;
                m_read += 1;
            }
        }
        break;
    }
    m_read += line.size();
    ++m_lineNumber;
    if (const qsizetype bad = FirstBadUtf8Byte(line); bad >= 0) {
        const QString hex = QString::number(uint(static_cast<unsigned char>(line.at(bad))), 16).rightJustified(2, u'0').toUpper();
        error = u"line %1 is not UTF-8 text (byte %2 is 0x%3)"_s.arg(m_lineNumber).arg(bad + 1).arg(hex);
        text.clear();
        return false;
    }
    text = QString::fromUtf8(line);
    return true;
}

bool CPayrollImportFile::AtEnd()
{
    if (m_at < m_buffer.size())
        return false;
    m_buffer = ReadBlock();
    m_at = 0;
    return m_buffer.isEmpty();
}

int CountPayrollImportStarters(CPayrollImportFile& file, const QString& qualifier)
{
    return ScanPayrollImportFile(file, qualifier).starters;
}

PayrollImportFileScan ScanPayrollImportFile(CPayrollImportFile& file, const QString& qualifier)
{
    PayrollImportFileScan scan;
    QSet<QString> named;
    PayrollImportRecordText record;
    while (file.Next(record)) {
        if (!record.error.isEmpty())
            continue;
        const PayrollImportLine head = ParsePayrollImportLine(record.text, qualifier);
        if (head.code != kImportApplied)
            continue;
        scan.writesFields = scan.writesFields || head.identifier != 'D';
        if (head.identifier == 'N')
            ++scan.starters;
        else if (!named.contains(head.payrollNumber)) {
            named.insert(head.payrollNumber);
            scan.heldNumbers << head.payrollNumber;
        }
    }
    return scan;
}

bool CPayrollImportFile::Next(PayrollImportRecordText& record)
{
    if (AtEnd())
        return false;
    record = PayrollImportRecordText();
    QString error;
    bool valid = ReadPhysicalLine(record.text, error);
    record.line = m_lineNumber;
    if (!valid)
        record.error = error;
    // A qualified field that is still open at the line end goes on over the next line; the
    // scan goes on where it stood, so a record of many lines is read in one pass.
    PayrollRecordScan scan;
    bool open = valid && ScanPayrollImportRecord(record.text, m_qualifier, scan);
    while (open && !AtEnd()) {
        QString more;
        if (!ReadPhysicalLine(more, error)) {
            record.error = error;
            valid = false;
            break;
        }
        record.text += u'\n' + more;
        open = ScanPayrollImportRecord(record.text, m_qualifier, scan);
    }
    record.lastLine = m_lineNumber;
    if (open && valid) {
        record.error = u"text opened on line %1 is never closed by its qualifier"_s.arg(record.line);
        record.neverClosed = true;
    }
    return true;
}
