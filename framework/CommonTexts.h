#pragma once

#include <QString>

// Texts that several windows show or compare with, each defined once here.

// A command needs a row of the list and none is selected.
inline const QString kPleaseSelectLine = QStringLiteral("Please select a line.");

// Dates typed into a dialog.
inline const QString kDateMask = QStringLiteral("##/##/####");
inline const QString kInvalidDateMessage = QStringLiteral("Invalid date.");
inline const QString kInvalidDateRangeMessage = QStringLiteral("Invalid date range.");
inline const QString kBeforeJoinDateMessage = QStringLiteral("Date must be after employee join date.");
inline const QString kAfterLeaverDateMessage = QStringLiteral("Date must be before employee leaver date.");

// The two codes that stand for "any value" and "no value" in choices and access rows.
inline const QString kAllCode = QStringLiteral("<<ALL>>");
inline const QString kBlankCode = QStringLiteral("<<BLANK>>");

// A write that the database refused at its end, or a row whose key is taken.
inline const QString kChangesNotSavedMessage = QStringLiteral("The changes could not be saved.");
inline const QString kRecordAlreadyExistsMessage = QStringLiteral("Record already exists.");
