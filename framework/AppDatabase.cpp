#include "AppDatabase.h"

#include "framework/FrameworkLogging.h"
#include "platform/ui/MessageBox.h"

namespace {

struct Shared {
    QString dataSourceName = QStringLiteral("Personnel");
    std::function<void(CDatabase&)> initialiser;
    CDatabase connections[2];
};

Shared& State()
{
    // Never destroyed: the connections must be closed (CloseAll) while Qt's SQL layer still
    // exists, which is no longer so when static objects are destroyed at exit.
    static Shared* shared = new Shared;
    return *shared;
}

} // namespace

void CAppDatabase::SetDataSourceName(const QString& name)
{
    State().dataSourceName = name.isEmpty() ? QStringLiteral("Personnel") : name;
}

QString CAppDatabase::GetDataSourceName()
{
    return State().dataSourceName;
}

void CAppDatabase::SetInitialiser(std::function<void(CDatabase&)> initialiser)
{
    State().initialiser = std::move(initialiser);
}

CDatabase* CAppDatabase::Get(bool second)
{
    CDatabase& db = State().connections[second ? 1 : 0];
    if (!db.IsOpen()) {
        try {
            db.Open(State().dataSourceName);
            if (State().initialiser)
                State().initialiser(db);
        } catch (const CDBException& e) {
            db.Close();
            // The data source name can be a connection string: it is shown, never logged.
            qCCritical(lcFramework).noquote() << "The database could not be opened:" << e.m_strError;
            AfxMessageBox(CDatabase::OpenFailureText(State().dataSourceName, e.m_strError), MB_OK);
        }
    }
    return &db;
}

void CAppDatabase::CloseAll()
{
    for (CDatabase& db : State().connections)
        db.Close();
}
