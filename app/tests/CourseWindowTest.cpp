/*
 * Drives the training area's course windows in a real main frame against a test database, one
 * parameterised case per behaviour. A case prepares rows by SQL or through the area's own
 * functions, opens a window by command or by course number, works its controls, and then checks
 * three things: the messages shown, the windows left open and the rows stored. Answers to messages
 * and handlers for modal dialogs have to be queued before the click or command that raises them,
 * because that call does not return until they are dealt with. A second database connection plays
 * another user where a case needs the stored course to differ from what the window read.
 */
#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/AreaGlobals.h"
#include "framework/ChildFrame.h"
#include "framework/CodeHolds.h"
#include "framework/CommandTable.h"
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"
#include "training/CourseActions.h"
#include "training/CourseCompletedDlg.h"
#include "training/CourseDelegatesPage.h"
#include "training/CourseDelegatesReport.h"
#include "training/CourseMaintenance.h"
#include "training/CourseNewPages.h"
#include "training/CoursePages.h"
#include "training/CourseSelection.h"
#include "training/CourseWindow.h"
#include "training/DelegateBooking.h"
#include "training/TrainingCostDetailReport.h"
#include "training/TrainingRegistration.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Holds the frame, the window registry and the training registration that the cases share, along
// with helpers that fill in the new-course wizard. SetUp leaves one standard course, FIRE, with
// two standard actions and no diaried course, so the first course diaried by a case gets number 1.
class CourseWindowTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        // The base set-up can skip or fail, and a return from it does not stop this function.
        // Going on would build the frame on a database that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(SignOnAs(u"ADMIN"_s));
        m_context = std::make_unique<CAppShellContext>(app);
        m_frame = std::make_unique<CMainFrame>(*m_context, m_registry);
        m_frame->resize(1400, 1000);
        m_frame->show();
        // Built from the frame and the registry, so it comes after both.
        m_areaContext = std::make_unique<CAppAreaContext>(app, m_registry, *m_frame);
        // Has to run before RegisterTrainingArea: it records the globals as they stand, and the
        // registration then overwrites some of them. The other way round, one case's hooks would
        // be kept as the values to restore.
        KeepAreaGlobals(m_globals);
        RegisterTrainingArea(*m_areaContext);
        ASSERT_TRUE(m_areaContext->Failures().isEmpty());
        Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [Internal], [TrainerName], [Duration], [InUse]) "
             "VALUES ('FIRE', 'Fire safety', TRUE, 'Ann Trainer', 1, TRUE)"_s);
        // Days counts from the course's start, and a negative number falls before it: -2 is two
        // working days earlier, 3 is three working days later. The first case below works out both
        // dates.
        Exec(u"INSERT INTO [StandardCourse_CourseAction] ([StandardCourseActionID], [CourseCode], [CourseAction], [Days]) "
             "VALUES (1, 'FIRE', 'BOOK', -2)"_s);
        Exec(u"INSERT INTO [StandardCourse_CourseAction] ([StandardCourseActionID], [CourseCode], [CourseAction], [Days]) "
             "VALUES (2, 'FIRE', 'FOLLOW', 3)"_s);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped or failed, so the frame may never have
        // been made.
        if (m_frame) {
            // subWindowList returns a list by value, so destroying windows inside the loop does
            // not disturb the iteration.
            for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
                if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                    frame->DestroyWindow();
            // The first flush carries out the deletions the closed windows posted while the frame
            // still exists; the second does the same for what the frame's own destruction posts.
            Flush();
            m_frame.reset();
            Flush();
        }
        // Drops handlers for dialogs that never opened, so that they cannot answer a dialog in the
        // next case.
        CModalDriver::Clear();
        AccessTest::TearDown();
    }
    // Delivers posted events and then deferred deletions, which Qt does not handle in a plain
    // sendPostedEvents call made outside an event loop. It takes several rounds because handling
    // one event can post another. Cases call it before counting windows, since a window that is
    // closing may stay in the list until its deletion has run.
    static void Flush()
    {
        for (int step = 0; step < 4; ++step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    // Returns each row as its cells joined by a bar, so a whole result compares with one string
    // list: two columns 1 and Scheduled give 1|Scheduled. A null cell becomes an empty string. Row
    // order is the query's, so a case that expects several rows from one table sorts them in the
    // SQL.
    QStringList Rows(const QString& sql)
    {
        QStringList out;
        QSqlQuery q = Db().Prepare(sql);
        Db().Exec(q, {});
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(u'|');
        }
        return out;
    }
    // Null both when no window is active and when the active one is something else, such as a
    // report or the course search.
    CCourseView* ActiveView() const
    {
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        return window ? qobject_cast<CCourseView*>(window->widget()) : nullptr;
    }
    int Windows() const { return int(m_frame->MdiArea()->subWindowList().size()); }
    // Needs an active window: it is dereferenced without a check, so cases call it once a window
    // is known to be open.
    QString Title() const { return m_frame->MdiArea()->activeSubWindow()->windowTitle(); }
    // Stores a scheduled course directly, without DiaryNewCourse, so it has no actions. It runs
    // from 10 to 11 March 2005, and its description is made from the code: ONE becomes "ONE
    // course". Expected messages and list lines further down rely on that wording.
    void AddCourse(long id, const QString& code, const QString& type)
    {
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration], "
             "[Internal], [Status], [Type]) VALUES (?, ?, ?, '2005-03-10', '2005-03-11', 2, FALSE, 'Scheduled', ?)"_s,
             {qlonglong(id), code, code + u" course"_s, type});
    }
    // Diaries the standard course on 10 March 2005 as course 1, with its standard actions.
    bool DiaryStoredFireCourse()
    {
        CDiariedCourseSet c;
        c.m_CourseCode = u"FIRE"_s;
        c.m_Description = u"Fire safety"_s;
        c.m_StartDate = u"2005-03-10"_s;
        c.m_EndDate = u"2005-03-10"_s;
        c.m_Duration = 1;
        c.m_Status = kCourseScheduled;
        c.m_Type = kCourseTypeStandard;
        // Goes through the same function that diaries a course for real, so the stored course also
        // gets its BOOK and FOLLOW actions, which AddCourse would not give it.
        return DiaryNewCourse(Db(), c).IsSaved();
    }
    // File > Diary Training Course: the new-course window, in front.
    CCourseView* OpenNewCourse() { return m_frame->ExecuteCommand(ID_DIARY_TRAINING_COURSE) ? ActiveView() : nullptr; }
    // Opens the new-course window and types a non-standard course on its first page.
    CCourseView* TypeNonStandardCourse(const QString& code, const QString& description, bool conference)
    {
        CCourseView* view = OpenNewCourse();
        if (!view)
            return nullptr;
        auto* first = view->FindPage<CNewCourseInitialPage>();
        // The choice of a non-standard course is made by click, which emits clicked as a user's
        // press would; setChecked would emit only toggled. It comes before the code and
        // description that belong to that choice.
        first->Item<QAbstractButton>(CNewCourseInitialPage::IDC_NON_STANDARD)->click();
        first->Item<QLineEdit>(CNewCourseInitialPage::IDC_CODE)->setText(code);
        first->Item<QLineEdit>(CNewCourseInitialPage::IDC_DESCRIPTION)->setText(description);
        first->Item<QAbstractButton>(CNewCourseInitialPage::IDC_CONFERENCE)->setChecked(conference);
        // The wizard is still on its first page here. The caller moves on itself, because that
        // step is where the code is checked and messages may appear.
        return view;
    }
    // Opens the new-course window and moves to its second page with the standard course.
    CCourseView* DiaryFireCourse(const QString& start, const QString& end)
    {
        CCourseView* view = OpenNewCourse();
        if (!view)
            return nullptr;
        auto* first = view->FindPage<CNewCourseInitialPage>();
        // Nothing is picked in either list: the only standard course in the catalogue is expected
        // to be selected already, its code and description matching.
        EXPECT_EQ(first->Item<QComboBox>(CNewCourseInitialPage::IDC_STANDARD_CODE)->currentText(), u"FIRE"_s);
        EXPECT_EQ(first->Item<QComboBox>(CNewCourseInitialPage::IDC_STANDARD_DESCRIPTION)->currentText(), u"Fire safety"_s);
        // The second page is filled only after the wizard has moved to it, so it already holds the
        // values taken from the chosen standard course.
        view->GetSheet()->WizardNext();
        auto* second = view->FindPage<CNewCourseMainPage>();
        EXPECT_EQ(view->GetSheet()->GetActivePage(), second);
        // Dates are typed as day/month/year, while the tables are read and written in these cases
        // as year-month-day.
        second->Item<CMaskEdit>(CNewCourseMainPage::IDC_START_DATE)->SetData(start);
        second->Item<CMaskEdit>(CNewCourseMainPage::IDC_END_DATE)->SetData(end);
        return view;
    }

    // Members are destroyed in reverse order, so the shell context and the registry outlive the
    // frame that was constructed with references to them. Keep them declared ahead of it.
    std::unique_ptr<CAppShellContext> m_context;
    CWindowRegistry m_registry;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAppAreaContext> m_areaContext;
};

