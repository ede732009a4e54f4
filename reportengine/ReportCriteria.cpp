/*
 * Turns a report's criteria into default dates, echo lines, cell texts and the SQL of its query. A
 * query's conditions gather in one object, as text and bound values added together, so both must
 * be read from that object when the query runs. The finished SQL can then go through a scanner
 * that puts an empty subquery in place of each table whose rows are to be hidden. The date writers
 * come in pairs: one fills a caller's string again and again, the other wraps it and returns a new
 * string. The cell helpers at the end build report lines and headings.
 */
#include "ReportCriteria.h"

#include "ReportFormat.h"

#include "framework/ColumnCaption.h"
#include "platform/db/SqlDialect.h"

#include "session/Session.h"

#include <algorithm>
#include <iterator>

// Relies on QDate refusing days that do not exist: 15 June 2024 gives 16 June 2023, while 30 June
// 2024 tries 31 June 2023 and falls to 1 July 2023.
QDate DefaultReportStart(const QDate& today)
{
    const int y = today.year() - 1;
    if (const QDate start(y, today.month(), today.day() + 1); start.isValid())
        return start;
    if (const QDate start(y, today.month() + 1, 1); start.isValid())
        return start;
    // Reached from 31 December, where both day 32 and month 13 are invalid.
    return QDate(today.year(), 1, 1);
}

QDate DefaultMonthReportStart(const QDate& today)
{
    const int y = today.month() == 1 ? today.year() - 1 : today.year();
    const int m = today.month() == 1 ? 12 : today.month() - 1;
    // From 31 March 2024 the tries run from 32 February down to 29 February 2024.
    for (int d = today.day() + 1; d > 0; --d)
        if (const QDate start(y, m, d); start.isValid())
            return start;
    return QDate(y, m, 1);
}

QString ReportDateEcho(const QString& dateText)
{
    // Reports write a date or more on every line: the text is put together in one string.
    QString echo;
    echo.reserve(10);
    ReportDateEcho(dateText, echo);
    return echo;
}

// `text` must not view `echo` itself, which is overwritten while `text` is still being read.
// "2024-03-05 00:00:00" gives "05/03/2024".
void ReportDateEcho(QStringView text, QString& echo)
{
    // Clamps each piece to the text, since `sliced` requires a range inside it; a short text such
    // as "2024-03" gives "/03/2024".
    const auto part = [&text](qsizetype from, qsizetype length) {
        return from < text.size() ? text.sliced(from, std::min(length, text.size() - from)) : QStringView();
    };
    echo.resize(0);
    echo += part(8, 2);
    echo += u'/';
    echo += part(5, 2);
    echo += u'/';
    echo += text.left(4);
}

QString ReportDateCell(const QString& dateText)
{
    QString cell;
    ReportDateCell(dateText, cell);
    return cell.isEmpty() ? QString() : cell;
}

void ReportDateCell(const QString& dateText, QString& cell)
{
    if (DbDate::IsZeroDate(dateText)) {
        cell.resize(0);
        return;
    }
    ReportDateEcho(dateText, cell);
    // An empty text echoes as the two separators alone, which a cell shows as nothing.
    if (cell == u"//")
        cell.resize(0);
}

namespace {

// The date is reshaped, not checked: "2024/03/05" becomes "2024-03-05", and a text of another form
// goes on to the query cut to ten characters.
QString Bound(const QString& dateText, const char* open)
{
    QString text = dateText.trimmed();
    if (text.isEmpty() || text == QStringLiteral("//"))
        return QString::fromLatin1(open);
    // The stored forms differ only in their separators and an optional midnight time;
    // the columns hold "yyyy-mm-dd".
    text = text.left(10);
    text.replace(u'/', u'-');
    return text;
}

} // namespace

QString ReportStartBound(const QString& dateText)
{
    return Bound(dateText, "0050-01-01");
}

QString ReportEndBound(const QString& dateText)
{
    return Bound(dateText, "9999-01-01");
}

