/*
 * Checks which training needs the report lists for a choice of employees, statuses and target
 * dates, and how it prints its criteria and breaks its pages. The fixture enters five employees
 * with needs chosen so that each filter changes the result. Small helpers set the choices on the
 * pages of the view's sheet after OnInitialUpdate and before Preview, which builds the text that
 * the checks read. The current record in ViewParams decides how the view opens, so it is set
 * before the view is initialised and cleared after each test.
 */
#include "training/TrainingNeedsReport.h"

#include "framework/ShellContext.h"
#include "testsupport/reports/ReportsTest.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

// Employee 1 has three needs (one without a course or a date), employee 2 has left, employee
// 4 has no department, employee 5's department code holds a quote.
class TrainingNeedsReportTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds(u"Works"_s);
        // Both the code and the name hold a quote, so a query that pasted either into its text
        // unescaped would break.
        AddDept(u"D'3"_s, u"O'Neill's"_s);
        AddEmployee(1, u"Dee1"_s, u"D1"_s, u"L1"_s);
        AddEmployee(2, u"Lee2"_s, u"D2"_s, u"L1"_s, true);
        AddEmployee(3, u"Wu3"_s, u"D2"_s, u"L1"_s);
        AddEmployee(4, u"Ray4"_s, u""_s, u"L1"_s);
        AddEmployee(5, u"Oak5"_s, u"D'3"_s, u"L1"_s);
        // Employee 1's needs are entered as May, February and undated, but expected as undated,
        // February, May, so the order of entry cannot pass for the sort order.
        AddNeed(1, u"First aid"_s, u"AID"_s, u"2024-05-01"_s, u"Outstanding"_s);
        AddNeed(1, u"Fire safety"_s, u"FIRE"_s, u"2024-02-01"_s, u"Completed"_s);
        AddNeed(1, u"Manual handling"_s, Null(), Null(), u"Outstanding"_s);
        AddNeed(2, u"Forklift"_s, u"FORK"_s, u"2024-04-01"_s, u"Outstanding"_s);
        AddNeed(3, u"Spreadsheets"_s, u"XL"_s, u"2024-07-01"_s, u"Outstanding"_s);
        AddNeed(4, u"Welding"_s, u"WELD"_s, u"2024-03-01"_s, u"Outstanding"_s);
        AddNeed(5, u"Pruning"_s, u"PRUNE"_s, u"2024-06-01"_s, u"Outstanding"_s);
    }
    void TearDown() override
    {
        // A record ID left behind would make the next view open for the current employee instead
        // of for everyone.
        ViewParams().SetRecordId(0);
        ReportsTest::TearDown();
    }
    void AddNeed(long employee, const QString& need, const QVariant& course, const QVariant& target, const QString& status)
    {
        Exec(u"INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed], [CourseCode], [TargetDate], [Status]) "
             "VALUES (?, ?, ?, ?, ?)"_s,
             {qlonglong(employee), need, course, target, status});
    }
    using View = CRepTrainingNeeds;
    // Switches the employee page from all employees to a chosen department. Both buttons are set
    // by hand before the click, so that only one of them is ticked.
    static void By(View& v, const QString& dept)
    {
        v.Sheet()->SetActivePage(0);
        v.m_empPage.CheckDlgButton(CCourseSelectEmpPage::IDC_ALL, 0);
        v.m_empPage.CheckDlgButton(CCourseSelectEmpPage::IDC_BY, 1);
        v.m_empPage.Click(CCourseSelectEmpPage::IDC_BY);
        auto* combo = v.m_empPage.Item<QComboBox>(CCourseSelectEmpPage::IDC_DEPT);
        const int index = combo->findText(dept);
        // A fatal assertion ends only this helper. The calling test records the failure and
        // carries on with the department unchanged.
        ASSERT_GE(index, 0) << dept.toStdString();
        combo->setCurrentIndex(index);
    }
    static void Leavers(View& v)
    {
        v.m_empPage.m_bIncludeLeavers = true;
        // UpdateData(false) copies the member into the tick box; without it, reading the page back
        // could restore the old state.
        v.m_empPage.UpdateData(false);
    }
    static void UpTo(View& v, const QString& date)
    {
        v.m_datePage.m_nDateOption = 1;
        v.m_datePage.m_strToDate = date;
    }
};

