#pragma once

#include "framework/InUseChecks.h"
#include "framework/RecordGuard.h"
#include "platform/db/Result.h"

#include <QString>

#include <functional>
#include <vector>

class CBaseSet;
class CDatabase;

// Deletes a code with `remove` (a write on `db`) and, in the same transaction, after the write
// has locked out the other writers, runs its checks again: a code another user gave a record
// since the question was answered is not deleted. A failure (nothing deleted) carries the
// check's message (kind RowChanged) or the database's text, to be shown once the transaction
// has ended.
CResult DeleteUnlessInUse(CDatabase& db, const std::vector<CodeUseCheck>& checks, const QString& code,
                          const std::function<void()>& remove);

// The guard of a code's delete from a list window (CRecordListOps::DeleteRecord, DeleteGuarded):
// the code's row of `table` locked first (on PostgreSQL a save in progress that names the code
// holds it, HoldNamedCodes, and is waited for), then `checks` run again on what is stored.
CRecordGuard CodeInUseGuard(const QString& table, const QString& keyColumn, const QString& code,
                            const std::vector<CodeUseCheck>& checks);

// Deletes with `remove` (a write on `db`) in a transaction of its own, once `guard` has locked the
// rows it names (the owner first) and its checks hold on what is stored: what was checked before
// the question is checked again, as another user may have changed it while the question showed.
// A refusal (nothing deleted) carries the guard's sentence, a failure the database's text.
CResult DeleteGuarded(CDatabase& db, const CRecordGuard& guard, const std::function<void()>& remove);

// Deletes the row the set stands on as DeleteUnlessInUse does, on the set's database; a
// refusal or failure is shown once the transaction has ended. True when it was deleted.
bool DeleteCodeUnlessInUse(CBaseSet& set, const std::vector<CodeUseCheck>& checks, const QString& code);
// Tells why such a delete did not happen: a row another user changed plainly, any other
// refusal with the exclamation mark; a delete that waited for another user's save in progress
// until it gave up (SQLite's one writer, a server's lock timeout) in the program's words.
void ShowDeleteRefusal(const CResult& refused);

inline const QString kDeleteBusyMessage =
    QStringLiteral("Another user is saving a record that uses this one. Nothing has been deleted; please try again.");
