#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/AreaGlobals.h"
#include "app/tests/HelpSiteScope.h"
#include "employee/AddressPage.h"
#include "employee/EmpPageInitialJob.h"
#include "employee/EmpView.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeRegistration.h"
#include "employee/EmployeeWindows.h"
#include "employee/MainPage.h"
#include "framework/AnimateCtrl.h"
#include "framework/ChildFrame.h"
#include "framework/CodeHolds.h"
#include "framework/CommandTable.h"
#include "framework/ListCtrlEX.h"
#include "framework/OutsidePrograms.h"
#include "framework/WindowRegistry.h"
#include "lookups/LookupsRegistration.h"
#include "pay/PayRegistration.h"
#include "platform/ui/PropertySheet.h"
#include "recruitment/ApplicantActions.h"
#include "recruitment/ApplicantSearch.h"
#include "recruitment/ApplicantWindow.h"
#include "recruitment/RecruitmentRegistration.h"
#include "recruitment/RejectionReasonDlg.h"
#include "session/ProfileSet.h"
#include "testsupport/SearchAnimationWatch.h"
#include "testsupport/StatementHook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

enum : int { kApplicantTestNew = 32935, kApplicantTestDelete = 32977 };
using ApplicantTestMain = CVXApplicantBasicPage;

class ApplicantWindowTest : public AccessTest {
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
        KeepAreaGlobals(m_globals);
        // The areas a converted applicant's employee reaches, in start-up's order: their
        // code lists hold what the employee's save names, as in the program.
        RegisterLookupsArea(*m_areaContext);
        RegisterPayArea(*m_areaContext);
        RegisterRecruitmentArea(*m_areaContext);
        RegisterEmployeeArea(*m_areaContext);
        ASSERT_TRUE(m_areaContext->Failures().isEmpty()) << m_areaContext->Failures().join(u", "_s).toStdString();
        CVXDatabase::SetToday(QDate(2024, 3, 14));
        CVXApplicantDoc::ResetClassValues();
        AddProfile(u"FULL"_s, u"Full access"_s);
        AddUser(u"HR"_s, u"HR Officer"_s, QString(), u"FULL"_s, 0);
        ASSERT_TRUE(SignOnAs(u"HR"_s));
        Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate], [SalaryBand], [SpecificSalary], "
             "[Department], [Location]) VALUES ('V1', 'Clerk', 'OPEN', '2024-01-02', 'B2', '21000 a year', 'SALES', 'LEEDS')"_s);
        Exec(u"INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], [TriggerDocumentProduction], "
             "[ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) VALUES ('Acknowledge', TRUE, 'NRR', FALSE, FALSE, "
             "FALSE, 0, 0)"_s);
        Exec(u"INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], [TriggerDocumentProduction], "
             "[ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) VALUES ('Reject', TRUE, 'RA', FALSE, FALSE, "
             "FALSE, 0, 0)"_s);
        Exec(u"INSERT INTO [validVXRejectionReason] ([RejectionReason], [InUse]) VALUES ('Too late', TRUE)"_s);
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
        CModalDriver::Clear();
        CVXDatabase::SetToday(QDate());
        CVXApplicantDoc::ResetClassValues();
        AccessTest::TearDown();
    }
    static void Flush()
    {
        for (int step = 0; step < 4; ++step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    template <class View>
    View* Active() const
    {
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        return window ? qobject_cast<View*>(window->widget()) : nullptr;
    }
    int Windows() const { return int(m_frame->MdiArea()->subWindowList().size()); }
    // Brings `page` of the window to the front, as a click on its tab does.
    static void ShowPage(CVXApplicantView* view, CPropertyPage* page)
    {
        CPropertySheet* sheet = view->GetSheet();
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (sheet->GetPage(i) == page)
                sheet->SetActivePage(i);
    }
    void AddApplicant(long id, const QString& surname)
    {
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Sex], [Address1], "
             "[Postcode], [Source], [EthnicOrigin], [Disabled], [Rejected], [Accepted]) "
             "VALUES (?, 'V1', 'Clerk', ?, 'Jo', TRUE, '1 High St', 'LS1 1AA', 'Press', 'E1', TRUE, FALSE, FALSE)"_s,
             {qlonglong(id), surname});
    }
    // Applicant 12 with two letters: Invite, action 1, still to be produced, and Thanks,
    // action 2, produced.
    void AddLetterWriter()
    {
        AddApplicant(12, u"Writer"_s);
        const QString insert =
            u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [ActionDate], [Closed], "
            "[TemplateAttached], [DocTemplate], [NeedToGenerate], [DateProduced]) VALUES (?, 'Acknowledge', 12, 'V1', "
            "'2024-03-01', FALSE, TRUE, ?, ?, ?)"_s;
        Exec(insert, {1, u"Invite"_s, true, QVariant()});
        Exec(insert, {2, u"Thanks"_s, false, u"2024-03-02"_s});
    }
    // The Mail Merge tab's rows as shown: action date|produced|template.
    static std::string LetterRows(CVXApplicantMailMergePage& page)
    {
        QStringList out;
        for (int row = 0; row < page.List()->GetItemCount(); ++row)
            out << u"%1|%2|%3"_s.arg(page.List()->GetItemText(row, 0), page.List()->GetItemText(row, 1),
                                     page.List()->GetItemText(row, 3));
        return out.join(u',').toStdString();
    }
    CVXApplicantView* OpenStored(long id)
    {
        if (!OpenApplicant(id))
            return nullptr;
        return Active<CVXApplicantView>();
    }
    QStringList Rows(const QString& sql) { return Stored(sql); }
    // The new-applicant wizard from its command, its Main page filled with `surname`,
    // `forename` and the vacancy V1.
    CVXApplicantView* StartNewApplicant(const QString& surname, const QString& forename = u"Pat"_s)
    {
        if (!m_frame->ExecuteCommand(kApplicantTestNew))
            return nullptr;
        CVXApplicantView* view = Active<CVXApplicantView>();
        if (!view)
            return nullptr;
        auto& main = view->m_basicPage;
        main.Item<QLineEdit>(ApplicantTestMain::IDC_SURNAME)->setText(surname);
        main.Item<QLineEdit>(ApplicantTestMain::IDC_FORENAME)->setText(forename);
        auto* vacancies = main.Item<QComboBox>(ApplicantTestMain::IDC_VACANCY_LIST);
        vacancies->setCurrentIndex(vacancies->findText(u"V1"_s));
        return view;
    }

    // New Applicant, as a person fills its first pages for vacancy V1, on to its last page.
    CVXApplicantView* NewApplicantAtFirstAction(const QString& surname, const QString& forename)
    {
        CVXApplicantView* view = StartNewApplicant(surname, forename);
        if (!view)
            return nullptr;
        for (int step = 0; step < 3; ++step)
            view->GetSheet()->WizardNext();
        return view->GetSheet()->GetActivePage() == &view->m_firstActionPage ? view : nullptr;
    }

    std::unique_ptr<CAppShellContext> m_context;
    CWindowRegistry m_registry;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAppAreaContext> m_areaContext;
    ScriptedMessages m_messages;
};

