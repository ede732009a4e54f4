/*
 * Ties each column of a budget row to the member that holds it whenever the recordset moves a row
 * in or out.
 */
#include "PeriodTrainingBudgetSet.h"

CPeriodTrainingBudgetSet::CPeriodTrainingBudgetSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CPeriodTrainingBudgetSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[BudgetHolder]", m_BudgetHolder);
    RFX_Text(pFX, "[BudgetType]", m_BudgetType);
    RFX_Text(pFX, "[BudgetYear]", m_BudgetYear);
    RFX_Long(pFX, "[Period]", m_Period);
    RFX_Double(pFX, "[Amount]", m_Amount);
}
