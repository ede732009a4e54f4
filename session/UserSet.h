#pragma once

#include "framework/BaseSet.h"

#include <functional>

// The users who may sign on, [Users]. The initials are the user ID. [Password] holds the
// password's salted hash, never the password.
class CUserSet : public CBaseSet {
public:
    explicit CUserSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[Users]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Deletes the user's row and the user's department/location access rows, together.
    bool SafeDelete() override;

    // The sign-on check: true, with the user's name, when the user ID names a user whose
    // stored hash matches the password. The typed texts reach SQL only as a bound value
    // (the user ID) or not at all (the password).
    static bool CheckLogin(QString userId, QString password, QString& userName);
    // The same check, telling apart why it failed: a password stored in a form this program
    // cannot check (it never matches; an administrator must reset it), and a database that
    // could not be read (its error has been shown), which is no wrong password.
    // The password's check is slow on purpose and needs nothing of the caller's thread:
    // it runs on a thread of its own while `meanwhile` (when given) runs on the caller's,
    // on every path that checks a password, and its verdict comes once both have ended. On the
    // window's thread the window goes on painting, and takes no input, while it waits for the check.
    enum class LoginCheck { SignedOn, Refused, PasswordNeedsReset, DatabaseFailed };
    static LoginCheck CheckSignOn(const QString& userId, const QString& password, QString& userName,
                                  const std::function<void()>& meanwhile = {});
    // Replaces the password of the user `initials` when `oldPassword` is theirs. Only that
    // user's row is written.
    static bool ChangePassword(QString initials, QString oldPassword, QString newPassword);

    // A new database has no password: its creator gives ADMIN the first one. True only when
    // ADMIN's password is NULL or empty (or [Users] holds no row at all); a password in any
    // other form, or a [Users] that cannot be read, never offers it.
    static bool IsAdminPasswordUnset();
    // Gives ADMIN its first password (adding the ADMIN row to an empty [Users]) with one
    // conditional write in a transaction: of two people setting it at once, one is told
    // another has just set it.
    enum class FirstPassword { Set, SetByAnother, Failed };
    static FirstPassword SetFirstAdminPassword(const QString& password);

    QString m_Initials;
    QString m_UserName;
    QString m_Password;
    QString m_Profile;
    int m_SecLevel = 0;
};

// The user ID that cannot be deleted, needs no profile and is unrestricted without one.
inline const QString kAdminUser = QStringLiteral("ADMIN");
inline bool IsAdminUser(const QString& initials)
{
    return initials == kAdminUser;
}

// ---- What a user maintainer may do ---------------------------------------------------

// One save of the user dialog, as the rule sees it.
struct CUserMaintenanceCase {
    QString maintainer;      // the signed-on user
    int maintainerLevel = 0; // their security level
    bool adding = false;
    QString originalUserId; // the row's initials before the save (empty when adding)
    QString userId;         // the user ID being saved
    int securityLevel = 0;  // the level being saved (not saved for ADMIN)
};

// Why a save is refused, and the control the message belongs to; an empty message allows it.
struct CUserMaintenanceVerdict {
    QString message;
    int control = 0;
};

// Nobody may create ADMIN or rename a user to it; only ADMIN may change the ADMIN row (its
// password opens every door); and a maintainer may not give any user, themselves included,
// a security level below their own.
CUserMaintenanceVerdict CheckUserMaintenance(const CUserMaintenanceCase& c);

inline const QString kCannotCreateAdminMessage = QStringLiteral("ADMIN user cannot be created.");
inline const QString kOnlyAdminChangesAdminMessage = QStringLiteral("Only the ADMIN user can change the ADMIN user.");
inline const QString kLevelBelowOwnMessage = QStringLiteral("Security level cannot be lower than your own.");
