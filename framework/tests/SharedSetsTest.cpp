/*
 * Tries the shared record-set classes on a real database: choosing the next key, opening sets,
 * saving and deleting rows, finding the current job of a period and reading an aggregate that is
 * null. Rows are mostly stored by plain SQL through the fixture's helpers, so the expected results
 * don't rest on the classes being tried. Tests that look at messages create a ScriptedMessages
 * before the call in question and read from it what was shown. Where a transaction is open, the
 * order of scopes decides when it ends and when messages appear.
 */
#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "framework/JobSet.h"
#include "framework/NextNumber.h"
#include "framework/TotalSets.h"
#include "framework/tests/SampleSet.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageWatch.h"
#include "testsupport/TestDatabase.h"

#include <QDate>

namespace {

class SharedSetsTest : public DatabaseTest {
protected:
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    long Count(const QString& sql) { return Db().ScalarQuery(sql).toInt(); }
    void AddEmployee(long id, bool left)
    {
        Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Left]) VALUES (?, 'Smith', ?)"),
             {static_cast<qlonglong>(id), left});
    }
    void AddJob(long id, const QString& post, const QVariant& from, const QVariant& to)
    {
        // Comes before the insert, since the job row refers to this employee id.
        StoreOwnersOf(Db(), QStringLiteral("e-jobs"), {static_cast<qlonglong>(id)});
        Exec(QStringLiteral("INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (?, ?, ?, ?)"),
             {static_cast<qlonglong>(id), from, to, post});
    }
};

TEST_P(SharedSetsTest, NextNumberIsTheMaximumPlusOne)
{
    // Each number read in a transaction that is given up, so that none is kept as given and
    // the next read sees the stored rows alone.
    const auto next = [this](const CNextNumber& key) {
        CTransaction transaction(Db());
        // A transaction that did not start throws here, so Next does not run outside one.
        transaction.Started().ThrowIfFailed();
        const long id = key.Next(Db());
        transaction.Rollback();
        return id;
    };
    const CNextNumber notes(QStringLiteral("e-Notes"), QStringLiteral("NoteID"), 1);
    EXPECT_EQ(next(notes), 1) << "an empty table gives the start value";
    // On an empty table the start value itself is the answer, not one more: a start of 0 gives 0.
    EXPECT_EQ(next(CNextNumber(QStringLiteral("e-Notes"), QStringLiteral("NoteID"), 0)), 0);

    // The higher number is inserted first, so a result taken from the last row would be 4 and not
    // 42.
    Exec(QStringLiteral("INSERT INTO [e-Notes] ([NoteID], [empid]) VALUES (41, NULL), (3, NULL)"));
    // Names already in brackets are accepted beside the bare ones above, and Table and Column hand
    // them back unchanged.
    CNextNumber bracketed(QStringLiteral("[e-Notes]"), QStringLiteral("[NoteID]"), 1);
    EXPECT_EQ(bracketed.Table(), QStringLiteral("[e-Notes]"));
    EXPECT_EQ(bracketed.Column(), QStringLiteral("[NoteID]"));
    EXPECT_EQ(next(bracketed), 42);

    // Ids another table still holds stay taken, whichever table holds the highest (the
    // diary's, whose rows name an employee without his row being kept for them).
    struct Case {
        const char* name;
        long employee; // 0: no row
        long held;     // 0: no row
        long next;
    };
    // The expected number is one above the larger of the two maxima: 7 and 9 give 10, 12 and 9
    // give 13. With no row in either table it is the start value 1.
    const Case cases[] = {
        {"both empty", 0, 0, 1},
        {"only the employees", 7, 0, 8},
        {"only the held ids", 0, 9, 10},
        {"held above the employees", 7, 9, 10},
        {"employees above the held", 12, 9, 13},
    };
    // One key object serves all the cases, as the tables are read anew at each Next.
    const CNextNumber empId = CNextNumber(QStringLiteral("Employee"), QStringLiteral("empid"), 1)
                                  .Above(QStringLiteral("[Action_Diary_Personnel]"), QStringLiteral("[EmpID]"));
    Exec(QStringLiteral("DELETE FROM [e-Notes]"));
    for (const Case& c : cases) {
        // The tables are emptied for each case, so that the maximum comes from the ids of that
        // case alone.
        Exec(QStringLiteral("DELETE FROM [Employee]"));
        Exec(QStringLiteral("DELETE FROM [Action_Diary_Personnel]"));
        Exec(QStringLiteral("DELETE FROM [IdGiven]"));
        if (c.employee)
            AddEmployee(c.employee, false);
        if (c.held)
            Exec(QStringLiteral("INSERT INTO [Action_Diary_Personnel] ([ActionID], [EmpID]) VALUES (1, ?)"), {qlonglong(c.held)});
        EXPECT_EQ(next(empId), c.next) << c.name;
    }
}

