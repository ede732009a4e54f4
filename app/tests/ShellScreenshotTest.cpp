// A picture of the main frame on a real display, for a person to look at: runs only when
// KESTRO_SHELL_SCREENSHOT names the file to write (under Xvfb with QT_QPA_PLATFORM=xcb).
#include "app/MainFrame.h"
#include "framework/CommandTable.h"
#include "framework/ProgressStatusBar.h"
#include "framework/ShellContext.h"
#include "framework/WindowRegistry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace {

// Skipped unless the environment names a file, so an ordinary test run leaves the display alone.
// The only checks are on setting up the windows, finding the menu and saving the picture; how it
// looks is left to the viewer.
TEST(ShellScreenshot, MainFrameWithAMenuOpen)
{
    const QString path = qEnvironmentVariable("KESTRO_SHELL_SCREENSHOT");
    if (path.isEmpty())
        GTEST_SKIP() << "set KESTRO_SHELL_SCREENSHOT to the picture's file name";
    CStandInShellContext context;
    CWindowRegistry registry;
    // Two kinds of window have stand-in contents; every other command stays disabled.
    for (const char* view : {"CTabView", "CDeptList"}) {
        ASSERT_TRUE(registry.SetViewFactory(QLatin1StringView(view), [](CDocument*, QWidget* frame) {
            auto* list = new QListWidget(frame);
            list->addItems({QStringLiteral("MR"), QStringLiteral("MRS"), QStringLiteral("MS"), QStringLiteral("DR")});
            list->setMinimumSize(300, 180);
            return list;
        }));
    }
    CMainFrame frame(context, registry);
    frame.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    frame.show();
    frame.ExecuteCommand(ID_TITLE_MAINTENANCE);
    frame.ExecuteCommand(32822);
    // With a range of 0 to 100, position 40 leaves the bar two fifths full, so the picture shows
    // both its filled and its empty part.
    frame.GetStatusBar()->BeginProgress(0, 100, kUpdatingAbsencesCaption);
    frame.GetStatusBar()->SetPos(40);

    QMenu* tables = nullptr;
    for (QAction* action : frame.menuBar()->actions()) {
        // An action's text keeps its mnemonic mark, so the comparison needs the ampersand.
        if (action->text() == QLatin1StringView("&Tables"))
            tables = action->menu();
    }
    ASSERT_NE(tables, nullptr);
    const QRect item = frame.menuBar()->actionGeometry(tables->menuAction());
    // popup returns at once, unlike exec, so the submenu can be opened while this menu stays up.
    // It takes screen coordinates, hence the mapping.
    tables->popup(frame.menuBar()->mapToGlobal(item.bottomLeft()));
    QAction* company = tables->actions().value(0);
    tables->setActiveAction(company);
    company->menu()->popup(tables->mapToGlobal(tables->actionGeometry(company).topRight()));
    // No event loop runs in a test body; these rounds let the windows and both menus be painted
    // before the grab.
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    // Window 0 stands for the whole screen. Menus are windows of their own, so a grab of the frame
    // alone would miss them.
    ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(path));
    company->menu()->hide();
    tables->hide();
}

} // namespace
