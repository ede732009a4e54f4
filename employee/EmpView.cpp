/*
 * Opens employee windows and loads the employee into the view inside them. The open functions put
 * the mode, and for an existing employee the id, into the shared view params and then open a
 * document from the employee template; OnInitialUpdate reads the params back, opens or loads the
 * record sets and builds the pages. The page factories, window hooks, open-window map and working
 * view are process-wide function statics, made on first use. While a view is loading,
 * GetActiveEmpView answers with that view.
 */
#include "EmpView.h"
#include "employee/EmpViewDetail.h"

#include "employee/EmpBlankPage.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeStore.h"
#include "employee/EmployeeWindowKinds.h"
#include "framework/CommandTable.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

using namespace EmpViewDetail;

// ---- Process-wide state ------------------------------------------------------------------

namespace {

// A function static, so the table is ready whenever the first caller comes. Slots other than Blank
// start as empty functions, which test false until a factory is installed.
std::array<EmpPageFactory, kEmpPageCount>& Factories()
{
    static std::array<EmpPageFactory, kEmpPageCount> factories = [] {
        std::array<EmpPageFactory, kEmpPageCount> f;
        f[static_cast<size_t>(EEmpPage::Blank)] = [](CEmpView&) -> CBasePage* { return new CEmpPageBlank; };
        return f;
    }();
    return factories;
}

} // namespace

// A guarded pointer: it turns null by itself if the view is destroyed while it is the working one.
QPointer<CEmpView>& EmpViewDetail::WorkingView()
{
    static QPointer<CEmpView> view;
    return view;
}

// Remembers the view it replaces, so scopes can nest: the destructor puts the outer one back on
// every way out, early returns included.
EmpViewDetail::CWorkingViewScope::CWorkingViewScope(CEmpView* view) : m_previous(WorkingView())
{
    WorkingView() = view;
}

EmpViewDetail::CWorkingViewScope::~CWorkingViewScope()
{
    WorkingView() = m_previous;
}

void EmpViewDetail::ActivateWindowOf(QWidget* view)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(view ? view->parentWidget() : nullptr);
    if (!frame)
        return;
    // Brings a minimised window back before it is activated; a maximised one returns to normal
    // size too.
    frame->showNormal();
    if (QMdiArea* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
    view->setFocus();
}

// ---- Page factories, hooks, map ----------------------------------------------------------

void SetEmpPageFactory(EEmpPage page, EmpPageFactory factory)
{
    Factories()[static_cast<size_t>(page)] = std::move(factory);
}

bool SetEmpPageFactory(QAnyStringView pageClass, EmpPageFactory factory)
{
    // A name the table does not have leaves the table unchanged, and the factory is dropped.
    const std::optional<EEmpPage> page = FindEmpPage(pageClass);
    if (page)
        SetEmpPageFactory(*page, std::move(factory));
    return page.has_value();
}

EmpPageFactory GetEmpPageFactory(EEmpPage page)
{
    // Hands out a copy, so a caller can keep the present factory, install another and put the
    // first back later.
    return Factories()[static_cast<size_t>(page)];
}

void ResetEmpPageFactories()
{
    for (EmpPageFactory& f : Factories())
        f = {};
    SetEmpPageFactory(EEmpPage::Blank, [](CEmpView&) -> CBasePage* { return new CEmpPageBlank; });
}

CEmployeeWindowHooks& EmployeeWindowHooks()
{
    static CEmployeeWindowHooks hooks;
    return hooks;
}

bool& PersonnelDiaryOpenedBefore()
{
    static bool opened = false;
    return opened;
}

COpenEmployeeMap& OpenEmployeeWindows()
{
    static COpenEmployeeMap map;
    return map;
}

bool IsEmployeeOpen(long employeeId)
{
    return OpenEmployeeWindows().Contains(employeeId);
}

void ForgetOpenEmployee(long employeeId, const CEmpDoc* document)
{
    OpenEmployeeWindows().Forget(employeeId, document);
}

void RekeyOpenEmployee(long oldId, long newId, CEmpDoc* document)
{
    OpenEmployeeWindows().Rekey(oldId, newId, document);
}