bool IsCodeChoice(const QString& choice)
{
    return choice != kAllChoice && choice != kBlankChoice;
}

QString ChoiceEcho(const QString& label, const QString& choice, const QString& description)
{
    QString line = QStringLiteral("#E#") + label + choice;
    if (IsCodeChoice(choice))
        line += QStringLiteral(" - ") + description;
    return line;
}

// Values are matched to placeholders by position, so `values` must hold one entry for each "?" in
// `condition`, in the same order. A condition with an OR must bring its own parentheses, because
// Where joins with AND, which binds tighter.
void CReportSql::And(const QString& condition, const QVariantList& values)
{
    m_conditions << condition;
    m_values += values;
}

void CReportSql::Choice(const QString& column, const QString& choice)
{
    if (choice == kAllChoice)
        return;
    if (choice == kBlankChoice) {
        And(u'(' + column + QStringLiteral(" = '' OR ") + column + QStringLiteral(" IS NULL)"));
        return;
    }
    And(column + QStringLiteral(" = ?"), {choice});
}

void CReportSql::Access()
{
    // An empty filter adds no condition, so a refusal of all rows has to arrive as SQL from the
    // session.
    const CAccessFilter access = Session().AccessFilter();
    if (!access.sql.isEmpty())
        And(u'(' + access.sql + u')', access.params);
}

QString CReportSql::Where() const
{
    return m_conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
}

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The words that may follow a table where no alias is given.
bool EndsTableReference(QStringView word)
{
    // A word missing here would be taken for the table's alias, and a replaced table would then
    // lose the name its columns are qualified with.
    static const char16_t* const kWords[] = {u"ON",    u"WHERE",  u"INNER",     u"LEFT",    u"RIGHT",  u"FULL",  u"CROSS",
                                             u"JOIN",  u"GROUP",  u"ORDER",     u"UNION",   u"HAVING", u"LIMIT", u"OUTER",
                                             u"USING", u"EXCEPT", u"INTERSECT", u"NATURAL", u"OFFSET", u"WINDOW"};
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [word](const char16_t* w) { return word.compare(QStringView(w), Qt::CaseInsensitive) == 0; });
}

} // namespace

