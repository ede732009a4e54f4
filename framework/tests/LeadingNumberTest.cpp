#include "framework/LeadingNumber.h"

#include "testsupport/GlobalsScope.h"

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The numbers a text begins with, as the C library's atof and atol read them in the "C"
// locale; under the user's locale too (a German one reads "2.5" as 2 with the C library's
// own functions once the program has taken the user's locale, as Qt's start does).
TEST(LeadingNumber, ReadsTheNumberATextBeginsWithInEveryLocale)
{
    const struct {
        const char16_t* text;
        double decimal;
        long integer;
    } cases[] = {
        {u"2.5", 2.5, 2},
        {u"  -12.75kg", -12.75, -12},
        {u"+3", 3, 3},
        {u"\t.5", 0.5, 0},
        {u"7.", 7, 7},
        {u"1e3", 1000, 1},
        {u"1.5E-2x", 0.015, 1},
        {u"2e", 2, 2},
        {u"2e+", 2, 2},
        {u"x12", 0, 0},
        {u"", 0, 0},
        {u"-", 0, 0},
        {u"- 5", 0, 0},
        {u".", 0, 0},
        {u"2,5", 2, 2},
        {u"1,234.50", 1, 1},
        {u"nan", 0, 0},
        {u"0x1A", 0, 0},
        {u"1e999", 0, 1},
        {u"\u0663", 0, 0},
    };
    TestGlobalsScope globals;
    const std::string before = std::setlocale(LC_ALL, nullptr);
    globals.OnEnd([before] { std::setlocale(LC_ALL, before.c_str()); });
    globals.Keep([] { return QLocale(); }, [](const QLocale& locale) { QLocale::setDefault(locale); });
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // A machine without the German locale reads in the "C" one only.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& c : cases) {
            const QString text = QString::fromUtf16(c.text);
            EXPECT_DOUBLE_EQ(LeadingDecimal(text), c.decimal) << locale << " " << text.toStdString();
            EXPECT_EQ(LeadingInteger(text), c.integer) << locale << " " << text.toStdString();
        }
    }
}

} // namespace
