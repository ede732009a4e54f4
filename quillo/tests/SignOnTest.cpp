// The query tool's start-up: the command line, the launch token and the sign-on.
#include "QuilloFixture.h"

#include "quillo/LoginDlg.h"
#include "quillo/MainFrame.h"
#include "quillo/QuilloApp.h"
#include "quillo/QuilloTexts.h"
#include "session/QuilloLaunch.h"
#include "session/Session.h"

#include <QFileInfo>
#include <QScopeGuard>

using namespace quillo;

// Drives the query tool's start-up from its command line to an open main window or exit code 1.
// The first test calls the two argument readers directly and needs no database. The others fill
// the users and profiles, build a CQuilloApp on the fixture's dictionary and call InitInstance.
// Since that call runs the sign-on dialog itself, the answer must be pushed to CModalDriver
// beforehand, and ScriptedMessages must already exist to collect the message texts. The outcome is
// then read from the app and from the shared Session().
TEST(QuilloCommandLine, DataSourceAndLaunchTokenAreReadAsTheLaunchWritesThem)
{
    struct SourceCase {
        QStringList arguments;
        const char* source;
    };
    // With two arguments the first is the source, spaces kept. One alone is taken as the source
    // even when it looks like a token, as "1234567890" does, while "0ther" and no argument at all
    // give "Personnel".
    const SourceCase sources[] = {
        {{QStringLiteral("quillo")}, "Personnel"},
        {{QStringLiteral("quillo"), QStringLiteral("Payroll Two"), QStringLiteral("1234567890")}, "Payroll Two"},
        {{QStringLiteral("quillo"), QStringLiteral("0ther")}, "Personnel"},
        {{QStringLiteral("quillo"), QStringLiteral("1234567890")}, "1234567890"},
    };
    for (const SourceCase& c : sources)
        EXPECT_EQ(QuilloDataSource(c.arguments), QString::fromLatin1(c.source)) << c.arguments.join(u' ').toStdString();

    struct TokenCase {
        QString argument;
        const char* read;
    };
    // The expected text holding \x01 is split into two literals because a hex escape takes in
    // every hex digit that follows, so the token's digits would become part of it.
    const TokenCase tokens[] = {
        {QStringLiteral("1234567890"), "1234567890"},
        {QStringLiteral("1234567890") + QChar(1) + QStringLiteral("99"), "1234567890"}, // cut before a control character
        {QStringLiteral("1234567890x"), "1234567890x"},                                 // anything else after it stays
        {QStringLiteral("1234567890") + QChar(0xe9), "1234567890"},                     // cut before a character beyond ASCII
        {QChar(1) + QStringLiteral("1234567890"),
         "\x01"
         "1234567890"}, // the first character always counts: no token
        {QString(), ""},
    };
    // QString compares null and empty as equal, so the last case accepts either.
    for (const TokenCase& c : tokens)
        EXPECT_EQ(LaunchTokenText(c.argument), QString::fromLatin1(c.read));
}

class QuilloSignOnTest : public QuilloTest { };

