#include "platform/db/Recordset.h"
#include "platform/db/StatementReader.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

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

} // namespace

KESTRO_ALL_BACKENDS(StatementCacheTest);
