#include "app/AboutDlg.h"
#include "app/AdminPasswordDlg.h"
#include "app/AppShellContext.h"
#include "app/ChangePasswordDlg.h"
#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "app/UserLoginDlg.h"
#include "app/WindowKindNames.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/ProgramDeclarationsInstalled.h"
#include "attendance/EARForm.h"
#include "attendance/OpenEndedAbsenceListView.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "designer/DesignerState.h"
#include "designer/DynCtrlData.h"
#include "designer/DynUserDef.h"
#include "diary/DiaryActionSheet.h"
#include "diary/DiaryView.h"
#include "documents/MergeEngine.h"
#include "employee/AddressPage.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPages.h"
#include "employee/EmpSelectSheet.h"
#include "employee/EmpSelectView.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
#include "employee/EmployeeWindows.h"
#include "employee/HistoryListPage.h"
#include "employee/MainPage.h"
#include "employee/SearchEmployee.h"
#include "employee/Work2Page.h"
#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/BaseWindows.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/CurrencyEdit.h"
#include "framework/HelpContext.h"
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"
#include "framework/OrvaneDoc.h"
#include "framework/OutsidePrograms.h"
#include "framework/RecordExchange.h"
#include "framework/RecordList.h"
#include "framework/ViewCommands.h"
#include "framework/WindowRegistry.h"
#include "holidays/HolYearClose.h"
#include "holidays/HolidayCard.h"
#include "holidays/HolidayRules.h"
#include "lookups/CodeLists.h"
#include "lookups/CompanyDetails.h"
#include "lookups/CompanyLists.h"
#include "lookups/SystemParameters.h"
#include "lookups/TabView.h"
#include "pay/PayChangeViews.h"
#include "platform/chart/GraphWindow.h"
#include "platform/db/ClientLibraries.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FirstField.h"
#include "platform/ui/HeapRoom.h"
#include "platform/ui/PropertySheet.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/ProgramWindows.h"
#include "quillo/LoginDlg.h"
#include "quillo/QuilloApp.h"
#include "quillo/QuilloTexts.h"
#include "recruitment/ApplicantActions.h"
#include "recruitment/ApplicantWindow.h"
#include "reportengine/BaseView.h"
#include "reportengine/PrintInfo.h"
#include "reportengine/PrintPreviewDlg.h"
#include "reportengine/Printing.h"
#include "reportengine/ReportHost.h"
#include "reportengine/tests/ForwardingReportHost.h"
#include "reportengine/tests/RecordingDC.h"
#include "reports/AttendanceReport.h"
#include "reports/ChartView.h"
#include "reports/Charts.h"
#include "reports/EmployeeReports.h"
#include "reports/OrgChartExports.h"
#include "schema/Schema.h"
#include "session/PasswordHash.h"
#include "session/ProfileSet.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"
#include "testsupport/ProgramSettings.h"
#include "updates/MergeThread.h"
#include "updates/UpdateWizardViews.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPagedPaintDevice>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QUuid>
#include <QWhatsThis>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

CUserLoginDlg* VisibleLoginWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CUserLoginDlg*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Signs on as the user would, once the sign-on window shows.
void SignOnWhenAsked(const char* userId, const char* password)
{
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            CUserLoginDlg* dialog = VisibleLoginWindow();
            ASSERT_NE(dialog, nullptr);
            dialog->SetDlgItemText(IDC_LOGIN_USERID, QString::fromLatin1(userId));
            dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, QString::fromLatin1(password));
            dialog->Click(IDOK);
        },
        Qt::QueuedConnection);
}

// Holds each password's check, through the real sign-on, until the window that asked for it
// has painted while the check runs; meanwhile `press` presses what a person might. What was
// seen during each check is kept. A window that never turns leaves the check held a minute,
// then lets it go, so that a failure ends.
class CHeldChecks : public QObject {
public:
    struct Seen {
        bool askingShown = false;
        bool mainShown = false;
        bool painted = false;
    };
    CHeldChecks(std::function<QWidget*()> asking, std::function<bool()> mainShown, std::function<void(QWidget&)> press)
        : m_asking(std::move(asking)), m_mainShown(std::move(mainShown)), m_press(std::move(press))
    {
        HoldPasswordChecks([this] {
            ++m_checks;
            QMetaObject::invokeMethod(
                this, [this] { Meanwhile(); }, Qt::QueuedConnection);
            if (!m_release.try_acquire_for(std::chrono::minutes(1)))
                m_heldTooLong = true;
        });
    }
    ~CHeldChecks() override { HoldPasswordChecks({}); }
    CHeldChecks(const CHeldChecks&) = delete;
    CHeldChecks& operator=(const CHeldChecks&) = delete;

    // `passwords` checks, each of which the window that asked painted through, shown still after
    // Escape and Login were pressed, the main window hidden.
    void ExpectOneCheckForEachPassword(int passwords) const
    {
        EXPECT_FALSE(m_heldTooLong) << "the window did not turn while the password was checked";
        EXPECT_EQ(m_checks, passwords) << "a press meanwhile started no check";
        ASSERT_EQ(m_seen.size(), std::size_t(passwords));
        for (const Seen& seen : m_seen) {
            EXPECT_TRUE(seen.askingShown) << "Escape closed nothing";
            EXPECT_TRUE(seen.painted);
            EXPECT_FALSE(seen.mainShown);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_painting && event->type() == QEvent::Paint) {
            m_seen.back().painted = true;
            m_painting->removeEventFilter(this);
            m_painting = nullptr;
            m_release.release();
        }
        return false;
    }

private:
    // On the window's thread, while a check is held.
    void Meanwhile()
    {
        QWidget* asking = m_asking();
        m_seen.push_back({asking && asking->isVisible(), m_mainShown(), false});
        if (!asking) {
            m_release.release();
            return;
        }
        m_painting = asking;
        asking->installEventFilter(this);
        m_press(*asking);
        asking->update();
    }

    std::function<QWidget*()> m_asking;
    std::function<bool()> m_mainShown;
    std::function<void(QWidget&)> m_press;
    std::binary_semaphore m_release{0};
    std::atomic<int> m_checks{0};
    std::atomic<bool> m_heldTooLong{false};
    std::vector<Seen> m_seen;
    QPointer<QWidget> m_painting;
};

class StartupTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(QStringLiteral("ADMINPW"));
    }
    QStringList Arguments() const { return {QStringLiteral("orvane"), CAppDatabase::GetDataSourceName()}; }
    const QString instance = QStringLiteral("KestroTest-") + QUuid::createUuid().toString(QUuid::Id128);
};

TEST_P(StartupTest, SignsOnShowsTheMainWindowAndAsksBeforeExit)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(app.GetUserInitials(), QStringLiteral("ADMIN"));
    EXPECT_EQ(startup.FirstCommand(), 32788) << "an empty employee table opens New Employee";

    // The exit question: No keeps the program, Yes lets it close.
    ScriptedMessages messages;
    messages.Answer(IDNO);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    messages.Answer(IDYES);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(messages.Texts(), QStringList(2, QStringLiteral("Do you wish to exit Kestro Personnel?")));
}

TEST_P(StartupTest, TablesMenuOpensTheLookupWindows)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    // Titles, Departments, Posts: a plain code table and two lists.
    for (int id : {32771, 32822, 32776}) {
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
        EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << "its window is open: " << id;
    }
}

// Every MDI window asks the style for the icons of its system menu and title bar as it is
// made; the style read their picture files again each time. They are read once a run now,
// and they are the style's own pictures.
TEST_P(StartupTest, StandardIconsAreReadOnceAndAreTheStylesOwn)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    QStyle* style = QApplication::style();
    // A fresh copy of the style the application draws with.
    const auto* front = qobject_cast<QProxyStyle*>(style);
    const QString name = front ? front->baseStyle()->name() : style->name();
    std::unique_ptr<QStyle> own(QStyleFactory::create(name));
    ASSERT_NE(own, nullptr) << name.toStdString();
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarNormalButton, QStyle::SP_FileIcon,
          QStyle::SP_DialogSaveButton}) {
        const QIcon first = style->standardIcon(icon);
        EXPECT_EQ(first.cacheKey(), style->standardIcon(icon).cacheKey()) << "read again: " << int(icon);
        EXPECT_EQ(first.pixmap(16).toImage(), own->standardIcon(icon).pixmap(16).toImage()) << int(icon);
    }
}

TEST_P(StartupTest, PayCommandsOpenThePayWindows)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    // Salary bands, salary grades, shifts, and the global pay change by salary and by grade.
    for (int id : {32898, 32899, 32895, 32841, 32908}) {
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
        EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << "its window is open: " << id;
    }
}

// A pay change reads and writes salary history: a user whose profile hides salary amounts is
// refused both at the command, saying why, before any window reads a pay.
TEST_P(StartupTest, PayChangesAreRefusedToAProfileThatHidesSalaries)
{
    AddProfile(QStringLiteral("NOSAL"), QStringLiteral("NO SALARIES"), [](CProfileSet& p) { p.SetFlag("Salary", true); });
    AddUser(QStringLiteral("NS"), QStringLiteral("No Salaries"), QStringLiteral("NSPW"), QStringLiteral("NOSAL"), 0);
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("NS", "NSPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(app.GetUserInitials(), QStringLiteral("NS"));
    ScriptedMessages messages;
    for (int id : {ID_PAY_CHANGE_SALARY, ID_PAY_CHANGE_GRADE}) {
        const auto windows = frame->MdiArea()->subWindowList().size();
        const qsizetype shown = messages.Texts().size();
        EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
        EXPECT_EQ(messages.Texts().mid(shown), QStringList{kPayChangeSalaryHidden}) << id;
        EXPECT_EQ(frame->MdiArea()->subWindowList().size(), windows) << id;
    }
}

TEST_P(StartupTest, TheHolidayAreaJoinsAtStartUp)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    // Holiday Years Maintenance.
    EXPECT_TRUE(frame->IsCommandEnabled(32800));
    EXPECT_TRUE(frame->ExecuteCommand(32800));
    EXPECT_FALSE(frame->IsCommandEnabled(32800)) << "its window is open";
    // Close Holiday Year opens its window.
    EXPECT_TRUE(frame->IsCommandEnabled(32896));
    EXPECT_TRUE(frame->ExecuteCommand(32896));
    EXPECT_FALSE(frame->IsCommandEnabled(32896)) << "its window is open";
    // The employee window's holiday pages and the wizard's holiday page.
    for (EEmpPage page : {EEmpPage::Holidays, EEmpPage::HolidayProfiles, EEmpPage::InitialHoliday})
        EXPECT_TRUE(GetEmpPageFactory(page)) << static_cast<int>(page);
    // The record dialogs' overlap check finds holidays.
    StoreOwnersOf(*CAppDatabase::Get(false), QStringLiteral("e-hols"),
                  ColumnValues{{QStringLiteral("empid"), 7},
                               {QStringLiteral("profile"), QStringLiteral("CAL")},
                               {QStringLiteral("yearno"), QStringLiteral("2021")}});
    CAppDatabase::Get(false)->ExecuteSQL(
        QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                       "VALUES (7, 'CAL', '2021', '2021-03-01', '2021-03-02', 2)"));
    ScriptedMessages messages;
    CDialog host;
    CDataExchange dx(&host, true);
    try {
        DDV_NoDateOverlap(&dx, -1, QStringLiteral("2021-03-02"), QStringLiteral("2021-03-04"), 7,
                          static_cast<int>(BookingKind::Holiday), QString());
    } catch (...) {
    }
    EXPECT_EQ(messages.Texts().size(), 1);
}

// A chart command asks for the chart's options first: Cancel opens nothing, OK opens the
// chart window, titled as the command, whose help is its options dialog's.
TEST_P(StartupTest, ChartCommandsOpenTheirChartAfterTheirOptions)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    QApplication::processEvents();
    const auto windows = frame->MdiArea()->subWindowList().size(); // start-up's own
    CModalDriver::Push([](CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Age Profile Chart"));
        dialog.Click(IDCANCEL);
    });
    ASSERT_TRUE(frame->ExecuteCommand(32880));
    QApplication::processEvents();
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), windows);

    CModalDriver::Push([](CDialog& dialog) { dialog.Click(IDOK); });
    ASSERT_TRUE(frame->ExecuteCommand(32880));
    QApplication::processEvents();
    QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Age Profile Chart"));
    auto* chart = qobject_cast<CChartAgeView*>(window->widget());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->OnCommandHelp(), 0x20000u + 314u);
    EXPECT_EQ(long(chart->m_Graph.NumPoints), 7);
    EXPECT_TRUE(frame->IsCommandEnabled(32880)) << "a chart can open again while one is open";
    EXPECT_TRUE(frame->IsCommandEnabled(ID_CHART_PARAMETERS));
}

TEST_P(StartupTest, FileMenuOpensTheEmployeeWindows)
{
    Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Left]) VALUES (1, 'Smith', FALSE)"));
    Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (1)"));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    CMainFrame* frame = startup.MainFrame();
    for (int id : {32789, 32788}) { // Employee Maintenance, New Employee
        EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << "its window is open: " << id;
    }
}

// A page the window lists but no area gives a factory would be left out of every sheet.
TEST_P(StartupTest, EveryPageOfTheEmployeeWindowHasAFactoryAfterStartUp)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    for (const EmpPageSpec& spec : EmpPageTable())
        EXPECT_TRUE(GetEmpPageFactory(spec.page)) << testing::PrintToString(spec.page);
}

TEST_P(StartupTest, StartUpJoinsTheHistoryTabsAndAbsenceRules)
{
    StoreOwnersOf(Db(), QStringLiteral("e-absence"), {1});
    Exec(QStringLiteral("INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [OpenEnded]) VALUES "
                        "(1, '2024-04-08', '2024-04-12', 5, FALSE)"));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    for (EEmpPage page :
         {EEmpPage::Absence, EEmpPage::Notes, EEmpPage::JobHistory, EEmpPage::SalaryHistory, EEmpPage::Benefit2,
          EEmpPage::CarHistory, EEmpPage::Disciplinary, EEmpPage::Grievances, EEmpPage::Appraisal, EEmpPage::Qualifications})
        EXPECT_TRUE(GetEmpPageFactory(page)) << int(page);
    CDialog dialog;
    CDataExchange dx(&dialog, true);
    ScriptedMessages messages;
    EXPECT_THROW(DDV_NoDateOverlap(&dx, 0, QStringLiteral("2024-04-12"), QStringLiteral("2024-04-15"), 1,
                                   int(BookingKind::Absence), QString()),
                 CUserException)
        << "the absence finder is installed";
}

TEST_P(StartupTest, EmployeesOpenTheEmployeeLookupFirst)
{
    Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname]) VALUES (1, 'Smith')"));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    EXPECT_EQ(startup.FirstCommand(), 32789);
}

// Once the main window has shown, room for the windows a person opens next is made ready off
// the window's thread: the whole room written there, none of it by the window's thread.
TEST_P(StartupTest, TheMainWindowShownMakesRoomReadyForTheNextWindows)
{
    if (!HeapRoom::Available())
        GTEST_SKIP() << "room cannot be made ready under this allocator";
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    const std::size_t before = HeapRoom::PagesMadeReady();
    QApplication::processEvents();
    HeapRoom::WaitUntilReady();
    EXPECT_GE(HeapRoom::PagesMadeReady() - before, HeapRoom::kRoomAhead / std::size_t(sysconf(_SC_PAGESIZE)));
    EXPECT_GE(HeapRoom::KeptWhenTrimming(), HeapRoom::kRoomAhead);
}

// The main window's room is taken from the window thread's heap before each password's check
// begins, a refused one too, and not while the check runs: the check maps its working memory
// in one call that holds the process's memory map, and a heap grown meanwhile left the window
// waiting, not turning, until that call ended.
TEST_P(StartupTest, TheMainWindowsRoomIsTakenBeforeEachPasswordsCheckBegins)
{
    if (!HeapRoom::Available())
        GTEST_SKIP() << "room cannot be made ready under this allocator";
    COrvaneStartup startup(app, instance);
    const std::size_t before = HeapRoom::RoomsTaken();
    std::mutex seenMutex;
    std::vector<std::size_t> takenAtEachCheck;
    HoldPasswordChecks([&] {
        const std::lock_guard lock(seenMutex);
        takenAtEachCheck.push_back(HeapRoom::RoomsTaken() - before);
    });
    const auto unhold = qScopeGuard([] { HoldPasswordChecks({}); });
    SignOnWhenAsked("ADMIN", "WRONG");
    ScriptedMessages messages;
    MessageResponder scripted;
    scripted = SetMessageResponder([&](const QString& text, unsigned type) {
        if (text == kInvalidLoginMessage)
            SignOnWhenAsked("ADMIN", "ADMINPW");
        return scripted(text, type);
    });
    const auto restore = qScopeGuard([&] { SetMessageResponder(scripted); });
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    EXPECT_EQ(messages.Texts(), QStringList{kInvalidLoginMessage});
    // Each check finds a room taken since the one before began (a report's room given back by an
    // earlier test may add one more at any turn of the loop, never one fewer).
    const std::lock_guard lock(seenMutex);
    ASSERT_EQ(takenAtEachCheck.size(), 2u);
    EXPECT_GE(takenAtEachCheck[0], 1u);
    EXPECT_GT(takenAtEachCheck[1], takenAtEachCheck[0]);
}

TEST_P(StartupTest, FinishedCoursesAreOfferedForCompletionBeforeTheMainWindowShows)
{
    Exec(QStringLiteral("INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], "
                        "[Duration], [Internal], [Status], [Type]) VALUES (1, 'FIRE', 'Fire safety', '2005-03-10', "
                        "'2005-03-10', 1, FALSE, 'Scheduled', 'Standard')"));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    QString title;
    bool mainWindowShown = true;
    CModalDriver::Push([&](CDialog& dialog) {
        title = dialog.windowTitle();
        mainWindowShown = startup.MainFrame() && startup.MainFrame()->isVisible();
        dialog.Click(IDOK);
    });
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    EXPECT_EQ(title, QStringLiteral("Completed Courses"));
    EXPECT_FALSE(mainWindowShown);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [Status] FROM [DiariedCourse]")).toString(), QStringLiteral("Completed"));
}

