/*
 * Drives the vacancy windows inside a real main frame, with the recruitment area registered as its
 * commands and windows. Commands go in through ExecuteCommand, controls are set on the pages, and
 * the outcome is read from titles, message texts, open windows and the tables. Opening and closing
 * windows is partly done by posted events, so a step of that kind is followed by Flush before
 * windows are counted. Scripts for modal dialogs and answers to questions must be set before the
 * click that needs them. The current date is pinned for the whole process in SetUp and has to be
 * released in TearDown.
 */
#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/AreaGlobals.h"
#include "framework/AnimateCtrl.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/CurrencyEdit.h"
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"
#include "framework/WindowRegistry.h"
#include "lookups/SystemParameters.h"
#include "platform/ui/PropertySheet.h"
#include "recruitment/ApplicantActions.h"
#include "recruitment/ApplicantWindow.h"
#include "recruitment/RecruitmentRegistration.h"
#include "recruitment/RecruitmentWindowKinds.h"
#include "recruitment/VXDatabase.h"
#include "recruitment/VacancyAdverts.h"
#include "recruitment/VacancyApplicants.h"
#include "recruitment/VacancyCosts.h"
#include "recruitment/VacancyLetters.h"
#include "recruitment/VacancySearch.h"
#include "recruitment/VacancyWindow.h"
#include "testsupport/SearchAnimationWatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Command numbers for the frame. They must equal the ones the recruitment area registers, or
// ExecuteCommand finds nothing to run. The enum is unscoped so that they pass as plain int.
enum : int { kNewVacancy = 32931, kVacancySearch = 32932, kDeleteVacancy = 32976 };
using Page = CVXVacancyBasicPage;

// Builds the frame, registers the recruitment area in it and stores two posts, Clerk and Driver,
// which the tests choose from. Rows for vacancies and applicants are left to each test.
class VacancyWindowTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns here, so going on without this
        // check would build windows on a database that is not ready. TearDown still runs
        // afterwards and has to cope with the frame never having been made.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_context = std::make_unique<CAppShellContext>(app);
        m_frame = std::make_unique<CMainFrame>(*m_context, m_registry);
        m_frame->resize(1400, 1000);
        m_frame->show();
        m_areaContext = std::make_unique<CAppAreaContext>(app, m_registry, *m_frame);
        KeepAreaGlobals(m_globals);
        RegisterRecruitmentArea(*m_areaContext);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // half-registered area.
        ASSERT_TRUE(m_areaContext->Failures().isEmpty());
        // Pins today, so that proposed dates have a known value: 14/03/2024 on the forms and
        // 2024-03-14 in the tables.
        CVXDatabase::SetToday(QDate(2024, 3, 14));
        Exec(u"INSERT INTO [v-position] ([keyfield], [InUse]) VALUES ('Clerk', TRUE)"_s);
        Exec(u"INSERT INTO [v-position] ([keyfield], [InUse]) VALUES ('Driver', TRUE)"_s);
    }
    void TearDown() override
    {
        // The pointer is null when SetUp stopped early. Otherwise the child windows go first, then
        // the frame, with the posted events run after each step so that deferred deletions happen
        // while their surroundings still exist. subWindowList returns a copy, so destroying
        // windows inside the loop does not disturb it.
        if (m_frame) {
            for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
                if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                    frame->DestroyWindow();
            Flush();
            m_frame.reset();
            Flush();
        }
        // The pinned date outlives the fixture object, so without this reset it would carry over
        // into tests that run later in the same process.
        CVXDatabase::SetToday(QDate());
        AccessTest::TearDown();
    }
    // Stands in for the event loop. A plain sendPostedEvents does not carry out deleteLater when
    // no loop is running, so deferred deletions are asked for by type. Handling an event may post
    // another, such as a close that leads to a deletion, so the pair is repeated four times; a
    // longer chain would be left unfinished.
    static void Flush()
    {
        for (int step = 0; step < 4; ++step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Gives null both when no window is active and when the active one is of another kind, so
    // callers test the result before using it.
    CVXVacancyView* ActiveView() const
    {
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        return window ? qobject_cast<CVXVacancyView*>(window->widget()) : nullptr;
    }
    int Windows() const { return int(m_frame->MdiArea()->subWindowList().size()); }
    // Needs an active window: there is no check for null, so it is called only where one is known
    // to be open.
    QString Title() const { return m_frame->MdiArea()->activeSubWindow()->windowTitle(); }
    // Writes the row straight to the table, past the window and its checks. The post is Clerk and
    // the creation date is before the pinned today.
    void AddStoredVacancy(const QString& ref, const QString& status)
    {
        Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate]) VALUES (?, 'Clerk', ?, '2024-01-02')"_s,
             {ref, status});
    }
    // Gives the vacancy one applicant who is neither rejected nor accepted, with one action still
    // open. Both rows use the fixed number 1, so it can be called once in a test.
    void AddOpenAction(const QString& ref)
    {
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Forename], [Rejected], [Accepted]) "
             "VALUES (1, ?, 'Smith', 'Jo', FALSE, FALSE)"_s,
             {ref});
        Exec(
            u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [Closed]) VALUES (1, 'Interview', 1, ?, FALSE)"_s,
            {ref});
    }
    // Types into the New Vacancy window's Main page as a person does.
    static void Enter(CVXVacancyView* view, const QString& ref, const QString& post)
    {
        auto& page = view->m_basicPage;
        page.Item<QLineEdit>(Page::IDC_REFERENCE)->setText(ref);
        auto* posts = page.Item<QComboBox>(Page::IDC_POST);
        // An empty or unknown post gives index -1, which leaves no post chosen; the refused-save
        // test uses this for its missing post.
        posts->setCurrentIndex(posts->findText(post));
        view->GetDocument()->SetModifiedFlag();
    }
    // Clicks a column's header as a person does: a header that takes no clicks sorts nothing.
    static void ClickHeader(CListCtrlEX* list, int column)
    {
        QHeaderView* header = list->header();
        // The middle of the column's header in viewport coordinates: a section that starts at 100
        // and is 80 wide is clicked at x = 140. The click goes to the viewport because that is the
        // widget of a scroll area that receives the mouse.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList Vacancies() { return Rows(u"SELECT [VacancyRef], [Post], [Status] FROM [Vacancy] ORDER BY [VacancyRef]"_s); }
    // Gives each row as one text with the columns joined by bars, such as V1|Driver|OPEN. A null
    // and an empty text both come out as nothing between two bars, so the two cannot be told apart
    // here.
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

    // The context and the registry stand before the frame, which is built from both. Members are
    // destroyed in reverse order, so whatever still uses those two goes before they do.
    std::unique_ptr<CAppShellContext> m_context;
    CWindowRegistry m_registry;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAppAreaContext> m_areaContext;
    // Lives as long as the fixture and takes the messages of the whole test. Where a test makes a
    // ScriptedMessages of its own, the messages shown during that object's life are read there
    // instead.
    ScriptedMessages m_messages;
};

