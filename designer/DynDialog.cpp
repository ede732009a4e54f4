#include "DynDialog.h"

CDynDialog::CDynDialog(const CDlgTemplate& dlgTemplate, QWidget* parent) : CDesignerHostWindow<CBaseDialog>(dlgTemplate, parent, true) {}

CDynDialog::~CDynDialog() = default;

bool CDynDialog::ValidateUserFields(bool save, bool useExternalSets)
{
    return RunUserFieldExchange(save, useExternalSets);
}
