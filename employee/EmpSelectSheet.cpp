/*
 * Runs the employee lookup sheet in its two forms, the search and tree pages or the update
 * wizard's three pages, and carries out what Select asks for. The form is fixed when the sheet
 * starts, so ResetPages has to come before that. Chosen ids travel through the sheet's
 * m_employeeIds: the list page empties it into rows on activation, and OnWizardNext fills it again
 * from the rows. The wizard's own pages set m_nCurrentStep, which decides what the host view
 * prints, and close the window through PostClose, not directly.
 */
#include "EmpSelectSheet.h"

#include "employee/EmpSet.h"
#include "employee/EmployeeWindows.h"
#include "framework/ListCtrlEX.h"
#include "framework/TreeFillEvents.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/BaseView.h"
#include "session/DeptLoc.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QMdiSubWindow>

namespace {

// Posts a command of the view a page sits in (its print preview or its export).
void PostViewCommand(const QWidget* page, int id)
{
    // Queued, so the page's button handler has returned before the view acts. A page outside a
    // view does nothing.
    if (CBaseView* view = ViewOf(page))
        QMetaObject::invokeMethod(
            view, [view, id] { view->DoCommand(id); }, Qt::QueuedConnection);
}

} // namespace

// ---- UpdateSheetPageCaption -------------------------------------------------------------------

void UpdateSheetPageCaption(CEmpSelectSheet* sheet)
{
    const int count = sheet->GetPageCount();
    const int active = sheet->GetActiveIndex();
    sheet->m_nWizardButtons = WizardButtonsFor(count, active);
    sheet->SetWizardButtons(sheet->m_nWizardButtons);
    auto* view = dynamic_cast<CBaseView*>(sheet->HostView());
    if (!view)
        return;
    // Climbs to the window that carries the title. The test for an MDI subwindow is needed because
    // such a frame is no top-level window: without it the climb would go on and retitle the main
    // window.
    QWidget* frame = view;
    while (frame->parentWidget() && !frame->isWindow() && !qobject_cast<QMdiSubWindow*>(frame))
        frame = frame->parentWidget();
    frame->setWindowTitle(WizardPageCaption(view->GetDocumentTitle(), active, count));
}

// ---- the update wizard's pages ---------------------------------------------------------------

CUpdateWizardInstructionsPage::CUpdateWizardInstructionsPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Instructions"), parent)
{
    AddControls({
        CControlSpec(-1, ControlKind::Static, QStringLiteral("Kestro Personnel Update Wizard")),
        CControlSpec(-1, ControlKind::Static,
                     QStringLiteral("In order to run the update, you must first build up a list of employees to update.\n"
                                    "To do this use the next two pages of the wizard.")),
        CControlSpec(-1, ControlKind::Static,
                     QStringLiteral("On the first page, search for the employees to be updated and use the Add or Add "
                                    "All button to add them to the list of employees.")),
        CControlSpec(-1, ControlKind::Static,
                     QStringLiteral("Use the second page to review the list of employees to be updated. Use the Remove "
                                    "or Remove All buttons to remove employees from the list.")),
        CControlSpec(-1, ControlKind::Static,
                     QStringLiteral("The pages following the list will explain how to complete the current wizard.")),
    });
}

bool CUpdateWizardInstructionsPage::OnSetActive()
{
    if (m_pSheet) {
        // Step 3 matches no case in CUpdateWizardView::OnPrint, so no report is written from this
        // page.
        m_pSheet->m_nCurrentStep = 3;
        UpdateSheetPageCaption(m_pSheet);
    }
    return CPropertyPage::OnSetActive();
}

bool CUpdateWizardInstructionsPage::OnQueryCancel()
{
    // Cancel closes the whole window, but only after this handler has returned.
    if (m_pSheet)
        m_pSheet->PostClose();
    return CPropertyPage::OnQueryCancel();
}

CUpdateWizardEmpListPage::CUpdateWizardEmpListPage(QWidget* parent) : CPropertyPage(QStringLiteral("Employee List"), parent)
{
    AddControls({
        CControlSpec(IDC_LIST, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CListCtrlEX(p); }),
        CControlSpec(IDC_REMOVE, ControlKind::Button, QStringLiteral("R&emove")),
        CControlSpec(IDC_REMOVE_ALL, ControlKind::Button, QStringLiteral("Remove &All")),
        CControlSpec(IDC_PRINT, ControlKind::Button, QStringLiteral("&Print")),
        CControlSpec(IDC_EXPORT, ControlKind::Button, QStringLiteral("E&xport")),
    });
    // The list exists only once AddControls has made it. It takes the search page's columns
    // because ShowStoredEmployee of that page fills its rows.
    m_list = Item<CListCtrlEX>(IDC_LIST);
    m_list->SetColumns(CSearchEmployee::kListHeader);
    m_list->SetMultiSelect(true);
}

