/*
 * Drives the delegate place window, the booking of a delegate and the removal of one through a
 * real main frame and a test database. The fixture builds the application contexts, registers the
 * training area and stores one course with one place on it. Each test then acts through commands,
 * page controls or direct calls, and checks message texts, open windows and stored rows. Answers
 * to questions and handlers for modal dialogs must be queued before the action that needs them.
 * Closing a window is followed by Flush before the windows are counted, because part of the
 * closing may be left to posted events.
 */
#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/AreaGlobals.h"
#include "employee/AbsenceSet.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/WindowRegistry.h"
#include "holidays/HolSet.h"
#include "platform/ui/PropertySheet.h"
#include "session/Session.h"
#include "training/CourseCostsPage.h"
#include "training/CourseDelegatesPage.h"
#include "training/CourseMaintenance.h"
#include "training/CourseSets.h"
#include "training/CourseWindow.h"
#include "training/DelegateBooking.h"
#include "training/DelegatePlaceWindow.h"
#include "training/TrainingCosts.h"
#include "training/TrainingRegistration.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Common ground of the tests: course 1 runs on 7 and 8 March 2005, employee 42 holds a scheduled
// place on it, and employee 43 holds none. Tests of existing places therefore use 42, and tests of
// new bookings use 43.
class DelegatePlaceTest : public AccessTest {
protected:
    // The order follows the references: the frame takes the shell context and the registry, and
    // the area context takes the registry and the frame, so each must exist before the next is
    // built. The rows are stored last, after the sign-on has succeeded.
    void SetUp() override
    {
        AccessTest::SetUp();
        // A skip or a fatal failure only returns from the base SetUp, not from this one. Without
        // this check the code below would go on with a fixture that was never made ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_context = std::make_unique<CAppShellContext>(app);
        m_frame = std::make_unique<CMainFrame>(*m_context, m_registry);
        m_frame->resize(1400, 1000);
        m_frame->show();
        m_areaContext = std::make_unique<CAppAreaContext>(app, m_registry, *m_frame);
        KeepAreaGlobals(m_globals);
        RegisterTrainingArea(*m_areaContext);
        ASSERT_TRUE(m_areaContext->Failures().isEmpty());
        // The real finders of the other bookings, as their areas install them.
        SetOverlapFinder(BookingKind::Holiday, FindOverlappingHoliday);
        SetOverlapFinder(BookingKind::Absence, [](long empId, const QString& start, const QString& end, const QString& key) {
            return CAbsenceSet::FindOverlap(empId, start, end, key);
        });
        ASSERT_TRUE(SignOnAs(u"ADMIN"_s));
        // The two employees are in different departments on purpose: a user whose access is
        // limited to SALES may see 43 but not 42, which is what makes the place of 42 restricted
        // in a later test.
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [left], [SecLevel]) VALUES (42, 'Smith', "
             u"'Jo', "
             "'IT', FALSE, 0)"_s);
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [left], [SecLevel]) VALUES (43, 'Brown', "
             u"'Al', "
             "'SALES', FALSE, 0)"_s);
        // The last argument, a maximum of 0, means no limit: other tests book a second delegate on
        // this course and are not asked about the number of places.
        AddCourse(1, u"FIRSTAID"_s, u"2005-03-07"_s, u"2005-03-08"_s, kCourseScheduled, 0);
        Exec(
            u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status], [Notes]) VALUES (1, 42, 'Scheduled', 'Sits "
            "near the door')"_s);
    }
    // The frame is null when SetUp returned early, so the window part is skipped then. Otherwise
    // the child windows go first, their deferred deletions are carried out while the frame still
    // exists, and only then is the frame itself destroyed. The sign-off and the base class come
    // last.
    void TearDown() override
    {
        if (m_frame) {
            // The list is returned by value, so windows that leave the area during the loop do not
            // disturb it.
            for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
                if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                    frame->DestroyWindow();
            Flush();
            m_frame.reset();
            Flush();
        }
        Session().SignOff();
        AccessTest::TearDown();
    }
    // Carries out what Qt has queued, without running an event loop. Several rounds are made
    // because handling one event can post another or ask for a further deletion.
    static void Flush()
    {
        for (int step = 0; step < 4; ++step) {
            QCoreApplication::sendPostedEvents();
            // Objects given to deleteLater outside a running event loop are not deleted by the
            // plain call above; their event type has to be named.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Stores a course with fixed description, duration, type and notes, so that callers give only
    // what their checks depend on. The notes text 'Bring lunch' is what the place window is
    // expected to show as the course notes.
    void AddCourse(long id, const QString& code, const QString& start, const QString& end, const QString& status, int maximum)
    {
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration], "
             "[Internal], [Status], [Type], [MaximumPlaces], [Notes]) VALUES (?, ?, 'First aid at work', ?, ?, 2, TRUE, ?, "
             "'Standard', ?, 'Bring lunch')"_s,
             {qlonglong(id), code, start, end, status, maximum});
    }
    // Gives null both when no window is active and when the active one holds another kind of view,
    // such as a course window. Tests assert on the result before using it.
    CPlaceView* ActiveView() const
    {
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        return window ? qobject_cast<CPlaceView*>(window->widget()) : nullptr;
    }
    // Counts every child window of the frame, course windows included, so a test that opens both
    // kinds must allow for both.
    int Windows() const { return int(m_frame->MdiArea()->subWindowList().size()); }
    // The titles keep the order of the sheet, so comparing the list checks the order of the pages
    // as well as their presence.
    static QStringList PageTitles(CPlaceView* view)
    {
        QStringList titles;
        for (int i = 0; i < view->Sheet()->GetPageCount(); ++i)
            titles << view->Sheet()->GetPage(i)->GetTitle();
        return titles;
    }
    // Builds the course values handed to BookDelegate without touching the stored row. A test can
    // thus pass a status or a maximum that differs from what course 1 has in the database.
    static CBookingCourse Course(long id, const QString& start, const QString& end, const QString& status = kCourseScheduled,
                                 int maximum = 0)
    {
        return {id, u"FIRSTAID"_s, start, end, status, maximum};
    }
    // Takes the place of the dialog that asks for an employee: it reports a choice as made and
    // hands back the given id. When a counter is passed, each call raises it, which lets a test
    // prove that nobody was asked. The counter must outlive the returned picker.
    static EmployeePicker Pick(long empId, int* asked = nullptr)
    {
        return [empId, asked](long* chosen) {
            if (asked)
                ++*asked;
            *chosen = empId;
            return true;
        };
    }

    // Members are destroyed in reverse order of declaration, so the registry, which the frame and
    // the area context refer to, has to stay first.
    CWindowRegistry m_registry;
    std::unique_ptr<CAppShellContext> m_context;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAppAreaContext> m_areaContext;
};

