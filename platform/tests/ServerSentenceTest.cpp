#include "platform/db/Database.h"
#include "platform/db/ServerSentence.h"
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
        {u"ERROR:  value too long for type character varying(5)\nLINE 1: PREPARE qpsqlpstmt_1a AS UPDATE \"employee\" SET x = "
         u"$1\n"
         "                                           ^\n(22001)"_s,
         u"22001"_s, u"value too long for type character varying(5)"_s},
        {u"ERROR:  codes are frozen\nCONTEXT:  PL/pgSQL function refuse_codes() line 1 at RAISE\n(P0001)"_s, u"P0001"_s,
         u"codes are frozen"_s},
        {u"ERROR:  duplicate key value violates unique constraint \"employee_pkey\"\nDETAIL:  Key (empid)=(5) already exists."_s,
         QString(), u"duplicate key value violates unique constraint \"employee_pkey\""_s},
        {u"FATAL:  terminating connection due to administrator command"_s, QString(),
         u"terminating connection due to administrator command"_s},
        {u"[unixODBC][SQLite]UNIQUE constraint failed: Employee.empid (19)"_s, u"19"_s,
         u"UNIQUE constraint failed: Employee.empid"_s},
        {u"database is locked"_s, u"5"_s, u"database is locked"_s},
        // The severity in the server's language.
        {u"FEHLER:  Wert zu lang f\u00FCr Typ character varying(5)\nZEILE 1: UPDATE x\n(22001)"_s, u"22001"_s,
         u"Wert zu lang f\u00FCr Typ character varying(5)"_s},
        {u"\u041E\u0428\u0418\u0411\u041A\u0410:  \u0442\u0435\u043A\u0441\u0442"_s, QString(),
         u"\u0442\u0435\u043A\u0441\u0442"_s},
        {u"no such column: x"_s, u"1"_s, u"no such column: x"_s},
        {u"  A plain sentence.  "_s, QString(), u"A plain sentence."_s},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerSentence(c.raw, c.code), c.shown) << c.raw.toStdString();
}

// A deadlock, a wait for another user's lock ended by the lock timeout and a statement stopped
// at the server's time limit are told in the program's own words, whatever the server's
// language: its text names only the server's processes, or a timeout and not what to do.
TEST(ServerSentence, ADeadlockOrAWaitEndedByItsLimitIsToldInTheProgramsWords)
{
    const struct {
        QString raw;
        QString code;
        QString shown;
    } cases[] = {
        {u"ERROR:  deadlock detected\nDETAIL:  Process 4711 waits for ShareLock on transaction 99; blocked by process "
         "4712.\nHINT:  See server log for query details.\n(40P01)"_s,
         u"40P01"_s, kDeadlockSentence},
        {u"FEHLER:  Verklemmung (Deadlock) entdeckt"_s, u"40P01"_s, kDeadlockSentence},
        {u"ERROR:  canceling statement due to lock timeout\nLINE 1: PREPARE qpsqlpstmt_1a AS UPDATE \"employee\" SET x = $1\n"
         "                                           ^\n(55P03)"_s,
         u"55P03"_s, kSqliteBusySentence},
        {u"FEHLER:  Abbruch des Befehls wegen Zeit\u00FCberschreitung einer Sperre\nZEILE 1: UPDATE x\n(55P03)"_s, u"55P03"_s,
         kSqliteBusySentence},
        {u"ERROR:  canceling statement due to statement timeout\nCONTEXT:  SQL statement \"UPDATE employee\"\n(57014)"_s,
         u"57014"_s, kStatementTimeoutSentence},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerSentence(c.raw, c.code), c.shown) << c.raw.toStdString();
}

