/*
 * Fills the chart windows with employee counts and registers the commands that open them. A
 * command checks the profile, runs the options dialog and opens the window; the view's
 * OnInitialUpdate then reads the same dialog object through ChartOptions, runs its statements and
 * hands the numbers to m_Graph. The six two-value charts differ only in the CTwoValueChartSpec
 * their constructors pass to a company or level base, while the ethnic mix and age charts do their
 * own filling. In each view the base's OnInitialUpdate runs first and DrawMode is set last, once
 * the data and texts are in place.
 */
#include "Charts.h"

#include "reports/ChartRules.h"
#include "reports/ReportRules.h"

#include "framework/AreaContext.h"
#include "framework/ViewFactory.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportLine.h"
#include "reportengine/ReportView.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

namespace {

// Reads the rows of counts by condition of a statement (none when it is refused, after
// the database's text was shown). Through the report kit's one reading, as every count of a
// chart: a table whose rows the profile hides is read as empty.
std::vector<CConditionRow> ReadConditionRows(const CChartQuery& query, int level)
{
    // An empty statement leaves the vector empty, which SumByCondition turns into zero counts with
    // `any` false. The third column is read only at department or location level, because the
    // company statement groups by the condition alone.
    std::vector<CConditionRow> rows;
    if (query.sql.isEmpty())
        return rows;
    CReportView::RunQuery(query.sql, query.values, [&rows, level](const CReportRow& q) {
        rows.push_back({long(q.Int(0)), long(q.Int(1)), level != 0 ? q.Text(2) : QString()});
    });
    return rows;
}

// The condition of a yes/no column of the employee table.
CChartCondition ColumnCondition(const QString& column)
{
    // The expression has no "?", so its value list is empty. Rows where the column is TRUE become
    // the first value of the chart, which is why the legend for TRUE must be given first in the
    // spec.
    return {column + QStringLiteral(" = TRUE"), {}};
}

// The statement of a company chart of a yes/no column, for the dialog's choices.
std::function<CChartQuery(const CChartOptionsDlg&, int)> ColumnQuery(const QString& column, bool choices)
{
    // Both arguments are captured by value because the function is stored in the view's spec and
    // runs long after this call has returned. With `choices` false the department and location are
    // left at their defaults, so everybody in post on the date is counted whatever the dialog
    // holds for them.
    return [column, choices](const CChartOptionsDlg& dlg, int level) {
        const CReportSql employees =
            choices ? ChartEmployees(dlg.m_strDate, dlg.m_strDept, dlg.m_strLoc) : ChartEmployees(dlg.m_strDate);
        return TwoValueQuery(ColumnCondition(column), employees, level);
    };
}

const QString kSexColumn = QStringLiteral("[Employee].[Sex]");
const QString kDisabledColumn = QStringLiteral("[Employee].[Disabled]");

} // namespace

// ---- company charts ----------------------------------------------------------------------

CChartCompanyView::CChartCompanyView(const CTwoValueChartSpec& spec, QWidget* parent) : CChartView(parent), m_spec(spec)
{
}

void CChartCompanyView::OnInitialUpdate()
{
    CChartView::OnInitialUpdate();
    if (m_bFilled)
        return;
    // Set before anything is read, so a repeated OnInitialUpdate renews the base's titles but
    // neither runs the statement again nor refills the chart.
    m_bFilled = true;
    SetHelpId(m_spec.helpId);
    const CChartOptionsDlg& dlg = m_spec.options();
    const CTwoValues values = SumByCondition(ReadConditionRows(m_spec.query(dlg, 0), 0));
    m_Graph.NumPoints = 2;
    m_Graph.NumSets = 1;
    m_Graph.GraphType = 2;
    m_Graph.GraphStyle = 4;
    m_Graph.ToolStat.SetCount(19);
    m_Graph.ToolStat.SetFromArray(kChartToolStat);
    m_Graph.BottomTitle = DeptLocDateTitle(dlg.m_strDept, dlg.m_strLoc, dlg.m_strDate);
    // One set of two points: the rows whose condition holds go to point 0 and the others to point
    // 1. The legends below follow the same order, so 12 and 8 on the gender chart read "Males: 12"
    // and "Females: 8".
    m_dValues[0] = values.first;
    m_dValues[1] = values.second;
    m_Graph.GraphData.SetCounts(1, 2);
    m_Graph.GraphData.SetFromArray(m_dValues);
    m_Graph.LegendText.SetCount(2);
    const QString legends[] = {m_spec.firstLegend.arg(values.first), m_spec.secondLegend.arg(values.second)};
    m_Graph.LegendText.SetFromArray(legends);
    m_Graph.LegendSize = 10;
    m_Graph.DrawMode = 3;
}

