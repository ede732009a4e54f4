/*
 * Opens the count record sets on small queries and checks that each figure lands in the right
 * member, although the column names differ or are missing. The first test stages three employees
 * and walks the grouped sets with IsEOF and MoveNext; the second opens a set with no statement at
 * all.
 */
#include "reportengine/CountSets.h"

#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

// The count record sets read a caller's aggregate by position, whatever its column names.
class CountSetsTest : public ReportsTest { };

TEST_P(CountSetsTest, ColumnsAreReadByPosition)
{
    // The security levels give distinct figures: D1 holds 2 and 4, so its average is 3 with a
    // count of 2, and D2 averages 6 with a count of 1. Swapped columns would show in both rows.
    AddEmployee(1, u"Ash"_s, u"D1"_s, u"L1"_s, false, 2);
    AddEmployee(2, u"Bell"_s, u"D1"_s, u"L1"_s, true, 4);
    AddEmployee(3, u"Cole"_s, u"D2"_s, u"L2"_s, true, 6);

    CCountAverageSet count(false, 0);
    ASSERT_TRUE(CBaseSet::OpenSet(u"SELECT COUNT(*) FROM [Employee]"_s, &count, CRecordset::forwardOnly, CRecordset::readOnly));
    EXPECT_EQ(count.m_Count, 3);

    CCountAverageSet byDept(true, 1);
    ASSERT_TRUE(CBaseSet::OpenSet(u"SELECT AVG([SecLevel]) AS a, COUNT(*) AS n, [DeptCode] FROM [Employee] GROUP BY [DeptCode] "
                                  "ORDER BY [DeptCode]"_s,
                                  &byDept, CRecordset::forwardOnly, CRecordset::readOnly));
    QStringList rows;
    for (; !byDept.IsEOF(); byDept.MoveNext())
        rows << byDept.m_Code + u':' + QString::number(byDept.m_Average) + u':' + QString::number(byDept.m_Count);
    EXPECT_EQ(rows, (QStringList{u"D1:3:2"_s, u"D2:6:1"_s}));

    // Here the condition comes first, then the count, then the code. L1 has one stayer and one
    // leaver and gives two rows; L2 has no stayer and gives one.
    CCountConditionSet left(2);
    ASSERT_TRUE(CBaseSet::OpenSet(
        u"SELECT [left], COUNT(*), [LocCode] FROM [Employee] GROUP BY [LocCode], [left] ORDER BY [LocCode], [left]"_s, &left,
        CRecordset::forwardOnly, CRecordset::readOnly));
    rows.clear();
    for (; !left.IsEOF(); left.MoveNext())
        rows << left.m_Code + u':' + (left.m_Condition != 0 ? u"yes"_s : u"no"_s) + u':' + QString::number(left.m_Count);
    EXPECT_EQ(rows, (QStringList{u"L1:no:1"_s, u"L1:yes:1"_s, u"L2:yes:1"_s}));

    CCountStringSet names(0);
    ASSERT_TRUE(
        CBaseSet::OpenSet(u"SELECT [Surname], COUNT(*) FROM [Employee] WHERE [empid] < 3 GROUP BY [Surname] ORDER BY [Surname]"_s,
                          &names, CRecordset::forwardOnly, CRecordset::readOnly));
    rows.clear();
    for (; !names.IsEOF(); names.MoveNext())
        rows << names.m_String + u':' + QString::number(names.m_Count);
    EXPECT_EQ(rows, (QStringList{u"Ash:1"_s, u"Bell:1"_s}));
}

TEST_P(CountSetsTest, ASetWithoutAStatementFails)
{
    // Declared before the open, so that the one message about the failure is collected here.
    ScriptedMessages messages;
    CCountStringSet set(0);
    EXPECT_FALSE(CBaseSet::OpenSet(QString(), &set, CRecordset::forwardOnly, CRecordset::readOnly));
    EXPECT_TRUE(set.IsEOF());
    EXPECT_EQ(messages.Texts().size(), 1);
}

KESTRO_ALL_BACKENDS(CountSetsTest);