bool CUpdateWizardEmpListPage::OnSetActive()
{
    if (m_pSheet) {
        UpdateSheetPageCaption(m_pSheet);
        m_pSheet->m_nCurrentStep = 1;
        // Merges the chosen ids into the rows already there. With 4 and 9 listed and 9 and 12
        // chosen, 9 is skipped and only 12 gets a row.
        for (long empId : std::as_const(m_pSheet->m_employeeIds)) {
            const int row = m_list->InsertSortedRow(std::uint32_t(empId), int(empId), true);
            if (row < 0)
                continue; // already on the list
            // Only an employee the signed-on user may see is listed (and so updated).
            if (!CSearchEmployee::ShowStoredEmployee(m_list, row, empId))
                m_list->DeleteItem(row); // no longer there
        }
        // The rows now hold the choice. Ids left here would bring back an employee removed from
        // the list when the page is next activated.
        m_pSheet->m_employeeIds.clear();
        m_pSheet->m_employeeIds.squeeze();
    }
    return CPropertyPage::OnSetActive();
}

bool CUpdateWizardEmpListPage::OnQueryCancel()
{
    if (m_pSheet)
        m_pSheet->PostClose();
    return CPropertyPage::OnQueryCancel();
}

bool CUpdateWizardEmpListPage::OnWizardNext()
{
    if (!m_pSheet)
        return false;
    if (m_list->GetItemCount() == 0) {
        AfxMessageBox(kSelectEmployeeToUpdateMessage);
        return false;
    }
    // Rebuilt rather than appended to, so pressing Next again does not double the ids. Column 0
    // must hold the plain id, as text that is no number would become 0.
    m_pSheet->m_employeeIds.clear();
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_pSheet->m_employeeIds.append(m_list->GetItemText(row, 0).toLong());
    return true;
}

bool CUpdateWizardEmpListPage::OnWizardFinish()
{
    if (m_pSheet)
        m_pSheet->PostClose();
    return CPropertyPage::OnWizardFinish();
}

void CUpdateWizardEmpListPage::OnRemove()
{
    if (m_list->GetFirstSelected() < 0) {
        AfxMessageBox(kPleaseSelectLine);
        return;
    }
    CWaitCursor wait;
    // Each deletion moves the rows below up by one, so the search starts afresh every time. With
    // rows 2 and 5 selected, deleting 2 turns 5 into 4, and the next call finds it there.
    for (int row = m_list->GetFirstSelected(); row >= 0; row = m_list->GetFirstSelected())
        m_list->DeleteItem(row);
}

void CUpdateWizardEmpListPage::OnRemoveAll()
{
    m_list->DeleteAllItems();
}

bool CUpdateWizardEmpListPage::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return CPropertyPage::OnCommand(id, code);
    switch (id) {
    case IDC_REMOVE:
        OnRemove();
        return true;
    case IDC_REMOVE_ALL:
        OnRemoveAll();
        return true;
    case IDC_PRINT:
        // The view prints, not the page: with step 1 set in OnSetActive, its OnPrint writes this
        // page's list.
        PostViewCommand(this, CBaseView::ID_FILE_PRINT_PREVIEW);
        return true;
    case IDC_EXPORT:
        PostViewCommand(this, CBaseView::IDC_EXPORT);
        return true;
    default:
        return CPropertyPage::OnCommand(id, code);
    }
}

// ---- CEmpSelectSheet -------------------------------------------------------------------------

CEmpSelectSheet::CEmpSelectSheet(const QString& caption, QWidget* parent, int selectPage)
    : CPropertySheetEX(caption, parent, selectPage)
{
    // Both lookup pages are members and exist in either form, though the wizard does not add the
    // tree page. They need the sheet before AddPagesOnce hands them over.
    m_searchPage.m_pSheet = this;
    m_treePage.m_pSheet = this;
}

CEmpSelectSheet::~CEmpSelectSheet() = default;

void CEmpSelectSheet::ResetPages()
{
    // The sheet has not started yet: its pages are added when it does.
    m_bWizardPages = true;
}

