// The eight charts on a small database: what each counts (values and labels, as the chart
// is given them and as it draws them), the rules their options build, the user's access,
// and a chart printed to PDF and drawn to a picture.
#include "reports/ChartRules.h"
#include "reports/Charts.h"

#include "framework/CommandTable.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/GraphWindow.h"
#include "reportengine/tests/PdfText.h"
#include "testsupport/reports/ReportsTest.h"

#include "framework/AppControls.h"

#include <QChart>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

// ---- the rules ------------------------------------------------------------------------------

TEST(ChartRulesTest, EthnicConditionFromTheChecks)
{
    // One set of check-list entries (name, checked) with the SQL and the bound values expected
    // from it.
    struct Case {
        const char* name;
        std::vector<std::pair<QString, bool>> entries;
        QString expression;
        QVariantList values;
    };
    const QString blank = kBlankChoice;
    const Case cases[] = {
        {"the defaults: all checked but <<BLANK>> and British",
         {{blank, false}, {u"British"_qs, false}, {u"Irish"_qs, true}, {u"Welsh"_qs, true}},
         u"([Employee].[Ethnic] IN (?, '') OR [Employee].[Ethnic] IS NULL)"_qs,
         {u"British"_qs}},
        {"nothing checked: every code is non-ethnic",
         {{blank, false}, {u"British"_qs, false}, {u"Irish"_qs, false}},
         u"([Employee].[Ethnic] IN (?, ?, '') OR [Employee].[Ethnic] IS NULL)"_qs,
         {u"British"_qs, u"Irish"_qs}},
        {"<<BLANK>> checked: the checked codes and the blank ones are ethnic",
         {{blank, true}, {u"British"_qs, false}, {u"Irish"_qs, true}},
         u"NOT ([Employee].[Ethnic] IN (?, '') OR [Employee].[Ethnic] IS NULL)"_qs,
         {u"Irish"_qs}},
        {"only <<BLANK>>, unchecked", {{blank, false}}, u"([Employee].[Ethnic] IN ('') OR [Employee].[Ethnic] IS NULL)"_qs, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The condition is true for the non-ethnic codes in both of its forms. With <<BLANK>>
        // unchecked it lists the unchecked codes; with <<BLANK>> checked it lists the checked ones
        // under NOT. Irish and <<BLANK>> checked thus gives NOT (Irish, '' or NULL), which is true
        // for British. The IS NULL part is needed because NULL IN (...) is neither true nor false
        // in SQL, and NOT would not change that.
        const CChartCondition condition = EthnicCondition(c.entries);
        EXPECT_EQ(condition.expression, c.expression);
        // The values are bound by position, so their count and order must match the question marks
        // in the expression; '' is written into the SQL and takes no value.
        EXPECT_EQ(condition.values, c.values);
    }
}

TEST(ChartRulesTest, CountsAreReadByTheirConditionNotByTheirPlace)
{
    // A row is the condition's value, the count, and the code it is grouped by. The code stays
    // empty here because these rows are for the whole company.
    struct Case {
        const char* name;
        std::vector<CConditionRow> rows;
        long first;
        long second;
    };
    const Case cases[] = {
        {"no rows", {}, 0, 0},
        {"true then false", {{1, 3, {}}, {0, 2, {}}}, 3, 2},
        {"false then true (SQLite orders FALSE first)", {{0, 2, {}}, {-1, 3, {}}}, 3, 2},
        {"only true", {{1, 4, {}}}, 4, 0},
        {"only false", {{0, 4, {}}}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A condition other than 0 counts as true, so a row with -1 adds to the first value just
        // as a row with 1 does. `any` tells "no rows" apart from rows whose counts are zero.
        const CTwoValues values = SumByCondition(c.rows);
        EXPECT_EQ(values.first, c.first);
        EXPECT_EQ(values.second, c.second);
        EXPECT_EQ(values.any, !c.rows.empty());
    }
    // By code: the blank code first as "<<BLANK>>", a code with only false rows has 0 first.
    const std::vector<CLevelPoint> points =
        LevelPoints({{0, 1, {}}, {1, 2, {}}, {1, 1, u"D1"_qs}, {0, 1, u"D1"_qs}, {0, 5, u"D2"_qs}});
    // An ASSERT, because the lines below index the points and would read past the end of a shorter
    // list.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].code, kBlankChoice);
    // The two rows without a code, false 1 and then true 2, become one point (2, 1): the first
    // value is the true count although the false row came first.
    EXPECT_EQ(std::make_pair(points[0].first, points[0].second), std::make_pair(2L, 1L));
    EXPECT_EQ(std::make_pair(points[1].first, points[1].second), std::make_pair(1L, 1L));
    EXPECT_EQ(points[2].code, u"D2"_qs);
    EXPECT_EQ(std::make_pair(points[2].first, points[2].second), std::make_pair(0L, 5L));
}

TEST(ChartRulesTest, MixSharesAndAgeBands)
{
    // The share is the point's count over the base, with two decimals: 1 of 3 is 33.33, 2 of 3 is
    // 66.67.
    EXPECT_EQ(MixLegend({u"A"_qs, 1}, 3), u"A: 33.33%"_qs);
    EXPECT_EQ(MixLegend({u"B"_qs, 2}, 3), u"B: 66.67%"_qs);
    EXPECT_EQ(MixLegend({u"C"_qs, 0}, 0), u"C: 0.00%"_qs); // a zero base never divides
    // A null name comes out as the <<BLANK>> choice, the same text the option lists use. The
    // single-row call below shows that no blank point is added when the rows have none.
    const std::vector<CMixPoint> points = MixPoints({{QString(), 1}, {u"British"_qs, 2}, {u"Irish"_qs, 1}});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].name, kBlankChoice);
    EXPECT_TRUE(MixPoints({{u"Irish"_qs, 1}})[0].name == u"Irish"_qs);

    // Going back whole years from 29 February lands on 28 February in a year without that day
    // (2023) and stays on the 29th in a leap year (2020). The age bands depend on such dates, so a
    // birthday must not slip by a day.
    struct YearsCase {
        QDate from;
        int years;
        QDate back;
    };
    const YearsCase years[] = {
        {QDate(2024, 2, 29), 1, QDate(2023, 2, 28)},
        {QDate(2024, 2, 29), 4, QDate(2020, 2, 29)},
        {QDate(2024, 3, 15), 25, QDate(1999, 3, 15)},
        {QDate(2024, 3, 15), 0, QDate(2024, 3, 15)},
    };
    for (const YearsCase& c : years)
        EXPECT_EQ(YearsBack(c.from, c.years), c.back) << c.from.toString().toStdString() << " - " << c.years;

    // Cut-offs give two more bands than their number: one for no date of birth, one below the
    // first, one between each pair of neighbours and one above the last. Three cut-offs make five
    // labels here; the dialog's five defaults make seven.
    QStringList labels;
    for (const CAgeBand& band : AgeBands({5, 25, 35}, QDate(2024, 3, 15), CReportSql()))
        labels << band.label;
    EXPECT_EQ(labels, (QStringList{u"<<BLANK>>"_qs, u"< 5"_qs, u"5 - 25"_qs, u"25 - 35"_qs, u"> 35"_qs}));
}

