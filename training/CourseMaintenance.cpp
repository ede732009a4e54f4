/*
 * Carries out the writes that change a diaried course together with its places, costs, actions and
 * training needs, and the checks that go before them. A write opens a transaction, locks the
 * course through LockCourseFor (a new course has no row to lock yet), reads again what it relies
 * on, writes, and ends in Commit; a return before that leaves the transaction uncommitted. Two
 * status tables, one for courses and one for places, say which command may act from which stored
 * status, and the lock functions consult them. Database exceptions inside the writes become a
 * CResult, while the plain queries let them pass to the caller.
 */
#include "CourseMaintenance.h"

#include "DelegateBooking.h"
#include "TrainingLogging.h"

#include "framework/BaseSet.h"
#include "framework/IdKeys.h"
#include "platform/db/DbException.h"
#include "platform/db/Result.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

namespace {

// A date column may arrive as a date, a date with time, or text, depending on the backend. All
// three are reduced to a day here. A null or unreadable value ends in the text branch, so callers
// test isValid() before using the result.
QDate CourseMaintenanceDayOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return DbDate::DayOf(v.toString());
}

// The statement must yield a count as its single value; zero means no row matched.
bool CourseMaintenanceAnyRow(CDatabase& db, const QString& sql, const QVariantList& values)
{
    return db.ScalarQuery(sql, values).toLongLong() > 0;
}

// Rolls back and hands the failure on, logged.
CResult CourseMaintenanceFailure(const CDBException& e, const char* what)
{
    // Only the log entry and the conversion happen here. The transaction belongs to the caller,
    // which returns this result without reaching Commit.
    qCWarning(lcTraining).noquote() << what << e.m_strError;
    return CResult::From(e);
}

} // namespace

// Each command row holds its id, its wording, the statuses it may act from and the status it leads
// to; an empty last entry means the command leaves the status alone. A completed course, for
// example, can be rescheduled but not cancelled, because the cancel row lists only
// kCourseScheduled. The table is a local static, so it is built on the first call, not during
// static initialisation.
const CStatusDeclaration& CourseStatusDeclaration()
{
    // Start-up's completed-courses check completes a scheduled course, Cancel Course cancels
    // one; nothing reopens a course, and nothing is added under a cancelled one.
    static const CStatusDeclaration kind{
        QStringLiteral("[DiariedCourse]"),
        {QStringLiteral("[DiariedCourseID]")},
        QStringLiteral("[Status]"),
        {kCourseScheduled, kCourseCompleted, kCourseCancelled},
        {
            {kCourseSaveDetails, QStringLiteral("save details"), {kCourseScheduled, kCourseCompleted, kCourseCancelled}, {}},
            {kCourseReschedule, QStringLiteral("reschedule"), {kCourseScheduled, kCourseCompleted}, {}},
            {kCourseCancel, QStringLiteral("cancel"), {kCourseScheduled}, kCourseCancelled},
            {kCourseComplete, QStringLiteral("complete"), {kCourseScheduled}, kCourseCompleted},
            {kCourseAddAction, QStringLiteral("add an action"), {kCourseScheduled, kCourseCompleted}, {}},
            {kCourseBookPlace, QStringLiteral("book a place"), {kCourseScheduled, kCourseCompleted}, {}},
            {kCourseDelete, QStringLiteral("delete"), {kCourseScheduled, kCourseCompleted, kCourseCancelled}, {}},
        }};
    return kind;
}

