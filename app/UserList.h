#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordList.h"
#include "session/ProfileSet.h"
#include "session/UserSet.h"

enum : int { IDC_RECORD_LIST = CRecordListWindow::IDC_RECORD_LIST };

inline const QString kCannotDeleteAdminMessage = QStringLiteral("ADMIN user cannot be deleted.");
inline const QString kCannotDeleteSignedOnMessage = QStringLiteral("The user currently logged in cannot be deleted.");
inline const QString kUserHasActionsMessage =
    QStringLiteral("You cannot delete this user while they have outstanding actions in the Personnel diary.");
inline const QString kDeleteUserQuestion = QStringLiteral("Do you want to permanently delete this user?");

// A list's maintenance right from a profile flag: refused, it says the user has no access.
std::function<bool()> ProfileFlagRight(const char* command);

const RecordListSpec<CUserSet>& UserListSpec();

// The users list (form 242): add, update and delete users. Every command checks the
// signed-on user's right to maintain users where it runs. ADMIN, the signed-on user and
// a user with diary actions are never deleted; what else belonged to a user goes with it.
class CUserList : public TRecordList<CUserSet> {
public:
    explicit CUserList(QWidget* parent = nullptr) : TRecordList(UserListSpec(), parent) { }

protected:
    bool MayDelete(CUserSet& set, const QString& initials) override;
    void AfterDelete(const QString& initials) override;
};
