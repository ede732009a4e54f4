#include "DateText.h"

#include <QStringList>
#include <QTime>

#include <algorithm>

namespace {

// ASCII digits only: QChar::isDigit would also accept other scripts' digits.
bool isAsciiDigits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int daysInMonthBefore(const QDate& date)
{
    return date.addDays(-date.day()).day();
}

// Reads a date in database form ("yyyy-mm-dd" with an optional " hh:mm:ss") or display form.
QDate parseDate(const QString& text)
{
    QString s = text.trimmed();
    if (s.contains(u'/') && !DisplayDateToDb(s))
        return {};

    const QString timePart = s.section(u' ', 1);
    if (!timePart.isEmpty() && !QTime::fromString(timePart, u"hh:mm:ss").isValid())
        return {};

    const QStringList parts = s.section(u' ', 0, 0).split(u'-');
    if (parts.size() != 3 || !std::all_of(parts.cbegin(), parts.cend(), isAsciiDigits))
        return {};
    return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

} // namespace

bool DisplayDateToDb(QString& text)
{
    QString s = text.trimmed();
    s.remove(u' ');
    if (s.isEmpty() || s == u"//" || s == u"--") { // a cleared masked edit shows just its separators
        text.clear();
        return true;
    }

    const QStringList parts = s.split(u'/');
    if (s.size() < 6 || s.size() > 10 || parts.size() != 3 || !std::all_of(parts.cbegin(), parts.cend(), isAsciiDigits))
        return false;

    const int day = parts[0].toInt();
    const int month = parts[1].toInt();
    int year = parts[2].toInt();
    if (year > 9999)
        return false;
    // Only a short year pivots at 38 (00-38 this century, 39-99 the last): a year typed with
    // four digits is the year meant, so "0099" is not 1999. Stored dates compare as text,
    // which holds only with four-digit years, so a year below 1000 is no date we take.
    if (parts[2].size() <= 2)
        year += year <= 38 ? 2000 : 1900;
    if (year < 1000 || !QDate::isValid(year, month, day))
        return false;

    text = QStringLiteral("%1-%2-%3 00:00:00")
               .arg(year, 4, 10, QChar(u'0'))
               .arg(month, 2, 10, QChar(u'0'))
               .arg(day, 2, 10, QChar(u'0'));
    return true;
}

QString DbDateToDisplay(const QString& dbText)
{
    // Old records may carry a three-digit year, so the first dash may stand at 3 or 4.
    const qsizetype dash = dbText.indexOf(u'-');
    if (dash != 3 && dash != 4)
        return dbText; // empty, or not a database date (e.g. a refused entry kept as typed)
    return dbText.mid(dash + 4, 2) + u'/' + dbText.mid(dash + 1, 2) + u'/' + dbText.left(dash);
}

bool DateDiff(const QDate& from, const QDate& to, int* years, int* months, int* days)
{
    *years = *months = *days = 0;
    if (!from.isValid() || !to.isValid() || from > to)
        return true;

    int y = to.year() - from.year();
    int m = to.month() - from.month();
    int d = to.day() - from.day();
    if (d < 0) {
        // Borrow the month before to's month; a from-day past that month's end counts as its last day.
        const int borrowed = daysInMonthBefore(to);
        d = borrowed - std::min(from.day(), borrowed) + to.day();
        --m;
    }
    if (m < 0) {
        m += 12;
        --y;
    }
    *years = y;
    *months = m;
    *days = d;
    return true;
}

void DateDiffToToday(const QString& dateText, int* years, int* months)
{
    DateDiffToToday(dateText, years, months, QDate::currentDate());
}

void DateDiffToToday(const QString& dateText, int* years, int* months, const QDate& today)
{
    *years = *months = 0;
    const QDate date = parseDate(dateText);
    if (!date.isValid() || date >= today)
        return;
    int days = 0;
    DateDiff(date, today, years, months, &days);
}

bool ContainsChar(QChar c, const QString& text)
{
    return text.contains(c);
}

QString RemoveChar(QChar c, const QString& text)
{
    return QString(text).remove(c);
}

QString EscapeSqlText(const QString& text)
{
    return QString(text).remove(u'|').replace(u'\'', QStringLiteral("''"));
}
