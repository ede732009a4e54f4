/*
 * Prints the sections of the management report: lists and totals for the period, and figures for
 * the staff in post on its last day. The usual path through a writer is OpenSection, then a
 * condition built in a CReportSql, then RunQuery handing each row to a lambda that prints or adds
 * up, then the totals. The writers share m_run, so WriteReport must have set its bounds and head
 * count before they run. Percentages divide by that one head count, except in the gender mix,
 * which divides by the sum of its own two counts.
 */
#include "ManagementReports.h"

#include "reports/ChartRules.h"
#include "reports/ReportRules.h"

#include "platform/db/SqlDialect.h"
#include "reportengine/ReportPieces.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <QHash>

#include <cmath>
#include <vector>

namespace {

// A share of `whole` in percent with two decimals; a whole of 0 gives 0.00.
QString ManagementShare(qint64 part, qint64 whole)
{
    // The test for 0 avoids a division by zero, which would print as nan or inf. One of 8 gives
    // 12.50; three equal parts give 33.33 each, so a column of shares need not add up to 100.
    return QString::asprintf("%0.2f", whole == 0 ? 0.0 : 100.0 * double(part) / double(whole));
}

QString ManagementDate(const CReportRow& q, int column)
{
    // Ten characters are the length of a date such as 1899-12-30, so a time after it is dropped
    // and the text can be compared with kManagementNoDate.
    return q.IsEmpty(column) ? QString() : q.Text(column).left(10);
}

// The empty date some rows hold instead of NULL.
const QString kManagementNoDate = QStringLiteral("1899-12-30");

// The age bands' upper limits.
const QList<int> kManagementAgeLimits{25, 35, 45, 55, 65};

} // namespace

// ---- Period lists ------------------------------------------------------------------------------

void CRepManagement::WriteStartersAndLeavers(CReportTable& table)
{
    // Always the first section: no separator above it.
    table.ChangeHeading(QString(), false);
    // OpenSection is not called here, so the mark it would clear is cleared by hand; the next
    // section then knows to put its two separating lines.
    m_run.first = false;
    // Prints one line per employee and returns how many it printed, so the totals agree with the
    // lists. The date must stay the fourth column of the query, as the line reads it by its index
    // 3.
    const auto list = [&](const CReportSql& sql, const QString& dateColumn) {
        qint64 count = 0;
        RunQuery(QStringLiteral("SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], ")
                     + ShownColumn(dateColumn) + QStringLiteral(" FROM [Employee]") + sql.Where()
                     + QStringLiteral(" ORDER BY [Employee].[empid]"),
                 sql.Values(), [&](const CReportRow& q) {
                     table.Line(table.Normal()).Number(q.Int(0)).Name(q, 1, 2).Date(q, 3);
                     ++count;
                 });
        return count;
    };

    // The starters are chosen by their start date: a profile that hides it has the leavers alone.
    if (!ProfileHidesEmployeeColumn(u"[dateemploy]")) {
        table.Section(QStringLiteral("Starters"));
        table.Blank();
        // A page that breaks inside the starters' rows has two more empty lines above the
        // repeated heading; one that breaks before their total has none.
        const QString startersHeading = QStringLiteral("Employee ID,Employee Name                    ,Start Date          ,");
        table.SetRepeatBlanks(4, -1);
        table.ChangeHeading(startersHeading);
        CReportSql starters;
        AndDateRange(starters, QStringLiteral("[Employee].[dateemploy]"), m_strStartDate, m_strEndDate);
        AddSelection(starters);
        const qint64 starterCount = list(starters, QStringLiteral("[Employee].[dateemploy]"));
        table.SetRepeatBlanks(2, -1);
        table.ChangeHeading(startersHeading, false);
        // Keeps the total on one page with its empty lines: one bold line and a blank above and
        // below it.
        table.BreakIfFull(table.BoldHeight() + 2 * table.Normal());
        table.Blank();
        table.Bold({QString(), QStringLiteral("Total starters: ") + QString::number(starterCount), QString()});
        table.Blank();

        // The starters' heading is cleared before the break, or a page that opens with the leavers
        // would repeat it above their title.
        table.ChangeHeading(QString(), false);
        table.BreakIfFull(table.SectionHeight() + table.HeadingHeight() + 2 * table.Normal());
    }
    // Set again outside the block above, because a profile that hides the start date skips that
    // block whole.
    table.SetRepeatBlanks(2, -1);
    table.Section(QStringLiteral("Leavers"));
    table.Blank();
    table.ChangeHeading(QStringLiteral("Employee ID,Employee Name                    ,Leaving Date    ,"));
    CReportSql leavers;
    AndLeftInRange(leavers, m_strStartDate, m_strEndDate);
    AddSelection(leavers);
    const qint64 leaverCount = list(leavers, QStringLiteral("[Employee].[dateleft]"));
    table.BreakIfFull(table.BoldHeight() + 2 * table.Normal());
    table.Blank();
    table.Bold({QString(), QStringLiteral("Total leavers: ") + QString::number(leaverCount), QString()});
}