// Call this inside an open transaction and write through the same `db`, because the lock protects
// the row only until that transaction ends. A successful result means both that the status allows
// the command and that no other writer using this lock can change it before the commit.
CResult LockCourseFor(CDatabase& db, long courseId, int command, QString* stored)
{
    const CStatusDeclaration& kind = CourseStatusDeclaration();
    const std::optional<QString> status = LockStatusRow(db, kind, {qlonglong(courseId)});
    // A refusal because of what another user did meanwhile is told apart from a failure of
    // the database: the window names it instead of its general text.
    if (!status)
        return CResult::Failure(kCourseMissingMessage, CResult::Kind::RowChanged);
    // Filled before the command is checked, so a refused caller still learns the stored status.
    // When the course is missing, `stored` is left as it was.
    if (stored)
        *stored = *status;
    if (!kind.Allows(command, *status))
        return CResult::Failure(kCourseStatusChangedMessage.arg(*status), CResult::Kind::RowChanged);
    return {};
}

// The key columns are the course id and then the employee id, and LockPlaceFor passes its values
// in that same order. No command here leads to kCourseCompleted: CompleteCourses writes that
// status to the places itself, under the lock on their course.
const CStatusDeclaration& PlaceStatusDeclaration()
{
    static const CStatusDeclaration kind{
        QStringLiteral("[DelegatePlace]"),
        {QStringLiteral("[DiariedCourseID]"), QStringLiteral("[EmployeeID]")},
        QStringLiteral("[Status]"),
        {kCourseScheduled, kCourseCompleted, kCourseCancelled},
        {
            {kPlaceKeepStatus, QStringLiteral("save"), {kCourseScheduled, kCourseCompleted, kCourseCancelled}, {}},
            {kPlaceCancel, QStringLiteral("cancel"), {kCourseScheduled}, kCourseCancelled},
            {kPlaceReinstate, QStringLiteral("reinstate"), {kCourseCancelled}, kCourseScheduled},
        }};
    return kind;
}

// Only the wanted status picks the command; whether it may start from the stored one is left to
// LockPlaceFor. Completed to Cancelled therefore gives kPlaceCancel here and is refused there,
// while Scheduled to Completed gives 0, since no row leads to kCourseCompleted.
int PlaceCommandFor(const QString& stored, const QString& wanted)
{
    // An unchanged status has to be caught first, because the loop skips kPlaceKeepStatus for its
    // empty target.
    if (stored == wanted)
        return kPlaceKeepStatus;
    for (const CStatusCommand& command : PlaceStatusDeclaration().commands)
        if (!command.to.isEmpty() && command.to == wanted)
            return command.id;
    return 0;
}

CResult LockPlaceFor(CDatabase& db, long courseId, long empId, int command)
{
    // The course first, as every writer of a course and its places takes them, so that two
    // never wait on each other in a circle.
    if (command == kPlaceReinstate) {
        // Making a place scheduled again counts as booking one, so a cancelled course refuses it
        // while a scheduled or completed one lets it through.
        const CResult course = LockCourseFor(db, courseId, kCourseBookPlace);
        // A missing course and a disallowed status share the kind RowChanged, so the text tells
        // them apart. A missing course keeps its own message; a status refusal is reworded to
        // speak of the place.
        if (!course)
            return course.Text() == kCourseMissingMessage
                ? course
                : CResult::Failure(kPlaceStatusNotAllowedMessage, CResult::Kind::RowChanged);
    } else if (const CResult course = LockCourseFor(db, courseId, kCourseSaveDetails); !course) {
        // kCourseSaveDetails may act from all three declared statuses, so a cancelled course does
        // not stop this branch. The call is there for the lock and to find out that the course
        // still exists.
        return course;
    }
    const CStatusDeclaration& kind = PlaceStatusDeclaration();
    // The place is read only after its course is locked, so a cancellation or completion of the
    // whole course cannot change this status between the check and the caller's write.
    const std::optional<QString> status = LockStatusRow(db, kind, {qlonglong(courseId), qlonglong(empId)});
    if (!status)
        return CResult::Failure(kDelegateGoneMessage, CResult::Kind::RowChanged);
    if (!kind.Allows(command, *status))
        return CResult::Failure(kPlaceStatusNotAllowedMessage, CResult::Kind::RowChanged);
    return {};
}

