/*
 * Builds posts, employees and jobs in a test database and checks when CPostSet::IsPostFull calls a
 * post full. The fixture's helpers insert the rows, and its one test adds holders step by step, so
 * that the answer turns from false to true at the last holder needed. Dates are taken relative to
 * today so that the jobs stay current or finished whenever the test runs.
 */
#include "lookups/PostSet.h"

#include "testsupport/TestDatabase.h"

#include <QDate>

namespace {

class PostSetTest : public DatabaseTest {
protected:
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    void AddEmployee(long id, bool left)
    {
        Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Left]) VALUES (?, 'Smith', ?)"),
             {static_cast<qlonglong>(id), left});
    }
    void AddJob(long id, const QString& post, const QVariant& from, const QVariant& to)
    {
        Exec(QStringLiteral("INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (?, ?, ?, ?)"),
             {static_cast<qlonglong>(id), from, to, post});
    }
};

TEST_P(PostSetTest, PostIsFullWhenItsCurrentHoldersFillItsPlaces)
{
    // No post named means not full, even while the tables are still empty.
    EXPECT_FALSE(CPostSet::IsPostFull(QString(), 1));
    Exec(QStringLiteral("INSERT INTO [v-position] ([keyfield], [number], [shares], [inuse]) VALUES ('CLERK', 2, 1, TRUE)"));
    const QString lastYear = QDate::currentDate().addYears(-1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString nextYear = QDate::currentDate().addYears(1).toString(QStringLiteral("yyyy-MM-dd"));
    AddEmployee(1, false);
    AddEmployee(2, false);
    AddEmployee(3, true);
    AddEmployee(4, false);
    AddJob(1, QStringLiteral("CLERK"), lastYear, QVariant());
    AddJob(3, QStringLiteral("CLERK"), lastYear, QVariant()); // a leaver does not count
    AddJob(4, QStringLiteral("CLERK"), lastYear, lastYear);   // nor does a finished job
    // Only employee 1 counts here, so 1 of 2 places is taken. Employee 9 has no job, so leaving 9
    // out changes nothing.
    EXPECT_FALSE(CPostSet::IsPostFull(QStringLiteral("CLERK"), 9));
    // The lower-case code still matches CLERK and an end date a year ahead is still current, so 2
    // of 2 places are now taken.
    AddJob(2, QStringLiteral("clerk"), lastYear, nextYear);
    EXPECT_TRUE(CPostSet::IsPostFull(QStringLiteral("CLERK"), 9));
    EXPECT_FALSE(CPostSet::IsPostFull(QStringLiteral("CLERK"), 2)) << "the employee being placed is left out";
}

KESTRO_ALL_BACKENDS(PostSetTest);

} // namespace
