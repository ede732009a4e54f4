#pragma once

#include <functional>

#include "framework/ShellContext.h"
#include "framework/SyncEvent.h"
#include "platform/db/Database.h"
#include "session/Session.h"

#include <QString>
#include <QStringList>
#include <memory>

class CDatabaseConnectThread;
class CWaitClock;

// The application object of Orvane: what the whole program shares. Start-up, the
// windows and the signed-on user join it as the shell grows.
class COrvaneApp {
public:
    COrvaneApp();
    ~COrvaneApp();

    static COrvaneApp* Get();

    // The first parameter of the command line is the data source name; "Personnel" without one.
    static QString DataSourceFromArguments(const QStringList& arguments);

    void SetDataSourceName(const QString& name);
    QString GetDataSourceName() const;

    // False, after showing why, when the database is not the version this program needs.
    bool CheckDatabaseVersion();

    // Begins reaching the database on a thread of its own, so that it goes on while the main
    // window is built; the next sign-on waits for that thread instead of starting another.
    void StartConnecting();

    // The sign-on: the database is reached on a thread of its own (the one StartConnecting
    // began, else one begun now) while the sign-on window shows on this (the main) thread.
    // Returns the sign-on's exit code: 0 signed on, 2 the program ends. `clock` (not owned)
    // stands in for the system clock in tests. `prepare` is the work that needs no signed-on
    // user, done while the sign-on asks (CUserLoginThread::SetPreparation); `readAhead` the
    // reads made while a password is checked (CUserLoginThread::SetReadAhead); `beforeCheck`
    // the memory made ready before each check begins (CUserLoginThread::SetBeforeEachCheck).
    int SignOn(CWaitClock* clock = nullptr, std::function<bool()> prepare = {}, std::function<void()> readAhead = {},
               std::function<void()> beforeCheck = {});

    // Set once the database can be used; set once the sign-on has finished.
    CSyncEvent& GetDatabaseConnectedEvent() { return m_databaseConnected; }
    CSyncEvent& GetSignOnFinishedEvent() { return m_signOnFinished; }

    // The signed-on user of the session: initials as typed (upper case) and name from
    // [Users], the access profile and security level, for the whole run.
    void SetUserInitials(const QString& initials) { Session().SetUserInitials(initials); }
    QString GetUserInitials() const { return Session().UserInitials(); }
    void SetUserName(const QString& name) { Session().SetUserName(name); }
    QString GetUserName() const { return Session().UserName(); }
    CProfileSet& GetProfileSet() { return Session().Profile(); }
    const CProfileSet& GetProfileSet() const { return Session().Profile(); }
    int GetSecurityLevel() const { return Session().SecurityLevel(); }

    // The parameter block a command hands to the window it opens (the program's one block).
    void SetViewTitle(unsigned nID) { ViewParams().SetViewTitle(nID); }
    QString GetViewTitle() const { return ViewParams().GetViewTitle(); }
    static QString GetCommandTitle(unsigned nID);
    void SetViewParam(const QString& param) { ViewParams().SetViewParam(param); }
    QString GetViewParam() const { return ViewParams().GetViewParam(); }
    void SetRecordId(long id) { ViewParams().SetRecordId(id); }
    void SetLookupTable(const QString& table) { ViewParams().SetLookupTable(table); }
    QString GetLookupTable() const { return ViewParams().GetLookupTable(); }

    // The events through which the worker threads and the windows coordinate (beside the
    // two of the sign-on). The "auto" ones are reset by the one that reads them.
    CSyncEvent m_treeFillRunning;     // manual, not signalled
    CSyncEvent m_treeFillFinished;    // auto, not signalled
    CSyncEvent m_stopTreeFill;        // auto, not signalled
    CSyncEvent m_treeWindowClosing;   // auto, not signalled
    CSyncEvent m_absenceUpdateIdle;   // manual, signalled
    CSyncEvent m_documentMergeIdle;   // manual, signalled
    CSyncEvent m_mergeStartHandshake; // manual, signalled
    // What the open-ended absence update found in conflict.
    QStringList m_openEndedAbsenceConflicts;

    // The exit guard, asked when the main window closes: false keeps the program running.
    bool SaveAllModified();

private:
    CSyncEvent m_databaseConnected;
    CSyncEvent m_signOnFinished;
    std::unique_ptr<CDatabaseConnectThread> m_pConnectThread;
    // The connect thread was begun for a sign-on still to come.
    bool m_connectingForSignOn = false;
};

// The exit guard's texts.
inline const QString kExitWhileAbsenceUpdate = QStringLiteral("You cannot exit while the open ended absences are being updated.");
inline const QString kExitWhileMerge = QStringLiteral("You cannot exit while a document merge is in progress.");
inline const QString kExitQuestion = QStringLiteral("Do you wish to exit %1?");

// String 122.
inline const QString kWrongDatabaseVersionMessage =
    QStringLiteral("This version of Kestro Personnel will not work with the current database. Please contact Kestro support for "
                   "an update.");
