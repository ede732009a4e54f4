/*
 * Runs the bound statement on the transaction's own database and turns a thrown database exception
 * into a result.
 */
#include "EmployeeRows.h"

#include "platform/db/Database.h"

CResult DeleteEmployeeRows(CTransaction& transaction, const QString& sql, long empId)
{
    try {
        transaction.Db().ExecuteSQL(sql, {static_cast<qlonglong>(empId)});
    } catch (const CDBException& e) {
        // Nothing is rolled back here: ending the transaction is left to the caller.
        return CResult::From(e);
    }
    return {};
}
