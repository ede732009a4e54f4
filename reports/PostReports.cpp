#include "ManagementReports.h"

#include "reports/ReportRules.h"

#include "framework/RecordExchange.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "reportengine/ReportPieces.h"

#include <QHash>
#include <QLineEdit>

using namespace ReportCell;
using namespace Qt::StringLiterals;

namespace {

// The echo lines both post reports share.
void PostReportEcho(CReportTable& table, const QDate& today, bool inactive)
{
    table.Echo(u"#E#Date of Report: "_s + today.toString(u"dd/MM/yyyy"_s));
    if (inactive)
        table.Echo(u"#E#Including Inactive Posts"_s);
}

} // namespace

// ---- Post details -------------------------------------------------------------------------

CRepPost::CRepPost(QWidget* parent) : CReportView({IDD, u"Post Details Report"_s}, parent)
{
    // The start date alone: its label, edit and "..." button.
    std::vector<CControlSpec> start = DateControls();
    start.erase(start.begin() + 3, start.end());
    AddForm({{GroupControl(u"Selection Criteria:"_s),
              {IDC_INCLUDE_INACTIVE_POSTS, ControlKind::Check, u"&Include Inactive Posts"_s},
              {IDC_SHOW_HISTORY, ControlKind::Check, u"Show P&ost History"_s}},
             start});
}

void CRepPost::InitialiseForm()
{
    m_strStartDate = DbDate::OfDay(DefaultReportStart(Today()));
    CheckDlgButton(IDC_SHOW_HISTORY, 0);
    OnShowHistory();
}

void CRepPost::OnShowHistory()
{
    const bool history = IsChecked(IDC_SHOW_HISTORY);
    if (auto* edit = Item<QLineEdit>(IDC_START))
        edit->setReadOnly(!history);
    EnableItem(IDC_START_CALENDAR, history);
}

void CRepPost::DoDataExchange(CDataExchange* pDX)
{
    CReportView::DoDataExchange(pDX);
    // The start date counts only with history: otherwise it is neither checked nor used.
    if (!pDX->m_bSaveAndValidate || IsChecked(IDC_SHOW_HISTORY))
        DDX_Date(pDX, IDC_START, m_strStartDate, u"Invalid date."_s, true, true);
}

bool CRepPost::OnCommand(int id, int code)
{
    if (id == IDC_SHOW_HISTORY && code == BN_CLICKED) {
        OnShowHistory();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CRepPost::WriteReport(CReportTable& table)
{
    const bool inactive = IsChecked(IDC_INCLUDE_INACTIVE_POSTS);
    const bool history = IsChecked(IDC_SHOW_HISTORY);
    PostReportEcho(table, Today(), inactive);
    if (history)
        table.Echo(u"#E#Including Job History from: "_s + ReportDateEcho(m_strStartDate));
    table.Heading(Captions({{u"Post"_s, 55}, {u"Employee Name"_s, 72}, {u"Start Date"_s, 17}, {u"End Date"_s, 17}})
                  + (inactive ? u"In Use,"_s : QString()));
    table.Begin();

    // Posts joined to their holders in one query: a post without a holder writes nothing.
    // Holders are the employees who have not left and whom the user may see.
    CReportSql sql;
    AndRowsShown(sql, u"[e-jobs]");
    sql.And(u"[e-jobs].[position] = [v-position].[keyfield] AND [Employee].[EmpID] = [e-jobs].[EmpID]"_s);
    sql.And(kNotLeftCondition);
    if (!inactive)
        sql.And(u"[v-position].[inuse] = TRUE"_s);
    if (history)
        sql.And(u"([e-jobs].[datefrom] >= ? OR "_s + NoEndDateCondition(u"[e-jobs].[dateto]"_s) + u')',
                {ReportStartBound(m_strStartDate)});
    else
        AndCurrentJob(sql, u"[e-jobs]"_s, Today());
    sql.Access();
    QString previous;
    bool first = true;
    RunQuery(u"SELECT [v-position].[keyfield], [v-position].[inuse], [Employee].[Surname], [Employee].[FirstName], "
             u"[e-jobs].[datefrom], "
             "[e-jobs].[dateto] FROM [v-position], [e-jobs], [Employee]"_s
                 + sql.Where() + u" ORDER BY [v-position].[keyfield], [e-jobs].[EmpID], [e-jobs].[datefrom]"_s,
             sql.Values(), [&](const CReportRow& q) {
                 const QString key = q.Text(0);
                 const bool newPost = first || key != previous;
                 first = false;
                 previous = key;
                 CReportLine line = table.Line();
                 line.Repeat(!newPost).Text(q, 0).Name(q, 2, 3).Date(q, 4).Date(q, 5);
                 // "In Use" is a cell of the post's first row only.
                 if (inactive && newPost)
                     line.Cell(q.Int(1) != 0 ? u"Yes" : u"No");
             });
}

// ---- Post details summary -------------------------------------------------------------------

CRepPostSummary::CRepPostSummary(QWidget* parent) : CReportView({IDD, u"Post Details Summary Report"_s}, parent)
{
    AddForm({{GroupControl(u"Selection Criteria:"_s),
              {IDC_INCLUDE_INACTIVE_POSTS, ControlKind::Check, u"&Include Inactive Posts"_s},
              {-1, ControlKind::Static, u"Select Include Inactive Posts to show posts no longer used."_s}}});
}

void CRepPostSummary::WriteReport(CReportTable& table)
{
    const bool inactive = IsChecked(IDC_INCLUDE_INACTIVE_POSTS);
    PostReportEcho(table, Today(), inactive);
    table.Heading(Captions({{u"Post"_s, 55}, {u"Positions"_s, 15}, {u"Shares"_s, 15}, {u"Staff"_s, 15}, {u"Vacancies"_s, 15}})
                  + (inactive ? u"In Use,"_s : QString()));
    table.Begin();

    // The staff of every post in one grouped count: today's jobs of employees who have not
    // left, every holder counted whoever asks, so that no vacancy is shown that is filled.
    CReportSql staffSql;
    staffSql.And(u"[Employee].[EmpID] = [e-jobs].[EmpID]"_s);
    staffSql.And(kNotLeftCondition);
    AndCurrentJob(staffSql, u"[e-jobs]"_s, Today());
    QHash<QString, qint64> staff; // by folded key: posts and jobs match as the database compares
    RunQuery(u"SELECT [e-jobs].[position], COUNT(*) FROM [e-jobs], [Employee]"_s + staffSql.Where()
                 + u" GROUP BY [e-jobs].[position] ORDER BY [e-jobs].[position]"_s,
             staffSql.Values(), [&](const CReportRow& q) { staff[q.Text(0).toCaseFolded()] += q.Int(1); },
             {{u"[e-jobs]", "a post's staff and vacancies are the post's own figures and name no one"}});

    RunQuery(u"SELECT [keyfield], [number], [shares], [inuse] FROM [v-position]"_s
                 + (inactive ? QString() : u" WHERE [inuse] = TRUE"_s) + u" ORDER BY [keyfield]"_s,
             {}, [&](const CReportRow& q) {
                 const qint64 number = q.Int(1);
                 const qint64 shares = q.Int(2);
                 const qint64 count = staff.value(q.Text(0).toCaseFolded());
                 CReportLine line = table.Line();
                 line.Text(q, 0).Number(number).Number(shares).Number(count).Number(PostVacancies(number, shares, count));
                 if (inactive)
                     line.Cell(q.Int(3) != 0 ? u"Yes" : u"No");
             });
}
