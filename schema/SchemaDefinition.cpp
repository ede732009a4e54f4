/*
 * Turns the SQL text of the schema files into definitions by matching each statement against a few
 * anchored patterns; there is no general SQL parser behind it. The constructor sends every
 * statement, in file order, to a table, an index or a table's first rows. Names pass through
 * NameKey both when stored and when looked up, and the hashes hold places in the lists, not
 * pointers, so the lists can grow while they are filled. Files with LIKE copies go through
 * WithCopiesWritten first: ParseTable would keep the LIKE clause as a constraint of a table
 * without columns.
 */
#include "schema/SchemaDefinition.h"

#include <QHash>
#include <QRegularExpression>

#include <utility>

namespace {

// Has to treat names as NameKey does, or IndexesOn would disagree with Table and Index about which
// names are the same.
bool SameName(const QString& a, const QString& b)
{
    return CSchemaDefinition::PlainName(a).compare(CSchemaDefinition::PlainName(b), Qt::CaseInsensitive) == 0;
}

// Notes where `name` stands unless a name the same stands earlier: a lookup finds the first.
void KeepFirst(QHash<QString, qsizetype>& at, const QString& name, qsizetype place)
{
    const QString key = CSchemaDefinition::NameKey(name);
    // A later duplicate stays in its list, so a walk over the list still meets it, but no lookup
    // by name returns it.
    if (!at.contains(key))
        at.insert(key, place);
}

// The comma-separated items of a table's body, leaving commas inside parentheses, brackets
// and quotes alone.
QStringList Items(QStringView body)
{
    QStringList items;
    QString current;
    int depth = 0;
    // The character that ends the bracket or quote being read, null outside one. Until it comes,
    // commas and parentheses are plain text. A doubled quote inside a literal closes and reopens
    // it at once, which leaves the split unchanged.
    QChar close;
    for (const QChar c : body) {
        if (!close.isNull()) {
            if (c == close)
                close = QChar();
        } else if (c == u'[') {
            close = u']';
        } else if (c == u'\'') {
            close = u'\'';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            // Only a comma at depth 0 separates: "[A] NUMERIC(10,2), [B] TEXT(5)" gives two items,
            // as the comma in (10,2) is read at depth 1. The continue keeps the separator out of
            // the next item.
            items << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last item has no comma after it. A blank remainder is dropped, so an empty body gives no
    // items.
    if (!current.trimmed().isEmpty())
        items << current.trimmed();
    return items;
}

SchemaTableDefinition ParseTable(const QString& area, const QString& statement, const QString& name)
{
    SchemaTableDefinition table;
    table.area = area;
    table.name = name;
    table.create = statement;
    // The search starts after the bracket that ends the table's name, so a parenthesis within the
    // name is not taken for the start of the body.
    const qsizetype open = statement.indexOf(u'(', statement.indexOf(u']'));
    const qsizetype close = statement.lastIndexOf(u')');
    // Also catches a missing closing parenthesis, whose place is then -1.
    if (open < 0 || close < open)
        throw CDBException(QStringLiteral("%1: the table %2 has no columns").arg(area, name));
    for (const QString& item : Items(QStringView(statement).mid(open + 1, close - open - 1))) {
        if (item.startsWith(u'[')) {
            // For "[Name] TEXT(255) NOT NULL" the bracket ends at 5, which gives the name "Name"
            // and the definition "TEXT(255) NOT NULL". An item that does not start with a bracket
            // is kept whole as a constraint.
            const qsizetype end = item.indexOf(u']');
            table.columns.append({item.mid(1, end - 1), item.mid(end + 1).trimmed()});
        } else {
            table.constraints << item;
        }
    }
    return table;
}

} // namespace

int SchemaColumnDefinition::TextLength() const
{
    // Anchored at the type, so a number in a later DEFAULT or CHECK is not taken: "VARCHAR(50) NOT
    // NULL" gives 50, a TEXT without a length gives 0.
    static const QRegularExpression declared(QStringLiteral("^\\s*(?:N?VAR)?(?:CHAR|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = declared.match(definition);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

const SchemaColumnDefinition* SchemaTableDefinition::Column(const QString& name) const
{
    // Place 0 is a real column, so -1 stands for "not found". The hash is filled by
    // CSchemaDefinition::AddTable; before that no column is found. The pointer returned is into
    // `columns` and lasts no longer than the table.
    const qsizetype at = m_columnAt.value(CSchemaDefinition::NameKey(name), -1);
    return at >= 0 ? &columns[at] : nullptr;
}

QStringList SchemaTableDefinition::KeyColumns() const
{
    // Reads the table's own constraints only, and they have to begin with PRIMARY KEY: "PRIMARY
    // KEY ([A], [B])" gives A and B in that order. A key declared within a column's definition is
    // not among them.
    static const QRegularExpression key(QStringLiteral("^PRIMARY\\s+KEY\\s*\\((.*)\\)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(QStringLiteral("\\[([^\\]]+)\\]"));
    QStringList keys;
    for (const QString& constraint : constraints) {
        const QRegularExpressionMatch m = key.match(constraint);
        if (!m.hasMatch())
            continue;
        auto it = name.globalMatch(m.captured(1));
        while (it.hasNext())
            keys << it.next().captured(1);
    }
    return keys;
}

namespace {

// Shared by ForeignKeys and ConstraintsWithoutForeignKeys, so that a constraint lands in exactly
// one of the two. The end is left open, which lets clauses such as ON DELETE follow the parent's
// columns.
const QRegularExpression& ForeignKeyPattern()
{
    static const QRegularExpression foreign(
        QStringLiteral("^FOREIGN\\s+KEY\\s*\\(([^)]*)\\)\\s*REFERENCES\\s*\\[([^\\]]+)\\]\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    return foreign;
}

// Anything outside brackets is passed over, so a column written without them would be missing from
// the result.
QStringList BracketedNames(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("\\[([^\\]]+)\\]"));
    QStringList names;
    for (auto it = name.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

QList<SchemaForeignKey> SchemaTableDefinition::ForeignKeys() const
{
    QList<SchemaForeignKey> keys;
    for (const QString& constraint : constraints) {
        const QRegularExpressionMatch m = ForeignKeyPattern().match(constraint);
        // The two column lists pair up by position. The whole constraint is kept beside them
        // because the captures leave out whatever follows the parent's columns.
        if (m.hasMatch())
            keys.append({BracketedNames(m.captured(1)), m.captured(2), BracketedNames(m.captured(3)), constraint});
    }
    return keys;
}

QStringList SchemaTableDefinition::ConstraintsWithoutForeignKeys() const
{
    QStringList kept;
    for (const QString& constraint : constraints) {
        if (!ForeignKeyPattern().match(constraint).hasMatch())
            kept << constraint;
    }
    return kept;
}

CSchemaDefinition::CSchemaDefinition(const QList<SchemaFile>& files)
{
    // The bracketed name must follow TABLE directly. A form such as CREATE TABLE IF NOT EXISTS
    // matches none of the patterns and ends in the exception below.
    static const QRegularExpression createTable(QStringLiteral("^CREATE\\s+TABLE\\s+\\[([^\\]]+)\\]"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+\\[([^\\]]+)\\]\\s+ON\\s+\\[([^\\]]+)\\]"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insert(QStringLiteral("^INSERT\\s+INTO\\s+\\[([^\\]]+)\\]"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const SchemaFile& file : files) {
        for (const QString& statement : CSchemaRunner::Statements(file.sql)) {
            QRegularExpressionMatch m = createTable.match(statement);
            if (m.hasMatch()) {
                // Added at once, not after the loop, so that INSERT statements further on find
                // their table.
                AddTable(ParseTable(file.area, statement, m.captured(1)));
                continue;
            }
            m = createIndex.match(statement);
            if (m.hasMatch()) {
                // The size before the append is the place the new index takes, so these two lines
                // keep their order.
                KeepFirst(m_indexAt, m.captured(1), m_indexes.size());
                m_indexes.append({file.area, m.captured(1), m.captured(2), statement});
                continue;
            }
            m = insert.match(statement);
            if (m.hasMatch()) {
                // Rows go to a table an earlier statement made, in this file or one before it; the
                // order of the files therefore matters.
                const qsizetype at = m_tableAt.value(NameKey(m.captured(1)), -1);
                if (at < 0)
                    throw CDBException(
                        QStringLiteral("%1: rows for a table the schema has not made: %2").arg(file.area, statement));
                m_tables[at].rows << statement;
                continue;
            }
            throw CDBException(QStringLiteral("%1: a statement the schema cannot place: %2").arg(file.area, statement));
        }
    }
}

void CSchemaDefinition::AddTable(SchemaTableDefinition table)
{
    // The columns are complete by now, so their places can be noted once and stay right.
    for (qsizetype i = 0; i < table.columns.size(); ++i)
        KeepFirst(table.m_columnAt, table.columns[i].name, i);
    // Must come before the move below, which leaves `table.name` unspecified; the size is still
    // the place the table is about to take.
    KeepFirst(m_tableAt, table.name, m_tables.size());
    m_tables.append(std::move(table));
}

const SchemaTableDefinition* CSchemaDefinition::Table(const QString& name) const
{
    // Null for an unknown name. The pointer is into this definition's own list, so the definition
    // has to outlive its use.
    const qsizetype at = m_tableAt.value(NameKey(name), -1);
    return at >= 0 ? &m_tables[at] : nullptr;
}

const SchemaIndexDefinition* CSchemaDefinition::Index(const QString& name) const
{
    const qsizetype at = m_indexAt.value(NameKey(name), -1);
    return at >= 0 ? &m_indexes[at] : nullptr;
}

QList<const SchemaIndexDefinition*> CSchemaDefinition::IndexesOn(const QString& table) const
{
    // Compares every index in turn, as m_indexAt is keyed by the index's name, not its table's.
    // The result keeps the files' order and points into m_indexes.
    QList<const SchemaIndexDefinition*> on;
    for (const SchemaIndexDefinition& index : m_indexes) {
        if (SameName(index.table, table))
            on << &index;
    }
    return on;
}

QString CSchemaDefinition::AddedColumnDefinition(const SchemaColumnDefinition& column)
{
    static const QRegularExpression notNull(QStringLiteral("\\s+NOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression withDefault(QStringLiteral("\\bDEFAULT\\b"), QRegularExpression::CaseInsensitiveOption);
    QString definition = column.definition;
    // "TEXT(10) NOT NULL" becomes "TEXT(10)", while "INTEGER NOT NULL DEFAULT 0" stays as it is.
    // The pattern takes the space before NOT too, so no double gap is left.
    if (!withDefault.match(definition).hasMatch())
        definition.remove(notNull);
    return definition.trimmed();
}

QString CSchemaDefinition::PlainName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Brackets come off only as a pair; a name with just one of them is returned trimmed but
    // otherwise unchanged.
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

QString CSchemaDefinition::NameKey(const QString& name)
{
    // Case folded as a case-insensitive comparison folds each character.
    return PlainName(name).toCaseFolded();
}

QList<SchemaFile> CSchemaDefinition::WithCopiesWritten(const QList<SchemaFile>& files)
{
    static const QRegularExpression createTable(QStringLiteral("^CREATE\\s+TABLE\\s+\\[([^\\]]+)\\]"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Anchored at both ends: only a body that is nothing but the LIKE clause counts as a copy.
    static const QRegularExpression copy(
        QStringLiteral("^CREATE\\s+TABLE\\s+\\[([^\\]]+)\\]\\s*\\(\\s*LIKE\\s+\\[([^\\]]+)\\]\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> made; // each table's CREATE TABLE, by its name in lower case
    QList<SchemaFile> written;
    for (const SchemaFile& file : files) {
        QStringList statements = CSchemaRunner::Statements(file.sql);
        bool copied = false;
        for (QString& statement : statements) {
            const QRegularExpressionMatch m = copy.match(statement);
            if (m.hasMatch()) {
                const auto table = made.constFind(m.captured(2).toLower());
                if (table == made.cend())
                    throw CDBException(
                        QStringLiteral("%1: a copy of a table the schema has not made: %2").arg(file.area, statement));
                // Keeps everything after the source's "CREATE TABLE [Name]": with [A] made as
                // "CREATE TABLE [A] ([x] INTEGER)", a copy [B] becomes "CREATE TABLE [B] ([x]
                // INTEGER)". `table` points into `made`, so it is read before the insert below can
                // move the entries.
                statement =
                    QStringLiteral("CREATE TABLE [%1]").arg(m.captured(1)) + table->mid(createTable.match(*table).capturedEnd(0));
                copied = true;
            }
            // Matched after the rewriting, so a copy is noted with its full text and can itself be
            // copied by a later statement.
            const QRegularExpressionMatch created = createTable.match(statement);
            if (created.hasMatch())
                made.insert(created.captured(1).toLower(), statement);
        }
        // A file with a copy is written again from its statements; its comments go with it.
        written << (copied ? SchemaFile{file.area, statements.join(QStringLiteral(";\n\n")) + QStringLiteral(";\n")} : file);
    }
    return written;
}
