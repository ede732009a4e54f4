#include "OrvaneStartup.h"

#include "app/AppShellContext.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/OrvaneDoc.h"
#include "app/OrvaneApp.h"
#include "app/ProfileList.h"
#include "app/UserList.h"
#include "app/WindowRegistry.h"
#include "designer/DesignerState.h"
#include "diary/DiaryRegistration.h"
#include "designer/DynToolBar.h"
#include "documents/DocumentsRegistration.h"
#include "employee/EmpDoc.h"
#include "employee/EmpSelectView.h"
#include "employee/EmpView.h"
#include "employee/EmployeeWindows.h"
#include "framework/AppHooks.h"
#include "framework/CurrencyEdit.h"
#include "framework/TotalSets.h"
#include "lookups/CodeLists.h"
#include "holidays/HolidayRegistration.h"
#include "lookups/CompanyDetails.h"
#include "lookups/CompanyDetailsSheet.h"
#include "lookups/LookupWindows.h"
#include "lookups/SystemParameters.h"
#include "lookups/SystemParametersSheet.h"
#include "pay/PayWindows.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/ReportHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The report engine's view of the application.
class CAppReportHost : public CReportHost {
public:
    explicit CAppReportHost(COrvaneApp& app) : m_app(app) {}
    QString CompanyName() const override { return CCompanyDetails::GetCompanyName(); }
    bool IsAbsenceUpdateRunning() const override { return !m_app.m_absenceUpdateIdle.IsSet(); }

private:
    COrvaneApp& m_app;
};

enum : int { ID_SYSTEM_PARAMETERS = 32894, ID_COMPANY_DETAILS = 32959 };

} // namespace

COrvaneStartup::COrvaneStartup(COrvaneApp& app, QString instanceName) : m_app(app), m_instanceName(std::move(instanceName)) {}

COrvaneStartup::~COrvaneStartup()
{
    CReportHost::Install(nullptr);
    CDesignerState::Install(nullptr);
    AppHooks() = CAppHooks{};
    EmployeeLookupHooks() = CEmployeeLookupHooks{};
    SetEmployeeLookup({});
    CCurrencyEditEx::SetDocumentChangedHandler({});
    if (m_designerKeys)
        qApp->removeEventFilter(m_designerKeys.get());
}

QString COrvaneStartup::DefaultInstanceName()
{
    // The folder it lives in is the user's own, so the name need not tell users apart.
    return QStringLiteral("NIMBRELQX");
}

bool COrvaneStartup::IsPrivateFolder(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString COrvaneStartup::PrivateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsPrivateFolder(runtime))
        return runtime;
    // No runtime folder of the user's own: one in the temporary folder, made private here;
    // a folder of that name someone else made, or opened up, is not used.
    const QString own = QDir::tempPath() + QStringLiteral("/kestro-%1").arg(::geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return IsPrivateFolder(own) ? own : QString();
}

std::optional<uid_t> COrvaneStartup::PeerUid(qintptr socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (socket < 0 || ::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool COrvaneStartup::IsFirstInstance()
{
    QString path = m_instanceName;
    if (!QDir::isAbsolutePath(path)) {
        const QString folder = PrivateRuntimeFolder();
        if (folder.isEmpty())
            return true; // nowhere private to meet another copy: this one starts on its own
        path = folder + u'/' + path;
    }
    // A running copy of this user answers on the name: it comes to the front, and this copy
    // ends. Whoever else answers there is not trusted, and this copy starts normally.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
        if (PeerUid(probe.socketDescriptor()) != ::geteuid()) {
            probe.abort();
            return true;
        }
        probe.write("front\n");
        probe.waitForBytesWritten(500);
        probe.disconnectFromServer();
        return false;
    }
    QLocalServer::removeServer(path); // a name left by a copy that crashed
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(path))
        return true;
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            if (PeerUid(peer->socketDescriptor()) != ::geteuid()) {
                peer->abort();
                continue;
            }
            BringToFront();
        }
    });
    return true;
}

void COrvaneStartup::BringToFront()
{
    if (!m_frame)
        return;
    if (m_frame->isMinimized())
        m_frame->showNormal();
    m_frame->raise();
    m_frame->activateWindow();
    if (QWidget* popup = QApplication::activeModalWidget()) {
        popup->raise();
        popup->activateWindow();
    }
}

