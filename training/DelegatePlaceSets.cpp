/*
 * Reads and writes the delegate places of diaried courses, their delegate actions and the joined
 * place-and-course view. The flags given to a set's constructor decide which extra columns it
 * binds, so the statement it is opened with must supply the same ones. CreateStandardActions is
 * the main write path: it saves the place held in add mode, looks up the course's start and code,
 * then copies that code's standard actions as new rows on one connection. It begins and ends no
 * transaction, so its caller must have one open and roll it back on failure. The employee delete
 * and the overlap check reach this code through RegisterDelegatePlaceRules.
 */
#include "DelegatePlaceSets.h"

#include "CourseSets.h"
#include "StandardActionSets.h"
#include "TrainingLogging.h"

#include "employee/EmployeeStore.h"
#include "framework/AppDatabase.h"
#include "framework/EmployeeRows.h"
#include "framework/IdKeys.h"
#include "framework/RecordExchange.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"

// The flags are fixed for the life of the set because GetDefaultSQL and DoFieldExchange both
// branch on them; a change between the two would leave the selected and the bound columns out of
// step.
CDelegatePlaceSet::CDelegatePlaceSet(CDatabase* connection, bool notes, bool employee, bool course)
    : CBaseSet(connection), m_bNotes(notes), m_bEmployee(employee), m_bCourse(course)
{
}

QString CDelegatePlaceSet::GetDefaultSQL()
{
    // These columns, and those each flag adds, keep the order of DoFieldExchange. With only the
    // course flag set the list is the three place columns followed by StartDate, CourseCode,
    // Duration and Internal.
    QString select = QStringLiteral("SELECT DelegatePlace.DiariedCourseID, DelegatePlace.EmployeeID, DelegatePlace.Status");
    QString from = QStringLiteral(" FROM DelegatePlace");
    QString where;
    if (m_bNotes)
        select += QStringLiteral(", DelegatePlace.Notes");
    if (m_bEmployee) {
        // Listed in the order the set binds them.
        select += QStringLiteral(", Employee.FirstName, Employee.Surname");
        // The join is an inner one, so with this flag a place whose employee has no row is not
        // returned. The course join below works the same way.
        from += QStringLiteral(", Employee");
        where = QStringLiteral(" WHERE Employee.empid = DelegatePlace.EmployeeID");
    }
    // The course condition opens the WHERE clause when it stands alone and follows with AND when
    // the employee join has already started one. With no flag set there is no WHERE clause at all.
    if (m_bCourse) {
        select +=
            QStringLiteral(", DiariedCourse.StartDate, DiariedCourse.CourseCode, DiariedCourse.Duration, DiariedCourse.Internal");
        from += QStringLiteral(", DiariedCourse");
        where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        where += QStringLiteral("DiariedCourse.DiariedCourseID = DelegatePlace.DiariedCourseID");
    }
    return select + from + where;
}

void CDelegatePlaceSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[DiariedCourseID]", m_DiariedCourseID);
    RFX_Long(pFX, "[EmployeeID]", m_EmployeeID);
    RFX_Text(pFX, "[Status]", m_Status);
    if (m_bNotes)
        RFX_LongText(pFX, "[Notes]", m_Notes);
    if (m_bEmployee) {
        RFX_Text(pFX, "[FirstName]", m_FirstName);
        RFX_Text(pFX, "[Surname]", m_Surname);
    }
    if (m_bCourse) {
        RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
        RFX_Text(pFX, "[CourseCode]", m_CourseCode);
        RFX_Double(pFX, "[Duration]", m_Duration);
        RFX_Bool(pFX, "[Internal]", m_Internal);
    }
}

namespace {

// The start and code of one course, the two values a place's standard actions need.
class CPlaceCourseStartSet : public CBaseSet {
public:
    using CBaseSet::CBaseSet;
    // Bound in the order of the two-column SELECT that CreateStandardActions opens this set with.
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
        RFX_Text(pFX, "[CourseCode]", m_CourseCode);
    }
    QString m_StartDate;
    QString m_CourseCode;
};

} // namespace