// ---- level charts ------------------------------------------------------------------------

CChartLevelView::CChartLevelView(const CTwoValueChartSpec& spec, QWidget* parent) : CChartView(parent), m_spec(spec)
{
}

void CChartLevelView::OnInitialUpdate()
{
    CChartView::OnInitialUpdate();
    if (m_bFilled)
        return;
    m_bFilled = true;
    SetHelpId(m_spec.helpId);
    const CChartOptionsDlg& dlg = m_spec.options();
    // The result indexes the three texts in `levels` and selects the statement, so it has to stay
    // within 0 to 2. The dialog's own value is clamped before ShownReportLevel sees it.
    const int level = ShownReportLevel(std::clamp(dlg.m_nLevel, 0, 2));
    m_Graph.GraphType = 4;
    m_Graph.ToolStat.SetCount(19);
    m_Graph.ToolStat.SetFromArray(kChartToolStat);
    m_Graph.LabelStyle = 1;
    static const QString levels[] = {QStringLiteral("\nCompany Level\n"), QStringLiteral("\nDepartment Level\n"),
                                     QStringLiteral("\nLocation Level\n")};
    m_Graph.BottomTitle = QStringLiteral("Report Date: ") + ChartDateText(dlg.m_strDate) + levels[level];
    // The company statement runs at every level. Its totals feed the legend, and `any` tells
    // whether there is anything to split by code.
    const CTwoValues totals = SumByCondition(ReadConditionRows(m_spec.query(dlg, 0), 0));
    // When no row was read, a department or location chart also takes this branch and shows a
    // single point with two zeros, instead of asking for a breakdown.
    if (level == 0 || !totals.any) {
        m_Graph.NumPoints = 1;
        m_Graph.NumSets = 2;
        // Two sets of one point, the reverse of the company chart's one set of two, so that each
        // value is a series of its own as in the breakdown below.
        m_Graph.GraphData.SetCounts(2, 1);
        m_Graph.GraphData[0][0] = double(totals.first);
        m_Graph.GraphData[1][0] = double(totals.second);
        m_Graph.Labels = 3;
    } else {
        // The statement is asked for a second time, now with a code in each row. Points of 3 and 2
        // for FIN and 4 and 0 for HR fill set 0 with 3, 4 and set 1 with 2, 0, under the labels
        // FIN and HR.
        const std::vector<CLevelPoint> points = LevelPoints(ReadConditionRows(m_spec.query(dlg, level), level));
        const int n = int(points.size());
        m_Graph.True3D = 0;
        m_Graph.NumPoints = n;
        m_Graph.NumSets = 2;
        m_Graph.GraphData.SetCounts(2, n);
        m_Graph.LabelText.SetCount(n);
        for (int i = 0; i < n; ++i) {
            m_Graph.GraphData[0][i] = double(points[i].first);
            m_Graph.GraphData[1][i] = double(points[i].second);
            m_Graph.LabelText[i] = points[i].code;
        }
    }
    // The legend gives the company's totals at every level.
    m_Graph.LegendText.SetCount(2);
    const QString legends[] = {m_spec.firstLegend.arg(totals.first), m_spec.secondLegend.arg(totals.second)};
    m_Graph.LegendText.SetFromArray(legends);
    m_Graph.LegendSize = 10;
    m_Graph.DrawMode = 3;
}

// ---- the six two-value charts ------------------------------------------------------------

