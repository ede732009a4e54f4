/*
 * Runs two printed training reports against a small set of stored costs and compares their text
 * line by line. A base fixture stores course and delegate place costs through two insert helpers;
 * a derived one adds budget years, periods, budgets and further costs, so the budget tests work on
 * both sets. A test opens a view with OnInitialUpdate, changes the form, calls Preview, then reads
 * the text back by line mark: plain rows, #O# totals, #E# criteria and headings. The expected
 * amounts are sums over the fixture costs, so a changed or added cost shifts results in several
 * tests.
 */
#include "training/TrainingBudgetReport.h"
#include "training/TrainingCostAnalysisSummaryReport.h"

#include "testsupport/reports/ReportsTest.h"

#include <QAbstractButton>

#include <utility>

using namespace Qt::StringLiterals;

// Training costs of both kinds, charged to budget holders and types and to analysis codes.
// Today is 15 March 2024: the cost summary's default range is 16/03/2023 to 15/03/2024.
class TrainingCostReportsTest : public ReportsTest {
protected:
    // A skip or fatal failure in the base SetUp ends that function alone, so its outcome is tested
    // here; without the early return the inserts would still run.
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Course costs.
        CourseCost(1, u"2024-01-10"_s, u"HR"_s, u"Courses"_s, u"A1"_s, u"X"_s, 100);
        // Same code 1 as cost 1 but another code 2: A1 stays one row of 100 + 50 + 25.50 = 175.50
        // and splits into X 125.50 and Y 50.00 in the breakdown.
        CourseCost(2, u"2024-02-10"_s, u"HR"_s, u"Courses"_s, u"A1"_s, u"Y"_s, 50);
        // The default range misses this one; emptying the start date brings it in as the single
        // cost of B2.
        CourseCost(3, u"2023-01-01"_s, u"HR"_s, u"Courses"_s, u"B2"_s, u"X"_s, 10);
        // These missing codes and the empty code 1 of place cost 2 make up the blank row: 5 + 7 =
        // 12.00.
        CourseCost(4, u"2024-03-01"_s, u"IT"_s, u"Courses"_s, Null(), Null(), 5);
        // Delegate place costs.
        PlaceCost(1, u"2024-01-20"_s, u"HR"_s, u"Courses"_s, u"A1"_s, u"X"_s, 25.5);
        // Blank by code 1 but X by code 2, where it helps to make 100 + 25.50 + 7 = 132.50.
        PlaceCost(2, u"2024-03-10"_s, u"HR"_s, u"Travel"_s, u""_s, u"X"_s, 7);
        // Dated five days after today: the default range leaves it out, and emptied dates lift A1
        // from 175.50 to 1175.50. The budget report does count it, as its third period runs to 31
        // March.
        PlaceCost(3, u"2024-03-20"_s, u"HR"_s, u"Travel"_s, u"A1"_s, u"X"_s, 1000);
    }

    // Stores one cost of course 1. The codes are variants so that a caller can pass Null() as well
    // as an empty string. The derived fixture numbers its costs from 10 to stay clear of the ids
    // used here.
    void CourseCost(long id, const QString& date, const QString& holder, const QString& type, const QVariant& code1,
                    const QVariant& code2, double cost)
    {
        // The owning course goes in before the cost that names it.
        StoreOwnersOf(Db(), u"DiariedCourse_Cost"_s, {qlonglong(1)});
        // The values follow the column list, where the cost comes right after the date, and not
        // the parameters, where it comes last.
        Exec(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [CostType], [Description], [Date], [Cost], "
             "[BudgetHolder], [BudgetType], [AnalysisCode1], [AnalysisCode2]) VALUES (?, 1, 'Fee', 'Fee', ?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(id), date, cost, holder, type, code1, code2});
    }
    void PlaceCost(long id, const QString& date, const QString& holder, const QString& type, const QVariant& code1,
                   const QVariant& code2, double cost)
    {
        // A place cost belongs to a course and an employee together, so the owner is given by both
        // key columns, with the same 1 and 1 that the insert uses.
        StoreOwnersOf(Db(), u"DelegatePlace_Cost"_s, ColumnValues{{u"diariedcourseid"_s, 1}, {u"employeeid"_s, 1}});
        Exec(
            u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [CostType], [Description], "
            u"[Date], "
            "[Cost], [BudgetHolder], [BudgetType], [AnalysisCode1], [AnalysisCode2]) VALUES (?, 1, 1, 'Travel', 'Train', ?, ?, ?, ?, ?, ?)"_s,
            {qlonglong(id), date, cost, holder, type, code1, code2});
    }
};

// ---- the cost analysis summary ------------------------------------------------------------