// The set must already be in add mode with both ids filled in. If the third of five actions fails,
// the place and two actions are already written in the caller's transaction; the result is false
// with placeNotWritten false, and the caller's rollback removes them.
bool CDelegatePlaceSet::CreateStandardActions(bool& placeNotWritten, CResult* failure)
{
    try {
        // The place just written is the one with the ids the caller gave it.
        const long courseId = m_DiariedCourseID;
        const long empId = m_EmployeeID;
        // Raised before the write and lowered after it, so an exception from Update leaves it true
        // and a later one leaves it false. It tells the caller something only when the method
        // returns false, since the paths that return true set it again.
        placeNotWritten = true;
        Update();
        placeNotWritten = false;
        // The lookups and the action rows use the connection of the place itself, which keeps them
        // in the caller's transaction. The shared connection is taken only when the set has none.
        CDatabase* db = m_pDatabase ? m_pDatabase : CAppDatabase::Get(false);

        CPlaceCourseStartSet course(db);
        course.m_params = {qlonglong(courseId)};
        if (!CBaseSet::OpenSet(
                QStringLiteral("SELECT [StartDate], [CourseCode] FROM [DiariedCourse] WHERE [DiariedCourseID] = ?"), &course,
                CRecordset::snapshot, CRecordset::readOnly)) {
            placeNotWritten = true;
            return true;
        }
        // With no course row there is no code or start date to work from, so no actions are added.
        if (course.IsEOF()) {
            placeNotWritten = true;
            return true;
        }
        // A code without standard actions gives an empty set; the loop below is then skipped and
        // the place stands alone. The sort also sets the order in which the new actions take their
        // keys.
        CStandardActionDelegateSet standard(db);
        standard.m_params = {course.m_CourseCode};
        if (!CBaseSet::OpenSet(QStringLiteral("[StandardCourse_DelegateAction] WHERE [CourseCode] = ? ORDER BY [Days], "
                                              "[StandardDelegateActionID]"),
                               &standard, CRecordset::snapshot, CRecordset::readOnly)) {
            placeNotWritten = true;
            return true;
        }
        CDelegateActionSet actions(db);
        actions.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
        for (; !standard.IsEOF(); standard.MoveNext()) {
            actions.AddNew();
            // The key is the highest one plus one, so each action has to be written before the
            // next key is read. If the highest is 41, the first action takes 42, and the second
            // gets 43 only because 42 is already in the table.
            actions.m_DelegateActionID = CDelegateActionSet::GetNextActionId(db);
            actions.m_DiariedCourseID = courseId;
            actions.m_EmployeeID = empId;
            actions.m_DelegateAction = standard.m_DelegateAction;
            actions.m_ActionDate = StandardActionDateText(course.m_StartDate, standard.m_Days);
            // One set object writes all the actions, so these fields are set on each pass: every
            // action starts open, with no closing date and no notes.
            actions.m_Closed = false;
            actions.m_DateClosed.clear();
            actions.m_Notes.clear();
            // The action as the standard course stores it: held while its list has it, and
            // written as stored when another route has deleted it since, so that the place is
            // still booked.
            actions.NameCodes({.asStored = {{QStringLiteral("[DelegateAction]"), standard.m_DelegateAction}}});
            actions.Update();
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Writing a delegate place and its standard actions failed:" << e.m_strError;
        // The caller may pass null when it needs only the true or false result; the log entry is
        // written either way.
        if (failure)
            *failure = CResult::From(e);
        return false;
    }
    placeNotWritten = true;
    return true;
}

bool CDelegatePlaceSet::FindCourseOverlap(long empId, const QString& dateFrom, const QString& dateTo, const QString& excludeStart)
{
    // Only the course flag is set, so the SELECT below must list the place columns and then the
    // four course columns in DoFieldExchange's order.
    CDelegatePlaceSet set(nullptr, false, false, true);
    QString sql = QStringLiteral(
        "SELECT [DelegatePlace].[DiariedCourseID], [DelegatePlace].[EmployeeID], [DelegatePlace].[Status], "
        "[DiariedCourse].[StartDate], [DiariedCourse].[CourseCode], [DiariedCourse].[Duration], [DiariedCourse].[Internal] "
        "FROM [DelegatePlace], [DiariedCourse] WHERE [DelegatePlace].[EmployeeID] = ? AND [DiariedCourse].[StartDate] <= ? "
        "AND [DiariedCourse].[EndDate] >= ?");
    // Two ranges share a day when each starts no later than the other ends, which is why dateTo is
    // bound before dateFrom. For 10 to 12 March, a course from 12 to 14 March matches (12 <= 12
    // and 14 >= 10), while one from 13 March does not.
    QVariantList params{qlonglong(empId), DbDate::ToStored(dateTo.trimmed()), DbDate::ToStored(dateFrom.trimmed())};
    if (!excludeStart.trimmed().isEmpty()) {
        sql += QStringLiteral("  AND [DiariedCourse].[StartDate] <> ?");
        // Appended last because its placeholder follows the other three; the join condition added
        // afterwards takes no parameter. The comparison is by start date and not by course id.
        params << DbDate::ToStored(excludeStart.trimmed());
    }
    sql += QStringLiteral(" AND [DiariedCourse].[DiariedCourseID] = [DelegatePlace].[DiariedCourseID] ORDER BY "
                          "[DiariedCourse].[CourseCode]");
    return OpenRead(&set, sql, std::move(params)) && !set.IsEOF();
}

CResult CDelegatePlaceSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM DelegatePlace WHERE EmployeeID = ?"), empId);
}