// Follows one vacancy from the empty form to its full maintenance window. The new window has a
// single page and no delete; once stored, it is shown with seven pages, a locked reference and
// delete enabled.
TEST_P(VacancyWindowTest, ANewVacancyIsEnteredSavedAndOpenedAgainWithItsPages)
{
    ASSERT_TRUE(m_frame->ExecuteCommand(kNewVacancy));
    CVXVacancyView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Title(), u"New Vacancy"_s);
    EXPECT_EQ(view->GetSheet()->GetPageCount(), 1) << "a new vacancy is a one-page wizard";
    EXPECT_EQ(view->m_basicPage.Item<QComboBox>(Page::IDC_STATUS)->currentText(), u"OPEN"_s);
    EXPECT_EQ(view->m_basicPage.Item<CMaskEdit>(Page::IDC_CREATION_DATE)->GetText(), u"14/03/2024"_s);
    EXPECT_FALSE(view->m_basicPage.Item<CMaskEdit>(Page::IDC_CLOSED_DATE)->isEnabled());
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_SAVE));
    EXPECT_FALSE(m_frame->IsCommandEnabled(kDeleteVacancy));

    Enter(view, u"v1"_s.toUpper(), u"Driver"_s);
    // The question comes up inside the save command, so the answer has to be waiting before the
    // command is run.
    m_messages.Answer(IDYES); // add further details
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
    Flush();
    ASSERT_EQ(m_messages.Texts().size(), 1);
    EXPECT_EQ(m_messages.Texts().at(0),
              u"Vacancy V1 (Driver) successfully added.\n\nWould you like to add further details to this vacancy?"_s);
    EXPECT_EQ(Vacancies(), QStringList{u"V1|Driver|OPEN"_s});
    // Compares the first ten characters, the date, so a time stored behind it does not matter.
    // value(0) gives an empty text when no row was written, which fails the comparison and does
    // not stop the program.
    EXPECT_EQ(Rows(u"SELECT [CreationDate] FROM [Vacancy]"_s).value(0).left(10), u"2024-03-14"_s);

    ASSERT_EQ(Windows(), 1);
    // Fetched again because the save and the Flush after it may have replaced the view; the
    // earlier pointer must not be used from here on.
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Title(), u"Vacancy Maintenance - V1 - Driver [OPEN]"_s);
    QStringList tabs;
    for (int i = 0; i < view->GetSheet()->GetPageCount(); ++i)
        tabs << view->GetSheet()->GetPage(i)->GetTitle();
    // The other tests select pages by number and depend on this order: 1 is Advertising, 2 Costs,
    // 3 Notes, 4 Applicants and 5 Open Actions.
    EXPECT_EQ(
        tabs,
        (QStringList{u"Main"_s, u"Advertising"_s, u"Costs"_s, u"Notes"_s, u"Applicants"_s, u"Open Actions"_s, u"Mail Merge"_s}));
    EXPECT_TRUE(view->m_basicPage.Item<QLineEdit>(Page::IDC_REFERENCE)->isReadOnly());
    EXPECT_TRUE(m_frame->IsCommandEnabled(kDeleteVacancy));

    // Opening it again brings the same window forward.
    EXPECT_TRUE(OpenVacancy(u"V1"_s));
    EXPECT_EQ(Windows(), 1);
}

// Location, department and salary band left on their lists' blank entry are stored as a
// single blank; a code chosen is stored as it is.
TEST_P(VacancyWindowTest, ABlankLocationDepartmentAndSalaryBandAreStoredAsOneBlank)
{
    Exec(u"INSERT INTO [v-loc] ([LocCode], [InUse]) VALUES ('LDN', TRUE)"_s);
    Exec(u"INSERT INTO [v-dept] ([DeptCode], [InUse]) VALUES ('OPS', TRUE)"_s);
    Exec(u"INSERT INTO [v-salaryband] ([SalaryBand], [InUse]) VALUES ('B1', TRUE)"_s);
    // The third value is the three columns joined by bars. For V1 nothing is chosen, so three
    // single blanks give " | | "; for V2 only the location is chosen, which gives "LDN| | ". A
    // blank stored as an empty text or as null would leave nothing between the bars and fail.
    for (const auto& [ref, location, stored] : {std::tuple{"V1", "", " | | "}, std::tuple{"V2", "LDN", "LDN| | "}}) {
        ASSERT_TRUE(m_frame->ExecuteCommand(kNewVacancy));
        CVXVacancyView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        auto& page = view->m_basicPage;
        EXPECT_EQ(page.Item<QComboBox>(Page::IDC_SALARY_BAND)->currentText(), u" "_s);
        if (*location) {
            auto* locations = page.Item<QComboBox>(Page::IDC_LOCATION);
            locations->setCurrentIndex(locations->findText(QString::fromLatin1(location)));
        }
        Enter(view, QString::fromLatin1(ref), u"Driver"_s);
        // No further details are wanted, so the vacancy is saved without going on to its
        // maintenance window.
        m_messages.Answer(IDNO);
        ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
        Flush();
        EXPECT_EQ(Rows(u"SELECT [Location], [Department], [SalaryBand] FROM [Vacancy] WHERE [VacancyRef] = '"_s
                       + QString::fromLatin1(ref) + u"'"_s),
                  QStringList{QString::fromLatin1(stored)});
    }
}

// A post added (in its own window) while New Vacancy is open is offered when the list drops
// down; the post already chosen stays chosen.
TEST_P(VacancyWindowTest, APostAddedWhileNewVacancyIsOpenIsOffered)
{
    ASSERT_TRUE(m_frame->ExecuteCommand(kNewVacancy));
    CVXVacancyView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto* posts = view->m_basicPage.Item<QComboBox>(Page::IDC_POST);
    ASSERT_NE(posts, nullptr);
    posts->setCurrentIndex(posts->findText(u"Driver"_s));
    ASSERT_EQ(posts->currentText(), u"Driver"_s);
    EXPECT_EQ(posts->findText(u"Welder"_s), -1);
    Exec(u"INSERT INTO [v-position] ([keyfield], [InUse]) VALUES ('Welder', TRUE)"_s);
    // Dropping the list down is what makes it read the posts again; a moment before, Welder was
    // not found. The refill must restore the choice, or Driver would be lost from a form half
    // filled in.
    posts->showPopup();
    posts->hidePopup();
    EXPECT_GE(posts->findText(u"Welder"_s), 0);
    EXPECT_EQ(posts->currentText(), u"Driver"_s);
    view->GetDocument()->SetModifiedFlag(false);
}

TEST_P(VacancyWindowTest, ASaveIsRefusedWithTheFieldsMessageAndNothingWritten)
{
    AddStoredVacancy(u"TAKEN"_s, u"OPEN"_s);
    struct Case {
        QString ref, post, message;
    };
    // Each case breaks one rule. The percent sign, the underscore and the quote are each refused
    // in a reference, with the same text for all three. The last case has a good reference and no
    // post.
    const Case cases[] = {
        {QString(), u"Clerk"_s, u"Vacancy reference must be entered."_s},
        {u"V%1"_s, u"Clerk"_s, u"Invalid character entered."_s},
        {u"V_1"_s, u"Clerk"_s, u"Invalid character entered."_s},
        {u"V'1"_s, u"Clerk"_s, u"Invalid character entered."_s},
        {u"V2"_s, QString(), u"Post must be entered."_s},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_frame->ExecuteCommand(kNewVacancy));
        CVXVacancyView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        Enter(view, c.ref, c.post);
        // Made after the window is open and filled, so the first text in it comes from the save.
        ScriptedMessages messages;
        m_frame->ExecuteCommand(ID_SAVE);
        Flush();
        ASSERT_FALSE(messages.Texts().isEmpty()) << c.ref.toStdString();
        EXPECT_EQ(messages.Texts().at(0), c.message) << c.ref.toStdString();
        EXPECT_EQ(Windows(), 1) << "the window stays open";
        EXPECT_EQ(Vacancies(), QStringList{u"TAKEN|Clerk|OPEN"_s});
        // With the flag cleared, Cancel closes the window without asking, and the next case starts
        // with no window open.
        view->GetDocument()->SetModifiedFlag(false);
        m_frame->ExecuteCommand(ID_CANCEL);
        Flush();
        ASSERT_EQ(Windows(), 0);
    }

    // A reference already stored fails through the database, with its text as the reason.
    ASSERT_TRUE(m_frame->ExecuteCommand(kNewVacancy));
    // TAKEN passes the form's own checks, so the save gets as far as the database and is turned
    // down there. The window stays open and still counts as changed, so what was typed is not
    // lost.
    Enter(ActiveView(), u"TAKEN"_s, u"Driver"_s);
    ScriptedMessages messages;
    m_frame->ExecuteCommand(ID_SAVE);
    Flush();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts().at(0).startsWith(u"Failed to save vacancy reference TAKEN\n\n"_s))
        << messages.Texts().at(0).toStdString();
    EXPECT_GT(messages.Texts().at(0).size(), u"Failed to save vacancy reference TAKEN\n\n"_s.size()) << "the reason is shown";
    EXPECT_EQ(Windows(), 1);
    EXPECT_TRUE(ActiveView()->GetDocument()->IsModified());
    EXPECT_EQ(Vacancies(), QStringList{u"TAKEN|Clerk|OPEN"_s});
}

