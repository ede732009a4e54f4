#include "EmpView.h"

#include "app/CommandTable.h"
#include "app/DeptLoc.h"
#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "app/WindowRegistry.h"
#include "designer/DesignerPage.h"
#include "designer/DesignerState.h"
#include "employee/EmpBlankPage.h"
#include "employee/EmpDoc.h"
#include "employee/EmpItemStorage.h"
#include "employee/EmpPageBase.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeStore.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QStyleOptionFocusRect>
#include <QTabBar>
#include <QTabWidget>

// ---- Process-wide state ------------------------------------------------------------------

namespace {

std::array<EmpPageFactory, kEmpPageCount>& Factories()
{
    static std::array<EmpPageFactory, kEmpPageCount> factories = [] {
        std::array<EmpPageFactory, kEmpPageCount> f;
        f[static_cast<size_t>(EEmpPage::Blank)] = [](CEmpView&) -> CBasePage* { return new CEmpPageBlank; };
        return f;
    }();
    return factories;
}

// The view whose load or save is running: the pages it calls reach their own window
// through GetActiveEmpDoc, whichever window the user has in front meanwhile.
QPointer<CEmpView>& WorkingView()
{
    static QPointer<CEmpView> view;
    return view;
}

class CWorkingViewScope {
public:
    explicit CWorkingViewScope(CEmpView* view) : m_previous(WorkingView()) { WorkingView() = view; }
    ~CWorkingViewScope() { WorkingView() = m_previous; }
    CWorkingViewScope(const CWorkingViewScope&) = delete;
    CWorkingViewScope& operator=(const CWorkingViewScope&) = delete;

private:
    QPointer<CEmpView> m_previous;
};

// The user tab's title, read each time a page set is built and shared by every window.
QString& SharedUserTabTitle()
{
    static QString title;
    return title;
}

qlonglong Id(long id)
{
    return static_cast<qlonglong>(id);
}

void ActivateWindowOf(QWidget* view)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(view ? view->parentWidget() : nullptr);
    if (!frame)
        return;
    frame->showNormal();
    if (QMdiArea* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
    view->setFocus();
}

// The embedded sheet of the window: a page that becomes active tells the window, which
// enables its wizard buttons.
class CEmpSheet : public CPropertySheetEX {
public:
    CEmpSheet(CEmpView* view, int firstPage) : CPropertySheetEX(QString(), view, firstPage), m_view(view) {}

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == CUserMessage::EventType() && static_cast<CUserMessage*>(event)->Message() == WM_PAGE_ACTIVATED) {
            if (m_view)
                m_view->UpdateWizardButtons();
            return;
        }
        CPropertySheetEX::customEvent(event);
    }

private:
    QPointer<CEmpView> m_view;
};

// "Drag/Drop Options": what a dropped document is called, its notes, and whether it is
// stored or linked. OK adds the row to the set in its own transaction.
class CDocOptionsDialog : public CDialog {
public:
    CDocOptionsDialog(CEmpOleSet& set, long empId, bool linkAllowed, bool embedAllowed)
        : CDialog(QStringLiteral("Drag/Drop Options"),
                  {
                      {IDC_DOC_DESCRIPTION, ControlKind::Edit, QStringLiteral("Description:"), ControlOptions{.maxLength = 50}},
                      {IDC_DOC_NOTES, ControlKind::MultiEdit, QStringLiteral("Notes:")},
                      {IDC_DOC_LINKED, ControlKind::Radio, QStringLiteral("Linked"), ControlOptions{.group = true}},
                      {IDC_DOC_EMBEDDED, ControlKind::Radio, QStringLiteral("Embedded")},
                      {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
                      {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
                  }),
          m_set(set), m_empId(empId), m_bLink(linkAllowed), m_bEmbed(embedAllowed)
    {
        m_nChoice = embedAllowed ? 1 : 0;
    }

protected:
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // A choice the data does not allow is greyed, and the other one is forced.
        EnableItem(IDC_DOC_LINKED, m_bLink);
        EnableItem(IDC_DOC_EMBEDDED, m_bEmbed);
        return true;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_DOC_DESCRIPTION, m_strDescription);
        if (pDX->m_bSaveAndValidate) {
            m_strDescription = m_strDescription.trimmed();
            if (m_strDescription.isEmpty()) {
                AfxMessageBox(kDescriptionRequiredMessage, MB_ICONEXCLAMATION);
                pDX->Fail();
            }
            DDV_MaxChars(pDX, m_strDescription, 50);
        }
        DDX_Text(pDX, IDC_DOC_NOTES, m_strNotes);
        DDX_Radio(pDX, IDC_DOC_LINKED, m_nChoice);
        if (pDX->m_bSaveAndValidate) {
            if (!m_bLink)
                m_nChoice = 1;
            if (!m_bEmbed)
                m_nChoice = 0;
        }
    }
    void OnOK() override
    {
        if (!UpdateData(true))
            return;
        if (!BeginRecordWrite(&m_set, ERecordMode::Add))
            return;
        m_set.m_empid = m_empId;
        m_set.m_Description = m_strDescription;
        m_set.m_Notes = m_strNotes;
        m_set.m_Type = m_nChoice == 0;
        m_set.m_InUse = false;
        if (!FinishRecordWrite(&m_set, ERecordMode::Add))
            return;
        EndDialog(IDOK);
    }

private:
    CEmpOleSet& m_set;
    long m_empId;
    bool m_bLink;
    bool m_bEmbed;
    QString m_strDescription;
    QString m_strNotes;
    int m_nChoice = 1;
};

} // namespace

