/*
 * Turns what a person types, with * and ? as wildcards, into a LIKE condition and its pattern.
 * TypedPrefixRange adds a pair of bounds for the text before the first wildcard; they narrow the
 * rows but do not replace the LIKE, since whatever follows that wildcard is not checked.
 */
#include "TypedLike.h"

#include "SqliteCase.h"

#include <QChar>

QString TypedLike(const QString& expression)
{
    return expression + QStringLiteral(" LIKE ? ESCAPE '!'");
}

QString TypedLikePattern(const QString& typed, ETypedLike match)
{
    QString pattern;
    pattern.reserve(typed.size() + 2);
    for (const QChar c : typed) {
        if (c == u'*') {
            pattern += u'%';
        } else if (c == u'?') {
            pattern += u'_';
        } else {
            // Typed characters that LIKE would read specially are escaped: "50%" as a prefix
            // becomes "50!%%", where only the last % is a wildcard.
            if (c == u'!' || c == u'%' || c == u'_')
                pattern += u'!';
            pattern += c;
        }
    }
    if (match == ETypedLike::Prefix)
        pattern += u'%';
    return pattern;
}

CTypedPrefixRange TypedPrefixRange(const QString& expression, const QString& typed)
{
    qsizetype literal = 0;
    while (literal < typed.size() && typed[literal] != u'*' && typed[literal] != u'?')
        ++literal;
    QList<uint> chars = typed.left(literal).toUcs4();
    // A text such as "*son" has no fixed beginning, so no range is given.
    if (chars.isEmpty() || chars.contains(0u))
        return {};
    const QString low = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
    // The collation compares folded characters in turn: a value that begins with the folded
    // beginning sorts below one whose last character's folded form is greater.
    const char32_t last = QChar::toCaseFolded(char32_t(chars.back()));
    // For "ab*" the bounds are "ab" and "ac".
    const char32_t next = last + 1;
    if (next > QChar::LastValidCodePoint || QChar::isSurrogate(next))
        return {};
    const QByteArray lastText = QString::fromUcs4(&last, 1).toUtf8();
    const QByteArray nextText = QString::fromUcs4(&next, 1).toUtf8();
    // The range holds only if the collation really sorts the next character higher.
    if (SqliteUnicodeNoCaseCompare(lastText.constData(), int(lastText.size()), nextText.constData(), int(nextText.size())) >= 0)
        return {};
    chars.back() = next;
    const QString high = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
    return {expression + QStringLiteral(" >= ? AND ") + expression + QStringLiteral(" < ?"), {low, high}};
}
