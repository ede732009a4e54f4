#include "EmpTreeFillThread.h"

#include "framework/TreeFillEvents.h"
#include "platform/db/Database.h"
#include "platform/db/StatementReader.h"

#include <QElapsedTimer>

namespace {

// Rows sent one by one at the start of a fill, so the first names show without delay.
constexpr int kRowsShownAtOnce = 3;

} // namespace

CEmpTreeFillThread::CEmpTreeFillThread(const QString& dataSourceName, CSqlStatement statement, quint64 generation,
                                       QObject* parent)
    : QThread(parent), m_dataSourceName(dataSourceName), m_statement(std::move(statement)), m_generation(generation)
{
    static const int registered = qRegisterMetaType<CEmpTreeBatch>();
    Q_UNUSED(registered);
}

CEmpTreeFillThread::~CEmpTreeFillThread()
{
    // The owner waits before it lets go; this is the last safety net.
    requestInterruption();
    wait();
}

void CEmpTreeFillThread::run()
{
    const CTreeFillEvents events = TreeFillEvents();
    End end = Finished;
    QString error;
    int current = 0;
    int left = 0;
    int added = 0;

    CEmpTreeBatch batch;
    batch.generation = m_generation;
    // The names of the batch's rows, one after another; each row gets a share of it when
    // the batch goes.
    QString names;
    QString name;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    auto flush = [&] {
        if (batch.rows.isEmpty())
            return;
        for (CEmpTreeRow& row : batch.rows)
            row.names = names;
        const qsizetype used = names.size();
        names = QString();
        names.reserve(used + used / 4);
        batch.current = current;
        batch.left = left;
        // Wait for the window to catch up, but not past a request to stop or to close.
        while (!m_room.tryAcquire(1, 10)) {
            if (isInterruptionRequested() || events.stop.IsSet() || events.closing.IsSet())
                break;
        }
        emit rowsReady(batch);
        m_sent.release();
        batch.rows.clear();
        sinceFlush.restart();
    };

    try {
        CDatabase db;
        db.Open(m_dataSourceName);
        // The statement's columns: id, surname, first name, middle names, leaver flag.
        CStatementReader reader(db, m_statement.sql, m_statement.params);
        while (reader->Next()) {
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
            CEmpTreeRow& row = batch.rows.emplace_back();
            row.empId = static_cast<long>(reader->Int64(0));
            row.left = reader->Int64(4) != 0;
            row.surnameAt = names.size();
            reader->Text(1, name);
            names += name;
            row.surnameLength = int(name.size());
            reader->Text(2, name);
            names += name;
            row.firstnameLength = int(name.size());
            reader->Text(3, name);
            names += name;
            row.middleNamesLength = int(name.size());
            ++(row.left ? left : current);
            ++added;
            if (m_afterRow)
                m_afterRow(added);
            if (added <= kRowsShownAtOnce || batch.rows.size() >= m_batchRows || sinceFlush.elapsed() >= m_batchMs)
                flush();
        }
    } catch (const CDBException& e) {
        error = e.m_strError;
    }
    flush();

    events.running.ResetEvent();
    if (end == Stopped)
        events.finished.SetEvent();
    emit fillEnded(m_generation, end, current, left, error);
    m_sent.release();
}
