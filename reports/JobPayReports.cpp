/*
 * Writes the employment, job and pay listings. Employment Details loads current pay into a hash,
 * then folds each employee's job rows into one pending line. Job Details and Pay Details share one
 * form class and one WriteReport, which uses the form id to decide whether [e-jobs] or [e-payhist]
 * supplies the rows; the other table supplies partner rows, loaded into a hash beforehand and
 * matched by period. Hidden salaries are masked as the cells are written, so the queries are the
 * same for every profile in that respect.
 */
#include "EmployeeReports.h"

#include "reports/ReportRules.h"

#include "framework/RecordExchange.h"
#include "platform/db/SqlDialect.h"
#include "reportengine/ReportPieces.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

QString TodayText()
{
    return DbDate::OfDay(CReportView::Today());
}

// A partner row of a job or pay-history row: its dates and the cells it gives.
struct CJobPayPartner {
    CPeriod period;
    // What these hold depends on the report. For Job Details, first is the salary grade and second
    // the pay period; for Pay Details, first is the post and second the salary band.
    QString first, second, third;
    // The pay for Job Details; for Pay Details the partner query selects a constant 0 here.
    double amount = 0;
};
using CJobPayPartners = QHash<qint64, QList<CJobPayPartner>>;

// The partner in force during `row`: the newest of the employee's rows that applies.
const CJobPayPartner* FindJobPayPartner(const CJobPayPartners& partners, qint64 empId, const CPeriod& row)
{
    // The pointer returned leads into the hash, so the hash must not change while it is in use.
    // Null means that the employee has no partner rows or that none applies to the period.
    const auto it = partners.constFind(empId);
    if (it == partners.constEnd())
        return nullptr;
    // The first match is the newest only because the partner query sorts by start date descending
    // and the rows are appended in that order.
    for (const CJobPayPartner& p : *it)
        if (AppliesTo(p.period, row))
            return &p;
    return nullptr;
}

} // namespace

// ---- Employment Details ---------------------------------------------------------------------

