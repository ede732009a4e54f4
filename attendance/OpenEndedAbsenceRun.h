#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class CDatabase;

// The open-ended absence update without its thread: what one run needs, decided and copied
// on the user-interface thread before the run starts, and what it gives back. A run works
// only on the connection it is given and on these copies, so it can run on a thread of its
// own while the user goes on working.
struct CAbsenceUpdateInput {
    QDate today;
    // TRUE until the criteria dialog or the conflicts window has been opened: the run then
    // extends the open-ended absences to today.
    bool updateAbsences = true;
    // The days the conflict searches look ahead ([AbsenceHolidayWarning], [AbsenceCourseWarning]).
    int holidayWarningDays = 0;
    int courseWarningDays = 0;
};

struct CAbsenceUpdateResult {
    int count = 0;         // the open-ended absences counted
    int rowsDone = 0;      // the rows walked
    QStringList conflicts; // "H" or "C" + empid + "," + start date, in the order found
    int extended = 0;      // absences whose end moved to today
    // The run brought every open-ended absence up to today and recorded today in
    // [AbsencesUpdated]; false for a run that only collected conflicts or that failed.
    bool datesRecorded = false;
    QString error; // the driver's text when the run could not finish
};

// Whether a start-up run goes ahead: always when it only collects conflicts; while it
// updates, when [AbsencesUpdated] (stored text, "yyyy-mm-dd" first) is empty or a date
// before today. A value that is not a date stops it.
bool AbsenceUpdateMayRun(bool updateAbsences, const QString& absencesUpdated, const QDate& today);

// The progress of a run: (-1, count) before the first row, (n, 0) after row n, (-2, 0)
// after the last. Nothing is reported when there is no open-ended absence.
using AbsenceUpdateProgress = std::function<void(qintptr wParam, qintptr lParam)>;

// One run on `db`: counts the open-ended absences, walks them by employee, collects each
// one's first holiday and first course that is under way today or starts within the
// warning days, and, while updating, moves [dateto] of each absence that has begun to
// today with its [noofdays] recounted by the employee's weekday weights. The changes are
// written in one transaction; only when it commits is [AbsencesUpdated] set to today, by
// itself, so a failed run is tried again at the next start. Never shows anything.
CAbsenceUpdateResult RunOpenEndedAbsenceUpdate(CDatabase& db, const CAbsenceUpdateInput& input,
                                               const AbsenceUpdateProgress& progress = {});
