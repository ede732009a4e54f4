#include "OrvaneApp.h"

#include "app/DatabaseConnectThread.h"
#include "app/UserLoginDlg.h"
#include "app/VerSet.h"
#include "framework/AppDatabase.h"
#include "framework/TreeFillEvents.h"
#include "platform/db/StatementReader.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "schema/Schema.h"

#include <QThread>

namespace {
COrvaneApp* g_app = nullptr;
}

COrvaneApp::COrvaneApp()
{
    // Nobody is signed on until this program's sign-on says so.
    Session().SignOff();
    g_app = this;
    ViewParams() = CViewParams();
    SetApplicationTreeFillEvents(CTreeFillEvents{m_treeFillRunning, m_treeFillFinished, m_stopTreeFill, m_treeWindowClosing});
    m_absenceUpdateIdle.SetEvent();
    m_documentMergeIdle.SetEvent();
    m_mergeStartHandshake.SetEvent();
    CAppDatabase::SetInitialiser([](CDatabase& db) { EnsureKestroSchema(db); });
}

COrvaneApp::~COrvaneApp()
{
    // A connect thread still trying when the sign-on gave up ends with its own attempt.
    if (m_pConnectThread)
        m_pConnectThread->wait();
    Session().SignOff();
    CAppDatabase::CloseAll();
    if (g_app == this) {
        g_app = nullptr;
        SetApplicationTreeFillEvents(std::nullopt);
    }
}

COrvaneApp* COrvaneApp::Get()
{
    return g_app;
}

QString COrvaneApp::DataSourceFromArguments(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(u'-'))
            return arguments[i];
    }
    return QStringLiteral("Personnel");
}

void COrvaneApp::SetDataSourceName(const QString& name)
{
    CAppDatabase::SetDataSourceName(name);
}

QString COrvaneApp::GetDataSourceName() const
{
    return CAppDatabase::GetDataSourceName();
}

QString COrvaneApp::GetCommandTitle(unsigned nID)
{
    return StringTitle(nID);
}

bool COrvaneApp::SaveAllModified()
{
    if (m_treeFillRunning.IsSet())
        m_stopTreeFill.SetEvent();
    if (!m_absenceUpdateIdle.IsSet()) {
        AfxMessageBox(kExitWhileAbsenceUpdate, MB_ICONEXCLAMATION);
        return false;
    }
    if (!m_documentMergeIdle.IsSet()) {
        AfxMessageBox(kExitWhileMerge, MB_ICONEXCLAMATION);
        return false;
    }
    return AfxMessageBox(kExitQuestion.arg(QStringLiteral("Kestro Personnel")), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

bool COrvaneApp::CheckDatabaseVersion()
{
    QString databaseVersion;
    QString programVersion;
    // A version table that cannot be read stops the program too (its error was shown).
    if (!GetVersions(databaseVersion, programVersion))
        return false;
    if (databaseVersion != programVersion) {
        AfxMessageBox(kWrongDatabaseVersionMessage, MB_OK);
        return false;
    }
    return true;
}

void COrvaneApp::StartConnecting()
{
    m_databaseConnected.ResetEvent();
    if (m_pConnectThread)
        m_pConnectThread->wait();
    m_pConnectThread = std::make_unique<CDatabaseConnectThread>(
        GetDataSourceName(),
        [](CDatabase& db) {
            EnsureKestroSchema(db);
            // The tables the sign-on reads: a damaged file fails here, where its name is known,
            // and not as a wrong password. Read through the connection's own client library,
            // in one round trip each to a server.
            for (const QString& sql :
                 {QStringLiteral("SELECT COUNT(*) FROM [version]"), QStringLiteral("SELECT COUNT(*) FROM [Users]")}) {
                CStatementReader reader(db, sql, {});
                reader->Next();
            }
        },
        &m_databaseConnected,
        // Made ready as the shared connection's initialiser would: the sign-on takes it as its
        // own instead of opening a second one.
        [target = QThread::currentThread()](std::unique_ptr<CDatabase>& db) { return CAppDatabase::HandOver(db, target); });
    m_pConnectThread->start();
    m_connectingForSignOn = true;
}

int COrvaneApp::SignOn(CWaitClock* clock, std::function<bool()> prepare, std::function<void()> readAhead,
                       std::function<void()> beforeCheck)
{
    m_signOnFinished.ResetEvent();
    if (!m_connectingForSignOn)
        StartConnecting();
    m_connectingForSignOn = false;
    CUserLoginThread login(m_databaseConnected, m_signOnFinished);
    login.SetClock(clock);
    login.SetPreparation(std::move(prepare));
    login.SetReadAhead(std::move(readAhead));
    login.SetBeforeEachCheck(std::move(beforeCheck));
    // The connect thread writes its error before it sets the event the sign-on waits for.
    login.SetConnectError([this] { return m_pConnectThread->GetError(); });
    const int code = login.Run();
    // After a sign-on the connect thread has set its event and is ending.
    if (m_databaseConnected.IsSet())
        m_pConnectThread->wait();
    return code;
}
