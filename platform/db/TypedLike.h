#pragma once

#include <QString>

// A search for what a person typed, on any backend: "*" stands for any run of characters and
// "?" for any one; every other character ("%", "_" and "!" too) stands for itself. Every search
// and report with a typed criterion builds its condition here, so the rule holds everywhere.
// The condition is `expression LIKE ? ESCAPE '!'`; TypedLikePattern gives the value it binds.
enum class ETypedLike { Whole, Prefix };
QString TypedLike(const QString& expression);
// The typed text as that LIKE pattern: whole, or as the beginning of the values found.
QString TypedLikePattern(const QString& typed, ETypedLike match = ETypedLike::Whole);