CDelegateActionSet::CDelegateActionSet(CDatabase* connection, bool employee, bool course)
    : CBaseSet(connection), m_bEmployee(employee), m_bCourse(course)
{
}

// The eight columns of the action table are always bound; the joined ones follow only when their
// flag is set, so the plain set can be opened on the table alone to append rows.
void CDelegateActionSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[DelegateActionID]", m_DelegateActionID);
    RFX_Long(pFX, "[DiariedCourseID]", m_DiariedCourseID);
    RFX_Long(pFX, "[EmployeeID]", m_EmployeeID);
    RFX_Bool(pFX, "[Closed]", m_Closed);
    RFX_TextNullDate(pFX, "[ActionDate]", m_ActionDate);
    RFX_TextNullDate(pFX, "[DateClosed]", m_DateClosed);
    RFX_Text(pFX, "[DelegateAction]", m_DelegateAction);
    RFX_LongText(pFX, "[Notes]", m_Notes);
    if (m_bEmployee) {
        RFX_Text(pFX, "[Surname]", m_Surname);
        RFX_Text(pFX, "[Firstname]", m_Firstname);
    }
    if (m_bCourse) {
        RFX_Text(pFX, "[CourseCode]", m_CourseCode);
        RFX_Text(pFX, "[Description]", m_Description);
    }
}

long CDelegateActionSet::GetNextActionId(CDatabase* connection)
{
    CDatabase* db = connection ? connection : CAppDatabase::Get(false);
    return IdKey::DelegateAction().Next(*db);
}

CResult CDelegateActionSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM DelegatePlace_DelegateAction WHERE EmployeeID = ?"),
                              empId);
}

CDelegateCourseSet::CDelegateCourseSet(CDatabase* connection) : CBaseSet(connection)
{
}

// Both joined tables have the columns DiariedCourseID, Status and Notes, so these are bound with
// their table name. Without it the place's status could not be told from the course's.
void CDelegateCourseSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[DelegatePlace].[DiariedCourseID]", m_PlaceDiariedCourseID);
    RFX_Long(pFX, "[EmployeeID]", m_EmployeeID);
    RFX_LongText(pFX, "[DelegatePlace].[Notes]", m_PlaceNotes);
    RFX_Text(pFX, "[DelegatePlace].[Status]", m_PlaceStatus);
    RFX_Long(pFX, "[DiariedCourse].[DiariedCourseID]", m_DiariedCourseID);
    RFX_Text(pFX, "[CourseCode]", m_CourseCode);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
    RFX_TextNullDate(pFX, "[EndDate]", m_EndDate);
    RFX_Double(pFX, "[Duration]", m_Duration);
    RFX_Bool(pFX, "[Internal]", m_Internal);
    RFX_Text(pFX, "[Provider]", m_Provider);
    RFX_Text(pFX, "[TrainerName]", m_TrainerName);
    RFX_Int(pFX, "[MaximumPlaces]", m_MaximumPlaces);
    RFX_Int(pFX, "[MinimumPlaces]", m_MinimumPlaces);
    RFX_LongText(pFX, "[Location]", m_Location);
    RFX_Text(pFX, "[DiariedCourse].[Status]", m_CourseStatus);
    RFX_LongText(pFX, "[DiariedCourse].[Notes]", m_CourseNotes);
    RFX_Text(pFX, "[Type]", m_Type);
}

void RegisterDelegatePlaceRules()
{
    SetEmployeeRowsDeleter(QStringLiteral("[DelegatePlace]"), &CDelegatePlaceSet::DeleteForEmployee);
    SetEmployeeRowsDeleter(QStringLiteral("[DelegatePlace_DelegateAction]"), &CDelegateActionSet::DeleteForEmployee);
    // The overlap check's own key for a training booking is the course's start date: it is passed
    // on as excludeStart, so that a booking being checked does not clash with itself.
    SetOverlapFinder(BookingKind::Training, [](long empId, const QString& start, const QString& end, const QString& ownKey) {
        return CDelegatePlaceSet::FindCourseOverlap(empId, start, end, ownKey);
    });
}
