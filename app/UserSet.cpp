/*
 * Works on the [Users] table: deletes users, checks and changes passwords, gives a new database
 * its first ADMIN password and decides whether a user maintenance entry is allowed. The password
 * methods open a local CUserSet of their own instead of using the current record, and pick one
 * user by binding the ID to the ? in the filter. Only hashes are written to [Password], and each
 * is computed before the transaction begins.
 */
#include "UserSet.h"

#include "app/DeptLoc.h"
#include "app/PasswordHash.h"
#include "framework/AppDatabase.h"

CUserSet::CUserSet(CDatabase* connection) : CBaseSet(connection) {}

void CUserSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Initials]", m_Initials);
    RFX_Text(pFX, "[UserName]", m_UserName);
    RFX_Text(pFX, "[Password]", m_Password);
    RFX_Text(pFX, "[Profile]", m_Profile);
    RFX_Int(pFX, "[SecLevel]", m_SecLevel);
}

bool CUserSet::SafeDelete()
{
    // Copied before the delete, because the access rows are found by these initials after the
    // user's record has gone.
    const QString initials = m_Initials;
    // The user and their access rows go together or not at all.
    BeginTrans();
    if (!CBaseSet::SafeDelete()) {
        Rollback();
        return false;
    }
    if (!CDeptLoc::DeleteForUser(initials)) {
        Rollback();
        return false;
    }
    return CommitTrans();
}

bool CUserSet::CheckLogin(QString userId, QString password, QString& userName)
{
    // Cleared first, so every refusal leaves the name empty; it is filled only once the password
    // verifies.
    userName.clear();
    CUserSet set;
    set.m_params = {userId};
    if (!OpenSet(QStringLiteral("[Users] where [Users].Initials = ?"), &set, CRecordset::forwardOnly, CRecordset::readOnly))
        return false;
    if (set.IsEOF()) {
        VerifyAgainstNothing(password);
        return false;
    }
    const bool ok = VerifyPassword(set.m_Password, password);
    if (ok)
        userName = set.m_UserName;
    set.Close();
    return ok;
}

bool CUserSet::ChangePassword(QString initials, QString oldPassword, QString newPassword)
{
    CUserSet set;
    set.m_params = {initials};
    if (!OpenSet(QStringLiteral("[Users] where [Users].Initials = ?"), &set, CRecordset::dynaset, CRecordset::none))
        return false;
    // An unknown user and a wrong old password give the same false, before anything is written.
    if (set.IsEOF() || !VerifyPassword(set.m_Password, oldPassword))
        return false;
    const QString hash = HashPassword(newPassword);
    if (hash.isEmpty())
        return false;
    if (!set.BeginTrans())
        return false;
    try {
        set.Edit();
    } catch (const CDBException&) {
        set.Rollback();
        return false;
    }
    set.m_Password = hash;
    if (!set.SafeUpdate())
        return false;
    return set.CommitTrans();
}

// Stops at the first row whose stored password is a recognised hash. A table that cannot be opened
// counts as true, so a read failure is not taken for a new database and SetFirstAdminPassword
// refuses.
bool CUserSet::HasUsablePassword()
{
    CUserSet set;
    if (!OpenSet(QString(), &set, CRecordset::forwardOnly, CRecordset::readOnly))
        return true;
    for (; !set.IsEOF(); set.MoveNext()) {
        if (IsPasswordHash(set.m_Password))
            return true;
    }
    return false;
}

bool CUserSet::SetFirstAdminPassword(const QString& password)
{
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return false;
    CDatabase* db = CAppDatabase::Get(false);
    if (!db->IsOpen() || !db->BeginTrans())
        return false;
    // Looked at again inside the transaction: two people starting on one new database
    // must not both become its administrator.
    if (HasUsablePassword()) {
        db->Rollback();
        return false;
    }
    CUserSet set(db);
    set.m_params = {kAdminUser};
    if (!OpenSet(QStringLiteral("[Users] where [Users].Initials = ?"), &set, CRecordset::dynaset, CRecordset::none)) {
        db->Rollback();
        return false;
    }
    const bool adding = set.IsEOF();
    try {
        if (adding) {
            set.AddNew();
            set.m_Initials = kAdminUser;
            set.m_UserName = kAdminUser;
            set.m_Profile.clear();
            set.m_SecLevel = 0;
        } else {
            set.Edit();
        }
    } catch (const CDBException&) {
        db->Rollback();
        return false;
    }
    set.m_Password = hash;
    if (!set.SafeUpdate())
        return false;
    // Only a newly added ADMIN gets an access row here; if that fails, the rollback takes the new
    // user away too.
    if (adding && !CDeptLoc::AddRow(kAdminUser, kAccessAll, kAccessAll)) {
        db->Rollback();
        return false;
    }
    return db->CommitTrans();
}

// The first rule broken decides the message and the control; an empty verdict means no rule was
// broken.
CUserMaintenanceVerdict CheckUserMaintenance(const CUserMaintenanceCase& c)
{
    enum { kUserIdControl = 1003, kPasswordControl = 1002, kLevelControl = 1207 };
    const bool renaming = !c.adding && c.userId != c.originalUserId;
    // Comes before the maintainer check, so even ADMIN cannot add or rename a user to ADMIN.
    if (IsAdminUser(c.userId) && (c.adding || renaming))
        return {kCannotCreateAdminMessage, kUserIdControl};
    if (IsAdminUser(c.userId) && !IsAdminUser(c.maintainer))
        return {kOnlyAdminChangesAdminMessage, kPasswordControl};
    // With a maintainer at level 2, level 1 is refused while 2 and 3 pass.
    if (!IsAdminUser(c.userId) && c.securityLevel < c.maintainerLevel)
        return {kLevelBelowOwnMessage, kLevelControl};
    return {};
}
