/*
 * Drives the sign-on from the password hash up to the whole program start, and checks what is
 * stored, shown and returned at each step. The lower tests call the hash functions, the sliced
 * wait and the user check directly. The fixture tests then run a sign-on thread object on the
 * test's own thread, with two events and a clock that stands still between waits, so that timeouts
 * take no real time. Dialog scripts and expected message boxes have to be in place before the step
 * that opens them. The last tests point the program at unusable SQLite files and expect one
 * message and exit code 2.
 */
#include "app/tests/AccessFixture.h"

#include "app/AdminPasswordDlg.h"
#include "app/ChangePasswordDlg.h"
#include "app/DatabaseConnectThread.h"
#include "app/UserLoginDlg.h"
#include "framework/SyncEvent.h"
#include "session/PasswordHash.h"
#include "session/UserSet.h"

#include "framework/AppDatabase.h"
#include "platform/db/Transaction.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <sodium.h>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Time that moves only when the sign-on waits; it can set the event after a number of waits,
// as the connect thread would.
class FakeClock : public CWaitClock {
public:
    qint64 NowMs() override { return now; }
    // The event is looked at before the time moves, so the wait that finds it set costs nothing.
    // With setAfterWaits = 3 and slices of 50 ms, waits 1 and 2 add 100 ms and wait 3 returns true
    // at once.
    bool WaitFor(CSyncEvent& event, int ms) override
    {
        ++waits;
        if (setAfterWaits > 0 && waits == setAfterWaits && toSet)
            toSet->SetEvent();
        if (event.IsSet())
            return true;
        now += ms;
        return false;
    }
    // Starts away from zero, so a wait has to measure elapsed time and cannot take NowMs itself
    // for it. The tests subtract this 1000 to get the time waited.
    qint64 now = 1000;
    int waits = 0;
    // Zero means that the clock never sets the event, and a wait on it then runs to its limit
    // unless something else sets it.
    int setAfterWaits = 0;
    CSyncEvent* toSet = nullptr;
};