CRepEmployment::CRepEmployment(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Employment Details Report"), EReportDates::None, true}, parent)
{
    AddForm({ChoiceControls(), {CheckControl(1149, QStringLiteral("&Include Leavers"))}});
}

void CRepEmployment::WriteReport(CReportTable& table)
{
    const bool leavers = IsChecked(1149);
    const bool hide = SalaryHidden();
    EchoChoices(table);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    table.Heading(
        u"#M#|Employee ID,|Employee Name                 ,|Date of Birth ,|Post                                            ,"
        "|Amount        ,Employment |Type,Current Job |Start Date,|Start Date ,|Salary Grade,Fixed Term |End Date,"_s);
    table.Begin();

    // Holds only the choice of employees at first. The pay query takes a copy, and the profile's
    // condition on [e-jobs] is added after that, so neither query names a table it does not read.
    CReportSql sql;
    SelectEmployees(sql, leavers);
    // The pay in force today of every employee listed: the latest row started by today.
    struct CCurrentPay {
        double amount = 0;
        QString grade;
    };
    QHash<qint64, CCurrentPay> pay;
    CReportSql paySql = sql;
    AndRowsShown(paySql, u"[e-payhist]");
    paySql.And(u"[e-payhist].[datefrom] <= ?"_s, {TodayText()});
    RunQuery(u"SELECT [e-payhist].[empid], [e-payhist].[pay], [e-payhist].[GradeCode] FROM [e-payhist] INNER JOIN [Employee] "
             "ON [Employee].[empid] = [e-payhist].[empid]"_s
                 + paySql.Where() + u" ORDER BY [e-payhist].[empid], [e-payhist].[datefrom]"_s,
             paySql.Values(), [&pay](const CReportRow& q) {
                 // Rows come oldest first and each insert replaces the one before. With rows from
                 // 2020 and 2023, the pay and grade of 2023 remain.
                 pay.insert(q.Int(0), {q.Double(1), q.Text(2)});
             });

    // The rows come by employee, latest job first; an employee's line is written once the
    // run of rows in its latest post has been read.
    struct CPending {
        // -1 means that no employee has been read yet.
        qint64 id = -1;
        QString name, dob, post, type, postStart, employed, fixedEnd;
        // Set by the first older row in a different post; from then on the employee's remaining
        // rows are ignored.
        bool runEnded = false;
    } pending;
    // Writes the pending employee, if there is one. It is called when the id changes and once
    // after the query.
    const auto flush = [&] {
        if (pending.id < 0)
            return;
        CReportLine line = table.Line(table.Normal());
        line.Number(pending.id).Cell(pending.name).Cell(pending.dob).Cell(pending.post);
        // An employee without a pay row gets the defaults, an amount of 0 and an empty grade.
        const CCurrentPay current = pay.value(pending.id);
        if (hide)
            line.Right().Cell(kHiddenSalaryText);
        else
            line.Money(current.amount);
        line.Cell(pending.type)
            .Cell(pending.postStart)
            .Cell(pending.employed)
            .Cell(hide ? kHiddenSalaryText : current.grade)
            .Cell(pending.fixedEnd);
    };
    AndRowsShown(sql, u"[e-jobs]");
    RunQuery(u"SELECT [e-jobs].[empid], [e-jobs].[datefrom], [e-jobs].[position], "_s
                 + ShownColumns({u"[Employee].[dob]"_s, u"[Employee].[employtype]"_s})
                 + u", [Employee].[Surname], [Employee].[Firstname], "_s
                 + ShownColumns({u"[Employee].[dateemploy]"_s, u"[Employee].[FixedTermEndDate]"_s})
                 + u" FROM [e-jobs] INNER JOIN [Employee] ON [Employee].[empid] = [e-jobs].[empid]"_s + sql.Where()
                 + u" ORDER BY [e-jobs].[empid], [e-jobs].[datefrom] DESC"_s,
             sql.Values(), [&](const CReportRow& q) {
                 // An employee's first row is the latest job, so it supplies the post and all the
                 // personal cells; later rows can only move the start date back.
                 const qint64 id = q.Int(0);
                 // The pending texts keep their room from one employee to the next.
                 if (id != pending.id) {
                     flush();
                     pending.id = id;
                     q.Read(5, pending.name);
                     pending.name += u',';
                     pending.name += q.Peek(6);
                     ReportDateCell(q.Peek(3), pending.dob);
                     q.Read(2, pending.post);
                     q.Read(4, pending.type);
                     ReportDateCell(q.Peek(1), pending.postStart);
                     ReportDateCell(q.Peek(7), pending.employed);
                     ReportDateCell(q.Peek(8), pending.fixedEnd);
                     pending.runEnded = false;
                     return;
                 }
                 // An unbroken run of rows in the same post is one stay in it.
                 if (pending.runEnded)
                     return;
                 // With Clerk from 2022, Clerk from 2020, Manager from 2018 and Clerk from 2015,
                 // the start date moves back to 2020. The Manager row then ends the run, and the
                 // 2015 row is not looked at.
                 if (q.Peek(2) == pending.post)
                     ReportDateCell(q.Peek(1), pending.postStart);
                 else
                     pending.runEnded = true;
             });
    // The last employee has no following row to trigger the write.
    flush();
}

// ---- Job Details and Pay Details ------------------------------------------------------------

CRepJobs::CRepJobs(QWidget* parent)
    : CRepJobs({IDD, QStringLiteral("Job Details Report"), EReportDates::None, true}, QStringLiteral("Show &Job History"), parent)
{
}

CRepJobs::CRepJobs(const CReportFormSpec& spec, const QString& historyCaption, QWidget* parent) : CReportView(spec, parent)
{
    // This form has a start date but no end date, so only the first three date controls are taken.
    // The range below relies on DateControls returning at least three.
    const std::vector<CControlSpec> dates = DateControls();
    AddForm({ChoiceControls(),
             {CheckControl(IDC_INCLUDE, QStringLiteral("&Include Leavers")), CheckControl(IDC_SHOW_HISTORY, historyCaption)},
             std::vector<CControlSpec>(dates.begin(), dates.begin() + 3)});
}

// IDD here is the one declared in CRepPay, which hides the one inherited from CRepJobs. That
// difference is what WriteReport tests.
CRepPay::CRepPay(QWidget* parent)
    : CRepJobs({IDD, QStringLiteral("Pay Details Report"), EReportDates::None, true}, QStringLiteral("Show Pa&y History"), parent)
{
}

void CRepJobs::InitialiseForm()
{
    m_strStartDate = DbDate::OfDay(DefaultReportStart(Today()));
    CheckDlgButton(IDC_SHOW_HISTORY, 0);
    // Called directly so that the date controls match the unticked box from the start.
    OnShowHistory();
}

void CRepJobs::OnShowHistory()
{
    // The date stays readable without history but cannot be changed, either by typing or through
    // the calendar button.
    const bool history = IsChecked(IDC_SHOW_HISTORY);
    if (auto* edit = Item<QLineEdit>(IDC_START))
        edit->setReadOnly(!history);
    EnableItem(IDC_START_CALENDAR, history);
}

bool CRepJobs::ChecksDates() const
{
    return IsChecked(IDC_SHOW_HISTORY);
}

void CRepJobs::DoDataExchange(CDataExchange* pDX)
{
    // Filling the form always shows the date. Reading it back skips the date unless history is
    // ticked, so an unusable date cannot stop a report that does not need it; m_strStartDate then
    // keeps its former value.
    CReportView::DoDataExchange(pDX);
    // The start date counts, and is checked, only with history.
    if (!pDX->m_bSaveAndValidate || ChecksDates())
        DDX_Date(pDX, IDC_START, m_strStartDate, QStringLiteral("Invalid date."), true, true);
}

bool CRepJobs::OnCommand(int id, int code)
{
    if (id == IDC_SHOW_HISTORY && code == BN_CLICKED) {
        OnShowHistory();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

namespace {

// The date condition of the rows listed: in force today, or with history, those started on
// or after the start date and those still running.
void AndJobPayDates(CReportSql& sql, const QString& table, bool history, const QString& start)
{
    // The brackets keep the OR from mixing with the other conditions. With history from 1 January
    // 2023, a row of 2021 to 2022 is left out, one of February to May 2023 is listed for its
    // start, and one begun in 2021 without an end date is listed as still running.
    const QString to = table + u".[dateto]"_s;
    if (history)
        sql.And(u"("_s + table + u".[datefrom] >= ? OR "_s + to + u" >= ? OR "_s + NoEndDateCondition(to) + u')',
                {ReportStartBound(start), TodayText()});
    else
        sql.And(CurrentJobCondition(table), CurrentJobValues(CReportView::Today()));
}

} // namespace

void CRepJobs::WriteReport(CReportTable& table)
{
    const bool leavers = IsChecked(IDC_INCLUDE);
    const bool history = IsChecked(IDC_SHOW_HISTORY);
    const bool hide = SalaryHidden();
    // Inside this class IDD is always the Job Details id, so the test is false for a CRepPay
    // object.
    const bool jobs = GetTemplateId() == IDD;
    EchoChoices(table);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    if (history)
        table.Echo((jobs ? u"Including Job History from: "_s : u"Including Pay History from: "_s)
                   + ReportDateEcho(m_strStartDate.trimmed()));
    // The two headings order their columns differently, and the row callback at the end must write
    // its cells in the matching order.
    if (jobs)
        LeaverHeading(table,
                      {{u"Employee ID"_s, 11},
                       {u"Employee Name"_s, 33},
                       {u"Post"_s, 45},
                       {u"Start Date"_s, 13},
                       {u"End Date"_s, 13},
                       {u"Pay Period"_s, 16},
                       {u"Amount"_s, 22},
                       {u"Salary Grade"_s, 14}},
                      leavers);
    else
        LeaverHeading(table,
                      {{u"Employee ID"_s, 11},
                       {u"Employee Name"_s, 33},
                       {u"Amount"_s, 14},
                       {u"Pay Period"_s, 16},
                       {u"Start Date"_s, 13},
                       {u"End Date"_s, 13},
                       {u"Post"_s, 45},
                       {u"Salary Band"_s, 14}},
                      leavers);

    const QString rows = jobs ? u"[e-jobs]"_s : u"[e-payhist]"_s;
    const QString partners = jobs ? u"[e-payhist]"_s : u"[e-jobs]"_s;
    CReportSql employees;
    SelectEmployees(employees, leavers);

    // Every partner row of the employees listed, newest first: one query, not one a row. A
    // profile that hides the partners' tab leaves their cells empty.
    const bool partnersHidden = ProfileHidesRowsOf(partners);
    // Stays empty when the profile hides the partner table, so every lookup below gives null.
    CJobPayPartners partner;
    if (!partnersHidden)
        RunQuery(u"SELECT "_s + partners + u".[empid], "_s + partners + u".[datefrom], "_s + partners + u".[dateto], "_s
                     + (jobs ? u"[e-payhist].[pay], [e-payhist].[GradeCode], [e-payhist].[period]"_s
                             : u"0, [e-jobs].[position], [e-jobs].[SalaryBand]"_s)
                     + u" FROM "_s + partners + EmployeeJoin(partners + u".[empid]"_s) + employees.Where() + u" ORDER BY "_s
                     + partners + u".[empid], "_s + partners + u".[datefrom] DESC"_s,
                 employees.Values(), [&partner](const CReportRow& q) {
                     // Both forms of the query select the same number of columns, so one reader
                     // serves both reports.
                     partner[q.Int(0)].append({{q.Text(1), q.Text(2)}, q.Text(4), q.Text(5), QString(), q.Double(3)});
                 });

    // The date condition goes only into this copy. The partner query runs without it, so that a
    // past row can find a partner that has ended as well.
    CReportSql sql = employees;
    AndRowsShown(sql, rows);
    AndJobPayDates(sql, rows, history, m_strStartDate);
    CRepeatKey employee;
    // The constants keep the columns at the same numbers in both reports: 5 is the post, 6 the
    // pay, 7 the pay period and 8 the leaver flag.
    RunQuery(u"SELECT "_s + rows + u".[empid], [Employee].[Surname], [Employee].[Firstname], "_s + rows + u".[datefrom], "_s
                 + rows + u".[dateto], "_s
                 + (jobs ? u"[e-jobs].[position], 0, ''"_s : u"'', [e-payhist].[pay], [e-payhist].[period]"_s) + u", "_s
                 + ShownColumn(u"[Employee].[left]"_s) + u" FROM "_s + rows + EmployeeJoin(rows + u".[empid]"_s) + sql.Where()
                 + u" ORDER BY "_s + rows + u".[empid], "_s + rows + u".[datefrom]"_s,
             sql.Values(), [&](const CReportRow& q) {
                 const qint64 id = q.Int(0);
                 const CJobPayPartner* p = FindJobPayPartner(partner, id, {q.Text(3), q.Text(4)});
                 CReportLine line = table.Line();
                 line.Employee(q, 0, 1, 2, employee.Repeats(id));
                 if (jobs) {
                     line.Text(q, 5).Date(q, 3).Date(q, 4).Cell(p ? p->second : QString());
                     if (hide)
                         line.Right().Cell(kHiddenSalaryText);
                     else
                         line.Money(p ? p->amount : 0.0);
                     // The mask is chosen before the partner is looked at, so it prints whether or
                     // not there is a pay row.
                     line.Cell(hide ? kHiddenSalaryText : p ? p->first : QString());
                 } else {
                     if (hide)
                         line.Right().Cell(kHiddenSalaryText);
                     else
                         line.Money(q.Double(6));
                     // "No Job Record" is printed only when the job rows could be read; with them
                     // hidden the cell is empty, since nothing is known about the job.
                     line.Text(q, 7).Date(q, 3).Date(q, 4).Cell(p ? p->first : partnersHidden ? QString() : u"No Job Record"_s);
                     line.Cell(hide ? kHiddenSalaryText : p ? p->second : QString());
                 }
                 // The flag is the last cell and must be written under the same condition that
                 // LeaverHeading was given.
                 if (leavers)
                     line.Flag(q.Bool(8));
             });
}
