/*
 * Reads what the attendance calendar shows for one employee, and finds the neighbouring employee
 * to move to. Both go through AccessCondition, which limits the SQL to the employees the signed-on
 * user may see. ReadEmployeeAttendance then loads holidays, absences and courses as day ranges, as
 * far as SignedOnLayerAccess permits, and DaysOf spreads such a range into single days.
 */
#include "AttendanceData.h"

#include "framework/AppDatabase.h"
#include "platform/db/SqlDialect.h"
#include "session/Session.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QDate Day(const QVariant& value)
{
    return DbDate::DayOf(value.toString());
}

// The rows of a query of (from, to[, text]) as day ranges.
QList<CDayRange> Ranges(CDatabase& db, const QString& sql, long empId)
{
    QList<CDayRange> ranges;
    QSqlQuery query = db.Prepare(sql);
    // The employee number is the single bound value, so a query passed in must have exactly one
    // placeholder.
    db.Exec(query, {qlonglong(empId)});
    while (query.next())
        ranges.append(
            {Day(query.value(0)), Day(query.value(1)), query.record().count() > 2 ? query.value(2).toString() : QString()});
    return ranges;
}

// The user's employee condition, " AND ..." (nothing for ADMIN without a profile).
QString AccessCondition(QVariantList* params)
{
    const CAccessFilter access = Session().AccessFilter();
    if (access.sql.isEmpty())
        return QString();
    *params += access.params;
    // The text begins with " AND ", so the query it is added to must already have a WHERE clause.
    return QStringLiteral(" AND ") + access.sql;
}

} // namespace

// A true flag means the layer is withheld: ReadEmployeeAttendance loads a layer when its flag is
// false. coursesCheck is also set by the "Training" flag alone, which does not stop the courses
// from being read.
CLayerAccess SignedOnLayerAccess()
{
    const CSession& session = Session();
    CLayerAccess access;
    access.holidays = session.ProfileFlag(QStringLiteral("Holiday")) == 1;
    access.absences = session.ProfileFlag(QStringLiteral("Absence")) == 1;
    access.courses = session.ProfileFlag(QStringLiteral("TrainingTABS")) == 1;
    access.coursesCheck = access.courses || session.ProfileFlag(QStringLiteral("Training")) == 1;
    return access;
}

// Works in stages and returns early: an unknown number leaves exists false, and an employee
// outside the user's access has exists true but visible false and no ranges.
CEmployeeAttendance ReadEmployeeAttendance(long empId)
{
    CEmployeeAttendance employee;
    CDatabase& db = *CAppDatabase::Get(false);
    QSqlQuery row =
        db.Prepare(QStringLiteral("SELECT [Employee].[Firstname], [Employee].[Surname], [Employee].[dateemploy], "
                                  "[Employee].[left], [Employee].[dateleft] FROM [Employee] WHERE [Employee].[empid] = ?"));
    db.Exec(row, {qlonglong(empId)});
    if (!row.next())
        return employee;
    employee.exists = true;
    employee.firstName = row.value(0).toString();
    employee.surname = row.value(1).toString();
    employee.started = Day(row.value(2));
    // The leaving date counts only when the employee is marked as left; otherwise leftOn stays
    // unset, even if the row has a date.
    if (row.value(3).toBool())
        employee.leftOn = Day(row.value(4));
    // Releases the finished query before further statements run on the same database.
    row.finish();

    QVariantList params{qlonglong(empId)};
    const QString condition = AccessCondition(&params);
    // Asks again with the access condition added, so that "not there" and "not visible to this
    // user" can be told apart.
    employee.visible =
        db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [Employee] WHERE [Employee].[empid] = ?") + condition, params).toInt()
        > 0;
    if (!employee.visible)
        return employee;
    const CLayerAccess layers = SignedOnLayerAccess();
    if (!layers.holidays)
        employee.holidays =
            Ranges(db,
                   QStringLiteral("SELECT [e-hols].[StartDate], [e-hols].[EndDate] FROM [e-hols] WHERE [e-hols].[empid] = ? "
                                  "ORDER BY [e-hols].[StartDate]"),
                   empId);
    if (!layers.absences)
        employee.absences =
            Ranges(db,
                   QStringLiteral("SELECT [e-absence].[datefrom], [e-absence].[dateto], [e-absence].[absreason] FROM "
                                  "[e-absence] WHERE [e-absence].[empid] = ? ORDER BY [e-absence].[datefrom]"),
                   empId);
    // The course tables may be absent from a database, so both are checked before the join;
    // without them the list stays empty.
    if (!layers.courses && db.TableExists(QStringLiteral("[DiariedCourse]")) && db.TableExists(QStringLiteral("[DelegatePlace]")))
        employee.courses =
            Ranges(db,
                   QStringLiteral("SELECT [DiariedCourse].[StartDate], [DiariedCourse].[EndDate], [DiariedCourse].[CourseCode] "
                                  "FROM [DelegatePlace], [DiariedCourse] WHERE [DelegatePlace].[DiariedCourseID] = "
                                  "[DiariedCourse].[DiariedCourseID] AND [DelegatePlace].[EmployeeID] = ? "
                                  "ORDER BY [DiariedCourse].[StartDate]"),
                   empId);
    return employee;
}

