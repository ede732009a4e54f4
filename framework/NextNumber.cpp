#include "NextNumber.h"

#include "platform/db/Database.h"
#include "platform/db/StatementReader.h"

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
        // Through the connection's kept statements: a run that takes many keys (an import)
        // reads each maximum with one statement prepared once, not prepared and freed again
        // for every key.
        CStatementReader reader(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table), {}, ResultSize::Small);
        qint64 value = 0;
        if (reader->Next() && reader->Int64UnlessNull(0, value))
            highest = highest ? std::max<long long>(*highest, value) : value;
    }
    return highest ? long(*highest + 1) : m_lStart;
}
