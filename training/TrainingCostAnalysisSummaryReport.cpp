#include "TrainingCostAnalysisSummaryReport.h"

#include "CourseReportCriteria.h"

#include "framework/ColumnCaption.h"
#include "reportengine/ReportCriteria.h"

using namespace Qt::StringLiterals;

CRepTrainingCostAnalysisSummary::CRepTrainingCostAnalysisSummary(QWidget* parent)
    : CReportView({.formId = IDD,
                   .title = u"Training Cost Analysis Summary Report"_s,
                   .dates = EReportDates::Optional,
                   .closeCaption = u"&Close"_s},
                  parent)
{
    std::vector<CControlSpec> criteria{GroupControl(u"Selection Criteria:"_s)};
    for (CControlSpec& c : DateControls(u"&Start Date:"_s, u"E&nd Date:"_s))
        criteria.push_back(std::move(c));
    AddForm({criteria,
             {GroupControl(u"Grouping:"_s),
              {IDC_BY_CODE1, ControlKind::Radio, u"&Group by Analysis Code 1"_s, ControlOptions{.group = true}},
              {IDC_BY_CODE2, ControlKind::Radio, u"Gr&oup by Analysis Code 2"_s},
              {IDC_BREAKDOWN, ControlKind::Check, u"&Breakdown by Analysis Code 2"_s}}});
}

void CRepTrainingCostAnalysisSummary::InitialiseForm()
{
    CheckDlgButton(IDC_BY_CODE1, 1);
    CheckDlgButton(IDC_BY_CODE2, 0);
    CheckDlgButton(IDC_BREAKDOWN, 0);
    OnGroupByAnalysisCode1();
}

void CRepTrainingCostAnalysisSummary::OnGroupByAnalysisCode1()
{
    EnableItem(IDC_BREAKDOWN, true);
}

void CRepTrainingCostAnalysisSummary::OnGroupByAnalysisCode2()
{
    EnableItem(IDC_BREAKDOWN, false);
}

bool CRepTrainingCostAnalysisSummary::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_BY_CODE1) {
        OnGroupByAnalysisCode1();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_BY_CODE2) {
        OnGroupByAnalysisCode2();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CRepTrainingCostAnalysisSummary::WriteReport(CReportTable& table)
{
    const bool byCode1 = IsChecked(IDC_BY_CODE1);
    // The breakdown counts only with code 1: a box left ticked under code 2 is ignored.
    const bool breakdown = byCode1 && IsChecked(IDC_BREAKDOWN);

    if (!m_strStartDate.isEmpty())
        table.Echo(u"Start Date: "_s + ReportDateEcho(m_strStartDate));
    if (!m_strEndDate.isEmpty())
        table.Echo(u"End Date: "_s + ReportDateEcho(m_strEndDate));
    if (byCode1) {
        table.Echo(u"Grouped by Analysis Code 1"_s);
        if (breakdown)
            table.Echo(u"Breakdown by Analysis Code 2"_s);
    } else {
        table.Echo(u"Grouped by Analysis Code 2"_s);
    }
    table.Heading(breakdown     ? ColumnHeader({{u"Analysis Code 1"_s, 50}, {u"Analysis Code 2"_s, 50}, {u"Total Cost"_s, 20}})
                      : byCode1 ? ColumnHeader({{u"Analysis Code 1"_s, 50}, {u"Total Cost"_s, 20}})
                                : ColumnHeader({{u"Analysis Code 2"_s, 45}, {u"Total Cost"_s, 20}}));
    // Later pages repeat the titles, two empty lines and the heading.
    table.SetRepeatBlankHeight(table.Normal());
    table.Begin();

    // Both cost tables in one grouped query, each code's costs of both summed together; a
    // missing code and an empty one are one group, printed with an empty code cell. An
    // open side of the range sets no limit, so undated costs count when neither date is
    // given.
    // A delegate's cost counts only when the user may see the delegate, as in the cost
    // detail report.
    const auto dated = [this](const QString& table) {
        CReportSql dates;
        if (!m_strStartDate.isEmpty())
            dates.And(table + u".[Date] >= ?"_s, {m_strStartDate.left(10)});
        if (!m_strEndDate.isEmpty())
            dates.And(table + u".[Date] <= ?"_s, {m_strEndDate.left(10)});
        return dates;
    };
    const CReportSql courseCosts = dated(u"[DiariedCourse_Cost]"_s);
    CReportSql delegateCosts = dated(u"[DelegatePlace_Cost]"_s);
    AndVisibleDelegateCosts(delegateCosts);
    const auto columns = [](const QString& table) {
        return u"COALESCE("_s + table + u".[AnalysisCode1], '') AS [Code1], COALESCE("_s + table
            + u".[AnalysisCode2], '') AS [Code2], "_s + table + u".[Cost]"_s;
    };
    const QString costs = u"(SELECT "_s + columns(u"[DiariedCourse_Cost]"_s) + u" FROM [DiariedCourse_Cost]"_s
        + courseCosts.Where() + u" UNION ALL SELECT "_s + columns(u"[DelegatePlace_Cost]"_s)
        + u" FROM [DelegatePlace_Cost] LEFT JOIN [Employee] ON [Employee].[empid] = [DelegatePlace_Cost].[EmployeeID]"_s
        + delegateCosts.Where() + u") AS [u]"_s;
    const QString keys = breakdown ? u"[u].[Code1], [u].[Code2]"_s : byCode1 ? u"[u].[Code1]"_s : u"[u].[Code2]"_s;
    const QString select = breakdown ? u"[u].[Code1], [u].[Code2]"_s : byCode1 ? u"[u].[Code1], ''"_s : u"'', [u].[Code2]"_s;

    // Every amount with two decimals and a point, in print as in an export: no thousands
    // separator, whatever the regional settings.
    const auto amount = [](double value) { return QString::asprintf("%.2f", value); };
    const int rowTest = table.Normal();
    double groupTotal = 0;
    double grandTotal = 0;
    bool any = false;
    QString groupKey;
    const auto endGroup = [&] {
        if (breakdown && any)
            table.Totals(u"||<"_s + amount(groupTotal) + u'|');
        groupTotal = 0;
    };
    RunQuery(u"SELECT "_s + select + u", SUM([u].[Cost]) FROM "_s + costs + u" GROUP BY "_s + keys + u" ORDER BY "_s + keys,
             courseCosts.Values() + delegateCosts.Values(), [&](const CReportRow& q) {
                 const QString key = q.Text(byCode1 ? 0 : 1);
                 const bool newGroup = !any || key != groupKey;
                 const double cost = q.Double(2);
                 if (!breakdown) {
                     table.Line(rowTest).Text(q, byCode1 ? 0 : 1).Right().Cell(amount(cost));
                 } else {
                     if (newGroup)
                         endGroup();
                     // The code 1 is printed on the first row of its group only.
                     auto line = table.Line(rowTest);
                     if (newGroup)
                         line.Text(q, 0);
                     else
                         line.Empty();
                     line.Text(q, 1).Right().Cell(amount(cost));
                 }
                 if (newGroup)
                     groupKey = key;
                 any = true;
                 groupTotal += cost;
                 grandTotal += cost;
             });
    endGroup();

    table.BreakIfFull(table.Normal() + table.TotalHeight());
    table.Blank();
    table.Totals((breakdown ? u"||>"_s : u"|>"_s) + amount(grandTotal) + u'|');
}