// Finds the nearest visible employee by number: ">" the next, "<" the previous, ">>" the last, and
// any other text the first. Returns nothing when no visible employee lies that way.
std::optional<CEmployeeStep> StepEmployee(long fromEmpId, const QString& direction)
{
    CDatabase& db = *CAppDatabase::Get(false);
    QVariantList params;
    QString where;
    QString order = QStringLiteral(" ORDER BY [Employee].[empid]");
    if (direction == QLatin1StringView(">")) {
        where = QStringLiteral(" WHERE [Employee].[empid] > ?");
        params << qlonglong(fromEmpId);
    } else if (direction == QLatin1StringView("<")) {
        where = QStringLiteral(" WHERE [Employee].[empid] < ?");
        params << qlonglong(fromEmpId);
        // Descending order puts the closest lower number in the first row; ascending order would
        // give the lowest of all.
        order = QStringLiteral(" ORDER BY [Employee].[empid] DESC");
    } else if (direction == QLatin1StringView(">>")) {
        where = QStringLiteral(" WHERE 1 = 1");
        order = QStringLiteral(" ORDER BY [Employee].[empid] DESC");
    } else {
        where = QStringLiteral(" WHERE 1 = 1");
    }
    where += AccessCondition(&params);
    QSqlQuery query =
        db.Prepare(QStringLiteral("SELECT [Employee].[empid], [Employee].[Firstname], [Employee].[Surname] FROM [Employee]")
                   + where + order);
    db.Exec(query, params);
    if (!query.next())
        return std::nullopt;
    CEmployeeStep step;
    step.empId = static_cast<long>(query.value(0).toLongLong());
    step.firstName = query.value(1).toString();
    step.surname = query.value(2).toString();
    // "<<" and ">>" reach an end; a single step looks for one more beyond it.
    step.more = (direction == QLatin1StringView(">") || direction == QLatin1StringView("<")) && query.next();
    return step;
}

bool HasEmployeeBeyond(long empId, bool next)
{
    // The starting number itself need not belong to a visible employee, as it is used just as a
    // bound for the comparison.
    return StepEmployee(empId, next ? QStringLiteral(">") : QStringLiteral("<")).has_value();
}

QList<QDate> DaysOf(const CDayRange& range)
{
    QList<QDate> days;
    // A range with a missing or unreadable end on either side gives no days.
    if (!range.from.isValid() || !range.to.isValid())
        return days;
    // Both ends are included: 30 January to 2 February gives four days. A range whose end lies
    // before its start gives an empty list.
    for (QDate day = range.from; day <= range.to; day = day.addDays(1))
        days.append(day);
    return days;
}
