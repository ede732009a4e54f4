/*
 * Text and flag checks that keep no state: each result depends on the arguments alone. The two
 * format checks share one helper that drops leading blanks, so trailing blanks still count. The
 * overlap check and the typing check return small structs, whose default value means nothing to
 * report or nothing handled.
 */
#include "Validation.h"

namespace {
QString WithoutLeadingBlanks(const QString& text, int limit = -1)
{
    QString t = limit < 0 ? text : text.left(limit);
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    return t.mid(i);
}
} // namespace

bool HasAtMostTwoDecimals(const QString& text)
{
    const QString t = WithoutLeadingBlanks(text);
    const qsizetype dot = t.indexOf(u'.');
    if (dot < 0)
        return true;
    if (t.indexOf(u'.', dot + 1) >= 0)
        return false;
    // "12.345" has size 6 and its point at 2, so 6 - 2 - 1 = 3 fails; "12." gives 0 and passes.
    return t.size() - dot - 1 <= 2;
}

bool IsValidNINumber(const QString& text)
{
    const QString t = WithoutLeadingBlanks(text, 48);
    if (t.isEmpty())
        return true;
    if (t.size() != 9)
        return false;
    for (int i = 0; i < 9; ++i) {
        const bool letter = i < 2 || i == 8;
        const QChar c = t[i];
        // isLetter accepts letters of any script, so the bound of 128 keeps to ASCII; either case
        // passes.
        const bool ok = letter ? (c.isLetter() && c.unicode() < 128) : (c >= u'0' && c <= u'9');
        if (!ok)
            return false;
    }
    return true;
}

OverlapVerdict JudgeOverlap(BookingKind own, bool training, bool holiday, bool absence)
{
    const bool ownFound = (own == BookingKind::Training && training) || (own == BookingKind::Holiday && holiday)
        || (own == BookingKind::Absence && absence);
    // The texts follow "There is already a", so the absence text starts with "n" to make "an
    // absence".
    auto kindText = [](BookingKind k) {
        switch (k) {
        case BookingKind::Training:
            return QStringLiteral(" training course ");
        case BookingKind::Holiday:
            return QStringLiteral(" holiday ");
        case BookingKind::Absence:
            break;
        }
        return QStringLiteral("n absence ");
    };
    // Tested before the count, so an overlap of the record's own kind refuses whatever else
    // overlaps.
    if (ownFound)
        return {QStringLiteral("There is already a") + kindText(own) + QStringLiteral("within this date range."), true};
    const int found = int(training) + int(holiday) + int(absence);
    if (found == 0)
        return {};
    if (found == 1) {
        const BookingKind k = training ? BookingKind::Training : holiday ? BookingKind::Holiday : BookingKind::Absence;
        return {QStringLiteral("There is already a") + kindText(k)
                    + QStringLiteral("within this date range. Do you wish to continue saving this record?"),
                false};
    }
    // Exactly two kinds are left here: all three would include the record's own, which has already
    // returned.
    QString text = QStringLiteral("There are already ");
    if (training)
        text += QStringLiteral("training and ") + (holiday ? QStringLiteral("holiday ") : QStringLiteral("absence "))
            + QStringLiteral("records within this date range.");
    else
        text += QStringLiteral("holiday and absence records with this date range.");
    return {text + QStringLiteral(" Do you wish to continue?"), false};
}

CapitalisedKey CapitaliseTyped(const QString& text, int caret, bool hasSelection, QChar typed, bool afterDelete)
{
    if (afterDelete || !typed.isLower())
        return {};
    if (text.isEmpty() && caret == 0)
        return {true, typed.toUpper(), 1};
    // With the caret at the end, appending is enough: "Anne-" with caret 5 and "m" gives "Anne-M"
    // and caret 6.
    if (!hasSelection && caret == text.size() && caret > 0 && (text[caret - 1] == u' ' || text[caret - 1] == u'-'))
        return {true, text + typed.toUpper(), caret + 1};
    return {};
}