namespace {

// In each pair the first text names the employees for whom the condition is true. The ethnic pair
// therefore starts with the non-ethnic text, since EthnicCondition is true for them; swapping a
// pair would put each count under the wrong name.
const QString kMales = QStringLiteral("Males: %1");
const QString kFemales = QStringLiteral("Females: %1");
const QString kDisabled = QStringLiteral("Disabled Employees: %1");
const QString kNotDisabled = QStringLiteral("Employees Not Disabled: %1");
const QString kNonEthnic = QStringLiteral("Non-ethnic Employees: %1");
const QString kEthnic = QStringLiteral("Ethnic Employees: %1");

template <typename Dlg>
std::function<CChartOptionsDlg&()> OptionsOf()
{
    // The dialog is fetched when the chart fills itself, not when the view is constructed. The
    // explicit return type keeps this a reference; a deduced one would try to copy the dialog.
    return []() -> CChartOptionsDlg& { return ChartOptions<Dlg>(); };
}

} // namespace

// The braces fill CTwoValueChartSpec by position: help id, first legend, second legend, options,
// statement. Passing true makes the count follow the chosen department and location, which the
// bottom title also names.
CChartGenderMixView::CChartGenderMixView(QWidget* parent)
    : CChartCompanyView(
        {CChartGenderMixDlg::IDD, kMales, kFemales, OptionsOf<CChartGenderMixDlg>(), ColumnQuery(kSexColumn, true)}, parent)
{
}

CChartDisabledView::CChartDisabledView(QWidget* parent)
    : CChartCompanyView(
        {CChartDisabledDlg::IDD, kDisabled, kNotDisabled, OptionsOf<CChartDisabledDlg>(), ColumnQuery(kDisabledColumn, true)},
        parent)
{
}

// The dialog already holds the finished statement, built from its check list, so the function only
// returns it. The level can be ignored because the company view always asks for level 0.
CChartEthnicView::CChartEthnicView(QWidget* parent)
    : CChartCompanyView({CChartEthnicDlg::IDD, kNonEthnic, kEthnic, OptionsOf<CChartEthnicDlg>(),
                         [](const CChartOptionsDlg& dlg, int) { return dlg.m_strSql; }},
                        parent)
{
}

// Passing false leaves department and location out of the count: this chart splits by them instead
// of filtering, and its bottom title gives only the date and the level.
CChartGenderMixDeptLocView::CChartGenderMixDeptLocView(QWidget* parent)
    : CChartLevelView({CChartGenderMixDeptLocDlg::IDD, kMales, kFemales, OptionsOf<CChartGenderMixDeptLocDlg>(),
                       ColumnQuery(kSexColumn, false)},
                      parent)
{
}

CChartDisabledDeptLocView::CChartDisabledDeptLocView(QWidget* parent)
    : CChartLevelView({CChartDisabledDeptLocDlg::IDD, kDisabled, kNotDisabled, OptionsOf<CChartDisabledDeptLocDlg>(),
                       ColumnQuery(kDisabledColumn, false)},
                      parent)
{
}

// Two prepared statements are needed because the level view always asks for the company totals
// first. Levels 1 and 2 return the same m_strLevelSql, so the dialog must have built it for the
// level it holds.
CChartEthnicDeptLocView::CChartEthnicDeptLocView(QWidget* parent)
    : CChartLevelView(
        {CChartEthnicDeptLocDlg::IDD, kNonEthnic, kEthnic, OptionsOf<CChartEthnicDeptLocDlg>(),
         [](const CChartOptionsDlg& dlg, int level) { return level == 0 ? dlg.m_strCompanySql : dlg.m_strLevelSql; }},
        parent)
{
}

// ---- ethnic mix ----------------------------------------------------------------------------

CChartEthnicMixView::CChartEthnicMixView(QWidget* parent) : CChartView(parent)
{
}

