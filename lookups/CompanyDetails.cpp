/*
 * Holds the installation's company name in one process-wide cache guarded by a mutex, and binds
 * the columns of the company details row. Database work goes through a shared connection; other
 * threads get whatever the cache holds. A load or a successful save replaces the cached name,
 * while a details set copies it once, when constructed, and so doesn't follow later changes.
 */
#include "CompanyDetails.h"
#include "framework/CommonTexts.h"

#include "framework/AppDatabase.h"
#include "lookups/LookupsLogging.h"
#include "platform/db/StatementReader.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace {

struct NameCache {
    QMutex mutex;
    QString name;
    bool loaded = false;
};

// Built on the first call, so it's ready however early the name is asked for; C++ makes that
// construction thread-safe.
NameCache& Cache()
{
    static NameCache cache;
    return cache;
}

// False also while no application object exists, so a very early call for the name gets the cached
// value and doesn't touch the database.
bool OnUiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

QString CCompanyDetails::GetCompanyName()
{
    {
        // The inner block releases the lock before the load: LoadCompanyName takes the same
        // non-recursive mutex and would otherwise deadlock.
        QMutexLocker lock(&Cache().mutex);
        if (Cache().loaded || !OnUiThread())
            return Cache().name;
    }
    // The shared connections belong to the UI thread, so only it reads the name.
    LoadCompanyName();
    QMutexLocker lock(&Cache().mutex);
    return Cache().name;
}

bool CCompanyDetails::LoadCompanyName(CDatabase* db)
{
    if (!db)
        db = CAppDatabase::Get(false);
    QString name;
    try {
        // Read at every start: through the connection's own client library, in one round trip to a server.
        CStatementReader reader(*db, QStringLiteral("SELECT [CompanyName] FROM [Installation]"), {});
        // With no row the name stays empty but still counts as loaded, so later calls don't query
        // again.
        if (reader->Next())
            reader->Text(0, name);
    } catch (const CDBException&) {
        return false;
    }
    QMutexLocker lock(&Cache().mutex);
    Cache().name = name;
    Cache().loaded = true;
    return true;
}

bool CCompanyDetails::SetCompanyName(const QString& name)
{
    CDatabase* db = CAppDatabase::Get(false);
    CTransaction transaction(*db);
    if (!transaction.IsActive()) {
        AfxMessageBox(QStringLiteral("The changes could not be saved."), MB_ICONEXCLAMATION);
        return false;
    }
    try {
        QSqlQuery update = db->Prepare(QStringLiteral("UPDATE [Installation] SET [CompanyName] = ?"));
        db->Exec(update, {name});
        // No row updated means the table is still empty, so the first save inserts the row.
        if (update.numRowsAffected() == 0)
            db->ExecuteSQL(QStringLiteral("INSERT INTO [Installation] ([CompanyName]) VALUES (?)"), {name});
    } catch (const CDBException& e) {
        transaction.Rollback();
        qCWarning(lcLookups).noquote() << "The company details could not be saved:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    if (!transaction.Commit()) {
        AfxMessageBox(QStringLiteral("The changes could not be saved."), MB_ICONEXCLAMATION);
        return false;
    }
    // Reached only after the commit, so a rolled back name never gets into the cache.
    QMutexLocker lock(&Cache().mutex);
    Cache().name = name;
    Cache().loaded = true;
    return true;
}

CCompanyDetailsSet::CCompanyDetailsSet(CDatabase* connection)
    : CBaseSet(connection), m_strCompanyName(CCompanyDetails::GetCompanyName())
{
}

void CCompanyDetailsSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Address1]", m_Address1, 255);
    RFX_Text(pFX, "[Address2]", m_Address2, 255);
    RFX_Text(pFX, "[Address3]", m_Address3, 255);
    RFX_Text(pFX, "[Address4]", m_Address4, 255);
    RFX_Text(pFX, "[Address5]", m_Address5, 255);
    RFX_Text(pFX, "[Postcode]", m_Postcode, 255);
    RFX_Text(pFX, "[Telephone]", m_Telephone, 255);
    RFX_Text(pFX, "[Fax]", m_Fax, 255);
    RFX_Text(pFX, "[EMail]", m_EMail, 255);
    RFX_Text(pFX, "[WWW]", m_WWW, 255);
}

QString PostcodeText(const QString& typed)
{
    return typed.toUpper();
}
