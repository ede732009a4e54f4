#include "app/OrvaneApp.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestro Personnel"));
    COrvaneApp app;
    app.SetDataSourceName(COrvaneApp::DataSourceFromArguments(QApplication::arguments()));
    if (!app.GetDatabase(false)->IsOpen() || !app.CheckDatabaseVersion())
        return 1;
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kestro Personnel"));
    frame.showMaximized();
    return QApplication::exec();
}