void CRepManagement::WriteInternalMovements(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Internal Movements"),
                QStringLiteral("Employee ID,Employee Name                    ,Old Post                        ,New Post          "
                               "             ,Date of Change ,"),
                table.Normal());

    // Every job, from the first, of each employee who began a job in the range after the
    // date of employment; the employees of the department and location the user may see.
    CReportSql movers;
    movers.And(QStringLiteral("[Employee].[empid] = [e-jobs].[empid]"));
    movers.And(QStringLiteral("[e-jobs].[datefrom] >= ?"), {m_run.start});
    movers.And(QStringLiteral("[e-jobs].[datefrom] <= ?"), {m_run.end});
    // This test keeps a first job begun on the day of employment from making someone a mover.
    movers.And(QStringLiteral("[Employee].[dateemploy] < [e-jobs].[datefrom]"));
    AddSelection(movers);

    // The rows come sorted by employee and then by date, so remembering one employee and one post
    // is enough to pair each job with the one before it.
    qint64 previousEmployee = 0;
    bool any = false;
    QString previousPost;
    // The inner query picks the employees and the outer one reads their jobs without the date
    // limits; with the limits outside, the old post of a change would be missing when it began
    // before the range.
    RunQuery(QStringLiteral("SELECT [e-jobs].[empid], [e-jobs].[datefrom], [e-jobs].[position], [Employee].[Surname], "
                            "[Employee].[Firstname] FROM [e-jobs] INNER JOIN [Employee] ON [Employee].[empid] = [e-jobs].[empid] "
                            "WHERE [e-jobs].[empid] IN (SELECT [e-jobs].[empid] FROM [e-jobs], [Employee]")
                 + movers.Where() + QStringLiteral(") ORDER BY [e-jobs].[empid], [e-jobs].[datefrom]"),
             movers.Values(), [&](const CReportRow& q) {
                 const qint64 employee = q.Int(0);
                 // The any flag covers the first row, whose employee number could otherwise equal
                 // the starting value 0 and leave the old post empty instead of "None".
                 if (!any || employee != previousEmployee)
                     previousPost = QStringLiteral("None");
                 any = true;
                 previousEmployee = employee;
                 const QString from = ManagementDate(q, 1);
                 const QString post = q.Text(2);
                 if (from >= m_run.start && from <= m_run.end && post != previousPost)
                     table.Line(table.Normal()).Number(employee).Name(q, 3, 4).Cell(previousPost).Cell(post).Date(q, 1);
                 // Updated on each row, printed or not. With Clerk in 2019, Clerk again in March
                 // 2023 and Manager in June 2023, a report on 2023 prints one line, Clerk to
                 // Manager: the second Clerk row equals the post before it.
                 previousPost = post;
             });
}