// Hashes one password at the standard cost and the rest at the least cost, then checks typed texts
// against them. The cost is a switch that stays as it was last set, so it is put back to minimal
// straight after the one expensive hash.
TEST(PasswordHashing, HashesAreSaltedAndCheckedInUpperCase)
{
    UseMinimalPasswordHashCost(false);
    const QString standard = HashPassword(QStringLiteral("Secret"));
    UseMinimalPasswordHashCost(true);
    EXPECT_TRUE(standard.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << standard.toStdString();

    const QString first = HashPassword(QStringLiteral("SECRET"));
    const QString second = HashPassword(QStringLiteral("SECRET"));
    EXPECT_NE(first, second) << "each hash has its own salt";
    EXPECT_TRUE(IsPasswordHash(first) && IsPasswordHash(second));

    // The refused rows cover a wrong text, an empty one, a stored text that is no hash at all, an
    // empty stored text and a hash that stops after its algorithm name. An empty password must not
    // match an empty stored text, though the two are equal.
    struct {
        const char* stored; // "H" stands for `first`
        const char* typed;
        bool ok;
    } cases[] = {
        {"H", "SECRET", true},       {"H", "secret", true}, {"H", "SECRE", false},           {"H", "", false},
        {"SECRET", "SECRET", false}, {"", "", false},       {"$argon2id$", "SECRET", false},
    };
    for (const auto& c : cases) {
        // The salt makes the hash different in each run, so the table cannot hold it as a literal
        // and names it by a mark instead.
        const QString stored = QLatin1StringView(c.stored) == QLatin1StringView("H") ? first : QString::fromLatin1(c.stored);
        EXPECT_EQ(VerifyPassword(stored, QString::fromLatin1(c.typed)), c.ok) << c.stored << " / " << c.typed;
        // Hashed from "Secret" and checked with "secret", so both must be brought to one case
        // first. The minimal cost is in force here, which shows that the check takes the cost from
        // the stored hash and not from the switch.
        EXPECT_TRUE(VerifyPassword(standard, QStringLiteral("secret")));
    }
    EXPECT_TRUE(IsPasswordHash(first));
    EXPECT_FALSE(IsPasswordHash(QStringLiteral("SECRET")));
}

// An unknown user ID is checked against a stand-in made without hashing: libsodium takes it for
// a hash of the cost new hashes are made at, so the check costs what a stored hash's does (a
// stand-in it refused at once would tell that the ID does not exist); each has a salt of its
// own, and no password matches it.
TEST(PasswordHashing, TheStandInHashHasTheCostOfANewHashAndMatchesNothing)
{
    // The last row of the table leaves the standard cost switched on. The guard puts the least
    // cost back however the test ends, or the hashes of later tests would be slow.
    const auto leastCost = qScopeGuard([] { UseMinimalPasswordHashCost(true); });
    struct {
        bool minimal;
        unsigned long long operations;
        size_t memory;
    } costs[] = {
        {true, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN},
        {false, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE},
    };
    // Everything before the salt: the algorithm, its version and the cost.
    const auto cost = [](const QString& hash) { return hash.section(u'$', 0, 3); };
    for (const auto& c : costs) {
        UseMinimalPasswordHashCost(c.minimal);
        const QString standIn = StandInPasswordHash();
        // Split at the dollar signs, a hash has an empty part 0, then the algorithm, the version,
        // the cost, the salt and the result. Parts 0 to 3 are therefore equal for any two hashes
        // of one cost, while part 4 differs.
        EXPECT_EQ(cost(standIn), cost(HashPassword(QStringLiteral("SECRET")))) << standIn.toStdString();
        EXPECT_TRUE(IsPasswordHash(standIn)) << standIn.toStdString();
        // libsodium returns 0 when the text is a hash it can read and its cost is the one given, 1
        // when the cost differs and -1 when it cannot read the text. Zero thus proves the form and
        // the cost together.
        EXPECT_EQ(crypto_pwhash_str_needs_rehash(standIn.toLatin1().constData(), c.operations, c.memory), 0)
            << standIn.toStdString();
        EXPECT_NE(StandInPasswordHash().section(u'$', 4, 4), standIn.section(u'$', 4, 4)) << "each has its own salt";
        for (const char* typed : {"SECRET", "NO SUCH USER", ""})
            EXPECT_FALSE(VerifyPassword(standIn, QString::fromLatin1(typed))) << typed;
    }
}

// Three waits on one event, in an order that matters: it is unset for the first, becomes set
// during the second and is still set for the third. The first must use up exactly the limit,
// taking the clock from 1000 to 61000.
TEST(SignOnWait, WaitsInSlicesUntilTheEventOrTheLimit)
{
    CSyncEvent event;
    FakeClock clock;
    int pumps = 0;
    EXPECT_FALSE(WaitForEvent(event, 60000, clock, [&] { ++pumps; }));
    EXPECT_EQ(clock.now - 1000, 60000);
    EXPECT_GT(pumps, 0) << "the window keeps painting while it waits";

    FakeClock later;
    later.toSet = &event;
    // The fourth wait sets the event and takes no time, so three slices of 50 ms have passed: 1000
    // becomes 1150.
    later.setAfterWaits = 4;
    EXPECT_TRUE(WaitForEvent(event, 60000, later));
    EXPECT_EQ(later.now - 1000, 150);

    // Set already: no wait at all.
    FakeClock none;
    EXPECT_TRUE(WaitForEvent(event, 60000, none));
    EXPECT_EQ(none.waits, 0);
}

// Adds nothing to AccessTest, but TEST_P names its suite after the class, so these tests get a
// suite of their own to be run for the backends.
class CheckLoginTest : public AccessTest { };

TEST_P(CheckLoginTest, OnlyTheStoredHashSignsOn)
{
    AddUser(QStringLiteral("JS"), QStringLiteral("Jane Smith"), QStringLiteral("SECRET"), QStringLiteral("CLERK"), 5);
    AddUser(QStringLiteral("NP"), QStringLiteral("No Password"), QString(), QStringLiteral("CLERK"), 5);
    // A password left in clear text by some other tool is never taken as one.
    Exec(QStringLiteral("INSERT INTO [Users] ([Initials], [UserName], [Password], [Profile], [SecLevel]) VALUES ('CT', 'Clear', "
                        "'SECRET', 'CLERK', 5)"));

    // The rows with quotes would change the condition if the typed text were joined into the SQL
    // statement, for instance by cutting off the password part after JS. They must be looked up as
    // plain user IDs that nobody has.
    struct {
        const char* userId;
        const char* password;
        bool ok;
    } cases[] = {
        {"JS", "SECRET", true},
        {"JS", "secret", true},
        {"js", "SECRET", true},
        {"JS", "WRONG", false},
        {"JS", "", false},
        {"XX", "SECRET", false},
        {"", "", false},
        {"JS", "' OR '1'='1", false},
        {"' OR '1'='1", "' OR '1'='1", false},
        {"JS' --", "", false},
        {"JS' OR [Password] IS NOT NULL OR '1'='1", "SECRET", false},
        {"NP", "", false},
        {"CT", "SECRET", false},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that a refusal has to clear it. If the check left the name alone,
        // "stale" would remain and the comparison with an empty text would fail.
        QString name = QStringLiteral("stale");
        EXPECT_EQ(CUserSet::CheckLogin(QString::fromLatin1(c.userId), QString::fromLatin1(c.password), name), c.ok)
            << c.userId << " / " << c.password;
        EXPECT_EQ(name, c.ok ? QStringLiteral("Jane Smith") : QString()) << c.userId;
    }
    // With other work done while the password is checked: the same verdicts, and that work
    // runs once, on this thread, whatever the verdict.
    for (const auto& c : cases) {
        QString name = QStringLiteral("stale");
        std::vector<std::thread::id> meanwhile;
        const CUserSet::LoginCheck check = CUserSet::CheckSignOn(QString::fromLatin1(c.userId), QString::fromLatin1(c.password),
                                                                 name, [&] { meanwhile.push_back(std::this_thread::get_id()); });
        EXPECT_EQ(check == CUserSet::LoginCheck::SignedOn, c.ok) << c.userId << " / " << c.password;
        // The clear-text row CT is told apart from an ordinary refusal, even though the typed text
        // equals the stored one. NP, who has no password at all, is refused without this verdict.
        EXPECT_EQ(check == CUserSet::LoginCheck::PasswordNeedsReset, std::string_view(c.userId) == "CT") << c.userId;
        EXPECT_EQ(name, c.ok ? QStringLiteral("Jane Smith") : QString()) << c.userId;
        // Comparing with a list of one thread ID checks two things at once: a second run would
        // make the list longer, and a run on another thread would put a different ID in it.
        EXPECT_EQ(meanwhile, std::vector{std::this_thread::get_id()}) << c.userId;
    }
    // A user who cannot be read is said once; the check begun beside the read ends with it, and
    // nothing is done meanwhile.
    Exec(QStringLiteral("ALTER TABLE [Users] RENAME TO [UsersAway]"));
    {
        ScriptedMessages messages;
        QString name;
        int meanwhile = 0;
        // With the table renamed the connection still works but the query fails. That has to come
        // back as DatabaseFailed and not as a wrong password.
        EXPECT_EQ(CUserSet::CheckSignOn(QStringLiteral("JS"), QStringLiteral("SECRET"), name, [&] { ++meanwhile; }),
                  CUserSet::LoginCheck::DatabaseFailed);
        EXPECT_EQ(messages.Texts().size(), 1);
        EXPECT_EQ(meanwhile, 0);
    }
    Exec(QStringLiteral("ALTER TABLE [UsersAway] RENAME TO [Users]"));
}

KESTRO_ALL_BACKENDS(CheckLoginTest);

// Holds what a sign-on needs and lets a test take the thread object through its stages by hand:
// InitInstance in Start, then clicks, then ExitInstance. Everything happens on the test's thread,
// so results can be checked right after each click.
class SignOnTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only. Without this
        // check the lines below would go on to write users to a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(QStringLiteral("ADMINPW"));
        AddProfile(QStringLiteral("CLERK"), QStringLiteral("CLERKS"), [](CProfileSet& p) { p.SetFlag("User", true); });
        AddUser(QStringLiteral("JS"), QStringLiteral("Jane Smith"), QStringLiteral("SECRET"), QStringLiteral("CLERK"), 5);
    }

    // Makes a new sign-on thread object and returns its window. A later call replaces the object,
    // so the test must take the pointer again. The connected event is not reset here, so passing
    // false keeps the sign-on waiting only if nothing has set the event before.
    CUserLoginDlg* Start(bool connectedNow = true)
    {
        if (connectedNow)
            connected.SetEvent();
        thread = std::make_unique<CUserLoginThread>(connected, finished);
        // Given before InitInstance, so that no wait begun from there on can run on real time.
        thread->SetClock(&clock);
        EXPECT_TRUE(thread->InitInstance());
        // Lets the idle work run before the test goes on. With the database connected this fills
        // the version lines, and with no ADMIN password set it opens the first-password window, so
        // a script for that window must be pushed before Start.
        QCoreApplication::processEvents();
        return thread->GetLoginDlg();
    }

    // Puts the texts into the fields directly instead of typing them, so nothing here depends on
    // how the fields treat keystrokes. The click returns after the sign-on attempt is over,
    // including any wait for the connection.
    static void Login(CUserLoginDlg* dialog, const char* userId, const char* password)
    {
        dialog->SetDlgItemText(IDC_LOGIN_USERID, QString::fromLatin1(userId));
        dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, QString::fromLatin1(password));
        dialog->Click(IDOK);
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // thread goes while the events and the clock it was given still exist.
    CSyncEvent connected;
    CSyncEvent finished;
    FakeClock clock;
    std::unique_ptr<CUserLoginThread> thread;
};

