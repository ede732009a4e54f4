#include "ColumnTypes.h"

#include "platform/db/SchemaRunner.h"
#include "schema/Schema.h"

#include <QStringList>

namespace {

QString Key(const QString& table, const QString& column)
{
    return table.toLower() + u'\n' + column.toLower();
}

} // namespace

QString PlainName(QString name)
{
    // Some drivers pad the name they report with NULs.
    const qsizetype nul = name.indexOf(QChar(u'\0'));
    if (nul >= 0)
        name.truncate(nul);
    name = name.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        return name.mid(1, name.size() - 2);
    if (name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2);
    return name;
}

namespace {

QString Unbracket(const QString& name)
{
    return PlainName(name);
}

// The comma-separated parts of a column list, ignoring commas inside parentheses or brackets.
QStringList TopLevelParts(const QString& body)
{
    QStringList parts;
    int depth = 0;
    bool inBracket = false;
    QString current;
    for (const QChar c : body) {
        if (c == u'[')
            inBracket = true;
        else if (c == u']')
            inBracket = false;
        else if (!inBracket && c == u'(')
            ++depth;
        else if (!inBracket && c == u')')
            --depth;
        if (c == u',' && depth == 0 && !inBracket) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        parts << current;
    return parts;
}

} // namespace

CColumnTypes& CColumnTypes::Instance()
{
    static CColumnTypes* types = [] {
        auto* t = new CColumnTypes;
        for (const SchemaFile& file : KestroSchemaFiles())
            t->AddSchema(file.sql);
        return t;
    }();
    return *types;
}

void CColumnTypes::AddSchema(const QString& sql)
{
    for (const QString& statement : CSchemaRunner::Statements(sql)) {
        const QString s = statement.trimmed();
        if (!s.startsWith(QLatin1StringView("CREATE TABLE"), Qt::CaseInsensitive))
            continue;
        const qsizetype open = s.indexOf(u'(');
        const qsizetype close = s.lastIndexOf(u')');
        if (open < 0 || close <= open)
            continue;
        const QString table = Unbracket(s.mid(12, open - 12));
        for (const QString& part : TopLevelParts(s.mid(open + 1, close - open - 1))) {
            const QString def = part.trimmed();
            if (!def.startsWith(u'['))
                continue; // a table constraint
            const qsizetype end = def.indexOf(u']');
            if (end < 0)
                continue;
            CDeclaredColumn column;
            column.table = table;
            column.name = def.mid(1, end - 1);
            const QString rest = def.mid(end + 1).trimmed();
            qsizetype typeEnd = 0;
            while (typeEnd < rest.size() && !rest[typeEnd].isSpace()) {
                if (rest[typeEnd] == u'(') {
                    typeEnd = rest.indexOf(u')', typeEnd);
                    typeEnd = typeEnd < 0 ? rest.size() : typeEnd + 1;
                    break;
                }
                ++typeEnd;
            }
            column.type = rest.left(typeEnd).toUpper();
            column.notNull = rest.contains(QLatin1StringView("NOT NULL"), Qt::CaseInsensitive)
                || rest.contains(QLatin1StringView("PRIMARY KEY"), Qt::CaseInsensitive);
            m_columns.insert(Key(table, column.name), column);
        }
    }
}

const CDeclaredColumn* CColumnTypes::Find(const QString& table, const QString& column) const
{
    if (table.isEmpty())
        return nullptr;
    const auto it = m_columns.constFind(Key(Unbracket(table), Unbracket(column)));
    return it == m_columns.constEnd() ? nullptr : &it.value();
}

bool IsSecretColumn(const QString& table, const QString& column)
{
    // A column of unknown origin (an expression, a driver that does not say) is judged by
    // its name alone: better one column too few offered than a secret shown.
    const QString origin = Unbracket(table);
    if (!origin.isEmpty() && origin.compare(QLatin1StringView("Employee"), Qt::CaseInsensitive) != 0)
        return false;
    // Every column about the employee's password (the hash, its expiry, the attempts left),
    // whatever columns of that kind the table grows, and the sign-on initials.
    const QString name = Unbracket(column);
    return name.contains(QLatin1StringView("password"), Qt::CaseInsensitive)
        || name.compare(QLatin1StringView("Initials"), Qt::CaseInsensitive) == 0;
}