namespace {

using CostSummary = CRepTrainingCostAnalysisSummary;

// An empty string leaves that side of the range open and drops its line from the criteria.
void CostSummaryDates(CostSummary& v, const QString& start, const QString& end)
{
    v.SetDlgItemText(CReportView::IDC_START, start);
    v.SetDlgItemText(CReportView::IDC_END, end);
}
// Sets both buttons first and sends the command after, so that the form finds code 2 already
// chosen when it reacts and adjusts the breakdown box.
void CostSummaryByCode2(CostSummary& v)
{
    v.CheckDlgButton(CostSummary::IDC_BY_CODE1, 0);
    v.CheckDlgButton(CostSummary::IDC_BY_CODE2, 1);
    v.DoCommand(CostSummary::IDC_BY_CODE2);
}

} // namespace

// The same seven costs go through each form setting. The grand total checks the date filter and
// the rows check the grouping: 187.50 stays the total of the default range however it is grouped.
TEST_P(TrainingCostReportsTest, CostSummaryAddsUpBothCostTablesByAnalysisCode)
{
    // The form function changes the opened view; null leaves it as it opens. The three lists are
    // complete and in printed order. In them ~ leads a row's amount, < a sub-total and > the grand
    // total.
    struct Case {
        const char* name;
        std::function<void(CostSummary&)> form;
        QStringList rows, totals, echoes;
    };
    const QStringList code1Echo{u"Start Date: 16/03/2023"_s, u"End Date: 15/03/2024"_s, u"Grouped by Analysis Code 1"_s};
    // In the breakdown a group's code is printed on its first row only, so "|Y|~50.00|" after
    // "A1|X|~125.50|" still belongs to A1. The sub-totals of the groups, 12.00 and 175.50, add up
    // to the grand total.
    const std::vector<Case> cases = {
        // A missing code and an empty one are one group; a code of both tables one row.
        {"as the form opens: code 1 in the last year", nullptr, {u"|~12.00|"_s, u"A1|~175.50|"_s}, {u"|>187.50|"_s}, code1Echo},
        {"breakdown by code 2",
         [](CostSummary& v) { v.CheckDlgButton(CostSummary::IDC_BREAKDOWN, 1); },
         {u"||~5.00|"_s, u"|X|~7.00|"_s, u"A1|X|~125.50|"_s, u"|Y|~50.00|"_s},
         {u"||<12.00|"_s, u"||<175.50|"_s, u"||>187.50|"_s},
         code1Echo + QStringList{u"Breakdown by Analysis Code 2"_s}},
        {"code 2",
         [](CostSummary& v) { CostSummaryByCode2(v); },
         {u"|~5.00|"_s, u"X|~132.50|"_s, u"Y|~50.00|"_s},
         {u"|>187.50|"_s},
         {u"Start Date: 16/03/2023"_s, u"End Date: 15/03/2024"_s, u"Grouped by Analysis Code 2"_s}},
        // The box stays ticked but disabled: no breakdown under code 2.
        {"code 2 with the breakdown left ticked",
         [](CostSummary& v) {
             // The tick is set before the switch, while the box is still enabled. The expected
             // lines are then the same as for plain code 2.
             v.CheckDlgButton(CostSummary::IDC_BREAKDOWN, 1);
             CostSummaryByCode2(v);
         },
         {u"|~5.00|"_s, u"X|~132.50|"_s, u"Y|~50.00|"_s},
         {u"|>187.50|"_s},
         {u"Start Date: 16/03/2023"_s, u"End Date: 15/03/2024"_s, u"Grouped by Analysis Code 2"_s}},
        {"only an end date",
         [](CostSummary& v) { CostSummaryDates(v, QString(), u"31/12/2023"_s); },
         {u"B2|~10.00|"_s},
         {u"|>10.00|"_s},
         {u"End Date: 31/12/2023"_s, u"Grouped by Analysis Code 1"_s}},
        {"both dates empty: every cost",
         [](CostSummary& v) { CostSummaryDates(v, QString(), QString()); },
         {u"|~12.00|"_s, u"A1|~1175.50|"_s, u"B2|~10.00|"_s},
         {u"|>1197.50|"_s},
         {u"Grouped by Analysis Code 1"_s}},
        {"a range without costs",
         [](CostSummary& v) { CostSummaryDates(v, u"01/01/2020"_s, u"31/12/2020"_s); },
         {},
         {u"|>0.00|"_s},
         {u"Start Date: 01/01/2020"_s, u"End Date: 31/12/2020"_s, u"Grouped by Analysis Code 1"_s}},
    };
    for (const Case& c : cases) {
        // A new view for each case starts from the form's defaults, so a setting made by one case
        // does not reach the next.
        CostSummary view;
        view.OnInitialUpdate();
        // A std::function made from nullptr is empty and would throw if it were called.
        if (c.form)
            c.form(view);
        // A failed preview ends the whole test, since there would be no report to compare; a wrong
        // list below still lets the remaining cases run.
        ASSERT_TRUE(Preview(view)) << c.name;
        EXPECT_EQ(Lines(view), c.rows) << c.name;
        EXPECT_EQ(Lines(view, u"#O#"_s), c.totals) << c.name;
        EXPECT_EQ(Lines(view, u"#E#"_s), c.echoes) << c.name;
    }
}