TEST_P(SignOnTest, ThreeWrongPasswordsEndTheProgram)
{
    CUserLoginDlg* dialog = Start();
    ScriptedMessages messages;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Looked at before each attempt, so it proves that the sign-on is still open after one and
        // after two refusals. The third refusal posts the quit.
        EXPECT_FALSE(thread->IsQuitPosted()) << attempt;
        Login(dialog, "JS", "WRONG");
        EXPECT_EQ(dialog->GetDlgItemText(IDC_LOGIN_USERID), QStringLiteral("JS")) << "the typed texts stay for another try";
    }
    EXPECT_EQ(messages.Texts(), QStringList(3, kInvalidLoginMessage));
    EXPECT_EQ(messages.Types(), std::vector<unsigned>(3, unsigned(MB_ICONEXCLAMATION)));
    EXPECT_TRUE(thread->IsQuitPosted());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(thread->ExitInstance(), 2);
    EXPECT_TRUE(finished.IsSet());
    EXPECT_TRUE(app.GetUserInitials().isEmpty());
}

TEST_P(SignOnTest, TwoWrongPasswordsThenTheRightOneSignOn)
{
    CUserLoginDlg* dialog = Start();
    ScriptedMessages messages;
    Login(dialog, "JS", "WRONG");
    // An unknown user ID gets the same message as a wrong password, so the answer does not tell
    // which of the two was wrong.
    Login(dialog, "XX", "SECRET");
    Login(dialog, "JS", "SECRET");
    EXPECT_EQ(messages.Texts(), QStringList(2, kInvalidLoginMessage));
    EXPECT_EQ(thread->ExitInstance(), 0);
    EXPECT_EQ(app.GetUserInitials(), QStringLiteral("JS"));
    EXPECT_EQ(app.GetUserName(), QStringLiteral("Jane Smith"));
    EXPECT_TRUE(app.GetProfileSet().IsLoaded());
    EXPECT_EQ(app.GetSecurityLevel(), 5);
    EXPECT_TRUE(app.GetProfileSet().Flag("User"));
}

