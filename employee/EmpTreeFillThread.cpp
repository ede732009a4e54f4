#include "EmpTreeFillThread.h"

#include "framework/TreeFillEvents.h"
#include "platform/db/Database.h"
#include "platform/db/StatementReader.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <string>
#include <vector>

namespace {

// Rows sent one by one at the start of a fill, so the first names show without delay.
constexpr int kRowsShownAtOnce = 3;
// A batch's age is looked at after this many rows: reading the clock costs more than
// reading a row.
constexpr int kRowsBetweenClockReads = 64;

} // namespace

CEmpTreeFillThread::CEmpTreeFillThread(QObject* parent) : QThread(parent)
{
    static const int registered = qRegisterMetaType<CEmpTreeBatch>();
    Q_UNUSED(registered);
}

CEmpTreeFillThread::~CEmpTreeFillThread()
{
    {
        QMutexLocker lock(&m_mutex);
        m_quit = true;
        // A fill under way sees it at its next row.
        requestInterruption();
        m_eventRaised.store(true);
        m_wake.wakeAll();
    }
    wait();
}

void CEmpTreeFillThread::Fill(const QString& dataSourceName, const QString& user, CSqlStatement statement, quint64 generation,
                              std::function<void(int rowsAdded)> afterRow)
{
    m_busy.storeRelease(1);
    {
        QMutexLocker lock(&m_mutex);
        m_job = Job{dataSourceName, user, std::move(statement), generation, std::move(afterRow)};
        m_wake.wakeAll();
    }
    if (!isRunning())
        start(QThread::NormalPriority);
}

void CEmpTreeFillThread::run()
{
    // The connection lives on this thread, from the first fill until the worker goes.
    CDatabase db;
    QString openFor;
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&m_mutex);
            while (!m_job && !m_quit)
                m_wake.wait(&m_mutex);
            if (m_quit)
                break;
            job = std::move(*m_job);
            m_job.reset();
        }
        RunFill(job, db, openFor);
    }
    if (db.IsOpen())
        db.Close();
}

void CEmpTreeFillThread::RunFill(const Job& job, CDatabase& db, QString& openFor)
{
    const CTreeFillEvents events = TreeFillEvents();
    End end = Finished;
    QString error;
    int current = 0;
    int left = 0;
    int added = 0;

    // The last fill's window may have left batches unacknowledged (it drops those of a fill
    // it has replaced): this fill starts with all of its room.
    m_room.acquire(m_room.available());
    m_room.release(kBatchesQueued);

    // The batch under way is made in buffers kept for the whole fill, and copied out in one
    // piece when it goes: the rows and names of the window's batches are then written once.
    std::vector<CEmpTreeRow> rows;
    rows.reserve(size_t(m_batchRows));
    std::string names;
    QString name;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    // Told on the thread that sets the event, whichever it is. An event set before this
    // fill began sends no signal: they are tested at the first row.
    QMetaObject::Connection raised[2];
    for (int i = 0; i < 2; ++i) {
        raised[i] = connect(
            i == 0 ? &events.stop : &events.closing, &CSyncEvent::signalled, this, [this] { m_eventRaised.store(true); },
            Qt::DirectConnection);
    }
    m_eventRaised.store(true);
    auto flush = [&] {
        if (rows.empty())
            return;
        CEmpTreeBatch batch;
        batch.generation = job.generation;
        batch.rows = QList<CEmpTreeRow>(rows.cbegin(), rows.cend());
        batch.names = QByteArray(names.data(), qsizetype(names.size()));
        batch.current = current;
        batch.left = left;
        rows.clear();
        names.clear();
        // Wait for the window to catch up, but not past a request to stop or to close.
        while (!m_room.tryAcquire(1, 10)) {
            if (isInterruptionRequested() || events.stop.IsSet() || events.closing.IsSet())
                break;
        }
        emit rowsReady(batch);
        m_sent.release();
        sinceFlush.restart();
    };
    // A name at the end of the batch's names, as the client library holds it (UTF-8): the
    // window makes the batch's text, so that the fill costs as little more than the reading
    // as it can. Gives its length.
    auto appendName = [&](const CRowReader& reader, int column) {
        const size_t at = names.size();
        const char* p = nullptr;
        qsizetype n = 0;
        if (reader.RawText(column, &p, &n)) {
            names.append(p, size_t(n));
        } else {
            reader.Text(column, name);
            if (!name.isEmpty())
                names += name.toStdString();
        }
        return int(names.size() - at);
    };

    // The fill's end: its last rows and how it ended sent to the window. Sent as soon as the
    // last row is read, before the statement is closed: a driver that holds the whole result
    // (the SQLite ODBC driver) frees it at the close, which the window need not wait for.
    bool endSent = false;
    const auto sendEnd = [&] {
        for (const QMetaObject::Connection& c : raised)
            disconnect(c);
        flush();
        // Not busy before the running event is reset: a fill started the moment it is reset
        // must not be taken for done.
        m_busy.storeRelease(0);
        events.running.ResetEvent();
        if (end == Stopped)
            events.finished.SetEvent();
        emit fillEnded(job.generation, end, current, left, error);
        m_sent.release();
        endSent = true;
    };

    // The connection is opened for one data source and one signed-on user.
    const QString key = job.dataSourceName + QChar(0) + job.user;
    try {
        if (!db.IsOpen() || openFor != key) {
            if (db.IsOpen())
                db.Close();
            openFor.clear();
            db.Open(job.dataSourceName);
            openFor = key;
        }
        // The statement's columns: id, surname, first name, middle names, leaver flag.
        CStatementReader reader(db, job.statement.sql, job.statement.params);
        while (reader->Next()) {
            // The events' own test takes a lock: only when one of them, or the request to
            // end, has come since the last test.
            if (m_eventRaised.load(std::memory_order_relaxed) && m_eventRaised.exchange(false)) {
                if (isInterruptionRequested()) {
                    end = Abandoned;
                    break;
                }
                if (TestAutoEvent(events.stop)) {
                    end = Stopped;
                    break;
                }
                if (TestAutoEvent(events.closing)) {
                    end = Closing;
                    break;
                }
            }
            CEmpTreeRow& row = rows.emplace_back();
            row.empId = static_cast<long>(reader->Int64(0));
            row.left = reader->Int64(4) != 0;
            row.namesAt = int(names.size());
            row.surnameLength = appendName(*reader, 1);
            row.firstnameLength = appendName(*reader, 2);
            row.middleNamesLength = appendName(*reader, 3);
            ++(row.left ? left : current);
            ++added;
            if (job.afterRow)
                job.afterRow(added);
            if (added <= kRowsShownAtOnce || rows.size() >= size_t(m_batchRows)
                || (added % kRowsBetweenClockReads == 0 && sinceFlush.elapsed() >= m_batchMs))
                flush();
        }
        sendEnd();
    } catch (const CDBException& e) {
        error = e.m_strError;
    }
    if (!error.isEmpty() && db.IsOpen()) {
        // A connection that failed once is not trusted again: the next fill opens a new one.
        db.Close();
        openFor.clear();
    }
    if (!endSent)
        sendEnd();
}

#include "moc_EmpTreeFillThread.cpp"
