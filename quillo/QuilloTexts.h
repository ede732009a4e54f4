#pragma once

#include <QString>

// The query tool's own messages and captions.
namespace quillo {

inline const QString kProductName = QStringLiteral("Kestro Answers");
inline const QString kVersionLine = QStringLiteral("Kestro Answers v8.00");

inline const QString kInvalidLoginMessage = QStringLiteral("Invalid Password or User");
inline const QString kNoPermissionMessage = QStringLiteral("No Permissions for Kestro Answers");
// A data source whose database file is not there: %1 the file.
inline const QString kNoSuchDatabaseMessage =
    QStringLiteral("The database %1 does not exist. Kestro Answers opens existing databases only.");
inline const QString kWebHelpFailedMessage = QStringLiteral("Unable to connect to the web based help.");

// Every place a field can stand has a fixed number of slots; a full one refuses.
inline const QString kNoTableWindowMessage =
    QStringLiteral("No more table windows can be opened. Please close a table window first.");
inline const QString kTableWindowFullMessage = QStringLiteral("The table window of %1 cannot hold any more fields.");
inline const QString kTooManyColumnsMessage = QStringLiteral("The query cannot hold any more columns.");
inline const QString kDictionaryTooLargeMessage =
    QStringLiteral("The field dictionary holds more fields than Kestro Answers can take: %1 of them were left out.");
inline const QString kStoreFullMessage = QStringLiteral("Insert Tables cannot hold any more fields.");

} // namespace quillo