// ---- the charts on a database ------------------------------------------------------------

class ChartsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        // The base class sets up the database that the inserts below write to, so it runs first. A
        // skip or fatal failure in it ends only its own SetUp, hence the check before anything is
        // inserted.
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Fixes the date the option dialogs start from, so that ages and the employees in post do
        // not change with the calendar. The day is also employee 1's 25th birthday, which tests
        // the edge of the 25 band.
        CChartOptionsDlg::SetToday(QDate(2024, 3, 15));
        AddDeptsAndLeeds(u"Works"_qs);
        Exec(u"INSERT INTO [v-ethnic] ([keyfield]) VALUES ('British')"_qs);
        Exec(u"INSERT INTO [v-ethnic] ([keyfield]) VALUES ('Irish')"_qs);
        // id, male, disabled, ethnic, dept, date of birth, employed, left on, security level
        Add(1, true, false, u"British"_qs, u"D1"_qs, u"1999-03-15"_qs, u"2020-01-01"_qs); // 25 today
        // Aged 43 on the report date, because the June birthday has not come round yet in March
        // 2024; falls in the 35 - 45 band.
        Add(2, false, true, u"Irish"_qs, u"D1"_qs, u"1980-06-01"_qs, u"2010-01-01"_qs);
        // No ethnic code, department or date of birth: this employee is the <<BLANK>> point of the
        // ethnic mix, the department level and the age profile.
        Add(3, false, false, QString(), QString(), QString(), u"2015-01-01"_qs);
        Add(4, true, true, u"Irish"_qs, u"D2"_qs, u"1950-01-01"_qs, u"2000-01-01"_qs);
        Add(5, true, false, u"British"_qs, u"D1"_qs, u"1990-01-01"_qs, u"2000-01-01"_qs, u"2023-01-01"_qs); // left
        Add(6, true, false, u"British"_qs, u"D1"_qs, u"1990-01-01"_qs, u"2025-01-01"_qs);                   // not yet
        // An empty ethnic code where employee 3 has a null one; the charts count both as blank.
        // Those in post on 15/03/2024 are 1, 2, 3, 4 and 7, and the expected counts below rest on
        // them: males 1, 4 and 7, disabled 2 and 4, Irish 2 and 4. A change to one of these rows
        // changes the expected numbers in several tests.
        Add(7, true, false, u""_qs, u"D2"_qs, u"2000-01-01"_qs, u"2019-01-01"_qs, QString(), 5);
    }
    void TearDown() override
    {
        // The date is static and would outlive this test, so the null date is put back for
        // whatever runs next.
        CChartOptionsDlg::SetToday(QDate());
        ReportsTest::TearDown();
    }
    // Adds one employee at location L1. The [left] flag is derived from the leaving date, so the
    // two columns cannot disagree.
    void Add(long id, bool male, bool disabled, const QString& ethnic, const QString& dept, const QString& dob,
             const QString& employed, const QString& left = QString(), int secLevel = 0)
    {
        // Ten question marks for ten values, in the order of the columns; the surname and the
        // location are literals and take no value.
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [sex], [disabled], [ethnic], [DeptCode], [LocCode], [dob], "
             u"[dateemploy], "
             "[left], [dateleft], [SecLevel]) VALUES (?, 'X', ?, ?, ?, ?, 'L1', ?, ?, ?, ?, ?)"_qs,
             {qlonglong(id), male, disabled, OrNull(ethnic), OrNull(dept), OrNull(dob), employed, !left.isEmpty(), OrNull(left),
              secLevel});
    }

    // Confirms the chart's options dialog as a user would: `fill` sets its controls, then OK.
    template <typename Dlg>
    void Confirm(const std::function<void(CChartOptionsDlg&)>& fill = {})
    {
        // The script is queued before DoModal, which does not return until the dialog has ended.
        // OK is clicked after `fill` returns, even when an ASSERT inside `fill` made it return
        // early.
        CModalDriver::Push([fill](CDialog& dialog) {
            if (fill)
                fill(static_cast<CChartOptionsDlg&>(dialog));
            dialog.Click(IDOK);
        });
        ASSERT_EQ(ChartOptions<Dlg>().DoModal(), IDOK);
    }
    template <typename View>
    std::unique_ptr<View> Open(const QString& title)
    {
        // The view is given no options: it takes those last confirmed in its own chart's dialog,
        // so Confirm with the matching dialog type must come before Open. The title set here
        // becomes the second line of the graph's title.
        auto view = std::make_unique<View>();
        view->SetDocumentTitle(title);
        view->resize(820, 560);
        view->show();
        view->OnInitialUpdate();
        return view;
    }

    // What the chart was given: its values (set 0 first) and its legend and point labels.
    struct Described {
        // Indexed by set, then by point. The company charts are one set of two points; the level
        // charts are two sets with a point for each code.
        std::vector<std::vector<double>> data;
        QStringList legends;
        QStringList labels;
    };
    // Reads back from the graph control itself what the view has put into it, so the tests compare
    // what was really handed over and not the query's result.
    static Described Describe(CGraphCtrl& graph)
    {
        Described d;
        for (int set = 0; set < graph.NumSets; ++set) {
            d.data.emplace_back();
            for (int point = 0; point < graph.NumPoints; ++point)
                d.data.back().push_back(GraphGetDouble(graph.GetHandle(), EGraphProp::GraphData, set, point));
        }
        // Legends and labels have counts of their own, not tied to the points: a level chart has a
        // legend for each set and a label for each point, while the ethnic mix has both for each
        // point.
        for (int i = 0; i < graph.LegendText.GetCount(); ++i)
            d.legends << GraphGetText(graph.GetHandle(), EGraphProp::LegendText, i);
        for (int i = 0; i < graph.LabelText.GetCount(); ++i)
            d.labels << GraphGetText(graph.GetHandle(), EGraphProp::LabelText, i);
        return d;
    }
};

