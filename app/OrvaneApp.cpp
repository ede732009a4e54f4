#include "OrvaneApp.h"

#include "app/VerSet.h"
#include "framework/AppDatabase.h"
#include "platform/ui/MessageBox.h"
#include "schema/Schema.h"

namespace {
COrvaneApp* g_app = nullptr;
}

COrvaneApp::COrvaneApp()
{
    g_app = this;
    CAppDatabase::SetInitialiser([](CDatabase& db) { EnsureKestroSchema(db); });
}

COrvaneApp::~COrvaneApp()
{
    CAppDatabase::CloseAll();
    if (g_app == this)
        g_app = nullptr;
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

CDatabase* COrvaneApp::GetDatabase(bool bCursorLib)
{
    return CAppDatabase::Get(bCursorLib);
}

bool COrvaneApp::CheckDatabaseVersion()
{
    QString databaseVersion;
    QString programVersion;
    GetVersions(databaseVersion, programVersion);
    if (databaseVersion != programVersion) {
        AfxMessageBox(kWrongDatabaseVersionMessage, MB_OK);
        return false;
    }
    return true;
}