QString CourseActionRefusal(CDatabase& db, long courseId)
{
    // The lock outlives this call, so an empty answer stays true until the caller's transaction
    // ends. The action has to be inserted in that same transaction.
    const CResult allowed = LockCourseFor(db, courseId, kCourseAddAction);
    return allowed ? QString() : allowed.Text();
}

// The id is copied as well, so a caller that needs another id must set it afterwards, as
// DiaryNewCourse does. A column added to the set has to be added here too, or a newly diaried
// course loses its value.
void CopyCourseValues(const CDiariedCourseSet& from, CDiariedCourseSet& to)
{
    to.m_DiariedCourseID = from.m_DiariedCourseID;
    to.m_CourseCode = from.m_CourseCode;
    to.m_Description = from.m_Description;
    to.m_StartDate = from.m_StartDate;
    to.m_EndDate = from.m_EndDate;
    to.m_Duration = from.m_Duration;
    to.m_Internal = from.m_Internal;
    to.m_Provider = from.m_Provider;
    to.m_TrainerName = from.m_TrainerName;
    to.m_MaximumPlaces = from.m_MaximumPlaces;
    to.m_MinimumPlaces = from.m_MinimumPlaces;
    to.m_Location = from.m_Location;
    to.m_Status = from.m_Status;
    to.m_Notes = from.m_Notes;
    to.m_Type = from.m_Type;
}

bool IsCourseDiariedOn(CDatabase& db, const QString& courseCode, const QString& startDate)
{
    // The first ten characters are taken as the date part, which drops a time that follows it.
    const QString day = startDate.trimmed().left(10);
    if (day.isEmpty())
        return false;
    // A stored start may carry a time; the whole day counts.
    const QDate d = DbDate::DayOf(day);
    // An empty or unreadable date matches no course, so the answer is false and not an error.
    if (!d.isValid())
        return false;
    // The range includes the day's start and excludes the next day's. For 5 March it runs from 5
    // March up to but not including 6 March, so a course stored with 14:30 on the 5th counts and
    // one at midnight on the 6th does not.
    return CourseMaintenanceAnyRow(db,
                                   QStringLiteral("SELECT COUNT(*) FROM [DiariedCourse] WHERE [CourseCode] = ? AND "
                                                  "[StartDate] >= ? AND [StartDate] < ?"),
                                   {courseCode, DbDate::OfDay(d), DbDate::OfDay(d.addDays(1))});
}

// The outcome starts as Failed, so the early returns need to set only the text. The course row and
// its actions are written together by CreateStandardActions, and its two outputs decide which
// message the user gets.
CCourseDiaryResult DiaryNewCourse(CDatabase& db, const CDiariedCourseSet& values)
{
    CCourseDiaryResult result;
    CTransaction transaction(db);
    if (!transaction.IsActive()) {
        result.text = transaction.Started().Text();
        return result;
    }
    long newId = 1;
    try {
        // The next id is read inside the transaction that writes the course.
        newId = IdKey::DiariedCourse().Next(db);
    } catch (const CDBException& e) {
        result.text = CourseMaintenanceFailure(e, "Reading the next course id failed:").Text();
        return result;
    }
    // Separates a failure on the course row from one on its actions: if this is still true after a
    // failed write, the course itself did not go in.
    bool courseNotWritten = true;
    bool written = false;
    CResult failure;
    try {
        CDiariedCourseSet course(&db);
        course.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
        course.AddNew();
        CopyCourseValues(values, course);
        // Set after the copy, which would otherwise put the id held in `values` back over the new
        // one.
        course.m_DiariedCourseID = newId;
        written = course.CreateStandardActions(courseNotWritten, &failure);
    } catch (const CDBException& e) {
        result.text = CourseMaintenanceFailure(e, "Opening the course table failed:").Text();
        return result;
    }
    if (!written) {
        // A course without all of its actions is not kept: the user diaries it again.
        transaction.Rollback();
        // Checked before the duplicate key, so a failure among the actions is reported as
        // ActionsFailed whatever its cause. RecordExists is left for a course row that was itself
        // refused.
        if (!courseNotWritten) {
            result.outcome = CCourseDiaryResult::Outcome::ActionsFailed;
            result.text = kCourseActionsFailedMessage;
        } else if (failure.IsDuplicateKey()) {
            result.outcome = CCourseDiaryResult::Outcome::RecordExists;
            result.text = kRecordExistsMessage;
        } else {
            // A standard course deleted meanwhile, a lock held too long or any other failure is
            // said in its own words.
            result.text = failure.Text();
        }
        return result;
    }
    // The commit can still fail, so the outcome and the id are filled in only after it. Until then
    // courseId stays 0.
    const CResult committed = transaction.Commit();
    if (!committed) {
        result.text = committed.Text();
        return result;
    }
    result.outcome = CCourseDiaryResult::Outcome::Saved;
    result.courseId = newId;
    return result;
}