TEST_P(StartupTest, ExitIsRefusedWhileTheAbsenceUpdateRuns)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    app.m_absenceUpdateIdle.ResetEvent();
    ScriptedMessages messages;
    EXPECT_FALSE(startup.MainFrame()->close());
    EXPECT_EQ(messages.Texts(), QStringList{kExitWhileAbsenceUpdate}) << "the exit question is not asked";
    app.m_absenceUpdateIdle.SetEvent();
}

TEST_P(StartupTest, AnotherDatabaseVersionEndsTheProgram)
{
    Exec(QStringLiteral("UPDATE [version] SET [Version] = '6.5'"));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ScriptedMessages messages;
    EXPECT_FALSE(startup.InitInstance(Arguments()));
    EXPECT_EQ(messages.Texts(), QStringList{kWrongDatabaseVersionMessage});
    EXPECT_NE(startup.ExitCode(), 0);
}

// Login pressed as soon as the sign-on shows: the main window is made while the password is
// checked, stays hidden through a refusal (the same message, nobody signed on), and shows once
// the next try signs on.
TEST_P(StartupTest, TheMainWindowMadeDuringTheCheckShowsOnlyOnceSignedOn)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "WRONG");
    ScriptedMessages messages;
    bool madeAtRefusal = false;
    bool shownAtRefusal = false;
    QString signedOnAtRefusal;
    MessageResponder scripted;
    scripted = SetMessageResponder([&](const QString& text, unsigned type) {
        if (text == kInvalidLoginMessage) {
            madeAtRefusal = startup.MainFrame() != nullptr;
            shownAtRefusal = madeAtRefusal && startup.MainFrame()->isVisible();
            signedOnAtRefusal = app.GetUserInitials();
            SignOnWhenAsked("ADMIN", "ADMINPW");
        }
        return scripted(text, type);
    });
    const auto restore = qScopeGuard([&] { SetMessageResponder(scripted); });
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    EXPECT_EQ(messages.Texts(), QStringList{kInvalidLoginMessage});
    EXPECT_TRUE(madeAtRefusal) << "made while the first password was checked";
    EXPECT_FALSE(shownAtRefusal);
    EXPECT_TRUE(signedOnAtRefusal.isEmpty());
    EXPECT_TRUE(startup.MainFrame()->isVisible());
    EXPECT_EQ(app.GetUserInitials(), QStringLiteral("ADMIN"));
}

namespace {

// The threads of this process that Qt's thread pools run (the pool Qt's painting shares a tall
// fill among is one of them).
int PooledThreads()
{
    int pooled = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)")
            ++pooled;
    }
    return pooled;
}

// Calls `seen` with every event the application delivers, leaving each to go on as it was.
class CEventSpy : public QObject {
public:
    CEventSpy(QObject* parent, std::function<void(QObject*, QEvent*)> seen) : QObject(parent), m_seen(std::move(seen)) { }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

} // namespace

// The main window's first paint, with its first windows in it, starts no thread: the threads
// Qt's painting shares a tall fill among were started while the password was checked (that
// paint otherwise waited for each new thread, most of it on a busy machine). Run in a process
// of its own, which has painted nothing before.
TEST_P(StartupTest, TheMainWindowsFirstPaintFindsThePaintThreadsStarted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto startAndPaint = [&] {
        COrvaneStartup startup(app, instance);
        SignOnWhenAsked("ADMIN", "ADMINPW");
        if (!startup.InitInstance(Arguments()))
            std::_Exit(3);
        const int beforePaint = PooledThreads();
        // Posted behind the first windows' commands: once they have run, the main window is
        // painted whole, and the paint's end is the queued call behind that paint.
        bool painted = false;
        std::optional<int> afterPaint;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                CMainFrame* frame = startup.MainFrame();
                auto* filter = new CEventSpy(qApp, [&, frame](QObject* watched, QEvent* event) {
                    if (!painted && event->type() == QEvent::Paint && watched->isWidgetType()
                        && static_cast<QWidget*>(watched)->window() == frame) {
                        painted = true;
                        QMetaObject::invokeMethod(
                            qApp, [&] { afterPaint = PooledThreads(); }, Qt::QueuedConnection);
                    }
                });
                qApp->installEventFilter(filter);
                frame->update();
            },
            Qt::QueuedConnection);
        while (!afterPaint)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        WaitForOpenEndedAbsenceUpdate(30000);
        if (beforePaint == 0)
            std::_Exit(1);
        std::_Exit(*afterPaint == beforePaint ? 0 : 2);
    };
    EXPECT_EXIT(startAndPaint(), testing::ExitedWithCode(0), "");
}

// While a password is checked the sign-on window goes on painting; Escape and a second Login
// meanwhile close nothing and check nothing again. A refused password shows nothing of the main
// window, during its check or after; the right one then signs on as before.
TEST_P(StartupTest, TheSignOnWindowPaintsWhileAPasswordIsCheckedAndTakesNoPressMeanwhile)
{
    COrvaneStartup startup(app, instance);
    CHeldChecks held([] { return VisibleLoginWindow(); }, [&] { return startup.MainFrame() && startup.MainFrame()->isVisible(); },
                     [](QWidget& window) {
                         QTest::keyClick(&window, Qt::Key_Escape);
                         static_cast<CUserLoginDlg&>(window).Click(IDOK);
                     });
    SignOnWhenAsked("ADMIN", "WRONG");
    ScriptedMessages messages;
    bool shownAtRefusal = true;
    MessageResponder scripted;
    scripted = SetMessageResponder([&](const QString& text, unsigned type) {
        if (text == kInvalidLoginMessage) {
            shownAtRefusal = startup.MainFrame() && startup.MainFrame()->isVisible();
            SignOnWhenAsked("ADMIN", "ADMINPW");
        }
        return scripted(text, type);
    });
    const auto restore = qScopeGuard([&] { SetMessageResponder(scripted); });
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    held.ExpectOneCheckForEachPassword(2);
    EXPECT_EQ(messages.Texts(), QStringList{kInvalidLoginMessage});
    EXPECT_FALSE(shownAtRefusal);
    EXPECT_TRUE(startup.MainFrame()->isVisible());
    EXPECT_EQ(app.GetUserInitials(), QStringLiteral("ADMIN"));
}

// Kestro Answers' sign-on too goes on painting while a password is checked, and takes no press
// meanwhile: a refused password, then the right one.
TEST_P(StartupTest, KestroAnswersSignOnPaintsWhileAPasswordIsCheckedAndTakesNoPressMeanwhile)
{
    QPointer<CDialog> asking;
    CHeldChecks held([&] { return asking.data(); }, [] { return false; },
                     [](QWidget& window) {
                         QTest::keyClick(&window, Qt::Key_Escape);
                         static_cast<CDialog&>(window).Click(IDOK);
                     });
    bool exitAfterRefusal = true;
    CModalDriver::Push([&](CDialog& dialog) {
        asking = &dialog;
        auto& login = static_cast<quillo::CLoginDlg&>(dialog);
        dialog.show();
        dialog.SetDlgItemText(quillo::CLoginDlg::IDC_USERID, QStringLiteral("ADMIN"));
        dialog.SetDlgItemText(quillo::CLoginDlg::IDC_PASSWORD, QStringLiteral("WRONG"));
        dialog.Click(IDOK);
        exitAfterRefusal = login.m_bExit || !dialog.isVisible();
        dialog.SetDlgItemText(quillo::CLoginDlg::IDC_PASSWORD, QStringLiteral("ADMINPW"));
        dialog.Click(IDOK);
    });
    ScriptedMessages messages;
    quillo::CQuilloApp answers(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
    ASSERT_TRUE(answers.InitInstance({QStringLiteral("quillo"), CAppDatabase::GetDataSourceName()}));
    held.ExpectOneCheckForEachPassword(2);
    EXPECT_FALSE(exitAfterRefusal);
    EXPECT_TRUE(messages.Texts().contains(quillo::kInvalidLoginMessage)) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(Session().UserInitials(), QStringLiteral("ADMIN"));
}

// What the start-up reads while a password is checked is read again at the next password: the
// first window and the courses offered follow what was stored after a refused try.
TEST_P(StartupTest, WhatIsReadDuringACheckIsReadAgainAtTheNextPassword)
{
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "WRONG");
    ScriptedMessages messages;
    MessageResponder scripted;
    scripted = SetMessageResponder([&](const QString& text, unsigned type) {
        if (text == kInvalidLoginMessage) {
            Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname]) VALUES (1, 'Smith')"));
            Exec(QStringLiteral("INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], "
                                "[EndDate], [Duration], [Internal], [Status], [Type]) VALUES (1, 'FIRE', 'Fire safety', "
                                "'2005-03-10', '2005-03-10', 1, FALSE, 'Scheduled', 'Standard')"));
            SignOnWhenAsked("ADMIN", "ADMINPW");
        }
        return scripted(text, type);
    });
    const auto restore = qScopeGuard([&] { SetMessageResponder(scripted); });
    QString offered;
    CModalDriver::Push([&](CDialog& dialog) {
        offered = dialog.windowTitle();
        dialog.Click(IDCANCEL);
    });
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    EXPECT_EQ(messages.Texts(), QStringList{kInvalidLoginMessage});
    EXPECT_EQ(offered, QStringLiteral("Completed Courses"));
    EXPECT_EQ(startup.FirstCommand(), 32789) << "the employee stored after the refusal opens the lookup";
}

TEST_P(StartupTest, CancelledSignOnEndsWithCodeTwo)
{
    COrvaneStartup startup(app, instance);
    QMetaObject::invokeMethod(
        qApp,
        [] {
            CUserLoginDlg* dialog = VisibleLoginWindow();
            ASSERT_NE(dialog, nullptr);
            dialog->Click(IDCANCEL);
        },
        Qt::QueuedConnection);
    EXPECT_FALSE(startup.InitInstance(Arguments()));
    EXPECT_EQ(startup.ExitCode(), 2);
    EXPECT_EQ(startup.MainFrame()->isVisible(), false);
}

// The first start of a new database: Cancel on the ADMIN password box ends the program with
// the sign-on, which nobody could pass without that password.
TEST_P(StartupTest, CancelOnTheFirstAdminPasswordEndsTheSignOn)
{
    Exec(QStringLiteral("UPDATE [Users] SET [Password] = NULL"));
    ScriptedMessages messages;
    bool stayedOpen = false;
    QObject look; // the look below ends with the test
    CModalDriver::Push([&stayedOpen, &look](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), kAdminPasswordTitle);
        d.Click(IDCANCEL);
        // Looked at once the box has gone: a sign-on window still open is closed as a person would.
        QMetaObject::invokeMethod(
            &look,
            [&stayedOpen] {
                if (CUserLoginDlg* login = VisibleLoginWindow()) {
                    stayedOpen = true;
                    login->Click(IDCANCEL);
                }
            },
            Qt::QueuedConnection);
    });
    COrvaneStartup startup(app, instance);
    EXPECT_FALSE(startup.InitInstance(Arguments()));
    QCoreApplication::sendPostedEvents(&look);
    EXPECT_FALSE(CModalDriver::HasScript());
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(messages.Texts(), QStringList{kAdminPasswordRequiredMessage});
    EXPECT_EQ(startup.ExitCode(), 2);
    EXPECT_EQ(VisibleLoginWindow(), nullptr) << "the sign-on window closed";
    EXPECT_FALSE(startup.MainFrame()->isVisible());
}

TEST_P(StartupTest, ASecondCopyOnlyBringsTheFirstForward)
{
    COrvaneStartup first(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(first.InitInstance(Arguments()));
    first.MainFrame()->showMinimized();

    COrvaneStartup second(app, instance);
    EXPECT_FALSE(second.InitInstance(Arguments()));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(second.MainFrame(), nullptr) << "the second copy ends before it builds anything";
    // The first copy hears the second and comes back from the task bar.
    for (int i = 0; i < 50 && first.MainFrame()->isMinimized(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(first.MainFrame()->isMinimized());
}

// The name lives where only this user can reach it: the runtime folder when it is private,
// else a private folder of the user's own; never a folder others may enter.
TEST(StartupInstanceFolder, IsPrivateToTheUser)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(COrvaneStartup::PrivateRuntimeFolder(), QString::fromLocal8Bit(runtime));
    QTemporaryDir open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
    QString chosen;
    {
        TestGlobalsScope globals;
        globals.SetEnvironment("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
        chosen = COrvaneStartup::PrivateRuntimeFolder();
    }
    EXPECT_NE(chosen, open.path()) << "a runtime folder others may enter is not used";
    EXPECT_TRUE(chosen.isEmpty() || COrvaneStartup::IsPrivateFolder(chosen)) << chosen.toStdString();
    EXPECT_FALSE(COrvaneStartup::IsPrivateFolder(open.path()));
}

// Another user listening on the name neither stops this copy nor hears from it: the copy
// starts normally.
TEST_P(StartupTest, ANameHeldByAnotherUserIsNotTrusted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs the rights to change user";
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    const QByteArray path = QFile::encodeName(shared.filePath(QStringLiteral("held")));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other user: listens on the name and never answers.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        [[maybe_unused]] const auto sent = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool listening = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    const auto stopOther = qScopeGuard([other] {
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
    });
    ASSERT_TRUE(listening) << "the other user's listener did not start";

    COrvaneStartup startup(app, QFile::decodeName(path));
    SignOnWhenAsked("ADMIN", "ADMINPW");
    EXPECT_TRUE(startup.InitInstance(Arguments()));
    ASSERT_NE(startup.MainFrame(), nullptr);
    EXPECT_TRUE(startup.MainFrame()->isVisible());
}

KESTRO_ALL_BACKENDS(StartupTest);

// The libraries the process has loaded whose file names begin with one of `prefixes`.
QStringList LoadedLibraries(const QStringList& prefixes)
{
    struct Look {
        const QStringList& prefixes;
        QStringList loaded;
    } look{prefixes, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* look = static_cast<Look*>(data);
            const QString name = QFileInfo(QFile::decodeName(info->dlpi_name)).fileName();
            for (const QString& prefix : look->prefixes)
                if (name.startsWith(prefix))
                    look->loaded.append(name);
            return 0;
        },
        &look);
    return look.loaded;
}

// The database clients of the other backends, and the libraries only charts, documents and
// printing use.
const QStringList kClientLibraries{QStringLiteral("libpq.so"), QStringLiteral("libodbc.so")};
const QStringList kChartLibraries{QStringLiteral("libQt6Charts.so"), QStringLiteral("kestro_charts.so")};
const QStringList kZipLibraries{QStringLiteral("libquazip"), QStringLiteral("kestro_zip.so")};
const QStringList kPrintLibraries{QStringLiteral("libQt6PrintSupport.so"), QStringLiteral("kestro_print.so")};

using StartupOnSqliteTest = StartupTest;

// On the embedded database the program starts, signs on and opens its first windows without
// loading libpq (and the twenty libraries it brings) or unixODBC: they are opened only when a
// connection needs them. Nor are Qt Charts, the zip library and Qt's print support loaded
// before the first chart, document or print needs them. Run in a process of its own, which
// has loaded nothing before.
TEST_P(StartupOnSqliteTest, LoadsNoClientLibraryOfTheOtherBackends)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto startAndLook = [&] {
        COrvaneStartup startup(app, instance);
        SignOnWhenAsked("ADMIN", "ADMINPW");
        if (!startup.InitInstance(Arguments()))
            std::_Exit(3);
        // Its first windows open from posted commands.
        for (int step = 0; step < 4; ++step)
            QCoreApplication::sendPostedEvents();
        WaitForOpenEndedAbsenceUpdate(30000);
        if (const QStringList loaded = LoadedLibraries(kClientLibraries + kChartLibraries + kZipLibraries + kPrintLibraries);
            !loaded.isEmpty()) {
            std::fprintf(stderr, "loaded: %s\n", qPrintable(loaded.join(u' ')));
            std::_Exit(1);
        }
        // The look sees a library once one is loaded; a chart, a document and a printer bring theirs.
        if (!OdbcAvailable() || LoadedLibraries(kClientLibraries).isEmpty())
            std::_Exit(2);
        HGRAPH graph = CreateGraphEx(0, GRAPH_WS_CHILD, QRect(0, 0, 200, 100), startup.MainFrame(), 1);
        GraphSetLong(graph, EGraphProp::DrawMode, 0, 0, 3);
        if (!graph->Chart() || LoadedLibraries(kChartLibraries).size() != kChartLibraries.size())
            std::_Exit(4);
        const std::optional<QByteArray> zip = WriteZip({{QStringLiteral("mimetype"), QByteArrayLiteral("text/plain"), false}});
        if (!zip || !ReadZip(*zip) || LoadedLibraries(kZipLibraries).size() != kZipLibraries.size())
            std::_Exit(5);
        const CPrinting* printing = Printing();
        if (!printing || !printing->newPrinter() || LoadedLibraries(kPrintLibraries).size() != kPrintLibraries.size())
            std::_Exit(6);
        std::_Exit(0);
    };
    EXPECT_EXIT(startAndLook(), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, StartupOnSqliteTest, testing::Values(TestBackend::Sqlite), BackendName);

// A statement the database refuses through ODBC, after each program's real start-up, each in a
// process of its own in which nothing was installed before: the program has the refusal in its
// own words, and the driver's own line ("QODBCResult::exec: Unable to execute statement"), which
// a person would take for a fault, goes into the program's log instead of stderr. Every other
// message still reaches stderr as it was.
using StartupOnOdbcTest = StartupTest;

// What the process writes to stderr, from the moment it is made.
class StderrFile {
public:
    explicit StderrFile(const QString& path) : m_path(path)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (FILE* file = std::fopen(QFile::encodeName(path).constData(), "w")) {
            ::dup2(::fileno(file), STDERR_FILENO);
            std::fclose(file);
        }
    }
    ~StderrFile() { ::close(m_saved); }
    StderrFile(const StderrFile&) = delete;
    StderrFile& operator=(const StderrFile&) = delete;

    QString Text() const
    {
        std::fflush(stderr);
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }
    // Says `text` where the test's own stderr went, for the parent to show.
    void Tell(const QString& text) const
    {
        const QByteArray bytes = text.toLocal8Bit() + '\n';
        [[maybe_unused]] const ssize_t written = ::write(m_saved, bytes.constData(), size_t(bytes.size()));
    }

private:
    QString m_path;
    int m_saved = -1;
};

// The statements of one round, each refused by the database, each refusal caught as the
// program catches it: a key stored already, and a row whose employee is not there (a deferred
// check: refused on its own, and at the commit of a transaction).
bool RefuseStatements(CDatabase& db, int round)
{
    const QString dept = QStringLiteral("D%1").arg(round);
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc]) VALUES (?, 'Sales')"), {dept});
    int refused = 0;
    const auto refuse = [&](const QString& sql, const QVariantList& values) {
        try {
            db.ExecuteSQL(sql, values);
        } catch (const CDBException&) {
            ++refused;
        }
    };
    refuse(QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc]) VALUES (?, 'Sales again')"), {dept});
    const QString note = QStringLiteral("INSERT INTO [e-Notes] ([NoteID], [empid], [NCat]) VALUES (?, 424242, 'General')");
    refuse(note, {1000 + round});
    {
        CTransaction transaction(db);
        refuse(note, {2000 + round});
        if (refused == 2 && !transaction.Commit().IsOk())
            ++refused;
    }
    return refused == 3;
}

