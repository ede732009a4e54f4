/*
 * Produces two holiday listings from [e-hols] joined to [Employee], one by working day and one by
 * employee. The constructors lay out the forms, and WriteReport reads the controls and date
 * members, echoes the criteria, sets the heading and then calls Begin before it adds lines. The
 * listing by day gathers its holidays in memory and sorts them into days after the query has
 * ended. The listing by employee writes each holiday as its row arrives and keeps running totals
 * between the rows.
 */
#include "HolidayListReports.h"

#include "reports/ReportRules.h"

#include "platform/db/SqlDialect.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportPieces.h"

#include <QHash>

#include <QDate>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Two decimals whatever the value, so half days line up with whole ones: 2.5 prints as 2.50 and 3
// as 3.00.
QString HolidayListDays(double days)
{
    return QString::number(days, 'f', 2);
}

} // namespace

// ---- Holiday List by Date ---------------------------------------------------------------

CRepHolidayListDate::CRepHolidayListDate(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Holiday List by Date"), EReportDates::Required}, parent)
{
    AddForm({ChoiceControls(), DateControls(), {{IDC_DATE_LEAVERS, ControlKind::Check, QStringLiteral("&Include Leavers")}}});
}

void CRepHolidayListDate::WriteReport(CReportTable& table)
{
    const bool leavers = IsChecked(IDC_DATE_LEAVERS);
    EchoChoices(table);
    EchoDates(table);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    table.Heading(ReportCell::Captions({{u"Date"_s, 21}, {u"Employee ID"_s, 12}, {u"Employee Name"_s, 60}}));
    // Later pages: the titles, one blank line, the captions.
    table.SetRepeatBlanks(1, table.Normal());
    table.Begin();

    // These days come from the same bounds that are bound into the query below, so memory and SQL
    // agree on the range. An invalid or reversed range ends the report after its heading, before a
    // negative day count could be used as a vector size.
    const QDate first = DbDate::DayOf(ReportStartBound(m_strStartDate));
    const QDate last = DbDate::DayOf(ReportEndBound(m_strEndDate));
    if (!first.isValid() || !last.isValid() || first > last)
        return;

    // One query for the whole range: every holiday that covers a day of it, of the
    // employees the user may see; the days are then walked here.
    struct CDayHoliday {
        qint64 empid;
        QString name;    // surname "," first name
        qint64 from, to; // the days of the range it covers, counted from the range's first
    };
    std::vector<CDayHoliday> holidays;
    // The offset of the last day, not the number of days: 1 to 3 June gives 2 and a single day
    // gives 0. That is why the loops over days below run with <=.
    const qint64 days = first.daysTo(last);
    CReportSql sql;
    AndRowsShown(sql, u"[e-hols]");
    // An overlap test: a holiday counts when it starts by the end of the range and ends no earlier
    // than its start, so one that began before the range is still found.
    sql.And(QStringLiteral("[e-hols].[StartDate] <= ?"), {ReportEndBound(m_strEndDate)});
    sql.And(QStringLiteral("[e-hols].[EndDate] >= ?"), {ReportStartBound(m_strStartDate)});
    SelectEmployees(sql, leavers);
    RunQuery(QStringLiteral("SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], [e-hols].[StartDate], "
                            "[e-hols].[EndDate] FROM [e-hols] INNER JOIN [Employee] ON [Employee].[empid] = [e-hols].[empid]")
                 + sql.Where() + QStringLiteral(" ORDER BY [Employee].[empid], [e-hols].[StartDate]"),
             sql.Values(), [&](const CReportRow& q) {
                 // A row without a valid start or end has no span to place, so it is left out.
                 const QDate start = DbDate::DayOf(q.Peek(3));
                 const QDate end = DbDate::DayOf(q.Peek(4));
                 if (!start.isValid() || !end.isValid())
                     return;
                 // Cuts the holiday to the range. With a range of 10 to 20 June, a holiday of 8 to
                 // 12 June has offsets -2 and 2, which become 0 and 2. A row whose end lies before
                 // its start gives from > to and is dropped.
                 const qint64 from = std::max<qint64>(first.daysTo(start), 0);
                 const qint64 to = std::min(first.daysTo(end), days);
                 if (from > to)
                     return;
                 QString name = q.Peek(1);
                 name += u',';
                 name += q.Peek(2);
                 holidays.push_back({q.Int(0), std::move(name), from, to});
             });

    // The lines day by day, the holidays of one day in the order the query gave them:
    // each day's lines counted, then placed.
    const int firstWeekday = first.dayOfWeek(); // 1 Monday .. 7 Sunday
    // Turns a day offset into a weekday, 0 for Monday, and accepts 0 to 4. If the range starts on
    // a Thursday, offset 0 gives 3 and is kept, offset 2 gives 5, a Saturday, and offset 4 wraps
    // to 0, a Monday. Public holidays are not considered.
    const auto working = [firstWeekday](qint64 day) { return (firstWeekday - 1 + day) % 7 < 5; };
    // One slot for each day and one more for the end of the last. Each day is counted one slot
    // further up, so that the running sum leaves in starts[d] the first line of day d and in
    // starts[d + 1] the line after its last. Counts of 2, 0 and 3 become 0, 2, 2, 5.
    std::vector<qint64> starts(size_t(days) + 2, 0);
    for (const CDayHoliday& h : holidays)
        for (qint64 d = h.from; d <= h.to; ++d)
            if (working(d))
                ++starts[size_t(d) + 1];
    for (size_t d = 1; d < starts.size(); ++d)
        starts[d] += starts[d - 1];
    // Each printed line is held as an index into holidays, so a long holiday does not copy its
    // name for every day.
    std::vector<quint32> lines(size_t(starts.back()));
    {
        // The next free line of each day. It is a copy because the print loop still needs starts
        // unchanged, and it drops the last entry, which is only the total. Going through the
        // holidays in query order keeps each day sorted by employee id.
        std::vector<qint64> next(starts.begin(), starts.end() - 1);
        for (size_t i = 0; i < holidays.size(); ++i)
            for (qint64 d = holidays[i].from; d <= holidays[i].to; ++d)
                if (working(d))
                    lines[size_t(next[size_t(d)]++)] = quint32(i);
    }
    // Weekends and days without a holiday have an empty stretch and print nothing.
    for (qint64 d = 0; d <= days; ++d) {
        const qint64 begin = starts[size_t(d)];
        const qint64 end = starts[size_t(d) + 1];
        if (begin == end)
            continue;
        const QString dayText = first.addDays(d).toString(u"dd/MM/yyyy"_s);
        for (qint64 k = begin; k < end; ++k) {
            const CDayHoliday& h = holidays[lines[size_t(k)]];
            table.Line(table.Normal()).Repeat(k != begin).Cell(dayText).Number(h.empid).Cell(h.name);
        }
    }
}

// ---- Holiday List by Employee -----------------------------------------------------------

CRepHolidayListEmployee::CRepHolidayListEmployee(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Holiday List by Employee"), EReportDates::Required}, parent)
{
    for (const auto& piece : std::vector<std::vector<CControlSpec>>{
             ChoiceControls(QStringLiteral("D&epartment:")),
             DateControls(),
             {{IDC_EMP_LEAVERS, ControlKind::Check, QStringLiteral("&Include Leavers")},
              {IDC_NARRATIVE, ControlKind::Check, QStringLiteral("Include N&arrative")}},
             {GroupControl(QStringLiteral("Sort By:")),
              {IDC_SORT_ID, ControlKind::Radio, QStringLiteral("E&mployee ID"), ControlOptions{.group = true}},
              {IDC_SORT_NAME, ControlKind::Radio, QStringLiteral("Emplo&yee Name")}}})
        AddControls(piece);
    AddControls(ReportButtons(QStringLiteral("&Print"), QStringLiteral("C&lose"), QStringLiteral("E&xport")));
    // The buttons are looked up by id, so the date controls must have been added before this.
    AttachCalendarButton(this, GetDlgItem(IDC_START), GetDlgItem(IDC_START_CALENDAR));
    AttachCalendarButton(this, GetDlgItem(IDC_END), GetDlgItem(IDC_END_CALENDAR));
}

void CRepHolidayListEmployee::InitialiseForm()
{
    // Both buttons are set so that exactly one is on; WriteReport looks only at the name button.
    CheckDlgButton(IDC_SORT_ID, 1);
    CheckDlgButton(IDC_SORT_NAME, 0);
}

// Runs two queries: the first fills a hash of posts, the second streams the holidays. Joining the
// jobs to the holidays instead would list a holiday twice for an employee with two current jobs.
void CRepHolidayListEmployee::WriteReport(CReportTable& table)
{
    const bool leavers = IsChecked(IDC_EMP_LEAVERS);
    const bool byName = IsChecked(IDC_SORT_NAME);
    const bool narrative = IsChecked(IDC_NARRATIVE);
    EchoChoices(table);
    EchoDates(table);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    if (narrative)
        table.Echo(QStringLiteral("Including Narrative"));
    // The first two captions change places with the sort order, and the cells written for each row
    // below must follow the same order.
    const std::pair<QString, int> id{u"Employee ID"_s, 12};
    const std::pair<QString, int> name{u"Employee Name"_s, 35};
    QList<std::pair<QString, int>> captions{byName ? name : id, byName ? id : name};
    captions << std::pair<QString, int>{u"Post"_s, 28} << std::pair<QString, int>{u"Start Date"_s, 15}
             << std::pair<QString, int>{u"End Date"_s, 15} << std::pair<QString, int>{u"Days"_s, 9};
    table.Heading(ReportCell::Captions(captions));
    // Later pages: the titles, one blank line, the captions.
    table.SetRepeatBlanks(1, table.Normal());
    table.Begin();

    // Every holiday of the range is listed once, whatever the employee's jobs. The post is
    // that of the employee's current job (the one begun last when two run side by side);
    // an employee without one is listed with an empty post.
    QHash<qint64, QString> posts;
    {
        // A profile that hides the job history leaves the post empty.
        CReportSql jobs;
        AndRowsShown(jobs, u"[e-jobs]");
        jobs.And(QStringLiteral("[Employee].[empid] = [e-jobs].[empid]"));
        AndCurrentJob(jobs, QStringLiteral("[e-jobs]"), Today());
        SelectEmployees(jobs, leavers);
        // Rows come oldest job first and insert replaces the earlier entry, so of two current jobs
        // begun in 2019 and 2021 the one of 2021 remains.
        RunQuery(QStringLiteral("SELECT [e-jobs].[empid], [e-jobs].[position] FROM [e-jobs], [Employee]") + jobs.Where()
                     + QStringLiteral(" ORDER BY [e-jobs].[empid], [e-jobs].[datefrom], [e-jobs].[position]"),
                 jobs.Values(), [&posts](const CReportRow& q) { posts.insert(q.Int(0), q.Text(1)); });
    }
    CReportSql sql;
    AndRowsShown(sql, u"[e-hols]");
    // Both conditions test the start date, unlike the list by date. For 1 to 30 June, a holiday of
    // 28 May to 3 June is left out, while one of 29 June to 5 July is listed with all its days.
    sql.And(QStringLiteral("[e-hols].[StartDate] >= ?"), {ReportStartBound(m_strStartDate)});
    sql.And(QStringLiteral("[e-hols].[StartDate] <= ?"), {ReportEndBound(m_strEndDate)});
    SelectEmployees(sql, leavers);
    const QString order = byName
        ? QStringLiteral(" ORDER BY [Employee].[Surname], [Employee].[Firstname], [e-hols].[StartDate], [Employee].[empid]")
        : QStringLiteral(" ORDER BY [Employee].[empid], [e-hols].[StartDate]");

    CRepeatKey employee;
    double subTotal = 0;
    double grandTotal = 0;
    bool open = false;
    // A line's dates, made in one buffer for every line.
    QString echo;
    // Ends the group under way and moves its sub-total into the grand total. Before the first row
    // nothing is open, so no sub-total is printed ahead of the first employee.
    const auto closeGroup = [&] {
        if (!open)
            return;
        // The five bars pass over the first five columns, so the figure lands under Days.
        table.Totals(QStringLiteral("|||||") + ReportFormat::kSubTotal + HolidayListDays(subTotal) + u'|');
        table.Blank();
        grandTotal += subTotal;
        open = false;
    };
    RunQuery(QStringLiteral("SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], "
                            "[e-hols].[StartDate], [e-hols].[EndDate], [e-hols].[Taken], [e-hols].[Nar] FROM [e-hols] "
                            "INNER JOIN [Employee] ON [Employee].[empid] = [e-hols].[empid]")
                 + sql.Where() + order,
             sql.Values(), [&](const CReportRow& q) {
                 const bool repeat = employee.Repeats(q.Int(0));
                 if (!repeat) {
                     // Must run before subTotal is cleared, because it prints the old group's
                     // figure.
                     closeGroup();
                     subTotal = 0;
                     open = true;
                 }
                 const double days = q.Double(5);
                 subTotal += days;
                 {
                     // The block ends the line object's life before the narrative adds lines of
                     // its own to the table.
                     CReportLine line = table.Line(table.Normal());
                     if (byName)
                         line.Repeat(repeat).Name(q, 1, 2).Repeat(repeat).Number(q.Int(0));
                     else
                         line.Repeat(repeat).Number(q.Int(0)).Repeat(repeat).Name(q, 1, 2);
                     line.Repeat(repeat).Cell(posts.value(q.Int(0)));
                     for (const int column : {3, 4}) {
                         ReportDateEcho(q.Peek(column), echo);
                         line.Cell(echo);
                     }
                     line.Right().Part(HolidayListDays(days)).EndCell();
                 }
                 if (narrative) {
                     // The wrapped narrative goes in the second column, and the blank line follows
                     // even when there is no text.
                     for (const QString& piece : WrapNoteText(q.Peek(6)))
                         table.Line().Empty().NoCut().Cell(piece);
                     table.Blank();
                 }
             });
    // No further row closes the last group, so it is done here; without any rows this does
    // nothing.
    closeGroup();
    if (grandTotal > 0) {
        table.Totals(QStringLiteral("||||Grand Total|") + ReportFormat::kGrandTotal + HolidayListDays(grandTotal) + u'|');
        table.Blank();
    }
}
