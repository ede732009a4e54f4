/*
 * Tests the small recordsets used for lookup lists and totals: sets of one or two bound columns,
 * sets that hold one aggregate, and FillListFromTable, which fills a list widget. The fixture
 * creates its own tables, so the rows are known exactly. Most tests follow one path: fill the
 * tables, set a table name, sort or parameters on a set, open it through CBaseSet::OpenSet, and
 * read the bound members row by row. What a set selects depends on whether it is given nothing, a
 * table with a condition, or a whole statement.
 */
#include "lookups/TabSets.h"

#include "framework/TotalSets.h"
#include "platform/db/SchemaRunner.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

class TabSetsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the code below would go on to create tables without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A code table as the lookup tables have them, and a simple code list whose first
        // two columns are the code and its flag.
        CreateTable(u"CREATE TABLE [zz-codes] ([keyfield] TEXT(255) NOT NULL, [description] TEXT(255), [InUse] BOOL, "
                    "PRIMARY KEY ([keyfield]))"_s);
        CreateTable(
            u"CREATE TABLE [zzValidCode] ([Code] TEXT(50) NOT NULL, [InUse] BOOL, [Note] TEXT(50), PRIMARY KEY ([Code]))"_s);
        CreateTable(u"CREATE TABLE [zz-costs] ([ID] LONG, [Cost] DOUBLE, [Expenses] DOUBLE)"_s);
    }
    void CreateTable(const QString& ddl)
    {
        // The DDL is written once and adapted to the backend in use: WithRowId is applied first
        // and its result is then translated.
        QSqlQuery q(Db().Handle());
        ASSERT_TRUE(q.exec(CSchemaRunner::Translate(Db().Dialect(), CSchemaRunner::WithRowId(Db().Dialect(), ddl))))
            << q.lastError().text().toStdString();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    void AddCodes()
    {
        // The codes go in out of alphabetical order, so a missing sort shows, and DR alone is
        // switched off, so a filter on InUse has something to leave out.
        Exec(u"INSERT INTO [zz-codes] ([keyfield], [description], [InUse]) VALUES ('MR', 'Mister', TRUE), ('DR', 'Doctor', "
             u"FALSE), "
             "('MS', 'Ms', TRUE)"_s);
    }
    template <typename Set>
    QStringList Codes(Set& set)
    {
        QStringList out;
        // This reads from the current row and leaves the set at its end, so a second call gives an
        // empty list until the set is queried again.
        for (; !set.IsEOF(); set.MoveNext())
            out << set.m_keyfield;
        return out;
    }
};

TEST(TabSets, StartClosedWithTheirInitialValues)
{
    CTabSet one;
    EXPECT_TRUE(one.m_keyfield.isEmpty());
    EXPECT_TRUE(one.m_strTable.isEmpty());
    one.m_strTable = u"[v-title]"_s;
    EXPECT_EQ(one.GetDefaultSQL(), u"[v-title]"_s) << "the table name is the default text";
    EXPECT_FALSE(one.IsOpen());

    CTabSet2 two;
    two.m_strTable = u"[v-courses]"_s;
    EXPECT_TRUE(two.m_keyfield.isEmpty() && two.m_description.isEmpty());
    EXPECT_EQ(two.GetDefaultSQL(), u"[v-courses]"_s);

    CTabSet3 three;
    EXPECT_FALSE(three.m_InUse);
    EXPECT_EQ(three.GetDefaultSQL(), QString());

    CSumSet sum;
    EXPECT_EQ(sum.m_Sum, 0.0);
    // An aggregate set has no table to fall back on and must be opened with a statement. The end
    // of the aggregate test tries it without one.
    EXPECT_EQ(sum.GetDefaultSQL(), u"Invalid"_s);
    CTotalSet total;
    EXPECT_EQ(total.m_Total, 0.0);
    EXPECT_EQ(total.GetDefaultSQL(), u"Invalid"_s);
}