TEST_P(SharedSetsTest, NextNumberReadsOnTheWritersConnectionAndReportsAFailure)
{
    // The writer's own uncommitted row counts: the key is read on its connection.
    CDatabase* writer = CAppDatabase::Get(true);
    // Stops the test when there is no open connection, because the lines below use the pointer.
    ASSERT_TRUE(writer && writer->IsOpen());
    {
        CTransaction transaction(*writer);
        ASSERT_TRUE(transaction.IsActive());
        writer->ExecuteSQL(QStringLiteral("INSERT INTO [e-Notes] ([NoteID], [empid]) VALUES (41, 1)"));
        EXPECT_EQ(CNextNumber(QStringLiteral("e-Notes"), QStringLiteral("NoteID"), 1).Next(*writer), 42);
        transaction.Rollback();
    }

    // A failure is the caller's to report: thrown, nothing shown.
    ScriptedMessages messages;
    EXPECT_THROW(CNextNumber(QStringLiteral("NoSuchTable"), QStringLiteral("x"), 1).Next(Db()), CDBException);
    // Here the key's own table can be read and the failure comes from the one given to Above, so
    // both reads are shown to throw.
    EXPECT_THROW(CNextNumber(QStringLiteral("e-Notes"), QStringLiteral("NoteID"), 1)
                     .Above(QStringLiteral("NoSuchTable"), QStringLiteral("x"))
                     .Next(Db()),
                 CDBException);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_P(SharedSetsTest, OpenSetUsesDefaultSqlOrTheGivenCondition)
{
    Exec(QStringLiteral(
        "INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('LON', 'London', TRUE), ('LDS', 'Leeds', FALSE)"));
    CSampleSet all;
    // An empty text makes OpenSet fall back on GetDefaultSQL, which is [v-loc] without a
    // condition, so both rows are counted.
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &all, CRecordset::dynaset, CRecordset::readOnly));
    EXPECT_EQ(all.GetRecordCount(), 2);

    CSampleSet some;
    // The given text takes the place of the default SQL as a whole, so it names the table as well
    // as the condition. Of the two rows Leeds alone is not in use.
    ASSERT_TRUE(CBaseSet::OpenSet(QStringLiteral("[v-loc] WHERE [v-loc].[InUse] = FALSE"), &some, CRecordset::dynaset,
                                  CRecordset::readOnly));
    ASSERT_FALSE(some.IsEOF());
    EXPECT_EQ(some.m_LocCode, QStringLiteral("LDS"));
    EXPECT_EQ(some.GetRecordCount(), 1);

    ScriptedMessages messages;
    CSampleSet broken;
    // Unlike the key read, which throws, a failed open is shown by OpenSet itself and comes back
    // as false.
    EXPECT_FALSE(CBaseSet::OpenSet(QStringLiteral("[v-loc] WHERE nonsense ="), &broken, CRecordset::dynaset, CRecordset::none));
    // Asserted, not just expected, because the next line takes the first element.
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_EQ(messages.Types()[0], unsigned(MB_OK)) << "open failures show the driver's text in a plain box";
}

TEST_P(SharedSetsTest, SafeUpdateReportsDuplicateKeysAndEndsTheTransaction)
{
    Exec(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) VALUES ('LON', 'London')"));
    CSampleSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    ScriptedMessages messages;
    {
        // As a save holds what is said inside its transaction until it has ended.
        CHeldMessages held;
        // Declared after the held messages and therefore destroyed before them: the transaction
        // has ended by the time the messages are let out. Swapping the two would show the box
        // while it is still open.
        CTransaction transaction(Db());
        ASSERT_TRUE(transaction.IsActive());
        set.AddNewOrEdit(ERecordMode::Add);
        set.m_LocCode = QStringLiteral("LDS");
        // This add must succeed, or the count of 1 at the end would not prove that the rollback
        // took it away.
        ASSERT_TRUE(set.SafeUpdate());
        set.AddNewOrEdit(ERecordMode::Add);
        // LON is already stored, so this second add breaks the key.
        set.m_LocCode = QStringLiteral("LON");
        EXPECT_FALSE(set.SafeUpdate());
        EXPECT_TRUE(messages.Texts().isEmpty()) << "nothing is shown while the transaction is open";
    }
    EXPECT_EQ(messages.Texts(), QStringList{kRecordExistsMessage});
    EXPECT_EQ(messages.Types()[0], unsigned(MB_ICONEXCLAMATION));
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-loc]")), 1) << "the failed transaction's earlier add was rolled back";
}

