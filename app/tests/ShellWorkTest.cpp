/*
 * Checks how the main frame answers messages and commands that reach beyond its own windows:
 * background absence updates, reports, configured programs, help pages and the query tool. The
 * tests send a message or execute a command, then look at the status bar, the child windows, the
 * caught launches and addresses, or the texts of the message boxes. Scripts for modal dialogs are
 * pushed before the command that opens the dialog. Most tests share a fixture that removes the
 * settings file afterwards; the query tool and About tests run on a database instead, once for
 * each backend.
 */
#include "ShellTestSupport.h"

#include "app/AboutDlg.h"
#include "framework/OutsidePrograms.h"
#include "framework/ProgressStatusBar.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileChooser.h"
#include "session/QuilloLaunch.h"
#include "testsupport/ProgramSettings.h"
#include "testsupport/TestDatabase.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ShellWorkTest : public ShellTest {
protected:
    void TearDown() override
    {
        // The settings file lives on disk and would outlast the test. Several tests begin by
        // expecting commands to be disabled because nothing is set up, so each has to leave no
        // file behind.
        QFile::remove(COutsidePrograms::SettingsPath());
        ShellTest::TearDown();
    }
};

TEST_F(ShellWorkTest, AbsenceUpdateStartsAndShowsItsProgress)
{
    SendToMainFrame(m_frame.get(), WM_START_ABSENCE_UPDATE);
    EXPECT_EQ(m_context.m_nAbsenceUpdatesStarted, 1);

    CProgressStatusBar* bar = m_frame->GetStatusBar();
    // The first value carries either a position or one of two signals: -1 begins the progress with
    // the second value as its maximum, and -2 ends it. The casts wrap these to the two largest
    // unsigned values, far from any real position. Here -1 with 300 creates a bar up to 300, 120
    // moves it, and -2 removes the bar and clears the caption.
    SendToMainFrame(m_frame.get(), WM_ABSENCE_PROGRESS, static_cast<quintptr>(-1), 300);
    ASSERT_NE(bar->GetProgressCtrl(), nullptr);
    EXPECT_EQ(bar->GetPaneText(0), kUpdatingAbsencesCaption);
    EXPECT_EQ(bar->GetProgressCtrl()->maximum(), 300);
    SendToMainFrame(m_frame.get(), WM_ABSENCE_PROGRESS, 120, 0);
    EXPECT_EQ(bar->GetProgressCtrl()->value(), 120);
    SendToMainFrame(m_frame.get(), WM_ABSENCE_PROGRESS, static_cast<quintptr>(-2), 0);
    // The control exists only while progress is shown, so a null pointer is the sign that it
    // ended.
    EXPECT_EQ(bar->GetProgressCtrl(), nullptr);
    EXPECT_TRUE(bar->GetPaneText(0).isEmpty());
}

// A send from another thread must not return before the main thread has handled the message. The
// worker notes how many messages had been seen after each send, and the main thread compares the
// counts once the worker is done.
TEST_F(ShellWorkTest, WorkerThreadWaitsWhileTheMainThreadShowsProgress)
{
    QList<int> seenOnMainThread;
    // A local class cannot capture the test's variables, so it is given pointers to the list and
    // the frame.
    struct Recorder : QObject {
        QList<int>* values;
        CMainFrame* frame;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // An event filter sees the frame's other events too, so only user messages are
            // counted, and only when they are handled on the frame's own thread.
            if (event->type() == CUserMessage::EventType() && QThread::currentThread() == frame->thread())
                values->append(static_cast<int>(static_cast<CUserMessage*>(event)->WParam()));
            // False passes the event on, so the frame still handles the message and the status bar
            // really changes.
            return false;
        }
    } recorder;
    recorder.values = &seenOnMainThread;
    recorder.frame = m_frame.get();
    m_frame->installEventFilter(&recorder);

    QList<int> afterEachSend;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // This begin message is recorded as well, so the list already holds one entry when the
        // loop starts.
        SendToMainFrame(m_frame.get(), WM_ABSENCE_PROGRESS, static_cast<quintptr>(-1), 10);
        for (int i = 1; i <= 3; ++i) {
            SendToMainFrame(m_frame.get(), WM_ABSENCE_PROGRESS, static_cast<quintptr>(i), 0);
            // The send has returned: the main thread has shown this position already.
            afterEachSend.append(static_cast<int>(seenOnMainThread.size()));
        }
        SendToMainFrame(m_frame.get(), WM_ABSENCE_PROGRESS, static_cast<quintptr>(-2), 0);
    }));
    // The main thread has to keep handling events while the worker runs, because each send waits
    // for it. Calling wait() here without the loop would leave both threads waiting for each
    // other.
    QEventLoop loop;
    // Connected before the start, so that the end of even a very short worker is noticed. The
    // signal comes from the worker's thread and is queued, so it also works if it is emitted
    // before exec begins.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal is emitted just before the thread ends. Waiting makes sure it has
    // stopped before its object is destroyed and its list is read.
    worker->wait();
    m_frame->removeEventFilter(&recorder);
    // After the begin message, positions 1, 2 and 3 bring the count to 2, 3 and 4; the end message
    // makes five. A send that returned early could give smaller counts.
    EXPECT_EQ(afterEachSend, (QList<int>{2, 3, 4}));
    EXPECT_EQ(seenOnMainThread.size(), 5);
    EXPECT_EQ(m_frame->GetStatusBar()->GetProgressCtrl(), nullptr);
}

