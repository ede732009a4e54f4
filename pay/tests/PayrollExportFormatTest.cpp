/*
 * Fixes the text that a database value becomes in a payroll export line, and how such a line
 * begins. The functions under test work on plain values, so these tests need neither a database
 * nor a window.
 */
#include "pay/PayrollExportFormat.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Holds no value but still has the string type; it serves as the null for the number, yes/no and
// date cases too.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

TEST(PayrollExportFormatTest, EachColumnKindHasItsFieldText)
{
    using K = PayrollColumnKind;
    // The qualifier encloses Text and Byte values only; numbers, yes/no and dates stay bare even
    // when one is given. A qualifier inside the text is doubled, so O'Neil becomes 'O''Neil'. A
    // comma is refused only when no qualifier encloses it, since it would split the field. A
    // carriage return with its line feed gives one space, not two.
    const struct {
        const char* name;
        QVariant value;
        QString qualifier;
        K kind;
        QString text;
        bool refused;
    } cases[] = {
        {"text, no qualifier", u"Smith"_s, QString(), K::Text, u"Smith"_s, false},
        {"text, quoted", u"Smith"_s, u"'"_s, K::Text, u"'Smith'"_s, false},
        {"empty text keeps its place", QString(), u"'"_s, K::Text, u"''"_s, false},
        {"null text unqualified", kNull, QString(), K::Text, QString(), false},
        {"percent sign unchanged", u"50% off %d"_s, QString(), K::Text, u"50% off %d"_s, false},
        {"qualifier doubled", u"O'Neil"_s, u"'"_s, K::Text, u"'O''Neil'"_s, false},
        {"double quote doubled", u"say \"hi\""_s, u"\""_s, K::Text, u"\"say \"\"hi\"\"\""_s, false},
        {"comma inside a qualified value", u"Flat 1, High St"_s, u"\""_s, K::Text, u"\"Flat 1, High St\""_s, false},
        {"comma without a qualifier is refused", u"Flat 1, High St"_s, QString(), K::Text, u"Flat 1, High St"_s, true},
        {"line breaks become spaces", u"a\r\nb\nc\rd"_s, u"'"_s, K::Text, u"'a b c d'"_s, false},
        {"pay keeps every digit", 25000.55, u"'"_s, K::Floating, u"25000.55"_s, false},
        {"pay 25000.50", 25000.50, QString(), K::Floating, u"25000.5"_s, false},
        {"a million stays digits", 1000000.0, QString(), K::Floating, u"1000000"_s, false},
        {"null number is empty", kNull, QString(), K::Floating, QString(), false},
        {"whole number", 42, u"'"_s, K::Whole, u"42"_s, false},
        {"null whole number", kNull, u"'"_s, K::Whole, QString(), false},
        {"byte qualified", 3, u"'"_s, K::Byte, u"'3'"_s, false},
        {"yes", true, u"'"_s, K::YesNo, u"Y"_s, false},
        {"no", false, u"'"_s, K::YesNo, u"N"_s, false},
        {"null yes/no is no", kNull, u"'"_s, K::YesNo, u"N"_s, false},
        {"stored date", u"2024-03-07"_s, u"'"_s, K::Date, u"07/03/2024"_s, false},
        {"date with a time", u"2024-03-07 10:30:00"_s, QString(), K::Date, u"07/03/2024"_s, false},
        {"date value", QDate(2024, 12, 31), QString(), K::Date, u"31/12/2024"_s, false},
        {"empty date", u"1899-12-30"_s, QString(), K::Date, QString(), false},
        {"null date", kNull, QString(), K::Date, QString(), false},
    };
    for (const auto& c : cases) {
        const PayrollFieldText field = FormatPayrollValue(c.value, c.qualifier, c.kind);
        // The text is compared for refused values as well: they come back unchanged beside the
        // flag. The case name is added because all cases fail on the same line.
        EXPECT_EQ(field.text, c.text) << c.name;
        EXPECT_EQ(field.refused, c.refused) << c.name;
    }
}

TEST(PayrollExportFormatTest, ALineStartsWithItsQualifiedCategory)
{
    // The qualifier encloses the category letter alone and the comma follows outside it, ready for
    // the first field.
    EXPECT_EQ(PayrollLineStart('N', u"'"_s), u"'N',"_s);
    EXPECT_EQ(PayrollLineStart('U', QString()), u"U,"_s);
}

} // namespace
