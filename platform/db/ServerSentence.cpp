#include "ServerSentence.h"

#include "Database.h"

#include <QRegularExpression>
#include <QStringList>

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
    // PostgreSQL's severity, in the server's language ("ERROR:  ", "FEHLER:  ", "ОШИБКА:  "):
    // one word, its colon and two blanks.
    static const QRegularExpression translatedSeverity(QStringLiteral("^\\p{L}+:  "));
    if (const QRegularExpressionMatch m = translatedSeverity.match(text); m.hasMatch())
        text = text.mid(m.capturedLength()).trimmed();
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
        return kRowChangedSentence;
    // PostgreSQL's state 40P01: the server stopped this statement so that another user's could
    // go on; its sentence and details name only the processes.
    if (code == QLatin1StringView("40P01"))
        return kDeadlockSentence;
    // PostgreSQL's state 55P03: a wait for another user's lock ended by the connection's lock
    // timeout, told as SQLite's busy file is; 57014: a statement stopped by the server's time
    // limit ("canceling statement due to ..." in the server's language).
    if (code == QLatin1StringView("55P03"))
        return kSqliteBusySentence;
    if (code == QLatin1StringView("57014"))
        return kStatementTimeoutSentence;
    return text;
}

CDBException::Kind RefusalKindOf(SqlBackend engine, const QString& nativeCode, const QString& sqlState, const QString& sentence)
{
    // SQLSTATEs: PostgreSQL's lock not available, deadlock, statement stopped at its time limit
    // and unique violation, the standard's serialisation failure, and ODBC's time-out;
    // PostgreSQL's own pass through its ODBC driver.
    static const QStringList lockStates{QStringLiteral("55P03"), QStringLiteral("40P01"), QStringLiteral("57014"),
                                        QStringLiteral("40001"), QStringLiteral("HYT00")};
    static const QString uniqueState = QStringLiteral("23505");
    const QString state = !sqlState.isEmpty() ? sqlState : engine == SqlBackend::PostgreSQL ? nativeCode : QString();
    if (lockStates.contains(state))
        return CDBException::Kind::Locked;
    if (state == uniqueState)
        return CDBException::Kind::DuplicateKey;
    if (engine != SqlBackend::SQLite)
        return CDBException::Kind::General;
    // SQLite's result codes, extended or primary (the primary code is the low byte).
    bool number = false;
    const int code = nativeCode.toInt(&number);
    if (!number)
        return CDBException::Kind::General;
    constexpr int kBusy = 5, kLocked = 6, kConstraint = 19, kConstraintPrimaryKey = 1555, kConstraintUnique = 2067;
    if ((code & 0xFF) == kBusy || (code & 0xFF) == kLocked)
        return CDBException::Kind::Locked;
    if (code == kConstraintPrimaryKey || code == kConstraintUnique)
        return CDBException::Kind::DuplicateKey;
    if ((code & 0xFF) == kConstraint) {
        // A primary code alone (as an ODBC driver gives it), or a trigger's refusal: the
        // engine's sentence tells which.
        for (const char* unique : {"UNIQUE constraint failed", "PRIMARY KEY must be unique", "is not unique", "are not unique"})
            if (sentence.contains(QLatin1StringView(unique), Qt::CaseInsensitive))
                return CDBException::Kind::DuplicateKey;
        if (sentence.contains(kNumberGivenBeforeSentence) || sentence.contains(kNumberHeldSentence))
            return CDBException::Kind::DuplicateKey;
    }
    return CDBException::Kind::General;
}
