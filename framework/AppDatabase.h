#pragma once

#include "platform/db/Database.h"

#include <functional>
#include <memory>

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

    // A connection opened on another thread and made ready there as Get makes its own (the
    // initialiser run on it), offered, on that thread, to the first connection of `target`'s:
    // the next Get(false) there takes it instead of opening one, when it is of the data source
    // named then. False when one offered before is still there or the connection cannot be
    // moved: `db` stays the caller's (closed in the latter case).
    static bool HandOver(std::unique_ptr<CDatabase>& db, QThread* target);

    // Closes both connections (at exit, and between tests), and one handed over and not taken.
    static void CloseAll();
};

// Whether either of the program's two shared connections has a transaction open (neither is
// opened to tell).
bool AppConnectionsInTransaction();