// Uses two vacancies: BUSY has an applicant with an open action, QUIET has none. The first can
// neither be closed nor deleted; the second can be closed and then deleted.
TEST_P(VacancyWindowTest, ClosingTheStatusFollowsTheRuleAndOnlyAClosedVacancyIsDeleted)
{
    AddStoredVacancy(u"BUSY"_s, u"OPEN"_s);
    AddOpenAction(u"BUSY"_s);
    AddStoredVacancy(u"QUIET"_s, u"OPEN"_s);

    ASSERT_TRUE(OpenVacancy(u"BUSY"_s));
    CVXVacancyView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto* status = view->m_basicPage.Item<QComboBox>(Page::IDC_STATUS);
    {
        ScriptedMessages messages;
        status->setCurrentIndex(status->findText(u"CLOSED"_s)); // the selection change runs the rule
        ASSERT_EQ(messages.Texts().size(), 1);
        EXPECT_EQ(messages.Texts().at(0),
                  u"Cannot change status from OPEN to CLOSED.\n\nSome applicants still have open actions."_s);
        // The refused change is put back to OPEN and leaves the document unmodified, as if nothing
        // had been chosen.
        EXPECT_EQ(status->currentText(), u"OPEN"_s);
        EXPECT_FALSE(view->GetDocument()->IsModified());
    }
    {
        ScriptedMessages messages;
        m_frame->ExecuteCommand(kDeleteVacancy);
        ASSERT_EQ(messages.Texts().size(), 1);
        EXPECT_EQ(messages.Texts().at(0),
                  u"Cannot delete vacancy. You can only delete a vacancy when it has no pending "
                  "applicants and when it has been closed."_s);
    }
    view->GetDocument()->SetModifiedFlag(false);
    m_frame->ExecuteCommand(ID_CANCEL);
    Flush();

    // A vacancy without open actions closes; the form's status allows the delete before any save.
    ASSERT_TRUE(OpenVacancy(u"QUIET"_s));
    view = ActiveView();
    status = view->m_basicPage.Item<QComboBox>(Page::IDC_STATUS);
    status->setCurrentIndex(status->findText(u"CLOSED"_s));
    EXPECT_EQ(Title(), u"Vacancy Maintenance - QUIET - Clerk [CLOSED]"_s);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    // Choosing CLOSED unlocks the closing date and fills it with the pinned today.
    auto* closed = view->m_basicPage.Item<CMaskEdit>(Page::IDC_CLOSED_DATE);
    EXPECT_TRUE(closed->isEnabled());
    EXPECT_EQ(closed->GetText(), u"14/03/2024"_s);
    {
        ScriptedMessages messages;
        messages.Answer(IDNO);
        m_frame->ExecuteCommand(kDeleteVacancy);
        ASSERT_EQ(messages.Texts().size(), 1);
        EXPECT_TRUE(messages.Texts().at(0).startsWith(u"Are you sure you want to permanently delete vacancy QUIET (Clerk)?"_s));
        // The table still says OPEN for QUIET, as the new status has not been saved. Answering No
        // must leave the row alone.
        EXPECT_EQ(Rows(u"SELECT [VacancyRef] FROM [Vacancy] WHERE [VacancyRef] = 'QUIET'"_s).size(), 1);
    }
    ScriptedMessages messages;
    messages.Answer(IDYES);
    m_frame->ExecuteCommand(kDeleteVacancy);
    Flush();
    EXPECT_EQ(Vacancies(), QStringList{u"BUSY|Clerk|OPEN"_s});
    EXPECT_EQ(Windows(), 0);
}

// Another user gives an applicant of the vacancy an open action while its window is open:
// the delete says why it is refused. Once it goes, its applicants' windows go with it and the
// other recruitment windows stay.
TEST_P(VacancyWindowTest, ADeleteSaysWhyItFailsAndClosesTheVacancysApplicantWindows)
{
    AddStoredVacancy(u"OLD"_s, u"CLOSED"_s);
    // There is no condition on this update, so it must run while OLD is the only vacancy stored;
    // after the next line it would give NEW a closing date as well.
    Exec(u"UPDATE [Vacancy] SET [DateVacancyClosed] = '2024-03-01'"_s);
    AddStoredVacancy(u"NEW"_s, u"OPEN"_s);
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Forename], [Rejected], [Accepted]) VALUES "
         "(1, 'OLD', 'Smith', 'Jo', FALSE, FALSE), (2, 'NEW', 'Brown', 'Al', FALSE, FALSE)"_s);
    ASSERT_TRUE(OpenApplicant(1));
    ASSERT_TRUE(OpenApplicant(2));
    // Opened last, so that the vacancy's window is the active one and receives the delete command
    // below.
    ASSERT_TRUE(OpenVacancy(u"OLD"_s));
    ASSERT_NE(ActiveView(), nullptr);
    ASSERT_EQ(Windows(), 3);

    // A second connection to the same data plays the other user: its changes reach the table
    // without the open windows being told.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    other.ExecuteSQL(u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [Closed]) VALUES (1, "
                     "'Interview', 1, 'OLD', FALSE)"_s);
    {
        ScriptedMessages messages;
        messages.Answer(IDYES);
        m_frame->ExecuteCommand(kDeleteVacancy);
        Flush();
        // The first text is the question, answered Yes, and the second is the refusal. The open
        // action is therefore found at the time of the delete and not from what the window had
        // loaded, and both the rows and the three windows stay.
        ASSERT_EQ(messages.Texts().size(), 2) << messages.Texts().join(u" / "_s).toStdString();
        EXPECT_EQ(messages.Texts().at(1), kVacancyOpenActionsMessage.arg(u"OLD"_s));
        EXPECT_EQ(Vacancies(), (QStringList{u"NEW|Clerk|OPEN"_s, u"OLD|Clerk|CLOSED"_s}));
        EXPECT_EQ(Windows(), 3);
    }

    // Closing the action removes the only obstacle, so the same command now succeeds with its
    // question as the single message.
    other.ExecuteSQL(u"UPDATE [Applicant_Action] SET [Closed] = TRUE"_s);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    m_frame->ExecuteCommand(kDeleteVacancy);
    Flush();
    EXPECT_EQ(messages.Texts().size(), 1) << messages.Texts().join(u" / "_s).toStdString();
    EXPECT_EQ(Vacancies(), QStringList{u"NEW|Clerk|OPEN"_s});
    // The applicant of OLD is deleted with the vacancy, while the one of NEW keeps both row and
    // window.
    EXPECT_EQ(Rows(u"SELECT [ApplicantID] FROM [Applicant]"_s), QStringList{u"2"_s});
    ASSERT_EQ(Windows(), 1) << "the deleted applicant's window closed";
    auto* left = qobject_cast<CVXApplicantView*>(m_frame->MdiArea()->subWindowList().at(0)->widget());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetDocument()->m_applicant.ApplicantID, 2);
}

