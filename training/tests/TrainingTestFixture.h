#pragma once

#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// A database with the whole schema, and helpers that write the training tables directly.
class TrainingTest : public DatabaseTest {
protected:
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }

    void AddCourse(long id, const QString& code, const QString& start, const QString& end)
    {
        Exec(QStringLiteral("INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], "
                            "[EndDate], [Duration], [Internal], [Status], [Type]) VALUES (?, ?, ?, ?, ?, 1, FALSE, ?, ?)"),
             {qlonglong(id), code, code + QStringLiteral(" course"), start, end, QStringLiteral("Scheduled"),
              QStringLiteral("Standard")});
    }
    // The employee a row is written for, stored unless he is: the database keeps no row of an
    // employee it does not hold.
    void AddOwner(long empId)
    {
        Exec(QStringLiteral(
                 "INSERT INTO [Employee] ([empid]) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM [Employee] WHERE [empid] = ?)"),
             {qlonglong(empId), qlonglong(empId)});
    }
    // A place on the course for the employee, with whichever of the two is not stored yet.
    void AddPlace(long courseId, long empId, const QString& status = QStringLiteral("Scheduled"))
    {
        StoreOwnersOf(Db(), QStringLiteral("DelegatePlace"),
                      ColumnValues{{QStringLiteral("diariedcourseid"), qlonglong(courseId)},
                                   {QStringLiteral("employeeid"), qlonglong(empId)}});
        Exec(QStringLiteral("INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (?, ?, ?)"),
             {qlonglong(courseId), qlonglong(empId), status});
    }
    void AddStandardCourseAction(long id, const QString& code, const QString& action, long days)
    {
        Exec(QStringLiteral("INSERT INTO [StandardCourse_CourseAction] ([StandardCourseActionID], [CourseCode], "
                            "[CourseAction], [Days]) VALUES (?, ?, ?, ?)"),
             {qlonglong(id), code, action, qlonglong(days)});
    }
    void AddStandardDelegateAction(long id, const QString& code, const QString& action, long days)
    {
        Exec(QStringLiteral("INSERT INTO [StandardCourse_DelegateAction] ([StandardDelegateActionID], [CourseCode], "
                            "[DelegateAction], [Days]) VALUES (?, ?, ?, ?)"),
             {qlonglong(id), code, action, qlonglong(days)});
    }
};
