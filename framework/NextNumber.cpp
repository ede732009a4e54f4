#include "NextNumber.h"

#include "framework/TotalSets.h"

namespace {

QString Bracketed(const QString& name)
{
    return name.startsWith(u'[') ? name : u'[' + name + u']';
}

} // namespace

CNextNumber::CNextNumber(const QString& table, const QString& column, long start)
    : m_strTable(Bracketed(table)), m_strColumn(Bracketed(column)), m_lStart(start)
{
}

bool CNextNumber::GetNext(long* next) const
{
    CLongTotalSet set;
    const QString sql = QStringLiteral("SELECT MAX(%1) AS [Total] FROM %2").arg(m_strColumn, m_strTable);
    if (!CBaseSet::OpenSet(sql, &set, CRecordset::forwardOnly, CRecordset::readOnly))
        return false;
    *next = (set.IsEOF() || set.IsFieldNull(&set.m_Total)) ? m_lStart : set.m_Total + 1;
    set.Close();
    return true;
}
