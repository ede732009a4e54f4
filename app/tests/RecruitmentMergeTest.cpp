#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/AreaGlobals.h"
#include "app/tests/HelpSiteScope.h"
#include "documents/DocumentsRegistration.h"
#include "documents/MergeEngine.h"
#include "documents/RecruitmentMerge.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/ListCtrlEX.h"
#include "framework/OutsidePrograms.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/PropertySheet.h"
#include "recruitment/ApplicantActions.h"
#include "recruitment/ApplicantActionsDiary.h"
#include "recruitment/ApplicantWindow.h"
#include "recruitment/RecruitmentDiaryReports.h"
#include "recruitment/RecruitmentRegistration.h"
#include "recruitment/RecruitmentWindowKinds.h"
#include "recruitment/VXMergeFile.h"
#include "recruitment/VacancyLetters.h"
#include "recruitment/VacancyWindow.h"
#include "reportengine/ReportHost.h"
#include "reports/ReportsRegistration.h"
#include "testsupport/TemporaryHome.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Points the private directory at a folder of the test's own, so that the merge data files can be
// listed and their removal checked.
class MergeTestHost : public CReportHost {
public:
    // Reads dir at each call; SetUp fills it before the host is installed.
    QString PrivateDirectory() const override { return dir; }
    QString dir;
};

// A letter template with the applicant's names as merge fields.
QByteArray MergeTestTemplate()
{
    // Each field element holds a placeholder, F or S, which must not survive the merge. "Dear "
    // stands directly before the Forename field, so a merged letter contains "Dear Jo" unbroken
    // only if the whole element gives way to its value.
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:text><text:p>Dear <text:database-display text:column-name=\"Forename\">F</text:database-display> "
        "<text:database-display text:column-name=\"Surname\">S</text:database-display>,</text:p>"
        "</office:text></office:body></office:document-content>";
    // An OpenDocument package has its mimetype entry first and uncompressed, hence the order of
    // the list and the different flag on that entry. If the archive cannot be written the result
    // is an empty array, which would be stored as an empty template.
    return WriteZip({{u"mimetype"_s, "application/vnd.oasis.opendocument.text", false},
                     {u"META-INF/manifest.xml"_s,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>",
                      true},
                     {u"content.xml"_s, content, true}})
        .value_or(QByteArray());
}