// The second OpenPlace must find the window of the first by course and employee. Comparing the
// view pointers shows that it is the same window, not a replacement.
TEST_P(DelegatePlaceTest, OpeningAPlaceTwiceShowsItsOneWindowWithItsPages)
{
    CPlaceView::OpenPlace(1, 42);
    CPlaceView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    CPlaceView::OpenPlace(1, 42);
    EXPECT_EQ(Windows(), 1);
    EXPECT_EQ(ActiveView(), view);
    // The title joins the employee id, the start date of the course and its code. The date is
    // written day first, so the stored 2005-03-07 appears as 07/03/2005.
    EXPECT_EQ(m_frame->MdiArea()->activeSubWindow()->windowTitle(), u"Delegate Place Maintenance, 42 - 07/03/2005 - FIRSTAID"_s);
    EXPECT_EQ(PageTitles(view), (QStringList{u"Main"_s, u"Costs"_s, u"Actions"_s}));
    EXPECT_EQ(view->m_mainPage.GetDlgItemText(CPlaceMainPage::IDC_EMPLOYEE_NAME), u"Smith, Jo"_s);
    EXPECT_EQ(view->m_mainPage.GetDlgItemText(CPlaceMainPage::IDC_PLACE_NOTES), u"Sits near the door"_s);
    EXPECT_EQ(view->m_mainPage.GetDlgItemText(CPlaceMainPage::IDC_COURSE_NOTES), u"Bring lunch"_s);

    // The registry answers for the course, the place and the employee window's delete.
    EXPECT_TRUE(CPlaceView::IsOpen(1, 42));
    EXPECT_FALSE(CPlaceView::IsOpen(1, 43));
    // This asks by course alone, whichever employee's place is open, while IsOpen above needs both
    // keys to match.
    EXPECT_TRUE(CPlaceView::IsCourseOpen(1));
    // The hook is checked for being set before it is called. It asks by employee alone, whatever
    // the course.
    ASSERT_TRUE(EmployeeWindowHooks().isDelegatePlaceOpen);
    EXPECT_TRUE(EmployeeWindowHooks().isDelegatePlaceOpen(42));
    // Nothing was changed in the window, so this close goes through without a question. Afterwards
    // both the registry and the hook must have forgotten the place.
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_CANCEL));
    Flush();
    EXPECT_EQ(Windows(), 0);
    EXPECT_FALSE(CPlaceView::IsOpen(1, 42));
    EXPECT_FALSE(EmployeeWindowHooks().isDelegatePlaceOpen(42));
}

