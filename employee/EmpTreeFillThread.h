#pragma once

#include "employee/EmployeeLookupRules.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <optional>

class CDatabase;

// One employee as the fill reads it. The window makes the item texts only for the items a
// view shows, so the fill costs little more than the reading. The three names stand one
// after another in the names of the batch the row came in: a fill of hundreds of thousands
// of employees then makes one text for each batch rather than three for each employee, and
// a row is plain data, copied and freed in blocks. As the fill sends it, the row places its
// names in the batch's UTF-8 bytes; the window turns the batch's names into a text of its
// own, numbers it in `text`, and places the names in that text.
struct CEmpTreeRow {
    long empId = 0;
    int namesAt = 0; // where the surname starts
    int surnameLength = 0;
    int firstnameLength = 0;
    int middleNamesLength = 0;
    quint32 text = 0; // the window's number of the batch's text
    bool left = false;

    QStringView Surname(const QString& names) const { return QStringView(names).sliced(namesAt, surnameLength); }
    QStringView Firstname(const QString& names) const
    {
        return QStringView(names).sliced(namesAt + surnameLength, firstnameLength);
    }
    QStringView MiddleNames(const QString& names) const
    {
        return QStringView(names).sliced(namesAt + surnameLength + firstnameLength, middleNamesLength);
    }
};

// Rows handed to the window together, their names (UTF-8, one after another), and the
// counts reached after them.
struct CEmpTreeBatch {
    quint64 generation = 0;
    QList<CEmpTreeRow> rows;
    QByteArray names;
    int current = 0;
    int left = 0;
};
Q_DECLARE_METATYPE(CEmpTreeBatch)

// The tree fill's worker. It reads the employees on a connection of its own (a connection
// serves only the thread that opened it) and never touches a widget: the rows reach the
// window in batches through queued signals, the first three one by one so that the first
// names show at once. Between rows it tests the stop and window-closing events without
// waiting. The starter sets the running event before Fill; the worker resets it when the
// fill ends, whichever way, and sets the finished event when it was stopped.
//
// The worker and its connection outlive one fill: the window's next Refresh reads on a
// connection whose cache already holds the employees. A fill for another data source or
// another signed-on user opens a new connection, and so does the fill after one that failed;
// the connection is closed on the worker's thread when the worker goes.
class CEmpTreeFillThread : public QThread {
    Q_OBJECT
public:
    // How a fill ended.
    enum End : int {
        Finished,  // every row read
        Stopped,   // the stop event
        Closing,   // the window-closing event: the window must close
        Abandoned, // the window went away (interruption requested)
    };

    explicit CEmpTreeFillThread(QObject* parent = nullptr);
    // Ends the fill under way, if any, and waits for the thread.
    ~CEmpTreeFillThread() override;

    // Starts the thread if it has not started yet and hands it a fill: `statement` read on
    // a connection to `dataSourceName`, opened for `user`. Only one fill at a time: the
    // starter holds the running event. `afterRow` is called on the thread after each row
    // has been added to a batch, with the number of rows added so far; tests use it to raise
    // an event at a chosen row.
    void Fill(const QString& dataSourceName, const QString& user, CSqlStatement statement, quint64 generation,
              std::function<void(int rowsAdded)> afterRow = {});
    // A fill has been handed over and has not ended (false from just before its end is sent).
    bool IsFilling() const { return m_busy.loadAcquire() != 0; }

    // Rows per batch after the first three, and the longest a batch waits before it goes.
    int m_batchRows = 5000;
    int m_batchMs = 50;
    // Released once for every signal sent, after it has been queued: whoever waits for the
    // fill can take each batch as it comes.
    QSemaphore m_sent;
    // Batches sent and not yet placed, at most: the window calls BatchTaken for each one it
    // has placed. A fill that reads faster than the window places its rows waits here, so
    // that the window never has a long queue of batches to work through at one go.
    static constexpr int kBatchesQueued = 4;
    void BatchTaken() { m_room.release(); }

signals:
    void rowsReady(const CEmpTreeBatch& batch);
    // The last signal of a fill. `error` holds the driver's text when the employees could
    // not be read (no rows were then read).
    void fillEnded(quint64 generation, int end, int current, int left, const QString& error);

protected:
    void run() override;

private:
    struct Job {
        QString dataSourceName;
        QString user;
        CSqlStatement statement;
        quint64 generation = 0;
        std::function<void(int)> afterRow;
    };
    // Reads one fill on `db`, opening it first when it is not open for the job's source and
    // user; closes it when the read failed, so that the next fill opens afresh.
    void RunFill(const Job& job, CDatabase& db, QString& openFor);

    QSemaphore m_room{kBatchesQueued};
    QAtomicInt m_busy;
    // Set whenever the stop or the closing event is set or the worker is asked to end: the
    // fill tests the events and the request themselves only then.
    std::atomic<bool> m_eventRaised{true};
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::optional<Job> m_job; // under m_mutex
    bool m_quit = false;      // under m_mutex
};