TEST_P(TrainingNeedsReportTest, ListsTheChosenNeeds)
{
    const QString manual = u"~1|Dee1, Ann|Manual handling|||"_s;
    const QString aid = u"\u00AC1|\u00ACDee1, Ann|First aid|AID|01/05/2024|"_s;
    const QString fork = u"~2|Lee2, Ann|Forklift|FORK|01/04/2024|"_s;
    const QString xl = u"~3|Wu3, Ann|Spreadsheets|XL|01/07/2024|"_s;
    const QString weld = u"~4|Ray4, Ann|Welding|WELD|01/03/2024|"_s;
    const QString prune = u"~5|Oak5, Ann|Pruning|PRUNE|01/06/2024|"_s;
    // The opening choice is outstanding needs only. A status column appears only when both
    // statuses are chosen, since otherwise it would be the same on every row. The target date
    // includes the day itself: up to 1 May keeps first aid of 1 May and welding of 1 March.
    // Choosing the date option but leaving the date empty filters nothing, not even undated needs.
    RunCases<View>({
        {"outstanding needs of every employee but the leaver, undated first", nullptr, {manual, aid, xl, weld, prune}},
        {"leavers included", Leavers, {manual, aid, fork, xl, weld, prune}},
        {"completed only",
         [](View& v) {
             v.m_advancedPage.m_bCompleted = true;
             v.m_advancedPage.m_bOutstanding = false;
         },
         {u"~1|Dee1, Ann|Fire safety|FIRE|01/02/2024|"_s}},
        {"both statuses add the status column",
         [](View& v) { v.m_advancedPage.m_bCompleted = true; },
         {manual + u"Outstanding|"_s, u"\u00AC1|\u00ACDee1, Ann|Fire safety|FIRE|01/02/2024|Completed|"_s,
          aid + u"Outstanding|"_s, xl + u"Outstanding|"_s, weld + u"Outstanding|"_s, prune + u"Outstanding|"_s}},
        {"target date up to a day: undated needs left out",
         [](View& v) { UpTo(v, u"2024-05-01"_s); },
         {u"~1|Dee1, Ann|First aid|AID|01/05/2024|"_s, weld}},
        {"the date option with no date", [](View& v) { UpTo(v, QString()); }, {manual, aid, xl, weld, prune}},
        {"by department: the leaver skipped", [](View& v) { By(v, u"D2"_s); }, {xl}},
        {"by blank department", [](View& v) { By(v, u"<<BLANK>>"_s); }, {weld}},
        {"a department code with a quote", [](View& v) { By(v, u"D'3"_s); }, {prune}},
    });
}

TEST_P(TrainingNeedsReportTest, CriteriaLinesAndHeading)
{
    View view;
    view.OnInitialUpdate();
    By(view, u"D1"_s);
    Leavers(view);
    UpTo(view, u"2024-12-31"_s);
    view.m_advancedPage.m_bCompleted = true;
    view.m_advancedPage.m_bOutstanding = false;
    ASSERT_TRUE(Preview(view));
    // The date is given as 2024-12-31 and printed as 31/12/2024. The line for leavers comes last,
    // after the status.
    EXPECT_EQ(Lines(view, u"#E#"_s),
              (QStringList{u"Department: D1 - Sales"_s, u"Location: <<ALL>>"_s, u"Needs With Target Date Up To: 31/12/2024"_s,
                           u"Completed Needs Only"_s, u"Including Leavers"_s}));
    EXPECT_EQ(Lines(view, u"#M#"_s),
              QStringList{
                  u"|Employee ID  ,|Employee Name                        ,|Training Need                                        ,"
                  "|Course Code             ,|Target Date    ,"_s});
}

TEST_P(TrainingNeedsReportTest, ForTheCurrentEmployeeLeaversIncluded)
{
    ViewParams().SetRecordId(2);
    View view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.m_empPage.Mode(), CCourseSelectEmpPage::EMode::Current);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view), QStringList{u"~2|Lee2, Ann|Forklift|FORK|01/04/2024|"_s});
    // With a single employee chosen, one line naming them replaces the department and location
    // lines. No leavers line is printed, although the employee has left.
    EXPECT_EQ(Lines(view, u"#E#"_s), (QStringList{u"Employee: 2 - Lee2, Ann"_s, u"Outstanding Needs Only"_s}));
}