// Takes the wizard through three saves: a first course, a duplicate refused, and the same
// duplicate accepted. The wizard left open by the refusal is the one the third save uses.
TEST_P(CourseWindowTest, DiaryingAStandardCourseWritesItAndItsActionsAndAsksBeforeASecondOnTheSameDay)
{
    CCourseView* view = DiaryFireCourse(u"10/03/2005"_s, u"10/03/2005"_s);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Title(), u"Diary Training Course"_s);
    auto* second = view->FindPage<CNewCourseMainPage>();
    // The run starts from the catalogue's values.
    EXPECT_EQ(second->Item<QLineEdit>(CNewCourseMainPage::IDC_TRAINER)->text(), u"Ann Trainer"_s);
    // Neither the trainer nor the internal flag was typed; both come from the FIRE row that SetUp
    // stored.
    EXPECT_TRUE(second->Item<QAbstractButton>(CNewCourseMainPage::IDC_INTERNAL)->isChecked());
    {
        ScriptedMessages messages;
        messages.Answer(IDNO); // no additional details now
        ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
        Flush();
        EXPECT_EQ(messages.Texts(), QStringList{kCourseDiariedQuestion});
    }
    EXPECT_EQ(Windows(), 0) << "the new-course window closes once saved";
    EXPECT_EQ(Rows(u"SELECT [DiariedCourseID], [CourseCode], [Status], [Type], [TrainerName] FROM [DiariedCourse]"_s),
              QStringList{u"1|FIRE|Scheduled|Standard|Ann Trainer"_s});
    QStringList actions;
    for (const QString& row :
         Rows(u"SELECT [CourseAction], [ActionDate] FROM [DiariedCourse_CourseAction] ORDER BY [ActionDate]"_s))
        actions << row.left(row.indexOf(u'|') + 11);
    // 10 March 2005 is a Thursday. Two days back is Tuesday the 8th. Three days on skips the
    // weekend: Friday the 11th, Monday the 14th, Tuesday the 15th. Plain calendar days would have
    // given Sunday the 13th.
    EXPECT_EQ(actions, (QStringList{u"BOOK|2005-03-08"_s, u"FOLLOW|2005-03-15"_s}));

    // The same course on the same day: No keeps the wizard open and writes nothing.
    view = DiaryFireCourse(u"10/03/2005"_s, u"11/03/2005"_s);
    ASSERT_NE(view, nullptr);
    {
        ScriptedMessages messages;
        messages.Answer(IDNO);
        m_frame->ExecuteCommand(ID_SAVE);
        Flush();
        // The new entry ends on the 11th and the stored course on the 10th, so sharing the code
        // and the start date is enough to raise the question.
        EXPECT_EQ(messages.Texts(), QStringList{kCourseDuplicateQuestion});
    }
    EXPECT_EQ(Windows(), 1);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [DiariedCourse]"_s), QStringList{u"1"_s});
    // Yes writes a second course and opens it for more details.
    {
        ScriptedMessages messages;
        // The first Yes accepts the duplicate; the second asks to enter more details, which is
        // what opens the maintenance window.
        messages.Answer(IDYES);
        messages.Answer(IDYES);
        m_frame->ExecuteCommand(ID_SAVE);
        Flush();
        EXPECT_EQ(messages.Texts(), (QStringList{kCourseDuplicateQuestion, kCourseDiariedQuestion}));
    }
    EXPECT_EQ(Rows(u"SELECT [DiariedCourseID] FROM [DiariedCourse] ORDER BY [DiariedCourseID]"_s), (QStringList{u"1"_s, u"2"_s}));
    // Still one window, but no longer the same one: the wizard has closed and Course Maintenance
    // has taken its place.
    ASSERT_EQ(Windows(), 1);
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Title(), u"Course Maintenance, FIRE - 10/03/2005"_s);
    // Later cases reach pages by these positions: 0 is the main page, 1 the details, 3 the
    // delegates and 5 the actions. Changing the order of the pages means changing those calls too.
    ASSERT_EQ(view->GetSheet()->GetPageCount(), 6);
    EXPECT_EQ(view->GetSheet()->GetPage(3)->GetTitle(), u"Delegates"_s);
    EXPECT_EQ(view->GetSheet()->GetPage(4)->GetTitle(), u"Costs"_s);
    EXPECT_EQ(view->GetSheet()->GetPage(5)->GetTitle(), u"Actions"_s);
    EXPECT_EQ(view->GetSheet()->GetPage(2)->GetTitle(), u"Provider"_s);
    // Opening it again brings the same window forward.
    CCourseView::OpenCourse(2);
    EXPECT_EQ(Windows(), 1);
}

