/*
 * Writes three reports that split the employees in post on a date into two groups and give each
 * group's count and share. Each class supplies a form, the condition that makes the split and
 * three sets of captions; WriteRepresentation does the rest for all of them. It runs one query,
 * sums the rows for the company, and prints either one company row or a row for each code followed
 * by grand totals. WhyRefused covers the column a report counts by, when the profile hides it.
 */
#include "RepresentationReports.h"

#include "reports/ChartRules.h"
#include "reports/ReportRules.h"

#include "framework/AppControls.h"
#include "lookups/TabSets.h"
#include "reportengine/ReportFormat.h"

#include <QListWidget>

using namespace Qt::StringLiterals;
using namespace ReportCell;

namespace {

// The captions of one report at the company, department and location level; the trailing
// blanks of each caption set its column's width.
struct RepresentationCaptions {
    // Each text must hold as many captions as WriteRepresentation writes cells: four for the
    // company, seven for a department or location.
    QString company;
    QString department;
    QString location;
};

// A share in percent with two decimals; a base of 0 gives 0.00.
QString RepresentationShare(long part, long whole)
{
    // 1 of 3 gives "33.33". The test for 0 avoids a division by zero when nobody is counted.
    return QString::asprintf("%0.2f", whole == 0 ? 0.0 : double(part) / double(whole) * 100.0);
}

std::vector<CControlSpec> RepresentationForm()
{
    std::vector<CControlSpec> controls{CReportView::GroupControl(QStringLiteral("Selection Criteria:"))};
    for (CControlSpec& c : CReportView::ReportDateControls())
        controls.push_back(std::move(c));
    return controls;
}

// The writer the three reports share: the counts of `condition` among the employees in
// post on the report date whom the user may see, one query grouped by the condition's
// value (and the code), read by value.
void WriteRepresentation(CReportView& view, CReportTable& table, const CChartCondition& condition,
                         const RepresentationCaptions& captions)
{
    // Captions, query and cells all go by this value. With m_nLevel in one of them, a hidden
    // department would leave headings and rows at odds.
    const int level = ShownReportLevel(view.m_nLevel);
    view.EchoReportDate(table);
    view.EchoLevel(table);
    table.SetRepeatBlanks(1, table.Normal());
    table.Heading(level == 0 ? captions.company : level == 1 ? captions.department : captions.location);
    table.Begin();

    const CChartQuery query = TwoValueQuery(condition, ChartEmployees(view.m_strReportDate.left(10)), level);
    std::vector<CConditionRow> rows;
    CReportView::RunQuery(query.sql, query.values, [&rows, level](const CReportRow& q) {
        // The code column is read only above level 0; the company's rows carry an empty code.
        rows.push_back({long(q.Int(0)), long(q.Int(1)), level ? q.Text(2) : QString()});
    });
    // The company's sums come from the same rows as the printed lines, so lines and totals agree
    // without a second query.
    const CTwoValues company = SumByCondition(rows);
    const long total = company.first + company.second;

    if (level == 0) {
        // The company level prints a single row, or none when company.any is false, and returns
        // before the totals, since that row is the total.
        if (company.any)
            table.Row({Right(company.first), Right(RepresentationShare(company.first, total)), Right(company.second),
                       Right(RepresentationShare(company.second, total))},
                      table.Normal());
        return;
    }
    const QHash<QString, QString> descriptions = level == 1 ? view.DeptDescriptions() : view.LocDescriptions();
    for (const CLevelPoint& point : LevelPoints(rows)) {
        const long inRow = point.first + point.second;
        // The blank choice stands for itself. Other codes are joined to their description; a code
        // missing from the table ends in " - " with nothing after it.
        const QString name =
            point.code == kBlankChoice ? point.code : point.code + QStringLiteral(" - ") + descriptions.value(point.code);
        // With 3 and 1 in this row and 10 in the company, the first group reads 3, 75.00 and
        // 30.00: its part of the row, then of the company.
        table.Row({name, Right(point.first), Right(RepresentationShare(point.first, inRow)),
                   Right(RepresentationShare(point.first, total)), Right(point.second),
                   Right(RepresentationShare(point.second, inRow)), Right(RepresentationShare(point.second, total))},
                  table.Normal());
    }
    table.Blank();
    const QString grand(ReportFormat::kGrandTotal);
    // Shares of a row have no company total, so their two cells stay empty, as does the cell under
    // the names. All seven are needed to keep each total under its own column.
    table.Totals(
        Join({QString(), grand + QString::number(company.first), QString(), grand + RepresentationShare(company.first, total),
              grand + QString::number(company.second), QString(), grand + RepresentationShare(company.second, total)}));
}

} // namespace

