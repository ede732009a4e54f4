// The main() of every test program: the programs' application object on the offscreen platform,
// a pinned locale, and private data folders so that no test touches the user's files.
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "session/ProfileSet.h"
#include "testsupport/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/run")).toLocal8Bit());
    QDir().mkpath(home.path() + QStringLiteral("/run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    CApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    TestDatabase::PrepareOdbc(home.path());
    // A message box no test expected fails that test instead of waiting for a click.
    CModalDriver::SetUnexpected(
        [](CDialog& dialog) { ADD_FAILURE() << "Unexpected dialog: " << dialog.windowTitle().toStdString(); });
    SetMessageResponder([](const QString& text, unsigned) -> int {
        ADD_FAILURE() << "Unexpected message box: " << text.toStdString();
        return IDOK;
    });
    // A message shown while the program has a write transaction open fails the test that
    // showed it: every other user's save would wait while the box is open. The check records
    // such a message before it runs this.
    CDatabase none;
    qsizetype seen = 0;
    const MessagesInTransaction inTransaction(none, [&inTransaction, &seen](const QString& text) {
        if (inTransaction.Texts().size() == seen)
            return;
        seen = inTransaction.Texts().size();
        ADD_FAILURE() << "Message shown with a write transaction open: " << text.toStdString();
    });
    // A profile column the code names that [v-profile] does not have (a misspelt right) fails
    // the test that reached it; the program itself only refuses the right.
    CProfileSet::SetUnknownColumnHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    return RUN_ALL_TESTS();
}
