#include "reports/ManagementReports.h"

#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

// ---- Staff turnover ---------------------------------------------------------------------

// Today is 15/03/2024, so the form opens on 16/03/2023 to 15/03/2024.
class TurnoverReportTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds();
        const auto add = [this](long id, const char* name, const QString& dept, const char* joined,
                                const QVariant& left = QVariant()) {
            AddEmployee(id, QString::fromLatin1(name), dept, u"L1"_s, left.isValid());
            SetEmployee(id, u"[dateemploy] = ?, [dateleft] = ?"_s, {QString::fromLatin1(joined), left.isValid() ? left : Null()});
        };
        add(1, "Ash", u"D1"_s, "2020-01-01");                   // stayed
        add(2, "Bell", u"D1"_s, "2020-01-01", u"2023-03-16"_s); // left on the start date
        add(3, "Cole", u"D1"_s, "2020-01-01", u"2024-03-15"_s); // left on the end date
        add(4, "Dunn", u"D1"_s, "2020-01-01", u"2023-03-15"_s); // left the day before: not counted
        add(5, "Eve", u"D1"_s, "2020-01-01", u"2024-03-16"_s);  // left after the end: stayed
        add(6, "Fox", u"D1"_s, "2024-03-15");                   // joined on the end date: not counted
        add(7, "Gray", u"D1"_s, "2023-06-01");                  // joined within the period
        add(8, "Hunt", u"D2"_s, "2020-01-01", u"2023-05-01"_s); // the only one of D2, left
        add(9, "Ives", u"D9"_s, "2020-01-01");                  // a code without a description
        add(10, "Jay", QString(), "2020-01-01", u"2023-07-01"_s);
        add(11, "Kemp", u""_s, "2020-01-01");
    }
};

TEST_P(TurnoverReportTest, CountsLeaversAndStayersAtEachLevel)
{
    RunCases<CRepTurnover>({
        {"company", nullptr, {u"~4|~5|~80.00|"_s}},
        {"department",
         [](CRepTurnover& v) { v.Click(CReportView::IDC_LEVEL_DEPT); },
         {u"<<BLANK>>|1|1|100.00|"_s, u"D1 - Sales|2|3|66.67|"_s, u"D2 - Stores|1|0||"_s, u"D9 - |0|1|0.00|"_s,
          u"~4|~5|~80.00|"_s}},
        {"location: every code's employees in one line",
         [](CRepTurnover& v) { v.Click(CReportView::IDC_LEVEL_LOC); },
         {u"L1 - Leeds|4|5|80.00|"_s, u"~4|~5|~80.00|"_s}},
        {"a period before anyone joined: no leavers, nobody to divide by",
         [](CRepTurnover& v) {
             v.SetDlgItemText(CReportView::IDC_START, u"01/01/2000"_s);
             v.SetDlgItemText(CReportView::IDC_END, u"31/12/2000"_s);
         },
         {u"~0|~0||"_s}},
        {"a shorter period: earlier leavers gone, later leavers still employees",
         [](CRepTurnover& v) {
             v.SetDlgItemText(CReportView::IDC_START, u"15/06/2023"_s);
             v.SetDlgItemText(CReportView::IDC_END, u"31/07/2023"_s);
             v.Click(CReportView::IDC_LEVEL_DEPT);
         },
         {u"<<BLANK>>|1|1|100.00|"_s, u"D1 - Sales|0|4|0.00|"_s, u"D9 - |0|1|0.00|"_s, u"~1|~6|~16.67|"_s}},
    });
}

TEST_P(TurnoverReportTest, HeaderAndCompanyTotals)
{
    CRepTurnover view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    const QString company = view.GetReportText();
    EXPECT_TRUE(company.contains(u"#E#Start Date: 16/03/2023\n#E#End Date: 15/03/2024\n#E#Company Level\n"_s))
        << company.toStdString();
    EXPECT_FALSE(company.contains(u"Company Totals"_s));
    EXPECT_TRUE(company.contains(u"#C#Number of Leavers  ,Number of Employees  ,Percentage Turnover ,\n#L#~4|~5|~80.00|"_s))
        << company.toStdString();

    EXPECT_EQ(view.GetDlgItemText(CReportView::IDC_LEVEL_DEPT), u"Dep&artment"_s);
    view.Click(CReportView::IDC_LEVEL_DEPT);
    ASSERT_TRUE(Preview(view));
    const QString dept = view.GetReportText();
    EXPECT_TRUE(dept.contains(u"#C#Department"_s + QString(48, u' ')
                              + u",Number of Leavers ,Number of Employees ,Percentage Turnover ,\n"_s))
        << dept.toStdString();
    EXPECT_TRUE(dept.contains(u"\n\n#S#Company Totals\n"_s)) << dept.toStdString();
}

