/*
 * Runs four statements with an observer installed and a fifth after it is removed, then checks
 * that the observer was told of exactly the first four, in order, with their values. Observe
 * appends each report to the global g_observed under g_lock, and the test holds the same lock
 * while it reads the list. The list outlives a single test, so SetUp empties it and TearDown takes
 * the observer off again.
 */
#include "platform/db/StatementCount.h"
#include "platform/db/StatementReader.h"
#include "testsupport/TestDatabase.h"

#include <QMutex>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Observed {
    QString sql;
    QVariantList values;
};

QMutex g_lock;
QList<Observed> g_observed;

void Observe(const QString& sql, const QVariantList& values)
{
    const QMutexLocker lock(&g_lock);
    g_observed.push_back({sql, values});
}

class StatementCountTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        g_observed.clear();
    }
    void TearDown() override
    {
        // Taken off before the base class tears down, so a test that leaves early does not have
        // teardown statements recorded.
        StatementCount::SetObserver(nullptr);
        DatabaseTest::TearDown();
    }
};

// A benchmark runs the program's statements again through a backend's own client API from
// what the observer is told: every statement counted reaches it, as the backend gets it,
// with the values it was given, whichever way it is run.
TEST_P(StatementCountTest, EveryStatementCountedReachesTheObserverWithItsValues)
{
    StatementCount::SetObserver(Observe);
    // Total keeps running across tests, so only the difference from this value counts.
    const quint64 before = StatementCount::Total();
    Db().ExecuteSQL(u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES (?, ?, ?)"_s, {u"L1"_s, u"North"_s, true});
    Db().ExecuteSQL(u"UPDATE [v-loc] SET [LocDesc] = 'North Site'"_s);
    EXPECT_EQ(Db().ScalarQuery(u"SELECT [LocDesc] FROM [v-loc] WHERE [LocCode] = ?"_s, {u"L1"_s}).toString(), u"North Site"_s);
    {
        CStatementReader reader(Db(), u"SELECT [LocCode] FROM [v-loc] WHERE [InUse] = ? AND [LocCode] <> ?"_s, {true, u"X"_s});
        EXPECT_TRUE(reader->Next());
    }
    StatementCount::SetObserver(nullptr);
    // Counted but not observed: the total rises by 5 while the list stays at 4, which the "+ 1"
    // below allows for.
    Db().ExecuteSQL(u"DELETE FROM [v-loc]"_s);

    const QMutexLocker lock(&g_lock);
    ASSERT_EQ(quint64(g_observed.size()) + 1, StatementCount::Total() - before) << "all but the one run after it was taken off";
    const struct {
        const char* starts;
        QVariantList values;
    } expected[] = {
        {"INSERT INTO", {u"L1"_s, u"North"_s, true}},
        {"UPDATE", {}},
        {"SELECT", {u"L1"_s}},
        {"SELECT", {true, u"X"_s}},
    };
    // Has to stop the test on a mismatch, because the loop indexes g_observed by the length of
    // expected.
    ASSERT_EQ(g_observed.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(g_observed[i].sql.toStdString());
        EXPECT_TRUE(g_observed[i].sql.startsWith(QLatin1String(expected[i].starts)));
        EXPECT_EQ(g_observed[i].sql.count(u'?'), expected[i].values.size()) << "a '?' for each value";
        EXPECT_EQ(g_observed[i].values, expected[i].values);
    }
    EXPECT_TRUE(g_observed[1].sql.contains(u"North Site"_s)) << "a value written in the text stays in it";
}

KESTRO_ALL_BACKENDS(StatementCountTest);

} // namespace