// Cancel at the save question must leave the window open with its change intact; the save that
// follows must then store the change and close the window without asking again.
TEST_P(DelegatePlaceTest, AChangedStatusIsAskedAboutOnCloseAndSaved)
{
    CPlaceView::OpenPlace(1, 42);
    CPlaceView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto* status = view->m_mainPage.Item<QComboBox>(CPlaceMainPage::IDC_STATUS);
    ASSERT_NE(status, nullptr);
    view->m_mainPage.EnsureCreated();
    // A scheduled place on a scheduled course has two choices: to stay Scheduled or to become
    // Cancelled.
    EXPECT_EQ(status->count(), 2);
    EXPECT_TRUE(status->isEnabled());
    // QComboBox signals a change of index made by code just as it does one made by a person, so
    // this is enough to mark the document as changed.
    status->setCurrentIndex(status->findText(kCourseCancelled));
    EXPECT_TRUE(view->GetDocument()->m_bChanged);

    ScriptedMessages messages;
    // The answer is queued before the close, because the question is put while the close is being
    // handled.
    messages.Answer(IDCANCEL);
    m_frame->MdiArea()->activeSubWindow()->close();
    Flush();
    EXPECT_EQ(messages.Texts(), QStringList{kPlaceSaveChangesQuestion});
    ASSERT_EQ(Windows(), 1);

    // The enabled state of the commands is brought up to date first, so that the next check does
    // not read a state from before the change.
    m_frame->UpdateCommands();
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_SAVE));
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
    Flush();
    EXPECT_EQ(Windows(), 0);
    // The recorder keeps all texts since it was made, so finding the same single text means that
    // the save put no second question.
    EXPECT_EQ(messages.Texts(), QStringList{kPlaceSaveChangesQuestion});
    EXPECT_EQ(Scalar(u"SELECT [Status] FROM [DelegatePlace] WHERE [EmployeeID] = 42"_s).toString(), kCourseCancelled);
}

// A scheduled place, on a standard course and on a conference, is cancelled from its window as
// a person does it: the status list, in front as the window opens, offers Scheduled and
// Cancelled; Escape closes the window, asking first about the change.
TEST_P(DelegatePlaceTest, AScheduledPlaceIsCancelledFromItsWindowAndEscapeClosesIt)
{
    // The second course differs from course 1 in being an external conference, so the same steps
    // are tried on both types.
    Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration], "
         "[Internal], [Status], [Type], [MaximumPlaces]) VALUES (2, 'HRCONF', 'HR conference', '2005-04-04', '2005-04-05', 2, "
         "FALSE, 'Scheduled', 'Conference', 0)"_s);
    Exec(u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (2, 42, 'Scheduled')"_s);
    for (const long course : {1L, 2L}) {
        SCOPED_TRACE(course);
        // A recorder made anew in each round starts with no texts, so the check on a single
        // question holds for the second course too.
        ScriptedMessages messages;
        CPlaceView::OpenPlace(course, 42);
        CPlaceView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Sheet()->GetActivePage(), &view->m_mainPage);
        auto* status = view->m_mainPage.Item<QComboBox>(CPlaceMainPage::IDC_STATUS);
        ASSERT_NE(status, nullptr);
        ASSERT_EQ(status->count(), 2);
        EXPECT_EQ(status->itemText(0), kCourseScheduled);
        EXPECT_EQ(status->itemText(1), kCourseCancelled);
        EXPECT_TRUE(status->isEnabled());
        EXPECT_FALSE(view->GetDocument()->m_bChanged) << "showing the stored status is no change";
        status->setFocus();
        status->setCurrentIndex(1);
        EXPECT_TRUE(view->GetDocument()->m_bChanged);

        messages.Answer(IDYES);
        // The key goes to the status list, not to the window, so the test also covers Escape
        // travelling up from the control that has the focus.
        QTest::keyClick(status, Qt::Key_Escape);
        Flush();
        EXPECT_EQ(messages.Texts(), QStringList{kPlaceSaveChangesQuestion});
        EXPECT_EQ(Windows(), 0);
        EXPECT_EQ(Scalar(u"SELECT [Status] FROM [DelegatePlace] WHERE [DiariedCourseID] = ? AND [EmployeeID] = 42"_s,
                         {qlonglong(course)})
                      .toString(),
                  kCourseCancelled);
    }
}