TEST_P(SharedSetsTest, SafeUpdateShowsTheDriversTextForOtherFailures)
{
    Exec(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) VALUES ('LON', 'London')"));
    CSampleSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    // Removes the row behind the open set's back. The update then matches no row, which is a
    // failure without a duplicate key.
    Exec(QStringLiteral("DELETE FROM [v-loc]"));
    set.AddNewOrEdit(ERecordMode::Update);
    set.m_LocDesc = QStringLiteral("Londinium");
    ScriptedMessages messages;
    EXPECT_FALSE(set.SafeUpdate()) << "an update that changed nothing is no success";
    ASSERT_EQ(messages.Texts().size(), 1);
    // The duplicate message would mislead here, so the text must be a different one.
    EXPECT_NE(messages.Texts()[0], kRecordExistsMessage);
    EXPECT_FALSE(Db().InTransaction());
}

TEST_P(SharedSetsTest, SafeDeleteRemovesTheCurrentRow)
{
    Exec(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) VALUES ('LON', 'London'), ('LDS', 'Leeds')"));
    CSampleSet set;
    // Set before the open, as it decides which row comes first: LDS sorts before LON, is the
    // current row, and is the one deleted.
    set.m_strSort = QStringLiteral("[LocCode]");
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    EXPECT_TRUE(set.SafeDelete());
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT [LocCode] FROM [v-loc]")).toString(), QStringLiteral("LON"));
}

TEST_P(SharedSetsTest, CurrentJobsOfAPeriod)
{
    AddJob(5, QStringLiteral("A"), QStringLiteral("2001-01-01"), QStringLiteral("2002-12-31"));
    AddJob(5, QStringLiteral("B"), QStringLiteral("2003-01-01"), QVariant());
    // Starts on the same day as B but belongs to employee 6. It would make the last count 2 if the
    // lookup did not keep to the period's employee.
    AddJob(6, QStringLiteral("C"), QStringLiteral("2003-01-01"), QVariant());

    CJobSet period;
    // Bound to the question mark when the set opens, so it is filled beforehand.
    period.m_params = {5};
    ASSERT_TRUE(CBaseSet::OpenSet(QStringLiteral("[e-jobs] WHERE [empid] = ? ORDER BY [datefrom]"), &period, CRecordset::dynaset,
                                  CRecordset::readOnly));
    // Used for both lookups, so OpenCurrentAt is also tried on a set that is already open.
    CJobSet jobs;
    // A closed period: the latest job that started by its end.
    ASSERT_TRUE(CJobSet::OpenCurrentAt(&jobs, &period));
    EXPECT_EQ(jobs.m_position, QStringLiteral("A"));
    // An open-ended period (empty date to): the jobs running at its start, latest first.
    period.MoveNext();
    // The period now starts on 2003-01-01, when A has ended and B has just begun.
    ASSERT_TRUE(CJobSet::OpenCurrentAt(&jobs, &period));
    EXPECT_EQ(jobs.m_position, QStringLiteral("B"));
    EXPECT_EQ(jobs.GetRecordCount(), 1);
}

TEST_P(SharedSetsTest, AggregatesKeepTheirNull)
{
    CTotalSet set;
    // SUM over no rows still returns one row, whose value is null.
    ASSERT_TRUE(CBaseSet::OpenSet(QStringLiteral("SELECT SUM([pay]) AS [Total] FROM [e-jobs]"), &set, CRecordset::forwardOnly,
                                  CRecordset::readOnly));
    // The null is asked for by the member's address, since the number in m_Total cannot tell "no
    // value" from a sum of zero.
    EXPECT_TRUE(set.IsFieldNull(&set.m_Total));
    // QueryTotal gives the caller's default for a null; -1 shows that it is not simply zero.
    EXPECT_EQ(QueryTotal(QStringLiteral("SELECT SUM([pay]) AS [Total] FROM [e-jobs]"), {}, -1), -1);
}

KESTRO_ALL_BACKENDS(SharedSetsTest);

} // namespace