void CRepManagement::WriteTrainingCourses(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Training Courses"),
                QStringLiteral("Course Code             ,Course Description                                    ,Days      ,"),
                table.Normal());

    CReportSql sql;
    sql.And(QStringLiteral("[e-training].[empid] = [Employee].[empid]"));
    AndDateRange(sql, QStringLiteral("[e-training].[CourseDate]"), m_strStartDate, m_strEndDate);
    AddSelection(sql);
    // NULL and empty codes fall into one group this way. The same expression has to stand in the
    // SELECT and the GROUP BY, as a database may refuse a selected column that is not grouped.
    const QString code = QStringLiteral("COALESCE([e-training].[CourseCode], '')");
    // The code table is small: its descriptions are read once rather than joined into the
    // grouped query, where each database groups a joined text differently.
    QHash<QString, QString> descriptions;
    RunQuery(QStringLiteral("SELECT [keyfield], [description] FROM [v-courses]"), {},
             [&](const CReportRow& q) { descriptions.insert(q.Text(0), q.Text(1)); });
    double total = 0;
    RunQuery(QStringLiteral("SELECT ") + code
                 + QStringLiteral(" AS [Code], SUM([e-training].[DurationDays]) FROM [e-training], [Employee]") + sql.Where()
                 + QStringLiteral(" GROUP BY ") + code + QStringLiteral(" ORDER BY ") + code,
             sql.Values(), [&](const CReportRow& q) {
                 const double days = q.Double(1);
                 // Adds the unrounded days, so the total can differ in the last digit from the sum
                 // of the printed figures.
                 total += days;
                 // A code missing from the code table prints without a description.
                 table.Row({q.Text(0), descriptions.value(q.Text(0)), ReportCell::Right(QString::asprintf("%.2f", days))},
                           table.Normal());
             });
    table.BreakIfFull(table.BoldHeight() + table.Normal());
    table.Blank();
    table.Bold({QString(), QStringLiteral("Total days training:"), ReportCell::Right(QString::asprintf("%.2f", total))});
}

// ---- Staff composition on the last day ----------------------------------------------------------

void CRepManagement::WriteEmploymentTypeSummary(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Summary of Employees Employed in Period by Employment Type"),
                QStringLiteral("Employment Type          ,Number       ,"), table.Normal());
    // Later pages of the section carry the older caption of the column.
    table.ChangeHeading(QStringLiteral("Employee Type          ,Number       ,"), false);

    const CReportSql inPost = InPost();
    // A NULL type and an empty one share a group, which prints as "Undefined".
    const QString type = QStringLiteral("COALESCE([Employee].[EmployType], '')");
    qint64 total = 0;
    RunQuery(QStringLiteral("SELECT ") + type + QStringLiteral(" AS [Type], COUNT(*) FROM [Employee]") + inPost.Where()
                 + QStringLiteral(" GROUP BY ") + type + QStringLiteral(" ORDER BY ") + type,
             inPost.Values(), [&](const CReportRow& q) {
                 const QString name = q.Text(0).trimmed();
                 total += q.Int(1);
                 table.Row({name.isEmpty() ? QStringLiteral("Undefined") : name, ReportCell::Right(q.Int(1))}, table.Normal());
             });
    table.BreakIfFull(table.BoldHeight() + table.Normal());
    table.Blank();
    table.Bold({QStringLiteral("Total:"), ReportCell::Right(total)});
}

void CRepManagement::WriteGenderMix(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Gender Mix"), QString(), 2 * table.Normal());
    // Read by the condition's value; an unknown sex counts with the females, as the charts do.
    const CChartQuery query = TwoValueQuery({QStringLiteral("[Employee].[Sex] = TRUE"), {}}, InPost());
    // The rows are gathered first because SumByCondition takes them together: each holds the
    // condition's value and a count, and the sum for a true condition comes back as first, the
    // males.
    std::vector<CConditionRow> rows;
    RunQuery(query.sql, query.values, [&rows](const CReportRow& q) {
        rows.push_back({long(q.Int(0)), long(q.Int(1)), QString()});
    });
    const CTwoValues counts = SumByCondition(rows);
    const qint64 males = counts.first;
    const qint64 females = counts.second;
    table.BreakIfFull(2 * table.Normal());
    LabelLine(table,
              {QStringLiteral("Number of Males"), ReportCell::Right(males), QStringLiteral("Number of Females"),
               ReportCell::Right(females)});
    // With nobody counted there are no shares, and an empty line takes their place so that the
    // section keeps its height. 3 males and 5 females print 37.50 and 62.50.
    if (males + females != 0)
        LabelLine(table,
                  {QStringLiteral("% of Males"), ReportCell::Right(ManagementShare(males, males + females)),
                   QStringLiteral("% of Females"), ReportCell::Right(ManagementShare(females, males + females))});
    else
        table.Blank();
}