// A new applicant is written once with its first action, however often the window saves;
// the second save updates the row the first one inserted.
TEST_P(ApplicantWindowTest, ANewApplicantSavedTwiceExistsOnceWithItsFirstAction)
{
    CVXApplicantView* view = NewApplicantAtFirstAction(u"O'Neill"_s, u"Pat"_s);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(m_frame->MdiArea()->activeSubWindow()->windowTitle(), u"New Applicant"_s);
    CVXApplicantDoc* doc = view->GetDocument();
    EXPECT_TRUE(doc->CanSave());
    auto* actions = view->m_firstActionPage.Item<QComboBox>(CVXApplicantFirstActionPage::IDC_ACTION);
    actions->setCurrentIndex(actions->findText(u"Acknowledge"_s));
    doc->SetModifiedFlag();

    ASSERT_TRUE(doc->OnSaveDocument());
    view->WorkingRecord().Notes = u"Second save"_s;
    ASSERT_TRUE(doc->OnSaveDocument());
    EXPECT_EQ(m_messages.Texts().join(u'\n').toStdString(), "");
    EXPECT_EQ(
        Rows(u"SELECT [ApplicantID], [Surname], [VacancyRef], [Post], [Notes] FROM [Applicant]"_s).join(u'\n').toStdString(),
        QStringList{u"1|O'Neill|V1|Clerk|Second save"_s}.join(u'\n').toStdString());
    EXPECT_EQ(Rows(u"SELECT [ApplicantID], [Action] FROM [Applicant_Action]"_s).join(u'\n').toStdString(),
              QStringList{u"1|Acknowledge"_s}.join(u'\n').toStdString());
    EXPECT_EQ(CVXApplicantDoc::RememberedFirstAction(), u"Acknowledge"_s);
}

// The surname's characters are checked with its other checks, going forward: a wizard Back
// leaves the page unchecked, as it leaves a missing surname; Next refuses the wildcard.
TEST_P(ApplicantWindowTest, TheWizardChecksTheSurnamesCharactersOnlyGoingForward)
{
    CVXApplicantView* view = StartNewApplicant(u"SM*TH"_s);
    ASSERT_NE(view, nullptr);
    auto& main = view->m_basicPage;
    CPropertySheet* sheet = view->GetSheet();
    // The page's exchange as a wizard Back makes it.
    main.SuspendValidation();
    EXPECT_TRUE(main.UpdateData(true));
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u'\n').toStdString();
    sheet->WizardNext();
    EXPECT_EQ(m_messages.Texts(), QStringList{u"Invalid character entered."_s});
    EXPECT_EQ(sheet->GetActivePage(), &main);
}

// A Back from First Action and a Next to it again leave its checks in force: the save
// still asks for the first action.
TEST_P(ApplicantWindowTest, TheFirstActionIsStillRequiredAfterGoingBackAndForward)
{
    CVXApplicantView* view = StartNewApplicant(u"SMITH"_s);
    ASSERT_NE(view, nullptr);
    CPropertySheet* sheet = view->GetSheet();
    for (int step = 0; step < 3; ++step)
        sheet->WizardNext();
    ASSERT_EQ(sheet->GetActivePage(), &view->m_firstActionPage);
    auto* actions = view->m_firstActionPage.Item<QComboBox>(CVXApplicantFirstActionPage::IDC_ACTION);
    actions->setCurrentIndex(-1);
    ASSERT_TRUE(actions->currentText().trimmed().isEmpty());
    sheet->WizardBack();
    sheet->WizardNext();
    ASSERT_EQ(sheet->GetActivePage(), &view->m_firstActionPage);
    EXPECT_FALSE(view->GetDocument()->OnSaveDocument());
    EXPECT_EQ(m_messages.Texts(), QStringList{u"First action must be entered."_s});
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [Applicant]"_s), QStringList{u"0"_s});
}

// An action defined (in its own window) while the new-applicant wizard is open is offered
// when the First Action list drops down, and is the one the applicant is saved with.
TEST_P(ApplicantWindowTest, AnActionAddedWhileTheWizardIsOpenIsOfferedAsFirstAction)
{
    CVXApplicantView* view = NewApplicantAtFirstAction(u"Lee"_s, u"Sam"_s);
    ASSERT_NE(view, nullptr);
    auto* actions = view->m_firstActionPage.Item<QComboBox>(CVXApplicantFirstActionPage::IDC_ACTION);
    ASSERT_NE(actions, nullptr);
    actions->setCurrentIndex(actions->findText(u"Acknowledge"_s));
    EXPECT_EQ(actions->findText(u"Interview"_s), -1);

    Exec(u"INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], [TriggerDocumentProduction], "
         "[ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) VALUES ('Interview', TRUE, 'NRR', FALSE, FALSE, "
         "FALSE, 0, 0)"_s);
    // The list drops down as a person opens it, with the keyboard.
    actions->setFocus();
    QTest::keyClick(actions, Qt::Key_Down, Qt::AltModifier);
    QStringList shown;
    for (int row = 0; row < actions->view()->model()->rowCount(); ++row)
        shown << actions->view()->model()->index(row, 0).data().toString();
    actions->hidePopup();
    EXPECT_TRUE(shown.contains(u"Interview"_s)) << shown.join(u'|').toStdString();
    EXPECT_EQ(actions->currentText(), u"Acknowledge"_s) << "the action chosen stays chosen";

    actions->setCurrentIndex(actions->findText(u"Interview"_s));
    CVXApplicantDoc* doc = view->GetDocument();
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->OnSaveDocument());
    EXPECT_EQ(Rows(u"SELECT [Action] FROM [Applicant_Action]"_s), QStringList{u"Interview"_s});
}

