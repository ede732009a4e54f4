#include "OrvaneStartup.h"

#include "app/AppAreaContext.h"
#include "app/AppRegistration.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "app/ProgramDeclarations.h"
#include "attendance/AttendanceRegistration.h"
#include "attendance/EARForm.h"
#include "designer/DesignerState.h"
#include "designer/DynToolBar.h"
#include "diary/DiaryRegistration.h"
#include "documents/DocumentsRegistration.h"
#include "employee/EmpDoc.h"
#include "employee/EmpSelectView.h"
#include "employee/EmpView.h"
#include "employee/EmployeeRegistration.h"
#include "employee/EmployeeWindows.h"
#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/CommandTable.h"
#include "framework/CurrencyEdit.h"
#include "framework/InUseChecks.h"
#include "framework/OrvaneDoc.h"
#include "framework/WindowRegistry.h"
#include "holidays/HolidayCard.h"
#include "holidays/HolidaysRegistration.h"
#include "lookups/CodeLists.h"
#include "lookups/CompanyDetails.h"
#include "lookups/LookupsRegistration.h"
#include "lookups/SystemParameters.h"
#include "pay/PayRegistration.h"
#include "platform/db/DbException.h"
#include "platform/db/DriverLog.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeapRoom.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintThreads.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/RecruitmentRegistration.h"
#include "reportengine/ReportHost.h"
#include "reports/ReportsRegistration.h"
#include "schema/Schema.h"
#include "training/CourseCompletedDlg.h"
#include "training/CourseMaintenance.h"
#include "training/TrainingConversion.h"
#include "training/TrainingRegistration.h"
#include "updates/MergeThread.h"
#include "updates/UpdatesRegistration.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProxyStyle>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcStartup, "kestro.startup")

namespace {

// The application's style, with the pictures of its standard icons read once. The style reads
// the picture files of a standard icon again every time one is asked for, and every MDI window
// asks for the seven of its system menu and its title bar as it is made: a tenth of the time
// of opening a window went on reading them. Icons asked for with a style option (whose state
// may change the picture) are not kept.
class CStandardIconCache : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override
    {
        if (option)
            return QProxyStyle::standardIcon(pixmap, option, widget);
        const int key = int(pixmap) * 2 + (QGuiApplication::isRightToLeft() ? 1 : 0);
        if (const auto kept = m_icons.constFind(key); kept != m_icons.cend())
            return *kept;
        const QIcon icon = QProxyStyle::standardIcon(pixmap, option, widget);
        m_icons.insert(key, icon);
        return icon;
    }

private:
    mutable QHash<int, QIcon> m_icons;
};

// Puts the icon cache in front of the application's style, once.
void CacheStandardIcons()
{
    if (dynamic_cast<CStandardIconCache*>(QApplication::style()))
        return;
    // The same style made anew: the application's own goes when another is set.
    QApplication::setStyle(new CStandardIconCache(QApplication::style()->name()));
}

// The report engine's view of the application.
class CAppReportHost : public CReportHost {
public:
    explicit CAppReportHost(COrvaneApp& app) : m_app(app) { }
    QString CompanyName() const override { return CCompanyDetails::GetCompanyName(); }
    bool IsAbsenceUpdateRunning() const override { return !m_app.m_absenceUpdateIdle.IsSet(); }

private:
    COrvaneApp& m_app;
};

// The address of the local socket at `path`; false when the path does not fit one.
bool LocalAddress(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// A connection to the copy listening at `address`, waiting up to `timeoutMs` while its queue
// of callers is full; -1 when nobody listens there.
int ConnectTo(const sockaddr_un& address, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if ((error != EAGAIN && error != EINTR) || deadline.hasExpired())
            return -1;
        QThread::msleep(10);
    }
}

} // namespace

COrvaneStartup::COrvaneStartup(COrvaneApp& app, QString instanceName) : m_app(app), m_instanceName(std::move(instanceName))
{
}

COrvaneStartup::~COrvaneStartup()
{
    // A run of the open-ended absence update always finishes; its messages need the frame.
    WaitForOpenEndedAbsenceUpdate(60000);
    AbsenceUpdateLinks() = CAbsenceUpdateLinks{};
    CReportHost::Install(nullptr);
    CDesignerState::Install(nullptr);
    AppHooks() = CAppHooks{};
    EmployeeLookupHooks() = CEmployeeLookupHooks{};
    SetEmployeeLookup({});
    CCurrencyEditEx::SetDocumentChangedHandler({});
    if (m_designerKeys)
        qApp->removeEventFilter(m_designerKeys.get());
    // The name goes with the copy that listened on it.
    m_listenNotifier.reset();
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(m_listenPath.constData());
    }
}

