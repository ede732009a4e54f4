#pragma once

#include "app/OrvaneApp.h"
#include "framework/AppDatabase.h"
#include "platform/db/SchemaRunner.h"
#include "session/DeptLoc.h"
#include "session/PasswordHash.h"
#include "session/ProfileSet.h"
#include "testsupport/GlobalsScope.h"
#include "testsupport/TestDatabase.h"

#include <functional>
#include <vector>

inline void PrintTo(const CAccessRow& row, std::ostream* os)
{
    *os << row.dept.toStdString() << " / " << row.loc.toStdString();
}

// A new database per test with the application object, users, profiles and access rows
// written straight into the tables, and the code tables that other parts of the program
// own added where they are still missing.
class AccessTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        UseMinimalPasswordHashCost();
        AddMissingTable(QStringLiteral("[v-dept]"),
                        QStringLiteral("CREATE TABLE [v-dept] ([DeptCode] TEXT(255) NOT NULL, [DeptDesc] TEXT(255), [InUse] "
                                       "BOOL, PRIMARY KEY ([DeptCode]))"));
        AddMissingTable(QStringLiteral("[v-NotesCat]"),
                        QStringLiteral("CREATE TABLE [v-NotesCat] ([keyfield] TEXT(255) NOT NULL, PRIMARY KEY ([keyfield]))"));
    }

    void TearDown() override
    {
        m_globals.Restore();
        app.GetProfileSet().Close();
        DatabaseTest::TearDown();
    }

    // What the test changed of the program's globals, put back when it ends (after the
    // fixture's windows have gone).
    TestGlobalsScope m_globals;

    void AddMissingTable(const QString& name, const QString& create)
    {
        if (!Db().TableExists(name))
            CSchemaRunner::Apply(Db(), {SchemaFile{QStringLiteral("test"), create}});
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {}) { return Db().ScalarQuery(sql, values); }
    int Count(const QString& sql, const QVariantList& values = {}) { return Scalar(sql, values).toInt(); }

    void SetAdminPassword(const QString& password)
    {
        Exec(QStringLiteral("UPDATE [Users] SET [Password] = ? WHERE [Initials] = 'ADMIN'"), {HashPassword(password)});
        m_adminPassword = password;
    }
    // ADMIN's password as the test last set it: what he types where he is asked for it.
    const QString& AdminPassword() const { return m_adminPassword; }

    // Signs a user on as the sign-on does: initials and the profile.
    bool SignOnAs(const QString& initials)
    {
        app.SetUserInitials(initials);
        return app.GetProfileSet().LoadForUser(initials);
    }

    QString StoredPassword(const QString& initials)
    {
        return Scalar(QStringLiteral("SELECT [Password] FROM [Users] WHERE [Initials] = ?"), {initials}).toString();
    }

    COrvaneApp app;

private:
    QString m_adminPassword;
};
