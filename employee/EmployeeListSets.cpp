/*
 * Recordsets that read employees for lists: names, a figure by employment type, the holders of a
 * post on a day, and pay history rows joined with personal details. Each set's DoFieldExchange
 * ties the columns of its statement to members, so statement and bindings have to change together.
 * The job set also builds its own statement in FilterAtDate, which fills a set the caller
 * supplies.
 */
#include "EmployeeListSets.h"
#include "platform/db/SqlDialect.h"

#include <QDate>

CEmpNameSet::CEmpNameSet(CDatabase* connection) : CBaseSet(connection)
{
}

QString CEmpNameSet::GetDefaultSQL()
{
    // The statement has no WHERE or ORDER BY, so employees who have left come too, told apart by
    // [left]. Its six columns stand in the order DoFieldExchange binds them.
    return QStringLiteral("SELECT [empid], [Surname], [Firstname], [Middle Names], [title], [left] FROM [Employee]");
}

void CEmpNameSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_Text(pFX, "[Surname]", m_Surname);
    RFX_Text(pFX, "[Firstname]", m_Firstname);
    RFX_Text(pFX, "[Middle Names]", m_Middle_Names);
    RFX_Text(pFX, "[title]", m_title);
    RFX_Bool(pFX, "[left]", m_left);
}

CEmpSummarySet::CEmpSummarySet(CDatabase* connection) : CBaseSet(connection)
{
}

void CEmpSummarySet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[employtype]", m_employtype);
    RFX_Long(pFX, "[EmpNumber]", m_EmpNumber);
}

CEmployeeJobSet::CEmployeeJobSet(CDatabase* connection) : CBaseSet(connection)
{
}

// These eleven bindings follow the column order of the SELECT in FilterAtDate.
void CEmployeeJobSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[e-jobs].[EmpID]", m_EmpID);
    RFX_TextNullDate(pFX, "[e-jobs].[DateFrom]", m_DateFrom);
    RFX_TextNullDate(pFX, "[e-jobs].[DateTo]", m_DateTo);
    RFX_Text(pFX, "[e-jobs].[Position]", m_Position);
    RFX_TextNullDate(pFX, "[Employee].[DOB]", m_DOB);
    RFX_Text(pFX, "[Employee].[EmployType]", m_EmployType);
    RFX_Text(pFX, "[Employee].[Surname]", m_Surname);
    RFX_Text(pFX, "[Employee].[FirstName]", m_FirstName);
    RFX_TextNullDate(pFX, "[Employee].[DateEmploy]", m_DateEmploy);
    RFX_Bool(pFX, "[Employee].[Left]", m_Left);
    RFX_Text(pFX, "[Employee].[FixedTermEndDate]", m_FixedTermEndDate);
}

bool CEmployeeJobSet::FilterAtDate(const QString& position, CEmployeeJobSet* set)
{
    return FilterAtDate(position, set, QDate::currentDate());
}

bool CEmployeeJobSet::FilterAtDate(const QString& position, CEmployeeJobSet* set, const QDate& day)
{
    // The post and the day are bound values: a post code holding a quote cannot break the statement.
    const QString today = DbDate::OfDay(day);
    // Both ends of a job count: one from 1 to 31 March is found on 31 March but not on 1 April. A
    // DateTo that is null or 1899-12-30, the zero date, means the job is still open. Left is
    // tested as it stands now, so a past day omits people who have since left.
    const QString sql = QStringLiteral(
        "SELECT [e-jobs].[EmpID], [e-jobs].[DateFrom], [e-jobs].[DateTo], [e-jobs].[Position], [Employee].[DOB], "
        "[Employee].[EmployType], [Employee].[Surname], [Employee].[FirstName], [Employee].[DateEmploy], [Employee].[Left], "
        "[Employee].[FixedTermEndDate] FROM [e-jobs], [Employee] WHERE ([e-jobs].[position] = ? AND [Employee].[EmpID] = "
        "[e-jobs].[EmpID]) AND [Employee].[Left] = FALSE AND ([e-jobs].[datefrom] <= ? AND ([e-jobs].[DateTo] >= ? OR "
        "[e-jobs].[DateTo] = #1899-12-30# OR [e-jobs].[DateTo] IS NULL)) ORDER BY [e-jobs].[EmpID]");
    // Closing first lets one set be reused for another post or day.
    if (set->IsOpen())
        set->Close();
    // One value for each question mark, in order: the post, then the day for DateFrom and again
    // for DateTo.
    set->m_params = {position, today, today};
    return CBaseSet::OpenSet(sql, set, CRecordset::dynaset, CRecordset::readOnly);
}

CEmployeePaySet::CEmployeePaySet(CDatabase* connection) : CBaseSet(connection)
{
}

// The statement that opens this set has to draw on both [e-payhist] and [Employee].
void CEmployeePaySet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[e-payhist].[empid]", m_EmpID);
    RFX_TextNullDate(pFX, "[e-payhist].[datefrom]", m_DateFrom);
    RFX_TextNullDate(pFX, "[e-payhist].[dateto]", m_DateTo);
    RFX_Double(pFX, "[e-payhist].[pay]", m_Pay);
    RFX_Text(pFX, "[e-payhist].[period]", m_Period);
    RFX_TextNullDate(pFX, "[Employee].[dob]", m_DOB);
    RFX_Text(pFX, "[Employee].[employtype]", m_EmployType);
    RFX_Text(pFX, "[Employee].[Surname]", m_Surname);
    RFX_Text(pFX, "[Employee].[Firstname]", m_FirstName);
    RFX_TextNullDate(pFX, "[Employee].[dateemploy]", m_DateEmploy);
    RFX_Bool(pFX, "[Employee].[left]", m_Left);
}
