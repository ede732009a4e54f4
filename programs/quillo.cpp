/*
 * Runs start-up and, if it succeeds, the event loop, returning the loop's result or the failed
 * start-up's exit code.
 */
#include "framework/AppDatabase.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "quillo/QuilloApp.h"
#include "quillo/QuilloTexts.h"
#include "schema/Schema.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    CApplication qapp(argc, argv, CApplication::Fonts::LoadMeanwhile);
    QApplication::setApplicationName(quillo::kProductName);
    SetMessageBoxTitle(quillo::kProductName);
    CAppDatabase::SetInitialiser([](CDatabase& db) { EnsureKestroSchema(db); });
    int result = 1;
    {
        quillo::CQuilloApp app;
        if (!app.InitInstance(QApplication::arguments())) {
            result = app.ExitCode();
        } else {
            result = QApplication::exec();
        }
    }
    // The block above has already destroyed `app`, while `qapp` still exists; a return from inside
    // that block would skip this call.
    CAppDatabase::CloseAll();
    return result;
}
