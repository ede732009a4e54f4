/*
 * Checks the main frame's commands: when each is enabled, what running it does, and how menus,
 * tool bars and status bar show it. The rows in FlagCases say which commands a profile column
 * switches off, and ExpectedEnabled adds the rules that hold with no window open. Tests steer the
 * frame through the shared m_context (flags, absence update, record id, exit guard) and through
 * the windows they open. IsCommandEnabled and ExecuteCommand answer from that state at once, while
 * the tests call UpdateCommands before they read a changed state off an action or button. Tests
 * that need the window commands alive call InstallEverything first.
 */
#include "ShellTestSupport.h"

#include "framework/CustomiseSheet.h"
#include "framework/ProgressStatusBar.h"
#include "platform/ui/MessageBox.h"
#include "session/ProfileSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <map>
#include <set>

namespace {

// The commands each profile column switches off (a BOOL column set, a page column at the
// value given), as the access profile table lists them.
struct FlagCase {
    // Must be spelled exactly as in CProfileSet::Columns(). A misspelt name would leave the real
    // column among the unlisted ones, which are expected to change nothing.
    const char* column;
    // The value stored in the profile flags for this row. A column with several levels has one row
    // for each, as Work and Holiday have for 1 and 2.
    int value;
    std::set<int> disables;
};

// The commands a profile column names as the one that disables them, read from the
// command table: the [Table] column governs the whole Tables menu, which grows with each list.
std::set<int> CommandsDisabledBy(const char* column)
{
    // Rows with no flag column are passed over before the comparison, and so are rows with id 0,
    // which ExpectedEnabled is never asked about.
    std::set<int> ids;
    for (const CCommandSpec& spec : ::MainFrameCommands())
        if (spec.nID != 0 && spec.pszFlag && qstrcmp(spec.pszFlag, column) == 0)
            ids.insert(spec.nID);
    return ids;
}

// Nine of these, such as 32917 and 32820, also have a column of their own in FlagCases. Either
// column alone must switch the command off, so an id belongs in both places.
const std::set<int> kOtherTrainingCommands = {32892, 32900, 32954, 32951, 32928, 32953, 32952, 32956, 32906, 32955,
                                              32958, 32912, 32916, 32926, 32927, 32925, 32921, 32820, 32930, 32920,
                                              32919, 32917, 32918, 32929, 32933, 32934, 32936, 32937};

// Column and value together are the key of a row. The lookup in EveryCommandFollowsEachProfileFlag
// assigns the set instead of merging it, so a second row with the same column and value would
// replace the first one's commands. List all the commands of one setting in one row.
const std::vector<FlagCase>& FlagCases()
{
    // Built at the first call, from inside a running test, when kOtherTrainingCommands above has
    // long been constructed. Later calls return the same vector.
    static const std::vector<FlagCase> cases = {
        {"NewEmployee", 1, {32788}},
        {"Password", 1, {32809}},
        {"User", 1, {32819}},
        {"Table", 1, CommandsDisabledBy("Table")},
        {"HolidayCard", 1, {32804}},
        {"Diary_Personnel", 1, {32806}},
        {"Diary_Access", 1, {32985}},
        {"PhoneList", 1, {32794}},
        {"Emergency", 1, {32801}},
        {"BenefitList", 1, {32803}},
        {"PayList", 1, {32812}},
        {"CarList", 1, {32813}},
        {"LeaverList", 1, {32814}},
        {"LOSList", 1, {32815}},
        {"TrainingList", 1, {32816}},
        {"NoteList", 1, {32817}},
        {"AbsenceList", 1, {32818}},
        {"ProfileMaint", 1, {32824}},
        {"ReportWriter", 1, {32961}},
        {"UserReports", 1, {32960}},
        {"HolYearPlanner", 1, {32827}},
        {"ScreenDesigner", 1, {32846}},
        {"EmploymentDetailsReport", 1, {32837}},
        {"ManagementReport", 1, {32838}},
        {"AttendanceReport", 1, {32839}},
        {"EmployeeDetailsReport", 1, {32840}},
        {"GlobalPayChange", 1, {32841, 32908}},
        {"PayrollInterface", 1, {32890, 32891}},
        {"OrgPlusExport", 1, {32850, 32911}},
        {"GenderMixReport", 1, {32870}},
        {"EthnicReport", 1, {32860}},
        {"DisabledReport", 1, {32861}},
        {"AbsenceSummaryReport", 1, {32856}},
        {"AbsenceSummaryByReasonReport", 1, {32857}},
        {"AgeProfileReport", 1, {32862}},
        {"StaffTurnoverReport", 1, {32863}},
        {"GrievReport", 1, {32864}},
        {"DiscipReport", 1, {32868}},
        {"GrievSummaryReport", 1, {32866}},
        {"DiscipSummaryReport", 1, {32869}},
        {"LeaverAnalysisSummaryReport", 1, {32858}},
        {"SkillsMatchingReport", 1, {32905}},
        {"QualificationsReport", 1, {32904}},
        {"JobHistoryReport", 1, {32897}},
        {"PhoneListByDeptLoc", 1, {32852}},
        {"HolidayCardReport", 1, {32853}},
        {"HolidayListByEmployee", 1, {32854}},
        {"HolidayListByDate", 1, {32871}},
        {"KestroAnswers", 1, {32881}},
        {"GenderMixChart", 1, {32872}},
        {"GenderMixDLChart", 1, {32874}},
        {"EthnicChart", 1, {32875}},
        {"EthnicDLChart", 1, {32876}},
        {"EthnicMixChart", 1, {32879}},
        {"DisabledChart", 1, {32877}},
        {"DisabledDLChart", 1, {32878}},
        {"AgeChart", 1, {32880}},
        {"Post", 1, {32909}},
        {"PostSummary", 1, {32910}},
        {"PersonnelMailMerge", 1, {32986}},
        {"OtherKestroTrainingScreens", 1, kOtherTrainingCommands},
        {"TrainingDetailsReport", 1, {32917}},
        {"TrainingNeedsReport", 1, {32918}},
        {"StandardCoursesReport", 1, {32920}},
        {"CourseBookingReport", 1, {32921}},
        {"TrainingBudgetReport", 1, {32919}},
        {"CostAnalysisSummaryReport", 1, {32930}},
        {"CostDetailReport", 1, {32820}},
        {"CourseDelegatesReport", 1, {32925}},
        {"StandardTrainingNeedsReport", 1, {32936}},
        {"OpenEndedAbsencesReport", 1, {32982}},
        {"OpenEndedAbsencesConflict", 1, {32983}},
        {"Work", 1, {32984}},
        {"Work", 2, {32984}},
        {"Holiday", 1, {32896, 32993}},
        {"Holiday", 2, {32896, 32993}},
    };
    return cases;
}

// Commands that only the active window carries out: without a window they are disabled.
const std::set<int> kActiveWindowCommands = {32805, 32976, 32977, ID_SAVE, ID_CANCEL, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                                             32834, 32873, 32963, 32791,   32792,     ID_NEXT_PANE,  ID_PREV_PANE};

// Enabled as the profile allows, with nothing open and the Screen Designer off.
bool ExpectedEnabled(int id, const std::set<int>& disabledByProfile)
{
    // Each test from here on is a veto, so their order does not matter: a command is expected to
    // be enabled when none of them applies. With 32804 in disabledByProfile the answer is false
    // here, whatever the later rules say.
    if (kActiveWindowCommands.count(id) || disabledByProfile.count(id))
        return false;
    // No outside program or help site is set up in the tests: their commands wait for one.
    if (!CMainFrame::NotSetUpPrompt(id).isEmpty())
        return false;
    // Arranging windows needs a window.
    if (id == ID_WINDOW_CASCADE || id == ID_WINDOW_TILE_HORZ || id == ID_WINDOW_ARRANGE)
        return false;
    // Show Grid needs the Screen Designer's tool bar.
    return id != ID_SHOW_GRID_COMMAND;
}

// Adds nothing to ShellTest but a suite name of its own. GoogleTest builds a new fixture object
// for each test, so every test sets up its own flags and windows.
class MainFrameCommandTable : public ShellTest { };

// Runs the whole command table once for each profile setting and compares every command with
// ExpectedEnabled. Checking all commands, not just the ones a flag names, also catches a flag that
// switches off too much.
TEST_F(MainFrameCommandTable, EveryCommandFollowsEachProfileFlag)
{
    // Without the window contents installed, window commands are disabled whatever the profile
    // says, and the flags could not be seen to matter.
    InstallEverything();
    // The null column name stands for a profile with no flags set. It matches no row, so it gives
    // the baseline: everything enabled except what ExpectedEnabled rules out by itself.
    std::vector<std::pair<QString, int>> settings = {{QString(), 0}};
    // Every column of the profile, so a flag that governs no command of the frame is seen to change nothing.
    std::set<std::string> listed;
    for (const FlagCase& c : FlagCases())
        listed.insert(c.column);
    // A column without a row gets the value 1 and finds no match below, so its set of disabled
    // commands stays empty. If a new column does govern a command, the test fails here until the
    // column gets a row, unless that command is disabled anyway.
    for (const CProfileSet::Column& column : CProfileSet::Columns()) {
        if (!listed.count(column.name))
            settings.push_back({QString::fromLatin1(column.name), 1});
    }
    for (const FlagCase& c : FlagCases())
        settings.push_back({QString::fromLatin1(c.column), c.value});

    for (const auto& [column, value] : settings) {
        // Each setting must stand alone. A flag left over from the round before would disable
        // commands the current row does not name.
        m_context.m_flags.clear();
        if (!column.isEmpty())
            m_context.m_flags.insert(column, value);
        std::set<int> disables;
        // Both column and value must match. For Work=2 the row with value 1 is passed over and the
        // next one gives {32984}.
        for (const FlagCase& c : FlagCases()) {
            if (column == QLatin1StringView(c.column) && value == c.value)
                disables = c.disables;
        }
        for (const CCommandSpec& spec : ::MainFrameCommands()) {
            if (spec.nID == 0)
                continue;
            // The loops make thousands of checks at one line, so the trace has to say which
            // setting and command failed, for example "Work=2 command 32984".
            SCOPED_TRACE(testing::Message() << column.toStdString() << "=" << value << " command " << spec.nID);
            EXPECT_EQ(m_frame->IsCommandEnabled(spec.nID), ExpectedEnabled(spec.nID, disables));
        }
    }
}

// A QAction keeps its enabled state until something sets it, so UpdateCommands is called after
// each change of the flags and before the actions are read. The second command, which NewEmployee
// does not govern, shows that the update is not simply switching everything off.
TEST_F(MainFrameCommandTable, UpdateAllSetsTheMenuItemsAndButtons)
{
    InstallEverything();
    m_context.m_flags.insert(QStringLiteral("NewEmployee"), 1);
    m_frame->UpdateCommands();
    EXPECT_FALSE(m_frame->GetAction(ID_NEW_EMPLOYEE)->isEnabled());
    EXPECT_TRUE(m_frame->GetAction(ID_EMPLOYEE_MAINTENANCE)->isEnabled());
    m_context.m_flags.clear();
    m_frame->UpdateCommands();
    EXPECT_TRUE(m_frame->GetAction(ID_NEW_EMPLOYEE)->isEnabled());
}

// Which commands an open window with their title disables: every command that opens a
// window, but not the dialogs, charts and outside programs.
TEST_F(MainFrameCommandTable, CommandWhoseWindowIsOpenIsDisabled)
{
    InstallEverything();
    // The exceptions: commands that must stay enabled although a window bearing their title is
    // open. A new command with a title that is not tied to a window belongs here, or the check in
    // the loop fails for it.
    const std::set<int> noWindowTest = {32809, 32959, 32894, 32960, 32961, 32881, 32846, 32847, 32872,
                                        32874, 32875, 32876, 32877, 32878, 32879, 32880, 32941, ID_FILE_PRINT_SETUP};
    int tested = 0;
    for (const CCommandSpec& spec : ::MainFrameCommands()) {
        // Rows without an id or a title cannot be tried with a titled window. Rows marked CR_FRAME
        // or CR_ACTIVE_VIEW are left out as well, so noWindowTest need not name them.
        if (spec.nID == 0 || !spec.pszTitle || (spec.nRules & (CR_FRAME | CR_ACTIVE_VIEW)))
            continue;
        SCOPED_TRACE(spec.nID);
        // The command has to be enabled beforehand, or finding it disabled with the window open
        // would prove nothing.
        ASSERT_TRUE(m_frame->IsCommandEnabled(spec.nID));
        QMdiSubWindow* window = OpenTitled(GetCommandTitle(static_cast<unsigned>(spec.nID)));
        // Being in noWindowTest means the command is expected to stay enabled, so the count serves
        // directly as the expected value.
        EXPECT_EQ(m_frame->IsCommandEnabled(spec.nID), noWindowTest.count(spec.nID) != 0);
        window->close();
        Flush();
        // The command comes back once its window has gone. This also shows that no window is left
        // over to disturb the next row.
        EXPECT_TRUE(m_frame->IsCommandEnabled(spec.nID));
        ++tested;
    }
    // The filter above could come to skip nearly every row and the loop would still pass.
    // Demanding at least 131 tested commands guards against that.
    EXPECT_GT(tested, 130);
}

// Two commands share the CTabView template and are told apart by window title, so one being open
// must not block the other. The title and the lookup table reach the new window through m_context,
// which is why both are read right after the command runs.
TEST_F(MainFrameCommandTable, TitleMaintenanceOpensOnceUntilItCloses)
{
    InstallEverything();
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_TITLE_MAINTENANCE));
    EXPECT_EQ(m_context.m_strViewTitle, QStringLiteral("Title Maintenance"));
    EXPECT_EQ(m_context.m_strLookupTable, QStringLiteral("[v-title]"));
    CDocTemplate* lookups = m_registry.FindTemplate(u"CTabView");
    ASSERT_EQ(lookups->GetDocuments().size(), 1);
    EXPECT_EQ(m_frame->MdiArea()->currentSubWindow()->windowTitle(), QStringLiteral("Title Maintenance"));

    // The refusal comes from ExecuteCommand itself and adds no document: the count goes from 1 to
    // 2 only with the next command, which has a different title.
    EXPECT_FALSE(m_frame->ExecuteCommand(ID_TITLE_MAINTENANCE)) << "disabled while open";
    EXPECT_TRUE(m_frame->ExecuteCommand(32773)) << "another lookup table is another title";
    EXPECT_EQ(lookups->GetDocuments().size(), 2);

    // Closing is tried from both ends. Here the window is closed and its document must go with it,
    // leaving one. Below, the remaining document is closed through OnCloseDocument, and the
    // command must be enabled again afterwards.
    m_frame->MdiArea()->currentSubWindow()->close();
    Flush();
    ASSERT_EQ(lookups->GetDocuments().size(), 1);
    lookups->GetDocuments().first()->OnCloseDocument();
    Flush();
    EXPECT_TRUE(lookups->GetDocuments().isEmpty());
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_TITLE_MAINTENANCE));
}

