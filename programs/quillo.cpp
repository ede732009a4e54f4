#include "session/QuilloLaunch.h"
#include "framework/AppDatabase.h"
#include "platform/ui/MessageBox.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QMainWindow>

// The data source is the first argument unless that is missing or begins with "0".
static QString DataSource(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments[1].startsWith(u'0'))
        return QStringLiteral("Personnel");
    return arguments[1];
}

// Shown when Kestro Answers is started without a launch token it can take.
static const QString kNotSignedOnMessage =
    QStringLiteral("Kestro Answers could not sign you on. Please start it from Kestro Personnel.");

// The user of the launch token on the command line ("quillo <data source> <token>"), once;
// empty when there is none or it was not valid. The token's row goes either way.
static QString SignOnByToken(const QStringList& arguments, CDatabase& db)
{
    if (arguments.size() < 3)
        return QString();
    try {
        const QString initials = CQuilloLaunch::Accept(db, arguments.last());
        // A user removed since the token was issued is not signed on.
        if (initials.isEmpty()
            || db.ScalarQuery(QStringLiteral("SELECT [Initials] FROM [Users] WHERE [Initials] = ?"), {initials}).isNull())
            return QString();
        return initials;
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
        return QString();
    }
}

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestro Answers"));
    SetMessageBoxTitle(QStringLiteral("Kestro Answers"));
    const QStringList arguments = QApplication::arguments();
    CAppDatabase::SetDataSourceName(DataSource(arguments));
    CAppDatabase::SetInitialiser([](CDatabase& db) { EnsureKestroSchema(db); });
    if (!CAppDatabase::Get(false)->IsOpen())
        return 1;
    // The sign-on of its own comes later; for now only a launch token signs a user on.
    const QString initials = SignOnByToken(arguments, *CAppDatabase::Get(false));
    if (initials.isEmpty()) {
        AfxMessageBox(kNotSignedOnMessage, MB_OK | MB_ICONEXCLAMATION);
        CAppDatabase::CloseAll();
        return 1;
    }
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kestro Answers"));
    frame.showMaximized();
    const int result = QApplication::exec();
    CAppDatabase::CloseAll();
    return result;
}
