/*
 * Turns the columns and criteria cells of a query into one SELECT over the employee table and the
 * tables joined to it, or into a message saying why it cannot run. BuildQueryStatement collects
 * the tables, checks each column and hands each filled criteria cell to ParseCriteria, which moves
 * a CCriteriaReader along the text condition by condition; date literals pass through CriteriaDate
 * on the way. Typed values leave as bound parameters, while table and column names go into the SQL
 * text once checked. SQL pieces and parameters must be collected in the same order, because each
 * "?" takes its value by position.
 */
#include "QueryBuilder.h"

#include "framework/DateText.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TypedLike.h"

#include <QDate>

namespace quillo {

namespace {

const QString kQueryBaseTable = QStringLiteral("[Employee]");

// Reads a criteria text from left to right.
class CCriteriaReader {
public:
    // Keeps a reference, not a copy, so the text must outlive the reader.
    explicit CCriteriaReader(const QString& text) : m_text(text) { }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return m_pos >= m_text.size();
    }
    // A keyword, whole and in any case.
    bool Word(QStringView word)
    {
        // Blanks are skipped even when the word does not match; past them the position moves only
        // on a match, so a caller can try one keyword after another.
        SkipBlanks();
        const qsizetype end = m_pos + word.size();
        if (end > m_text.size() || QStringView(m_text).mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // A keyword must end where the word in the text ends: without this, "ORDER" would be taken
        // for OR followed by "DER".
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_'))
            return false;
        m_pos = end;
        return true;
    }
    // Unlike Word, this asks for no boundary after the match, so "<5" and "=5" read without a
    // blank after the operator.
    bool Literal(QStringView literal)
    {
        SkipBlanks();
        if (!QStringView(m_text).mid(m_pos).startsWith(literal, Qt::CaseInsensitive))
            return false;
        m_pos += literal.size();
        return true;
    }
    QString Operator()
    {
        // The two-character operators come first: with "<" tried earlier, "<=5" would read as "<"
        // and leave "=5", which is no value.
        for (QStringView op : {u"<=", u">=", u"<>", u"=", u"<", u">"})
            if (Literal(op))
                return op.toString();
        // NOT is an operator only together with LIKE. Alone it gives an empty string, which
        // ParseCriteria takes as a refusal, so it does not matter that the word is already
        // consumed.
        if (Word(u"NOT")) {
            if (Word(u"LIKE"))
                return QStringLiteral("NOT LIKE");
            return QString();
        }
        if (Word(u"LIKE"))
            return QStringLiteral("LIKE");
        return QString();
    }
    // A value: 'text' (quotes inside doubled), #date#, a number, TRUE or FALSE.
    bool Value(int type, QVariant* pValue)
    {
        SkipBlanks();
        if (m_pos >= m_text.size())
            return false;
        const QChar first = m_text[m_pos];
        if (first == u'\'') {
            QString value;
            for (qsizetype i = m_pos + 1; i < m_text.size(); ++i) {
                if (m_text[i] != u'\'') {
                    value += m_text[i];
                    continue;
                }
                // A doubled quote stands for one quote in the value, and a single one ends it:
                // 'O''Brien' gives O'Brien. Text that runs out before a closing quote is no value.
                if (i + 1 < m_text.size() && m_text[i + 1] == u'\'') {
                    value += u'\'';
                    ++i;
                    continue;
                }
                m_pos = i + 1;
                *pValue = value;
                return true;
            }
            return false;
        }
        if (first == u'#') {
            const qsizetype close = m_text.indexOf(u'#', m_pos + 1);
            if (close < 0)
                return false;
            // The date between the signs becomes its stored text form, and is bound as a string.
            // The position moves on only after the date has been accepted.
            const QString date = CriteriaDate(m_text.mid(m_pos + 1, close - m_pos - 1));
            if (date.isEmpty())
                return false;
            m_pos = close + 1;
            *pValue = date;
            return true;
        }
        if (Word(u"TRUE")) {
            *pValue = true;
            return true;
        }
        if (Word(u"FALSE")) {
            *pValue = false;
            return true;
        }
        // Takes an optional sign and a run of digits and dots, and leaves the conversion to judge
        // it: "1.2.3", a lone "-", an empty run and a whole number beyond 64 bits all fail there.
        // A dot makes the value a double, otherwise it is a 64-bit integer.
        qsizetype end = m_pos;
        if (end < m_text.size() && (m_text[end] == u'-' || m_text[end] == u'+'))
            ++end;
        while (end < m_text.size() && (m_text[end].isDigit() || m_text[end] == u'.'))
            ++end;
        bool ok = false;
        const QString number = m_text.mid(m_pos, end - m_pos);
        if (number.contains(u'.')) {
            const double d = number.toDouble(&ok);
            if (ok)
                *pValue = d;
        } else {
            const qlonglong n = number.toLongLong(&ok);
            if (ok)
                *pValue = n;
        }
        if (!ok)
            return false;
        // A number runs up to a blank or the end: "5x" is no value.
        if (end < m_text.size() && !m_text[end].isSpace())
            return false;
        m_pos = end;
        Q_UNUSED(type);
        return true;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

QString CriteriaDate(const QString& text)
{
    // A typed day/month/year reads as every date the program takes does (the same pivot for
    // two-digit years); otherwise a stored date at midnight.
    QString t = text.trimmed();
    // A slash decides which form is expected; the two are not tried in turn.
    if (t.contains(u'/')) {
        if (!DisplayDateToDb(t) || t.isEmpty())
            return QString();
    } else {
        const QDate date = DbDate::DayOf(t);
        // Whatever follows the tenth character must be midnight: "2003-12-31 00:00:00" passes,
        // "2003-12-31 14:30:00" is refused rather than cut down to its day.
        if (!date.isValid() || (t.size() > 10 && t.mid(10).trimmed() != QLatin1String("00:00:00")))
            return QString();
        t = DbDate::OfDay(date);
    }
    // Stored dates are text, so the criterion compares in their very form.
    return DbDate::ToStored(t);
}

bool ParseCriteria(const QString& text, const QString& qualifiedColumn, int type, QString* pSql, QVariantList* pParams)
{
    // The results are gathered in locals and handed over only when the whole text has been read,
    // so on false the caller's variables are untouched. For example, "> 5 AND < 10" on [T].[C]
    // gives "[T].[C] > ? AND [T].[C] < ?" with the values 5 and 10.
    CCriteriaReader reader(text);
    QString sql;
    QVariantList params;
    bool first = true;
    // The first pass runs even on blank text, which then fails for want of an operator instead of
    // yielding an empty condition.
    while (first || !reader.AtEnd()) {
        if (!first) {
            if (reader.Word(u"AND"))
                sql += QStringLiteral(" AND ");
            else if (reader.Word(u"OR"))
                sql += QStringLiteral(" OR ");
            else
                return false;
            // A further condition may name the column again, as Add Criteria writes it.
            reader.Literal(qualifiedColumn);
        }
        first = false;
        // IS is tried before the operators because its conditions take no value and add no
        // parameter.
        if (reader.Word(u"IS")) {
            const bool negated = reader.Word(u"NOT");
            if (!reader.Word(u"NULL"))
                return false;
            sql += qualifiedColumn + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
            continue;
        }
        const QString op = reader.Operator();
        QVariant value;
        if (op.isEmpty() || !reader.Value(type, &value))
            return false;
        // Matches both LIKE and NOT LIKE; the negated form wraps the whole LIKE condition in NOT
        // (...). The value is turned into text for the pattern, so a number is accepted here too.
        if (op.endsWith(QLatin1String("LIKE"))) {
            // As everywhere in the program, only "*" and "?" are wildcards; "%" and "_" are
            // characters like any other.
            const QString like = TypedLike(qualifiedColumn);
            sql += op == QLatin1String("LIKE") ? like : QStringLiteral("NOT (") + like + u')';
            params << TypedLikePattern(value.toString());
            continue;
        }
        sql += qualifiedColumn + u' ' + op + QStringLiteral(" ?");
        params << value;
    }
    *pSql = sql;
    *pParams = params;
    return true;
}

CQueryStatement BuildQueryStatement(const std::vector<CQueryColumn>& columns, const QString& accessSql,
                                    const QVariantList& accessParams, const CQueryRights& rights)
{
    CQueryStatement st;
    bool hasKey = false;
    // A first pass over all columns, so that the table list and the key's position are known
    // before the SELECT is put together. With columns from [A], [Employee], [A], the list is [A],
    // [Employee], and a key field in [Employee] gives keyColumn 2.
    for (const CQueryColumn& column : columns) {
        const CDictEntry& e = column.entry;
        if (!st.tables.contains(e.m_strTable))
            st.tables << e.m_strTable;
        if (e.m_strGroupKey == QLatin1String("[KeyFields]")) {
            hasKey = true;
            st.keyColumn = int(st.tables.indexOf(e.m_strTable)) + 1;
        }
    }
    bool leading = true;
    QStringList select;
    QStringList criteria;
    QVariantList params;
    for (const CQueryColumn& column : columns) {
        const CDictEntry& e = column.entry;
        // Counts only the unbroken run at the start: [Employee], [Employee], [A], [Employee] gives
        // 2.
        if (leading && e.m_strTable == kQueryBaseTable)
            ++st.leadingEmployee;
        else
            leading = false;
        // Names cannot be bound as parameters and go into the SQL as they are, so the checks below
        // must come before this text is used.
        const QString qualified = e.m_strTable + u'.' + e.m_strColumn;
        // The user database's own tables are never open to queries, whatever a dictionary says,
        // and neither is a field the user's profile hides.
        if (!IsDictionaryName(e.m_strTable) || !IsDictionaryName(e.m_strColumn)
            || e.m_strTable.compare(QLatin1String("[Users]"), Qt::CaseInsensitive) == 0 || rights.Hides(e)) {
            st.error = QStringLiteral("The field \"%1\" cannot be queried.").arg(e.m_strCaption);
            return st;
        }
        // A column with an empty criteria cell is still selected; it just adds no condition.
        select << qualified;
        if (column.criteria.trimmed().isEmpty())
            continue;
        QString sql;
        QVariantList values;
        if (!ParseCriteria(column.criteria, qualified, e.m_nType, &sql, &values)) {
            st.error = QStringLiteral("The criteria of \"%1\" cannot be read: %2\n\nWrite an operator and a value, "
                                      "such as = 'Smith', > 5 or = #31/12/2003#.")
                           .arg(e.m_strCaption, column.criteria);
            return st;
        }
        // Each column's conditions stand together: an OR among them never reaches past the
        // other columns' criteria.
        criteria << u'(' + sql + u')';
        params << values;
    }
    // Tested before the key field, since a query without columns lacks the key as well and would
    // otherwise get the wrong message.
    if (select.isEmpty()) {
        st.error = kNoFieldMessage;
        return st;
    }
    if (!hasKey) {
        st.error = kNoKeyFieldMessage;
        st.tables.clear();
        return st;
    }
    QStringList joined;
    for (const QString& table : st.tables)
        if (table != kQueryBaseTable)
            joined << table;
    // Each join but the last is closed in parentheses, so they are opened up front, one fewer than
    // the joined tables. Three tables give "(([Employee] INNER JOIN [A] ON ...) INNER JOIN [B] ON
    // ...) INNER JOIN [C] ON ...". [Employee] is the base even when no column comes from it, and
    // an employee without a row in a joined table drops out of the result.
    QString from = QStringLiteral(" FROM ") + QString(qMax<qsizetype>(0, joined.size() - 1), u'(') + kQueryBaseTable;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        from += QStringLiteral(" INNER JOIN ") + joined[i] + QStringLiteral(" ON [Employee].[empid] = ") + joined[i]
            + QStringLiteral(".[empid]");
        if (i + 1 < joined.size())
            from += u')';
    }
    st.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + from;
    QStringList where;
    // The criteria are kept together in parentheses: an OR among them never reaches past the
    // user's access.
    if (!criteria.isEmpty())
        where << u'(' + criteria.join(QStringLiteral(" AND ")) + u')';
    // The filter's column names are unqualified; inside a subquery over [Employee] alone they
    // cannot clash with columns of the same name in the joined tables.
    if (!accessSql.isEmpty()) {
        where << QStringLiteral("[Employee].[empid] IN (SELECT [empid] FROM [Employee] WHERE ") + accessSql + u')';
    }
    // Kept apart from params for now, because the access filter's values have to come between the
    // two.
    QVariantList rowParams;
    for (const QString& table : st.tables) {
        const QString condition = rights.RowCondition(table, &rowParams);
        if (!condition.isEmpty())
            where << condition;
    }
    if (!where.isEmpty())
        st.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    st.sql += QStringLiteral(" ORDER BY [Employee].[empid]");
    // The values follow the order of the "?" in the WHERE clause: criteria, then the access
    // filter, then the row conditions. Moving a condition above means moving its values here as
    // well.
    st.params = params;
    if (!accessSql.isEmpty())
        st.params << accessParams;
    st.params << rowParams;
    return st;
}

} // namespace quillo
