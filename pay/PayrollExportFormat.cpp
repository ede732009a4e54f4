/*
 * Turns one database value into the text of one export field, by the kind of its column.
 * FormatPayrollValue writes the text and PayrollValueRefused tells beforehand whether it would be
 * refused, so both must keep the same rule about commas.
 */
#include "PayrollExportFormat.h"
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString PayrollDateText(const QVariant& value)
{
    QDate date = value.typeId() == QMetaType::QDate ? value.toDate()
        : value.typeId() == QMetaType::QDateTime    ? value.toDateTime().date()
                                                    : DbDate::DayOf(value.toString());
    // A date that cannot be read gives an empty field too, just like the empty date.
    if (!date.isValid() || date == QDate(1899, 12, 30))
        return QString();
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

PayrollFieldText FormatPayrollValue(const QVariant& value, const QString& qualifier, PayrollColumnKind kind)
{
    const bool null = !value.isValid() || value.isNull();
    switch (kind) {
    case PayrollColumnKind::YesNo: {
        const QString text = value.toString();
        const bool yes = !null
            && (value.typeId() == QMetaType::Bool
                    ? value.toBool()
                    : text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"));
        return {yes ? QStringLiteral("Y") : QStringLiteral("N")};
    }
    case PayrollColumnKind::Whole:
        return {null ? QString() : QString::number(value.toLongLong())};
    case PayrollColumnKind::Floating:
        // The shortest text that reads back as the same number, in fixed notation.
        return {null ? QString() : QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest)};
    case PayrollColumnKind::Date:
        return {null ? QString() : PayrollDateText(value)};
    case PayrollColumnKind::Byte:
        // A null keeps its qualifiers: with a double quote the field is "", not nothing.
        return {qualifier + (null ? QString() : QString::number(value.toLongLong())) + qualifier};
    case PayrollColumnKind::Text:
        break;
    }
    // CR LF stands first so that the pair becomes one space, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString text = null ? QString() : value.toString();
    if (text.contains(u'\n') || text.contains(u'\r'))
        text.replace(lineBreak, QStringLiteral(" "));
    if (qualifier.isEmpty())
        return {text, text.contains(u',')};
    // Doubled before the enclosing pair is added, which must stay single: with a double quote, 5"
    // pipe becomes "5"" pipe".
    if (text.contains(qualifier))
        text.replace(qualifier, qualifier + qualifier);
    return {qualifier + text + qualifier};
}

bool PayrollValueRefused(const QVariant& value, const QString& qualifier, PayrollColumnKind kind)
{
    // Only a text without a qualifier is refused; a line break in it becomes a blank first.
    if (kind != PayrollColumnKind::Text || !qualifier.isEmpty() || !value.isValid() || value.isNull())
        return false;
    // The raw value is enough, since turning line breaks into spaces neither adds nor removes a
    // comma.
    return value.toString().contains(u',');
}

QString PayrollLineStart(char category, const QString& qualifier)
{
    // Category N with a double quote gives "N", and the comma is included, so the first field
    // follows directly.
    return qualifier + QLatin1Char(category) + qualifier + QLatin1Char(',');
}
