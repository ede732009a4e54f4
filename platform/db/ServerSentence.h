#pragma once

#include <QString>

// The one form a database's refusal is shown in: the server's or engine's own sentence,
// without what the client library wraps around it (a severity word, the statement's line with
// its caret, the context and the SQL, a driver manager's bracketed names, a trailing state code).
// A row refused because what it belongs to is not stored (a foreign key: the employee of a
// job, the course of a delegate place) is said in the program's own sentence instead: the
// owner was deleted meanwhile, and the database's text would name only its constraint.
QString ServerSentence(const QString& raw, const QString& code = {});

inline const QString kOwnerGoneSentence = QStringLiteral("The record has been changed or deleted by another user.");

// Whether a sentence ServerSentence gave says that another connection held what the statement
// needed (a lock timeout, a deadlock, a busy or locked SQLite file): the statement would have
// gone through once the other connection had ended.
bool IsLockRefusal(const QString& sentence);