// First the choices are checked as a pure function of the two statuses, then the write is called
// directly with a status that the list would not have offered.
TEST_P(DelegatePlaceTest, TheStatusListOffersOnlyWhatThePlaceAndCourseAllow)
{
    // In each case the place's present status comes first, followed by the other status if a
    // change is possible. A cancelled place can go back to Scheduled only while the course itself
    // is scheduled.
    const struct {
        QString place;
        QString course;
        QStringList choices;
    } cases[] = {
        {kCourseScheduled, kCourseScheduled, {kCourseScheduled, kCourseCancelled}},
        {kCourseCancelled, kCourseScheduled, {kCourseCancelled, kCourseScheduled}},
        {kCourseCancelled, kCourseCancelled, {kCourseCancelled}},
        {kCourseCompleted, kCourseCompleted, {kCourseCompleted}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceStatusChoices(c.place, c.course), c.choices) << c.place.toStdString() << " on " << c.course.toStdString();
    // The write checks again: a place may not be reinstated on a course cancelled meanwhile.
    Exec(u"UPDATE [DelegatePlace] SET [Status] = 'Cancelled'"_s);
    // With both the place and the course cancelled, the call below asks for exactly the change
    // that the third case above rules out. The stored status must stay Cancelled, and a save for
    // employee 43, who has no place, must fail too instead of creating one.
    Exec(u"UPDATE [DiariedCourse] SET [Status] = 'Cancelled'"_s);
    const CResult refused = SavePlaceValues(Db(), 1, 42, kCourseScheduled, QString());
    EXPECT_FALSE(refused);
    EXPECT_EQ(Scalar(u"SELECT [Status] FROM [DelegatePlace] WHERE [EmployeeID] = 42"_s).toString(), kCourseCancelled);
    EXPECT_FALSE(SavePlaceValues(Db(), 1, 43, kCourseCancelled, QString())) << "a place that is gone";
}

TEST_P(DelegatePlaceTest, ARestrictedPlaceShowsOnlyItsMainPageReadOnlyAndAsksNothingOnClose)
{
    // The user may see department SALES only, in any location. Employee 42 is in IT, so the place
    // opens as restricted.
    AddRestrictedUser(u"RU"_s, 0, {{u"SALES"_s, u"<<ALL>>"_s}});
    ASSERT_TRUE(SignOnAs(u"RU"_s));
    Session().SetUserInitials(u"RU"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"RU"_s));
    CPlaceView::OpenPlace(1, 42);
    CPlaceView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsRestricted());
    EXPECT_EQ(PageTitles(view), QStringList{u"Main"_s});
    view->m_mainPage.EnsureCreated();
    EXPECT_FALSE(view->m_mainPage.GetDlgItem(CPlaceMainPage::IDC_STATUS)->isEnabled());
    auto* notes = view->m_mainPage.Item<QPlainTextEdit>(CPlaceMainPage::IDC_PLACE_NOTES);
    ASSERT_NE(notes, nullptr);
    // The notes are read-only, not disabled like the status list: a read-only text edit in Qt can
    // still be scrolled and its text selected.
    EXPECT_TRUE(notes->isReadOnly());
    m_frame->UpdateCommands();
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_SAVE));

    // No answer is queued, because a window in which nothing could be changed has nothing to ask
    // on closing.
    ScriptedMessages messages;
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_CANCEL));
    Flush();
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(Windows(), 0);
}

// The total has to follow the list: 10 and 5.5 give 15.50, and deleting the second cost leaves
// 10.00.
TEST_P(DelegatePlaceTest, TheCostsPageTotalsTheCostsAndKeepsTheTotalOnDelete)
{
    Exec(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [CostType], [Date], [Cost]) "
         u"VALUES "
         "(1, 1, 42, 'FEE', '2005-03-01', 10)"_s);
    Exec(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [CostType], [Date], [Cost]) "
         u"VALUES "
         "(2, 1, 42, 'TRAVEL', '2005-03-02', 5.5)"_s);
    CPlaceView::OpenPlace(1, 42);
    CPlaceView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    // Pages count from 0 in the order Main, Costs, Actions, so 1 is the costs page.
    view->Sheet()->SetActivePage(1);
    CPlaceCostsPage& costs = view->m_costsPage;
    EXPECT_EQ(costs.List()->GetItemCount(), 2);
    EXPECT_EQ(costs.GetDlgItemText(CPlaceCostsPage::IDC_TOTAL), u"15.50"_s);

    ScriptedMessages messages;
    messages.Answer(IDYES);
    // Index 1 is the second line, the travel cost of 5.5. The total of 10.00 afterwards confirms
    // that this line was deleted and not the fee.
    costs.List()->SelectItem(1);
    costs.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList{kPlaceCostDeleteQuestion});
    EXPECT_EQ(costs.GetDlgItemText(CPlaceCostsPage::IDC_TOTAL), u"10.00"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace_Cost]"_s), 1);
}