// Compares three pictures of the course: `read` as the window loaded it, `values` as the user left
// it, and the row as stored now. `read` and `values` must be of the same course, because only the
// id in `values` is used to find the row.
CResult SaveCourseDetails(CDatabase& db, const CDiariedCourseSet& read, const CDiariedCourseSet& values)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        // This command is allowed from every declared status, so the lock alone does not notice
        // that the status has moved on. The comparison with `read` below does that.
        if (const CResult locked = LockCourseFor(db, values.m_DiariedCourseID, kCourseSaveDetails); !locked)
            return locked;
        CDiariedCourseSet course(&db);
        course.m_params = {qlonglong(values.m_DiariedCourseID)};
        course.Open(CRecordset::dynaset, QStringLiteral("[DiariedCourse] WHERE [DiariedCourseID] = ?"));
        if (course.IsEOF())
            return CResult::Failure(kCourseMissingMessage);
        // Another user cancelled it, or start-up marked it completed, since the window read it:
        // the window's picture of the course no longer holds.
        if (course.m_Status != read.m_Status)
            return CResult::Failure(kCourseStatusChangedMessage.arg(course.m_Status));
        course.Edit();
        // The code, description and type are fixed once a course is diaried. Only what the
        // user changed is written, so that another user's change to the rest stays.
        const auto changed = [&](auto member) {
            // Takes a pointer to member, so one lambda serves columns of different types. If the
            // window read a maximum of 10 and the user made it 12, 12 is written; if another user
            // meanwhile raised the untouched minimum from 3 to 4, the 4 stays. When both changed
            // the same column, this later save wins.
            if (values.*member != read.*member)
                course.*member = values.*member;
        };
        changed(&CDiariedCourseSet::m_StartDate);
        changed(&CDiariedCourseSet::m_EndDate);
        changed(&CDiariedCourseSet::m_Duration);
        changed(&CDiariedCourseSet::m_Status);
        changed(&CDiariedCourseSet::m_Internal);
        changed(&CDiariedCourseSet::m_Location);
        changed(&CDiariedCourseSet::m_MaximumPlaces);
        changed(&CDiariedCourseSet::m_MinimumPlaces);
        changed(&CDiariedCourseSet::m_Notes);
        changed(&CDiariedCourseSet::m_TrainerName);
        changed(&CDiariedCourseSet::m_Provider);
        course.Update();
    } catch (const CDBException& e) {
        return CourseMaintenanceFailure(e, "Saving a course failed:");
    }
    return transaction.Commit();
}

bool CourseHasOpenActions(CDatabase& db, long courseId)
{
    const QVariantList id{qlonglong(courseId)};
    // Closed actions do not count. The delegate actions are queried only when no open course
    // action is found.
    return CourseMaintenanceAnyRow(db,
                                   QStringLiteral("SELECT COUNT(*) FROM [DiariedCourse_CourseAction] WHERE "
                                                  "[DiariedCourseID] = ? AND [Closed] = FALSE"),
                                   id)
        || CourseMaintenanceAnyRow(db,
                                   QStringLiteral("SELECT COUNT(*) FROM [DelegatePlace_DelegateAction] WHERE "
                                                  "[DiariedCourseID] = ? AND [Closed] = FALSE"),
                                   id);
}

