/*
 * Hosts the lookup sheet inside a report view and prints what its active page shows. The page
 * leaves its step in the sheet, OnPrint picks the matching writer, and the finished report is then
 * drawn page by page. Whatever shapes the sheet, its page set or its mode, is set before ShowSheet
 * starts it.
 */
#include "EmpSelectView.h"

#include "employee/EmpSelectSheet.h"
#include "employee/EmployeeListSets.h"
#include "employee/EmployeeSearchSql.h"
#include "framework/ListCtrlEX.h"
#include "reportengine/ReportHost.h"

#include <QVBoxLayout>

// The view is the sheet's Qt parent as well as its owner through the unique_ptr. Deleting the
// sheet takes it off the view's child list, so it is not deleted twice.
CUpdateWizardView::CUpdateWizardView(unsigned templateId, QWidget* parent)
    : CBaseView(templateId, parent), m_pSheet(std::make_unique<CEmpSelectSheet>(QStringLiteral("Update Wizard"), this, 0))
{
}

CUpdateWizardView::~CUpdateWizardView()
{
    // The sheet and its pages (and the tree's thread) go before the view's own parts.
    m_pSheet.reset();
}

void CUpdateWizardView::ShowSheet()
{
    m_pSheet->EmbedIn(this);
    // A widget takes only one layout, so ShowSheet is to be called once per view.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pSheet.get());
    m_pSheet->show();
}

void CUpdateWizardView::OnInitialUpdate()
{
    CWaitCursor wait;
    m_pSheet->ResetPages();
    ShowSheet();
    CBaseView::OnInitialUpdate();
    m_nIDHelp = 528;
}

// True with nothing written lets OnPrint carry on as after a finished report.
bool CUpdateWizardView::WriteAuditReport(CDC*, CPrintInfo*)
{
    return true;
}

bool CUpdateWizardView::WriteEmployeeList(CDC* pDC, CPrintInfo* pInfo, const QString& title, const QString& echo,
                                          const CListCtrlEX* list)
{
    CReportWriter* file = BeginReport(pDC, pInfo);
    if (!file)
        return false;
    const QString titles = QStringLiteral("#T#") + ReportCompanyName() + QStringLiteral("\n#T#") + title + QStringLiteral("\n\n");
    const QString heading = EmployeeListReportHeading();
    WriteText(file, titles + echo + heading);
    // With caption, title and line heights of 30, 20 and 15 the header takes 30 + 2 * 35 = 100. An
    // echo with three line breaks and a section height of 18 then starts the rows at 154. The echo
    // is not in the repeated header, so later pages start at 100.
    const int headerHeight = m_nCaptionLineHeight + 2 * (m_nTitleLineHeight + m_nLineHeight);
    file->SetY(headerHeight + int(echo.count(u'\n')) * m_nSectionLineHeight);
    file->SetRepeatHeader(titles + heading, headerHeight);
    const int reserve = 4 * m_nFooterLineHeight;
    const int rows = list ? list->GetItemCount() : 0;
    for (int row = 0; row < rows; ++row) {
        // Tested before the row is written, so a full page ends between rows.
        file->BreakPageIfFull(0, reserve);
        QStringList cells;
        for (int column = 0; column < 5; ++column)
            cells << list->GetItemWholeText(row, column);
        WriteText(file, EmployeeListReportRow(cells));
        file->AddHeight(m_nLineHeight);
    }
    file->BreakPageIfFull(m_nBoldLineHeight, reserve);
    WriteText(file, EmployeeListReportTotal(rows));
    return EndReport(pInfo);
}

bool CUpdateWizardView::WriteUpdateList(CDC* pDC, CPrintInfo* pInfo)
{
    const CUpdateWizardEmpListPage* page = m_pSheet->EmpListPage();
    // The lookup window has no list page; the result is then false and nothing is drawn.
    return page && WriteEmployeeList(pDC, pInfo, kUpdateListTitle, QString(), page->List());
}

bool CUpdateWizardView::WriteSearchResults(CDC* pDC, CPrintInfo* pInfo)
{
    const CEmployeeSearchCriteria& kept = m_pSheet->m_searchPage.m_kept;
    QString managerName;
    // The criteria hold the manager's id only. The name stays empty if the record cannot be read,
    // and the report is still written.
    if (!kept.reportsTo.isEmpty()) {
        CEmpNameSet manager;
        manager.m_params = {kept.reportsTo.toLongLong()};
        if (CBaseSet::OpenSet(QStringLiteral("[Employee] WHERE [Employee].[empid] = ?"), &manager, CRecordset::snapshot,
                              CRecordset::readOnly)
            && !manager.IsEOF())
            managerName = manager.m_Firstname + u' ' + manager.m_Surname;
    }
    return WriteEmployeeList(pDC, pInfo, kSearchResultsTitle, SearchCriteriaEcho(kept, managerName),
                             m_pSheet->m_searchPage.List());
}

void CUpdateWizardView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // The report is written once, and later calls only draw from it. A writer that returns false
    // leaves the flag set, so the next call tries again.
    if (m_bRegenerate) {
        bool draw = true;
        switch (m_pSheet->m_nCurrentStep) {
        case 0:
            draw = WriteAuditReport(pDC, pInfo);
            break;
        case 1:
            draw = WriteUpdateList(pDC, pInfo);
            break;
        case 2:
            draw = WriteSearchResults(pDC, pInfo);
            break;
        default:
            break; // the instructions print nothing
        }
        if (!draw)
            return;
        m_bRegenerate = false;
    }
    ContinuePrinting(pDC, pInfo);
}

// ---- CEmpSelectView --------------------------------------------------------------------------

CEmpSelectView::CEmpSelectView(const QString& mode, const QString& title, QWidget* parent)
    : CUpdateWizardView(IDD, parent), m_strMode(mode), m_strTitle(title)
{
}

// Calls CBaseView directly, because the update wizard's version would switch the sheet to the
// wizard's pages.
void CEmpSelectView::OnInitialUpdate()
{
    CWaitCursor wait;
    GetSheet()->m_strMode = m_strMode;
    ShowSheet();
    CBaseView::OnInitialUpdate();
    SetDocumentTitle(m_strTitle);
    m_nIDHelp = kHelpContext;
}

#include "moc_EmpSelectView.cpp"