// ---- Page factories, hooks, map ----------------------------------------------------------

void SetEmpPageFactory(EEmpPage page, EmpPageFactory factory)
{
    Factories()[static_cast<size_t>(page)] = std::move(factory);
}

bool SetEmpPageFactory(QAnyStringView pageClass, EmpPageFactory factory)
{
    const std::optional<EEmpPage> page = FindEmpPage(pageClass);
    if (page)
        SetEmpPageFactory(*page, std::move(factory));
    return page.has_value();
}

EmpPageFactory GetEmpPageFactory(EEmpPage page)
{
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

int EmployeeProfileFlag(const QString& column)
{
    const COrvaneApp* app = COrvaneApp::Get();
    if (!app || app->GetUserInitials().isEmpty())
        return 1;
    return app->GetProfileSet().FlagValue(column);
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
    if (CEmpView* working = WorkingView())
        return working;
    CMainFrame* frame = CMainFrame::Get();
    QMdiSubWindow* child = frame && frame->MdiArea() ? frame->MdiArea()->currentSubWindow() : nullptr;
    return child ? qobject_cast<CEmpView*>(child->widget()) : nullptr;
}

CEmpDoc* GetActiveEmpDoc()
{
    CEmpView* view = GetActiveEmpView();
    return view ? view->GetDocument() : nullptr;
}

bool RunDocOptionsDialog(CEmpOleSet& set, bool linkAllowed, bool embedAllowed)
{
    const CEmpDoc* document = GetActiveEmpDoc();
    CDocOptionsDialog dlg(set, document ? document->m_nEmpID : 0, linkAllowed, embedAllowed);
    return dlg.DoModal() == IDOK;
}

// ---- Opening ------------------------------------------------------------------------------

namespace {

CDocTemplate* EmployeeTemplate()
{
    CMainFrame* frame = CMainFrame::Get();
    return frame ? frame->Registry().FindTemplate(u"CEmpView") : nullptr;
}

} // namespace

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
    COrvaneApp* app = COrvaneApp::Get();
    CDocTemplate* t = EmployeeTemplate();
    if (!app || !t)
        return;
    app->SetRecordId(employeeId);
    app->SetViewParam(QStringLiteral("OPEN"));
    auto* document = qobject_cast<CEmpDoc*>(t->OpenDocumentFile());
    if (!document)
        return;
    map.Add(employeeId, document);
    CEmpView* view = document->GetView();
    if (captionId == -1 || !view || !view->m_pSheet)
        return;
    const QString caption = LoadString(static_cast<unsigned>(captionId));
    const std::vector<CBasePage*> pages = view->SheetPages();
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        if (!caption.isEmpty() && pages[i]->GetTitle() == caption) {
            view->m_pSheet->SetActivePage(i);
            view->UpdateWizardButtons();
            return;
        }
    }
}

void NewEmployee()
{
    COrvaneApp* app = COrvaneApp::Get();
    CDocTemplate* t = EmployeeTemplate();
    if (!app || !t)
        return;
    app->SetViewParam(QStringLiteral("NEW"));
    app->SetViewTitle(ID_NEW_EMPLOYEE);
    t->OpenDocumentFile();
}

void NewEmployeeFromApplicant()
{
    COrvaneApp* app = COrvaneApp::Get();
    CDocTemplate* t = EmployeeTemplate();
    if (!app || !t)
        return;
    app->SetViewParam(QStringLiteral("APPTOEMP"));
    app->SetViewTitle(ID_NEW_EMPLOYEE);
    t->OpenDocumentFile();
}

// ---- CEmpView -----------------------------------------------------------------------------

CEmpView::CEmpView(CEmpDoc* document, QWidget* parent) : CFormView(parent), m_pDocument(document)
{
    setAcceptDrops(true);
}

