/*
 * Maps holiday rows to record sets, deletes an employee's holidays and tests a date range against
 * those already booked. The delete statement stands once, in DeleteEmployeeHolidaysChecked, which
 * leaves the commit to its caller; DeleteEmployeeHolidays wraps it in a transaction of its own.
 * The overlap test reads through CHolSet, while CHolidayListEmployeeSet has the employee's name
 * and position in the same row.
 */
#include "HolSet.h"

#include "framework/AppDatabase.h"
#include "framework/EmployeeRows.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"

CHolSet::CHolSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CHolSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_Text(pFX, "[Profile]", m_Profile);
    RFX_Text(pFX, "[YearNo]", m_YearNo);
    RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
    RFX_TextNullDate(pFX, "[EndDate]", m_EndDate);
    RFX_Double(pFX, "[Taken]", m_Taken);
    RFX_LongText(pFX, "[Nar]", m_Nar);
}

CResult DeleteEmployeeHolidaysChecked(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-hols] WHERE [e-hols].[empid] = ?"), empId);
}

void DeleteEmployeeHolidays(long empId)
{
    CTransaction transaction(*CAppDatabase::Get(false));
    // Only a successful delete is committed, and the caller learns of neither failure.
    if (DeleteEmployeeHolidaysChecked(transaction, empId))
        (void)transaction.Commit();
}

bool FindOverlappingHoliday(long empId, const QString& from, const QString& to, const QString& leaveOutStart)
{
    CHolSet set;
    QString sql = QStringLiteral("[e-hols] WHERE empid = ? AND StartDate <= ? AND EndDate >= ?");
    // Two ranges overlap when each starts no later than the other ends, so `to` goes with
    // StartDate and `from` with EndDate. A holiday of 10 to 14 June clashes with 14 to 18 June,
    // but not with 15 to 18 June.
    set.m_params = {qlonglong(empId), DbDate::ToStored(to), DbDate::ToStored(from)};
    if (!leaveOutStart.isEmpty()) {
        sql += QStringLiteral(" AND [e-hols].[StartDate] <> ?");
        set.m_params << DbDate::ToStored(leaveOutStart);
    }
    if (!CBaseSet::OpenSet(sql, &set, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    return !set.IsEOF();
}

CHolidayListEmployeeSet::CHolidayListEmployeeSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CHolidayListEmployeeSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_Text(pFX, "[Surname]", m_Surname);
    RFX_Text(pFX, "[Firstname]", m_Firstname);
    RFX_Text(pFX, "[Position]", m_Position);
    RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
    RFX_TextNullDate(pFX, "[EndDate]", m_EndDate);
    RFX_Double(pFX, "[Taken]", m_Taken);
    RFX_LongText(pFX, "[Nar]", m_Nar);
}
