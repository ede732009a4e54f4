/*
 * Stores disciplinary cases and grievances for five employees and checks the two case lists, their
 * exports and their summaries. The same rows serve all the tests, which differ in the criteria,
 * the level, the signed-on user and the profile, so a row added to SetUp shifts counts and
 * percentages in several of them. Each view is opened with OnInitialUpdate, given its dates by
 * Range and then previewed or exported. Tests about access add the user and adjust the profile
 * before signing on, and only then make a view.
 */
#include "reports/CaseworkReports.h"

#include "testsupport/reports/ReportsTest.h"

#include <QGroupBox>
#include <QSet>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A later case of the same employee: the number and name cells are blank.
QString CaseworkRepeat(const QString& cells)
{
    return u"||"_s + cells;
}

} // namespace

// Cases from 1 January to 31 March 2024: Ash (three cases, one before the range), Bell
// (left in January), Cole (in D2, a case on the range's last day), Dunn (marked as left
// without a leaving date), Eve (leaves after the range).
class CaseworkReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The base class may have skipped or failed, and its return does not stop this function;
        // the inserts below must not run then.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds();
        AddEmployee(1, u"Ash"_s);
        AddEmployee(2, u"Bell"_s, u"D1"_s, u"L1"_s, true);
        // The leaving date falls inside the range and before the case of 1 February, so Bell
        // counts as a leaver.
        SetEmployee(2, u"[DateLeft] = '2024-01-20'"_s, {});
        AddEmployee(3, u"Cole"_s, u"D2"_s);
        // The mark alone, without a date, is enough to make Dunn a leaver.
        AddEmployee(4, u"Dunn"_s, u"D1"_s, u"L1"_s, true);
        AddEmployee(5, u"Eve"_s, u"D1"_s, u"L1"_s, true);
        // Marked as left, but the date is after the range, so Eve is reported even when leavers
        // are not asked for.
        SetEmployee(5, u"[DateLeft] = '2024-12-31'"_s, {});
        // The appeal date and the problem are variants so that they can be NULL. The action taken
        // is an empty text in each case, and the expected rows have no block for it: a text with
        // nothing in it gets no heading.
        const auto discipline = [this](long id, const char* date, const char* type, const QVariant& appeal, bool closed,
                                       const QVariant& problem) {
            Exec(u"INSERT INTO [e-discipline] ([empid], [ActDate], [ActType], [AppealDate], [closed], [ProblemDesc], "
                 "[ActionTaken]) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                 {qlonglong(id), QString::fromLatin1(date), QString::fromLatin1(type), appeal, closed, problem, u""_s});
        };
        // The empty line between the two words must survive as a piece of its own, so the text
        // gives three rows under its heading.
        discipline(1, "2024-01-10", "Warning", Null(), true, u"Late\r\n\r\nAgain"_s);
        discipline(1, "2024-02-01", "Final", u"2024-02-10"_s, false, Null());
        // One day before the range, so it must appear in no list and no count.
        discipline(1, "2023-12-31", "Oral", Null(), false, Null());
        discipline(2, "2024-02-01", "Warning", Null(), false, Null());
        discipline(3, "2024-03-31", "Oral", Null(), true, Null());
        discipline(4, "2024-02-02", "Oral", Null(), false, Null());
        discipline(5, "2024-02-03", "Oral", Null(), false, Null());
        // With NULL details only the follow-up notes get a block. Their 150 characters without a
        // space leave no natural place to break the line.
        Exec(u"INSERT INTO [e-griev] ([empid], [grdate], [details], [ToBeActionedBy], [ActionByDate], [closed], "
             "[followupnotes]) VALUES (1, '2024-03-01', NULL, 'HR', NULL, ?, ?)"_s,
             {false, QString(150, u'x')});
    }

    // A template, so that lists and summaries share one range. Both ends are typed as
    // day/month/year, and the last day counts: Cole's case of 31 March is reported.
    template <typename View>
    static void Range(View& view)
    {
        view.SetDlgItemText(CReportView::IDC_START, u"01/01/2024"_s);
        view.SetDlgItemText(CReportView::IDC_END, u"31/03/2024"_s);
    }
};