CEmpView::~CEmpView()
{
    if (CEmpDoc* document = m_pDocument) {
        OpenEmployeeWindows().ForgetDocument(document);
        document->CloseItemStorage();
    }
    // The sheet first (the pages in it go with it), then the pages outside it.
    delete m_pSheet;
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

void CEmpView::OnInitialUpdate()
{
    CWaitCursor wait;
    CWorkingViewScope scope(this);
    CEmpDoc* doc = m_pDocument;
    COrvaneApp* app = COrvaneApp::Get();
    if (!doc || !app)
        return;
    doc->m_strMode = app->GetViewParam();
    doc->m_nEmpID = app->GetRecordId();
    CFormView::OnInitialUpdate();
    doc->SetTitle(app->GetViewTitle());
    if (CMDIChildWnd* frame = Frame())
        frame->setWindowTitle(app->GetViewTitle());

    QString error;
    if (doc->m_strMode == QLatin1StringView("APPTOEMP")) {
        if (!OpenEmployeeSetsForNew(doc->m_set, doc->m_set2, &error)) {
            AfxMessageBox(error, MB_OK);
            return;
        }
        m_bFromApplicant = true;
        app->SetViewParam(QStringLiteral("NEW"));
        doc->m_strMode = app->GetViewParam();
        BuildPages(false);
        PrefillFromApplicant(doc->m_nEmpID);
        m_nApplicantID = doc->m_nEmpID;
        doc->m_nEmpID = 0;
    } else if (doc->m_strMode == QLatin1StringView("NEW")) {
        if (!OpenEmployeeSetsForNew(doc->m_set, doc->m_set2, &error)) {
            AfxMessageBox(error, MB_OK);
            return;
        }
        BuildPages(false);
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
        BuildPages(true);
        LoadPages();
        SetCaption(doc->m_set.m_empid, doc->m_set.m_left, doc->m_set.m_Surname, doc->m_set.m_Firstname, false);
    }
    if (CBasePage* page = GetActivePage())
        page->UpdateData(false);
}

CRecordset* CEmpView::OnGetRecordset() const
{
    return m_pDocument ? &m_pDocument->m_set : nullptr;
}

bool CEmpView::DecideRestriction() const
{
    const CEmpSet& set = m_pDocument->m_set;
    return IsEmployeeRestricted(SignedOnUserAccessFacts(set.m_DeptCode, set.m_LocCode, set.m_SecLevel, set.IsFieldNull(&set.m_SecLevel)));
}

std::unique_ptr<CPropertySheetEX> CEmpView::DetachSheet(int* active)
{
    *active = 0;
    if (!m_pSheet)
        return nullptr;
    *active = std::max(0, m_pSheet->GetActiveIndex());
    // The old sheet stays until its pages are in the new one (they know their sheet), but it
    // switches no page any more while they leave it.
    if (auto* tabs = m_pSheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly))
        tabs->blockSignals(true);
    m_pSheet->hide();
    return std::unique_ptr<CPropertySheetEX>(std::exchange(m_pSheet, nullptr));
}

void CEmpView::BuildPages(bool existing)
{
    CWorkingViewScope scope(this);
    int active = 0;
    const std::unique_ptr<CPropertySheetEX> oldSheet = DetachSheet(&active);
    const bool blankHasControls = !existing && UserTabHasControls();
    m_bRestricted = existing && DecideRestriction();
    const std::vector<EmpPageDecision> decisions = DecideEmpPages(existing, m_bRestricted, blankHasControls, EmployeeProfileFlag);
    for (const EmpPageDecision& d : decisions) {
        QPointer<CBasePage>& slot = m_pages[static_cast<size_t>(d.page)];
        if (!d.show) {
            // A page the user may not see is not kept loaded with the employee either.
            delete slot.data();
            slot = nullptr;
            continue;
        }
        if (!slot) {
            if (const EmpPageFactory factory = GetEmpPageFactory(d.page)) {
                slot = factory(*this);
                if (slot) {
                    slot->hide();
                    slot->setParent(this);
                }
            }
        }
        if (slot && d.readOnly)
            slot->SetReadOnly();
    }
    if (CBasePage* blank = GetPage(EEmpPage::Blank)) {
        SharedUserTabTitle() = ReadUserTabTitle();
        blank->SetTitle(SharedUserTabTitle().isEmpty() ? CEmpPageBlank::Template().caption : SharedUserTabTitle());
    }
    m_bWizard = !existing;
    CreateSheet(existing ? active : 0);
}