// The course window and the place window are open together. A save in one must show in the other
// without the test refreshing or reopening anything.
TEST_P(DelegatePlaceTest, APlaceSavedInItsWindowShowsItsStatusOnTheOpenCoursesDelegatesTab)
{
    CCourseView::OpenCourse(1);
    CCourseDoc* course = CCourseView::FindOpenView(1);
    ASSERT_NE(course, nullptr);
    auto* delegates = course->GetView()->FindPage<CCourseDelegatesPage>();
    ASSERT_NE(delegates, nullptr);
    // The tab is chosen by number, so the next assertion makes sure that number 3 really is the
    // delegates page before its list is read.
    course->GetView()->GetSheet()->SetActivePage(3);
    ASSERT_EQ(course->GetView()->GetSheet()->GetActivePage(), delegates);
    // A function, not a stored value, so that the cell is read afresh before and after the save.
    // It reads the first delegate's status from column 2.
    const auto status = [delegates] { return delegates->List()->GetItemText(0, 2); };
    EXPECT_EQ(status(), kCourseScheduled);

    CPlaceView::OpenPlace(1, 42);
    CPlaceView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    view->m_mainPage.EnsureCreated();
    auto* choice = view->m_mainPage.Item<QComboBox>(CPlaceMainPage::IDC_STATUS);
    choice->setCurrentIndex(choice->findText(kCourseCancelled));
    ScriptedMessages messages;
    // The place window was opened last and is the active one, so the command reaches it and not
    // the course window.
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
    Flush();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(u"SELECT [Status] FROM [DelegatePlace] WHERE [EmployeeID] = 42"_s).toString(), kCourseCancelled);
    EXPECT_EQ(status(), kCourseCancelled);
}

// Follows a cost from the place window to the open course window: first added as 12.50, then
// changed to 20. After each step the totals in both windows must agree with it.
TEST_P(DelegatePlaceTest, CostsAddedAndChangedThroughTheCostSheetReachTheOpenCourseWindow)
{
    // The budget year, budget holder, cost type and training budget are the only ones stored. The
    // test never enters a holder, type or budget in the sheet, yet the saved row is expected to
    // carry 'HR', 'Fee' and 'Courses'.
    Exec(u"INSERT INTO [ValidBudgetYear] ([BudgetYear], [Periods], [StartDate], [EndDate]) VALUES ('2005', 1, '2005-01-01', "
         "'2005-12-31')"_s);
    Exec(u"INSERT INTO [ValidBudgetHolder] ([BudgetHolder], [InUse]) VALUES ('HR', TRUE)"_s);
    Exec(u"INSERT INTO [ValidCostType] ([CostType], [InUse]) VALUES ('Fee', TRUE)"_s);
    Exec(u"INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [TrainingBudget]) VALUES ('HR', 'Courses', "
         "'2005', 1000)"_s);
    CCourseView::OpenCourse(1);
    CCourseDoc* course = CCourseView::FindOpenView(1);
    ASSERT_NE(course, nullptr);
    auto* courseCosts = course->GetView()->FindPage<CCourseCostsPage>();
    ASSERT_NE(courseCosts, nullptr);
    // The costs page is the last but one: on a sheet of six pages this would give index 4. The
    // assertion after it confirms that the page has been created.
    course->GetView()->GetSheet()->SetActivePage(course->GetView()->GetSheet()->GetPageCount() - 2);
    ASSERT_TRUE(courseCosts->IsCreated());
    EXPECT_EQ(courseCosts->GetDlgItemText(CCourseCostsPage::IDC_DELEGATE_TOTAL), u"0.00"_s);

    CPlaceView::OpenPlace(1, 42);
    CPlaceView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    view->Sheet()->SetActivePage(1);
    CPlaceCostsPage& costs = view->m_costsPage;
    ScriptedMessages messages;
    // The click on Add does not return until its modal dialog has ended, so the handler that fills
    // in the dialog and presses OK must be pushed beforehand.
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CTrainingCostMaintSheet&>(d);
        // Day first: 7 March 2005, which lies inside the only budget year stored above.
        sheet.m_mainPage.Item<CMaskEdit>(CTrainingCostMainPage::IDC_DATE)->SetData(u"07/03/2005"_s);
        sheet.m_mainPage.SetDlgItemText(CTrainingCostMainPage::IDC_COST, u"12.50"_s);
        d.Click(IDOK);
    });
    costs.Click(IDC_ADD);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace_Cost]"_s), 1);
    // The whole row is matched in one condition, so a single wrong column brings the count to 0.
    // The first cost of a place is given number 0.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace_Cost] WHERE [DelegateCostID] = 0 AND [DiariedCourseID] = 1 AND "
                    "[EmployeeID] = 42 AND [CostType] = 'Fee' AND [Cost] = 12.5 AND [BudgetHolder] = 'HR' AND "
                    "[BudgetType] = 'Courses'"_s),
              1);
    EXPECT_EQ(costs.GetDlgItemText(CPlaceCostsPage::IDC_TOTAL), u"12.50"_s);
    EXPECT_EQ(courseCosts->GetDlgItemText(CCourseCostsPage::IDC_DELEGATE_TOTAL), u"12.50"_s);

    costs.List()->SelectItem(0);
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CTrainingCostMaintSheet&>(d);
        sheet.m_mainPage.SetDlgItemText(CTrainingCostMainPage::IDC_COST, u"20"_s);
        d.Click(IDOK);
    });
    costs.Click(IDC_UPDATE);
    // The new amount replaces the old one. Had the update added a second cost instead, the total
    // would be 32.50.
    EXPECT_EQ(costs.GetDlgItemText(CPlaceCostsPage::IDC_TOTAL), u"20.00"_s);
    EXPECT_EQ(courseCosts->GetDlgItemText(CCourseCostsPage::IDC_TOTAL), u"20.00"_s);
    // Drops any handler that was not used up, so that it cannot act on a dialog opened later.
    CModalDriver::Clear();
}

