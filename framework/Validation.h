#pragma once

#include <QString>

// GUI-free checks behind the validations of the record dialogs.

// A number text with at most one "." and at most two characters after it (leading blanks ignored).
bool HasAtMostTwoDecimals(const QString& text);
// Empty, or letter, letter, six digits, letter (leading blanks ignored).
bool IsValidNINumber(const QString& text);

// The kinds of booking that may not overlap: a training course, a holiday, an absence.
enum class BookingKind { Training = 0, Holiday = 1, Absence = 2 };

// What an overlap check found, and the text a user is shown for it: empty when nothing
// overlaps; `refuse` when a booking of the record's own kind overlaps.
struct OverlapVerdict {
    QString message;
    bool refuse = false;
};
OverlapVerdict JudgeOverlap(BookingKind own, bool training, bool holiday, bool absence);

// What typing one character into a capitalising edit does: the new text and caret, or
// nothing (handled = false) when the edit should take the character as it is.
struct CapitalisedKey {
    bool handled = false;
    QString text;
    int caret = 0;
};
CapitalisedKey CapitaliseTyped(const QString& text, int caret, bool hasSelection, QChar typed, bool afterDelete);