void CEmpView::CreateSheet(int activeIndex)
{
    CEmpDoc* doc = m_pDocument;
    auto* sheet = new CEmpSheet(this, activeIndex);
    for (const EmpPageSpec& spec : EmpPageTable()) {
        CBasePage* page = GetPage(spec.page);
        if (!page)
            continue;
        if (page->GetTitle().isEmpty())
            page->SetTitle(QString::fromLatin1(spec.title));
        sheet->AddPage(page);
    }
    // Every designable page exchanges its user-defined controls with the window's own two
    // user-field sets, so that all of them write the one employee row.
    for (EEmpPage p : EmpDesignerPages()) {
        if (auto* page = dynamic_cast<CDesignerPage*>(GetPage(p))) {
            page->m_pExternalSet1 = &doc->m_userFields1;
            page->m_strSQL1 = EmployeeUserFieldSelect();
            page->m_pExternalSet2 = &doc->m_userFields2;
            page->m_strSQL2 = Employee2UserFieldSelect();
        }
    }
    m_pSheet = sheet;
    auto* tabs = sheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_bWizard && tabs)
        tabs->tabBar()->hide();
    sheet->EmbedIn(this);

    if (m_bWizard && !m_pNext) {
        m_pBack = new QPushButton(QStringLiteral("< &Back"), this);
        m_pNext = new QPushButton(QStringLiteral("&Next >"), this);
        m_pFinish = new QPushButton(QStringLiteral("Finish"), this);
        m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
        connect(m_pBack, &QPushButton::clicked, this, &CEmpView::WizardBack);
        connect(m_pNext, &QPushButton::clicked, this, &CEmpView::WizardNext);
        connect(m_pFinish, &QPushButton::clicked, this, &CEmpView::WizardFinish);
        connect(m_pCancel, &QPushButton::clicked, this, &CEmpView::WizardCancel);
    }
    // The sheet fills the view; a wizard's buttons stand along the bottom, right-aligned.
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    if (!column) {
        column = new QVBoxLayout(this);
        column->setContentsMargins(1, 1, 1, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        for (QPushButton* b : {m_pBack.data(), m_pNext.data(), m_pFinish.data(), m_pCancel.data()})
            if (b)
                buttons->addWidget(b);
        column->addLayout(buttons);
    }
    column->insertWidget(0, sheet, 1);
    sheet->show();
    for (QPushButton* b : {m_pBack.data(), m_pNext.data(), m_pFinish.data(), m_pCancel.data()}) {
        if (b)
            b->setVisible(m_bWizard);
    }
    UpdateWizardButtons();
    setMinimumSize(column->minimumSize());
    resize(sizeHint());
    if (CMDIChildWnd* frame = Frame())
        frame->FitToContent();
}

void CEmpView::DeletePages()
{
    for (QPointer<CBasePage>& page : m_pages) {
        delete page.data();
        page = nullptr;
    }
}

void CEmpView::LoadPages()
{
    CWorkingViewScope scope(this);
    CEmpDoc* doc = m_pDocument;
    const auto open = [doc](CDynODBC& set, const QString& select) {
        if (set.IsOpen())
            set.Close();
        set.m_pDatabase = CAppDatabase::Get(false);
        set.m_params = {Id(doc->m_nEmpID)};
        CBaseSet::OpenSet(select + QStringLiteral(" WHERE empid = ?"), &set, CRecordset::dynaset, CRecordset::none);
    };
    open(doc->m_userFields1, EmployeeUserFieldSelect());
    open(doc->m_userFields2, Employee2UserFieldSelect());
    for (const QPointer<CBasePage>& page : m_pages)
        if (page)
            page->LoadFromRecord(doc);
    // A page kept from the employee shown before lays itself out again for this one: what a
    // restricted employee hides, or what an employee the user may see shows and lets edit.
    const bool designing = CDesignerState::Current().m_bDesignerActive;
    for (const QPointer<CBasePage>& page : m_pages) {
        auto* designed = dynamic_cast<CDesignerPage*>(page.data());
        if (!designed || !designed->IsCreated())
            continue;
        if (designing)
            designed->ApplyDesignerMode();
        else
            designed->ShowPageControls();
    }
}

void CEmpView::PrefillFromApplicant(long applicantId)
{
    if (!EmployeeWindowHooks().readApplicant)
        return;
    EmployeeWindowHooks().readApplicant(applicantId, [this](const CVXApplicant* applicant, const CVXVacancy* vacancy) {
        CWorkingViewScope scope(this);
        for (const QPointer<CBasePage>& page : m_pages)
            if (page)
                page->CopyFromApplicant(applicant, vacancy);
    });
}

// ---- Saving -------------------------------------------------------------------------------

bool CEmpView::SaveEmployee(bool save)
{
    CWaitCursor wait;
    CWorkingViewScope scope(this);
    CEmpDoc* doc = m_pDocument;
    if (!doc || !m_pSheet)
        return false;
    CBasePage* page = GetActivePage();
    if (!save) {
        if (!page)
            return true;
        const bool shown = page->UpdateData(false);
        return page->OnSetActive() && shown;
    }
    if (page && !page->UpdateData(true))
        return false;
    // Nothing of an employee the user may not see is written, whichever way the save came.
    if (m_bRestricted && !doc->IsNew())
        return true;
    const bool creating = doc->IsNew() || m_bCreatedPending;
    if (WriteRecord())
        return false;
    if (creating)
        AfterNewEmployeeSaved();
    return true;
}