// A course whose standard actions cannot be written is not kept, and the user is told that
// nothing was saved: the wizard stays open with the entries for another try.
TEST_P(CourseWindowTest, ACourseWhoseActionsCannotBeWrittenIsNotSavedAndSaysSo)
{
    CCourseView* view = DiaryFireCourse(u"10/03/2005"_s, u"10/03/2005"_s);
    ASSERT_NE(view, nullptr);
    // Dropped only once the wizard is open and filled in, so the failure happens in the middle of
    // the save, while the actions are being written.
    Exec(u"DROP TABLE [DiariedCourse_CourseAction]"_s);
    {
        ScriptedMessages messages;
        m_frame->ExecuteCommand(ID_SAVE);
        Flush();
        EXPECT_EQ(messages.Texts(), QStringList{kCourseActionsFailedMessage});
    }
    EXPECT_TRUE(kCourseActionsFailedMessage.contains(u"The course has not been saved."_s));
    EXPECT_EQ(Windows(), 1);
    // The course row and its actions stand or fall together: a failure in the actions leaves no
    // course behind.
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [DiariedCourse]"_s), QStringList{u"0"_s});
}

// Cancelling changes the status of a delegate's place but keeps the row, and that remaining row is
// what later blocks deletion of the course.
TEST_P(CourseWindowTest, CancellingKeepsThePlaceCancelledAndTheCourseThenCannotBeDeleted)
{
    ASSERT_TRUE(DiaryStoredFireCourse());
    StoreOwnersOf(Db(), u"DelegatePlace"_s, ColumnValues{{u"employeeid"_s, 7}});
    Exec(u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, 7, 'Scheduled')"_s);
    CCourseView::OpenCourse(1);
    CCourseView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto* main = view->FindPage<CCourseMainPage>();
    ASSERT_NE(main, nullptr);
    // Makes sure the page's controls exist before they are looked up.
    main->EnsureCreated();
    EXPECT_TRUE(main->GetDlgItem(CCourseMainPage::IDC_CANCEL_COURSE)->isEnabled());
    {
        ScriptedMessages messages;
        messages.Answer(IDYES); // cancel the places too
        messages.Answer(IDOK);  // its actions go
        main->Click(CCourseMainPage::IDC_CANCEL_COURSE);
        // Fatal because the checks that follow make sense only if both questions were asked and
        // answered.
        ASSERT_EQ(messages.Texts().size(), 2);
    }
    EXPECT_EQ(Rows(u"SELECT [Status] FROM [DiariedCourse]"_s), QStringList{u"Cancelled"_s});
    EXPECT_EQ(Rows(u"SELECT [Status] FROM [DelegatePlace]"_s), QStringList{u"Cancelled"_s});
    // Diarying had stored two actions, BOOK and FOLLOW. Unlike the delegate's place, they are
    // removed outright.
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [DiariedCourse_CourseAction]"_s), QStringList{u"0"_s});
    EXPECT_EQ(main->GetDlgItemText(CCourseMainPage::IDC_STATUS), u"Cancelled"_s);
    EXPECT_FALSE(main->GetDlgItem(CCourseMainPage::IDC_CANCEL_COURSE)->isEnabled());
    {
        ScriptedMessages messages;
        messages.Answer(IDYES);
        main->Click(CCourseMainPage::IDC_DELETE_COURSE);
        Flush();
        // Only the first message is a question and needs an answer. The refusal follows the Yes,
        // and the window and the course both stay.
        EXPECT_EQ(messages.Texts(), (QStringList{u"Do you want to permanently delete this course?"_s, kCourseDependentsMessage}));
    }
    EXPECT_EQ(Windows(), 1);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [DiariedCourse]"_s), QStringList{u"1"_s});
}

