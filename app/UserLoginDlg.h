#pragma once

#include "framework/SyncEvent.h"
#include "platform/ui/Dialog.h"

#include <QEventLoop>
#include <functional>
#include <memory>
#include <optional>

class CUserLoginThread;

enum : int { IDC_LOGIN_USERID = 1003, IDC_LOGIN_PASSWORD = 1002, IDC_VERSION_LINE = 1182, IDC_BUILD_LINE = 1270 };

// How long Login and Cancel wait for the database.
inline constexpr int kDatabaseWaitLimitMs = 60000;
// The build text the about box shows too (string 162).
inline const QString kBuildText = QStringLiteral("1009-210300-1454");

inline const QString kInvalidLoginMessage = QStringLiteral("Invalid login details.");
inline const QString kTimedOutMessage = QStringLiteral("Timed out waiting for database connection");
inline const QString kPasswordNeedsResetMessage =
    QStringLiteral("Your password is stored in a form this program cannot check. An administrator must reset it.");
inline const QString kProfileRefusedMessage =
    QStringLiteral("Your access profile could not be read, so you cannot sign on. Please contact your system administrator.");

// The sign-on window (dialog 228): a borderless window over its background picture, with
// the user ID and password edits, Login and Cancel. Modeless; it belongs to the sign-on.
class CUserLoginDlg : public CDialog {
    Q_OBJECT
public:
    explicit CUserLoginDlg(CUserLoginThread* thread);

    // Fills and shows the version and build lines.
    void ShowVersions(const QString& databaseVersion, const QString& programVersion);

    int m_nAttempts = 0;
    int m_nMaxAttempts = 3;
    int m_nBitmapWidth = 592;
    int m_nBitmapHeight = 318;
    QString m_strUserID;
    QString m_strPassword;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Login (button 1).
    void OnOK() override;
    void OnCancel() override;
    void paintEvent(QPaintEvent* event) override;

public:
    // Ends the sign-on with `code` and closes the window.
    void Finish(int code);

private:
    CUserLoginThread* m_pThread;
};

// The sign-on's own "thread". Qt keeps every window on the main thread, so the sign-on runs
// there in a message loop of its own (Run) while the database is reached by
// CDatabaseConnectThread; the two events are the only coordination, as before. The loop
// ends with the exit code the window posts: 0 signed on, 2 cancelled, timed out or three
// failed attempts. The clock and the wait limit can be replaced for tests.
class CUserLoginThread : public QObject {
public:
    CUserLoginThread(CSyncEvent& databaseConnected, CSyncEvent& signOnFinished, QObject* parent = nullptr);
    ~CUserLoginThread() override;

    // Why the database could not be opened (empty when it was), asked once the
    // database-connected event is set: the connect thread's failure.
    void SetConnectError(std::function<QString()> error) { m_connectError = std::move(error); }
    // After the database-connected event: a database that could not be opened is shown in one
    // message and ends the sign-on with code 2. True when it did.
    bool EndOnConnectFailure();

    // Work that needs no signed-on user, done once while the sign-on asks: run once the
    // window shows, or (when Login comes first) while the password is checked, and in any
    // case before the first password is offered for a new database. False from it ends the
    // sign-on with code 2, after any check under way has finished.
    void SetPreparation(std::function<bool()> prepare) { m_prepare = std::move(prepare); }
    // Runs the preparation unless it has run; whether it succeeded.
    bool Prepare();
    // Reads for after the sign-on that neither show nor write anything, made on the sign-on's
    // connection after the preparation while each password is checked: the main thread would
    // otherwise only wait for the check.
    void SetReadAhead(std::function<void()> readAhead) { m_readAhead = std::move(readAhead); }
    // What this thread asks of the system's memory for after the sign-on (a heap grown, threads
    // started), made before each password's check begins: the check maps its working memory in
    // one call that holds the process's memory map for some 15 ms, and a heap grown or a thread
    // started meanwhile waited for that call with the window not turning.
    void SetBeforeEachCheck(std::function<void()> beforeCheck) { m_beforeCheck = std::move(beforeCheck); }
    // Runs it, when there is one.
    void BeforeCheck();

    // Not owned; null means the system clock.
    void SetClock(CWaitClock* clock) { m_pClock = clock; }
    void SetWaitLimit(int ms) { m_nWaitLimitMs = ms; }
    int GetWaitLimit() const { return m_nWaitLimitMs; }

    // The whole sign-on: InitInstance, the message loop until the window posts its quit,
    // ExitInstance. Returns the exit code.
    int Run();
    // Creates and shows the sign-on window.
    bool InitInstance();
    // Run when the database-connected event may have been set: once it is, fills the
    // version lines (and, on a database without any password, asks for ADMIN's first one).
    bool OnIdle(long count);
    // Sets the sign-on finished event; returns the exit code.
    int ExitInstance();

    // Ends the message loop with `code` (the window's quit message).
    void PostQuitMessage(int code);
    bool IsQuitPosted() const { return m_bQuitPosted; }
    int GetExitCode() const { return m_nExitCode; }

    // Waits, at most the wait limit, for the database-connected event; the window keeps
    // painting meanwhile. True when it came.
    bool WaitForDatabase();
    // While a press of Login or Cancel is being handled, nothing else of the sign-on runs.
    bool IsBusy() const { return m_bBusy; }
    void SetBusy(bool busy) { m_bBusy = busy; }

    CUserLoginDlg* GetLoginDlg() const { return m_pLoginDlg.get(); }
    // The preparation, then, when it succeeded, the reads ahead: what the main thread does
    // while a password is checked.
    void WhileChecking();

    bool m_bVersionsShown = false;

private:
    void OfferFirstAdminPassword();

    std::function<QString()> m_connectError;
    std::function<bool()> m_prepare;
    std::optional<bool> m_prepared;
    std::function<void()> m_readAhead;
    std::function<void()> m_beforeCheck;

    CSyncEvent& m_databaseConnected;
    CSyncEvent& m_signOnFinished;
    std::unique_ptr<CUserLoginDlg> m_pLoginDlg;
    std::unique_ptr<CWaitClock> m_systemClock;
    CWaitClock* m_pClock = nullptr;
    int m_nWaitLimitMs = kDatabaseWaitLimitMs;
    QEventLoop* m_pLoop = nullptr;
    bool m_bQuitPosted = false;
    int m_nExitCode = 2;
    bool m_bBusy = false;
};