TEST_P(SignOnTest, TypedTextIsCapitalisedAndTheInjectionSignsNobodyOn)
{
    CUserLoginDlg* dialog = Start();
    ScriptedMessages messages;
    Login(dialog, "' OR '1'='1", "' OR '1'='1");
    Login(dialog, "JS", "' OR '1'='1");
    EXPECT_EQ(messages.Texts(), QStringList(2, kInvalidLoginMessage));

    auto* userId = dialog->Item<QLineEdit>(IDC_LOGIN_USERID);
    auto* password = dialog->Item<QLineEdit>(IDC_LOGIN_PASSWORD);
    userId->clear();
    password->clear();
    QTest::keyClicks(userId, QStringLiteral("js"));
    QTest::keyClicks(password, QStringLiteral("secret"));
    EXPECT_EQ(userId->text(), QStringLiteral("JS"));
    EXPECT_EQ(password->text(), QStringLiteral("SECRET"));
    // Two refusals are already used up, so this is the third and last try. It succeeds only if the
    // fields turned the lower-case keystrokes into the stored user ID.
    dialog->Click(IDOK);
    EXPECT_EQ(thread->GetExitCode(), 0);
    EXPECT_EQ(app.GetUserInitials(), QStringLiteral("JS"));
}

TEST_P(SignOnTest, UserWithoutAReadableProfileIsRefused)
{
    AddUser(QStringLiteral("NP"), QStringLiteral("No Profile"), QStringLiteral("PW"), QString(), 3);
    // The profile GONE is never added, so this user names one that cannot be found, while NP names
    // none. Both type the right password, and the refusal comes from the profile alone.
    AddUser(QStringLiteral("GP"), QStringLiteral("Gone Profile"), QStringLiteral("PW"), QStringLiteral("GONE"), 3);
    CUserLoginDlg* dialog = Start();
    ScriptedMessages messages;
    Login(dialog, "NP", "PW");
    Login(dialog, "GP", "PW");
    EXPECT_EQ(messages.Texts(), QStringList(2, kProfileRefusedMessage));
    EXPECT_FALSE(thread->IsQuitPosted());
    // A refusal that comes after the password was accepted must still leave no user behind in the
    // application.
    EXPECT_TRUE(app.GetUserInitials().isEmpty());
    // ADMIN needs no profile.
    Login(dialog, "ADMIN", "ADMINPW");
    EXPECT_EQ(thread->GetExitCode(), 0);
    EXPECT_TRUE(app.GetProfileSet().IsUnrestrictedAdmin());
    EXPECT_EQ(app.GetSecurityLevel(), 0);
}

TEST_P(SignOnTest, VersionLinesShowOnceTheDatabaseIsConnected)
{
    CUserLoginDlg* dialog = Start(false);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->GetDlgItem(IDC_VERSION_LINE)->isHidden());
    EXPECT_TRUE(dialog->GetDlgItem(IDC_BUILD_LINE)->isHidden());
    // True asks for another idle call, which keeps the sign-on looking for the connection. Once
    // the lines are filled OnIdle returns false and the idle work ends.
    EXPECT_TRUE(thread->OnIdle(0)) << "still waiting for the database";
    connected.SetEvent();
    QCoreApplication::processEvents();
    EXPECT_TRUE(thread->m_bVersionsShown);
    EXPECT_FALSE(dialog->GetDlgItem(IDC_VERSION_LINE)->isHidden());
    EXPECT_EQ(dialog->GetDlgItemText(IDC_VERSION_LINE), QStringLiteral("Kestro Personnel Version 7.0,  Database Version 7.0"));
    EXPECT_EQ(dialog->GetDlgItemText(IDC_BUILD_LINE), QStringLiteral("Build 1009-210300-1454"));
    // A mark in place of the real text: if the next idle call filled the line again, the mark
    // would be overwritten.
    dialog->SetDlgItemText(IDC_BUILD_LINE, QStringLiteral("seen"));
    EXPECT_FALSE(thread->OnIdle(1));
    EXPECT_EQ(dialog->GetDlgItemText(IDC_BUILD_LINE), QStringLiteral("seen")) << "filled once only";
}

TEST_P(SignOnTest, LoginPressedEarlyWaitsForTheConnection)
{
    CUserLoginDlg* dialog = Start(false);
    // Nothing sets the event before the click. The fake clock sets it at the third wait, from
    // inside the wait that Login itself started.
    clock.toSet = &connected;
    clock.setAfterWaits = 3;
    Login(dialog, "JS", "SECRET");
    EXPECT_EQ(thread->GetExitCode(), 0);
    EXPECT_EQ(clock.now - 1000, 100) << "two slices passed before the event came";
}