// The course search behind a course window shows what the window's commands did to the
// courses it lists: a cancelled course's status, a deleted course gone.
TEST_P(CourseWindowTest, TheCourseSearchBehindShowsWhatTheCourseWindowDid)
{
    ASSERT_TRUE(DiaryStoredFireCourse());
    AddCourse(2, u"FIRST"_s, u"Standard"_s);
    // Gives course 2 a later start than course 1, so the order expected below is the same by date
    // and by number.
    Exec(u"UPDATE [DiariedCourse] SET [StartDate] = '2005-04-01', [EndDate] = '2005-04-01' WHERE [DiariedCourseID] = 2"_s);
    CDocTemplate* kind = m_registry.FindTemplate(u"CCourseSelectView"_s);
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(kind->OpenDocumentFile(), nullptr);
    QMdiSubWindow* searchWindow = m_frame->MdiArea()->activeSubWindow();
    auto* search = searchWindow ? dynamic_cast<CCourseSelectView*>(searchWindow->widget()) : nullptr;
    ASSERT_NE(search, nullptr);
    search->Click(CCourseSelectView::IDC_SEARCH);
    // Reads the rows the search window holds at that moment, as course number and status (column
    // 3). It never searches again, so a change seen through it was brought to the list by the
    // course window's command.
    const auto listed = [search] {
        QStringList rows;
        for (int row = 0; row < search->List()->GetItemCount(); ++row)
            rows << QString::number(search->List()->GetItemData(row)) + u'|' + search->List()->GetItemText(row, 3);
        return rows;
    };
    ASSERT_EQ(listed(), (QStringList{u"1|Scheduled"_s, u"2|Scheduled"_s}));
    // Opens the course in the given row by way of the search window and returns its main page, or
    // null if no course window came to the front.
    const auto open = [&](int row) {
        search->List()->SelectItem(row);
        search->Click(CCourseSelectView::IDC_SELECT);
        CCourseView* view = ActiveView();
        auto* main = view ? view->FindPage<CCourseMainPage>() : nullptr;
        if (main)
            main->EnsureCreated();
        return main;
    };

    CCourseMainPage* main = open(0);
    ASSERT_NE(main, nullptr);
    {
        ScriptedMessages messages;
        messages.Answer(IDYES);
        messages.Answer(IDOK);
        main->Click(CCourseMainPage::IDC_CANCEL_COURSE);
    }
    EXPECT_EQ(listed(), (QStringList{u"1|Cancelled"_s, u"2|Scheduled"_s}));

    // The cancelled course keeps its row, so course 2 is still at index 1.
    main = open(1);
    ASSERT_NE(main, nullptr);
    {
        ScriptedMessages messages;
        // One answer is enough: course 2 has no delegate places, so the deletion goes through once
        // confirmed.
        messages.Answer(IDYES);
        main->Click(CCourseMainPage::IDC_DELETE_COURSE);
        Flush();
    }
    EXPECT_EQ(Rows(u"SELECT [DiariedCourseID] FROM [DiariedCourse]"_s), QStringList{u"1"_s});
    EXPECT_EQ(listed(), QStringList{u"1|Cancelled"_s});
}

