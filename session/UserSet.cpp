#include "UserSet.h"

#include "framework/AppDatabase.h"
#include "platform/db/StatementReader.h"
#include "platform/ui/AwayFromWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageWatch.h"
#include "session/DeptLoc.h"
#include "session/PasswordHash.h"
#include "session/SessionLogging.h"

#include <QScopeGuard>

#include <latch>
#include <optional>

CUserSet::CUserSet(CDatabase* connection) : CBaseSet(connection)
{
}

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
    const QString initials = m_Initials;
    // The user and their access rows go together or not at all.
    CTransaction transaction(*m_pDatabase);
    if (!transaction.IsActive()) {
        AfxMessageBox(transaction.Started().Text(), MB_ICONEXCLAMATION);
        return false;
    }
    if (!CBaseSet::SafeDelete() || !CDeptLoc::DeleteForUser(initials))
        return false;
    if (const CResult committed = transaction.Commit(); !committed) {
        AfxMessageBox(committed.Text(), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CUserSet::CheckLogin(QString userId, QString password, QString& userName)
{
    return CheckSignOn(userId, password, userName) == LoginCheck::SignedOn;
}

CUserSet::LoginCheck CUserSet::CheckSignOn(const QString& userId, const QString& password, QString& userName,
                                           const std::function<void()>& meanwhile)
{
    userName.clear();
    QString storedHash;
    QString storedName;
    bool known = false;
    bool read = false;
    bool needsReset = false;
    bool ok = false;
    // An unknown user, or a password that cannot be checked, takes the time of a check all the same.
    const auto check = [&] {
        if (!known || needsReset) {
            VerifyAgainstNothing(password);
            return false;
        }
        return VerifyPassword(storedHash, password);
    };
    // With work to do meanwhile, the check runs on a thread of its own, started before the row
    // is read: a new thread took a few milliseconds to begin, which the read now hides. It waits
    // for the row, and is let go before it is waited for however the read ends.
    std::latch rowRead(1);
    std::optional<CJobAwayFromWindow> checking;
    if (meanwhile) {
        checking.emplace("sign-on check", [&] {
            rowRead.wait();
            if (read)
                ok = check();
        });
    }
    std::optional<QString> readFailure;
    {
        const auto letCheckGo = qScopeGuard([&] { rowRead.count_down(); });
        try {
            // Through the connection's own client library, in one round trip to a server: the
            // check waits for it. Closed before the check: no statement stays open meanwhile.
            CStatementReader reader(*CAppDatabase::Get(false),
                                    QStringLiteral("SELECT [Password], [UserName] FROM [Users] WHERE [Initials] = ?"), {userId},
                                    ResultSize::Small);
            known = reader->Next();
            if (known) {
                reader->Text(0, storedHash);
                reader->Text(1, storedName);
            }
            // Clear text carried over from elsewhere, or any other form, is never compared.
            needsReset = known && !storedHash.isEmpty() && !IsPasswordHash(storedHash);
            read = true;
        } catch (const CDBException& e) {
            readFailure = e.m_strError;
        }
    }
    if (readFailure) {
        qCWarning(lcSession).noquote() << "The user could not be read:" << *readFailure;
        AfxMessageBox(*readFailure, MB_OK);
        return LoginCheck::DatabaseFailed;
    }
    if (meanwhile) {
        meanwhile();
        // The rest of the check: the window goes on painting and takes no input meanwhile.
        checking->Wait();
    } else {
        ok = check();
    }
    if (needsReset)
        return LoginCheck::PasswordNeedsReset;
    if (!ok)
        return LoginCheck::Refused;
    userName = storedName;
    return LoginCheck::SignedOn;
}

bool CUserSet::ChangePassword(QString initials, QString oldPassword, QString newPassword)
{
    CUserSet set;
    set.m_params = {initials};
    if (!OpenSet(QStringLiteral("[Users] where [Users].Initials = ?"), &set, CRecordset::dynaset, CRecordset::none))
        return false;
    if (set.IsEOF() || !VerifyPassword(set.m_Password, oldPassword))
        return false;
    const QString hash = HashPassword(newPassword);
    if (hash.isEmpty())
        return false;
    // What the write says is shown once its transaction has ended.
    CHeldMessages held;
    CTransaction transaction(*set.m_pDatabase);
    if (!transaction.IsActive())
        return false;
    try {
        set.Edit();
    } catch (const CDBException& e) {
        qCWarning(lcSession).noquote() << "A password could not be changed:" << e.m_strError;
        return false;
    }
    set.m_Password = hash;
    if (!set.SafeUpdate())
        return false;
    return transaction.Commit().IsOk();
}

bool CUserSet::IsAdminPasswordUnset()
{
    CDatabase* db = CAppDatabase::Get(false);
    if (!db->IsOpen())
        return false;
    try {
        if (db->ScalarQuery(
                  QStringLiteral("SELECT COUNT(*) FROM [Users] WHERE [Initials] = ? AND ([Password] IS NULL OR [Password] = '')"),
                  {kAdminUser})
                .toInt()
            > 0)
            return true;
        return db->ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [Users]")).toInt() == 0;
    } catch (const CDBException& e) {
        qCWarning(lcSession).noquote() << "The users could not be read:" << e.m_strError;
        return false;
    }
}

CUserSet::FirstPassword CUserSet::SetFirstAdminPassword(const QString& password)
{
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return FirstPassword::Failed;
    CDatabase* db = CAppDatabase::Get(false);
    // What the write says is shown once its transaction has ended.
    CHeldMessages held;
    CTransaction transaction(*db);
    if (!transaction.IsActive())
        return FirstPassword::Failed;
    try {
        // Written only where no password is set yet: the row count says whether this program
        // or another one set it.
        const int changed = db->ExecuteSQL(
            QStringLiteral("UPDATE [Users] SET [Password] = ? WHERE [Initials] = ? AND ([Password] IS NULL OR [Password] = '')"),
            {hash, kAdminUser});
        if (changed != 1) {
            // A database whose [Users] is empty gets its ADMIN back, with full access; a second
            // program adding it at once meets the key.
            if (changed != 0 || db->ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [Users]")).toInt() != 0)
                return changed == 0 ? FirstPassword::SetByAnother : FirstPassword::Failed;
            db->ExecuteSQL(QStringLiteral("INSERT INTO [Users] ([Initials], [UserName], [Password], [Profile], [SecLevel]) "
                                          "VALUES (?, ?, ?, NULL, 0)"),
                           {kAdminUser, kAdminUser, hash});
            if (!CDeptLoc::AddRow(kAdminUser, kAllCode, kAllCode))
                return FirstPassword::Failed;
        }
    } catch (const CDBException& e) {
        if (!e.IsDuplicateKey())
            qCWarning(lcSession).noquote() << "ADMIN's first password could not be set:" << e.m_strError;
        return e.IsDuplicateKey() ? FirstPassword::SetByAnother : FirstPassword::Failed;
    }
    return transaction.Commit() ? FirstPassword::Set : FirstPassword::Failed;
}

CUserMaintenanceVerdict CheckUserMaintenance(const CUserMaintenanceCase& c)
{
    enum { kUserIdControl = 1003, kPasswordControl = 1002, kLevelControl = 1207 };
    const bool renaming = !c.adding && c.userId != c.originalUserId;
    if (IsAdminUser(c.userId) && (c.adding || renaming))
        return {kCannotCreateAdminMessage, kUserIdControl};
    if (IsAdminUser(c.userId) && !IsAdminUser(c.maintainer))
        return {kOnlyAdminChangesAdminMessage, kPasswordControl};
    if (!IsAdminUser(c.userId) && c.securityLevel < c.maintainerLevel)
        return {kLevelBelowOwnMessage, kLevelControl};
    return {};
}
