#include "platform/db/Recordset.h"
#include "platform/db/StatementReader.h"
#include "platform/db/Transaction.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The connection keeps the statements it ran prepared for the next run of the same text:
// whatever way a text comes round again, it reads what is stored now, with the values given now.
class StatementCacheTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().ExecuteSQL(u"CREATE TABLE [CacheProbe] ([Id] INTEGER, [Name] VARCHAR(20))"_s);
        for (int id = 1; id <= 5; ++id)
            Db().ExecuteSQL(u"INSERT INTO [CacheProbe] ([Id], [Name]) VALUES (?, ?)"_s, {id, u"N%1"_s.arg(id)});
    }

    // The names the text of `kAbove` reads for `from`, each "id:name".
    QStringList ReadAbove(int from)
    {
        QStringList rows;
        CStatementReader reader(Db(), kAbove, {from});
        QString name;
        while (reader->Next()) {
            reader->Text(1, name);
            rows << u"%1:%2"_s.arg(reader->Int64(0)).arg(name);
        }
        return rows;
    }

    const QString kAbove = u"SELECT [Id], [Name] FROM [CacheProbe] WHERE [Id] > ? ORDER BY [Id]"_s;
};

// A second reader of the same text while the first still has rows to give gets a statement of
// its own: neither reader's rows nor values are the other's.
TEST_P(StatementCacheTest, NestedReadersOfOneTextKeepTheirOwnRows)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CStatementReader outer(Db(), kAbove, {2});
        QStringList outerRows;
        QString name;
        while (outer->Next()) {
            outer->Text(1, name);
            outerRows << u"%1:%2"_s.arg(outer->Int64(0)).arg(name);
            EXPECT_EQ(ReadAbove(3), (QStringList{u"4:N4"_s, u"5:N5"_s})) << "inner read, outer at " << outerRows.size();
        }
        EXPECT_EQ(outerRows, (QStringList{u"3:N3"_s, u"4:N4"_s, u"5:N5"_s}));
    }
}

// A run that failed leaves nothing behind for the next run of its text; a text run again sees
// rows written in between.
TEST_P(StatementCacheTest, ARunAfterAFailureOrAWriteReadsWhatIsStored)
{
    EXPECT_EQ(ReadAbove(4), QStringList{u"5:N5"_s});
    EXPECT_THROW(CStatementReader(Db(), kAbove, {1, 2}), CDBException) << "one value too many";
    EXPECT_EQ(ReadAbove(4), QStringList{u"5:N5"_s});
    {
        // Given up after its first row, its statement is the next run's.
        CStatementReader partly(Db(), kAbove, {0});
        ASSERT_TRUE(partly->Next());
    }
    Db().ExecuteSQL(u"UPDATE [CacheProbe] SET [Name] = ? WHERE [Id] = 5"_s, {u"Five"_s});
    EXPECT_EQ(ReadAbove(3), (QStringList{u"4:N4"_s, u"5:Five"_s}));
    EXPECT_EQ(ReadAbove(0).size(), 5);
}

