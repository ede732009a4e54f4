#pragma once

#include "platform/db/Database.h"

#include <QString>

// The application object of Orvane: what the whole program shares. Start-up, the
// windows and the signed-on user join it as the shell grows.
class COrvaneApp {
public:
    COrvaneApp();
    ~COrvaneApp();

    static COrvaneApp* Get();

    // The first parameter of the command line is the data source name; "Personnel" without one.
    static QString DataSourceFromArguments(const QStringList& arguments);

    void SetDataSourceName(const QString& name);
    QString GetDataSourceName() const;

    // The first (false) or second (true) shared connection, opened on first use; a new
    // database gets the whole schema then.
    CDatabase* GetDatabase(bool bCursorLib);

    // False, after showing why, when the database is not the version this program needs.
    bool CheckDatabaseVersion();
};

// String 122.
inline const QString kWrongDatabaseVersionMessage = QStringLiteral(
    "This version of Kestro Personnel will not work with the current database. Please contact Kestro support for "
    "an update.");
