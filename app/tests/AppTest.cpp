/*
 * Tests how the data source is taken from the arguments and how CheckDatabaseVersion treats a
 * matching, differing, missing or unreadable version. The failure cases alter [version] directly,
 * then catch what is shown with ScriptedMessages.
 */
#include "app/OrvaneApp.h"
#include "app/VerSet.h"
#include "framework/AppDatabase.h"
#include "testsupport/TestDatabase.h"

namespace {

TEST(OrvaneApp, DataSourceComesFromTheFirstParameter)
{
    // Element 0 is the program name, so with nothing after it the result is Personnel.
    EXPECT_EQ(COrvaneApp::DataSourceFromArguments({QStringLiteral("orvane")}), QStringLiteral("Personnel"));
    EXPECT_EQ(COrvaneApp::DataSourceFromArguments({QStringLiteral("orvane"), QStringLiteral("Payroll2")}),
              QStringLiteral("Payroll2"));
}

class VersionTest : public DatabaseTest {
protected:
    COrvaneApp app;
};

TEST_P(VersionTest, NewDatabaseHasTheProgramsVersion)
{
    QString database;
    QString program;
    GetVersions(database, program);
    EXPECT_EQ(database, QStringLiteral("7.0"));
    EXPECT_EQ(program, QStringLiteral("7.0"));
    EXPECT_TRUE(app.CheckDatabaseVersion());
}

TEST_P(VersionTest, AnyOtherVersionStopsWithItsMessage)
{
    // The text must match exactly: a trailing space or 7.00 is refused, so a trimmed or numeric
    // comparison would fail this test.
    for (const char* stored : {"7.0 ", "6.5", "7.00"}) {
        SCOPED_TRACE(stored);
        Db().ExecuteSQL(QStringLiteral("UPDATE [version] SET [Version] = ?"), {QString::fromLatin1(stored)});
        ScriptedMessages messages;
        EXPECT_FALSE(app.CheckDatabaseVersion());
        EXPECT_EQ(messages.Texts(), QStringList{kWrongDatabaseVersionMessage});
    }
    Db().ExecuteSQL(QStringLiteral("DELETE FROM [version]"));
    ScriptedMessages messages;
    EXPECT_FALSE(app.CheckDatabaseVersion()) << "an empty version table differs from 7.0";
    EXPECT_EQ(messages.Texts().size(), 1);
}

TEST_P(VersionTest, UnreadableVersionTableStopsAfterItsError)
{
    Db().ExecuteSQL(QStringLiteral("DROP TABLE [version]"));
    ScriptedMessages messages;
    EXPECT_FALSE(app.CheckDatabaseVersion());
    ASSERT_EQ(messages.Texts().size(), 1);
    // The one message is the read failure's; the version message must not follow it.
    EXPECT_NE(messages.Texts()[0], kWrongDatabaseVersionMessage);
}

KESTRO_ALL_BACKENDS(VersionTest);

} // namespace
