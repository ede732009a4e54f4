// A window closed while a command of its own waits in a nested event loop (a dialog, a message,
// a file flushed away from the window) goes at once, but is deleted only once that command has
// returned: deleted in that loop, it would take the command's view, and the dialog standing on
// the command's stack, with it. A window closed at rest is still deleted as soon as the loop
// comes round.
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "employee/EmpSelectView.h"
#include "framework/AppDatabase.h"
#include "framework/CommandTable.h"
#include "platform/ui/FileChooser.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"
#include "programs/tests/ProgramWindows.h"

#include <QAbstractButton>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

class WindowDeletionTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(QStringLiteral("ADMINPW"));
        for (const long id : {1, 2}) {
            Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left], [dateemploy]) "
                                "VALUES (?, ?, 'ANN', FALSE, '2020-01-01')"),
                 {qlonglong(id), QStringLiteral("SURNAME%1").arg(id)});
            Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (?)"), {qlonglong(id)});
        }
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        AccessTest::TearDown();
    }

    // The employee lookup, opened from the menu as a person opens it.
    QMdiSubWindow* OpenLookup(CMainFrame& frame)
    {
        if (!frame.ExecuteCommand(ID_EMPLOYEE_MAINTENANCE))
            return nullptr;
        FlushPostedEvents();
        QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
        return window && dynamic_cast<CEmpSelectView*>(window->widget()) ? window : nullptr;
    }

    const QString instance = QStringLiteral("KestroDeletion-") + QUuid::createUuid().toString(QUuid::Id128);
    QTemporaryDir m_files;
};

TEST_P(WindowDeletionTest, AWindowClosedUnderItsExportIsDeletedWhenTheExportEnds)
{
    COrvaneStartup startup(app, instance);
    SignOnAdminWhenAsked();
    ASSERT_TRUE(startup.InitInstance({QStringLiteral("orvane"), CAppDatabase::GetDataSourceName()}));
    FlushPostedEvents();
    CMainFrame* frame = startup.MainFrame();
    ASSERT_NE(frame, nullptr);
    CloseAllWindows(frame);

    // The lookup's Export clicked; while its file chooser shows, the window is asked to close
    // (as its own Close asks, queued), and the chooser's loop carries that out.
    QPointer<QMdiSubWindow> window = OpenLookup(*frame);
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> view = window->widget();
    QAbstractButton* exportButton = ButtonTitled(window, QStringLiteral("E&xport"));
    ASSERT_NE(exportButton, nullptr);
    const QString path = m_files.filePath(QStringLiteral("lookup.txt"));
    bool chosen = false;
    CModalDriver::Push([&](CDialog& dialog) {
        chosen = true;
        static_cast<CBaseView*>(view.data())->OnClose();
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Closed at once, but still there for the Export under way.
        ASSERT_TRUE(window && view) << "the window was deleted under its Export";
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(frame->MdiArea()->subWindowList().contains(window.data()));
        auto* chooser = dynamic_cast<CFileChooserDlg*>(&dialog);
        ASSERT_NE(chooser, nullptr) << dialog.windowTitle().toStdString();
        chooser->SetPathName(path);
        chooser->Click(IDOK);
    });
    QTest::mouseClick(exportButton, Qt::LeftButton);
    FlushPostedEvents();
    CModalDriver::Clear();
    EXPECT_TRUE(chosen);
    // The Export ran to its end, and the window went with it.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_GT(written.size(), 0);
    EXPECT_FALSE(view) << "the closed window was kept after its Export ended";
    EXPECT_FALSE(window);

    // A window closed at rest, by its own Close button, is deleted as soon as the loop comes round.
    window = OpenLookup(*frame);
    ASSERT_NE(window, nullptr);
    QAbstractButton* closeButton = ButtonTitled(window, QStringLiteral("C&lose"));
    ASSERT_NE(closeButton, nullptr);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    FlushPostedEvents();
    EXPECT_FALSE(window);
}

} // namespace

KESTRO_ALL_BACKENDS(WindowDeletionTest);