// An action that rejects the applicant, added on the Actions page, survives a later save
// of the same window, whose copy of the row still says pending.
TEST_P(ApplicantWindowTest, ARejectionAddedOnTheActionsPageSurvivesTheWindowsSave)
{
    AddApplicant(7, u"Smith"_s);
    CVXApplicantView* view = OpenStored(7);
    ASSERT_NE(view, nullptr);
    CPropertySheet* sheet = view->GetSheet();
    ShowPage(view, &view->m_actionsPage);
    ASSERT_EQ(sheet->GetActivePage(), &view->m_actionsPage);
    CModalDriver::Push([](CDialog& dlg) {
        auto* action = dlg.Item<QComboBox>(CVXProposedActionSheet::IDC_ACTION);
        action->setCurrentIndex(action->findText(u"Reject"_s));
        dlg.Click(IDOK);
    });
    CModalDriver::Push([](CDialog& dlg) {
        auto* reasons = dlg.Item<QComboBox>(CVXRejectionReasonDlg::IDC_REASON);
        reasons->setCurrentIndex(reasons->findText(u"Too late"_s));
        dlg.Click(IDOK);
    });
    view->m_actionsPage.Click(CVXApplicantActionsPage::IDC_ADD);
    EXPECT_FALSE(CModalDriver::HasScript());
    EXPECT_EQ(Rows(u"SELECT [Rejected], [RejectionReason] FROM [Applicant]"_s).join(u'\n').toStdString(),
              QStringList{u"1|Too late"_s}.join(u'\n').toStdString());
    EXPECT_EQ(view->m_actionsPage.List()->GetItemCount(), 1);
    EXPECT_TRUE(m_frame->MdiArea()->activeSubWindow()->windowTitle().endsWith(u"[Rejected]"_s));

    sheet->SetActivePage(0);
    view->m_basicPage.Item<QLineEdit>(ApplicantTestMain::IDC_KNOWN_AS)->setText(u"Jay"_s);
    view->GetDocument()->OnFileSave();
    EXPECT_EQ(Rows(u"SELECT [KnownAs], [Rejected], [Accepted], [RejectionReason] FROM [Applicant]"_s).join(u'\n').toStdString(),
              QStringList{u"Jay|1|0|Too late"_s}.join(u'\n').toStdString());
    EXPECT_EQ(Windows(), 0);
}

// The reason is the actions' too: a pending applicant's stale reason is not written.
TEST_P(ApplicantWindowTest, APendingApplicantsSaveWritesNoRejectionReason)
{
    AddApplicant(8, u"Jones"_s);
    CVXApplicantView* view = OpenStored(8);
    ASSERT_NE(view, nullptr);
    view->WorkingRecord().RejectionReason = u"Too late"_s;
    view->WorkingRecord().Rejected = true;
    view->WorkingRecord().Accepted = true;
    view->GetDocument()->SetModifiedFlag();
    view->GetDocument()->OnFileSave();
    EXPECT_EQ(Rows(u"SELECT [Rejected], [Accepted], [RejectionReason] FROM [Applicant]"_s).join(u'\n').toStdString(),
              QStringList{u"0|0|"_s}.join(u'\n').toStdString());
}

// Another user deleted the applicant (or its vacancy) while its window was open: the save
// fails saying why, and writes no row back.
TEST_P(ApplicantWindowTest, ASaveOfAnApplicantDeletedMeanwhileSaysWhy)
{
    AddApplicant(8, u"Jones"_s);
    CVXApplicantView* view = OpenStored(8);
    ASSERT_NE(view, nullptr);
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    other.ExecuteSQL(u"DELETE FROM [Applicant]"_s);
    view->WorkingRecord().Surname = u"Jonas"_s;
    view->GetDocument()->SetModifiedFlag();
    ScriptedMessages messages;
    view->GetDocument()->OnFileSave();
    EXPECT_EQ(messages.Texts(), QStringList{kApplicantSaveFailed.arg(8).arg(kApplicantGoneMessage.arg(8))});
    EXPECT_TRUE(Rows(u"SELECT [ApplicantID] FROM [Applicant]"_s).isEmpty());
    EXPECT_EQ(Windows(), 1) << "the window stays open with the user's changes";
}

// Conversion opens the new-employee wizard filled from the applicant and its vacancy, and
// the employee's save links the two.
TEST_P(ApplicantWindowTest, ConvertingOpensTheNewEmployeeWizardPrefilled)
{
    AddApplicant(9, u"Hopeful"_s);
    CVXApplicantView* view = OpenStored(9);
    ASSERT_NE(view, nullptr);
    m_messages.Answer(IDYES);
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEW_EMPLOYEE));
    Flush();
    EXPECT_EQ(m_messages.Texts().join(u'\n').toStdString(), QStringList{kApplicantConvertQuestion}.join(u'\n').toStdString());
    CEmpView* wizard = GetActiveEmpView();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->m_bFromApplicant);
    EXPECT_EQ(wizard->m_nApplicantID, 9);
    auto* main = wizard->Page<CMainPage>(EEmpPage::Main);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->EnteredValue(u"Surname"_s), QVariant(u"Hopeful"_s));
    EXPECT_EQ(main->EnteredValue(u"Firstname"_s), QVariant(u"Jo"_s));
    EXPECT_EQ(main->EnteredValue(u"sex"_s), QVariant(true));
    EXPECT_EQ(main->EnteredValue(u"ethnic"_s), QVariant(u"E1"_s));
    if (auto* address = wizard->Page<CAddressPage>(EEmpPage::Address)) {
        EXPECT_EQ(address->EnteredValue(u"homeadd1"_s), QVariant(u"1 High St"_s));
        EXPECT_EQ(address->EnteredValue(u"homepost"_s), QVariant(u"LS1 1AA"_s));
    }
    if (auto* job = wizard->Page<CEmpPageInitialJob>(EEmpPage::InitialJob)) {
        EXPECT_EQ(job->m_job.post, u"Clerk"_s);
        EXPECT_EQ(job->m_job.pay, 21000.0);
    }
}