TEST_F(ShellWorkTest, NoConflictsOpenNothing)
{
    // With all view factories installed the conflicts window could open, so it is the empty
    // conflict list that keeps it closed.
    InstallEverything();
    SendToMainFrame(m_frame.get(), WM_ABSENCE_UPDATE_DONE);
    EXPECT_TRUE(m_frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(m_frame->IsFlashing());
}

TEST_F(ShellWorkTest, ConflictsOpenTheirWindowAndFlashWhileMinimised)
{
    InstallEverything();
    m_context.m_conflicts = {QStringLiteral("E1 Smith")};
    // The frame flashes only if there was a window before the conflicts arrived; the next test
    // leaves this one out and expects no flashing.
    QMdiSubWindow* working = OpenTitled(QStringLiteral("Department Maintenance"));
    m_frame->MdiArea()->setActiveSubWindow(working);
    m_frame->showMinimized();
    SendToMainFrame(m_frame.get(), WM_ABSENCE_UPDATE_DONE);
    ASSERT_EQ(m_frame->MdiArea()->subWindowList().size(), 2);
    // The new window comes to the front of the user's earlier one, which stays open as the second
    // window in the count.
    EXPECT_EQ(m_frame->MdiArea()->currentSubWindow()->windowTitle(), QStringLiteral("Open Ended Absence Conflicts"));
    EXPECT_TRUE(m_frame->IsFlashing());
    // Restoring the frame is enough to stop the flashing; no command or click is needed.
    m_frame->showNormal();
    EXPECT_FALSE(m_frame->IsFlashing());
}

TEST_F(ShellWorkTest, ConflictsWithoutAnEarlierWindowDoNotFlash)
{
    InstallEverything();
    m_context.m_conflicts = {QStringLiteral("E1 Smith")};
    // Minimised as in the test before, so the missing earlier window is the only difference.
    m_frame->showMinimized();
    SendToMainFrame(m_frame.get(), WM_ABSENCE_UPDATE_DONE);
    EXPECT_EQ(m_frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(m_frame->IsFlashing());
}

TEST_F(ShellWorkTest, ConflictsWaitBehindTheUsersWorkDuringADialog)
{
    InstallEverything();
    m_context.m_conflicts = {QStringLiteral("E1 Smith")};
    QMdiSubWindow* working = OpenTitled(QStringLiteral("Department Maintenance"));
    m_frame->MdiArea()->setActiveSubWindow(working);
    QDialog dialog(m_frame.get());
    dialog.setModal(true);
    // show() returns at once even for a modal dialog, so the message can be sent while the dialog
    // is up.
    dialog.show();
    SendToMainFrame(m_frame.get(), WM_ABSENCE_UPDATE_DONE);
    dialog.hide();
    ASSERT_EQ(m_frame->MdiArea()->subWindowList().size(), 2);
    // The conflicts window was added, as the count of two shows, but it did not take the place of
    // the window the user was working in.
    EXPECT_EQ(m_frame->MdiArea()->currentSubWindow(), working);
    EXPECT_FALSE(m_frame->IsFlashing());
}

TEST_F(ShellWorkTest, UserDefinedReportOpensTheChosenFile)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("staff.rpt"));
    // Creates an empty file, closed again at the end of the statement, so that the chosen path
    // names a file that exists.
    QFile(report).open(QIODevice::WriteOnly);
    // One script serves three runs of the command. The driver hands over the base class; the cast
    // holds because this command's dialog is the file chooser.
    auto choose = [&](CDialog& dialog) {
        auto& files = static_cast<CFileChooserDlg&>(dialog);
        files.SetPathName(report);
        files.Click(IDOK);
    };
    CModalDriver::Push(choose);
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_USER_DEFINED_REPORT));
    // With no viewer in the settings, the report goes to the desktop as a file address and not to
    // the program launcher.
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl::fromLocalFile(report)});

    // The desktop cannot open it.
    m_bOpenSucceeds = false;
    CModalDriver::Push(choose);
    ScriptedMessages messages;
    // The command still returns true: the result says that it was carried out, not that the report
    // opened. The failure is told in a message.
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_USER_DEFINED_REPORT));
    EXPECT_EQ(messages.Texts(), QStringList{kReportLoadFailedMessage});

    // A report viewer of the settings gets the file as its argument.
    WriteProgramSettings({{QStringLiteral("ReportViewer"), QStringLiteral("/bin/true")}});
    CModalDriver::Push(choose);
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_USER_DEFINED_REPORT));
    // The two earlier runs went through the address opener, so this is the first program start
    // recorded.
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0], (QStringList{QStringLiteral("/bin/true"), report}));

    // Cancel opens nothing.
    CModalDriver::Push([](CDialog& dialog) { dialog.Click(IDCANCEL); });
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_USER_DEFINED_REPORT));
    // Still the one start from the run before, so the cancelled dialog added none.
    EXPECT_EQ(m_started.size(), 1);
}