void CEmpSelectSheet::AddPagesOnce()
{
    // The page set is chosen on the first call only; a later ResetPages changes nothing.
    if (m_bPagesAdded)
        return;
    m_bPagesAdded = true;
    if (m_bWizardPages) {
        m_instructionsPage = std::make_unique<CUpdateWizardInstructionsPage>();
        m_instructionsPage->m_pSheet = this;
        m_empListPage = std::make_unique<CUpdateWizardEmpListPage>();
        m_empListPage->m_pSheet = this;
        AddPage(m_instructionsPage.get());
        AddPage(&m_searchPage);
        AddPage(m_empListPage.get());
    } else {
        AddPage(&m_searchPage);
        AddPage(&m_treePage);
    }
}

bool CEmpSelectSheet::OnInitDialog()
{
    AddPagesOnce();
    CPropertySheetEX::OnInitDialog();
    // A modal lookup hands back one id through Select, so multiple selection and the sheet's own
    // OK and Cancel go. Print and Export go too, as there is no host view to carry them out. The
    // flag must therefore be set before the sheet starts.
    if (m_bModalLookup) {
        ShowItem(IDOK, false);
        ShowItem(IDCANCEL, false);
        m_searchPage.List()->SetMultiSelect(false);
        m_searchPage.ShowItem(CSearchEmployee::IDC_PRINT, false);
        m_searchPage.ShowItem(CSearchEmployee::IDC_EXPORT, false);
        setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
    return true;
}

// The stop event is shared by the whole program, hence the test that the running fill is this
// page's own and not another window's.
void CEmpSelectSheet::reject()
{
    // The system Close of a modal lookup stops the fill; the tree page waits for its
    // thread before it goes.
    if (m_bModalLookup && m_treePage.IsFilling())
        TreeFillEvents().stop.SetEvent();
    CPropertySheetEX::reject();
}

QWidget* CEmpSelectSheet::HostView() const
{
    return ViewOf(this);
}

void CEmpSelectSheet::OnClose()
{
    if (m_bModalLookup) {
        EndDialog(IDCANCEL);
        return;
    }
    // An embedded sheet is only a child of the view, and closing it alone would leave an empty
    // window behind.
    if (CBaseView* view = ViewOf(this))
        view->OnClose();
    else
        close();
}

void CEmpSelectSheet::PostClose()
{
    // Runs OnClose from the event loop, so the page that asked is not torn down inside its own
    // handler. If the sheet is destroyed first, Qt drops the call.
    QMetaObject::invokeMethod(
        this, [this] { OnClose(); }, Qt::QueuedConnection);
}

// Reads the employee again before acting, since the row may be older than a deletion. A modal
// lookup is answered first, whatever the mode; otherwise the mode picks what opens, and an unknown
// mode opens nothing. The source only selects the wording of the messages.
void CEmpSelectSheet::ChooseEmployee(long empId, LookupSource source)
{
    const bool tree = source == LookupSource::Tree;
    CEmpSet emp;
    emp.m_params = {qlonglong(empId)};
    if (!CBaseSet::OpenSet(QStringLiteral("[Employee] where [Employee].empid = ?"), &emp, CRecordset::snapshot,
                           CRecordset::readOnly))
        return;
    if (emp.IsEOF()) {
        AfxMessageBox(tree ? kTreeEmployeeGoneMessage : kSearchEmployeeGoneMessage.arg(empId));
        return;
    }
    // The id is stored before the dialog ends, so the caller finds it as soon as it sees IDOK.
    if (m_bModalLookup) {
        m_strChosenEmployee = QString::number(empId);
        EndDialog(IDOK);
        return;
    }
    if (m_strMode == kLookupModeOpen) {
        if (EmployeeLookupHooks().openEmployee)
            EmployeeLookupHooks().openEmployee(empId);
        return;
    }
    if (m_strMode == kLookupModeHoliday) {
        // Level, department and location come from the record just read, so the decision rests on
        // the stored values and not on what the list showed.
        const bool restricted = HolidayCardRestricted(emp.m_SecLevel, Session().SecurityLevel(), Session().PageAccess("Holiday"),
                                                      !Session().MaySeeDeptLoc(emp.m_DeptCode, emp.m_LocCode));
        if (restricted) {
            AfxMessageBox(tree ? kTreeHolidayRestrictedMessage : kSearchHolidayRestrictedMessage.arg(empId));
            return;
        }
        if (EmployeeLookupHooks().openHolidayCard)
            EmployeeLookupHooks().openHolidayCard(empId);
    }
}