// The limit must hold for the amounts and for the groups: a code used by a hidden employee alone
// may not show up at all. Course costs name no employee and count for both users.
TEST_P(TrainingCostReportsTest, CostSummaryLeavesOutTheCostsOfEmployeesTheUserMayNotSee)
{
    // Employee 1 owns the fixture's place costs, so Ash in D1 keeps them in sight of the limited
    // user.
    AddEmployee(1, u"Ash"_s, u"D1"_s);
    AddEmployee(2, u"Bell"_s, u"D2"_s);
    StoreOwnersOf(Db(), u"DelegatePlace_Cost"_s, ColumnValues{{u"diariedcourseid"_s, 1}, {u"employeeid"_s, 2}});
    // The A1 cost joins an existing group, 175.50 + 40 = 215.50, while C3 makes a group of its
    // own. No fixture cost has the second code Z.
    Exec(
        u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [Date], [Cost], "
        "[AnalysisCode1], [AnalysisCode2]) VALUES (9, 1, 2, '2024-02-01', 40, 'A1', 'Z'), (10, 1, 2, '2024-02-02', 3, 'C3', 'Z')"_s);
    // Returns the rows followed by the totals as one list. The view is made inside, so it opens
    // under the user signed on at the time of the call. EXPECT_TRUE is used because an ASSERT
    // macro cannot stand in a function that returns a value.
    const auto run = [this](bool breakdown) {
        CostSummary view;
        view.OnInitialUpdate();
        view.CheckDlgButton(CostSummary::IDC_BREAKDOWN, breakdown ? 1 : 0);
        EXPECT_TRUE(Preview(view));
        return Lines(view) + Lines(view, u"#O#"_s);
    };
    // ADMIN: Bell's costs count, under their own codes too.
    EXPECT_EQ(run(false), (QStringList{u"|~12.00|"_s, u"A1|~215.50|"_s, u"C3|~3.00|"_s, u"|>230.50|"_s}));
    // Limited to D1: neither Bell's amounts nor her code C3 appear; costs of an employee no
    // longer on file still count.
    AddUser(u"RU"_s, 0, {{u"D1"_s, kAllCode}});
    // Has to come after the run above, which needs ADMIN, and before the next views are opened.
    SignOn(u"RU"_s);
    // Bell's 40 and 3 are gone: 230.50 - 43 = 187.50, the total of the fixture's own costs.
    EXPECT_EQ(run(false), (QStringList{u"|~12.00|"_s, u"A1|~175.50|"_s, u"|>187.50|"_s}));
    // The breakdown must hide her second code as well: no Z row appears under A1.
    EXPECT_EQ(run(true),
              (QStringList{u"||~5.00|"_s, u"|X|~7.00|"_s, u"A1|X|~125.50|"_s, u"|Y|~50.00|"_s, u"||<12.00|"_s, u"||<175.50|"_s,
                           u"||>187.50|"_s}));
}

// The breakdown box is disabled by code 2 but keeps its tick, so the tick alone does not say
// whether the report has a breakdown; the grouping decides too.
TEST_P(TrainingCostReportsTest, CostSummaryFormKeepsTheBreakdownTickUnderCode2)
{
    CostSummary view;
    view.OnInitialUpdate();
    // Its buttons, each with its own letter.
    const std::pair<int, QString> buttons[] = {
        {IDOK, u"&Print"_s}, {CBaseView::IDC_CLOSE, u"&Close"_s}, {CBaseView::IDC_EXPORT, u"&Export"_s}};
    for (const auto& [id, caption] : buttons)
        EXPECT_EQ(view.Item<QAbstractButton>(id)->text(), caption) << id;
    // The form opens on code 1, the grouping that allows a breakdown, which is why the box starts
    // enabled.
    EXPECT_TRUE(view.IsChecked(CostSummary::IDC_BY_CODE1));
    EXPECT_TRUE(view.GetDlgItem(CostSummary::IDC_BREAKDOWN)->isEnabled());
    view.CheckDlgButton(CostSummary::IDC_BREAKDOWN, 1);
    CostSummaryByCode2(view);
    EXPECT_FALSE(view.GetDlgItem(CostSummary::IDC_BREAKDOWN)->isEnabled());
    EXPECT_TRUE(view.IsChecked(CostSummary::IDC_BREAKDOWN));

    // Collects the messages shown from here on, so it has to exist before UpdateData raises one.
    ScriptedMessages messages;
    CostSummaryDates(view, u"01/02/2024"_s, u"01/01/2024"_s);
    // The range is checked when the form is read: a start one month after the end makes the call
    // return false with a single message.
    EXPECT_FALSE(view.UpdateData(true));
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date range."_s});
}