TEST_F(ShellWorkTest, ReportDesignerIsAConfiguredProgram)
{
    ScriptedMessages messages;
    EXPECT_FALSE(m_frame->ExecuteCommand(ID_REPORT_DESIGNER)) << "none set up: the command is disabled";
    // The status tip is refreshed by a command update, so it has to be asked for before the tip is
    // read.
    m_frame->UpdateCommands();
    EXPECT_EQ(m_frame->GetAction(ID_REPORT_DESIGNER)->statusTip(), CMainFrame::NotSetUpPrompt(ID_REPORT_DESIGNER));
    EXPECT_TRUE(CMainFrame::NotSetUpPrompt(ID_REPORT_DESIGNER).contains(QStringLiteral("ReportDesigner=")));
    EXPECT_TRUE(m_started.isEmpty());
    // Executing a disabled command is silent; the reason is given in the status tip alone.
    EXPECT_TRUE(messages.Texts().isEmpty());

    WriteProgramSettings({{QStringLiteral("ReportDesigner"), QStringLiteral("/bin/true")}});
    // No command update comes after the file is written, so executing the command must itself take
    // notice of the new setting.
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_REPORT_DESIGNER));
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0], QStringList{QStringLiteral("/bin/true")});

    // The launcher records the attempt and then reports failure, which the frame turns into a
    // message while the command still counts as executed.
    m_bStartSucceeds = false;
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_REPORT_DESIGNER));
    EXPECT_EQ(messages.Texts(), QStringList{kReportDesignerMissingMessage});
}