// Runs `start`, a program's real start-up, then refused statements with the process's stderr
// in a file, and ends the process: 0 when nothing of the driver's reached stderr, a warning of
// another kind did, and the driver's line reached the log once the log was asked for; else the
// code of the step that failed.
[[noreturn]] void StartThenRefuse(const std::function<bool()>& start)
{
    QTemporaryDir dir;
    const StderrFile err(dir.filePath(QStringLiteral("stderr.txt")));
    // The category beside each line, as a person asking for the log sees it.
    qSetMessagePattern(QStringLiteral("%{category}: %{message}"));
    if (!start())
        std::_Exit(2);
    CDatabase& db = *CAppDatabase::Get(false);
    if (!RefuseStatements(db, 1))
        std::_Exit(3);
    qWarning("A warning of another kind");
    const QString quiet = err.Text();
    if (quiet.contains(QStringLiteral("QODBC")) || !quiet.contains(QStringLiteral("default: A warning of another kind"))) {
        err.Tell(QStringLiteral("stderr with the log off:\n") + quiet);
        std::_Exit(4);
    }
    QLoggingCategory::setFilterRules(QStringLiteral("kestro.db.info=true"));
    if (!RefuseStatements(db, 2))
        std::_Exit(5);
    const QString logged = err.Text().mid(quiet.size());
    const QStringList lines = logged.split(u'\n', Qt::SkipEmptyParts);
    // A line for each refused statement at least, every one of them in the log.
    const QStringList driverLines = lines.filter(QStringLiteral("QODBC"));
    const bool driverLinesLogged = driverLines.size() >= 2 && driverLines == lines.filter(QStringLiteral("kestro.db: QODBC"));
    if (!driverLinesLogged || !logged.contains(QStringLiteral("Unable to execute statement"))) {
        err.Tell(QStringLiteral("stderr with the log on:\n") + logged);
        std::_Exit(6);
    }
    std::_Exit(0);
}

TEST_P(StartupOnOdbcTest, KestroPersonnelLogsTheDriversLineOfARefusedStatement)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<COrvaneStartup> startup;
    const auto start = [&] {
        startup.emplace(app, instance);
        SignOnWhenAsked("ADMIN", "ADMINPW");
        return startup->InitInstance({QStringLiteral("orvane"), CAppDatabase::GetDataSourceName()});
    };
    EXPECT_EXIT(StartThenRefuse(start), testing::ExitedWithCode(0), "");
}

TEST_P(StartupOnOdbcTest, KestroAnswersLogsTheDriversLineOfARefusedStatement)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<quillo::CQuilloApp> answers;
    const auto start = [&] {
        CModalDriver::Push([](CDialog& dialog) {
            dialog.SetDlgItemText(quillo::CLoginDlg::IDC_USERID, QStringLiteral("ADMIN"));
            dialog.SetDlgItemText(quillo::CLoginDlg::IDC_PASSWORD, QStringLiteral("ADMINPW"));
            dialog.Click(IDOK);
        });
        answers.emplace(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
        return answers->InitInstance({QStringLiteral("quillo"), CAppDatabase::GetDataSourceName()});
    };
    EXPECT_EXIT(StartThenRefuse(start), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Odbc, StartupOnOdbcTest, testing::Values(TestBackend::Odbc), BackendName);

// What a person would see happen: the program's state before and after a command.
struct Observed {
    int windows = 0;
    bool toolBar = false;
    bool statusBar = false;
    bool designerBar = false;
    bool whatsThis = false;
    bool operator==(const Observed&) const = default;
};

class StartupChecks : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previousLauncher = COutsidePrograms::SetLauncher([this](const QString& program, const QStringList&) {
            m_started << program;
            return true;
        });
        m_previousOpener = COutsidePrograms::SetUrlOpener([this](const QUrl& url) {
            m_started << url.toString();
            return true;
        });
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        // As the test program has it: a dialog nobody expected fails the test.
        CModalDriver::SetUnexpected(
            [](CDialog& dialog) { ADD_FAILURE() << "Unexpected dialog: " << dialog.windowTitle().toStdString(); });
        COutsidePrograms::SetLauncher(m_previousLauncher);
        COutsidePrograms::SetUrlOpener(m_previousOpener);
        StartupTest::TearDown();
    }

    // Employee 1, Jo Smith.
    void AddJoSmith()
    {
        Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left]) VALUES (1, 'Smith', 'Jo', FALSE)"));
        Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (1)"));
    }
    // Opens, once each, every list window a menu command opens alone, and hands it to `visit`
    // with its command; each is closed again after. A dialog nobody scripted is cancelled.
    void ForEachListWindow(CMainFrame* frame, const std::function<void(const CCommandSpec&, CRecordListWindow&)>& visit)
    {
        CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.Click(IDCANCEL); });
        std::set<std::string> opened;
        for (const CCommandSpec& spec : MainFrameCommands()) {
            if (spec.nID == 0 || !spec.pszView || opened.contains(spec.pszView) || (spec.nRules & CR_ACTIVE_VIEW)
                || spec.nID == ID_OPEN_ABSENCE_CONFLICTS)
                continue;
            opened.insert(spec.pszView);
            SCOPED_TRACE(testing::Message() << "command " << spec.nID << " " << spec.pszView);
            ScriptedMessages opening;
            frame->ExecuteCommand(spec.nID);
            Flush();
            QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
            if (auto* list = window ? dynamic_cast<CRecordListWindow*>(window->widget()) : nullptr)
                visit(spec, *list);
            CloseAll(frame);
        }
    }
    // The real start-up as ADMIN, its first windows opened and closed again.
    CMainFrame* Start(COrvaneStartup& startup)
    {
        SignOnWhenAsked("ADMIN", "ADMINPW");
        if (!startup.InitInstance(Arguments()))
            return nullptr;
        Flush();
        // The start-up's open-ended absence update has ended before the test goes on.
        WaitForOpenEndedAbsenceUpdate(30000);
        CloseAll(startup.MainFrame());
        return startup.MainFrame();
    }
    // The real start-up as ADMIN, left at the first window it opens, the employee lookup, with
    // `surname` typed in its search; the lookup's search page.
    CSearchEmployee* StartAtTheLookup(COrvaneStartup& startup, const QString& surname)
    {
        SignOnWhenAsked("ADMIN", "ADMINPW");
        if (!startup.InitInstance(Arguments()))
            return nullptr;
        Flush();
        WaitForOpenEndedAbsenceUpdate(30000);
        // The first window opens from the event loop once the sign-on has ended: a machine
        // slowed by the sanitizers and other work may not have got to it yet.
        const auto activeLookup = [&startup]() -> CEmpSelectView* {
            QMdiSubWindow* window = startup.MainFrame()->MdiArea()->activeSubWindow();
            return window ? dynamic_cast<CEmpSelectView*>(window->widget()) : nullptr;
        };
        CEmpSelectView* lookup = activeLookup();
        for (QDeadlineTimer deadline(30000); !lookup && !deadline.hasExpired(); lookup = activeLookup()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            Flush();
        }
        if (!lookup)
            return nullptr;
        CSearchEmployee& search = lookup->GetSheet()->m_searchPage;
        search.Criteria()->SetActivePage(0);
        search.Criteria()->m_mainPage.SetDlgItemText(CSearchEmployeeMainPage::IDC_SURNAME, surname);
        return &search;
    }
    static void Flush() { FlushPostedEvents(); }
    static void CloseAll(CMainFrame* frame) { CloseAllWindows(frame); }
    static Observed Observe(CMainFrame* frame)
    {
        Observed o;
        o.windows = static_cast<int>(frame->MdiArea()->subWindowList().size());
        o.toolBar = frame->GetStandardToolBar()->isVisible();
        o.statusBar = frame->statusBar()->isVisible();
        o.designerBar = frame->GetDesignerToolBar() && frame->GetDesignerToolBar()->isVisible();
        o.whatsThis = QWhatsThis::inWhatsThisMode();
        return o;
    }
    // The page of the employee window made active, built on the way.
    template <class T>
    static T* ShowPage(CEmpView* view)
    {
        for (int i = 0; view->m_pSheet && i < view->m_pSheet->GetPageCount(); ++i) {
            if (auto* page = dynamic_cast<T*>(view->m_pSheet->GetPage(i)))
                return view->m_pSheet->SetActivePage(i) ? page : nullptr;
        }
        return nullptr;
    }

    QStringList m_started;
    COutsidePrograms::Launcher m_previousLauncher;
    COutsidePrograms::UrlOpener m_previousOpener;
};

// A code a list no longer offers, stored in every code field the employee pages declare,
// is shown as itself and stays as it was when the user changes only the forename and saves;
// so does a title that another listed title starts with.
TEST_P(StartupChecks, StoredCodesNoListOffersSurviveASaveOfAnotherField)
{
    AddJoSmith();
    std::vector<const EmployeeField*> codes;
    for (const EmployeeField& f : EmployeeFields())
        if (f.HasControl() && f.input == FieldInput::Code)
            codes.push_back(&f);
    ASSERT_FALSE(codes.empty());
    const QString stored = QStringLiteral("ZQ");
    const auto table = [](const EmployeeField* f) {
        return f->InSecondRow() ? QStringLiteral("[Employee2]") : QStringLiteral("[Employee]");
    };
    for (const EmployeeField* f : codes)
        Exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE [empid] = 1").arg(table(f), f->column), {stored});
    Exec(QStringLiteral("INSERT INTO [v-title] ([keyfield]) VALUES ('ZQX')"));
    // The dates a page asks for before the user may leave it; a leaver, whose leaving reason is kept.
    Exec(QStringLiteral("UPDATE [Employee] SET [dob] = '1980-01-02', [dateemploy] = '2020-01-01', [Left] = TRUE, "
                        "[dateleft] = '2024-01-31' WHERE [empid] = 1"));

    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    OpenEmployee(1);
    CEmpView* view = GetActiveEmpView();
    ASSERT_NE(view, nullptr);
    // Every tab with a code looked at, as a user leafing through the window.
    for (int i = 0; i < view->m_pSheet->GetPageCount(); ++i) {
        const bool hasCode = std::ranges::any_of(
            codes, [&](const EmployeeField* f) { return view->GetPage(*f->page) == view->m_pSheet->GetPage(i); });
        if (hasCode) {
            ASSERT_TRUE(view->m_pSheet->SetActivePage(i)) << i;
        }
    }
    for (const EmployeeField* f : codes) {
        CBasePage* page = view->GetPage(*f->page);
        ASSERT_NE(page, nullptr) << f->column.toStdString();
        auto* combo = page->Item<QComboBox>(f->id);
        ASSERT_NE(combo, nullptr) << f->column.toStdString();
        EXPECT_EQ(combo->currentText(), stored) << f->column.toStdString() << " shows another entry";
    }
    auto* main = ShowPage<CMainPage>(view);
    ASSERT_NE(main, nullptr);
    auto* forename = main->Item<QLineEdit>(CMainPage::IDC_FORENAME);
    ASSERT_NE(forename, nullptr);
    forename->clear();
    QTest::keyClicks(forename, QStringLiteral("Jon"));
    ScriptedMessages messages;
    view->OnCmdMsg(ID_SAVE);
    Flush();
    EXPECT_EQ(messages.Texts(), QStringList{});
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT [Firstname] FROM [Employee] WHERE [empid] = 1")).toString(),
              QStringLiteral("Jon"));
    for (const EmployeeField* f : codes)
        EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT %1 FROM %2 WHERE [empid] = 1").arg(f->column, table(f))).toString(),
                  stored)
            << f->column.toStdString();
    CloseAll(frame);
}

// An employee's holiday card and attendance record are windows of their own: closing the
// card leaves the record where it is, so asking for the record again brings that one forward.
TEST_P(StartupChecks, ClosingAHolidayCardLeavesTheAttendanceRecordKnown)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    OpenAttendanceRecord(1);
    CEARForm* record = FindOpenAttendanceRecord(1);
    ASSERT_NE(record, nullptr);
    CRepHol::OpenHolidayCard(1);
    QMdiSubWindow* card = frame->MdiArea()->activeSubWindow();
    ASSERT_TRUE(card && qobject_cast<CRepHol*>(card->widget()));
    card->close();
    Flush();
    EXPECT_EQ(CRepHol::FindHolidayCard(1), nullptr);
    EXPECT_EQ(FindOpenAttendanceRecord(1), record);
}

// Every hook and handler registry of the program: after the real start-up each member is
// installed, or every command that would reach it is disabled, or the reason it needs
// neither is written here. A member added to a registry changes its size and fails the
// count below until it is listed.
TEST_P(StartupChecks, EveryHookIsInstalledOrItsCommandsAreDisabled)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    using Hook = std::function<void()>;
    static_assert(sizeof(CAppHooks) == 9 * sizeof(Hook), "a new application hook: list it below");
    static_assert(sizeof(CEmployeeWindowHooks) == 8 * sizeof(Hook), "a new employee window hook: list it below");
    static_assert(sizeof(CEmployeeLookupHooks) == 2 * sizeof(Hook), "a new employee lookup hook: list it below");

    const CAppHooks& hooks = AppHooks();
    EXPECT_TRUE(hooks.isDesignerActive);
    EXPECT_TRUE(hooks.activeEmployeeId);
    EXPECT_TRUE(hooks.requestEmployeeClose);
    EXPECT_TRUE(hooks.saveEmployee);
    EXPECT_TRUE(hooks.setCompanyName);
    EXPECT_TRUE(hooks.addDiaryAction);
    EXPECT_TRUE(hooks.countDiaryActions);
    EXPECT_TRUE(hooks.deleteDiaryActions);
    EXPECT_TRUE(hooks.deleteDiaryActionsById);
    EXPECT_TRUE(DocumentMergeFlags().onIdleChanged) << "the exit guard must see a running document merge";

    // The application context's own two: the open-ended absence update and the windows an
    // employee's holiday card and attendance record keep; the attendance area installs both.
    auto& context = dynamic_cast<CAppShellContext&>(frame->Context());
    EXPECT_TRUE(context.startAbsenceUpdate);
    EXPECT_TRUE(context.forgetEmployeeWindows);
    EXPECT_TRUE(EmployeeWindowHooks().openAttendanceRecord);
    if (!context.startAbsenceUpdate) {
        EXPECT_FALSE(frame->IsCommandEnabled(ID_OPEN_ABSENCE_CONFLICTS)) << "no update, no conflicts";
    }
    if (!context.forgetEmployeeWindows) {
        EXPECT_FALSE(EmployeeWindowHooks().openHolidayCard || EmployeeWindowHooks().openAttendanceRecord
                     || EmployeeLookupHooks().openHolidayCard)
            << "a holiday card or attendance record window must be forgotten when its employee's window closes";
    }
    // The overlap finders of the booking kinds (SetOverlapFinder) are reached only by the
    // booking dialogs of the absence, holiday and training areas, none built yet.

    const CEmployeeLookupHooks& lookup = EmployeeLookupHooks();
    EXPECT_TRUE(lookup.openEmployee);
    // The holiday card: the lookup's and the employee window's way to it, its window and the
    // report, all from the holiday area's registration.
    EXPECT_TRUE(lookup.openHolidayCard);
    EXPECT_TRUE(EmployeeWindowHooks().openHolidayCard);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_HOLIDAY_CARD));
    EXPECT_TRUE(frame->IsCommandEnabled(32853)) << "Holiday Card Report";
    EXPECT_TRUE(startup.Registry().FindTemplate(WindowKind::RepHol)->CanOpen());
    if (!lookup.openHolidayCard) {
        EXPECT_FALSE(frame->IsCommandEnabled(ID_HOLIDAY_CARD)) << "Holiday Card's lookup waits for the holiday card";
    }

    EXPECT_TRUE(HasEmployeeLookup()) << "the budget holder's \"...\"";
    EXPECT_TRUE(CCurrencyEditEx::HasDocumentChangedHandler());
    CReportHost* host = CReportHost::Install(nullptr);
    EXPECT_NE(host, nullptr) << "the reports' view of the application";
    CReportHost::Install(host);

    // The employee window's own commands that wait for other areas.
    const CEmployeeWindowHooks& window = EmployeeWindowHooks();
    OpenEmployee(1);
    ASSERT_NE(GetActiveEmpView(), nullptr);
    frame->UpdateCommands();
    const std::pair<bool, int> waiting[] = {
        {static_cast<bool>(window.openHolidayCard), ID_HOLIDAY_CARD_EMPLOYEE},
        {static_cast<bool>(window.openAttendanceRecord), ID_EMPLOYEE_ATTENDANCE_RECORD},
        {static_cast<bool>(window.openPersonnelDiary), ID_PERSONNEL_ACTION_DIARY},
    };
    for (const auto& [installed, command] : waiting) {
        if (!installed) {
            EXPECT_FALSE(frame->IsCommandEnabled(command)) << command;
        }
    }
    // isDelegatePlaceOpen and addDocOptions have the window's own answer until their area
    // installs a better one: any open delegate place window of the employee, and the
    // window's own "Drag/Drop Options" dialog.
    // Reached only from pages and windows not built yet.
    if (!window.readApplicant) {
        EXPECT_FALSE(startup.Registry().FindTemplate(u"CVXApplicantView")->CanOpen())
            << "converting an applicant needs its window";
    }
    if (!window.reloadTrainingBookings) {
        EXPECT_FALSE(GetEmpPageFactory(EEmpPage::Training)) << "the Training page reloads its bookings";
    }
    if (!window.closeOpenDocument) {
        EXPECT_FALSE(GetEmpPageFactory(EEmpPage::Documents)) << "the Documents page closes its document";
    }
    CloseAll(frame);
}

