/*
 * Starts and ends the query tool. InitInstance picks the data source from the command line,
 * refuses a missing SQLite file, opens the database, signs a user on by launch token or by the
 * sign-on dialog, and only then makes the main window. Each step depends on the one before, and a
 * failure sets exit code 1 and returns false. The session is shared by the whole process, so the
 * application object clears it at both ends of its life.
 */
#include "QuilloApp.h"

#include "framework/AppDatabase.h"
#include "framework/OutsidePrograms.h"
#include "platform/db/DriverLog.h"
#include "platform/ui/MessageBox.h"
#include "quillo/GridView.h"
#include "quillo/LoginDlg.h"
#include "quillo/MainFrame.h"
#include "quillo/QuilloLogging.h"
#include "quillo/QuilloTexts.h"
#include "session/QuilloLaunch.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quillo {

QString QuilloDataSource(const QStringList& arguments)
{
    // The size is tested first, so that arguments[1] is read only when it is there.
    if (arguments.size() < 2 || arguments[1].startsWith(u'0'))
        return QStringLiteral("Personnel");
    return arguments[1];
}

QString LaunchTokenText(const QString& argument)
{
    if (argument.isEmpty())
        return QString();
    // The scan starts at the second character, so the first is kept whatever it is. Codes 31 to
    // 127 carry on: "ab", a line feed and "cd" give "ab".
    qsizetype end = 1;
    while (end < argument.size() && argument[end].unicode() > 30 && argument[end].unicode() < 128)
        ++end;
    return argument.left(end);
}

QString CQuilloApp::DefaultDictionaryPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("newdict.txt"));
}

CQuilloApp::CQuilloApp(QString dictionaryPath)
    : m_strDictionaryPath(std::move(dictionaryPath)), m_previousHelpRequest(CDialog::SetHelpRequest([](CDialog& dialog) {
          // As the help commands, which stay disabled until a help site is named: F1 then
          // says, once, where help would come from.
          if (COutsidePrograms::HelpSiteConfigured())
              CMainFrame::OnWebHelp();
          else
              COutsidePrograms::SayWhereHelpComesFrom(dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr);
      }))
{
    Session().SignOff();
}

// The window goes first, while the help request and the session it may use still stand. Left to
// the member's own destruction, it would outlive both.
CQuilloApp::~CQuilloApp()
{
    m_pMainFrame.reset();
    CDialog::SetHelpRequest(std::move(m_previousHelpRequest));
    Session().SignOff();
}

bool CQuilloApp::AcceptLaunchToken(const QStringList& arguments, CDatabase& db, QString& initials, QString& name)
{
    try {
        // Every argument is tried, the program's own name and the data source included;
        // IsTokenText sorts out those that cannot be tokens.
        for (const QString& argument : arguments) {
            const QString token = LaunchTokenText(argument);
            if (!CQuilloLaunch::IsTokenText(token))
                continue;
            initials = CQuilloLaunch::Accept(db, token);
            if (initials.isEmpty())
                continue;
            // A user removed since the token was issued is not signed on.
            const QVariant userName =
                db.ScalarQuery(QStringLiteral("SELECT [UserName] FROM [Users] WHERE [Initials] = ?"), {initials});
            if (!userName.isValid()) {
                initials.clear();
                continue;
            }
            name = userName.toString();
            return true;
        }
    } catch (const CDBException& e) {
        // An exception leaves the whole loop, so later arguments are not tried. After the message
        // the caller goes on to the sign-on dialog.
        qCWarning(lcQuillo).noquote() << "A launch token could not be taken:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
    }
    // Initials may still hold a value from an attempt that threw, so they are emptied before
    // failure is reported.
    initials.clear();
    return false;
}

QString MissingDatabaseFile(const QString& dataSourceName)
{
    if (CDatabase::KindOf(dataSourceName) != CDatabase::Kind::Sqlite)
        return QString();
    QString path;
    try {
        // A data source is either a file path itself or a name from which the path has to be
        // worked out.
        path = CDatabase::IsSqliteFilePath(dataSourceName) ? dataSourceName : CDatabase::EmbeddedFilePath(dataSourceName);
    } catch (const CDBException&) {
        return QString(); // no file name at all: the opening says why
    }
    return QFileInfo::exists(path) ? QString() : path;
}

bool CQuilloApp::InitInstance(const QStringList& arguments)
{
    RouteDriverWarningsToLog();
    m_nSavedArgc = static_cast<int>(arguments.size());
    // Opening a database file that is not there would make a new, empty one nobody can
    // sign on to: a misspelt name is refused, naming the file.
    const QString missing = MissingDatabaseFile(QuilloDataSource(arguments));
    if (!missing.isEmpty()) {
        qCWarning(lcQuillo).noquote() << "The database does not exist:" << missing;
        AfxMessageBox(kNoSuchDatabaseMessage.arg(missing), MB_OK | MB_ICONSTOP);
        m_nExitCode = 1;
        return false;
    }
    CAppDatabase::SetDataSourceName(QuilloDataSource(arguments));
    CDatabase* db = CAppDatabase::Get(false);
    if (!db->IsOpen()) {
        m_nExitCode = 1;
        return false;
    }
    QString initials;
    QString name;
    m_bSignedOnByToken = AcceptLaunchToken(arguments, *db, initials, name);
    if (m_bSignedOnByToken) {
        // A token's user who is refused here ends the program; the sign-on dialog is not offered
        // instead.
        if (!SignOnQuilloUser(initials, name)) {
            m_nExitCode = 1;
            return false;
        }
    } else {
        CLoginDlg login;
        login.DoModal();
        // The dialog's m_bExit decides, not the result of DoModal.
        if (login.m_bExit) {
            m_nExitCode = 1;
            return false;
        }
    }
    m_pMainFrame = std::make_unique<CMainFrame>(m_strDictionaryPath);
    m_pMainFrame->showMaximized();
    m_pMainFrame->OnInitialUpdate();
    // Queued, so it runs from the event loop after this method has gone on. With the window as its
    // context, Qt drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        m_pMainFrame.get(), [] { CQueryGrid::MakeRoomForQueries(); }, Qt::QueuedConnection);
    return true;
}

} // namespace quillo