TEST_F(ShellWorkTest, OutsideProgramsOnlyFromSafeSettings)
{
    struct Case {
        const char* value;
        bool runs;
    };
    // clang-format off
    const Case cases[] = {
        {"/bin/true", true},
        {"bin/true", false},                      // not an absolute path
        {"/bin/true --now", false},               // a command line, not a program
        {"/no/such/program", false},
        {"sh -c 'echo hello'", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WriteProgramSettings({{QStringLiteral("Updater"), QString::fromLatin1(c.value)}});
        // A refused value comes back as an empty string, so being non-empty is what says that a
        // program may run. The value is taken whole as a path: "/bin/true --now" is looked for as
        // a file of that name, blank included.
        EXPECT_EQ(!COutsidePrograms::ConfiguredProgram(QStringLiteral("Updater")).isEmpty(), c.runs);
    }
    // A file that is not executable is not a program.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    QFile(plain).open(QIODevice::WriteOnly);
    // Readable and writable by its owner but without execute permission, so the path is absolute
    // and exists and only that permission is lacking.
    QFile::setPermissions(plain, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    WriteProgramSettings({{QStringLiteral("Updater"), plain}});
    EXPECT_TRUE(COutsidePrograms::ConfiguredProgram(QStringLiteral("Updater")).isEmpty());
}

// The settings name programs to run: a file, or a folder on its way, that someone else owns
// or may change could name any program. Such a file is ignored, and the user is told why.
TEST_F(ShellWorkTest, ProgramSettingsOthersCouldChangeAreIgnoredWithTheReason)
{
    const QString path = COutsidePrograms::SettingsPath();
    const QString folder = QFileInfo(path).absolutePath();
    const QString config = COutsidePrograms::ConfigFolder();
    const auto ignored = [&](const QString& why) { return kSettingsIgnoredMessage.arg(path, why); };
    // An ASSERT needs a function that returns void, and a failure leaves this lambda only, not the
    // whole test.
    const auto mode = [](const QString& p, mode_t m) {
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), m), 0) << p.toStdString();
    };
    // lchown changes a link itself and does not follow it to its target. The same number is used
    // for the group.
    const auto owner = [](const QString& p, uid_t uid) {
        ASSERT_EQ(::lchown(QFile::encodeName(p).constData(), uid, uid), 0) << p.toStdString();
    };
    const auto updater = [] { return COutsidePrograms::ConfiguredProgram(QStringLiteral("Updater")); };
    WriteProgramSettings({{QStringLiteral("Updater"), QStringLiteral("/bin/true")}});
    // Shows that the settings are readable to begin with, so each empty answer below comes from
    // the one thing changed just before it.
    ASSERT_EQ(updater(), QStringLiteral("/bin/true")) << "the user's own file is read";

    ScriptedMessages messages;
    // Mode 0646 lets users outside the owner and group write. Each mode is put back before the
    // next one is changed, so that every refusal has a single cause.
    mode(path, 0646);
    EXPECT_TRUE(updater().isEmpty());
    mode(path, 0600);
    // Mode 0775 lets the group write but not others, and that is enough for the folder to be
    // refused.
    mode(folder, 0775);
    EXPECT_TRUE(updater().isEmpty());
    mode(folder, 0700);
    mode(config, 0777);
    EXPECT_TRUE(updater().isEmpty());
    mode(config, 0700);
    // Three refusals follow each other with no successful read between them, and each is still
    // told because its reason differs from the one before.
    QStringList expected = {ignored(QStringLiteral("other users may change it")),
                            ignored(QStringLiteral("other users may change the folder %1").arg(folder)),
                            ignored(QStringLiteral("other users may change the folder %1").arg(config))};

    // A link in the file's place, even to a file of the user's own.
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("programs.conf"));
    ASSERT_TRUE(QFile::rename(path, real));
    // The content and the owner stay the same; only the link in place of a plain file is new.
    ASSERT_TRUE(QFile::link(real, path));
    EXPECT_TRUE(updater().isEmpty());
    expected << ignored(QStringLiteral("it is a link"));
    // Removes the link and not the file behind it, which then goes back to its old place for the
    // steps below.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(real, path));

    // Another user's file, or the folder linked to another user's folder (needs the rights to
    // give a file away; 65534 is the customary unprivileged "nobody").
    if (::geteuid() == 0) {
        owner(path, 65534);
        EXPECT_TRUE(updater().isEmpty());
        owner(path, 0);
        expected << ignored(QStringLiteral("it belongs to another user"));
        const QString theirs = elsewhere.filePath(QStringLiteral("theirs"));
        ASSERT_TRUE(QDir().mkpath(theirs));
        // The linked folder gets a working copy of the settings, so its owner is the only ground
        // for refusing it.
        ASSERT_TRUE(QFile::copy(path, theirs + QStringLiteral("/programs.conf")));
        // The real folder has to go first, since a link cannot be made where something of that
        // name exists.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QFile::link(theirs, folder));
        owner(theirs, 65534);
        EXPECT_TRUE(updater().isEmpty());
        expected << ignored(QStringLiteral("the folder %1 belongs to another user").arg(folder));
        owner(theirs, 0);
        // The same link is accepted once its target belongs to the user again. A link is therefore
        // refused in place of the file, but not in place of the folder.
        EXPECT_EQ(updater(), QStringLiteral("/bin/true")) << "a link to a folder of the user's own is fine";
        // Takes away the link, which would otherwise point into a temporary folder that is deleted
        // at the end of this test.
        ASSERT_TRUE(QFile::remove(folder));
    }
    // The whole list is compared in order, so this also proves that the successful reads told the
    // user nothing.
    EXPECT_EQ(messages.Texts(), expected);
}

