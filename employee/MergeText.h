#pragma once

#include <QString>

// The text forms of employee values written to the employee merge file.

// "%d".
QString IntToText(int value);
// `a` when the flag is set, else `b`.
QString ChooseText(bool flag, const QString& a, const QString& b);
// Two decimals with a point, whatever the locale: "%0.2f".
QString AmountToText(double value);
// A stored date "yyyy-mm-dd", optionally followed by a time, as dd/mm/yyyy (blanks around
// it are ignored); an empty or blank text gives an empty text.
QString DisplayDate(const QString& stored);