void CRepManagement::WriteEthnicRepresentation(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Ethnic Representation"),
                QStringLiteral("Ethnic Category                       ,Number of Employees ,% of Total ,"), table.Normal());
    // Uses the same condition as the head count, so the categories can be given as shares of it.
    // MixPoints takes the whole result at once, which is why the rows are collected before any is
    // printed.
    const CChartQuery query = EthnicMixQuery(InPost());
    std::vector<CMixPoint> rows;
    RunQuery(query.sql, query.values, [&rows](const CReportRow& q) { rows.push_back({q.Text(0), long(q.Int(1))}); });
    for (const CMixPoint& point : MixPoints(rows))
        table.Row({point.name, ReportCell::Right(point.count), ReportCell::Right(ManagementShare(point.count, m_run.headCount))},
                  table.Normal());
}

void CRepManagement::WriteDisabledRepresentation(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Disabled Representation"), QString(), table.Normal());
    // Starts from the in-post condition and narrows it, so the count is a part of the head count
    // it is divided by.
    CReportSql sql = InPost();
    sql.And(QStringLiteral("[Employee].[Disabled] = TRUE"));
    qint64 count = 0;
    RunQuery(QStringLiteral("SELECT COUNT(*) FROM [Employee]") + sql.Where(), sql.Values(),
             [&count](const CReportRow& q) { count = q.Int(0); });
    if (m_run.headCount != 0)
        LabelLine(table,
                  {QStringLiteral("Disabled Employees"), ReportCell::Right(count), QStringLiteral("% of Total"),
                   ReportCell::Right(ManagementShare(count, m_run.headCount))});
    else
        LabelLine(table, {QStringLiteral("Disabled Employees"), ReportCell::Right(count), QString(), QString()});
}

void CRepManagement::WriteAgeProfile(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Age Profile"),
                QStringLiteral("Age Range            ,Number of Employees   ,% of Total ,Average Age   ,"), table.Normal());

    // One query: each counted employee's date of birth, counted into the bands here.
    const std::vector<CAgeBound> bounds = AgeBounds(kManagementAgeLimits, m_run.endDate);
    // Counts, day sums and bounds share one index, so the three vectors must keep the same length
    // and order.
    std::vector<qint64> counts(bounds.size(), 0);
    std::vector<double> days(bounds.size(), 0);
    qint64 missing = 0;
    const CReportSql inPost = InPost();
    RunQuery(QStringLiteral("SELECT [Employee].[dob] FROM [Employee]") + inPost.Where(), inPost.Values(),
             [&](const CReportRow& q) {
                 const QString text = ManagementDate(q, 0);
                 const QDate dob = DbDate::DayOf(text);
                 // The empty date is a real calendar day, so it is tested by its text as well;
                 // taken as a birth date it would give an age of more than a hundred years.
                 if (!dob.isValid() || text == kManagementNoDate) {
                     ++missing;
                     return;
                 }
                 // A band leaves out its after date and includes its upTo date, so a birth date on
                 // a limit shared by two neighbours belongs to one of them. The break stops at the
                 // first match.
                 for (size_t i = 0; i < bounds.size(); ++i)
                     if (dob > bounds[i].after && dob <= bounds[i].upTo) {
                         ++counts[i];
                         // Age is summed in days up to the last day of the report and turned into
                         // years only for the average: two people of 10000 and 12000 days give
                         // 22000 / 2 / 365.25 = 30.12.
                         days[i] += double(dob.daysTo(m_run.endDate));
                         break;
                     }
             });
    // This row prints even when its count is 0. Employees without a birth date are still in the
    // head count, so without the row the shares of the bands would fall short with no reason
    // shown.
    table.Row({kBlankChoice, ReportCell::Right(missing), ReportCell::Right(ManagementShare(missing, m_run.headCount)), QString()},
              table.Normal());
    for (size_t i = 0; i < bounds.size(); ++i) {
        const qint64 n = counts[i];
        table.Row({bounds[i].label, ReportCell::Right(n), ReportCell::Right(ManagementShare(n, m_run.headCount)),
                   n ? ReportCell::Right(QString::asprintf("%0.2f", days[i] / double(n) / 365.25)) : QString()},
                  table.Normal());
    }
}

