/*
 * Books employees on courses and removes them again, asking the user first and writing afterwards.
 * BookDelegate runs the whole dialogue: it picks the employee, warns of duplicates, clashing dates
 * and a full course, and then hands over to WriteDelegatePlace through WriteDelegatePlaceAsking.
 * The early checks only decide which questions to ask; WriteDelegatePlace repeats the binding ones
 * inside its transaction, where the course is locked, and reports an outcome without showing
 * anything. RemoveDelegate follows the same pattern, with DeleteDelegatePlace as its silent
 * writer. Both end by refreshing the employee's window if one is open.
 */
#include "DelegateBooking.h"

#include "CourseMaintenance.h"
#include "CourseSets.h"
#include "DelegatePlaceSets.h"
#include "DelegatePlaceWindow.h"
#include "TrainingLogging.h"

#include "employee/AbsenceSet.h"
#include "employee/EmpDoc.h"
#include "employee/EmpSelectSheet.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/RecordExchange.h"
#include "framework/RecordGuard.h"
#include "lookups/SystemParameters.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"

#include <QDate>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

CDatabase& BookingDb()
{
    return *CAppDatabase::Get(false);
}

// The statements passed in select a column that they also compare with a value, so a row found
// never gives null and null can only mean no row.
bool BookingHasRow(CDatabase& db, const QString& sql, const QVariantList& values)
{
    try {
        return !db.ScalarQuery(sql, values).isNull();
    } catch (const CDBException& e) {
        // As a set that could not be opened: shown, and read as no row.
        qCWarning(lcTraining).noquote() << "Reading delegate places failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
}

// Text that gives no date must be caught by the caller, which tests isValid before comparing.
QDate BookingDay(const QString& text)
{
    return DbDate::DayOf(DbDate::ToStored(text.trimmed()));
}

} // namespace

CDateClashes FindDateClashes(long empId, const QString& start, const QString& end)
{
    // Only advice: a profile that hides a kind's tab is told nothing of its bookings.
    CDateClashes clashes;
    // The permission is tested first, so for a hidden kind no query runs at all and its flag stays
    // false.
    clashes.courses =
        SignedOnSeesBookings(BookingKind::Training) && CDelegatePlaceSet::FindCourseOverlap(empId, start, end, QString());
    clashes.holidays =
        SignedOnSeesBookings(BookingKind::Holiday) && FindBookingOverlap(BookingKind::Holiday, empId, start, end, QString());
    clashes.absences =
        SignedOnSeesBookings(BookingKind::Absence) && FindBookingOverlap(BookingKind::Absence, empId, start, end, QString());
    return clashes;
}

QString DateClashQuestion(const CDateClashes& clashes)
{
    // The number of kinds chooses the grammar: one kind gives a singular sentence, two or more a
    // plural one, and none gives an empty text, which CheckDateClashes takes as nothing to ask.
    const int kinds = int(clashes.courses) + int(clashes.holidays) + int(clashes.absences);
    if (kinds == 0)
        return QString();
    QString text;
    if (kinds == 1) {
        text = u"There is already a"_s;
        // The piece for an absence starts with "n" to complete the article: "There is already a"
        // and "n absence " join to "There is already an absence ".
        text += clashes.courses ? u" training course "_s : clashes.holidays ? u" holiday "_s : u"n absence "_s;
        text += u"within this date range for this employee."_s;
    } else {
        text = u"There are already "_s;
        if (clashes.courses) {
            // With all three kinds the text names training and holiday records only.
            text += u"training and "_s;
            text += clashes.holidays ? u"holiday "_s : u"absence "_s;
            text += u"records within this date range for this employee."_s;
        } else {
            // With two or more kinds and no course among them, only holiday and absence together
            // are left.
            text += u"holiday and absence records with this date range."_s;
        }
    }
    return text + u" Do you wish to continue adding this record?"_s;
}

bool IsDelegateBooked(CDatabase& db, long courseId, long empId)
{
    return BookingHasRow(db, u"SELECT [EmployeeID] FROM [DelegatePlace] WHERE [EmployeeID] = ? AND [DiariedCourseID] = ?"_s,
                         {qlonglong(empId), qlonglong(courseId)});
}

bool HasOtherDateBooking(CDatabase& db, long empId, const QString& courseCode, long courseId)
{
    // The course being booked is left out by its id, so only other runs with the same course code
    // count.
    return BookingHasRow(
        db,
        u"SELECT [DelegatePlace].[EmployeeID] FROM [DelegatePlace], [DiariedCourse] WHERE "
        "[DelegatePlace].[DiariedCourseID] = [DiariedCourse].[DiariedCourseID] AND [DelegatePlace].[EmployeeID] = ? "
        "AND [DiariedCourse].[CourseCode] = ? AND [DiariedCourse].[DiariedCourseID] <> ?"_s,
        {qlonglong(empId), courseCode, qlonglong(courseId)});
}