TEST_F(ShellWorkTest, CheckForUpdatesWaitsForAnUpdaterToBeSetUp)
{
    EXPECT_FALSE(m_frame->ExecuteCommand(ID_CHECK_FOR_UPDATES));
    m_frame->UpdateCommands();
    EXPECT_TRUE(m_frame->GetAction(ID_CHECK_FOR_UPDATES)->statusTip().contains(QStringLiteral("Updater=")));
    EXPECT_TRUE(m_started.isEmpty());
    WriteProgramSettings({{QStringLiteral("Updater"), QStringLiteral("/bin/true")}});
    // Executing would notice the new setting by itself, but the status tip changes only with a
    // command update.
    m_frame->UpdateCommands();
    EXPECT_EQ(m_frame->GetAction(ID_CHECK_FOR_UPDATES)->statusTip(), QStringLiteral("Look for a newer version of the program"))
        << "set up, the command's own prompt";
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_CHECK_FOR_UPDATES));
    EXPECT_EQ(m_started, QList<QStringList>{QStringList{QStringLiteral("/bin/true")}});
}

// The commands that need an outside program or the help site follow the settings file from
// one command update to the next, each by its own setting.
TEST_F(ShellWorkTest, EachCommandUpdateSeesTheProgramSettingsAsTheyAreThen)
{
    const QString updater = QStringLiteral("Updater");
    const QString designer = QStringLiteral("ReportDesigner");
    const QString help = QStringLiteral("HelpSite");
    // Seven commands depend on three settings, five of them on the help site. The pointers refer
    // to the strings above, which outlive the table.
    const std::pair<int, const QString*> commands[] = {
        {ID_CHECK_FOR_UPDATES, &updater},
        {ID_REPORT_DESIGNER, &designer},
        {ID_HELP_FAQ, &help},
        {ID_HELPDESK, &help},
        {ID_HELP, &help},
        {ID_HELP_FINDER, &help},
        {ID_DEFAULT_HELP, &help},
    };
    // The steps go from nothing to one setting, to the other two, to all three and back to
    // nothing. The last step matters because commands must also be disabled again when their
    // setting disappears.
    const QList<std::pair<QString, QString>> settings[] = {
        {},
        {{updater, QStringLiteral("/bin/true")}},
        {{designer, QStringLiteral("/bin/true")}, {help, QStringLiteral("https://help.example.org")}},
        {{updater, QStringLiteral("/bin/true")},
         {designer, QStringLiteral("/bin/true")},
         {help, QStringLiteral("https://help.example.org")}},
        {},
    };
    for (const auto& values : settings) {
        WriteProgramSettings(values);
        m_frame->UpdateCommands();
        for (const auto& [id, key] : commands) {
            // A command should be enabled exactly when its own key is among this step's values. In
            // the second step that is the updater alone, and the other six stay disabled.
            const bool setUp = std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.first == *key; });
            SCOPED_TRACE(QStringLiteral("%1 set up: %2").arg(*key).arg(setUp).toStdString());
            const QAction* action = m_frame->GetAction(id);
            ASSERT_NE(action, nullptr) << id;
            EXPECT_EQ(action->isEnabled(), setUp) << id;
            // Compared in both directions: the prompt must appear when the setting is absent and
            // must be gone once it is there.
            EXPECT_EQ(action->statusTip() == CMainFrame::NotSetUpPrompt(id), !setUp) << id;
        }
    }
}

