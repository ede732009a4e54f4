#include "EmpView.h"
#include "employee/EmpViewDetail.h"

#include "designer/DesignerPage.h"
#include "designer/DesignerState.h"
#include "employee/EmpBlankPage.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpSet.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserMessage.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace EmpViewDetail;

// ---- Building and loading the sheet ------------------------------------------------------

namespace {

// The user tab's title, read each time a page set is built and shared by every window.
QString& SharedUserTabTitle()
{
    static QString title;
    return title;
}

// The embedded sheet of the window: a page that becomes active tells the window, which
// enables its wizard buttons.
class CEmpSheet : public CPropertySheetEX {
public:
    CEmpSheet(CEmpView* view, int firstPage) : CPropertySheetEX(QString(), view, firstPage), m_view(view) { }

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

} // namespace

bool CEmpView::DecideRestriction() const
{
    const CEmpSet& set = m_pDocument->m_set;
    return IsEmployeeRestricted(
        SignedOnUserAccessFacts(set.m_DeptCode, set.m_LocCode, set.m_SecLevel, set.IsFieldNull(&set.m_SecLevel)));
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
    const std::vector<EmpPageDecision> decisions = DecideEmpPages(
        existing, m_bRestricted, blankHasControls, [](const QString& column) { return Session().ProfileFlag(column); });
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
        m_pFinish = new QPushButton(QStringLiteral("&Finish"), this);
        m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
        connect(m_pBack, &QPushButton::clicked, this, &CEmpView::WizardBack);
        connect(m_pNext, &QPushButton::clicked, this, &CEmpView::WizardNext);
        connect(m_pFinish, &QPushButton::clicked, this, &CEmpView::WizardFinish);
        connect(m_pCancel, &QPushButton::clicked, this, &CEmpView::WizardCancel);
        // Alt+B, Alt+N and Alt+F are the wizard's own while the keyboard is in it, not the
        // menu bar's.
        InstallWizardMnemonics(this, [this] {
            return QList<QAbstractButton*>{m_pBack.data(), m_pNext.data(), m_pFinish.data()};
        });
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
    // The sets hold the employee shown before: closed, they are read for this one when a
    // page first shows a user-defined field of it.
    for (CDynODBC* set : {&doc->m_userFields1, &doc->m_userFields2})
        if (set->IsOpen())
            set->Close();
    m_bUserFieldsPending = true;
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

void CEmpView::EnsureUserFieldSets()
{
    if (!m_bUserFieldsPending)
        return;
    m_bUserFieldsPending = false;
    CEmpDoc* doc = m_pDocument;
    const auto open = [doc](CDynODBC& set, const QString& select) {
        if (set.IsOpen())
            set.Close();
        set.m_pDatabase = CAppDatabase::Get(false);
        set.m_params = {Id(doc->m_nEmpID)};
        return CBaseSet::OpenSet(select + QStringLiteral(" WHERE empid = ?"), &set, CRecordset::dynaset, CRecordset::none);
    };
    if (!open(doc->m_userFields1, EmployeeUserFieldSelect()))
        return;
    open(doc->m_userFields2, Employee2UserFieldSelect());
}

void ExchangeEmpUserFields(CDesignerPage& page, CDataExchange* pDX)
{
    // Only a control bound to a column needs the rows; labels and frames do not.
    const bool showsField = std::any_of(page.m_controls.begin(), page.m_controls.end(),
                                        [](const auto& control) { return control->m_data.Ordinal() != 0; });
    if (showsField && !pDX->m_bSaveAndValidate) {
        for (QWidget* w = page.parentWidget(); w; w = w->parentWidget()) {
            if (auto* view = qobject_cast<CEmpView*>(w)) {
                view->EnsureUserFieldSets();
                break;
            }
        }
    }
    page.ValidateUserFields(pDX, true);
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
