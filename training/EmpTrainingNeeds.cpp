/*
 * Reads and writes an employee's training needs and training profiles with SQL on the caller's
 * connection. GiveTNAProfile copies a profile's needs into the employee's own rows and lets
 * HasCompletedPlaceOnCourse decide the status of each; RemoveTNAProfile takes the profile away
 * again, with such needs as the caller picked from OutstandingProfileNeeds. A need row does not
 * record which profile brought it: the link is worked out in each query by matching the need's
 * name against the profile's present list of needs. The reading functions let CDBException through
 * to the caller, while the two that write catch it inside their transaction and return a CResult.
 */
#include "EmpTrainingNeeds.h"

#include "CourseSets.h"
#include "TrainingLogging.h"

#include "framework/CodeHolds.h"
#include "framework/RecordExchange.h"
#include "framework/RecordGuard.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

CEmployeeTrainingNeedSet::CEmployeeTrainingNeedSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CEmployeeTrainingNeedSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[EmployeeID]", m_EmployeeID);
    RFX_Text(pFX, "[TrainingNeed]", m_TrainingNeed);
    RFX_Text(pFX, "[CourseCode]", m_CourseCode);
    // A need may have no target date: GiveTNAProfile writes NULL here for the needs it adds.
    RFX_TextNullDate(pFX, "[TargetDate]", m_TargetDate);
    RFX_Text(pFX, "[Status]", m_Status);
    RFX_LongText(pFX, "[Narrative]", m_Narrative);
}

bool HasCompletedPlaceOnCourse(CDatabase& db, long empId, const QString& courseCode)
{
    // A need without a course can't be fulfilled by one, so a blank code answers false without a
    // query.
    if (courseCode.trimmed().isEmpty())
        return false;
    // The query selects the very column it compares with Completed, so a place that is found gives
    // a value that is not null, and null means there is none. Several completed places on courses
    // of the same code make no difference.
    return !db.ScalarQuery(u"SELECT [Status] FROM [DelegatePlace] WHERE [EmployeeID] = ? AND [Status] = ? AND "
                           "[DiariedCourseID] IN (SELECT [DiariedCourseID] FROM [DiariedCourse] WHERE [CourseCode] = ?)"_s,
                           {qlonglong(empId), kCourseCompleted, courseCode})
                .isNull();
}

CProfileNeedCounts CountProfileNeeds(CDatabase& db, long empId, const QString& profile)
{
    CProfileNeedCounts counts;
    // Counts the profile's needs whether or not the employee has them, so a need he lacks lowers
    // his percentage.
    counts.needs =
        db.ScalarQuery(u"SELECT COUNT(*) FROM [TNAProfile_StandardTrainingNeed] WHERE [TNAProfile] = ?"_s, {profile}).toInt();
    // Goes through the profile's needs, not the employee's, so completed needs from outside the
    // profile don't count and completed can't exceed needs. With four needs in the profile, of
    // which he has completed three and lacks one, the counts are 4 and 3, which Percent turns into
    // 75.
    counts.completed =
        db.ScalarQuery(u"SELECT COUNT(*) FROM [TNAProfile_StandardTrainingNeed] WHERE [TNAProfile] = ? AND EXISTS "
                       "(SELECT * FROM [Employee_TrainingNeed] WHERE [Employee_TrainingNeed].[EmployeeID] = ? AND "
                       "[TNAProfile_StandardTrainingNeed].[TrainingNeed] = [Employee_TrainingNeed].[TrainingNeed] AND "
                       "[Employee_TrainingNeed].[Status] = ?)"_s,
                       {profile, qlonglong(empId), kNeedCompleted})
            .toInt();
    return counts;
}

bool HasAnyProfileNeed(CDatabase& db, long empId, const QString& profile)
{
    // A need of any status counts, completed ones too. The name selected has matched the IN list
    // and so is not null; a null answer means no row.
    return !db.ScalarQuery(u"SELECT [TrainingNeed] FROM [Employee_TrainingNeed] WHERE [EmployeeID] = ? AND [TrainingNeed] "
                           "IN (SELECT [TrainingNeed] FROM [TNAProfile_StandardTrainingNeed] WHERE [TNAProfile] = ?)"_s,
                           {qlonglong(empId), profile})
                .isNull();
}