bool CourseHasCostsOrActions(CDatabase& db, long courseId)
{
    const QVariantList id{qlonglong(courseId)};
    // Table names cannot be bound as parameters, so they are put into the text from this fixed
    // list, while the id is bound. Closed actions count here, unlike in CourseHasOpenActions, and
    // places without costs or actions do not.
    for (const char* table :
         {"DiariedCourse_Cost", "DelegatePlace_Cost", "DiariedCourse_CourseAction", "DelegatePlace_DelegateAction"}) {
        if (CourseMaintenanceAnyRow(
                db, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [DiariedCourseID] = ?").arg(QLatin1String(table)), id))
            return true;
    }
    return false;
}

CResult RescheduleCourse(CDatabase& db, long courseId, const QString& startDate, const QString& endDate, double duration,
                         bool moveActions)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        // Another user may have cancelled the course since the window read it; the lock keeps
        // it as read here until this write commits.
        if (const CResult locked = LockCourseFor(db, courseId, kCourseReschedule); !locked)
            return locked;
        CDiariedCourseSet course(&db);
        course.m_params = {qlonglong(courseId)};
        course.Open(CRecordset::dynaset, QStringLiteral("[DiariedCourse] WHERE [DiariedCourseID] = ?"));
        if (course.IsEOF())
            return CResult::Failure(kCourseMissingMessage);
        // The difference is taken from the start as stored now, not as the window last read it.
        const QDate oldStart = DbDate::DayOf(course.m_StartDate);
        const QDate newStart = DbDate::DayOf(startDate);
        // From 10 March to 17 March gives 7, and a move to an earlier date gives a negative
        // number. If either date cannot be read the difference is 0: the course still gets its new
        // dates, but its actions stay where they are.
        const qint64 days = oldStart.isValid() && newStart.isValid() ? oldStart.daysTo(newStart) : 0;
        course.Edit();
        course.m_StartDate = startDate;
        course.m_EndDate = endDate;
        course.m_Duration = duration;
        course.Update();
        if (moveActions && days != 0) {
            // Calendar days, weekends included; computed here so every backend moves them alike.
            struct Move {
                const char* table;
                const char* key;
            };
            // Delegate actions carry the course id too, so one query shape serves both tables.
            // Closed actions are filtered out and keep the date they had.
            for (const Move& m : {Move{"DiariedCourse_CourseAction", "DiariedCourseActionID"},
                                  Move{"DelegatePlace_DelegateAction", "DelegateActionID"}}) {
                QSqlQuery q = db.Prepare(db.Translate(QStringLiteral("SELECT [%1], [ActionDate] FROM [%2] WHERE "
                                                                     "[DiariedCourseID] = ? AND [Closed] = FALSE")
                                                          .arg(QLatin1String(m.key), QLatin1String(m.table))));
                db.Exec(q, {qlonglong(courseId)});
                // The rows are collected and the query finished before the first update, so no
                // result set is still open on the table while it is being changed.
                QList<QPair<qlonglong, QDate>> rows;
                while (q.next())
                    rows.append({q.value(0).toLongLong(), CourseMaintenanceDayOf(q.value(1))});
                q.finish();
                for (const auto& [key, date] : rows) {
                    // An action without a usable date has nothing to move from and is left as it
                    // is.
                    if (!date.isValid())
                        continue;
                    // Each action moves from its own date and keeps its distance from the start:
                    // with a difference of 7, an action on 3 March goes to 10 March. The row is
                    // found by its own key, not by the course id, which would give every action
                    // the same date.
                    db.ExecuteSQL(QStringLiteral("UPDATE [%1] SET [ActionDate] = ? WHERE [%2] = ?")
                                      .arg(QLatin1String(m.table), QLatin1String(m.key)),
                                  {DbDate::OfDay(date.addDays(days)), key});
                }
            }
        }
    } catch (const CDBException& e) {
        return CourseMaintenanceFailure(e, "Rescheduling a course failed:");
    }
    return transaction.Commit();
}

