#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "app/ShellContext.h"
#include "app/WindowRegistry.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestro Personnel"));
    COrvaneApp app;
    app.SetDataSourceName(COrvaneApp::DataSourceFromArguments(QApplication::arguments()));
    if (!app.GetDatabase(false)->IsOpen() || !app.CheckDatabaseVersion())
        return 1;
    // Until start-up signs the user on, the main frame runs with nobody to restrict.
    CStandInShellContext context;
    context.m_strDataSourceName = app.GetDataSourceName();
    CWindowRegistry registry;
    CMainFrame frame(context, registry);
    frame.showMaximized();
    return QApplication::exec();
}