TEST_P(VacancyWindowTest, ChangesAreKeptOrDroppedAsTheUserAnswers)
{
    AddStoredVacancy(u"V9"_s, u"OPEN"_s);
    // An untouched new vacancy closes without a question; a typed one asks.
    ASSERT_TRUE(m_frame->ExecuteCommand(kNewVacancy));
    {
        ScriptedMessages messages;
        m_frame->MdiArea()->activeSubWindow()->close();
        Flush();
        EXPECT_TRUE(messages.Texts().isEmpty());
        EXPECT_EQ(Windows(), 0);
    }
    ASSERT_TRUE(m_frame->ExecuteCommand(kNewVacancy));
    ActiveView()->m_basicPage.Item<QLineEdit>(Page::IDC_REFERENCE)->setText(u"NEW"_s);
    {
        ScriptedMessages messages;
        // No to cancelling the entry keeps the window, whether it was closed by its frame or by
        // the command. The same question is then answered Yes, and the window goes with nothing
        // saved.
        messages.Answer(IDNO);
        m_frame->MdiArea()->activeSubWindow()->close();
        Flush();
        EXPECT_EQ(messages.Texts(), QStringList{u"Cancel entry of new vacancy?"_s});
        EXPECT_EQ(Windows(), 1);
        messages.Answer(IDYES);
        m_frame->ExecuteCommand(ID_CANCEL);
        Flush();
        EXPECT_EQ(Windows(), 0);
    }

    // The notes of a stored vacancy: closing asks to save, Yes writes them.
    ASSERT_TRUE(OpenVacancy(u"V9"_s));
    CVXVacancyView* view = ActiveView();
    view->GetSheet()->SetActivePage(3);
    // The notes control may be a plain or a rich text editor. Both are tried, and if it were
    // neither, the check for a modified document below would fail.
    QWidget* notes = view->m_notesPage.GetDlgItem(CVXVacancyNotesPage::IDC_NOTES);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(notes))
        edit->setPlainText(u"Second round in May"_s);
    else if (auto* rich = qobject_cast<QTextEdit*>(notes))
        rich->setPlainText(u"Second round in May"_s);
    ASSERT_TRUE(view->GetDocument()->IsModified());
    ScriptedMessages messages;
    messages.Answer(IDYES);
    m_frame->MdiArea()->activeSubWindow()->close();
    Flush();
    EXPECT_EQ(messages.Texts(), QStringList{u"Save changes to vacancy V9 (Clerk)?"_s});
    EXPECT_EQ(Rows(u"SELECT [Notes] FROM [Vacancy] WHERE [VacancyRef] = 'V9'"_s), QStringList{u"Second round in May"_s});
    EXPECT_EQ(Windows(), 0);
}

// The texts of a list's rows, cells joined by "|".
QStringList VacancyListRows(const CListCtrlEX* list)
{
    QStringList rows;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        QStringList cells;
        // Reads the first four columns only. An empty fourth cell leaves a bar at the end of the
        // text, which is why some expected rows end in one.
        for (int column = 0; column < 4; ++column)
            cells << list->GetItemText(row, column);
        rows << cells.join(u'|');
    }
    return rows;
}

