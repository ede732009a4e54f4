/*
 * Describes the users list and decides which users may be deleted from it. UserListSpec ties the
 * columns, the CUserDlg editor and the maintenance right together for the list class. MayDelete
 * gives the verdict on one user, asking the personnel diary last, and AfterDelete removes rows in
 * other tables that refer to a deleted user.
 */
#include "UserList.h"

#include "app/UserDlg.h"
#include "framework/AppDatabase.h"
#include "framework/ListColumns.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/CodeColumnSet.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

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
    // Returns false with *readable still true, which MayDelete takes as leave to delete. The
    // failure paths also return false but clear *readable, so callers must look at both.
    if (!db->TableExists(QStringLiteral("[Action_Diary_Personnel]")))
        return false;
    CCodeColumnSet actions(QStringLiteral("[Action_Diary_Personnel]"), QStringLiteral("[UserID]"));
    actions.m_params = {initials};
    if (!CBaseSet::OpenSet(QStringLiteral("[Action_Diary_Personnel] WHERE [Action_Diary_Personnel].[UserID] = ?"), &actions,
                           CRecordset::snapshot, CRecordset::readOnly)) {
        *readable = false;
        return false;
    }
    // One matching row is enough, so the actions are not counted.
    return !actions.IsEOF();
}

} // namespace

// The right is looked up at each call of the returned function, not when it is made. The function
// keeps the pointer and not the text, so command must outlive it, as a literal like "User" does.
std::function<bool()> ProfileFlagRight(const char* command)
{
    return [command] {
        if (Session().May(command))
            return true;
        AfxMessageBox(kNoAccessMessage, MB_ICONEXCLAMATION);
        return false;
    };
}

const RecordListSpec<CUserSet>& UserListSpec()
{
    // Built on the first call and then shared, so the returned reference stays valid for every
    // list window.
    static const RecordListSpec<CUserSet> spec = ListOnColumns<CUserSet>(
        {
            .title = QStringLiteral("User Maintenance"),
            .helpId = 241,
            .orderAsWritten = true,
            .editor =
                [](CUserSet& set, ERecordMode mode, QWidget* parent) {
                    CUserDlg dialog(&set, mode, parent);
                    return dialog.DoModal() == IDOK;
                },
            .deleteQuestion = kDeleteUserQuestion,
            .mayMaintain = ProfileFlagRight("User"),
        },
        {
            Column(QStringLiteral("User ID"), 13, TextColumn(&CUserSet::m_Initials)).Key(QStringLiteral("Initials")),
            Column(QStringLiteral("User Name"), 18, TextColumn(&CUserSet::m_UserName)),
        },
        QStringLiteral("[Users]"));
    return spec;
}

// The two tests that need no query come first. With nobody signed on, every deletion is refused,
// under the same message as deleting oneself.
bool CUserList::MayDelete(CUserSet&, const QString& initials)
{
    if (IsAdminUser(initials)) {
        AfxMessageBox(kCannotDeleteAdminMessage, MB_ICONEXCLAMATION);
        return false;
    }
    if (!Session().IsSignedOn() || initials == Session().UserInitials()) {
        AfxMessageBox(kCannotDeleteSignedOnMessage, MB_ICONEXCLAMATION);
        return false;
    }
    bool readable = true;
    if (HasDiaryActions(initials, &readable)) {
        AfxMessageBox(kUserHasActionsMessage, MB_ICONEXCLAMATION);
        return false;
    }
    // An unreadable diary refuses the deletion here without a second message.
    return readable;
}

void CUserList::AfterDelete(const QString& initials)
{
    // What else belonged to the user. Either table may be missing from a database; a
    // failure here is left silent, as the user is gone already.
    CDatabase* db = CAppDatabase::Get(false);
    try {
        db->ExecuteSQL(QStringLiteral("DELETE FROM [EARProperties] WHERE [UserID] = ?"), {initials});
        // Removes the access this user had to diaries and the access others had to this user's
        // diary, hence the initials twice, once for each placeholder.
        db->ExecuteSQL(QStringLiteral("DELETE FROM [Action_Diary_Access] WHERE [Action_Diary_Access].[UserID] = ? OR "
                                      "[Action_Diary_Access].[Diary] = ?"),
                       {initials, initials});
    } catch (const CDBException&) {
    }
}
