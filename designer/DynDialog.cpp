#include "DynDialog.h"

CDynDialog::CDynDialog(const CDlgTemplate& dlgTemplate, QWidget* parent)
    : CDesignerHostWindow<CBaseDialog>(dlgTemplate, parent, true)
{
    // F1 shows the topic of the dialog's own template.
    m_nIDHelp = dlgTemplate.id;
}

CDynDialog::~CDynDialog() = default;

bool CDynDialog::ValidateUserFields(bool save, bool useExternalSets)
{
    return RunUserFieldExchange(save, useExternalSets);
}
