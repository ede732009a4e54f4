#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/MaskEdit.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/PropertySheet.h"
#include "recruitment/RecruitmentRegistration.h"
#include "recruitment/VacancyWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

enum : int { kNewVacancy = 32931, kDeleteVacancy = 32976 };
using Page = CVXVacancyBasicPage;

class VacancyWindowTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_context = std::make_unique<CAppShellContext>(app);
        m_frame = std::make_unique<CMainFrame>(*m_context, m_registry);
        m_frame->resize(1400, 1000);
        m_frame->show();
        m_areaContext = std::make_unique<CAppAreaContext>(app, m_registry, *m_frame);
        RegisterRecruitmentArea(*m_areaContext);
        ASSERT_TRUE(m_areaContext->Failures().isEmpty());
        CVXDatabase::SetToday(QDate(2024, 3, 14));
        Exec(u"INSERT INTO [v-position] ([keyfield], [InUse]) VALUES ('Clerk', TRUE)"_s);
        Exec(u"INSERT INTO [v-position] ([keyfield], [InUse]) VALUES ('Driver', TRUE)"_s);
    }
    void TearDown() override
    {
        if (m_frame) {
            for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
                if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                    frame->DestroyWindow();
            Flush();
            m_frame.reset();
            Flush();
        }
        CVXDatabase::SetToday(QDate());
        AccessTest::TearDown();
    }
    static void Flush()
    {
        for (int step = 0; step < 4; ++step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    CVXVacancyView* ActiveView() const
    {
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        return window ? qobject_cast<CVXVacancyView*>(window->widget()) : nullptr;
    }
    int Windows() const { return int(m_frame->MdiArea()->subWindowList().size()); }
    QString Title() const { return m_frame->MdiArea()->activeSubWindow()->windowTitle(); }
    void AddStoredVacancy(const QString& ref, const QString& status)
    {
        Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate]) VALUES (?, 'Clerk', ?, '2024-01-02')"_s,
             {ref, status});
    }
    void AddOpenAction(const QString& ref)
    {
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Forename], [Rejected], [Accepted]) "
             "VALUES (1, ?, 'Smith', 'Jo', FALSE, FALSE)"_s,
             {ref});
        Exec(u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [Closed]) VALUES (1, 'Interview', 1, ?, FALSE)"_s,
             {ref});
    }
    // Types into the New Vacancy window's Main page as a person does.
    static void Enter(CVXVacancyView* view, const QString& ref, const QString& post)
    {
        auto& page = view->m_basicPage;
        page.Item<QLineEdit>(Page::IDC_REFERENCE)->setText(ref);
        auto* posts = page.Item<QComboBox>(Page::IDC_POST);
        posts->setCurrentIndex(posts->findText(post));
        view->GetDocument()->SetModifiedFlag();
    }
    QStringList Vacancies() { return Rows(u"SELECT [VacancyRef], [Post], [Status] FROM [Vacancy] ORDER BY [VacancyRef]"_s); }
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

    std::unique_ptr<CAppShellContext> m_context;
    CWindowRegistry m_registry;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAppAreaContext> m_areaContext;
    ScriptedMessages m_messages;
};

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
    m_messages.Answer(IDYES); // add further details
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
    Flush();
    ASSERT_EQ(m_messages.Texts().size(), 1);
    EXPECT_EQ(m_messages.Texts().at(0),
              u"Vacancy V1 (Driver) successfully added.\n\nWould you like to add further details to this vacancy?"_s);
    EXPECT_EQ(Vacancies(), QStringList{u"V1|Driver|OPEN"_s});
    EXPECT_EQ(Rows(u"SELECT [CreationDate] FROM [Vacancy]"_s).value(0).left(10), u"2024-03-14"_s);

    ASSERT_EQ(Windows(), 1);
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Title(), u"Vacancy Maintenance - V1 - Driver [OPEN]"_s);
    ASSERT_EQ(view->GetSheet()->GetPageCount(), 2);
    EXPECT_EQ(view->GetSheet()->GetPage(1)->GetTitle(), u"Notes"_s);
    EXPECT_TRUE(view->m_basicPage.Item<QLineEdit>(Page::IDC_REFERENCE)->isReadOnly());
    EXPECT_TRUE(m_frame->IsCommandEnabled(kDeleteVacancy));

    // Opening it again brings the same window forward.
    EXPECT_TRUE(OpenVacancy(u"V1"_s));
    EXPECT_EQ(Windows(), 1);
}

