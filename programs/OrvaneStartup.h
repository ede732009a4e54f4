#pragma once

#include "platform/ui/PaintThreads.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <thread>

#include <sys/types.h>

class CAppAreaContext;
class CAppShellContext;
class CDesignerKeyFilter;
class CDesignerState;
class CDynToolBar;
class CMainFrame;
class COrvaneApp;
class CReportHost;
class CWaitClock;
class CWindowRegistry;
class QSocketNotifier;

// Shown, and the program ends, when an area registered a window kind or a command the
// program does not have: a fault of the build, never of the data.
inline const QString kStartupRegistrationFailedMessage =
    QStringLiteral("Kestro Personnel cannot start: these windows or commands are unknown: %1");

// The start-up of Orvane after the application object exists: one copy per user, the
// sign-on while the database is reached, the checks that must pass, the main window with
// every command, and the first windows, in the order the program has always followed.
class COrvaneStartup : public QObject {
public:
    explicit COrvaneStartup(COrvaneApp& app, QString instanceName = DefaultInstanceName());
    ~COrvaneStartup() override;

    // The name a running copy listens on, in the user's private runtime folder (an absolute
    // path is used as it is).
    static QString DefaultInstanceName();
    // XDG_RUNTIME_DIR when it is the user's own and closed to others, else a 0700 folder of
    // the user's own in the temporary folder; empty when neither can be had.
    static QString PrivateRuntimeFolder();
    // A folder, not a link, owned by this user, that no one else may enter.
    static bool IsPrivateFolder(const QString& path);
    // The user id of the process at the other end of a local socket.
    static std::optional<uid_t> PeerUid(qintptr socket);

    // False ends the program with ExitCode().
    bool InitInstance(const QStringList& arguments, CWaitClock* clock = nullptr);

    // The schema's definition, read from every area's schema file, which the session's profile
    // (made with the application's object) and the connection's check of the tables both need:
    // read on a thread of its own, started at the top of main() so that it is read while Qt
    // starts. Files it cannot read are left for the first use on the main thread to meet again
    // and say, as without it.
    static std::jthread ReadSchemaMeanwhile();
    int ExitCode() const { return m_exitCode; }

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CWindowRegistry& Registry() const { return *m_registry; }
    // The first window's command start-up posted (32788 New Employee or 32789 Employee Maintenance).
    int FirstCommand() const { return m_firstCommand; }

private:
    bool IsFirstInstance();
    // Listens on `path` for a later copy, the socket open to this user alone; false when it cannot.
    bool Listen(const QByteArray& path);
    // Answers the copies waiting on the socket: this user's bring this window forward.
    void AnswerLaterCopies();
    void BringToFront();
    // Each area's one registration entry; false when one named a window kind or a command
    // the program does not have.
    bool RegisterAreas();
    // The hidden main window, its registry and every area's registration, once; false as
    // RegisterAreas is.
    bool PrepareMainWindow();
    // What the main window's first paint needs of the system, made ready before each password's
    // check begins.
    void MakeReadyForMainWindow();
    // The start-up's reads after the sign-on, made while the password is checked.
    void ReadAhead();
    void InstallHooks();

    COrvaneApp& m_app;
    QString m_instanceName;
    // The socket a later copy reaches this one on (a plain local socket: Qt's network module
    // and the libraries it brings would be loaded at every start for this alone).
    int m_listener = -1;
    QByteArray m_listenPath;
    std::unique_ptr<QSocketNotifier> m_listenNotifier;
    std::unique_ptr<CAppShellContext> m_context;
    std::unique_ptr<CAppAreaContext> m_areaContext;
    std::unique_ptr<CWindowRegistry> m_registry;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CDesignerState> m_designer;
    std::unique_ptr<CDesignerKeyFilter> m_designerKeys;
    std::unique_ptr<CReportHost> m_reportHost;
    CDynToolBar* m_designerBar = nullptr;
    struct ReadAheadAnswers;
    std::unique_ptr<ReadAheadAnswers> m_readAhead;
    CPaintThreadsStart m_paintThreads;
    int m_exitCode = 0;
    int m_firstCommand = 0;
};