void CRepManagement::WriteAverageLengthOfService(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Average Length of Service"), QString(), table.Normal());
    // The dates are averaged here: an average over a date column is not the same on every
    // database.
    const CReportSql inPost = InPost();
    double sum = 0;
    qint64 count = 0;
    RunQuery(QStringLiteral("SELECT [Employee].[dateemploy] FROM [Employee]") + inPost.Where(), inPost.Values(),
             [&](const CReportRow& q) {
                 const QDate employed = DbDate::DayOf(ManagementDate(q, 0));
                 // Rows without a usable date are left out of both the sum and the count, so they
                 // do not pull the average.
                 if (!employed.isValid())
                     return;
                 sum += double(employed.toJulianDay());
                 ++count;
             });
    // With no date to average the label still prints, with an empty figure; the test also keeps
    // the division away from a count of 0.
    if (count != 0 && m_run.endDate.isValid()) {
        // The mean is cut to a whole day before it becomes a date again: 1 January and 4 January
        // 2020 average to a day and a half after the first, which gives 2 January.
        const QDate average = QDate::fromJulianDay(qint64(std::floor(sum / double(count))));
        LabelLine(table,
                  {QStringLiteral("(Years.Months)"), ReportCell::Right(ServiceYearsMonths(average, m_run.endDate)), QString(),
                   QString()});
    } else {
        LabelLine(table, {QStringLiteral("(Years.Months)"), QString(), QString(), QString()});
    }
}

// ---- Period counts and pay ----------------------------------------------------------------------

void CRepManagement::WriteStaffTurnover(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Staff Turnover"), QString(), table.Normal());
    CReportSql leavers;
    AndLeftInRange(leavers, m_strStartDate, m_strEndDate);
    AddSelection(leavers);
    qint64 count = 0;
    RunQuery(QStringLiteral("SELECT COUNT(*) FROM [Employee]") + leavers.Where(), leavers.Values(),
             [&count](const CReportRow& q) { count = q.Int(0); });
    // The leavers of the period are set against the staff in post on its last day, so this is a
    // rate and can pass 100: 30 leavers with 20 in post give 150.00. With a head count of 0 the
    // rate is left out.
    if (m_run.headCount != 0)
        LabelLine(table,
                  {QStringLiteral("Leavers"), ReportCell::Right(count), QStringLiteral("% of Total"),
                   ReportCell::Right(ManagementShare(count, m_run.headCount))});
    else
        LabelLine(table, {QStringLiteral("Leavers"), ReportCell::Right(count), QString(), QString()});
}

