#include "LeadingNumber.h"

#include <QVarLengthArray>

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace {

using NumberChars = QVarLengthArray<char, 64>;

// The leading number's characters as the C library takes them, into `out` ("+" left out);
// false when the text begins with no number. No text is made for it: a column of numbers
// is read row by row.
bool NumberPrefix(QStringView text, bool fraction, NumberChars& out)
{
    const auto at = [&text](qsizetype i) { return i < text.size() ? text[i].unicode() : u'\0'; };
    const auto digit = [&at](qsizetype i) { return at(i) >= u'0' && at(i) <= u'9'; };
    qsizetype i = 0;
    while (at(i) == u' ' || at(i) == u'\t')
        ++i;
    if (at(i) == u'-')
        out.append('-');
    if (at(i) == u'+' || at(i) == u'-')
        ++i;
    bool digits = false;
    for (; digit(i); ++i) {
        out.append(char(at(i)));
        digits = true;
    }
    if (!fraction)
        return digits;
    if (at(i) == u'.') {
        out.append('.');
        for (++i; digit(i); ++i) {
            out.append(char(at(i)));
            digits = true;
        }
    }
    if (digits && (at(i) == u'e' || at(i) == u'E')) {
        qsizetype j = i + 1;
        const bool negative = at(j) == u'-';
        if (at(j) == u'+' || at(j) == u'-')
            ++j;
        if (digit(j)) {
            out.append('e');
            if (negative)
                out.append('-');
            for (; digit(j); ++j)
                out.append(char(at(j)));
        }
    }
    return digits;
}

} // namespace

double LeadingDecimal(QStringView text)
{
    NumberChars chars;
    double value = 0.0;
    if (!NumberPrefix(text, true, chars))
        return value;
    // from_chars reads as the "C" locale does, whatever the user's.
    const auto read = std::from_chars(chars.data(), chars.data() + chars.size(), value);
    return read.ec == std::errc() ? value : 0.0;
}

long LeadingInteger(QStringView text)
{
    NumberChars chars;
    if (!NumberPrefix(text, false, chars))
        return 0;
    chars.append('\0');
    return std::strtol(chars.data(), nullptr, 10);
}