TEST_F(ShellWorkTest, AnIgnoredSettingsFileIsToldOnceNotAtEveryCommandUpdate)
{
    const QString path = COutsidePrograms::SettingsPath();
    const QString told = kSettingsIgnoredMessage.arg(path, QStringLiteral("other users may change it"));
    WriteProgramSettings({{QStringLiteral("Updater"), QStringLiteral("/bin/true")}});
    ScriptedMessages messages;
    for (const bool trusted : {false, false, true, false}) {
        // Only the permissions change here, not the content or the modification time, so a command
        // update has to look at the permissions themselves to notice.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), trusted ? 0600 : 0646), 0);
        // Three updates for each of four states make twelve. The first six tell once, the three
        // with a readable file tell nothing, and the last three tell once more, which gives two
        // messages.
        for (int pass = 0; pass < 3; ++pass)
            m_frame->UpdateCommands();
        EXPECT_EQ(m_frame->GetAction(ID_CHECK_FOR_UPDATES)->isEnabled(), trusted);
    }
    // Once while the file stayed ignored, and once more when it was ignored again after a read.
    EXPECT_EQ(messages.Texts(), QStringList({told, told}));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
}

TEST_F(ShellWorkTest, HelpPagesOpenInTheBrowser)
{
    for (int id : {ID_HELP_FAQ, ID_HELPDESK, ID_HELP, ID_HELP_FINDER, ID_DEFAULT_HELP})
        EXPECT_FALSE(m_frame->IsCommandEnabled(id)) << "no help site set up: " << id;
    EXPECT_TRUE(m_opened.isEmpty());
    // This address ends in a slash, yet the expected pages have a single slash before index.php.
    WriteProgramSettings({{QStringLiteral("HelpSite"), QStringLiteral("https://help.example.org/")}});
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_HELP_FAQ));
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_HELPDESK));
    // No child window is open, so the frame supplies the topic itself: 131200 is 0x20080.
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_HELP));
    EXPECT_EQ(m_opened,
              (QList<QUrl>{QUrl(QStringLiteral("https://help.example.org/index.php?_a=knowledgebase")),
                           QUrl(QStringLiteral("https://help.example.org/index.php")),
                           QUrl(QStringLiteral("https://help.example.org/index.php?_a=knowledgebase&context=131200"))}));
    // Only a web address is a help site.
    WriteProgramSettings({{QStringLiteral("HelpSite"), QStringLiteral("file:///etc")}});
    // An address with another scheme is dropped in favour of the default site.
    EXPECT_EQ(COutsidePrograms::HelpSite(), kDefaultHelpSite);
}

TEST_F(ShellWorkTest, HelpAsksTheActiveViewForItsTopic)
{
    WriteProgramSettings({{QStringLiteral("HelpSite"), QStringLiteral("https://help.example.org")}});
    InstallEverything();
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_TITLE_MAINTENANCE));
    // The cast relies on InstallEverything having made every view a StubView. The topic set here
    // is what the view returns when the frame asks for it.
    static_cast<StubView*>(m_frame->MdiArea()->currentSubWindow()->widget())->m_nHelpTopic = 0x20200;
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_HELP));
    ASSERT_EQ(m_opened.size(), 1);
    // The topic is written in decimal: 0x20200 is 131072 + 512 = 131584.
    EXPECT_TRUE(m_opened[0].toString().endsWith(QStringLiteral("context=131584")));
}

// Kestro Answers starts with a one-time token for the signed-on user.
class QueryToolLaunchTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base class returns from that function only, so it has to
        // be checked here before the frame is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The attempt is recorded before the result is given, so failed starts appear in the list
        // too.
        m_previous = COutsidePrograms::SetLauncher([this](const QString& program, const QStringList& arguments) {
            m_started.append(QStringList{program} + arguments);
            return m_bStartSucceeds;
        });
        m_frame = std::make_unique<CMainFrame>(m_context, m_registry);
    }
    void TearDown() override
    {
        // The frame goes while its context and the database are still there. The launcher is put
        // back next, because the one installed here refers to this fixture.
        m_frame.reset();
        COutsidePrograms::SetLauncher(m_previous);
        DatabaseTest::TearDown();
    }
    int Tokens() { return Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [QuilloLaunch]")).toInt(); }

    CStandInShellContext m_context;
    CWindowRegistry m_registry;
    std::unique_ptr<CMainFrame> m_frame;
    QList<QStringList> m_started;
    bool m_bStartSucceeds = true;
    COutsidePrograms::Launcher m_previous;
};