TEST_P(CourseWindowTest, DetailsChangedAreSavedOnClosingWhenTheUserSaysYes)
{
    AddCourse(5, u"ADHOC"_s, kCourseTypeAdHoc);
    CCourseView::OpenCourse(5);
    CCourseView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Title(), u"Course Maintenance, ADHOC - 10/03/2005"_s);
    // Minimised, the window shows the course alone, without the "Course Maintenance" prefix;
    // restoring it brings the full title back.
    SendUserMessage(view, WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_EQ(Title(), u"ADHOC - 10/03/2005"_s);
    SendUserMessage(view, WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_EQ(Title(), u"Course Maintenance, ADHOC - 10/03/2005"_s);
    view->GetSheet()->SetActivePage(1);
    auto* details = view->FindPage<CCourseDetailsPage>();
    ASSERT_EQ(view->GetSheet()->GetActivePage(), details);
    EXPECT_EQ(details->GetDlgItemText(CCourseDetailsPage::IDC_TYPE), u"Ad Hoc"_s);
    details->Item<QLineEdit>(CCourseDetailsPage::IDC_TRAINER)->setText(u"Bob"_s);
    // The document is marked as changed as soon as the text changes, without leaving the field.
    // Closing relies on this mark to decide whether to ask.
    EXPECT_TRUE(view->GetDocument()->m_bChanged);
    {
        ScriptedMessages messages;
        messages.Answer(IDYES);
        m_frame->ExecuteCommand(ID_CANCEL);
        Flush();
        EXPECT_EQ(messages.Texts(), QStringList{kCourseSaveChangesQuestion});
    }
    EXPECT_EQ(Windows(), 0);
    // Saving writes the new trainer and leaves the status as it was.
    EXPECT_EQ(Rows(u"SELECT [TrainerName], [Status] FROM [DiariedCourse]"_s), QStringList{u"Bob|Scheduled"_s});
}

// Checks what happens on leaving the wizard's first page for a code that is new, already diaried
// or in the catalogue. Each row of the table gives the entries, the answers, the messages expected
// in order, and whether the wizard moves on.
TEST_P(CourseWindowTest, AnAdHocCodeUsedBeforeWithAnotherDescriptionOffersItsDescriptionAndAsks)
{
    AddCourse(1, u"FIRST"_s, kCourseTypeAdHoc);
    AddCourse(2, u"CONF"_s, kCourseTypeConference);
    struct Case {
        QString code, description;
        bool conference;
        std::vector<int> answers;
        QStringList messages;
        bool moves;
    };
    // The description in quotes is the one AddCourse made for the stored course FIRST.
    const QString offer = u"This course code has already been used with an ad hoc course, but with a different description, "
                          "'FIRST course'.\nIf you continue to add with this code, the description must be changed to match."_s;
    const QString final = u"This course matches the code of a previous ad hoc course.  Thus, if entered, a place on this course "
                          "will fulfil any training need associated with that course.  Do you wish to continue?"_s;
    // The first three rows type FIRST with another description and part at the answers: OK then No
    // stays, OK then Yes moves on, and Cancel stops before the second question. The next three are
    // refused with one message and no choice: a catalogue code, a conference's code even with its
    // own description, and a conference under a used code. The last is an unused code and passes
    // silently.
    const Case cases[] = {
        {u"FIRST"_s, u"Other"_s, false, {IDOK, IDNO}, {offer, final}, false},
        {u"FIRST"_s, u"Other"_s, false, {IDOK, IDYES}, {offer, final}, true},
        {u"FIRST"_s, u"Other"_s, false, {IDCANCEL}, {offer}, false},
        {u"FIRE"_s, u"Other"_s, false, {}, {u"This course code has already been assigned to a standard course."_s}, false},
        {u"CONF"_s,
         u"CONF course"_s,
         false,
         {},
         {u"This course code has already been assigned to a conference.  It may not be used again."_s},
         false},
        {u"FIRST"_s,
         u"New"_s,
         true,
         {},
         {u"Conferences must be entered with unique course codes.  This course code has been used before."_s},
         false},
        {u"NEW"_s, u"New"_s, true, {}, {}, true},
    };
    for (const Case& c : cases) {
        CCourseView* view = TypeNonStandardCourse(c.code, c.description, c.conference);
        ASSERT_NE(view, nullptr);
        auto* first = view->FindPage<CNewCourseInitialPage>();
        {
            ScriptedMessages messages;
            for (int answer : c.answers)
                messages.Answer(answer);
            view->GetSheet()->WizardNext();
            EXPECT_EQ(messages.Texts(), c.messages) << c.code.toStdString();
        }
        EXPECT_EQ(view->GetSheet()->GetActiveIndex(), c.moves ? 1 : 0) << c.code.toStdString();
        // Only the second row gets here. "Other" was typed, and accepting the offer has replaced
        // it with the stored description.
        if (c.moves && !c.conference) {
            EXPECT_EQ(first->Item<QLineEdit>(CNewCourseInitialPage::IDC_DESCRIPTION)->text(), u"FIRST course"_s);
        }
        // Receives whatever message closing the unsaved wizard may raise; its texts are not
        // checked.
        ScriptedMessages closing;
        view->CloseParentFrame();
        Flush();
        // Fatal, since a wizard left open would make the following rows meaningless.
        ASSERT_EQ(Windows(), 0);
    }
}

// Diary Training Course as a person uses it, with the code lists the training area declares: a
// course typed in, ad hoc or a conference, is written under its typed code, which no list
// holds; a standard course another user deleted once it was chosen is refused in the
// program's own words, not as a record that exists, and nothing is written.
TEST_P(CourseWindowTest, TypedCoursesAreDiariedAndAStandardCourseDeletedMeanwhileIsRefusedInItsOwnWords)
{
    const struct {
        QString code;
        bool conference;
    } typed[] = {{u"NS1"_s, false}, {u"CONF1"_s, true}};
    for (const auto& c : typed) {
        SCOPED_TRACE(c.code.toStdString());
        CCourseView* view = TypeNonStandardCourse(c.code, c.code + u" course"_s, c.conference);
        ASSERT_NE(view, nullptr);
        {
            ScriptedMessages messages;
            view->GetSheet()->WizardNext();
            // Neither code is in the catalogue or on an earlier course, so leaving the first page
            // raises no message.
            EXPECT_EQ(messages.Texts(), QStringList());
        }
        auto* second = view->FindPage<CNewCourseMainPage>();
        ASSERT_EQ(view->GetSheet()->GetActivePage(), second);
        second->Item<CMaskEdit>(CNewCourseMainPage::IDC_START_DATE)->SetData(u"10/03/2005"_s);
        second->Item<CMaskEdit>(CNewCourseMainPage::IDC_END_DATE)->SetData(u"10/03/2005"_s);
        // A typed course has no catalogue row to supply a duration, so it is entered here.
        // DiaryFireCourse has no need to.
        second->SetDlgItemText(CNewCourseMainPage::IDC_DURATION, u"1"_s);
        ScriptedMessages messages;
        messages.Answer(IDNO); // no additional details now
        ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
        Flush();
        EXPECT_EQ(messages.Texts(), QStringList{kCourseDiariedQuestion});
        EXPECT_EQ(Windows(), 0);
    }
    EXPECT_EQ(Rows(u"SELECT [CourseCode], [Type] FROM [DiariedCourse] ORDER BY [CourseCode]"_s),
              (QStringList{u"CONF1|Conference"_s, u"NS1|Ad Hoc"_s}));

    // The standard course, chosen, and then deleted by another user before Finish.
    CCourseView* view = DiaryFireCourse(u"10/03/2005"_s, u"10/03/2005"_s);
    ASSERT_NE(view, nullptr);
    {
        // A separate connection stands for the other user. It lives only in this block, so it is
        // gone before the save begins.
        CDatabase other;
        other.Open(Db().GetDataSourceName());
        // The action rows that name FIRE are deleted ahead of the course they belong to, an order
        // that also holds under a foreign key.
        other.ExecuteSQL(u"DELETE FROM [StandardCourse_CourseAction] WHERE [CourseCode] = 'FIRE'"_s);
        other.ExecuteSQL(u"DELETE FROM [ValidStandardCourse] WHERE [CourseCode] = 'FIRE'"_s);
    }
    ScriptedMessages messages;
    m_frame->ExecuteCommand(ID_SAVE);
    Flush();
    // The refusal names the missing code and is the only message: the question about additional
    // details is not reached.
    EXPECT_EQ(messages.Texts(), QStringList{kCodeGoneMessage.arg(u"FIRE"_s)});
    EXPECT_EQ(Windows(), 1) << "the wizard stays with the entries";
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [DiariedCourse] WHERE [CourseCode] = 'FIRE'"_s), QStringList{u"0"_s});
}

TEST_P(CourseWindowTest, TheActionsTabAddsAnActionOnceItsClosedDateIsGivenAndRefusesACancelledCourse)
{
    // The dialog's action list is searched for BOOK further down, so the catalogue of actions has
    // to be filled before the dialog opens.
    Exec(u"INSERT INTO [ValidCourseAction] ([CourseAction], [InUse]) VALUES ('BOOK', TRUE)"_s);
    Exec(u"INSERT INTO [ValidCourseAction] ([CourseAction], [InUse]) VALUES ('FOLLOW', TRUE)"_s);
    ASSERT_TRUE(DiaryStoredFireCourse());
    CCourseView::OpenCourse(1);
    CCourseView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto* page = view->FindPage<CCourseActionsPage>();
    ASSERT_NE(page, nullptr);
    view->GetSheet()->SetActivePage(5);
    ASSERT_EQ(view->GetSheet()->GetActivePage(), page);
    const auto rows = [page] {
        QStringList out;
        for (int r = 0; r < page->List()->GetItemCount(); ++r)
            out << QStringList{page->List()->GetItemText(r, 0), page->List()->GetItemText(r, 1), page->List()->GetItemText(r, 2)}
                       .join(u'|');
        return out;
    };
    EXPECT_EQ(rows(), (QStringList{u"08/03/2005|BOOK|No"_s, u"15/03/2005|FOLLOW|No"_s}));

    using Main = CCourseActionMainPage;
    QStringList seen;
    // Queued ahead of the click on Add, which does not return until the dialog has ended. The
    // handler presses OK twice: once without a closing date, which is refused and leaves the
    // dialog open, and once with it.
    CModalDriver::Push([&seen](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDiariedCourseActionMaintSheet&>(dialog);
        Main& main = sheet.m_mainPage;
        main.Item<CMaskEdit>(Main::IDC_ACTION_DATE)->SetData(u"12/03/2005"_s);
        auto* actions = main.Item<QComboBox>(Main::IDC_ACTION);
        actions->setCurrentIndex(actions->findText(u"BOOK"_s));
        main.Item<QAbstractButton>(Main::IDC_CLOSED)->click();
        {
            ScriptedMessages messages;
            dialog.Click(IDOK);
            seen << messages.Texts();
        }
        EXPECT_FALSE(dialog.HasEnded()) << "a closed action needs its date";
        main.Item<CMaskEdit>(Main::IDC_DATE_CLOSED)->SetData(u"12/03/2005"_s);
        // A fresh script for the second attempt, separate from the one that took the refusal. Both
        // add their texts to the same list, so the order of the two messages is checked as well.
        ScriptedMessages messages;
        messages.Answer(IDYES); // the course has BOOK already: add it again
        dialog.Click(IDOK);
        seen << messages.Texts();
    });
    page->Click(CCourseActionsPage::IDC_ADD);
    EXPECT_EQ(seen, (QStringList{u"Invalid Closed Date."_s, kCourseActionAgainQuestion}));
    EXPECT_EQ(Rows(u"SELECT [DiariedCourseActionID], [CourseAction], [Closed] FROM [DiariedCourse_CourseAction] WHERE "
                   "[DiariedCourseActionID] = 2"_s)
                  .size(),
              1);
    // The two standard actions are open, so the single closed action with a date is the one just
    // added.
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [DiariedCourse_CourseAction] WHERE [Closed] = TRUE AND [DateClosed] IS NOT NULL"_s),
              QStringList{u"1"_s});
    // Shown again, the list is in date order.
    view->GetSheet()->SetActivePage(0);
    view->GetSheet()->SetActivePage(5);
    EXPECT_EQ(rows(), (QStringList{u"08/03/2005|BOOK|No"_s, u"12/03/2005|BOOK|Yes"_s, u"15/03/2005|FOLLOW|No"_s}));

    // A cancelled course takes no new action.
    view->GetDocument()->m_course.m_Status = kCourseCancelled;
    ScriptedMessages messages;
    page->Click(CCourseActionsPage::IDC_ADD);
    EXPECT_EQ(messages.Texts(), QStringList{kCourseActionCancelledMessage});
}

