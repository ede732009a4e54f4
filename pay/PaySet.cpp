/*
 * Binds one or two columns of a pay query, the second only on request.
 */
#include "PaySet.h"

CPaySet::CPaySet(bool periodColumn, CDatabase* connection) : CBaseSet(connection), m_bPeriod(periodColumn)
{
    // Must match the number of RFX calls made in DoFieldExchange.
    m_nFields = periodColumn ? 2 : 1;
}

QString CPaySet::GetDefaultSQL()
{
    return QStringLiteral("SELECT DISTINCT Pay FROM [e-payhist] WHERE DateTo = #1899-12-30# OR DateTo IS NULL ORDER BY Pay");
}

void CPaySet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Double(pFX, "[pay]", m_pay);
    if (m_bPeriod)
        RFX_Text(pFX, "[Period]", m_Period);
}
