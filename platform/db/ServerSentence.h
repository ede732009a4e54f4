#pragma once

#include "DbException.h"
#include "SqlDialect.h"

#include <QString>

// The one form a database's refusal is shown in: the server's or engine's own sentence,
// without what the client library wraps around it (a severity word in the server's language,
// the statement's line with its caret, the context and the SQL, a driver manager's bracketed
// names, a trailing state code). A row refused because what it belongs to is not stored (a
// foreign key: the employee of a note, of a training need) is said in the program's own sentence
// instead: the owner was deleted meanwhile, and the database's text would name only its constraint.
// So is a deadlock, whose text names only the server's processes, and a wait its limit ended,
// whose text says neither why nor what to do: a wait for another user's lock past the
// connection's lock timeout in the sentence SQLite's busy file is told with
// (kSqliteBusySentence, Database.h), so that every backend says it alike; a statement the
// server stopped at its statement timeout in kStatementTimeoutSentence.
QString ServerSentence(const QString& raw, const QString& code = {});

// What a statement the server stopped at its own time limit (a statement timeout set on the
// server) is refused with; the refusal is Locked, as it would go through at another time.
inline const QString kStatementTimeoutSentence =
    QStringLiteral("The database stopped the change because it took longer than the server allows, and nothing has been "
                   "changed. Please try again.");

// What a row changed or deleted meanwhile, or an owner gone, is told with.
inline const QString kRowChangedSentence = QStringLiteral("The record has been changed or deleted by another user.");
// What a statement the server stopped because it and another user's each waited for the other
// (a deadlock) is told with.
inline const QString kDeadlockSentence =
    QStringLiteral("Another user was changing the same records at the same time; please try again.");

// What the database itself says when any statement would store again a number that a deleted
// row held (a key's number is given once): a key in use, refused as one (DuplicateKey).
inline const QString kNumberGivenBeforeSentence =
    QStringLiteral("The number was given to a record since deleted, and cannot be given again.");
// What it says when a statement would move a row onto the number another stored row holds: a
// key in use, refused as one (DuplicateKey).
inline const QString kNumberHeldSentence = QStringLiteral("The number belongs to another record, and cannot be given again.");

// What a refusal tells about the statement, decided on the error's codes, never on its words:
// a server speaks the language it is set to. Locked: another connection held what the statement
// needed (a lock timeout, a deadlock, a serialisation failure, a busy or locked SQLite file),
// and the statement would have gone through once the other had ended. DuplicateKey: a row with
// the same key is stored already. Else General.
// engine: the database behind the driver. nativeCode: the driver's native error code
// (QSqlError::nativeErrorCode): PostgreSQL's SQLSTATE through its own driver, SQLite's result
// code through its own driver or through ODBC. sqlState: the statement's ODBC SQLSTATE, empty
// through another driver. sentence: the engine's sentence, which tells an SQLite constraint's
// kind where its code does not (SQLite's sentences are never translated).
CDBException::Kind RefusalKindOf(SqlBackend engine, const QString& nativeCode, const QString& sqlState, const QString& sentence);
