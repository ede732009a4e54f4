/*
 * Runs an aggregate statement and returns its [Total] column, or the caller's fallback. Both
 * public functions share QueryAggregate and differ in the set type, which binds the column as long
 * or double.
 */
#include "TotalSets.h"

CLongTotalSet::CLongTotalSet(CDatabase* connection) : CBaseSet(connection)
{
    m_nDefaultType = snapshot;
}

void CLongTotalSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[Total]", m_Total);
}

CTotalSet::CTotalSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CTotalSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Double(pFX, "[Total]", m_Total);
}

namespace {

template <typename Set, typename Value>
Value QueryAggregate(const QString& sql, const QVariantList& params, Value fallback)
{
    Set set;
    set.m_params = params;
    if (!CBaseSet::OpenSet(sql, &set, CRecordset::forwardOnly, CRecordset::readOnly))
        return fallback;
    // A SUM over no rows still returns one row, holding NULL, so the end-of-set test alone would
    // not lead to the fallback.
    if (set.IsEOF() || set.IsFieldNull(&set.m_Total))
        return fallback;
    return static_cast<Value>(set.m_Total);
}

} // namespace

long QueryLongTotal(const QString& sql, const QVariantList& params, long fallback)
{
    return QueryAggregate<CLongTotalSet, long>(sql, params, fallback);
}

double QueryTotal(const QString& sql, const QVariantList& params, double fallback)
{
    return QueryAggregate<CTotalSet, double>(sql, params, fallback);
}
