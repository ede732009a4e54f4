#pragma once

#include "framework/AppDatabase.h"
#include "platform/ui/Dialog.h"
#include "session/PasswordHash.h"
#include "session/ProfileSet.h"
#include "testsupport/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A new database per test with the users and profiles a case needs, and a field
// dictionary of its own in a private folder.
class QuilloTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        UseMinimalPasswordHashCost();
        m_strDictionary = m_dir.filePath(QStringLiteral("newdict.txt"));
        WriteDictionary("T N 1.-/-.[KeyFields].Key Fields.[Employee].[Surname].Surname\n");
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }

    void WriteDictionary(const QByteArray& text)
    {
        QFile file(m_strDictionary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // A user whose password is `password` as the sign-on upper-cases it.
    void AddUser(const QString& initials, const QString& password, const QString& profile = QString())
    {
        Exec(QStringLiteral(
                 "INSERT INTO [Users] ([Initials], [UserName], [Password], [Profile], [SecLevel]) VALUES (?, ?, ?, ?, 0)"),
             {initials, initials + QStringLiteral(" Name"), HashPassword(password.toUpper()), profile});
    }
    void SetAdminPassword(const QString& password)
    {
        Exec(QStringLiteral("UPDATE [Users] SET [Password] = ?, [Profile] = NULL WHERE [Initials] = 'ADMIN'"),
             {HashPassword(password)});
    }
    void SetAdminProfile(const QString& profile)
    {
        Exec(QStringLiteral("UPDATE [Users] SET [Profile] = ? WHERE [Initials] = 'ADMIN'"), {profile});
    }
    // A profile with every flag clear but Kestro Answers as given (TRUE disables it).
    void AddProfile(const QString& code, bool kestroAnswersDisabled)
    {
        CProfileSet set;
        ASSERT_TRUE(CBaseSet::OpenSet(QStringLiteral("[v-profile] where 1 = 0"), &set, CRecordset::dynaset, CRecordset::none));
        set.AddNew();
        set.m_Profile = code;
        set.m_ProfileDesc = code;
        set.SetFlag("KestroAnswers", kestroAnswersDisabled);
        ASSERT_TRUE(set.SafeUpdate());
    }

    // The command line as Kestro Personnel gives it, the token last when there is one.
    QStringList Arguments(const QString& token = QString()) const
    {
        QStringList arguments{QStringLiteral("quillo"), CAppDatabase::GetDataSourceName()};
        if (!token.isEmpty())
            arguments << token;
        return arguments;
    }

    QTemporaryDir m_dir;
    QString m_strDictionary;
};