TEST_P(CaseworkReportsTest, DisciplinaryListsEachCaseUnderItsEmployee)
{
    // The order within an employee is the case row, the heading of its text, the pieces of the
    // text, and then the next case by date. The second case starts with two empty cells, which
    // keep its date in the date column.
    const QStringList ash{u"1|Ash,Ann|10/01/2024|Warning||Yes|"_s,
                          u"^Problem Description:||||||"_s,
                          u"|^Late|"_s,
                          u"|^|"_s,
                          u"|^Again|"_s,
                          CaseworkRepeat(u"01/02/2024|Final|10/02/2024|No|"_s)};
    RunCases<CRepDisciplinary>({
        {"without leavers: Bell and Dunn left", [](CRepDisciplinary& v) { Range(v); },
         ash + QStringList{u"3|Cole,Ann|31/03/2024|Oral||Yes|"_s, u"5|Eve,Ann|03/02/2024|Oral||No|"_s}},
        {"with leavers",
         [](CRepDisciplinary& v) {
             Range(v);
             v.CheckDlgButton(CRepDisciplinary::IDC_CASE_LEAVERS, 1);
         },
         ash
             + QStringList{u"2|Bell,Ann|01/02/2024|Warning||No|"_s, u"3|Cole,Ann|31/03/2024|Oral||Yes|"_s,
                           u"4|Dunn,Ann|02/02/2024|Oral||No|"_s, u"5|Eve,Ann|03/02/2024|Oral||No|"_s}},
        {"one department",
         [](CRepDisciplinary& v) {
             Range(v);
             // D2 holds only Cole, so one case remains of the seven stored.
             Choose(v, CReportView::IDC_DEPT, u"D2"_s);
         },
         {u"3|Cole,Ann|31/03/2024|Oral||Yes|"_s}},
    });
}

TEST_P(CaseworkReportsTest, ALaterCaseOfTheSameEmployeeIsExportedWithoutNumberAndName)
{
    // A second grievance for Ash, without notes, so that the blank cells are checked in this list
    // as well.
    Exec(u"INSERT INTO [e-griev] ([empid], [grdate], [ToBeActionedBy], [closed]) VALUES (1, '2024-03-05', 'Boss', ?)"_s, {true});
    CRepDisciplinary discipline;
    discipline.OnInitialUpdate();
    Range(discipline);
    // The filter keeps the case rows, since headings and text pieces hold no date. An exported row
    // loses its closing bar but keeps empty cells: the grievance row still ends in one bar, for
    // the empty action date.
    EXPECT_EQ(Exported(discipline).filter(u"/2024|"_s),
              (QStringList{u"1|Ash,Ann|10/01/2024|Warning||Yes"_s, u"||01/02/2024|Final|10/02/2024|No"_s,
                           u"3|Cole,Ann|31/03/2024|Oral||Yes"_s, u"5|Eve,Ann|03/02/2024|Oral||No"_s}));
    CRepGrievance grievance;
    grievance.OnInitialUpdate();
    Range(grievance);
    ASSERT_TRUE(Preview(grievance));
    EXPECT_EQ(Lines(grievance).filter(u"/2024|"_s),
              (QStringList{u"1|Ash,Ann|01/03/2024|No|HR||"_s, u"||05/03/2024|Yes|Boss||"_s}));
    EXPECT_EQ(Exported(grievance).filter(u"/2024|"_s),
              (QStringList{u"1|Ash,Ann|01/03/2024|No|HR|"_s, u"||05/03/2024|Yes|Boss|"_s}));
}

// A later page repeats the two titles, two empty lines and the heading, and counts them so.
TEST_P(CaseworkReportsTest, LaterPagesRepeatTheTitlesTwoEmptyLinesAndTheHeading)
{
    // 2024 is a leap year, so all 29 dates are valid. With the case of 31 March Cole has 30, none
    // with a text or an appeal date, so each takes the same height.
    for (int day = 1; day <= 29; ++day)
        Exec(u"INSERT INTO [e-discipline] ([empid], [ActDate], [ActType], [closed]) VALUES (3, ?, 'Oral', ?)"_s,
             {QString::asprintf("2024-02-%02d", day), false});
    CRepDisciplinary view;
    view.OnInitialUpdate();
    Range(view);
    Choose(view, CReportView::IDC_DEPT, u"D2"_s);
    // T and L are the heights of a title and of an ordinary line; the page is sized in them so
    // that the row count below can be worked out.
    const int page = 2 * T + 23 * L;
    ASSERT_TRUE(Preview(view, page));
    const QStringList pages = view.GetReportText().split(u"\f\n"_s);
    // At least three pages, so that the second is a full one and its row count depends on the page
    // height, not on where the cases run out.
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[1].startsWith(u"#T#Kestro 100% Test Ltd\n#T#Disciplinary Report\n\n\n#C#Employee ID ,"_s))
        << pages[1].left(120).toStdString();
    // Each case is its row and an empty line; a row goes on while it and the footer fit.
    const int later = 2 * T + 2 * L + L;
    // In line heights, the two titles aside: 23 - 3 - 5 = 15, and 15 / 2 gives 7 in whole numbers,
    // plus the first row makes 8. The eighth row starts at 3 + 14 = 17 and needs 5 more, 22 of 23;
    // a ninth would need 24.
    const int rows = (page - later - 5 * L) / (2 * L) + 1;
    // One match per case, because the appeal cell is empty and the later page has no other dated
    // cells.
    EXPECT_EQ(pages[1].count(u"/2024|"_s), rows);
}

