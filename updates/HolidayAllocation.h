#pragma once

#include "platform/db/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class CDatabase;

// The global holiday allocation without its window: which employees on the list get the
// holiday and why the others do not, the audit report's lines, and the writing of every
// booking in one transaction. A run reads with a few statements, whatever their holidays:
// once for a list that covers most of the ids it spans, else per 500 employees; a preview
// writes nothing.

inline const QString kAllocationLeaver = QStringLiteral("Employee is marked as a leaver.");
inline const QString kAllocationBeforeStart = QStringLiteral("Holiday before employee start date.");
inline const QString kAllocationNoYear = QStringLiteral("No holiday year defined.");
inline const QString kAllocationOverlap = QStringLiteral("Dates overlap with existing holidays.");
inline const QString kAllocationYearClosed = QStringLiteral("Holiday year closed.");
inline const QString kAllocationBusy = QStringLiteral(
    "Another user was changing the holidays of these employees while they were being booked. Nothing has been changed; "
    "please run the update again.");
inline const QString kAllocationSpansYears = QStringLiteral(
    "This update may fail to update certain records as the specified range spans across one or more holiday years. Do "
    "you wish to continue?");

// The holiday to book: first and last day as stored dates ("yyyy-mm-dd"), the days taken and
// the narrative.
struct CHolidayAllocationRequest {
    QString start;
    QString end;
    double days = 0.0;
    QString notes;
};

// The year row a real run adds for an employee who has none for the holiday's year.
struct CAllocationYearRow {
    long empId = 0;
    QString profile;
    QString yearNo;
    double entitlement = 0.0;
};

// The holiday a real run books.
struct CAllocationBooking {
    long empId = 0;
    QString profile;
    QString yearNo;
};

struct CHolidayAllocationPlan {
    // The audit report's rows, in list order: "#L#~id|surname|firstname|profile|year|~entitlement|~remaining|\n"
    // and "#L#~id|surname|firstname|reason|\n".
    QStringList updated;
    QStringList notUpdated;
    std::vector<CAllocationYearRow> yearRows;
    std::vector<CAllocationBooking> bookings;
    // Statements run to make the plan.
    int statements = 0;
};

// The plan for the employees of `ids` (in that order) that `accessSql`/`accessParams` (a
// condition on [Employee]'s columns, empty for none) lets the user see; an employee the user
// may not see is not updated, as one who is no longer there. The remaining entitlement
// shown counts the new holiday in. A statement the database refuses leaves the employees it
// was reading not updated, with the driver's text as the reason.
// `progress` is told how many employees of the list have been gone through, after each slice.
CHolidayAllocationPlan PlanHolidayAllocation(CDatabase& db, const CHolidayAllocationRequest& request, const QList<long>& ids,
                                             const QString& accessSql, const QVariantList& accessParams,
                                             const std::function<void(int done)>& progress = {});

// Writes the plan's year rows and bookings in one transaction: all of them or none.
CResult ApplyHolidayAllocation(CDatabase& db, const CHolidayAllocationRequest& request, const CHolidayAllocationPlan& plan);

// Whether a holiday year of any profile, or an employee's own year of a profile whose years
// are the employee's own, begins after the first day and up to the last, or ends from the
// first day to before the last. A refused statement is passed on as CDBException.
bool RangeSpansHolidayYears(CDatabase& db, const QString& start, const QString& end);

// The weekdays from `start` to `end`, both counted (Saturdays and Sundays left out); 0 when
// the end is before the start.
int CountWeekdays(const QDate& start, const QDate& end);
