#pragma once

#include <QDate>
#include <QString>

// String ids of the working-day texts held in [WDSunday] to [WDSaturday].
enum : unsigned {
    IDS_WORKDAY_YES = 154,
    IDS_WORKDAY_NO = 155,
    IDS_WORKDAY_THREE_QUARTERS = 156,
    IDS_WORKDAY_HALF = 157,
    IDS_WORKDAY_QUARTER = 158,
};

// The weight of one weekday (0 Sunday .. 6 Saturday) from its working-day text: "Yes" 1,
// "No" 0, "1/2 Day" 0.5, "1/4 Day" 0.25, "3/4 Day" 0.75, compared exactly; an empty text
// or a single blank counts a full day from Monday to Friday and none at the weekend.
// Any other text leaves `current`, the caller's weight, as it was.
double WorkingDayWeight(const QString& text, int weekday, double current);

// The weights of a working week, Sunday first, from the seven working-day texts. Every day
// starts from the Monday-to-Friday week, so a text other than the five above counts as an
// empty one; what the caller's array held before does not matter.
void WorkingWeekWeights(const QString texts[7], double weights[7]);

// Fills one weight for each weekday, Sunday first, from the employee's working-day texts
// (WorkingWeekWeights). An employee without a row reads as empty texts, so gets the
// Monday-to-Friday default. False when the row cannot be read (the failure is shown); the
// weights then follow the empty texts too.
bool GetEmployeeWorkingDays(long empId, double weights[7]);

// The days an employee works from `from` to `to`, both counted, by the employee's weekday
// weights; 0 when either is not a date or `to` is before `from`. The absence and holiday
// dialogs count with this, the daily update of open-ended absences with the same weights.
double CountEmployeeWorkingDays(long empId, const QDate& from, const QDate& to);