bool CEmpView::WriteRecord()
{
    CEmpDoc* doc = m_pDocument;
    auto* idField = dynamic_cast<CEmpIdField*>(GetPage(EEmpPage::Main));
    const bool isNew = doc->IsNew();
    const long typedId = isNew && idField ? idField->GetEmployeeIdField() : 0;

    EmployeeSaveRequest request;
    request.newEmployee = isNew;
    request.typedId = typedId;
    request.applicantId = m_bFromApplicant ? m_nApplicantID : 0;
    request.writePages = [this, doc, isNew, idField](long empId, QString*) {
        if (isNew) {
            doc->m_nEmpID = empId;
            // The Main page writes [empid] of a new employee from its field.
            if (idField)
                idField->SetEmployeeIdField(empId);
        }
        for (const QPointer<CBasePage>& page : m_pages)
            if (page)
                page->SaveToRecord();
        // The id is the one the save gave (or the employee already has), whatever a page wrote.
        doc->m_set.m_empid = empId;
        doc->m_set2.m_empid = empId;
        return true;
    };
    m_bUserFieldRefused = false;
    request.writeUserFields = [this](long empId, QString* error) { return WriteUserFields(empId, error); };

    const EmployeeSaveResult result = WriteEmployee(doc->m_set, doc->m_set2, request);
    if (result.status == EmployeeSaveResult::Status::Saved)
        return false;

    if (result.status == EmployeeSaveResult::Status::NotSaved) {
        if (isNew) {
            // Nothing was written: the next try starts from what the user typed, not from
            // an id the system took, which another user may have by then.
            doc->m_nEmpID = 0;
            if (idField)
                idField->SetEmployeeIdField(typedId);
        }
        AfxMessageBox(result.Message().isEmpty() ? QStringLiteral("The employee could not be saved.") : result.Message(),
                      MB_ICONEXCLAMATION);
        return true;
    }

    // The employee's rows are saved but not the user-defined fields: the window keeps what
    // the user entered, now as the existing employee, so that the next save writes them.
    if (isNew) {
        doc->m_nEmpID = result.empId;
        doc->m_strMode = QStringLiteral("OPEN");
        m_bCreatedPending = true;
        QString error;
        LoadEmployee(result.empId, doc->m_set, doc->m_set2, nullptr, &error);
        OpenEmployeeWindows().Add(result.empId, doc);
    }
    if (!m_bUserFieldRefused)
        AfxMessageBox(result.error.isEmpty() ? QStringLiteral("The user-defined fields could not be saved.") : result.error,
                      MB_ICONEXCLAMATION);
    return true;
}

bool CEmpView::WriteUserFields(long empId, QString* error)
{
    CEmpDoc* doc = m_pDocument;
    // Each set holds the employee's row as the first transaction left it; a set that cannot
    // be read is opened once more, and then the step gives up.
    const auto ready = [empId, error](CDynODBC& set, const QString& select) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (set.IsOpen() && attempt == 0) {
                    set.Requery();
                } else {
                    if (set.IsOpen())
                        set.Close();
                    set.m_pDatabase = CAppDatabase::Get(false);
                    set.m_params = {Id(empId)};
                    set.Open(CRecordset::dynaset, select + QStringLiteral(" WHERE empid = ?"), CRecordset::none);
                }
                if (!set.IsEOF())
                    return true;
                *error = QStringLiteral("The employee's row could not be read.");
            } catch (const CDBException& e) {
                *error = e.m_strError;
            }
            if (set.IsOpen())
                set.Close();
        }
        return false;
    };
    if (!ready(doc->m_userFields1, EmployeeUserFieldSelect()) || !ready(doc->m_userFields2, Employee2UserFieldSelect()))
        return false;
    doc->m_userFields1.Edit();
    doc->m_userFields2.Edit();
    CWorkingViewScope scope(this);
    for (EEmpPage p : EmpDesignerPages()) {
        auto* page = dynamic_cast<CDesignerPage*>(GetPage(p));
        if (!page || !page->IsCreated())
            continue;
        if (!DDX_UserFields(page, true, true)) {
            // The page has shown why the value was refused.
            m_bUserFieldRefused = true;
            doc->m_userFields1.CancelUpdate();
            doc->m_userFields2.CancelUpdate();
            return false;
        }
    }
    doc->m_userFields2.Update();
    doc->m_userFields1.Update();
    return true;
}

void CEmpView::AfterNewEmployeeSaved()
{
    CEmpDoc* doc = m_pDocument;
    doc->m_bChanged = false;
    m_bCreatedPending = false;
    const long id = doc->m_nEmpID;
    const bool more = AfxMessageBox(kEmployeeCreatedQuestion, MB_YESNO | MB_ICONINFORMATION) == IDYES;
    // This window closes either way; it keeps no claim on the employee.
    OpenEmployeeWindows().ForgetDocument(doc);
    CloseParentFrame();
    if (more)
        OpenEmployee(id, -1);
}

// ---- Navigation ---------------------------------------------------------------------------