// Another user cancels the course after this user's window read it: the Actions tab's Add and
// the Main tab's Reschedule check the course again inside their writes, refuse naming the
// change once the write has ended, and leave the course as the other user left it.
TEST_P(CourseWindowTest, AWindowReadBeforeTheCourseWasCancelledAddsNoActionAndDoesNotReschedule)
{
    Exec(u"INSERT INTO [ValidCourseAction] ([CourseAction], [InUse]) VALUES ('BOOK', TRUE)"_s);
    ASSERT_TRUE(DiaryStoredFireCourse());
    CCourseView::OpenCourse(1);
    CCourseView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    // The window keeps the course it read as Scheduled, so Add and Reschedule still open their
    // dialogs, and the refusal can come only from the check made during the write.
    ASSERT_TRUE(CancelCourse(other, 1));
    const QString refusal = kCourseStatusChangedMessage.arg(kCourseCancelled);

    using Main = CCourseActionMainPage;
    auto* actions = view->FindPage<CCourseActionsPage>();
    ASSERT_NE(actions, nullptr);
    view->GetSheet()->SetActivePage(5);
    // Filled by the dialog handler, which captures them by reference. It runs inside the click on
    // Add, while they are still in scope.
    QStringList seen, inTransaction;
    bool ended = false;
    CModalDriver::Push([&](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDiariedCourseActionMaintSheet&>(dialog);
        sheet.m_mainPage.Item<CMaskEdit>(Main::IDC_ACTION_DATE)->SetData(u"12/03/2005"_s);
        auto* combo = sheet.m_mainPage.Item<QComboBox>(Main::IDC_ACTION);
        combo->setCurrentIndex(combo->findText(u"BOOK"_s));
        ScriptedMessages messages;
        // Collects messages shown while a transaction is open on this connection. It has to stay
        // empty: a message box inside a transaction would hold the write open until the user
        // answered.
        MessagesInTransaction during(Db());
        dialog.Click(IDOK);
        seen = messages.Texts();
        inTransaction = during.Texts();
        ended = dialog.HasEnded();
    });
    actions->Click(CCourseActionsPage::IDC_ADD);
    EXPECT_EQ(seen, QStringList{refusal});
    EXPECT_TRUE(inTransaction.isEmpty());
    EXPECT_TRUE(ended) << "nothing more can be added to a cancelled course";
    // Cancelling had already removed both standard actions, so zero also shows that Add left
    // nothing behind.
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [DiariedCourse_CourseAction]"_s), QStringList{u"0"_s});

    auto* main = view->FindPage<CCourseMainPage>();
    ASSERT_NE(main, nullptr);
    view->GetSheet()->SetActivePage(0);
    // The script inside the handler takes the dialog's confirmation and ends with it. The refusal
    // comes after the dialog has closed, and so reaches the outer script declared below.
    CModalDriver::Push([](CDialog& dialog) {
        dialog.Item<CMaskEdit>(CRescheduleCourseDlg::IDC_START_DATE)->SetData(u"17/03/2005"_s);
        dialog.Item<CMaskEdit>(CRescheduleCourseDlg::IDC_END_DATE)->SetData(u"17/03/2005"_s);
        ScriptedMessages messages;
        messages.Answer(IDOK); // reschedule it
        dialog.Click(IDOK);
    });
    ScriptedMessages messages;
    MessagesInTransaction during(Db());
    main->Click(CCourseMainPage::IDC_RESCHEDULE);
    EXPECT_EQ(messages.Texts(), QStringList{refusal});
    EXPECT_TRUE(during.Texts().isEmpty());
    // The start is still the 10th, not the 17th entered in the dialog.
    EXPECT_EQ(Rows(u"SELECT [Status], [StartDate] FROM [DiariedCourse]"_s), QStringList{u"Cancelled|2005-03-10"_s});
}