TEST_P(TurnoverReportTest, ALeaverFlagNeverSetCountsAsStaying)
{
    // Ash and Ives stayed; their flags hold NULL, as rows written by older versions do.
    Exec(u"UPDATE [Employee] SET [left] = NULL WHERE [empid] IN (1, 9)"_s);
    RunCases<CRepTurnover>({
        {"company", nullptr, {u"~4|~5|~80.00|"_s}},
        {"department",
         [](CRepTurnover& v) { v.Click(CReportView::IDC_LEVEL_DEPT); },
         {u"<<BLANK>>|1|1|100.00|"_s, u"D1 - Sales|2|3|66.67|"_s, u"D2 - Stores|1|0||"_s, u"D9 - |0|1|0.00|"_s,
          u"~4|~5|~80.00|"_s}},
    });
}

// The turnover is the company's and names no one: a user limited to one department counts
// every employee of every department all the same.
TEST_P(TurnoverReportTest, ARestrictedUserCountsEveryEmployee)
{
    AddUser(u"RU"_s, 0, {{u"D1"_s, kAllCode}});
    SignOn(u"RU"_s);
    RunCases<CRepTurnover>({
        {"company", nullptr, {u"~4|~5|~80.00|"_s}},
        {"department",
         [](CRepTurnover& v) { v.Click(CReportView::IDC_LEVEL_DEPT); },
         {u"<<BLANK>>|1|1|100.00|"_s, u"D1 - Sales|2|3|66.67|"_s, u"D2 - Stores|1|0||"_s, u"D9 - |0|1|0.00|"_s,
          u"~4|~5|~80.00|"_s}},
    });
}

// The population of the turnover is chosen by the start dates: a profile that hides them is
// refused the report in the program's words, at the company level as at a department's, rather
// than given another population's figures under the same heading. A profile hiding another page
// counts as ADMIN does.
TEST_P(TurnoverReportTest, AProfileHidingTheStartDatesIsRefusedTheReport)
{
    const QString refusal = u"Your access profile hides the Work page, and the Staff Turnover Report counts employees by a value "
                            "of that page, so it cannot be shown."_s;
    const struct {
        const char* hides;
        QStringList rows;
    } profiles[] = {{"Work", {}}, {"Address", {u"~4|~5|~80.00|"_s}}};
    for (const auto& profile : profiles) {
        const QString initials = u"NO"_s + QString::fromLatin1(profile.hides).toUpper();
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(profile.hides, 1); });
        SignOn(initials);
        for (const bool byDept : {false, true}) {
            ScriptedMessages messages;
            CRepTurnover view;
            view.OnInitialUpdate();
            if (byDept)
                view.Click(CReportView::IDC_LEVEL_DEPT);
            const bool refused = profile.rows.isEmpty();
            EXPECT_EQ(Preview(view), !refused) << profile.hides;
            EXPECT_EQ(messages.Texts(), refused ? QStringList{refusal} : QStringList{}) << profile.hides;
            if (!refused && !byDept) {
                EXPECT_EQ(Lines(view), profile.rows) << profile.hides;
            }
        }
    }
}

KESTRO_ALL_BACKENDS(TurnoverReportTest);

// ---- Post details and summary ---------------------------------------------------------------

class PostReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDept(u"D1"_s, u"Sales"_s);
        AddLoc(u"L1"_s, u"Leeds"_s);
        const auto post = [this](const QString& key, int number, int shares, bool inUse) {
            Exec(u"INSERT INTO [v-position] ([keyfield], [reportsto], [number], [shares], [inuse]) VALUES (?, NULL, ?, ?, ?)"_s,
                 {key, number, shares, inUse});
        };
        post(u"Clerk"_s, 3, 1, true);
        post(u"Vacant"_s, 2, 1, true);
        post(u"Old"_s, 1, 1, false);
        post(u"Head's PA"_s, 1, 2, true);
        AddEmployee(1, u"Ash"_s);
        AddEmployee(2, u"Bell"_s);
        AddEmployee(3, u"Cole"_s);
        AddEmployee(4, u"Dunn"_s, u"D1"_s, u"L1"_s, true);
        AddEmployee(5, u"Eve"_s, u"D2"_s);
        Job(2, u"Clerk"_s, "2020-01-01");
        Job(1, u"Clerk"_s, "2004-01-01", u"2024-03-15"_s);
        Job(3, u"Clerk"_s, "2004-01-01", u"2006-01-01"_s); // ended long ago
        Job(3, u"Clerk"_s, "2024-03-16");                  // starts tomorrow
        Job(4, u"Clerk"_s, "2020-01-01");                  // has left
        Job(3, u"Old"_s, "2003-01-01");
        Job(1, u"Head's PA"_s, "2007-01-01");
        Job(5, u"Head's PA"_s, "2008-01-01");
    }
    void Job(long id, const QString& post, const char* from, const QVariant& to = QVariant())
    {
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (?, ?, ?, ?)"_s,
             {qlonglong(id), QString::fromLatin1(from), to.isValid() ? to : Null(), post});
    }
};

TEST_P(PostReportsTest, PostDetailsListsHoldersPostByPost)
{
    const auto history = [](CRepPost& v) {
        v.CheckDlgButton(CRepPost::IDC_SHOW_HISTORY, 1);
        v.SetDlgItemText(CReportView::IDC_START, u"01/01/2005"_s);
    };
    RunCases<CRepPost>({
        {"today's holders of posts in use",
         nullptr,
         {u"Clerk|Ash,Ann|01/01/2004|15/03/2024|"_s, kRepeat + u"Clerk|Bell,Ann|01/01/2020||"_s,
          u"Head's PA|Ash,Ann|01/01/2007||"_s, kRepeat + u"Head's PA|Eve,Ann|01/01/2008||"_s}},
        {"history since 2005, inactive posts too",
         [&history](CRepPost& v) {
             history(v);
             v.CheckDlgButton(IDC_INCLUDE_INACTIVE_POSTS, 1);
         },
         {u"Clerk|Bell,Ann|01/01/2020||Yes|"_s, kRepeat + u"Clerk|Cole,Ann|16/03/2024||"_s,
          u"Head's PA|Ash,Ann|01/01/2007||Yes|"_s, kRepeat + u"Head's PA|Eve,Ann|01/01/2008||"_s,
          u"Old|Cole,Ann|01/01/2003||No|"_s}},
        {"without history an invalid start date is not checked",
         [](CRepPost& v) { v.SetDlgItemText(CReportView::IDC_START, u"99/99/9999"_s); },
         {u"Clerk|Ash,Ann|01/01/2004|15/03/2024|"_s, kRepeat + u"Clerk|Bell,Ann|01/01/2020||"_s,
          u"Head's PA|Ash,Ann|01/01/2007||"_s, kRepeat + u"Head's PA|Eve,Ann|01/01/2008||"_s}},
    });
    // The export keeps the repeated post that print leaves out.
    CRepPost view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(Exported(view).contains(u"Clerk|Bell,Ann|01/01/2020|"_s)) << Exported(view).join(u'\n').toStdString();
}

TEST_P(PostReportsTest, SummaryCountsStaffAndVacancies)
{
    RunCases<CRepPostSummary>({
        {"posts in use", nullptr, {u"Clerk|~3|~1|~2|~1|"_s, u"Head's PA|~1|~2|~2|~0|"_s, u"Vacant|~2|~1|~0|~2|"_s}},
        {"inactive posts too",
         [](CRepPostSummary& v) { v.CheckDlgButton(IDC_INCLUDE_INACTIVE_POSTS, 1); },
         {u"Clerk|~3|~1|~2|~1|Yes|"_s, u"Head's PA|~1|~2|~2|~0|Yes|"_s, u"Old|~1|~1|~1|~0|No|"_s, u"Vacant|~2|~1|~0|~2|Yes|"_s}},
    });
}

