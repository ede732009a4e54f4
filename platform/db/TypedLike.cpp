#include "TypedLike.h"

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
            if (c == u'!' || c == u'%' || c == u'_')
                pattern += u'!';
            pattern += c;
        }
    }
    if (match == ETypedLike::Prefix)
        pattern += u'%';
    return pattern;
}
