/*
 * Lists the clashes collected by the update runs and lets the user open the employee concerned,
 * repeat the run or print the list. The update thread appends raw entries to the shared list in
 * AbsenceUpdateLinks(); FillConflicts turns them into rows with the criteria and the user's access
 * filter, and selecting and printing then work from the text in the list control. The entries stay
 * until the view is destroyed, so Refresh closes the window before it asks for a new run.
 */
#include "OpenEndedAbsenceListView.h"

#include "attendance/AbsenceConflicts.h"
#include "attendance/AttendanceLogging.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/TotalSets.h"
#include "lookups/DeptSet.h"
#include "lookups/LocSet.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"

#include <QHeaderView>

namespace {

enum : int { IDS_HOLIDAYS_PAGE = 334, IDS_TRAINING_PAGE = 331 };

// Builds one criteria line of the report. A code HR described as Human Resources gives
// "#E#Department: HR - Human Resources"; the two fixed choices are printed alone, as they are not
// codes that could be looked up.
QString CodeLine(const QString& caption, const QString& code, const std::function<QString(const QString&)>& describe)
{
    QString line = QStringLiteral("#E#") + caption + CleanReportLine(code);
    if (code != kAllCode && code != kBlankCode)
        line += QStringLiteral(" - ") + CleanReportLine(describe(code));
    return line + u'\n';
}

} // namespace

COpenEndedAbsenceListView::COpenEndedAbsenceListView(QWidget* parent) : CBaseView(IDD, parent)
{
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDOK, ControlKind::Button, QStringLiteral("&Print")},
        {IDC_SELECT, ControlKind::DefButton, QStringLiteral("&Select")},
        {IDC_REFRESH, ControlKind::Button, QStringLiteral("R&efresh")},
        {IDC_CLOSE_WINDOW, ControlKind::Button, QStringLiteral("C&lose")},
    });
    m_pList->setMinimumSize(600, 260);
    // A double-click selects, as the Select button does.
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int) { OnSelect(); });
    m_nIDHelp = IDD;
}

COpenEndedAbsenceListView::~COpenEndedAbsenceListView()
{
    // Every opening starts from the entries of the runs since the last closing.
    if (QStringList* conflicts = AbsenceUpdateLinks().conflicts)
        conflicts->clear();
}

void COpenEndedAbsenceListView::OnInitialUpdate()
{
    CWaitCursor wait;
    CBaseView::OnInitialUpdate();
    m_pList->SetColumns(kConflictColumns);
    AbsenceConflictCriteria().m_bUpdateAbsences = false;
    FillConflicts();
}

void COpenEndedAbsenceListView::FillConflicts()
{
    m_pList->DeleteAllItems();
    const QStringList* conflicts = AbsenceUpdateLinks().conflicts;
    if (!conflicts)
        return;
    std::vector<CConflictRow> rows;
    try {
        // The runs collect for all employees; the criteria and the user's access filter come in
        // only here.
        rows = ConflictRows(*conflicts, AbsenceConflictCriteria(), Session().AccessFilter());
    } catch (const CDBException& e) {
        qCWarning(lcAttendance).noquote() << "Reading the conflicts' employees failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
        return;
    }
    int row = 0;
    for (const CConflictRow& conflict : rows) {
        // OnSelect reads the employee number back from column 0 and the kind from column 2, and
        // WriteReport prints columns 0 to 3, so a change of order here must be made there too.
        m_pList->SetItemString(row, 0, conflict.empIdText, ListCellType::String);
        m_pList->SetItemString(row, 1, conflict.name, ListCellType::String);
        m_pList->SetItemString(row, 2, conflict.kind, ListCellType::String);
        m_pList->SetItemString(row, 3, conflict.date, ListCellType::String);
        ++row;
    }
}

