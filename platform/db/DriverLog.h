#pragma once

#include <QLoggingCategory>

// The database layer's log. It holds what Qt's database drivers print of their own about a
// statement that failed: the program has the failure from the driver's error already, and says
// it in its own words. Shown with QT_LOGGING_RULES="kestro.db.info=true" (or "kestro.*=true").
Q_DECLARE_LOGGING_CATEGORY(lcDb)

// Puts a message handler in front of the one installed before it: the warnings Qt's ODBC
// driver prints (a statement the database refused: "QODBCResult::exec: Unable to execute
// statement") go into the log above, where a person does not take them for a fault of the
// program; every other message goes on to the handler before, as it was. Installed once, by
// each program's start-up; later calls do nothing.
void RouteDriverWarningsToLog();