// Each casework form, as it opens, frames its criteria in one "Selection Criteria:" group,
// and no caption of a group comes twice.
TEST_P(CaseworkReportsTest, EachFormHasOneGroupOfEachCaption)
{
    // Opens the form first, since the groups are looked for as it stands after OnInitialUpdate.
    // The word template is needed because the type of the view is deduced.
    const auto groups = [](auto& view) {
        view.OnInitialUpdate();
        QStringList titles;
        for (const QGroupBox* group : view.template findChildren<QGroupBox*>())
            titles << group->title();
        return titles;
    };
    // Takes the view as an owning pointer, so each form is destroyed before the next one is made.
    const auto check = [&](auto view, const char* name) {
        const QStringList titles = groups(*view);
        EXPECT_EQ(titles.count(u"Selection Criteria:"_s), 1) << name << ": " << titles.join(u" / "_s).toStdString();
        // A set drops duplicates, so equal sizes mean that no caption occurs twice.
        EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), titles.size()) << name;
    };
    check(std::make_unique<CRepDisciplinary>(), "Disciplinary");
    check(std::make_unique<CRepGrievance>(), "Grievance");
    check(std::make_unique<CRepDisciplinarySummary>(), "Disciplinary summary");
    check(std::make_unique<CRepGrievanceSummary>(), "Grievance summary");
}

// A piece holds at most 110 characters here: the unbroken word of 150 is cut into 110 and 40, with
// nothing lost.
TEST_P(CaseworkReportsTest, GrievanceBreaksLongTextsIntoPieces)
{
    RunCases<CRepGrievance>({
        {"a word of 150 characters",
         [](CRepGrievance& v) { Range(v); },
         {u"1|Ash,Ann|01/03/2024|No|HR||"_s, u"^Follow Up Notes:||||||"_s, u"|^"_s + QString(110, u'x') + u"|"_s,
          u"|^"_s + QString(40, u'x') + u"|"_s}},
    });
}

TEST_P(CaseworkReportsTest, ARestrictedUserSeesOnlyTheirEmployees)
{
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    RunCases<CRepDisciplinary>({{"everyone chosen",
                                 [](CRepDisciplinary& v) {
                                     Range(v);
                                     // Leavers are included so that only the user's rights, and
                                     // not the default criteria, can keep Bell and Dunn out.
                                     v.CheckDlgButton(CRepDisciplinary::IDC_CASE_LEAVERS, 1);
                                 },
                                 {u"3|Cole,Ann|31/03/2024|Oral||Yes|"_s}}});
    // The only grievance is Ash's, in D1, which this user may not see.
    RunCases<CRepGrievance>({{"nothing of D2", [](CRepGrievance& v) { Range(v); }, {}}});
}