void CChartEthnicMixView::OnInitialUpdate()
{
    CChartView::OnInitialUpdate();
    if (m_bFilled)
        return;
    m_bFilled = true;
    SetHelpId(CChartEthnicMixDlg::IDD);
    const CChartOptionsDlg& dlg = ChartOptions<CChartEthnicMixDlg>();
    std::vector<CMixPoint> rows;
    // Unlike the two-value charts there is no condition: each row brings an ethnic value and its
    // count, and MixPoints turns the rows into the points to draw.
    const CChartQuery query = EthnicMixQuery(ChartEmployees(dlg.m_strDate, dlg.m_strDept, dlg.m_strLoc));
    CReportView::RunQuery(query.sql, query.values, [&rows](const CReportRow& q) { rows.push_back({q.Text(0), long(q.Int(1))}); });
    const std::vector<CMixPoint> points = MixPoints(rows);
    // The total has to be complete before the loop below, since each legend needs it for its
    // share. Counts of 30 and 10 give a total of 40 and shares of 75.00% and 25.00%.
    long total = 0;
    for (const CMixPoint& point : points)
        total += point.count;
    m_Graph.BottomTitle = DeptLocDateTitle(dlg.m_strDept, dlg.m_strLoc, dlg.m_strDate);
    m_Graph.GraphType = 4;
    m_Graph.LabelStyle = 1;
    m_Graph.ToolStat.SetCount(19);
    m_Graph.ToolStat.SetFromArray(kChartToolStat);
    const int n = int(points.size());
    m_Graph.NumPoints = n;
    m_Graph.NumSets = 1;
    m_Graph.GraphData.SetCounts(1, n);
    m_Graph.LabelText.SetCount(n);
    m_Graph.LegendText.SetCount(n);
    m_Graph.LegendSize = 20;
    for (int i = 0; i < n; ++i) {
        m_Graph.GraphData[0][i] = double(points[i].count);
        m_Graph.LabelText[i] = points[i].name;
        m_Graph.LegendText[i] = MixLegend(points[i], total);
    }
    m_Graph.DrawMode = 3;
}

// ---- age profile ---------------------------------------------------------------------------

CChartAgeView::CChartAgeView(QWidget* parent) : CChartView(parent)
{
}

void CChartAgeView::OnInitialUpdate()
{
    CChartView::OnInitialUpdate();
    if (m_bFilled)
        return;
    m_bFilled = true;
    SetHelpId(CChartAgeDlg::IDD);
    const CChartOptionsDlg& dlg = ChartOptions<CChartAgeDlg>();
    m_Graph.GraphType = 2;
    m_Graph.GraphStyle = 4;
    m_Graph.ToolStat.SetCount(19);
    m_Graph.ToolStat.SetFromArray(kChartToolStat);
    // The dialog keeps statements and labels in two lists matched by index, and the number of
    // statements decides the number of points. A label missing from the shorter list comes back
    // from value() as an empty text.
    const int n = int(dlg.m_arrSql.size());
    m_Graph.NumPoints = n;
    m_Graph.NumSets = 1;
    m_Graph.GraphData.SetCounts(1, n);
    m_Graph.LegendText.SetCount(n);
    m_Graph.LabelText.SetCount(n);
    m_Graph.LegendSize = 20;
    for (int i = 0; i < n; ++i) {
        // A band whose statement is refused counts 0.
        long count = 0;
        // Each band is a statement of its own that returns one number, so a chart of six bands
        // runs six queries.
        const CChartQuery& band = dlg.m_arrSql[size_t(i)];
        CReportView::RunQuery(band.sql, band.values, [&count](const CReportRow& q) { count = long(q.Int(0)); });
        m_Graph.GraphData[0][i] = double(count);
        // The band's name under its bar, when the chart is drawn as bars.
        m_Graph.LabelText[i] = dlg.m_arrLabels.value(i);
        m_Graph.LegendText[i] = QStringLiteral("%1: %2").arg(dlg.m_arrLabels.value(i)).arg(count);
    }
    m_Graph.BottomTitle = DeptLocDateTitle(dlg.m_strDept, dlg.m_strLoc, dlg.m_strDate);
    m_Graph.DrawMode = 3;
}

