/*
 * Builds four absence reports, each from a criteria form and a query of its own. The constructors
 * lay out the controls; WriteReport then reads them, echoes the choices, collects conditions and
 * their values in a CReportSql, and writes the rows through CReportTable as RunQuery hands them
 * over. The two reports with a reason list fill it through one shared helper. The two summaries
 * let SQL add up the days, read the groups through AbsenceSums and take the company total from a
 * separate query. In each report the conditions must be complete before Where() and Values() are
 * read, since the query text and its bound values have to match.
 */
#include "AbsenceReports.h"

#include "reports/ReportRules.h"

#include "reportengine/ReportFormat.h"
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

namespace {

// "<<ALL>>", then every absence reason, in use or not.
void AbsenceFillReasons(QComboBox* combo)
{
    // Both forms pass the result of their control lookup straight in, so a null combo is turned
    // away here.
    if (!combo)
        return;
    // Emptied first, so that filling the same combo again does not double the entries.
    combo->clear();
    // The writers compare the chosen text with this same constant to decide whether to filter by
    // reason.
    combo->addItem(kAllChoice);
    CReportView::RunQuery(QStringLiteral("SELECT [keyfield] FROM [v-absreas] ORDER BY [keyfield]"), {},
                          [combo](const CReportRow& q) { combo->addItem(q.Text(0)); });
    // Entry 0 is the "all" choice, so the form starts without a reason filter.
    combo->setCurrentIndex(0);
}

} // namespace

void CRepAbs::InitialiseForm()
{
    AbsenceFillReasons(Item<QComboBox>(IDC_REASON));
}

// Lists one line per absence, ordered by employee and start date, with any comment text wrapped on
// lines beneath it. The conditions are gathered first, then a single query writes the lines as its
// rows arrive.
void CRepAbs::WriteReport(CReportTable& table)
{
    const bool leavers = IsChecked(IDC_ABS_LEAVERS);
    const QString reason = Choice(IDC_REASON);
    EchoChoices(table);
    EchoDates(table);
    table.Echo(QStringLiteral("Reason: ") + reason);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    // The rows below fill these seven cells in this order, and an eighth when leavers are
    // included. The flag given here and the test before the last Flag call must stay the same, or
    // cells and captions drift apart.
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
    AndRowsShown(sql, u"[e-absence]");
    // With January as the range, an absence from 28 January to 3 February is listed with its full
    // number of days; with February as the range it is not listed at all.
    sql.And(QStringLiteral("[e-absence].[datefrom] >= ?"), {ReportStartBound(m_strStartDate)});
    sql.And(QStringLiteral("[e-absence].[datefrom] <= ?"), {ReportEndBound(m_strEndDate)});
    if (reason != kAllChoice)
        sql.And(QStringLiteral("[e-absence].[absreason] = ?"), {reason});
    // Adds to the same conditions, so it has to run before Where() and Values() are used in the
    // query.
    SelectEmployees(sql, leavers);
    // Kept outside the row callback so that it remembers the previous employee from row to row. It
    // relies on the query ordering by employee first.
    CRepeatKey employee;
    // The callback reads columns by position: 7 is the open flag, 8 the leaver column and 9 the
    // comments. A column added in the middle shifts every number after it.
    RunQuery(QStringLiteral("SELECT [e-absence].[empid], [Employee].[Surname], [Employee].[Firstname], [e-absence].[datefrom], "
                            "[e-absence].[dateto], [e-absence].[noofdays], [e-absence].[absreason], [e-absence].[OpenEnded], ")
                 + ShownColumn(u"[Employee].[left]"_s)
                 + QStringLiteral(", [e-absence].[comments] FROM [e-absence] "
                                  "INNER JOIN [Employee] ON [Employee].[empid] = [e-absence].[empid]")
                 + sql.Where() + QStringLiteral(" ORDER BY [e-absence].[empid], [e-absence].[datefrom]"),
             sql.Values(), [&](const CReportRow& q) {
                 const bool open = q.Bool(7);
                 {
                     // The inner braces end the life of this line object before the comment lines
                     // are started, so the two do not overlap.
                     CReportLine line = table.Line();
                     line.Employee(q, 0, 1, 2, employee.Repeats(q.Int(0))).Date(q, 3);
                     // An open absence gets an empty end date cell whatever the column holds; the
                     // cell must still be written to keep the later ones under their captions.
                     if (open)
                         line.Empty();
                     else
                         line.Date(q, 4);
                     line.Right().Part(QString::number(q.Double(5), 'f', 2)).EndCell().Text(q, 6).Flag(open);
                     if (leavers)
                         line.Flag(q.Bool(8));
                 }
                 // Each piece goes on its own line behind one empty cell, which puts the text
                 // under the employee name. Without pieces nothing is written here.
                 for (const QString& piece : WrapNoteText(q.Peek(9)))
                     table.Line().Empty().NoCut().Cell(piece);
                 table.Blank();
             });
}