// Another user's start-up completes the course after this user's window read it: Cancel
// Course checks the stored status inside its write and refuses, naming it; the course stays
// completed with its costs and actions.
TEST_P(CourseWindowTest, CancelCourseRefusesACourseCompletedMeanwhileAndKeepsItsCostsAndActions)
{
    ASSERT_TRUE(DiaryStoredFireCourse());
    StoreOwnersOf(Db(), u"DelegatePlace"_s, ColumnValues{{u"employeeid"_s, 7}});
    Exec(u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, 7, 'Scheduled')"_s);
    // Number 99 is well clear of the low numbers that diarying gives to its own rows; the extra
    // action below uses it for the same reason.
    Exec(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [CostType]) VALUES (99, 1, 'Venue')"_s);
    Exec(u"INSERT INTO [DiariedCourse_CourseAction] ([DiariedCourseActionID], [DiariedCourseID], [Closed], [ActionDate], "
         "[CourseAction]) VALUES (99, 1, FALSE, '2005-03-01', 'BOOK')"_s);
    // UNION ALL keeps both counts even when they are equal, where UNION would merge them. Here
    // they are one cost and three actions: two standard ones and the one added above.
    const QStringList costsAndActions = Rows(u"SELECT COUNT(*) FROM [DiariedCourse_Cost] UNION ALL "
                                             "SELECT COUNT(*) FROM [DiariedCourse_CourseAction]"_s);
    CCourseView::OpenCourse(1);
    CCourseView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    ASSERT_TRUE(CompleteCourses(other, {1}));
    // Taken after the other user has completed the course, so it is the state that the refused
    // cancellation must leave untouched, for the course and for the delegate's place.
    const QStringList before = Rows(u"SELECT [DiariedCourseID], [Status] FROM [DiariedCourse] UNION ALL "
                                    "SELECT [EmployeeID], [Status] FROM [DelegatePlace]"_s);

    auto* main = view->FindPage<CCourseMainPage>();
    ASSERT_NE(main, nullptr);
    view->GetSheet()->SetActivePage(0);
    ScriptedMessages messages;
    messages.Answer(IDYES); // cancel the course
    messages.Answer(IDOK);  // and delete its costs and actions
    MessagesInTransaction during(Db());
    main->Click(CCourseMainPage::IDC_CANCEL_COURSE);
    // Two questions answered, then the refusal. The questions come first because the window still
    // believes the course is scheduled; the stored status is checked only in the write.
    ASSERT_EQ(messages.Texts().size(), 3);
    EXPECT_EQ(messages.Texts().last(), kCourseStatusChangedMessage.arg(kCourseCompleted));
    EXPECT_TRUE(during.Texts().isEmpty());
    EXPECT_EQ(Rows(u"SELECT [DiariedCourseID], [Status] FROM [DiariedCourse] UNION ALL "
                   "SELECT [EmployeeID], [Status] FROM [DelegatePlace]"_s),
              before);
    EXPECT_EQ(Rows(u"SELECT [Status] FROM [DiariedCourse]"_s), QStringList{kCourseCompleted});
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [DiariedCourse_Cost] UNION ALL SELECT COUNT(*) FROM [DiariedCourse_CourseAction]"_s),
              costsAndActions);
}

// Completing a course carries through to its delegates: the place on it and the employee's
// training need for the same course code become Completed too.
TEST_P(CourseWindowTest, TheCompletedCoursesCheckCompletesOnlyTheTickedCourses)
{
    // Nothing ended: nothing is shown.
    CCompletedCoursesDlg::CheckCompletedCourses();
    // Both courses ended on 11 March 2005, which is in the past, so the check offers them.
    AddCourse(1, u"ONE"_s, kCourseTypeStandard);
    AddCourse(2, u"TWO"_s, kCourseTypeStandard);
    Exec(u"INSERT INTO [Employee] ([empid]) VALUES (7)"_s); // whose place and need it is
    Exec(u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, 7, 'Scheduled')"_s);
    Exec(u"INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed], [CourseCode], [Status]) "
         "VALUES (7, 'N', 'ONE', 'Outstanding')"_s);
    QStringList lines;
    // Notes the lines before touching them, which shows that courses start ticked, and then
    // unticks the second, TWO.
    CModalDriver::Push([&lines](CDialog& dialog) {
        auto* list = dialog.Item<QListWidget>(CCompletedCoursesDlg::IDC_LIST);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? u" [x]"_s : QString());
        list->item(1)->setCheckState(Qt::Unchecked);
        dialog.Click(IDOK);
    });
    CCompletedCoursesDlg::CheckCompletedCourses();
    EXPECT_EQ(lines, (QStringList{u"10/03/2005,  ONE course [x]"_s, u"10/03/2005,  TWO course [x]"_s}));
    EXPECT_EQ(Rows(u"SELECT [DiariedCourseID], [Status] FROM [DiariedCourse] ORDER BY [DiariedCourseID]"_s),
              (QStringList{u"1|Completed"_s, u"2|Scheduled"_s}));
    // The place belonged to course ONE, which stayed ticked.
    EXPECT_EQ(Rows(u"SELECT [Status] FROM [DelegatePlace]"_s), QStringList{u"Completed"_s});
    EXPECT_EQ(Rows(u"SELECT [Status] FROM [Employee_TrainingNeed]"_s), QStringList{u"Completed"_s});
}

