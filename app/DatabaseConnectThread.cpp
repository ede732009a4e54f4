#include "DatabaseConnectThread.h"

#include "platform/db/Database.h"

CDatabaseConnectThread::CDatabaseConnectThread(QString dataSourceName, std::function<void(CDatabase&)> prepare,
                                               CSyncEvent* connected, QObject* parent)
    : QThread(parent), m_dataSourceName(std::move(dataSourceName)), m_prepare(std::move(prepare)), m_connected(connected)
{
}

QString CDatabaseConnectThread::GetError() const
{
    // Read only after the thread has finished.
    return m_error;
}

void CDatabaseConnectThread::run()
{
    try {
        CDatabase db;
        db.Open(m_dataSourceName);
        if (m_prepare)
            m_prepare(db);
        db.Close();
    } catch (const CDBException& e) {
        m_error = CDatabase::OpenFailureText(m_dataSourceName, e.m_strError);
    }
    m_connected->SetEvent();
}