// An applicant keeps a title, a source, a marital status, a nationality and an ethnic origin
// that are no longer in their lists, for a vacancy whose department, location and salary
// band are no longer in theirs: converted, the employee keeps them as they are stored. A code the
// user picks in the wizard instead, deleted by another user before Finish, is refused in the
// program's words and nothing is written.
TEST_P(ApplicantWindowTest, AnApplicantKeepingCodesNoLongerListedBecomesAnEmployeeKeepingThem)
{
    AddApplicant(9, u"Hopeful"_s);
    Exec(u"UPDATE [Applicant] SET [Title] = 'OLDTITLE', [MaritalStatus] = 'OLDMS', [Nationality] = 'OLDNAT', "
         "[Source] = 'OLDSRC', [EthnicOrigin] = 'OLDETH' WHERE [ApplicantID] = 9"_s);
    Exec(u"INSERT INTO [v-title] ([keyfield]) VALUES ('MR')"_s);
    // The post has room: a post no longer listed is refused by the job page as full.
    Exec(u"INSERT INTO [v-position] ([keyfield], [number], [shares], [inuse]) VALUES ('Clerk', 5, 1, TRUE)"_s);
    Exec(u"UPDATE [Vacancy] SET [TargetDate] = '2024-04-01' WHERE [VacancyRef] = 'V1'"_s);
    const QString stored = u"SELECT [title], [status], [nationality], [howrecruit], [ethnic], [DeptCode], [LocCode] "
                           "FROM [Employee]"_s;
    const auto convert = [&](const std::function<void(CEmpView*)>& change) -> QStringList {
        CVXApplicantView* view = OpenStored(9);
        EXPECT_NE(view, nullptr);
        if (!view)
            return {};
        ScriptedMessages messages;
        messages.Answer(IDYES);
        EXPECT_TRUE(m_frame->ExecuteCommand(ID_NEW_EMPLOYEE));
        Flush();
        CEmpView* wizard = GetActiveEmpView();
        EXPECT_NE(wizard, nullptr);
        if (!wizard)
            return {};
        change(wizard);
        // Next through every page to the last, as a person goes.
        for (int page = 0; page < wizard->m_pSheet->GetPageCount(); ++page)
            wizard->WizardNext();
        EXPECT_TRUE(wizard->IsCommandEnabled(ID_SAVE))
            << "page " << wizard->m_pSheet->GetActiveIndex() + 1 << " of " << wizard->m_pSheet->GetPageCount() << ": "
            << messages.Texts().join(u'\n').toStdString();
        messages.Answer(IDNO); // no more details now
        wizard->WizardFinish();
        Flush();
        QStringList said = messages.Texts();
        said.removeAll(kApplicantConvertQuestion);
        for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
            if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                frame->DestroyWindow();
        Flush();
        return said;
    };

    // The title picked in the wizard instead, deleted meanwhile: refused, nothing written.
    QStringList said = convert([this](CEmpView* wizard) {
        auto* main = wizard->Page<CMainPage>(EEmpPage::Main);
        ASSERT_NE(main, nullptr);
        auto* titles = main->Item<QComboBox>(CMainPage::IDC_TITLE);
        ASSERT_NE(titles, nullptr);
        titles->setCurrentIndex(titles->findText(u"MR"_s));
        ASSERT_EQ(titles->currentText(), u"MR"_s);
        CDatabase other;
        other.Open(Db().GetDataSourceName());
        other.ExecuteSQL(u"DELETE FROM [v-title] WHERE [keyfield] = 'MR'"_s);
    });
    EXPECT_EQ(said.value(0), kCodeGoneMessage.arg(u"MR"_s));
    EXPECT_TRUE(Rows(stored).isEmpty());

    // Kept as the applicant and the vacancy keep them.
    said = convert([](CEmpView*) {});
    EXPECT_EQ(said, QStringList{kEmployeeCreatedQuestion});
    EXPECT_EQ(Rows(stored), QStringList{u"OLDTITLE|OLDMS|OLDNAT|OLDSRC|OLDETH|SALES|LEEDS"_s});
    EXPECT_EQ(Rows(u"SELECT [position], [SalaryBand] FROM [e-jobs]"_s), QStringList{u"Clerk|B2"_s});
    EXPECT_EQ(Rows(u"SELECT [EmpID] FROM [Applicant] WHERE [ApplicantID] = 9"_s), QStringList{u"1"_s});
}

// The wizard's pay is the salary the vacancy shows, read as the program shows amounts: a
// thousands separator or a pound sign does not end the number.
TEST_P(ApplicantWindowTest, ConvertingReadsTheVacancysSalaryAsAmountsAreShown)
{
    const struct {
        QString salary;
        double pay;
    } cases[] = {
        {u"30,000"_s, 30000.0},
        {u"\u00a330,000 pa"_s, 30000.0},
        {u"21,500.50 to 23,000"_s, 21500.5},
        {u"21000 to 23000"_s, 21000.0},
        {u"1,234,567"_s, 1234567.0},
        {u"30, 35 or 40"_s, 30.0},
        {u"Negotiable"_s, 0.0},
        {QString(), 0.0},
    };
    AddApplicant(9, u"Hopeful"_s);
    for (const auto& c : cases) {
        Exec(u"UPDATE [Vacancy] SET [SpecificSalary] = ? WHERE [VacancyRef] = 'V1'"_s, {c.salary});
        CVXApplicantView* view = OpenStored(9);
        ASSERT_NE(view, nullptr);
        m_messages.Answer(IDYES);
        ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEW_EMPLOYEE));
        Flush();
        CEmpView* wizard = GetActiveEmpView();
        ASSERT_NE(wizard, nullptr);
        auto* job = wizard->Page<CEmpPageInitialJob>(EEmpPage::InitialJob);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->m_job.pay, c.pay) << c.salary.toStdString();
        for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
            if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                frame->DestroyWindow();
        Flush();
    }
}