// An open window blocks a command when its text equals the command's title. For the three wizard
// commands a " - Page n" ending is dropped first, so any page blocks them. For 32853 the ending
// stays, so "Holiday Card Report - Page 2" counts as another window. Case and trailing spaces
// count too, as the last two rows show.
TEST_F(MainFrameCommandTable, PageSuffixIsCutOnlyForTheWizards)
{
    InstallEverything();
    struct Case {
        int id;
        const char* windowText;
        // Whether the command is expected to be enabled while a window with this text is open.
        bool enabled;
    };
    const Case cases[] = {
        {32993, "Global Holiday Allocation Wizard - Page 2", false},
        {32984, "Reports To Update Wizard - Page 1", false},
        {32986, "Document Mail Merge - Page 3", false},
        {32853, "Holiday Card Report - Page 2", true},
        {32853, "Holiday Card Report", false},
        {ID_TITLE_MAINTENANCE, "title maintenance", true},
        {ID_TITLE_MAINTENANCE, "Title Maintenance ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowText);
        QMdiSubWindow* window = OpenTitled(QString::fromLatin1(c.windowText));
        EXPECT_EQ(m_frame->IsCommandEnabled(c.id), c.enabled);
        window->close();
        Flush();
    }
}

// A minimised subwindow is still one of the area's windows, so its title must go on blocking the
// command that opens it.
TEST_F(MainFrameCommandTable, MinimisedWindowIsStillFound)
{
    InstallEverything();
    QMdiSubWindow* window = OpenTitled(QStringLiteral("Department Maintenance"));
    window->showMinimized();
    EXPECT_FALSE(m_frame->IsCommandEnabled(32822));
}

// The running flag in m_context takes effect without UpdateCommands, because IsCommandEnabled
// reads it when asked. Command 32841 is the control: another update command, which must not be
// blocked.
TEST_F(MainFrameCommandTable, AbsenceUpdateDisablesPayrollAndConflicts)
{
    InstallEverything();
    m_context.m_bAbsenceUpdateRunning = true;
    // The cast gives the braced list a single element type, which the compiler needs to deduce the
    // loop's range.
    for (int id : {32890, 32891, int(ID_OPEN_ABSENCE_CONFLICTS)})
        EXPECT_FALSE(m_frame->IsCommandEnabled(id)) << id;
    EXPECT_TRUE(m_frame->IsCommandEnabled(32841));
    m_context.m_bAbsenceUpdateRunning = false;
    for (int id : {32890, 32891, int(ID_OPEN_ABSENCE_CONFLICTS)})
        EXPECT_TRUE(m_frame->IsCommandEnabled(id)) << id;
}

TEST_F(MainFrameCommandTable, WindowsNotYetBuiltStayDisabled)
{
    // Nothing installed: the window commands and the other areas' commands are disabled,
    // the frame's own are not.
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_TITLE_MAINTENANCE));
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_NEW_EMPLOYEE));
    EXPECT_FALSE(m_frame->IsCommandEnabled(32872));
    // Running the command has to be refused as well, not merely shown as disabled, since there is
    // no view to put in the window.
    EXPECT_FALSE(m_frame->ExecuteCommand(ID_TITLE_MAINTENANCE));
    for (int id : {ID_APP_ABOUT, ID_RUN_QUERY_TOOL, ID_APP_EXIT})
        EXPECT_TRUE(m_frame->IsCommandEnabled(id)) << id;
    // One kind's contents arrive: its command comes alive.
    ASSERT_TRUE(m_registry.SetViewFactory(u"CTabView", [](CDocument*, QWidget* frame) { return new StubView(frame); }));
    // Supplying the view factory is enough for this command, and it counts at once: nothing is
    // refreshed between the two lines.
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_TITLE_MAINTENANCE));
    // A kind with a document of its own needs that document too.
    ASSERT_TRUE(m_registry.SetViewFactory(u"CVXVacancyView", [](CDocument*, QWidget* frame) { return new StubView(frame); }));
    // The view factory alone is not enough here, so the command stays disabled until its document
    // can be made too.
    EXPECT_FALSE(m_frame->IsCommandEnabled(32931));
}