// BookDelegate gives back the id of the employee it booked, or 0 when nothing was booked. Both
// outcomes are checked against the stored rows as well.
TEST_P(DelegatePlaceTest, BookingAsksTheQuestionsOfTheCourseDatesInOrder)
{
    // A holiday and an absence inside the dates: one question names both.
    StoreOwnersOf(Db(), u"e-hols"_s, ColumnValues{{u"empid"_s, 43}, {u"profile"_s, u"STD"_s}, {u"yearno"_s, u"2005"_s}});
    // The holiday of 8 to 9 March shares only 8 March with the course, its last day. The absence
    // below, 1 to 7 March, shares only 7 March, the first day. Both must count, so the ends of the
    // ranges belong to them.
    Exec(u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate]) VALUES (43, 'STD', '2005', '2005-03-08', "
         "'2005-03-09')"_s);
    Exec(
        u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [OpenEnded]) VALUES (43, '2005-03-01', '2005-03-07', FALSE)"_s);
    {
        ScriptedMessages messages;
        // No to the question ends the booking: the result is 0 and no place is stored.
        messages.Answer(IDNO);
        EXPECT_EQ(BookDelegate(Course(1, u"2005-03-07"_s, u"2005-03-08"_s), Pick(43)), 0);
        EXPECT_EQ(messages.Texts(),
                  QStringList{u"There are already holiday and absence records with this date range. Do you wish to "
                              "continue adding this record?"_s});
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [EmployeeID] = 43"_s), 0);
    }
    // Only the holiday: the holiday question; Yes books.
    Exec(u"DELETE FROM [e-absence]"_s);
    {
        ScriptedMessages messages;
        messages.Answer(IDYES);
        EXPECT_EQ(BookDelegate(Course(1, u"2005-03-07"_s, u"2005-03-08"_s), Pick(43)), 43);
        EXPECT_EQ(messages.Texts(),
                  QStringList{u"There is already a holiday within this date range for this employee. Do you wish "
                              "to continue adding this record?"_s});
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [EmployeeID] = 43"_s), 1);
    }
}

