#include "UserList.h"

#include "session/CodeColumnSet.h"
#include "session/Session.h"
#include "session/ProfileSet.h"
#include "app/UserDlg.h"
#include "framework/AppDatabase.h"
#include "framework/ListCtrlEX.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

namespace {

// Whether the user has any action in the personnel diary. A database without the diary
// has none; a diary that cannot be read keeps the user (the failure has been shown).
bool HasDiaryActions(const QString& initials, bool* readable)
{
    *readable = true;
    CDatabase* db = CAppDatabase::Get(false);
    if (!db->IsOpen()) {
        *readable = false;
        return false;
    }
    if (!db->TableExists(QStringLiteral("[Action_Diary_Personnel]")))
        return false;
    CCodeColumnSet actions(QStringLiteral("[Action_Diary_Personnel]"), QStringLiteral("[UserID]"));
    actions.m_params = {initials};
    if (!CBaseSet::OpenSet(QStringLiteral("[Action_Diary_Personnel] WHERE [Action_Diary_Personnel].[UserID] = ?"), &actions,
                           CRecordset::snapshot, CRecordset::readOnly)) {
        *readable = false;
        return false;
    }
    return !actions.IsEOF();
}

} // namespace

CUserList::CUserList(QWidget* parent) : CBaseList(parent)
{
    m_nIDHelp = 241;
    m_pList = AddListControls(IDC_RECORD_LIST);
}

bool CUserList::Allowed()
{
    if (Session().May(&CProfileSet::m_User))
        return true;
    AfxMessageBox(kNoAccessMessage, MB_ICONEXCLAMATION);
    return false;
}

void CUserList::AddListRow(int row, CRecordset* set, const QString& mode)
{
    auto* users = static_cast<CUserSet*>(set);
    if (mode == QLatin1StringView("ADD"))
        m_pList->SetItemString(row, 0, users->m_Initials, QStringLiteral("STRING"));
    m_pList->SetItemString(row, 1, users->m_UserName, QStringLiteral("STRING"));
}

bool CUserList::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedItem();
    if (*pRow < 0) {
        AfxMessageBox(kSelectLineMessage, MB_OK);
        return false;
    }
    set->m_params = {m_pList->GetItemText(*pRow, 0)};
    return CBaseSet::OpenSet(QStringLiteral("[Users] where [Users].Initials = ?"), set, CRecordset::dynaset, CRecordset::none);
}

int CUserList::FillList()
{
    m_set.m_params.clear();
    OrderAsWritten(&m_set);
    FillListFromSet(QString(), &m_set, m_pList);
    return m_pList->GetItemCount();
}

void CUserList::OnInitialUpdate()
{
    CWaitCursor wait;
    setWindowTitle(QStringLiteral("User Maintenance"));
    m_pList->SetColumns(QStringLiteral("User ID      ,User Name         ,"));
    if (!Allowed()) {
        UpdateButtons(m_pList);
        EnableItem(IDC_ADD, false);
        return;
    }
    CBaseList::OnInitialUpdate();
    m_pList->SelectItem(0);
}

void CUserList::OnAdd()
{
    if (!Allowed())
        return;
    m_set.m_params.clear();
    AddRecord(&m_set, m_pList, [this](CRecordset* set) {
        CUserDlg dialog(static_cast<CUserSet*>(set), QStringLiteral("ADD"), this);
        return dialog.DoModal() == IDOK;
    });
}

void CUserList::OnUpdate()
{
    if (!Allowed())
        return;
    EditRecord(&m_set, m_pList, [this](CRecordset* set) {
        CUserDlg dialog(static_cast<CUserSet*>(set), QStringLiteral("UPDATE"), this);
        return dialog.DoModal() == IDOK;
    });
}

void CUserList::OnDelete()
{
    if (!Allowed())
        return;
    int row = -1;
    if (!GetSelectedRecord(&m_set, &row))
        return;
    const QString initials = m_set.m_Initials;
    if (IsAdminUser(initials)) {
        AfxMessageBox(kCannotDeleteAdminMessage, MB_ICONEXCLAMATION);
        return;
    }
    if (!Session().IsSignedOn() || initials == Session().UserInitials()) {
        AfxMessageBox(kCannotDeleteSignedOnMessage, MB_ICONEXCLAMATION);
        return;
    }
    bool readable = true;
    if (HasDiaryActions(initials, &readable)) {
        AfxMessageBox(kUserHasActionsMessage, MB_ICONEXCLAMATION);
        return;
    }
    if (!readable)
        return;
    if (AfxMessageBox(kDeleteUserQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (!m_set.SafeDelete()) {
        m_pList->SelectItem(row);
        return;
    }
    m_set.Close();
    m_pList->DeleteItem(row);
    UpdateButtons(m_pList);
    // What else belonged to the user. Either table may be missing from a database; a
    // failure here is left silent, as the user is gone already.
    CDatabase* db = CAppDatabase::Get(false);
    try {
        db->ExecuteSQL(QStringLiteral("DELETE FROM [EARProperties] WHERE [UserID] = ?"), {initials});
        db->ExecuteSQL(QStringLiteral("DELETE FROM [Action_Diary_Access] WHERE [Action_Diary_Access].[UserID] = ? OR "
                                      "[Action_Diary_Access].[Diary] = ?"),
                       {initials, initials});
    } catch (const CDBException&) {
    }
    m_pList->SelectItem(row > 0 ? row - 1 : 0);
}