// The application's report host with its modal steps caught: print preview and the print
// dialog are counted (the print dialog is cancelled), and Print Setup's page setup dialog
// chooses the page it is given (none: cancelled).
class PrintCatchingHost : public ForwardingReportHost {
public:
    void RunPrintPreview(CBaseView&) override { ++previews; }
    bool RunPrintDialog(QPagedPaintDevice& printer, CPrintInfo&, QWidget*) override
    {
        printed << printer.pageLayout();
        return false;
    }
    bool RunPageSetupDialog(QPagedPaintDevice& printer, QWidget*) override
    {
        ++setups;
        if (!choice)
            return false;
        printer.setPageLayout(*choice);
        return true;
    }

    int previews = 0;
    int setups = 0;
    QList<QPageLayout> printed;
    std::optional<QPageLayout> choice;
};

// No command may be enabled and do nothing: each enabled command of the main frame runs
// once as ADMIN on a small database, and something a person sees happens (a window, a
// dialog, a message, a bar, an outside program), which is then closed.
TEST_P(StartupChecks, EveryEnabledCommandDoesSomething)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    int dialogs = 0;
    CModalDriver::SetUnexpected([&dialogs](CDialog& dialog) {
        ++dialogs;
        dialog.EndDialog(IDCANCEL);
    });
    // Print Setup's dialog is Qt's own: caught, and counted as a dialog shown.
    PrintCatchingHost printing;
    // The Screen Designer's tool bar buttons are dragged onto a window, never clicked.
    const QList<int> dragged = {ID_DESIGNER_EDIT, ID_DESIGNER_LABEL, ID_DESIGNER_COMBO, ID_DESIGNER_GROUP};
    int ran = 0;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || dragged.contains(spec.nID) || !frame->IsCommandEnabled(spec.nID))
            continue;
        SCOPED_TRACE(testing::Message() << "command " << spec.nID << " " << (spec.pszMenu ? spec.pszMenu : ""));
        ScriptedMessages messages;
        if (spec.nID == ID_APP_EXIT)
            messages.Answer(IDNO);
        const Observed before = Observe(frame);
        dialogs = 0;
        m_started.clear();
        EXPECT_TRUE(frame->ExecuteCommand(spec.nID));
        Flush();
        const Observed after = Observe(frame);
        dialogs += std::exchange(printing.setups, 0);
        EXPECT_TRUE(after != before || dialogs > 0 || !messages.Texts().isEmpty() || !m_started.isEmpty())
            << "enabled, and nothing happened";
        ++ran;
        // Put back what the command changed.
        if (after.whatsThis)
            QWhatsThis::leaveWhatsThisMode();
        if (after.toolBar != before.toolBar || after.statusBar != before.statusBar || after.designerBar != before.designerBar)
            frame->ExecuteCommand(spec.nID);
        CloseAll(frame);
        ASSERT_TRUE(frame->isVisible()) << "the program is still running";
    }
    EXPECT_GT(ran, 20);
}

// The window kinds that open from another window rather than a command, and from which.
const std::map<std::string, const char*>& OpenedByAnotherWindow()
{
    static const std::map<std::string, const char*> kinds = {
        {WindowKind::RepHol, "the employee window's holiday card button"},
        {WindowKind::CourseDiaryView, "the course window"},
        {WindowKind::PlaceView, "the course window's delegates"},
        {WindowKind::CourseActionDiaryView, "the course action diary report"},
        {WindowKind::DelegateActionDiaryView, "the delegate action diary report"},
        {WindowKind::VXApplicantActionsDiaryView, "the applicant action diary report"},
        {WindowKind::VXMailMergeQueueView, "the mail merge queue report"},
        {WindowKind::VXMailMergeOperationView, "the mail merge queue"},
    };
    return kinds;
}

// Every window kind opens from the command that names it, on the real start-up: a kind that
// no command names is one that another window opens, and says which.
TEST_P(StartupChecks, EveryWindowKindOpensFromItsCommand)
{
    const std::map<std::string, const char*>& openedByAnotherWindow = OpenedByAnotherWindow();
    std::set<std::string> named;
    for (const CCommandSpec& spec : MainFrameCommands())
        if (spec.pszView)
            named.insert(spec.pszView);
    for (const CWindowKind& kind : WindowKinds())
        EXPECT_TRUE(named.contains(kind.pszView) || openedByAnotherWindow.contains(kind.pszView))
            << kind.pszView << " opens from no command and from no other window";

    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    // Options and criteria asked first are taken as they are offered.
    CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.Click(IDOK); });
    // Commands whose window does not open from the menu alone, and why.
    const std::map<int, const char*> notFromTheMenuAlone = {
        {ID_OPEN_ABSENCE_CONFLICTS, "opens only when the criteria find conflicts"},
    };
    for (const CCommandSpec& spec : MainFrameCommands()) {
        // A command of the active window (the attendance record) runs from that window.
        if (spec.nID == 0 || !spec.pszView || (spec.nRules & CR_ACTIVE_VIEW) || notFromTheMenuAlone.contains(spec.nID))
            continue;
        SCOPED_TRACE(testing::Message() << "command " << spec.nID << " " << (spec.pszMenu ? spec.pszMenu : spec.pszTitle));
        EXPECT_TRUE(frame->IsCommandEnabled(spec.nID)) << "ADMIN may open every window";
        ScriptedMessages messages;
        EXPECT_TRUE(frame->ExecuteCommand(spec.nID));
        Flush();
        CDocTemplate* kind = frame->Registry().FindTemplate(QLatin1StringView(spec.pszView));
        ASSERT_NE(kind, nullptr) << spec.pszView;
        EXPECT_FALSE(kind->GetDocuments().isEmpty()) << spec.pszView << " did not open";
        CloseAll(frame);
    }
}

// The menu items and menus the README sends a newcomer to, "**Tables > Company > Departments**"
// and the like, are on the menu under those names and open for ADMIN on a new database.
TEST_P(StartupChecks, EveryMenuItemTheReadmeNamesIsOnTheMenu)
{
    QFile readme(QStringLiteral(KESTRO_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll()).replace(QStringLiteral("\n   "), QStringLiteral(" "));
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->UpdateCommands();
    const auto plain = [](QString title) { return title.remove(u'&').remove(QStringLiteral("...")).trimmed(); };
    const auto find = [&plain](const QList<QAction*>& actions, const QString& name) -> QAction* {
        for (QAction* action : actions)
            if (plain(action->text()) == name)
                return action;
        return nullptr;
    };
    QStringList topLevel;
    for (QAction* action : frame->menuBar()->actions())
        topLevel << plain(action->text());
    QStringList followed;
    static const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+ > [^*]+)\\*\\*"));
    for (auto match = bold.globalMatch(text); match.hasNext();) {
        const QStringList path = match.next().captured(1).simplified().split(QStringLiteral(" > "));
        // A path that goes on from the one before it ("Salary > Bands") is not a menu's.
        if (!topLevel.contains(path.first()))
            continue;
        QList<QAction*> actions = frame->menuBar()->actions();
        QAction* action = nullptr;
        for (const QString& step : path) {
            action = find(actions, step);
            if (!action)
                break;
            actions = action->menu() ? action->menu()->actions() : QList<QAction*>();
        }
        const std::string name = path.join(QStringLiteral(" > ")).toStdString();
        ASSERT_NE(action, nullptr) << name << " is not on the menu";
        EXPECT_TRUE(action->isEnabled()) << name;
        followed << path.join(QStringLiteral(" > "));
    }
    // The setups a new database needs before its first payroll export and its first letter.
    for (const QString& path : {QStringLiteral("Tables > Payroll Export"),
                                QStringLiteral("Tables > Document Maintenance > Personnel > Document Groups")})
        EXPECT_TRUE(followed.contains(path)) << path.toStdString() << " in\n" << followed.join(u'\n').toStdString();
}

// F1 in the window of every kind a command opens asks the help site for that window's own
// topic, whatever its frame: the help base plus the help id its list or form declares, or,
// for a window with no numbered form of its own, the topic of the command that opens it; never
// the default topic, nor the bare help base.
TEST_P(StartupChecks, F1InEveryWindowOpensItsOwnHelpTopic)
{
    WriteProgramSettings({{QStringLiteral("HelpSite"), QStringLiteral("https://help.example.org")}});
    const auto noSettings = qScopeGuard([] { WriteProgramSettings({}); });
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.Click(IDOK); });
    const QString topicPrefix = QStringLiteral("https://help.example.org/index.php?_a=knowledgebase&context=");
    std::set<std::string> pressed;
    std::map<unsigned, std::string> topics;
    // Windows that a command of another window opens (the attendance record), or that open only
    // when their criteria find something (the absence conflicts).
    std::set<std::string> notFromTheMenuAlone;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || !spec.pszView || pressed.contains(spec.pszView))
            continue;
        if ((spec.nRules & CR_ACTIVE_VIEW) || spec.nID == ID_OPEN_ABSENCE_CONFLICTS) {
            notFromTheMenuAlone.insert(spec.pszView);
            continue;
        }
        SCOPED_TRACE(testing::Message() << "command " << spec.nID << " " << (spec.pszMenu ? spec.pszMenu : spec.pszTitle));
        ScriptedMessages messages;
        frame->ExecuteCommand(spec.nID);
        Flush();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        CDocTemplate* kind = frame->Registry().FindTemplate(QLatin1StringView(spec.pszView));
        ASSERT_TRUE(kind && !kind->GetDocuments().isEmpty()) << spec.pszView << " did not open";
        pressed.insert(spec.pszView);
        m_started.clear();
        frame->UpdateCommands();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window->widget(), Qt::Key_F1);
        Flush();
        // The update wizards take the help request as handled and show nothing (updates_tests).
        if (dynamic_cast<CUpdateWizardCommandsView*>(window->widget())) {
            EXPECT_TRUE(m_started.isEmpty()) << spec.pszView;
            CloseAll(frame);
            continue;
        }
        ASSERT_EQ(m_started.size(), 1) << spec.pszView << ": F1 opened no help";
        ASSERT_TRUE(m_started[0].startsWith(topicPrefix)) << m_started[0].toStdString();
        const unsigned context = m_started[0].mid(topicPrefix.size()).toUInt();
        EXPECT_NE(context, kResourceHelpBase) << spec.pszView << ": the help base without a help id";
        EXPECT_NE(context, kDefaultHelpContext) << spec.pszView << ": the default topic";
        // A topic is one window's: another window's help id would show that window's page.
        const auto [topic, fresh] = topics.emplace(context, spec.pszView);
        EXPECT_TRUE(fresh) << spec.pszView << " shows the help topic of " << topic->second;
        auto* list = dynamic_cast<CBaseList*>(window->widget());
        auto* form = dynamic_cast<CBaseView*>(window->widget());
        auto* commands = dynamic_cast<CViewCommands*>(window->widget());
        if (list && list->m_nIDHelp != 0) {
            EXPECT_EQ(context, kResourceHelpBase + list->m_nIDHelp) << spec.pszView;
        } else if (form && form->m_nIDHelp != 0) {
            EXPECT_EQ(context, kResourceHelpBase + form->m_nIDHelp) << spec.pszView;
        } else if (!commands || commands->OnCommandHelp() == 0) {
            // No form or page of its own numbered: the topic of the command that opened it.
            EXPECT_EQ(context, kCommandHelpBase + unsigned(spec.nID)) << spec.pszView;
        }
        CloseAll(frame);
    }
    for (const CWindowKind& kind : WindowKinds())
        EXPECT_TRUE(pressed.contains(kind.pszView) || OpenedByAnotherWindow().contains(kind.pszView)
                    || notFromTheMenuAlone.contains(kind.pszView))
            << kind.pszView;
}

// Without a help site F1 says where help would come from, once: later presses, in a window
// or in a dialog, say nothing more and open nothing.
TEST_P(StartupChecks, F1WithoutAHelpSiteSaysOnceWhereHelpWouldComeFrom)
{
    WriteProgramSettings({});
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ScriptedMessages messages;
    m_started.clear();
    ASSERT_TRUE(frame->ExecuteCommand(32822)); // Tables > Company > Departments
    Flush();
    for (int press = 0; press < 2; ++press) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : frame, Qt::Key_F1);
        Flush();
        EXPECT_EQ(messages.Texts(), QStringList{COutsidePrograms::HelpSiteNotSetUpPrompt()}) << press;
    }
    CAboutDlg about(frame);
    QTest::keyClick(&about, Qt::Key_F1);
    EXPECT_EQ(messages.Texts().size(), 1) << "said once, in a dialog too";
    EXPECT_TRUE(m_started.isEmpty());
    CloseAll(frame);
}

// F1 in a chart's window as soon as it shows, after OK in its options dialog, opens the chart's
// own topic, whether or not the options' own help was asked first: the key goes where a
// person's key goes, to whatever has the keyboard then.
TEST_P(StartupChecks, F1InAChartStraightAfterItsOptionsOpensTheChartsTopic)
{
    WriteProgramSettings({{QStringLiteral("HelpSite"), QStringLiteral("https://help.example.org")}});
    const auto noSettings = qScopeGuard([] { WriteProgramSettings({}); });
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const QString topicPrefix = QStringLiteral("https://help.example.org/index.php?_a=knowledgebase&context=");
    int charts = 0;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || !spec.pszView || !spec.pszMenu
            || !QString::fromLatin1(spec.pszMenu).startsWith(QStringLiteral("&Charts|")))
            continue;
        ++charts;
        for (const bool optionsHelp : {false, true}) {
            SCOPED_TRACE(testing::Message() << spec.pszMenu << (optionsHelp ? ", F1 in its options first" : ""));
            m_started.clear();
            // The options in front, as a person sees them, then OK.
            CModalDriver::Push([optionsHelp](CDialog& dialog) {
                dialog.show();
                QApplication::processEvents();
                EXPECT_EQ(QApplication::activeWindow(), &dialog);
                if (optionsHelp)
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_F1);
                dialog.Click(IDOK);
            });
            frame->UpdateCommands();
            QAction* item = frame->GetAction(spec.nID);
            ASSERT_TRUE(item && item->isEnabled());
            item->trigger();
            QApplication::processEvents();
            Flush();
            QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
            auto* chart = window ? dynamic_cast<CChartView*>(window->widget()) : nullptr;
            ASSERT_NE(chart, nullptr) << "no chart opened";
            const QString topic = topicPrefix + QString::number(chart->OnCommandHelp());
            EXPECT_EQ(m_started, optionsHelp ? QStringList{topic} : QStringList{}) << "the options show their chart's topic";
            m_started.clear();
            QWidget* keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            ASSERT_NE(keyboard, nullptr) << "nothing has the keyboard";
            EXPECT_TRUE(keyboard == window || window->isAncestorOf(keyboard))
                << "the keyboard is on " << keyboard->metaObject()->className() << ", not in the chart";
            QTest::keyClick(keyboard, Qt::Key_F1);
            Flush();
            EXPECT_EQ(m_started, QStringList{topic});
            CloseAll(frame);
        }
    }
    EXPECT_GT(charts, 0);
}

// Every list window a command opens whose rows are edited in a code dialog, or in a code list's
// one-page sheet, refuses, on Add, a code holding a single quote or a bar, with the one message,
// and adds no row. A sheet whose code is chosen, not typed (a budget holder is a person's name),
// or whose names are typed freely (the diary's actions), is left out.
TEST_P(StartupChecks, EveryCodeDialogRefusesAQuoteOrABarInItsCode)
{
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    QStringList refusing;
    std::set<std::string> sheets;
    ForEachListWindow(frame, [&](const CCommandSpec& spec, CRecordListWindow& window) {
        CRecordListWindow* list = &window;
        const int rows = list->GetList()->GetItemCount();
        for (const QString& code : {QStringLiteral("Q'Q"), QStringLiteral("Q|Q")}) {
            ScriptedMessages messages;
            bool codeDialog = false;
            CModalDriver::Push([&](CDialog& dialog) {
                if (auto* codeDlg = dynamic_cast<CCodeDescDlg*>(&dialog)) {
                    codeDialog = true;
                    dialog.SetDlgItemText(codeDlg->CodeId(), code);
                    dialog.SetDlgItemText(codeDlg->DescId(), QStringLiteral("Quoted"));
                    dialog.Click(IDOK);
                    EXPECT_FALSE(dialog.HasEnded()) << code.toStdString();
                } else if (auto* sheet = dynamic_cast<CCodeMaintSheet*>(&dialog)) {
                    // The page's one edit is its code.
                    auto* page = dynamic_cast<CCodeMaintPage*>(sheet->GetPage(0));
                    auto* codeEdit = page ? page->findChild<QLineEdit*>() : nullptr;
                    // A list of names typed freely (the diary's actions) takes any text.
                    if (codeEdit && !codeEdit->isReadOnly() && !page->PageSpec().freeText) {
                        codeDialog = true;
                        sheets.insert(spec.pszView);
                        codeEdit->setText(code);
                        dialog.Click(IDOK);
                        EXPECT_FALSE(dialog.HasEnded()) << code.toStdString();
                    }
                }
                if (!dialog.HasEnded())
                    dialog.Click(IDCANCEL);
            });
            list->Click(IDC_ADD);
            Flush();
            if (CModalDriver::HasScript())
                CModalDriver::Pop();
            if (!codeDialog)
                break;
            EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Invalid character entered.")}) << code.toStdString();
            EXPECT_EQ(list->GetList()->GetItemCount(), rows) << code.toStdString();
            if (code.contains(u'|'))
                refusing << QString::fromLatin1(spec.pszView);
        }
    });
    // The code lists of departments, locations, qualifications, subjects and courses, and the
    // training and recruitment code tables.
    EXPECT_GE(refusing.size(), 5) << refusing.join(u", ").toStdString();
    EXPECT_FALSE(sheets.empty()) << "no code list's sheet was reached";
}

