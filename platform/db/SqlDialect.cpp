/*
 * Turns the program's SQL and column types into what SQLite or PostgreSQL accepts, and converts
 * dates between the text forms the database and the record sets hold. Translate() walks a
 * statement once from left to right, copying quoted text whole and rewriting bracketed names, date
 * literals and LIKE patterns as it meets them. Its date literals go through the same parser and
 * writer as DbDate's conversions, so a literal takes the form ToStored() gives a value. Besides
 * their arguments, the dialect's answers depend on nothing but the backend set at construction.
 */
#include "SqlDialect.h"

#include <QDate>
#include <QTime>

namespace {

bool IsDigit(QChar c)
{
    // ASCII digits only: QChar::isDigit() also accepts other scripts' digits, which subtracting
    // '0' in ReadNumber() would turn into wrong values.
    return c >= u'0' && c <= u'9';
}

// Reads an unsigned number of 1..maxDigits digits at pos; -1 when there is none.
int ReadNumber(const QString& s, qsizetype& pos, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (pos < s.size() && IsDigit(s[pos]) && digits < maxDigits) {
        value = value * 10 + (s[pos].unicode() - u'0');
        ++pos;
        ++digits;
    }
    return digits ? value : -1;
}

struct ParsedDate {
    QDate date;
    QTime time;
};

// Accepts "yyyy-m-d" optionally followed by " h:mm" or " h:mm:ss" (fractions ignored).
bool ParseIsoDate(const QString& text, ParsedDate& out)
{
    const QString s = text.trimmed();
    qsizetype pos = 0;
    const int year = ReadNumber(s, pos, 4);
    // All four year digits are required, so "24-1-5" is refused rather than read as the year 24;
    // month and day may have one digit.
    if (year < 0 || pos != 4 || pos >= s.size() || s[pos] != u'-')
        return false;
    ++pos;
    const int month = ReadNumber(s, pos, 2);
    if (month < 0 || pos >= s.size() || s[pos] != u'-')
        return false;
    ++pos;
    const int day = ReadNumber(s, pos, 2);
    if (day < 0)
        return false;
    // QDate checks the calendar, so "2023-02-30" fails here. `out` is already written by then and
    // means nothing when the result is false.
    out.date = QDate(year, month, day);
    if (!out.date.isValid())
        return false;
    // A default QTime is invalid and would not equal midnight, which the callers test for, so a
    // date without a time gets 0:00 explicitly.
    out.time = QTime(0, 0);
    if (pos == s.size())
        return true;
    if (s[pos] != u' ' && s[pos] != u'T')
        return false;
    ++pos;
    const int hour = ReadNumber(s, pos, 2);
    if (hour < 0 || pos >= s.size() || s[pos] != u':')
        return false;
    ++pos;
    const int minute = ReadNumber(s, pos, 2);
    int second = 0;
    if (minute < 0)
        return false;
    if (pos < s.size() && s[pos] == u':') {
        ++pos;
        second = ReadNumber(s, pos, 2);
        if (second < 0)
            return false;
        if (pos < s.size() && s[pos] == u'.') {
            ++pos;
            while (pos < s.size() && IsDigit(s[pos]))
                ++pos;
        }
    }
    // Anything left over, such as a zone suffix, makes the whole text no date; callers then keep
    // it as it was given.
    if (pos != s.size())
        return false;
    out.time = QTime(hour, minute, second);
    return out.time.isValid();
}

const QDate kZeroDate(1899, 12, 30);

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Both neighbours must be outside the word, so LIKE is found in "NOT LIKE ?" but not in "UNLIKELY"
// or "like_count".
bool MatchesWordAt(const QString& sql, qsizetype pos, QLatin1StringView word)
{
    if (pos + word.size() > sql.size())
        return false;
    if (pos > 0 && IsWordChar(sql[pos - 1]))
        return false;
    if (QStringView(sql).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype end = pos + word.size();
    return end == sql.size() || !IsWordChar(sql[end]);
}

qsizetype SkipSpaces(const QString& sql, qsizetype pos)
{
    while (pos < sql.size() && sql[pos].isSpace())
        ++pos;
    return pos;
}

} // namespace

namespace DbDate {

QString ToStored(const QString& text)
{
    // Padding is what makes text order match date order: "2024-3-5 7:05" becomes "2024-03-05
    // 07:05:00", and "2024-3-5 0:00" just "2024-03-05".
    ParsedDate p;
    if (!ParseIsoDate(text, p))
        return text;
    if (p.time == QTime(0, 0))
        return DbDate::OfDay(p.date);
    return DbDate::OfDay(p.date) + p.time.toString(QStringLiteral(" hh:mm:ss"));
}

QString OfDay(const QDate& day)
{
    int year = 0, month = 0, dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    // Four digit positions hold neither a sign nor a fifth digit, so such years are left to Qt's
    // formatter, which also gives the empty text for an invalid date.
    if (!day.isValid() || year < 0 || year > 9999)
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    // Written by position: imports and exports write hundreds of thousands of them.
    const char16_t text[10] = {char16_t(u'0' + year / 1000),
                               char16_t(u'0' + year / 100 % 10),
                               char16_t(u'0' + year / 10 % 10),
                               char16_t(u'0' + year % 10),
                               u'-',
                               char16_t(u'0' + month / 10),
                               char16_t(u'0' + month % 10),
                               u'-',
                               char16_t(u'0' + dayOfMonth / 10),
                               char16_t(u'0' + dayOfMonth % 10)};
    // The array has no terminator, so the length must be passed; the string copies the characters
    // and may outlive it.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QDate DayOf(QStringView stored)
{
    // Read by position: the parser of QDate is slow for the many dates of a large export.
    if (stored.size() < 10 || stored[4] != u'-' || stored[7] != u'-')
        return {};
    const auto number = [stored](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = stored[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    // A character that is no digit gives -1. A month of 13 passes this step but makes the QDate
    // itself invalid.
    const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

QString ToMember(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    // The common case, a plain stored date, without the general parser.
    if (stored.size() == 10 && stored[4] == u'-' && stored[7] == u'-') {
        // Must stay the same day as kZeroDate, which the general path below compares with.
        if (stored == QLatin1StringView("1899-12-30"))
            return QString();
        return stored + QLatin1StringView(" 00:00:00");
    }
    ParsedDate p;
    if (!ParseIsoDate(stored, p))
        return stored;
    // Only midnight counts as empty: "1899-12-30 08:30:00" keeps its date and time.
    if (p.date == kZeroDate && p.time == QTime(0, 0))
        return QString();
    return DbDate::OfDay(p.date) + p.time.toString(QStringLiteral(" hh:mm:ss"));
}

bool IsZeroDate(const QString& text)
{
    ParsedDate p;
    // Empty text does not parse, so it is not a zero date here, although ToMember() gives empty
    // text for both.
    return ParseIsoDate(text, p) && p.date == kZeroDate && p.time == QTime(0, 0);
}

} // namespace DbDate

QString SqlDialect::Translate(const QString& sql) const
{
    const bool pg = m_backend == SqlBackend::PostgreSQL;
    QString out;
    out.reserve(sql.size() + 16);
    bool afterLike = false; // a LIKE pattern literal is next
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // A string literal, copied whole ('' is a quote inside it).
            qsizetype j = i + 1;
            // In 'it''s' the doubled quote moves j on by two, and the last quote ends the loop.
            // Without a closing quote j reaches n, and the rest of the statement is copied.
            while (j < n) {
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = qMin(j + 1, n);
            out += QStringView(sql).mid(i, end - i);
            i = end;
            // A statement's own ESCAPE clause is kept, as a second one would be a syntax error.
            if (afterLike && pg && !MatchesWordAt(sql, SkipSpaces(sql, i), QLatin1StringView("ESCAPE"))) {
                // PostgreSQL treats a backslash in a pattern as an escape; the other backends don't.
                out += QLatin1StringView(" ESCAPE ''");
            }
            afterLike = false;
            continue;
        }
        if (c == u'"') {
            // A doubled quote ends one run and starts the next at once, so "a""b" still comes out
            // unchanged.
            qsizetype j = sql.indexOf(u'"', i + 1);
            const qsizetype end = j < 0 ? n : j + 1;
            out += QStringView(sql).mid(i, end - i);
            i = end;
            afterLike = false;
            continue;
        }
        if (c == u'[') {
            const qsizetype j = sql.indexOf(u']', i + 1);
            // An unclosed bracket falls through and is copied as an ordinary character.
            if (j > i) {
                const QString name = sql.mid(i + 1, j - i - 1);
                if (pg) {
                    // Unquoted names fold to lower case in PostgreSQL; quoted ones must match that.
                    QString lower = name.toLower();
                    // A quote inside the name is doubled so that it cannot end the identifier
                    // early. [Last Name] comes out as "last name".
                    lower.replace(u'"', QLatin1StringView("\"\""));
                    out += u'"' + lower + u'"';
                } else {
                    // SQLite accepts bracketed names itself.
                    out += QStringView(sql).mid(i, j - i + 1);
                }
                i = j + 1;
                afterLike = false;
                continue;
            }
        }
        if (c == u'#') {
            // #yyyy-mm-dd# and #yyyy-mm-dd hh:mm:ss# become the stored date text.
            const qsizetype j = sql.indexOf(u'#', i + 1);
            ParsedDate p;
            // A # that encloses no date is copied as it stands, and scanning goes on with the next
            // character.
            if (j > i && ParseIsoDate(sql.mid(i + 1, j - i - 1), p)) {
                // #2024-3-5# becomes '2024-03-05'. A parsed date's stored text holds no quote, so
                // none needs doubling.
                out += u'\'' + DbDate::ToStored(sql.mid(i + 1, j - i - 1)) + u'\'';
                i = j + 1;
                afterLike = false;
                continue;
            }
        }
        if (MatchesWordAt(sql, i, QLatin1StringView("LIKE"))) {
            out += QStringView(sql).mid(i, 4);
            i += 4;
            afterLike = true;
            continue;
        }
        out += c;
        ++i;
        // Blanks leave the flag set, so the pattern may follow LIKE after several of them. For a
        // placeholder i is already past the "?", and "LIKE ?" becomes "LIKE ? ESCAPE ''" on
        // PostgreSQL.
        if (afterLike && !c.isSpace()) {
            if (c == u'?' && pg && !MatchesWordAt(sql, SkipSpaces(sql, i), QLatin1StringView("ESCAPE")))
                out += QLatin1StringView(" ESCAPE ''");
            afterLike = false;
        }
    }
    return out;
}

QString SqlDialect::ColumnType(const QString& schemaType) const
{
    const QString t = schemaType.trimmed().toUpper();
    const bool pg = m_backend == SqlBackend::PostgreSQL;
    // The prefix test takes TEXT(50) as well as TEXT, and the length is dropped. Both results
    // compare without regard to case; CITEXT comes from a PostgreSQL extension that the database
    // must have installed.
    if (t.startsWith(QLatin1StringView("TEXT")) || t == QLatin1StringView("MEMO"))
        return pg ? QStringLiteral("CITEXT") : QStringLiteral("TEXT COLLATE NOCASE");
    if (t == QLatin1StringView("DATE"))
        return QStringLiteral("TEXT");
    if (t == QLatin1StringView("LONG") || t == QLatin1StringView("INT"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1StringView("DOUBLE"))
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    // NUMERIC(15,2) is exact, with up to 13 digits before the point; SQLite's REAL is binary
    // floating point.
    if (t == QLatin1StringView("MONEY"))
        return pg ? QStringLiteral("NUMERIC(15,2)") : QStringLiteral("REAL");
    if (t == QLatin1StringView("BOOL"))
        return pg ? QStringLiteral("BOOLEAN") : QStringLiteral("INTEGER");
    if (t == QLatin1StringView("BINARY"))
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // Empty marks a type that is not in this list.
    return QString();
}

QString SqlDialect::RowIdColumn() const
{
    // PostgreSQL's own row address (ctid) moves with every update, so each table there
    // carries an identity column of its own (added by the schema runner).
    return m_backend == SqlBackend::PostgreSQL ? QStringLiteral("kestro_rowid") : QStringLiteral("rowid");
}

QString SqlDialect::RowIdCondition() const
{
    // The one placeholder takes the row's identity value, so the caller's parameters need it at
    // that position.
    return RowIdColumn() + QStringLiteral(" = ?");
}

QString SqlDialect::RowIdDefinition() const
{
    // The name must match RowIdColumn(). GENERATED ALWAYS makes PostgreSQL refuse an ordinary
    // INSERT that supplies its own value for the column.
    return m_backend == SqlBackend::PostgreSQL ? QStringLiteral("kestro_rowid BIGINT GENERATED ALWAYS AS IDENTITY UNIQUE")
                                               : QString();
}

QString SqlDialect::BeginWriteTransaction() const
{
    return m_backend == SqlBackend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QString();
}

QString SqlDialect::RowLimit(int rows) const
{
    // Both backends (and SQLite behind ODBC) take LIMIT; SQLite has no FETCH FIRST.
    return QStringLiteral(" LIMIT %1").arg(rows);
}
