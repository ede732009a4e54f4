/*
 * Writes disciplinary and grievance cases, either case by case or as counts. The four views differ
 * in the SQL names, captions and labels they pass; the work is done by WriteCasework for the
 * detailed reports and WriteCaseworkSummary for the counts. Both take their filter from
 * CaseworkCases, so for the same dates and leavers choice they start from the same cases, and the
 * detailed reports then narrow these by department and location. Table and column names are joined
 * into the SQL as text, while the dates travel as bound values.
 */
#include "CaseworkReports.h"

#include "reports/ReportRules.h"

#include "reportengine/ReportFormat.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;
using namespace ReportCell;

namespace {

// One casework report: its table and date column, its heading, the columns of a case's row
// after the employee (a date is formatted; `optionalDate` may be empty; `closed` gives
// "Yes"/"No") and its text blocks with their labels.
struct CaseworkSpec {
    // The bracketed SQL name, put into the query as it stands and also used as the prefix of
    // ".[empid]".
    QString table;
    QString dateColumn;
    QString heading;
    // The order must follow the heading's captions after the employee's number and name, because
    // it sets both the position in the query and the cell.
    QStringList rowColumns;                         // select-list expressions, in the row's cell order
    // Zero-based positions in rowColumns, not in the query's result, where three employee columns
    // come first.
    QList<int> dateCells;                           // which of rowColumns are dates
    int closedCell;                                 // which of rowColumns is the closed mark
    // Selected after rowColumns and printed in this order below the case's row.
    std::vector<std::pair<QString, QString>> texts; // column, label
};

// The cases of the range the user may see: the table's date column within the range and,
// without leavers, employees who had not left by its end; none when the profile hides the
// table's page.
CReportSql CaseworkCases(const CReportView& view, const QString& caseTable, const QString& dateColumn, bool leavers)
{
    CReportSql sql;
    AndRowsShown(sql, caseTable);
    // Each condition is added along with its own value, which keeps the placeholders and the
    // values in step.
    sql.And(dateColumn + QStringLiteral(" >= ?"), {ReportStartBound(view.m_strStartDate)});
    sql.And(dateColumn + QStringLiteral(" <= ?"), {ReportEndBound(view.m_strEndDate)});
    // The cut is the end of the range, not today: for a range ending in March, an employee who
    // left in May stays in and one who left in February drops out. A leaver with no leaving date
    // drops out too, since a comparison with NULL is not true.
    if (!leavers)
        sql.And(QStringLiteral("([Employee].[Left] = FALSE OR [Employee].[Left] IS NULL OR [Employee].[DateLeft] > ?)"),
                {ReportEndBound(view.m_strEndDate)});
    sql.Access();
    return sql;
}

// `leaversId` has to be the id the view later passes to IsChecked when it writes the report.
std::vector<CControlSpec> CaseworkForm(int leaversId)
{
    // The department and location choices open the form's "Selection Criteria:" group.
    std::vector<CControlSpec> controls = CReportView::ChoiceControls();
    for (auto& c : CReportView::DateControls())
        controls.push_back(std::move(c));
    controls.emplace_back(leaversId, ControlKind::Check, QStringLiteral("&Include Leavers"));
    return controls;
}

void WriteCasework(CReportView& view, CReportTable& table, const CaseworkSpec& spec, bool leavers)
{
    view.EchoChoices(table);
    view.EchoDates(table);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    table.Heading(spec.heading);
    // Later pages: the titles, two empty lines of normal height, the heading.
    table.SetRepeatBlankHeight(table.Normal());
    table.Begin();

    // Not const, because the department and location choices are still to be added before the
    // query text is built.
    CReportSql sql = CaseworkCases(view, spec.table, spec.dateColumn, leavers);
    sql.Choice(QStringLiteral("[Employee].[DeptCode]"), view.DeptChoice());
    sql.Choice(QStringLiteral("[Employee].[LocCode]"), view.LocChoice());

    // These are result columns 0 to 2: the number for the repeat test, then the two parts of the
    // name.
    QString select = spec.table + QStringLiteral(".[empid], [Employee].[Surname], [Employee].[Firstname]");
    for (const QString& column : spec.rowColumns)
        select += QStringLiteral(", ") + column;
    for (const auto& text : spec.texts)
        select += QStringLiteral(", ") + text.first;
    // With four row columns the cells are result columns 3 to 6 and the first text is column 7.
    // Adding a row column moves the texts along with it.
    const int firstText = 3 + int(spec.rowColumns.size());

    // Lives outside the row callback so that it remembers the previous row's employee. It works
    // because the query is ordered by employee number first, which brings one employee's cases
    // together, and by date within them.
    CRepeatKey employee;
    CReportView::RunQuery(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + spec.table
                              + CReportView::EmployeeJoin(spec.table + QStringLiteral(".[empid]")) + sql.Where()
                              + QStringLiteral(" ORDER BY ") + spec.table + QStringLiteral(".[empid], ") + spec.dateColumn,
                          sql.Values(), [&](const CReportRow& q) {
                              {
                                  // The inner scope ends this line object before the lines of the
                                  // text blocks are started.
                                  CReportLine line = table.Line(table.Normal());
                                  // A later case of the same employee leaves the number and name blank, in the
                                  // export too.
                                  if (employee.Repeats(q.Int(0)))
                                      line.Empty().Empty();
                                  else
                                      line.Part(q.Int(0)).EndCell().Name(q, 1, 2); // the number is not right-aligned
                                  for (int i = 0; i < int(spec.rowColumns.size()); ++i) {
                                      // Tested before the date positions, so the closed mark is
                                      // written as a word even if its position were listed there
                                      // too.
                                      if (i == spec.closedCell)
                                          line.Cell(q.Bool(3 + i) ? u"Yes" : u"No");
                                      else if (spec.dateCells.contains(i))
                                          line.Date(q, 3 + i);
                                      else
                                          line.Text(q, 3 + i);
                                  }
                              }
                              for (int t = 0; t < int(spec.texts.size()); ++t) {
                                  const QString text = q.Text(firstText + t);
                                  // An empty text leaves out its label as well, so a case without
                                  // notes takes just its row and the blank line.
                                  if (text.isEmpty())
                                      continue;
                                  {
                                      CReportLine label = table.Line(table.Normal());
                                      label.NoCut().Cell(spec.texts[t].second);
                                      // The label and five empty cells make six, the number of
                                      // captions in both headings that use this function.
                                      for (int i = 0; i < 5; ++i)
                                          label.Empty();
                                  }
                                  // The empty first cell places the text under the second caption.
                                  // Each wrapped piece is a table line of its own.
                                  for (const QString& piece : WrapNoteText(text))
                                      table.Line().Empty().NoCut().Cell(piece);
                              }
                              table.Blank();
                          });
}

} // namespace

