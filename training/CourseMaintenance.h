#pragma once

#include "CourseSets.h"

#include "framework/RecordStatus.h"

#include "platform/db/Result.h"

#include <QDate>
#include <QList>
#include <QString>

// The writes that change a diaried course as a whole: diarying it with its standard actions,
// saving its details, rescheduling, cancelling, deleting, and completing finished courses.
// No user interface here: the course window asks its questions first and then calls these,
// so no transaction waits for an answer. Each write of several rows is one transaction that
// re-reads what it depends on inside it; a failure rolls everything back and carries the
// driver's text.

inline const QString kCourseDuplicateQuestion = QStringLiteral("This course is already diaried for this date.  Continue anyway?");
// The course is rolled back with its actions, so the user is told it was not saved.
inline const QString kCourseActionsFailedMessage =
    QStringLiteral("Standard action creation failed.  The course has not been saved.  Please verify the standard actions of its "
                   "course code and save it again.");
inline const QString kCourseDependentsMessage =
    QStringLiteral("This course has dependent records (delegate places, costs, actions).  Cannot delete.");
inline const QString kCourseNeedsDependMessage =
    QStringLiteral("There are training needs that depend on this course.  Cannot delete.");
inline const QString kCourseMissingMessage = QStringLiteral("This course is no longer available.");
inline const QString kCourseChangeFailedMessage = QStringLiteral("Could not change record.");
inline const QString kPlaceStatusNotAllowedMessage = QStringLiteral("The place's course no longer allows this status.");
inline const QString kCourseStatusChangedMessage =
    QStringLiteral("This course has been marked %1 by another user since it was opened.  Your changes have not been saved.");

// The commands that act on a diaried course, by the stored status they may act from.
enum ECourseCommand : int {
    kCourseSaveDetails = 1,
    kCourseReschedule,
    kCourseCancel,
    kCourseComplete,
    kCourseAddAction, // a course action, or a delegate action on one of its places
    kCourseBookPlace, // a new place, or a place made scheduled again
    kCourseDelete,
};
const CStatusDeclaration& CourseStatusDeclaration();

// The one function every write that changes a course's status or adds under it calls first,
// inside its transaction: locks the course (every other writer of it waits until the
// transaction ends) and checks `command` against its stored status. Fails with
// kCourseMissingMessage when the course is gone, or with kCourseStatusChangedMessage naming the
// stored status when the command may not act from it, both of kind RowChanged; `stored` gets
// the stored status.
CResult LockCourseFor(CDatabase& db, long courseId, int command, QString* stored = nullptr);

// The commands that act on a delegate place, by its stored status.
enum EPlaceCommand : int {
    kPlaceKeepStatus = 1, // its other values saved
    kPlaceCancel,
    kPlaceReinstate,
};
const CStatusDeclaration& PlaceStatusDeclaration();

// The command that moves a place from `stored` to `wanted`; 0 when none does.
int PlaceCommandFor(const QString& stored, const QString& wanted);

// The delegate place's one function: locks its course (a place made scheduled again needs a
// course that is not cancelled), then the place, and checks `command` against the place's
// stored status. Fails with kDelegateGoneMessage, the course's refusal, or
// kPlaceStatusNotAllowedMessage.
CResult LockPlaceFor(CDatabase& db, long courseId, long empId, int command);

// Inside the transaction that writes a course action: locks the course and returns why no
// action may be added (the course is gone or cancelled), or empty when one may.
QString CourseActionRefusal(CDatabase& db, long courseId);

// Copies the fifteen course columns from one set's members to another's.
void CopyCourseValues(const CDiariedCourseSet& from, CDiariedCourseSet& to);

// Whether a course with that code already starts on the day of `startDate` (its date part).
bool IsCourseDiariedOn(CDatabase& db, const QString& courseCode, const QString& startDate);

// The outcome of diarying a new course.
struct CCourseDiaryResult {
    enum class Outcome { Saved, RecordExists, ActionsFailed, Failed };
    Outcome outcome = Outcome::Failed;
    long courseId = 0; // the new course's id when saved
    QString text;      // the message to show when not saved
    bool IsSaved() const { return outcome == Outcome::Saved; }
};

// Writes `values` as a new course with the next id (the highest plus one, 1 for the first)
// and one open action for each standard course-level action of its code, in one transaction.
// The course's own id in `values` is ignored. Nothing is written unless all of it is.
CCourseDiaryResult DiaryNewCourse(CDatabase& db, const CDiariedCourseSet& values);

// Writes the editable columns of the stored course `values.m_DiariedCourseID` that differ
// between `values` and `read` (the course as its window read it). A course that is gone, or
// whose stored status is no longer the one read, fails and nothing is written.
CResult SaveCourseDetails(CDatabase& db, const CDiariedCourseSet& read, const CDiariedCourseSet& values);

// Whether the course has an open course action or an open delegate action.
bool CourseHasOpenActions(CDatabase& db, long courseId);
// Whether the course has a course cost, delegate cost, course action or delegate action.
bool CourseHasCostsOrActions(CDatabase& db, long courseId);

// Moves the course to new dates; with `moveActions` its open course and delegate actions move
// by the same number of calendar days as the start. One transaction. A course cancelled
// meanwhile is refused with kCourseStatusChangedMessage and nothing is written.
CResult RescheduleCourse(CDatabase& db, long courseId, const QString& startDate, const QString& endDate, double duration,
                         bool moveActions);

// Marks the course and every place on it "Cancelled" and deletes its course and delegate
// costs and actions, in one transaction. A course completed, cancelled or deleted meanwhile is
// refused (kind RowChanged) and nothing is written.
CResult CancelCourse(CDatabase& db, long courseId);

// The message that refuses deleting the course, or empty when it may go: rows that depend on
// the course, then (for a course that is not a standard one) training needs of its code.
QString CourseDeleteRefusal(CDatabase& db, long courseId);

// Deletes the course after checking again, inside the transaction, that nothing depends on it.
// A refusal fails with its message as the text.
CResult DeleteCourse(CDatabase& db, long courseId);

// A scheduled course whose end date has passed, as the completed-courses check lists it.
struct CFinishedCourse {
    long courseId = 0;
    QString line; // "dd/mm/yyyy,  Description"
};

// Scheduled courses that ended before `today`, in the order of their lines' text.
QList<CFinishedCourse> FindFinishedCourses(CDatabase& db, const QDate& today);

// Marks the courses (those still scheduled), their scheduled places and their delegates'
// training needs of the course's code "Completed", in one transaction.
CResult CompleteCourses(CDatabase& db, const QList<long>& courseIds);
