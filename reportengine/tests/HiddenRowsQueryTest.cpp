#include "reportengine/ReportCriteria.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

// The profile of these cases hides the absence and pay history tabs.
bool HidesAbsenceAndPay(QStringView table)
{
    return table.compare(u"e-absence", Qt::CaseInsensitive) == 0 || table.compare(u"e-payhist", Qt::CaseInsensitive) == 0;
}

const QString kEmptyAbsence = u"(SELECT * FROM [e-absence] WHERE 1 = 0)"_s;

} // namespace

// Each table a query reads is found wherever the query names it, and only a hidden one is read
// empty; names that merely look like tables (a column, a text, a bracketed word) are left be.
TEST(HiddenRowsQuery, ReadsEachHiddenTableAsEmptyWhereverTheQueryNamesIt)
{
    struct Case {
        const char* what;
        QString sql;
        QString expected;
    };
    const Case cases[] = {
        {"a table read alone", u"SELECT [absid] FROM [e-absence] WHERE [empid] = ? ORDER BY [absid]"_s,
         u"SELECT [absid] FROM "_s + kEmptyAbsence + u" AS [e-absence] WHERE [empid] = ? ORDER BY [absid]"_s},
        {"an inner join, the columns qualified by the table",
         u"SELECT [e-absence].[empid] FROM [Employee] INNER JOIN [e-absence] ON [e-absence].[empid] = [Employee].[empid]"_s,
         u"SELECT [e-absence].[empid] FROM [Employee] INNER JOIN "_s + kEmptyAbsence
             + u" AS [e-absence] ON [e-absence].[empid] = [Employee].[empid]"_s},
        {"a left join, lower case keywords", u"select 1 from [Employee] left join [E-Absence] on 1 = 1"_s,
         u"select 1 from [Employee] left join (SELECT * FROM [E-Absence] WHERE 1 = 0) AS [E-Absence] on 1 = 1"_s},
        {"an alias with AS kept as the query's", u"SELECT a.[empid] FROM [e-absence] AS a"_s,
         u"SELECT a.[empid] FROM "_s + kEmptyAbsence + u" AS a"_s},
        {"a bare alias kept as the query's", u"SELECT a.[empid] FROM [e-absence] a WHERE a.[empid] = 1"_s,
         u"SELECT a.[empid] FROM "_s + kEmptyAbsence + u" a WHERE a.[empid] = 1"_s},
        {"a FROM list, the hidden table second", u"SELECT 1 FROM [Employee] e, [e-payhist] p WHERE p.[empid] = e.[empid]"_s,
         u"SELECT 1 FROM [Employee] e, (SELECT * FROM [e-payhist] WHERE 1 = 0) p WHERE p.[empid] = e.[empid]"_s},
        {"a subquery's table", u"SELECT COUNT(*) FROM [Employee] WHERE EXISTS (SELECT 1 FROM [e-absence])"_s,
         u"SELECT COUNT(*) FROM [Employee] WHERE EXISTS (SELECT 1 FROM "_s + kEmptyAbsence + u" AS [e-absence])"_s},
        {"an unbracketed name", u"SELECT 1 FROM e_other JOIN [e-payhist] ON 1 = 1"_s,
         u"SELECT 1 FROM e_other JOIN (SELECT * FROM [e-payhist] WHERE 1 = 0) AS [e-payhist] ON 1 = 1"_s},
        {"a table the profile shows", u"SELECT 1 FROM [e-jobs] INNER JOIN [Employee] ON 1 = 1"_s,
         u"SELECT 1 FROM [e-jobs] INNER JOIN [Employee] ON 1 = 1"_s},
        {"a column after FROM in EXTRACT", u"SELECT EXTRACT(YEAR FROM [e-absence].[startdate]) FROM [Employee]"_s,
         u"SELECT EXTRACT(YEAR FROM [e-absence].[startdate]) FROM [Employee]"_s},
        {"FROM inside a text and inside a bracketed name", u"SELECT 'from [e-absence]' AS [from e-absence] FROM [Employee]"_s,
         u"SELECT 'from [e-absence]' AS [from e-absence] FROM [Employee]"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithHiddenRowsLeftOut(c.sql, HidesAbsenceAndPay).toStdString(), c.expected.toStdString()) << c.what;
}

// A table the query names as shown, with its reason, is read as it is; the others still follow
// the rule.
TEST(HiddenRowsQuery, ATableNamedAsShownIsReadAsItIs)
{
    const QString sql = u"SELECT COUNT(*) FROM [e-absence] INNER JOIN [e-payhist] ON 1 = 1"_s;
    EXPECT_EQ(WithHiddenRowsLeftOut(sql, HidesAbsenceAndPay, {{u"[e-absence]", "a test's figure"}}).toStdString(),
              u"SELECT COUNT(*) FROM [e-absence] INNER JOIN (SELECT * FROM [e-payhist] WHERE 1 = 0) AS [e-payhist] ON 1 = 1"_s
                  .toStdString());
}
