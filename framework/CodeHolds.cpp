/*
 * Ties codes written into rows to the lists they come from, so a save and a delete of the same
 * code cannot pass each other. Declaring a list parses its in-use statements into plain table and
 * column names, kept in one registry shared by the process. HoldNamedCodes matches a written row
 * against those names and has HoldListRow read, and on PostgreSQL lock, the list row of each code
 * found. CCodeHolds queues the codes of many rows and passes them on one at a time, remembering
 * what is held. Lists must be declared before the writes they cover, and holds need an open
 * transaction to last.
 */
#include "CodeHolds.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// A table or column name as it is compared: without brackets or a table before it, in small letters.
QString Plain(QString name)
{
    name = name.trimmed();
    // "[DiariedCourse].[CourseCode]" is cut after its last dot to "[CourseCode]" and ends as
    // "coursecode". A name ending in a dot is not cut, as nothing would be left.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0 && !name.endsWith(u'.'))
        name = name.mid(dot + 1);
    name.remove(u'[');
    name.remove(u']');
    return name.toLower();
}

bool IsMarker(const QString& value)
{
    return value.startsWith(QLatin1StringView("<<")) && value.endsWith(QLatin1StringView(">>"));
}

// Whether the value written to `column` may be one the list no longer has: typed text, or a
// value carried as stored; false where it can only be a code of the list.
bool MayBeGone(const CodeListDeclaration& list, const QString& table, const QString& column, const QVariant& value,
               const std::vector<std::pair<QString, QVariant>>& written, const CodeNaming& naming)
{
    const QString plainColumn = Plain(column);
    // Tested before asCodes, so a value named in both may be gone. The value must match as text
    // too: one the user changed falls through to the rules below.
    for (const auto& [stored, storedValue] : naming.asStored)
        if (Plain(stored) == plainColumn && storedValue.toString() == value.toString())
            return true;
    for (const QString& chosen : naming.asCodes)
        if (Plain(chosen) == plainColumn)
            return false;
    for (const TypedCodeColumn& typed : list.typed) {
        // `table` is compared as it comes, so the caller must already have put it through Plain.
        if (Plain(typed.table) != table || Plain(typed.column) != plainColumn)
            continue;
        if (typed.kindColumn.isEmpty())
            return true;
        // With codeKind "Standard", a row writing "Standard " holds a code and gives false, while
        // one writing "Ad hoc" gives true. Case counts here, unlike in the names.
        for (const auto& [kindColumn, kind] : written)
            if (Plain(kindColumn) == Plain(typed.kindColumn))
                return kind.toString().trimmed() != typed.codeKind;
        return false;
    }
    return false;
}

} // namespace