std::jthread COrvaneStartup::ReadSchemaMeanwhile()
{
    return std::jthread([] {
        try {
            KestroSchemaDefinition();
        } catch (const CDBException&) {
        }
    });
}

QString COrvaneStartup::DefaultInstanceName()
{
    // The folder it lives in is the user's own, so the name need not tell users apart.
    return QStringLiteral("NIMBRELQX");
}

bool COrvaneStartup::IsPrivateFolder(const QString& path)
{
    struct stat st { };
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
    struct ucred credentials { };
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
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (!LocalAddress(name, address))
        return true; // no socket can have that name: nowhere to meet another copy
    if (const int probe = ConnectTo(address, 500); probe >= 0) {
        if (PeerUid(probe) != ::geteuid()) {
            ::close(probe);
            return true;
        }
        // A few bytes on a new connection: they fit its buffer at once.
        [[maybe_unused]] const ssize_t sent = ::send(probe, "front\n", 6, MSG_NOSIGNAL);
        ::close(probe);
        return false;
    }
    ::unlink(name.constData()); // a name left by a copy that crashed
    Listen(name);
    return true;
}

bool COrvaneStartup::Listen(const QByteArray& path)
{
    // The socket is made in a new private folder beside the name, closed to all but this
    // user, and only then moved to the name: no one else can reach it at any moment.
    QByteArray folder = path + ".XXXXXX";
    if (!::mkdtemp(folder.data()))
        return false;
    const QByteArray made = folder + "/s";
    sockaddr_un address{};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const bool listening = fd >= 0 && LocalAddress(made, address)
        && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::chmod(made.constData(), S_IRWXU) == 0
        && ::listen(fd, 50) == 0 && ::rename(made.constData(), path.constData()) == 0;
    if (!listening) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(made.constData());
    }
    ::rmdir(folder.constData());
    if (!listening)
        return false;
    m_listener = fd;
    m_listenPath = path;
    m_listenNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_listenNotifier.get(), &QSocketNotifier::activated, this, [this] { AnswerLaterCopies(); });
    return true;
}

