#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

// Whether a statement returns any row: the statement is run read-only with `params`
// bound to its "?" marks; a statement that cannot be run shows the database's text.
enum class RowAnswer { No, Yes, Failed };
RowAnswer AnyRow(const QString& sql, const QVariantList& params);

// One check that a code is still used: a statement whose every "?" takes the code, and
// the message shown when it returns a row.
struct CodeUseCheck {
    QString sql;
    QString message;
};

// What a code's checks found: the message of the first check, in order, that found the
// code in use (empty when none did), or `failed` when a check could not be run (its
// failure has been shown; the code counts as used, so nothing is deleted unchecked).
struct CodeUse {
    bool failed = false;
    QString message;
    bool Refused() const { return failed || !message.isEmpty(); }
};
CodeUse FindCodeUse(const std::vector<CodeUseCheck>& checks, const QString& code);
