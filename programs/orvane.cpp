#include "app/OrvaneApp.h"
#include "platform/ui/Application.h"
#include "programs/OrvaneStartup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    CApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestro Personnel"));
    COrvaneApp app;
    COrvaneStartup startup(app);
    if (!startup.InitInstance(QApplication::arguments()))
        return startup.ExitCode();
    return QApplication::exec();
}