// Whether a query has a row, asked inside a transaction: the answer follows the values and
// what the transaction wrote, an ordered query takes its row limit after the order, and a
// failing query throws; the connection serves the next statement each time.
TEST_P(StatementCacheTest, HasRowAnswersWithTheValuesAndWhatIsWrittenMeanwhile)
{
    const QString above = u"SELECT [Id] FROM [CacheProbe] WHERE [Id] > ?"_s;
    CTransaction transaction(Db());
    ASSERT_TRUE(transaction.IsActive());
    const struct {
        const char* what;
        QString sql;
        QVariantList values;
        bool row;
    } cases[] = {
        {"rows above", above, {4}, true},
        {"none above", above, {5}, false},
        {"ordered", above + u" ORDER BY [Id] DESC"_s, {0}, true},
        {"a text value", u"SELECT [Id] FROM [CacheProbe] WHERE [Name] = ?"_s, {u"N3"_s}, true},
        {"no such text", u"SELECT [Id] FROM [CacheProbe] WHERE [Name] = ?"_s, {u"N9"_s}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Db().HasRow(c.sql, c.values), c.row) << c.what;
    Db().ExecuteSQL(u"INSERT INTO [CacheProbe] ([Id], [Name]) VALUES (6, 'N6')"_s);
    EXPECT_TRUE(Db().HasRow(above, {5})) << "a row written in the transaction";
    Db().ExecuteSQL(u"DELETE FROM [CacheProbe] WHERE [Id] > 3"_s);
    EXPECT_FALSE(Db().HasRow(above, {3})) << "rows deleted in the transaction";
    EXPECT_TRUE(transaction.Commit().IsOk());

    EXPECT_THROW(Db().HasRow(u"SELECT [Missing] FROM [CacheProbe]"_s), CDBException);
    EXPECT_TRUE(Db().HasRow(above, {2}));
}

// A text run again reads with the values given now, whatever kinds of values its last run had.
TEST_P(StatementCacheTest, EachRunReadsWithItsOwnValuesWhateverTheKindsBefore)
{
    const QString text = u"SELECT [Id] FROM [CacheProbe] WHERE [Id] > ? AND [Id] < ? ORDER BY [Id]"_s;
    struct Run {
        QVariantList values;
        QStringList ids;
    };
    const std::vector<Run> runs = {
        {{1, 4}, {u"2"_s, u"3"_s}},
        {{2, 5}, {u"3"_s, u"4"_s}},
        {{qlonglong(0), u"4"_s}, {u"1"_s, u"2"_s, u"3"_s}},
        {{u"2"_s, 5}, {u"3"_s, u"4"_s}},
        {{QVariant(QMetaType(QMetaType::Int)), 5}, {}},
        {{3, 6}, {u"4"_s, u"5"_s}},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Run& run : runs) {
            QStringList ids;
            CStatementReader reader(Db(), text, run.values);
            while (reader->Next())
                ids << QString::number(reader->Int64(0));
            EXPECT_EQ(ids, run.ids) << "round " << round << ", values " << run.values[0].toString().toStdString() << " and "
                                    << run.values[1].toString().toStdString();
        }
    }
}

// A write kept prepared changes the rows its values of each run select, in a transaction as
// outside one, and says how many; its text read back sees each change. A refused write says
// its kind, and the same text runs again afterwards.
TEST_P(StatementCacheTest, AKeptWriteChangesTheRowsOfEachRunsValuesAndSaysHowMany)
{
    const QString rename = u"UPDATE [CacheProbe] SET [Name] = ? WHERE [Id] > ? AND [Id] < ?"_s;
    const QString add = u"INSERT INTO [CacheProbe] ([Id], [Name]) VALUES (?, ?)"_s;
    const QString drop = u"DELETE FROM [CacheProbe] WHERE [Id] = ?"_s;
    const QVariant noText(QMetaType(QMetaType::QString));
    const struct {
        const char* what;
        QString sql;
        QVariantList values;
        int changed;
    } writes[] = {
        {"one row", rename, {u"A"_s, 1, 3}, 1},
        {"three rows", rename, {u"B"_s, 2, 6}, 3},
        {"no row", rename, {u"C"_s, 5, 9}, 0},
        {"a null name, text bounds", rename, {noText, u"0"_s, u"2"_s}, 1},
        {"added", add, {6, u"N6"_s}, 1},
        {"added, a null name", add, {qlonglong(7), noText}, 1},
        {"deleted", drop, {7}, 1},
        {"deleted before", drop, {7}, 0},
    };
    for (const bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside one");
        Db().ExecuteSQL(u"DELETE FROM [CacheProbe]"_s);
        for (int id = 1; id <= 5; ++id)
            Db().ExecuteSQL(u"INSERT INTO [CacheProbe] ([Id], [Name]) VALUES (?, ?)"_s, {id, u"N%1"_s.arg(id)});
        std::unique_ptr<CTransaction> transaction = inTransaction ? std::make_unique<CTransaction>(Db()) : nullptr;
        for (const auto& w : writes)
            EXPECT_EQ(Db().ExecuteKept(w.sql, w.values), w.changed) << w.what;
        if (transaction) {
            EXPECT_TRUE(transaction->Commit().IsOk());
        }
        EXPECT_EQ(Stored(u"SELECT [Id], [Name] FROM [CacheProbe] ORDER BY [Id]"_s),
                  (QStringList{u"1|"_s, u"2|A"_s, u"3|B"_s, u"4|B"_s, u"5|B"_s, u"6|N6"_s}));
    }

    Db().ExecuteSQL(u"CREATE UNIQUE INDEX [CacheProbeId] ON [CacheProbe] ([Id])"_s);
    try {
        Db().ExecuteKept(add, {6, u"again"_s});
        ADD_FAILURE() << "a second row with the key was written";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.IsDuplicateKey()) << e.m_strError.toStdString();
    }
    EXPECT_EQ(Db().ExecuteKept(add, {8, u"N8"_s}), 1);
    EXPECT_EQ(Stored(u"SELECT [Name] FROM [CacheProbe] WHERE [Id] >= 6 ORDER BY [Id]"_s), (QStringList{u"N6"_s, u"N8"_s}));
}