// Every code dialog a command's list opens keeps its code and its description to their
// columns: typed one character longer than its column's TEXT(n) (and never longer than 50),
// each is stored at that length.
TEST_P(StartupChecks, EveryCodeDialogTakesItsColumnsLength)
{
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    QStringList reached;
    ForEachListWindow(frame, [&](const CCommandSpec& spec, CRecordListWindow& list) {
        ScriptedMessages messages;
        QString table;
        QStringList conditions; // "[column] = ?", one for each field, its value in `values`
        QVariantList values;
        CModalDriver::Push([&](CDialog& dialog) {
            auto* codeDlg = dynamic_cast<CCodeDescDlg*>(&dialog);
            if (!codeDlg || !codeDlg->m_pSet) {
                dialog.Click(IDCANCEL);
                return;
            }
            CBaseSet& set = *codeDlg->m_pSet;
            const SchemaTableDefinition* declared =
                KestroSchemaDefinition().Table(CSchemaDefinition::PlainName(set.GetTableName()));
            ASSERT_NE(declared, nullptr) << set.GetTableName().toStdString();
            table = set.GetTableName();
            const struct {
                int id;
                const QString* member;
                QChar fill;
            } fields[] = {{codeDlg->CodeId(), codeDlg->CodeMember(), QLatin1Char('K')},
                          {codeDlg->DescId(), codeDlg->DescMember(), QLatin1Char('D')}};
            for (const auto& f : fields) {
                const QString column = set.GetBoundColumn(f.member);
                const SchemaColumnDefinition* definition = declared->Column(CSchemaDefinition::PlainName(column));
                ASSERT_NE(definition, nullptr) << column.toStdString();
                ASSERT_GT(definition->TextLength(), 0) << column.toStdString();
                const int length = std::min(definition->TextLength(), 50);
                QWidget* edit = dialog.GetDlgItem(f.id);
                ASSERT_NE(edit, nullptr) << f.id;
                QTest::keyClicks(edit, QString(length + 1, f.fill));
                conditions << column + QStringLiteral(" = ?");
                values << QString(length, f.fill);
            }
            dialog.Click(IDOK);
            EXPECT_TRUE(dialog.HasEnded()) << messages.Texts().join(QStringLiteral("; ")).toStdString();
            if (!dialog.HasEnded())
                dialog.Click(IDCANCEL);
        });
        list.Click(IDC_ADD);
        Flush();
        if (CModalDriver::HasScript())
            CModalDriver::Pop();
        if (!table.isEmpty()) {
            reached << QString::fromLatin1(spec.pszView);
            const QString sql =
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, conditions.join(QStringLiteral(" AND ")));
            EXPECT_EQ(Db().ScalarQuery(sql, values).toInt(), 1) << sql.toStdString();
        }
    });
    EXPECT_FALSE(reached.isEmpty()) << "no code dialog was reached";
}

// Every report window opened from the menus answers the frame's Print Preview and Print: the
// menu items and toolbar buttons are enabled while it is active, and they and Ctrl+P reach it.
TEST_P(StartupChecks, FilePrintAndPrintPreviewReachTheActiveReportWindow)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    PrintCatchingHost host;
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QAction* preview = frame->GetAction(ID_FILE_PRINT_PREVIEW);
    QAction* print = frame->GetAction(ID_FILE_PRINT);
    ASSERT_TRUE(preview && print);
    EXPECT_TRUE(frame->GetStandardToolBar()->actions().contains(preview));
    EXPECT_TRUE(frame->GetStandardToolBar()->actions().contains(print));
    // With no window open there is nothing to print.
    frame->UpdateCommands();
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_FALSE(print->isEnabled());

    // Windows whose own rules keep the frame's printing off: they print through their own
    // buttons, or (the update wizards) not on their first page, or (the organisation chart
    // exports) print nothing at all.
    const auto printsOnlyItsOwnWay = [](CBaseView* view) {
        return dynamic_cast<CHolYearClose*>(view) || dynamic_cast<CPayChangeBase*>(view)
            || dynamic_cast<CUpdateWizardCommandsView*>(view) || dynamic_cast<CRepOrgPlus*>(view)
            || dynamic_cast<CRepPostOrg*>(view);
    };
    CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.Click(IDOK); });
    int reports = 0;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || !spec.pszView || (spec.nRules & CR_ACTIVE_VIEW) || spec.nID == ID_OPEN_ABSENCE_CONFLICTS)
            continue;
        SCOPED_TRACE(testing::Message() << "command " << spec.nID << " " << (spec.pszMenu ? spec.pszMenu : spec.pszTitle));
        ScriptedMessages messages;
        frame->ExecuteCommand(spec.nID);
        Flush();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        auto* report = window ? dynamic_cast<CBaseView*>(window->widget()) : nullptr;
        if (!report) {
            CloseAll(frame);
            continue;
        }
        ++reports;
        frame->UpdateCommands();
        if (printsOnlyItsOwnWay(report)) {
            EXPECT_FALSE(preview->isEnabled());
            EXPECT_FALSE(print->isEnabled());
            CloseAll(frame);
            continue;
        }
        EXPECT_TRUE(preview->isEnabled());
        EXPECT_TRUE(print->isEnabled());
        const int previews = host.previews;
        const qsizetype printed = host.printed.size();
        preview->trigger();
        Flush();
        print->trigger();
        Flush();
        QTest::keyClick(report, Qt::Key_P, Qt::ControlModifier);
        Flush();
        // A form whose criteria are refused says why instead (its data exchange).
        if (messages.Texts().isEmpty()) {
            EXPECT_EQ(host.previews, previews + 1);
            EXPECT_EQ(host.printed.size(), printed + 2) << "Print, then Ctrl+P";
        }
        CloseAll(frame);
    }
    EXPECT_GT(reports, 60);
}

// File / Print Setup chooses the page of the prints that follow; Cancel keeps the last choice.
TEST_P(StartupChecks, PrintSetupChoosesThePageLaterPrintsUse)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    PrintCatchingHost host;
    QAction* setup = frame->GetAction(ID_FILE_PRINT_SETUP);
    ASSERT_NE(setup, nullptr);
    frame->UpdateCommands();
    ASSERT_TRUE(setup->isEnabled()) << "with no window open too";

    const QPageLayout a5Landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(20, 15, 20, 15),
                                  QPageLayout::Millimeter);
    const auto printInternalPhoneList = [&] {
        frame->ExecuteCommand(32794);
        Flush();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        auto* report = window ? dynamic_cast<CBaseView*>(window->widget()) : nullptr;
        EXPECT_NE(report, nullptr);
        frame->UpdateCommands();
        frame->GetAction(ID_FILE_PRINT)->trigger();
        Flush();
        CloseAll(frame);
        return host.printed.isEmpty() ? QPageLayout() : host.printed.takeLast();
    };
    const QPageLayout before = printInternalPhoneList();
    ASSERT_TRUE(before.isValid());
    EXPECT_EQ(before.orientation(), QPageLayout::Portrait);

    host.choice = a5Landscape;
    setup->trigger();
    Flush();
    EXPECT_EQ(host.setups, 1);
    QPageLayout after = printInternalPhoneList();
    EXPECT_EQ(after.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(after.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(after.margins(QPageLayout::Millimeter), QMarginsF(20, 15, 20, 15));

    // Cancel changes nothing.
    host.choice.reset();
    setup->trigger();
    Flush();
    EXPECT_EQ(host.setups, 2);
    after = printInternalPhoneList();
    EXPECT_EQ(after.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(after.orientation(), QPageLayout::Landscape);
}

TEST_P(StartupChecks, ExitOffersAChangedEmployeeASaveAndATypedAmountIsAChange)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    OpenEmployee(1);
    CEmpView* view = GetActiveEmpView();
    ASSERT_NE(view, nullptr);
    auto* work2 = ShowPage<CWork2Page>(view);
    ASSERT_NE(work2, nullptr);
    auto* cost = work2->Item<CCurrencyEdit>(CWork2Page::IDC_RECRUITMENT_COST);
    ASSERT_NE(cost, nullptr);
    cost->setFocus();
    cost->setCursorPosition(0);
    QTest::keyClicks(cost, QStringLiteral("25"));
    const double typed = cost->GetValue();
    ASSERT_GT(typed, 0.0);
    EXPECT_TRUE(view->GetDocument()->IsModified()) << "an amount typed is a change of the employee";

    // Yes to the exit question, then Cancel to the employee's own: the program stays.
    ScriptedMessages messages;
    messages.Answer(IDYES);
    messages.Answer(IDCANCEL);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(messages.Texts(), (QStringList{QStringLiteral("Do you wish to exit Kestro Personnel?"), kSaveChangesQuestion}));
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    // Yes and Yes: the employee is saved, then the program ends.
    messages.Answer(IDYES);
    messages.Answer(IDYES);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT [recruit cost] FROM [Employee] WHERE [empid] = 1")).toDouble(), typed);
}

// Every field the Address page declares is a change of the employee when a user edits it in
// the employee window: the marking comes from the field's declaration, so a field added to
// the page is marked as well.
TEST_P(StartupChecks, EachAddressFieldEditedMarksTheEmployeeChanged)
{
    AddJoSmith();
    Exec(QStringLiteral("INSERT INTO [v-hometype] ([keyfield]) VALUES ('OWNER')"));
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    OpenEmployee(1);
    CEmpView* view = GetActiveEmpView();
    ASSERT_NE(view, nullptr);
    auto* address = ShowPage<CAddressPage>(view);
    ASSERT_NE(address, nullptr);
    CEmpDoc* doc = view->GetDocument();
    EXPECT_FALSE(doc->IsModified()) << "showing the page is no change";

    std::vector<const EmployeeField*> fields = EmployeePageFields(EEmpPage::Address);
    ASSERT_FALSE(fields.empty());
    // The boxes first: ticked, they open the licence number and the registration to typing.
    std::stable_partition(fields.begin(), fields.end(), [](const EmployeeField* f) { return f->input == FieldInput::Check; });
    for (const EmployeeField* f : fields) {
        QWidget* control = address->GetDlgItem(f->id);
        ASSERT_NE(control, nullptr) << f->column.toStdString();
        doc->SetModifiedFlag(false);
        control->setFocus();
        if (f->input == FieldInput::Check) {
            QTest::keyClick(control, Qt::Key_Space);
        } else if (f->input == FieldInput::Code) {
            QTest::keyClick(control, Qt::Key_Down);
        } else {
            auto* edit = qobject_cast<QLineEdit*>(control);
            ASSERT_NE(edit, nullptr) << f->column.toStdString();
            ASSERT_FALSE(edit->isReadOnly()) << f->column.toStdString();
            QTest::keyClicks(edit, QStringLiteral("a"));
        }
        EXPECT_TRUE(doc->IsModified()) << f->column.toStdString() << " edited is no change of the employee";
    }
    CloseAll(frame);
}

// Next and Previous on the toolbar follow the employee the window moved to, at once, not
// only after a menu was opened.
TEST_P(StartupChecks, TheToolbarsNextAndPreviousFollowTheEmployeeShown)
{
    AddJoSmith();
    Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left]) VALUES (2, 'Young', 'Al', FALSE)"));
    Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (2)"));
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->show();
    OpenEmployee(1);
    Flush();
    QAction* next = frame->GetAction(ID_NEXT_EMPLOYEE);
    QAction* previous = frame->GetAction(ID_PREVIOUS_EMPLOYEE);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(previous->isEnabled()) << "the first employee";

    QWidget* nextButton = frame->GetStandardToolBar()->widgetForAction(next);
    ASSERT_NE(nextButton, nullptr);
    QTest::mouseClick(nextButton, Qt::LeftButton);
    Flush();
    CEmpView* view = GetActiveEmpView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->m_nEmpID, 2) << "moved to the last employee";
    EXPECT_FALSE(next->isEnabled()) << "nothing after the last employee";
    EXPECT_TRUE(previous->isEnabled());

    QTest::mouseClick(frame->GetStandardToolBar()->widgetForAction(previous), Qt::LeftButton);
    Flush();
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(previous->isEnabled());
}

TEST_P(StartupChecks, ABudgetHolderIsChosenFromTheEmployees)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->ExecuteCommand(32951)); // Tables > Training > Budgeting > Budget Holder
    auto* list = dynamic_cast<CBaseList*>(frame->MdiArea()->currentSubWindow()->widget());
    ASSERT_NE(list, nullptr);
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& sheet) {
        CPropertyPage* page = static_cast<CMaintSheet&>(sheet).GetPage(0);
        page->Click(IDC_CODE_LOOKUP);
        EXPECT_EQ(page->GetDlgItemText(IDC_CODE_EDIT), QStringLiteral("Jo Smith"));
        sheet.Click(IDOK);
    });
    CModalDriver::Push([](CDialog& dialog) {
        auto& lookup = static_cast<CEmpSelectSheet&>(dialog);
        EXPECT_EQ(lookup.windowTitle(), QStringLiteral("Employee Lookup"));
        lookup.ChooseEmployee(1, CEmpSelectSheet::LookupSource::Search);
    });
    list->Click(IDC_ADD);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(
        Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [ValidBudgetHolder] WHERE [BudgetHolder] = 'Jo Smith'")).toInt(),
        1);
    CloseAll(frame);
}

TEST_P(StartupChecks, TheCompanyNamedAtSetUpHeadsTheReports)
{
    Exec(QStringLiteral("UPDATE [Users] SET [Password] = NULL"));
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        // The set-up names the database it sets up, so that a moved one is not taken for it.
        const QString database = CDatabase::DisplayName(CAppDatabase::GetDataSourceName());
        EXPECT_FALSE(database.isEmpty());
        EXPECT_TRUE(
            d.GetDlgItemText(CAdminPasswordDlg::IDC_SETUP_DATABASE).startsWith(QStringLiteral("Database: ") + database + u'\n'))
            << d.GetDlgItemText(CAdminPasswordDlg::IDC_SETUP_DATABASE).toStdString();
        d.SetDlgItemText(IDC_NEW_PASSWORD, QStringLiteral("FIRST"));
        d.SetDlgItemText(IDC_CONFIRM_PASSWORD, QStringLiteral("FIRST"));
        d.SetDlgItemText(CAdminPasswordDlg::IDC_SETUP_COMPANY_NAME, QStringLiteral("  O'Brien & Sons Ltd "));
        d.Click(IDOK);
        // The sign-on window waits behind the set-up; the user signs on once it is done.
        SignOnWhenAsked("ADMIN", "FIRST");
    });
    COrvaneStartup startup(app, instance);
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    Flush();
    EXPECT_EQ(CCompanyDetails::GetCompanyName(), QStringLiteral("O'Brien & Sons Ltd"));
    EXPECT_EQ(CReportHost::Get().CompanyName(), QStringLiteral("O'Brien & Sons Ltd")) << "the first title line of every report";
    ASSERT_TRUE(CCompanyDetails::LoadCompanyName());
    EXPECT_EQ(CCompanyDetails::GetCompanyName(), QStringLiteral("O'Brien & Sons Ltd")) << "stored for the installation";
    CloseAll(startup.MainFrame());
}

// A company name holding line breaks, line and paragraph separators, a form feed and a NUL.
// PostgreSQL stores no NUL in a text at all; the others keep it, and the head drops it.
static QString HostileCompanyName(TestBackend backend)
{
    const QString nul = backend == TestBackend::Postgres ? QString() : QString(QChar(0));
    return QStringLiteral("Evil Ltd\n#L#Forged|1|\u2028#T#Forged\r\n#E#Forged\u2029\u0085\f#S#Forged") + nul
        + QStringLiteral("x");
}

// The one title line that name makes.
static const QString kHostileCompanyHead = QStringLiteral("#T#Evil Ltd #L#Forged|1| #T#Forged #E#Forged   #S#Forgedx");

// A report starts with the head and no other line holds any part of the name.
static void ExpectTheNameOnlyInTheHead(const QString& report)
{
    const QStringList lines = report.split(u'\n');
    EXPECT_EQ(lines.value(0), kHostileCompanyHead) << report.left(400).toStdString();
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("Forged"))) {
            EXPECT_EQ(line, kHostileCompanyHead);
        }
        EXPECT_FALSE(line.contains(QChar(0x2028)) || line.contains(QChar(0)) || line.contains(u'\r'));
    }
}

// The report as Print writes it, drawn on a device that keeps it.
static void DrawAsPrinted(CBaseView& view)
{
    CRecordingDC dc;
    CPrintInfo info;
    info.m_rectDraw.right = 10000;
    info.m_rectDraw.bottom = -10000;
    view.RunPrintLoop(dc, info, [&dc] { dc.NewPage(); });
}

