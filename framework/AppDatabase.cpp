#include "AppDatabase.h"

#include "framework/FrameworkLogging.h"
#include "framework/RecordWrite.h"
#include "platform/ui/MessageBox.h"

#include <QThread>

#include <mutex>

namespace {

struct Shared {
    QString dataSourceName = QStringLiteral("Personnel");
    std::function<void(CDatabase&)> initialiser;
    CDatabase connections[2];
    // A connection handed over by another thread, and the thread it was given to.
    std::mutex handedMutex;
    std::unique_ptr<CDatabase> handed;
    QThread* handedTo = nullptr;
};

Shared& State()
{
    // Never destroyed: the connections must be closed (CloseAll) while Qt's SQL layer still
    // exists, which is no longer so when static objects are destroyed at exit.
    static Shared* shared = new Shared;
    return *shared;
}

// The connection handed over to this thread, if one was.
std::unique_ptr<CDatabase> TakeHanded()
{
    Shared& state = State();
    const std::lock_guard lock(state.handedMutex);
    if (state.handedTo != QThread::currentThread())
        return nullptr;
    state.handedTo = nullptr;
    return std::move(state.handed);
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
    if (!db.IsOpen() && !second) {
        if (const std::unique_ptr<CDatabase> handed = TakeHanded();
            handed && handed->IsOpen() && handed->GetDataSourceName() == State().dataSourceName)
            db.TakeOver(*handed);
    }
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

bool CAppDatabase::HandOver(std::unique_ptr<CDatabase>& db, QThread* target)
{
    Shared& state = State();
    const std::lock_guard lock(state.handedMutex);
    if (state.handed || !db || !db->HandToThread(target))
        return false;
    state.handed = std::move(db);
    state.handedTo = target;
    return true;
}

bool AppConnectionsInTransaction()
{
    for (const CDatabase& db : State().connections)
        if (db.IsOpen() && db.InTransaction())
            return true;
    return false;
}

void CAppDatabase::CloseAll()
{
    for (CDatabase& db : State().connections)
        db.Close();
    // Closed where it belongs, or left to the thread it was given to.
    TakeHanded().reset();
}
