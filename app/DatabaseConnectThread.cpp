/*
 * Opens and prepares a connection on a worker thread, then offers its ownership to a callback.
 */
#include "DatabaseConnectThread.h"

#include "platform/db/Database.h"

CDatabaseConnectThread::CDatabaseConnectThread(QString dataSourceName, std::function<void(CDatabase&)> prepare,
                                               CSyncEvent* connected, HandOver handOver, QObject* parent)
    : QThread(parent),
      m_dataSourceName(std::move(dataSourceName)),
      m_prepare(std::move(prepare)),
      m_connected(connected),
      m_handOver(std::move(handOver))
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
        auto db = std::make_unique<CDatabase>();
        db->Open(m_dataSourceName);
        if (m_prepare)
            m_prepare(*db);
        // The callback gets the pointer by reference and may have emptied it even when it returns
        // false, hence the test before Close.
        if (!m_handOver || !m_handOver(db)) {
            if (db)
                db->Close();
        }
    } catch (const CDBException& e) {
        m_error = CDatabase::OpenFailureText(m_dataSourceName, e.m_strError);
    }
    // Placed after the catch, so a waiting thread is released on failure too, with m_error already
    // written.
    m_connected->SetEvent();
}
