/*
 * A thin page layer over the designer host: the constructors differ only in whether InitDesigner
 * runs during construction, and exchanges are forwarded.
 */
#include "DesignerPage.h"

CDesignerPage::CDesignerPage(const CDlgTemplate& dlgTemplate, QWidget* parent)
    : CDesignerHostWindow<CBasePage>(dlgTemplate, parent, true)
{
}

CDesignerPage::CDesignerPage(const CDlgTemplate& dlgTemplate, DeferDesigner, QWidget* parent)
    : CDesignerHostWindow<CBasePage>(dlgTemplate, parent, false)
{
}

CDesignerPage::~CDesignerPage() = default;

void CDesignerPage::ValidateUserFields(CDataExchange* pDX, bool useExternalSets)
{
    ExchangeUserFields(pDX, useExternalSets);
}

bool DDX_UserFields(CDesignerPage* page, bool save, bool useExternalSets)
{
    // A null page gives false, the same answer as a refused value.
    return page && page->RunUserFieldExchange(save, useExternalSets);
}

void ShowWindowDisabled(QWidget* window, bool flag)
{
    if (!window || !flag)
        return;
    window->show();
    window->setEnabled(false);
}
