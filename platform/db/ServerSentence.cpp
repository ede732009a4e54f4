#include "ServerSentence.h"

#include <QStringList>

#include <algorithm>

QString ServerSentence(const QString& raw, const QString& code)
{
    QString text = raw.trimmed();
    if (!code.isEmpty() && text.endsWith(u'(' + code + u')'))
        text.chop(code.size() + 2);
    // PostgreSQL puts the sentence first; what follows on other lines (LINE n: with the
    // statement, the caret under it, DETAIL, HINT, CONTEXT, QUERY) quotes the SQL.
    text = text.section(u'\n', 0, 0).trimmed();
    // A driver manager's and driver's names: "[unixODBC][Driver Manager]...".
    while (text.startsWith(u'[')) {
        const qsizetype end = text.indexOf(u']');
        if (end < 0)
            break;
        text = text.mid(end + 1).trimmed();
    }
    for (const char* severity : {"ERROR:", "FATAL:", "PANIC:"}) {
        if (text.startsWith(QLatin1StringView(severity))) {
            text = text.mid(qsizetype(qstrlen(severity))).trimmed();
            break;
        }
    }
    // A statement's line of its own, when nothing else came first.
    if (text.startsWith(QLatin1StringView("LINE ")))
        text.clear();
    // PostgreSQL's state 23503; SQLite's "FOREIGN KEY constraint failed", through ODBC too.
    if (code == QLatin1StringView("23503") || text.contains(QLatin1StringView("foreign key constraint"), Qt::CaseInsensitive))
        return kOwnerGoneSentence;
    return text;
}

bool IsLockRefusal(const QString& sentence)
{
    static const QStringList refusals{
        QStringLiteral("canceling statement due to lock timeout"),
        QStringLiteral("deadlock detected"),
        QStringLiteral("could not serialize access"),
        QStringLiteral("could not obtain lock"),
        QStringLiteral("database is locked"),
        QStringLiteral("database table is locked"),
    };
    return std::any_of(refusals.begin(), refusals.end(),
                       [&](const QString& refusal) { return sentence.contains(refusal, Qt::CaseInsensitive); });
}
