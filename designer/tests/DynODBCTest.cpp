// The run-time-bound record set on every backend.
#include "designer/ColumnTypes.h"
#include "designer/DynODBC.h"
#include "platform/db/SchemaRunner.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// One column for each schema type the set has to tell apart. The tests address the columns by
// their position here, so a new one belongs at the end, and the expected count of 9 has to follow.
const QString kDynSchema =
    QStringLiteral("CREATE TABLE [DynSample] ([id] LONG NOT NULL, [Name] TEXT(40), [born] DATE, [qty] INT, [ratio] DOUBLE, "
                   "[active] BOOL, [pay] MONEY, [notes] MEMO, [photo] BINARY);");

class DynODBCTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so without this
        // check the code below would go on and use a database that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The column types and the database get the same text, so the types looked up for
        // [DynSample] are those of the table really created.
        CColumnTypes::Instance().AddSchema(kDynSchema);
        CSchemaRunner::Apply(Db(), {SchemaFile{QStringLiteral("test"), kDynSchema}});
        // The first row fills every column but [photo].
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [DynSample] ([id], [Name], [born], [qty], [ratio], [active], [pay], [notes]) "
                                       "VALUES (1, 'Smith', '1999-12-31', 3, 2.5, TRUE, 12.5, 'long text')"));
        // The second row has a time in its date and leaves the rest null, for the reading of
        // nulls.
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [DynSample] ([id], [Name], [born]) VALUES (2, NULL, '1999-12-31 14:05:09')"));
    }

    // Drops the result of GetFieldText, so a refused column and a null one both come out as empty.
    // Where the refusal itself matters, the tests call GetFieldText directly.
    static QString Text(const CDynODBC& set, int column, bool asText = true)
    {
        QString text;
        set.GetFieldText(column, text, asText);
        return text;
    }
};

} // namespace

TEST_P(DynODBCTest, DescribesAndBindsEveryColumn)
{
    // A full select and a bare table name must describe and read the table alike.
    for (const QString& sql : {QStringLiteral("select * from [DynSample] order by [id]"), QStringLiteral("[DynSample]")}) {
        CDynODBC set(&Db());
        // The bare name carries no order of its own, and the checks need row 1 before row 2. The
        // sort is set before Open so that it goes into the query.
        if (!sql.startsWith(u's'))
            set.m_strSort = QStringLiteral("[id]");
        set.Open(CRecordset::snapshot, sql);
        // The backend's hidden row identity is never a field.
        ASSERT_EQ(set.GetColumnCount(), 9) << sql.toStdString();
        EXPECT_EQ(set.m_nFields, 9);
        struct Expected {
            const char* name;
            int type;
            const char* text;
        };
        // Money comes as text, and its expected text is left out because the number of decimals is
        // not fixed; it is compared as a number further down. Memo and binary columns share one
        // type, and the photo, null in this row, reads as empty.
        const Expected expected[] = {
            {"[id]", kDynLong, "1"},
            {"[Name]", kDynText, "Smith"},
            {"[born]", kDynDate, "31/12/1999"},
            {"[qty]", kDynInt, "3"},
            {"[ratio]", kDynDouble, "2.5"},
            {"[active]", kDynBool, "TRUE"},
            {"[pay]", kDynText, nullptr},
            {"[notes]", kDynLongBinary, "long text"},
            {"[photo]", kDynLongBinary, ""},
        };
        for (int i = 0; i < 9; ++i) {
            const CDynField& f = set.GetFieldInfo(i);
            EXPECT_EQ(f.m_strName, QString::fromLatin1(expected[i].name));
            EXPECT_EQ(f.m_nType, expected[i].type) << expected[i].name;
            EXPECT_EQ(f.m_nColumn, i);
            if (expected[i].text) {
                EXPECT_EQ(Text(set, i), QString::fromLatin1(expected[i].text)) << expected[i].name;
            }
        }
        EXPECT_EQ(Text(set, 6).toDouble(), 12.5);
        // The 40 comes from TEXT(40), and the 0 below from NOT NULL on [id].
        EXPECT_EQ(set.GetFieldInfo(1).m_nPrecision, 40u);
        EXPECT_EQ(set.GetFieldInfo(0).m_nNullable, 0);
        QString text;
        EXPECT_FALSE(set.GetFieldText(7, text, false)); // long columns only when asked
        // A column number past the end is refused rather than read.
        EXPECT_FALSE(set.GetFieldText(99, text, true));

        set.MoveNext();
        EXPECT_EQ(Text(set, 1), QString());
        // The time is shown only where the value has one: the first row's date came back without
        // it.
        EXPECT_EQ(Text(set, 2), QStringLiteral("31/12/1999 14-05-09"));
        EXPECT_EQ(Text(set, 4), QString()); // null reads as empty
    }
}

