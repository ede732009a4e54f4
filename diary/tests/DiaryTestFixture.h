/*
 * Base fixture for the diary tests, run against a real test database. SetUp brings up the
 * database, loads the system parameters and signs on a user, in that order. TearDown drops
 * leftover dialog scripts and closes the profile before the database goes. Tests then fill the
 * tables through the helpers, which go past the diary's own code, so a fault there cannot spoil
 * the starting data.
 */
#pragma once

#include "diary/DiaryRules.h"
#include "lookups/SystemParameters.h"
#include "platform/ui/Dialog.h"
#include "session/DeptLoc.h"
#include "session/ProfileSet.h"
#include "testsupport/ProgramScope.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <ostream>
#include <vector>

// A database with the whole schema, the system parameters loaded, and ADMIN signed on
// without a profile; helpers write users, employees and actions straight into the tables.
class DiaryTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it is
        // asked for here before anything uses the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterDiaryStrings();
        ASSERT_TRUE(GetSystemParameters().Load());
        SignOnAs(QStringLiteral("ADMIN"));
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        Session().Profile().Close();
        DatabaseTest::TearDown();
    }

    // The initials and name are already changed when the profile fails to load, so a caller that
    // depends on the profile checks the result.
    bool SignOnAs(const QString& initials)
    {
        Session().SetUserInitials(initials);
        Session().SetUserName(initials + QStringLiteral(" Name"));
        return Session().Profile().LoadForUser(initials);
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }

    // A user with a profile of his own (every right), restricted to `rows` at `level`.
    void AddUser(const QString& initials, int level = 0, const std::vector<CAccessRow>& rows = {{kAllCode, kAllCode}})
    {
        // The profile is written before the user who names it: JB gets profile PJB.
        AddProfile(QStringLiteral("P") + initials, QStringLiteral("Test"));
        DatabaseTest::AddUser(initials, initials + QStringLiteral(" Name"), QString(), QStringLiteral("P") + initials, level,
                              rows);
    }

    void AddEmployee(long id, const QString& firstname, const QString& surname, const QString& dept = QString())
    {
        Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [SecLevel], [Left]) VALUES (?, "
                            "?, ?, ?, 0, FALSE)"),
             {qlonglong(id), surname, firstname, dept});
        Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (?)"), {qlonglong(id)});
    }

    // An action due `offset` days from today.
    void AddAction(long id, const QString& user, int offset, const QString& type = QStringLiteral("Call back"), long empId = 0,
                   bool closed = false, const QString& notes = QString(), const QString& lookup = QString(), long noteId = 0)
    {
        // A typed null stores NULL for absent notes or lookup dates, not an empty string.
        const QVariant null(QMetaType(QMetaType::QString));
        Exec(
            QStringLiteral("INSERT INTO [Action_Diary_Personnel] ([ActionID], [UserID], [ActionDate], [ActionTime], [EmpID], "
                           "[LookupDate], [ActionType], [NoteID], [Status], [Narrative]) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?)"),
            {qlonglong(id), user, Day(offset), qlonglong(empId), lookup.isEmpty() ? null : QVariant(lookup), type,
             qlonglong(noteId), closed, notes.isEmpty() ? null : QVariant(notes)});
    }

    // The clause goes in as it stands, so it must bring its own WHERE.
    QStringList ActionIds(const QString& where = QString())
    {
        return Stored(QStringLiteral("SELECT [ActionID] FROM [Action_Diary_Personnel] ") + where
                      + QStringLiteral(" ORDER BY [ActionID]"));
    }

    static QDate Today() { return QDate::currentDate(); }
    static QString Day(int offset) { return Today().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

    TestProgramScope program;
};