// Every column is named as the statement names it, each name whole and in its place, on the
// first run of a text and on the runs kept prepared, before the first row and after the last
// (PostgreSQL folds the names to lower case).
TEST_P(StatementCacheTest, ColumnsAreNamedAsTheStatementNamesThemOnEveryRun)
{
    const QString text = u"SELECT [Id] AS [I], [Name] AS [A much longer column name], [Id] * 2 AS [Größe], "
                         u"[Name] AS [Zz] FROM [CacheProbe] WHERE [Id] < ? ORDER BY [Id]"_s;
    const std::string names = "i|a much longer column name|größe|zz";
    const auto namesOf = [](const CRowReader& reader) {
        QStringList out;
        for (int c = 0; c < reader.ColumnCount(); ++c)
            out << reader.ColumnName(c).toLower();
        return out.join(u'|').toStdString();
    };
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        CStatementReader reader(Db(), text, {3});
        EXPECT_EQ(namesOf(*reader), names);
        int rows = 0;
        while (reader->Next())
            ++rows;
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(namesOf(*reader), names) << "after the last row";
    }
}

// Every kind of value reaches the statement as it is, whichever place it has among more values
// than most statements take: the widest whole numbers of either sign, both truth values, a
// fraction, a text, and NULL (which equals nothing).
TEST_P(StatementCacheTest, EveryKindOfValueAmongManyReachesItsPlace)
{
    Db().ExecuteSQL(u"CREATE TABLE [ValueProbe] ([Id] INTEGER, [Big] BIGINT, [Flag] BOOLEAN, [Name] VARCHAR(20), "
                    u"[Amount] DOUBLE PRECISION)"_s);
    Db().ExecuteSQL(u"INSERT INTO [ValueProbe] VALUES (1, -9223372036854775807, TRUE, 'one', 2.5)"_s);
    Db().ExecuteSQL(u"INSERT INTO [ValueProbe] VALUES (2, 9223372036854775807, FALSE, 'two', -0.125)"_s);
    Db().ExecuteSQL(u"INSERT INTO [ValueProbe] VALUES (3, 0, TRUE, 'three', NULL)"_s);
    Db().ExecuteSQL(u"INSERT INTO [ValueProbe] VALUES (4, -1, FALSE, '', 0)"_s);
    const QString text = u"SELECT [Id] FROM [ValueProbe] WHERE [Big] = ? AND [Flag] = ? AND [Name] = ? AND [Amount] = ? "
                         u"AND [Id] > ? AND [Id] < ? ORDER BY [Id]"_s;
    const QVariant null(QMetaType(QMetaType::Double));
    struct Case {
        QVariantList values;
        QStringList ids;
    };
    const std::vector<Case> cases = {
        {{qlonglong(-9223372036854775807LL), true, u"one"_s, 2.5, 0, 10}, {u"1"_s}},
        {{qlonglong(9223372036854775807LL), false, u"two"_s, -0.125, 1, 3}, {u"2"_s}},
        {{qlonglong(9223372036854775807LL), false, u"two"_s, -0.125, 2, 3}, {}},
        {{-1, false, u""_s, 0.0, -5, 5}, {u"4"_s}},
        {{qlonglong(-9223372036854775807LL), false, u"one"_s, 2.5, 0, 10}, {}},
        {{0, true, u"three"_s, null, 0, 10}, {}},
        {{10, true, u"one"_s, 2.5, 0, 10}, {}},
    };
    for (int round = 0; round < 3; ++round) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            QStringList ids;
            CStatementReader reader(Db(), text, cases[c].values);
            while (reader->Next())
                ids << QString::number(reader->Int64(0));
            EXPECT_EQ(ids, cases[c].ids) << "round " << round << ", case " << c;
        }
    }
}