CEmpView* GetActiveEmpView()
{
    // A window being loaded need not be the current subwindow yet, so the working view is asked
    // first.
    if (CEmpView* working = WorkingView())
        return working;
    CShellFrame* frame = CShellFrame::Get();
    QMdiSubWindow* child = frame && frame->MdiArea() ? frame->MdiArea()->currentSubWindow() : nullptr;
    return child ? qobject_cast<CEmpView*>(child->widget()) : nullptr;
}

// ---- Opening ------------------------------------------------------------------------------

namespace {

CDocTemplate* EmployeeTemplate()
{
    CShellFrame* frame = CShellFrame::Get();
    return frame ? frame->Registry().FindTemplate(WindowKind::EmpView) : nullptr;
}

} // namespace

// Keeps an employee to one window: if the entry's document still has a view, that window is
// activated and the caption is ignored; an entry without a view is dropped and a new window is
// opened.
void OpenEmployee(long employeeId, int captionId)
{
    COpenEmployeeMap& map = OpenEmployeeWindows();
    if (CEmpDoc* open = map.Find(employeeId)) {
        if (CEmpView* view = open->GetView()) {
            ActivateWindowOf(view);
            return;
        }
        // A window on its way out: it no longer counts.
        map.Forget(employeeId, open);
    }
    CDocTemplate* t = EmployeeTemplate();
    if (!t)
        return;
    // Must be stored before the document is opened, since OnInitialUpdate takes the id and mode
    // from here.
    ViewParams().SetRecordId(employeeId);
    ViewParams().SetViewParam(QStringLiteral("OPEN"));
    auto* document = qobject_cast<CEmpDoc*>(t->OpenDocumentFile());
    if (!document)
        return;
    // Entered once a document exists, so a failed open leaves no entry behind.
    map.Add(employeeId, document);
    CEmpView* view = document->GetView();
    if (captionId == -1 || !view || !view->m_pSheet)
        return;
    const QString caption = LoadString(static_cast<unsigned>(captionId));
    const std::vector<CBasePage*> pages = view->SheetPages();
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        // An empty caption would otherwise match an untitled page. The first matching tab wins.
        if (!caption.isEmpty() && pages[i]->GetTitle() == caption) {
            view->m_pSheet->SetActivePage(i);
            view->UpdateWizardButtons();
            return;
        }
    }
}

// Adds nothing to the open-employee map, as there is no id to enter the window under yet.
void NewEmployee()
{
    CDocTemplate* t = EmployeeTemplate();
    if (!t)
        return;
    ViewParams().SetViewParam(QStringLiteral("NEW"));
    ViewParams().SetViewTitle(ID_NEW_EMPLOYEE);
    t->OpenDocumentFile();
}

void NewEmployeeFromApplicant()
{
    CDocTemplate* t = EmployeeTemplate();
    if (!t)
        return;
    // The record id is left alone here: it already holds the applicant's id, which OnInitialUpdate
    // moves to m_nApplicantID.
    ViewParams().SetViewParam(QStringLiteral("APPTOEMP"));
    ViewParams().SetViewTitle(ID_NEW_EMPLOYEE);
    t->OpenDocumentFile();
}

// ---- CEmpView -----------------------------------------------------------------------------

CEmpView::CEmpView(CEmpDoc* document, QWidget* parent) : CFormView(parent), m_pDocument(document)
{
    // Without this Qt sends the view no drag or drop events.
    setAcceptDrops(true);
}

CEmpView::~CEmpView()
{
    // The document may have gone first; the guarded pointer is then null and there is nothing to
    // release.
    if (CEmpDoc* document = m_pDocument) {
        OpenEmployeeWindows().ForgetDocument(document);
        document->CloseItemStorage();
    }
    // The sheet first (the pages in it go with it), then the pages outside it.
    delete m_pSheet;
    // A raw pointer, so it is cleared by hand; the page pointers are guarded and drop the pages
    // that went with the sheet.
    m_pSheet = nullptr;
    DeletePages();
}

CMDIChildWnd* CEmpView::Frame() const
{
    return qobject_cast<CMDIChildWnd*>(parentWidget());
}

CBasePage* CEmpView::GetPage(EEmpPage page) const
{
    return m_pages[static_cast<size_t>(page)];
}

std::vector<CBasePage*> CEmpView::SheetPages() const
{
    std::vector<CBasePage*> pages;
    if (!m_pSheet)
        return pages;
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
        if (auto* page = qobject_cast<CBasePage*>(m_pSheet->GetPage(i)))
            pages.push_back(page);
    return pages;
}

