#include "EmpTreeFillThread.h"

#include "framework/TreeFillEvents.h"
#include "platform/db/Recordset.h"

#include <QElapsedTimer>

namespace {

// The five columns the tree needs, read forward only.
class CEmpTreeSet : public CRecordset {
public:
    explicit CEmpTreeSet(CDatabase* connection) : CRecordset(connection) {}
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Long(pFX, "[empid]", m_empid);
        RFX_Text(pFX, "[Surname]", m_Surname);
        RFX_Text(pFX, "[Firstname]", m_Firstname);
        RFX_Text(pFX, "[Middle Names]", m_Middle_Names);
        RFX_Bool(pFX, "[left]", m_left);
    }

    long m_empid = 0;
    QString m_Surname;
    QString m_Firstname;
    QString m_Middle_Names;
    bool m_left = false;
};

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
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    auto flush = [&] {
        if (batch.rows.isEmpty())
            return;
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
        CEmpTreeSet set(&db);
        set.m_params = m_statement.params;
        set.Open(CRecordset::forwardOnly, m_statement.sql, CRecordset::readOnly);
        for (; !set.IsEOF(); set.MoveNext()) {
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
            batch.rows.append(CEmpTreeRow{set.m_empid, set.m_left, set.m_Surname, set.m_Firstname, set.m_Middle_Names});
            ++(set.m_left ? left : current);
            ++added;
            if (m_afterRow)
                m_afterRow(added);
            if (added <= kRowsShownAtOnce || batch.rows.size() >= m_batchRows || sinceFlush.elapsed() >= m_batchMs)
                flush();
        }
        set.Close();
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
