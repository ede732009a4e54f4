#pragma once

#include <QString>
#include <QVariantList>

// A search for what a person typed, on any backend: "*" stands for any run of characters and
// "?" for any one; every other character ("%", "_" and "!" too) stands for itself. Every search
// and report with a typed criterion builds its condition here, so the rule holds everywhere.
// The condition is `expression LIKE ? ESCAPE '!'`; TypedLikePattern gives the value it binds.
enum class ETypedLike { Whole, Prefix };
QString TypedLike(const QString& expression);
// The typed text as that LIKE pattern: whole, or as the beginning of the values found.
QString TypedLikePattern(const QString& typed, ETypedLike match = ETypedLike::Whole);

// On SQLite, the program's own LIKE (case folded in every alphabet) is a function the database
// cannot look up in an index, so a prefix search reads the whole table. The values a prefix
// pattern matches lie in one range of the NOCASE collation, from the typed text's literal
// beginning (before its first "*" or "?") up to that beginning with its last character's folded
// form moved on by one: `expression >= ? AND expression < ?`, ANDed to the LIKE, lets the
// column's index find them and changes no result. Empty where no such range is known (nothing
// literal at the beginning, a character at the end of its range, a zero character).
struct CTypedPrefixRange {
    QString sql;
    QVariantList params;
};
CTypedPrefixRange TypedPrefixRange(const QString& expression, const QString& typed);