TEST_P(SignOnTest, AConnectionThatNeverComesTimesOut)
{
    {
        CUserLoginDlg* dialog = Start(false);
        ScriptedMessages messages;
        Login(dialog, "JS", "SECRET");
        EXPECT_EQ(messages.Texts(), QStringList{kTimedOutMessage});
        EXPECT_EQ(clock.now - 1000, kDatabaseWaitLimitMs);
        EXPECT_EQ(thread->GetExitCode(), 2);
        EXPECT_TRUE(app.GetUserInitials().isEmpty());
    }
    {
        // Assigned in place, so the clock keeps the address that Start hands on, while its time
        // goes back to 1000 and its count of waits to zero.
        clock = FakeClock();
        CUserLoginDlg* dialog = Start(false);
        // Can be set only after Start, which makes the thread object, and before the click that
        // begins the wait.
        thread->SetWaitLimit(500);
        ScriptedMessages messages;
        // Cancel waits for the connection too. Pressed while none comes, it runs to the limit of
        // 500 ms, ten slices of 50, and ends with the timeout message like Login does.
        dialog->Click(IDCANCEL);
        EXPECT_EQ(messages.Texts(), QStringList{kTimedOutMessage});
        EXPECT_EQ(clock.now - 1000, 500);
        EXPECT_EQ(thread->GetExitCode(), 2);
    }
}

TEST_P(SignOnTest, CancelAndEscapeEndWithCodeTwo)
{
    CUserLoginDlg* dialog = Start();
    dialog->Click(IDCANCEL);
    EXPECT_EQ(thread->GetExitCode(), 2);
    EXPECT_FALSE(dialog->isVisible());

    dialog = Start();
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(thread->IsQuitPosted());
    EXPECT_EQ(thread->ExitInstance(), 2);
}

TEST_P(SignOnTest, TheSignOnLoopEndsWithTheCodeTheWindowPosts)
{
    // Queued before the thread object exists. It runs when Run handles events, and it reads the
    // thread member at that moment, so it finds the new object and its window.
    QMetaObject::invokeMethod(
        qApp, [this] { Login(thread->GetLoginDlg(), "JS", "SECRET"); }, Qt::QueuedConnection);
    connected.SetEvent();
    thread = std::make_unique<CUserLoginThread>(connected, finished);
    thread->SetClock(&clock);
    // Goes through the whole life of the sign-on in one call, in place of Start. The finished
    // event is therefore set by the time it returns.
    EXPECT_EQ(thread->Run(), 0);
    EXPECT_TRUE(finished.IsSet());
    EXPECT_EQ(app.GetUserInitials(), QStringLiteral("JS"));
}

// Finds the window among the application's top-level ones, for tests where SignOn makes the thread
// object itself and the test has no pointer to it. Returns null when no sign-on window is showing,
// which the callers have to check.
CUserLoginDlg* VisibleLoginWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CUserLoginDlg*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST_P(SignOnTest, SignOnWhileAnotherThreadReachesTheDatabase)
{
    // The real clock and the real connect thread: Login waits (at most the limit) for it.
    bool pressed = false;
    // SignOn does not return until the sign-on is over, so the click has to be queued before it
    // and runs from its event loop. The function holds references to locals of this test, which
    // live on while SignOn runs.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            CUserLoginDlg* dialog = VisibleLoginWindow();
            // A failed ASSERT leaves just this inner function, not the test. The pressed flag is
            // set after it, so the test still notices when the window was not found.
            ASSERT_NE(dialog, nullptr);
            pressed = true;
            Login(dialog, "JS", "SECRET");
        },
        Qt::QueuedConnection);
    EXPECT_EQ(app.SignOn(), 0);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(app.GetDatabaseConnectedEvent().IsSet());
    EXPECT_TRUE(app.GetSignOnFinishedEvent().IsSet());
    EXPECT_EQ(app.GetUserName(), QStringLiteral("Jane Smith"));
}

TEST_P(SignOnTest, TheSignOnTakesTheConnectionBegunBeforeIt)
{
    // Begun before the sign-on (as the start-up does while it builds the main window): the
    // sign-on waits for that thread and does not reach the database again, so the database
    // is already there when its window shows.
    app.StartConnecting();
    // The limit is in real milliseconds. It is generous because only a connection that fails to
    // come would use it up.
    ASSERT_TRUE(app.GetDatabaseConnectedEvent().Wait(30000));
    bool connectedWhenShown = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            CUserLoginDlg* dialog = VisibleLoginWindow();
            ASSERT_NE(dialog, nullptr);
            // Noted before Login, because Login would wait for the connection and the event would
            // then be set in either case.
            connectedWhenShown = app.GetDatabaseConnectedEvent().IsSet();
            Login(dialog, "JS", "SECRET");
        },
        Qt::QueuedConnection);
    EXPECT_EQ(app.SignOn(), 0);
    EXPECT_TRUE(connectedWhenShown);
    EXPECT_EQ(app.GetUserName(), QStringLiteral("Jane Smith"));
}

