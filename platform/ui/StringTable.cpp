/*
 * Keeps texts by id in one process-wide hash, filled by registration and read by lookups.
 */
#include "StringTable.h"

#include <QHash>

namespace {
QHash<unsigned, QString>& Table()
{
    // Built on first use, so registration during static initialisation works too.
    static QHash<unsigned, QString> table;
    return table;
}
} // namespace

void RegisterStrings(std::initializer_list<std::pair<unsigned, QString>> strings)
{
    // A repeated id replaces the earlier text.
    for (const auto& [id, text] : strings)
        Table().insert(id, text);
}

QString LoadString(unsigned id)
{
    return Table().value(id);
}

QString StringTitle(unsigned id)
{
    const QString text = LoadString(id);
    const qsizetype lf = text.indexOf(u'\n');
    return lf < 0 ? text : text.mid(lf + 1);
}