CBasePage* CEmpView::GetActivePage() const
{
    return m_pSheet ? qobject_cast<CBasePage*>(m_pSheet->GetActivePage()) : nullptr;
}

QSize CEmpView::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(320, 200);
}

// Runs one of three modes: a new employee from an applicant, a blank new one, or an existing one.
// A failure to open or load returns before BuildPages, which leaves the sheet null; OpenEmployee
// checks for that.
void CEmpView::OnInitialUpdate()
{
    CWaitCursor wait;
    CWorkingViewScope scope(this);
    CEmpDoc* doc = m_pDocument;
    if (!doc)
        return;
    CViewParams& params = ViewParams();
    doc->m_strMode = params.GetViewParam();
    doc->m_nEmpID = params.GetRecordId();
    CFormView::OnInitialUpdate();
    // A first title from the params; for an existing employee SetCaption is called once the row
    // has been read.
    doc->SetTitle(params.GetViewTitle());
    if (CMDIChildWnd* frame = Frame())
        frame->setWindowTitle(params.GetViewTitle());

    QString error;
    if (doc->m_strMode == QLatin1StringView("APPTOEMP")) {
        if (!OpenEmployeeSetsForNew(doc->m_set, doc->m_set2, &error)) {
            AfxMessageBox(error, MB_OK);
            return;
        }
        m_bFromApplicant = true;
        // From here on this is an ordinary new-employee window; the mode changes before BuildPages
        // so that the pages are built under NEW.
        params.SetViewParam(QStringLiteral("NEW"));
        doc->m_strMode = params.GetViewParam();
        BuildPages(false);
        // m_nEmpID still holds the applicant's id here. With record id 57, the prefill gets 57,
        // m_nApplicantID becomes 57 and m_nEmpID ends as 0, so the id must not be cleared earlier.
        PrefillFromApplicant(doc->m_nEmpID);
        m_nApplicantID = doc->m_nEmpID;
        doc->m_nEmpID = 0;
    } else if (doc->m_strMode == QLatin1StringView("NEW")) {
        if (!OpenEmployeeSetsForNew(doc->m_set, doc->m_set2, &error)) {
            AfxMessageBox(error, MB_OK);
            return;
        }
        BuildPages(false);
        // The params may still hold the id of an earlier open, which NewEmployee does not clear.
        doc->m_nEmpID = 0;
    } else {
        EmployeeNeighbours neighbours;
        if (!LoadEmployee(doc->m_nEmpID, doc->m_set, doc->m_set2, &neighbours, &error)) {
            AfxMessageBox(error, MB_OK);
            return;
        }
        // Deleted by someone else since it was listed: there is nothing to show or save.
        if (doc->m_set.IsEOF()) {
            AfxMessageBox(kEmployeeNotFoundMessage, MB_ICONEXCLAMATION);
            return;
        }
        m_bAtFirst = neighbours.AtFirst();
        m_bAtLast = neighbours.AtLast();
        // Pages come first, as LoadPages reaches built pages only; the caption is made from the
        // row now in m_set.
        BuildPages(true);
        LoadPages();
        SetCaption(doc->m_set.m_empid, doc->m_set.m_left, doc->m_set.m_Surname, doc->m_set.m_Firstname, false);
    }
    if (CBasePage* page = GetActivePage())
        page->UpdateData(false);
}

CRecordset* CEmpView::OnGetRecordset() const
{
    // Points into the document, which keeps ownership, so the result must not outlive it.
    return m_pDocument ? &m_pDocument->m_set : nullptr;
}

// ---- Messages -----------------------------------------------------------------------------

void CEmpView::customEvent(QEvent* event)
{
    if (event->type() == CUserMessage::EventType()) {
        const auto* message = static_cast<CUserMessage*>(event);
        if (message->Message() == WM_SYSCOMMAND) {
            // Minimised, the window is known by its short caption; restored, by the full one.
            if (m_pDocument && !m_pDocument->IsNew()) {
                if (message->WParam() == SC_MINIMIZE)
                    UpdateCaption(true);
                else if (message->WParam() == SC_RESTORE)
                    UpdateCaption(false);
            }
            // System commands stop here whatever their code, even for a new employee; other events
            // go on to the base class.
            return;
        }
    }
    CFormView::customEvent(event);
}

#include "moc_EmpView.cpp"