// A read the caller knows to be small reads as any other, even when it is not small: every row
// in order, another statement run between its rows, a failure told and left behind, and the
// connection free for the next statement however the read ends.
TEST_P(StatementCacheTest, ASmallReadReadsAsAnyOther)
{
    for (const ResultSize size : {ResultSize::Any, ResultSize::Small}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << (size == ResultSize::Small ? "small" : "any") << ", round " << round);
            QStringList rows;
            {
                CStatementReader reader(Db(), kAbove, {1}, size);
                QString name;
                while (reader->Next()) {
                    reader->Text(1, name);
                    rows << u"%1:%2"_s.arg(reader->Int64(0)).arg(name);
                    EXPECT_EQ(ReadAbove(4), QStringList{u"5:N5"_s}) << "run midway";
                }
            }
            EXPECT_EQ(rows, (QStringList{u"2:N2"_s, u"3:N3"_s, u"4:N4"_s, u"5:N5"_s}));
            {
                CStatementReader partly(Db(), kAbove, {0}, size);
                ASSERT_TRUE(partly->Next());
                EXPECT_EQ(partly->Int64(0), 1);
            }
            EXPECT_EQ(ReadAbove(3), (QStringList{u"4:N4"_s, u"5:N5"_s})) << "after a read given up";
            EXPECT_THROW(CStatementReader(Db(), u"SELECT [Id] FROM [CacheProbe] WHERE [Missing] = ?"_s, {1}, size), CDBException);
            EXPECT_EQ(ReadAbove(3), (QStringList{u"4:N4"_s, u"5:N5"_s})) << "after a failure";
            {
                CStatementReader none(Db(), kAbove, {9}, size);
                EXPECT_FALSE(none->Next());
                EXPECT_FALSE(none->Next());
            }
            Db().ExecuteSQL(u"UPDATE [CacheProbe] SET [Name] = ? WHERE [Id] = 1"_s, {u"Round %1"_s.arg(round)});
            CStatementReader one(Db(), u"SELECT [Name] FROM [CacheProbe] WHERE [Id] = ?"_s, {1}, size);
            ASSERT_TRUE(one->Next());
            QString name;
            one->Text(0, name);
            EXPECT_EQ(name, u"Round %1"_s.arg(round));
            EXPECT_FALSE(one->Next());
        }
    }
}

// A statement planned with its values on every run (a report's query) reads each run's own rows
// however often its text comes round, and the server keeps no statement of it, so it never
// settles on one plan for any values; the same text run as any other is kept from its second run.
TEST_P(StatementCacheTest, AStatementPlannedEachRunReadsItsRowsAndIsNeverKeptByTheServer)
{
    int asked = 0;
    // The statements the server keeps for the connection (none but on PostgreSQL); each count a
    // text of its own, run once, so that it is never kept itself.
    const auto kept = [this, &asked] {
        if (GetParam() != TestBackend::Postgres)
            return 0;
        return Db().ScalarQuery(u"SELECT COUNT(*) FROM pg_prepared_statements WHERE %1 > 0"_s.arg(++asked)).toInt();
    };
    const int before = kept();
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        const int from = run % 5;
        QStringList rows;
        CStatementReader reader(Db(), kAbove, {from}, ResultSize::Any, StatementReuse::PlannedEachRun);
        QString name;
        while (reader->Next()) {
            reader->Text(1, name);
            rows << u"%1:%2"_s.arg(reader->Int64(0)).arg(name);
        }
        QStringList expected;
        for (int id = from + 1; id <= 5; ++id)
            expected << u"%1:N%1"_s.arg(id);
        EXPECT_EQ(rows, expected);
    }
    EXPECT_EQ(kept(), before) << "planned each run";
    EXPECT_EQ(ReadAbove(3), (QStringList{u"4:N4"_s, u"5:N5"_s}));
    EXPECT_EQ(ReadAbove(4), QStringList{u"5:N5"_s});
    EXPECT_EQ(kept(), before + (GetParam() == TestBackend::Postgres ? 1 : 0)) << "run as any other";
}