// ---- Absence Summary --------------------------------------------------------------------

namespace {

// Formats days and percentages alike with two fixed decimals: 7.5 becomes 7.50.
QString AbsenceDays(double days)
{
    return QString::number(days, 'f', 2);
}

// A share of the company's days; nothing to divide by gives 0.00.
double AbsenceShare(double days, double total)
{
    // 5 days of 40 give 12.5. Testing for more than zero also keeps a negative total from being
    // used as divisor.
    return total > 0 ? days / total * 100.0 : 0.0;
}

// One row of a grouped sum. Code or reason stays empty when the query did not ask for that column.
struct CAbsenceSum {
    QString code;
    QString reason;
    double days = 0;
};

// The rows of a grouped sum: the days, then the code and reason columns asked for (-1: none).
QList<CAbsenceSum> AbsenceSums(const QString& sql, const QVariantList& values, int codeColumn, int reasonColumn)
{
    // Column 0 of the query must be the sum. The rows keep the order of the query, which the
    // callers rely on to detect where a group ends.
    QList<CAbsenceSum> rows;
    CReportView::RunQuery(sql, values, [&](const CReportRow& q) {
        // The code is trimmed, so one made only of spaces comes out empty and counts as no code;
        // the reason is taken as it stands.
        rows << CAbsenceSum{codeColumn >= 0 ? q.Text(codeColumn).trimmed() : QString(),
                            reasonColumn >= 0 ? q.Text(reasonColumn) : QString(), q.Double(0)};
    });
    return rows;
}

} // namespace