CRepGenderMix::CRepGenderMix(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Gender Mix Report"), EReportDates::None, true, IDC_LEVEL_COMPANY}, parent)
{
    AddForm({RepresentationForm(), LevelControls(IDC_LEVEL_COMPANY, QStringLiteral("Depa&rtment"))});
}

QString CRepGenderMix::WhyRefused() const
{
    // The column named here must be the one the condition in WriteReport reads, or the profile
    // would be asked about another value.
    return InPostHiddenMessage(m_spec.title, QStringLiteral("sex"));
}

void CRepGenderMix::WriteReport(CReportTable& table)
{
    WriteRepresentation(
        *this, table, {QStringLiteral("[Employee].[Sex] = TRUE"), {}},
        {u"Number of Males            ,Male % of Total     ,Number of Females      ,Female % of Total    ,"_s,
         u"Department                                ,Number of Males            ,Male % of Department ,Male % of Total     ,Number of Females      ,Female % of Department ,Female % of Total    ,"_s,
         u"Location                                  ,Number of Males            ,Male % of Location  ,Male % of Total     ,Number of Females      ,Female % of Location  ,Female % of Total    ,"_s});
}

CRepDisabled::CRepDisabled(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Disabled Representation Report"), EReportDates::None, true, IDC_LEVEL_COMPANY}, parent)
{
    AddForm({RepresentationForm(), LevelControls(IDC_LEVEL_COMPANY, QStringLiteral("Depa&rtment"))});
}

QString CRepDisabled::WhyRefused() const
{
    return InPostHiddenMessage(m_spec.title, QStringLiteral("disabled"));
}

// The condition picks those who are not disabled, which makes them the first group, in the order
// the captions name the two.
void CRepDisabled::WriteReport(CReportTable& table)
{
    // An unknown (NULL) mark counts as not disabled, as an unticked box does.
    WriteRepresentation(
        *this, table, {QStringLiteral("([Employee].[Disabled] = FALSE OR [Employee].[Disabled] IS NULL)"), {}},
        {u"Employees Not Disabled ,% of Total Not Disabled    ,Disabled Employees     ,% of Total Disabled   ,"_s,
         u"Department                                ,Employees Not Disabled ,% of Dept Not Disabled ,% of Total Not Disabled ,Disabled Employees  ,% of Dept Disabled ,% of Total Disabled    ,"_s,
         u"Location                                  ,Employees Not Disabled ,% of Loc Not Disabled ,% of Total Not Disabled ,Disabled Employees ,% of Loc Disabled ,% of Total Disabled   ,"_s});
}

CRepEthnic::CRepEthnic(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Ethnic Representation Report"), EReportDates::None, true, IDC_LEVEL_COMPANY}, parent)
{
    std::vector<CControlSpec> list{{-1, ControlKind::Static, QStringLiteral("&Select Ethnic categories:")},
                                   {IDC_ETHNIC_LIST, ControlKind::Custom, QString(), ControlOptions{}, [](QWidget* parent) {
                                        // The box is created as a child of the given parent, so Qt
                                        // deletes it together with that parent.
                                        auto* box = new CCheckListBox(parent);
                                        box->setSortingEnabled(true);
                                        box->setMinimumHeight(120);
                                        return box;
                                    }}};
    AddForm({RepresentationForm(), list, LevelControls(IDC_LEVEL_COMPANY, QStringLiteral("Depa&rtment"))});
}

CCheckListBox* CRepEthnic::EthnicList() const
{
    // Null when the form has no such item or it is of another class; both callers test for that.
    return qobject_cast<CCheckListBox*>(GetDlgItem(IDC_ETHNIC_LIST));
}

void CRepEthnic::InitialiseForm()
{
    CCheckListBox* list = EthnicList();
    if (!list)
        return;
    list->clear();
    // A list widget that is never shown: it takes the entries of the lookup table, and their texts
    // are then copied into the check list.
    QListWidget codes;
    FillListFromTable(QStringLiteral("[v-ethnic]"), &codes);
    for (int i = 0; i < codes.count(); ++i)
        list->AddString(codes.item(i)->text());
    // Sorting comes before the ticks, which are set by index in the loop below.
    list->sortItems();
    // Every category ticked but the empty one and "British".
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        const bool unticked = text.compare(kBlankChoice, Qt::CaseInsensitive) == 0
            || text.compare(QLatin1StringView("British"), Qt::CaseInsensitive) == 0;
        list->SetCheck(i, unticked ? 0 : 1);
    }
}

QString CRepEthnic::WhyRefused() const
{
    return InPostHiddenMessage(m_spec.title, QStringLiteral("ethnic"));
}

void CRepEthnic::WriteReport(CReportTable& table)
{
    // Every entry is passed with its tick, not just the ticked ones, so EthnicCondition sees both
    // sides of the split. Without the list the entries stay empty.
    std::vector<std::pair<QString, bool>> entries;
    if (CCheckListBox* list = EthnicList())
        for (int i = 0; i < list->count(); ++i)
            entries.emplace_back(list->item(i)->text(), list->GetCheck(i) != 0);
    WriteRepresentation(
        *this, table, EthnicCondition(entries),
        {u"Non-Ethnic Employees  ,Non-Ethnic % of Total     ,Ethnic Employees       ,Ethnic % of Total    ,"_s,
         u"Department                                ,Non-Ethnic Employees ,Non-Ethnic % of Dept      ,Non-Ethnic % of Total        ,Ethnic Employees     ,Ethnic % of Dept ,Ethnic % of Total    ,"_s,
         u"Location                                  ,Non-Ethnic Employees ,Non-Ethnic % of Loc      ,Non-Ethnic % of Total        ,Ethnic Employees     ,Ethnic % of Loc  ,Ethnic % of Total    ,"_s});
}
