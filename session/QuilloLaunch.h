#pragma once

// Both programs use it: Kestro Personnel issues the tokens, Kestro Answers takes them.

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QString>

// The one-time token with which Kestro Personnel starts Kestro Answers for its signed-on
// user: a random ten-digit text recorded with the user and an expiry in [QuilloLaunch].
// Kestro Answers takes it once: the row goes whether or not the token was still valid.
class CQuilloLaunch {
public:
    // How long a token waits for Kestro Answers to start.
    static constexpr int kLifetimeSeconds = 120;
    static constexpr int kTokenLength = 10;

    // Ten random decimal digits from the system's random source.
    static QString NewToken()
    {
        QString token;
        token.reserve(kTokenLength);
        for (int i = 0; i < kTokenLength; ++i)
            token += QChar(u'0' + static_cast<char16_t>(QRandomGenerator::system()->bounded(10)));
        return token;
    }

    // Ten decimal digits and nothing else.
    static bool IsTokenText(const QString& text)
    {
        if (text.size() != kTokenLength)
            return false;
        for (QChar c : text) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    }

    // Records a new token for the user and returns it; tokens that have expired unused are
    // removed on the way. Throws CDBException with the driver's text.
    static QString Issue(CDatabase& db, const QString& initials, const QDateTime& now = QDateTime::currentDateTimeUtc())
    {
        const QString expires = Stamp(now.addSecs(kLifetimeSeconds));
        CTransaction transaction(db);
        transaction.Started().ThrowIfFailed();
        db.ExecuteSQL(QStringLiteral("DELETE FROM [QuilloLaunch] WHERE [Expires] < ?"), {Stamp(now)});
        QString token;
        // A token still waiting is never handed out twice.
        do {
            token = NewToken();
        } while (!db.ScalarQuery(QStringLiteral("SELECT [Token] FROM [QuilloLaunch] WHERE [Token] = ?"), {token}).isNull());
        db.ExecuteSQL(QStringLiteral("INSERT INTO [QuilloLaunch] ([Token], [Initials], [Expires]) VALUES (?, ?, ?)"),
                      {token, initials, expires});
        // A token that was not recorded would be refused: the failure is the caller's to show.
        transaction.Commit().ThrowIfFailed();
        return token;
    }

    // Takes a token: the initials of the user it was issued for, or empty when it is not
    // a token, was never issued, has been taken already or has expired. Throws CDBException.
    static QString Accept(CDatabase& db, const QString& token, const QDateTime& now = QDateTime::currentDateTimeUtc())
    {
        if (!IsTokenText(token))
            return QString();
        CTransaction transaction(db);
        transaction.Started().ThrowIfFailed();
        QSqlQuery read = db.Prepare(QStringLiteral("SELECT [Initials], [Expires] FROM [QuilloLaunch] WHERE [Token] = ?"));
        db.Exec(read, {token});
        QString initials;
        QString expires;
        if (read.next()) {
            initials = read.value(0).toString();
            expires = read.value(1).toString();
        }
        read.finish();
        QSqlQuery take = db.Prepare(QStringLiteral("DELETE FROM [QuilloLaunch] WHERE [Token] = ?"));
        db.Exec(take, {token});
        // Of two programs taking the same token at once, only the one that removed the row has it.
        const bool taken = take.numRowsAffected() == 1;
        // Unless its removal is committed the token is not used up, so it signs nobody on.
        transaction.Commit().ThrowIfFailed();
        if (!taken || initials.isEmpty() || expires < Stamp(now))
            return QString();
        return initials;
    }

    // Removes a token that was issued but never handed over.
    static void Forget(CDatabase& db, const QString& token)
    {
        db.ExecuteSQL(QStringLiteral("DELETE FROM [QuilloLaunch] WHERE [Token] = ?"), {token});
    }

    // The stored form of a moment: UTC text that orders as the moments do.
    static QString Stamp(const QDateTime& moment) { return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
};