// ---- the commands ----------------------------------------------------------------------------

namespace {

// Shows the chart's options dialog, and on OK opens its window. The profile's right is
// checked here too, not only where the menu enables the command.
template <typename Dlg>
void RunChartCommand(CAreaContext& context, int id, const char* right, const char* title, const char* counted)
{
    // A flag other than 0 means the profile refuses this chart.
    if (Session().ProfileFlag(QString::fromLatin1(right)) != 0) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Before the options are asked for: the chart counts nothing for this profile.
    if (const QString hidden = InPostHiddenMessage(QString::fromLatin1(title), QString::fromLatin1(counted)); !hidden.isEmpty()) {
        AfxMessageBox(hidden, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // This is the object the view reads later, so the choices reach the window without being
    // passed along, and they are still there the next time the command runs.
    Dlg& dialog = ChartOptions<Dlg>();
    // The window flags are passed again because setParent with a parent alone clears them, and the
    // dialog would become a child widget embedded in the main window.
    dialog.setParent(context.MainWindow(), dialog.windowFlags());
    if (dialog.DoModal() == IDCANCEL)
        return;
    // The window opens only after the dialog has closed, because the view takes its counts from
    // the confirmed options as soon as it is initialised.
    context.OpenCommandWindow(id);
}

// `counted`: the column of [Employee] the chart counts employees by.
template <typename View, typename Dlg>
void AddChart(CAreaContext& context, const char* viewClass, int id, const char* right, const char* title, const char* counted)
{
    context.AddWindowKind(QLatin1StringView(viewClass), TitledViewFactory<View>(context, EViewStart::InFrame));
    // The command runs long after this function returns. The context is held by reference and must
    // outlive it, and the texts are held as bare pointers, so callers must pass string literals or
    // other storage that lasts.
    context.AddCommand(id, [&context, id, right, title, counted] { RunChartCommand<Dlg>(context, id, right, title, counted); });
}

} // namespace

// Each call ties a view to the dialog it reads, and the two template arguments must match: a view
// fetches its options by dialog type, so a different dialog here would leave it reading choices
// the user never confirmed. The last argument must name the column the chart counts by, as a
// profile that hides it is refused: hiding "ethnic" closes three charts, "dob" only the age
// profile.
void RegisterChartCommands(CAreaContext& context)
{
    AddChart<CChartGenderMixView, CChartGenderMixDlg>(context, "CChartGenderMixView", 32872, "GenderMixChart", "Gender Mix Chart",
                                                      "sex");
    AddChart<CChartGenderMixDeptLocView, CChartGenderMixDeptLocDlg>(context, "CChartGenderMixDeptLocView", 32874,
                                                                    "GenderMixDLChart", "Gender Mix by Dept/Loc Chart", "sex");
    AddChart<CChartEthnicView, CChartEthnicDlg>(context, "CChartEthnicView", 32875, "EthnicChart", "Ethnic Representation Chart",
                                                "ethnic");
    AddChart<CChartEthnicDeptLocView, CChartEthnicDeptLocDlg>(context, "CChartEthnicDeptLocView", 32876, "EthnicDLChart",
                                                              "Ethnic Representation by Dept/Loc Chart", "ethnic");
    AddChart<CChartDisabledView, CChartDisabledDlg>(context, "CChartDisabledView", 32877, "DisabledChart",
                                                    "Disabled Representation Chart", "disabled");
    AddChart<CChartDisabledDeptLocView, CChartDisabledDeptLocDlg>(context, "CChartDisabledDeptLocView", 32878, "DisabledDLChart",
                                                                  "Disabled Representation by Dept/Loc Chart", "disabled");
    AddChart<CChartEthnicMixView, CChartEthnicMixDlg>(context, "CChartEthnicMixView", 32879, "EthnicMixChart", "Ethnic Mix Chart",
                                                      "ethnic");
    AddChart<CChartAgeView, CChartAgeDlg>(context, "CChartAgeView", 32880, "AgeChart", "Age Profile Chart", "dob");
}

#include "moc_Charts.cpp"
