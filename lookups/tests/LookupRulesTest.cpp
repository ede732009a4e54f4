/*
 * Checks the rules that decide whether a lookup value, code or budget period may be stored, and
 * whether a code may be deleted. The first three tests are plain calls on text and need no
 * database: they cover refusal messages, code classification and the arithmetic of period dates.
 * The remaining tests share a database fixture and run against real tables. They insert a row that
 * uses a code, then ask FindCodeUse whether deleting the code would be refused and with which
 * message. Rows stay in the tables within a test, so the order of inserts and clean-up matters.
 */
#include "lookups/BudgetYear.h"
#include "lookups/CodeLists.h"
#include "lookups/CompanyLists.h"
#include "lookups/LookupRules.h"
#include "lookups/QualificationLists.h"
#include "lookups/TabView.h"

#include "schema/Schema.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

using namespace Qt::StringLiterals;

namespace {

// Both refusal functions get the same text, so each row shows where they agree and where they
// differ. Blank text and the characters ' and | are refused by both, while <<ALL>> and
// <<RESTRICTED>> are refused by the value dialog alone. Text made only of spaces counts as empty,
// yet leading spaces before real text pass. The reserved words match in any case but only as the
// exact text: "<<ALL>> " with a trailing space is accepted.
TEST(LookupRules, TypedValuesAreRefusedWithTheirMessages)
{
    const struct {
        const char* value;
        const char* tabValue;    // the value dialog's refusal
        const char* description; // the holiday-year description's refusal
    } cases[] = {
        {"Mr", "", ""},
        {"", "Value must be entered.", "Description must be entered."},
        {"   ", "Value must be entered.", "Description must be entered."},
        {"  Dr", "", ""},
        {"O'Brien", "Invalid character entered.", "Invalid character entered."},
        {"a|b", "Invalid character entered.", "Invalid character entered."},
        {"<<all>>", "Invalid value, you cannot enter <<ALL>>.", ""},
        {"<<All>>", "Invalid value, you cannot enter <<ALL>>.", ""},
        {"<<restricted>>", "Invalid value, you cannot enter <<RESTRICTED>>.", ""},
        {"<<BLANK>>", "", ""},
        {"<<ALL>> ", "", ""},
    };
    // An empty expected string means the value is accepted, as both functions return the refusal
    // text itself rather than a flag.
    for (const auto& c : cases) {
        const QString value = QString::fromLatin1(c.value);
        EXPECT_EQ(TabValueRefusal(value), QString::fromLatin1(c.tabValue)) << c.value;
        EXPECT_EQ(HolYearDescriptionRefusal(value), QString::fromLatin1(c.description)) << c.value;
    }
}

// The four predicates are independent, and no row here sets more than one flag. Near misses sit
// beside the matches to pin down whole-text comparison: "birthday" is a default profile but
// "Birthdays" is not, and "<<BLANK" without its closing brackets is not reserved. Upper and lower
// case are treated alike. The empty code gives false everywhere, so none of these predicates can
// be used to detect a missing code.
TEST(LookupRules, CodeTests)
{
    // clang-format off
    const struct {
        const char* code;
        bool invalidCharacter;
        bool reserved;        // a department or location code never equals these
        bool defaultProfile;  // one of the three fixed holiday profiles
        bool systemAction;    // one of the personnel diary's own actions
    } cases[] = {
        {"SALES", false, false, false, false},
        {"O'Brien", true, false, false, false},
        {"a|b", true, false, false, false},
        {"<<ALL>>", false, true, false, false},
        {"<<blank>>", false, true, false, false},
        {"<<BLANK", false, false, false, false},
        {"birthday", false, false, true, false},
        {"ANY DATE", false, false, true, false},
        {"Start Date", false, false, true, false},
        {"Birthdays", false, false, false, false},
        {"company car", false, false, false, true},
        {"Company Cars", false, false, false, false},
        {"Appraisal", false, false, false, true},
        {"Appraisals", false, false, false, false},
        {"grievance", false, false, false, true},
        {"DISCIPLINARY", false, false, false, true},
        {"Notes", false, false, false, true},
        {"benefit", false, false, false, true},
        {"", false, false, false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(HasInvalidCodeCharacter(code), c.invalidCharacter) << c.code;
        EXPECT_EQ(IsReservedDeptLocCode(code), c.reserved) << c.code;
        EXPECT_EQ(IsDefaultHolidayProfile(code), c.defaultProfile) << c.code;
        EXPECT_EQ(IsSystemDiaryAction(code), c.systemAction) << c.code;
    }
}

// Only the end dates of periods are given; numbers and start dates are derived from them. Dates
// travel as text in the form 2024-04-01 00:00:00, and the ends are listed in ascending order.
TEST(LookupRules, PeriodsFollowEachOtherFromTheYearsStart)
{
    const QString start = u"2024-04-01 00:00:00"_s;
    const QStringList ends = {u"2024-04-30 00:00:00"_s, u"2024-05-31 00:00:00"_s, u"2025-03-31 00:00:00"_s};
    // Period 1 starts with the year, and each later period starts the day after the end before it:
    // 2024-04-30 gives a period 2 starting 2024-05-01. Length is not fixed, so period 3 runs from
    // 2024-06-01 right through to 2025-03-31.
    const std::vector<BudgetPeriodRow> rows = BudgetPeriodRows(start, ends);
    const struct {
        int period;
        const char* start;
        const char* end;
    } expected[] = {
        {1, "2024-04-01 00:00:00", "2024-04-30 00:00:00"},
        {2, "2024-05-01 00:00:00", "2024-05-31 00:00:00"},
        {3, "2024-06-01 00:00:00", "2025-03-31 00:00:00"},
    };
    // Must be an ASSERT: the loop below uses one index for both arrays, and a longer result would
    // read past the expected rows.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].period, expected[i].period);
        EXPECT_EQ(rows[i].start, QString::fromLatin1(expected[i].start)) << i;
        EXPECT_EQ(rows[i].end, QString::fromLatin1(expected[i].end)) << i;
    }
    // A year without any ends has no periods at all, rather than one open period.
    EXPECT_TRUE(BudgetPeriodRows(start, {}).empty());

    EXPECT_EQ(NextBudgetPeriodStart(start, {}), start) << "the first period starts with the year";
    // With periods present, the last end decides the next start and the year's own start is not
    // used: 2025-03-31 leads to 2025-04-01.
    EXPECT_EQ(NextBudgetPeriodStart(start, ends), u"2025-04-01 00:00:00"_s);
    EXPECT_EQ(NextDay(u"2024-02-28 00:00:00"_s), u"2024-02-29 00:00:00"_s) << "a leap year";
    EXPECT_EQ(NextDay(u"2023-12-31 00:00:00"_s), u"2024-01-01 00:00:00"_s);

    // The comparison is strict. A start on 2024-04-29 comes before the first end of 2024-04-30,
    // but a start on 2024-04-30 itself does not, so a first period of a single day is not
    // accepted.
    const struct {
        const char* start;
        bool before;
    } starts[] = {{"2024-03-01 00:00:00", true},
                  {"2024-04-29 00:00:00", true},
                  {"2024-04-30 00:00:00", false},
                  {"2024-05-01 00:00:00", false}};
    for (const auto& s : starts)
        EXPECT_EQ(StartsBeforeFirstPeriodEnds(QString::fromLatin1(s.start), ends), s.before) << s.start;
    EXPECT_TRUE(StartsBeforeFirstPeriodEnds(u"2030-01-01 00:00:00"_s, {})) << "no period, nothing to come before";

    // Deleting period 2: the later one moves up and now starts where period 2 started.
    QStringList left = ends;
    // The end to remove is given as day/month/year, unlike the stored form in the list. When no
    // end matches, the result is false and the list is left as it was, which the comparison below
    // also confirms.
    EXPECT_FALSE(RemoveBudgetPeriodEnd(&left, u"01/01/2020"_s));
    ASSERT_TRUE(RemoveBudgetPeriodEnd(&left, u"31/05/2024"_s));
    EXPECT_EQ(left, (QStringList{u"2024-04-30 00:00:00"_s, u"2025-03-31 00:00:00"_s}));
    // Nothing about period 2 was stored except its end, so removing 2024-05-31 is enough: the row
    // with end 2025-03-31 becomes period 2 and its start is worked out again from 2024-04-30.
    EXPECT_EQ(BudgetPeriodRows(start, left)[1].start, u"2024-05-01 00:00:00"_s);
}

// ---- the use checks, each against its real table --------------------------------

class LookupUseChecksTest : public DatabaseTest {
protected:
    // The values are bound in order to the ? marks in the SQL.
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
};

// Each case goes through the same cycle: the code is free, a row using it is stored, the code is
// refused with the expected message, and the tables are emptied. A code list has one row here for
// each place tested. Next of kin appears twice, for nok1rel and nok2rel, so losing the check on
// one column fails its own case.
TEST_P(LookupUseChecksTest, EveryCheckFindsItsCodeWhereItIsUsed)
{
    // Returns a reference, so the fallback for an unknown table has to be static to outlive the
    // call. EXPECT is used because gtest's ASSERT macros can't be used in a function that returns
    // a value; the empty fallback list is then caught by the ASSERT in the loop.
    const auto tab = [](const char* table) -> const std::vector<CodeUseCheck>& {
        const RecordListSpec<CTabSet>* info = FindLookupTable(QString::fromLatin1(table));
        EXPECT_NE(info, nullptr) << table;
        static const std::vector<CodeUseCheck> none;
        return info ? info->inUseChecks : none;
    };
    const QString employee = u"This record is in use by an employee, cannot delete."_s;
    // clang-format off
    const struct {
        const char* what;
        const std::vector<CodeUseCheck>& checks;
        // The table must be the first name in square brackets, because the loop reads it from
        // there for storing owners and for clean-up. There is exactly one ?, for the code; other
        // columns are filled with literals.
        const char* use; // a row that uses the code ?
        QString message;
    } cases[] = {
        {"analysis code 1 in a course cost", AnalysisCode1Spec().inUseChecks,
         "INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [AnalysisCode1]) VALUES (1, ?)", u"This Analysis Code is in use. Cannot delete."_s},
        {"analysis code 1 in a delegate cost", AnalysisCode1Spec().inUseChecks,
         "INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [AnalysisCode1]) VALUES (1, ?)", u"This Analysis Code is in use. Cannot delete."_s},
        {"analysis code 2 in a delegate cost", AnalysisCode2Spec().inUseChecks,
         "INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [AnalysisCode2]) VALUES (1, ?)", u"This Analysis Code is in use. Cannot delete."_s},
        {"budget holder in a training budget", BudgetHolderSpec().inUseChecks,
         "INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear]) VALUES (?, 'T', 'Y')",
         u"This Budget Holder is in use. Cannot delete."_s},
        {"budget type in a training budget", BudgetTypeSpec().inUseChecks,
         "INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear]) VALUES ('H', ?, 'Y')",
         u"This Budget Type is in use. Cannot delete."_s},
        {"cost type in a course cost", CostTypeSpec().inUseChecks,
         "INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [CostType]) VALUES (1, ?)", u"This Cost Type is in use. Cannot delete."_s},
        {"course action on a course", CourseActionSpec().inUseChecks,
         "INSERT INTO [DiariedCourse_CourseAction] ([DiariedCourseActionID], [CourseAction]) VALUES (0, ?)",
         u"The Course Level Action is in use. Cannot Delete."_s},
        {"course action of a standard course", CourseActionSpec().inUseChecks,
         "INSERT INTO [StandardCourse_CourseAction] ([StandardCourseActionID], [CourseCode], [CourseAction]) VALUES (1, 'FIRE', ?)",
         u"The Course Level Action is in use. Cannot Delete."_s},
        {"delegate action on a place", DelegateActionSpec().inUseChecks,
         "INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DelegateAction]) VALUES (1, ?)",
         u"The Delegate Level Action is in use. Cannot Delete."_s},
        {"delegate action of a standard course", DelegateActionSpec().inUseChecks,
         "INSERT INTO [StandardCourse_DelegateAction] ([StandardDelegateActionID], [CourseCode], [DelegateAction]) VALUES (1, 'FIRE', ?)",
         u"The Delegate Level Action is in use. Cannot Delete."_s},
        {"diary action in the diary", PersonnelActionSpec().inUseChecks,
         "INSERT INTO [Action_Diary_Personnel] ([ActionID], [ActionType]) VALUES (1, ?)",
         u"This action is being used by entries in the Action Diary and cannot be deleted."_s},
        {"title", tab("[v-title]"), "INSERT INTO [Employee] ([empid], [title]) VALUES (1, ?)", employee},
        {"religion", tab("[v-religion]"), "INSERT INTO [Employee] ([empid], [religion]) VALUES (1, ?)", employee},
        {"marital status", tab("[v-status]"), "INSERT INTO [Employee] ([empid], [status]) VALUES (1, ?)", employee},
        {"first next of kin", tab("[v-relation]"), "INSERT INTO [Employee] ([empid], [nok1rel]) VALUES (1, ?)", employee},
        {"second next of kin", tab("[v-relation]"), "INSERT INTO [Employee] ([empid], [nok2rel]) VALUES (1, ?)", employee},
        {"period of a job", tab("[v-period]"), "INSERT INTO [e-jobs] ([empid], [datefrom], [period]) VALUES (1, '2020-01-01', ?)", employee},
        {"period of a payroll profile", tab("[v-period]"), "INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('P', ?)",
         u"This record is in use by a Payroll profile, cannot delete."_s},
        {"period of a salary grade", tab("[v-period]"), "INSERT INTO [v-salarygrade] ([GradeCode], [PayPeriod]) VALUES ('G', ?)",
         u"This record is in use by a Salary grade, cannot delete."_s},
        {"notes category", tab("[v-notescat]"), "INSERT INTO [e-Notes] ([NoteID], [NCat]) VALUES (1, ?)", employee},
        {"nationality", tab("[v-nationality]"), "INSERT INTO [Employee] ([empid], [nationality]) VALUES (1, ?)", employee},
        {"leaving reason", tab("[v-leavereas]"), "INSERT INTO [Employee] ([empid], [leavereas]) VALUES (1, ?)", employee},
        {"home status", tab("[v-hometype]"), "INSERT INTO [Employee] ([empid], [hometype]) VALUES (1, ?)", employee},
        {"ethnic origin", tab("[v-ethnic]"), "INSERT INTO [Employee] ([empid], [ethnic]) VALUES (1, ?)", employee},
        {"employment type", tab("[v-employtype]"), "INSERT INTO [Employee] ([empid], [employtype]) VALUES (1, ?)", employee},
        {"disciplinary action", tab("[v-disact]"), "INSERT INTO [e-discipline] ([empid], [ActDate], [ActType]) VALUES (1, '2020-01-01', ?)",
         employee},
        {"absence reason", tab("[v-absreas]"), "INSERT INTO [e-absence] ([empid], [datefrom], [absreason]) VALUES (1, '2020-01-01', ?)",
         employee},
        {"benefit", tab("[v-benefit]"), "INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate]) VALUES (1, ?, '2020-01-01')", employee},
        {"qualification grade", tab("[v-Grades]"), "INSERT INTO [e-qualifications] ([EmpID], [Grade]) VALUES (1, ?)", employee},
        {"holiday profile", tab("[vHolYearProfiles]"), "INSERT INTO [v-holyear] ([Profile], [YearNo]) VALUES (?, '2024')",
         u"This profile has a holiday year defined for it, cannot delete."_s},
        {"holiday profile of an employee", tab("[vHolYearProfiles]"), "INSERT INTO [Employee] ([empid], [HolProfile]) VALUES (1, ?)",
         employee},
        {"department of an employee", DeptListSpec().inUseChecks, "INSERT INTO [Employee] ([empid], [DeptCode]) VALUES (1, ?)",
         u"This department is in use. Cannot delete."_s},
        {"department of a user's access", DeptListSpec().inUseChecks,
         "INSERT INTO [v-deptlocover] ([Initials], [DeptCode], [LocCode]) VALUES ('JS', ?, 'L')",
         u"This department is in use. Cannot delete. (1)"_s},
        {"department of a vacancy", DeptListSpec().inUseChecks, "INSERT INTO [Vacancy] ([VacancyRef], [Department]) VALUES ('V1', ?)",
         u"This department is in use. Cannot delete."_s},
        {"location of an employee", LocListSpec().inUseChecks, "INSERT INTO [Employee] ([empid], [LocCode]) VALUES (1, ?)",
         u"This location is in use. Cannot delete."_s},
        {"location of a user's access", LocListSpec().inUseChecks,
         "INSERT INTO [v-deptlocover] ([Initials], [DeptCode], [LocCode]) VALUES ('JS', 'D', ?)",
         u"This location is in use. Cannot delete. (1)"_s},
        {"location of a vacancy", LocListSpec().inUseChecks, "INSERT INTO [Vacancy] ([VacancyRef], [Location]) VALUES ('V1', ?)",
         u"This location is in use. Cannot delete."_s},
        {"post of a past job", PostListSpec().inUseChecks,
         "INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (1, '1990-01-01', '1995-01-01', ?)",
         u"This post is in use. Cannot delete."_s},
        {"post of a vacancy", PostListSpec().inUseChecks, "INSERT INTO [Vacancy] ([VacancyRef], [Post]) VALUES ('V1', ?)",
         u"This post is in use. Cannot delete."_s},
        {"qualification level", QualLevelListSpec().inUseChecks, "INSERT INTO [e-qualifications] ([EmpID], [QualCode]) VALUES (1, ?)",
         u"This qualification is in use. Cannot delete."_s},
        {"qualification subject", QualSubjectListSpec().inUseChecks,
         "INSERT INTO [e-qualifications] ([EmpID], [SubjectCode]) VALUES (1, ?)", u"This subject is in use. Cannot delete."_s},
    };
    // clang-format on
    const QString code = u"X1"_s;
    for (const auto& c : cases) {
        // Names the case in any failure below, since the assertions themselves are the same for
        // every row.
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.checks.empty());
        // Shows that the later refusal comes from the inserted row, and also that the previous
        // case left nothing behind that uses the same code.
        EXPECT_FALSE(FindCodeUse(c.checks, code).Refused()) << "free before it is used";
        const QString insert = QString::fromLatin1(c.use);
        // Cuts the table name out of the insert. For "INSERT INTO [Employee] (..." the opening
        // bracket is at 12 and the closing one at 21, so 21 - 12 - 1 = 8 characters are taken from
        // position 13: "Employee".
        const qsizetype into = insert.indexOf(u'[');
        const QString table = insert.mid(into + 1, insert.indexOf(u']', into) - into - 1);
        // The using row's owner (employee 1) is stored with it, and emptied with it.
        StoreOwnersOf(Db(), table, {1});
        Exec(insert, {code});
        const CodeUse use = FindCodeUse(c.checks, code);
        // A check that could not run refuses too, so this separates a use that was really found
        // from a database error.
        EXPECT_FALSE(use.failed);
        EXPECT_EQ(use.message, c.message);
        EXPECT_EQ(FindCodeUse(c.checks, u"x1"_s).message, c.message) << "codes compare without regard to case";
        EXPECT_FALSE(FindCodeUse(c.checks, u"X2"_s).Refused()) << "another code stays free";
        // Joined into the SQL text, this value would turn the condition into 'a' OR ''='', which
        // is true for any row, and the code would seem to be in use. It stays free only if it is
        // bound as a value.
        EXPECT_FALSE(FindCodeUse(c.checks, u"a' OR ''='"_s).Refused()) << "a quote is only a character of the code";
        // Empty the using table, and its owners, again for the next case, as a new database
        // that never gave their numbers.
        Exec(u"DELETE FROM [%1]"_s.arg(table));
        // The parents come from the schema's foreign keys, so a new case needs no clean-up list of
        // its own. They are emptied after the using table, because its row still refers to them
        // until then.
        for (const SchemaForeignKey& key : KestroSchemaDefinition().Table(table)->ForeignKeys())
            Exec(u"DELETE FROM [%1]"_s.arg(key.parent));
        // Later cases store employee 1 again, so the record of numbers already given has to go
        // along with the rows.
        Exec(u"DELETE FROM [IdGiven]"_s);
    }
}