void COrvaneStartup::RegisterWindows()
{
    m_registry->SetViewFactory("CUserList", [](CDocument*, QWidget* frame) { return new CUserList(frame); });
    // The lookup tables' windows; the plain code tables share one view, told its table by
    // the command that opens it.
    for (const LookupWindow& window : LookupWindows()) {
        if (window.viewClass == QLatin1StringView("CTabView")) {
            m_registry->SetViewFactory("CTabView", [this](CDocument*, QWidget* frame) {
                return CreateTabView(m_app.GetLookupTable(), frame);
            });
        } else {
            auto create = window.create;
            m_registry->SetViewFactory(window.viewClass, [create](CDocument*, QWidget* frame) { return create(frame); });
        }
    }
    m_registry->SetViewFactory("CProfileList", [](CDocument*, QWidget* frame) { return new CProfileList(frame); });
    // Salary bands, grades and shifts, and the two global pay changes.
    RegisterPayWindows(*m_registry);
    // Holiday years and holidays: their deletes, overlap finder and employee pages.
    RegisterHolidays(*m_registry);
    // Standard documents, document groups and the employee window's Documents page.
    RegisterDocuments(*m_registry);
    // The employee window, and the employee lookup of Employee Maintenance and Holiday Card.
    RegisterEmployeeWindows(*m_registry, *m_frame);
    // The personnel action diary and diary access: windows, commands, and the record
    // dialogs' Diary button.
    RegisterDiary(*m_registry, *m_frame);
    m_registry->SetViewFactory(kEmpSelectViewClass, [this](CDocument* document, QWidget* frame) -> QWidget* {
        const QString mode = m_app.GetViewParam();
        if (auto* doc = dynamic_cast<COrvaneDoc*>(document))
            doc->m_strMode = mode;
        return CreateEmpSelectView(mode, m_app.GetViewTitle(), frame);
    });
    m_frame->SetCommandHandler(ID_EMPLOYEE_LOOKUP_OPEN, [this] {
        m_app.SetViewParam(kLookupModeOpen);
        m_frame->OpenCommandWindow(ID_EMPLOYEE_LOOKUP_OPEN);
    });
    EmployeeLookupHooks().openEmployee = [](long empId) { OpenEmployee(empId, -1); };
    // Holiday Card's lookup is only of use once Select has a holiday card to open; until
    // then the command stays disabled, like the employee window's own Holiday Card.
    if (EmployeeLookupHooks().openHolidayCard) {
        m_frame->SetCommandHandler(ID_EMPLOYEE_LOOKUP_HOLIDAY, [this] {
            m_app.SetViewParam(kLookupModeHoliday);
            m_frame->OpenCommandWindow(ID_EMPLOYEE_LOOKUP_HOLIDAY);
        });
    }
    // A budget holder is chosen from the employees.
    SetEmployeeLookup(RunEmployeeLookup);

    m_frame->SetCommandHandler(ID_SYSTEM_PARAMETERS, [this] {
        RunSystemParametersMaintenance(m_app.GetProfileSet().FlagValue(QStringLiteral("Diary_Personnel")) != 0, m_frame.get());
    });
    m_frame->SetCommandHandler(ID_COMPANY_DETAILS, [this] { RunCompanyDetailsMaintenance(m_frame.get()); });
    m_frame->SetCommandHandler(ID_SCREEN_DESIGNER_COMMAND, [this] {
        if (m_designerBar)
            ToggleScreenDesigner(*m_designerBar, m_frame.get());
    });
}

void COrvaneStartup::InstallHooks()
{
    m_reportHost = std::make_unique<CAppReportHost>(m_app);
    CReportHost::Install(m_reportHost.get());
    m_designer = std::make_unique<CDesignerState>();
    CDesignerState::Install(m_designer.get());
    m_designer->onShowDesignerPanes = [this](bool show) { m_frame->ShowDesignerPanes(show); };
    m_designerKeys = std::make_unique<CDesignerKeyFilter>();
    qApp->installEventFilter(m_designerKeys.get());
    AppHooks().isDesignerActive = [this] { return m_designer->m_bDesignerActive; };
}

bool COrvaneStartup::InitInstance(const QStringList& arguments, CWaitClock* clock)
{
    if (!IsFirstInstance()) {
        m_exitCode = 0;
        return false;
    }
    m_app.SetDataSourceName(COrvaneApp::DataSourceFromArguments(arguments));

    // The main window exists, hidden, while the user signs on.
    m_context = std::make_unique<CAppShellContext>(m_app);
    m_registry = std::make_unique<CWindowRegistry>();
    m_frame = std::make_unique<CMainFrame>(*m_context, *m_registry);
    m_frame->setObjectName(QStringLiteral("NIMBRELQX"));
    m_frame->hide();

    // A new database is set up during the sign-on: its first ADMIN password and the
    // company's name.
    AppHooks().setCompanyName = [](const QString& name) { return CCompanyDetails::SetCompanyName(name); };
    if (m_app.SignOn(clock) == 2) {
        m_exitCode = 2;
        return false;
    }
    InstallHooks();
    m_designerBar = new CDynToolBar(m_frame.get());
    m_frame->SetDesignerToolBar(m_designerBar);
    RegisterWindows();

    if (!GetSystemParameters().Load() || !m_app.CheckDatabaseVersion()) {
        m_exitCode = 1;
        return false;
    }
    CCompanyDetails::LoadCompanyName();

    // The first window: a new employee for an empty database, else the employee lookup.
    const long employees = QueryLongTotal(QStringLiteral("SELECT COUNT(*) AS [Total] FROM [Employee]"), {}, 0);
    m_firstCommand = employees == 0 ? ID_NEW_EMPLOYEE : ID_EMPLOYEE_MAINTENANCE;

    m_frame->showMaximized();
    m_app.m_openEndedAbsenceConflicts.clear();
    // Posted, so they run once the event loop has begun, in this order.
    QMetaObject::invokeMethod(m_frame.get(), [this] { m_frame->ExecuteCommand(m_firstCommand); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_frame.get(), [this] { m_frame->ExecuteCommand(ID_PERSONNEL_ACTION_DIARY); }, Qt::QueuedConnection);
    PostUserMessage(m_frame.get(), WM_START_ABSENCE_UPDATE);
    return true;
}