// The details name the holders: a restricted user sees only theirs. The summary names no one
// and counts every holder, so that it shows no vacancy where the post is filled.
TEST_P(PostReportsTest, ARestrictedUserSeesOnlyTheirHoldersAndTheSummaryCountsEveryOne)
{
    AddUser(u"RU"_s, 0, {{u"D1"_s, kAllCode}});
    SignOn(u"RU"_s);
    RunCases<CRepPost>({{"Eve of D2 left out",
                         nullptr,
                         {u"Clerk|Ash,Ann|01/01/2004|15/03/2024|"_s, kRepeat + u"Clerk|Bell,Ann|01/01/2020||"_s,
                          u"Head's PA|Ash,Ann|01/01/2007||"_s}}});
    RunCases<CRepPostSummary>(
        {{"Eve counted", nullptr, {u"Clerk|~3|~1|~2|~1|"_s, u"Head's PA|~1|~2|~2|~0|"_s, u"Vacant|~2|~1|~0|~2|"_s}}});
}

TEST_P(PostReportsTest, EveryPostReportCountsTheSameCurrentJobsAndVacancies)
{
    // Bell's Vacant job ends on the stored "no date": it runs on. Cole's Clerk job starts
    // tomorrow: not yet current anywhere. Head's PA is one post shared by two, both held.
    Job(2, u"Vacant"_s, "2003-01-01", u"1899-12-30"_s);
    const auto management = [this] {
        CRepManagement view;
        view.OnInitialUpdate();
        view.Click(CRepManagement::IDC_SHOW_ONLY);
        view.OnClearAll();
        view.CheckDlgButton(CRepManagement::IDC_POST, 1);
        EXPECT_TRUE(Preview(view));
        return Lines(view);
    };
    RunCases<CRepPost>({
        {"today's holders",
         nullptr,
         {u"Clerk|Ash,Ann|01/01/2004|15/03/2024|"_s, kRepeat + u"Clerk|Bell,Ann|01/01/2020||"_s,
          u"Head's PA|Ash,Ann|01/01/2007||"_s, kRepeat + u"Head's PA|Eve,Ann|01/01/2008||"_s, u"Vacant|Bell,Ann|01/01/2003||"_s}},
        {"history since 2005: a job without an end is always listed",
         [](CRepPost& v) {
             v.CheckDlgButton(CRepPost::IDC_SHOW_HISTORY, 1);
             v.SetDlgItemText(CReportView::IDC_START, u"01/01/2005"_s);
         },
         {u"Clerk|Bell,Ann|01/01/2020||"_s, kRepeat + u"Clerk|Cole,Ann|16/03/2024||"_s, u"Head's PA|Ash,Ann|01/01/2007||"_s,
          kRepeat + u"Head's PA|Eve,Ann|01/01/2008||"_s, u"Vacant|Bell,Ann|01/01/2003||"_s}},
    });
    RunCases<CRepPostSummary>(
        {{"posts in use", nullptr, {u"Clerk|~3|~1|~2|~1|"_s, u"Head's PA|~1|~2|~2|~0|"_s, u"Vacant|~2|~1|~1|~1|"_s}}});
    // The management report counts leavers too (Dunn's Clerk job), by the same rules.
    EXPECT_EQ(management(),
              (QStringList{u"Clerk|~3|~1|~3|~0|Yes|"_s, u"Head's PA|~1|~2|~2|~0|Yes|"_s, u"Old|~1|~1|~1|~0|No|"_s,
                           u"Vacant|~2|~1|~1|~1|Yes|"_s}));
    // Limited to D1: the post details summary still counts Eve's share of Head's PA; the
    // management report, which applies the user's access, shows it as a vacancy.
    AddUser(u"RU"_s, 0, {{u"D1"_s, kAllCode}});
    SignOn(u"RU"_s);
    RunCases<CRepPostSummary>(
        {{"every holder", nullptr, {u"Clerk|~3|~1|~2|~1|"_s, u"Head's PA|~1|~2|~2|~0|"_s, u"Vacant|~2|~1|~1|~1|"_s}}});
    EXPECT_EQ(management(),
              (QStringList{u"Clerk|~3|~1|~3|~0|Yes|"_s, u"Head's PA|~1|~2|~1|~1|Yes|"_s, u"Old|~1|~1|~1|~0|No|"_s,
                           u"Vacant|~2|~1|~1|~1|Yes|"_s}));
}

KESTRO_ALL_BACKENDS(PostReportsTest);