void COrvaneStartup::AnswerLaterCopies()
{
    // What a later copy sends is not read: its call alone asks for the window.
    for (int peer; (peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        const bool own = PeerUid(peer) == ::geteuid();
        ::close(peer);
        if (own)
            BringToFront();
    }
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

bool COrvaneStartup::RegisterAreas()
{
    // One entry per area, lower areas first: holidays join their page to the employee
    // window's page table before the employee area installs the window.
    RegisterApplicationArea(*m_areaContext);
    RegisterLookupsArea(*m_areaContext);
    RegisterPayArea(*m_areaContext);
    RegisterRecruitmentArea(*m_areaContext);
    RegisterHolidaysArea(*m_areaContext);
    RegisterDocumentsArea(*m_areaContext);
    RegisterTrainingArea(*m_areaContext);
    RegisterEmployeeArea(*m_areaContext);
    RegisterDiaryArea(*m_areaContext);
    // The open-ended absence update shares the application's conflict list and idle event,
    // and runs on message 0x46B.
    CAbsenceUpdateLinks links;
    links.mainWindow = m_frame.get();
    links.conflicts = &m_app.m_openEndedAbsenceConflicts;
    links.setIdle = [&app = m_app](bool idle) {
        if (idle)
            app.m_absenceUpdateIdle.SetEvent();
        else
            app.m_absenceUpdateIdle.ResetEvent();
    };
    RegisterAttendanceArea(*m_areaContext, links);
    m_context->startAbsenceUpdate = StartOpenEndedAbsenceUpdate;
    // A closing window of an employee lets that employee's holiday card and attendance
    // record open anew.
    m_context->forgetEmployeeWindows = [](long empId) {
        CRepHol::ForgetHolidayCard(empId);
        ForgetOpenAttendanceRecord(empId);
    };
    RegisterReportsArea(*m_areaContext);
    RegisterUpdatesArea(*m_areaContext);
    // The program may not end while a document merge runs: the exit guard reads the
    // application's idle event, which the merge keeps up to date.
    DocumentMergeFlags().onIdleChanged = [app = &m_app](bool idle) {
        if (idle)
            app->m_documentMergeIdle.SetEvent();
        else
            app->m_documentMergeIdle.ResetEvent();
    };
    // Print Setup: the application's printer settings, which every later print starts from.
    m_areaContext->AddCommand(ID_FILE_PRINT_SETUP, [this] { CReportHost::Get().OnFilePrintSetup(m_frame.get()); });
    // The Screen Designer is the program's own: it needs the main frame's tool bar.
    m_areaContext->AddCommand(ID_SCREEN_DESIGNER_COMMAND, [this] {
        if (m_designerBar)
            ToggleScreenDesigner(*m_designerBar, m_frame.get());
    });
    // A name or a command the program does not have is a fault of this build: it must not
    // start with a window or command silently missing. Said once the sign-on has ended.
    return m_areaContext->Failures().isEmpty();
}

bool COrvaneStartup::PrepareMainWindow()
{
    if (m_frame)
        return m_areaContext->Failures().isEmpty();
    // The areas' window kinds and commands, which the registry and the main frame are made of.
    const QStringList declarationFaults = InstallProgramDeclarations();
    // The main window exists, hidden, while the user signs on.
    m_context = std::make_unique<CAppShellContext>(m_app);
    m_registry = std::make_unique<CWindowRegistry>();
    m_frame = std::make_unique<CMainFrame>(*m_context, *m_registry);
    m_frame->setObjectName(QStringLiteral("NIMBRELQX"));
    m_frame->hide();
    // The Screen Designer's tool bar, hidden until the designer is used.
    m_designerBar = new CDynToolBar(m_frame.get());
    m_frame->SetDesignerToolBar(m_designerBar);

    // The areas join before the sign-on's first password for a new database: the lookups
    // area keeps the company's name it is given.
    m_areaContext = std::make_unique<CAppAreaContext>(m_app, *m_registry, *m_frame);
    for (const QString& fault : declarationFaults)
        m_areaContext->Require(false, fault);
    const bool registered = RegisterAreas();
    // Its widgets are polished and its native window made now, while the password is checked
    // or the user types: showing it after the sign-on then only lays it out and paints it.
    m_frame->ensurePolished();
    for (QWidget* widget : m_frame->findChildren<QWidget*>())
        widget->ensurePolished();
    m_frame->winId();
    // The employee lookup too, the first window wherever there are employees: it starts and
    // shows once the sign-on has ended, with the user's rights.
    if (registered)
        m_frame->PrepareCommandWindow(ID_EMPLOYEE_MAINTENANCE);
    return registered;
}

namespace {

// Whether there is any employee: one row answers it; counting them read every row, at every start.
const QString kAnyEmployeeSql = QStringLiteral("SELECT [empid] FROM [Employee]");

} // namespace

// What ReadAhead found. A read that failed is left out, and made again after the sign-on,
// which says its failure as the start-up always has.
struct COrvaneStartup::ReadAheadAnswers {
    bool companyName = false;
    std::optional<bool> anyEmployee;
    std::optional<QList<CFinishedCourse>> finishedCourses;
    std::optional<bool> trainingConversion;
};

void COrvaneStartup::MakeReadyForMainWindow()
{
    // The main window shows right after the check, and its first paint was mostly waiting:
    // for the threads Qt shares a tall fill among, which it started one by one as that paint
    // went, and for the pages of its fresh memory. Both are made ready for every password (the
    // threads end after half a minute unused), away from the window, which goes on painting
    // while the password is checked. What this thread does of it (the heap grown by the room,
    // a thread started) comes before the check: the check's working memory is mapped in one
    // call that holds the process's memory map, and both waited for that call here.
    m_paintThreads.Begin();
    // In large pages: the room is then ready in a fraction of the time, and its writing weighs
    // less on the check beside it. The window's thread only prepares the main window meanwhile,
    // which the check outlasts.
    HeapRoom::KeepReady(HeapRoom::kRoomAhead, HeapRoom::Pages::Large);
}

void COrvaneStartup::ReadAhead()
{
    // Made again at each password, so that a later sign-on does not act on older answers.
    m_readAhead = std::make_unique<ReadAheadAnswers>();
    CDatabase& db = *CAppDatabase::Get(false);
    if (!db.IsOpen())
        return;
    m_readAhead->companyName = CCompanyDetails::LoadCompanyName(&db);
    try {
        m_readAhead->anyEmployee = db.HasRow(kAnyEmployeeSql);
        m_readAhead->finishedCourses = FindFinishedCourses(db, QDate::currentDate());
    } catch (const CDBException&) {
    }
    m_readAhead->trainingConversion = NeedTrainingConversion(db);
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
    RouteDriverWarningsToLog();
    if (!IsFirstInstance()) {
        m_exitCode = 0;
        return false;
    }
    m_app.SetDataSourceName(COrvaneApp::DataSourceFromArguments(arguments));
    // The database is reached (and a new one set up) while the main window is built, not
    // after: the sign-on then seldom waits for it.
    m_app.StartConnecting();
    CacheStandardIcons();
    // The sign-on's window is the first text: the font configuration loading meanwhile is
    // waited for rather than loaded again.
    CApplication::WaitForFontsUnderWay();

    // The main window is built, hidden, and the areas join it while the sign-on asks: the
    // user types meanwhile, or the password is being checked.
    const int signOn = m_app.SignOn(
        clock, [this] { return PrepareMainWindow(); }, [this] { ReadAhead(); }, [this] { MakeReadyForMainWindow(); });
    // A sign-on that ended before it needed the preparation has it done now, so that a fault
    // of the build is said whatever the sign-on did.
    if (!PrepareMainWindow()) {
        const QStringList& failures = m_areaContext->Failures();
        qCCritical(lcStartup).noquote() << "Unknown window kinds or commands registered:" << failures.join(QStringLiteral(", "));
        AfxMessageBox(kStartupRegistrationFailedMessage.arg(failures.join(QStringLiteral(", "))), MB_ICONSTOP);
        m_exitCode = 1;
        return false;
    }
    if (signOn == 2) {
        m_exitCode = 2;
        return false;
    }
    InstallHooks();

    if (!GetSystemParameters().Load() || !m_app.CheckDatabaseVersion()) {
        m_exitCode = 1;
        return false;
    }
    // What was read while the password was checked is not read again.
    const ReadAheadAnswers ahead = m_readAhead ? std::move(*m_readAhead) : ReadAheadAnswers();
    m_readAhead.reset();
    if (!ahead.companyName)
        CCompanyDetails::LoadCompanyName();

    // The first window: a new employee for an empty database, else the employee lookup (a
    // database that cannot be read gets the new employee, its failure shown).
    const bool anyEmployee = ahead.anyEmployee
        ? *ahead.anyEmployee
        : AnyRow(kAnyEmployeeSql + CAppDatabase::Get(false)->Dialect().RowLimit(1), {}) == RowAnswer::Yes;
    m_firstCommand = anyEmployee ? ID_EMPLOYEE_MAINTENANCE : ID_NEW_EMPLOYEE;
    // Scheduled courses that have ended are offered for completion before the main window shows.
    if (ahead.finishedCourses)
        CCompletedCoursesDlg::OfferCompletedCourses(*ahead.finishedCourses);
    else
        CCompletedCoursesDlg::CheckCompletedCourses();

    m_paintThreads.Wait();
    m_frame->showMaximized();
    // Old training history is offered for conversion once the status bar can show its progress.
    if (ahead.trainingConversion)
        OfferTrainingConversion(*ahead.trainingConversion);
    else
        OfferTrainingConversion();
    m_app.m_openEndedAbsenceConflicts.clear();
    // Posted, so they run once the event loop has begun, in this order.
    QMetaObject::invokeMethod(
        m_frame.get(), [this] { m_frame->ExecuteCommand(m_firstCommand); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        m_frame.get(), [this] { m_frame->ExecuteCommand(ID_PERSONNEL_ACTION_DIARY); }, Qt::QueuedConnection);
    PostUserMessage(m_frame.get(), WM_START_ABSENCE_UPDATE);
    // Room for the windows a person opens next, its pages handed over off the window's thread
    // while the main window stands painted.
    QMetaObject::invokeMethod(
        m_frame.get(), [] { HeapRoom::KeepReady(); }, Qt::QueuedConnection);
    return true;
}