// UpdateCommands is left out on purpose in this sequence: the refusal has to come from
// ExecuteCommand, not from a greyed action. m_handled records the commands that got through, so it
// stays empty for the refused call and then holds exactly one entry.
TEST_F(MainFrameCommandTable, RightsAreCheckedWhereTheCommandRuns)
{
    InstallEverything();
    m_context.m_flags.insert(QStringLiteral("NewEmployee"), 1);
    EXPECT_FALSE(m_frame->ExecuteCommand(ID_NEW_EMPLOYEE));
    EXPECT_TRUE(m_handled.isEmpty());
    m_context.m_flags.clear();
    EXPECT_TRUE(m_frame->ExecuteCommand(ID_NEW_EMPLOYEE));
    EXPECT_EQ(m_handled, QList<int>{ID_NEW_EMPLOYEE});
}

TEST_F(MainFrameCommandTable, ActiveWindowHandlesItsOwnCommands)
{
    InstallEverything();
    // The spaces are part of the title. Since titles are compared with their spaces, the text must
    // be given like this for the last check to find the New Employee command blocked.
    QMdiSubWindow* window = OpenTitled(QStringLiteral("  New  "));
    auto* view = static_cast<StubView*>(window->widget());
    // Commands such as Save go to the active subwindow, so the stub's window is made the active
    // one explicitly.
    m_frame->MdiArea()->setActiveSubWindow(window);
    // An active window is not sufficient: its view must also say that it handles the command.
    // Filling m_handles below is what turns Save on, and m_ran then shows that the view, not the
    // frame, carried it out.
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_SAVE));
    view->m_handles = {ID_SAVE, ID_EMPLOYEE_ATTENDANCE_RECORD};
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_SAVE));
    EXPECT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
    EXPECT_EQ(view->m_ran, QList<int>{ID_SAVE});
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_NEW_EMPLOYEE)) << "its window is open";
}

