/*
 * Settles the employee pages' checks and derived values in functions that keep no state: the
 * present day or moment, stored values and lookup results all come in as arguments, and the answer
 * goes back for the caller to act on. Dates given as text mostly pass through ParseDate, and its
 * result is tested with isValid before it is compared, so an unreadable date takes a chosen
 * branch. IsDateLeftBeforeCommenced differs: it orders the stored texts themselves.
 */
#include "EmpPageRules.h"

#include "framework/DateText.h"
#include "framework/Validation.h"
#include "platform/db/SqlDialect.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

QDate ParseDate(const QString& text)
{
    return DbDate::DayOf(text.trimmed());
}

} // namespace

QString ChoppedRight(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

QString YearsMonthsText(int years, int months)
{
    QString text = QStringLiteral("%1 year").arg(years);
    if (years != 1)
        text += u's';
    text += months == 1 ? QStringLiteral(" %1 month").arg(months) : QStringLiteral(" %1 months").arg(months);
    return text;
}

DateOfBirthCheck CheckDateOfBirth(const QString& dob, const QDate& today)
{
    // An unreadable date of birth returns this untouched result, so neither flag is raised. A
    // future date also leaves the age at zero, so inFuture has to be looked at before the years.
    DateOfBirthCheck check;
    const QDate born = ParseDate(dob);
    if (!born.isValid())
        return check;
    // Born at midnight: today itself is before the present moment.
    if (born > today) {
        check.inFuture = true;
        return check;
    }
    DateDiff(born, today, &check.years, &check.months, &check.days);
    check.underSixteen = check.years < 16;
    return check;
}

QString UnderSixteenMessage(int years, int months, int days)
{
    return QStringLiteral("Employee is not 16 years of age. Employee is %1 Year(s), %2 Month(s) and %3 Day(s) old.")
        .arg(years)
        .arg(months)
        .arg(days);
}

std::optional<bool> MaleForTitle(const QString& title)
{
    const QString t = ChoppedRight(title);
    if (t.isEmpty())
        return std::nullopt;
    return !(t == u"Miss" || t == u"Mrs." || t == u"Ms.");
}

QString KnownAsAfterForenameChange(const QString& knownAs, const QString& previousForename, const QString& newForename)
{
    // A known-as name typed by hand stays: "Bob" beside "Robert" survives a change to "Rupert".
    // While both are empty they are equal, so the first forename entered fills the known-as name
    // too.
    return knownAs == previousForename ? newForename : knownAs;
}

bool IsRefusedSurname(const QString& surname)
{
    return surname.startsWith(u'#');
}

QString CompleteAddressLine(const QString& typed, const QStringList& candidates)
{
    if (typed.isEmpty())
        return typed;
    const QString typedUpper = typed.toUpper();
    for (const QString& candidate : candidates) {
        const QString upper = candidate.toUpper();
        // A candidate differing only in capitals is passed over, so a fully typed line is left
        // alone, yet a longer candidate further down can still complete it.
        if (upper.startsWith(typedUpper) && upper != typedUpper)
            return candidate;
    }
    return typed;
}

std::optional<AddressLines> AddressLinesToCopy(const AddressLines& own, const AddressLines& home, const AddressLines& other)
{
    if (!own.line2.isEmpty() || !own.line3.isEmpty())
        return std::nullopt;
    // The home address is tried first, so it wins when both addresses share the first line.
    if (own.line1 == home.line1)
        return home;
    if (own.line1 == other.line1)
        return other;
    return std::nullopt;
}

QString AccountNameFor(const QString& title, const QString& firstName, const QString& surname)
{
    QString name = title + u' ' + firstName + u' ' + surname;
    qsizetype lead = 0;
    while (lead < name.size() && name[lead] == u' ')
        ++lead;
    return name.mid(lead);
}

bool IsDateLeftBeforeCommenced(const QString& dateLeft, const QString& dateCommenced)
{
    if (dateCommenced.trimmed().isEmpty())
        return false;
    // Year-first texts order as their dates do once both are in the stored form.
    return DbDate::ToStored(dateLeft) < DbDate::ToStored(dateCommenced);
}

QString ClosingDateForOpenRow(const QString& rowDateFrom, const QString& dateLeft)
{
    const QDate from = ParseDate(rowDateFrom);
    const QDate left = ParseDate(dateLeft);
    // Taking the later day keeps a row from ending before it starts: a row from 2024-05-10 with a
    // leaving date of 2024-05-01 ends on 2024-05-10. If either date is unreadable, the leaving
    // date is used.
    return from.isValid() && left.isValid() && from > left ? rowDateFrom : dateLeft;
}

OpenAbsenceOffer OfferForOpenEndedAbsence(const QString& absenceStart, const QString& dateLeft)
{
    const QDate start = ParseDate(absenceStart);
    const QDate left = ParseDate(dateLeft);
    // Deletion needs two readable dates; an unreadable one, or a start on the leaving day itself,
    // gives End.
    return start.isValid() && left.isValid() && start > left ? OpenAbsenceOffer::Delete : OpenAbsenceOffer::End;
}

double AbsenceDays(const QDate& from, const QDate& to, const double weights[7])
{
    double days = 0;
    if (!from.isValid() || !to.isValid())
        return days;
    // The remainder turns Qt's Sunday 7 into index 0. Friday to Monday adds weights 5, 6, 0 and 1,
    // which is 2 days for someone weighted 1 on weekdays and 0 at weekends.
    for (QDate d = from; d <= to; d = d.addDays(1))
        days += weights[d.dayOfWeek() % 7]; // Qt counts Monday 1 .. Sunday 7
    return days;
}

bool IsThirtyDaysOrMoreAway(const QDate& date, const QDateTime& now)
{
    const qint64 seconds = now.secsTo(QDateTime(date, QTime(0, 0)));
    // Exactly 30 days does not count, and the time of day matters: at noon on the 31st, the 1st of
    // that month is 30.5 days back and counts.
    return std::llabs(seconds) > qint64(30) * 24 * 60 * 60;
}

bool IsSecurityLevelBelowOwn(int entered, int ownLevel)
{
    return ownLevel != 0 && entered < ownLevel;
}

ReportsToVerdict CheckReportsTo(long reportsTo, long empId, bool reportsToExists)
{
    // Zero stands for nobody and is tested first, so it passes even when empId is 0 too.
    if (reportsTo == 0)
        return ReportsToVerdict::Ok;
    if (reportsTo == empId)
        return ReportsToVerdict::Self;
    return reportsToExists ? ReportsToVerdict::Ok : ReportsToVerdict::Missing;
}

bool IsCommencedAfterFixedTermEnd(const QString& dateCommenced, const QString& endDate)
{
    const QDate start = ParseDate(dateCommenced);
    const QDate end = ParseDate(endDate);
    return start.isValid() && end.isValid() && start > end;
}

bool StartsOnOrAfter(const QString& rowStart, const QString& endDate)
{
    const QDate start = ParseDate(rowStart);
    const QDate end = ParseDate(endDate);
    // The same day counts here, unlike in IsCommencedAfterFixedTermEnd.
    return start.isValid() && end.isValid() && start >= end;
}

bool IsFixedTermEndChanged(const QString& pageEnd, const QString& storedEnd)
{
    const QDate page = ParseDate(pageEnd);
    const QDate stored = ParseDate(storedEnd);
    // With a date unreadable on either side, only one readable date against none is a change.
    if (!page.isValid() || !stored.isValid())
        return page.isValid() != stored.isValid();
    return page != stored;
}

bool IsValidHolidaysText(const QString& text)
{
    return HasAtMostTwoDecimals(text);
}

QString DefaultWorkingDay(int weekday)
{
    return weekday == 0 || weekday == 6 ? QStringLiteral("No") : QStringLiteral("Yes");
}

bool IsPayWithinBand(double pay, double lower, double upper)
{
    // Rounding to whole pence keeps binary fractions from deciding at a limit: with an upper limit
    // of 20.00, 20.004 becomes 2000 and passes, 20.006 becomes 2001 and fails.
    const qint64 pence = std::llround(pay * 100);
    return pence >= std::llround(lower * 100) && pence <= std::llround(upper * 100);
}

QString PayOutsideBandMessage(double lower, double upper)
{
    return QStringLiteral("The Pay does not fall within the Salary Band limits of %1 and %2.")
        .arg(lower, 0, 'f', 2)
        .arg(upper, 0, 'f', 2);
}

double LeadingNumber(const QString& text)
{
    // Matching stops at the first character that does not fit, so "25000.50 pa" gives 25000.5 and
    // "25,000" gives 25.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}