CodeColumns CodeColumnsOf(const CodeUseCheck& check)
{
    // The table must be a single run without spaces, directly followed by WHERE, so a join or an
    // alias does not match.
    static const QRegularExpression statement(QStringLiteral(R"(^\s*SELECT\s+.+?\s+FROM\s+(\S+)\s+WHERE\s+(.+?)\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression condition(QStringLiteral(R"(^\s*(\S+)\s*=\s*\?\s*$)"));
    static const QRegularExpression either(QStringLiteral(R"(\s+OR\s+)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = statement.match(check.sql);
    if (!match.hasMatch())
        return {};
    CodeColumns found{match.captured(1), {}};
    for (const QString& part : match.captured(2).split(either)) {
        const QRegularExpressionMatch column = condition.match(part);
        // One unreadable condition, such as two joined by AND, drops the columns already found, so
        // a statement is taken whole or not at all.
        if (!column.hasMatch())
            return {};
        QString name = column.captured(1);
        if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
            name = name.mid(dot + 1);
        if (!name.startsWith(u'['))
            name = u'[' + name + u']';
        found.columns << name;
    }
    return found;
}

CodeListDeclaration CodeListFromStatements(const QString& positionSQL, const QString& fillSQL,
                                           const std::vector<CodeUseCheck>& uses, const QString& goneMessage)
{
    static const QRegularExpression position(
        QStringLiteral(R"(^\s*(?:SELECT\s+\*\s+FROM\s+)?(\S+)\s+where\s+(\S+)\s*=\s*\?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    CodeListDeclaration list;
    list.table = fillSQL;
    list.keyColumn = QStringLiteral("[keyfield]");
    list.uses = uses;
    list.goneMessage = goneMessage;
    if (const QRegularExpressionMatch match = position.match(positionSQL); match.hasMatch()) {
        list.table = match.captured(1);
        QString key = match.captured(2);
        if (const qsizetype dot = key.lastIndexOf(u'.'); dot >= 0)
            key = key.mid(dot + 1);
        // "[v-dept].deptcode" becomes "[deptcode]". The brackets stay because this name goes into
        // SQL text as it is, unlike the names in `named`.
        list.keyColumn = key.startsWith(u'[') ? key : u'[' + key + u']';
    }
    return list;
}

std::vector<CodeListDeclaration>& DeclaredCodeLists()
{
    // Built on the first call, so a declaration made during static initialisation of another file
    // still finds the registry ready.
    static std::vector<CodeListDeclaration> lists;
    return lists;
}

void DeclareCodeList(CodeListDeclaration list)
{
    list.named.clear();
    for (const CodeUseCheck& use : list.uses) {
        CodeColumns columns = CodeColumnsOf(use);
        // Names are made plain once here, which lets the later lookups compare them directly.
        columns.table = Plain(columns.table);
        for (QString& column : columns.columns)
            column = Plain(column);
        list.named.push_back(std::move(columns));
    }
    for (CodeListDeclaration& declared : DeclaredCodeLists())
        if (Plain(declared.table) == Plain(list.table)) {
            // The list is moved from here, so the function must return before the push_back below.
            declared = std::move(list);
            return;
        }
    DeclaredCodeLists().push_back(std::move(list));
}

bool NamesDeclaredCodes(const QString& table)
{
    const QString plain = Plain(table);
    for (const CodeListDeclaration& list : DeclaredCodeLists())
        for (const CodeColumns& named : list.named)
            if (named.table == plain)
                return true;
    return false;
}

bool HoldListRow(CDatabase& db, const QString& table, const QStringList& keyColumns, const QVariantList& keys)
{
    QStringList where;
    // Column names become part of the statement while values are bound, so `keys` must follow the
    // order and number of `keyColumns`.
    for (const QString& column : keyColumns)
        where << column + QStringLiteral(" = ?");
    // Savers can share this lock on one code; a delete of the row or a change of its key has to
    // wait.
    const QString share = db.Dialect().Backend() == SqlBackend::PostgreSQL ? QStringLiteral(" FOR KEY SHARE") : QString();
    QSqlQuery q = db.Prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))) + share);
    db.Exec(q, keys);
    const bool there = q.next();
    // Ends the read, not the lock, which belongs to the transaction.
    q.finish();
    return there;
}

QString HoldNamedCodes(CDatabase& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& written,
                       const CodeNaming& naming)
{
    const QString plain = Plain(table);
    for (const CodeListDeclaration& list : DeclaredCodeLists()) {
        for (const CodeColumns& named : list.named) {
            if (named.table != plain)
                continue;
            for (const auto& [column, value] : written) {
                const QString code = value.toString();
                // Blanks are trimmed for these tests only; the code is looked up as written.
                if (code.trimmed().isEmpty() || IsMarker(code.trimmed()) || !named.columns.contains(Plain(column))
                    || (list.builtIn && list.builtIn(code)))
                    continue;
                // Held before asking whether it may be gone, so typed text that equals a listed
                // code locks that row too.
                const bool there = HoldListRow(db, list.table, {list.keyColumn}, {code});
                if (!there && !MayBeGone(list, plain, column, value, written, naming))
                    return (list.goneMessage.isEmpty() ? kCodeGoneMessage : list.goneMessage).arg(code);
            }
        }
    }
    return QString();
}

namespace {

// "[T]", "[T].[C]" and "A1" give "t|c|A1"; the value keeps its case.
QString HeldKey(const QString& table, const QString& column, const QVariant& value)
{
    return Plain(table) + u'|' + Plain(column) + u'|' + value.toString();
}

} // namespace

void CCodeHolds::Named(const QString& table, const std::vector<std::pair<QString, QVariant>>& written)
{
    if (!NamesDeclaredCodes(table))
        return;
    for (const auto& [column, value] : written) {
        if (value.toString().trimmed().isEmpty())
            continue;
        const QString key = HeldKey(table, column, value);
        // A code repeated before the next Hold is queued again; Hold skips the repeat.
        if (!m_held.contains(key) && !m_part.contains(key))
            m_told.push_back({table, column, value});
    }
}

QString CCodeHolds::Hold()
{
    std::vector<Told> told;
    // Emptied first, so after a refusal or an exception the rest of the queue is not tried again.
    told.swap(m_told);
    for (const Told& named : told) {
        const QString key = HeldKey(named.table, named.column, named.value);
        if (m_held.contains(key) || m_part.contains(key))
            continue;
        if (QString refusal = HoldNamedCodes(m_db, named.table, {{named.column, named.value}}); !refusal.isEmpty())
            return refusal;
        // Noted once the hold has succeeded, and in m_part so that Undone can forget it.
        m_part.insert(key);
    }
    return QString();
}

void CCodeHolds::HoldOrThrow()
{
    if (const QString refusal = Hold(); !refusal.isEmpty())
        throw CDBException(refusal, CDBException::Kind::RowChanged);
}

void CCodeHolds::Keep()
{
    m_held.unite(m_part);
    m_part.clear();
}

void CCodeHolds::Undone()
{
    // m_held stays, as locks taken before the savepoint survive its rollback. If A1 was kept and
    // A2 undone, naming both again queries A2 alone.
    m_part.clear();
    m_told.clear();
}