// Each report can be reached in two ways that differ in m_nRecordId. Calling the open method
// directly keeps the caller's employee, here 57, while the menu command sets the id to 0, which
// means all employees.
TEST_F(MainFrameCommandTable, ReportsFromTheMenuAreForAllEmployees)
{
    InstallEverything();
    struct Case {
        int id;
        // A pointer to the frame's member function, so that a row can name the method called
        // directly beside the command id that leads to the same report.
        void (CMainFrame::*open)();
        const char* title;
    };
    const Case cases[] = {
        {ID_EMPLOYEE_ATTENDANCE_REPORT, &CMainFrame::OpenEmployeeAttendanceReport, "Employee Attendance Report"},
        {ID_EMPLOYEE_DETAILS_REPORT, &CMainFrame::OpenEmployeeDetailsReport, "Employee Details Report"},
        {ID_QUALIFICATIONS_REPORT, &CMainFrame::OpenQualificationsReport, "Qualifications Report"},
        {ID_TRAINING_DETAILS_REPORT, &CMainFrame::OpenTrainingDetailsReport, "Training Details Report"},
        {ID_TRAINING_NEEDS_REPORT, &CMainFrame::OpenTrainingNeedsReport, "Training Needs Report"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The employee window asks for its own employee's report.
        m_context.m_nRecordId = 57;
        (m_frame.get()->*c.open)();
        EXPECT_EQ(m_context.m_nRecordId, 57);
        EXPECT_EQ(m_context.m_strViewTitle, QString::fromLatin1(c.title));
        // The window must be gone before the menu command is tried. With a window of that title
        // still open the command would be disabled and ExecuteCommand would return false.
        m_frame->MdiArea()->closeAllSubWindows();
        Flush();
        // The menu asks for all employees.
        ASSERT_TRUE(m_frame->ExecuteCommand(c.id));
        // The id was still 57 from the direct call, so a 0 here can only have been set by the
        // command.
        EXPECT_EQ(m_context.m_nRecordId, 0);
        m_frame->MdiArea()->closeAllSubWindows();
        Flush();
    }
}

TEST_F(MainFrameCommandTable, NewVacancyAndApplicantOpenInNewMode)
{
    InstallEverything();
    for (int id : {32931, 32935}) {
        // Cleared for each command, or the "NEW" left by the first would make the second pass
        // without setting anything.
        m_context.m_strViewParam.clear();
        ASSERT_TRUE(m_frame->ExecuteCommand(id));
        EXPECT_EQ(m_context.m_strViewParam, QStringLiteral("NEW"));
    }
}

TEST_F(MainFrameCommandTable, ScreenDesignerAndShowGrid)
{
    InstallEverything();
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_SHOW_GRID_COMMAND));
    // The Screen Designer counts as on while its tool bar is showing, so showing the bar is enough
    // to enable Show Grid.
    m_frame->GetDesignerToolBar()->show();
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_SHOW_GRID_COMMAND));
    // The check marks are set by UpdateCommands, as the enabled states are. The designer's mark
    // follows the visible bar, while the grid's stays off because m_bShowGrid has not been
    // switched on yet.
    m_frame->UpdateCommands();
    EXPECT_TRUE(m_frame->GetAction(ID_SCREEN_DESIGNER_COMMAND)->isChecked());
    EXPECT_FALSE(m_frame->GetAction(ID_SHOW_GRID_COMMAND)->isChecked());

    QMdiSubWindow* window = OpenTitled(QStringLiteral("Designed"));
    auto* view = static_cast<StubView*>(window->widget());
    // Records the WParam of each WM_SHOW_GRID message on its way to the view. It overrides just a
    // virtual function and has no signals or slots, so it can be a local class without Q_OBJECT.
    struct GridWatcher : QObject {
        QList<quintptr> flags;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The event type is tested first because the cast to CUserMessage is valid only for
            // events of that type.
            if (event->type() == CUserMessage::EventType() && static_cast<CUserMessage*>(event)->Message() == WM_SHOW_GRID)
                flags.append(static_cast<CUserMessage*>(event)->WParam());
            // Returning false lets every event carry on to the view, so watching does not change
            // what happens.
            return false;
        }
    } watcher;
    view->installEventFilter(&watcher);
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_SHOW_GRID_COMMAND));
    EXPECT_TRUE(m_context.m_bShowGrid);
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_SHOW_GRID_COMMAND));
    EXPECT_FALSE(m_context.m_bShowGrid);
    // Each run of the command flips m_bShowGrid and tells the open view the new value: 1 for the
    // first run, 0 for the second. A repeated or missing message would change the list.
    EXPECT_EQ(watcher.flags, (QList<quintptr>{1, 0}));
    view->removeEventFilter(&watcher);
}