// Kept statements go with their connection: after the connection is closed and opened again, and
// after the table changed, the same text still reads the rows and the columns as they are now.
TEST_P(StatementCacheTest, TheSameTextAfterReopeningAndAfterTheTableChanged)
{
    const QString star = u"SELECT * FROM [CacheProbe] WHERE [Id] = ?"_s;
    const auto columnsOf = [&](int id) {
        CStatementReader reader(Db(), star, {id});
        EXPECT_TRUE(reader->Next());
        return reader->ColumnCount();
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadAbove(3).size(), 2);
    EXPECT_EQ(columnsOf(1), 2);
    EXPECT_EQ(columnsOf(1), 2);

    const QString source = Db().GetDataSourceName();
    Db().Close();
    Db().Open(source);
    EXPECT_EQ(ReadAbove(3), (QStringList{u"4:N4"_s, u"5:N5"_s}));
    EXPECT_EQ(ReadAbove(3).size(), 2);

    EXPECT_EQ(columnsOf(2), 2);
    EXPECT_EQ(columnsOf(2), 2);
    Db().ExecuteSQL(u"ALTER TABLE [CacheProbe] ADD COLUMN [Extra] INTEGER"_s);
    EXPECT_EQ(columnsOf(2), 3);
    EXPECT_EQ(ReadAbove(4), QStringList{u"5:N5"_s});
}

// More texts than the connection keeps: the least recently used go, and every text, the one
// run last included, still reads its own rows when it comes round again.
TEST_P(StatementCacheTest, TextsBeyondWhatIsKeptStillReadTheirOwnRows)
{
    const auto other = [](int i) { return u"SELECT [Id] + %1 FROM [CacheProbe] WHERE [Id] = ?"_s.arg(i); };
    const auto readOther = [&](int i) {
        CStatementReader reader(Db(), other(i), {2});
        return reader->Next() ? reader->Int64(0) : -1;
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ReadAbove(3), (QStringList{u"4:N4"_s, u"5:N5"_s}));
        for (int i = 0; i <= CStatementCache::kMaxTexts; ++i)
            ASSERT_EQ(readOther(i), 2 + i) << i;
        EXPECT_EQ(readOther(CStatementCache::kMaxTexts), 2 + CStatementCache::kMaxTexts);
        EXPECT_EQ(readOther(0), 2);
        EXPECT_EQ(ReadAbove(4), QStringList{u"5:N5"_s});
    }
}

// A record set opened again and again on one connection (one employee after another) reads
// each time the row its values select.
TEST_P(StatementCacheTest, ARecordSetOpenedAgainReadsTheRowItsValueSelects)
{
    struct ProbeSet : CRecordset {
        using CRecordset::CRecordset;
        long id = 0;
        QString name;
        void DoFieldExchange(CFieldExchange* pFX) override
        {
            RFX_Long(pFX, u"[Id]", id);
            RFX_Text(pFX, u"[Name]", name);
        }
    } set(&Db());
    set.m_strFilter = u"[Id] = ?"_s;
    for (int id : {3, 1, 5, 3, 9}) {
        set.m_params = {id};
        set.Open(CRecordset::snapshot, u"[CacheProbe]"_s, CRecordset::readOnly);
        if (id == 9) {
            EXPECT_TRUE(set.IsEOF());
            continue;
        }
        ASSERT_FALSE(set.IsEOF()) << id;
        EXPECT_EQ(set.id, id);
        EXPECT_EQ(set.name, u"N%1"_s.arg(id));
    }
}