// The token is looked up in the database to show that it was stored for the right user and not
// merely passed along.
TEST_P(QueryToolLaunchTest, PassesTheDataSourceAndAFreshToken)
{
    // The frame already exists at this point, so the command must read the initials and the data
    // source from the context when it runs.
    m_context.m_strUserInitials = QStringLiteral("ADMIN");
    m_context.m_strDataSourceName = QStringLiteral("Payroll Two");
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_RUN_QUERY_TOOL));
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_RUN_QUERY_TOOL));
    ASSERT_EQ(m_started.size(), 1);
    const QStringList& launch = m_started[0];
    // The program comes first, then the data source name and the token as its two arguments.
    ASSERT_EQ(launch.size(), 3);
    // No programs.conf names it: the command is enabled and starts the quillo beside the program.
    EXPECT_TRUE(COutsidePrograms::ConfiguredProgram(QStringLiteral("Quillo")).isEmpty());
    EXPECT_EQ(launch[0], QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("quillo")));
    EXPECT_EQ(launch[1], QStringLiteral("Payroll Two")) << "one argument, blanks and all";
    EXPECT_TRUE(CQuilloLaunch::IsTokenText(launch[2]));
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT [Initials] FROM [QuilloLaunch] WHERE [Token] = ?"), {launch[2]}).toString(),
              QStringLiteral("ADMIN"));

    ASSERT_TRUE(m_frame->ExecuteCommand(ID_RUN_QUERY_TOOL));
    ASSERT_EQ(m_started.size(), 2);
    EXPECT_NE(m_started[1][2], launch[2]) << "every start has its own token";
}

TEST_P(QueryToolLaunchTest, FailedStartLeavesNoTokenBehind)
{
    m_context.m_strUserInitials = QStringLiteral("ADMIN");
    m_bStartSucceeds = false;
    ScriptedMessages messages;
    // True even though the start failed, since the command itself was carried out; the message
    // tells the user.
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_RUN_QUERY_TOOL));
    EXPECT_EQ(messages.Texts(), QStringList{kQueryToolFailedMessage});
    // A token for a start that did not succeed must not remain in the table.
    EXPECT_EQ(Tokens(), 0);
}

// The initials are left as the context sets them up, which stands for nobody being signed on. The
// message is the same as for a failed start, so it cannot tell the two cases apart.
TEST_P(QueryToolLaunchTest, NobodySignedOnStartsNothing)
{
    ScriptedMessages messages;
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_RUN_QUERY_TOOL));
    EXPECT_EQ(messages.Texts(), QStringList{kQueryToolFailedMessage});
    // The launcher would have recorded even a failed attempt, so an empty list means that it was
    // not called at all.
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_EQ(Tokens(), 0);
}

TEST_P(QueryToolLaunchTest, AboutShowsTheVersionsAndTheDatabase)
{
    QStringList lines;
    // The texts can be read only while the dialog is open, so the script collects them before it
    // clicks OK and the checks follow after the command returns.
    CModalDriver::Push([&](CDialog& dialog) {
        for (int id : {CAboutDlg::IDC_VERSION_TEXT, CAboutDlg::IDC_PLATFORM_TEXT, CAboutDlg::IDC_LOCATION_TEXT})
            lines << dialog.GetDlgItemText(id);
        dialog.Click(IDOK);
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_APP_ABOUT));
    // Stops the test before the lines are indexed if the script did not run.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Kestro Personnel Version 7.0 Database Version 7.0, Build 1009-210300-1454"));
    EXPECT_EQ(lines[1], QStringLiteral("For ") + QSysInfo::prettyProductName()) << "the platform it runs on";
    EXPECT_FALSE(lines[1].contains(QStringLiteral("Windows")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Database Location: ")));
    // The location depends on the backend, so the test asks only that something follows the label.
    EXPECT_GT(lines[2].size(), QStringLiteral("Database Location: ").size());
}

// A TEST_P runs only once it is instantiated, so this line is what makes the tests of the database
// fixture run.
KESTRO_ALL_BACKENDS(QueryToolLaunchTest);

} // namespace