TEST_P(ChartsTest, CompanyChartsCountTheTwoValuesOfTheEmployeesInPost)
{
    Confirm<CChartGenderMixDlg>();
    auto gender = Open<CChartGenderMixView>(u"Gender Mix Chart"_qs);
    Described d = Describe(gender->m_Graph);
    // One set, two points: males 1, 4 and 7, females 2 and 3. Employees 5 (left in 2023) and 6
    // (starts in 2025) are both male and would make it 5 if they were counted.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{3, 2}}));
    EXPECT_EQ(d.legends, (QStringList{u"Males: 3"_qs, u"Females: 2"_qs}));
    // The company name holds a percent sign, which must reach the title unchanged.
    EXPECT_EQ(QString(gender->m_Graph.GraphTitle), u"Kestro 100% Test Ltd\nGender Mix Chart"_qs);
    EXPECT_EQ(QString(gender->m_Graph.BottomTitle), u"Department: <<ALL>>\nLocation: <<ALL>>\nReport Date: 15/03/2024"_qs);
    // As drawn: a pie of the two values, named by the legend.
    auto* pie = qobject_cast<QPieSeries*>(gender->m_Graph.GetHandle()->Chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    EXPECT_EQ(pie->slices()[1]->label(), u"Females: 2"_qs);
    EXPECT_DOUBLE_EQ(pie->slices()[1]->value(), 2.0);

    // One department chosen: its code and description under the chart.
    Confirm<CChartDisabledDlg>(
        [](CChartOptionsDlg& dlg) { dlg.Item<QComboBox>(CChartOptionsDlg::IDC_DEPT)->setCurrentText(u"D1"_qs); });
    auto disabled = Open<CChartDisabledView>(u"Disabled Representation Chart"_qs);
    d = Describe(disabled->m_Graph);
    // In post in D1 are employee 1, not disabled, and employee 2, disabled.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{1, 1}}));
    EXPECT_EQ(d.legends, (QStringList{u"Disabled Employees: 1"_qs, u"Employees Not Disabled: 1"_qs}));
    EXPECT_EQ(QString(disabled->m_Graph.BottomTitle), u"Department: D1 - Sales\nLocation: <<ALL>>\nReport Date: 15/03/2024"_qs);

    // The default checks: British, blank and missing codes are non-ethnic.
    Confirm<CChartEthnicDlg>();
    auto ethnic = Open<CChartEthnicView>(u"Ethnic Representation Chart"_qs);
    d = Describe(ethnic->m_Graph);
    // The first value is the non-ethnic one: employee 1 is British, 3 and 7 have a blank code.
    // Employees 2 and 4 are Irish.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{3, 2}}));
    EXPECT_EQ(d.legends, (QStringList{u"Non-ethnic Employees: 3"_qs, u"Ethnic Employees: 2"_qs}));

    // Nobody in post on the report date: two zeros.
    Confirm<CChartGenderMixDlg>(
        [](CChartOptionsDlg& dlg) { dlg.SetDlgItemText(CChartOptionsDlg::IDC_REPORT_DATE, u"01/01/1990"_qs); });
    auto none = Open<CChartGenderMixView>(u"Gender Mix Chart"_qs);
    d = Describe(none->m_Graph);
    // The earliest start date in the data is 2000-01-01, so nobody is in post in 1990. The chart
    // still has its two points, so the legend can say 0.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{0, 0}}));
    EXPECT_EQ(d.legends, (QStringList{u"Males: 0"_qs, u"Females: 0"_qs}));
}

TEST_P(ChartsTest, LevelChartsCountEachDepartmentAndLegendTheCompanyTotals)
{
    Confirm<CChartGenderMixDeptLocDlg>(
        [](CChartOptionsDlg& dlg) { dlg.Item<QRadioButton>(CChartOptionsDlg::IDC_LEVEL_DEPT)->setChecked(true); });
    auto gender = Open<CChartGenderMixDeptLocView>(u"Gender Mix by Dept/Loc Chart"_qs);
    Described d = Describe(gender->m_Graph);
    EXPECT_EQ(d.labels, (QStringList{u"<<BLANK>>"_qs, u"D1"_qs, u"D2"_qs}));
    // Set 0 is the males and set 1 the females, each across <<BLANK>>, D1 and D2. Employee 3 is
    // the one female without a department; D2 has the males 4 and 7 and a zero for females.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{0, 1, 2}, {1, 1, 0}}));
    // The legend names the sets, with totals over all the points: 0 + 1 + 2 males and 1 + 1 + 0
    // females.
    EXPECT_EQ(d.legends, (QStringList{u"Males: 3"_qs, u"Females: 2"_qs}));
    EXPECT_EQ(QString(gender->m_Graph.BottomTitle), u"Report Date: 15/03/2024\nDepartment Level\n"_qs);

    Confirm<CChartEthnicDeptLocDlg>(
        [](CChartOptionsDlg& dlg) { dlg.Item<QRadioButton>(CChartOptionsDlg::IDC_LEVEL_LOC)->setChecked(true); });
    auto ethnic = Open<CChartEthnicDeptLocView>(u"Ethnic Representation by Dept/Loc Chart"_qs);
    d = Describe(ethnic->m_Graph);
    EXPECT_EQ(d.labels, (QStringList{u"L1"_qs}));
    // Every employee is at L1, so each set has a single point with the company's total: non-ethnic
    // 3, ethnic 2.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{3}, {2}}));

    // The company level: one point of each value.
    Confirm<CChartDisabledDeptLocDlg>();
    auto disabled = Open<CChartDisabledDeptLocView>(u"Disabled Representation by Dept/Loc Chart"_qs);
    d = Describe(disabled->m_Graph);
    // The dialog is confirmed untouched, so the company level is its default. The numbers are
    // those of a company chart, but as two sets of one point and not one set of two.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{2}, {3}}));
    EXPECT_EQ(d.legends, (QStringList{u"Disabled Employees: 2"_qs, u"Employees Not Disabled: 3"_qs}));

    // Nobody in post at department level: the company level with zeros.
    Confirm<CChartGenderMixDeptLocDlg>([](CChartOptionsDlg& dlg) {
        dlg.Item<QRadioButton>(CChartOptionsDlg::IDC_LEVEL_DEPT)->setChecked(true);
        dlg.SetDlgItemText(CChartOptionsDlg::IDC_REPORT_DATE, u"01/01/1990"_qs);
    });
    auto none = Open<CChartGenderMixDeptLocView>(u"Gender Mix by Dept/Loc Chart"_qs);
    d = Describe(none->m_Graph);
    // With no codes to show there would be no points at all, so one zero point is given for each
    // set.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{0}, {0}}));
    EXPECT_EQ(d.legends, (QStringList{u"Males: 0"_qs, u"Females: 0"_qs}));
}

TEST_P(ChartsTest, EthnicMixAndAgeProfile)
{
    Confirm<CChartEthnicMixDlg>();
    auto mix = Open<CChartEthnicMixView>(u"Ethnic Mix Chart"_qs);
    Described d = Describe(mix->m_Graph);
    EXPECT_EQ(d.labels, (QStringList{u"<<BLANK>>"_qs, u"British"_qs, u"Irish"_qs}));
    // Employees 3 and 7 are blank, 1 is British, 2 and 4 are Irish. The legend's shares are of
    // these five: 2 of 5 is 40.00%.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{2, 1, 2}}));
    EXPECT_EQ(d.legends, (QStringList{u"<<BLANK>>: 40.00%"_qs, u"British: 20.00%"_qs, u"Irish: 40.00%"_qs}));
    const CNamedBars* bars = mix->m_Graph.GetHandle()->NamedBars();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->names.value(1), u"British: 20.00%"_qs);

    // Nobody in post: no points, no legend, no division.
    Confirm<CChartEthnicMixDlg>(
        [](CChartOptionsDlg& dlg) { dlg.SetDlgItemText(CChartOptionsDlg::IDC_REPORT_DATE, u"01/01/1990"_qs); });
    auto empty = Open<CChartEthnicMixView>(u"Ethnic Mix Chart"_qs);
    // Unlike the gender chart's two zeros, this chart takes its points from the codes found, so
    // with nobody in post it has none.
    EXPECT_EQ(long(empty->m_Graph.NumPoints), 0);
    EXPECT_EQ(empty->m_Graph.LegendText.GetCount(), 0);

    // The default cut-offs; the employee whose 25th birthday is today is 25, and a date of
    // birth stored as 1899-12-30 is no date of birth (not over 65).
    Add(8, true, false, u"Irish"_qs, u"D2"_qs, u"1899-12-30"_qs, u"2019-01-01"_qs);
    // Employee 8 was added after the ethnic mix was checked; being Irish and in post, he would
    // have made it 3 of 6 there.
    Confirm<CChartAgeDlg>([](CChartOptionsDlg& dlg) {
        // The dialog's own caption names the age typed; it has no captions of its own besides.
        QStringList captions;
        // A label with a buddy is the caption of a control, so other texts in the dialog are
        // passed over.
        for (const QLabel* label : dlg.findChildren<QLabel*>())
            if (label->buddy())
                captions << label->text();
        EXPECT_EQ(captions, (QStringList{u"&Report Date:"_qs, u"&Department:"_qs, u"&Location:"_qs, u"Age Cut-off Points:"_qs}));
        const QLabel* ages = nullptr;
        for (const QLabel* label : dlg.findChildren<QLabel*>())
            if (label->text() == u"Age Cut-off Points:"_qs)
                ages = label;
        // Returns from this lambda only; Confirm still clicks OK, so the dialog ends even if the
        // caption is not found.
        ASSERT_NE(ages, nullptr);
        EXPECT_EQ(ages->buddy(), dlg.GetDlgItem(CChartOptionsDlg::IDC_AGE));
    });
    auto age = Open<CChartAgeView>(u"Age Profile Chart"_qs);
    d = Describe(age->m_Graph);
    // <<BLANK>> holds employees 3 and 8, < 25 holds 7 (aged 24), 25 - 35 holds 1 (25 today), 35 -
    // 45 holds 2 (43) and > 65 holds 4 (74). A cut-off belongs to the band that starts with it,
    // and empty bands keep their zero.
    EXPECT_EQ(d.data, (std::vector<std::vector<double>>{{2, 1, 1, 1, 0, 0, 1}}));
    EXPECT_EQ(d.legends,
              (QStringList{u"<<BLANK>>: 2"_qs, u"< 25: 1"_qs, u"25 - 35: 1"_qs, u"35 - 45: 1"_qs, u"45 - 55: 0"_qs,
                           u"55 - 65: 0"_qs, u"> 65: 1"_qs}));
}

