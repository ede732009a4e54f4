#pragma once

#include <QDate>
#include <QString>

#include <array>

// The rules of booking holidays and closing holiday years, apart from the windows that
// apply them.

// Days a holiday from `start` to `end` (both included) takes: each day adds the weight of
// its weekday (Sunday first). A start after the end takes 0.
double CountHolidayDays(const QDate& start, const QDate& end, const std::array<double, 7>& weights);

inline const QString kNoCurrentHolidayYearMessage = QStringLiteral("No current holiday year defined.");
inline const QString kDatesNotInHolidayYearMessage = QStringLiteral("These dates are not valid for this holiday year.");
inline const QString kHolidaySpansYearsMessage = QStringLiteral(
    "The holiday dates entered span over multiple years. Please re-enter the holiday as two seperate holiday records.");
inline const QString kHolidayEntitlementExceededMessage = QStringLiteral("Holiday entitlement has been exceeded.");
inline const QString kInvalidDaysTakenMessage = QStringLiteral("Invalid number of days taken.");

// Whether a holiday from `start` to `end` may be booked against the holiday year `yearNo`
// of `profile`: empty when it may, else the refusal. For a special profile the year is the
// employee's own year that holds the whole holiday; for an ordinary one the profile's year.
QString HolidayYearRefusal(long empId, const QString& profile, const QString& yearNo, const QDate& start, const QDate& end);

// The employee's total entitlement of a year (entitlement plus days brought forward, 0
// without a row) and the days taken in it.
struct HolidayTotals {
    double entitlement = 0.0;
    double taken = 0.0;
    // Taken beyond the entitlement, or below zero.
    bool Exceeded() const { return taken > entitlement || taken < 0.0; }
};
HolidayTotals ReadHolidayTotals(long empId, const QString& profile, const QString& yearNo);

// The days carried out of a closing year: brought forward plus entitlement less taken, at
// most `maximum` when `useMaximum`; a negative balance is carried as it is.
double CarryForwardDays(double broughtForward, double entitlement, double taken, bool useMaximum, double maximum);

// The same day and month one calendar year on; 29 February becomes 28 February.
QDate SameDayNextYear(const QDate& date);