// The questions about the employee's other bookings are advice about other tabs: a user whose
// profile hides the holidays, the absences or both is asked only about what it shows, and the
// place is booked all the same.
TEST_P(DelegatePlaceTest, BookingAsksNothingAboutTheTabsTheProfileHides)
{
    StoreOwnersOf(Db(), u"e-hols"_s, ColumnValues{{u"empid"_s, 43}, {u"profile"_s, u"STD"_s}, {u"yearno"_s, u"2005"_s}});
    // Both bookings touch the course dates, the holiday on 8 March and the absence on 7 March. A
    // question that is left out below is therefore left out because of the profile, not because of
    // the dates.
    Exec(u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate]) VALUES (43, 'STD', '2005', '2005-03-08', "
         "'2005-03-09')"_s);
    Exec(
        u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [OpenEnded]) VALUES (43, '2005-03-01', '2005-03-07', FALSE)"_s);
    const QString ask = u" Do you wish to continue adding this record?"_s;
    const struct {
        const char* user;
        std::vector<const char*> hidden;
        QStringList asked;
    } cases[] = {
        {"NOHOL", {"Holiday"}, {u"There is already an absence within this date range for this employee."_s + ask}},
        {"NOABS", {"Absence"}, {u"There is already a holiday within this date range for this employee."_s + ask}},
        {"NOBOTH", {"Holiday", "Absence"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // Removes the place booked in the round before; otherwise the employee would already be on
        // the course.
        Exec(u"DELETE FROM [DelegatePlace] WHERE [EmployeeID] = 43"_s);
        const QString initials = QString::fromLatin1(c.user);
        // Access to all departments and locations keeps the employee visible, so the flags set
        // here are the only restriction that differs between the users.
        AddRestrictedUser(initials, 0, {{u"<<ALL>>"_s, u"<<ALL>>"_s}}, [&c](CProfileSet& p) {
            for (const char* setting : c.hidden)
                p.SetFlag(setting, 1);
        });
        ASSERT_TRUE(SignOnAs(initials));
        ScriptedMessages messages;
        // Queues one answer for each question expected, and none for the user who has both tabs
        // hidden.
        for (qsizetype i = 0; i < c.asked.size(); ++i)
            messages.Answer(IDYES);
        EXPECT_EQ(BookDelegate(Course(1, u"2005-03-07"_s, u"2005-03-08"_s), Pick(43)), 43);
        EXPECT_EQ(messages.Texts(), c.asked);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [EmployeeID] = 43"_s), 1);
    }
}

// A place whose standard actions cannot be written is not booked, and the user is told so.
TEST_P(DelegatePlaceTest, BookingWhoseActionsCannotBeWrittenSaysNothingWasSaved)
{
    // With its table gone, writing the actions fails in the middle of the booking. The count at
    // the end shows that the place does not survive on its own.
    Exec(u"DROP TABLE [DelegatePlace_DelegateAction]"_s);
    ScriptedMessages messages;
    EXPECT_EQ(BookDelegate(Course(1, u"2005-03-07"_s, u"2005-03-08"_s), Pick(43)), 0);
    EXPECT_EQ(messages.Texts(), QStringList{kBookingActionsFailedMessage});
    EXPECT_TRUE(kBookingActionsFailedMessage.contains(u"The delegate place has not been saved."_s));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [EmployeeID] = 43"_s), 0);
}

// The cancelled status is in the course values passed in, while the stored course is still
// scheduled. The counter staying at 0 proves that the refusal comes before the picker is called.
TEST_P(DelegatePlaceTest, BookingRefusesACancelledCourseBeforeAskingForAnEmployee)
{
    int asked = 0;
    ScriptedMessages messages;
    EXPECT_EQ(BookDelegate(Course(1, u"2005-03-07"_s, u"2005-03-08"_s, kCourseCancelled), Pick(43, &asked)), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(messages.Texts(), QStringList{kBookingCancelledCourseMessage});
}

// The three blocks build on each other: the first must leave employee 43 unbooked for the second,
// and the third relies on the booking made by the second.
TEST_P(DelegatePlaceTest, BookingOverTheMaximumAsksToContinue)
{
    // One place already, a maximum of 1: the second booking is over it.
    {
        ScriptedMessages messages;
        messages.Answer(IDCANCEL);
        // One stored place and one new one make 2, which is over the maximum of 1. With a maximum
        // of 2 the same sum just fits.
        EXPECT_EQ(BookDelegate(Course(1, u"2005-03-07"_s, u"2005-03-08"_s, kCourseScheduled, 1), Pick(43)), 0);
        EXPECT_EQ(messages.Texts(), QStringList{kBookingOverMaximumQuestion});
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace]"_s), 1);
    }
    {
        // A maximum of 2 leaves room: nothing is asked.
        ScriptedMessages messages;
        EXPECT_EQ(BookDelegate(Course(1, u"2005-03-07"_s, u"2005-03-08"_s, kCourseScheduled, 2), Pick(43)), 43);
        EXPECT_TRUE(messages.Texts().isEmpty());
    }
    {
        ScriptedMessages messages;
        // Two places are stored by now, but a maximum of 0 sets no limit, so the only text is the
        // one about the existing booking.
        EXPECT_EQ(BookDelegate(Course(1, u"2005-03-07"_s, u"2005-03-08"_s, kCourseScheduled, 0), Pick(43)), 0);
        EXPECT_EQ(messages.Texts(), QStringList{kBookingAlreadyBookedMessage});
    }
}

// The three outcomes of a removal are tried in turn: refused while the window is open, carried out
// with the dependent rows once it is closed, and reported as gone when the place no longer exists.
TEST_P(DelegatePlaceTest, ADelegateIsRemovedOnlyWhileItsWindowIsClosedWithItsCostsAndActions)
{
    Exec(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [Cost]) VALUES (1, 1, 42, 10)"_s);
    Exec(u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], [Closed]) VALUES (0, "
         "1, 42, FALSE)"_s);
    CPlaceView::OpenPlace(1, 42);
    ASSERT_NE(ActiveView(), nullptr);
    ScriptedMessages messages;
    EXPECT_EQ(RemoveDelegate(1, 42), ERemoveDelegate::WindowOpen);
    EXPECT_EQ(messages.Texts(), QStringList{kDelegatePlaceWindowOpenMessage});
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_CANCEL));
    Flush();

    // Queued only now, since the refusal above was a plain message. The same recorder stays in
    // use, so the next check sees both texts in order.
    messages.Answer(IDYES);
    EXPECT_EQ(RemoveDelegate(1, 42), ERemoveDelegate::Removed);
    EXPECT_EQ(messages.Texts(), (QStringList{kDelegatePlaceWindowOpenMessage, kDelegateRemoveQuestion}));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace]"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace_Cost]"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace_DelegateAction]"_s), 0);
    EXPECT_EQ(RemoveDelegate(1, 42), ERemoveDelegate::Gone);
}