TEST_P(ChartsTest, ChartsCountOnlyTheEmployeesTheUserMaySee)
{
    // This user may see department D1 at any location, which leaves employees 1 and 2 of the five
    // in post.
    AddUser(u"RU"_qs, 0, {{u"D1"_qs, kAllChoice}});
    SignOn(u"RU"_qs);
    Confirm<CChartGenderMixDlg>();
    auto gender = Open<CChartGenderMixView>(u"Gender Mix Chart"_qs);
    EXPECT_EQ(Describe(gender->m_Graph).legends, (QStringList{u"Males: 1"_qs, u"Females: 1"_qs}));
    Confirm<CChartGenderMixDeptLocDlg>(
        [](CChartOptionsDlg& dlg) { dlg.Item<QRadioButton>(CChartOptionsDlg::IDC_LEVEL_DEPT)->setChecked(true); });
    auto level = Open<CChartGenderMixDeptLocView>(u"Gender Mix by Dept/Loc Chart"_qs);
    // Employee 3, who has no department, is left out too, so there is no <<BLANK>> point.
    EXPECT_EQ(Describe(level->m_Graph).labels, (QStringList{u"D1"_qs}));
    Confirm<CChartEthnicMixDlg>();
    auto mix = Open<CChartEthnicMixView>(u"Ethnic Mix Chart"_qs);
    // The shares are taken of the two employees the user may see, not of the five in post.
    EXPECT_EQ(Describe(mix->m_Graph).legends, (QStringList{u"British: 50.00%"_qs, u"Irish: 50.00%"_qs}));
    Confirm<CChartAgeDlg>();
    auto age = Open<CChartAgeView>(u"Age Profile Chart"_qs);
    EXPECT_EQ(Describe(age->m_Graph).data, (std::vector<std::vector<double>>{{0, 0, 1, 1, 0, 0, 0}}));
}

