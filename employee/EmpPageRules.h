#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the employee pages, apart from their widgets so that each can be tested
// on its own. Dates are database texts ("yyyy-mm-dd", optionally with a time) unless a
// QDate is asked for.

// A text without the blanks a fixed-width column pads it with on the right.
QString ChoppedRight(QString text);

// ---- Main page ----------------------------------------------------------------------

// "%d year(s) %d month(s)" as the age and the length of service show it: "1 year 2 months",
// "35 years 1 month", "0 years 0 months".
QString YearsMonthsText(int years, int months);

// What the save makes of a date of birth: a day after today is refused; an employee
// younger than 16 is warned about, with their age in years, months and days.
struct DateOfBirthCheck {
    bool inFuture = false;
    bool underSixteen = false;
    int years = 0;
    int months = 0;
    int days = 0;
};
DateOfBirthCheck CheckDateOfBirth(const QString& dob, const QDate& today);
QString UnderSixteenMessage(int years, int months, int days);

// The sex a chosen title implies: female for "Miss", "Mrs." and "Ms." (exactly, trailing
// blanks ignored), nothing for no title, male for any other.
std::optional<bool> MaleForTitle(const QString& title);

// The known-as name after the forename changed: it follows the forename while it still
// equals the forename it followed.
QString KnownAsAfterForenameChange(const QString& knownAs, const QString& previousForename, const QString& newForename);

// A surname may not begin with "#".
bool IsRefusedSurname(const QString& surname);

// ---- Next of Kin page -----------------------------------------------------------------

// The completion of a typed first address line: the first candidate that begins with the
// typed text without equalling it, both compared in capitals; the typed text itself when
// none does (or when it is empty).
QString CompleteAddressLine(const QString& typed, const QStringList& candidates);

// The second and third lines that Return in a first address line copies: only when the
// edit's own second and third lines are both empty, from the employee's home address when
// the first line equals its first line, else from the other next of kin's when it equals
// theirs (exact comparisons). Nothing to copy otherwise.
struct AddressLines {
    QString line1;
    QString line2;
    QString line3;
};
std::optional<AddressLines> AddressLinesToCopy(const AddressLines& own, const AddressLines& home, const AddressLines& other);

// ---- Bank page ------------------------------------------------------------------------

// The account name a new employee starts with: title, blank, first name, blank, surname,
// without leading blanks.
QString AccountNameFor(const QString& title, const QString& firstName, const QString& surname);

// ---- Leaver page -----------------------------------------------------------------------

// True when a date left lies before the date commenced (an equal date passes; an empty
// date commenced never refuses).
bool IsDateLeftBeforeCommenced(const QString& dateLeft, const QString& dateCommenced);

// The end date a leaver's open job or pay row takes: its own start when that lies after
// the date left, else the date left.
QString ClosingDateForOpenRow(const QString& rowDateFrom, const QString& dateLeft);

// What the leaver's save offers for an open-ended absence: deleting it when it starts
// after the date left, else ending it on that date.
enum class OpenAbsenceOffer { Delete, End };
OpenAbsenceOffer OfferForOpenEndedAbsence(const QString& absenceStart, const QString& dateLeft);

// The days of an absence from its first to its last day inclusive, each day counting the
// employee's weight for its weekday (Sunday first); 0 when the last day is before the first.
double AbsenceDays(const QDate& from, const QDate& to, const double weights[7]);

// ---- Work page -------------------------------------------------------------------------

// True when a date (at midnight) lies more than 30 days of 24 hours before or after `now`.
bool IsThirtyDaysOrMoreAway(const QDate& date, const QDateTime& now);

// True when a user of level `ownLevel` may not give the level `entered` (level 0 may give any).
bool IsSecurityLevelBelowOwn(int entered, int ownLevel);

// What the save makes of the employee reported to.
enum class ReportsToVerdict { Ok, Self, Missing };
ReportsToVerdict CheckReportsTo(long reportsTo, long empId, bool reportsToExists);

// True when the date commenced lies after the fixed-term end date (the same day passes).
// Dates that cannot be read never refuse.
bool IsCommencedAfterFixedTermEnd(const QString& dateCommenced, const QString& endDate);

// True when a history row starting on `rowStart` does not start before the fixed-term end.
bool StartsOnOrAfter(const QString& rowStart, const QString& endDate);

// Whether the page's fixed-term end date differs from the stored one, compared as dates:
// an empty value differs from any date, two empty values do not.
bool IsFixedTermEndChanged(const QString& pageEnd, const QString& storedEnd);

// The "Invalid number of holidays." check: at most one decimal point and two digits after it.
bool IsValidHolidaysText(const QString& text);

// ---- Work 2 page ------------------------------------------------------------------------

// The working-day text of a new employee for a weekday (0 Sunday .. 6 Saturday).
QString DefaultWorkingDay(int weekday);

// ---- Initial job page --------------------------------------------------------------------

// True when the pay lies within the band's limits, both inclusive, to the penny.
bool IsPayWithinBand(double pay, double lower, double upper);
QString PayOutsideBandMessage(double lower, double upper);

// The number a text begins with (a vacancy's specific salary): 0 when it does not begin
// with one.
double LeadingNumber(const QString& text);