// Another user cancels the course after this user's place window read it: the Actions tab's
// Add checks the course again inside its write, refuses once the write has ended, and writes
// no action.
TEST_P(DelegatePlaceTest, APlaceWindowReadBeforeTheCourseWasCancelledAddsNoAction)
{
    Exec(u"INSERT INTO [ValidDelegateAction] ([DelegateAction], [InUse]) VALUES ('CALL', TRUE)"_s);
    CPlaceView::OpenPlace(1, 42);
    CPlaceView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    // A second connection to the same data source plays the other user; the open window is told
    // nothing of the change.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    ASSERT_TRUE(CancelCourse(other, 1));

    // The page is looked up by its address, so the test does not depend on its position in the
    // sheet.
    for (int i = 0; i < view->Sheet()->GetPageCount(); ++i)
        if (view->Sheet()->GetPage(i) == &view->m_actionsPage)
            view->Sheet()->SetActivePage(i);
    using Main = CDelegateActionMainPage;
    // These live outside the handler because the dialog and its recorders are gone by the time the
    // checks run.
    QStringList seen, inTransaction;
    bool ended = false;
    CModalDriver::Push([&](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDelegatePlaceActionMaintSheet&>(dialog);
        sheet.m_mainPage.Item<CMaskEdit>(Main::IDC_ACTION_DATE)->SetData(u"01/03/2005"_s);
        auto* combo = sheet.m_mainPage.Item<QComboBox>(Main::IDC_ACTION);
        combo->setCurrentIndex(combo->findText(u"CALL"_s));
        ScriptedMessages messages;
        // Given the same connection as the window, this recorder tells apart the texts shown while
        // a transaction is open. It must stay empty: a message waiting for its reader would
        // otherwise hold the transaction open.
        MessagesInTransaction during(Db());
        dialog.Click(IDOK);
        seen = messages.Texts();
        inTransaction = during.Texts();
        ended = dialog.HasEnded();
    });
    view->m_actionsPage.Click(IDC_ADD);
    CModalDriver::Clear();
    EXPECT_EQ(seen, QStringList{kPlaceActionCancelledCourseMessage});
    EXPECT_TRUE(inTransaction.isEmpty());
    EXPECT_TRUE(ended) << "nothing can be added to a cancelled course";
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DelegatePlace_DelegateAction]"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [DiariedCourse] WHERE [Status] = 'Cancelled'"_s), 1);
}

// TEST_P only describes tests with a parameter; they do not run until the fixture is given its
// values.
KESTRO_ALL_BACKENDS(DelegatePlaceTest);

} // namespace