// The assertions end this helper and not the calling test, so after a failure the test goes on
// with the box unchanged. googletest allows fatal assertions only in functions that return void.
void VacancyChoose(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// Takes one advert through add, update and delete beside an older one. Adverts are written when
// their own dialog is accepted, apart from the vacancy's save, so the vacancy never counts as
// modified by them.
TEST_P(VacancyWindowTest, AVacancyIsAdvertisedAndItsAdvertsAreKeptNewestFirst)
{
    AddStoredVacancy(u"V1"_s, u"OPEN"_s);
    Exec(u"INSERT INTO [validVXProvider] ([Provider], [InUse]) VALUES ('Daily News', TRUE)"_s);
    Exec(u"INSERT INTO [validVXProvider] ([Provider], [InUse]) VALUES ('Old Gazette', FALSE)"_s);
    Exec(u"INSERT INTO [validVXSource] ([Source], [InUse]) VALUES ('PRESS', TRUE)"_s);
    // An advert made earlier names a provider no longer in use.
    Exec(u"INSERT INTO [Vacancy_Advert] ([AdvertID], [VacancyRef], [Provider], [Source], [Description], [Date]) "
         "VALUES (7, 'V1', 'Old Gazette', ' ', 'First run', '2024-01-10')"_s);
    ASSERT_TRUE(OpenVacancy(u"V1"_s));
    CVXVacancyView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    CVXVacancyAdvertsPage& page = view->m_advertsPage;
    view->GetSheet()->SetActivePage(1);
    EXPECT_EQ(VacancyListRows(page.List()), QStringList{u"10/01/2024|First run|Old Gazette| "_s});

    // Add: today's date is proposed; the advert is written at once with the next id and
    // appended to the list.
    CModalDriver::Push([](CDialog& dialog) {
        // Casting to a reference throws when another dialog comes up, so a wrong dialog fails at
        // once and not in a later control lookup.
        auto& sheet = dynamic_cast<CVXVacancyAdvertMaintSheet&>(dialog);
        EXPECT_EQ(sheet.windowTitle(), u"Advertising Details"_s);
        auto& main = sheet.m_mainPage;
        EXPECT_EQ(main.Item<CMaskEdit>(CVXVacancyAdvertMainMaintPage::IDC_DATE)->GetText(), u"14/03/2024"_s);
        main.Item<QLineEdit>(CVXVacancyAdvertMainMaintPage::IDC_DESCRIPTION)->setText(u"Spring run"_s);
        VacancyChoose(main.Item<QComboBox>(CVXVacancyAdvertMainMaintPage::IDC_PROVIDER), u"Daily News"_s);
        VacancyChoose(main.Item<QComboBox>(CVXVacancyAdvertMainMaintPage::IDC_SOURCE), u"PRESS"_s);
        EXPECT_EQ(main.Item<QComboBox>(CVXVacancyAdvertMainMaintPage::IDC_PROVIDER)->findText(u"Old Gazette"_s), -1)
            << "a provider out of use is not offered";
        sheet.Click(IDOK);
    });
    page.Click(IDC_ADD);
    // The highest advert number was 7, so the new one takes 8. The older row is unchanged,
    // provider out of use included.
    EXPECT_EQ(
        Rows(u"SELECT [AdvertID], [VacancyRef], [Provider], [Source], [Description] FROM [Vacancy_Advert] ORDER BY [AdvertID]"_s),
        (QStringList{u"7|V1|Old Gazette| |First run"_s, u"8|V1|Daily News|PRESS|Spring run"_s}));
    EXPECT_EQ(Rows(u"SELECT [Date] FROM [Vacancy_Advert] WHERE [AdvertID] = 8"_s).value(0).left(10), u"2024-03-14"_s);
    EXPECT_EQ(VacancyListRows(page.List()),
              (QStringList{u"10/01/2024|First run|Old Gazette| "_s, u"14/03/2024|Spring run|Daily News|PRESS"_s}));
    EXPECT_EQ(page.List()->GetSelectedItem(), 1);
    EXPECT_FALSE(view->GetDocument()->IsModified()) << "an advert is not part of the vacancy's own save";

    // Shown again, the newest comes first. Update keeps a provider out of use.
    view->GetSheet()->SetActivePage(0);
    view->GetSheet()->SetActivePage(1);
    EXPECT_EQ(page.List()->GetItemText(0, 1), u"Spring run"_s);
    page.List()->SelectItem(1);
    CModalDriver::Push([](CDialog& dialog) {
        auto& main = dynamic_cast<CVXVacancyAdvertMaintSheet&>(dialog).m_mainPage;
        // A provider out of use is offered for its own old advert although a new one cannot choose
        // it. Without that, saving a corrected description would lose the provider.
        EXPECT_EQ(main.Item<QComboBox>(CVXVacancyAdvertMainMaintPage::IDC_PROVIDER)->currentText(), u"Old Gazette"_s);
        main.Item<QLineEdit>(CVXVacancyAdvertMainMaintPage::IDC_DESCRIPTION)->setText(u"First run, again"_s);
        dialog.Click(IDOK);
    });
    page.Click(IDC_UPDATE);
    EXPECT_EQ(Rows(u"SELECT [Provider], [Description] FROM [Vacancy_Advert] WHERE [AdvertID] = 7"_s),
              QStringList{u"Old Gazette|First run, again"_s});
    EXPECT_EQ(page.List()->GetItemText(1, 1), u"First run, again"_s);

    // Delete asks; the last row removed selects the one before.
    {
        ScriptedMessages messages;
        // One advert is asked about twice: No leaves it and its selection in place, so the second
        // click needs no new selection. Row 1 then goes and row 0 becomes the selected one.
        messages.Answer(IDNO);
        page.Click(IDC_DELETE);
        messages.Answer(IDYES);
        page.Click(IDC_DELETE);
        EXPECT_EQ(messages.Texts(),
                  (QStringList{u"Permanently delete this vacancy advert?"_s, u"Permanently delete this vacancy advert?"_s}));
    }
    EXPECT_EQ(Rows(u"SELECT [AdvertID] FROM [Vacancy_Advert]"_s), QStringList{u"8"_s});
    EXPECT_EQ(page.List()->GetItemCount(), 1);
    EXPECT_EQ(page.List()->GetSelectedItem(), 0);
}

// Covers the start of the numbering, where there is no highest number to add one to, and the
// buttons that need a line while the list is empty.
TEST_P(VacancyWindowTest, TheFirstAdvertAndTheFirstCostTakeNumberOneAndEmptyListsAskForALine)
{
    AddStoredVacancy(u"V1"_s, u"OPEN"_s);
    Exec(u"INSERT INTO [validVXCostType] ([CostType], [InUse]) VALUES ('ADVERT', TRUE)"_s);
    ASSERT_TRUE(OpenVacancy(u"V1"_s));
    CVXVacancyView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    view->GetSheet()->SetActivePage(1);
    {
        ScriptedMessages messages;
        // The three buttons give the same request for a line, and none of them opens a dialog.
        for (int id : {int(IDC_UPDATE), int(IDC_DELETE), int(CVXVacancyAdvertsPage::IDC_PROVIDER_BUTTON)})
            view->m_advertsPage.Click(id);
        EXPECT_EQ(messages.Texts(), QStringList(3, u"Please select a line."_s));
    }
    // An advert can be saved with its proposed values alone. The cost further down cannot: it
    // needs a type first.
    CModalDriver::Push([](CDialog& dialog) { dialog.Click(IDOK); });
    view->m_advertsPage.Click(IDC_ADD);
    EXPECT_EQ(Rows(u"SELECT [AdvertID], [VacancyRef] FROM [Vacancy_Advert]"_s), QStringList{u"1|V1"_s});

    view->GetSheet()->SetActivePage(2);
    {
        ScriptedMessages messages;
        view->m_costsPage.Click(IDC_UPDATE);
        view->m_costsPage.Click(IDC_DELETE);
        EXPECT_EQ(messages.Texts(), QStringList(2, u"Please select a line."_s));
    }
    CModalDriver::Push([](CDialog& dialog) {
        auto& main = dynamic_cast<CVXVacancyCostMaintSheet&>(dialog).m_mainPage;
        VacancyChoose(main.Item<QComboBox>(CVXVacancyCostMainMaintPage::IDC_COST_TYPE), u"ADVERT"_s);
        dialog.Click(IDOK);
    });
    view->m_costsPage.Click(IDC_ADD);
    EXPECT_EQ(Rows(u"SELECT [CostID], [VacancyRef], [CostType] FROM [Vacancy_Cost]"_s), QStringList{u"1|V1|ADVERT"_s});
}

// Runs one cost through add, update and delete and follows the totals: 25.5 from the applicants
// alone, 145.5 with the vacancy's own 120, and 25.5 again at the end.
TEST_P(VacancyWindowTest, CostsAreWrittenAtOnceAndTheTotalsCountTheApplicantsToo)
{
    AddStoredVacancy(u"V1"_s, u"OPEN"_s);
    Exec(u"INSERT INTO [validVXCostType] ([CostType], [InUse]) VALUES ('ADVERT', TRUE)"_s);
    Exec(u"INSERT INTO [validVXCostType] ([CostType], [InUse]) VALUES ('AGENCY', TRUE)"_s);
    Exec(u"INSERT INTO [validVXAnalysisCode1] ([AnalysisCode1], [InUse]) VALUES ('NORTH', TRUE)"_s);
    // Another table's numbering does not count, nor another vacancy's applicant costs.
    StoreOwnersOf(Db(), u"Applicant_Cost"_s, {1, 2});
    Exec(
        u"INSERT INTO [Applicant_Cost] ([CostID], [ApplicantID], [VacancyRef], [CostType], [Cost]) VALUES (40, 1, 'V1', 'AGENCY', 25.5)"_s);
    Exec(
        u"INSERT INTO [Applicant_Cost] ([CostID], [ApplicantID], [VacancyRef], [CostType], [Cost]) VALUES (41, 2, 'V2', 'AGENCY', 99)"_s);
    ASSERT_TRUE(OpenVacancy(u"V1"_s));
    CVXVacancyView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    CVXVacancyCostsPage& page = view->m_costsPage;
    view->GetSheet()->SetActivePage(2);
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    // Only the applicant cost of V1 counts; the 99 belongs to V2 and must not appear here.
    EXPECT_EQ(page.m_applicantTotal, 25.5);
    EXPECT_EQ(page.m_grandTotal, 25.5);
    EXPECT_EQ(page.GetDlgItemText(CVXVacancyCostsPage::IDC_APPLICANT_TOTAL), CBasePage::FormatCurrency(25.5));

    // The sheet refuses a cost without a type and keeps the user there; nothing is written.
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = dynamic_cast<CVXVacancyCostMaintSheet&>(dialog);
        EXPECT_EQ(sheet.windowTitle(), u"Cost Details"_s);
        auto& main = sheet.m_mainPage;
        auto* code1 = main.Item<QComboBox>(CVXVacancyCostMainMaintPage::IDC_ANALYSIS_CODE1);
        EXPECT_GE(code1->findText(u" "_s), 0) << "an optional code offers a blank";
        EXPECT_EQ(main.Item<QComboBox>(CVXVacancyCostMainMaintPage::IDC_COST_TYPE)->findText(u" "_s), -1);
        {
            // Made inside the script, so the refusal of this one click is read on its own while
            // the dialog is still open.
            ScriptedMessages messages;
            sheet.Click(IDOK);
            EXPECT_EQ(messages.Texts(), QStringList{u"Cost Type must be entered."_s});
            EXPECT_FALSE(sheet.HasEnded());
        }
        VacancyChoose(main.Item<QComboBox>(CVXVacancyCostMainMaintPage::IDC_COST_TYPE), u"ADVERT"_s);
        VacancyChoose(code1, u" "_s);
        main.Item<CCurrencyEdit>(CVXVacancyCostMainMaintPage::IDC_COST)->SetValue(120.0);
        main.Item<QLineEdit>(CVXVacancyCostMainMaintPage::IDC_DESCRIPTION)->setText(u"Daily News"_s);
        sheet.Click(IDOK);
    });
    page.Click(IDC_ADD);
    // The cost gets number 1 although applicant costs numbered 40 and 41 exist, since the two
    // tables count apart. The first analysis code holds the blank that was chosen, the second is
    // empty because nothing was set in it.
    EXPECT_EQ(
        Rows(
            u"SELECT [CostID], [VacancyRef], [CostType], [AnalysisCode1], [AnalysisCode2], [Description], [Cost] FROM [Vacancy_Cost]"_s),
        QStringList{u"1|V1|ADVERT| ||Daily News|120"_s});
    EXPECT_EQ(Rows(u"SELECT [Date] FROM [Vacancy_Cost]"_s).value(0).left(10), u"2024-03-14"_s);
    ASSERT_EQ(page.List()->GetItemCount(), 1);
    EXPECT_EQ(page.List()->GetItemText(0, 2), u"ADVERT"_s);
    EXPECT_EQ(page.m_vacancyTotal, 120.0);
    // 120 of the vacancy and 25.5 of its applicant give 145.5. Figure, shown text and the
    // database's own sum are all compared. For V2, which has no cost of its own, the sum is the
    // applicant's 99 alone.
    EXPECT_EQ(page.m_grandTotal, 145.5);
    EXPECT_EQ(page.GetDlgItemText(CVXVacancyCostsPage::IDC_GRAND_TOTAL), CBasePage::FormatCurrency(145.5));
    EXPECT_EQ(CVXDatabase::VacancyCostTotal(u"V1"_s, true), 145.5);
    EXPECT_EQ(CVXDatabase::VacancyCostTotal(u"V2"_s, true), 99.0) << "a vacancy without costs of its own";
    // The listings the cost reports read.
    {
        CVXVacancyCostVacSet own;
        ASSERT_TRUE(CBaseSet::OpenSet(QString(), &own, CRecordset::snapshot, CRecordset::readOnly));
        ASSERT_FALSE(own.IsEOF());
        EXPECT_EQ(own.m_VacancyRef + u'|' + own.m_CostType + u'|' + QString::number(own.m_Cost), u"V1|ADVERT|120"_s);
        CVXVacancyCostAppSet applicants;
        ASSERT_TRUE(CBaseSet::OpenSet(QString(), &applicants, CRecordset::snapshot, CRecordset::readOnly));
        ASSERT_FALSE(applicants.IsEOF());
        EXPECT_EQ(applicants.m_VacancyRef + u'|' + QString::number(applicants.m_ApplicantID) + u'|'
                      + QString::number(applicants.m_Cost),
                  u"V1|1|25.5"_s);
    }

    // A required analysis code: no blank is offered and a save without one is refused.
    ASSERT_TRUE(GetSystemParameters().Load());
    Exec(u"UPDATE [SystemParameters] SET [VXAnalysisCode1Mandatory] = TRUE"_s);
    // The parameters are held in memory, so a change made in the table takes effect only after
    // they are loaded again.
    ASSERT_TRUE(GetSystemParameters().Load());
    page.List()->SelectItem(0);
    CModalDriver::Push([](CDialog& dialog) {
        auto& main = dynamic_cast<CVXVacancyCostMaintSheet&>(dialog).m_mainPage;
        auto* code1 = main.Item<QComboBox>(CVXVacancyCostMainMaintPage::IDC_ANALYSIS_CODE1);
        // The two entries are the stored blank and NORTH. The blank can still be chosen because
        // the row holds it, but OK must refuse it now that the code is required.
        EXPECT_EQ(code1->count(), 2) << "the stored blank still shows, with no blank entry of the list's own";
        EXPECT_EQ(code1->currentText(), u" "_s);
        VacancyChoose(code1, u" "_s);
        {
            ScriptedMessages messages;
            dialog.Click(IDOK);
            EXPECT_EQ(messages.Texts(), QStringList{u"Analysis code 1 must be entered."_s});
        }
        VacancyChoose(code1, u"NORTH"_s);
        dialog.Click(IDOK);
    });
    page.Click(IDC_UPDATE);
    EXPECT_EQ(Rows(u"SELECT [AnalysisCode1] FROM [Vacancy_Cost]"_s), QStringList{u"NORTH"_s});
    // Put back and loaded again, because the parameters in memory are shared and not part of this
    // test's own objects.
    Exec(u"UPDATE [SystemParameters] SET [VXAnalysisCode1Mandatory] = FALSE"_s);
    ASSERT_TRUE(GetSystemParameters().Load());

    // Deleting the only cost leaves an empty list and the applicants' total.
    ScriptedMessages messages;
    messages.Answer(IDYES);
    page.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList{u"Permanently delete this vacancy cost?"_s});
    EXPECT_TRUE(Rows(u"SELECT [CostID] FROM [Vacancy_Cost]"_s).isEmpty());
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    EXPECT_EQ(page.m_grandTotal, 25.5);
}