void CEmpView::MoveToEmployee(const QString& direction)
{
    const bool forward = direction == QLatin1StringView(">") || direction == QLatin1StringView(">>");
    if ((forward && m_bAtLast) || (!forward && m_bAtFirst))
        return;
    CEmpDoc* doc = m_pDocument;
    if (!doc || doc->IsNew() || !m_pSheet)
        return;
    CWaitCursor wait;
    doc->CloseItemStorage();
    if (!SaveEmployee(true))
        return;
    const long oldId = doc->m_nEmpID;
    QString error;
    const std::optional<long> target = FindEmployeeId(direction, oldId, &error);
    if (!target) {
        if (!error.isEmpty())
            AfxMessageBox(error, MB_ICONEXCLAMATION);
        return;
    }
    if (CEmpDoc* other = OpenEmployeeWindows().Find(*target); other && other != doc && other->GetView()) {
        ActivateWindowOf(other->GetView());
        doc->m_bChanged = false;
        CloseParentFrame();
        return;
    }
    EmployeeNeighbours neighbours;
    if (!LoadEmployee(*target, doc->m_set, doc->m_set2, &neighbours, &error) || doc->m_set.IsEOF()) {
        AfxMessageBox(error.isEmpty() ? kEmployeeNotFoundMessage : error, MB_ICONEXCLAMATION);
        // Back to the employee the window was on.
        LoadEmployee(oldId, doc->m_set, doc->m_set2, nullptr, &error);
        return;
    }
    m_bAtFirst = neighbours.AtFirst();
    m_bAtLast = neighbours.AtLast();
    doc->m_nEmpID = *target;
    BuildPages(true);
    LoadPages();
    SaveEmployee(false);
    RekeyOpenEmployee(oldId, *target, doc);
    UpdateCaption(false);
    doc->m_bChanged = false;
}

void CEmpView::SetCaption(long id, bool left, const QString& surname, const QString& firstname, bool shortForm)
{
    const QString caption = EmployeeCaption(id, surname, firstname, left, shortForm);
    if (CMDIChildWnd* frame = Frame())
        frame->setWindowTitle(caption);
    if (m_pDocument)
        m_pDocument->SetTitle(caption);
}

void CEmpView::UpdateCaption(bool shortForm)
{
    const CEmpDoc* doc = m_pDocument;
    if (doc && doc->m_set.IsOpen() && !doc->m_set.IsEOF())
        SetCaption(doc->m_set.m_empid, doc->m_set.m_left, doc->m_set.m_Surname, doc->m_set.m_Firstname, shortForm);
}

// ---- Commands -----------------------------------------------------------------------------

EmpCommandFacts CEmpView::CommandFacts() const
{
    EmpCommandFacts f;
    const CEmpDoc* doc = m_pDocument;
    f.loaded = doc && m_pSheet;
    f.isNew = !doc || doc->IsNew();
    f.restricted = m_bRestricted;
    f.atFirst = m_bAtFirst;
    f.atLast = m_bAtLast;
    f.wizardOnLastPage = m_bWizard && m_pSheet && m_pSheet->GetActiveIndex() == m_pSheet->GetPageCount() - 1;
    CMainFrame* frame = CMainFrame::Get();
    f.diaryWindowOpen = frame && frame->FindChildByTitle(ID_PERSONNEL_ACTION_DIARY, false);
    f.holidayCardAvailable = static_cast<bool>(EmployeeWindowHooks().openHolidayCard);
    f.attendanceAvailable = static_cast<bool>(EmployeeWindowHooks().openAttendanceRecord);
    f.diaryAvailable = static_cast<bool>(EmployeeWindowHooks().openPersonnelDiary);
    f.profileFlag = EmployeeProfileFlag;
    return f;
}

bool CEmpView::IsCommandEnabled(int nID) const
{
    return EmpCommandEnabled(nID, CommandFacts()).value_or(false);
}

bool CEmpView::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    const std::optional<bool> enabled = EmpCommandEnabled(nID, CommandFacts());
    if (!enabled)
        return false;
    ui->Enable(*enabled);
    return true;
}

bool CEmpView::OnCmdMsg(int nID)
{
    // Each command checks its right here too: a posted or scripted command runs only as the
    // user could run it.
    const auto run = [this, nID](void (CEmpView::*handler)()) {
        if (IsCommandEnabled(nID))
            (this->*handler)();
        return true;
    };
    switch (nID) {
    case ID_SAVE:
        return run(&CEmpView::OnSave);
    case ID_CANCEL:
        return run(&CEmpView::OnCancel);
    case ID_FIRST_EMPLOYEE:
        return run(&CEmpView::OnFirstEmployee);
    case ID_PREVIOUS_EMPLOYEE:
        return run(&CEmpView::OnPreviousEmployee);
    case ID_NEXT_EMPLOYEE:
        return run(&CEmpView::OnNextEmployee);
    case ID_LAST_EMPLOYEE:
        return run(&CEmpView::OnLastEmployee);
    case ID_DELETE_EMPLOYEE:
        return run(&CEmpView::OnDelete);
    case ID_HOLIDAY_CARD_EMPLOYEE:
        return run(&CEmpView::OnHolidayCard);
    case ID_EMPLOYEE_ATTENDANCE_RECORD:
        return run(&CEmpView::OnAttendanceRecord);
    case ID_PERSONNEL_ACTION_DIARY:
        return run(&CEmpView::OnPersonnelDiary);
    case ID_EMPLOYEE_ATTENDANCE_REPORT:
    case ID_EMPLOYEE_DETAILS_REPORT:
    case ID_QUALIFICATIONS_REPORT:
    case ID_TRAINING_DETAILS_REPORT:
    case ID_TRAINING_NEEDS_REPORT:
        OnEmployeeReport(nID);
        return true;
    default:
        return false;
    }
}