// The rows are the blank code, X and Y. With 144 for a row the sums are 1341 + 720 = 2061, then
// 2205, then 2349, which is over 2300, so Y moves to page 2.
TEST_P(TrainingCostReportsTest, CostSummaryPagesRepeatTitlesAndHeadingButNotTheCriteria)
{
    // The header block is 2 titles, 1 criteria line, 2 empty lines and the heading (1341);
    // each row is tested with its own height and four footer lines (720), so two rows fit
    // on a page 2300 high and the third starts page 2, whose repeated header counts 1102.
    CostSummary view;
    view.OnInitialUpdate();
    // Without dates the criteria shrink to the one grouping line that the height sum counts. All
    // seven costs then take part, which gives X 132.50 + 10 + 1000 = 1142.50.
    CostSummaryDates(view, QString(), QString());
    CostSummaryByCode2(view);
    ASSERT_TRUE(Preview(view, 2300));
    EXPECT_EQ(view.m_nMaxPage, 2);
    // A form feed and a line break stand between two pages, so splitting there gives one piece for
    // each page.
    const QStringList pages = view.GetReportText().split(u"\f\n"_s);
    // Stops the test if there is no second page, because pages[1] is read next.
    ASSERT_EQ(pages.size(), 2);
    // The heading follows the titles after just the two empty lines, which shows that the criteria
    // line was not repeated.
    EXPECT_TRUE(
        pages[1].startsWith(u"#T#Kestro 100% Test Ltd\n#T#Training Cost Analysis Summary Report\n\n\n#C#Analysis Code 2"_s))
        << pages[1].toStdString();
    // The total covers the whole report and not the page: 5 + 1142.50 + 50 = 1197.50.
    EXPECT_TRUE(pages[1].contains(u"#L#Y|~50.00|\n\n#O#|>1197.50|"_s)) << pages[1].toStdString();
    // The export holds every row once (under the header's two empty lines), amounts without
    // separators.
    EXPECT_EQ(Exported(view),
              (QStringList{QString(), QString(), u"|5.00"_s, u"X|1142.50"_s, u"Y|50.00"_s, QString(), u"|1197.50"_s}));
}

// ---- the budget report ------------------------------------------------------------------