// Covers what the page lists, how it sorts, and when it lets an applicant be added or opened.
TEST_P(VacancyWindowTest, TheApplicantsPageListsTheVacancysApplicants)
{
    AddStoredVacancy(u"V1"_s, u"OPEN"_s);
    AddStoredVacancy(u"V2"_s, u"OPEN"_s);
    // Stored out of number order, with one applicant in each state and one who belongs to the
    // other vacancy and must not be listed.
    const char* applicants[] = {
        "(3, 'V1', 'Brown', 'Al', '', FALSE, FALSE, '')",
        "(1, 'V1', 'Smith', 'Jo', 'Ann', FALSE, TRUE, '')",
        "(2, 'V1', 'Adams', 'Bo', '', TRUE, FALSE, 'No licence')",
        "(4, 'V2', 'Other', 'Vi', '', FALSE, FALSE, '')",
    };
    for (const char* row : applicants)
        Exec(
            u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Forename], [OtherNames], [Rejected], [Accepted], "
            "[RejectionReason]) VALUES "_s
            + QString::fromLatin1(row));
    ASSERT_TRUE(OpenVacancy(u"V1"_s));
    CVXVacancyView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    CVXVacancyApplicantsPage& page = view->m_applicantsPage;
    // The last column clicked is remembered outside the page, so a sort from an earlier test would
    // carry over. -1 means none, which gives the list by applicant number.
    CVXVacancyApplicantsPage::LastClickedColumn() = -1;
    view->GetSheet()->SetActivePage(4);
    // Rejected applicants are left out until the box is ticked. The state is derived from two
    // flags: accepted, rejected, or pending when neither is set.
    EXPECT_EQ(VacancyListRows(page.List()), (QStringList{u"1|Smith, Jo Ann|Accepted|"_s, u"3|Brown, Al|Pending|"_s}));
    page.Item<QCheckBox>(CVXVacancyApplicantsPage::IDC_INCLUDE_REJECTED)->click();
    EXPECT_EQ(VacancyListRows(page.List()),
              (QStringList{u"1|Smith, Jo Ann|Accepted|"_s, u"2|Adams, Bo|Rejected|No licence"_s, u"3|Brown, Al|Pending|"_s}));

    // Clicking the name twice sorts by name, then the other way round.
    ClickHeader(page.List(), 1);
    // The first click sorts by name upwards, so A comes first; the second turns the order round
    // and brings S to the top.
    EXPECT_EQ(page.List()->GetItemText(0, 1), u"Adams, Bo"_s);
    ClickHeader(page.List(), 1);
    EXPECT_EQ(page.List()->GetItemText(0, 1), u"Smith, Jo Ann"_s);

    // The status in the form decides, even before it is saved.
    auto* status = view->m_basicPage.Item<QComboBox>(Page::IDC_STATUS);
    view->GetSheet()->SetActivePage(0);
    // Only the form says SUSPENDED; the table still has OPEN. The Add below is refused, so the
    // page goes by the form.
    status->setCurrentIndex(status->findText(u"SUSPENDED"_s));
    view->GetSheet()->SetActivePage(4);
    ScriptedMessages messages;
    page.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(), QStringList{u"You cannot add applicants to a vacancy which is suspended or closed."_s});
    // The vacancy chosen for a new applicant is handed over through this shared text. It must be
    // empty after a refusal and again after a successful Add, or the next applicant window would
    // pick up a leftover.
    EXPECT_TRUE(CVXApplicantDoc::SelectionText().isEmpty());

    // An open vacancy's Add opens a new applicant on this vacancy; Update opens the applicant.
    view->GetSheet()->SetActivePage(0);
    status->setCurrentIndex(status->findText(u"OPEN"_s));
    view->GetSheet()->SetActivePage(4);
    page.Click(IDC_ADD);
    CDocTemplate* applicantWindows = m_frame->Registry().FindTemplate(WindowKind::VXApplicantView);
    ASSERT_NE(applicantWindows, nullptr);
    ASSERT_EQ(applicantWindows->GetDocuments().size(), 1);
    auto* fresh = qobject_cast<CVXApplicantDoc*>(applicantWindows->GetDocuments().front());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_applicant.VacancyRef, u"V1"_s);
    EXPECT_TRUE(CVXApplicantDoc::SelectionText().isEmpty());
    // Clears the flag so that the entry left open here does not count as unsaved while the test
    // goes on.
    fresh->SetModifiedFlag(false);
    page.List()->SelectItem(0);
    page.Click(IDC_UPDATE);
    QList<long> opened;
    for (CDocument* document : applicantWindows->GetDocuments())
        if (auto* applicant = qobject_cast<CVXApplicantDoc*>(document)) {
            opened.append(applicant->m_applicant.ApplicantID);
            applicant->SetModifiedFlag(false);
        }
    // The new applicant has number 0 until it is saved, and the second document is the one behind
    // the selected row. Comparing with the row's own data keeps the check right whatever the sort
    // order is.
    EXPECT_EQ(opened, (QList<long>{0, long(page.List()->GetItemData(0))}));
    view->GetDocument()->SetModifiedFlag(false);
}