TEST_P(TabSetsTest, ATabSetReadsItsTableOrAStatementByPosition)
{
    AddCodes();
    CTabSet table;
    table.m_strTable = u"[zz-codes]"_s;
    table.m_strSort = u"[keyfield]"_s;
    // The empty first argument makes the set use its own default, which is the table name given
    // above.
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &table, CRecordset::dynaset, CRecordset::readOnly));
    EXPECT_TRUE(table.GetSQL().startsWith(u"SELECT [keyfield] FROM [zz-codes]"_s)) << table.GetSQL().toStdString();
    EXPECT_EQ(Codes(table), (QStringList{u"DR"_s, u"MR"_s, u"MS"_s}));

    // No table name is set here: the text passed to OpenSet brings both the table and its
    // condition, and the set still adds its column and sort.
    CTabSet condition;
    condition.m_strSort = u"[keyfield]"_s;
    ASSERT_TRUE(
        CBaseSet::OpenSet(u"[zz-codes] WHERE [zz-codes].InUse = TRUE"_s, &condition, CRecordset::dynaset, CRecordset::readOnly));
    EXPECT_EQ(Codes(condition), (QStringList{u"MR"_s, u"MS"_s}));

    // A whole statement binds its first column, whatever its name; the second is not bound.
    CTabSet statement;
    // The parameters must be in place before the open, which runs the statement and fills its
    // question mark.
    statement.m_params = {u"DR"_s};
    ASSERT_TRUE(CBaseSet::OpenSet(u"SELECT [description], [keyfield] FROM [zz-codes] WHERE [keyfield] = ?"_s, &statement,
                                  CRecordset::dynaset, CRecordset::readOnly));
    EXPECT_EQ(Codes(statement), QStringList{u"Doctor"_s});
    EXPECT_EQ(statement.GetBoundFieldCount(), 1);
}

TEST_P(TabSetsTest, AUseCheckIsARowFoundOrNot)
{
    AddCodes();
    // The third code is stored as DR and asked for as dr, and must still be found.
    for (const auto& [code, used] : {std::pair{u"MR"_s, true}, std::pair{u"XX"_s, false}, std::pair{u"dr"_s, true}}) {
        CTabSet check;
        check.m_params = {code};
        ASSERT_TRUE(CBaseSet::OpenSet(u"SELECT [keyfield] FROM [zz-codes] WHERE [keyfield] = ?"_s, &check, CRecordset::dynaset,
                                      CRecordset::readOnly));
        EXPECT_EQ(!check.IsEOF(), used) << code.toStdString() << ": codes compare without regard to case";
    }
}

TEST_P(TabSetsTest, AFilterAndRequeryNarrowAndWidenTheRows)
{
    AddCodes();
    CTabSet set;
    set.m_strTable = u"[zz-codes]"_s;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::readOnly));
    EXPECT_EQ(set.GetRecordCount(), 3);

    set.m_strFilter = u"keyfield = 'MS'"_s;
    // The new filter takes effect at Requery, so the same open set now gives one row in place of
    // three.
    set.Requery();
    EXPECT_EQ(Codes(set), QStringList{u"MS"_s});

    set.m_strFilter.clear();
    set.m_strSort = u"[keyfield] DESC"_s;
    // The set stands at its end after Codes, so Requery also brings it back to a first row. With
    // the filter cleared, all three codes return.
    set.Requery();
    EXPECT_EQ(Codes(set), (QStringList{u"MS"_s, u"MR"_s, u"DR"_s}));
}