// Who is in post on the report date is chosen by the start dates: a profile that hides them is
// refused every chart and every report of the same counts in the program's words
// (InPostHiddenMessage), and a profile hiding another page gets them. A count of everyone not
// left instead would answer another question under the same heading.
TEST_P(ChartsTest, AProfileHidingTheStartDatesIsRefusedTheCountsOfThoseInPost)
{
    // Hiding the Leaver page is not refused, although leaving dates also decide who is in post;
    // hiding Work, where the start dates are, is.
    const struct {
        const char* hides;
        bool refused;
    } profiles[] = {{"Work", true}, {"Address", false}, {"Leaver", false}};
    for (const auto& profile : profiles) {
        // Gives each profile a user of its own: NOWORK, NOADDRESS and NOLEAVER.
        const QString initials = u"NO"_qs + QString::fromLatin1(profile.hides).toUpper();
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(profile.hides, 1); });
        SignOn(initials);
        // The refusal must be the same whatever column is counted, and also with none named,
        // because it comes from the start dates.
        for (const char* counted : {"", "sex", "disabled", "ethnic", "dob"}) {
            // Asks the rule directly, without opening a chart. The answer depends on who is signed
            // on, so SignOn comes first; an empty text means the chart may be shown.
            const QString why = InPostHiddenMessage(u"Gender Mix Chart"_qs, QString::fromLatin1(counted));
            EXPECT_EQ(why.isEmpty(), !profile.refused) << profile.hides << " " << counted;
            if (profile.refused) {
                EXPECT_EQ(why,
                          u"Your access profile hides the Work page, and the Gender Mix Chart counts employees by a value of "
                          "that page, so it cannot be shown."_qs);
            }
        }
    }
}