void CEmpView::OnSave()
{
    CEmpDoc* doc = m_pDocument;
    const bool creating = doc->IsNew() || m_bCreatedPending;
    if (!SaveEmployee(true))
        return;
    doc->m_bChanged = false;
    // A new employee's window has closed itself already.
    if (!creating)
        CloseParentFrame();
}

void CEmpView::OnCancel()
{
    CloseParentFrame();
}

void CEmpView::CloseParentFrame()
{
    if (CMDIChildWnd* frame = Frame())
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

bool CEmpView::IsDelegatePlaceOpen(long empId) const
{
    if (EmployeeWindowHooks().isDelegatePlaceOpen)
        return EmployeeWindowHooks().isDelegatePlaceOpen(empId);
    CMainFrame* frame = CMainFrame::Get();
    CDocTemplate* places = frame ? frame->Registry().FindTemplate(u"CPlaceView") : nullptr;
    if (!places)
        return false;
    for (const CDocument* document : places->GetDocuments()) {
        const QVariant id = document->property("EmployeeID");
        if (id.isValid() && id.toLongLong() == empId)
            return true;
    }
    return false;
}

void CEmpView::OnDelete()
{
    CEmpDoc* doc = m_pDocument;
    const long id = doc->m_nEmpID;
    if (IsDelegatePlaceOpen(id)) {
        AfxMessageBox(LoadString(IDS_DELEGATE_PLACE_OPEN), MB_OK);
        return;
    }
    if (AfxMessageBox(ConfirmDeleteEmployeeQuestion(doc->GetFirstname(), doc->GetSurname()), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (CEmpDoc::HasReportingEmployees(id, true))
        AfxMessageBox(LoadString(IDS_EMPLOYEE_REPORTED_TO), MB_OK);
    if (doc->DeleteEmployee())
        CloseParentFrame();
}

void CEmpView::OnHolidayCard()
{
    if (EmployeeWindowHooks().openHolidayCard)
        EmployeeWindowHooks().openHolidayCard(m_pDocument->m_nEmpID);
}

void CEmpView::OnAttendanceRecord()
{
    if (EmployeeWindowHooks().openAttendanceRecord)
        EmployeeWindowHooks().openAttendanceRecord(m_pDocument->m_nEmpID);
}

void CEmpView::OnPersonnelDiary()
{
    if (!EmployeeWindowHooks().openPersonnelDiary)
        return;
    EmployeeWindowHooks().openPersonnelDiary(PersonnelDiaryOpenedBefore(), m_pDocument->m_nEmpID);
    PersonnelDiaryOpenedBefore() = true;
}

void CEmpView::OnEmployeeReport(int nID)
{
    CMainFrame* frame = CMainFrame::Get();
    COrvaneApp* app = COrvaneApp::Get();
    if (!frame || !app)
        return;
    app->SetRecordId(m_pDocument->m_nEmpID);
    switch (nID) {
    case ID_EMPLOYEE_ATTENDANCE_REPORT:
        frame->OpenEmployeeAttendanceReport();
        break;
    case ID_EMPLOYEE_DETAILS_REPORT:
        frame->OpenEmployeeDetailsReport();
        break;
    case ID_QUALIFICATIONS_REPORT:
        frame->OpenQualificationsReport();
        break;
    case ID_TRAINING_DETAILS_REPORT:
        frame->OpenTrainingDetailsReport();
        break;
    case ID_TRAINING_NEEDS_REPORT:
        frame->OpenTrainingNeedsReport();
        break;
    default:
        break;
    }
}

// ---- Wizard -------------------------------------------------------------------------------

void CEmpView::UpdateWizardButtons()
{
    if (!m_bWizard || !m_pSheet || !m_pNext)
        return;
    const int index = m_pSheet->GetActiveIndex();
    const int last = m_pSheet->GetPageCount() - 1;
    m_pBack->setEnabled(index > 0);
    m_pNext->setEnabled(index < last);
    m_pFinish->setEnabled(index == last);
}

void CEmpView::WizardBack()
{
    if (!m_pSheet || m_pSheet->GetActiveIndex() <= 0)
        return;
    // A page left backwards skips the checks that only matter going on.
    if (CBasePage* page = GetActivePage(); page && !page->OnWizardBack())
        return;
    m_pSheet->SetActivePage(m_pSheet->GetActiveIndex() - 1);
    UpdateWizardButtons();
}

void CEmpView::WizardNext()
{
    if (m_pSheet && m_pSheet->GetActiveIndex() < m_pSheet->GetPageCount() - 1)
        m_pSheet->SetActivePage(m_pSheet->GetActiveIndex() + 1);
    UpdateWizardButtons();
}

void CEmpView::WizardFinish()
{
    CBasePage* page = GetActivePage();
    if (!page || !IsCommandEnabled(ID_SAVE))
        return;
    // The page posts the Save command (it gives false: the page stays until the save ends).
    page->OnWizardFinish();
}

void CEmpView::WizardCancel()
{
    if (CBasePage* page = GetActivePage())
        page->OnQueryCancel();
    else
        CloseParentFrame();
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
            return;
        }
    }
    CFormView::customEvent(event);
}

// ---- Dropped documents --------------------------------------------------------------------

void CEmpView::ApplyDragEffect(QDropEvent* event, QPoint point)
{
    // The 2 by 2 square round the point, as the focus rectangle is drawn.
    const QRect square(point - QPoint(1, 1), QSize(2, 2));
    const Qt::KeyboardModifiers keys = event->modifiers();
    const EDropEffect effect = DropEffectFor(rect().contains(square), keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::ShiftModifier));
    if (point != m_dragPoint || effect != m_lastEffect) {
        m_dragPoint = point;
        m_lastEffect = effect;
        update();
    }
    switch (effect) {
    case EDropEffect::None:
        event->ignore();
        return;
    case EDropEffect::Copy:
        event->setDropAction(Qt::CopyAction);
        break;
    case EDropEffect::Move:
        event->setDropAction(Qt::MoveAction);
        break;
    case EDropEffect::Link:
        event->setDropAction(Qt::LinkAction);
        break;
    }
    event->accept();
}