// Fixture that owns a complete shell for each test: registry, contexts, main frame and the
// registered areas. What it replaces is process-wide (report host, URL opener, today's date, class
// values), so whatever SetUp changes TearDown must put back, or the next test in the process
// inherits it.
class RecruitmentMergeTest : public AccessTest {
protected:
    void SetUp() override
    {
        // The base fixture may skip or fail, and a return from its SetUp does not stop this one,
        // so both states are tested before anything is built.
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the path is set here; the folder itself is not created. PrivateFiles gives an empty
        // list for as long as it does not exist.
        m_host.dir = m_dir.filePath(u"private"_s);
        m_previousHost = CReportHost::Install(&m_host);
        // Records each file handed to the desktop instead of starting a program, and reports
        // success or failure as m_bOpens says at that moment. The lambda holds this, so it must
        // not stay installed after the fixture is gone.
        m_previousOpener = COutsidePrograms::SetUrlOpener([this](const QUrl& url) {
            m_opened << url.toLocalFile();
            return m_bOpens;
        });
        m_context = std::make_unique<CAppShellContext>(app);
        m_frame = std::make_unique<CMainFrame>(*m_context, m_registry);
        m_frame->resize(1400, 1000);
        m_frame->show();
        m_areaContext = std::make_unique<CAppAreaContext>(app, m_registry, *m_frame);
        KeepAreaGlobals(m_globals);
        RegisterRecruitmentArea(*m_areaContext);
        RegisterDocumentsArea(*m_areaContext);
        RegisterReportsArea(*m_areaContext);
        // A registration that failed would show up later as a missing template or window; stopping
        // here names the failures instead.
        ASSERT_TRUE(m_areaContext->Failures().isEmpty()) << m_areaContext->Failures().join(u", "_s).toStdString();
        // The expected dates rest on this Thursday: five working days on is 21/03/2024, since the
        // weekend of the 16th and 17th does not count, the day before is 13/03/2024, and letters
        // marked produced carry 2024-03-14.
        CVXDatabase::SetToday(QDate(2024, 3, 14));
        CReportView::SetToday(QDate(2024, 3, 14));
        // These values belong to the classes, not to their objects, so they outlive a window and
        // could carry over from an earlier test. TearDown resets the same three.
        CVXApplicantDoc::ResetClassValues();
        CVXApplicantActionsDiaryView::ResetClassValues();
        CVXMailMergeQueueView::ResetClassValues();
        AddProfile(u"FULL"_s, u"Full access"_s);
        // Two users with the same full access, so that an action of KL missing from HR's diary is
        // due to the owner filter and not to rights.
        AddUser(u"HR"_s, u"HR Officer"_s, QString(), u"FULL"_s, 0);
        AddUser(u"KL"_s, u"Kim Lee"_s, QString(), u"FULL"_s, 0);
        ASSERT_TRUE(SignOnAs(u"HR"_s));
        Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [ClosingDate], [CreationDate]) VALUES ('V1', 'Clerk', "
             "'OPEN', '2024-04-30', '2024-01-02'), ('V2', 'Driver', 'OPEN', NULL, '2024-01-02')"_s);
        // The follow-on and document triggers are off for both kinds of action, so the tests can
        // compare whole lists with just the rows they inserted.
        for (const char* action : {"Acknowledge", "Interview"})
            Exec(u"INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], "
                 "[TriggerDocumentProduction], [ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) "
                 "VALUES (?, TRUE, 'RR', FALSE, FALSE, FALSE, 0, 0)"_s,
                 {QString::fromLatin1(action)});
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp returned early, and then there is no frame to
        // close.
        if (m_frame) {
            // subWindowList returns a copy, so windows may be destroyed while the loop runs over
            // it.
            for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
                if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                    frame->DestroyWindow();
            // Pending deletions of the child windows are carried out while the frame still exists;
            // the second Flush handles what the frame's own destruction posts.
            Flush();
            m_frame.reset();
            Flush();
        }
        // Drops dialog scripts that a failed test left unused, so that they cannot answer a dialog
        // of the next test.
        CModalDriver::Clear();
        CVXDatabase::SetToday(QDate());
        CReportView::SetToday(QDate());
        CVXApplicantDoc::ResetClassValues();
        CVXApplicantActionsDiaryView::ResetClassValues();
        CVXMailMergeQueueView::ResetClassValues();
        COutsidePrograms::SetUrlOpener(m_previousOpener);
        CReportHost::Install(m_previousHost);
        AccessTest::TearDown();
    }
    static void Flush()
    {
        // DeferredDelete events are asked for by type because a plain sendPostedEvents call
        // outside an event loop does not deliver them. Handling one event may post others, for
        // example when a deleted window leads to a further deleteLater, so a single pass is not
        // enough; four rounds let such chains run out.
        for (int step = 0; step < 4; ++step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    template <class View>
    QList<View*> Views() const
    {
        QList<View*> out;
        // The default order of subWindowList is creation order. Tests rely on it: first() is the
        // oldest view of the type and last() the newest, and the wizards come in the order in
        // which they were opened. Windows holding another type of view are passed over.
        for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
            if (auto* view = qobject_cast<View*>(window->widget()))
                out << view;
        return out;
    }
    template <class View>
    View* Open(const char* kind)
    {
        // Gives null when the kind is not registered, when the document does not open, or when the
        // active window holds another type of view. Callers assert on the result before they use
        // it.
        CDocTemplate* t = m_registry.FindTemplate(kind);
        if (!t || !t->OpenDocumentFile())
            return nullptr;
        // The new view is found as the active window, so this works only because opening a
        // document activates its window.
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        return window ? qobject_cast<View*>(window->widget()) : nullptr;
    }
    void AddApplicant(long id, const QString& surname, const QString& vacancy = u"V1"_s)
    {
        // The forename is the same for all applicants, so lists show, for example, "(1) Able, Jo".
        // The id is cast because QVariant has no constructor for long and the conversion would be
        // ambiguous.
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Sex], [Rejected], "
             "[Accepted]) VALUES (?, ?, 'Clerk', ?, 'Jo', TRUE, FALSE, FALSE)"_s,
             {qlonglong(id), vacancy, surname});
    }
    // An open action of the applicant, due on `date`, with a letter of `letter` waiting when given.
    void AddAction(long id, long applicant, const QString& action, const QString& date, const QString& owner, bool closed = false,
                   const QString& letter = QString(), const QString& vacancy = u"V1"_s)
    {
        // The letter name decides three columns: with "Invite" TemplateAttached and NeedToGenerate
        // are TRUE and DocTemplate is "Invite"; without one both flags are FALSE. The vacancy is
        // stored as passed and not taken from the applicant, so actions of an applicant of V2 must
        // name V2 themselves.
        Exec(u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [CreationDate], [ActionDate], "
             "[ActionOwner], [ResponseReqd], [Closed], [TemplateAttached], [DocTemplate], [NeedToGenerate]) "
             "VALUES (?, ?, ?, ?, '2024-03-01', ?, ?, TRUE, ?, ?, ?, ?)"_s,
             {qlonglong(id), action, qlonglong(applicant), vacancy, date, owner, closed, !letter.isEmpty(), letter,
              !letter.isEmpty()});
    }
    void AddLetterTemplate(const QString& name)
    {
        // All templates share one document and differ only in Description, the name that an
        // action's DocTemplate refers to. An action can name a template that was never added here,
        // which one test uses to make production fail.
        Exec(u"INSERT INTO [VXStdDoc] ([Description], [Document], [InUse]) VALUES (?, ?, FALSE)"_s, {name, MergeTestTemplate()});
    }
    // Turns each row into its first cells joined by a bar, in the order shown, so one comparison
    // checks content, sorting and row count together.
    static QStringList Rows(CListCtrlEX* list, int columns)
    {
        QStringList out;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << list->GetItemText(row, c);
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList Stored(const QString& sql)
    {
        // Values are brought to one form so that the same expectation holds on each backend: a
        // boolean becomes 1 or 0, NULL becomes empty text, and text is cut to ten characters,
        // which reduces a date with a time to 2024-03-14. Longer texts are cut too, so expected
        // values must fit in ten characters.
        QStringList out;
        QSqlQuery q = Db().Prepare(sql);
        Db().Exec(q, {});
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c) {
                const QVariant v = q.value(c);
                cells << (v.typeId() == QMetaType::Bool ? QString::number(int(v.toBool())) : v.toString().left(10));
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // Runs a wizard from its first page to Confirmation (or back to the start on failure). The
    // bound only stops a run that never ends: a busy machine's two cores may take seconds.
    static void Produce(CVXMailMergeOperationView* wizard)
    {
        // The wizard's pages are 0 for the settings, 1 while it works and 2 for Confirmation.
        // WizardNext starts the work, and leaving page 1 in either direction ends the wait.
        CPropertySheet* sheet = wizard->GetSheet();
        sheet->WizardNext();
        QElapsedTimer clock;
        clock.start();
        // Events must be processed here, or work that depends on the event loop would never
        // advance. After 60 seconds the loop gives up with page 1 still active, and the callers'
        // checks for page 2 or 0 then fail.
        while (sheet->GetActiveIndex() == 1 && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    }
    QStringList PrivateFiles() const { return QDir(m_host.dir).entryList(QDir::Files); }

    // Stands in for the message boxes: it keeps the text of each one shown and gives the answers
    // queued with Answer.
    ScriptedMessages m_messages;
    QTemporaryDir m_dir;
    MergeTestHost m_host;
    CReportHost* m_previousHost = nullptr;
    COutsidePrograms::UrlOpener m_previousOpener;
    QStringList m_opened;
    bool m_bOpens = true; // whether an application opens what the desktop is given
    // Declared before the frame and contexts that are built on it, because members are destroyed
    // in reverse order and the registry has to outlive them.
    CWindowRegistry m_registry;
    std::unique_ptr<CAppShellContext> m_context;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAppAreaContext> m_areaContext;
};

// The diary opened by the Show button of its form lists the signed-on user's open actions
// due up to the date, by date and then action; a second diary keeps its own filter.
TEST_P(RecruitmentMergeTest, TheDiaryListsTheUsersOpenActionsInDateOrder)
{
    AddApplicant(1, u"Able"_s);
    AddApplicant(2, u"Baker"_s, u"V2"_s);
    AddAction(1, 1, u"Interview"_s, u"2024-03-20"_s, u"HR"_s);
    AddAction(2, 2, u"Interview"_s, u"2024-03-15"_s, u"HR"_s, false, QString(), u"V2"_s);
    AddAction(3, 1, u"Acknowledge"_s, u"2024-03-15"_s, u"HR"_s);
    // Closed and due before the limit, so only its closed state can keep it out of both diaries.
    AddAction(4, 1, u"Acknowledge"_s, u"2024-03-12"_s, u"HR"_s, true);                      // closed
    AddAction(5, 2, u"Acknowledge"_s, u"2024-03-13"_s, u"KL"_s, false, QString(), u"V2"_s); // another owner
    AddAction(6, 2, u"Interview"_s, u"2024-03-22"_s, u"HR"_s, false, QString(), u"V2"_s);   // after the date

    auto* form = Open<CVXRepApplicantActionDiary>(WindowKind::VXRepApplicantActionDiary);
    ASSERT_NE(form, nullptr);
    // The form's initial choices are used as they are: the signed-on user as owner and an end date
    // five working days ahead. That keeps actions 1, 2 and 3 and drops action 6, which is due one
    // day after the limit.
    form->Click(CVXRepApplicantActionDiary::IDC_SHOW); // up to today + 5 working days: 21/03/2024
    ASSERT_EQ(Views<CVXApplicantActionsDiaryView>().size(), 1);
    CVXApplicantActionsDiaryView* diary = Views<CVXApplicantActionsDiaryView>().first();
    EXPECT_EQ(diary->parentWidget()->windowTitle(), u"Recruitment Diary Dates Until - 21/03/2024"_s);
    // Actions 3 and 2 share the 15th, and Acknowledge comes before Interview. Neither insertion
    // order nor ID order would give this list.
    const QStringList byDate = {u"15/03/2024|Acknowledge|V1|(1) Able, Jo|HR"_s, u"15/03/2024|Interview|V2|(2) Baker, Jo|HR"_s,
                                u"20/03/2024|Interview|V1|(1) Able, Jo|HR"_s};
    EXPECT_EQ(Rows(diary->List(), 5), byDate);
    EXPECT_EQ(diary->List()->GetSelectedIndex(), 0);

    // The Date header twice: descending; another header: ascending again.
    diary->OnColumnClick(0);
    // The first click on Date leaves the order ascending, with the 20th last; it takes the second
    // click to reverse it.
    EXPECT_EQ(Rows(diary->List(), 5).last(), byDate[2]);
    diary->OnColumnClick(0);
    const QStringList descending = Rows(diary->List(), 5);
    ASSERT_EQ(descending.size(), 3);
    EXPECT_EQ(descending[0], byDate[2]);
    // The two rows of the 15th are equal in the sorted column, so only their dates are checked and
    // not which of them comes first.
    EXPECT_TRUE(descending[1].startsWith(u"15/03/2024"_s) && descending[2].startsWith(u"15/03/2024"_s));
    diary->OnColumnClick(3);
    EXPECT_EQ(Rows(diary->List(), 5).first().section(u'|', 3, 3), u"(1) Able, Jo"_s);

    // All overdue actions of every owner: a new diary; the first keeps its own list.
    auto* owners = form->Item<QComboBox>(CVXRepApplicantActionDiary::IDC_DIARY_OWNER);
    // With the owner set to all, the overdue list reaches up to yesterday, the 13th. Action 5 of
    // KL is due that day and remains; action 4 of the 12th is closed.
    owners->setCurrentIndex(owners->findText(kAllChoice));
    form->CheckDlgButton(CVXRepApplicantActionDiary::IDC_UP_TO, 0);
    form->CheckDlgButton(CVXRepApplicantActionDiary::IDC_OVERDUE, 1);
    form->Click(CVXRepApplicantActionDiary::IDC_SHOW);
    ASSERT_EQ(Views<CVXApplicantActionsDiaryView>().size(), 2);
    CVXApplicantActionsDiaryView* overdue = Views<CVXApplicantActionsDiaryView>().last();
    EXPECT_EQ(overdue->parentWidget()->windowTitle(), u"Recruitment Diary Dates Until - 13/03/2024"_s);
    EXPECT_EQ(Rows(overdue->List(), 5), QStringList{u"13/03/2024|Acknowledge|V2|(2) Baker, Jo|KL"_s});
    // Makes the first diary read its data again after the form's choices have changed. Had it
    // taken its filter from the form, it would now show the one overdue action instead of its
    // three.
    diary->OnRecruitmentUpdate();
    EXPECT_EQ(diary->List()->GetItemCount(), 3);

    // Applicant and Vacancy open the selected action's windows; with no row, a message.
    overdue->Click(CVXApplicantActionsDiaryView::IDC_APPLICANT);
    ASSERT_NE(m_frame->MdiArea()->activeSubWindow(), nullptr);
    EXPECT_NE(qobject_cast<CVXApplicantView*>(m_frame->MdiArea()->activeSubWindow()->widget()), nullptr);
    overdue->List()->clearSelection();
    overdue->Click(CVXApplicantActionsDiaryView::IDC_VACANCY);
    // value() returns an empty string when no message was shown, so the check fails with a
    // readable difference where last() on an empty list would be invalid.
    EXPECT_EQ(m_messages.Texts().value(m_messages.Texts().size() - 1), u"Please select a line."_s);
}

// F1 in the Recruitment Diary opens the diary's own help topic on the help site.
TEST_P(RecruitmentMergeTest, F1InTheDiaryOpensItsHelpTopic)
{
    // Must exist before F1 is sent: it sets the address of the help site and collects the
    // addresses opened, for as long as it is in scope.
    CHelpSiteScope help(u"https://help.example.org"_s);
    auto* form = Open<CVXRepApplicantActionDiary>(WindowKind::VXRepApplicantActionDiary);
    ASSERT_NE(form, nullptr);
    form->Click(CVXRepApplicantActionDiary::IDC_SHOW);
    ASSERT_EQ(Views<CVXApplicantActionsDiaryView>().size(), 1);
    // The command goes to the frame, not to the diary, so this also checks that the frame finds
    // the topic of the active window.
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_HELP));
    EXPECT_EQ(help.opened, QList<QUrl>{QUrl(u"https://help.example.org/index.php?_a=knowledgebase&context=131507"_s)});
}