// A company name holding line breaks, line and paragraph separators and a NUL writes no line
// of its own into any report: every report window the menus open, its report written as a
// print does, has the whole name on its first title line and nowhere else.
TEST_P(StartupChecks, ACompanyNameForgesNoReportLine)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(CCompanyDetails::SetCompanyName(HostileCompanyName(GetParam())));
    // Options and criteria asked first are taken as they are offered.
    CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.Click(IDOK); });
    QStringList checked;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || !spec.pszView || (spec.nRules & CR_ACTIVE_VIEW) || !frame->IsCommandEnabled(spec.nID))
            continue;
        const QString name = QString::fromLatin1(spec.pszMenu ? spec.pszMenu : spec.pszTitle);
        SCOPED_TRACE(name.toStdString());
        ScriptedMessages messages;
        frame->ExecuteCommand(spec.nID);
        Flush();
        if (QMdiSubWindow* window = frame->MdiArea()->activeSubWindow()) {
            for (QWidget* child : window->findChildren<QWidget*>()) {
                // A report view is known by its class (it declares no meta-object of its own).
                auto* view = dynamic_cast<CBaseView*>(child);
                if (!view)
                    continue;
                if (!view->UpdateData(true))
                    continue;
                view->m_bRegenerate = true;
                DrawAsPrinted(*view);
                // A window that writes no report (an export's own form) has no head to check.
                if (!view->HasReport() || view->GetReportText().isEmpty())
                    continue;
                checked << name;
                ExpectTheNameOnlyInTheHead(view->GetReportText());
            }
        }
        CloseAll(frame);
    }
    RecordProperty("ReportsChecked", static_cast<int>(checked.size()));
    EXPECT_FALSE(checked.isEmpty());
    std::printf("reports checked: %s\n", qPrintable(checked.join(QStringLiteral(", "))));
}

// Updates > Holidays > Close Holiday Year, as a person goes, on a profile whose year has no
// later year: before anything is written the user is told that no new year is defined, with no
// transaction open, and going on closes the year with the report's usual line.
TEST_P(StartupChecks, ClosingAYearWithNoNextYearThroughTheMenuSaysSoFirst)
{
    AddJoSmith();
    Exec(QStringLiteral("INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CALENDAR')"));
    Exec(QStringLiteral("INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) "
                        "VALUES ('CALENDAR', '2026', '2026-01-01', '2026-12-31')"));
    Exec(QStringLiteral("INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                        "VALUES (1, '2026', 23, 0, 'CALENDAR', TRUE)"));
    Exec(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                        "VALUES (1, 'CALENDAR', '2026', '2026-03-02', '2026-03-04', 3)"));
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->UpdateCommands();
    struct DrawingHost : ForwardingReportHost {
        void RunPrintPreview(CBaseView& view) override
        {
            view.m_bRegenerate = true;
            DrawAsPrinted(view);
        }
    } host;
    QList<QAction*> actions = frame->menuBar()->actions();
    QAction* item = nullptr;
    for (const char* step : {"&Updates", "&Holidays", "&Close Holiday Year"}) {
        item = nullptr;
        for (QAction* action : actions)
            if (action->text() == QLatin1StringView(step))
                item = action;
        ASSERT_NE(item, nullptr) << step;
        actions = item->menu() ? item->menu()->actions() : QList<QAction*>();
    }
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    Flush();
    QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
    auto* close = window ? dynamic_cast<CHolYearClose*>(window->widget()) : nullptr;
    ASSERT_NE(close, nullptr);
    auto* profile = close->Item<QComboBox>(CHolYearClose::IDC_PROFILE);
    profile->setCurrentIndex(profile->findText(QStringLiteral("CALENDAR")));
    auto* year = close->Item<QComboBox>(CHolYearClose::IDC_YEAR);
    year->setCurrentIndex(year->findText(QStringLiteral("2026")));
    close->Click(CHolYearClose::IDC_MAXIMUM_OF);
    close->SetDlgItemText(CHolYearClose::IDC_MAXIMUM, QStringLiteral("5"));
    ScriptedMessages messages;
    messages.Answer(IDYES);
    messages.Answer(IDYES);
    MessagesInTransaction noneOpen(*CAppDatabase::Get(false));
    close->Click(CHolYearClose::IDC_CLOSE_YEAR);
    EXPECT_EQ(messages.Texts(),
              (QStringList{kNoNextYearMessage + QStringLiteral("\n\n") + kCloseWithoutNextYearQuestion, kHolYearCloseQuestion}));
    EXPECT_EQ(noneOpen.Texts(), QStringList()) << "asked with a transaction open";
    EXPECT_EQ(Stored(QStringLiteral("SELECT [YearNo], [PrevYear], [Open] FROM [e-holyear] WHERE [empid] = 1")),
              QStringList{QStringLiteral("2026|0|0")});
    ASSERT_TRUE(close->HasReport());
    EXPECT_TRUE(close->GetReportText().contains(QStringLiteral("#L#~1|Smith,Jo|~23.00|~3.00|~5.00|~15.00|No|")))
        << close->GetReportText().toStdString();
    CloseAll(frame);
}

// The reports a window writes only after a step of its own take the same head: the conflicts
// list the start-up opens, the employee search's results once searched, the Report Only runs
// of the global pay change and the holiday year close, and an update wizard's Preview.
TEST_P(StartupChecks, ACompanyNameForgesNoLineInTheReportsBehindAStep)
{
    AddJoSmith();
    // An open-ended absence running into a booked holiday: the start-up lists the conflict.
    const QDate today = QDate::currentDate();
    const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    Exec(QStringLiteral("INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [absreason], [OpenEnded]) "
                        "VALUES (1, '%1', '%1', 1, 'SICK', TRUE)")
             .arg(day(today.addDays(-9))));
    StoreOwnersOf(Db(), QStringLiteral("e-hols"),
                  ColumnValues{{QStringLiteral("empid"), 1},
                               {QStringLiteral("profile"), QStringLiteral("CAL")},
                               {QStringLiteral("yearno"), QStringLiteral("Y")}});
    Exec(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                        "VALUES (1, 'CAL', 'Y', '%1', '%1', 1)")
             .arg(day(today.addDays(3))));
    ASSERT_TRUE(GetSystemParameters().Load());
    Exec(QStringLiteral("UPDATE [SystemParameters] SET [AbsenceHolidayWarning] = 5, [AbsencesUpdated] = '%1'")
             .arg(day(today.addDays(-1))));
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    Flush();
    ASSERT_TRUE(WaitForOpenEndedAbsenceUpdate(30000));
    Flush();
    CMainFrame* frame = startup.MainFrame();
    ASSERT_TRUE(CCompanyDetails::SetCompanyName(HostileCompanyName(GetParam())));
    // Print Preview and the runs' own previews draw the report as it prints.
    struct DrawingHost : ForwardingReportHost {
        void RunPrintPreview(CBaseView& view) override
        {
            view.m_bRegenerate = true;
            DrawAsPrinted(view);
        }
    } host;
    CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.Click(IDOK); });
    QStringList checked;
    ScriptedMessages messages;
    const auto check = [&checked, &messages](CBaseView& view, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(view.HasReport()) << messages.Texts().join(u'|').toStdString();
        checked << QString::fromLatin1(what);
        ExpectTheNameOnlyInTheHead(view.GetReportText());
    };

    COpenEndedAbsenceListView* conflicts = nullptr;
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
        if (auto* v = qobject_cast<COpenEndedAbsenceListView*>(w->widget()))
            conflicts = v;
    ASSERT_NE(conflicts, nullptr) << "the conflicts window opens by itself";
    conflicts->m_bRegenerate = true;
    DrawAsPrinted(*conflicts);
    check(*conflicts, "Open Ended Absence Conflicts");
    CloseAll(frame);

    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || !spec.pszView || (spec.nRules & CR_ACTIVE_VIEW) || !frame->IsCommandEnabled(spec.nID))
            continue;
        SCOPED_TRACE(spec.pszMenu ? spec.pszMenu : spec.pszTitle);
        frame->ExecuteCommand(spec.nID);
        Flush();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        QWidget* widget = window ? window->widget() : nullptr;
        if (auto* lookup = dynamic_cast<CEmpSelectView*>(widget)) {
            CSearchEmployee& search = lookup->GetSheet()->m_searchPage;
            lookup->GetSheet()->SetActivePage(1);
            search.Criteria()->SetActivePage(0);
            search.Criteria()->m_mainPage.SetDlgItemText(CSearchEmployeeMainPage::IDC_SURNAME, QStringLiteral("Smith"));
            search.Click(CSearchEmployee::IDC_SEARCH);
            Flush();
            EXPECT_EQ(search.List()->GetItemCount(), 1);
            lookup->m_bRegenerate = true;
            DrawAsPrinted(*lookup);
            check(*lookup, "Employee Search Results");
        } else if (auto* pay = dynamic_cast<CPayChange*>(widget)) {
            pay->Click(CPayChange::IDC_PERCENTAGE_RADIO);
            pay->SetDlgItemText(CPayChange::IDC_PERCENTAGE, QStringLiteral("2.5"));
            pay->SetDlgItemText(CPayChange::IDC_EFFECTIVE_DATE, QStringLiteral("01/03/2008"));
            pay->Click(CPayChange::IDC_REPORT_ONLY);
            check(*pay, "Global Pay Change Report");
        } else if (auto* close = dynamic_cast<CHolYearClose*>(widget)) {
            // The first profile offered closes the years ending within the dates given.
            close->SetDlgItemText(CHolYearClose::IDC_START, QStringLiteral("01/03/2023"));
            close->SetDlgItemText(CHolYearClose::IDC_END, QStringLiteral("31/03/2024"));
            close->Click(CHolYearClose::IDC_REPORT_ONLY);
            check(*close, "Close Holiday Year Report");
        } else if (auto* wizard = dynamic_cast<CUpdateWizardHolidayView*>(widget)) {
            wizard->GetSheet()->m_employeeIds = {1};
            ASSERT_TRUE(wizard->GetSheet()->SetActivePage(3));
            CUpdateWizardHolidayPage& page = wizard->Page();
            page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_START, QStringLiteral("02/06/2025"));
            page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_END, QStringLiteral("06/06/2025"));
            page.SetDlgItemText(CUpdateWizardHolidayPage::IDC_DAYS, QStringLiteral("5.00"));
            page.Click(CUpdateWizardHolidayPage::IDC_PREVIEW);
            Flush(); // the run posts its preview
            check(*wizard, "Global Holiday Allocation Audit Report");
        }
        CloseAll(frame);
    }
    checked.sort();
    checked.removeDuplicates();
    EXPECT_EQ(checked,
              (QStringList{QStringLiteral("Close Holiday Year Report"), QStringLiteral("Employee Search Results"),
                           QStringLiteral("Global Holiday Allocation Audit Report"), QStringLiteral("Global Pay Change Report"),
                           QStringLiteral("Open Ended Absence Conflicts")}));
}

// The employee window's Employee Details command opens the report on that employee; the
// menu's opens it for every employee.
TEST_P(StartupChecks, TheEmployeeWindowOpensTheEmployeeDetailsOfItsEmployee)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    const auto openReport = [frame]() -> CRepEmployee* {
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (auto* report = window->findChild<CRepEmployee*>())
                return report;
        return nullptr;
    };
    OpenEmployee(1);
    Flush();
    CEmpView* view = GetActiveEmpView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->OnCmdMsg(ID_EMPLOYEE_DETAILS_REPORT));
    Flush();
    CRepEmployee* report = openReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->CurrentEmployee(), 1);
    EXPECT_EQ(report->GetDlgItemText(CRepEmployee::IDC_EMPLOYEE_NAME), QStringLiteral("1 - Smith, Jo"));
    EXPECT_TRUE(report->IsChecked(CRepEmployee::IDC_CURRENT_EMPLOYEE));
    CloseAll(frame);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EMPLOYEE_DETAILS_REPORT));
    Flush();
    report = openReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->CurrentEmployee(), 0);
    EXPECT_TRUE(report->IsChecked(CRepEmployee::IDC_BY));
    CloseAll(frame);
}

// The employee window's Employee Attendance command opens the report on that employee; the
// menu's opens it for every employee.
TEST_P(StartupChecks, TheEmployeeWindowOpensTheAttendanceReportOfItsEmployee)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    const auto openReport = [frame]() -> CRepAttendance* {
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (auto* report = window->findChild<CRepAttendance*>())
                return report;
        return nullptr;
    };
    OpenEmployee(1);
    Flush();
    CEmpView* view = GetActiveEmpView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->OnCmdMsg(ID_EMPLOYEE_ATTENDANCE_REPORT));
    Flush();
    CRepAttendance* report = openReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->CurrentEmployee(), 1);
    EXPECT_EQ(report->GetDlgItemText(CRepAttendance::IDC_ATT_NAME), QStringLiteral("1 - Smith, Jo"));
    EXPECT_TRUE(report->IsChecked(CRepAttendance::IDC_ATT_CURRENT));
    CloseAll(frame);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EMPLOYEE_ATTENDANCE_REPORT));
    Flush();
    report = openReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->CurrentEmployee(), 0);
    EXPECT_TRUE(report->IsChecked(CRepAttendance::IDC_ATT_BY));
    CloseAll(frame);
}

// The diary posted at the end of start-up opens only for a user with open actions; any
// later request opens it.
TEST_P(StartupChecks, FirstDiaryOfARunOpensOnlyWithOpenActions)
{
    const auto diaries = [](CMainFrame* frame) {
        int count = 0;
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            count += qobject_cast<CDiaryActionPersonnelView*>(window->widget()) ? 1 : 0;
        return count;
    };
    {
        PersonnelDiaryOpenedBefore() = false;
        COrvaneStartup startup(app, instance);
        SignOnWhenAsked("ADMIN", "ADMINPW");
        ASSERT_TRUE(startup.InitInstance(Arguments()));
        Flush();
        CMainFrame* frame = startup.MainFrame();
        EXPECT_EQ(diaries(frame), 0);
        EXPECT_TRUE(frame->ExecuteCommand(ID_PERSONNEL_ACTION_DIARY));
        EXPECT_EQ(diaries(frame), 1);
        CloseAll(frame);
    }
    Exec(QStringLiteral("INSERT INTO [Action_Diary_Personnel] ([ActionID], [UserID], [ActionDate], [EmpID], [NoteID], [Status]) "
                        "VALUES (1, 'ADMIN', '2005-03-07', 0, 0, FALSE)"));
    {
        PersonnelDiaryOpenedBefore() = false;
        COrvaneStartup startup(app, instance + QStringLiteral("-2"));
        SignOnWhenAsked("ADMIN", "ADMINPW");
        ASSERT_TRUE(startup.InitInstance(Arguments()));
        Flush();
        EXPECT_EQ(diaries(startup.MainFrame()), 1);
        CloseAll(startup.MainFrame());
    }
}

// The first windows answer from what is stored, whatever else the tables hold: New Employee
// while no employee is stored (a leaver counts as one), else the employee lookup; and the
// diary only for a user with an action still open, not for done ones or other users' ones.
TEST_P(StartupChecks, TheFirstWindowsFollowTheStoredEmployeesAndTheUsersOpenActions)
{
    const auto action = [](int id, const char* user, bool done) {
        return QStringLiteral("INSERT INTO [Action_Diary_Personnel] ([ActionID], [UserID], [ActionDate], [EmpID], [NoteID], "
                              "[Status]) VALUES (%1, '%2', '2005-03-07', 0, 0, %3)")
            .arg(id)
            .arg(QLatin1StringView(user))
            .arg(done ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    };
    // Each start adds its rows to what the ones before stored.
    const struct {
        const char* what;
        QStringList add;
        bool lookup;
        bool diary;
    } starts[] = {
        {"an empty database", {}, false, false},
        {"only a leaver, and an action of ADMIN's done",
         {QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Left]) VALUES (7, 'Gone', TRUE)"),
          action(1, "ADMIN", true)},
         true,
         false},
        {"employees, and another user's open action",
         {QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Left]) VALUES (3, 'Smith', FALSE)"),
          QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Left]) VALUES (9, 'Jones', FALSE)"),
          action(2, "MG", false)},
         true,
         false},
        {"an open action of ADMIN's among done ones", {action(3, "ADMIN", false), action(4, "ADMIN", true)}, true, true},
    };
    int run = 0;
    for (const auto& start : starts) {
        SCOPED_TRACE(start.what);
        for (const QString& sql : start.add)
            Exec(sql);
        PersonnelDiaryOpenedBefore() = false;
        COrvaneStartup startup(app, instance + QString::number(++run));
        SignOnWhenAsked("ADMIN", "ADMINPW");
        ASSERT_TRUE(startup.InitInstance(Arguments()));
        Flush();
        WaitForOpenEndedAbsenceUpdate(30000);
        int lookups = 0, employeeWindows = 0, diaries = 0;
        for (QMdiSubWindow* window : startup.MainFrame()->MdiArea()->subWindowList()) {
            lookups += dynamic_cast<CEmpSelectView*>(window->widget()) ? 1 : 0;
            employeeWindows += dynamic_cast<CEmpView*>(window->widget()) ? 1 : 0;
            diaries += qobject_cast<CDiaryActionPersonnelView*>(window->widget()) ? 1 : 0;
        }
        EXPECT_EQ(lookups, start.lookup ? 1 : 0);
        EXPECT_EQ(employeeWindows, start.lookup ? 0 : 1) << "New Employee";
        EXPECT_EQ(diaries, start.diary ? 1 : 0);
        CloseAll(startup.MainFrame());
    }
}

// The employee lookup the start-up opens (built while the password was checked) opens the
// employee a person finds in it: the single hit of a search, and Select on a listed row.
TEST_P(StartupChecks, TheLookupOpenedAtStartOpensTheEmployeeFound)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CSearchEmployee* found = StartAtTheLookup(startup, QStringLiteral("Smith"));
    ASSERT_NE(found, nullptr) << "the first window";
    CSearchEmployee& search = *found;
    CMainFrame* frame = startup.MainFrame();
    QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
    const auto openedEmployee = [frame]() -> long {
        QMdiSubWindow* active = frame->MdiArea()->activeSubWindow();
        auto* view = active ? dynamic_cast<CEmpView*>(active->widget()) : nullptr;
        return view && view->GetDocument() ? view->GetDocument()->m_nEmpID : -1;
    };
    ScriptedMessages messages;
    search.Click(CSearchEmployee::IDC_SEARCH);
    Flush();
    EXPECT_EQ(openedEmployee(), 1) << "the single hit";
    for (QMdiSubWindow* open : frame->MdiArea()->subWindowList())
        if (dynamic_cast<CEmpView*>(open->widget()))
            qobject_cast<CMDIChildWnd*>(open)->DestroyWindow();
    Flush();
    frame->MdiArea()->setActiveSubWindow(window);
    search.Click(CSearchEmployee::IDC_SELECT);
    Flush();
    EXPECT_EQ(openedEmployee(), 1) << "Select";
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    CloseAll(frame);
}