// Sets of one class opened one after another on a connection share what the first learned (its
// statement, the columns of its result): a set that binds other columns, a filter changed before
// Requery, and a table changed meanwhile each still read and write what they name.
TEST_P(StatementCacheTest, SetsOfOneClassReadAndWriteTheirOwnColumnsWhateverWasOpenedBefore)
{
    // Binds the columns its instance is given, as the sets do that learn theirs at run time.
    struct ChosenColumns : CRecordset {
        using CRecordset::CRecordset;
        QStringList columns;
        QString values[3];
        void DoFieldExchange(CFieldExchange* pFX) override
        {
            for (int i = 0; i < columns.size(); ++i)
                RFX_Text(pFX, columns[i], values[i]);
        }
    };
    for (int i = 1; i <= 5; ++i)
        Db().ExecuteSQL(u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES (?, ?, TRUE)"_s,
                        {u"L%1"_s.arg(i), u"D%1"_s.arg(i)});
    const auto open = [&](const QStringList& columns, int code) {
        auto set = std::make_unique<ChosenColumns>(&Db());
        set->columns = columns;
        set->m_strFilter = u"[LocCode] = ?"_s;
        set->m_params = {u"L%1"_s.arg(code)};
        set->Open(CRecordset::dynaset, u"[v-loc]"_s);
        return set;
    };
    const auto stored = [&](int code) {
        return Db().ScalarQuery(u"SELECT [LocDesc] FROM [v-loc] WHERE [LocCode] = ?"_s, {u"L%1"_s.arg(code)}).toString();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QString two = round == 0 ? u"D2"_s : u"Two0"_s;
        const QString four = round == 0 ? u"D4"_s : u"Four0"_s;
        auto descriptions = open({u"[LocDesc]"_s}, 2);
        ASSERT_FALSE(descriptions->IsEOF());
        EXPECT_EQ(descriptions->values[0], two);
        auto both = open({u"[LocCode]"_s, u"[LocDesc]"_s}, 3);
        ASSERT_FALSE(both->IsEOF());
        EXPECT_EQ(both->values[0], u"L3"_s);
        EXPECT_EQ(both->values[1], u"D3"_s);
        auto reversed = open({u"[LocDesc]"_s, u"[LocCode]"_s}, 4);
        ASSERT_FALSE(reversed->IsEOF());
        EXPECT_EQ(reversed->values[0], four);
        EXPECT_EQ(reversed->values[1], u"L4"_s);
        EXPECT_EQ(reversed->GetColumnInfo().size(), 2u);
        // Each writes the column it bound.
        reversed->Edit();
        reversed->values[0] = u"Four%1"_s.arg(round);
        reversed->Update();
        descriptions->Edit();
        descriptions->values[0] = u"Two%1"_s.arg(round);
        descriptions->Update();
        EXPECT_EQ(stored(4), u"Four%1"_s.arg(round));
        EXPECT_EQ(stored(2), u"Two%1"_s.arg(round));
        EXPECT_EQ(stored(3), u"D3"_s);
    }

    // Requery after the filter changed reads what the new filter selects.
    auto both = open({u"[LocCode]"_s, u"[LocDesc]"_s}, 1);
    both->m_strFilter = u"[LocCode] > ?"_s;
    both->Requery();
    QStringList codes;
    for (; !both->IsEOF(); both->MoveNext())
        codes << both->values[0];
    codes.sort();
    EXPECT_EQ(codes, (QStringList{u"L2"_s, u"L3"_s, u"L4"_s, u"L5"_s}));

    // A whole SELECT of every column, opened again after the table gained one, describes it.
    struct Everything : CRecordset {
        using CRecordset::CRecordset;
        QString id;
        void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, u"[Id]", id); }
    };
    const auto columnsOf = [&] {
        Everything set(&Db());
        set.m_params = {1};
        set.Open(CRecordset::snapshot, u"SELECT * FROM [CacheProbe] WHERE [Id] = ?"_s, CRecordset::readOnly);
        EXPECT_EQ(set.id, u"1"_s);
        return set.GetColumnInfo().size();
    };
    EXPECT_EQ(columnsOf(), 2u);
    EXPECT_EQ(columnsOf(), 2u);
    Db().ExecuteSQL(u"ALTER TABLE [CacheProbe] ADD COLUMN [Extra] INTEGER"_s);
    EXPECT_EQ(columnsOf(), 3u);
}

// How often the sets below ran their binding.
int g_binds = 0;

