/*
 * Tests the one-time tokens that hand a user's initials over to another start of a program through
 * a database table. Issuing stores a token and clears out expired ones; accepting gives back the
 * initials and removes the row, so the same token fails the second time. The time is an argument
 * of these calls, which lets the tests reach the expiry limit without waiting.
 */
#include "session/QuilloLaunch.h"
#include "testsupport/TestDatabase.h"

#include <QSet>

namespace {

class QuilloLaunchTest : public DatabaseTest {
protected:
    // Counts the stored tokens, to show whether a call removed a row or merely refused.
    int Tokens() { return Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [QuilloLaunch]")).toInt(); }
    // A fixed moment in UTC, so the results depend neither on the clock nor on the local time
    // zone.
    const QDateTime m_now = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0), Qt::UTC);
};

TEST_P(QuilloLaunchTest, TokenIsAcceptedOnce)
{
    const QString token = CQuilloLaunch::Issue(Db(), QStringLiteral("JS"), m_now);
    EXPECT_TRUE(CQuilloLaunch::IsTokenText(token));
    EXPECT_EQ(Tokens(), 1);
    EXPECT_EQ(CQuilloLaunch::Accept(Db(), token, m_now.addSecs(5)), QStringLiteral("JS"));
    EXPECT_EQ(Tokens(), 0);
    // One second later and well within the lifetime, so only the earlier use can be the reason for
    // the refusal.
    EXPECT_TRUE(CQuilloLaunch::Accept(Db(), token, m_now.addSecs(6)).isEmpty()) << "used already";
}

TEST_P(QuilloLaunchTest, ExpiredTokenIsRefusedAndGone)
{
    const QString token = CQuilloLaunch::Issue(Db(), QStringLiteral("JS"), m_now);
    // One second past the lifetime is too late. The row is removed even though nobody was let in.
    EXPECT_TRUE(CQuilloLaunch::Accept(Db(), token, m_now.addSecs(CQuilloLaunch::kLifetimeSeconds + 1)).isEmpty());
    EXPECT_EQ(Tokens(), 0);
    // At the last second it is still good.
    const QString second = CQuilloLaunch::Issue(Db(), QStringLiteral("JS"), m_now);
    EXPECT_EQ(CQuilloLaunch::Accept(Db(), second, m_now.addSecs(CQuilloLaunch::kLifetimeSeconds)), QStringLiteral("JS"));
}

// A refused text must leave the waiting token alone, or a wrong attempt would spoil the right one.
TEST_P(QuilloLaunchTest, AnythingElseIsRefused)
{
    const QString token = CQuilloLaunch::Issue(Db(), QStringLiteral("JS"), m_now);
    // No text, nine digits, eleven digits, a letter among ten characters, and ten characters with
    // punctuation. The last entry has the proper form but is not the issued token; the condition
    // picks another value should the two happen to be equal.
    const QString others[] = {QString(),
                              QStringLiteral("123456789"),
                              QStringLiteral("12345678901"),
                              QStringLiteral("12345x7890"),
                              QStringLiteral("' OR 1=1 -"),
                              token == QStringLiteral("0000000000") ? QStringLiteral("0000000001")
                                                                    : QStringLiteral("0000000000")};
    for (const QString& other : others) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_TRUE(CQuilloLaunch::Accept(Db(), other, m_now).isEmpty());
    }
    EXPECT_EQ(Tokens(), 1) << "the real token still waits";
    EXPECT_EQ(CQuilloLaunch::Accept(Db(), token, m_now), QStringLiteral("JS"));
}

// At the third issue the first token is the lifetime plus 30 seconds old and is cleared, while the
// second is 30 seconds short of the limit and stays. With the new one that makes two again.
TEST_P(QuilloLaunchTest, IssuingClearsExpiredTokens)
{
    CQuilloLaunch::Issue(Db(), QStringLiteral("JS"), m_now);
    CQuilloLaunch::Issue(Db(), QStringLiteral("AB"), m_now.addSecs(60));
    EXPECT_EQ(Tokens(), 2);
    const QString fresh = CQuilloLaunch::Issue(Db(), QStringLiteral("CD"), m_now.addSecs(CQuilloLaunch::kLifetimeSeconds + 30));
    EXPECT_EQ(Tokens(), 2) << "the first had expired";
    // Withdraws a token that has not been used, without waiting for it to expire.
    CQuilloLaunch::Forget(Db(), fresh);
    EXPECT_EQ(Tokens(), 1);
}

KESTRO_ALL_BACKENDS(QuilloLaunchTest);

TEST(QuilloLaunch, TokensAreTenRandomDigits)
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString token = CQuilloLaunch::NewToken();
        ASSERT_TRUE(CQuilloLaunch::IsTokenText(token)) << token.toStdString();
        seen.insert(token);
    }
    // With ten digits a repeat among 200 is very unlikely. The limit still allows for a few, so
    // that chance does not fail the test.
    EXPECT_GT(seen.size(), 195);
}

} // namespace