TEST_P(TrainingNeedsReportTest, NoStatusIsRefusedOnTheAdvancedPage)
{
    View view;
    view.OnInitialUpdate();
    // Completed is off from the start, so clearing Outstanding leaves no status chosen.
    view.m_advancedPage.m_bOutstanding = false;
    ScriptedMessages messages;
    EXPECT_FALSE(view.UpdateData(true));
    EXPECT_EQ(messages.Texts(), QStringList{kTrainingNeedsStatusMessage});
    // The refusal also turns the sheet to the page where the choice has to be corrected, the third
    // one counting from 0.
    EXPECT_EQ(view.Sheet()->GetActiveIndex(), 2);
    EXPECT_FALSE(view.HasReport());
}

TEST_P(TrainingNeedsReportTest, RestrictedUserSeesOnlyTheirEmployees)
{
    AddUser(u"RU"_s, 0, {{u"D1"_s, u"L1"_s}});
    SignOn(u"RU"_s);
    {
        View view;
        view.OnInitialUpdate();
        // Leavers are ticked to show that this does not widen access: Lee2 is in D2 and stays out.
        Leavers(view);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view),
                  (QStringList{u"~1|Dee1, Ann|Manual handling|||"_s, u"\u00AC1|\u00ACDee1, Ann|First aid|AID|01/05/2024|"_s}));
    }
    // An employee outside the user's access is not listed even as the current employee.
    ViewParams().SetRecordId(3);
    // Employee 3 is in D2, while this user has access to D1 only.
    View view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view), QStringList{});
}

TEST_P(TrainingNeedsReportTest, LaterPagesRepeatAndCountTheCriteriaLines)
{
    // Three criteria lines (department, location, status) are repeated: every later page's
    // header is 2 titles + 1 blank + 3 criteria + 2 heading lines high; the first page has
    // the leavers line as well. A row needs itself and five footer lines below it, so the
    // first page holds two rows and each later one three.
    const int header = 2 * T + 3 * E + L + 2 * L;
    View view;
    view.OnInitialUpdate();
    By(view, u"<<ALL>>"_s);
    Leavers(view);
    // The height allows the later header, one more criteria line and seven lines. On the first
    // page the leavers line uses up the extra one, and two rows with five footer lines fill the
    // seven.
    ASSERT_TRUE(Preview(view, header + E + 7 * L));
    EXPECT_EQ(Lines(view).size(), 6);
    // Six rows fall as 2 + 3 + 1 over three pages.
    EXPECT_EQ(view.m_nMaxPage, 3);
    const QString text = view.GetReportText();
    EXPECT_EQ(text.count(u"#E#Department: <<ALL>>"_s), 3) << text.toStdString();
    // The heading follows the criteria lines directly, on every page.
    EXPECT_EQ(text.count(u"#E#Including Leavers\n#M#|Employee ID"_s), 1) << text.toStdString();
    // Pages two and three drop the leavers line, so there the status line stands directly above
    // the heading.
    EXPECT_EQ(text.count(u"#E#Outstanding Needs Only\n#M#|Employee ID"_s), 2) << text.toStdString();
    EXPECT_EQ(text.count(u"Training Needs Report\n\n#E#Department: <<ALL>>\n#E#Location: <<ALL>>\n"_s), 3) << text.toStdString();
    EXPECT_FALSE(text.contains(u"#E##E#"_s)) << "a criteria line tagged once";
    EXPECT_EQ(text.count(u"#E#Including Leavers"_s), 1) << text.toStdString();
    // An export writes the hidden employee cells out on every row.
    const QStringList exported = Exported(view);
    EXPECT_TRUE(exported.contains(u"1|Dee1, Ann|First aid|AID|01/05/2024"_s)) << exported.join(u'\n').toStdString();
}

KESTRO_ALL_BACKENDS(TrainingNeedsReportTest);