CResult CancelCourse(CDatabase& db, long courseId)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        // Another user may have completed or cancelled the course since the window read it:
        // its costs and actions are then kept.
        if (const CResult locked = LockCourseFor(db, courseId, kCourseCancel); !locked)
            return locked;
        const QVariantList id{qlonglong(courseId)};
        db.ExecuteSQL(QStringLiteral("UPDATE [DiariedCourse] SET [Status] = ? WHERE [DiariedCourseID] = ?"),
                      {kCourseCancelled, qlonglong(courseId)});
        // No filter on the old status: all places of the course become cancelled. The place rows
        // themselves are kept, so they still count as dependents in CourseDeleteRefusal.
        db.ExecuteSQL(QStringLiteral("UPDATE [DelegatePlace] SET [Status] = ? WHERE [DiariedCourseID] = ?"),
                      {kCourseCancelled, qlonglong(courseId)});
        // Open and closed actions go alike, along with all costs. The course and its places remain
        // as the record of the cancellation.
        for (const char* table :
             {"DiariedCourse_Cost", "DelegatePlace_Cost", "DiariedCourse_CourseAction", "DelegatePlace_DelegateAction"})
            db.ExecuteSQL(QStringLiteral("DELETE FROM [%1] WHERE [DiariedCourseID] = ?").arg(QLatin1String(table)), id);
    } catch (const CDBException& e) {
        return CourseMaintenanceFailure(e, "Cancelling a course failed:");
    }
    return transaction.Commit();
}

// Returns the first reason found. Places count whatever their status, so a cancelled course that
// had delegates is still refused. DeleteCourse runs this again under the lock; called outside a
// transaction, the answer may be out of date by the time it is used.
QString CourseDeleteRefusal(CDatabase& db, long courseId)
{
    const QVariantList id{qlonglong(courseId)};
    for (const char* table : {"DelegatePlace", "DiariedCourse_Cost", "DelegatePlace_Cost", "DiariedCourse_CourseAction",
                              "DelegatePlace_DelegateAction"}) {
        if (CourseMaintenanceAnyRow(
                db, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [DiariedCourseID] = ?").arg(QLatin1String(table)), id))
            return kCourseDependentsMessage;
    }
    QSqlQuery q =
        db.Prepare(db.Translate(QStringLiteral("SELECT [CourseCode], [Type] FROM [DiariedCourse] WHERE [DiariedCourseID] = ?")));
    db.Exec(q, id);
    // A course that no longer exists gives no refusal here. DeleteCourse has already reported it
    // as missing through its lock.
    if (!q.next())
        return {};
    const QString code = q.value(0).toString();
    const QString type = q.value(1).toString();
    q.finish();
    // A standard course's code belongs to the catalogue, not to this run of it.
    if (type == kCourseTypeStandard)
        return {};
    // Training needs are tied to the code and not to one course, so a need blocks the deletion
    // even if another diaried course has the same code.
    if (CourseMaintenanceAnyRow(db, QStringLiteral("SELECT COUNT(*) FROM [ValidStandardTrainingNeed] WHERE [CourseCode] = ?"),
                                {code})
        || CourseMaintenanceAnyRow(db, QStringLiteral("SELECT COUNT(*) FROM [Employee_TrainingNeed] WHERE [CourseCode] = ?"),
                                   {code}))
        return kCourseNeedsDependMessage;
    return {};
}

CResult DeleteCourse(CDatabase& db, long courseId)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        // Locked first: a place booked meanwhile is either committed and counted here, or
        // waits and then finds the course gone.
        if (const CResult locked = LockCourseFor(db, courseId, kCourseDelete); !locked)
            return locked;
        // Asked again here because an answer the window got earlier may no longer hold. The
        // refusal returns before the delete, with nothing written.
        const QString refusal = CourseDeleteRefusal(db, courseId);
        if (!refusal.isEmpty())
            return CResult::Failure(refusal);
        db.ExecuteSQL(QStringLiteral("DELETE FROM [DiariedCourse] WHERE [DiariedCourseID] = ?"), {qlonglong(courseId)});
    } catch (const CDBException& e) {
        return CourseMaintenanceFailure(e, "Deleting a course failed:");
    }
    return transaction.Commit();
}