TEST_P(ChartsTest, OptionsDialogsCheckWhatIsTyped)
{
    // Collects the messages of both dialogs below, in the order they are shown, so it must exist
    // before the first click.
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dialog) {
        dialog.SetDlgItemText(CChartOptionsDlg::IDC_REPORT_DATE, QString());
        dialog.Click(IDOK);
        // A refused OK leaves the dialog open; the Cancel after it is needed for DoModal to
        // return.
        EXPECT_FALSE(dialog.HasEnded());
        dialog.Click(IDCANCEL);
    });
    EXPECT_EQ(ChartOptions<CChartGenderMixDlg>().DoModal(), IDCANCEL);

    CModalDriver::Push([](CDialog& dialog) {
        auto& dlg = static_cast<CChartOptionsDlg&>(dialog);
        auto* edit = dlg.Item<QLineEdit>(CChartOptionsDlg::IDC_AGE);
        dlg.Click(CChartOptionsDlg::IDC_ADD_AGE); // empty: not above zero
        edit->setText(u"35"_qs);
        dlg.Click(CChartOptionsDlg::IDC_ADD_AGE); // already there
        edit->setText(u"5"_qs);
        dlg.Click(CChartOptionsDlg::IDC_ADD_AGE);
        // 5 was added last but stands first, so the list is kept in order, and the second 35 has
        // not been added.
        EXPECT_EQ(dlg.Ages(), (QList<int>{5, 25, 35, 45, 55, 65}));
        dlg.Item<QListWidget>(CChartOptionsDlg::IDC_AGES)->selectAll();
        dlg.Click(CChartOptionsDlg::IDC_REMOVE_AGES);
        dlg.Click(IDOK); // no cut-offs
        EXPECT_FALSE(dlg.HasEnded());
        edit->setText(u"25"_qs);
        dlg.Click(CChartOptionsDlg::IDC_ADD_AGE);
        edit->setText(u"35"_qs);
        dlg.Click(CChartOptionsDlg::IDC_ADD_AGE);
        dlg.Click(IDOK);
    });
    ASSERT_EQ(ChartOptions<CChartAgeDlg>().DoModal(), IDOK);
    // One text from the first dialog and three from the second, in click order. The adds that
    // succeeded showed nothing.
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"Invalid date."_qs, u"You must specify an age cut-off point greater than zero"_qs,
                           u"This age is already in the list."_qs, u"There are no age cut-offs defined."_qs}));
    // The labels can still be read after OK has closed the dialog. They follow from the two ages
    // typed, 25 and 35, not from the defaults.
    EXPECT_EQ(ChartOptions<CChartAgeDlg>().m_arrLabels, (QStringList{u"<<BLANK>>"_qs, u"< 25"_qs, u"25 - 35"_qs, u"> 35"_qs}));

    // Each showing starts again from the defaults.
    CModalDriver::Push([](CDialog& dialog) {
        auto& dlg = static_cast<CChartOptionsDlg&>(dialog);
        EXPECT_EQ(dlg.Ages(), (QList<int>{25, 35, 45, 55, 65}));
        EXPECT_EQ(dlg.GetDlgItemText(CChartOptionsDlg::IDC_REPORT_DATE), u"15/03/2024"_qs);
        EXPECT_EQ(dlg.Item<QComboBox>(CChartOptionsDlg::IDC_DEPT)->currentText(), kAllChoice);
        CCheckListBox* list = dlg.EthnicList();
        // The age dialog has no ethnic check list, and asking for it gives null.
        EXPECT_EQ(list, nullptr);
        dialog.Click(IDCANCEL);
    });
    EXPECT_EQ(ChartOptions<CChartAgeDlg>().DoModal(), IDCANCEL);
}

