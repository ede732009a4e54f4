#include "ManagementReports.h"

#include "reports/ChartRules.h"
#include "reports/ReportRules.h"

#include "reportengine/ReportPieces.h"

using namespace ReportCell;
using namespace Qt::StringLiterals;

namespace {

// Leavers and the employees who stayed, of one code or of the company.
struct CTurnoverCounts {
    qint64 leavers = 0;
    qint64 employees = 0;
};

// The percentage cell: empty when nobody stayed, so that nothing is divided by zero.
QString TurnoverPercent(const CTurnoverCounts& counts)
{
    if (counts.employees == 0)
        return QString();
    return QString::asprintf("%0.2f", 100.0 * double(counts.leavers) / double(counts.employees));
}

} // namespace

CRepTurnover::CRepTurnover(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Staff Turnover Report"), EReportDates::Required, false, IDC_LEVEL_COMPANY}, parent)
{
    AddForm({{GroupControl(QStringLiteral("Selection Criteria:"))}, DateControls(), LevelControls(IDC_LEVEL_COMPANY)});
}

QString CRepTurnover::WhyRefused() const
{
    // Its population is chosen by who was in post over the range.
    return InPostHiddenMessage(m_spec.title);
}

void CRepTurnover::WriteReport(CReportTable& table)
{
    const int level = ShownReportLevel(m_nLevel);
    EchoDates(table);
    EchoLevel(table);
    table.SetRepeatBlankHeight(table.Normal());
    table.Begin();

    const QString start = ReportStartBound(m_strStartDate);
    const QString end = ReportEndBound(m_strEndDate);
    // Everyone who joined before the end and had not left before the start. The counts name
    // no one, and the turnover is the company's: every employee counts, whoever asks. A
    // profile that hides these columns is refused the report (WhyRefused).
    CReportSql population;
    population.And(QStringLiteral("[DateEmploy] < ?"), {end});
    // A leaver flag never set is no leaver, as every other report counts it.
    population.And(u'(' + kNotLeftCondition + QStringLiteral(" OR [DateLeft] >= ?)"), {start});
    // One row per group with the leavers and the whole population side by side, so the
    // reading depends on no order of condition groups.
    const QString select =
        QStringLiteral("SELECT SUM(CASE WHEN [Left] = TRUE AND [DateLeft] >= ? AND [DateLeft] <= ? THEN 1 ELSE 0 END), COUNT(*)");
    const QVariantList values = QVariantList{start, end} + population.Values();
    const auto countsOf = [](const CReportRow& q) {
        CTurnoverCounts counts;
        counts.leavers = q.Int(0);
        counts.employees = q.Int(1) - counts.leavers;
        return counts;
    };
    const auto codeRow = [&table](const QString& cell, const CTurnoverCounts& counts) {
        if (counts.employees == 0 && counts.leavers == 0)
            return;
        table.Row({cell, QString::number(counts.leavers), QString::number(counts.employees), TurnoverPercent(counts)},
                  table.Normal());
    };

    if (level != 0) {
        const QString column = level == 1 ? QStringLiteral("[DeptCode]") : QStringLiteral("[LocCode]");
        const QHash<QString, QString> descriptions = level == 1 ? DeptDescriptions() : LocDescriptions();
        table.ChangeHeading(Captions({{level == 1 ? u"Department"_s : u"Location"_s, 58},
                                      {u"Number of Leavers "_s, 18},
                                      {u"Number of Employees "_s, 20},
                                      {u"Percentage Turnover "_s, 20}}));
        const QString noCode = u'(' + column + QStringLiteral(" = '' OR ") + column + QStringLiteral(" IS NULL)");
        RunQuery(select + QStringLiteral(" FROM [Employee]") + population.Where() + QStringLiteral(" AND ") + noCode, values,
                 [&](const CReportRow& q) { codeRow(kBlankChoice, countsOf(q)); });
        RunQuery(select + u", "_s + column + QStringLiteral(" FROM [Employee]") + population.Where() + QStringLiteral(" AND NOT ")
                     + noCode + QStringLiteral(" GROUP BY ") + column + QStringLiteral(" ORDER BY ") + column,
                 values, [&](const CReportRow& q) {
                     const QString code = q.Text(2);
                     codeRow(code + QStringLiteral(" - ") + descriptions.value(code), countsOf(q));
                 });
        table.ChangeHeading(QString(), false);
        table.BreakIfFull(table.SectionHeight() + 3 * table.Normal());
        table.Blank();
        table.Blank();
        table.Section(QStringLiteral("Company Totals"));
        table.Blank();
    }

    CTurnoverCounts company;
    RunQuery(select + QStringLiteral(" FROM [Employee]") + population.Where(), values,
             [&](const CReportRow& q) { company = countsOf(q); });
    table.ChangeHeading(Captions({{u"Number of Leavers"_s, 19}, {u"Number of Employees"_s, 21}, {u"Percentage Turnover"_s, 20}}));
    table.Row(
        {Right(company.leavers), Right(company.employees), company.employees == 0 ? QString() : Right(TurnoverPercent(company))},
        table.Normal());
}