CRepAbsenceSummary::CRepAbsenceSummary(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Absence Summary Report"), EReportDates::Required, false, IDC_LEVEL_COMPANY}, parent)
{
    AddForm({{GroupControl(QStringLiteral("Selection Criteria:"))},
             DateControls(),
             {{IDC_SUMMARY_LEAVERS, ControlKind::Check, QStringLiteral("&Include Leavers")}},
             LevelControls(IDC_LEVEL_COMPANY),
             {{IDC_BREAK_DOWN, ControlKind::Check, QStringLiteral("&Break down by Reasons")}}});
}

// Writes one of several layouts. Without the break down it is a single total line for the company,
// or one line per code. With it, each code lists its reasons and a sub-total, and a table of
// reasons for the whole company closes the report; at company level that closing table stands
// alone.
void CRepAbsenceSummary::WriteReport(CReportTable& table)
{
    using namespace ReportCell;
    // Read below as 0 for the whole company, 1 for departments and 2 for locations.
    const int level = ShownReportLevel(m_nLevel);
    const bool leavers = IsChecked(IDC_SUMMARY_LEAVERS);
    const bool byReason = IsChecked(IDC_BREAK_DOWN);
    EchoDates(table);
    EchoLevel(table);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    if (byReason)
        table.Echo(QStringLiteral("Broken Down by Reasons"));

    // Every sum counts only the absences of employees the user may see.
    CReportSql sql;
    AndRowsShown(sql, u"[e-absence]");
    sql.And(QStringLiteral("[e-absence].[datefrom] >= ?"), {ReportStartBound(m_strStartDate)});
    sql.And(QStringLiteral("[e-absence].[datefrom] <= ?"), {ReportEndBound(m_strEndDate)});
    if (!leavers)
        sql.And(kNotLeftCondition);
    sql.Access();
    // Shared by every query of this report. Later parts are appended with a plain AND, which works
    // because the two date conditions mean there is a WHERE clause. Those parts hold no ? of their
    // own, so sql.Values() fits each query unchanged.
    const QString from =
        QStringLiteral(" FROM [e-absence] INNER JOIN [Employee] ON [Employee].[empid] = [e-absence].[empid]") + sql.Where();
    // The sum comes first in each SELECT because AbsenceSums takes the days from column 0.
    const QString days = QStringLiteral("SELECT SUM([e-absence].[noofdays])");

    // Needed before any line is written, since each percentage is a share of it.
    double total = 0;
    RunQuery(days + from, sql.Values(), [&total](const CReportRow& q) { total = q.Double(0); });
    // A negative sum is raised to 0, and every share then prints as 0.00.
    if (total < 0)
        total = 0;

    // A column name cannot be bound as a ? value, so it is joined into the SQL text, and only from
    // these two fixed names. At level 0 neither the column nor its caption is used.
    const QString column = level == 1 ? QStringLiteral("[Employee].[DeptCode]") : QStringLiteral("[Employee].[LocCode]");
    const QString codeCaption = level == 1 ? u"Department"_s : u"Location"_s;
    // Loaded once as a table, so that naming a code costs a lookup and not a query per row.
    const QHash<QString, QString> descriptions = level == 1 ? DeptDescriptions()
        : level == 2                                        ? LocDescriptions()
                                                            : QHash<QString, QString>();
    // A code missing from the table gets an empty description, so "X1" prints as "X1 - ".
    const auto codeCell = [&descriptions](const QString& code) {
        return code + QStringLiteral(" - ") + descriptions.value(code);
    };

    // One blank caption, 79 characters wide, makes a single column for the bold total; no further
    // query is run.
    if (!byReason && level == 0) {
        table.Heading(QString(79, u' ') + u',');
        table.Begin();
        table.Bold({QStringLiteral("Number of Absence Days: ") + AbsenceDays(total)});
        return;
    }
    if (!byReason) {
        table.Heading(Captions({{codeCaption, 42}, {u"Days"_s, 15}, {u"% of Total"_s, 17}}));
        table.Begin();
        // Codes NULL and empty make one line, written first.
        double blank = 0;
        // The coded rows are held back because the line without a code is written first, and its
        // sum is known only after the whole result has been read.
        QList<CAbsenceSum> coded;
        for (const CAbsenceSum& row : AbsenceSums(days + QStringLiteral(", ") + column + from + QStringLiteral(" GROUP BY ")
                                                      + column + QStringLiteral(" ORDER BY ") + column,
                                                  sql.Values(), 1, -1)) {
            // SQL groups NULL and empty codes separately. With 3 days under NULL and 2 under an
            // empty code, the line shows 5.00.
            if (row.code.isEmpty())
                blank += row.days;
            else
                coded << row;
        }
        // Left out when these days add up to zero.
        if (blank != 0)
            table.Row({kBlankChoice, Right(AbsenceDays(blank)), Right(AbsenceDays(AbsenceShare(blank, total)))});
        for (const CAbsenceSum& row : coded)
            table.Row({codeCell(row.code), Right(AbsenceDays(row.days)), Right(AbsenceDays(AbsenceShare(row.days, total)))},
                      table.Normal());
        // Asks for room for the blank line and the total together, so that a page break cannot
        // part them.
        table.BreakIfFull(table.Normal() + table.TotalHeight());
        table.Blank();
        table.Totals(Join({QStringLiteral("Company Total"), ReportFormat::kGrandTotal + AbsenceDays(total), QString()}));
        return;
    }

    // Sorts absences without a reason as empty text, so their place does not depend on how the
    // database orders NULL.
    const QString reasonOrder = QStringLiteral("COALESCE([e-absence].[absreason], '')");
    if (level != 0) {
        table.Heading(Captions({{codeCaption, 59}, {u"Reason"_s, 34}, {u"Days"_s, 16}, {u"% of Company Total "_s, 19}}));
        table.Begin();
        // One group per code (the employees without one first); each with its sub-total.
        const QString noCode = u'(' + column + QStringLiteral(" IS NULL OR ") + column + QStringLiteral(" = '')");
        // Running sums of the open group, shared by the two functions below: line adds to them,
        // endGroup prints and clears them.
        double groupDays = 0;
        double groupShare = 0;
        // Closes a group with its sub-total and a blank line. A group whose days are 0 gets
        // neither, which also makes the call harmless when no row was written.
        const auto endGroup = [&] {
            if (groupDays != 0) {
                table.BreakIfFull(table.Normal() + table.TotalHeight());
                // The shares are added unrounded. Three reasons with 1 day each of 3 print 33.33
                // three times, and the sub-total still shows 100.00.
                table.Totals(Join({QString(), QString(), ReportFormat::kSubTotal + AbsenceDays(groupDays),
                                   ReportFormat::kSubTotal + AbsenceDays(groupShare)}));
                table.Blank();
            }
            groupDays = 0;
            groupShare = 0;
        };
        // Writes one reason of the group and adds its days and share to the running sums. The
        // repeat flag marks a code already shown on the line above.
        const auto line = [&](const QString& cell, bool repeat, const CAbsenceSum& row) {
            const double share = AbsenceShare(row.days, total);
            table.Line(table.Normal())
                .Repeat(repeat)
                .Cell(cell)
                .Cell(row.reason)
                .Right()
                .Part(AbsenceDays(row.days))
                .EndCell()
                .Right()
                .Part(AbsenceDays(share))
                .EndCell();
            groupDays += row.days;
            groupShare += share;
        };
        bool first = true;
        // First pass: only employees without a code, grouped by reason alone, so NULL and empty
        // codes fall together in SQL. No code column is asked for.
        for (const CAbsenceSum& row :
             AbsenceSums(days + QStringLiteral(", [e-absence].[absreason]") + from + QStringLiteral(" AND ") + noCode
                             + QStringLiteral(" GROUP BY [e-absence].[absreason] ORDER BY ") + reasonOrder,
                         sql.Values(), -1, 1)) {
            line(kBlankChoice, !first, row);
            first = false;
        }
        endGroup();
        // The flag starts afresh for the second pass; it tells the first row apart from one whose
        // code merely equals the still empty previous code.
        QString previous;
        first = true;
        // Second pass: the same condition negated. Its parentheses make NOT cover both the NULL
        // and the empty test, so each absence falls into exactly one pass. Ordering by code before
        // reason keeps the rows of a group together.
        for (const CAbsenceSum& row : AbsenceSums(days + QStringLiteral(", [e-absence].[absreason], ") + column + from
                                                      + QStringLiteral(" AND NOT ") + noCode + QStringLiteral(" GROUP BY ")
                                                      + column + QStringLiteral(", [e-absence].[absreason] ORDER BY ") + column
                                                      + QStringLiteral(", ") + reasonOrder,
                                                  sql.Values(), 2, 1)) {
            // A new code closes the group before it. For codes A, A, B the sub-total of A is
            // written when B arrives, before B is added to the sums.
            if (!first && row.code != previous)
                endGroup();
            line(codeCell(row.code), !first && row.code == previous, row);
            previous = row.code;
            first = false;
        }
        // No further row follows to close the last group, so it is closed here.
        if (!first)
            endGroup();
        table.ChangeHeading(QString(), false);
        // Counts the three blank lines and the section title written next, so the title is not cut
        // off from its spacing at a page end.
        table.BreakIfFull(3 * table.Normal() + table.SectionHeight());
        table.Blank();
        table.Blank();
        table.Section(QStringLiteral("Company Totals"));
        table.Blank();
    } else {
        // The company level has no group table, so the table begins without a heading; its
        // captions are set just below.
        table.Begin();
    }

    // Reached both after the group table and at company level: the days per reason over all
    // selected employees.
    table.ChangeHeading(Captions({{u"Reason"_s, 34}, {u"Days"_s, 16}, {u"% of Company Total "_s, 19}}));
    for (const CAbsenceSum& row : AbsenceSums(days + QStringLiteral(", [e-absence].[absreason]") + from
                                                  + QStringLiteral(" GROUP BY [e-absence].[absreason] ORDER BY ") + reasonOrder,
                                              sql.Values(), -1, 1))
        table.Row({row.reason, Right(AbsenceDays(row.days)), Right(AbsenceDays(AbsenceShare(row.days, total)))}, table.Normal());
    // Prints the total queried at the start, not a sum of the rows above.
    table.Totals(Join({QString(), ReportFormat::kGrandTotal + AbsenceDays(total), QString()}));
}

// ---- Absence Summary by Reason ----------------------------------------------------------

CRepAbsenceSummaryReason::CRepAbsenceSummaryReason(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Absence Summary by Reason"), EReportDates::Required, false, IDC_REASON_LEVEL_COMPANY},
                  parent)
{
    AddForm({{GroupControl(QStringLiteral("Selection Criteria:"))},
             DateControls(),
             {{IDC_REASON_LEAVERS, ControlKind::Check, QStringLiteral("&Include Leavers")}},
             LevelControls(IDC_REASON_LEVEL_COMPANY)});
}

// Turns the grouping round: reasons outside, codes inside. Above company level it lists the codes
// under each reason with a sub-total, then the company's days per code. Each level ends in the
// same total line.
void CRepAbsenceSummaryReason::WriteReport(CReportTable& table)
{
    using namespace ReportCell;
    const int level = ShownReportLevel(m_nLevel);
    const bool leavers = IsChecked(IDC_REASON_LEAVERS);
    EchoDates(table);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    // Company level matches neither branch and echoes nothing.
    if (level == 1)
        table.Echo(QStringLiteral("Broken Down by Department"));
    else if (level == 2)
        table.Echo(QStringLiteral("Broken Down by Location"));

    // Every sum counts only the absences of employees the user may see.
    CReportSql sql;
    AndRowsShown(sql, u"[e-absence]");
    sql.And(QStringLiteral("[e-absence].[datefrom] >= ?"), {ReportStartBound(m_strStartDate)});
    sql.And(QStringLiteral("[e-absence].[datefrom] <= ?"), {ReportEndBound(m_strEndDate)});
    if (!leavers)
        sql.And(kNotLeftCondition);
    sql.Access();
    // Holds the complete selection, so the total, the lines and the closing table all count the
    // same absences.
    const QString from =
        QStringLiteral(" FROM [e-absence] INNER JOIN [Employee] ON [Employee].[empid] = [e-absence].[empid]") + sql.Where();
    const QString days = QStringLiteral("SELECT SUM([e-absence].[noofdays])");
    const QString reasonOrder = QStringLiteral("COALESCE([e-absence].[absreason], '')");

    double total = 0;
    RunQuery(days + from, sql.Values(), [&total](const CReportRow& q) { total = q.Double(0); });
    if (total < 0)
        total = 0;

    if (level == 0) {
        table.Heading(Captions({{u"Reason"_s, 34}, {u"Days"_s, 16}}));
        table.Begin();
        for (const CAbsenceSum& row :
             AbsenceSums(days + QStringLiteral(", [e-absence].[absreason]") + from
                             + QStringLiteral(" GROUP BY [e-absence].[absreason] ORDER BY ") + reasonOrder,
                         sql.Values(), -1, 1))
            table.Row({row.reason, Right(AbsenceDays(row.days))}, table.Normal());
    } else {
        const QString column = level == 1 ? QStringLiteral("[Employee].[DeptCode]") : QStringLiteral("[Employee].[LocCode]");
        const QString codeCaption = level == 1 ? u"Department"_s : u"Location"_s;
        const QHash<QString, QString> descriptions = level == 1 ? DeptDescriptions() : LocDescriptions();
        table.Heading(Captions({{u"Reason"_s, 34}, {codeCaption, 59}, {u"Days"_s, 16}}));
        table.Begin();
        // One line per reason and code; NULL and empty codes of a reason make one line.
        QList<CAbsenceSum> lines;
        // Ordering by the COALESCE of the code puts the NULL and the empty code of a reason next
        // to each other, which the merge below depends on.
        for (const CAbsenceSum& row :
             AbsenceSums(days + QStringLiteral(", [e-absence].[absreason], ") + column + from + QStringLiteral(" GROUP BY ")
                             + QStringLiteral("[e-absence].[absreason], ") + column + QStringLiteral(" ORDER BY ") + reasonOrder
                             + QStringLiteral(", COALESCE(") + column + QStringLiteral(", '')"),
                         sql.Values(), 2, 1)) {
            // Comparing with the last line is enough because of that order. A reason with 2 days
            // under NULL and 1 under an empty code makes one line of 3.00. The reason is compared
            // too, so that two reasons are not run together.
            if (row.code.isEmpty() && !lines.isEmpty() && lines.last().code.isEmpty() && lines.last().reason == row.reason)
                lines.last().days += row.days;
            else
                lines << row;
        }
        double subTotal = 0;
        // Walks by index because each line is compared with its neighbours to find where a reason
        // starts and ends.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const CAbsenceSum& row = lines[i];
            const bool firstOfReason = i == 0 || lines[i - 1].reason != row.reason;
            // Restarts with the first line of a reason. Days of 3 and 2 for one reason and 4 for
            // the next give 3, 5 and then 4.
            subTotal = firstOfReason ? row.days : subTotal + row.days;
            table.Row({firstOfReason ? row.reason : QString(),
                       row.code.isEmpty() ? kBlankChoice : row.code + QStringLiteral(" - ") + descriptions.value(row.code),
                       Right(AbsenceDays(row.days))},
                      table.Normal());
            // The end of the list is tested first, so the line after the last one is never read.
            if (i + 1 == lines.size() || lines[i + 1].reason != row.reason) {
                table.Totals(Join({QString(), QString(), ReportFormat::kSubTotal + AbsenceDays(subTotal)}));
                table.Blank();
            }
        }

        // The company's days by code, the employees without one first.
        table.ChangeHeading(QString(), false);
        // Room for the two blank lines, the section title and the captions, plus one normal line,
        // so that the title does not end a page alone.
        table.BreakIfFull(3 * table.Normal() + table.SectionHeight() + table.HeadingHeight());
        table.Blank();
        table.Section(QStringLiteral("Company Totals"));
        table.Blank();
        table.ChangeHeading(Captions({{codeCaption, 42}, {u"Days"_s, 15}}));
        // Again gathers NULL and empty codes into one sum, to be written ahead of the coded lines.
        double blank = 0;
        QList<CAbsenceSum> coded;
        for (const CAbsenceSum& row : AbsenceSums(days + QStringLiteral(", ") + column + from + QStringLiteral(" GROUP BY ")
                                                      + column + QStringLiteral(" ORDER BY ") + column,
                                                  sql.Values(), 1, -1)) {
            if (row.code.isEmpty())
                blank += row.days;
            else
                coded << row;
        }
        if (blank != 0)
            table.Row({kBlankChoice, Right(AbsenceDays(blank))});
        for (const CAbsenceSum& row : coded)
            table.Row({row.code + QStringLiteral(" - ") + descriptions.value(row.code), Right(AbsenceDays(row.days))},
                      table.Normal());
    }
    // Two cells fit each level, as the table open at this point has two columns, with the days in
    // the second.
    table.Totals(Join({QStringLiteral("Company Total"), ReportFormat::kGrandTotal + AbsenceDays(total)}));
    table.Blank();
}