TEST_P(VacancyWindowTest, ASaveIsRefusedWithTheFieldsMessageAndNothingWritten)
{
    AddStoredVacancy(u"TAKEN"_s, u"OPEN"_s);
    struct Case {
        QString ref, post, message;
    };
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
        ScriptedMessages messages;
        m_frame->ExecuteCommand(ID_SAVE);
        Flush();
        ASSERT_FALSE(messages.Texts().isEmpty()) << c.ref.toStdString();
        EXPECT_EQ(messages.Texts().at(0), c.message) << c.ref.toStdString();
        EXPECT_EQ(Windows(), 1) << "the window stays open";
        EXPECT_EQ(Vacancies(), QStringList{u"TAKEN|Clerk|OPEN"_s});
        view->GetDocument()->SetModifiedFlag(false);
        m_frame->ExecuteCommand(ID_CANCEL);
        Flush();
        ASSERT_EQ(Windows(), 0);
    }

    // A reference already stored fails through the database, with its text as the reason.
    ASSERT_TRUE(m_frame->ExecuteCommand(kNewVacancy));
    Enter(ActiveView(), u"TAKEN"_s, u"Driver"_s);
    ScriptedMessages messages;
    m_frame->ExecuteCommand(ID_SAVE);
    Flush();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts().at(0).startsWith(u"Failed to save vacancy reference TAKEN\n\n"_s)) << messages.Texts().at(0).toStdString();
    EXPECT_GT(messages.Texts().at(0).size(), u"Failed to save vacancy reference TAKEN\n\n"_s.size()) << "the reason is shown";
    EXPECT_EQ(Windows(), 1);
    EXPECT_TRUE(ActiveView()->GetDocument()->IsModified());
    EXPECT_EQ(Vacancies(), QStringList{u"TAKEN|Clerk|OPEN"_s});
}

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
        EXPECT_EQ(messages.Texts().at(0), u"Cannot change status from OPEN to CLOSED.\n\nSome applicants still have open actions."_s);
        EXPECT_EQ(status->currentText(), u"OPEN"_s);
        EXPECT_FALSE(view->GetDocument()->IsModified());
    }
    {
        ScriptedMessages messages;
        m_frame->ExecuteCommand(kDeleteVacancy);
        ASSERT_EQ(messages.Texts().size(), 1);
        EXPECT_EQ(messages.Texts().at(0), u"Cannot delete vacancy. You can only delete a vacancy when it has no pending "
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
    auto* closed = view->m_basicPage.Item<CMaskEdit>(Page::IDC_CLOSED_DATE);
    EXPECT_TRUE(closed->isEnabled());
    EXPECT_EQ(closed->GetText(), u"14/03/2024"_s);
    {
        ScriptedMessages messages;
        messages.Answer(IDNO);
        m_frame->ExecuteCommand(kDeleteVacancy);
        ASSERT_EQ(messages.Texts().size(), 1);
        EXPECT_TRUE(messages.Texts().at(0).startsWith(u"Are you sure you want to permanently delete vacancy QUIET (Clerk)?"_s));
        EXPECT_EQ(Rows(u"SELECT [VacancyRef] FROM [Vacancy] WHERE [VacancyRef] = 'QUIET'"_s).size(), 1);
    }
    ScriptedMessages messages;
    messages.Answer(IDYES);
    m_frame->ExecuteCommand(kDeleteVacancy);
    Flush();
    EXPECT_EQ(Vacancies(), QStringList{u"BUSY|Clerk|OPEN"_s});
    EXPECT_EQ(Windows(), 0);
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
    view->GetSheet()->SetActivePage(1);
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

} // namespace

KESTRO_ALL_BACKENDS(VacancyWindowTest);
