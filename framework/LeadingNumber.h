#pragma once

#include <QStringView>

// The number a text begins with, read as the C library's atof and atol read it in the "C"
// locale, whatever the user's: blanks, a sign, digits and, for a decimal, a point, more digits
// and an exponent; the rest of the text is left; 0 when the text begins with no number.
// Numbers the program stored read the same in every locale.
double LeadingDecimal(QStringView text);
long LeadingInteger(QStringView text);
