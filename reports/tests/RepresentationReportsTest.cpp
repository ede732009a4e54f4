/*
 * Runs the gender, disability and ethnic reports on a small company and compares the printed rows
 * with counts worked out by hand. The fixture fills the tables, a test sets level, date or ticks
 * on the report's form, and the preview produces the text whose lines are checked. The reports
 * share one set of employees, so a change to an employee in SetUp shifts the expected counts and
 * percentages in several tests.
 */
#include "reports/RepresentationReports.h"

#include "testsupport/reports/ReportsTest.h"

#include "framework/AppControls.h"

using namespace Qt::StringLiterals;

// Six employees in post on 15 March 2024 (three men, three women), one who left that day
// and one who starts after it; one without a department or location, one in a department
// the table does not hold.
class RepresentationReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // Returning from the base SetUp does not stop this one, so a skip or a fatal failure there
        // has to be checked before the tables are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds();
        for (const char* code : {"British", "Indian", "Other"})
            Exec(u"INSERT INTO [v-ethnic] ([keyfield]) VALUES (?)"_s, {QString::fromLatin1(code)});
        // A null department also leaves the location empty, which puts Cole on the <<BLANK>> line
        // at both levels.
        const auto add = [this](long id, const char* name, const QString& dept, bool male, const QVariant& disabled,
                                const QVariant& ethnic, const char* employed) {
            AddEmployee(id, QString::fromLatin1(name), dept, dept.isNull() ? u""_s : u"L1"_s);
            SetEmployee(id, u"[Sex] = ?, [Disabled] = ?, [Ethnic] = ?, [DateEmploy] = ?"_s,
                        {male, disabled, ethnic, QString::fromLatin1(employed)});
        };
        add(1, "Ash", u"D1"_s, true, false, u"British"_s, "2020-01-01");
        add(2, "Bell", u"D1"_s, false, true, u"Indian"_s, "2020-01-01");
        add(3, "Cole", QString(), false, false, Null(), "2020-01-01");
        add(4, "Dunn", u"D2"_s, true, false, u"Other"_s, "2020-01-01");
        add(5, "Eve", u"D1"_s, true, false, u"Other"_s, "2020-01-01");
        SetEmployee(5, u"[left] = ?, [DateLeft] = '2024-03-15'"_s, {true}); // left on the day: not counted
        add(6, "Fox", u"D1"_s, false, Null(), u"Chinese"_s, "2024-03-15");  // starts on the day: counted
        // D9 has no entry in the department table, so its line reads "D9 - " with no name after
        // it.
        add(7, "Gray", u"D9"_s, true, false, u""_s, "2020-01-01");
        add(8, "Hale", u"D2"_s, false, false, u"Other"_s, "2024-03-16"); // not yet employed
    }

    static void Level(CReportView& view, int id) { view.Click(id); }
    static void ReportDate(CReportView& view, const QString& date) { view.SetDlgItemText(CReportView::IDC_REPORT_DATE, date); }
};

TEST_P(RepresentationReportsTest, GenderMixCountsByLevel)
{
    // After the name come two groups of three: the count, its share of the line and its share of
    // the whole company. D1 has one man among three people, 33.33 percent, and he is one of six in
    // the company, 16.67 percent.
    const QStringList byDept{u"<<BLANK>>|~0|~0.00|~0.00|~1|~100.00|~16.67|"_s, u"D1 - Sales|~1|~33.33|~16.67|~2|~66.67|~33.33|"_s,
                             u"D2 - Stores|~1|~100.00|~16.67|~0|~0.00|~0.00|"_s, u"D9 - |~1|~100.00|~16.67|~0|~0.00|~0.00|"_s};
    // Each case gives a name, a change to the form and the expected rows. A nullptr leaves the
    // form as it opened.
    RunCases<CRepGenderMix>({
        {"company", nullptr, {u"~3|~50.00|~3|~50.00|"_s}},
        {"department", [](CRepGenderMix& v) { Level(v, CReportView::IDC_LEVEL_DEPT); }, byDept},
        {"location",
         [](CRepGenderMix& v) { Level(v, CReportView::IDC_LEVEL_LOC); },
         {u"<<BLANK>>|~0|~0.00|~0.00|~1|~100.00|~16.67|"_s, u"L1 - Leeds|~3|~60.00|~50.00|~2|~40.00|~33.33|"_s}},
        {"company, nobody in post", [](CRepGenderMix& v) { ReportDate(v, u"01/01/2000"_s); }, {}},
        {"department, nobody in post",
         [](CRepGenderMix& v) {
             ReportDate(v, u"01/01/2000"_s);
             Level(v, CReportView::IDC_LEVEL_DEPT);
         },
         {}},
    });

    CRepGenderMix view;
    view.OnInitialUpdate();
    view.Click(CReportView::IDC_LEVEL_DEPT);
    ASSERT_TRUE(Preview(view));
    // The department level adds a line of totals for the company, which carries no second share.
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|>3||>50.00|>3||>50.00|"_s});
    EXPECT_TRUE(view.GetReportText().contains(
        u"#E#Report Date: 15/03/2024\n#E#Department Level\n\n#C#Department                                ,Number of Males"_s))
        << view.GetReportText().toStdString();
    // Nobody counted: the totals are 0 and their shares 0.00.
    view.SetDlgItemText(CReportView::IDC_REPORT_DATE, u"01/01/2000"_s);
    // The level chosen above still holds for this second preview, so the totals line is printed
    // even though no department line is.
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|>0||>0.00|>0||>0.00|"_s});
}