// A template picked from the form's list is the queue's template exactly: "Offer?" shows
// its own letters, not those of "OfferA".
TEST_P(RecruitmentMergeTest, AQueueShownForATemplateListsThatTemplatesLettersOnly)
{
    // If the question mark were read as a wildcard for one character, "Offer?" would match
    // "OfferA" as well and the queue would show two rows.
    AddLetterTemplate(u"Offer?"_s);
    AddLetterTemplate(u"OfferA"_s);
    AddApplicant(21, u"Able"_s);
    AddApplicant(22, u"Baker"_s);
    AddAction(1, 21, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"Offer?"_s);
    AddAction(2, 22, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"OfferA"_s);

    auto* form = Open<CVXRepMailMergeQueue>(WindowKind::VXRepMailMergeQueue);
    ASSERT_NE(form, nullptr);
    auto* templates = form->Item<QComboBox>(CVXRepMailMergeQueue::IDC_QUEUE_TEMPLATE);
    templates->setCurrentIndex(templates->findText(u"Offer?"_s));
    // findText gives -1 for a missing name, and setting that index leaves nothing chosen. This
    // stops the test before a queue without the intended filter is shown.
    ASSERT_EQ(templates->currentText(), u"Offer?"_s);
    form->Click(CVXRepMailMergeQueue::IDC_SHOW);
    ASSERT_EQ(Views<CVXMailMergeQueueView>().size(), 1);
    EXPECT_EQ(Rows(Views<CVXMailMergeQueueView>().first()->List(), 4), QStringList{u"Offer?|V1|(21) Able, Jo|HR"_s});
}

