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
                                        "Incorrect text qualifier"};
    return code > 0 && code < int(std::size(texts)) ? QString::fromLatin1(texts[code]) : QString();
}

bool ReadPayrollImportField(QString& value, QString& rest, const QString& qualifier)
{
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0)
        return false;
    if (qualifier.isEmpty() || !rest.startsWith(qualifier)) {
        value = rest.left(comma);
        rest.remove(0, comma + 1);
        return true;
    }
    QString text;
    const qsizetype q = qualifier.size();
    qsizetype at = q;
    for (;;) {
        const qsizetype next = rest.indexOf(qualifier, at);
        if (next < 0)
            return false; // never closed
        text += rest.mid(at, next - at);
        if (rest.mid(next + q, q) == qualifier) { // a doubled qualifier
            text += qualifier;
            at = next + 2 * q;
            continue;
        }
        at = next + q;
        break;
    }
    const qsizetype end = rest.indexOf(u',', at);
    if (end < 0)
        return false;
    value = text;
    rest.remove(0, end + 1);
    return true;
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
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
}

double PayrollLeadingNumber(const QString& text, bool* ok)
{
    static const QRegularExpression leading(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"_s);
    const QRegularExpressionMatch m = leading.match(text);
    if (ok)
        *ok = m.hasMatch();
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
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

// A number passes when its leading number is above 0 or it is exactly "0".
bool NumberPasses(const QString& value)
{
    return value == QLatin1String("0") || PayrollLeadingNumber(value) > 0;
}

} // namespace

bool ReadPayrollImportFields(QString rest, const QString& qualifier, CDatabase& db, PayrollImportRecord& record)
{
    record = PayrollImportRecord();
    for (int field = 1; field <= kPayrollImportFieldCount; ++field) {
        const ImportFieldRule rule = RuleOf(field);
        QString value;
        if (!ReadPayrollImportField(value, rest, rule.text ? qualifier : QString()))
            return false;
        switch (rule.rule) {
        case ImportRule::Plain:
            break;
        case ImportRule::Name:
            if (value.isEmpty() || value.startsWith(u'#'))
                return false;
            break;
        case ImportRule::Code:
            if (!value.isEmpty() && !CodeExists(db, rule.lookupSQL, value))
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
            if (value.isEmpty() ? rule.rule == ImportRule::RequiredNumber : !NumberPasses(value))
                return false;
            break;
        }
        record.values[field - 1] = value;
    }
    return true;
}
