#include "framework/IdKeys.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

class IdKeysTest : public DatabaseTest {
protected:
    // A second user's connection that gives up waiting for a lock at once, so that a wait
    // shows as a failure instead of a pause.
    static void WaitBriefly(CDatabase& db)
    {
        if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
            db.ExecuteSQL(u"SET lock_timeout = 100"_s);
        else
            db.ExecuteSQL(u"PRAGMA busy_timeout = 100"_s);
    }
};

// Two writers take a new key of every kind the program gives: while the first holds one in its
// open transaction, the second gets none (it waits, here past its short lock timeout) instead of
// reading the same maximum; once the first has ended, the second takes the key.
TEST_P(IdKeysTest, ASecondWriterTakesNoKeyWhileTheFirstHoldsOneOfTheSameKind)
{
    CDatabase other;
    // Behind ODBC the SQLite driver keeps its own wait for a lock; the second writer opens the
    // same file directly, where the wait can be shortened, and still finds the lock the first
    // writer's key took.
    if (GetParam() == TestBackend::Odbc)
        other.OpenSqliteFile(Db().GetDatabaseFile());
    else
        other.Open(Db().GetDataSourceName());
    WaitBriefly(other);
    QSet<QString> names;
    for (const CNextNumber* key : EveryIdKey()) {
        const QString name = key->Table() + u'.' + key->Column();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(names.contains(name)) << "declared once";
        names.insert(name);
        EXPECT_EQ(&IdKeyOf(key->Table(), key->Column()), key);

        CTransaction first(Db());
        ASSERT_TRUE(first.IsActive());
        const long taken = key->Next(Db());
        bool secondTookOne = false;
        long second = 0;
        {
            CTransaction meanwhile(other);
            try {
                if (meanwhile.IsActive()) {
                    second = key->Next(other);
                    secondTookOne = true;
                }
            } catch (const CDBException&) {
            }
        }
        EXPECT_FALSE(secondTookOne) << "the second writer took " << second << " while the first held " << taken;
        first.Rollback();

        CTransaction after(other);
        ASSERT_TRUE(after.IsActive());
        EXPECT_EQ(key->Next(other), taken);
    }
    EXPECT_THROW(IdKeyOf(u"[Employee]"_s, u"[Surname]"_s), CDBException) << "no key is given there";
}

} // namespace

KESTRO_ALL_BACKENDS(IdKeysTest);
