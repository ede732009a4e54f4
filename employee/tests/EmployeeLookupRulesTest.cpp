// The rules of the employee lookup, the search and the merge file, apart from any window.

#include "employee/EmpMergeFile.h"
#include "employee/EmployeeLookupRules.h"
#include "employee/EmployeeSearchSql.h"
#include "platform/db/TypedLike.h"
#include "testsupport/TestPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ---- the tree ---------------------------------------------------------------------------

TEST(EmployeeTreeRules, NamesGoUnderTheirUpperCaseLetterOrTheOtherGroup)
{
    const struct {
        const char16_t* name;
        const char16_t* group;
    } cases[] = {
        {u"Smith", u"S"},
        {u"smith", u"S"},
        {u"zed", u"Z"},
        {u"Adams", u"A"},
        {u"3M", u"!"},
        {u"'Neil", u"!"},
        {u"", u"!"},
        {u" Blank", u"!"},
        {u"Élan", u"!"},
        {u"-Dash", u"!"},
        // Letters beyond ASCII whose upper case is a plain letter.
        {u"\u0131lker", u"I"},
        {u"\u017fam", u"S"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TreeGroupOf(QString::fromUtf16(c.name)), QString::fromUtf16(c.group))
            << QString::fromUtf16(c.name).toStdString();
}

// The blank between first and middle name is written even when the middle name is empty. For Jones
// that gives "Ann " followed by " - [LEFT]", hence the two blanks in a row. Trimming the texts
// would break these expectations.
TEST(EmployeeTreeRules, ItemTextsKeepBlanksAndMarkLeavers)
{
    const struct {
        long id;
        const char16_t* surname;
        const char16_t* first;
        const char16_t* middle;
        bool left;
        const char16_t* bySurname;
        const char16_t* byForename;
        const char16_t* byId;
    } cases[] = {
        {1, u"Smith", u"John", u"Paul", false, u"Smith, John Paul", u"John Paul, Smith", u"1 - Smith, John Paul"},
        {2, u"Smyth", u"Jane", u"", false, u"Smyth, Jane ", u"Jane , Smyth", u"2 - Smyth, Jane "},
        {30, u"Jones", u"Ann", u"", true, u"Jones, Ann  - [LEFT]", u"Ann , Jones - [LEFT]", u"30 - Jones, Ann  - [LEFT]"},
        {4, u"", u"", u"", false, u",  ", u" , ", u"4 - ,  "},
    };
    for (const auto& c : cases) {
        const QString s = QString::fromUtf16(c.surname), f = QString::fromUtf16(c.first), m = QString::fromUtf16(c.middle);
        EXPECT_EQ(SurnameTreeText(s, f, m, c.left), QString::fromUtf16(c.bySurname)) << c.id;
        EXPECT_EQ(ForenameTreeText(s, f, m, c.left), QString::fromUtf16(c.byForename)) << c.id;
        EXPECT_EQ(EmployeeIdTreeText(c.id, s, f, m, c.left), QString::fromUtf16(c.byId)) << c.id;
    }
}

TEST(EmployeeTreeRules, SiblingsSortWithoutRegardToCase)
{
    // The lesser-than checks mix capitals and small letters on purpose: a plain comparison would
    // put "adams" after "Baker". The "!" key comes before "A", so the group of other names stands
    // first in the tree.
    EXPECT_LT(TreeSortKey(u"adams, Ann "_s), TreeSortKey(u"Baker, Bob "_s));
    EXPECT_LT(TreeSortKey(u"Baker, Bob "_s), TreeSortKey(u"baxter, Cy "_s));
    EXPECT_EQ(TreeSortKey(u"SMITH"_s), TreeSortKey(u"smith"_s));
    EXPECT_LT(TreeSortKey(u"!"_s), TreeSortKey(u"A"_s));

    // An employee's key, made without the item's text, is the key of that text: for plain
    // ASCII and for anything else (its buffer is reused from one to the next).
    const struct {
        // The rows mix plain ASCII, accented and Greek letters and a character outside the 16-bit
        // range, so a quick way for ASCII and a general way must both agree with TreeSortKey.
        const char16_t* surname;
        const char16_t* first;
        const char16_t* middle;
        bool left;
    } cases[] = {
        {u"Smith", u"John", u"Paul", false}, {u"SMITH", u"JOHN", u"", true},   {u"", u"", u"", false},
        {u"Straße", u"Jörg", u"", false},    {u"Σίσυφος", u"Jim", u"B", true}, {u"𝒜dams", u"Ann", u"", false},
        {u"o'Neil", u"Zoë", u"Z", false},
    };
    // One string is handed to all the calls. The row of empty names follows a longer leaver's
    // text, so characters left over from the previous key would show up as a mismatch.
    QString key;
    for (const auto& c : cases) {
        const QString s = QString::fromUtf16(c.surname), f = QString::fromUtf16(c.first), m = QString::fromUtf16(c.middle);
        SurnameTreeSortKey(s, f, m, c.left, key);
        EXPECT_EQ(key, TreeSortKey(SurnameTreeText(s, f, m, c.left))) << s.toStdString();
        ForenameTreeSortKey(s, f, m, c.left, key);
        EXPECT_EQ(key, TreeSortKey(ForenameTreeText(s, f, m, c.left))) << s.toStdString();
    }
}

TEST(EmployeeTreeRules, TheCountersAndTheFillStatement)
{
    EXPECT_EQ(CurrentEmployeesText(12), u"Current Employees: 12"_s);
    EXPECT_EQ(EmployeesLeftText(0), u"Employees Left: 0"_s);

    // An empty filter must leave out the WHERE altogether, since a bare one would not be valid
    // SQL.
    const CSqlStatement all = BuildTreeFillStatement(QString(), {});
    EXPECT_EQ(all.sql, u"SELECT [empid], [Surname], [Firstname], [Middle Names], [left] FROM [Employee] ORDER BY [empid]"_s);
    EXPECT_TRUE(all.params.isEmpty());
    // The filter's text goes in as given while its values stay apart as bound parameters, in the
    // order of their question marks.
    const CSqlStatement some = BuildTreeFillStatement(u"SecLevel >= ? AND (DeptCode = ?)"_s, {2, u"SALES"_s});
    EXPECT_EQ(some.sql,
              u"SELECT [empid], [Surname], [Firstname], [Middle Names], [left] FROM [Employee] "
              "WHERE SecLevel >= ? AND (DeptCode = ?) ORDER BY [empid]"_s);
    EXPECT_EQ(some.params, (QVariantList{2, u"SALES"_s}));
}

TEST(EmployeeTreeRules, WhoIsRefusedAHolidayCard)
{
    // Three things refuse a card, and one is enough: an employee level below the user's (2 against
    // 3), a holiday right of 1, or a department and location restriction. A right of 2 does not
    // refuse, and equal levels pass.
    const struct {
        int empLevel, userLevel, holidayRight;
        bool deptLocRestricted, refused;
    } cases[] = {
        {0, 0, 0, false, false}, {5, 0, 0, false, false}, {3, 3, 0, false, false}, {2, 3, 0, false, true},
        {9, 0, 1, false, true},  {9, 0, 2, false, false}, {9, 0, 0, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HolidayCardRestricted(c.empLevel, c.userLevel, c.holidayRight, c.deptLocRestricted), c.refused)
            << c.empLevel << " " << c.userLevel << " " << c.holidayRight << " " << c.deptLocRestricted;
}

TEST(EmployeeTreeRules, WizardButtonsAndCaption)
{
    // The active page counts from 0. Back appears from the second page on, and the last page has
    // Finish in place of Next, so a wizard of one page shows Finish alone.
    const struct {
        int count, active;
        unsigned buttons;
    } cases[] = {
        {1, 0, PSWIZB_FINISH},
        {2, 0, PSWIZB_NEXT},
        {2, 1, PSWIZB_BACK | PSWIZB_FINISH},
        {4, 2, PSWIZB_BACK | PSWIZB_NEXT},
        {4, 3, PSWIZB_BACK | PSWIZB_FINISH},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WizardButtonsFor(c.count, c.active), c.buttons) << c.count << " " << c.active;
    // Page index 1 is shown as page 2, since the caption counts from 1.
    EXPECT_EQ(WizardPageCaption(u"Reports To Update Wizard"_s, 1, 4), u"Reports To Update Wizard - Page 2 of 4"_s);
    // The title contains "%1" itself. Filling in the title first and the numbers afterwards would
    // put the page number into the title's own marker, so the title has to come through untouched.
    EXPECT_EQ(WizardPageCaption(u"100% %1"_s, 0, 1), u"100% %1 - Page 1 of 1"_s);
}

// ---- the search ---------------------------------------------------------------------------

const QString kSelect = u"SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], [Employee].[Middle Names], "
                        "[Employee].[LocCode], [Employee].[DeptCode] FROM [Employee]"_s;

TEST(EmployeeSearchRules, TypedCriteriaBecomeBoundPatterns)
{
    // Every value that begins with what was typed: "*" and "?" are the only wildcards, the
    // database's own and its escape character are matched as typed.
    const struct {
        // The typed text always gets a closing "%". For "100%" that gives "100!%%": the first
        // percent is escaped and matched as typed, the second is the added wildcard. Empty input
        // becomes "%", which matches any text that is not NULL.
        const char16_t* typed;
        const char16_t* pattern;
    } cases[] = {
        {u"Sm", u"Sm%"},      {u"*son", u"%son%"}, {u"Sm?th", u"Sm_th%"},   {u"O'B", u"O'B%"}, {u"O_B", u"O!_B%"},
        {u"100%", u"100!%%"}, {u"a!b", u"a!!b%"},  {u"\u0142", u"\u0142%"}, {u"", u"%"},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(TypedLikePattern(typed, ETypedLike::Prefix), QString::fromUtf16(c.pattern)) << typed.toStdString();
    }
    // The escape character named in this clause has to be the one TypedLikePattern writes, or
    // escaped characters would no longer be matched as typed.
    EXPECT_EQ(TypedLike(u"[Employee].[Surname]"_s), u"[Employee].[Surname] LIKE ? ESCAPE '!'"_s);
}

TEST(EmployeeSearchRules, TheStatementOfEachCriterion)
{
    // A fixed day stands in for today, because the post and the "last days" conditions are worked
    // out from it.
    const QDate today(2024, 3, 15);
    CEmployeeSearchCriteria none;
    CEmployeeSearchCriteria leavers;
    leavers.includeLeavers = true;
    CEmployeeSearchCriteria quoted;
    // Holds a quote and SQL words to show that typed text travels as a bound value. Its range ends
    // with the last character moved on by one, so the final "-" becomes "." in the expected
    // parameters.
    quoted.surname = u"O'Brien' OR 1=1 --"_s;
    quoted.employeeId = u"42"_s;
    CEmployeeSearchCriteria codes;
    // The "*" becomes "%" and the closing "%" is added after it, so the expected pattern is
    // "SA%%", which matches the same values as "SA%". Codes get no range condition of the kind the
    // surname has.
    codes.department = u"SA*"_s;
    codes.location = u"LEEDS"_s;
    codes.reportsTo = u"7"_s;
    codes.employmentType = u"Full?"_s;
    CEmployeeSearchCriteria post;
    post.post = u"Clerk"_s;
    CEmployeeSearchCriteria leavingBetween;
    leavingBetween.dateKind = SEARCH_DATE_LEAVING;
    // Criteria dates may carry a time, but the bound values hold the date alone.
    leavingBetween.startDate = u"2023-01-01 00:00:00"_s;
    leavingBetween.endDate = u"2023-12-31 00:00:00"_s;
    CEmployeeSearchCriteria startingBefore;
    startingBefore.dateKind = SEARCH_DATE_STARTING;
    startingBefore.endDate = u"2020-06-30"_s;
    CEmployeeSearchCriteria startingNoDates;
    startingNoDates.dateKind = SEARCH_DATE_STARTING;
    CEmployeeSearchCriteria lastDays;
    lastDays.dateKind = SEARCH_DATE_STARTING;
    lastDays.rangeKind = SEARCH_RANGE_LAST_DAYS;
    lastDays.days = 10;
    // Copies the criteria above, so it is still a "last days" search. Zero days must give the
    // range from today to today instead of dropping the condition.
    CEmployeeSearchCriteria zeroDays = lastDays;
    zeroDays.days = 0;

    const QString current = u" WHERE [Employee].[left] = FALSE"_s;
    // The parameters are matched to the question marks by position, so the order of the list
    // matters as much as its values. A new condition has to add its text and its values at the
    // same place.
    const struct {
        const char* what;
        CEmployeeSearchCriteria criteria;
        QString where;
        QVariantList params;
    } cases[] = {
        {"no criterion: current employees", none, current, {}},
        {"leavers too", leavers, QString(), {}},
        {"id and a surname with quotes, both bound",
         quoted,
         u" WHERE [Employee].[empid] = ? AND [Employee].[Surname] LIKE ? ESCAPE '!' AND [Employee].[Surname] >= ? AND "
         u"[Employee].[Surname] < ? AND [Employee].[left] = FALSE"_s,
         {qlonglong(42), u"O'Brien' OR 1=1 --%"_s, u"O'Brien' OR 1=1 --"_s, u"O'Brien' OR 1=1 -."_s}},
        {"codes",
         codes,
         u" WHERE [Employee].[left] = FALSE AND [Employee].[DeptCode] LIKE ? ESCAPE '!' AND [Employee].[LocCode] LIKE ? ESCAPE "
         u"'!' AND "
         "[Employee].[ReportsTo] = ? AND [Employee].[employtype] LIKE ? ESCAPE '!'"_s,
         {u"SA%%"_s, u"LEEDS%"_s, qlonglong(7), u"Full_%"_s}},
        {"the post held today",
         post,
         u" INNER JOIN [e-jobs] ON [Employee].[empid] = [e-jobs].[empid] WHERE [e-jobs].[position] LIKE ? ESCAPE '!' AND "
         "([e-jobs].[datefrom] <= ? AND ([e-jobs].[dateto] >= ? OR [e-jobs].[dateto] Is Null)) AND [Employee].[left] = FALSE"_s,
         {u"Clerk%"_s, u"2024-03-15"_s, u"2024-03-15"_s}},
        {"leaving between: leavers without include leavers",
         leavingBetween,
         u" WHERE [Employee].[left] = TRUE AND [Employee].[dateleft] >= ? AND [Employee].[dateleft] <= ?"_s,
         {u"2023-01-01"_s, u"2023-12-31"_s}},
        {"starting before an end date alone",
         startingBefore,
         u" WHERE [Employee].[left] = FALSE AND [Employee].[dateemploy] <= ?"_s,
         {u"2020-06-30"_s}},
        {"starting without dates: no date condition", startingNoDates, current, {}},
        {"during the last 10 days",
         lastDays,
         u" WHERE [Employee].[left] = FALSE AND [Employee].[dateemploy] >= ? AND [Employee].[dateemploy] <= ?"_s,
         {u"2024-03-05"_s, u"2024-03-15"_s}},
        {"during the last 0 days: today to today",
         zeroDays,
         u" WHERE [Employee].[left] = FALSE AND [Employee].[dateemploy] >= ? AND [Employee].[dateemploy] <= ?"_s,
         {u"2024-03-15"_s, u"2024-03-15"_s}},
    };
    // The expected statement is put together from the fixed select, the row's WHERE part and the
    // closing order and limit, so a row shows just what its criteria add. The ten days back from
    // 15 March give 2024-03-05.
    for (const auto& c : cases) {
        const CSqlStatement s = BuildEmployeeSearchStatement(c.criteria, 0, true, today, QString(), {}, SqlDialect());
        EXPECT_EQ(s.sql, kSelect + c.where + u" ORDER BY [Employee].[empid] ASC LIMIT 1001"_s) << c.what;
        EXPECT_EQ(s.params, c.params) << c.what;
        // Nothing typed is ever part of the statement's text.
        EXPECT_FALSE(s.sql.contains(u"Brien"_s)) << c.what;
    }
}

TEST(EmployeeSearchRules, AccessFilterAndOrder)
{
    CEmployeeSearchCriteria c;
    c.surname = u"S"_s;
    // Sorting by another column adds the id in the same direction, which gives rows with equal
    // names or codes a fixed order. The id column needs no second key, and a column number outside
    // the known ones, 9 here, falls back to the id.
    const struct {
        int column;
        bool ascending;
        const char16_t* order;
    } orders[] = {
        {0, true, u" ORDER BY [Employee].[empid] ASC"},
        {0, false, u" ORDER BY [Employee].[empid] DESC"},
        {1, true, u" ORDER BY [Employee].[Surname] ASC, [Employee].[empid] ASC"},
        {2, false, u" ORDER BY [Employee].[Firstname] DESC, [Employee].[empid] DESC"},
        {3, true, u" ORDER BY [Employee].[DeptCode] ASC, [Employee].[empid] ASC"},
        {4, true, u" ORDER BY [Employee].[LocCode] ASC, [Employee].[empid] ASC"},
        {9, true, u" ORDER BY [Employee].[empid] ASC"},
    };
    for (const auto& o : orders) {
        // The access filter is put in brackets of its own after the search conditions. Without
        // them an OR inside the filter would escape the AND and let through employees that the
        // search leaves out.
        const CSqlStatement s = BuildEmployeeSearchStatement(c, o.column, o.ascending, QDate(2024, 1, 1),
                                                             u"SecLevel >= ? AND (DeptCode = ?)"_s, {3, u"HR"_s}, SqlDialect());
        EXPECT_EQ(s.sql,
                  kSelect
                      + u" WHERE [Employee].[Surname] LIKE ? ESCAPE '!' AND [Employee].[Surname] >= ? AND [Employee].[Surname] "
                        "< ? AND [Employee].[left] = FALSE AND (SecLevel >= ? AND (DeptCode = ?))"_s
                      + QString::fromUtf16(o.order) + u" LIMIT 1001"_s)
            << o.column;
        // The search's values come before the filter's, as their question marks do. The end of the
        // surname range is the last letter in lower case moved on by one, so "S" gives "t".
        EXPECT_EQ(s.params, (QVariantList{u"S%"_s, u"S"_s, u"t"_s, 3, u"HR"_s}));
    }
}

// The range that lets SQLite find a surname's first letters in its index is SQLite's alone:
// PostgreSQL looks its own LIKE up, and a surname typed from a wildcard on has no range.
TEST(EmployeeSearchRules, TheSurnameRangeIsSQLitesAndNeedsLettersBeforeAWildcard)
{
    // Leavers are included so that the condition on the left column drops out, which leaves the
    // surname's conditions alone in the WHERE part.
    const auto statement = [](const QString& surname, SqlBackend backend) {
        CEmployeeSearchCriteria c;
        c.surname = surname;
        c.includeLeavers = true;
        return BuildEmployeeSearchStatement(c, 0, true, QDate(2024, 1, 1), QString(), {}, SqlDialect(backend));
    };
    const QString like = kSelect + u" WHERE [Employee].[Surname] LIKE ? ESCAPE '!'"_s;
    const QString order = u" ORDER BY [Employee].[empid] ASC LIMIT 1001"_s;
    // The range uses just the letters before the wildcard: "Sm" up to but not including "Sn". It
    // narrows the rows, and the pattern "Sm_th%" still decides which of them match.
    CSqlStatement s = statement(u"Sm?th"_s, SqlBackend::SQLite);
    EXPECT_EQ(s.sql, like + u" AND [Employee].[Surname] >= ? AND [Employee].[Surname] < ?"_s + order);
    EXPECT_EQ(s.params, (QVariantList{u"Sm_th%"_s, u"Sm"_s, u"Sn"_s}));
    s = statement(u"*son"_s, SqlBackend::SQLite);
    EXPECT_EQ(s.sql, like + order);
    EXPECT_EQ(s.params, QVariantList{u"%son%"_s});
    s = statement(u"Sm"_s, SqlBackend::PostgreSQL);
    EXPECT_FALSE(s.sql.contains(u">="_s));
    EXPECT_EQ(s.params, QVariantList{u"Sm%"_s});
}

TEST(EmployeeSearchRules, ColumnClicksToggleTheSameColumnAndSortANewOneAscending)
{
    // The sort and the last clicked column carry over from step to step, so the steps depend on
    // their order. Since the last column starts as 0, the first click on column 0 counts as a
    // repeat and turns the order round.
    CSearchSort sort;
    int last = 0;
    // The final step returns to column 1, which was last sorted descending. It starts ascending
    // again because column 3 was clicked in between, so an earlier direction is not remembered.
    const struct {
        int click;
        int column;
        bool ascending;
    } steps[] = {
        {0, 0, false}, // the first click on the id column sorts descending
        {0, 0, true},  {1, 1, true}, {1, 1, false}, {3, 3, true}, {1, 1, true},
    };
    for (const auto& s : steps) {
        ClickSearchColumn(&sort, &last, s.click);
        EXPECT_EQ(sort.sortColumn, s.column);
        EXPECT_EQ(sort.ascending, s.ascending) << s.click;
        EXPECT_EQ(last, s.click);
    }
}

TEST(EmployeeSearchRules, TheCriteriaEchoOfThePrintedResults)
{
    CEmployeeSearchCriteria all;
    all.employeeId = u"12"_s;
    all.surname = u"Sm*"_s;
    all.includeLeavers = true;
    all.dateKind = SEARCH_DATE_STARTING;
    // The criteria keep dates with the year first, while the echo prints them day first:
    // 2020-01-02 comes out as 02/01/2020.
    all.startDate = u"2020-01-02 00:00:00"_s;
    all.endDate = u"2020-12-31 00:00:00"_s;
    all.department = u"SALES"_s;
    all.location = u"LEEDS"_s;
    all.post = u"Clerk"_s;
    all.reportsTo = u"3"_s;
    all.employmentType = u"Full Time"_s;
    CEmployeeSearchCriteria after;
    // With a start date alone the line says "after" instead of "between", and the leavers are
    // implied, so no separate line about them follows.
    after.dateKind = SEARCH_DATE_LEAVING;
    after.startDate = u"2021-05-06"_s;
    CEmployeeSearchCriteria leavingNoDates;
    // Leaving was chosen but no dates were given. The echo then says "Including Leavers", although
    // includeLeavers itself is not set.
    leavingNoDates.dateKind = SEARCH_DATE_LEAVING;
    CEmployeeSearchCriteria days;
    days.dateKind = SEARCH_DATE_STARTING;
    days.rangeKind = SEARCH_RANGE_LAST_DAYS;
    days.days = 30;
    CEmployeeSearchCriteria managerUnknown;
    // The manager's name is passed in separately. When it is empty the line ends after the id,
    // without the dash.
    managerUnknown.reportsTo = u"99"_s;

    const struct {
        const char* what;
        CEmployeeSearchCriteria criteria;
        QString manager;
        QString echo;
    } cases[] = {
        {"nothing", CEmployeeSearchCriteria(), QString(), QString()},
        {"everything", all, u"Ann Boss"_s,
         u"#E#Employee ID: 12\n#E#Employee Surname: Sm*\n#E#Including Leavers\n#E#Employees Starting between 02/01/2020 "
         "and 31/12/2020\n#E#Department: SALES\n#E#Location: LEEDS\n#E#Post: Clerk\n#E#Reports To: 3 - Ann Boss\n"
         "#E#Employment Type: Full Time\n"_s},
        {"after a date", after, QString(), u"#E#Employees Leaving after 06/05/2021\n"_s},
        {"leaving without dates", leavingNoDates, QString(), u"#E#Including Leavers\n"_s},
        {"during the last days", days, QString(), u"#E#Employees Starting during the last 30 days\n"_s},
        {"a manager who cannot be read", managerUnknown, QString(), u"#E#Reports To: 99\n"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchCriteriaEcho(c.criteria, c.manager), c.echo) << c.what;

    EXPECT_EQ(EmployeeListReportHeading(),
              u"\n#C#Employee ID,Surname                            ,Other Names                              ,"
              "Department                              ,Location                                ,\n"_s);
    // "|" and a line feed would split the row's fields or the row itself, so both are turned into
    // blanks. The trailing blank of the name is kept, and the missing location still has its own
    // empty field.
    EXPECT_EQ(EmployeeListReportRow({u"7"_s, u"Sm|ith"_s, u"Jo\nhn "_s, u"SALES"_s, QString()}),
              u"#L#~7|Sm ith|Jo hn |SALES||\n"_s);
    EXPECT_EQ(EmployeeListReportTotal(3), u"\n#Z#Number of Employees:|3|||\n"_s);
}

// ---- the merge file ---------------------------------------------------------------------------

TEST(EmployeeMergeRules, EachFormWritesOneField)
{
    // Text is quoted even when empty, with inner quotes doubled and any of the three kinds of line
    // break written as CR LF. PlainText is quoted only where a comma or quote requires it. A
    // missing date writes nothing at all, unlike missing text, and Empty writes a quoted blank
    // whatever value it is given.
    const struct {
        MergeForm form;
        QVariant value;
        const char16_t* written;
    } cases[] = {
        {MergeForm::Text, u"Smith"_s, u"\"Smith\""},
        {MergeForm::Text, QString(), u"\"\""},
        {MergeForm::Text, u"Say \"hi\", Bob"_s, u"\"Say \"\"hi\"\", Bob\""},
        {MergeForm::Text, u"1 High St\nLeeds\r\nLS1\rUK"_s, u"\"1 High St\r\nLeeds\r\nLS1\r\nUK\""},
        {MergeForm::Number, 42, u"42"},
        {MergeForm::Number, -3, u"-3"},
        {MergeForm::Amount, 1234.5, u"1234.50"},
        {MergeForm::Amount, 0.0, u"0.00"},
        {MergeForm::Date, u"2024-03-05 00:00:00"_s, u"05/03/2024"},
        {MergeForm::Date, u"2024-03-05"_s, u"05/03/2024"},
        {MergeForm::Date, QString(), u""},
        {MergeForm::YesNo, true, u"Yes"},
        {MergeForm::YesNo, false, u"No"},
        {MergeForm::Sex, true, u"Male"},
        {MergeForm::Sex, false, u"Female"},
        {MergeForm::PlainText, u"PR-001"_s, u"PR-001"},
        {MergeForm::PlainText, u"A,B"_s, u"\"A,B\""},
        {MergeForm::PlainText, u"say \"x\""_s, u"\"say \"\"x\"\"\""},
        {MergeForm::Empty, u"anything"_s, u"\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeValue(c.form, c.value), QString::fromUtf16(c.written)) << QString::fromUtf16(c.written).toStdString();
}

TEST(EmployeeMergeRules, FormsAndSpellingsOfTheColumns)
{
    // Columns are recognised in any case and get the spelling the merge file uses, so
    // "userdefnumber3" becomes "UserDefNumber3". An unknown column keeps its spelling and is
    // written as Empty, so its contents stay out of the file. The password and payrollno columns
    // are recognised but written as Empty too.
    const struct {
        const char16_t* column;
        bool employee2;
        MergeForm form;
        const char16_t* spelled;
    } cases[] = {
        {u"empid", false, MergeForm::Number, u"empid"},
        {u"surname", false, MergeForm::Text, u"Surname"},
        {u"middle names", false, MergeForm::Text, u"Middle Names"},
        {u"dob", false, MergeForm::Date, u"dob"},
        {u"sex", false, MergeForm::Sex, u"sex"},
        {u"Left", false, MergeForm::YesNo, u"left"},
        {u"recruit cost", false, MergeForm::Amount, u"recruit cost"},
        {u"userdefnumber3", false, MergeForm::Amount, u"UserDefNumber3"},
        {u"payrollid", false, MergeForm::PlainText, u"PayrollID"},
        {u"includeinpayroll", false, MergeForm::YesNo, u"IncludeInPayroll"},
        {u"leavenotes", false, MergeForm::Text, u"leavenotes"},
        {u"password", false, MergeForm::Empty, u"Password"},
        {u"payrollno", false, MergeForm::Empty, u"PayrollNo"},
        {u"SomethingNew", false, MergeForm::Empty, u"SomethingNew"},
        {u"medicalnotes", true, MergeForm::Text, u"MedicalNotes"},
        {u"userdefnumber10", true, MergeForm::Amount, u"UserDefNumber10"},
        {u"surgerypostcode", true, MergeForm::Text, u"SurgeryPostcode"},
    };
    // The form and the spelling are asked for separately but with the same flag, which says
    // whether the column belongs to the second employee table.
    for (const auto& c : cases) {
        const QString column = QString::fromUtf16(c.column);
        EXPECT_EQ(int(MergeFormOf(column, c.employee2)), int(c.form)) << column.toStdString();
        EXPECT_EQ(MergeColumnName(column, c.employee2), QString::fromUtf16(c.spelled)) << column.toStdString();
    }
}

TEST(EmployeeMergeRules, TheLines)
{
    // The current date and user name stand between the columns of the two tables. The values of a
    // data line have to be gathered in this same order, or they fall under the wrong headings.
    EXPECT_EQ(MergeHeaderLine({u"empid"_s, u"Surname"_s}, {u"SurgeryAddress3"_s, u"MedicalNotes"_s}),
              u"empid,Surname,CurrentDate,UserName,SurgeryAddress3,MedicalNotes\r\n"_s);
    // The names count from 0, so three fields end at Field_2.
    EXPECT_EQ(MergeTemplateLine(3), u"\"Field_0\",\"Field_1\",\"Field_2\"\r\n"_s);
    // The values are joined as they are, with no further quoting, so they must already have been
    // through MergeValue. An empty value keeps its place between two commas, which holds the later
    // columns in line.
    EXPECT_EQ(MergeDataLine({u"1"_s, u"\"Smith\""_s, u""_s, u"Yes"_s}), u"1,\"Smith\",,Yes\r\n"_s);
}

} // namespace