TEST_P(CourseWindowTest, TheDelegatesTabListsThePlacesTheUserMaySeeAndRemovesOne)
{
    ASSERT_TRUE(DiaryStoredFireCourse());
    for (const char* row : {"(9, 'Brown', 'Bo', 'SALES', FALSE, 0)", "(7, 'Adams', 'Al', 'SALES', FALSE, 0)",
                            "(8, 'Clark', 'Cy', 'STORES', FALSE, 0)"})
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [left], [SecLevel]) VALUES "_s
             + QString::fromLatin1(row));
    // Inserted as 9, 7, 8, so that the sorted list expected below cannot come from insertion
    // order.
    for (int emp : {9, 7, 8})
        Exec(u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, ?, 'Scheduled')"_s, {emp});
    Exec(u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], [DelegateAction], "
         "[ActionDate], [Closed]) VALUES (1, 1, 9, 'JOIN', '2005-03-01', FALSE)"_s);
    // This user sees the SALES department only. Employee 8 is in STORES and should therefore be
    // missing from the tab.
    AddRestrictedUser(u"RU"_s, 0, {{u"SALES"_s, u"<<ALL>>"_s}});
    // Replaces the administrator signed on in SetUp. The initials and the profile are set as well,
    // before the course window opens and reads its delegates.
    ASSERT_TRUE(SignOnAs(u"RU"_s));
    Session().SetUserInitials(u"RU"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"RU"_s));

    // Course selection and the diaries open a course through the hook the area installs.
    ASSERT_TRUE(bool(CourseWindowOpener()));
    CourseWindowOpener()(1);
    CCourseView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto* page = view->FindPage<CCourseDelegatesPage>();
    ASSERT_NE(page, nullptr);
    view->GetSheet()->SetActivePage(3);
    ASSERT_EQ(view->GetSheet()->GetActivePage(), page);
    const auto rows = [page] {
        QStringList out;
        for (int r = 0; r < page->List()->GetItemCount(); ++r)
            out << QStringList{page->List()->GetItemText(r, 0), page->List()->GetItemText(r, 1), page->List()->GetItemText(r, 2)}
                       .join(u'|');
        return out;
    };
    // Employee order; the delegate in a department the user may not see is not named.
    EXPECT_EQ(rows(), (QStringList{u"7|Adams, Al|Scheduled"_s, u"9|Brown, Bo|Scheduled"_s}));

    // Removing the second asks, then takes the place and its actions; the row above is selected.
    page->List()->SelectItem(1);
    {
        ScriptedMessages messages;
        messages.Answer(IDYES);
        page->Click(CCourseDelegatesPage::IDC_DELETE);
        EXPECT_EQ(messages.Texts(), QStringList{kDelegateRemoveQuestion});
    }
    EXPECT_EQ(rows(), QStringList{u"7|Adams, Al|Scheduled"_s});
    EXPECT_EQ(page->List()->GetSelectedIndex(), 0);
    // Employee 8 is still stored. The place was hidden from this user, not removed.
    EXPECT_EQ(Rows(u"SELECT [EmployeeID] FROM [DelegatePlace] ORDER BY [EmployeeID]"_s), (QStringList{u"7"_s, u"8"_s}));
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [DelegatePlace_DelegateAction]"_s), QStringList{u"0"_s});

    // A place removed meanwhile: Details says so, Delete just drops the row.
    Exec(u"DELETE FROM [DelegatePlace] WHERE [EmployeeID] = 7"_s);
    {
        ScriptedMessages messages;
        page->Click(CCourseDelegatesPage::IDC_DETAILS);
        page->Click(CCourseDelegatesPage::IDC_DELETE);
        // Two clicks but one message. It belongs to Details; Delete finds the place already gone
        // and asks nothing.
        EXPECT_EQ(messages.Texts(), QStringList{kDelegateGoneMessage});
    }
    EXPECT_EQ(page->List()->GetItemCount(), 0);
}

// The Main page's current course of a report window, when the window is a `Report`.
template <class Report>
std::optional<std::pair<bool, long>> CourseWindowReportCourse(QWidget* window)
{
    // An empty result means the window is not this kind of report, which a caller can tell apart
    // from a report that has no current course set (false in the pair).
    auto* report = qobject_cast<Report*>(window);
    if (!report)
        return std::nullopt;
    return std::pair<bool, long>{report->m_mainPage.m_bCurrentCourse, report->m_mainPage.m_nCurrentCourseID};
}

// A report started while a course window is in front should open already limited to that course.
// Two courses are stored, so that number 2 has to come from the window and not from being the only
// one.
TEST_P(CourseWindowTest, ReportsFromACourseWindowCoverThatCourse)
{
    AddCourse(1, u"FIRE"_s, kCourseTypeStandard);
    AddCourse(2, u"AID"_s, kCourseTypeStandard);
    // The two report classes are different types, so each row carries its own instance of the
    // helper above as a plain function pointer, and one loop serves both.
    const struct {
        int command;
        QString title;
        std::optional<std::pair<bool, long>> (*currentCourse)(QWidget*);
    } reports[] = {
        {ID_COURSE_DELEGATES_REPORT, u"Course Delegates Report"_s, CourseWindowReportCourse<CRepCourseDelegates>},
        {ID_COST_DETAIL_REPORT, u"Training Cost Detail Report"_s, CourseWindowReportCourse<CRepTrainingCostDetail>},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.title.toStdString());
        // Needed on each pass: after the first, the report is the active window, and the course
        // has to be in front again when the command runs.
        CCourseView::OpenCourse(2);
        ASSERT_NE(ActiveView(), nullptr);
        ASSERT_TRUE(m_frame->ExecuteCommand(r.command));
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        const std::optional<std::pair<bool, long>> current = r.currentCourse(window->widget());
        ASSERT_TRUE(current.has_value());
        EXPECT_EQ(Title(), r.title);
        EXPECT_TRUE(current->first);
        EXPECT_EQ(current->second, 2);
        EXPECT_EQ(qobject_cast<CSheetReportView*>(window->widget())->Sheet()->GetPageCount(), 1);
        // The course handed to the report is used once. If it stayed set, a report opened later
        // with no course window would silently cover this course.
        EXPECT_EQ(CSheetReportView::PresetCourse(), 0) << "the next window opened from the menu is not preset";
    }
}

} // namespace

// TEST_P only defines patterns, which GoogleTest runs once for each parameter an instantiation
// supplies; without one, the cases above would not run. The SQL in them therefore has to suit each
// database in use.
KESTRO_ALL_BACKENDS(CourseWindowTest);
