#include "TrainingNeedsReport.h"

#include "EmpTrainingNeeds.h"

#include "employee/EmpWindowRules.h"
#include "framework/ShellContext.h"
#include "platform/ui/DataExchange.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportWriter.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

CRepTrainingNeeds::CRepTrainingNeeds(QWidget* parent)
    : CSheetReportView({IDD, u"Training Needs Report"_s, EReportDates::None, false}, parent)
{
    m_empPage.m_nCurrentEmployee = ViewParams().GetRecordId();
    AddForm({{SheetControl({&m_empPage, &m_datePage, &m_advancedPage})}});
}

void CRepTrainingNeeds::CheckCriteria(CDataExchange* pDX)
{
    if (!m_advancedPage.m_bCompleted && !m_advancedPage.m_bOutstanding)
        Refuse(pDX, m_advancedPage, CTrainingNeedAdvancedPage::IDC_COMPLETED, kTrainingNeedsStatusMessage);
}

void CRepTrainingNeeds::WriteReport(CReportTable& table)
{
    const CCourseSelectEmpPage::EMode mode = m_empPage.Mode();
    const QString dept = m_empPage.Department();
    const QString loc = m_empPage.Location();
    const bool leavers = m_empPage.IncludesLeavers();
    const bool dated = m_datePage.m_nDateOption == 1 && !m_datePage.m_strToDate.trimmed().isEmpty();
    const bool completed = m_advancedPage.m_bCompleted;
    const bool outstanding = m_advancedPage.m_bOutstanding;
    const bool bothStatuses = completed && outstanding;

    // The criteria lines, repeated on every page; the leavers line heads the first only.
    QStringList criteria;
    if (mode == CCourseSelectEmpPage::EMode::Current)
        criteria << u"Employee: "_s + m_empPage.CurrentEmployeeText();
    if (mode == CCourseSelectEmpPage::EMode::By) {
        criteria << ChoiceEcho(u"Department: "_s, dept, DeptDescription(dept));
        criteria << ChoiceEcho(u"Location: "_s, loc, LocDescription(loc));
    }
    if (dated)
        criteria << u"Needs With Target Date Up To: "_s + ReportDateEcho(m_datePage.m_strToDate);
    if (outstanding && !completed)
        criteria << u"Outstanding Needs Only"_s;
    else if (completed && !outstanding)
        criteria << u"Completed Needs Only"_s;
    for (const QString& line : criteria)
        table.Echo(line);
    if (leavers)
        table.Echo(u"Including Leavers"_s);

    std::vector<std::pair<QString, int>> captions = {{u"Employee ID"_s, 13},
                                                     {u"Employee Name"_s, 37},
                                                     {u"Training Need"_s, 53},
                                                     {u"Course Code"_s, 24},
                                                     {u"Target Date"_s, 15}};
    if (bothStatuses)
        captions.emplace_back(u"Status"_s, 18);
    QString heading = u"#M#"_s;
    for (const auto& [caption, width] : captions)
        heading += u'|' + caption.leftJustified(width) + u',';
    // The two-line heading follows the criteria lines directly.
    table.Heading(heading);
    table.SetBlankAboveHeading(false);
    table.Begin();
    // Later pages repeat the titles, the criteria lines and the heading, and count them all,
    // so that a page with several criteria lines still leaves the footer its room.
    // A department or location line comes with its tag already (as the first page's echo takes it).
    QString head = TitleLines() + u'\n';
    for (const QString& line : criteria) {
        const QString text = CleanReportLine(line);
        head += (text.startsWith(u"#E#") ? text : u"#E#"_s + text) + u'\n';
    }
    table.Writer().SetRepeatHeader(head + heading + u'\n',
                                   2 * table.TitleHeight() + int(criteria.size()) * table.SectionHeight() + table.Normal()
                                       + 2 * table.HeadingHeight());

    // One statement: the needs of the chosen employees the user may see. Leavers stay in the
    // rows read: a leaver's need is skipped but still takes its turn at the page test.
    CReportSql sql;
    if (SignedOnProfileHidesRowsOf(u"Employee_TrainingNeed"))
        sql.And(u"1 = 0"_s);
    if (dated)
        sql.And(u"[Employee_TrainingNeed].[TargetDate] <= ?"_s, {ReportEndBound(m_datePage.m_strToDate)});
    if (!bothStatuses)
        sql.And(u"[Employee_TrainingNeed].[Status] = ?"_s, {completed ? kNeedCompleted : kNeedOutstanding});
    if (mode == CCourseSelectEmpPage::EMode::Current) {
        sql.And(u"[Employee_TrainingNeed].[EmployeeID] = ?"_s, {qlonglong(m_empPage.m_nCurrentEmployee)});
    } else if (mode == CCourseSelectEmpPage::EMode::By) {
        sql.Choice(u"[Employee].[DeptCode]"_s, dept);
        sql.Choice(u"[Employee].[LocCode]"_s, loc);
    }
    sql.Access();
    const bool printsLeavers = mode == CCourseSelectEmpPage::EMode::Current || leavers;
    // The row's page test keeps a fifth footer line free.
    const int rowTest = table.Normal() + table.FooterHeight();
    CRepeatKey employee;
    RunQuery(u"SELECT [Employee_TrainingNeed].[EmployeeID], [Employee].[Surname], [Employee].[Firstname], "
             "[Employee_TrainingNeed].[TrainingNeed], [Employee_TrainingNeed].[CourseCode], "
             "[Employee_TrainingNeed].[TargetDate], [Employee_TrainingNeed].[Status], [Employee].[left] "
             "FROM [Employee_TrainingNeed] INNER JOIN [Employee] ON [Employee].[empid] = [Employee_TrainingNeed].[EmployeeID]"_s
                 + sql.Where()
                 // Needs without a target date first, on every database.
                 + u" ORDER BY [Employee_TrainingNeed].[EmployeeID], "
                   "CASE WHEN [Employee_TrainingNeed].[TargetDate] IS NULL THEN 0 ELSE 1 END, "
                   "[Employee_TrainingNeed].[TargetDate], [Employee_TrainingNeed].[TrainingNeed]"_s,
             sql.Values(), [&](const CReportRow& q) {
                 if (!printsLeavers && q.Bool(7)) {
                     table.BreakIfFull(rowTest);
                     return;
                 }
                 const bool repeat = employee.Repeats(q.Int(0));
                 CReportLine line = table.Line(rowTest);
                 if (repeat)
                     line.Repeat(true).Part(q.Int(0)).EndCell();
                 else
                     line.Number(q.Int(0));
                 line.Repeat(repeat).Part(q, 1).Part(u", ").Part(q, 2).EndCell();
                 line.Text(q, 3).Text(q, 4).Date(q, 5);
                 if (bothStatuses)
                     line.Text(q, 6);
             });
}