// On a 1024x768 screen the lookup needs more room than the workspace has. It is sized once
// and then rests: while nobody touches it, the event loop lays out, resizes and moves
// nothing of it, the one the start-up opened and one opened again from the menu.
TEST_P(StartupChecks, TheIdleLookupOnASmallScreenDoesNoWork)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("ADMIN", "ADMINPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    Flush();
    WaitForOpenEndedAbsenceUpdate(30000);
    CMainFrame* frame = startup.MainFrame();
    frame->showNormal();
    frame->setGeometry(0, 0, 1024, 768);
    QApplication::processEvents();

    // The events that make a window do work, counted for the lookup window and its contents.
    class CountWork : public QObject {
    public:
        QPointer<QWidget> window;
        int events = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (window && widget && (widget == window || window->isAncestorOf(widget))
                && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize || event->type() == QEvent::Move))
                ++events;
            return false;
        }
    } work;
    qApp->installEventFilter(&work);
    const auto removeFilter = qScopeGuard([&work] { qApp->removeEventFilter(&work); });
    for (const char* which : {"the first window", "opened from the menu"}) {
        SCOPED_TRACE(which);
        if (std::string_view(which) != "the first window") {
            CloseAll(frame);
            ASSERT_TRUE(frame->ExecuteCommand(ID_EMPLOYEE_MAINTENANCE));
        }
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        ASSERT_TRUE(window && dynamic_cast<CEmpSelectView*>(window->widget()));
        // Opened and fitted to the workspace...
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents();
        const QRect placed = window->geometry();
        EXPECT_TRUE(QRect(QPoint(), frame->MdiArea()->viewport()->size()).contains(placed));
        // ... then left alone.
        work.window = window;
        work.events = 0;
        for (int round = 0; round < 50; ++round)
            QApplication::processEvents();
        EXPECT_EQ(work.events, 0);
        EXPECT_EQ(window->geometry(), placed);
        work.window = nullptr;
    }
    CloseAll(frame);
}

// Print Preview from a report window opens at the size of the workspace, on a 1024x768
// screen too, with every button of its tool bar showing (none behind the bar's extension).
TEST_P(StartupChecks, PrintPreviewOpensAtTheWorkspaceWithItsWholeToolBar)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->showNormal();
    frame->setGeometry(0, 0, 1024, 768);
    QApplication::processEvents();
    frame->ExecuteCommand(32794); // the internal phone list
    Flush();
    QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
    ASSERT_TRUE(window && dynamic_cast<CBaseView*>(window->widget()));

    // The preview as it shows, looked at once it is laid out, then closed.
    class LookAtPreview : public QObject {
    public:
        bool shown = false;
        QSize size;
        bool wholeToolBar = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (!dialog || event->type() != QEvent::Show || !dynamic_cast<CPrintPreviewDlg*>(dialog) || shown)
                return false;
            shown = true;
            QMetaObject::invokeMethod(
                dialog,
                [this, dialog] {
                    size = dialog->size();
                    const auto* bar = dialog->findChild<QToolBar*>();
                    const auto* more = bar ? bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")) : nullptr;
                    wholeToolBar = bar && bar->width() >= bar->sizeHint().width() && (!more || !more->isVisible());
                    dialog->reject();
                },
                Qt::QueuedConnection);
            return false;
        }
    } look;
    qApp->installEventFilter(&look);
    const auto removeFilter = qScopeGuard([&look] { qApp->removeEventFilter(&look); });
    frame->UpdateCommands();
    frame->GetAction(ID_FILE_PRINT_PREVIEW)->trigger();
    Flush();
    ASSERT_TRUE(look.shown);
    const QSize workspace = frame->MdiArea()->viewport()->size();
    EXPECT_GE(look.size.width(), workspace.width());
    EXPECT_GE(look.size.height(), workspace.height());
    EXPECT_TRUE(look.wholeToolBar);
    CloseAll(frame);
}

// A record dialog's Diary button writes a system action through the real start-up's hook;
// the diary lists it, and Select opens its employee's window.
TEST_P(StartupChecks, RecordDialogDiaryActionIsListedAndOpensItsEmployee)
{
    class CNoteDlg : public CBaseDialog {
    public:
        CNoteDlg() { m_nDiaryTypeID = IDS_RECORD_NOTES; }
        bool CheckDiaryDate(int*) override { return true; }
        long GetDiaryNoteID() override { return 5; }
    };
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    OpenEmployee(1);
    Flush();
    ASSERT_NE(GetActiveEmpView(), nullptr);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    CModalDriver::Push([&](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDiaryActionSheet&>(dialog);
        EXPECT_EQ(sheet.m_mainPage.GetDlgItemText(CDiaryActionMainPage::IDC_EMPLOYEE), QStringLiteral("1 - Jo Smith"));
        EXPECT_FALSE(sheet.m_mainPage.GetDlgItem(CDiaryActionMainPage::IDC_EMPLOYEE_LOOKUP)->isVisibleTo(&sheet.m_mainPage));
        sheet.m_mainPage.Item<CMaskEdit>(CDiaryActionMainPage::IDC_ACTION_DATE)->SetData(today);
        sheet.Click(IDOK);
    });
    CNoteDlg note;
    note.OnDiary();
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM [Action_Diary_Personnel] WHERE [ActionType] = 'Notes' AND [EmpID] = 1 AND "
                             "[NoteID] = 5 AND [UserID] = 'ADMIN'")),
        1);
    CDiaryActionRequest request{IDS_RECORD_NOTES, 1, QStringLiteral("Notes"), QString(), QString(), 5};
    EXPECT_EQ(AppHooks().countDiaryActions(request), 1);

    CloseAll(frame);
    EXPECT_TRUE(frame->ExecuteCommand(ID_PERSONNEL_ACTION_DIARY));
    QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    auto* diary = qobject_cast<CDiaryActionPersonnelView*>(window->widget());
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Diary"));
    ASSERT_EQ(diary->GetList()->GetItemCount(), 1);
    EXPECT_EQ(diary->GetList()->GetItemText(0, 4), QStringLiteral("1 - Jo Smith"));
    diary->GetList()->SelectItem(0);
    diary->Click(CDiaryActionPersonnelView::IDC_SELECT);
    Flush();
    CEmpView* employee = GetActiveEmpView();
    ASSERT_NE(employee, nullptr);
    EXPECT_TRUE(IsEmployeeOpen(1));
    // The Notes page, where the window has one.
    for (CBasePage* page : employee->SheetPages()) {
        if (page->GetTitle() == QStringLiteral("Notes")) {
            EXPECT_EQ(employee->m_pSheet->GetActivePage(), page);
        }
    }
    CloseAll(frame);
}

// Alt+F on a wizard page whose Finish shows presses Finish, as its marked letter says, and
// leaves the main window's File menu shut; the keyboard is in the page, where the command or
// Next left it.
TEST_P(StartupChecks, AltFOnAWizardPagePressesFinishNotTheFileMenu)
{
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    struct Case {
        const char* name;
        int command;
        std::function<void(CPropertySheet&)> toFinish; // from the first page to the one with Finish
    };
    const Case cases[] = {
        {"New Vacancy", 32931, [](CPropertySheet&) {}},
        {"Diary Training Course", ID_DIARY_TRAINING_COURSE,
         [](CPropertySheet& sheet) {
             // A non-standard course typed on the first page, then Next.
             CPropertyPage* first = sheet.GetPage(0);
             first->Click(1434);
             first->SetDlgItemText(1219, QStringLiteral("ALTF"));
             first->SetDlgItemText(1218, QStringLiteral("Alt F course"));
             sheet.Item<QAbstractButton>(ID_WIZNEXT)->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
        ASSERT_TRUE(frame->ExecuteCommand(c.command));
        Flush();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        CPropertySheet* sheet = nullptr;
        for (CPropertySheet* s : window ? window->findChildren<CPropertySheet*>() : QList<CPropertySheet*>())
            if (s->IsWizard() && s->isVisible())
                sheet = s;
        ASSERT_NE(sheet, nullptr);
        c.toFinish(*sheet);
        Flush();
        auto* finish = sheet->Item<QAbstractButton>(ID_WIZFINISH);
        ASSERT_TRUE(finish && finish->isVisible() && finish->isEnabled());
        int pressed = 0;
        QObject::connect(finish, &QAbstractButton::clicked, finish, [&pressed] { ++pressed; });
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && sheet->isAncestorOf(focus))
            << "the keyboard is not in the wizard but on " << (focus ? focus->metaObject()->className() : "nothing");
        const QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(focus);
        const QString typedBefore = field ? field->text() : QString();
        QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier);
        Flush();
        EXPECT_EQ(pressed, 1) << "Finish was not pressed";
        EXPECT_EQ(frame->menuBar()->activeAction(), nullptr) << "a menu of the main window opened";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu shows";
        if (field) {
            EXPECT_EQ(field->text(), typedBefore) << "the letter went into the field";
        }
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        CloseAll(frame);
    }
}

// Convert on an applicant's Actions tab opens the new-employee wizard filled from the
// applicant, in front: the active window, with the keyboard, drawn over the applicant.
TEST_P(StartupChecks, ConvertingAnApplicantBringsTheWizardToTheFront)
{
    Exec(QStringLiteral("INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate]) VALUES ('V1', 'Clerk', 'OPEN', "
                        "'2024-01-02')"));
    Exec(QStringLiteral("INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Sex], [Rejected], "
                        "[Accepted]) VALUES (9, 'V1', 'Clerk', 'Hopeful', 'Jo', TRUE, FALSE, FALSE)"));
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(OpenApplicant(9));
    Flush();
    QMdiSubWindow* applicant = frame->MdiArea()->activeSubWindow();
    auto* view = applicant ? qobject_cast<CVXApplicantView*>(applicant->widget()) : nullptr;
    ASSERT_NE(view, nullptr);
    CPropertySheet* sheet = view->GetSheet();
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (sheet->GetPage(i) == &view->m_actionsPage)
            sheet->SetActivePage(i);
    QWidget* convert = view->m_actionsPage.GetDlgItem(CVXApplicantActionsPage::IDC_CONVERT);
    ASSERT_TRUE(convert && convert->isVisible());
    ScriptedMessages messages;
    messages.Answer(IDYES);
    QTest::mouseClick(convert, Qt::LeftButton);
    for (int round = 0; round < 10; ++round)
        QApplication::processEvents();
    Flush();
    EXPECT_EQ(messages.Texts(), QStringList{kApplicantConvertQuestion});
    QMdiSubWindow* front = frame->MdiArea()->activeSubWindow();
    auto* wizard = front ? dynamic_cast<CEmpView*>(front->widget()) : nullptr;
    ASSERT_NE(wizard, nullptr) << "the active window";
    EXPECT_TRUE(wizard->m_bFromApplicant);
    EXPECT_TRUE(front->isAncestorOf(QApplication::focusWidget())) << "the keyboard";
    const QList<QMdiSubWindow*> stacked = frame->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(stacked.value(stacked.size() - 1), front) << "drawn over the others";
    CloseAll(frame);
}

// The open-ended absence update of start-up: with [AbsencesUpdated] yesterday it brings the
// absence up to today and opens the conflicts window with the holiday three days ahead; a
// second start the same day changes nothing and opens nothing.
TEST_P(StartupChecks, StartUpBringsOpenEndedAbsencesUpToDateOnceADay)
{
    AddJoSmith();
    const QDate today = QDate::currentDate();
    const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    const QDate from = today.addDays(-9);
    Exec(QStringLiteral("INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [absreason], [OpenEnded]) "
                        "VALUES (1, '%1', '%1', 1, 'SICK', TRUE)")
             .arg(day(from)));
    StoreOwnersOf(Db(), QStringLiteral("e-hols"),
                  ColumnValues{{QStringLiteral("empid"), 1},
                               {QStringLiteral("profile"), QStringLiteral("CAL")},
                               {QStringLiteral("yearno"), QStringLiteral("Y")}});
    Exec(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                        "VALUES (1, 'CAL', 'Y', '%1', '%1', 1)")
             .arg(day(today.addDays(3))));
    ASSERT_TRUE(GetSystemParameters().Load());
    Exec(QStringLiteral("UPDATE [SystemParameters] SET [AbsenceHolidayWarning] = 5, [AbsencesUpdated] = '%1'")
             .arg(day(today.addDays(-1))));
    // Jo works Monday to Friday, full days.
    double expected = 0;
    for (QDate d = from; d <= today; d = d.addDays(1))
        expected += d.dayOfWeek() <= 5 ? 1 : 0;

    const auto run = [&](const std::function<void(CMainFrame*)>& check) {
        COrvaneStartup startup(app, instance);
        SignOnWhenAsked("ADMIN", "ADMINPW");
        ASSERT_TRUE(startup.InitInstance(Arguments()));
        Flush(); // the first windows, then message 0x46B
        ASSERT_TRUE(WaitForOpenEndedAbsenceUpdate(30000));
        Flush();
        EXPECT_TRUE(app.m_absenceUpdateIdle.IsSet());
        check(startup.MainFrame());
        CloseAll(startup.MainFrame());
    };
    run([&](CMainFrame* frame) {
        EXPECT_EQ(Scalar(QStringLiteral("SELECT [dateto] FROM [e-absence] WHERE [empid] = 1")).toString().left(10), day(today));
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT [noofdays] FROM [e-absence] WHERE [empid] = 1")).toDouble(), expected);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT [AbsencesUpdated] FROM [SystemParameters]")).toString().left(10), day(today));
        COpenEndedAbsenceListView* view = nullptr;
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            if (auto* v = qobject_cast<COpenEndedAbsenceListView*>(w->widget()))
                view = v;
        ASSERT_NE(view, nullptr) << "the conflicts window opens by itself";
        EXPECT_EQ(view->parentWidget()->windowTitle(), QStringLiteral("Open Ended Absence Conflicts"));
        ASSERT_EQ(view->List()->GetItemCount(), 1);
        EXPECT_EQ(view->List()->GetItemText(0, 0), QStringLiteral("1"));
        EXPECT_EQ(view->List()->GetItemText(0, 1), QStringLiteral("Smith,Jo"));
        EXPECT_EQ(view->List()->GetItemText(0, 2), QStringLiteral("Holiday"));
        EXPECT_EQ(view->List()->GetItemText(0, 3), today.addDays(3).toString(QStringLiteral("dd/MM/yyyy")));
    });
    // A hand-made count shows whether anything ran again.
    Exec(QStringLiteral("UPDATE [e-absence] SET [noofdays] = 99"));
    run([&](CMainFrame* frame) {
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT [noofdays] FROM [e-absence] WHERE [empid] = 1")).toDouble(), 99.0);
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            EXPECT_EQ(qobject_cast<COpenEndedAbsenceListView*>(w->widget()), nullptr) << "no conflicts window the second time";
        EXPECT_TRUE(app.m_openEndedAbsenceConflicts.isEmpty());
    });
}

// What the employee's rows hold for the test of what a profile hides: a value each, shown as
// the window shows it.
struct HeldValue {
    QString table;  // as the schema names it, without brackets
    QString column; // likewise
    QString shown;  // how a control would show it
    QString stored; // how a control that takes the column's text as it is would show it (empty: as shown)
};

// Every text and date of the employee's own two rows that a page shows, a value of its own;
// one job and one pay row with a value in every text, date and amount the window reads.
std::vector<HeldValue> HoldValues(const std::function<void(const QString&, const QVariantList&)>& exec)
{
    std::vector<HeldValue> held;
    int n = 0;
    CEmpSet row;
    CEmpSet2 row2;
    for (const EmployeeField& f : EmployeeFields()) {
        if (!f.HasControl() || !f.personal || !std::holds_alternative<QString*>(f.Ref(&row, &row2)))
            continue;
        const QString table = f.InSecondRow() ? QStringLiteral("Employee2") : QStringLiteral("Employee");
        ++n;
        QVariant value;
        QString shown;
        if (f.input == FieldInput::Date) {
            const QDate day = QDate(1950, 1, 1).addDays(n * 41);
            value = day.toString(QStringLiteral("yyyy-MM-dd"));
            shown = day.toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            // In the form of an NI number, which the Main page checks whenever it is left.
            shown = QStringLiteral("QZ%1A").arg(n, 6, 10, QLatin1Char('0'));
            value = shown;
        }
        exec(QStringLiteral("UPDATE [%1] SET %2 = ? WHERE [empid] = 1").arg(table, f.column), {value});
        held.push_back({table, f.column.sliced(1).chopped(1), shown, value.toString()});
    }
    exec(QStringLiteral("INSERT INTO [e-jobs] ([empid], [datefrom], [position], [Shift], [HoursPerWeek], [SalaryBand], "
                        "[changereason], [notes]) VALUES (1, '2020-02-03', 'QJOBPOST', 'QJOBSHIFT', 37.5, 'QJOBBAND', 'QJOBWHY', "
                        "'QJOBNOTE')"),
         {});
    exec(QStringLiteral("INSERT INTO [e-payhist] ([empid], [datefrom], [pay], [GradeCode], [period], [changereason], [notes]) "
                        "VALUES (1, '2021-04-05', 98765.43, 'QPAYGRADE', 'QPAYPER', 'QPAYWHY', 'QPAYNOTE')"),
         {});
    for (const auto& [column, shown] : std::initializer_list<std::pair<const char*, const char*>>{{"datefrom", "03/02/2020"},
                                                                                                  {"position", "QJOBPOST"},
                                                                                                  {"Shift", "QJOBSHIFT"},
                                                                                                  {"SalaryBand", "QJOBBAND"},
                                                                                                  {"changereason", "QJOBWHY"},
                                                                                                  {"notes", "QJOBNOTE"}})
        held.push_back({QStringLiteral("e-jobs"), QString::fromLatin1(column), QString::fromLatin1(shown)});
    for (const auto& [column, shown] : std::initializer_list<std::pair<const char*, const char*>>{{"datefrom", "05/04/2021"},
                                                                                                  {"pay", "98765"},
                                                                                                  {"GradeCode", "QPAYGRADE"},
                                                                                                  {"period", "QPAYPER"},
                                                                                                  {"changereason", "QPAYWHY"},
                                                                                                  {"notes", "QPAYNOTE"}})
        held.push_back({QStringLiteral("e-payhist"), QString::fromLatin1(column), QString::fromLatin1(shown)});
    return held;
}