TEST_P(CaseworkReportsTest, SummariesCountTheCasesAtEachLevel)
{
    // Without leavers: Ash 2, Cole 1, Eve 1 (Eve leaves after the range).
    const auto level = [](int id, bool leavers = false) {
        return [id, leavers](CRepDisciplinarySummary& v) {
            Range(v);
            v.Click(id);
            v.CheckDlgButton(CRepDisciplinarySummary::IDC_CASE_LEAVERS, leavers ? 1 : 0);
        };
    };
    // The shares are of all the cases counted. Without leavers D1 has 2 + 1 = 3 of 4, 75.00, and
    // D2 has 1 of 4. Bell and Dunn bring D1 to 5 of 6, 83.33, and D2 down to 16.67. The company
    // level has no rows, only the total line checked below.
    RunCases<CRepDisciplinarySummary>({
        {"company", level(CReportView::IDC_LEVEL_COMPANY), {}},
        {"department", level(CReportView::IDC_LEVEL_DEPT), {u"D1 - Sales|~3|~75.00|"_s, u"D2 - Stores|~1|~25.00|"_s}},
        {"department, leavers",
         level(CReportView::IDC_LEVEL_DEPT, true),
         {u"D1 - Sales|~5|~83.33|"_s, u"D2 - Stores|~1|~16.67|"_s}},
        {"location", level(CReportView::IDC_LEVEL_LOC), {u"L1 - Leeds|~4|~100.00|"_s}},
    });

    CRepDisciplinarySummary view;
    view.OnInitialUpdate();
    Range(view);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view, u"#B#"_s), QStringList{u"Number of Disciplinary Incidents: 4|"_s});
    // The same view is previewed again at another level, so nothing of the first preview may
    // remain. The total is now a separate line under the rows.
    view.Click(CReportView::IDC_LEVEL_DEPT);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|>4||"_s});
    // Nothing in the range: a total of 0 and no rows.
    view.SetDlgItemText(CReportView::IDC_START, u"01/01/2000"_s);
    // The level is still by department, so this also covers shares when the total is zero.
    view.SetDlgItemText(CReportView::IDC_END, u"31/12/2000"_s);
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(Lines(view).isEmpty());
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|>0||"_s});

    CRepGrievanceSummary grievances;
    grievances.OnInitialUpdate();
    Range(grievances);
    ASSERT_TRUE(Preview(grievances));
    EXPECT_EQ(Lines(grievances, u"#B#"_s), QStringList{u"Number of Grievances: 1|"_s});
}

// The total is taken from the cases the user may see, not from the company's: Cole's single case
// is 100.00 percent here, against 25.00 for a user without limits.
TEST_P(CaseworkReportsTest, SummariesCountOnlyTheCasesTheUserMaySee)
{
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    CRepDisciplinarySummary view;
    view.OnInitialUpdate();
    Range(view);
    view.Click(CReportView::IDC_LEVEL_DEPT);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view), QStringList{u"D2 - Stores|~1|~100.00|"_s});
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|>1||"_s});
}

// A profile that hides an employee page hides that page's cases in the reports and their
// summaries; the other kind of case stays.
TEST_P(CaseworkReportsTest, AProfileThatHidesThePageHidesItsCases)
{
    // The user may see all departments and locations, so whatever is hidden below is hidden by the
    // profile alone.
    AddUser(u"RU"_s, 0, {{kAllCode, kAllCode}});
    Exec(u"UPDATE [v-profile] SET [Disciplinary] = 1 WHERE [Profile] = 'PRU'"_s);
    SignOn(u"RU"_s);
    RunCases<CRepDisciplinary>({{"page hidden", [](CRepDisciplinary& v) { Range(v); }, {}}});
    RunCases<CRepGrievance>({{"page shown",
                              [](CRepGrievance& v) { Range(v); },
                              {u"1|Ash,Ann|01/03/2024|No|HR||"_s, u"^Follow Up Notes:||||||"_s,
                               u"|^"_s + QString(110, u'x') + u"|"_s, u"|^"_s + QString(40, u'x') + u"|"_s}}});
    RunCases<CRepDisciplinarySummary>({{"page hidden, by department",
                                        [](CRepDisciplinarySummary& v) {
                                            Range(v);
                                            v.Click(CReportView::IDC_LEVEL_DEPT);
                                        },
                                        {}}});
    // At company level the line is still printed, with a count of 0.
    CRepDisciplinarySummary company;
    company.OnInitialUpdate();
    Range(company);
    ASSERT_TRUE(Preview(company));
    EXPECT_EQ(Lines(company, u"#B#"_s), QStringList{u"Number of Disciplinary Incidents: 0|"_s});
    CRepGrievanceSummary grievances;
    grievances.OnInitialUpdate();
    Range(grievances);
    ASSERT_TRUE(Preview(grievances));
    EXPECT_EQ(Lines(grievances, u"#B#"_s), QStringList{u"Number of Grievances: 1|"_s});

    // Every page hidden: no case of either kind.
    Exec(u"UPDATE [v-profile] SET [Disciplinary] = 0, [Total] = 1 WHERE [Profile] = 'PRU'"_s);
    // The disciplinary mark is back to 0, so the grievance shown earlier to this user can now be
    // hidden only by the mark for the total. The user signs on again after the profile has
    // changed.
    SignOn(u"RU"_s);
    RunCases<CRepGrievance>({{"every page hidden", [](CRepGrievance& v) { Range(v); }, {}}});
}

// Without an instantiation for the fixture none of the parameterized tests above would run.
KESTRO_ALL_BACKENDS(CaseworkReportsTest);