void COpenEndedAbsenceListView::OnSelect()
{
    const int row = m_pList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kSelectALine, MB_OK);
        return;
    }
    const long empId = m_pList->GetItemText(row, 0).toLong();
    const CAccessFilter access = Session().AccessFilter();
    // The list may be older than the data, so the employee is looked up again under the user's
    // access filter. The employee number is bound first because its placeholder stands before the
    // filter's text.
    QString sql = QStringLiteral("SELECT COUNT(*) AS [Total] FROM [Employee] WHERE [Employee].[empid] = ?");
    QVariantList values{qlonglong(empId)};
    if (!access.sql.isEmpty()) {
        sql += QStringLiteral(" AND ") + access.sql;
        values += access.params;
    }
    if (QueryLongTotal(sql, values, 0) <= 0) {
        AfxMessageBox(kEmployeeNoLongerAvailable.arg(empId), MB_OK);
        return;
    }
    // A kind that does not begin with "Holiday" opens the training page, so the wording of the
    // kind column decides the page.
    const bool holiday = m_pList->GetItemText(row, 2).startsWith(QLatin1StringView("Holiday"));
    OpenEmployee(empId, holiday ? IDS_HOLIDAYS_PAGE : IDS_TRAINING_PAGE);
}

void COpenEndedAbsenceListView::OnRefresh()
{
    // The message is posted, not sent, so the run is requested only after this handler has
    // returned, and no member is used once the frame has been told to close. The view's destructor
    // empties the shared list and must come before the new run adds its entries.
    CloseParentFrame(this);
    if (QObject* window = AbsenceUpdateLinks().mainWindow)
        PostUserMessage(window, WM_START_ABSENCE_UPDATE_MSG);
}

bool COpenEndedAbsenceListView::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_SELECT:
        OnSelect();
        return true;
    case IDC_REFRESH:
        OnRefresh();
        return true;
    case IDC_CLOSE_WINDOW:
        OnClose();
        return true;
    default:
        return CBaseView::OnCommand(id, code);
    }
}

void COpenEndedAbsenceListView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_bRegenerate && !WriteReport(pDC, pInfo))
        return;
    ContinuePrinting(pDC, pInfo);
}

bool COpenEndedAbsenceListView::WriteReport(CDC* pDC, CPrintInfo* pInfo)
{
    CReportWriter* file = BeginReport(pDC, pInfo);
    if (!file)
        return false;
    const CAbsenceConflictCriteria& criteria = AbsenceConflictCriteria();
    const QString titles =
        QStringLiteral("#T#") + ReportCompanyName() + QStringLiteral("\n#T#") + kConflictsTitle + QStringLiteral("\n\n");
    const QString heading = QStringLiteral("\n#C#Employee ID,Employee") + QString(43, u' ')
        + QStringLiteral(",Absence Conflicts With") + QString(14, u' ') + QStringLiteral(",Date") + QString(11, u' ')
        + QStringLiteral(",\n");
    const QString criteriaLines = CodeLine(QStringLiteral("Department: "), criteria.m_strDept, &CDeptSet::LookupDept)
        + CodeLine(QStringLiteral("Location: "), criteria.m_strLoc, &CLocSet::GetDescription);
    WriteText(file, titles);
    WriteText(file, criteriaLines);
    WriteText(file, ShowConflictsLine(criteria.m_bHolidays, criteria.m_bCourses));
    WriteText(file, heading);
    // Height of the part repeated on later pages: two title lines, the column caption, and the two
    // blank lines that end the titles and open the heading. The criteria lines are not repeated,
    // so they count only in SetY.
    const int block = 2 * m_nLineHeight + 2 * m_nTitleLineHeight + m_nCaptionLineHeight;
    file->SetY(block + 2 * m_nSectionLineHeight);
    file->SetRepeatHeader(titles + heading, block);
    const int reserve = 4 * m_nFooterLineHeight;
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        // Room for the row is checked before it is written, and AddHeight then counts the row;
        // without that the next check would not know about it.
        file->BreakPageIfFull(m_nLineHeight, reserve);
        WriteText(file,
                  QStringLiteral("#L#~%1|%2|%3|%4|\n")
                      .arg(CleanReportCell(m_pList->GetItemText(row, 0)), CleanReportCell(m_pList->GetItemText(row, 1)),
                           CleanReportCell(m_pList->GetItemText(row, 2)), CleanReportCell(m_pList->GetItemText(row, 3))));
        file->AddHeight(m_nLineHeight);
    }
    return EndReport(pInfo);
}

#include "moc_OpenEndedAbsenceListView.cpp"