// The queue's Delete removes the chosen letters together or not at all: one of them deleted
// meanwhile by another user is named, and the other stays in the queue.
TEST_P(RecruitmentMergeTest, TheQueueDeletesItsLettersTogetherOrNamesOneDeletedMeanwhile)
{
    AddLetterTemplate(u"Invite"_s);
    for (long id : {21, 22, 23})
        AddApplicant(id, u"Surname%1"_s.arg(id));
    // Action 1 belongs to applicant 21, action 2 to 22 and action 3 to 23, which is also their
    // order in the queue.
    for (long id : {1, 2, 3})
        AddAction(id, 20 + id, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"Invite"_s);
    auto* form = Open<CVXRepMailMergeQueue>(WindowKind::VXRepMailMergeQueue);
    ASSERT_NE(form, nullptr);
    form->Click(CVXRepMailMergeQueue::IDC_SHOW);
    ASSERT_EQ(Views<CVXMailMergeQueueView>().size(), 1);
    CVXMailMergeQueueView* queue = Views<CVXMailMergeQueueView>().first();
    // Select adds to what is already chosen, so the old selection is cleared first.
    auto select = [queue](QList<int> rows) {
        queue->List()->clearSelection();
        for (int row : rows)
            queue->List()->selectionModel()->select(queue->List()->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Looks only at the flag that keeps a letter in the queue; it does not tell whether the
    // action's row still exists.
    auto queued = [this] {
        return Stored(u"SELECT [ID] FROM [Applicant_Action] WHERE [TemplateAttached] = TRUE ORDER BY [ID]"_s);
    };

    // A second connection plays the other user. The queue was loaded before this change and still
    // shows action 3, which is the stale state the test needs.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    other.ExecuteSQL(u"UPDATE [Applicant_Action] SET [TemplateAttached] = FALSE, [DocTemplate] = NULL, [NeedToGenerate] = FALSE "
                     "WHERE [ID] = 3"_s);
    // Rows 0 and 2 are actions 1 and 3. The confirmation is answered with Yes, yet the deletion is
    // refused because action 3 has no letter any more.
    select({0, 2});
    m_messages.Answer(IDYES);
    queue->Click(CVXMailMergeQueueView::IDC_DELETE);
    EXPECT_EQ(m_messages.Texts().value(m_messages.Texts().size() - 1).toStdString(),
              kLetterRemovedMeanwhileMessage.arg(u"Interview"_s).arg(23).toStdString());
    // Action 1 was chosen and could have been deleted, but is still queued: the failure of one
    // letter undoes the whole request. The list has been read again too, so row 2 is gone and the
    // rows can be chosen anew.
    EXPECT_EQ(queued(), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(Rows(queue->List(), 3), (QStringList{u"Invite|V1|(21) Surname21, Jo"_s, u"Invite|V1|(22) Surname22, Jo"_s}));

    select({0, 1});
    m_messages.Answer(IDYES);
    queue->Click(CVXMailMergeQueueView::IDC_DELETE);
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(queue->List()->GetItemCount(), 0);
}

// The queue's letters go to one wizard per template; after Finish only the letters that
// were written and merged are produced: a letter whose applicant went away in between stops
// the data at that letter, and neither it nor the letters after it are marked.
TEST_P(RecruitmentMergeTest, OnlyTheLettersWrittenAndMergedAreMarkedProduced)
{
    AddLetterTemplate(u"Invite"_s);
    AddLetterTemplate(u"Offer"_s);
    for (long id : {21, 22, 23, 24})
        AddApplicant(id, u"Surname%1"_s.arg(id));
    AddAction(1, 21, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"Invite"_s);
    AddAction(2, 22, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"Offer"_s);
    AddAction(3, 23, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"Invite"_s);
    // This action is closed and still appears in the queue: a waiting letter counts there, whether
    // or not its action is open.
    AddAction(4, 24, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, true, u"Invite"_s);

    auto* form = Open<CVXRepMailMergeQueue>(WindowKind::VXRepMailMergeQueue);
    ASSERT_NE(form, nullptr);
    form->Click(CVXRepMailMergeQueue::IDC_SHOW);
    ASSERT_EQ(Views<CVXMailMergeQueueView>().size(), 1);
    CVXMailMergeQueueView* queue = Views<CVXMailMergeQueueView>().first();
    EXPECT_EQ(queue->parentWidget()->windowTitle(), u"Recruitment Mail Merge Letters"_s);
    EXPECT_EQ(Rows(queue->List(), 4),
              (QStringList{u"Invite|V1|(21) Surname21, Jo|HR"_s, u"Invite|V1|(23) Surname23, Jo|HR"_s,
                           u"Invite|V1|(24) Surname24, Jo|HR"_s, u"Offer|V1|(22) Surname22, Jo|HR"_s}));

    queue->Click(CVXMailMergeQueueView::IDC_PRODUCE);
    EXPECT_EQ(m_messages.Texts().value(m_messages.Texts().size() - 1), kSelectLinesMessage);
    queue->List()->selectAll();
    queue->Click(CVXMailMergeQueueView::IDC_PRODUCE);
    const QList<CVXMailMergeOperationView*> wizards = Views<CVXMailMergeOperationView>();
    ASSERT_EQ(wizards.size(), 2);
    EXPECT_EQ(wizards[0]->parentWidget()->windowTitle(), u"Mail Merge - Invite"_s);
    EXPECT_EQ(wizards[1]->parentWidget()->windowTitle(), u"Mail Merge - Offer"_s);
    // Items follow the queue's order, so Invite holds actions 1, 3 and 4 at positions 0, 1 and 2.
    // Positions, not action IDs, are what MergedItems reports.
    EXPECT_EQ(wizards[0]->GetDocument()->ItemCount, 3);
    EXPECT_EQ(wizards[0]->GetSheet()->GetActivePage()->GetDlgItemText(CVXMailMergeOperationInitialSettingsPage::IDC_COUNT),
              u"3"_s);

    // Applicant 23 is deleted by someone else before the letters are made, by an older program
    // that kept his actions.
    {
        // The owner checks are off only inside this block; they must be back in force before the
        // wizard runs.
        const OwnerChecksOff olderProgram(Db());
        Exec(u"DELETE FROM [Applicant] WHERE [ApplicantID] = 23"_s);
    }
    const qsizetype before = m_messages.Texts().size();
    Produce(wizards[0]);
    // Confirmation is reached although the data stopped early, because one letter was merged.
    // Position 1 is the letter of the deleted applicant 23, so only position 0 counts as merged,
    // and position 2 was never written even though applicant 24 exists.
    ASSERT_EQ(wizards[0]->GetSheet()->GetActiveIndex(), 2);
    ASSERT_EQ(m_messages.Texts().size(), before + 1);
    EXPECT_TRUE(m_messages.Texts().last().startsWith(u"The letter for applicant 23 cannot be produced"_s));
    EXPECT_EQ(m_opened.size(), 1) << "the merged letters open for the user";
    EXPECT_EQ(wizards[0]->GetDocument()->MergedItems(), QSet<int>{0});
    // The data file is still there while the wizard waits on Confirmation; it is gone only once
    // the wizards have finished, as checked further down.
    EXPECT_EQ(PrivateFiles().filter(u"VXM"_s).size(), 1) << "the data file lives in the private directory";
    wizards[0]->GetSheet()->WizardFinish(); // "Yes, mark the items as produced today"

    // The Offer letter: not marked after all.
    Produce(wizards[1]);
    ASSERT_EQ(wizards[1]->GetSheet()->GetActiveIndex(), 2);
    // Both buttons are set by hand so that exactly one of them is on when the wizard reads the
    // answer.
    wizards[1]->GetSheet()->GetActivePage()->CheckDlgButton(CVXMailMergeOperationConfirmationPage::IDC_YES, 0);
    wizards[1]->GetSheet()->GetActivePage()->CheckDlgButton(CVXMailMergeOperationConfirmationPage::IDC_NO, 1);
    wizards[1]->GetSheet()->WizardFinish();
    // Finished wizards are deleted late; without this they would still be counted as open views.
    Flush();
    EXPECT_TRUE(Views<CVXMailMergeOperationView>().isEmpty());
    // Only action 1 changes: NeedToGenerate is cleared and today's date stored, while
    // TemplateAttached stays. Action 2 was merged but declined, action 3 lost its applicant and
    // action 4 came after the stop.
    EXPECT_EQ(
        Stored(u"SELECT [ID], [TemplateAttached], [NeedToGenerate], [DateProduced] FROM [Applicant_Action] ORDER BY [ID]"_s),
        (QStringList{u"1|1|0|2024-03-14"_s, u"2|1|1|"_s, u"3|1|1|"_s, u"4|1|1|"_s}));
    EXPECT_TRUE(PrivateFiles().filter(u"VXM"_s).isEmpty()) << "the data files are gone";
    // The two rows left are action 4 for Invite and action 2 for Offer. Action 3 still wants its
    // letter in the table, but its applicant no longer exists and it is not listed.
    EXPECT_EQ(Rows(queue->List(), 1), (QStringList{u"Invite"_s, u"Offer"_s})) << "the queue refreshes when a wizard finishes";
}

// A wizard whose template row is gone, or whose letters all lost their applicant, says it
// failed and goes back to its first page; closing it marks nothing.
TEST_P(RecruitmentMergeTest, AFailedProductionReturnsToTheStartAndMarksNothing)
{
    AddLetterTemplate(u"Invite"_s);
    AddApplicant(31, u"Thirty"_s);
    AddAction(1, 31, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"Invite"_s);
    AddAction(2, 31, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"Gone"_s);
    struct Case {
        const char* name;
        long action;
        std::function<void()> before;
        QStringList messages;
    };
    // The cases share one database and run in this order. The second deletes applicant 31, who
    // owns both actions, so it has to come last; otherwise the missing template would not be the
    // reason for the first failure.
    const Case cases[] = {
        {"no template row", 2, [] {}, {kMailMergeFailedMessage}},
        {"the only applicant deleted, by an older program that kept his actions",
         1,
         [this] {
             const OwnerChecksOff olderProgram(Db());
             Exec(u"DELETE FROM [Applicant] WHERE [ApplicantID] = 31"_s);
         },
         {u"The letter for applicant 31"_s, kMailMergeFailedMessage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ProduceLetters({c.action}));
        ASSERT_EQ(Views<CVXMailMergeOperationView>().size(), 1);
        CVXMailMergeOperationView* wizard = Views<CVXMailMergeOperationView>().first();
        c.before();
        // Counted after the case's own step and before production, so only the messages of this
        // run are compared.
        const qsizetype before = m_messages.Texts().size();
        Produce(wizard);
        EXPECT_EQ(wizard->GetSheet()->GetActiveIndex(), 0);
        const QStringList shown = m_messages.Texts().mid(before);
        ASSERT_EQ(shown.size(), c.messages.size());
        // Expected texts are beginnings, because the message about an applicant goes on after the
        // number.
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(c.messages[i])) << shown[i].toStdString();
        wizard->GetSheet()->WizardCancel();
        Flush();
        EXPECT_TRUE(Views<CVXMailMergeOperationView>().isEmpty());
        EXPECT_TRUE(PrivateFiles().filter(u"VXM"_s).isEmpty());
    }
    // Both letters still wait to be generated after two failed runs, each closed with Cancel.
    EXPECT_EQ(Stored(u"SELECT [ID], [NeedToGenerate] FROM [Applicant_Action] ORDER BY [ID]"_s),
              (QStringList{u"1|1"_s, u"2|1"_s}));
    EXPECT_FALSE(ProduceLetters({99})) << "an action that cannot be read opens no wizard";
    EXPECT_TRUE(Views<CVXMailMergeOperationView>().isEmpty());
}

// Merged letters that no application opens are kept in the user's documents folder and the
// message says where; the wizard goes back to its start and no letter is marked produced.
TEST_P(RecruitmentMergeTest, MergedLettersNoApplicationOpensAreKeptAndNotMarked)
{
    // Gives the test a home folder of its own, so the Documents folder used below is not that of
    // the user running it.
    const TemporaryHome home;
    ASSERT_TRUE(home.IsReady());
    m_bOpens = false;
    AddLetterTemplate(u"Invite"_s);
    AddApplicant(41, u"Forty"_s);
    AddAction(1, 41, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"Invite"_s);
    const QString kept = home.filePath(u"Documents/Invite.odt"_s);
    {
        // The block closes the file, so its four bytes are on disk before the wizard looks for a
        // free name. With Invite.odt taken, the letters must go to "Invite (2).odt".
        QFile other(kept); // a file of that name already there is not replaced
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("mine");
    }
    const QString numbered = home.filePath(u"Documents/Invite (2).odt"_s);

    ASSERT_TRUE(ProduceLetters({1}));
    ASSERT_EQ(Views<CVXMailMergeOperationView>().size(), 1);
    CVXMailMergeOperationView* wizard = Views<CVXMailMergeOperationView>().first();
    const qsizetype before = m_messages.Texts().size();
    Produce(wizard);
    EXPECT_EQ(m_opened.size(), 1) << "the desktop was asked";
    EXPECT_EQ(wizard->GetSheet()->GetActiveIndex(), 0) << "not Finished: nobody saw the letters";
    // The new messages are joined before comparing, so a second, unexpected message fails the
    // check as well.
    EXPECT_EQ(m_messages.Texts().mid(before).join(u"\n---\n").toStdString(),
              (u"The merged document could not be opened: no application on this computer opened it.\n\nIt is kept as "_s
               + numbered + u"."_s)
                  .toStdString());
    // The mask keeps only the group and other bits for reading and writing; none of them may be
    // set, whatever the process's default permissions are.
    EXPECT_EQ(QFile::permissions(numbered) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions())
        << "the letters are their owner's alone";
    QFile file(numbered);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The kept file is unpacked to see that it is the merged result and not a copy of the
    // template, whose fields would still hold F and S.
    const auto entries = ReadZip(file.readAll());
    ASSERT_TRUE(entries.has_value());
    QByteArray content;
    for (const ZipEntry& entry : *entries)
        if (entry.name == u"content.xml"_s)
            content = entry.data;
    EXPECT_TRUE(content.contains("Dear Jo") && content.contains("Forty")) << "the merged letter itself";
    wizard->GetSheet()->WizardCancel();
    Flush();
    EXPECT_TRUE(QFile::exists(numbered)) << "closing the wizard leaves the kept document";
    // Four bytes are the length of "mine": the file that was there first has not been touched.
    EXPECT_EQ(QFile(kept).size(), 4);
    EXPECT_EQ(Stored(u"SELECT [ID], [NeedToGenerate], [DateProduced] FROM [Applicant_Action] ORDER BY [ID]"_s),
              QStringList{u"1|1|"_s});
}

// Producing from the applicant's Mail Merge tab offers to save the open stored records with
// changes first (once, for all of them); a new applicant still being entered is not offered.
TEST_P(RecruitmentMergeTest, TheSaveBeforeMergeOffersStoredRecordsOnly)
{
    AddLetterTemplate(u"Invite"_s);
    AddApplicant(41, u"Forty"_s);
    AddAction(1, 41, u"Interview"_s, u"2024-03-20"_s, u"HR"_s, false, u"Invite"_s);
    ASSERT_TRUE(OpenApplicant(41));
    CVXApplicantView* stored = Views<CVXApplicantView>().first();
    CPropertySheet* sheet = stored->GetSheet();
    // The page is found by its address, so the test does not depend on the order or number of the
    // tabs.
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (sheet->GetPage(i) == &stored->m_mailMergePage)
            sheet->SetActivePage(i);
    auto& page = stored->m_mailMergePage;
    ASSERT_EQ(page.List()->GetItemCount(), 1);
    ASSERT_TRUE(page.GetDlgItem(CVXApplicantMailMergePage::IDC_PRODUCE)->isEnabled());

    // A new applicant with typing in it: no question, and nothing of it is written.
    CDocTemplate* applicants = m_registry.FindTemplate(WindowKind::VXApplicantView);
    auto* fresh = qobject_cast<CVXApplicantDoc*>(applicants->OpenDocumentFile());
    ASSERT_NE(fresh, nullptr);
    // Sets the flag that typing would set. This document stays open and modified to the end, so
    // each later click also shows that it is passed over.
    fresh->SetModifiedFlag(true);
    const qsizetype before = m_messages.Texts().size();
    page.Click(CVXApplicantMailMergePage::IDC_PRODUCE);
    EXPECT_EQ(m_messages.Texts().size(), before);
    ASSERT_EQ(Views<CVXMailMergeOperationView>().size(), 1);
    EXPECT_EQ(Views<CVXMailMergeOperationView>().first()->GetDocument()->Items.first().ActionID, 1);
    // Closes the first wizard so that the later counts of open wizards start from none.
    Views<CVXMailMergeOperationView>().first()->GetSheet()->WizardCancel();
    Flush();

    // The stored applicant changed: asked once; Cancel opens nothing, Yes saves and opens.
    stored->GetDocument()->SetModifiedFlag(true);
    m_messages.Answer(IDCANCEL);
    page.Click(CVXApplicantMailMergePage::IDC_PRODUCE);
    // The list starts at the count taken before the first click, so it proves both that the first
    // click asked nothing and that the second asked once.
    EXPECT_EQ(m_messages.Texts().mid(before), QStringList{kMailMergeUnsavedQuestion});
    EXPECT_TRUE(Views<CVXMailMergeOperationView>().isEmpty());
    m_messages.Answer(IDYES);
    page.Click(CVXApplicantMailMergePage::IDC_PRODUCE);
    EXPECT_EQ(Views<CVXMailMergeOperationView>().size(), 1);
    EXPECT_FALSE(stored->GetDocument()->IsModified()) << "saved";
    // Yes saved the stored applicant only; had the new one been written as well, the count would
    // be 2.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Applicant]"_s), 1) << "the new applicant is not written";
}

// The vacancy's Open Actions tab answers several actions of one kind together and refuses
// a mix; its Mail Merge tab sends the chosen letters to one wizard per template.
TEST_P(RecruitmentMergeTest, TheVacancyTabsAnswerActionsTogetherAndProduceTheirLetters)
{
    // Makes "Passed" a valid answer to Interview. Its follow-on trigger is off, so answering adds
    // no action that would change the counts below.
    Exec(u"INSERT INTO [validVXAction_Response] ([Action], [Response], [InUse], [TriggerFollowOnAction]) "
         "VALUES ('Interview', 'Passed', TRUE, FALSE)"_s);
    AddLetterTemplate(u"Invite"_s);
    AddLetterTemplate(u"Offer"_s);
    AddApplicant(51, u"Fifty"_s);
    AddApplicant(52, u"Second"_s);
    AddAction(1, 51, u"Interview"_s, u"2024-03-18"_s, u"HR"_s);
    AddAction(2, 52, u"Interview"_s, u"2024-03-19"_s, u"HR"_s);
    AddAction(3, 52, u"Acknowledge"_s, u"2024-03-20"_s, u"HR"_s);
    // Actions 4 and 5 are closed but have a letter waiting, so they are absent from Open Actions
    // and present on Mail Merge.
    AddAction(4, 51, u"Acknowledge"_s, u"2024-03-01"_s, u"HR"_s, true, u"Invite"_s);
    AddAction(5, 52, u"Acknowledge"_s, u"2024-03-02"_s, u"HR"_s, true, u"Offer"_s);
    ASSERT_TRUE(OpenVacancy(u"V1"_s));
    CVXVacancyView* view = Views<CVXVacancyView>().first();
    CPropertySheet* sheet = view->GetSheet();
    QStringList tabs;
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        tabs << sheet->GetPage(i)->GetTitle();
    EXPECT_TRUE(tabs.join(u',').contains(u"Applicants,Open Actions,Mail Merge"_s)) << tabs.join(u',').toStdString();
    const auto show = [sheet](CPropertyPage* page) {
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (sheet->GetPage(i) == page)
                sheet->SetActivePage(i);
    };

    auto& actions = view->m_actionsPage;
    show(&actions);
    // A page may refuse to be activated with a message, so the messages shown so far are printed
    // if the tab did not change.
    ASSERT_EQ(sheet->GetActivePage(), &actions) << m_messages.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(actions.List(), 4),
              (QStringList{u"51|Fifty, Jo|18/03/2024|Interview"_s, u"52|Second, Jo|19/03/2024|Interview"_s,
                           u"52|Second, Jo|20/03/2024|Acknowledge"_s}));
    QItemSelectionModel* selection = actions.List()->selectionModel();
    const auto select = [&](std::initializer_list<int> rows) {
        selection->clearSelection();
        for (int row : rows)
            selection->select(actions.List()->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Rows 1 and 2 belong to the same applicant but are an Interview and an Acknowledge; it is the
    // kind of action that decides, not the person.
    select({1, 2});
    actions.Click(CVXVacancyActionsPage::IDC_RESPOND);
    EXPECT_EQ(m_messages.Texts().last(),
              u"These actions cannot be responded to together because they are not all the same type of action."_s);
    select({0, 1});
    // The dialog is modal and holds up the click until it closes, so its script has to be in place
    // beforehand. The script runs inside the dialog and must end it with OK.
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CVXActionResponseDlg::IDC_APPLICANTS), u"<<Total: 2>>"_s);
        auto* responses = dlg.Item<QComboBox>(CVXActionResponseDlg::IDC_RESPONSE);
        responses->setCurrentIndex(responses->findText(u"Passed"_s));
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the
        // handler is called directly.
        static_cast<CVXActionResponseDlg&>(dlg).OnSelectResponse();
        dlg.Click(IDOK);
    });
    actions.Click(CVXVacancyActionsPage::IDC_RESPOND);
    // An unused script would mean that the dialog never opened and that its checks never ran.
    EXPECT_FALSE(CModalDriver::HasScript());
    EXPECT_EQ(Stored(u"SELECT [ID], [Closed], [Response] FROM [Applicant_Action] WHERE [ID] <= 3 ORDER BY [ID]"_s),
              (QStringList{u"1|1|Passed"_s, u"2|1|Passed"_s, u"3|0|"_s}));
    // Answering closed both interviews, which leaves only action 3 on the tab.
    EXPECT_EQ(actions.List()->GetItemCount(), 1);

    auto& letters = view->m_mailMergePage;
    show(&letters);
    EXPECT_EQ(Rows(letters.List(), 5),
              (QStringList{u"01/03/2024|No||(51) Fifty, Jo|Invite"_s, u"02/03/2024|No||(52) Second, Jo|Offer"_s}));
    letters.List()->clearSelection();
    letters.Click(CVXVacancyMailMergePage::IDC_PRODUCE);
    EXPECT_EQ(m_messages.Texts().last(), kSelectLinesMessage);
    letters.List()->selectAll();
    letters.Click(CVXVacancyMailMergePage::IDC_PRODUCE);
    const QList<CVXMailMergeOperationView*> wizards = Views<CVXMailMergeOperationView>();
    // Two letters with two different templates give two wizards, in the order of the rows.
    ASSERT_EQ(wizards.size(), 2);
    EXPECT_EQ(wizards[0]->parentWidget()->windowTitle(), u"Mail Merge - Invite"_s);
    EXPECT_EQ(wizards[1]->parentWidget()->windowTitle(), u"Mail Merge - Offer"_s);
}

} // namespace

// GoogleTest runs TEST_P tests once for each instantiated parameter, so without this line the
// tests above would be compiled but not run.
KESTRO_ALL_BACKENDS(RecruitmentMergeTest);
