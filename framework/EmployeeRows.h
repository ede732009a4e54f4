#pragma once

#include "platform/db/Transaction.h"

#include <QString>

// Runs one DELETE of an employee's rows (the id bound to its one parameter) inside the
// caller's transaction; a failure carries the driver's text, and the caller's transaction
// then undoes the whole. Each history set's DeleteForEmployee is one such statement.
CResult DeleteEmployeeRows(CTransaction& transaction, const QString& sql, long empId);