// A refusal is told by its codes, whatever language the sentence is in.
TEST(ServerSentence, TellsAnotherConnectionsLockAndADuplicateKeyByTheirCodes)
{
    const SqlBackend pg = SqlBackend::PostgreSQL, lite = SqlBackend::SQLite;
    const auto locked = CDBException::Kind::Locked, duplicate = CDBException::Kind::DuplicateKey,
               other = CDBException::Kind::General;
    const struct {
        SqlBackend engine;
        QString native;
        QString state; // ODBC's
        QString sentence;
        CDBException::Kind kind;
    } cases[] = {
        {pg, u"55P03"_s, {}, u"Abbruch des Befehls wegen Zeit\u00FCberschreitung einer Sperre"_s, locked},
        {pg, u"40P01"_s, {}, u"Verklemmung (Deadlock) entdeckt"_s, locked},
        {pg, u"40001"_s, {}, u"could not serialize access due to concurrent update"_s, locked},
        {pg, u"23505"_s, {}, u"doppelter Schl\u00FCsselwert verletzt Unique-Constraint"_s, duplicate},
        {pg, u"23502"_s, {}, u"null value in column \"empid\" violates not-null constraint"_s, other},
        {pg, u"5"_s, {}, u"database is locked"_s, other},
        {pg, u"1"_s, u"40001"_s, u"serialization failure"_s, locked},
        {pg, u"1"_s, u"HYT00"_s, u"timeout expired"_s, locked},
        {pg, u"7"_s, u"55P03"_s, u"Sperre nicht verf\u00FCgbar"_s, locked},
        {pg, u"7"_s, u"23505"_s, u"doppelter Schl\u00FCsselwert"_s, duplicate},
        {pg, u"7"_s, u"23000"_s, u"integrity constraint violation"_s, other},
        {lite, u"5"_s, {}, u"database is locked"_s, locked},
        {lite, u"517"_s, {}, u"database is locked"_s, locked},
        {lite, u"6"_s, {}, u"database table is locked: Employee"_s, locked},
        {lite, u"262"_s, {}, u"database table is locked"_s, locked},
        {lite, u"2067"_s, {}, u"UNIQUE constraint failed: Employee.empid"_s, duplicate},
        {lite, u"1555"_s, {}, u"UNIQUE constraint failed: Employee.empid"_s, duplicate},
        {lite, u"1299"_s, {}, u"NOT NULL constraint failed: Employee.empid"_s, other},
        {lite, u"19"_s, u"S1000"_s, u"UNIQUE constraint failed: Employee.empid"_s, duplicate},
        {lite, u"19"_s, u"S1000"_s, u"NOT NULL constraint failed: Employee.empid"_s, other},
        {lite, u"1811"_s, {}, u"UNIQUE constraint failed: DelegatePlace.EmployeeID"_s, duplicate},
        {lite, u"5"_s, u"S1000"_s, u"database is locked"_s, locked},
        {lite, u"1"_s, {}, u"no such column: x"_s, other},
        {lite, QString(), {}, u"database is locked"_s, other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalKindOf(c.engine, c.native, c.state, c.sentence), c.kind)
            << c.native.toStdString() << " " << c.state.toStdString() << " " << c.sentence.toStdString();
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

// PostgreSQL: a save that waits too long for another user's lock, past the connection's lock
// timeout or the server's statement timeout, says so in the program's words, as a lock.
TEST_P(ServerSentenceTest, ALockTimeoutOrStatementTimeoutIsToldInTheProgramsWords)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "SQLite's wait for its write lock is told in ALockAndADuplicateKeyAreToldOnEveryBackend";
    Db().ExecuteSQL(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (1, 'Ash')"_s);
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    CTransaction holding(other);
    ASSERT_TRUE(holding.IsActive());
    other.ExecuteSQL(u"UPDATE [Employee] SET [Surname] = 'Birch' WHERE [empid] = 1"_s);
    const struct {
        const char* setting;
        QString shown;
    } limits[] = {{"lock_timeout", kSqliteBusySentence}, {"statement_timeout", kStatementTimeoutSentence}};
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.setting);
        Db().ExecuteSQL(u"SET %1 = 100"_s.arg(QLatin1StringView(limit.setting)));
        try {
            Db().ExecuteSQL(u"UPDATE [Employee] SET [Surname] = ? WHERE [empid] = ?"_s, {u"Cole"_s, 1});
            ADD_FAILURE() << "waited past the limit";
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_strError, limit.shown);
            EXPECT_TRUE(e.IsLocked());
        }
        Db().ExecuteSQL(
            u"SET %1 = %2"_s.arg(QLatin1StringView(limit.setting)).arg(limit.shown == kSqliteBusySentence ? kLockTimeoutMs : 0));
    }
}

// On every backend a write that meets another connection's lock, and an insert of a key that
// is stored already, are told by their codes from any other refusal.
TEST_P(ServerSentenceTest, ALockAndADuplicateKeyAreToldOnEveryBackend)
{
    Db().ExecuteSQL(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (1, 'Ash')"_s);
    QString text; // the last refusal's
    const auto kindOf = [this, &text](const QString& sql) {
        try {
            Db().ExecuteSQL(sql);
        } catch (const CDBException& e) {
            text = e.m_strError;
            return e.GetKind();
        }
        return CDBException::Kind::General;
    };
    EXPECT_EQ(kindOf(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (1, 'Birch')"_s), CDBException::Kind::DuplicateKey);
    EXPECT_EQ(kindOf(u"UPDATE [Employee] SET [NoSuchColumn] = 1"_s), CDBException::Kind::General);

    CDatabase other;
    other.Open(Db().GetDataSourceName());
    CTransaction holding(other);
    ASSERT_TRUE(holding.IsActive());
    other.ExecuteSQL(u"UPDATE [Employee] SET [Surname] = 'Birch' WHERE [empid] = 1"_s);
    // A short wait where the backend lets the connection set one.
    if (GetParam() == TestBackend::Postgres)
        Db().ExecuteSQL(u"SET lock_timeout = 100"_s);
    else if (GetParam() == TestBackend::Sqlite)
        Db().ExecuteSQL(u"PRAGMA busy_timeout = 100"_s);
    const CDBException::Kind held = kindOf(u"UPDATE [Employee] SET [Surname] = 'Cole' WHERE [empid] = 1"_s);
    holding.Rollback();
    if (GetParam() == TestBackend::Postgres)
        Db().ExecuteSQL(u"SET lock_timeout = %1"_s.arg(kLockTimeoutMs));
    else if (GetParam() == TestBackend::Sqlite)
        Db().ExecuteSQL(u"PRAGMA busy_timeout = %1"_s.arg(kLockTimeoutMs));
    EXPECT_EQ(held, CDBException::Kind::Locked);
    // The other writer is told so in the program's words, not SQLite's "database is locked" nor
    // the server's "canceling statement due to lock timeout".
    EXPECT_EQ(text, kSqliteBusySentence);
}

} // namespace

KESTRO_ALL_BACKENDS(ServerSentenceTest);
