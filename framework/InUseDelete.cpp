#include "InUseDelete.h"

#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/ServerSentence.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"

namespace {

// The message of the first of `checks` that finds `code` stored on `db`, empty when none does.
QString InUseMessage(CDatabase& db, const std::vector<CodeUseCheck>& checks, const QString& code)
{
    for (const CodeUseCheck& check : checks)
        if (db.HasRow(check.sql, QVariantList(check.sql.count(u'?'), code)))
            return check.message;
    return QString();
}

} // namespace

CRecordGuard CodeInUseGuard(const QString& table, const QString& keyColumn, const QString& code,
                            const std::vector<CodeUseCheck>& checks)
{
    CRecordGuard guard;
    guard.Row(table, {keyColumn}, {code}, kRowChangedSentence);
    guard.Check([checks, code](CDatabase& db) { return InUseMessage(db, checks, code); });
    return guard;
}

CResult DeleteUnlessInUse(CDatabase& db, const std::vector<CodeUseCheck>& checks, const QString& code,
                          const std::function<void()>& remove)
{
    CTransaction transaction(db);
    try {
        transaction.Started().ThrowIfFailed();
        // The delete first: on SQLite it takes the write lock, so no other writer can give the
        // code a record before this one commits; on PostgreSQL it waits for every save in
        // progress that holds the code (HoldNamedCodes), so the checks then read its record,
        // and a save that comes later finds the code gone.
        remove();
        if (const QString used = InUseMessage(db, checks, code); !used.isEmpty()) {
            transaction.Rollback();
            return CResult::Failure(used, CResult::Kind::RowChanged);
        }
    } catch (const CDBException& e) {
        transaction.Rollback();
        return CResult::From(e);
    }
    return transaction.Commit();
}

CResult DeleteGuarded(CDatabase& db, const CRecordGuard& guard, const std::function<void()>& remove)
{
    CTransaction transaction(db);
    try {
        transaction.Started().ThrowIfFailed();
        if (const QString refusal = guard.Apply(db); !refusal.isEmpty()) {
            transaction.Rollback();
            return CResult::Failure(refusal);
        }
        remove();
    } catch (const CDBException& e) {
        transaction.Rollback();
        return CResult::From(e);
    }
    return transaction.Commit();
}

bool DeleteCodeUnlessInUse(CBaseSet& set, const std::vector<CodeUseCheck>& checks, const QString& code)
{
    CDatabase* db = set.m_pDatabase ? set.m_pDatabase : CAppDatabase::Get(false);
    if (!db || checks.empty())
        return set.SafeDelete();
    const CResult deleted = DeleteUnlessInUse(*db, checks, code, [&set] { set.Delete(); });
    if (!deleted)
        ShowDeleteRefusal(deleted);
    return deleted.IsOk();
}

void ShowDeleteRefusal(const CResult& refused)
{
    if (refused.IsLocked()) {
        AfxMessageBox(kDeleteBusyMessage, MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox(refused.Text(), refused.GetKind() == CResult::Kind::RowChanged ? MB_OK : MB_ICONEXCLAMATION);
}