// Two open actions of one applicant answered together on the Open Actions tab with a response
// whose follow-on rejects him: the first one's rejection closes the second inside the same
// answer, which is no other user's change; both are answered and saved. An action another
// user answered while the dialog showed still refuses the whole answer.
TEST_P(VacancyWindowTest, TwoActionsOfOneApplicantAnsweredWithARejectionAreSaved)
{
    AddStoredVacancy(u"V1"_s, u"OPEN"_s);
    Exec(u"INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], [TriggerDocumentProduction], "
         "[ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) VALUES ('Interview', TRUE, 'RR', FALSE, FALSE, FALSE, "
         "0, 0), "
         "('Reject', TRUE, 'RA', FALSE, FALSE, FALSE, 0, 0)"_s);
    // Answering Interview with Failed leads to the action Reject, which rejects the applicant.
    // This is the chain that closes his other open action while the answer is still being saved.
    Exec(u"INSERT INTO [validVXAction_Response] ([Action], [Response], [InUse], [TriggerFollowOnAction], [FollowOnAction], "
         "[FollowOnOwner]) VALUES ('Interview', 'Failed', TRUE, TRUE, 'Reject', 'HR')"_s);
    Exec(u"INSERT INTO [validVXRejectionReason] ([RejectionReason], [InUse]) VALUES ('Too late', TRUE)"_s);
    CDatabase other;
    other.Open(Db().GetDataSourceName());

    const struct {
        const char* what;
        const char* otherUser; // run while the response dialog shows
        QStringList answered;  // the closed ones of the two, with their responses
        QString refusal;
        QString rejected;   // how many applicants are rejected
        QString rejections; // how many rejection actions are written
    } cases[] = {
        // Each answered action has its follow-ons, as when the two were answered one by one.
        {"the rejection closes the second action in the same answer",
         nullptr,
         {u"1|Failed"_s, u"2|Failed"_s},
         QString(),
         u"1"_s,
         u"2"_s},
        {"another user answered one meanwhile",
         "UPDATE [Applicant_Action] SET [Closed] = TRUE, [Response] = 'Passed' WHERE [ID] = 2",
         {u"2|Passed"_s},
         kActionClosedMeanwhileMessage.arg(u"Interview"_s, u"Passed"_s),
         u"0"_s,
         u"0"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases insert the applicant and the actions under the same numbers, so the rows of
        // the case before have to go first.
        Exec(u"DELETE FROM [Applicant_Action]"_s);
        Exec(u"DELETE FROM [Applicant]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Forename], [Rejected], [Accepted]) "
             "VALUES (1, 'V1', 'Smith', 'Jo', FALSE, FALSE)"_s);
        for (int id : {1, 2})
            Exec(u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [ResponseReqd], [Closed]) "
                 "VALUES (?, 'Interview', 1, 'V1', TRUE, FALSE)"_s,
                 {id});
        ASSERT_TRUE(OpenVacancy(u"V1"_s));
        CVXVacancyView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        CVXVacancyActionsPage& page = view->m_actionsPage;
        view->GetSheet()->SetActivePage(5);
        ASSERT_EQ(page.List()->GetItemCount(), 2);
        page.List()->setFocus();
        // Selects all rows from the keyboard, so that both actions are answered in one dialog.
        QTest::keyClick(page.List(), Qt::Key_A, Qt::ControlModifier);

        // The fixture's message list keeps growing over the cases, so each one looks only at the
        // texts added after this point.
        const qsizetype before = m_messages.Texts().size();
        CModalDriver::Push([&](CDialog& dlg) {
            EXPECT_EQ(dlg.GetDlgItemText(CVXActionResponseDlg::IDC_APPLICANTS), u"<<Total: 2>>"_s);
            auto* responses = dlg.Item<QComboBox>(CVXActionResponseDlg::IDC_RESPONSE);
            responses->setCurrentIndex(responses->findText(u"Failed"_s));
            // setCurrentIndex does not send the signal Qt gives for a choice made by the user, so
            // the handler is called here for the dialog to take in the response.
            static_cast<CVXActionResponseDlg&>(dlg).OnSelectResponse();
            // The other user's answer lands after the dialog has loaded the actions and before OK,
            // which is the gap the save has to check for.
            if (c.otherUser)
                other.ExecuteSQL(QString::fromLatin1(c.otherUser));
            dlg.Click(IDOK);
        });
        CModalDriver::Push([](CDialog& dlg) { dlg.Click(IDOK); }); // the rejection reason
        MessagesInTransaction during(Db());
        page.Click(CVXVacancyActionsPage::IDC_RESPOND);
        // Both scripts must have been used, in the refused case too: the reason for rejection is
        // asked for before the conflict with the other user is reported. No message may come up
        // while the save's transaction is open.
        EXPECT_FALSE(CModalDriver::HasScript());
        EXPECT_TRUE(during.Texts().isEmpty());
        EXPECT_EQ(m_messages.Texts().mid(before), c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
        // Limited to actions 1 and 2, so the rejections written as follow-ons are not counted
        // among them. When the other user was first, his Passed on action 2 stands, action 1 stays
        // open and nobody is rejected: the answer is saved whole or not at all.
        EXPECT_EQ(
            Rows(u"SELECT [ID], [Response] FROM [Applicant_Action] WHERE [ID] IN (1, 2) AND [Closed] = TRUE ORDER BY [ID]"_s),
            c.answered);
        EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [Applicant] WHERE [Rejected] = TRUE"_s), QStringList{c.rejected});
        EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [Applicant_Action] WHERE [Action] = 'Reject'"_s), QStringList{c.rejections});
        view->GetDocument()->SetModifiedFlag(false);
        // The windows are destroyed so that the next case opens the vacancy afresh and reads the
        // new rows.
        for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
            if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                frame->DestroyWindow();
        Flush();
    }
}

// An applicant window opened from the vacancy's Applicants tab comes to the front, active,
// and stays there when the recruitment windows refresh after a save (as after a conversion).
TEST_P(VacancyWindowTest, TheApplicantWindowOpenedFromTheVacancyComesToTheFront)
{
    AddStoredVacancy(u"V1"_s, u"OPEN"_s);
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Forename], [Rejected], [Accepted]) "
         "VALUES (7, 'V1', 'Smith', 'Jo', FALSE, FALSE)"_s);
    // The main window is the active one, as on a desktop: a focused control activates its window.
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    ASSERT_TRUE(OpenVacancy(u"V1"_s));
    CVXVacancyView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    view->GetSheet()->SetActivePage(4);
    CVXVacancyApplicantsPage& page = view->m_applicantsPage;
    page.List()->SelectItem(0);
    page.Click(IDC_UPDATE);
    Flush();
    // Asks the frame anew at every call, so the same check works before and after the refresh. It
    // gives null when another kind of window is in front.
    const auto frontApplicant = [this]() -> CVXApplicantView* {
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        return window ? qobject_cast<CVXApplicantView*>(window->widget()) : nullptr;
    };
    ASSERT_NE(frontApplicant(), nullptr) << Title().toStdString();
    EXPECT_EQ(frontApplicant()->GetDocument()->m_applicant.ApplicantID, 7);
    // The stacking list runs from the bottom to the top, so its last window is the one in front.
    // Being active and being on top are separate things in an MDI area, so both are compared.
    EXPECT_EQ(m_frame->MdiArea()->subWindowList(QMdiArea::StackingOrder).last(), m_frame->MdiArea()->activeSubWindow());

    // Runs the refresh that follows a save, with the applicant's window as its source. The vacancy
    // window reloads its pages here and must not take the front while doing so.
    UpdateAllRecruitmentWindows(frontApplicant());
    Flush();
    EXPECT_NE(frontApplicant(), nullptr) << Title().toStdString();
    EXPECT_EQ(m_frame->MdiArea()->subWindowList(QMdiArea::StackingOrder).last(), m_frame->MdiArea()->activeSubWindow());
    view->GetDocument()->SetModifiedFlag(false);
}

