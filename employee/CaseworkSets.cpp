/*
 * Binds the rows of the casework tables to their record sets and ties those tables into the
 * deletion of an employee. The base set exchanges the employee's id first and then calls the
 * concrete set, which binds its own columns from the field declaration of its record dialog, so a
 * column is added there and not here. RegisterCaseworkDeletes has to run before an employee is
 * deleted, or no deleter is installed for these tables.
 */
#include "CaseworkSets.h"

#include "employee/AppraisalReviewDlg.h"
#include "employee/BenefitDlg.h"
#include "employee/CarHistoryDlg.h"
#include "employee/DisciplinaryDlg.h"
#include "employee/EmployeeStore.h"
#include "employee/GrievanceDlg.h"
#include "framework/EmployeeRows.h"
#include "framework/RecordFieldExchange.h"

CCaseworkSet::CCaseworkSet(CDatabase* connection, QString table, bool names)
    : CBaseSet(connection), m_table(std::move(table)), m_bNames(names)
{
}

void CCaseworkSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    ExchangeFields(pFX);
    // A set opened without `names` skips both columns, and its name strings stay as they were.
    if (m_bNames) {
        RFX_Text(pFX, "[FirstName]", m_FirstName);
        RFX_Text(pFX, "[Surname]", m_Surname);
    }
}

void CBenefitSet::ExchangeFields(CFieldExchange* pFX)
{
    BindFields(pFX, BenefitFields(), *this);
}

void CCarHisSet::ExchangeFields(CFieldExchange* pFX)
{
    BindFields(pFX, CarHistoryFields(), *this);
}

void CDiscipSet::ExchangeFields(CFieldExchange* pFX)
{
    BindFields(pFX, DisciplinaryFields(), *this);
}

void CGrievanceSet::ExchangeFields(CFieldExchange* pFX)
{
    BindFields(pFX, GrievanceFields(), *this);
}

void CAppraisalSet::ExchangeFields(CFieldExchange* pFX)
{
    BindFields(pFX, AppraisalFields(), *this);
}

void RegisterCaseworkDeletes()
{
    for (const QString& table :
         {CBenefitSet::kTable, CCarHisSet::kTable, CDiscipSet::kTable, CGrievanceSet::kTable, CAppraisalSet::kTable}) {
        // Both %1 take the table, so grievances give DELETE FROM [e-griev] WHERE [e-griev].[empid]
        // = ?; the id stays a parameter.
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %1.[empid] = ?").arg(table);
        // The text is captured by value because the deleter runs long after this loop has ended.
        SetEmployeeRowsDeleter(
            table, [sql](CTransaction& transaction, long empId) { return DeleteEmployeeRows(transaction, sql, empId); });
    }
}