// Each case: what is typed at each attempt, and how the start-up ends.
TEST_P(QuilloSignOnTest, FourRefusedAttemptsEndTheProgram)
{
    struct Attempts {
        const char* name;
        std::vector<std::pair<const char*, const char*>> typed; // user ID, password
        bool signedOn;
        // One message for each refused attempt: three wrong passwords and a right fourth give 3,
        // four wrong ones give 4.
        int invalidMessages;
    };
    // Each row must stop at the attempt that closes the dialog: a further one would trip the
    // HasEnded check in the handler, and one too few would leave the dialog open.
    const Attempts cases[] = {
        {"four wrong passwords", {{"JS", "wrong"}, {"JS", "wrong"}, {"JS", "wrong"}, {"JS", "wrong"}}, false, 4},
        {"unknown users", {{"XX", "secret"}, {"YY", "secret"}, {"ZZ", "secret"}, {"WW", "secret"}}, false, 4},
        {"right at the fourth attempt", {{"JS", "wrong"}, {"JS", "nope"}, {"JS", "no"}, {"JS", "secret"}}, true, 3},
        {"typed in lower case arrives in upper case", {{"js", "secret"}}, true, 0},
    };
    // The profile leaves Kestro Answers enabled, so a right password is not followed by a
    // permission refusal that would add a message.
    AddProfile(QStringLiteral("ANS"), false);
    AddUser(QStringLiteral("JS"), QStringLiteral("secret"), QStringLiteral("ANS"));
    for (const Attempts& c : cases) {
        ScriptedMessages messages;
        bool ended = false;
        // One handler makes all the attempts, because the same dialog stays open after a refusal.
        CModalDriver::Push([&](CDialog& dialog) {
            auto& login = dynamic_cast<CLoginDlg&>(dialog);
            for (const auto& [user, password] : c.typed) {
                // A failed ASSERT here leaves only the lambda, not the test; ended then stays
                // false and is reported below.
                ASSERT_FALSE(login.HasEnded()) << c.name;
                login.SetDlgItemText(CLoginDlg::IDC_USERID, QString::fromLatin1(user));
                login.SetDlgItemText(CLoginDlg::IDC_PASSWORD, QString::fromLatin1(password));
                login.Click(IDOK);
            }
            ended = login.HasEnded();
        });
        CQuilloApp app(m_strDictionary);
        const bool started = app.InitInstance(Arguments());
        EXPECT_TRUE(ended) << c.name;
        EXPECT_EQ(started, c.signedOn) << c.name;
        EXPECT_EQ(app.MainFrame() != nullptr, c.signedOn) << c.name;
        if (!c.signedOn) {
            EXPECT_EQ(app.ExitCode(), 1) << c.name;
            EXPECT_FALSE(Session().IsSignedOn()) << c.name;
        } else {
            EXPECT_EQ(Session().UserInitials(), QStringLiteral("JS")) << c.name;
        }
        // Comparing the whole list also proves that no other message appeared; a count of 0 gives
        // an empty list.
        EXPECT_EQ(messages.Texts(), QStringList(c.invalidMessages, kInvalidLoginMessage)) << c.name;
    }
}

TEST_P(QuilloSignOnTest, CancelEndsTheProgram)
{
    CModalDriver::Push([](CDialog& dialog) { dialog.Click(IDCANCEL); });
    CQuilloApp app(m_strDictionary);
    EXPECT_FALSE(app.InitInstance(Arguments()));
    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_EQ(app.MainFrame(), nullptr);
}

// The profile's Kestro Answers flag is read as the main program reads it: TRUE disables.
TEST_P(QuilloSignOnTest, TheProfileMustAllowKestroAnswers)
{
    struct PermissionCase {
        const char* name;
        const char* user;
        const char* profile; // of the user; "" none
        bool allowed;
    };
    // ADMIN gets in whatever its profile says. For JS a code that names no profile, such as GONE,
    // which is never added, refuses just as a disabling profile does.
    const PermissionCase cases[] = {
        {"ADMIN without a profile", "ADMIN", "", true},
        {"a profile that leaves it enabled", "JS", "ANS", true},
        {"a profile that disables it", "JS", "NOANS", false},
        {"ADMIN with a profile that disables it", "ADMIN", "NOANS", true},
        {"ADMIN with a profile code that names no profile", "ADMIN", "GONE", true},
        {"a profile code that names no profile", "JS", "GONE", false},
    };
    AddProfile(QStringLiteral("ANS"), false);
    AddProfile(QStringLiteral("NOANS"), true);
    for (const PermissionCase& c : cases) {
        // Removes the JS of the previous case before AddUser inserts it again; ADMIN's row stays
        // because it is updated in place.
        Exec(QStringLiteral("DELETE FROM [Users] WHERE [Initials] <> 'ADMIN'"));
        // This helper hashes the text as given, unlike AddUser, so the password must already be in
        // upper case. It also clears the profile left by an earlier case.
        SetAdminPassword(QStringLiteral("SECRET"));
        const QString user = QString::fromLatin1(c.user);
        if (user == QStringLiteral("ADMIN"))
            SetAdminProfile(QString::fromLatin1(c.profile));
        else
            AddUser(user, QStringLiteral("secret"), QString::fromLatin1(c.profile));
        ScriptedMessages messages;
        int attempts = 0;
        CModalDriver::Push([&](CDialog& dialog) {
            dialog.SetDlgItemText(CLoginDlg::IDC_USERID, user);
            dialog.SetDlgItemText(CLoginDlg::IDC_PASSWORD, QStringLiteral("SECRET"));
            dialog.Click(IDOK);
            ++attempts;
            // A refusal of the permission ends the sign-on at once.
            EXPECT_TRUE(dialog.HasEnded()) << c.name;
        });
        CQuilloApp app(m_strDictionary);
        EXPECT_EQ(app.InitInstance(Arguments()), c.allowed) << c.name;
        // A wrong password may be retried, but a missing permission may not: the dialog is shown
        // once.
        EXPECT_EQ(attempts, 1) << c.name;
        EXPECT_EQ(messages.Texts(), c.allowed ? QStringList() : QStringList{kNoPermissionMessage}) << c.name;
        EXPECT_EQ(Session().IsSignedOn(), c.allowed) << c.name;
    }
}