TEST_P(TabSetsTest, TheTwoColumnSetPairsACodeWithItsDescription)
{
    AddCodes();
    CTabSet2 one;
    ASSERT_TRUE(
        CBaseSet::OpenSet(u"[zz-codes] WHERE [zz-codes].keyfield = 'MR'"_s, &one, CRecordset::dynaset, CRecordset::readOnly));
    ASSERT_FALSE(one.IsEOF());
    EXPECT_EQ(one.m_keyfield, u"MR"_s);
    EXPECT_EQ(one.m_description, u"Mister"_s);

    CTabSet2 statement;
    // The columns are swapped on purpose, so the member named for the code receives the
    // description. Doctor sorts before Mister and Ms, which makes it the first row.
    ASSERT_TRUE(CBaseSet::OpenSet(u"SELECT DISTINCT [description], [keyfield] FROM [zz-codes] ORDER BY [description]"_s,
                                  &statement, CRecordset::dynaset, CRecordset::readOnly));
    ASSERT_FALSE(statement.IsEOF());
    EXPECT_EQ(statement.m_keyfield, u"Doctor"_s) << "bound by position, not by name";
    EXPECT_EQ(statement.m_description, u"DR"_s);

    CTabSet2 none;
    ASSERT_TRUE(
        CBaseSet::OpenSet(u"[zz-codes] WHERE [zz-codes].keyfield = 'XX'"_s, &none, CRecordset::dynaset, CRecordset::readOnly));
    EXPECT_TRUE(none.IsEOF());
}

TEST_P(TabSetsTest, TheCodeListSetReadsAndWritesTheFirstTwoColumns)
{
    Exec(u"INSERT INTO [zzValidCode] ([Code], [InUse], [Note]) VALUES ('A1', TRUE, 'kept')"_s);
    CTabSet3 set;
    // This set is going to be edited, so it is opened with none where the other tests pass
    // readOnly.
    ASSERT_TRUE(CBaseSet::OpenSet(u"SELECT * FROM zzValidCode"_s, &set, CRecordset::dynaset, CRecordset::none));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_keyfield, u"A1"_s);
    EXPECT_TRUE(set.m_InUse);
    EXPECT_EQ(set.GetBoundFieldCount(), 2) << "the third column is not bound";

    // A change has to come between Edit or AddNew and Update: Edit works on the current row A1,
    // and AddNew starts the new row B2.
    set.Edit();
    set.m_InUse = false;
    ASSERT_TRUE(set.Update());
    set.AddNew();
    set.m_keyfield = u"B2"_s;
    set.m_InUse = true;
    ASSERT_TRUE(set.Update());

    // The condition includes the note because the set does not bind that column, and an update
    // must leave its value alone.
    EXPECT_EQ(
        Db().ScalarQuery(u"SELECT COUNT(*) FROM [zzValidCode] WHERE [Code] = 'A1' AND [InUse] = FALSE AND [Note] = 'kept'"_s)
            .toInt(),
        1);
    EXPECT_EQ(Db().ScalarQuery(u"SELECT COUNT(*) FROM [zzValidCode] WHERE [Code] = 'B2' AND [InUse] = TRUE"_s).toInt(), 1);

    // Opened on a table name the set names its own two columns.
    CTabSet3 table;
    // In this table the description lies between the code and its flag. The set must name its
    // columns here, or the second position would give it the description instead of the flag.
    table.m_strTable = u"[zz-codes]"_s;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &table, CRecordset::dynaset, CRecordset::readOnly));
    EXPECT_TRUE(table.GetSQL().startsWith(u"SELECT [keyfield], [InUse] FROM [zz-codes]"_s)) << table.GetSQL().toStdString();
}