// The search plays its animation while it reads, shown only when it finds six vacancies or
// more, with Search and Select disabled; after it the animation is stopped, rewound and hidden.
TEST_P(VacancyWindowTest, TheSearchPlaysItsAnimationShownFromTheSixthVacancy)
{
    // Stores A1 to A5 and then B6 and B7. Searching for A finds five, just below the limit for
    // showing the animation; an empty reference finds all seven.
    for (int n = 1; n <= 7; ++n)
        Exec(
            u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate]) VALUES (?, 'Clerk', 'OPEN', '2024-01-02')"_s,
            {(n <= 5 ? u"A"_s : u"B"_s) + QString::number(n)});
    ASSERT_TRUE(m_frame->ExecuteCommand(kVacancySearch));
    QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    auto* view = qobject_cast<CVXVacancySearchView*>(window->widget());
    ASSERT_NE(view, nullptr);
    CVXVacancySearchMainPage& page = view->m_mainPage;
    using S = CVXVacancySearchMainPage;
    auto* animation = page.Item<CAnimateCtrl>(S::IDC_ANIMATE);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->isHidden());
    for (const auto& [ref, rows, shown] : {std::tuple{u"A"_s, 5, false}, std::tuple{QString(), 7, true}}) {
        SCOPED_TRACE(rows);
        page.Item<QLineEdit>(S::IDC_REFERENCE)->setText(ref);
        // The watch has to exist before the click, since the whole search runs inside it and the
        // list, the animation and the two buttons are observed while it does.
        SearchAnimationWatch watch(page.Results(), animation, {page.GetDlgItem(S::IDC_SEARCH), page.GetDlgItem(S::IDC_SELECT)});
        page.Click(S::IDC_SEARCH);
        EXPECT_TRUE(watch.PlayedWhileSearching(rows, shown));
    }
}

// Checks the criteria, the two ways of sorting and the ways a vacancy is opened. A search that
// finds exactly one vacancy opens it, so the number of windows is part of the result.
TEST_P(VacancyWindowTest, TheSearchFindsVacanciesByItsCriteriaAndOpensTheOneFound)
{
    Exec(
        u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [Location], [CreationDate]) VALUES ('DRV1', 'Driver', 'OPEN', 'LDN', '2024-01-02')"_s);
    Exec(
        u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [Location], [CreationDate]) VALUES ('DRV2', 'Driver', 'CLOSED', 'LDN', '2024-01-02')"_s);
    Exec(
        u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [Location], [CreationDate]) VALUES ('CLK1', 'Clerk', 'OPEN', 'YRK', '2024-01-02')"_s);
    // Written by some other means: the search's own wildcards in a reference match only themselves.
    Exec(
        u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate]) VALUES ('X_1', 'Clerk', 'OPEN', '2024-01-02')"_s);
    Exec(
        u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate]) VALUES ('XA1', 'Clerk', 'OPEN', '2024-01-02')"_s);

    ASSERT_TRUE(m_frame->ExecuteCommand(kVacancySearch));
    QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    auto* search = qobject_cast<CVXVacancySearchView*>(window->widget());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Vacancy Maintenance - Select Vacancy"_s);
    CVXVacancySearchMainPage& page = search->m_mainPage;
    using S = CVXVacancySearchMainPage;
    const auto found = [&] {
        QStringList refs;
        for (int row = 0; row < page.Results()->GetItemCount(); ++row)
            refs << page.Results()->GetItemText(row, 0);
        return refs;
    };
    EXPECT_FALSE(page.GetDlgItem(S::IDC_SELECT)->isEnabled());

    // The defaults: open vacancies by reference.
    page.Click(S::IDC_SEARCH);
    // CLOSED is left out by default, so DRV2 is missing. Four were found, so none opens by itself.
    EXPECT_EQ(found(), (QStringList{u"CLK1"_s, u"DRV1"_s, u"X_1"_s, u"XA1"_s}));
    EXPECT_TRUE(page.GetDlgItem(S::IDC_SELECT)->isEnabled());

    struct Case {
        QString ref, status, post;
        QStringList refs;
    };
    // A reference matches from its start: D finds DRV1 and DRV2. The star stands for any run of
    // characters and the question mark for one, so X?1 finds both X_1 and XA1. The underscore and
    // the percent sign are ordinary characters: X_ finds X_1 but not XA1, and X% finds nothing, as
    // does a lone quote.
    const Case cases[] = {
        {u"D"_s, u"<<ALL>>"_s, u"<<ALL>>"_s, {u"DRV1"_s, u"DRV2"_s}},
        {u"*1"_s, u"<<ALL>>"_s, u"Driver"_s, {u"DRV1"_s}},
        {u"X_"_s, u"OPEN"_s, u"<<ALL>>"_s, {u"X_1"_s}},
        {u"X%"_s, u"OPEN"_s, u"<<ALL>>"_s, {}},
        {u"X?1"_s, u"OPEN"_s, u"<<ALL>>"_s, {u"X_1"_s, u"XA1"_s}},
        {u"'"_s, u"<<ALL>>"_s, u"<<ALL>>"_s, {}},
    };
    for (const Case& c : cases) {
        page.Item<QLineEdit>(S::IDC_REFERENCE)->setText(c.ref);
        VacancyChoose(page.Item<QComboBox>(S::IDC_STATUS), c.status);
        VacancyChoose(page.Item<QComboBox>(S::IDC_POST), c.post);
        page.Click(S::IDC_SEARCH);
        EXPECT_EQ(found(), c.refs) << c.ref.toStdString();
        Flush(); // a single vacancy found opens at once
    }
    // The search itself and the two opened by *1 and X_, the cases with one match.
    ASSERT_EQ(Windows(), 3) << "the two single finds opened their vacancies";
    // Closes the vacancies but spares the search window, whose page is used further on.
    for (QMdiSubWindow* w : m_frame->MdiArea()->subWindowList())
        if (auto* frame = qobject_cast<CMDIChildWnd*>(w); frame && w != window)
            frame->DestroyWindow();
    Flush();

    // The reference column clicked twice lists descending.
    page.Item<QLineEdit>(S::IDC_REFERENCE)->clear();
    VacancyChoose(page.Item<QComboBox>(S::IDC_STATUS), u"<<ALL>>"_s);
    VacancyChoose(page.Item<QComboBox>(S::IDC_POST), u"Driver"_s);
    // Clears the remembered column, so the first click below counts as new and sorts upwards.
    CVXVacancySearchMainPage::LastClickedColumn() = -1;
    // The last case left the results empty and Search is not clicked again, so the click on the
    // header must itself run the search with the criteria just set.
    ClickHeader(page.Results(), 0);
    Flush();
    EXPECT_EQ(found(), (QStringList{u"DRV1"_s, u"DRV2"_s}));
    ClickHeader(page.Results(), 0);
    Flush();
    EXPECT_EQ(found(), (QStringList{u"DRV2"_s, u"DRV1"_s}));

    // Select opens the chosen vacancy; the search stays open.
    page.Results()->SelectItem(1);
    page.Click(S::IDC_SELECT);
    Flush();
    EXPECT_EQ(Windows(), 2);
    EXPECT_EQ(Title(), u"Vacancy Maintenance - DRV1 - Driver [OPEN]"_s);

    // Return in the criteria searches (and the one vacancy found opens).
    auto* ref = page.Item<QLineEdit>(S::IDC_REFERENCE);
    ref->setText(u"CL"_s);
    // The post was still set to Driver, which would keep CLK1 from being found.
    VacancyChoose(page.Item<QComboBox>(S::IDC_POST), u"<<ALL>>"_s);
    ref->setFocus();
    QTest::keyClick(ref, Qt::Key_Return);
    Flush();
    EXPECT_EQ(found(), QStringList{u"CLK1"_s});
    EXPECT_EQ(Windows(), 3);
    EXPECT_EQ(Title(), u"Vacancy Maintenance - CLK1 - Clerk [OPEN]"_s);
}

} // namespace

// Instantiates the suite with its parameters; without it the TEST_P bodies above would not run.
KESTRO_ALL_BACKENDS(VacancyWindowTest);
