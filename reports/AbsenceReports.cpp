#include "AbsenceReports.h"

#include "reports/ReportRules.h"

#include "reportengine/ReportPieces.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

// ---- Absence Analysis -------------------------------------------------------------------

CRepAbs::CRepAbs(QWidget* parent) : CReportView({IDD, QStringLiteral("Absence Analysis Report"), EReportDates::Required}, parent)
{
    AddForm({ChoiceControls(),
             {{-1, ControlKind::Static, QStringLiteral("Re&ason:")}, {IDC_REASON, ControlKind::ComboList}},
             DateControls(),
             {{IDC_ABS_LEAVERS, ControlKind::Check, QStringLiteral("&Include Leavers")}}});
}

void CRepAbs::InitialiseForm()
{
    auto* combo = Item<QComboBox>(IDC_REASON);
    combo->clear();
    combo->addItem(kAllChoice);
    RunQuery(QStringLiteral("SELECT [keyfield] FROM [v-absreas] ORDER BY [keyfield]"), {},
             [combo](const CReportRow& q) { combo->addItem(q.Text(0)); });
    combo->setCurrentIndex(0);
}

void CRepAbs::WriteReport(CReportTable& table)
{
    const bool leavers = IsChecked(IDC_ABS_LEAVERS);
    const QString reason = Choice(IDC_REASON);
    EchoChoices(table);
    EchoDates(table);
    table.Echo(QStringLiteral("Reason: ") + reason);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    LeaverHeading(table,
                  {{u"Employee ID"_s, 11},
                   {u"Employee Name"_s, 33},
                   {u"Start Date"_s, 13},
                   {u"End Date"_s, 13},
                   {u"Number Of Days"_s, 14},
                   {u"Absence Reason"_s, 30},
                   {u"Open"_s, 6}},
                  leavers);

    // An absence belongs to the range by its start date alone.
    CReportSql sql;
    sql.And(QStringLiteral("[e-absence].[datefrom] >= ?"), {ReportStartBound(m_strStartDate)});
    sql.And(QStringLiteral("[e-absence].[datefrom] <= ?"), {ReportEndBound(m_strEndDate)});
    if (reason != kAllChoice)
        sql.And(QStringLiteral("[e-absence].[absreason] = ?"), {reason});
    SelectEmployees(sql, leavers);
    CRepeatKey employee;
    RunQuery(QStringLiteral("SELECT [e-absence].[empid], [Employee].[Surname], [Employee].[Firstname], [e-absence].[datefrom], "
                            "[e-absence].[dateto], [e-absence].[noofdays], [e-absence].[absreason], [e-absence].[OpenEnded], "
                            "[Employee].[left], [e-absence].[comments] FROM [e-absence] "
                            "INNER JOIN [Employee] ON [Employee].[empid] = [e-absence].[empid]")
                 + sql.Where() + QStringLiteral(" ORDER BY [e-absence].[empid], [e-absence].[datefrom]"),
             sql.Values(), [&](const CReportRow& q) {
                 const bool open = q.Bool(7);
                 {
                     CReportLine line = table.Line();
                     line.Employee(q, 0, 1, 2, employee.Repeats(q.Int(0))).Date(q, 3);
                     if (open)
                         line.Empty();
                     else
                         line.Date(q, 4);
                     line.Right().Part(QString::number(q.Double(5), 'f', 2)).EndCell().Text(q, 6).Flag(open);
                     if (leavers)
                         line.Flag(q.Bool(8));
                 }
                 for (const QString& piece : WrapNoteText(q.Peek(9)))
                     table.Line().Empty().NoCut().Cell(piece);
                 table.Blank();
             });
}