TEST_P(RepresentationReportsTest, DisabledCountsAnUnknownMarkAsNotDisabled)
{
    // The first group is the people not disabled. Fox has NULL there and is counted in it, which
    // makes 5 of 6, or 83.33 percent.
    RunCases<CRepDisabled>({
        {"company", nullptr, {u"~5|~83.33|~1|~16.67|"_s}},
        {"department",
         [](CRepDisabled& v) { Level(v, CReportView::IDC_LEVEL_DEPT); },
         {u"<<BLANK>>|~1|~100.00|~16.67|~0|~0.00|~0.00|"_s, u"D1 - Sales|~2|~66.67|~33.33|~1|~33.33|~16.67|"_s,
          u"D2 - Stores|~1|~100.00|~16.67|~0|~0.00|~0.00|"_s, u"D9 - |~1|~100.00|~16.67|~0|~0.00|~0.00|"_s}},
    });
}

TEST_P(RepresentationReportsTest, EthnicCountsTheTickedCategories)
{
    // Ticks by text: every category named is ticked, every other unticked.
    const auto tick = [](const QStringList& ticked) {
        // The list is captured by value because the returned function runs after tick has ended.
        return [ticked](CRepEthnic& v) {
            CCheckListBox* list = v.EthnicList();
            for (int i = 0; i < list->count(); ++i)
                list->SetCheck(i, ticked.contains(list->item(i)->text()) ? 1 : 0);
        };
    };
    // Cole is given NULL and Gray an empty text, yet ticking <<BLANK>> adds just one person to
    // Fox. With everything ticked the result is therefore 5 against 1, not 6 against 0.
    RunCases<CRepEthnic>({
        // The form opens with all but "<<BLANK>>" and "British" ticked: Bell, Dunn and Fox
        // (a category the list no longer holds) are ethnic.
        {"as opened", nullptr, {u"~3|~50.00|~3|~50.00|"_s}},
        {"nothing ticked: a category the list no longer holds stays ethnic", tick({}), {u"~5|~83.33|~1|~16.67|"_s}},
        {"only <<BLANK>> ticked", tick({kBlankChoice}), {u"~4|~66.67|~2|~33.33|"_s}},
        {"everything ticked", tick({kBlankChoice, u"British"_s, u"Indian"_s, u"Other"_s}), {u"~1|~16.67|~5|~83.33|"_s}},
        {"department",
         [](CRepEthnic& v) { Level(v, CReportView::IDC_LEVEL_DEPT); },
         {u"<<BLANK>>|~1|~100.00|~16.67|~0|~0.00|~0.00|"_s, u"D1 - Sales|~1|~33.33|~16.67|~2|~66.67|~33.33|"_s,
          u"D2 - Stores|~0|~0.00|~0.00|~1|~100.00|~16.67|"_s, u"D9 - |~1|~100.00|~16.67|~0|~0.00|~0.00|"_s}},
    });
}

TEST_P(RepresentationReportsTest, ARestrictedUserCountsOnlyTheirEmployees)
{
    // D1 only, at security level 2: Ash and Bell, not Fox.
    AddUser(u"RU"_s, 2, {{u"D1"_s, kAllCode}});
    // Ash and Bell at level 3 are visible to this level 2 user, while Fox at level 1 is not,
    // although she is in D1 as well.
    SetEmployee(1, u"[SecLevel] = 3"_s, {});
    SetEmployee(2, u"[SecLevel] = 3"_s, {});
    SetEmployee(6, u"[SecLevel] = 1"_s, {});
    SignOn(u"RU"_s);
    // The shares are worked out over the visible employees: one man of two is 50.00 percent of the
    // department and of the company.
    RunCases<CRepGenderMix>({
        {"company", nullptr, {u"~1|~50.00|~1|~50.00|"_s}},
        {"department",
         [](CRepGenderMix& v) { Level(v, CReportView::IDC_LEVEL_DEPT); },
         {u"D1 - Sales|~1|~50.00|~50.00|~1|~50.00|~50.00|"_s}},
    });
    RunCases<CRepDisabled>({{"company", nullptr, {u"~1|~50.00|~1|~50.00|"_s}}});
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so the fixture needs
// this line.
KESTRO_ALL_BACKENDS(RepresentationReportsTest);