// Texts, shortcuts and prompts are there before any window contents are installed, so this test
// does without InstallEverything.
TEST_F(MainFrameCommandTable, MenusToolbarAndAcceleratorsComeFromTheTable)
{
    QStringList titles;
    for (QAction* action : m_frame->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("&File"), QStringLiteral("&Tables"), QStringLiteral("&View"),
                           QStringLiteral("&Reports"), QStringLiteral("&Charts"), QStringLiteral("&Updates"),
                           QStringLiteral("&Documents"), QStringLiteral("&Window"), QStringLiteral("&Help")}));
    QList<int> buttons;
    // An action's object name is a three-character prefix followed by the command id, so cutting
    // three characters leaves the number. Separators are written as 0. A name in another form
    // would also convert to 0 and show up as a wrong entry in the comparison.
    for (QAction* action : m_frame->GetStandardToolBar()->actions())
        buttons << (action->isSeparator() ? 0 : action->objectName().mid(3).toInt());
    EXPECT_EQ(buttons, (QList<int>{32788,
                                   32789,
                                   0,
                                   32796,
                                   32797,
                                   32805,
                                   0,
                                   32963,
                                   32834,
                                   0,
                                   32806,
                                   0,
                                   ID_FILE_PRINT_PREVIEW,
                                   ID_FILE_PRINT,
                                   0,
                                   32791,
                                   32792,
                                   0,
                                   ID_APP_ABOUT,
                                   ID_CONTEXT_HELP}));
    EXPECT_EQ(m_frame->GetStandardToolBar()->iconSize(), QSize(24, 22));
    EXPECT_EQ(m_frame->GetAction(ID_NEW_EMPLOYEE)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(m_frame->GetAction(ID_EMPLOYEE_MAINTENANCE)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(m_frame->GetAction(ID_SAVE)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(m_frame->GetAction(ID_FILE_PRINT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(m_frame->GetAction(ID_HELP)->shortcut(), QKeySequence(QStringLiteral("F1")));
    EXPECT_EQ(GetCommandTitle(ID_TITLE_MAINTENANCE), QStringLiteral("Title Maintenance"));
    EXPECT_EQ(m_frame->GetAction(ID_TITLE_MAINTENANCE)->statusTip(), QStringLiteral("Maintain title details"));
    // Prompts and tips as the commands' own strings give them.
    const std::pair<int, const char*> prompts[] = {
        {ID_SCREEN_DESIGNER_COMMAND, "Toggle between screen design and run mode"},
        {32926, "Maintain analysis code 1 details"},
        {ID_SAVE, "Save changes to this employee"},
        {32800, "Maintain holiday years"},
        {32993, "Allocate holidays for multiple employees"},
        {32923, "View the recruitment mail merge queue"},
        {32891, "Show the payroll import screen"},
    };
    for (const auto& [id, prompt] : prompts)
        EXPECT_EQ(m_frame->GetAction(id)->statusTip(), QString::fromUtf8(prompt)) << id;
    // Menu items with their own mnemonics.
    const std::pair<int, const char*> items[] = {
        {32813, "&Company Car"},
        {32815, "Length Of Se&rvice"},
        {32858, "L&eaver Analysis Summary"},
        {ID_PERSONNEL_ACTION_DIARY, "Personnel &Action Diary"},
    };
    for (const auto& [id, text] : items)
        EXPECT_EQ(m_frame->GetAction(id)->text(), QString::fromUtf8(text)) << id;
    // The tool tip is a shorter text than the status prompt of the same command checked above, so
    // the two must be kept apart.
    EXPECT_EQ(m_frame->GetAction(ID_SCREEN_DESIGNER_COMMAND)->toolTip(), QStringLiteral("Toggle Screen Designer"));
    EXPECT_TRUE(m_frame->GetDesignerToolBar()->isHidden());
    EXPECT_EQ(m_frame->GetDesignerToolBar()->windowTitle(), QStringLiteral("Tools"));

    // Every command id appears once.
    std::map<int, int> seen;
    for (const CCommandSpec& spec : ::MainFrameCommands()) {
        if (spec.nID) {
            // The count is raised before it is compared, so the second row with the same id gives
            // 2 and fails, naming the id. Rows with id 0 may repeat.
            EXPECT_EQ(++seen[spec.nID], 1) << spec.nID;
        }
    }
}

TEST_F(MainFrameCommandTable, PromptsShowInTheStatusBarAlsoForDisabledCommands)
{
    InstallEverything();
    m_context.m_flags.insert(QStringLiteral("NewEmployee"), 1);
    m_frame->UpdateCommands();
    QAction* newEmployee = m_frame->GetAction(ID_NEW_EMPLOYEE);
    QAction* open = m_frame->GetAction(ID_EMPLOYEE_MAINTENANCE);
    ASSERT_FALSE(newEmployee->isEnabled());
    ASSERT_TRUE(open->isEnabled());
    CProgressStatusBar* bar = m_frame->GetStatusBar();

    // The pointer on a menu item, enabled or not.
    QMenu* file = m_frame->menuBar()->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    // The menu has to be popped up so that its items are laid out: actionGeometry below supplies
    // the point the pointer is moved to.
    file->popup(QPoint(0, 0));
    for (QAction* action : {open, newEmployee}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(file->actionGeometry(action).center()), QPointF(), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the status bar can be read on the
        // next line without running the event loop.
        QCoreApplication::sendEvent(file, &move);
        EXPECT_EQ(bar->currentMessage(), action->statusTip()) << action->text().toStdString();
    }
    file->hide();
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << "the prompt goes with the menu";

    // The pointer on a toolbar button, enabled or not.
    for (QAction* action : {open, newEmployee}) {
        QWidget* button = m_frame->GetStandardToolBar()->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_EQ(bar->currentMessage(), action->statusTip());
        // Guards the comparison above, which would also hold if both the prompt and the message
        // were empty.
        EXPECT_FALSE(bar->currentMessage().isEmpty());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_TRUE(bar->currentMessage().isEmpty());
    }
}

// Compares pictures of the real button in both states, because isEnabled alone does not show
// whether the user can see the difference. UpdateCommands comes before each picture, since it
// carries the profile flag over to the button.
TEST_F(MainFrameCommandTable, ADisabledButtonLooksDisabled)
{
    InstallEverything();
    QWidget* button = m_frame->GetStandardToolBar()->widgetForAction(m_frame->GetAction(ID_NEW_EMPLOYEE));
    ASSERT_NE(button, nullptr);
    m_frame->UpdateCommands();
    ASSERT_TRUE(button->isEnabled());
    const QImage enabled = button->grab().toImage();
    m_context.m_flags.insert(QStringLiteral("NewEmployee"), 1);
    m_frame->UpdateCommands();
    ASSERT_FALSE(button->isEnabled());
    const QImage disabled = button->grab().toImage();
    EXPECT_NE(enabled, disabled);
    // The picture itself is faded: no pixel of the disabled one is more saturated than grey.
    const QImage picture = m_frame->GetAction(ID_NEW_EMPLOYEE)->icon().pixmap(QSize(24, 22), QIcon::Disabled).toImage();
    // A null image has height 0, so the loops below would pass without looking at a single pixel.
    ASSERT_FALSE(picture.isNull());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Equal red, green and blue make a grey of some brightness: (120, 120, 120) passes and
            // (120, 121, 120) fails. Transparency is not looked at. ASSERT stops at the first
            // coloured pixel instead of reporting hundreds.
            const QRgb p = picture.pixel(x, y);
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
        }
}

// Customise, from the bars' context menu: the categories follow the menus, a command put on
// the Standard toolbar stands there and Reset takes it off again; large icons grow the buttons.
TEST_F(MainFrameCommandTable, CustomiseFromTheBarsMenuChangesTheToolbar)
{
    InstallEverything();
    QToolBar* bar = m_frame->GetStandardToolBar();
    // Kept as a list, so that the comparison after Reset covers the order of buttons and
    // separators as well as which ones are there.
    const QList<QAction*> before = bar->actions();
    QAction* password = m_frame->GetAction(ID_CHANGE_PASSWORD);
    ASSERT_FALSE(before.contains(password));
    // createPopupMenu leaves the menu to its caller to delete, hence the unique_ptr. The Customise
    // entry is the frame's own action, so triggering it from here is the same as choosing the
    // command.
    std::unique_ptr<QMenu> context(m_frame->createPopupMenu());
    ASSERT_FALSE(context->actions().isEmpty());
    QAction* customise = context->actions().last();
    EXPECT_EQ(customise, m_frame->GetAction(ID_CUSTOMIZE));
    m_frame->UpdateCommands();
    ASSERT_TRUE(customise->isEnabled());

    QStringList expected;
    // Category names are the menu titles without the mnemonic mark, so "&File" becomes "File". The
    // three fixed categories follow the menus in this order.
    for (QAction* top : m_frame->menuBar()->actions())
        expected << top->text().remove(u'&');
    expected << kAllCommandsCategory << kBuiltInMenusCategory << kNewMenuCategory;
    int sheets = 0;
    // The handler is queued before the sheet opens, because the trigger below does not return
    // until the modal dialog has ended. The locals are captured by reference, which is fine as the
    // handler runs within this function.
    CModalDriver::Push([&](CDialog& dialog) {
        ++sheets;
        // Casting to a reference throws if some other dialog turns up, so the steps below cannot
        // run on the wrong one.
        auto& sheet = dynamic_cast<CCustomiseSheet&>(dialog);
        QStringList categories;
        for (int row = 0; row < sheet.CategoryList()->count(); ++row)
            categories << sheet.CategoryList()->item(row)->text();
        EXPECT_EQ(categories, expected);
        // The order matters: first the bar that Add works on, then the category, and then a
        // command from the list which that category fills.
        sheet.BarChoice()->setCurrentIndex(sheet.BarChoice()->findText(QStringLiteral("Standard")));
        ASSERT_TRUE(CCustomiseSheet::SelectText(sheet.CategoryList(), QStringLiteral("File")));
        ASSERT_TRUE(CCustomiseSheet::SelectText(sheet.CommandList(), QStringLiteral("Change Password...")));
        sheet.AddButton()->click();
        sheet.LargeIconsCheck()->setChecked(true);
        // The sheet is ended with IDCANCEL and the checks below still find the new button and
        // size. Changes are applied as they are made, and closing the sheet does not take them
        // back.
        dialog.EndDialog(IDCANCEL);
    });
    customise->trigger();
    CModalDriver::Clear();
    // The expectations inside the handler count only if it ran. One sheet means it ran exactly
    // once.
    ASSERT_EQ(sheets, 1);
    EXPECT_TRUE(bar->actions().contains(password));
    EXPECT_NE(bar->widgetForAction(password), nullptr);
    // Large icons are one and a half times the normal 24 by 22: 36 by 33.
    EXPECT_EQ(bar->iconSize(), QSize(36, 33));

    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = dynamic_cast<CCustomiseSheet&>(dialog);
        sheet.LargeIconsCheck()->setChecked(false);
        // The size is set back through its own check box, separately from Reset, which is there to
        // restore the buttons.
        sheet.ResetButton()->click();
        dialog.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_CUSTOMIZE));
    CModalDriver::Clear();
    EXPECT_EQ(bar->actions(), before);
    EXPECT_EQ(bar->iconSize(), QSize(24, 22));
}

// ExecuteCommand returns true both times, because the command itself is carried out even when the
// guard says no. Whether the frame is still visible is what tells a refused exit from a granted
// one.
TEST_F(MainFrameCommandTable, ExitAsksTheExitGuard)
{
    m_context.m_bMayExit = false;
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_APP_EXIT));
    EXPECT_TRUE(m_frame->isVisible());
    m_context.m_bMayExit = true;
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_APP_EXIT));
    EXPECT_FALSE(m_frame->isVisible());
}

} // namespace
