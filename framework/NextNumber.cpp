#include "NextNumber.h"

#include "platform/db/Database.h"

#include <algorithm>
#include <optional>

namespace {

QString NextNumberBracketed(const QString& name)
{
    return name.startsWith(u'[') ? name : u'[' + name + u']';
}

} // namespace

CNextNumber::CNextNumber(const QString& table, const QString& column, long start)
    : m_columns{{NextNumberBracketed(table), NextNumberBracketed(column)}}, m_lStart(start)
{
}

CNextNumber& CNextNumber::Above(const QString& table, const QString& column)
{
    m_columns.emplace_back(NextNumberBracketed(table), NextNumberBracketed(column));
    return *this;
}

long CNextNumber::Next(CDatabase& db) const
{
    std::optional<long long> highest;
    for (const auto& [table, column] : m_columns) {
        const QVariant value = db.ScalarQuery(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table));
        if (!value.isNull())
            highest = highest ? std::max(*highest, value.toLongLong()) : value.toLongLong();
    }
    return highest ? long(*highest + 1) : m_lStart;
}