CResult GiveTNAProfile(CDatabase& db, long empId, const QString& profile)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        const qlonglong id = empId;
        // The employee first, as his delete locks him first: a delete meanwhile has either
        // gone before (refused here) or waits for this.
        if (const QString refusal = EmployeeGuard(empId).Apply(db); !refusal.isEmpty())
            return CResult::Failure(refusal, CResult::Kind::RowChanged);
        // The page compares only with the rows it has on screen; this looks at the table itself,
        // before anything is inserted.
        if (!db.ScalarQuery(u"SELECT [TNAProfile] FROM [Employee_TNAProfile] WHERE [EmployeeID] = ? AND [TNAProfile] = ?"_s,
                            {id, profile})
                 .isNull())
            return CResult::Failure(kProfileAlreadyListedMessage);
        // The needs to give, read inside the transaction: a need the employee has meanwhile
        // been given is left as it is.
        struct Need {
            QString name;
            QString courseCode;
        };
        std::vector<Need> needs;
        // The course code comes from the catalogue as it is now and is copied into the employee's
        // row. A profile need that is not in ValidStandardTrainingNeed is left out.
        QSqlQuery q = db.Prepare(u"SELECT [TrainingNeed], [CourseCode] FROM [ValidStandardTrainingNeed] WHERE [TrainingNeed] "
                                 "IN (SELECT [TrainingNeed] FROM [TNAProfile_StandardTrainingNeed] WHERE [TNAProfile] = ?) "
                                 "AND NOT [TrainingNeed] IN (SELECT [TrainingNeed] FROM [Employee_TrainingNeed] WHERE "
                                 "[EmployeeID] = ?) ORDER BY [TrainingNeed]"_s);
        // The profile comes before the employee here, following the order of the placeholders.
        db.Exec(q, {profile, id});
        while (q.next())
            needs.push_back({q.value(0).toString(), q.value(1).toString().trimmed()});
        // Ends the read before the inserts below use the same connection; the needs are already
        // copied into the vector.
        q.finish();
        db.ExecuteSQL(u"INSERT INTO [Employee_TNAProfile] ([EmployeeID], [TNAProfile]) VALUES (?, ?)"_s, {id, profile});
        for (const Need& need : needs) {
            // A code of blanks was trimmed to an empty one above, so that need starts as
            // Outstanding and its course is stored as NULL, not as an empty text.
            const QString status = HasCompletedPlaceOnCourse(db, empId, need.courseCode) ? kNeedCompleted : kNeedOutstanding;
            const QVariant course =
                need.courseCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(need.courseCode);
            db.ExecuteSQL(u"INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed], [CourseCode], [TargetDate], "
                          "[Status], [Narrative]) VALUES (?, ?, ?, NULL, ?, NULL)"_s,
                          {id, need.name, course, status});
        }
        // The profile and the needs and courses now named are held until the commit, after
        // the employee and his rows, as every save holds the codes it writes. Each need is one
        // of the catalogue; its course is what the need holds, whatever course it names.
        QString refusal = HoldNamedCodes(db, u"[Employee_TNAProfile]"_s, {{u"[TNAProfile]"_s, profile}});
        // The first refusal stops further holds and is the one the user is told.
        for (const Need& need : needs)
            if (refusal.isEmpty())
                refusal = HoldNamedCodes(db, u"[Employee_TrainingNeed]"_s,
                                         {{u"[TrainingNeed]"_s, need.name}, {u"[CourseCode]"_s, need.courseCode}},
                                         {.asCodes = {u"[TrainingNeed]"_s}});
        if (!refusal.isEmpty()) {
            // The profile and its needs are already inserted by now, so a refusal here has to undo
            // them.
            transaction.Rollback();
            return CResult::Failure(refusal, CResult::Kind::RowChanged);
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Giving a training profile failed:" << e.m_strError;
        return CResult::From(e);
    }
    // The outcome of the commit is the outcome of the whole call, so success is reported only once
    // the rows are committed.
    return transaction.Commit();
}

QStringList OutstandingProfileNeeds(CDatabase& db, long empId, const QString& profile)
{
    QStringList needs;
    QSqlQuery q = db.Prepare(u"SELECT [TrainingNeed] FROM [Employee_TrainingNeed] WHERE [EmployeeID] = ? AND [Status] = ? "
                             "AND [TrainingNeed] IN (SELECT [TrainingNeed] FROM [TNAProfile_StandardTrainingNeed] WHERE "
                             "[TNAProfile] = ?) ORDER BY [TrainingNeed]"_s);
    db.Exec(q, {qlonglong(empId), kNeedOutstanding, profile});
    while (q.next())
        needs << q.value(0).toString();
    return needs;
}

CResult RemoveTNAProfile(CDatabase& db, long empId, const QString& profile, const QStringList& needsToDelete)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        const qlonglong id = empId;
        // The names were read before the user answered, so each delete tests status and profile
        // again. A need completed in the meantime no longer matches and stays.
        for (const QString& need : needsToDelete)
            db.ExecuteSQL(u"DELETE FROM [Employee_TrainingNeed] WHERE [EmployeeID] = ? AND [TrainingNeed] = ? AND [Status] = ? "
                          "AND [TrainingNeed] IN (SELECT [TrainingNeed] FROM [TNAProfile_StandardTrainingNeed] WHERE "
                          "[TNAProfile] = ?)"_s,
                          {id, need, kNeedOutstanding, profile});
        db.ExecuteSQL(u"DELETE FROM [Employee_TNAProfile] WHERE [EmployeeID] = ? AND [TNAProfile] = ?"_s, {id, profile});
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Removing a training profile failed:" << e.m_strError;
        return CResult::From(e);
    }
    return transaction.Commit();
}
