#pragma once

#include "platform/db/Database.h"

#include <functional>

// The program's two shared connections on the one data source named at start-up.
// Every record set takes its connection from here unless it is given one.
class CAppDatabase {
public:
    static void SetDataSourceName(const QString& name);
    static QString GetDataSourceName();

    // Runs once on a connection just opened (a new database gets its schema there).
    static void SetInitialiser(std::function<void(CDatabase&)> initialiser);

    // The first (false) or second (true) connection, opened here when it is not open.
    // A failure to open shows the database's name and the driver's text; the connection is
    // returned either way.
    static CDatabase* Get(bool second);

    // Closes both connections (at exit, and between tests).
    static void CloseAll();
};