// What Qt warns of while it lives, kept instead of printed.
class QtWarnings {
public:
    // The list is set before the handler is installed, so the first message already has a place to
    // go, and the destructor undoes the two in the opposite order. The pointer is shared by the
    // class, so two of these must not live at the same time.
    QtWarnings() { s_texts = &m_texts, m_previous = qInstallMessageHandler(&Keep); }
    ~QtWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_texts = nullptr;
    }
    const QStringList& Texts() const { return m_texts; }

private:
    // Static because Qt takes a plain function pointer, which cannot carry an object. Debug and
    // info messages are dropped; warnings and worse are kept for the test to compare.
    static void Keep(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && s_texts)
            *s_texts << text;
    }
    static inline QStringList* s_texts = nullptr;
    QStringList m_texts;
    QtMessageHandler m_previous = nullptr;
};

// A connect thread's connection, handed over to this thread, with a temporary table of its
// session's own to tell it by.
void HandOverAConnection()
{
    CSyncEvent connected;
    // The receiving thread is captured while the lambda is made, which happens on the calling
    // thread. Asked for inside the body, currentThread would name the connect thread, because the
    // body runs there. The table is made on the new connection before it changes hands.
    CDatabaseConnectThread thread(
        CAppDatabase::GetDataSourceName(),
        [](CDatabase& db) { db.ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE [HandedOver] ([Mark] INTEGER)")); }, &connected,
        [main = QThread::currentThread()](std::unique_ptr<CDatabase>& db) { return CAppDatabase::HandOver(db, main); });
    thread.start();
    // The error text is read after the thread has ended, so it is final by then.
    ASSERT_TRUE(thread.wait(30000));
    EXPECT_TRUE(connected.IsSet());
    ASSERT_EQ(thread.GetError(), QString());
}

// The connection the connect thread opened is the one this thread then uses: the same session,
// its statements, record sets and transactions, and no warning that it belongs elsewhere. One
// handed over and not taken goes with the others.
TEST_P(SignOnTest, TheConnectThreadsConnectionServesThisThread)
{
    // The fixture has already used a connection on this thread. It has to go first, or Get would
    // return that one instead of the one handed over.
    CAppDatabase::CloseAll();
    ASSERT_NO_FATAL_FAILURE(HandOverAConnection());
    // A temporary table exists only in the session that made it. The count therefore works on the
    // handed-over connection and throws on any other.
    const auto marks = [] {
        return CAppDatabase::Get(false)->ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [HandedOver]")).toInt();
    };
    {
        QtWarnings warnings;
        CDatabase* db = CAppDatabase::Get(false);
        ASSERT_TRUE(db->IsOpen());
        db->ExecuteSQL(QStringLiteral("INSERT INTO [HandedOver] ([Mark]) VALUES (1)"));
        {
            // Left without a Commit, so the row with mark 2 is rolled back at the end of the block
            // and the count stays at 1.
            CTransaction undone(*db);
            ASSERT_TRUE(undone.IsActive());
            db->ExecuteSQL(QStringLiteral("INSERT INTO [HandedOver] ([Mark]) VALUES (2)"));
        }
        EXPECT_EQ(marks(), 1);
        {
            CTransaction kept(*db);
            ASSERT_TRUE(kept.IsActive());
            db->ExecuteSQL(QStringLiteral("INSERT INTO [HandedOver] ([Mark]) VALUES (3)"));
            EXPECT_TRUE(kept.Commit().IsOk());
        }
        // Marks 1 and 3 are there; mark 2 was undone.
        EXPECT_EQ(marks(), 2);
        QString name;
        EXPECT_TRUE(CUserSet::CheckLogin(QStringLiteral("JS"), QStringLiteral("SECRET"), name));
        EXPECT_EQ(name, QStringLiteral("Jane Smith"));
        EXPECT_EQ(warnings.Texts(), QStringList());
    }
    // No Get follows this hand-over, so the connection is still waiting when CloseAll runs. If it
    // were kept, marks would find its empty table and return 0 instead of throwing.
    ASSERT_NO_FATAL_FAILURE(HandOverAConnection());
    CAppDatabase::CloseAll();
    EXPECT_THROW(marks(), CDBException) << "a connection of this thread's own, not one handed over before";
}

KESTRO_ALL_BACKENDS(SignOnTest);

class FirstPasswordTest : public SignOnTest {
protected:
    // Calls the SetUp of AccessTest and passes over that of SignOnTest, which would give ADMIN a
    // password and leave nothing to ask for. Start and Login are still inherited.
    void SetUp() override
    {
        // A new database as the schema builds it: ADMIN, and no password anywhere.
        AccessTest::SetUp();
    }
};

TEST_P(FirstPasswordTest, TheCreatorGivesAdminItsFirstPassword)
{
    EXPECT_TRUE(CUserSet::IsAdminPasswordUnset());
    EXPECT_TRUE(StoredPassword(QStringLiteral("ADMIN")).isEmpty());
    ScriptedMessages messages;
    // The script is played when the window opens inside Start. The first OK finds empty fields and
    // the second finds FIRST against FIRSX, each giving one message with the window still open;
    // the third finds equal texts and ends it with IDOK.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), kAdminPasswordTitle);
        d.Click(IDOK);
        d.SetDlgItemText(IDC_NEW_PASSWORD, QStringLiteral("FIRST"));
        d.SetDlgItemText(1004, QStringLiteral("FIRSX"));
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded());
        d.SetDlgItemText(1004, QStringLiteral("FIRST"));
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), IDOK);
    });
    CUserLoginDlg* dialog = Start();
    // The script is used up, which proves that the window did open. Without this line a window
    // that never came would be noticed only through the missing messages.
    EXPECT_FALSE(CModalDriver::HasScript());
    EXPECT_EQ(messages.Texts(),
              (QStringList{QStringLiteral("Password must be entered."), QStringLiteral("Passwords entered do not match.")}));
    const QString stored = StoredPassword(QStringLiteral("ADMIN"));
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("FIRST")));
    EXPECT_EQ(CUserSet::SetFirstAdminPassword(QStringLiteral("SECOND")), CUserSet::FirstPassword::SetByAnother)
        << "only while none is set";
    Login(dialog, "ADMIN", "FIRST");
    EXPECT_EQ(thread->GetExitCode(), 0);
}

