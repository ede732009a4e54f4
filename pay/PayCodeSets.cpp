/*
 * Ties the columns of the band, grade and shift tables to the members of their sets. The
 * constructors only pass the connection on; each DoFieldExchange then pairs a column with a
 * member, through the RFX call for the member's type.
 */
#include "PayCodeSets.h"

CSalaryBandSet::CSalaryBandSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CSalaryBandSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[salaryband]", m_salaryband);
    RFX_Text(pFX, "[description]", m_description);
    RFX_Double(pFX, "[lowersalarylimit]", m_lowersalarylimit);
    RFX_Double(pFX, "[uppersalarylimit]", m_uppersalarylimit);
    RFX_Bool(pFX, "[inuse]", m_inuse);
    // Has no control in the band dialog, but stays in the exchange with the other columns.
    RFX_Text(pFX, "[payperiod]", m_payperiod);
}

CSalaryGradeSet::CSalaryGradeSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CSalaryGradeSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[GradeCode]", m_GradeCode);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Bool(pFX, "[InUse]", m_InUse);
    RFX_Double(pFX, "[SalaryAmount]", m_SalaryAmount);
    RFX_Text(pFX, "[PayPeriod]", m_PayPeriod);
}

CShiftSet::CShiftSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CShiftSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[ShiftCode]", m_ShiftCode);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Bool(pFX, "[InUse]", m_InUse);
}