TEST_P(DynODBCTest, StoresTextsThroughTheirTypesAndReadsThemBack)
{
    {
        // The inner scope closes this set before the stored values are looked up.
        CDynODBC set(&Db());
        // Fills the question mark in the query, so it has to be set before Open.
        set.m_params = {1};
        set.Open(CRecordset::snapshot, QStringLiteral("select * from [DynSample] where [id] = ?"));
        ASSERT_FALSE(set.IsEOF());
        // Texts go into the row between Edit and Update; nothing reaches the table until Update.
        set.Edit();
        QString error;
        EXPECT_TRUE(set.SetFieldText(1, QStringLiteral("Jones"), &error));
        EXPECT_TRUE(set.SetFieldText(2, QStringLiteral("01/02/2003"), &error));
        EXPECT_TRUE(set.SetFieldText(3, QStringLiteral("7"), &error));
        EXPECT_TRUE(set.SetFieldText(4, QString(), &error)); // empty: null
        EXPECT_TRUE(set.SetFieldText(5, QStringLiteral("false"), &error));
        // [notes] is a long column and takes a text only with the last argument set.
        EXPECT_TRUE(set.SetFieldText(7, QStringLiteral("more text"), &error, true));
        // There is no month 13, so the text is refused. The day is read first, and 01/02/2003
        // above is therefore the first of February.
        EXPECT_FALSE(set.SetFieldText(2, QStringLiteral("31/13/2003"), &error));
        EXPECT_EQ(error, QStringLiteral("Invalid Date."));
        EXPECT_EQ(Text(set, 2), QStringLiteral("01/02/2003")); // a refused text leaves the column as it was
        set.Update();
    }
    // Dates are stored in the program's one date form.
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT [born] FROM [DynSample] WHERE [id] = 1")).toString(),
              QStringLiteral("2003-02-01"));
    // An empty text must become a real null and not a 0, which a sum or an average would count.
    EXPECT_TRUE(Db().ScalarQuery(QStringLiteral("SELECT [ratio] FROM [DynSample] WHERE [id] = 1")).isNull());
    // A second set reads the row afresh, so the values come from the table and not from the
    // buffers that were edited. It also covers the forward-only way of reading.
    CDynODBC set(&Db());
    set.Open(CRecordset::forwardOnly, QStringLiteral("select * from [DynSample] where [id] = 1"));
    EXPECT_EQ(Text(set, 1), QStringLiteral("Jones"));
    EXPECT_EQ(Text(set, 3), QStringLiteral("7"));
    EXPECT_EQ(Text(set, 5), QStringLiteral("FALSE"));
    EXPECT_EQ(Text(set, 7), QStringLiteral("more text"));
}

TEST_P(DynODBCTest, ClosedSetOpensAnotherQuery)
{
    CDynODBC set(&Db());
    // A query given through SetSQL serves an Open that names none.
    set.SetSQL(QStringLiteral("select * from [DynSample]"));
    set.Open(CRecordset::snapshot);
    EXPECT_EQ(set.GetColumnCount(), 9);
    set.Close();
    // Close must drop the old fields, or the next query would be read through the columns of the
    // last one.
    EXPECT_EQ(set.GetColumnCount(), 0);
    EXPECT_EQ(set.m_nFields, 0);
    set.Open(CRecordset::snapshot, QStringLiteral("select [Name], [id] * 2 from [DynSample] where [id] = 1"));
    ASSERT_EQ(set.GetColumnCount(), 2);
    EXPECT_EQ(set.GetFieldInfo(0).m_strName, QStringLiteral("[Name]"));
    EXPECT_EQ(Text(set, 0), QStringLiteral("Smith"));
    // An expression comes from no table; the driver's description types it.
    EXPECT_TRUE(set.GetFieldInfo(1).m_strTable.isEmpty());
    // What type a driver reports for the product is its own affair, so only a clearly wrong answer
    // is ruled out.
    EXPECT_NE(set.GetFieldInfo(1).m_nType, kDynDate);
}

TEST_P(DynODBCTest, DescribesWithoutOpening)
{
    CDynODBC set(&Db());
    // Fills in the fields but fetches no row, for callers that need only names and types.
    set.Describe(QStringLiteral("select [id], [born] from [DynSample]"));
    EXPECT_FALSE(set.IsOpen());
    ASSERT_EQ(set.GetColumnCount(), 2);
    EXPECT_EQ(set.GetFieldInfo(1).m_nType, kDynDate);
    // The set still holds the two fields described above; a failed Open has to clear them and not
    // leave them looking like its result.
    EXPECT_THROW(set.Open(CRecordset::snapshot, QStringLiteral("select * from [NoSuchTable]")), CDBException);
    EXPECT_EQ(set.GetColumnCount(), 0);
}

// The TEST_P bodies above run only once they are instantiated with their parameters.
KESTRO_ALL_BACKENDS(DynODBCTest);