// Checks run in a fixed order and the first use found supplies the message. The rows are added
// from lowest priority to highest and none is removed, so each new message shows that the new use
// outranks those already there.
TEST_P(LookupUseChecksTest, AJobBeforeAPayrollProfileBeforeASalaryGrade)
{
    // The table is registered as [v-period]; finding it in capitals shows that table names are
    // looked up without regard to case.
    const std::vector<CodeUseCheck>& checks = FindLookupTable(u"[V-PERIOD]"_s)->inUseChecks;
    Exec(u"INSERT INTO [v-salarygrade] ([GradeCode], [PayPeriod]) VALUES ('G', 'Monthly')"_s);
    EXPECT_EQ(FindCodeUse(checks, u"Monthly"_s).message, u"This record is in use by a Salary grade, cannot delete."_s);
    Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('P', 'Monthly')"_s);
    EXPECT_EQ(FindCodeUse(checks, u"Monthly"_s).message, u"This record is in use by a Payroll profile, cannot delete."_s);
    // The job row refers to employee 1, so that owner has to be stored before the insert below.
    StoreOwnersOf(Db(), u"e-jobs"_s, {1});
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [period]) VALUES (1, '2020-01-01', 'Monthly')"_s);
    EXPECT_EQ(FindCodeUse(checks, u"Monthly"_s).message, u"This record is in use by an employee, cannot delete."_s);
}

// When the question cannot be answered, the code counts as used. Treating an error as "not found"
// would let a code be deleted while records may still refer to it.
TEST_P(LookupUseChecksTest, ACheckThatCannotRunRefusesTheDelete)
{
    // Has to exist before FindCodeUse runs, as it collects the message that the failing query
    // shows.
    ScriptedMessages messages;
    // The list holds a single check whose table does not exist, so the query fails whatever the
    // code is, on each backend.
    const CodeUse use = FindCodeUse({{u"SELECT [x] FROM [NoSuchTable] WHERE [x] = ?"_s, u"never"_s}}, u"X1"_s);
    EXPECT_TRUE(use.failed);
    EXPECT_TRUE(use.Refused());
    EXPECT_EQ(messages.Texts().size(), 1) << "the database's own text is shown";
}

// TEST_P bodies run only once their suite is instantiated. Any further TEST_P on this fixture is
// picked up here without another line.
KESTRO_ALL_BACKENDS(LookupUseChecksTest);

} // namespace
