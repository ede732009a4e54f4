#pragma once

#include "employee/EmployeeLookupRules.h"

#include <QList>
#include <QMetaType>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <functional>

// One employee as the fill reads it. The window makes the item texts only for the items a
// view shows, so the fill costs little more than the reading. The three names stand one
// after another in a text the rows of one batch share: a fill of hundreds of thousands of
// employees then makes one text for each batch rather than three for each employee.
struct CEmpTreeRow {
    long empId = 0;
    bool left = false;
    QString names; // shared: this row's names are a part of it
    qsizetype surnameAt = 0;
    int surnameLength = 0;
    int firstnameLength = 0;
    int middleNamesLength = 0;

    QStringView Surname() const { return QStringView(names).sliced(surnameAt, surnameLength); }
    QStringView Firstname() const { return QStringView(names).sliced(surnameAt + surnameLength, firstnameLength); }
    QStringView MiddleNames() const
    {
        return QStringView(names).sliced(surnameAt + surnameLength + firstnameLength, middleNamesLength);
    }
};

// Rows handed to the window together, with the counts reached after them.
struct CEmpTreeBatch {
    quint64 generation = 0;
    QList<CEmpTreeRow> rows;
    int current = 0;
    int left = 0;
};
Q_DECLARE_METATYPE(CEmpTreeBatch)

// The tree fill's worker. It reads the employees on a connection of its own (a connection
// serves only the thread that opened it) and never touches a widget: the rows reach the
// window in batches through queued signals, the first three one by one so that the first
// names show at once. Between rows it tests the stop and window-closing events without
// waiting. The starter sets the running event before start(); the thread resets it when it
// ends, whichever way, and sets the finished event when it was stopped.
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

    CEmpTreeFillThread(const QString& dataSourceName, CSqlStatement statement, quint64 generation,
                       QObject* parent = nullptr);
    ~CEmpTreeFillThread() override;

    // Called on the thread after each row has been added to a batch, with the number of
    // rows added so far. Tests use it to raise an event at a chosen row.
    std::function<void(int rowsAdded)> m_afterRow;
    // Rows per batch after the first three, and the longest a batch waits before it goes.
    int m_batchRows = 1000;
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
    QSemaphore m_room{kBatchesQueued};
    QString m_dataSourceName;
    CSqlStatement m_statement;
    quint64 m_generation;
};
