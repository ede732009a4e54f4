#pragma once

#include <QString>
#include <QVariant>

// The text of one field of a payroll export line, by the kind of its column. The line is
// comma-separated; text fields are enclosed in the chosen qualifier (a single or a double
// quote, or none).

enum class PayrollColumnKind {
    YesNo,    // "Y" or "N" (a null is "N"); never qualified
    Byte,     // the number, qualified
    Text,     // the text, qualified (also fixed-point numbers, memos and binaries)
    Whole,    // the digits, unqualified; a null is an empty field
    Floating, // every digit the value holds (25000.55, 25000.5), unqualified; a null is empty
    Date      // dd/mm/yyyy, unqualified; a null or the empty date 1899-12-30 is empty
};

struct PayrollFieldText {
    QString text;
    // Without a qualifier a text holding the separator would shift every later field of
    // the line: such a value is refused, and the caller reports it instead of writing it.
    bool refused = false;
};

// `qualifier` is empty for "None". Inside a qualified value the qualifier is doubled, and
// a line break (CR LF, CR or LF) becomes one space, so that every line of the file is one
// whole record.
PayrollFieldText FormatPayrollValue(const QVariant& value, const QString& qualifier, PayrollColumnKind kind);

// Whether FormatPayrollValue refuses the value, without making its text.
bool PayrollValueRefused(const QVariant& value, const QString& qualifier, PayrollColumnKind kind);

// The start of a line of `category` ('N', 'U', 'L' or 'D'): qualifier, letter, qualifier, comma.
QString PayrollLineStart(char category, const QString& qualifier);

// Every line of the export file ends so.
inline constexpr char kPayrollLineEnd[] = "\r\n";
