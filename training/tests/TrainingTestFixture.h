#pragma once

#include "framework/CodeHolds.h"
#include "lookups/LookupsRegistration.h"
#include "pay/PayRegistration.h"
#include "recruitment/RecruitmentRegistration.h"
#include "testsupport/GlobalsScope.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"
#include "training/TrainingRegistration.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// A database with the whole schema, the code lists start-up declares (those of the areas these
// tests reach, in start-up's order), so that a save is held, and refused, as the program holds
// and refuses it, and helpers that write the training tables directly.
class TrainingTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_startup.Keep(DeclaredCodeLists()).clear();
        DeclareLookupsCodeLists();
        DeclarePayCodeLists();
        DeclareRecruitmentCodeLists();
        DeclareTrainingCodeLists();
    }
    void TearDown() override
    {
        m_startup.Restore();
        DatabaseTest::TearDown();
    }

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
    // A standard course of the catalogue, unless it is there: what a course of type
    // "Standard" and a standard action name.
    void StoreStandardCourse(const QString& code)
    {
        Exec(
            QStringLiteral("INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [Duration], [InUse]) SELECT ?, ?, 1, "
                           "TRUE WHERE NOT EXISTS (SELECT 1 FROM [ValidStandardCourse] WHERE [CourseCode] = ?)"),
            {code, code + QStringLiteral(" standard course"), code});
    }
    // A standard action of the course, with the course and the action's code in their lists.
    void AddStandardCourseAction(long id, const QString& code, const QString& action, long days)
    {
        StoreStandardCourse(code);
        Exec(QStringLiteral("INSERT INTO [ValidCourseAction] ([CourseAction], [InUse]) SELECT ?, TRUE WHERE NOT EXISTS "
                            "(SELECT 1 FROM [ValidCourseAction] WHERE [CourseAction] = ?)"),
             {action, action});
        Exec(QStringLiteral("INSERT INTO [StandardCourse_CourseAction] ([StandardCourseActionID], [CourseCode], "
                            "[CourseAction], [Days]) VALUES (?, ?, ?, ?)"),
             {qlonglong(id), code, action, qlonglong(days)});
    }
    void AddStandardDelegateAction(long id, const QString& code, const QString& action, long days)
    {
        StoreStandardCourse(code);
        Exec(QStringLiteral("INSERT INTO [ValidDelegateAction] ([DelegateAction], [InUse]) SELECT ?, TRUE WHERE NOT EXISTS "
                            "(SELECT 1 FROM [ValidDelegateAction] WHERE [DelegateAction] = ?)"),
             {action, action});
        Exec(QStringLiteral("INSERT INTO [StandardCourse_DelegateAction] ([StandardDelegateActionID], [CourseCode], "
                            "[DelegateAction], [Days]) VALUES (?, ?, ?, ?)"),
             {qlonglong(id), code, action, qlonglong(days)});
    }

private:
    TestGlobalsScope m_startup;
};
