#include "app/OrvaneApp.h"
#include "platform/db/ClientLibraries.h"
#include "platform/ui/Application.h"
#include "programs/OrvaneStartup.h"

#include <QApplication>

#include <thread>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The database's client library loads while the application object is made, and the font
    // configuration after it.
    const CClientLibraryPreload preload(COrvaneApp::DataSourceFromArguments(arguments));
    // The schema's definition, which the application's object needs first, read meanwhile.
    const std::jthread schema = COrvaneStartup::ReadSchemaMeanwhile();
    CApplication qapp(argc, argv, CApplication::Fonts::LoadMeanwhile, [&preload] { preload.WaitUntilLoaded(); });
    QApplication::setApplicationName(QStringLiteral("Kestro Personnel"));
    COrvaneApp app;
    COrvaneStartup startup(app);
    if (!startup.InitInstance(QApplication::arguments()))
        return startup.ExitCode();
    return QApplication::exec();
}