TEST_P(TabSetsTest, AggregateSetsKeepTheNullOfAnEmptySum)
{
    struct Case {
        const char* sql;
        bool null;
        double value;
    };
    // For ID 1 the sum is 10.5 + 2 + 4 + 0.25 = 16.75. No row has ID 9, which gives the empty sum.
    Exec(u"INSERT INTO [zz-costs] ([ID], [Cost], [Expenses]) VALUES (1, 10.5, 2), (1, 4, 0.25), (2, 7, 1)"_s);
    const Case sums[] = {
        {"SELECT SUM([zz-costs].Cost + [zz-costs].Expenses) FROM [zz-costs] WHERE [ID] = 1", false, 16.75},
        {"SELECT SUM([zz-costs].Cost + [zz-costs].Expenses) FROM [zz-costs] WHERE [ID] = 9", true, 0},
    };
    for (const Case& c : sums) {
        CSumSet set;
        ASSERT_TRUE(CBaseSet::OpenSet(QString::fromLatin1(c.sql), &set, CRecordset::forwardOnly, CRecordset::readOnly));
        // An aggregate without GROUP BY returns one row even when nothing matches. An empty sum is
        // therefore a NULL in that row and not an end of file.
        ASSERT_FALSE(set.IsEOF());
        // The field is identified by the address of its member. The member itself reads 0 for
        // NULL, so only this call tells an empty sum from a real zero.
        EXPECT_EQ(set.IsFieldNull(&set.m_Sum), c.null) << c.sql;
        EXPECT_DOUBLE_EQ(set.m_Sum, c.value) << c.sql;
    }
    const Case totals[] = {
        {"SELECT SUM([Cost]) AS [Total] FROM [zz-costs] WHERE [ID] = 2", false, 7},
        {"SELECT SUM([Cost]) AS [Total] FROM [zz-costs] WHERE [ID] = 9", true, 0},
        {"SELECT COUNT(*) AS [Total] FROM [zz-costs] WHERE [ID] = 1", false, 2},
    };
    for (const Case& c : totals) {
        CTotalSet set;
        ASSERT_TRUE(CBaseSet::OpenSet(QString::fromLatin1(c.sql), &set, CRecordset::forwardOnly, CRecordset::readOnly));
        ASSERT_FALSE(set.IsEOF());
        // NULL is turned into 0 before the comparison, so the empty total can be listed with the
        // value 0 like the others.
        const double used = set.IsFieldNull(&set.m_Total) ? 0 : set.m_Total;
        EXPECT_EQ(set.IsFieldNull(&set.m_Total), c.null) << c.sql;
        EXPECT_DOUBLE_EQ(used, c.value) << c.sql;
    }

    // The message catcher has to exist before the failing open, which shows its error at once.
    ScriptedMessages messages;
    CSumSet noStatement;
    EXPECT_FALSE(CBaseSet::OpenSet(QString(), &noStatement, CRecordset::forwardOnly, CRecordset::readOnly));
    EXPECT_FALSE(noStatement.IsOpen());
    EXPECT_EQ(messages.Texts().size(), 1) << "the database's error for \"Invalid\" is shown";
}

TEST_P(TabSetsTest, FillListFromTableAddsBlankThenTheCodes)
{
    QListWidget empty;
    FillListFromTable(u"[zz-codes]"_s, &empty);
    ASSERT_EQ(empty.count(), 1);
    EXPECT_EQ(empty.item(0)->text(), u"<<BLANK>>"_s);

    AddCodes();
    // The added row has an empty code and no flag. DR appears below although it is switched off,
    // so a plain table name lists codes whatever their flag.
    Exec(u"INSERT INTO [zz-codes] ([keyfield], [description]) VALUES ('', 'nothing')"_s);
    QListWidget list;
    FillListFromTable(u"[zz-codes]"_s, &list);
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.item(i)->text();
    EXPECT_EQ(shown, (QStringList{u"<<BLANK>>"_s, u"DR"_s, u"MR"_s, u"MS"_s})) << "empty codes are left out; codes come in order";

    QListWidget statement;
    FillListFromTable(u"SELECT [keyfield] FROM [zz-codes] WHERE [InUse] = TRUE ORDER BY [keyfield] DESC"_s, &statement);
    // Two codes are in use, and the blank entry makes three. MS is second because of the
    // descending order.
    ASSERT_EQ(statement.count(), 3);
    EXPECT_EQ(statement.item(1)->text(), u"MS"_s) << "a statement keeps its own order";

    ScriptedMessages messages;
    QListWidget broken;
    FillListFromTable(u"[zz-no-such-table]"_s, &broken);
    // The blank entry is there even though the table could not be opened, so the list is not left
    // empty.
    ASSERT_EQ(broken.count(), 1);
    EXPECT_EQ(broken.item(0)->text(), u"<<BLANK>>"_s);
    EXPECT_EQ(messages.Texts().size(), 1) << "the open shows the database's error";
}

KESTRO_ALL_BACKENDS(TabSetsTest);

} // namespace