// Converting is creating an employee: a profile without that right opens nothing, and
// the Actions page offers no Convert button.
TEST_P(ApplicantWindowTest, ConvertingNeedsTheNewEmployeeRight)
{
    AddApplicant(10, u"Hopeful"_s);
    AddRestrictedUser(u"NE"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& p) { p.SetFlag("NewEmployee", true); });
    ASSERT_TRUE(SignOnAs(u"NE"_s));
    CVXApplicantView* view = OpenStored(10);
    ASSERT_NE(view, nullptr);
    view->OnConvertToEmployee();
    Flush();
    EXPECT_EQ(m_messages.Texts().join(u'\n').toStdString(), "");
    EXPECT_EQ(GetActiveEmpView(), nullptr);
    EXPECT_EQ(Windows(), 1);
    ShowPage(view, &view->m_actionsPage);
    EXPECT_TRUE(view->m_actionsPage.GetDlgItem(CVXApplicantActionsPage::IDC_CONVERT)->isHidden());
}

// A date of birth typed on the Personal tab shows the applicant's age as soon as the edit
// is left, as a date picked with "..." does.
TEST_P(ApplicantWindowTest, TheAgeFollowsADateOfBirthTyped)
{
    AddApplicant(21, u"Young"_s);
    CVXApplicantView* view = OpenStored(21);
    ASSERT_NE(view, nullptr);
    ShowPage(view, &view->m_personalPage);
    auto& personal = view->m_personalPage;
    EXPECT_EQ(personal.GetDlgItemText(CVXApplicantPersonalPage::IDC_AGE), QString()) << "no date of birth";
    const struct {
        QString typed;
        QString age;
    } cases[] = {{u"14/03/1990"_s, u"34 years 0 months"_s}, {u"01/02/2023"_s, u"1 year 1 month"_s}, {QString(), QString()}};
    QWidget* dateOfBirth = personal.GetDlgItem(CVXApplicantPersonalPage::IDC_DATE_OF_BIRTH);
    ASSERT_NE(dateOfBirth, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        personal.SetDlgItemText(CVXApplicantPersonalPage::IDC_DATE_OF_BIRTH, c.typed);
        // Tab to the next field.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(dateOfBirth, &leave);
        EXPECT_EQ(personal.GetDlgItemText(CVXApplicantPersonalPage::IDC_AGE), c.age);
    }
}

// What the profile hides of the personal details is neither shown nor overwritten.
TEST_P(ApplicantWindowTest, EthnicOriginAndDisabilityFollowTheProfile)
{
    struct Case {
        int mainAccess;
        bool shown;
        bool enabled;
    };
    const Case cases[] = {{0, true, true}, {1, false, false}, {2, true, false}};
    long id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainAccess);
        AddApplicant(id, u"Private"_s);
        const QString user = u"U%1"_s.arg(c.mainAccess);
        AddRestrictedUser(user, 0, {{kAllCode, kAllCode}}, [&c](CProfileSet& p) { p.SetFlag("Main", c.mainAccess); });
        ASSERT_TRUE(SignOnAs(user));
        CVXApplicantView* view = OpenStored(id);
        ASSERT_NE(view, nullptr);
        view->GetSheet()->SetActivePage(2);
        auto& personal = view->m_personalPage;
        QWidget* ethnic = personal.GetDlgItem(CVXApplicantPersonalPage::IDC_ETHNIC);
        EXPECT_EQ(!ethnic->isHidden(), c.shown);
        EXPECT_EQ(!personal.GetDlgItem(CVXApplicantPersonalPage::IDC_DISABLED)->isHidden(), c.shown);
        EXPECT_EQ(ethnic->isEnabled(), c.enabled);
        auto* list = personal.Item<QComboBox>(CVXApplicantPersonalPage::IDC_ETHNIC);
        EXPECT_EQ(list->currentText() == u"E1"_s, c.shown);
        if (!c.enabled)
            personal.CheckDlgButton(CVXApplicantPersonalPage::IDC_DISABLED, 0);
        view->GetDocument()->SetModifiedFlag();
        view->GetDocument()->OnFileSave();
        EXPECT_EQ(Rows(u"SELECT [EthnicOrigin], [Disabled] FROM [Applicant] WHERE [ApplicantID] = %1"_s.arg(id))
                      .join(u'\n')
                      .toStdString(),
                  QStringList{u"E1|1"_s}.join(u'\n').toStdString());
        ++id;
    }
}

// Delete asks with No as the default, then removes the applicant with its actions and
// closes the window.
TEST_P(ApplicantWindowTest, DeletingClosesTheWindowAndRemovesTheRows)
{
    AddApplicant(11, u"Gone"_s);
    Exec(
        u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [Closed]) VALUES (1, 'Acknowledge', 11, 'V1', TRUE)"_s);
    ASSERT_NE(OpenStored(11), nullptr);
    m_messages.Answer(IDYES);
    ASSERT_TRUE(m_frame->ExecuteCommand(kApplicantTestDelete));
    Flush();
    EXPECT_EQ(m_messages.Texts().join(u'\n').toStdString(),
              QStringList{kApplicantDeleteQuestion.arg(11).arg(u"Jo"_s, u"Gone"_s)}.join(u'\n').toStdString());
    EXPECT_TRUE(m_messages.Types().at(0) & MB_DEFBUTTON2);
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Applicant]"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Applicant_Action]"_s), 0);
}

