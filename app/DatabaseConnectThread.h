#pragma once

#include "framework/SyncEvent.h"

#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class CDatabase;

// Reaches the database while the sign-on window shows: opens a connection of its own on
// the data source (a new database gets its schema there, the slow part) and sets the
// database-connected event. The connection is then handed over to the main thread, which
// takes it as its first shared connection instead of opening another (or closed, when it
// cannot be handed over). A failure is kept as the driver's text; the event is set all the
// same, and the main thread's own open then shows that text.
class CDatabaseConnectThread : public QThread {
public:
    // `handOver`, called on this thread with the connection made ready, takes it or returns
    // false (the connection is then closed here).
    using HandOver = std::function<bool(std::unique_ptr<CDatabase>&)>;
    CDatabaseConnectThread(QString dataSourceName, std::function<void(CDatabase&)> prepare, CSyncEvent* connected,
                           HandOver handOver = {}, QObject* parent = nullptr);
    QString GetError() const;

protected:
    void run() override;

private:
    QString m_dataSourceName;
    std::function<void(CDatabase&)> m_prepare;
    CSyncEvent* m_connected;
    HandOver m_handOver;
    QString m_error;
};