// ---- Open Ended Absences ----------------------------------------------------------------

CRepOpenEndedAbsences::CRepOpenEndedAbsences(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Open Ended Absences Report")}, parent)
{
    // No date range is asked for: an open absence is listed whenever it began.
    AddForm(
        {ChoiceControls(), {{-1, ControlKind::Static, QStringLiteral("Re&ason:")}, {IDC_OPEN_REASON, ControlKind::ComboList}}});
}

void CRepOpenEndedAbsences::InitialiseForm()
{
    AbsenceFillReasons(Item<QComboBox>(IDC_OPEN_REASON));
}

// Adds up its totals while the lines are written, so no separate sum query is needed.
void CRepOpenEndedAbsences::WriteReport(CReportTable& table)
{
    const QString reason = Choice(IDC_OPEN_REASON);
    EchoChoices(table);
    table.Echo(QStringLiteral("Reason: ") + reason);
    table.Heading(ReportCell::Captions({{u"Employee ID"_s, 11},
                                        {u"Employee Name"_s, 64},
                                        {u"Start Date"_s, 13},
                                        {u"Number Of Days"_s, 16},
                                        {u"Absence Reason"_s, 42}}));
    // Later pages: the titles, two blank lines of normal height, the captions.
    table.SetRepeatBlankHeight(table.Normal());
    table.Begin();

    // One query: the employee's access, department, location and leaving are tested in SQL
    // with the absence, never employee by employee.
    CReportSql sql;
    AndRowsShown(sql, u"[e-absence]");
    // The open flag alone decides; the end date is not looked at.
    sql.And(QStringLiteral("[e-absence].[OpenEnded] = TRUE"));
    if (reason != kAllChoice)
        sql.And(QStringLiteral("[e-absence].[absreason] = ?"), {reason});
    // Passes a fixed false where the analysis passes its check box, so employees who have left
    // stay out.
    SelectEmployees(sql, false);
    // Counts the printed lines: an employee with two open absences adds 2.
    long lines = 0;
    double days = 0;
    // Without an end date column the positions differ from the analysis: days are column 4 and the
    // reason column 5.
    RunQuery(QStringLiteral("SELECT [e-absence].[empid], [Employee].[Surname], [Employee].[Firstname], [e-absence].[datefrom], "
                            "[e-absence].[noofdays], [e-absence].[absreason] FROM [e-absence] "
                            "INNER JOIN [Employee] ON [Employee].[empid] = [e-absence].[empid]")
                 + sql.Where() + QStringLiteral(" ORDER BY [e-absence].[empid], [e-absence].[datefrom]"),
             sql.Values(), [&](const CReportRow& q) {
                 const double rowDays = q.Double(4);
                 // The employee is written on every line, even when the line above is for the same
                 // one.
                 table.Line(table.Normal())
                     .Number(q.Int(0))
                     .Name(q, 1, 2)
                     .Date(q, 3)
                     .Right()
                     .Part(AbsenceDays(rowDays))
                     .EndCell()
                     .Text(q, 5);
                 ++lines;
                 days += rowDays;
             });
    // Keeps the blank line and the totals on one page.
    table.BreakIfFull(table.Normal() + table.TotalHeight());
    table.Blank();
    // Four cells, each closed by its own bar: a label and the number of lines, then a label and
    // the days. With no rows found, they show 0 and 0.00.
    table.Totals(QStringLiteral("Employees:|") + ReportFormat::kGrandTotal + QString::number(lines)
                 + QStringLiteral("|Total Days:|") + ReportFormat::kGrandTotal + AbsenceDays(days) + u'|');
}
