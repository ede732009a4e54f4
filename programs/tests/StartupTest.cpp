#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "app/UserLoginDlg.h"
#include "app/tests/AccessFixture.h"
#include "app/OrvaneDoc.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "programs/OrvaneStartup.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

CUserLoginDlg* VisibleLoginWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CUserLoginDlg*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Signs on as the user would, once the sign-on window shows.
void SignOnWhenAsked(const char* userId, const char* password)
{
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            CUserLoginDlg* dialog = VisibleLoginWindow();
            ASSERT_NE(dialog, nullptr);
            dialog->SetDlgItemText(IDC_LOGIN_USERID, QString::fromLatin1(userId));
            dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, QString::fromLatin1(password));
            dialog->Click(IDOK);
        },
        Qt::QueuedConnection);
}

class StartupTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(QStringLiteral("ADMINPW"));
    }
    QStringList Arguments() const { return {QStringLiteral("orvane"), CAppDatabase::GetDataSourceName()}; }
    const QString instance = QStringLiteral("KestroTest-") + QUuid::createUuid().toString(QUuid::Id128);
};

TEST_P(StartupTest, SignsOnShowsTheMainWindowAndAsksBeforeExit)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(app.GetUserInitials(), QStringLiteral("ADMIN"));
    EXPECT_EQ(startup.FirstCommand(), 32788) << "an empty employee table opens New Employee";

    // The exit question: No keeps the program, Yes lets it close.
    ScriptedMessages messages;
    messages.Answer(IDNO);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    messages.Answer(IDYES);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(messages.Texts(), QStringList(2, QStringLiteral("Do you wish to exit Kestro Personnel?")));
}

TEST_P(StartupTest, TablesMenuOpensTheLookupWindows)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    // Titles, Departments, Posts: a plain code table and two lists.
    for (int id : {32771, 32822, 32776}) {
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
        EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << "its window is open: " << id;
    }
}

TEST_P(StartupTest, PayCommandsOpenThePayWindows)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    // Salary bands, salary grades, shifts, and the global pay change by salary and by grade.
    for (int id : {32898, 32899, 32895, 32841, 32908}) {
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
        EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << "its window is open: " << id;
    }
}

TEST_P(StartupTest, FileMenuOpensTheEmployeeWindows)
{
    Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Left]) VALUES (1, 'Smith', FALSE)"));
    Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (1)"));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    for (int id : {32789, 32788}) { // Employee Maintenance, New Employee
        EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << "its window is open: " << id;
    }
}

TEST_P(StartupTest, StartUpJoinsTheAbsenceTabAndRules)
{
    Exec(QStringLiteral("INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [OpenEnded]) VALUES "
                        "(1, '2024-04-08', '2024-04-12', 5, FALSE)"));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    EXPECT_TRUE(GetEmpPageFactory(EEmpPage::Absence));
    CDialog dialog;
    CDataExchange dx(&dialog, true);
    ScriptedMessages messages;
    EXPECT_THROW(DDV_NoDateOverlap(&dx, 0, QStringLiteral("2024-04-12"), QStringLiteral("2024-04-15"), 1,
                                   int(BookingKind::Absence), QString()),
                 CUserException)
        << "the absence finder is installed";
}

TEST_P(StartupTest, EmployeesOpenTheEmployeeLookupFirst)
{
    Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname]) VALUES (1, 'Smith')"));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    EXPECT_EQ(startup.FirstCommand(), 32789);
}

TEST_P(StartupTest, ExitIsRefusedWhileTheAbsenceUpdateRuns)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    app.m_absenceUpdateIdle.ResetEvent();
    ScriptedMessages messages;
    EXPECT_FALSE(startup.MainFrame()->close());
    EXPECT_EQ(messages.Texts(), QStringList{kExitWhileAbsenceUpdate}) << "the exit question is not asked";
    app.m_absenceUpdateIdle.SetEvent();
}

TEST_P(StartupTest, AnotherDatabaseVersionEndsTheProgram)
{
    Exec(QStringLiteral("UPDATE [version] SET [Version] = '6.5'"));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ScriptedMessages messages;
    EXPECT_FALSE(startup.InitInstance(Arguments()));
    EXPECT_EQ(messages.Texts(), QStringList{kWrongDatabaseVersionMessage});
    EXPECT_NE(startup.ExitCode(), 0);
}

TEST_P(StartupTest, CancelledSignOnEndsWithCodeTwo)
{
    COrvaneStartup startup(app, instance);
    QMetaObject::invokeMethod(
        qApp,
        [] {
            CUserLoginDlg* dialog = VisibleLoginWindow();
            ASSERT_NE(dialog, nullptr);
            dialog->Click(IDCANCEL);
        },
        Qt::QueuedConnection);
    EXPECT_FALSE(startup.InitInstance(Arguments()));
    EXPECT_EQ(startup.ExitCode(), 2);
    EXPECT_EQ(startup.MainFrame()->isVisible(), false);
}

TEST_P(StartupTest, ASecondCopyOnlyBringsTheFirstForward)
{
    COrvaneStartup first(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(first.InitInstance(Arguments()));
    first.MainFrame()->showMinimized();

    COrvaneStartup second(app, instance);
    EXPECT_FALSE(second.InitInstance(Arguments()));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(second.MainFrame(), nullptr) << "the second copy ends before it builds anything";
    // The first copy hears the second and comes back from the task bar.
    for (int i = 0; i < 50 && first.MainFrame()->isMinimized(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(first.MainFrame()->isMinimized());
}

// The name lives where only this user can reach it: the runtime folder when it is private,
// else a private folder of the user's own; never a folder others may enter.
TEST(StartupInstanceFolder, IsPrivateToTheUser)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(COrvaneStartup::PrivateRuntimeFolder(), QString::fromLocal8Bit(runtime));
    QTemporaryDir open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
    const QString chosen = COrvaneStartup::PrivateRuntimeFolder();
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_NE(chosen, open.path()) << "a runtime folder others may enter is not used";
    EXPECT_TRUE(chosen.isEmpty() || COrvaneStartup::IsPrivateFolder(chosen)) << chosen.toStdString();
    EXPECT_FALSE(COrvaneStartup::IsPrivateFolder(open.path()));
}

// Another user listening on the name neither stops this copy nor hears from it: the copy
// starts normally.
TEST_P(StartupTest, ANameHeldByAnotherUserIsNotTrusted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs the rights to change user";
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    const QByteArray path = QFile::encodeName(shared.filePath(QStringLiteral("held")));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other user: listens on the name and never answers.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        [[maybe_unused]] const auto sent = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool listening = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    const auto stopOther = qScopeGuard([other] {
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
    });
    ASSERT_TRUE(listening) << "the other user's listener did not start";

    COrvaneStartup startup(app, QFile::decodeName(path));
    SignOnWhenAsked("ADMIN", "ADMINPW");
    EXPECT_TRUE(startup.InitInstance(Arguments()));
    ASSERT_NE(startup.MainFrame(), nullptr);
    EXPECT_TRUE(startup.MainFrame()->isVisible());
}

KESTRO_ALL_BACKENDS(StartupTest);

} // namespace