void CEmpView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    m_bDragging = true;
    ApplyDragEffect(event, event->position().toPoint());
}

void CEmpView::dragMoveEvent(QDragMoveEvent* event)
{
    ApplyDragEffect(event, event->position().toPoint());
}

void CEmpView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_bDragging = false;
    update();
    event->accept();
}

void CEmpView::dropEvent(QDropEvent* event)
{
    m_bDragging = false;
    update();
    QString path;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            path = url.toLocalFile();
            break;
        }
    }
    if (DropDocument(path))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CEmpView::paintEvent(QPaintEvent* event)
{
    CFormView::paintEvent(event);
    if (!m_bDragging || m_lastEffect == EDropEffect::None)
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = QRect(m_dragPoint - QPoint(1, 1), QSize(2, 2));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

bool CEmpView::DropDocument(const QString& path)
{
    CEmpDoc* doc = m_pDocument;
    if (!doc)
        return false;
    // What the data allows: a file that is there can be linked; a regular file within the
    // size limit can be stored as well. Anything else can be neither.
    const QFileInfo dropped(path);
    const bool shortcut = !path.isEmpty() && (IsShortcutName(dropped.fileName()) || dropped.isSymLink());
    QString fileName = path;
    if (dropped.isSymLink())
        fileName = dropped.symLinkTarget();
    const QFileInfo target(fileName);
    DropCapability capability;
    capability.canLink = !path.isEmpty() && target.exists();
    capability.canEmbed = !path.isEmpty() && target.isFile() && target.isReadable() && target.size() <= kMaxStoredDocumentBytes;
    const DropCheck check = CheckDropCapability(capability);
    if (!check.message.isEmpty())
        AfxMessageBox(check.message, MB_OK);
    if (check.refuse)
        return false;

    CBasePage* documents = GetPage(EEmpPage::Documents);
    if (!documents || GetActivePage() != documents || EmployeeProfileFlag(QStringLiteral("Document")) == 2)
        return false;

    CWorkingViewScope scope(this);
    doc->CloseItemStorage();
    CEmpOleSet fresh;
    if (!CBaseSet::OpenSet(QStringLiteral("[EmployeeDocuments] WHERE 1 = 0"), &fresh, CRecordset::dynaset, CRecordset::none))
        return false;
    const bool embedAllowed = capability.canEmbed && !shortcut;
    const bool added = EmployeeWindowHooks().addDocOptions ? EmployeeWindowHooks().addDocOptions(fresh, capability.canLink, embedAllowed)
                                                           : RunDocOptionsDialog(fresh, capability.canLink, embedAllowed);
    if (!added || fresh.IsEOF())
        return false;

    CWaitCursor wait;
    const bool link = fresh.m_Type;
    // Stored: the file's own bytes, read without following a link; linked: only where it is.
    std::optional<QByteArray> bytes;
    if (!link)
        bytes = ReadDocumentFile(path);
    bool stored = link || bytes.has_value();
    if (stored) {
        try {
            fresh.Edit();
            fresh.m_ClassType = shortcut ? QStringLiteral("Shortcut") : StoredDocumentTypeOf(fileName).typeName;
            fresh.m_Location = fileName;
            if (!link)
                fresh.m_Documents = *bytes;
            fresh.Update();
        } catch (const CDBException&) {
            fresh.CancelUpdate();
            stored = false;
        }
    }
    if (!stored) {
        AfxMessageBox(kUnableToLinkEmbedMessage, MB_OK);
        fresh.SafeDelete();
        return false;
    }
    documents->AddListRow(0, &fresh, ERecordMode::Add);
    return true;
}
