#include "PersonnelActions.h"

#include "platform/ui/MessageBox.h"

CTabSet3* CPersonnelActionList::CommandSet(std::unique_ptr<CTabSet3>&)
{
    CTabSet3* set = OnGetRecordset();
    if (set->IsOpen())
        set->Close();
    return set;
}

bool CPersonnelActionList::MayDelete(CTabSet3* set, const QString& code)
{
    const CodeUse use = FindCodeUse(m_spec.useChecks, code);
    if (!use.message.isEmpty())
        AfxMessageBox(use.message, MB_ICONEXCLAMATION);
    if (use.Refused())
        return false;
    // An action still offered for new entries must first be switched off through Update.
    if (set->m_InUse) {
        AfxMessageBox(QStringLiteral("This action is marked as in use and cannot be deleted."), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CPersonnelActionList::DeleteSelected(CTabSet3* set)
{
    DeleteRecordRes(set, m_pList, IDS_DELETE_RECORD_QUESTION);
}