TEST_P(ChartsTest, AChartPrintsOnOneLandscapePageAndDrawsToAPicture)
{
    Confirm<CChartGenderMixDlg>();
    auto gender = Open<CChartGenderMixView>(u"Gender Mix Chart"_qs);
    EXPECT_EQ(gender->OnCommandHelp(), 0x20000u + 305u);
    gender->OnFilePrintPreview();
    // The preview went through the test's host, which leaves the PDF that is read below.
    EXPECT_EQ(m_host.previews, 1);
    EXPECT_EQ(m_host.PrinterOrientation(), QPageLayout::Portrait) << "turned back after printing";
    QFile file(m_host.PdfPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The page is wider than it is high.
    const QRegularExpressionMatch box =
        QRegularExpression(u"/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"_qs).match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    // MediaBox gives the page's width and height, so a greater width means a landscape page.
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());
    const QList<QStringList> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The pieces of text on the page are joined with spaces before the search, as one phrase may
    // be split over several of them.
    const QString text = pages[0].join(u' ');
    EXPECT_TRUE(text.contains(u"Males: 3"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Gender Mix Chart"_qs)) << text.toStdString();

    // Printed on white; back on screen, the screen's background again.
    EXPECT_EQ(GraphGetLong(gender->m_Graph.GetHandle(), EGraphProp::Background, 0), 7);
    // The chart keeps covering the window as it is resized.
    gender->resize(900, 650);
    // The view is already visible, so Qt delivers the resize at once and no event loop has to run
    // before the check.
    EXPECT_EQ(gender->m_Graph.GetHandle()->geometry(), QRect(0, 0, 900, 650));

    // The picture has a size of its own, not that of the 900 x 650 window. It is saved and read
    // back so that the file is checked as well.
    const QImage picture = gender->m_Graph.GetHandle()->Picture(QSize(800, 500));
    const QString png = m_host.dir.filePath(u"chart.png"_qs);
    ASSERT_TRUE(picture.save(png));
    QImage read(png);
    ASSERT_EQ(read.size(), QSize(800, 500));
    // Looks at every fourth pixel both ways, 200 x 125 = 25000 samples, and counts those unlike
    // the corner, which is taken as background. More than 500, or 2%, shows that a chart was drawn
    // and not a blank sheet.
    int ink = 0;
    for (int y = 0; y < read.height(); y += 4)
        for (int x = 0; x < read.width(); x += 4)
            ink += read.pixel(x, y) != read.pixel(0, 0) ? 1 : 0;
    EXPECT_GT(ink, 500);
}

// "Chart Parameters" on the active chart window opens the chart's own pages; what they
// change is drawn at once.
TEST_P(ChartsTest, ChartParametersChangeTheActiveChart)
{
    Confirm<CChartAgeDlg>();
    auto age = Open<CChartAgeView>(u"Age Profile Chart"_qs);
    // The age profile starts as a pie; without this check the bars found below would not prove
    // that anything changed.
    ASSERT_NE(qobject_cast<QPieSeries*>(age->m_Graph.GetHandle()->Chart()->series().value(0)), nullptr);
    CModalDriver::Push([](CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Chart Parameters"_qs);
        dialog.Item<QComboBox>(101)->setCurrentIndex(1); // Bars
        dialog.Click(IDOK);
    });
    // The command opens its dialog modally, so the script above has to be queued first.
    EXPECT_TRUE(age->OnCmdMsg(ID_CHART_PARAMETERS));
    EXPECT_EQ(long(age->m_Graph.PropertyPages), 2);
    const CNamedBars* bars = age->m_Graph.GetHandle()->NamedBars();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->values.size(), 7u);
    // The names come from the legend and carry the counts; without employee 8, > 65 still holds
    // employee 4 alone.
    EXPECT_EQ(bars->names.value(6), u"> 65: 1"_qs);
}

// Drawn as bars, the age profile names each band under its bar.
TEST_P(ChartsTest, TheAgeProfileAsBarsNamesItsBands)
{
    Confirm<CChartAgeDlg>();
    auto age = Open<CChartAgeView>(u"Age Profile Chart"_qs);
    // The band labels are given to the graph even while it is a pie, so they are there when it is
    // switched to bars.
    EXPECT_EQ(Describe(age->m_Graph).labels, ChartOptions<CChartAgeDlg>().m_arrLabels);
    CModalDriver::Push([](CDialog& dialog) {
        dialog.Item<QComboBox>(101)->setCurrentIndex(1); // Bars
        dialog.Click(IDOK);
    });
    EXPECT_TRUE(age->OnCmdMsg(ID_CHART_PARAMETERS));
    const CNamedBars* bars = age->m_Graph.GetHandle()->NamedBars();
    ASSERT_NE(bars, nullptr);
    // The labels under the bars are the plain bands; the counts stay in the legend's names.
    EXPECT_EQ(bars->labels,
              (QStringList{u"<<BLANK>>"_qs, u"< 25"_qs, u"25 - 35"_qs, u"35 - 45"_qs, u"45 - 55"_qs, u"55 - 65"_qs, u"> 65"_qs}));
}

// A TEST_P runs only where its suite is instantiated, so this line is what runs the database
// tests, once for each backend. The ChartRulesTest cases use no database and run once.
KESTRO_ALL_BACKENDS(ChartsTest);

} // namespace
