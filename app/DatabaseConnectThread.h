#pragma once

#include "framework/SyncEvent.h"

#include <QString>
#include <QThread>

#include <functional>

class CDatabase;

// Reaches the database while the sign-on window shows: opens a connection of its own on
// the data source (a new database gets its schema there, the slow part), closes it, and
// sets the database-connected event. A connection belongs to the thread that opened it,
// so the shared connections are opened afterwards by the main thread, which uses them.
// A failure is kept as the driver's text; the event is set all the same, and the main
// thread's own open then shows that text.
class CDatabaseConnectThread : public QThread {
public:
    CDatabaseConnectThread(QString dataSourceName, std::function<void(CDatabase&)> prepare, CSyncEvent* connected,
                           QObject* parent = nullptr);
    QString GetError() const;

protected:
    void run() override;

private:
    QString m_dataSourceName;
    std::function<void(CDatabase&)> m_prepare;
    CSyncEvent* m_connected;
    QString m_error;
};