// The search finds by surname prefix with the user's wildcards, leaves out rejected
// applicants unless asked, finds any applicant by id, and opens a single hit at once.
TEST_P(ApplicantWindowTest, TheSearchFindsBySurnameOrIdAndOpensASingleHit)
{
    AddApplicant(1, u"Smith"_s);
    AddApplicant(2, u"Smythe"_s);
    AddApplicant(3, u"O'Brien"_s);
    AddApplicant(4, u"Smart"_s);
    AddApplicant(5, u"Sm_th"_s);
    AddApplicant(6, u"ÉLAN"_s);
    Exec(u"UPDATE [Applicant] SET [Rejected] = TRUE WHERE [ApplicantID] = 4"_s);
    ASSERT_TRUE(m_frame->ExecuteCommand(32938));
    auto* search = Active<CVXApplicantSearchView>();
    ASSERT_NE(search, nullptr);
    auto& page = search->m_page;
    using S = CVXApplicantSearchMainPage;
    struct Case {
        QString id;
        QString surname;
        bool rejected;
        QStringList ids;
    };
    const Case cases[] = {
        {QString(), QString(), false, {u"1"_s, u"2"_s, u"3"_s, u"5"_s, u"6"_s}},
        {QString(), QString(), true, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}},
        {QString(), u"Sm"_s, false, {u"1"_s, u"2"_s, u"5"_s}},
        {QString(), u"Sm?th"_s, false, {u"1"_s, u"2"_s, u"5"_s}},
        {QString(), u"S*e"_s, false, {u"2"_s}},
        // Only "*" and "?" are wildcards: "%" and "_" match themselves.
        {QString(), u"Sm_th"_s, false, {u"5"_s}},
        {QString(), u"%"_s, false, {}},
        // Case is ignored in every alphabet.
        {QString(), u"éla"_s, false, {u"6"_s}},
        {QString(), u"O'B"_s, false, {u"3"_s}},
        {u"4"_s, QString(), false, {u"4"_s}},
        {u"4"_s, u"Jones"_s, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.id + u"/"_s + c.surname).toStdString());
        page.SetDlgItemText(S::IDC_ID, c.id);
        page.SetDlgItemText(S::IDC_SURNAME, c.surname);
        page.CheckDlgButton(S::IDC_INCLUDE_REJECTED, c.rejected ? 1 : 0);
        page.OnSearch();
        QStringList ids;
        for (int row = 0; row < page.List()->GetItemCount(); ++row)
            ids << page.List()->GetItemText(row, 0);
        EXPECT_EQ(ids.join(u','), c.ids.join(u','));
        Flush();
        if (c.ids.size() == 1) {
            auto* opened = Active<CVXApplicantView>();
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->WorkingRecord().ApplicantID, c.ids.first().toLong());
            opened->GetDocument()->OnFileCancel();
            Flush();
        }
    }
    EXPECT_EQ(Windows(), 1);
}

// The search plays its animation while it reads, shown from the fourth applicant found, with
// Search and Select disabled; after it the animation is stopped, rewound and hidden.
TEST_P(ApplicantWindowTest, TheSearchPlaysItsAnimationShownFromTheFourthApplicant)
{
    for (long id = 1; id <= 5; ++id)
        AddApplicant(id, u"Smith"_s);
    ASSERT_TRUE(m_frame->ExecuteCommand(32938));
    auto* search = Active<CVXApplicantSearchView>();
    ASSERT_NE(search, nullptr);
    auto& page = search->m_page;
    using S = CVXApplicantSearchMainPage;
    auto* animation = page.Item<CAnimateCtrl>(S::IDC_ANIMATE);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->isHidden());
    SearchAnimationWatch watch(page.List(), animation, {page.GetDlgItem(S::IDC_SEARCH), page.GetDlgItem(S::IDC_SELECT)});
    page.Click(S::IDC_SEARCH);
    for (int rows = 1; rows <= 5; ++rows)
        EXPECT_TRUE(watch.PlayedWhileSearching(rows, rows >= 4));
}

// The Mail Merge tab lists the applicant's letters; produced ones go with the check box,
// and a deleted letter leaves the queue.
TEST_P(ApplicantWindowTest, TheMailMergeTabListsAndRemovesLetters)
{
    AddLetterWriter();
    CVXApplicantView* view = OpenStored(12);
    ASSERT_NE(view, nullptr);
    CPropertySheet* sheet = view->GetSheet();
    ShowPage(view, &view->m_mailMergePage);
    ASSERT_EQ(sheet->GetActivePage(), &view->m_mailMergePage);
    auto& page = view->m_mailMergePage;
    EXPECT_EQ(LetterRows(page), "|Yes|Thanks,01/03/2024|No|Invite");
    page.Click(CVXApplicantMailMergePage::IDC_INCLUDE_PRODUCED);
    EXPECT_EQ(LetterRows(page), "01/03/2024|No|Invite");
    m_messages.Answer(IDYES);
    page.Click(CVXApplicantMailMergePage::IDC_DELETE);
    EXPECT_EQ(LetterRows(page), "");
    EXPECT_EQ(Rows(u"SELECT [ID], [TemplateAttached], [NeedToGenerate] FROM [Applicant_Action] ORDER BY [ID]"_s).join(u','),
              u"1|0|0,2|1|0"_s);
}

// Another user takes the letter away while this user's Mail Merge tab shows it: this user's
// Delete says so, with no transaction open while it does, writes nothing and shows the
// letters as they are now.
TEST_P(ApplicantWindowTest, ALetterDeletedMeanwhileIsReportedByTheMailMergeTab)
{
    struct Case {
        const char* what;
        const char* otherUser;
        QString refusal;
    };
    const std::vector<Case> cases{
        {"its letter deleted",
         "UPDATE [Applicant_Action] SET [TemplateAttached] = FALSE, [DocTemplate] = NULL, [NeedToGenerate] = FALSE "
         "WHERE [ID] = 1",
         kLetterRemovedMeanwhileMessage.arg(u"Acknowledge"_s).arg(12)},
        {"its action deleted", "DELETE FROM [Applicant_Action] WHERE [ID] = 1", u"The action 1 no longer exists."_s},
    };
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(u"DELETE FROM [Applicant_Action]"_s);
        Exec(u"DELETE FROM [Applicant]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        AddLetterWriter();
        CVXApplicantView* view = OpenStored(12);
        ASSERT_NE(view, nullptr);
        ShowPage(view, &view->m_mailMergePage);
        auto& page = view->m_mailMergePage;
        ASSERT_EQ(LetterRows(page), "|Yes|Thanks,01/03/2024|No|Invite");
        page.List()->SelectItem(1);
        other.ExecuteSQL(QString::fromLatin1(c.otherUser));
        const QStringList stored = Rows(u"SELECT * FROM [Applicant_Action] ORDER BY [ID]"_s);
        const qsizetype before = m_messages.Texts().size();
        m_messages.Answer(IDYES);
        MessagesInTransaction during(Db());
        page.Click(CVXApplicantMailMergePage::IDC_DELETE);
        EXPECT_EQ(
            m_messages.Texts().mid(before).join(u'\n').toStdString(),
            (QStringList{u"Do you want to delete the selected mail merge letters?"_s, c.refusal}).join(u'\n').toStdString());
        EXPECT_TRUE(during.Texts().isEmpty());
        EXPECT_EQ(Rows(u"SELECT * FROM [Applicant_Action] ORDER BY [ID]"_s), stored);
        EXPECT_EQ(LetterRows(page), "|Yes|Thanks");
        view->GetDocument()->OnFileCancel();
        Flush();
    }
}