// Budget year FY24 runs from 1 January 2024 in three monthly periods (today falls in the
// third); FY23 holds two half-year periods. IT's Courses budget has no row for period 2, and
// a holder's name holds a quote.
class TrainingBudgetReportTest : public TrainingCostReportsTest {
protected:
    // The base call comes first: its seven costs are part of what the budgets are measured
    // against.
    void SetUp() override
    {
        TrainingCostReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // FY23's last period ends on the day before FY24 starts, so the years meet without a gap
        // or an overlap.
        Year(u"FY23"_s, u"2023-01-01"_s, {u"2023-06-30"_s, u"2023-12-31"_s});
        Year(u"FY24"_s, u"2024-01-01"_s, {u"2024-01-31"_s, u"2024-02-29"_s, u"2024-03-31"_s});
        // One holder and one type make the lists for FY23 shorter than those for FY24, which shows
        // whether they follow the year.
        AddBudget(u"FY23"_s, u"HR"_s, u"Courses"_s, {{1, 10}, {2, 10}});
        AddBudget(u"FY24"_s, u"HR"_s, u"Courses"_s, {{1, 100}, {2, 100}, {3, 100}});
        AddBudget(u"FY24"_s, u"HR"_s, u"Travel"_s, {{1, 50}, {2, 50}, {3, 50}});
        AddBudget(u"FY24"_s, u"IT"_s, u"Courses"_s, {{1, 200}, {3, 200}});
        AddBudget(u"FY24"_s, u"O'Neil"_s, u"Courses"_s, {{1, 10}, {2, 10}, {3, 10}});
        // On a period's last day, on the next period's first, before the year: counted by date.
        CourseCost(10, u"2024-01-31"_s, u"HR"_s, u"Courses"_s, Null(), Null(), 30);
        // The date alone parts this from the 30 of the day before: January becomes 100 + 25.50 +
        // 30 = 155.50 and February 50 + 20 = 70.00.
        CourseCost(11, u"2024-02-01"_s, u"HR"_s, u"Courses"_s, Null(), Null(), 20);
        // The last day of FY23: its 999 belongs to that year's second period and must not touch
        // FY24.
        CourseCost(12, u"2023-12-31"_s, u"HR"_s, u"Courses"_s, Null(), Null(), 999);
        // The last day of FY24's last period, counted although it lies after today: IT's March is
        // 5 + 70 = 75.00.
        CourseCost(13, u"2024-03-31"_s, u"IT"_s, u"Courses"_s, Null(), Null(), 70);
        // Gives the holder with the quote a cost too, so the quote is met when costs are looked up
        // and not just budgets.
        PlaceCost(10, u"2024-03-01"_s, u"O'Neil"_s, u"Courses"_s, Null(), Null(), 5);
        // The fixture's own costs: HR Courses 100 (10 Jan), 50 (10 Feb), 25.50 (20 Jan) and
        // 10 (2023); HR Travel 7 (10 Mar) and 1000 (20 Mar); IT Courses 5 (1 Mar).
    }
    // Stores a year and its periods from the period end dates, which must be in date order and not
    // empty, as the last one also closes the year. No period start is stored; the report prints
    // the day after the previous end, so 29/02/2024 leads to 01/03/2024.
    void Year(const QString& year, const QString& start, const QStringList& ends)
    {
        Exec(u"INSERT INTO [ValidBudgetYear] ([BudgetYear], [Periods], [StartDate], [EndDate]) VALUES (?, ?, ?, ?)"_s,
             {year, qlonglong(ends.size()), start, ends.last()});
        // Periods count from 1, the list from 0.
        for (qsizetype k = 0; k < ends.size(); ++k)
            Exec(u"INSERT INTO [ValidBudgetYearPeriod] ([BudgetYear], [Period], [EndDate]) VALUES (?, ?, ?)"_s,
                 {year, qlonglong(k + 1), ends[k]});
    }
    // Writes one row for each pair given. A period left out gets no row at all, not a row of zero;
    // that is how the gap in IT's budget is made.
    void AddBudget(const QString& year, const QString& holder, const QString& type,
                   const std::vector<std::pair<long, double>>& amounts)
    {
        for (const auto& [period, amount] : amounts)
            Exec(
                u"INSERT INTO [Period_TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [Period], [Amount]) VALUES (?, ?, ?, ?, ?)"_s,
                {holder, type, year, qlonglong(period), amount});
    }
    // Returns the texts in display order, so a comparison checks the sorting as well as the
    // content.
    static QStringList Items(CBaseView& view, int id)
    {
        QStringList out;
        auto* combo = view.Item<QComboBox>(id);
        // The null test sits in the loop condition: without the combo box the result is an empty
        // list.
        for (int i = 0; combo && i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
};

namespace {

using Budget = CRepTrainingBudget;

// Builds the six criteria lines in print order. The end date is that of the chosen period, not of
// the year: for FY24 up to period 1 it is 31/01/2024, up to period 3 it is 31/03/2024.
QStringList BudgetCriteria(const QString& holder, const QString& type, const QString& year, int upTo, const QString& start,
                           const QString& end)
{
    return {u"Budget Holder: "_s + holder, u"Budget Type: "_s + type,
            u"Budget Year: "_s + year,     u"Up To Period: "_s + QString::number(upTo),
            u"Start Date: "_s + start,     u"End Date: "_s + end};
}

} // namespace

// The lists depend on one another: the year sets periods, holders and types, and holder and type
// narrow each other. All choices are made in one view, so each step starts from what the step
// before left.
TEST_P(TrainingBudgetReportTest, BudgetFormOffersTheYearsWithBudgetsAndPreselectsTheCurrentPeriod)
{
    Budget view;
    view.OnInitialUpdate();
    // No criterion marks the "C": Close keeps it.
    EXPECT_EQ(view.GetDlgItemText(CBaseView::IDC_CLOSE), u"&Close"_s);
    EXPECT_EQ(Items(view, Budget::IDC_BUDGET_YEAR), (QStringList{u"FY23"_s, u"FY24"_s}));
    // 15 March 2024 lies in FY24 and in its third period, hence these two preselections.
    EXPECT_EQ(view.Item<QComboBox>(Budget::IDC_BUDGET_YEAR)->currentText(), u"FY24"_s);
    EXPECT_EQ(Items(view, Budget::IDC_UP_TO_PERIOD), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(view.Item<QComboBox>(Budget::IDC_UP_TO_PERIOD)->currentText(), u"3"_s);
    EXPECT_EQ(Items(view, Budget::IDC_BUDGET_HOLDER), (QStringList{kAllChoice, u"HR"_s, u"IT"_s, u"O'Neil"_s}));
    EXPECT_EQ(Items(view, Budget::IDC_BUDGET_TYPE), (QStringList{kAllChoice, u"Courses"_s, u"Travel"_s}));

    // A type limits the holders to its own and keeps the holder chosen while it is offered.
    Choose(view, Budget::IDC_BUDGET_HOLDER, u"HR"_s);
    // Travel is budgeted for HR alone in FY24, so IT and O'Neil drop out, while HR is still
    // offered and stays chosen.
    Choose(view, Budget::IDC_BUDGET_TYPE, u"Travel"_s);
    EXPECT_EQ(Items(view, Budget::IDC_BUDGET_HOLDER), (QStringList{kAllChoice, u"HR"_s}));
    EXPECT_EQ(view.Item<QComboBox>(Budget::IDC_BUDGET_HOLDER)->currentText(), u"HR"_s);
    // A holder limits the types, keeping the type chosen while it is offered, else "<<ALL>>".
    Choose(view, Budget::IDC_BUDGET_HOLDER, kAllChoice);
    EXPECT_EQ(Items(view, Budget::IDC_BUDGET_TYPE), (QStringList{kAllChoice, u"Courses"_s, u"Travel"_s}));
    EXPECT_EQ(view.Item<QComboBox>(Budget::IDC_BUDGET_TYPE)->currentText(), u"Travel"_s);
    // Takes the chosen type away while the form is open. The types are read again when a holder is
    // chosen, so Travel disappears and the choice falls back.
    Exec(u"DELETE FROM [Period_TrainingBudget] WHERE [BudgetHolder] = 'HR' AND [BudgetType] = 'Travel'"_s);
    Choose(view, Budget::IDC_BUDGET_HOLDER, u"HR"_s);
    EXPECT_EQ(Items(view, Budget::IDC_BUDGET_TYPE), (QStringList{kAllChoice, u"Courses"_s}));
    EXPECT_EQ(view.Item<QComboBox>(Budget::IDC_BUDGET_TYPE)->currentText(), kAllChoice);

    // Another year: its last period, every holder and type.
    Choose(view, Budget::IDC_BUDGET_YEAR, u"FY23"_s);
    // Today lies in no period of FY23, so there is no current one to preselect.
    EXPECT_EQ(Items(view, Budget::IDC_UP_TO_PERIOD), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(view.Item<QComboBox>(Budget::IDC_UP_TO_PERIOD)->currentText(), u"2"_s);
    EXPECT_EQ(Items(view, Budget::IDC_BUDGET_HOLDER), (QStringList{kAllChoice, u"HR"_s}));
}

// A row holds period, start date, cost, budget, variance and the running total of the variances.
// The variance is budget less cost, so overspending is negative, and the running total starts
// again with each budget.
TEST_P(TrainingBudgetReportTest, BudgetReportSetsEachPeriodsCostsAgainstItsBudget)
{
    // The page count defaults to 1, so only the cases that ask for page breaks state it.
    struct Case {
        const char* name;
        std::function<void(Budget&)> form;
        QStringList rows, totals, echoes;
        int pages = 1;
    };
    // January gives 100 - 155.50 = -55.50; February's 30.00 brings the total to -25.50, and March,
    // without costs, adds its full 100 to reach 74.50.
    const QStringList hrCourses{u"~1|01/01/2024|~155.50|~100.00|~-55.50|~-55.50|"_s,
                                u"~2|01/02/2024|~70.00|~100.00|~30.00|~-25.50|"_s,
                                u"~3|01/03/2024|~0.00|~100.00|~100.00|~74.50|"_s};
    // March is 7 + 1000, the second cost lying after today: the report runs to the end of the
    // period. Its -957.00 turns the running 100.00 into -857.00.
    const QStringList hrTravel{u"~1|01/01/2024|~0.00|~50.00|~50.00|~50.00|"_s, u"~2|01/02/2024|~0.00|~50.00|~50.00|~100.00|"_s,
                               u"~3|01/03/2024|~1,007.00|~50.00|~-957.00|~-857.00|"_s};
    // Period 2 has no row: no budget, and period 3 keeps its own amount.
    const QStringList itCourses{u"~1|01/01/2024|~0.00|~200.00|~200.00|~200.00|"_s, u"~2|01/02/2024|~0.00|~0.00|~0.00|~200.00|"_s,
                                u"~3|01/03/2024|~75.00|~200.00|~125.00|~325.00|"_s};
    const QStringList oNeil{u"~1|01/01/2024|~0.00|~10.00|~10.00|~10.00|"_s, u"~2|01/02/2024|~0.00|~10.00|~10.00|~20.00|"_s,
                            u"~3|01/03/2024|~5.00|~10.00|~5.00|~25.00|"_s};
    // Shared by the cases that leave year, period, holder and type as the form opens.
    const QStringList fy24 = BudgetCriteria(kAllChoice, kAllChoice, u"FY24"_s, 3, u"01/01/2024"_s, u"31/03/2024"_s);
    // A total with < closes a budget and one with > a holder: HR's 225.50 + 1,007.00 = 1,232.50.
    // With all types chosen, a holder with a single budget still gets both lines; with one type
    // chosen the holder total is left out. A heading is likewise printed just for a holder or type
    // that the criteria leave open.
    const std::vector<Case> cases = {
        {"as the form opens: every budget of the current year",
         nullptr,
         hrCourses + hrTravel + itCourses + oNeil,
         {u"||<225.50|<300.00|<74.50||"_s, u"||<1,007.00|<150.00|<-857.00||"_s, u"||>1,232.50|>450.00|>-782.50||"_s,
          u"||<75.00|<400.00|<325.00||"_s, u"||>75.00|>400.00|>325.00||"_s, u"||<5.00|<30.00|<25.00||"_s,
          u"||>5.00|>30.00|>25.00||"_s},
         fy24
             + QStringList{u"Budget Holder: HR"_s, u"Budget Type: Courses"_s, u"Budget Type: Travel"_s, u"Budget Holder: IT"_s,
                           u"Budget Type: Courses"_s, u"Budget Holder: O'Neil"_s, u"Budget Type: Courses"_s}},
        {"up to period 1: the total variance is the variance",
         [](Budget& v) { Choose(v, Budget::IDC_UP_TO_PERIOD, u"1"_s); },
         {hrCourses[0], hrTravel[0], itCourses[0], oNeil[0]},
         {u"||<155.50|<100.00|<-55.50||"_s, u"||<0.00|<50.00|<50.00||"_s, u"||>155.50|>150.00|>-5.50||"_s,
          u"||<0.00|<200.00|<200.00||"_s, u"||>0.00|>200.00|>200.00||"_s, u"||<0.00|<10.00|<10.00||"_s,
          u"||>0.00|>10.00|>10.00||"_s},
         BudgetCriteria(kAllChoice, kAllChoice, u"FY24"_s, 1, u"01/01/2024"_s, u"31/01/2024"_s)
             + QStringList{u"Budget Holder: HR"_s, u"Budget Type: Courses"_s, u"Budget Type: Travel"_s, u"Budget Holder: IT"_s,
                           u"Budget Type: Courses"_s, u"Budget Holder: O'Neil"_s, u"Budget Type: Courses"_s}},
        {"one holder: type headings and one holder total",
         [](Budget& v) { Choose(v, Budget::IDC_BUDGET_HOLDER, u"HR"_s); },
         hrCourses + hrTravel,
         {u"||<225.50|<300.00|<74.50||"_s, u"||<1,007.00|<150.00|<-857.00||"_s, u"||>1,232.50|>450.00|>-782.50||"_s},
         BudgetCriteria(u"HR"_s, kAllChoice, u"FY24"_s, 3, u"01/01/2024"_s, u"31/03/2024"_s)
             + QStringList{u"Budget Type: Courses"_s, u"Budget Type: Travel"_s}},
        {"one type: holder headings and sub-totals only",
         [](Budget& v) { Choose(v, Budget::IDC_BUDGET_TYPE, u"Travel"_s); },
         hrTravel,
         {u"||<1,007.00|<150.00|<-857.00||"_s},
         BudgetCriteria(kAllChoice, u"Travel"_s, u"FY24"_s, 3, u"01/01/2024"_s, u"31/03/2024"_s)
             + QStringList{u"Budget Holder: HR"_s}},
        // A quote in a chosen holder is a value like any other.
        {"a holder with a quote",
         [](Budget& v) { Choose(v, Budget::IDC_BUDGET_HOLDER, u"O'Neil"_s), Choose(v, Budget::IDC_BUDGET_TYPE, u"Courses"_s); },
         oNeil,
         {u"||<5.00|<30.00|<25.00||"_s},
         BudgetCriteria(u"O'Neil"_s, u"Courses"_s, u"FY24"_s, 3, u"01/01/2024"_s, u"31/03/2024"_s)},
        {"the type box: a page for each budget",
         [](Budget& v) { v.CheckDlgButton(Budget::IDC_BREAK_TYPE, 1); },
         hrCourses + hrTravel + itCourses + oNeil,
         {u"||<225.50|<300.00|<74.50||"_s, u"||<1,007.00|<150.00|<-857.00||"_s, u"||>1,232.50|>450.00|>-782.50||"_s,
          u"||<75.00|<400.00|<325.00||"_s, u"||>75.00|>400.00|>325.00||"_s, u"||<5.00|<30.00|<25.00||"_s,
          u"||>5.00|>30.00|>25.00||"_s},
         fy24
             + QStringList{u"Budget Holder: HR"_s, u"Budget Type: Courses"_s, u"Budget Type: Travel"_s, u"Budget Holder: IT"_s,
                           u"Budget Type: Courses"_s, u"Budget Holder: O'Neil"_s, u"Budget Type: Courses"_s},
         4},
        {"the holder box: a page for each holder",
         [](Budget& v) { v.CheckDlgButton(Budget::IDC_BREAK_HOLDER, 1); },
         hrCourses + hrTravel + itCourses + oNeil,
         {u"||<225.50|<300.00|<74.50||"_s, u"||<1,007.00|<150.00|<-857.00||"_s, u"||>1,232.50|>450.00|>-782.50||"_s,
          u"||<75.00|<400.00|<325.00||"_s, u"||>75.00|>400.00|>325.00||"_s, u"||<5.00|<30.00|<25.00||"_s,
          u"||>5.00|>30.00|>25.00||"_s},
         fy24
             + QStringList{u"Budget Holder: HR"_s, u"Budget Type: Courses"_s, u"Budget Type: Travel"_s, u"Budget Holder: IT"_s,
                           u"Budget Type: Courses"_s, u"Budget Holder: O'Neil"_s, u"Budget Type: Courses"_s},
         3},
        // Half-year periods: the 2023 cost falls in the second.
        {"another year",
         [](Budget& v) { Choose(v, Budget::IDC_BUDGET_YEAR, u"FY23"_s); },
         {u"~1|01/01/2023|~10.00|~10.00|~0.00|~0.00|"_s, u"~2|01/07/2023|~999.00|~10.00|~-989.00|~-989.00|"_s},
         {u"||<1,009.00|<20.00|<-989.00||"_s, u"||>1,009.00|>20.00|>-989.00||"_s},
         BudgetCriteria(kAllChoice, kAllChoice, u"FY23"_s, 2, u"01/01/2023"_s, u"31/12/2023"_s)
             + QStringList{u"Budget Holder: HR"_s, u"Budget Type: Courses"_s}},
    };
    for (const Case& c : cases) {
        Budget view;
        view.OnInitialUpdate();
        if (c.form)
            c.form(view);
        // The page is high enough for the longest case, so the page count comes from the two break
        // boxes alone: four budgets or three holders.
        ASSERT_TRUE(Preview(view, 100000)) << c.name;
        EXPECT_EQ(Lines(view), c.rows) << c.name;
        EXPECT_EQ(Lines(view, u"#O#"_s), c.totals) << c.name;
        EXPECT_EQ(Lines(view, u"#E#"_s), c.echoes) << c.name;
        EXPECT_EQ(view.m_nMaxPage, c.pages) << c.name;
    }
}

// HR's first row reaches 3302 + 720 = 4022 and still fits. The second would need 3302 + 144 + 720
// = 4166, which is over 4100.
TEST_P(TrainingBudgetReportTest, BudgetPagesOpenWithTheCaptionsInsideABudgetAndTheTitleElsewhere)
{
    // Heights: normal 144, title 335, criteria 239, totals 224, four footer lines 576. The
    // first page's header counts 2392; HR's headings and captions bring it to 3302 and its
    // second row no longer fits 4100: page 2 opens inside the budget with the captions
    // (1102). IT's holder heading starts page 3 and O'Neil's captions page 4, each under the
    // title alone (814).
    Budget view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view, 4100));
    const QStringList pages = view.GetReportText().split(u"\f\n"_s);
    ASSERT_EQ(pages.size(), 4) << view.GetReportText().toStdString();
    EXPECT_EQ(view.m_nMaxPage, 4);
    // Ends with one empty line. A page that opens inside a budget has a second one before its
    // captions; pages 3 and 4 go on at once.
    const QString title = u"#T#Kestro 100% Test Ltd\n#T#Training Budget Report\n\n"_s;
    EXPECT_TRUE(pages[1].startsWith(title + u"\n#C#Period  "_s)) << pages[1].toStdString();
    // Each caption is filled up to 26 characters before its comma: "Period" with 20 blanks, "Start
    // Date" with 16.
    EXPECT_TRUE(pages[1].contains(u"#C#Period"_s + QString(20, u' ') + u",Start Date"_s + QString(16, u' ') + u','))
        << pages[1].toStdString();
    EXPECT_TRUE(pages[1].section(u'\n', 5, 5).startsWith(u"#L#~2|"_s)) << pages[1].toStdString();
    EXPECT_TRUE(pages[2].startsWith(title + u"#E#Budget Holder: IT\n"_s)) << pages[2].toStdString();
    // No heading stands above the captions here, because O'Neil's were already printed on page 3.
    EXPECT_TRUE(pages[3].startsWith(title + u"#C#Period"_s)) << pages[3].toStdString();
}

// Two kinds of empty report: a chosen holder without budgets still prints the criteria, while a
// form without a year gives no text at all. Preview succeeds in both.
TEST_P(TrainingBudgetReportTest, BudgetReportWithoutAYearOrWithoutBudgetsHasNoRows)
{
    {
        Budget view;
        view.OnInitialUpdate();
        Choose(view, Budget::IDC_BUDGET_HOLDER, u"IT"_s);
        // The rows are deleted after IT is chosen, since a holder without budgets would not be
        // offered in the list.
        Exec(u"DELETE FROM [Period_TrainingBudget] WHERE [BudgetHolder] = 'IT'"_s);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view), QStringList{});
        // Just the six criteria lines: without rows no type heading follows them.
        EXPECT_EQ(Lines(view, u"#E#"_s), BudgetCriteria(u"IT"_s, kAllChoice, u"FY24"_s, 3, u"01/01/2024"_s, u"31/03/2024"_s));
    }
    // ValidBudgetYear still holds both years, but the form offers only years that have budgets.
    Exec(u"DELETE FROM [Period_TrainingBudget]"_s);
    Budget view;
    view.OnInitialUpdate();
    EXPECT_EQ(Items(view, Budget::IDC_BUDGET_YEAR), QStringList{});
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(view.GetReportText(), QString());
}

// A TEST_P suite runs only once it is instantiated, and each fixture class is a suite of its own,
// so the derived fixture needs a separate line.
KESTRO_ALL_BACKENDS(TrainingCostReportsTest);
KESTRO_ALL_BACKENDS(TrainingBudgetReportTest);