TEST_P(QuilloSignOnTest, ALaunchTokenSignsItsUserOnOnce)
{
    AddProfile(QStringLiteral("ANS"), false);
    AddUser(QStringLiteral("JS"), QStringLiteral("secret"), QStringLiteral("ANS"));
    const QString token = CQuilloLaunch::Issue(Db(), QStringLiteral("JS"));
    {
        // No sign-on is asked (an unexpected dialog fails the test).
        CQuilloApp app(m_strDictionary);
        ASSERT_TRUE(app.InitInstance(Arguments(token)));
        EXPECT_TRUE(app.SignedOnByToken());
        EXPECT_EQ(Session().UserInitials(), QStringLiteral("JS"));
        EXPECT_EQ(Session().UserName(), QStringLiteral("JS Name"));
        // Fatal, because the next line uses the pointer.
        ASSERT_NE(app.MainFrame(), nullptr);
        EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Kestro Answers"));
    }
    // The same command line again: the token is used up, so the sign-on asks.
    bool asked = false;
    CModalDriver::Push([&](CDialog& dialog) {
        // The pointer form of the cast gives null for another kind of dialog, so asked is true
        // only for the sign-on.
        asked = dynamic_cast<CLoginDlg*>(&dialog) != nullptr;
        dialog.Click(IDCANCEL);
    });
    CQuilloApp again(m_strDictionary);
    EXPECT_FALSE(again.InitInstance(Arguments(token)));
    EXPECT_TRUE(asked);
    // The session that the token opened in the first run must be gone as well.
    EXPECT_FALSE(Session().IsSignedOn());
}

TEST_P(QuilloSignOnTest, ALaunchTokenStillNeedsThePermission)
{
    AddProfile(QStringLiteral("NOANS"), true);
    AddUser(QStringLiteral("JS"), QStringLiteral("secret"), QStringLiteral("NOANS"));
    // The token is issued although the profile disables the tool, so the refusal has to come from
    // the start-up.
    const QString token = CQuilloLaunch::Issue(Db(), QStringLiteral("JS"));
    ScriptedMessages messages;
    // No dialog is scripted: the refusal must come without falling back to the sign-on.
    CQuilloApp app(m_strDictionary);
    EXPECT_FALSE(app.InitInstance(Arguments(token)));
    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_EQ(messages.Texts(), QStringList{kNoPermissionMessage});
    EXPECT_FALSE(Session().IsSignedOn());
}

// GoogleTest combines tests and parameters when it registers them at run time, so the test defined
// below is covered too.
KESTRO_ALL_BACKENDS(QuilloSignOnTest);

// A misspelt database file is refused with its name, and no new database is made.
TEST_P(QuilloSignOnTest, AMissingDatabaseFileIsNamedAndNotMade)
{
    const QString previous = CAppDatabase::GetDataSourceName();
    // The source name is shared by the whole process. The guard is declared before the app, so it
    // restores the name after the app is destroyed, however the test ends.
    const auto restore = qScopeGuard([&] { CAppDatabase::SetDataSourceName(previous); });
    // The folder exists and only the file is missing, so an attempt to create it would succeed and
    // be noticed.
    const QString misspelt = m_dir.filePath(QStringLiteral("Personel.sqlite"));
    ScriptedMessages messages;
    CQuilloApp app(m_strDictionary);
    EXPECT_FALSE(app.InitInstance({QStringLiteral("quillo"), misspelt}));
    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_EQ(messages.Texts(), QStringList{kNoSuchDatabaseMessage.arg(misspelt)});
    // SQLite by default creates a missing file when it opens it, so the message alone would not
    // prove that nothing was made.
    EXPECT_FALSE(QFileInfo::exists(misspelt));
    EXPECT_EQ(app.MainFrame(), nullptr);
}
