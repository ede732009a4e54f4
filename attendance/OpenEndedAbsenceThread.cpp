/*
 * Runs the absence update on a worker thread with its own connection and brings its messages and
 * result back to the main window's thread. StartOpenEndedAbsenceUpdate copies the criteria and
 * parameters, clears the idle event and starts the thread; run() does the work and blocks while
 * Deliver hands over the result. One run is active at a time: g_run marks it, and g_restartPending
 * remembers a request made meanwhile. Both are used without a lock, so starting and waiting belong
 * on the user-interface thread.
 */
#include "OpenEndedAbsenceThread.h"

#include "attendance/AttendanceLogging.h"
#include "framework/AppDatabase.h"
#include "lookups/SystemParameters.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>

namespace {

QPointer<COpenEndedAbsenceThread> g_run;
bool g_restartPending = false;

void SetIdle(bool idle)
{
    if (AbsenceUpdateLinks().setIdle)
        AbsenceUpdateLinks().setIdle(idle);
}

// Delivers a message to the main window on its own thread; the worker waits meanwhile.
void SendToMainWindow(int message, quintptr wParam, qintptr lParam)
{
    QObject* window = AbsenceUpdateLinks().mainWindow;
    if (!window)
        return;
    QMetaObject::invokeMethod(
        window, [window, message, wParam, lParam] { SendUserMessage(window, message, wParam, lParam); },
        Qt::BlockingQueuedConnection);
}

// Sets the idle event when the worker leaves run(), by whatever path.
struct IdleOnExit {
    ~IdleOnExit() { SetIdle(true); }
};

} // namespace

CAbsenceUpdateLinks& AbsenceUpdateLinks()
{
    static CAbsenceUpdateLinks links;
    return links;
}

CAbsenceConflictCriteria& AbsenceConflictCriteria()
{
    static CAbsenceConflictCriteria criteria;
    return criteria;
}

COpenEndedAbsenceThread::COpenEndedAbsenceThread(QString dataSourceName, CAbsenceUpdateInput input, bool sendDone,
                                                 QObject* parent)
    : QThread(parent), m_dataSourceName(std::move(dataSourceName)), m_input(std::move(input)), m_bSendDone(sendDone)
{
}

COpenEndedAbsenceThread::~COpenEndedAbsenceThread()
{
    // A run always finishes; nothing stops it by force.
    wait();
}

void COpenEndedAbsenceThread::run()
{
    // Declared first in run() and so destroyed last: the event is set only after Deliver has
    // returned.
    IdleOnExit idle;
    try {
        CDatabase db;
        db.Open(m_dataSourceName);
        m_result = RunOpenEndedAbsenceUpdate(db, m_input, [](qintptr wParam, qintptr lParam) {
            SendToMainWindow(WM_ABSENCE_PROGRESS_MSG, static_cast<quintptr>(wParam), lParam);
        });
    } catch (const CDBException& e) {
        m_result.error = e.m_strError;
    } catch (const std::exception& e) {
        m_result.error = QString::fromLocal8Bit(e.what());
    }
    QObject* window = AbsenceUpdateLinks().mainWindow;
    // The worker is blocked until Deliver returns, so Deliver can use m_result without a lock.
    QMetaObject::invokeMethod(
        window ? window : QCoreApplication::instance(), [this] { Deliver(); }, Qt::BlockingQueuedConnection);
}

void COpenEndedAbsenceThread::Deliver()
{
    // Appended before the done message is sent, so its handler already finds the new entries.
    if (QStringList* list = AbsenceUpdateLinks().conflicts)
        list->append(m_result.conflicts);
    if (m_result.datesRecorded)
        GetSystemParameters().Load();
    if (!m_result.error.isEmpty()) {
        qCWarning(lcAttendance).noquote() << "The open-ended absence update failed:" << m_result.error;
        AfxMessageBox(m_result.error, MB_OK);
    }
    if (m_result.count > 0 && m_bSendDone && AbsenceUpdateLinks().mainWindow)
        SendUserMessage(AbsenceUpdateLinks().mainWindow, WM_ABSENCE_UPDATE_DONE_MSG);
}

void StartOpenEndedAbsenceUpdate()
{
    if (g_run) {
        // Several requests during a run merge into one restart, which reads the criteria as they
        // are then.
        g_restartPending = true;
        return;
    }
    CAbsenceConflictCriteria& criteria = AbsenceConflictCriteria();
    const CSystemParameters& parameters = GetSystemParameters();
    CAbsenceUpdateInput input;
    input.today = QDate::currentDate();
    input.updateAbsences = criteria.m_bUpdateAbsences;
    input.holidayWarningDays = parameters.m_AbsenceHolidayWarning;
    input.courseWarningDays = parameters.m_AbsenceCourseWarning;
    // A run that would change nothing leaves the idle event set and sends nothing.
    if (!AbsenceUpdateMayRun(input.updateAbsences, parameters.m_AbsencesUpdated, input.today))
        return;
    const bool sendDone = Session().ProfileFlag(QStringLiteral("OpenEndedAbsencesConflict")) == 0;
    SetIdle(false);
    auto* thread = new COpenEndedAbsenceThread(CAppDatabase::GetDataSourceName(), input, sendDone);
    g_run = thread;
    // The thread object is the context and lives in the thread that created it, so this runs there
    // and not in the worker. g_run must be null before the restart, or the new call would only set
    // the pending flag again.
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        thread->deleteLater();
        g_run = nullptr;
        if (g_restartPending) {
            g_restartPending = false;
            StartOpenEndedAbsenceUpdate();
        }
    });
    thread->start();
}

bool OpenEndedAbsenceUpdateRunning()
{
    return !g_run.isNull();
}

bool WaitForOpenEndedAbsenceUpdate(int ms)
{
    QDeadlineTimer deadline(ms);
    while (OpenEndedAbsenceUpdateRunning() && !deadline.hasExpired()) {
        // The worker waits on this thread for each of its messages: handle them.
        QCoreApplication::processEvents();
        // A long wait here would hold up a worker that needs this thread, hence slices of 5 ms
        // between rounds of events. A pending restart sets g_run again, so the loop waits for that
        // run too.
        if (g_run)
            g_run->wait(5);
    }
    return !OpenEndedAbsenceUpdateRunning();
}