// A set whose binding is fixed binds once for its plan: every later set of the class, wherever
// it lives, reads into and writes from its own members. A class that claims a fixed binding of
// members held outside the set still binds at every open, into its own.
TEST_P(StatementCacheTest, SetsOfAClassWithAFixedBindingEachUseTheirOwnMembers)
{
    struct Fixed : CRecordset {
        using CRecordset::CRecordset;
        QString code;
        QString desc;
        bool inUse = false;
        void DoFieldExchange(CFieldExchange* pFX) override
        {
            ++g_binds;
            RFX_Text(pFX, u"[LocCode]", code);
            RFX_Text(pFX, u"[LocDesc]", desc);
            RFX_Bool(pFX, u"[InUse]", inUse);
        }

    protected:
        std::size_t FixedBindingSize() const override { return FixedBindingOf(this); }
    };
    struct Values {
        QString code;
        QString desc;
    };
    struct Outside : CRecordset {
        using CRecordset::CRecordset;
        std::unique_ptr<Values> values = std::make_unique<Values>();
        void DoFieldExchange(CFieldExchange* pFX) override
        {
            ++g_binds;
            RFX_Text(pFX, u"[LocCode]", values->code);
            RFX_Text(pFX, u"[LocDesc]", values->desc);
        }

    protected:
        std::size_t FixedBindingSize() const override { return FixedBindingOf(this); }
    };
    for (int i = 1; i <= 5; ++i)
        Db().ExecuteSQL(u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES (?, ?, ?)"_s,
                        {u"L%1"_s.arg(i), u"D%1"_s.arg(i), i % 2 == 1});
    const auto open = [&](CRecordset& set, int code) {
        set.m_strFilter = u"[LocCode] = ?"_s;
        set.m_params = {u"L%1"_s.arg(code)};
        set.Open(CRecordset::dynaset, u"[v-loc]"_s);
    };
    const auto stored = [&](int code) {
        return Db().ScalarQuery(u"SELECT [LocDesc] FROM [v-loc] WHERE [LocCode] = ?"_s, {u"L%1"_s.arg(code)}).toString();
    };

    g_binds = 0;
    Fixed first(&Db());
    open(first, 3);
    auto second = std::make_unique<Fixed>(&Db());
    open(*second, 2);
    Fixed third(&Db());
    open(third, 9);
    EXPECT_EQ(g_binds, 1);
    EXPECT_TRUE(third.IsEOF());
    ASSERT_FALSE(first.IsEOF());
    ASSERT_FALSE(second->IsEOF());
    EXPECT_EQ(first.code, u"L3"_s);
    EXPECT_EQ(first.desc, u"D3"_s);
    EXPECT_TRUE(first.inUse);
    EXPECT_EQ(second->code, u"L2"_s);
    EXPECT_EQ(second->desc, u"D2"_s);
    EXPECT_FALSE(second->inUse);

    second->Edit();
    second->desc = u"Two"_s;
    second->Update();
    EXPECT_EQ(stored(2), u"Two"_s);
    EXPECT_EQ(stored(3), u"D3"_s);
    first.Edit();
    first.desc = u"Changed"_s;
    first.CancelUpdate();
    EXPECT_EQ(first.desc, u"D3"_s);
    EXPECT_EQ(second->desc, u"Two"_s);

    // Another filter, taken up by Requery, is another plan: the set's members are still its own.
    second->m_strFilter = u"[LocCode] > ?"_s;
    second->m_params = {u"L2"_s};
    second->m_strSort = u"[LocCode]"_s;
    second->Requery();
    QStringList rows;
    for (; !second->IsEOF(); second->MoveNext())
        rows << second->code + u':' + second->desc;
    EXPECT_EQ(rows, (QStringList{u"L3:D3"_s, u"L4:D4"_s, u"L5:D5"_s}));
    EXPECT_EQ(first.desc, u"D3"_s);

    g_binds = 0;
    Outside a(&Db());
    open(a, 1);
    Outside b(&Db());
    open(b, 4);
    EXPECT_EQ(g_binds, 2);
    EXPECT_EQ(a.values->code, u"L1"_s);
    EXPECT_EQ(a.values->desc, u"D1"_s);
    EXPECT_EQ(b.values->code, u"L4"_s);
    EXPECT_EQ(b.values->desc, u"D4"_s);
}

} // namespace

KESTRO_ALL_BACKENDS(StatementCacheTest);