// The ordinal by which a user-defined control of the employee window binds a column of the
// employee's two rows: its place in the first user-field list, or, after the whole first list,
// its place in the second. None for a column neither list offers (and for the id, which
// ordinal 0 leaves unbound).
std::optional<int> UserFieldOrdinal(const HeldValue& v)
{
    const QString column = u'[' + v.column + u']';
    const auto place = [&](const QStringList& columns) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    if (v.table == QLatin1StringView("Employee")) {
        if (const int i = place(EmployeeUserFieldColumns()); i > 0)
            return i;
    } else if (v.table == QLatin1StringView("Employee2")) {
        if (const int i = place(Employee2UserFieldColumns()); i >= 0)
            return static_cast<int>(EmployeeUserFieldColumns().size()) + i;
    }
    return std::nullopt;
}

// The texts of every control under `root`, shown or hidden: edits, lists, labels, buttons and
// every cell of a list or table.
QStringList ControlTexts(const QWidget* root)
{
    QStringList texts;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (auto* edit = qobject_cast<const QLineEdit*>(w))
            texts << edit->text();
        else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
            texts << plain->toPlainText();
        else if (auto* rich = qobject_cast<const QTextEdit*>(w))
            texts << rich->toPlainText();
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            texts << combo->currentText();
        else if (auto* label = qobject_cast<const QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << button->text();
        else if (auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    texts << model->index(r, c).data().toString();
        }
        texts << w->toolTip();
    }
    return texts;
}

// A profile hides the values of the pages it hides (the employee's columns they hold, the rows
// of a history tab) and, when it hides salaries, every salary column: none of them is in any
// control of the employee window, on its pages, in their record dialogs, with the Screen
// Designer switched on or in the copies of the record dialogs it lays out. The profiles are
// one hiding salaries and one for each page setting; the windows are the pages the window
// builds and the record dialogs their Add, Update and Designer buttons open. Every page that
// carries user-defined controls has one bound to each of the values of the employee's two
// rows that the user-field lists offer.
TEST_P(StartupChecks, WhatAProfileHidesIsInNoControlOfTheEmployeeWindow)
{
    Exec(QStringLiteral(
        "INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left], [SecLevel]) VALUES (1, 'Smith', 'Jo', FALSE, 0)"));
    Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (1)"));
    const std::vector<HeldValue> held = HoldValues([this](const QString& sql, const QVariantList& values) { Exec(sql, values); });
    std::vector<CDynCtrlData> userControls;
    for (const HeldValue& v : held) {
        if (const std::optional<int> ordinal = UserFieldOrdinal(v)) {
            const int at = static_cast<int>(userControls.size());
            CDynCtrlData d;
            d.SetKind(1); // an edit
            d.SetLeft(10 + 100 * (at % 6));
            d.SetTop(10 + 24 * (at / 6));
            d.SetRight(d.Left() + 90);
            d.SetBottom(d.Top() + 21);
            d.SetOrdinal(*ordinal);
            d.SetStored(true);
            userControls.push_back(d);
        }
    }
    ASSERT_TRUE(std::any_of(held.begin(), held.end(),
                            [](const HeldValue& v) { return v.table == QLatin1StringView("Employee2") && UserFieldOrdinal(v); }));
    for (EEmpPage page : EmpDesignerPages())
        ASSERT_TRUE(WriteLayout(EmpPageSpecOf(page).designerDialog, userControls));
    AddProfile(QStringLiteral("HIDES"), QStringLiteral("Hides by turns"));
    AddUser(QStringLiteral("HI"), QStringLiteral("Hider"), QStringLiteral("HIPW"), QStringLiteral("HIDES"), 0);
    COrvaneStartup startup(app, instance);
    SignOnWhenAsked("HI", "HIPW");
    ASSERT_TRUE(startup.InitInstance(Arguments()));
    Flush();
    WaitForOpenEndedAbsenceUpdate(30000);
    CMainFrame* frame = startup.MainFrame();
    ASSERT_NE(frame, nullptr);
    CloseAll(frame);
    frame->show();
    ScriptedMessages messages;

    // Seen by a user whose profile hides nothing: the values are where the look goes.
    OpenEmployee(1);
    ASSERT_NE(GetActiveEmpView(), nullptr);
    for (int i = 0; i < GetActiveEmpView()->m_pSheet->GetPageCount(); ++i)
        ASSERT_TRUE(GetActiveEmpView()->m_pSheet->SetActivePage(i));
    const QStringList everyText = ControlTexts(GetActiveEmpView());
    const QString everything = everyText.join(u'|').remove(u',');
    for (const char* value : {"QJOBPOST", "QJOBBAND", "98765", "QPAYPER"})
        EXPECT_TRUE(everything.contains(QLatin1StringView(value))) << value;
    // A bound user-defined control shows its column's value too.
    for (const HeldValue& v : held) {
        if (!UserFieldOrdinal(v))
            continue;
        const auto shows = [&](const QString& text) { return text == v.shown || text == v.stored; };
        EXPECT_GE(std::count_if(everyText.begin(), everyText.end(), shows), 2) << v.column.toStdString();
    }
    GetActiveEmpView()->GetDocument()->SetModifiedFlag(false);
    CloseAll(frame);

    // "Salary", then every page setting.
    std::vector<const CProfileSet::Column*> settings{CProfileSet::FindColumn("Salary")};
    for (const CProfileSet::Column& column : CProfileSet::Columns())
        if (column.isInt)
            settings.push_back(&column);
    for (const CProfileSet::Column* setting : settings) {
        const QString name = QString::fromLatin1(setting->name);
        SCOPED_TRACE(name.toStdString());
        const auto set = [&](bool on) {
            Exec(QStringLiteral("UPDATE [v-profile] SET [%1] = ? WHERE [Profile] = 'HIDES'").arg(name),
                 {setting->isInt ? QVariant(on ? 1 : 0) : QVariant(on)});
            return Session().ReloadProfile();
        };
        ASSERT_TRUE(set(true));
        const auto flag = [](const QString& column) { return Session().ProfileFlag(column); };
        const QSet<QString> hiddenColumns = HiddenEmployeeColumns(flag);
        QStringList hidden;
        for (const HeldValue& v : held) {
            const std::optional<EEmpPage> listing = EmpPageListing(v.table);
            if (listing ? ProfileHidesEmpPage(*listing, flag) || (SalaryHidden() && IsSalaryColumn(v.table, v.column))
                        : hiddenColumns.contains(v.column.toLower())) {
                hidden << v.shown;
                if (!v.stored.isEmpty() && v.stored != v.shown)
                    hidden << v.stored;
            }
        }
        // A page that holds none of the values given has nothing to look for.
        if (hidden.isEmpty()) {
            ASSERT_TRUE(set(false));
            continue;
        }

        OpenEmployee(1);
        CEmpView* view = GetActiveEmpView();
        ASSERT_NE(view, nullptr);
        const auto check = [&](const QWidget* root, const QString& where) {
            for (QString text : ControlTexts(root)) {
                text.remove(u',');
                for (const QString& value : hidden)
                    EXPECT_FALSE(text.contains(value)) << where.toStdString() << " shows " << value.toStdString();
            }
        };
        // Each page shown, then each record dialog its Update and Add buttons open.
        const auto eachPage = [&](const std::function<void(CPropertyPage*, const QString&)>& visit) {
            for (int i = 0; view->m_pSheet && i < view->m_pSheet->GetPageCount(); ++i) {
                ASSERT_TRUE(view->m_pSheet->SetActivePage(i)) << view->m_pSheet->GetPage(i)->GetTitle().toStdString() << " after "
                                                              << messages.Texts().join(u'|').toStdString();
                CPropertyPage* page = view->m_pSheet->GetPage(i);
                visit(page, page->GetTitle());
            }
        };
        eachPage([&](CPropertyPage* page, const QString& title) {
            auto* list = dynamic_cast<CHistoryListPage*>(page);
            if (!list)
                return;
            for (int button : {IDC_UPDATE, IDC_ADD}) {
                if (button == IDC_UPDATE && list->List()->model()->rowCount() == 0)
                    continue;
                list->List()->SelectItem(0);
                CModalDriver::Push([&, title](CDialog& dialog) {
                    check(&dialog, title + QStringLiteral(" record dialog"));
                    dialog.Click(IDCANCEL);
                });
                page->Click(button);
                if (CModalDriver::HasScript())
                    CModalDriver::Pop();
            }
        });
        check(view, QStringLiteral("the employee window"));

        // The Screen Designer switched on as a user does, over every page and record dialog.
        ASSERT_TRUE(frame->ExecuteCommand(ID_SCREEN_DESIGNER_COMMAND));
        ASSERT_TRUE(CDesignerState::Current().m_bDesignerActive);
        eachPage([&](CPropertyPage* page, const QString& title) {
            if (!dynamic_cast<CHistoryListPage*>(page))
                return;
            page->Click(IDC_DESIGNER);
            check(page, title + QStringLiteral(" in the Screen Designer"));
            for (QWidget* copy : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (copy->isWindow())
                    copy->close();
            Flush();
        });
        check(view, QStringLiteral("the employee window in the Screen Designer"));
        ASSERT_TRUE(frame->ExecuteCommand(ID_SCREEN_DESIGNER_COMMAND));
        ASSERT_FALSE(CDesignerState::Current().m_bDesignerActive);
        check(view, QStringLiteral("the employee window after the Screen Designer"));

        view->GetDocument()->SetModifiedFlag(false);
        CloseAll(frame);
        ASSERT_TRUE(set(false));
    }
}

// The dialog inside a window that answers Escape there: an embedded one no other dialog holds.
CDialog* OutermostEmbeddedDialog(QWidget* window)
{
    if (auto* itself = qobject_cast<CDialog*>(window))
        return itself;
    for (CDialog* dialog : window->findChildren<CDialog*>()) {
        bool inner = dialog->isWindow();
        for (QWidget* w = dialog->parentWidget(); w && w != window && !inner; w = w->parentWidget())
            inner = qobject_cast<CDialog*>(w) != nullptr;
        if (!inner)
            return dialog;
    }
    return nullptr;
}

// Escape in the window of every kind a command opens, pressed where the keyboard is, does what
// the window's cancel query does (the active page of its sheet is asked, and the window closes
// when the page closes it), and never leaves the window empty: when it stays, every sheet and
// dialog that showed in it still shows.
TEST_P(StartupChecks, EscapeInEveryWindowDoesWhatItsCancelDoesAndEmptiesNone)
{
    AddJoSmith();
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.Click(IDOK); });
    // Opens the window of the command; the active sub-window once it shows.
    const auto open = [frame](const CCommandSpec& spec) -> QMdiSubWindow* {
        frame->ExecuteCommand(spec.nID);
        Flush();
        CDocTemplate* kind = frame->Registry().FindTemplate(QLatin1StringView(spec.pszView));
        return kind && !kind->GetDocuments().isEmpty() ? frame->MdiArea()->activeSubWindow() : nullptr;
    };
    const auto gone = [frame](const QPointer<QMdiSubWindow>& window) {
        return window.isNull() || !frame->MdiArea()->subWindowList().contains(window.data());
    };
    std::set<std::string> visited;
    int escapes = 0;
    int closing = 0;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || !spec.pszView || visited.contains(spec.pszView) || (spec.nRules & CR_ACTIVE_VIEW)
            || spec.nID == ID_OPEN_ABSENCE_CONFLICTS)
            continue;
        visited.insert(spec.pszView);
        SCOPED_TRACE(testing::Message() << "command " << spec.nID << " " << (spec.pszMenu ? spec.pszMenu : spec.pszTitle));
        ScriptedMessages messages;

        // What the window's cancel query does, asked as its Cancel asks it; a list window's
        // Escape is its Close, as in a dialog.
        bool cancelCloses = false;
        {
            const QPointer<QMdiSubWindow> window = open(spec);
            ASSERT_FALSE(window.isNull()) << spec.pszView << " did not open";
            cancelCloses = dynamic_cast<CBaseList*>(window->widget()) || dynamic_cast<CTabView*>(window->widget());
            auto* sheet = dynamic_cast<CPropertySheet*>(OutermostEmbeddedDialog(window->widget()));
            if (sheet && sheet->GetActivePage()) {
                sheet->GetActivePage()->OnQueryCancel();
                Flush();
                cancelCloses = gone(window);
            }
            CloseAll(frame);
        }

        const QPointer<QMdiSubWindow> window = open(spec);
        ASSERT_FALSE(window.isNull());
        std::vector<QPointer<QWidget>> shown;
        for (CDialog* dialog : window->widget()->findChildren<CDialog*>())
            if (!dialog->isWindow() && dialog->isVisibleTo(window))
                shown.emplace_back(dialog);
        // Where the keyboard is in the window's sheet or dialog, or its first field when the
        // keyboard is outside them (where a window opens the keyboard is another check's).
        QWidget* focus = QApplication::focusWidget();
        bool inDialog = false;
        for (QWidget* w = focus; w && w != window && !inDialog; w = w->parentWidget())
            inDialog = qobject_cast<CDialog*>(w) != nullptr;
        if (!focus || !window->isAncestorOf(focus) || !inDialog)
            focus = FocusFirstField(window->widget());
        QTest::keyClick(focus ? focus : window->widget(), Qt::Key_Escape);
        Flush();
        ++escapes;
        const bool closed = gone(window);
        EXPECT_EQ(closed, cancelCloses) << spec.pszView
                                        << (closed ? ": Escape closed the window" : ": Escape left the window open");
        if (!closed) {
            for (const QPointer<QWidget>& dialog : shown)
                EXPECT_TRUE(dialog && dialog->isVisibleTo(window))
                    << spec.pszView << ": Escape hid " << (dialog ? dialog->windowTitle().toStdString() : "a dialog");
        }
        closing += closed ? 1 : 0;
        CloseAll(frame);
    }
    EXPECT_GT(escapes, 20);
    EXPECT_GT(closing, 0) << "the wizards, the lookup and the list windows close on Escape";
}

// After the employee window's Save the lookup's list, from which the employee was opened, shows
// him as stored: his new department and location, and his names.
TEST_P(StartupChecks, TheLookupListShowsAnEmployeeAsTheWindowSavedHim)
{
    AddJoSmith();
    Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left]) VALUES (2, 'Smith', 'Al', FALSE)"));
    Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (2)"));
    Exec(QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES ('HR', 'Human Resources', TRUE)"));
    // The dates a page asks for before the user may leave it.
    Exec(QStringLiteral("UPDATE [Employee] SET [dob] = '1980-01-02', [dateemploy] = '2020-01-01' WHERE [empid] = 1"));
    COrvaneStartup startup(app, instance);
    CSearchEmployee* found = StartAtTheLookup(startup, QStringLiteral("Smith"));
    ASSERT_NE(found, nullptr) << "the first window";
    CSearchEmployee& search = *found;
    CMainFrame* frame = startup.MainFrame();
    ScriptedMessages messages;
    search.Click(CSearchEmployee::IDC_SEARCH);
    Flush();
    CListCtrlEX* list = search.List();
    ASSERT_EQ(list->GetItemCount(), 2);
    const auto row = [list](long id) {
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (list->GetItemData(r) == std::uint32_t(id))
                return QStringList{list->GetItemText(r, 1), list->GetItemText(r, 2).trimmed(), list->GetItemText(r, 3)};
        return QStringList();
    };
    EXPECT_EQ(row(1), (QStringList{QStringLiteral("Smith"), QStringLiteral("Jo"), QString()}));
    for (int r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemData(r) == 1)
            list->SelectItem(r);
    search.Click(CSearchEmployee::IDC_SELECT);
    Flush();
    CEmpView* view = GetActiveEmpView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetDocument()->m_nEmpID, 1);

    const EmployeeField* dept = nullptr;
    for (const EmployeeField& f : EmployeeFields())
        if (f.column == QStringLiteral("[DeptCode]") && f.HasControl())
            dept = &f;
    ASSERT_NE(dept, nullptr);
    CBasePage* page = view->GetPage(*dept->page);
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < view->m_pSheet->GetPageCount(); ++i) {
        if (view->m_pSheet->GetPage(i) == page) {
            ASSERT_TRUE(view->m_pSheet->SetActivePage(i));
        }
    }
    auto* combo = page->Item<QComboBox>(dept->id);
    ASSERT_NE(combo, nullptr);
    const int hr = combo->findText(QStringLiteral("HR"), Qt::MatchStartsWith);
    ASSERT_GE(hr, 0);
    combo->setCurrentIndex(hr);
    auto* main = ShowPage<CMainPage>(view);
    ASSERT_NE(main, nullptr);
    auto* forename = main->Item<QLineEdit>(CMainPage::IDC_FORENAME);
    forename->clear();
    QTest::keyClicks(forename, QStringLiteral("Joe"));
    view->OnCmdMsg(ID_SAVE);
    Flush();
    EXPECT_EQ(messages.Texts(), QStringList{});
    ASSERT_EQ(Db().ScalarQuery(QStringLiteral("SELECT [DeptCode] FROM [Employee] WHERE [empid] = 1")).toString(),
              QStringLiteral("HR"));
    EXPECT_EQ(row(1), (QStringList{QStringLiteral("Smith"), QStringLiteral("Joe"), QStringLiteral("HR")}));
    EXPECT_EQ(row(2), (QStringList{QStringLiteral("Smith"), QStringLiteral("Al"), QString()})) << "another row stays as it was";
    CloseAll(frame);
}

KESTRO_ALL_BACKENDS(StartupChecks);

} // namespace
