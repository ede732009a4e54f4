#pragma once

#include "attendance/OpenEndedAbsenceRun.h"
#include "framework/CommonTexts.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantList>

#include <functional>

// The user messages of the update, as the main frame handles them.
enum : int {
    WM_START_ABSENCE_UPDATE_MSG = 0x46B, // start a run
    WM_ABSENCE_PROGRESS_MSG = 0x46C,     // wParam -1: begin (lParam rows), -2: end, else the rows done
    WM_ABSENCE_UPDATE_DONE_MSG = 0x46D,  // the run has finished; show its conflicts
};

// What the update shares with the application, given by start-up: the window that gets
// its messages, the program's conflict list (touched on the user-interface thread only)
// and the absence-update idle event (set while no run is under way).
struct CAbsenceUpdateLinks {
    QObject* mainWindow = nullptr;
    QStringList* conflicts = nullptr;
    std::function<void(bool idle)> setIdle; // thread-safe
};
CAbsenceUpdateLinks& AbsenceUpdateLinks();

// The choices of the conflicts criteria, kept from program start to exit (the program's
// one criteria-dialog object holds them between uses).
struct CAbsenceConflictCriteria {
    bool m_bHolidays = true;
    bool m_bCourses = true;
    // The employee condition of the chosen department and location, with its values.
    QString m_strFilter;
    QVariantList m_filterParams;
    QString m_strDept = kAllCode;
    QString m_strLoc = kAllCode;
    // TRUE until the criteria dialog or the conflicts window has been opened: only the
    // runs before that extend open-ended absences.
    bool m_bUpdateAbsences = true;
};
CAbsenceConflictCriteria& AbsenceConflictCriteria();

// The worker of one run. It has a connection of its own, works on a copy of what it needs,
// and reaches the application only by sending messages that the user-interface thread
// handles while the worker waits. Whichever way it ends, the idle event is set again.
class COpenEndedAbsenceThread : public QThread {
public:
    COpenEndedAbsenceThread(QString dataSourceName, CAbsenceUpdateInput input, bool sendDone, QObject* parent = nullptr);
    ~COpenEndedAbsenceThread() override;

    const CAbsenceUpdateResult& Result() const { return m_result; }

protected:
    void run() override;

private:
    // On the user-interface thread, while the worker waits: the conflicts join the
    // program's list, the system parameters are read again, a failure is shown, and the
    // completion message goes to the main window.
    void Deliver();

    QString m_dataSourceName;
    CAbsenceUpdateInput m_input;
    bool m_bSendDone;
    CAbsenceUpdateResult m_result;
};

// Message 0x46B: starts a run when one may go ahead (see AbsenceUpdateMayRun), on the
// user-interface thread. A request while a run is under way starts another once it ends.
void StartOpenEndedAbsenceUpdate();
// Whether a run is under way (its thread exists).
bool OpenEndedAbsenceUpdateRunning();
// Handles events until no run is under way or `ms` have passed; true when none is.
bool WaitForOpenEndedAbsenceUpdate(int ms);
