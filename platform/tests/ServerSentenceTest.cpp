#include "platform/db/ServerSentence.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ServerSentence, KeepsTheServersSentenceAndNothingThatQuotesTheStatement)
{
    const struct {
        QString raw;
        QString code;
        QString shown;
    } cases[] = {
        {u"ERROR:  canceling statement due to lock timeout\nLINE 1: PREPARE qpsqlpstmt_1a AS UPDATE \"employee\" SET x = $1\n"
         "                                           ^\n(55P03)"_s,
         u"55P03"_s, u"canceling statement due to lock timeout"_s},
        {u"ERROR:  codes are frozen\nCONTEXT:  PL/pgSQL function refuse_codes() line 1 at RAISE\n(P0001)"_s, u"P0001"_s,
         u"codes are frozen"_s},
        {u"ERROR:  duplicate key value violates unique constraint \"employee_pkey\"\nDETAIL:  Key (empid)=(5) already exists."_s,
         QString(), u"duplicate key value violates unique constraint \"employee_pkey\""_s},
        {u"FATAL:  terminating connection due to administrator command"_s, QString(),
         u"terminating connection due to administrator command"_s},
        {u"[unixODBC][SQLite]UNIQUE constraint failed: Employee.empid (19)"_s, u"19"_s,
         u"UNIQUE constraint failed: Employee.empid"_s},
        {u"database is locked"_s, u"5"_s, u"database is locked"_s},
        {u"  A plain sentence.  "_s, QString(), u"A plain sentence."_s},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerSentence(c.raw, c.code), c.shown) << c.raw.toStdString();
}

TEST(ServerSentence, TellsAnotherConnectionsLockFromOtherRefusals)
{
    const struct {
        QString sentence;
        bool locked;
    } cases[] = {
        {u"canceling statement due to lock timeout"_s, true},
        {u"deadlock detected"_s, true},
        {u"could not serialize access due to concurrent update"_s, true},
        {u"could not obtain lock on row in relation \"employee\""_s, true},
        {u"database is locked"_s, true},
        {u"database table is locked: Employee"_s, true},
        {u"duplicate key value violates unique constraint \"employee_pkey\""_s, false},
        {u"UNIQUE constraint failed: Employee.empid"_s, false},
        {u"terminating connection due to administrator command"_s, false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLockRefusal(c.sentence), c.locked) << c.sentence.toStdString();
}

class ServerSentenceTest : public DatabaseTest { };

// What a statement the database refuses is reported with, on every backend: a sentence,
// without the statement, its driver's name for it or a caret under it.
TEST_P(ServerSentenceTest, ARefusedStatementIsReportedByTheServersSentenceAlone)
{
    try {
        Db().ExecuteSQL(u"UPDATE [Employee] SET [NoSuchColumn] = ? WHERE [empid] = ?"_s, {1, 1});
        FAIL() << "refused";
    } catch (const CDBException& e) {
        const QString& text = e.m_strError;
        EXPECT_TRUE(text.contains(u"nosuchcolumn"_s, Qt::CaseInsensitive)) << text.toStdString();
        for (const QString& quoted : {u"LINE"_s, u"^"_s, u"qpsqlpstmt"_s, u"UPDATE"_s, u"ERROR:"_s, u"\n"_s})
            EXPECT_FALSE(text.contains(quoted)) << text.toStdString();
    }
}

// PostgreSQL: a save that waits too long for another user's lock says so in the server's words.
TEST_P(ServerSentenceTest, ALockTimeoutIsReportedByTheServersSentence)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "SQLite's wait for its write lock ends in the engine's own short sentence";
    Db().ExecuteSQL(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (1, 'Ash')"_s);
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    CTransaction holding(other);
    ASSERT_TRUE(holding.IsActive());
    other.ExecuteSQL(u"UPDATE [Employee] SET [Surname] = 'Birch' WHERE [empid] = 1"_s);
    Db().ExecuteSQL(u"SET lock_timeout = 100"_s);
    try {
        Db().ExecuteSQL(u"UPDATE [Employee] SET [Surname] = ? WHERE [empid] = ?"_s, {u"Cole"_s, 1});
        FAIL() << "waited past the lock timeout";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_strError, u"canceling statement due to lock timeout"_s);
        EXPECT_TRUE(IsLockRefusal(e.m_strError));
    }
    Db().ExecuteSQL(u"SET lock_timeout = 10000"_s);
}

} // namespace

KESTRO_ALL_BACKENDS(ServerSentenceTest);
