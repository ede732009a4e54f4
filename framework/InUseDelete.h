#pragma once

#include "framework/InUseChecks.h"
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

// Deletes the row the set stands on as DeleteUnlessInUse does, on the set's database; a
// refusal or failure is shown once the transaction has ended. True when it was deleted.
bool DeleteCodeUnlessInUse(CBaseSet& set, const std::vector<CodeUseCheck>& checks, const QString& code);
// Tells why such a delete did not happen: a row another user changed plainly, any other
// refusal with the exclamation mark.
void ShowDeleteRefusal(const CResult& refused);