// Cancel leaves nobody who could sign on: the box says to start again, and the sign-on
// ends with it (exit code 2) instead of staying open for a sign-on that cannot succeed.
TEST_P(FirstPasswordTest, CancellingEndsTheSignOnAndAsksNextTime)
{
    CModalDriver::Push([](CDialog& d) { d.Click(IDCANCEL); });
    ScriptedMessages messages;
    CUserLoginDlg* dialog = Start();
    EXPECT_EQ(messages.Texts(), QStringList{kAdminPasswordRequiredMessage}) << "Cancel says why nobody can sign on";
    EXPECT_TRUE(thread->IsQuitPosted());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(thread->ExitInstance(), 2);
    EXPECT_TRUE(CUserSet::IsAdminPasswordUnset());
    // A database whose ADMIN row went missing gets it back with full access.
    Exec(QStringLiteral("DELETE FROM [Users]"));
    Exec(QStringLiteral("DELETE FROM [v-deptlocover]"));
    // With the row deleted there is nothing to update, so the call has to add the user as well as
    // the entry that opens all departments and locations to ADMIN.
    EXPECT_EQ(CUserSet::SetFirstAdminPassword(QStringLiteral("NEW")), CUserSet::FirstPassword::Set);
    QString name;
    EXPECT_TRUE(CUserSet::CheckLogin(QStringLiteral("ADMIN"), QStringLiteral("NEW"), name));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-deptlocover] WHERE [Initials] = 'ADMIN' AND [DeptCode] = '<<ALL>>' "
                                   "AND [LocCode] = '<<ALL>>'")),
              1);
}

TEST_P(FirstPasswordTest, APasswordSetMeanwhileByAnotherProgramIsKept)
{
    CModalDriver::Push([this](CDialog& d) {
        // Another program on the same database sets it while this one's window is open.
        SetAdminPassword(QStringLiteral("OTHER"));
        d.SetDlgItemText(IDC_NEW_PASSWORD, QStringLiteral("MINE"));
        d.SetDlgItemText(1004, QStringLiteral("MINE"));
        d.Click(IDOK);
        // OK was pressed, but the write found a password already there and kept it, so the window
        // ends as if cancelled. Unlike a real Cancel the sign-on stays open, since somebody can
        // now sign on.
        EXPECT_EQ(d.Result(), IDCANCEL);
    });
    ScriptedMessages messages;
    CUserLoginDlg* dialog = Start();
    EXPECT_FALSE(CModalDriver::HasScript());
    EXPECT_EQ(messages.Texts(), QStringList{kAdminPasswordSetByAnotherMessage});
    EXPECT_TRUE(VerifyPassword(StoredPassword(QStringLiteral("ADMIN")), QStringLiteral("OTHER")));
    Login(dialog, "ADMIN", "OTHER");
    EXPECT_EQ(thread->GetExitCode(), 0);
}

TEST_P(FirstPasswordTest, OnlyAnUnsetPasswordIsOfferedAndAnUnknownFormNeverMatches)
{
    // Carried over in the clear, or in any form this program cannot check: no offer to set it
    // (an unexpected dialog fails the test), and no sign-on with it.
    for (const char* stored : {"SECRET", "$2y$10$abcdefghijklmnopqrstuv"}) {
        Exec(QStringLiteral("UPDATE [Users] SET [Password] = ? WHERE [Initials] = 'ADMIN'"), {QString::fromLatin1(stored)});
        EXPECT_FALSE(CUserSet::IsAdminPasswordUnset()) << stored;
        ScriptedMessages messages;
        CUserLoginDlg* dialog = Start();
        // The first try types exactly what is stored and the second something else. Both get the
        // message that the password needs a reset, so the answer does not show whether the text
        // was the stored one.
        Login(dialog, "ADMIN", stored);
        Login(dialog, "ADMIN", "ANYTHING");
        EXPECT_EQ(messages.Texts(), QStringList(2, kPasswordNeedsResetMessage)) << stored;
        EXPECT_FALSE(thread->IsQuitPosted());
        EXPECT_EQ(StoredPassword(QStringLiteral("ADMIN")), QString::fromLatin1(stored)) << "nothing written";
        // Ends this round's sign-on before the next round starts another one on the same fixture.
        dialog->Click(IDCANCEL);
    }
    // An empty text is as good as NULL: no password is set.
    Exec(QStringLiteral("UPDATE [Users] SET [Password] = '' WHERE [Initials] = 'ADMIN'"));
    EXPECT_TRUE(CUserSet::IsAdminPasswordUnset());
    EXPECT_EQ(CUserSet::SetFirstAdminPassword(QStringLiteral("NEW")), CUserSet::FirstPassword::Set);
}