// Responding: the response's follow-on that rejects asks for a reason first; Cancel there
// leaves the action open, OK closes it and rejects the applicant.
TEST_P(ApplicantWindowTest, ARespondingRejectionAsksForAReasonAndCancelLeavesTheActionOpen)
{
    AddApplicant(13, u"Candidate"_s);
    Exec(u"INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], [TriggerDocumentProduction], "
         "[ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) VALUES ('Interview', TRUE, 'RR', FALSE, FALSE, "
         "FALSE, 0, 0)"_s);
    Exec(u"INSERT INTO [validVXAction_Response] ([Action], [Response], [InUse], [TriggerFollowOnAction], [FollowOnAction], "
         "[FollowOnOwner]) VALUES ('Interview', 'Failed', TRUE, TRUE, 'Reject', 'HR')"_s);
    Exec(u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [ResponseReqd], [Closed]) "
         "VALUES (1, 'Interview', 13, 'V1', TRUE, FALSE)"_s);
    CVXApplicantView* view = OpenStored(13);
    ASSERT_NE(view, nullptr);
    ShowPage(view, &view->m_actionsPage);
    auto respond = [](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CVXActionResponseDlg::IDC_APPLICANTS), u"(13) Candidate, Jo"_s);
        auto* responses = dlg.Item<QComboBox>(CVXActionResponseDlg::IDC_RESPONSE);
        responses->setCurrentIndex(responses->findText(u"Failed"_s));
        static_cast<CVXActionResponseDlg&>(dlg).OnSelectResponse();
        EXPECT_EQ(static_cast<CVXActionResponseDlg&>(dlg).List()->GetItemCount(), 1);
        dlg.Click(IDOK);
    };
    for (const bool giveReason : {false, true}) {
        SCOPED_TRACE(giveReason);
        CModalDriver::Push(respond);
        CModalDriver::Push([giveReason](CDialog& dlg) { dlg.Click(giveReason ? IDOK : IDCANCEL); });
        view->m_actionsPage.Click(CVXApplicantActionsPage::IDC_RESPOND);
        EXPECT_FALSE(CModalDriver::HasScript());
        EXPECT_EQ(Rows(u"SELECT [Closed], [Response] FROM [Applicant_Action] WHERE [ID] = 1"_s).join(u','),
                  giveReason ? u"1|Failed"_s : u"0|"_s);
    }
    EXPECT_EQ(Rows(u"SELECT [Action] FROM [Applicant_Action] ORDER BY [ID]"_s).join(u','), u"Interview,Reject"_s);
    EXPECT_EQ(Rows(u"SELECT [Rejected] FROM [Applicant]"_s).join(u','), u"1"_s);
    // Answered: a second response is refused.
    view->m_actionsPage.List()->SelectItem(0);
    view->m_actionsPage.Click(CVXApplicantActionsPage::IDC_RESPOND);
    EXPECT_TRUE(m_messages.Texts().contains(kCannotRespond));
}

// Another user closes the vacancy while this user's New Action sheet is open: the write
// looks at the vacancy's stored status again and refuses, with no transaction open while it
// says so, and no action is written (one on a closed vacancy could never be answered).
TEST_P(ApplicantWindowTest, AnActionIsNotAddedToAVacancyClosedWhileTheSheetWasOpen)
{
    AddApplicant(7, u"Smith"_s);
    CVXApplicantView* view = OpenStored(7);
    ASSERT_NE(view, nullptr);
    ShowPage(view, &view->m_actionsPage);
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    CModalDriver::Push([&other](CDialog& dlg) {
        auto* action = dlg.Item<QComboBox>(CVXProposedActionSheet::IDC_ACTION);
        action->setCurrentIndex(action->findText(u"Acknowledge"_s));
        other.ExecuteSQL(
            u"UPDATE [Vacancy] SET [Status] = 'CLOSED', [DateVacancyClosed] = '2024-03-14' WHERE [VacancyRef] = 'V1'"_s);
        dlg.Click(IDOK);
    });
    MessagesInTransaction during(Db());
    view->m_actionsPage.Click(CVXApplicantActionsPage::IDC_ADD);
    EXPECT_FALSE(CModalDriver::HasScript());
    ASSERT_EQ(m_messages.Texts().size(), 1);
    EXPECT_TRUE(m_messages.Texts().front().startsWith(kVacancyStatusChangedMessage.arg(u"V1"_s, u"CLOSED"_s)))
        << m_messages.Texts().front().toStdString();
    EXPECT_TRUE(during.Texts().isEmpty());
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM [Applicant_Action]"_s), QStringList{u"0"_s});
}

// Two users answer one action at once: the other user's answer commits just as this user's
// write reaches the action. The write finds it closed and refuses, naming the answer given;
// the action keeps that answer. (SQLite's write transaction shuts the other user out from
// its start, so only PostgreSQL lets the two overlap.)
TEST_P(ApplicantWindowTest, AnActionAnsweredByAnotherUserAtTheSameMomentIsNotAnsweredAgain)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "the writes cannot overlap on SQLite";
    AddApplicant(13, u"Candidate"_s);
    Exec(u"INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], [TriggerDocumentProduction], "
         "[ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) VALUES ('Interview', TRUE, 'RR', FALSE, FALSE, "
         "FALSE, 0, 0)"_s);
    for (const char* response : {"Failed", "Passed"})
        Exec(u"INSERT INTO [validVXAction_Response] ([Action], [Response], [InUse], [TriggerFollowOnAction]) "
             "VALUES ('Interview', ?, TRUE, FALSE)"_s,
             {QString::fromLatin1(response)});
    Exec(u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [ResponseReqd], [Closed]) "
         "VALUES (1, 'Interview', 13, 'V1', TRUE, FALSE)"_s);
    CVXApplicantView* view = OpenStored(13);
    ASSERT_NE(view, nullptr);
    ShowPage(view, &view->m_actionsPage);
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    // As this user's write locks the action to answer it.
    StatementHook hook(u"FROM [Applicant_Action] WHERE [ID] = ? FOR UPDATE"_s, [&other] {
        other.ExecuteSQL(
            u"UPDATE [Applicant_Action] SET [Closed] = TRUE, [Response] = 'Passed', [ClosedBy] = 'XX' WHERE [ID] = 1"_s);
    });
    CModalDriver::Push([](CDialog& dlg) {
        auto* responses = dlg.Item<QComboBox>(CVXActionResponseDlg::IDC_RESPONSE);
        responses->setCurrentIndex(responses->findText(u"Failed"_s));
        static_cast<CVXActionResponseDlg&>(dlg).OnSelectResponse();
        dlg.Click(IDOK);
    });
    MessagesInTransaction during(Db());
    view->m_actionsPage.List()->SelectItem(0);
    view->m_actionsPage.Click(CVXApplicantActionsPage::IDC_RESPOND);
    EXPECT_TRUE(hook.Fired());
    EXPECT_EQ(m_messages.Texts(), QStringList{kActionClosedMeanwhileMessage.arg(u"Interview"_s, u"Passed"_s)});
    EXPECT_TRUE(during.Texts().isEmpty());
    EXPECT_EQ(Rows(u"SELECT [Closed], [Response], [ClosedBy] FROM [Applicant_Action] WHERE [ID] = 1"_s),
              QStringList{u"1|Passed|XX"_s});
}