void CRepManagement::WriteAbsenteeismSummary(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Absenteeism Summary"),
                QStringLiteral("Department                                               ,Total Days Absent ,"), table.Normal());

    // An absence counts with all its days in the range in which it starts.
    CReportSql sql;
    sql.And(QStringLiteral("[e-absence].[empid] = [Employee].[empid]"));
    sql.And(QStringLiteral("[e-absence].[datefrom] >= ?"), {m_run.start});
    sql.And(QStringLiteral("[e-absence].[datefrom] <= ?"), {m_run.end});
    AddSelection(sql);
    // A hidden department heads the one total empty.
    const bool deptHidden = ProfileHidesEmployeeColumn(u"[DeptCode]");
    const QString code =
        QStringLiteral("COALESCE(") + ShownColumn(QStringLiteral("[Employee].[DeptCode]")) + QStringLiteral(", '')");
    std::vector<std::pair<QString, double>> rows;
    double blank = 0;
    RunQuery(QStringLiteral("SELECT ") + code
                 + QStringLiteral(" AS [Code], SUM([e-absence].[noofdays]) FROM [e-absence], [Employee]") + sql.Where()
                 + QStringLiteral(" GROUP BY ") + code + QStringLiteral(" ORDER BY ") + code,
             sql.Values(), [&](const CReportRow& q) {
                 const QString dept = q.Text(0).trimmed();
                 // Codes that are NULL, empty or only spaces can arrive as separate groups, so
                 // they are added up and printed as one row ahead of the departments.
                 if (dept.isEmpty())
                     blank += q.Double(1);
                 else
                     rows.emplace_back(dept, q.Double(1));
             });
    const auto days = [](double value) { return ReportCell::Right(QString::asprintf("%0.2f", value)); };
    // A blank total of 0 prints no row, while a named department is listed even with 0 days.
    if (blank > 0)
        table.Row({deptHidden ? QString() : kBlankChoice, days(blank)}, table.Normal());
    const QHash<QString, QString> descriptions = DeptDescriptions();
    for (const auto& [dept, total] : rows)
        table.Row({dept + QStringLiteral(" - ") + descriptions.value(dept), days(total)}, table.Normal());

    // The open-ended absences begun by the end of the range, of every department and
    // location, but only of employees the user may see.
    table.BreakIfFull(table.Normal() + table.BoldHeight());
    // Built apart from the first condition, since that one carries the department, the location
    // and a lower date limit. An absence begun years before the range counts here while it is
    // open.
    CReportSql open;
    open.And(QStringLiteral("[e-absence].[empid] = [Employee].[empid]"));
    open.And(QStringLiteral("[e-absence].[OpenEnded] = TRUE"));
    open.And(QStringLiteral("[e-absence].[datefrom] <= ?"), {m_run.end});
    open.Access();
    qint64 openCount = 0;
    RunQuery(QStringLiteral("SELECT COUNT(*) FROM [e-absence], [Employee]") + open.Where(), open.Values(),
             [&openCount](const CReportRow& q) { openCount = q.Int(0); });
    table.Blank();
    LabelLine(table, {QStringLiteral("Total Open Absences:"), QString::number(openCount), QString(), QString()});
}

void CRepManagement::WriteAverageSalary(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Average Salary"), QStringLiteral("Period                       ,Average Pay         ,"),
                table.Normal());

    // The current pay (no end date) of every employee of the department and location,
    // leavers included, whatever the range.
    CReportSql sql;
    sql.And(QStringLiteral("[e-payhist].[empid] = [Employee].[empid]"));
    sql.And(QStringLiteral("[e-payhist].[pay] > 0"));
    // Both forms of a missing end date have to be tested, or the current pay in rows that hold the
    // empty date would be left out.
    sql.And(QStringLiteral("([e-payhist].[dateto] IS NULL OR [e-payhist].[dateto] = ?)"), {kManagementNoDate});
    AddSelection(sql);
    // A profile that hides the pay history leaves the section out; one that hides the amounts
    // alone shows the periods.
    const bool hidden = SalaryHidden();
    // Grouping by the period keeps pay of different periods out of one average. The average is
    // over pay records and not people, so an employee with two current records in a period counts
    // twice.
    const QString period = QStringLiteral("COALESCE([e-payhist].[period], '')");
    RunQuery(QStringLiteral("SELECT ") + period
                 + QStringLiteral(" AS [Period], AVG([e-payhist].[pay]) FROM [e-payhist], [Employee]") + sql.Where()
                 + QStringLiteral(" GROUP BY ") + period + QStringLiteral(" ORDER BY ") + period,
             sql.Values(), [&](const CReportRow& q) {
                 const double average = q.Double(1);
                 if (average == 0)
                     return;
                 const QString label = q.Text(0).trimmed();
                 CReportLine line = table.Line(table.Normal());
                 line.Cell(label.isEmpty() ? kBlankChoice : label);
                 // Only the amount is replaced; the average is still read, and the period label
                 // still prints.
                 if (hidden)
                     line.Right().Cell(kHiddenSalaryText);
                 else
                     line.Right().Cell(table.Exporting() ? QString::asprintf("%.2f", average)
                                                         : ReportMoney(average, EMoneySign::With));
             });
}

