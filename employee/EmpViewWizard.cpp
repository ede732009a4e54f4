#include "EmpView.h"

#include "employee/EmpPageBase.h"
#include "framework/CommandTable.h"

#include <QPushButton>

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
