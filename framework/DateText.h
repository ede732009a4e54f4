#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// Characters that must not be typed into free-text fields: they would break
// the SQL we build (the quote) or our own record separators (the bar).
inline constexpr char kInvalidTextChars[] = "'|";

// Shown when a field holds one of kInvalidTextChars.
inline const QString kInvalidCharacterMessage = QStringLiteral("Invalid character entered.");

// Converts a typed dd/mm/yy(yy) date in place to the database form
// "yyyy-mm-dd 00:00:00". An empty date becomes ""; on failure the text is left as typed.
bool DisplayDateToDb(QString& text);

// Turns a database-form date ("yyyy-mm-dd", optionally with a time) into dd/mm/yyyy for display.
QString DbDateToDisplay(const QString& dbText);

// Calendar difference from `from` to `to` in whole years, then months, then days.
// All outputs are 0 when `from` is after `to`. Always returns true.
bool DateDiff(const QDate& from, const QDate& to, int* years, int* months, int* days);

// Whole years and months from a date (database or display form) up to today,
// e.g. for length of service. Both are 0 when the text is no date or is not in the past.
void DateDiffToToday(const QString& dateText, int* years, int* months);
void DateDiffToToday(const QString& dateText, int* years, int* months, const QDate& today);

// True when `text` holds `c`.
bool ContainsChar(QChar c, const QString& text);

// Returns `text` with every occurrence of `c` removed.
QString RemoveChar(QChar c, const QString& text);

// Makes a text safe inside an SQL string literal: doubles each single quote and drops bars.
QString EscapeSqlText(const QString& text);