void CRepManagement::WriteGrievances(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Grievances"), QString(), table.Normal());
    // Counts entries rather than people: two grievances of one employee in the range make 2.
    CReportSql sql;
    sql.And(QStringLiteral("[e-griev].[empid] = [Employee].[empid]"));
    sql.And(QStringLiteral("[e-griev].[grdate] >= ?"), {m_run.start});
    sql.And(QStringLiteral("[e-griev].[grdate] <= ?"), {m_run.end});
    AddSelection(sql);
    qint64 count = 0;
    RunQuery(QStringLiteral("SELECT COUNT(*) FROM [e-griev], [Employee]") + sql.Where(), sql.Values(),
             [&count](const CReportRow& q) { count = q.Int(0); });
    LabelLine(table, {QStringLiteral("Number of Grievances"), ReportCell::Right(count), QString(), QString()});
}

void CRepManagement::WriteDisciplinaryIncidents(CReportTable& table)
{
    OpenSection(table, QStringLiteral("Disciplinary Incidents"), QString(), table.Normal());
    // The join to Employee is there so that the department, location and access conditions can
    // apply to each incident.
    CReportSql sql;
    sql.And(QStringLiteral("[e-discipline].[empid] = [Employee].[empid]"));
    sql.And(QStringLiteral("[e-discipline].[ActDate] >= ?"), {m_run.start});
    sql.And(QStringLiteral("[e-discipline].[ActDate] <= ?"), {m_run.end});
    AddSelection(sql);
    qint64 count = 0;
    RunQuery(QStringLiteral("SELECT COUNT(*) FROM [e-discipline], [Employee]") + sql.Where(), sql.Values(),
             [&count](const CReportRow& q) { count = q.Int(0); });
    LabelLine(table, {QStringLiteral("Number of Incidents"), ReportCell::Right(count), QString(), QString()});
}

// ---- Posts --------------------------------------------------------------------------------------

void CRepManagement::WritePostSummary(CReportTable& table)
{
    OpenSection(
        table, QStringLiteral("Post Summary"),
        QStringLiteral("Post                                                   ,Positions      ,Shares         ,Staff          ,"
                       "Vacancies      ,In Use,"),
        table.Normal());
    table.Blank();

    // The posts as they stand today, of every department and location: a post's staff are
    // its jobs current today, of any employee the user may see, leavers included.
    CReportSql staffSql;
    staffSql.And(QStringLiteral("[Employee].[empid] = [e-jobs].[empid]"));
    AndCurrentJob(staffSql, QStringLiteral("[e-jobs]"), Today());
    staffSql.Access();
    QHash<QString, qint64> staff; // by folded code: posts and jobs match as the database compares them
    // The database may return Clerk and CLERK as two groups when it compares case; both fold to
    // one key, so += adds them where a plain assignment would keep only the last.
    RunQuery(QStringLiteral("SELECT [e-jobs].[position], COUNT(*) FROM [e-jobs], [Employee]") + staffSql.Where()
                 + QStringLiteral(" GROUP BY [e-jobs].[position] ORDER BY [e-jobs].[position]"),
             staffSql.Values(), [&staff](const CReportRow& q) { staff[q.Text(0).toCaseFolded()] += q.Int(1); },
             {{u"[e-jobs]", "a post's staff and vacancies are the post's own figures and name no one"}});

    // Driven by the list of posts: one that nobody holds prints with 0 staff, since value gives 0
    // for a missing key, and a job whose position is not in the list prints nowhere.
    RunQuery(QStringLiteral("SELECT [keyfield], [number], [shares], [inuse] FROM [v-position] ORDER BY [keyfield]"), {},
             [&](const CReportRow& q) {
                 const qint64 positions = q.Int(1);
                 // Folded the same way as the keys of staff, or a post would find no staff when
                 // the case differs.
                 const qint64 held = staff.value(q.Text(0).toCaseFolded());
                 table.Line(table.Normal())
                     .Text(q, 0)
                     .Number(positions)
                     .Number(q.Int(2))
                     .Number(held)
                     .Number(PostVacancies(positions, q.Int(2), held))
                     .Cell(q.Bool(3) ? u"Yes" : u"No");
             });
}
