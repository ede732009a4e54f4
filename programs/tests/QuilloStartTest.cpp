// Kestro Answers started by Kestro Personnel's "Kestro Answers" command: the command line
// the main program writes signs that program's user on in the query tool, once.
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "framework/CommandTable.h"
#include "framework/OutsidePrograms.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/HeapRoom.h"
#include "quillo/LoginDlg.h"
#include "quillo/QuilloApp.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <unistd.h>

class QuilloStartFromOrvaneTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddProfile(QStringLiteral("ANS"), QStringLiteral("Answers"));
        AddUser(QStringLiteral("JS"), QStringLiteral("Jo Smith"), QStringLiteral("SECRET"), QStringLiteral("ANS"), 0);
        m_previous = COutsidePrograms::SetLauncher([this](const QString& program, const QStringList& arguments) {
            m_started.append(QStringList{program} + arguments);
            return true;
        });
    }
    void TearDown() override
    {
        COutsidePrograms::SetLauncher(m_previous);
        CModalDriver::Clear();
        AccessTest::TearDown();
    }

    QList<QStringList> m_started;
    COutsidePrograms::Launcher m_previous;
    QTemporaryDir m_dir;
};

TEST_P(QuilloStartFromOrvaneTest, SignsOnTheUserWhoStartedItOnce)
{
    CStandInShellContext context;
    context.m_strUserInitials = QStringLiteral("JS");
    context.m_strDataSourceName = CAppDatabase::GetDataSourceName();
    CWindowRegistry registry;
    QStringList launch;
    {
        CMainFrame orvane(context, registry);
        ASSERT_TRUE(orvane.ExecuteCommand(ID_RUN_QUERY_TOOL));
        ASSERT_EQ(m_started.size(), 1);
        launch = m_started[0];
    }
    // The query tool is a process of its own: nobody is signed on in it yet.
    Session().SignOff();
    const QStringList commandLine = QStringList{QStringLiteral("quillo")} + launch.mid(1);
    const QString dictionary = m_dir.filePath(QStringLiteral("newdict.txt"));
    {
        // No sign-on is asked: an unexpected dialog fails the test.
        quillo::CQuilloApp answers(dictionary);
        ScriptedMessages messages; // the dictionary file is missing here; that is all it says
        ASSERT_TRUE(answers.InitInstance(commandLine));
        EXPECT_TRUE(answers.SignedOnByToken());
        EXPECT_EQ(Session().UserInitials(), QStringLiteral("JS"));
        EXPECT_EQ(Session().UserName(), QStringLiteral("Jo Smith"));
        // Once its main window has shown, room for a query's rows is made ready off the
        // window's thread.
        if (HeapRoom::Available()) {
            const std::size_t before = HeapRoom::PagesMadeReady();
            QCoreApplication::processEvents();
            HeapRoom::WaitUntilReady();
            EXPECT_GE(HeapRoom::PagesMadeReady() - before, HeapRoom::kRoomAhead / std::size_t(sysconf(_SC_PAGESIZE)));
        }
    }
    // The same command line once more signs nobody on by itself.
    bool asked = false;
    CModalDriver::Push([&](CDialog& dialog) {
        asked = dynamic_cast<quillo::CLoginDlg*>(&dialog) != nullptr;
        dialog.Click(IDCANCEL);
    });
    quillo::CQuilloApp again(dictionary);
    EXPECT_FALSE(again.InitInstance(commandLine));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Session().IsSignedOn());
}

KESTRO_ALL_BACKENDS(QuilloStartFromOrvaneTest);