// Each page names its groups, so that the two events of a page tell apart; every caption with a
// letter reaches its field.
TEST_P(ApplicantWindowTest, ThePagesNameTheirGroupsAndTheSexCaptionReachesItsRadios)
{
    AddApplicant(7, u"Smith"_s);
    CVXApplicantView* view = OpenStored(7);
    ASSERT_NE(view, nullptr);
    struct Case {
        CPropertyPage* page;
        QStringList groups;
        int firstFieldOfLast; // the first field of the last group lies inside it
    };
    const Case cases[] = {
        {&view->m_addressPage, {u"Address:"_s, u"Contact:"_s}, 1816},
        {&view->m_events12Page, {u"Event 1:"_s, u"Event 2:"_s}, 1910},
        {&view->m_events34Page, {u"Event 3:"_s, u"Event 4:"_s}, 1930},
        {&view->m_reference1Page, {u"Details:"_s}, 1940},
        {&view->m_reference2Page, {u"Details:"_s}, 1960},
    };
    for (const Case& c : cases) {
        QStringList groups;
        QGroupBox* last = nullptr;
        for (QGroupBox* group : c.page->findChildren<QGroupBox*>()) {
            groups << group->title();
            last = group;
        }
        EXPECT_EQ(groups, c.groups);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->isAncestorOf(c.page->GetDlgItem(c.firstFieldOfLast))) << c.groups.join(u',').toStdString();
    }
    QLabel* sex = nullptr;
    for (QLabel* label : view->m_basicPage.findChildren<QLabel*>())
        if (label->text().remove(u'&') == u"Sex:"_s)
            sex = label;
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->text(), u"Se&x:"_s);
    EXPECT_EQ(sex->buddy(), view->m_basicPage.GetDlgItem(ApplicantTestMain::IDC_MALE));

    CVXProposedActionSheet sheet(u"Action Details"_s);
    EXPECT_EQ(sheet.GetDlgItemText(CVXProposedActionSheet::IDC_PRODUCE), u"Action &produces a document"_s);
}

// The respond dialog's Help opens the help site's topic, as F1 in a window does.
TEST_P(ApplicantWindowTest, TheRespondDialogsHelpOpensTheHelpSite)
{
    CHelpSiteScope help(u"https://help.example.org"_s);
    {
        CVXActionResponseDlg dlg;
        ASSERT_NE(dlg.GetDlgItem(CVXActionResponseDlg::IDC_HELP), nullptr);
        EXPECT_EQ(dlg.GetDlgItemText(CVXActionResponseDlg::IDC_HELP), u"&Help"_s);
        EXPECT_TRUE(dlg.GetDlgItem(CVXActionResponseDlg::IDC_HELP)->isEnabled());
        dlg.Click(CVXActionResponseDlg::IDC_HELP);
    }
    EXPECT_EQ(help.opened, QList<QUrl>{QUrl(u"https://help.example.org/index.php?_a=knowledgebase&context=131200"_s)});
}

// The Main page as a person types: the title sets the sex, Known As follows the forename
// until it is changed by hand, and the vacancy chosen shows its post.
TEST_P(ApplicantWindowTest, TheMainPageFollowsTitleForenameAndVacancy)
{
    for (const char* title : {"Mr", "Mrs", "Mister", "Dr"})
        Exec(u"INSERT INTO [v-title] ([keyfield]) VALUES (?)"_s, {QString::fromLatin1(title)});
    ASSERT_TRUE(m_frame->ExecuteCommand(kApplicantTestNew));
    CVXApplicantView* view = Active<CVXApplicantView>();
    ASSERT_NE(view, nullptr);
    auto& main = view->m_basicPage;
    using P = ApplicantTestMain;
    auto* titles = main.Item<QComboBox>(P::IDC_TITLE);
    const std::pair<QString, bool> cases[] = {
        {u"Mr"_s, true}, {u"Mrs"_s, false}, {u"Mister"_s, true}, {u"Dr"_s, false}, {u" "_s, false}};
    for (const auto& [title, male] : cases) {
        SCOPED_TRACE(title.toStdString());
        titles->setCurrentIndex(titles->findText(title));
        EXPECT_EQ(main.IsDlgButtonChecked(P::IDC_MALE) == 1, male);
    }
    main.SetDlgItemText(P::IDC_FORENAME, u"Pat"_s);
    EXPECT_EQ(main.GetDlgItemText(P::IDC_KNOWN_AS), u"Pat"_s);
    main.SetDlgItemText(P::IDC_KNOWN_AS, u"Paddy"_s);
    main.SetDlgItemText(P::IDC_FORENAME, u"Patrick"_s);
    EXPECT_EQ(main.GetDlgItemText(P::IDC_KNOWN_AS), u"Paddy"_s);
    auto* vacancies = main.Item<QComboBox>(P::IDC_VACANCY_LIST);
    vacancies->setCurrentIndex(vacancies->findText(u"V1"_s));
    EXPECT_EQ(main.GetDlgItemText(P::IDC_POST), u"Clerk"_s);
}

} // namespace

KESTRO_ALL_BACKENDS(ApplicantWindowTest);
