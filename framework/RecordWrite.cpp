#include "RecordWrite.h"

#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "framework/FrameworkLogging.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageWatch.h"

bool CRecordSaveParts::WriteAlso(CDatabase&)
{
    return true;
}

QString CRecordSaveParts::HoldNamedRows(CDatabase&)
{
    return QString();
}

bool WriteRecord(CBaseSet* set, ERecordMode mode, const CRecordWrite& write)
{
    if (write.check && !write.check())
        return false;
    if (!set->m_pDatabase)
        set->m_pDatabase = CAppDatabase::Get(false);
    CDatabase& db = *set->m_pDatabase;
    // What fill and also say goes out after the transaction, which ends before `held` does.
    CHeldMessages held;
    QString failure;
    bool refused = false;
    {
        CTransaction transaction(db);
        if (!transaction.IsActive()) {
            failure = transaction.Started().Text();
        } else {
            try {
                if (write.guard)
                    failure = write.guard().Apply(db);
                // The stored row a save edits must still be there: one another user deleted
                // meanwhile is refused before anything is written beside it.
                if (failure.isEmpty() && mode == ERecordMode::Update)
                    set->RequireRowStored();
                if (failure.isEmpty()) {
                    set->AddNewOrEdit(mode);
                    if (!write.fill || !write.fill()) {
                        refused = true;
                    } else if (mode == ERecordMode::Update && write.also && !write.also(db)) {
                        refused = true;
                    } else {
                        set->Update();
                        if (mode == ERecordMode::Add) {
                            set->MoveLast();
                            refused = write.also && !write.also(db);
                        }
                    }
                    if (!refused && write.hold)
                        failure = write.hold(db);
                }
            } catch (const CDBException& e) {
                qCWarning(lcFramework).noquote() << "Writing a record failed:" << e.m_strError;
                failure = e.IsDuplicateKey() ? kRecordExistsMessage : e.m_strError;
            }
            if (failure.isEmpty() && !refused && !transaction.Commit()) {
                // A commit the database refused is no save: say so and keep the window open.
                failure = kChangesNotSavedMessage;
            }
            if (!failure.isEmpty() || refused) {
                if (set->IsEditing())
                    set->CancelUpdate();
                transaction.Rollback();
            }
        }
    }
    held.Release();
    if (!failure.isEmpty()) {
        AfxMessageBox(failure, MB_ICONEXCLAMATION);
        return false;
    }
    return !refused;
}