// Takes no locks, so the list may be stale by the time the user answers; CompleteCourses checks
// each course again.
QList<CFinishedCourse> FindFinishedCourses(CDatabase& db, const QDate& today)
{
    QList<CFinishedCourse> out;
    QSqlQuery q = db.Prepare(db.Translate(QStringLiteral("SELECT [DiariedCourseID], [StartDate], [Description] FROM "
                                                         "[DiariedCourse] WHERE [Status] = ? AND [EndDate] < ?")));
    // The end date must lie before today: on 10 May a course that ended on the 9th is found, and
    // one ending on the 10th is not, as it may still be running.
    db.Exec(q, {kCourseScheduled, DbDate::OfDay(today)});
    while (q.next()) {
        const QDate start = CourseMaintenanceDayOf(q.value(1));
        // An unreadable start leaves the day empty, so the line begins with the comma and the
        // course is still listed.
        const QString day = start.isValid() ? start.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        out.append({long(q.value(0).toLongLong()), day + QStringLiteral(",  ") + q.value(2).toString()});
    }
    // The list shows its lines sorted by their text.
    std::stable_sort(out.begin(), out.end(), [](const CFinishedCourse& a, const CFinishedCourse& b) { return a.line < b.line; });
    return out;
}

CResult CompleteCourses(CDatabase& db, const QList<long>& courseIds)
{
    // With nothing to complete, this succeeds without opening a transaction.
    if (courseIds.isEmpty())
        return {};
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        for (const long courseId : courseIds) {
            const qlonglong id = courseId;
            // Only a course still scheduled is completed: another user may have cancelled it
            // (or deleted it) since the list was read.
            if (!LockCourseFor(db, courseId, kCourseComplete))
                continue;
            db.ExecuteSQL(QStringLiteral("UPDATE [DiariedCourse] SET [Status] = ? WHERE [DiariedCourseID] = ?"),
                          {kCourseCompleted, id});
            // Only scheduled places are completed, so a delegate who cancelled stays cancelled.
            db.ExecuteSQL(QStringLiteral("UPDATE [DelegatePlace] SET [Status] = ? WHERE [DiariedCourseID] = ? AND "
                                         "[Status] = ?"),
                          {kCourseCompleted, id, kCourseScheduled});
            // Has to run after the places are updated, because it picks delegates by places that
            // are now completed. With one scheduled and one cancelled place, the first delegate's
            // need for this course code is completed and the second's is left alone.
            db.ExecuteSQL(QStringLiteral("UPDATE [Employee_TrainingNeed] SET [Status] = ? WHERE [EmployeeID] IN "
                                         "(SELECT [EmployeeID] FROM [DelegatePlace] WHERE [DiariedCourseID] = ? AND "
                                         "[Status] = ?) AND [CourseCode] IN (SELECT [CourseCode] FROM [DiariedCourse] "
                                         "WHERE [DiariedCourseID] = ?)"),
                          {kCourseCompleted, id, kCourseCompleted, id});
        }
    } catch (const CDBException& e) {
        return CourseMaintenanceFailure(e, "Completing courses failed:");
    }
    // One commit covers the whole list, so the courses that passed the check are completed
    // together or not at all.
    return transaction.Commit();
}
