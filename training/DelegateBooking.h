#pragma once

#include "platform/db/Result.h"

#include <QString>

#include <functional>

class CDatabase;
class QWidget;

// Booking an employee onto a diaried course and removing a delegate again. The checks that
// ask the user run first, with no transaction open; the write then runs in one transaction
// that checks again, inside it, what the questions relied on.

inline const QString kBookingCancelledCourseMessage = QStringLiteral("Cannot add new delegate to a cancelled course.");
inline const QString kBookingAlreadyBookedMessage = QStringLiteral("The employee has already been booked onto this course.");
inline const QString kBookingOtherDateQuestion =
    QStringLiteral("This employee has already been booked on this course on a different date. Do you wish to continue?");
inline const QString kBookingOpenEndedAbsenceNotice =
    QStringLiteral("The employee has an open ended absence starting less than %1 days before the end of the course.");
inline const QString kBookingOverMaximumQuestion =
    QStringLiteral("This delegate place will be over the maximum places set for this course.  Continue anyway?");
// The place is rolled back with its actions, so the user is told it was not booked.
inline const QString kBookingActionsFailedMessage =
    QStringLiteral("Standard action creation failed.  The delegate place has not been saved.  Please verify the standard "
                   "delegate actions of this course and book it again.");
inline const QString kBookingCourseGoneMessage =
    QStringLiteral("This course is no longer available. It may have been deleted by you or another user.");
inline const QString kDelegateGoneMessage =
    QStringLiteral("This employee is no longer available. It may have been deleted by you or another user.");
inline const QString kDelegatePlaceWindowOpenMessage =
    QStringLiteral("There is a Place Maintenance tab folder displaying the details for this place.  The system cannot delete "
                   "the place while this is open.");
inline const QString kDelegateRemoveQuestion =
    QStringLiteral("Do you want to permanently remove this employee as a delegate from the course?");

// The course a booking is made on, as its window holds it.
struct CBookingCourse {
    long courseId = 0;
    QString courseCode;
    QString startDate; // "yyyy-mm-dd"
    QString endDate;
    QString status;
    int maximumPlaces = 0; // as the window shows it, an unsaved edit included; 0: no limit
};

// What the employee's other records say about the course's dates.
struct CDateClashes {
    bool courses = false;
    bool holidays = false;
    bool absences = false;
    bool Any() const { return courses || holidays || absences; }
};

// The employee's places on courses, holidays and absences with a day from start to end, of
// the kinds whose tab the signed-on user's profile shows.
CDateClashes FindDateClashes(long empId, const QString& start, const QString& end);
// The question that names what clashes, with " Do you wish to continue adding this record?"
// at its end; empty when nothing does.
QString DateClashQuestion(const CDateClashes& clashes);

// Whether the employee holds a place of any status on the course.
bool IsDelegateBooked(CDatabase& db, long courseId, long empId);
// Whether the employee holds a place of any status on another course of that code.
bool HasOtherDateBooking(CDatabase& db, long empId, const QString& courseCode, long courseId);
// Every place of the course, whatever its status.
int CountCoursePlaces(CDatabase& db, long courseId);

// The two checks the employee's training page shares: true when the user declined and the
// booking stops.
bool CheckOtherDateBooking(long empId, const QString& courseCode, long courseId);
bool CheckDateClashes(long empId, const QString& startDate, const QString& endDate);

// The outcome of writing a place.
struct CBookingResult {
    enum class Outcome {
        Booked,
        CourseGone,
        CourseCancelled,
        EmployeeNotAvailable,
        AlreadyBooked,
        OverMaximum,
        RecordExists,
        ActionsFailed,
        Failed
    };
    Outcome outcome = Outcome::Failed;
    QString status; // the new place's status, once booked
    QString text;   // the message to show when not booked
    bool IsBooked() const { return outcome == Outcome::Booked; }
};

// Writes the employee's place on the course, with the course's own status, and its standard
// delegate actions, in one transaction. Inside it, with the course locked, the course must
// still exist and not be cancelled, the employee must exist and be one the signed-on user may
// see, and the employee must not hold a place on it yet. Unless the user has agreed to exceed
// it, the course's stored maximum (0: none) is counted against there too: a place over it is
// refused as OverMaximum, so that the question can be asked with no transaction open and the
// write tried again. Nothing is kept unless all of it is written.
CBookingResult WriteDelegatePlace(CDatabase& db, long courseId, long empId, bool overMaximumAgreed = false);

// WriteDelegatePlace as a window calls it: a place over the stored maximum, which the window's
// own count did not foresee, asks kBookingOverMaximumQuestion with `buttons` (no transaction
// open) and is written when the answer is `agree`. Declined, the result stays OverMaximum.
CBookingResult WriteDelegatePlaceAsking(CDatabase& db, long courseId, long empId, bool overMaximumAgreed, unsigned buttons,
                                        int agree);

// Gives the employee chosen for a booking; false when the user chose none.
using EmployeePicker = std::function<bool(long* empId)>;
// The one-choice "Employee Lookup", which lists only employees the user may see.
EmployeePicker EmployeeLookupPicker(QWidget* parent);

// The booking as a user makes it from the course's Delegates page: the refusals and
// questions in their order, then the write. Returns the booked employee's id, or 0 when
// nothing was written. The employee's open window reloads its bookings after a write.
long BookDelegate(const CBookingCourse& course, const EmployeePicker& pickEmployee);

// Deletes the place, its costs and its actions in one transaction. A place that is no
// longer there fails with kDelegateGoneMessage.
CResult DeleteDelegatePlace(CDatabase& db, long courseId, long empId);

// Removing a delegate as a user does it.
enum class ERemoveDelegate { Removed, Gone, WindowOpen, Declined, Failed };
// Refused while the place's window is open; asks, then deletes (the failure's text is shown).
ERemoveDelegate RemoveDelegate(long courseId, long empId);

// The employee's open window reloads its course bookings.
void RefreshEmployeeBookings(long empId);
