#include "PersonnelActions.h"

#include "platform/ui/MessageBox.h"

bool CPersonnelActionList::MayDelete(CTabSet3& set, const QString& code)
{
    const CodeUse use = FindCodeUse(Spec().inUseChecks, code);
    if (!use.message.isEmpty())
        AfxMessageBox(use.message, MB_ICONEXCLAMATION);
    if (use.Refused())
        return false;
    // An action still offered for new entries must first be switched off through Update.
    if (set.m_InUse) {
        AfxMessageBox(QStringLiteral("This action is marked as in use and cannot be deleted."), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
