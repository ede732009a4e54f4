/*
 * Tests how a user's access rows, pairs of a department and a location, and the user's level
 * decide which employees may be seen. Plain tests run tables of cases through the functions that
 * turn rows into an SQL condition with bound values, or that apply the same rule in memory. The
 * fixture below then stores employees and users, signs on as each, and requires the SQL filter and
 * the in-memory rule to give the same people. Access or note restrictions that cannot be read must
 * come out as the stricter answer.
 */
#include "app/tests/AccessFixture.h"

#include "session/NotesProfile.h"
#include "session/Session.h"
#include "session/UserSet.h"

#include <QSqlQuery>

#include <set>

namespace {

// Lets the tables of cases hold plain character literals. A null pointer would give a null
// QString, so callers for which NULL matters deal with it first.
QString Q(const char* text)
{
    return QString::fromLatin1(text);
}

TEST(DeptLocFilter, OneChoiceBecomesItsCondition)
{
    // The code <<ALL>> adds no condition, <<BLANK>> matches both an empty string and NULL, and any
    // other code becomes a bound value. Two conditions are joined with AND inside one pair of
    // brackets, so that the result can be combined with others.
    struct {
        const char* dept;
        const char* loc;
        const char* sql;
        const char* inlined;
    } cases[] = {
        {"<<ALL>>", "<<ALL>>", "", ""},
        {"<<ALL>>", "<<BLANK>>", "(LocCode = '' OR LocCode IS NULL) ", "(LocCode = '' OR LocCode IS NULL) "},
        {"<<ALL>>", "LEEDS", "LocCode = ?", "LocCode = 'LEEDS'"},
        {"<<BLANK>>", "<<ALL>>", "(DeptCode = '' OR DeptCode IS NULL) ", "(DeptCode = '' OR DeptCode IS NULL) "},
        {"SALES", "<<ALL>>", "DeptCode = ?", "DeptCode = 'SALES'"},
        {"<<BLANK>>", "<<BLANK>>", "((DeptCode = '' OR DeptCode IS NULL) AND (LocCode = '' OR LocCode IS NULL))",
         "((DeptCode = '' OR DeptCode IS NULL) AND (LocCode = '' OR LocCode IS NULL))"},
        {"<<BLANK>>", "LEEDS", "((DeptCode = '' OR DeptCode IS NULL) AND LocCode = ?)",
         "((DeptCode = '' OR DeptCode IS NULL) AND LocCode = 'LEEDS')"},
        {"SALES", "<<BLANK>>", "(DeptCode = ? AND (LocCode = '' OR LocCode IS NULL))",
         "(DeptCode = 'SALES' AND (LocCode = '' OR LocCode IS NULL))"},
        {"SALES", "LEEDS", "(DeptCode = ? AND LocCode = ?)", "(DeptCode = 'SALES' AND LocCode = 'LEEDS')"},
        {"O'BRIEN", "<<ALL>>", "DeptCode = ?", "DeptCode = 'O''BRIEN'"},
    };
    for (const auto& c : cases) {
        const QString dept = Q(c.dept), loc = Q(c.loc);
        QString sql;
        QVariantList params;
        BuildDeptLocFilter(&dept, &loc, &sql, &params);
        EXPECT_EQ(sql.toStdString(), c.sql) << c.dept << " / " << c.loc;
        // Putting the values in place of the question marks also checks that they were bound in
        // the right order, department before location. A quote inside a value is doubled, so
        // O'BRIEN becomes 'O''BRIEN'.
        EXPECT_EQ(InlineSqlValues(sql, params).toStdString(), c.inlined) << c.dept << " / " << c.loc;
    }
}

TEST(DeptLocFilter, AUsersRowsAndLevelBecomeTheEmployeeFilter)
{
    const CAccessRow all{kAllCode, kAllCode};
    // The rows are joined with OR, and the level applies to all of them. One row of <<ALL>> /
    // <<ALL>> leaves only the level condition, even beside a narrower row. No rows at all give a
    // condition that is never true, not an empty one, which would let everybody through.
    struct {
        int level;
        std::vector<CAccessRow> rows;
        const char* inlined;
    } cases[] = {
        {5,
         {{Q("SALES"), kAllCode}, {kBlankCode, Q("LEEDS")}},
         "SecLevel >= 5 AND ( DeptCode = 'SALES' OR ((DeptCode = '' OR DeptCode IS NULL) AND LocCode = 'LEEDS'))"},
        {0, {{Q("A"), kAllCode}}, "SecLevel >= 0 AND ( DeptCode = 'A')"},
        {7, {all}, "SecLevel >= 7"},
        {7, {{Q("A"), kAllCode}, all}, "SecLevel >= 7"},
        {3, {}, "1 = 0"},
        {2,
         {{Q("A"), Q("B")}, {kAllCode, kBlankCode}},
         "SecLevel >= 2 AND ( (DeptCode = 'A' AND LocCode = 'B') OR (LocCode = '' OR LocCode IS NULL) )"},
    };
    for (const auto& c : cases) {
        QString sql;
        QVariantList params;
        BuildAccessFilterFromRows(c.level, c.rows, &sql, &params);
        EXPECT_EQ(InlineSqlValues(sql, params).toStdString(), c.inlined);
        EXPECT_FALSE(sql.contains(QStringLiteral("SALES"))) << "codes are bound, never written in";
    }
}

TEST(DeptLocFilter, WhichRowsCoverAnEmployee)
{
    // Both halves of a row must match. <<ALL>> also covers an empty code, <<BLANK>> covers nothing
    // but an empty one, and codes are compared with regard to case: SALES does not cover sales.
    struct {
        const char* dept;
        const char* loc;
        const char* empDept;
        const char* empLoc;
        bool covers;
    } cases[] = {
        {"<<ALL>>", "<<ALL>>", "X", "Y", true},     {"<<ALL>>", "<<ALL>>", "", "", true},
        {"SALES", "LEEDS", "SALES", "LEEDS", true}, {"SALES", "LEEDS", "SALES", "YORK", false},
        {"<<ALL>>", "LEEDS", "HR", "LEEDS", true},  {"<<ALL>>", "LEEDS", "HR", "YORK", false},
        {"SALES", "<<ALL>>", "SALES", "", true},    {"SALES", "<<ALL>>", "sales", "YORK", false},
        {"<<BLANK>>", "LEEDS", "", "LEEDS", true},  {"<<BLANK>>", "LEEDS", "SALES", "LEEDS", false},
        {"<<BLANK>>", "<<ALL>>", "", "YORK", true}, {"<<ALL>>", "<<BLANK>>", "HR", "", true},
        {"<<BLANK>>", "<<BLANK>>", "", "", true},   {"<<BLANK>>", "<<BLANK>>", "", "X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccessRowCovers({Q(c.dept), Q(c.loc)}, Q(c.empDept), Q(c.empLoc)), c.covers)
            << c.dept << "/" << c.loc << " for " << c.empDept << "/" << c.empLoc;
    EXPECT_FALSE(AccessRowsCover({}, QString(), QString())) << "no row covers nobody";
}

TEST(DeptLocFilter, WhichNewAccessRowsAreRefused)
{
    const CAccessRow all{kAllCode, kAllCode};
    const CAccessRow sales{Q("SALES"), Q("LEEDS")};
    // A null refusal means that the row is accepted. An exact duplicate is reported as such even
    // when it is the all-access row; otherwise all-access and narrower rows exclude each other,
    // with a different message for each order of adding.
    struct {
        std::vector<CAccessRow> existing;
        CAccessRow added;
        const QString* refusal;
    } cases[] = {
        {{}, all, nullptr},
        {{}, sales, nullptr},
        {{sales}, sales, &kAccessExistsMessage},
        {{sales}, {Q("SALES"), Q("YORK")}, nullptr},
        {{all}, sales, &kAllAccessExistsMessage},
        {{all}, all, &kAccessExistsMessage},
        {{sales}, all, &kDeleteBeforeAllMessage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNewAccessRow(c.existing, c.added.dept, c.added.loc), c.refusal ? *c.refusal : QString())
            << c.added.dept.toStdString() << "/" << c.added.loc.toStdString();
}

// Stores eleven employees that between them have empty and NULL codes, a quote in a code and a
// NULL level. They are also kept in memory, so that a test can work out the expected result
// without SQL.
class AccessFilterTest : public AccessTest {
protected:
    struct Employee {
        int id;
        const char* dept; // nullptr: NULL
        const char* loc;
        int level; // -1: NULL
    };

    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddProfile(QStringLiteral("CLERK"), QStringLiteral("CLERKS"));
        const Employee employees[] = {
            {1, "SALES", "LEEDS", 5}, {2, "SALES", "YORK", 7},    {3, "", "LEEDS", 5},      {4, nullptr, "LEEDS", 6},
            {5, "HR", "LEEDS", 5},    {6, "HR", "YORK", 9},       {7, "SALES", "LEEDS", 2}, {8, "O'BRIEN", "YORK", 5},
            {9, "", "", 5},           {10, "SALES", "LEEDS", -1}, {11, "HR", nullptr, 0},
        };
        for (const Employee& e : employees) {
            // A null pointer becomes a null QVariant of string type, which is stored as NULL,
            // while "" is stored as an empty string. Employees 3 and 4 differ in just this, and
            // <<BLANK>> must find both.
            auto text = [](const char* v) { return v ? QVariant(Q(v)) : QVariant(QMetaType(QMetaType::QString)); };
            Exec(QStringLiteral(
                     "INSERT INTO [Employee] ([empid], [Surname], [DeptCode], [LocCode], [SecLevel]) VALUES (?, 'X', ?, ?, ?)"),
                 {e.id, text(e.dept), text(e.loc), e.level < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(e.level)});
            m_employees.push_back(e);
        }
    }

    // Runs the signed-on user's filter in a real query and gives the ids that pass. A set is
    // enough, since the order of the rows does not matter.
    std::set<int> Filtered()
    {
        const CAccessFilter access = Session().AccessFilter();
        const QString filter = access.sql;
        QVariantList params = access.params;
        // As the callers do: the filter joins the condition only when there is one.
        QString sql = QStringLiteral("SELECT [empid] FROM [Employee] WHERE [Surname] = ?");
        if (!filter.isEmpty())
            sql += QStringLiteral(" AND ") + filter;
        QSqlQuery query = Db().Prepare(sql, true);
        // Values are bound by position, and the surname's question mark stands before those of the
        // filter, so its value has to go to the front.
        params.prepend(QStringLiteral("X"));
        Db().Exec(query, params);
        std::set<int> ids;
        while (query.next())
            ids.insert(query.value(0).toInt());
        return ids;
    }

    std::vector<Employee> m_employees;
};

TEST_P(AccessFilterTest, TheFilterLetsThroughExactlyTheEmployeesOfTheRowsAndLevel)
{
    // For JS the rows cover employees 1, 2, 7 and 10 through SALES, and 3 and 4 through a blank
    // department in LEEDS. Level 5 then removes 7, whose level is 2, and 10, whose level is NULL,
    // which leaves 1, 2, 3 and 4.
    struct User {
        const char* initials;
        int level;
        std::vector<CAccessRow> rows;
    } users[] = {
        {"JS", 5, {{Q("SALES"), kAllCode}, {kBlankCode, Q("LEEDS")}}},
        {"AL", 0, {{kAllCode, kAllCode}}},
        {"NR", 0, {}},
        {"OB", 5, {{Q("O'BRIEN"), kAllCode}}},
        {"BL", 0, {{kAllCode, kBlankCode}, {kBlankCode, kBlankCode}}},
        {"HY", 6, {{Q("HR"), Q("YORK")}, {kAllCode, Q("LEEDS")}}},
    };
    // All users are stored before the first one signs on, so a filter that picked up another
    // user's rows would show in the results.
    for (const User& u : users)
        AddUser(Q(u.initials), Q(u.initials), QStringLiteral("PW"), QStringLiteral("CLERK"), u.level, u.rows);
    for (const User& u : users) {
        ASSERT_TRUE(SignOnAs(Q(u.initials))) << u.initials;
        std::set<int> expected;
        for (const Employee& e : m_employees) {
            // The in-memory rule knows only strings, so NULL is passed as an empty one, just as
            // the SQL condition treats the two alike.
            const QString dept = Q(e.dept ? e.dept : ""), loc = Q(e.loc ? e.loc : "");
            const bool covered = AccessRowsCover(u.rows, dept, loc);
            EXPECT_EQ(Session().MaySeeDeptLoc(dept, loc), covered) << u.initials << " employee " << e.id;
            // A NULL level is held as -1 and so fails even for a user of level 0. This agrees with
            // SQL, where comparing NULL with a number is not true.
            if (covered && e.level >= u.level)
                expected.insert(e.id);
        }
        EXPECT_EQ(Filtered(), expected) << u.initials;
    }
    // The example of a user whose only row is <<BLANK>> / LEEDS.
    AddUser(QStringLiteral("BY"), QStringLiteral("BY"), QStringLiteral("PW"), QStringLiteral("CLERK"), 0,
            {{kBlankCode, Q("LEEDS")}});
    ASSERT_TRUE(SignOnAs(QStringLiteral("BY")));
    EXPECT_TRUE(Session().MaySeeDeptLoc(QString(), QStringLiteral("LEEDS")));
    EXPECT_FALSE(Session().MaySeeDeptLoc(QStringLiteral("SALES"), QStringLiteral("LEEDS")));
    EXPECT_EQ(Filtered(), (std::set<int>{3, 4}));
}

TEST_P(AccessFilterTest, AdminWithoutAProfileIsUnrestricted)
{
    ASSERT_TRUE(SignOnAs(kAdminUser));
    // Removing every access row shows that the administrator's view does not rest on them.
    // Employee 10, with a NULL level, is in the expected set, which even a condition of SecLevel
    // >= 0 would prevent.
    Exec(QStringLiteral("DELETE FROM [v-deptlocover]"));
    EXPECT_EQ(Filtered(), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "no level condition at all: a NULL level too";
    EXPECT_TRUE(Session().MaySeeDeptLoc(QStringLiteral("ANY"), QStringLiteral("WHERE")));
}

// Three causes are tried: nobody signed on, a sign-on refused for want of a profile, and a rows
// table that disappears after a good sign-on.
TEST_P(AccessFilterTest, AccessThatCannotBeReadLetsNobodyThrough)
{
    CAccessFilter access = Session().AccessFilter();
    EXPECT_FALSE(access.readable) << "nobody signed on";
    EXPECT_EQ(access.sql, kNoEmployeesFilter);
    EXPECT_FALSE(Session().MaySeeDeptLoc(QStringLiteral("SALES"), QStringLiteral("LEEDS")));

    AddUser(QStringLiteral("NP"), QStringLiteral("NP"), QStringLiteral("PW"), QString(), 0);
    EXPECT_FALSE(SignOnAs(QStringLiteral("NP")));
    EXPECT_FALSE(Session().AccessFilter().readable) << "a profile that was not loaded";
    EXPECT_TRUE(Filtered().empty());
    EXPECT_FALSE(Session().MaySeeDeptLoc(QStringLiteral("SALES"), QStringLiteral("LEEDS")));

    AddUser(QStringLiteral("JS"), QStringLiteral("JS"), QStringLiteral("PW"), QStringLiteral("CLERK"), 0);
    ASSERT_TRUE(SignOnAs(QStringLiteral("JS")));
    EXPECT_FALSE(Filtered().empty());
    // The table goes after the sign-on has succeeded, so the refusals below show that the rows are
    // read when access is asked for and not kept from the sign-on.
    Exec(QStringLiteral("DROP TABLE [v-deptlocover]"));
    ScriptedMessages messages;
    access = Session().AccessFilter();
    EXPECT_FALSE(access.readable);
    EXPECT_EQ(access.sql, kNoEmployeesFilter);
    EXPECT_TRUE(access.params.isEmpty());
    EXPECT_FALSE(Session().MaySeeDeptLoc(QStringLiteral("SALES"), QStringLiteral("LEEDS")));
    // One text comes from AccessFilter and one from MaySeeDeptLoc, as each of them tries to read
    // the table.
    EXPECT_EQ(messages.Texts().size(), 2) << "the driver's text, each time";
}

TEST_P(AccessFilterTest, RowsOfOneUserAreDeletedAlone)
{
    AddUser(QStringLiteral("JS"), QStringLiteral("JS"), QStringLiteral("PW"), QStringLiteral("CLERK"), 0,
            {{Q("A"), Q("B")}, {Q("C"), kAllCode}});
    // No rows are given here, yet one is expected for this user below: AddUser supplies it by
    // default.
    AddUser(QStringLiteral("MG"), QStringLiteral("MG"), QStringLiteral("PW"), QStringLiteral("CLERK"), 0);
    EXPECT_TRUE(CDeptLoc::DeleteForUser(QStringLiteral("JS")));
    std::vector<CAccessRow> rows;
    EXPECT_TRUE(CDeptLoc::ReadRows(QStringLiteral("JS"), &rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(CDeptLoc::ReadRows(QStringLiteral("MG"), &rows));
    EXPECT_EQ(rows.size(), 1u);
}

TEST_P(AccessFilterTest, RestrictedNoteCategories)
{
    // A restriction is a pair of profile and category, and both must match. The last case below
    // has quotes and an OR in its category: taken as a plain value it equals no stored category,
    // while as part of the SQL text it would match.
    Exec(QStringLiteral("INSERT INTO [v-notesprofile] ([Profile], [NotesCat]) VALUES ('CLERK', 'DISCIPLINE')"));
    // clang-format off
    struct {
        const char* profile;
        const char* category;
        bool restricted;
    } cases[] = {
        {"CLERK", "DISCIPLINE", true},
        {"CLERK", "MEDICAL", false},
        {"MANAGER", "DISCIPLINE", false},
        {"", "DISCIPLINE", false},
        {"CLERK", "MEDICAL' OR '1'='1", false},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(CNotesProfile::IsCategoryRestricted(Q(c.profile), Q(c.category)), c.restricted)
            << c.profile << "/" << c.category;
    // With the table in place, MEDICAL was not restricted for CLERK, so the opposite answer now
    // can come only from the failed read.
    Exec(QStringLiteral("DROP TABLE [v-notesprofile]"));
    ScriptedMessages messages;
    EXPECT_TRUE(CNotesProfile::IsCategoryRestricted(QStringLiteral("CLERK"), QStringLiteral("MEDICAL")))
        << "unreadable restricts";
}

KESTRO_ALL_BACKENDS(AccessFilterTest);

} // namespace
