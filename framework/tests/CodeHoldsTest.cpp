#include "framework/CodeHolds.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// What an in-use check's statement says it finds a code in, in the forms the lists write them;
// a statement of any other form names nothing, so the test over every declared list sees it.
TEST(CodeHolds, AnInUseCheckNamesItsTableAndColumns)
{
    struct Case {
        QString sql;
        QString table;
        QStringList columns;
    };
    const Case cases[] = {
        {u"SELECT [position] FROM [e-jobs] WHERE [e-jobs].[Position] = ?"_s, u"[e-jobs]"_s, {u"[Position]"_s}},
        {u"SELECT [SalaryBand] FROM [e-jobs] WHERE [e-jobs].SalaryBand = ?"_s, u"[e-jobs]"_s, {u"[SalaryBand]"_s}},
        {u"SELECT * FROM TrainingBudget WHERE BudgetHolder = ?"_s, u"TrainingBudget"_s, {u"[BudgetHolder]"_s}},
        {u"SELECT [empid] FROM [employee] WHERE [employee].[NOK1Rel] = ? OR [employee].[NOK2Rel] = ?"_s,
         u"[employee]"_s,
         {u"[NOK1Rel]"_s, u"[NOK2Rel]"_s}},
        {u"SELECT [x] FROM [t] WHERE [a] = ? AND [b] = 1"_s, u"[t]"_s, {}},
        {u"SELECT [x] FROM [t] JOIN [u] ON [t].[k] = [u].[k] WHERE [u].[c] = ?"_s, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const CodeColumns named = CodeColumnsOf({c.sql, u"in use"_s});
        EXPECT_EQ(named.columns, c.columns);
        if (!c.columns.isEmpty()) {
            EXPECT_EQ(named.table, c.table);
        }
    }
}

// A list's table and key come from the statement its window finds one row by, with or without
// the whole-row select of a generic code set; without one, from its table and [keyfield].
TEST(CodeHolds, AListIsDeclaredByItsWindowsStatements)
{
    struct Case {
        QString position;
        QString fill;
        QString table;
        QString key;
    };
    const Case cases[] = {
        {u"[v-dept] where [v-dept].deptcode = ?"_s, QString(), u"[v-dept]"_s, u"[deptcode]"_s},
        {u"SELECT * FROM ValidCostType where ValidCostType.CostType = ?"_s, u"SELECT * FROM ValidCostType"_s, u"ValidCostType"_s,
         u"[CostType]"_s},
        {u"SELECT * FROM [validVXSource] where [validVXSource].[Source] = ?"_s, QString(), u"[validVXSource]"_s, u"[Source]"_s},
        {QString(), u"[v-title]"_s, u"[v-title]"_s, u"[keyfield]"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.position + u" | "_s + c.fill).toStdString());
        const CodeListDeclaration list = CodeListFromStatements(c.position, c.fill, {});
        EXPECT_EQ(list.table, c.table);
        EXPECT_EQ(list.keyColumn, c.key);
    }
}