QString WithHiddenRowsLeftOut(const QString& sql, const std::function<bool(QStringView table)>& hides,
                              std::initializer_list<CShownTable> shown)
{
    const qsizetype n = sql.size();
    const auto skipSpace = [&](qsizetype p) {
        while (p < n && sql[p].isSpace())
            ++p;
        return p;
    };
    // The end of a quoted text, bracketed name or word that starts at `p`.
    const auto tokenEnd = [&](qsizetype p) {
        // Each call moves at least one character on, which ends the scan. Quoted and bracketed
        // tokens keep their delimiters, so a FROM inside a text or a column named [From] is never
        // taken for the keyword. A doubled quote, as in 'it''s', simply reads as two quoted tokens
        // side by side.
        const QChar open = sql[p];
        if (open == u'\'' || open == u'"' || open == u'[') {
            const QChar close = open == u'[' ? QChar(u']') : open;
            const qsizetype end = sql.indexOf(close, p + 1);
            return end < 0 ? n : end + 1;
        }
        if (IsWordChar(open)) {
            while (p < n && IsWordChar(sql[p]))
                ++p;
            return p;
        }
        return p + 1;
    };
    const auto isShown = [&](QStringView table) {
        return std::any_of(shown.begin(), shown.end(), [table](const CShownTable& s) {
            QStringView name(s.table);
            if (name.startsWith(u'[') && name.endsWith(u']'))
                name = name.sliced(1).chopped(1);
            return name.compare(table, Qt::CaseInsensitive) == 0;
        });
    };

    QString out;
    // Everything before `copied` is already in `out` or replaced there; `i` is where reading goes
    // on.
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype end = tokenEnd(i);
        const QStringView word = QStringView(sql).sliced(i, end - i);
        i = end;
        const bool from = word.compare(u"FROM", Qt::CaseInsensitive) == 0;
        if (!from && word.compare(u"JOIN", Qt::CaseInsensitive) != 0)
            continue;
        // The table, then, in a FROM list, each one after a comma.
        for (;;) {
            const qsizetype start = skipSpace(i);
            if (start >= n || (sql[start] != u'[' && !IsWordChar(sql[start])))
                break; // a subquery, read by this same scan
            const qsizetype tableEnd = tokenEnd(start);
            if (tableEnd < n && sql[tableEnd] == u'.')
                break; // a qualified column (EXTRACT(YEAR FROM [t].[c])), not a table
            const QStringView token = QStringView(sql).sliced(start, tableEnd - start);
            const QStringView table = token.startsWith(u'[') ? token.sliced(1).chopped(1) : token;
            qsizetype next = skipSpace(tableEnd);
            bool aliased = false;
            if (next < n && (IsWordChar(sql[next]) || sql[next] == u'[')) {
                const qsizetype aliasEnd = tokenEnd(next);
                const QStringView alias = QStringView(sql).sliced(next, aliasEnd - next);
                // A keyword is left unread, so that a JOIN straight after the table is met by the
                // outer scan.
                if (!EndsTableReference(alias)) {
                    aliased = true;
                    next = alias.compare(u"AS", Qt::CaseInsensitive) == 0 ? tokenEnd(skipSpace(aliasEnd)) : aliasEnd;
                    next = skipSpace(next);
                }
            }
            // "FROM [Course] WHERE x" becomes "FROM (SELECT * FROM [Course] WHERE 1 = 0) AS
            // [Course] WHERE x".
            if (!isShown(table) && hides(table)) {
                out += QStringView(sql).sliced(copied, start - copied);
                out += QStringLiteral("(SELECT * FROM ");
                out += token;
                out += QStringLiteral(" WHERE 1 = 0)");
                // An alias in the source is copied later with the text after the table. Without
                // one, the subquery takes the table's own name, so that columns written as
                // [Course].[c] still resolve.
                if (!aliased) {
                    out += QStringLiteral(" AS ");
                    out += token;
                }
                copied = tableEnd;
            }
            i = next;
            // Only a FROM list goes on after a comma; a JOIN names one table.
            if (!from || i >= n || sql[i] != u',')
                break;
            ++i;
        }
    }
    // A replacement moves `copied` past a table name, so zero means that none was made.
    if (copied == 0)
        return sql;
    out += QStringView(sql).sliced(copied);
    return out;
}

namespace ReportCell {

QString Right(const QString& text)
{
    return ReportFormat::kRightAlign + text;
}

QString Right(qint64 number)
{
    return ReportFormat::kRightAlign + QString::number(number);
}

void AppendJoined(QString& out, const QStringList& cells)
{
    // Room for each cell and its separator; cleaning may change a cell's length, so this is an
    // estimate and not a limit.
    qsizetype size = out.size();
    for (const QString& cell : cells)
        size += cell.size() + 1;
    out.reserve(size);
    for (const QString& cell : cells) {
        // Most cells hold nothing to replace: they go in as they are, without a cleaned copy.
        if (NeedsCleaning(cell))
            out += CleanReportCell(cell);
        else
            out += cell;
        out += ReportFormat::kCellSeparator;
    }
}

// The last cell is closed by a separator too: "A" and "B" give "A|B|", and no cells give an empty
// text.
QString Join(const QStringList& cells)
{
    QString out;
    AppendJoined(out, cells);
    return out;
}

QString Captions(const QList<std::pair<QString, int>>& captions)
{
    // A report's heading is a list's header without alignment tags (the renderer's
    // caption separator is the list's comma).
    static_assert(ReportFormat::kCaptionSeparator == QChar(u','));
    QList<CColumnCaption> columns;
    for (const auto& [caption, width] : captions)
        columns.append({caption, width});
    return ColumnHeader(columns);
}

} // namespace ReportCell
