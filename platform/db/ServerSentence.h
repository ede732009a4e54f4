#pragma once

#include <QString>

// The one form a database's refusal is shown in: the server's or engine's own sentence,
// without what the client library wraps around it (a severity word, the statement's line with
// its caret, the context and the SQL, a driver manager's bracketed names, a trailing state code).
QString ServerSentence(const QString& raw, const QString& code = {});