TEST_P(FirstPasswordTest, ADatabaseOfAnotherVersionIsNotWrittenTo)
{
    // ADMIN has no password here either, so the version is the one thing that keeps the
    // first-password window from opening. The version line is still filled and shows both numbers.
    Exec(QStringLiteral("UPDATE [version] SET [Version] = '6.0'"));
    CUserLoginDlg* dialog = Start(); // no first-password window: an unexpected one fails the test
    EXPECT_TRUE(thread->m_bVersionsShown);
    EXPECT_EQ(dialog->GetDlgItemText(IDC_VERSION_LINE), QStringLiteral("Kestro Personnel Version 7.0,  Database Version 6.0"));
    EXPECT_TRUE(StoredPassword(QStringLiteral("ADMIN")).isEmpty());
    dialog->Click(IDCANCEL);
}

KESTRO_ALL_BACKENDS(FirstPasswordTest);

void ExpectOneMessageAndTheEnd(const QString& path, const QString& reason);

// A database that cannot be opened or read: one message naming it and the reason, and the
// sign-on ends (the program with it); never "Invalid login details.".
TEST(SignOnDatabaseFailure, AFileThatIsNoDatabaseIsOneMessageAndTheEnd)
{
    QTemporaryDir dir;
    const QString path = WriteTextInsteadOfDatabase(dir.path(), QStringLiteral("staff.sqlite"));
    ExpectOneMessageAndTheEnd(path, QStringLiteral("not a database"));
}

TEST(SignOnDatabaseFailure, ADamagedFileIsOneMessageAndTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/staff.sqlite");
    {
        CDatabase db;
        db.Open(path);
        EnsureKestroSchema(db);
        // In this mode the content is in the main file itself. With a write-ahead log, part of it
        // could be in a second file and the cut below would not remove it. The block then closes
        // the database before the file is touched.
        db.ExecuteSQL(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    QFile file(path);
    // Resizing would lengthen a shorter file instead of cutting it, so the size is checked first.
    // The 12288 bytes that stay hold the file header, so SQLite still takes it for a database and
    // fails on the pages that are gone.
    ASSERT_GT(file.size(), 3 * 4096);
    ASSERT_TRUE(file.resize(3 * 4096)); // cut short, as a copy that stopped part way
    // No reason is asked for, so just the path is looked for in the message.
    ExpectOneMessageAndTheEnd(path, QString());
}

TEST(SignOnDatabaseFailure, AReadOnlyFileIsOneMessageAndTheEnd)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "every file is writable for root";
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/staff.sqlite");
    {
        CDatabase db;
        db.Open(path);
        EnsureKestroSchema(db);
    }
    // Done after the schema is written and the connection closed. The file can still be opened and
    // read, so the failure comes from an attempt to write.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ExpectOneMessageAndTheEnd(path, QStringLiteral("read-only"));
}

void ExpectOneMessageAndTheEnd(const QString& path, const QString& reason)
{
    // Connections to the earlier database are closed before the name changes, so that the next one
    // is opened on the given path.
    CAppDatabase::CloseAll();
    CAppDatabase::SetDataSourceName(path);
    COrvaneApp app;
    ScriptedMessages messages;
    // Login pressed as soon as the window is up, with a right-looking user ID and password.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            // A plain test instead of an ASSERT: the sign-on may have ended before this runs, and
            // then there is nothing to press. In either case one message is expected, so an early
            // Login must not add a second.
            if (CUserLoginDlg* dialog = VisibleLoginWindow()) {
                dialog->SetDlgItemText(IDC_LOGIN_USERID, QStringLiteral("ADMIN"));
                dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, QStringLiteral("ADMINPW"));
                dialog->Click(IDOK);
            }
        },
        Qt::QueuedConnection);
    EXPECT_EQ(app.SignOn(), 2);
    // Fatal, because the lines below read the first text. The texts are joined into the failure
    // output, so an extra message can be seen there.
    ASSERT_EQ(messages.Texts().size(), 1) << messages.Texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.Texts()[0].contains(path)) << messages.Texts()[0].toStdString();
    EXPECT_TRUE(messages.Texts()[0].contains(reason)) << messages.Texts()[0].toStdString();
    EXPECT_TRUE(app.GetUserInitials().isEmpty());
    // Closes the file while the caller's temporary directory still exists, and then takes the path
    // back so that later tests do not open it.
    CAppDatabase::CloseAll();
    CAppDatabase::SetDataSourceName(QString());
}

} // namespace