CRepDisciplinary::CRepDisciplinary(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Disciplinary Report"), EReportDates::Required}, parent)
{
    AddForm({CaseworkForm(IDC_CASE_LEAVERS)});
}

void CRepDisciplinary::WriteReport(CReportTable& table)
{
    // Positions 0 and 2 are the action and appeal dates and position 3 is the closed mark,
    // matching the last four captions. Reordering the columns means changing these numbers and the
    // heading together.
    WriteCasework(
        *this, table,
        {u"[e-discipline]"_s,
         u"[e-discipline].[ActDate]"_s,
         u"Employee ID ,Employee Name          ,Action Date ,Action Type                             ,Appeal Date ,Closed ,"_s,
         {u"[e-discipline].[ActDate]"_s, u"[e-discipline].[ActType]"_s, u"[e-discipline].[AppealDate]"_s,
          u"[e-discipline].[closed]"_s},
         {0, 2},
         3,
         {{u"[e-discipline].[ProblemDesc]"_s, u"Problem Description:"_s},
          {u"[e-discipline].[ActionTaken]"_s, u"Action Taken:"_s},
          {u"[e-discipline].[AppealNotes]"_s, u"Appeal Notes:"_s},
          {u"[e-discipline].[followupnotes]"_s, u"Follow Up Notes"_s}}},
        IsChecked(IDC_CASE_LEAVERS));
}

CRepGrievance::CRepGrievance(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Grievance Report"), EReportDates::Required}, parent)
{
    AddForm({CaseworkForm(IDC_CASE_LEAVERS)});
}

void CRepGrievance::WriteReport(CReportTable& table)
{
    // Here the closed mark comes second, at position 1, and the dates are at 0 and 3. The person
    // to act, at position 2, is written as plain text.
    WriteCasework(
        *this, table,
        {u"[e-griev]"_s,
         u"[e-griev].[grdate]"_s,
         u"Employee ID ,Employee Name          ,Grievance Date ,Closed ,To Be Actioned By        ,Action Date ,"_s,
         {u"[e-griev].[grdate]"_s, u"[e-griev].[closed]"_s, u"[e-griev].[ToBeActionedBy]"_s, u"[e-griev].[ActionByDate]"_s},
         {0, 3},
         1,
         {{u"[e-griev].[details]"_s, u"Details:"_s},
          {u"[e-griev].[ActionDescription]"_s, u"Action Description:"_s},
          {u"[e-griev].[followupnotes]"_s, u"Follow Up Notes:"_s}}},
        IsChecked(IDC_CASE_LEAVERS));
}

namespace {

// Has no department or location choice, so it must open the criteria group itself, which
// CaseworkForm leaves to ChoiceControls.
std::vector<CControlSpec> CaseworkSummaryForm(int leaversId)
{
    std::vector<CControlSpec> controls{CReportView::GroupControl(QStringLiteral("Selection Criteria:"))};
    for (auto& c : CReportView::DateControls())
        controls.push_back(std::move(c));
    controls.emplace_back(leaversId, ControlKind::Check, QStringLiteral("&Include Leavers"));
    return controls;
}

// 3 of 8 gives "37.50"; a whole of zero gives "0.00" instead of a division by zero.
QString CaseworkShare(qint64 part, qint64 whole)
{
    return QString::asprintf("%0.2f", whole == 0 ? 0.0 : double(part) * 100.0 / double(whole));
}

// At company level this writes one line with the count, otherwise a row for each code that has
// cases and a total. A department or location without cases gets no row, because the groups come
// from the cases themselves.
void WriteCaseworkSummary(CReportView& view, CReportTable& table, const QString& caseTable, const QString& dateColumn,
                          const QString& countCaption, const QString& companyLine, bool leavers)
{
    const int level = ShownReportLevel(view.m_nLevel);
    view.EchoDates(table);
    view.EchoLevel(table);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    table.SetRepeatBlankHeight(table.Normal());
    // The company level has a single wide column with a blank caption, since its one line is a
    // sentence. The other levels pad their first caption to 57 characters, 10 + 47 for
    // "Department" and 8 + 49 for "Location", so the layout is the same for both.
    if (level == 0)
        table.Heading(QString(79, u' ') + u',');
    else
        table.Heading((level == 1 ? u"Department"_s + QString(47, u' ') : u"Location"_s + QString(49, u' ')) + u","_s
                      + countCaption + u",% of Total ,"_s);
    table.Begin();

    const CReportSql cases = CaseworkCases(view, caseTable, dateColumn, leavers);
    // Shared by both queries below, so the values of `cases` fit the placeholders of either one.
    const QString from =
        QStringLiteral(" FROM ") + caseTable + CReportView::EmployeeJoin(caseTable + QStringLiteral(".[empid]")) + cases.Where();
    if (level == 0) {
        qint64 total = 0;
        // COUNT(*) without grouping returns one row even when no case matches, so the line then
        // shows 0.
        CReportView::RunQuery(QStringLiteral("SELECT COUNT(*)") + from, cases.Values(),
                              [&total](const CReportRow& q) { total = q.Int(0); });
        table.Bold({companyLine + QString::number(total)});
        return;
    }
    // One query grouped by the code's value (NULL and empty as one group), in order; the
    // total is the rows' own sum, so the shares add up to 100.
    const QString code = level == 1 ? u"COALESCE([Employee].[DeptCode], '')"_s : u"COALESCE([Employee].[LocCode], '')"_s;
    // The rows are kept until the query has finished, because a share cannot be worked out before
    // the total is known.
    std::vector<std::pair<QString, qint64>> rows;
    qint64 total = 0;
    CReportView::RunQuery(QStringLiteral("SELECT ") + code + QStringLiteral(" AS [Code], COUNT(*)") + from
                              + QStringLiteral(" GROUP BY ") + code + QStringLiteral(" ORDER BY ") + code,
                          cases.Values(), [&](const CReportRow& q) {
                              // Trimmed, so a code made up of spaces is shown as blank.
                              rows.emplace_back(q.Text(0).trimmed(), q.Int(1));
                              total += q.Int(1);
                          });
    const QHash<QString, QString> descriptions = level == 1 ? view.DeptDescriptions() : view.LocDescriptions();
    for (const auto& [groupCode, count] : rows) {
        // A code with no description is still listed, with nothing after the dash.
        const QString name = groupCode.isEmpty() ? kBlankChoice : groupCode + u" - "_s + descriptions.value(groupCode);
        table.Row({name, Right(count), Right(CaseworkShare(count, total))}, table.Normal());
    }
    // Three cells to match the three captions, with the grand total mark leading the count. With
    // no cases this line still appears, showing 0.
    table.Totals(Join({QString(), QString(ReportFormat::kGrandTotal) + QString::number(total), QString()}));
}

} // namespace

CRepDisciplinarySummary::CRepDisciplinarySummary(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Disciplinary Summary Report"), EReportDates::Required, false, IDC_LEVEL_COMPANY}, parent)
{
    AddForm({CaseworkSummaryForm(IDC_CASE_LEAVERS), LevelControls(IDC_LEVEL_COMPANY)});
}

void CRepDisciplinarySummary::WriteReport(CReportTable& table)
{
    // The table and date column are those of the detailed disciplinary report, so both pick cases
    // by the same date. The last caption is joined with a number and therefore ends in a space.
    WriteCaseworkSummary(*this, table, u"[e-discipline]"_s, u"[e-discipline].[ActDate]"_s, u"Number of Incidents "_s,
                         u"Number of Disciplinary Incidents: "_s, IsChecked(IDC_CASE_LEAVERS));
}

CRepGrievanceSummary::CRepGrievanceSummary(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Grievance Summary Report"), EReportDates::Required, false, IDC_LEVEL_COMPANY}, parent)
{
    AddForm({CaseworkSummaryForm(IDC_CASE_LEAVERS), LevelControls(IDC_LEVEL_COMPANY)});
}

void CRepGrievanceSummary::WriteReport(CReportTable& table)
{
    // The same pairing for grievances: changing the date column here without changing it in
    // CRepGrievance would make the count disagree with the list.
    WriteCaseworkSummary(*this, table, u"[e-griev]"_s, u"[e-griev].[grdate]"_s, u"Number of Grievances "_s,
                         u"Number of Grievances: "_s, IsChecked(IDC_CASE_LEAVERS));
}
