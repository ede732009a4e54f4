// The transaction object: what is left in the database when a transaction fails at its
// begin, at any of its writes or at its commit, and how nested transactions count.
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "testsupport/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>

namespace {

class TransactionTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A row's parent is checked only at commit, so a missing parent makes the commit fail.
        Raw(QStringLiteral("CREATE TABLE txparent (id INTEGER PRIMARY KEY)"));
        Raw(QStringLiteral("CREATE TABLE txrow (id INTEGER PRIMARY KEY, parent INTEGER REFERENCES txparent (id) "
                           "DEFERRABLE INITIALLY DEFERRED)"));
        if (GetParam() != TestBackend::Postgres)
            Raw(QStringLiteral("PRAGMA foreign_keys = ON"));
        Raw(QStringLiteral("INSERT INTO txparent (id) VALUES (1)"));
    }

    void Raw(const QString& sql)
    {
        QSqlQuery q(Db().Handle());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    long long Rows() { return Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM txrow")).toLongLong(); }
};

// Three writes in one transaction, the way a save of a window writes its rows.
CResult WriteThree(CDatabase& db, const QList<int>& ids, int parent)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        for (int id : ids)
            db.ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (?, ?)"), {id, parent});
    } catch (const CDBException& e) {
        return CResult::From(e);
    }
    return transaction.Commit();
}

TEST_P(TransactionTest, EachFailurePointLeavesNothingWritten)
{
    struct Case {
        const char* name;
        int presentId; // a row already stored (0: none), whose id the failing write repeats
        int parent;
        CResult::Kind kind;
    };
    const Case cases[] = {
        {"first write", 10, 1, CResult::Kind::DuplicateKey},
        {"second write", 11, 1, CResult::Kind::DuplicateKey},
        {"last write", 12, 1, CResult::Kind::DuplicateKey},
        {"commit", 0, 2, CResult::Kind::General},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Raw(QStringLiteral("DELETE FROM txrow"));
        if (c.presentId != 0)
            Raw(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (%1, 1)").arg(c.presentId));
        const long long before = Rows();
        const CResult result = WriteThree(Db(), {10, 11, 12}, c.parent);
        EXPECT_FALSE(result.IsOk());
        EXPECT_FALSE(result.Text().isEmpty());
        if (c.kind == CResult::Kind::DuplicateKey) {
            EXPECT_TRUE(result.IsDuplicateKey()) << result.Text().toStdString();
        }
        EXPECT_FALSE(Db().InTransaction());
        EXPECT_EQ(Rows(), before);
    }

    // Nothing failing: all three rows are stored.
    Raw(QStringLiteral("DELETE FROM txrow"));
    const CResult ok = WriteThree(Db(), {10, 11, 12}, 1);
    EXPECT_TRUE(ok.IsOk()) << ok.Text().toStdString();
    EXPECT_EQ(Rows(), 3);
}

TEST_P(TransactionTest, BeginFailsOnAConnectionThatIsNotOpen)
{
    CDatabase closed;
    const CResult result = WriteThree(closed, {10}, 1);
    EXPECT_FALSE(result.IsOk());
    EXPECT_EQ(result.Text(), QStringLiteral("The database is not open."));
    EXPECT_EQ(Rows(), 0);
}

TEST_P(TransactionTest, NestedTransactionsCountAsOne)
{
    {
        // An inner transaction that ends without commit undoes the outer one too.
        CTransaction outer(Db());
        Db().ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (1, 1)"));
        {
            CTransaction inner(Db());
            Db().ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (2, 1)"));
        }
        const CResult result = outer.Commit();
        EXPECT_FALSE(result.IsOk());
        EXPECT_EQ(result.Text(), kTransactionUndoneText);
    }
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Rows(), 0);

    {
        // An inner commit writes nothing until the outer one commits.
        CTransaction outer(Db());
        {
            CTransaction inner(Db());
            Db().ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (3, 1)"));
            EXPECT_TRUE(inner.Commit().IsOk());
        }
        EXPECT_TRUE(Db().InTransaction());
    }
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Rows(), 0);

    {
        CTransaction outer(Db());
        CTransaction inner(Db());
        Db().ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (4, 1)"));
        EXPECT_TRUE(inner.Commit().IsOk());
        EXPECT_TRUE(outer.Commit().IsOk());
        // A second commit reports failure instead of claiming to write again.
        EXPECT_FALSE(outer.Commit().IsOk());
    }
    EXPECT_EQ(Rows(), 1);
}

TEST_P(TransactionTest, AnExceptionLeavingTheScopeRollsBack)
{
    try {
        CTransaction transaction(Db());
        Db().ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (1, 1)"));
        Db().ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (1, 1)"));
        FAIL() << "the repeated key was accepted";
    } catch (const CDBException&) {
    }
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Rows(), 0);
}

// A server connection that waits for a row another connection holds gives up after a while,
// as SQLite's busy timeout does, so that no save waits for ever.
TEST_P(TransactionTest, AServerConnectionWaitsForALockOnlySoLong)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "SQLite connections have their busy timeout";
    QSqlQuery q(Db().Handle());
    ASSERT_TRUE(q.exec(QStringLiteral("SHOW lock_timeout")) && q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("10s"));
}

// A savepoint undoes only its own part of a transaction: a statement the database refuses,
// or an inner transaction that rolled back, and the writes around it still commit.
TEST_P(TransactionTest, ASavepointUndoesOnlyItsOwnPart)
{
    const struct {
        const char* what;
        std::function<void(CDatabase&)> inside;
        bool kept;
    } cases[] = {
        {"released", [](CDatabase& db) { db.ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (2, 1)")); }, true},
        {"a refused statement",
         [](CDatabase& db) {
             db.ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (2, 1)"));
             db.ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (1, 1)")); // a duplicate key
         },
         false},
        {"an inner transaction rolled back",
         [](CDatabase& db) {
             CTransaction inner(db);
             db.ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (2, 1)"));
             inner.Rollback();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Raw(QStringLiteral("DELETE FROM txrow"));
        CTransaction transaction(Db());
        ASSERT_TRUE(transaction.IsActive());
        Db().ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (1, 1)"));
        {
            CSavepoint part(Db());
            ASSERT_TRUE(part.Started());
            bool failed = false;
            try {
                c.inside(Db());
            } catch (const CDBException&) {
                failed = true;
            }
            if (failed || !part.Release()) {
                EXPECT_TRUE(part.Rollback());
            }
        }
        Db().ExecuteSQL(QStringLiteral("INSERT INTO txrow (id, parent) VALUES (3, 1)"));
        ASSERT_TRUE(transaction.Commit()) << "the rest of the transaction commits";
        EXPECT_EQ(Rows(), c.kept ? 3 : 2);
    }
    EXPECT_FALSE(CSavepoint(Db()).Started()) << "a savepoint needs an open transaction";
}

KESTRO_ALL_BACKENDS(TransactionTest);

} // namespace
