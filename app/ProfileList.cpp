#include "ProfileList.h"

#include "session/CodeColumnSet.h"
#include "session/Session.h"
#include "app/ProfileDlg.h"
#include "app/UserList.h"
#include "session/UserSet.h"
#include "framework/ListCtrlEX.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

CProfileList::CProfileList(QWidget* parent) : CBaseList(parent)
{
    m_nIDHelp = 245;
    m_pList = AddListControls(IDC_RECORD_LIST);
}

bool CProfileList::Allowed()
{
    if (Session().May(&CProfileSet::m_ProfileMaint))
        return true;
    AfxMessageBox(kNoAccessMessage, MB_ICONEXCLAMATION);
    return false;
}

void CProfileList::AddListRow(int row, CRecordset* set, const QString& mode)
{
    auto* profiles = static_cast<CProfileSet*>(set);
    if (mode == QLatin1StringView("ADD"))
        m_pList->SetItemString(row, 0, profiles->m_Profile, QStringLiteral("STRING"));
    m_pList->SetItemString(row, 1, profiles->m_ProfileDesc, QStringLiteral("STRING"));
}

bool CProfileList::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedItem();
    if (*pRow < 0) {
        AfxMessageBox(kSelectLineMessage, MB_OK);
        return false;
    }
    set->m_params = {m_pList->GetItemText(*pRow, 0)};
    return CBaseSet::OpenSet(QStringLiteral("[v-profile] where [v-profile].profile = ?"), set, CRecordset::dynaset,
                             CRecordset::none);
}

int CProfileList::FillList()
{
    m_set.m_params.clear();
    OrderAsWritten(&m_set);
    FillListFromSet(QString(), &m_set, m_pList);
    return m_pList->GetItemCount();
}

void CProfileList::OnInitialUpdate()
{
    CWaitCursor wait;
    setWindowTitle(QStringLiteral("Access Profile Maintenance"));
    m_pList->SetColumns(QStringLiteral("Profile     ,Description              ,"));
    if (!Allowed()) {
        UpdateButtons(m_pList);
        EnableItem(IDC_ADD, false);
        return;
    }
    CBaseList::OnInitialUpdate();
    m_pList->SelectItem(0);
}

void CProfileList::OnAdd()
{
    if (!Allowed())
        return;
    m_set.m_params.clear();
    AddRecord(&m_set, m_pList, [this](CRecordset* set) {
        CProfileDlg dialog(static_cast<CProfileSet*>(set), QStringLiteral("ADD"), this);
        return dialog.DoModal() == IDOK;
    });
}

void CProfileList::OnUpdate()
{
    if (!Allowed())
        return;
    EditRecord(&m_set, m_pList, [this](CRecordset* set) {
        CProfileDlg dialog(static_cast<CProfileSet*>(set), QStringLiteral("UPDATE"), this);
        if (dialog.DoModal() != IDOK)
            return false;
        // The menu follows the signed-on user's profile at once, whichever was edited.
        Session().ReloadProfile();
        return true;
    });
}

void CProfileList::OnDelete()
{
    if (!Allowed())
        return;
    int row = -1;
    if (!GetSelectedRecord(&m_set, &row))
        return;
    CUserSet users;
    users.m_params = {m_set.m_Profile};
    if (!CBaseSet::OpenSet(QStringLiteral("[Users] where [Users].profile = ?"), &users, CRecordset::dynaset, CRecordset::readOnly))
        return;
    if (!users.IsEOF()) {
        AfxMessageBox(kProfileInUseMessage, MB_OK);
        return;
    }
    users.Close();
    DeleteRecord(&m_set, m_pList, kDeleteProfileQuestion);
}