int CountCoursePlaces(CDatabase& db, long courseId)
{
    try {
        return db.ScalarQuery(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [DiariedCourseID] = ?"_s, {qlonglong(courseId)})
            .toInt();
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Counting the places of a course failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        // After a failure has been shown, the count reads as 0 and the caller asks no question
        // about the maximum. The count taken again in WriteDelegatePlace then decides.
        return 0;
    }
}

// True means stop: the employee has a place on another run of this course and the user did not
// agree to go on. False covers both no such place and a Yes.
bool CheckOtherDateBooking(long empId, const QString& courseCode, long courseId)
{
    if (!HasOtherDateBooking(BookingDb(), empId, courseCode, courseId))
        return false;
    return AfxMessageBox(kBookingOtherDateQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES;
}

bool CheckDateClashes(long empId, const QString& startDate, const QString& endDate)
{
    const QString question = DateClashQuestion(FindDateClashes(empId, startDate, endDate));
    if (question.isEmpty())
        return false;
    // True means stop, as in CheckOtherDateBooking. The second button, No, is the default, so
    // pressing Enter without reading does not accept a clash.
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES;
}

// Shows no message itself, so no transaction stays open while a box waits for the user. The caller
// shows result.text, and the outcome tells it which case it has. The refusals come before the
// insert, so they leave nothing to undo.
CBookingResult WriteDelegatePlace(CDatabase& db, long courseId, long empId, bool overMaximumAgreed)
{
    CBookingResult result;
    CTransaction transaction(db);
    if (!transaction.IsActive()) {
        result.text = transaction.Started().Text();
        return result;
    }
    try {
        // What the questions relied on is read again inside the transaction that writes.
        // Locking the course first makes two bookings of one course wait for each other,
        // so that each counts the places the other wrote.
        if (const CResult locked = LockCourseFor(db, courseId, kCourseBookPlace, &result.status); !locked) {
            // The two refusals are told apart by comparing the message text, so this depends on
            // LockCourseFor returning exactly kCourseMissingMessage for a course that is gone.
            const bool gone = locked.Text() == kCourseMissingMessage;
            result.outcome = gone ? CBookingResult::Outcome::CourseGone : CBookingResult::Outcome::CourseCancelled;
            result.text = gone ? kBookingCourseGoneMessage : kBookingCancelledCourseMessage;
            return result;
        }
        // Read after the lock, so a maximum changed since the window was opened counts here. A
        // null value becomes 0, which means no limit.
        const int maximumPlaces =
            db.ScalarQuery(u"SELECT [MaximumPlaces] FROM [DiariedCourse] WHERE [DiariedCourseID] = ?"_s, {qlonglong(courseId)})
                .toInt();
        // The employee is held too: his delete meanwhile either went first (refused here) or
        // waits for this booking and takes its place with him.
        if (!EmployeeGuard(empId).Apply(db).isEmpty()) {
            result.outcome = CBookingResult::Outcome::EmployeeNotAvailable;
            result.text = kDelegateGoneMessage;
            return result;
        }
        QString employeeSql = u"SELECT [empid] FROM [Employee] WHERE [empid] = ?"_s;
        QVariantList employeeValues{qlonglong(empId)};
        const CAccessFilter access = Session().AccessFilter();
        if (!access.sql.isEmpty()) {
            // The user's access filter is added as a further condition. Its parameters go behind
            // the employee's id, because the placeholders are filled in order.
            employeeSql += u" AND "_s + access.sql;
            employeeValues += access.params;
        }
        // An employee who no longer exists and one outside the user's access get the same answer.
        if (db.ScalarQuery(employeeSql, employeeValues).isNull()) {
            result.outcome = CBookingResult::Outcome::EmployeeNotAvailable;
            result.text = kDelegateGoneMessage;
            return result;
        }
        // Asked directly and not through IsDelegateBooked: that one would show a message box on a
        // failure, while here the exception goes to the catch below and the transaction can end
        // first.
        if (!db.ScalarQuery(u"SELECT [EmployeeID] FROM [DelegatePlace] WHERE [EmployeeID] = ? AND [DiariedCourseID] = ?"_s,
                            {qlonglong(empId), qlonglong(courseId)})
                 .isNull()) {
            result.outcome = CBookingResult::Outcome::AlreadyBooked;
            result.text = kBookingAlreadyBookedMessage;
            return result;
        }
        // With a maximum of 10, nine places give 9 + 1 = 10 and the booking goes on; ten places
        // give 11 and it is refused. A maximum of 0 sets no limit, and an agreement already given
        // skips the count.
        if (maximumPlaces != 0 && !overMaximumAgreed
            && db.ScalarQuery(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [DiariedCourseID] = ?"_s, {qlonglong(courseId)})
                        .toInt()
                    + 1
                > maximumPlaces) {
            result.outcome = CBookingResult::Outcome::OverMaximum;
            result.text = kBookingOverMaximumQuestion;
            return result;
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Checking a booking failed:" << e.m_strError;
        result.text = e.m_strError;
        return result;
    }
    // Starts as true, so a failure before the place is written is not mistaken for one in its
    // actions.
    bool placeNotWritten = true;
    bool written = false;
    CResult failure;
    try {
        CDelegatePlaceSet place(&db);
        place.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
        place.AddNew();
        // The members are set after AddNew and before the write. The status is the one
        // LockCourseFor filled in, so the place starts with the status read under the lock.
        place.m_DiariedCourseID = courseId;
        place.m_EmployeeID = empId;
        place.m_Status = result.status;
        written = place.CreateStandardActions(placeNotWritten, &failure);
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Opening the delegate places failed:" << e.m_strError;
        result.text = e.m_strError;
        return result;
    }
    if (!written) {
        // A place without all of its actions is not kept: the user books it again.
        transaction.Rollback();
        // Three failures are told apart: the place was written but its actions were not, the place
        // already existed under its key, and anything else, which passes on the database's text
        // without setting an outcome.
        if (!placeNotWritten) {
            result.outcome = CBookingResult::Outcome::ActionsFailed;
            result.text = kBookingActionsFailedMessage;
        } else if (failure.IsDuplicateKey()) {
            result.outcome = CBookingResult::Outcome::RecordExists;
            result.text = kRecordExistsMessage;
        } else {
            // A lock held too long or any other failure is reported in the database's words.
            result.text = failure.Text();
        }
        return result;
    }
    // The outcome becomes Booked only after the commit has succeeded; if it fails, the caller gets
    // the commit's own text.
    const CResult committed = transaction.Commit();
    if (!committed) {
        result.text = committed.Text();
        return result;
    }
    result.outcome = CBookingResult::Outcome::Booked;
    return result;
}

CBookingResult WriteDelegatePlaceAsking(CDatabase& db, long courseId, long empId, bool overMaximumAgreed, unsigned buttons,
                                        int agree)
{
    CBookingResult result = WriteDelegatePlace(db, courseId, empId, overMaximumAgreed);
    // Any other outcome is final and goes straight back.
    if (result.outcome != CBookingResult::Outcome::OverMaximum)
        return result;
    // Another user took the last place, or lowered the maximum, since the window counted:
    // asked now, with the write's transaction ended, and written again only when agreed.
    if (AfxMessageBox(kBookingOverMaximumQuestion, buttons) != agree)
        return result;
    // The agreement is passed as true, so the count is skipped and the user cannot be asked a
    // second time. The other checks run again and may still refuse.
    return WriteDelegatePlace(db, courseId, empId, true);
}

EmployeePicker EmployeeLookupPicker(QWidget* parent)
{
    // The picker keeps only the pointer to the parent, so the parent must still exist when the
    // picker is called.
    return [parent](long* empId) {
        CEmpSelectSheet lookup(u"Employee Lookup"_s, parent, 0);
        lookup.m_bModalLookup = true;
        // When the lookup is cancelled, the caller's id is left untouched.
        if (lookup.DoModal() != IDOK)
            return false;
        bool ok = false;
        *empId = lookup.m_strChosenEmployee.trimmed().toLong(&ok);
        // A choice that is empty or not a number also counts as nothing picked.
        return ok;
    };
}

// Returns the id of the employee booked, or 0 when any step was declined, refused or failed. The
// questions come in a fixed order and the first No ends the booking before anything is written.
long BookDelegate(const CBookingCourse& course, const EmployeePicker& pickEmployee)
{
    // This tests the status the caller passed in, which saves the user from picking an employee in
    // vain; the write checks the stored course again.
    if (course.status == kCourseCancelled) {
        AfxMessageBox(kBookingCancelledCourseMessage, MB_OK);
        return 0;
    }
    long empId = 0;
    if (!pickEmployee || !pickEmployee(&empId))
        return 0;
    CDatabase& db = BookingDb();
    if (IsDelegateBooked(db, course.courseId, empId)) {
        AfxMessageBox(kBookingAlreadyBookedMessage, MB_OK);
        return 0;
    }
    if (CheckOtherDateBooking(empId, course.courseCode, course.courseId))
        return 0;
    if (CheckDateClashes(empId, course.startDate, course.endDate))
        return 0;
    // A notice only. The course must start after today and within the warning's days.
    const int warningDays = GetSystemParameters().m_AbsenceCourseWarning;
    const QDate start = BookingDay(course.startDate);
    // A course starting today gives no notice, and a start that is no valid date skips the check.
    // The booking goes on after the message either way.
    if (start.isValid() && start > QDate::currentDate() && CAbsenceSet::CheckOpenEndedClash(empId, course.startDate, warningDays))
        AfxMessageBox(kBookingOpenEndedAbsenceNotice.arg(warningDays), MB_OK);
    bool overMaximumAgreed = false;
    // With a maximum of 12 and 12 places taken, 12 + 1 is over and the user is asked. OK is
    // remembered and passed on, so the write does not refuse for the same reason.
    if (course.maximumPlaces != 0 && CountCoursePlaces(db, course.courseId) + 1 > course.maximumPlaces) {
        if (AfxMessageBox(kBookingOverMaximumQuestion, MB_OKCANCEL) != IDOK)
            return 0;
        overMaximumAgreed = true;
    }
    const CBookingResult result = WriteDelegatePlaceAsking(db, course.courseId, empId, overMaximumAgreed, MB_OKCANCEL, IDOK);
    // OverMaximum is left out because the user has just declined that very question; a message
    // would only repeat it.
    if (!result.IsBooked() && result.outcome != CBookingResult::Outcome::OverMaximum)
        AfxMessageBox(result.text, MB_ICONEXCLAMATION);
    // Done after a refusal too, as the employee's places may have been changed by another user in
    // the meantime.
    RefreshEmployeeBookings(empId);
    return result.IsBooked() ? empId : 0;
}

CResult DeleteDelegatePlace(CDatabase& db, long courseId, long empId)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        const QVariantList ids{qlonglong(courseId), qlonglong(empId)};
        // The place itself is deleted first because its row count tells whether there was one.
        // With 0 rows the function returns before touching costs or actions.
        if (db.ExecuteSQL(u"DELETE FROM [DelegatePlace] WHERE [DiariedCourseID] = ? AND [EmployeeID] = ?"_s, ids) == 0)
            return CResult::Failure(kDelegateGoneMessage);
        // Costs and actions carry the same pair of course and employee. They go in the same
        // transaction as the place, so none are left behind without it.
        db.ExecuteSQL(u"DELETE FROM [DelegatePlace_Cost] WHERE [DiariedCourseID] = ? AND [EmployeeID] = ?"_s, ids);
        db.ExecuteSQL(u"DELETE FROM [DelegatePlace_DelegateAction] WHERE [DiariedCourseID] = ? AND [EmployeeID] = ?"_s, ids);
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Removing a delegate failed:" << e.m_strError;
        return CResult::From(e);
    }
    return transaction.Commit();
}

ERemoveDelegate RemoveDelegate(long courseId, long empId)
{
    CDatabase& db = BookingDb();
    // Gone is returned without a message about it, leaving the caller to decide how to react.
    if (!IsDelegateBooked(db, courseId, empId))
        return ERemoveDelegate::Gone;
    // A place open in its own window is not removed, since that window would go on showing a place
    // that no longer exists. This comes before the question, so the user is not asked for nothing.
    if (CPlaceView::IsOpen(courseId, empId)) {
        AfxMessageBox(kDelegatePlaceWindowOpenMessage, MB_OK);
        return ERemoveDelegate::WindowOpen;
    }
    if (AfxMessageBox(kDelegateRemoveQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return ERemoveDelegate::Declined;
    const CResult removed = DeleteDelegatePlace(db, courseId, empId);
    if (!removed) {
        AfxMessageBox(removed.Text(), MB_ICONEXCLAMATION);
        return ERemoveDelegate::Failed;
    }
    RefreshEmployeeBookings(empId);
    return ERemoveDelegate::Removed;
}

void RefreshEmployeeBookings(long empId)
{
    // Without an open window there is nothing to refresh.
    if (!IsEmployeeOpen(empId))
        return;
    if (CEmpDoc* doc = OpenEmployeeWindows().Find(empId))
        doc->RefreshTrainingPage();
}
