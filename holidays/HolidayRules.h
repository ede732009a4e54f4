#pragma once

#include <utility>

#include <QDate>
#include <QString>

#include <array>
#include <functional>

class CDatabase;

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

// The one rule of the years that keep an employee's date (the "Birthday" and "Start Date"
// profiles, the date of birth or commencement their `anchor`): the day the date falls on in
// `year`, the same day and month, 28 February for 29 February in a common year. Invalid
// without a date.
QDate DayInYear(const QDate& date, int year);
// Whether `start` is the day `anchor` falls on in the start's year (DayInYear): what a save
// of such a year asks of its start.
bool FallsOnAnniversary(const QDate& start, const QDate& anchor);
// Such a year starting in `year`: from the day the anchor falls on to the day before it falls
// on the year after (29 February 2024 to 27 February 2025; 28 February 2027 to 28 February
// 2028 for a date on 29 February). Invalid dates without an anchor.
std::pair<QDate, QDate> AnniversaryYear(const QDate& anchor, int year);

// The year of a special profile that follows a closed one. With the employee's `anchor` (a
// "Birthday" or "Start Date" year): the anchor's year after the closed start's, the year its
// save accepts whatever the leap days. Without one (an "Any Date" year): its start and end
// each on the same day and month one year on (January to June is followed by the next January
// to June); a start on 29 February moves to 1 March, an end to 28 February.
std::pair<QDate, QDate> NextHolidayYear(const QDate& closedStart, const QDate& closedEnd, const QDate& anchor = {});

// ---- Closing one employee's holiday year ----------------------------------------------

struct HolidayYearClose {
    long empId = 0;
    QString profile;
    QString yearNo;
    QString start; // the year's dates, yyyy-mm-dd
    QString end;
    double broughtForward = 0.0; // as the dialog holds them
    double entitlement = 0.0;
    bool useMaximum = false;
    double maximum = 0.0;
    double yearlyDays = 0.0; // the entitlement of a next year created here
    // The date a "Birthday" or "Start Date" year keeps (the date of birth or commencement the
    // employee window holds): the next year is worked out from it. Invalid for other profiles.
    QDate anchor = {};
};

inline const QString kUpdateNextYearQuestion = QStringLiteral("Do you wish to update the next holiday year record?");
inline const QString kCreateNextYearQuestion =
    QStringLiteral("Do you wish to create a new holiday year for this employee based on this profile?");
inline const QString kNoNextYearMessage = QStringLiteral(
    "No new holiday year has been defined for this profile. The new holiday year for this employee will not be set up.");

// The days left in the year being closed, carried into the next.
double GetCarryForwardDays(const HolidayYearClose& close);

// What closing a year does to the employee's next year of the profile, as the user chose it:
// nothing, its brought forward replaced by the days carried, or a new open year added.
struct CarryOverChoice {
    enum class Kind { None, UpdateNext, CreateNext };
    Kind kind = Kind::None;
    QString nextYear;
    QString nextStart; // yyyy-mm-dd, for a year added
    QString nextEnd;
};

// Asks what the close does to the next year, with no transaction open: whether to update the
// next year the employee holds, or to create one (for a special profile `askYearName` gives
// the new year's name, false: cancelled). Reads on the first shared connection; a database
// error is thrown.
CarryOverChoice AskCarryOver(const HolidayYearClose& close, const std::function<bool(QString& name)>& askYearName);
// Writes the choice inside the caller's transaction on the first shared connection: the days
// carried are counted there on the stored holidays, the next year's brought forward replaced
// or a new open year added with the yearly days. A database error is thrown.
void ApplyCarryOver(const HolidayYearClose& close, const CarryOverChoice& choice);
// After the carry-over and every other row of the save are written, inside its transaction on
// `db`: the profile's next year a choice names is held until it commits (HoldProfileYear). The
// refusal when it is gone, empty otherwise. A database error is thrown.
QString HoldCarryOverYear(CDatabase& db, const HolidayYearClose& close, const CarryOverChoice& choice);

// Closes the employee's year and carries its days over: the questions first, then one
// transaction; a failure rolls both back and shows the driver's text (false).
bool CloseHolidayYear(const HolidayYearClose& close, const std::function<bool(QString& name)>& askYearName);
