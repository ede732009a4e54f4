// The applicant's costs, the refresh between recruitment windows that they set off, and the
// random applicant generator's command: through the real registration, main frame and
// recruitment data layer.

#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/AreaGlobals.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/CurrencyEdit.h"
#include "framework/ListCtrlEX.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/PropertySheet.h"
#include "recruitment/ApplicantCosts.h"
#include "recruitment/ApplicantWindow.h"
#include "recruitment/RandomApplicants.h"
#include "recruitment/RecruitmentRegistration.h"
#include "recruitment/VacancyApplicants.h"
#include "recruitment/VacancyCosts.h"
#include "recruitment/VacancyWindow.h"
#include "session/ProfileSet.h"
#include "session/UserSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

// Picks an entry by its text and fails if it is not offered. A failed ASSERT ends only this
// helper, so the caller carries on.
void CostsTestChoose(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// Builds the shell as the program does: context, main frame, area context, then the registration
// that makes the recruitment windows available. Only then is a user signed on and data stored.
class RecruitmentCostsTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        // Nothing below may run without a database. TearDown is still called in that case, and for
        // that reason tests m_frame first.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_context = std::make_unique<CAppShellContext>(app);
        m_frame = std::make_unique<CMainFrame>(*m_context, m_registry);
        m_frame->resize(1400, 1000);
        m_frame->show();
        m_areaContext = std::make_unique<CAppAreaContext>(app, m_registry, *m_frame);
        KeepAreaGlobals(m_globals);
        RegisterRecruitmentArea(*m_areaContext);
        ASSERT_TRUE(m_areaContext->Failures().isEmpty()) << m_areaContext->Failures().join(u", "_s).toStdString();
        // A fixed day, because the generator's dialog derives its default dates from today.
        CVXDatabase::SetToday(QDate(2024, 3, 14));
        // A profile with no flag set restricts nothing. HR therefore may open everything, yet is
        // not ADMIN, which the generator's test needs.
        AddProfile(u"FULL"_s, u"Full access"_s);
        AddUser(u"HR"_s, u"HR Officer"_s, QString(), u"FULL"_s, 0);
        ASSERT_TRUE(SignOnAs(u"HR"_s));
        Exec(
            u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate]) VALUES ('V1', 'Clerk', 'OPEN', '2024-01-02')"_s);
        // The cost type and the action below are the entries that the tests choose in the combo
        // boxes.
        Exec(u"INSERT INTO [validVXCostType] ([CostType], [InUse]) VALUES ('TRAVEL', TRUE)"_s);
        Exec(u"INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], [TriggerDocumentProduction], "
             "[ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) VALUES ('Acknowledge', TRUE, 'NRR', FALSE, FALSE, "
             "FALSE, 0, 0)"_s);
    }
    // Closes the windows before the frame that holds them, and leaves the base class to the end,
    // since the windows work with its database.
    void TearDown() override
    {
        if (m_frame) {
            // The list is a copy, so windows may be destroyed while it is gone through.
            for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
                if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                    frame->DestroyWindow();
            Flush();
            m_frame.reset();
            Flush();
        }
        // These settings are static and would otherwise carry over into the next test.
        CModalDriver::Clear();
        CModalDriver::SetUnexpected({});
        CVXDatabase::SetToday(QDate());
        CVXApplicantDoc::ResetClassValues();
        AccessTest::TearDown();
    }
    // Carries out pending events and deletions with no event loop running. Deferred deletions have
    // to be asked for by their type, because the plain call leaves them waiting. Several rounds
    // are made, as handling one event may post another.
    static void Flush()
    {
        for (int step = 0; step < 4; ++step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The view in the active window, or null when there is none or it is of another kind. Opening
    // a window makes it the active one, so call this right after opening.
    template <class View>
    View* Active() const
    {
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        return window ? qobject_cast<View*>(window->widget()) : nullptr;
    }
    // Finds the page by its address and not by its position; a page that is not in the sheet
    // changes nothing.
    static void ShowTab(CPropertySheet* sheet, CPropertyPage* page)
    {
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (sheet->GetPage(i) == page)
                sheet->SetActivePage(i);
    }
    // Each row comes back as one text with its columns joined by a bar, such as 8|1|V1.
    QStringList Rows(const QString& sql) { return Stored(sql); }
    // The Cost Details sheet filled in as a person does, then OK.
    static void EnterCost(double amount, const QString& description)
    {
        // Only queues the work; it runs when the next click opens the sheet. The values are
        // captured by copy because this function has returned by then.
        CModalDriver::Push([amount, description](CDialog& dialog) {
            // The cast is to a reference, so any other dialog raises an exception here instead of
            // being filled in.
            auto& sheet = dynamic_cast<CVXApplicantCostMaintSheet&>(dialog);
            EXPECT_EQ(sheet.windowTitle(), u"Cost Details"_s);
            auto& main = sheet.m_mainPage;
            CostsTestChoose(main.Item<QComboBox>(CVXVacancyCostMainMaintPage::IDC_COST_TYPE), u"TRAVEL"_s);
            main.Item<CCurrencyEdit>(CVXVacancyCostMainMaintPage::IDC_COST)->SetValue(amount);
            main.Item<QLineEdit>(CVXVacancyCostMainMaintPage::IDC_DESCRIPTION)->setText(description);
            sheet.Click(IDOK);
        });
    }

    // The frame is built on the context and the registry, so both are declared before it and
    // outlive it.
    std::unique_ptr<CAppShellContext> m_context;
    CWindowRegistry m_registry;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAppAreaContext> m_areaContext;
};

// An applicant's cost is written at once, and the vacancy window that is open on the
// applicant's vacancy shows the new totals straight away, without being touched.
TEST_P(RecruitmentCostsTest, AnApplicantsCostsAreKeptAndTheOpenVacancyShowsTheNewTotals)
{
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Rejected], [Accepted]) "
         "VALUES (1, 'V1', 'Clerk', 'Smith', 'Jo', FALSE, FALSE)"_s);
    // Another applicant's cost of the vacancy, and a vacancy cost with a higher number: the
    // applicants' costs are numbered in their own table.
    StoreOwnersOf(Db(), u"Applicant_Cost"_s, {2});
    Exec(u"INSERT INTO [Applicant_Cost] ([CostID], [ApplicantID], [VacancyRef], [Date], [CostType], [Cost]) "
         "VALUES (7, 2, 'V1', '2024-02-01', 'TRAVEL', 5)"_s);
    Exec(u"INSERT INTO [Applicant_Cost] ([CostID], [ApplicantID], [VacancyRef], [Date], [CostType], [Cost]) "
         "VALUES (3, 1, 'V1', '2024-02-10', 'TRAVEL', 10)"_s);
    // A vacancy cost counts towards the grand total only, not towards the applicants' total.
    Exec(u"INSERT INTO [Vacancy_Cost] ([CostID], [VacancyRef], [CostType], [Cost]) VALUES (40, 'V1', 'TRAVEL', 100)"_s);

    ASSERT_TRUE(OpenVacancy(u"V1"_s));
    CVXVacancyView* vacancy = Active<CVXVacancyView>();
    ASSERT_NE(vacancy, nullptr);
    ShowTab(vacancy->GetSheet(), &vacancy->m_costsPage);
    // Both applicants' costs of this vacancy: 5 and 10.
    EXPECT_EQ(vacancy->m_costsPage.m_applicantTotal, 15.0);

    // The applicant's window becomes the active one while the vacancy stays open behind it, so the
    // pointer taken above remains good for the checks below.
    ASSERT_TRUE(OpenApplicant(1));
    CVXApplicantView* view = Active<CVXApplicantView>();
    ASSERT_NE(view, nullptr);
    QStringList tabs;
    for (int i = 0; i < view->GetSheet()->GetPageCount(); ++i)
        tabs << view->GetSheet()->GetPage(i)->GetTitle();
    // Only the first six tabs are compared.
    EXPECT_EQ(tabs.mid(0, 6), (QStringList{u"Main"_s, u"Address"_s, u"Personal"_s, u"Notes"_s, u"Costs"_s, u"Events 1-2"_s}));
    CVXApplicantCostsPage& page = view->m_costsPage;
    ShowTab(view->GetSheet(), &page);
    ASSERT_EQ(page.List()->GetItemCount(), 1);
    // The page adds up this applicant's costs alone, so the other applicant's 5 is missing here.
    EXPECT_EQ(page.m_total, 10.0);
    EXPECT_EQ(page.GetDlgItemText(CVXApplicantCostsPage::IDC_APPLICANT_TOTAL), CBasePage::FormatCurrency(10.0));

    EnterCost(20.0, u"Train fare"_s);
    page.Click(IDC_ADD);
    // The new number is 8, one above the highest in the applicants' table, and not 41 after the
    // vacancy cost.
    EXPECT_EQ(Rows(u"SELECT [CostID], [ApplicantID], [VacancyRef], [CostType], [Description], [Cost] FROM [Applicant_Cost] "
                   "WHERE [CostID] = 8"_s),
              QStringList{u"8|1|V1|TRAVEL|Train fare|20"_s});
    ASSERT_EQ(page.List()->GetItemCount(), 2);
    EXPECT_EQ(page.List()->GetItemText(1, 3), u"Train fare"_s) << "a new cost is the last row";
    EXPECT_EQ(page.List()->GetSelectedItem(), 1);
    EXPECT_EQ(page.m_total, 30.0);
    // The 15 from before and the new 20. With the vacancy's own 100 the grand total is 135.
    EXPECT_EQ(vacancy->m_costsPage.m_applicantTotal, 35.0);
    EXPECT_EQ(vacancy->m_costsPage.m_grandTotal, 135.0);
    EXPECT_EQ(vacancy->m_costsPage.GetDlgItemText(CVXVacancyCostsPage::IDC_APPLICANT_TOTAL), CBasePage::FormatCurrency(35.0));

    // A change keeps the row where it is and refreshes the vacancy again.
    page.List()->SelectItem(0);
    EnterCost(12.5, u"Parking"_s);
    page.Click(IDC_UPDATE);
    EXPECT_EQ(Rows(u"SELECT [Description], [Cost], [VacancyRef] FROM [Applicant_Cost] WHERE [CostID] = 3"_s),
              QStringList{u"Parking|12.5|V1"_s});
    EXPECT_EQ(page.List()->GetItemText(0, 3), u"Parking"_s);
    // The first cost went from 10 to 12.5, so the sum is now 12.5, 20 and 5.
    EXPECT_EQ(vacancy->m_costsPage.m_applicantTotal, 37.5);

    // Delete asks first; No changes nothing, Yes removes the row and selects the new last one.
    page.List()->SelectItem(1);
    {
        // Lives in a block of its own, so that it is gone before the next one is made further
        // down.
        ScriptedMessages messages;
        messages.Answer(IDNO);
        page.Click(IDC_DELETE);
        messages.Answer(IDYES);
        page.Click(IDC_DELETE);
        // The question appears for both clicks, and only the second answer deletes.
        EXPECT_EQ(messages.Texts(), QStringList(2, u"Permanently delete this applicant cost?"_s));
    }
    EXPECT_TRUE(Rows(u"SELECT [CostID] FROM [Applicant_Cost] WHERE [CostID] = 8"_s).isEmpty());
    ASSERT_EQ(page.List()->GetItemCount(), 1);
    EXPECT_EQ(page.List()->GetSelectedItem(), 0);
    EXPECT_EQ(page.m_total, 12.5);
    // What is left is 12.5 of this applicant and 5 of the other.
    EXPECT_EQ(vacancy->m_costsPage.m_applicantTotal, 17.5);

    // With nothing selected the page asks for a line.
    page.List()->DeleteAllItems();
    ScriptedMessages messages;
    page.Click(IDC_UPDATE);
    page.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList(2, u"Please select a line."_s));
}

// A change made in another recruitment window reaches an open vacancy window: its active
// applicants page lists again what is stored.
TEST_P(RecruitmentCostsTest, TheVacancyWindowsApplicantsPageFollowsOtherWindows)
{
    ASSERT_TRUE(OpenVacancy(u"V1"_s));
    CVXVacancyView* vacancy = Active<CVXVacancyView>();
    ASSERT_NE(vacancy, nullptr);
    ShowTab(vacancy->GetSheet(), &vacancy->m_applicantsPage);
    EXPECT_EQ(vacancy->m_applicantsPage.List()->GetItemCount(), 0);
    // Written straight to the table, so no window knows of it until the update below is sent out.
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Rejected], [Accepted]) "
         "VALUES (1, 'V1', 'Clerk', 'Smith', 'Jo', FALSE, FALSE)"_s);
    UpdateAllRecruitmentWindows();
    ASSERT_EQ(vacancy->m_applicantsPage.List()->GetItemCount(), 1);
    EXPECT_EQ(vacancy->m_applicantsPage.List()->GetItemText(0, 1), u"Smith, Jo"_s);
    // The sender itself is left out.
    Exec(u"DELETE FROM [Applicant]"_s);
    UpdateAllRecruitmentWindows(vacancy);
    // The row is gone from the table but still listed, which shows that this window was passed
    // over.
    EXPECT_EQ(vacancy->m_applicantsPage.List()->GetItemCount(), 1);
}

// The generator is for ADMIN alone, wherever it is started from; what it makes is marked in
// the lists.
TEST_P(RecruitmentCostsTest, OnlyAdminGeneratesRandomApplicantsAndTheListsShowThemAsGenerated)
{
    // Any dialog that was not announced counts as a failure and is cancelled, so the test does not
    // hang waiting for input.
    CModalDriver::SetUnexpected([](CDialog& dialog) {
        ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
        dialog.EndDialog(IDCANCEL);
    });
    {
        ScriptedMessages messages;
        // True means that the command was dealt with, even though the user is only told that
        // access is denied.
        ASSERT_TRUE(m_frame->ExecuteCommand(ID_GENERATE_RANDOM_APPLICANTS));
        // Called directly, past the command, it refuses the same.
        CVXRandomApplicantGenerator generator(m_frame.get());
        // Filled in completely, so that missing input cannot be the reason for the refusal.
        generator.m_strVacancyRef = u"V1"_s;
        generator.m_strFirstAction = u"Acknowledge"_s;
        generator.m_nCount = 2;
        generator.Generate();
        EXPECT_EQ(messages.Texts(), QStringList(2, kNoAccessMessage));
    }
    EXPECT_TRUE(Rows(u"SELECT [ApplicantID] FROM [Applicant]"_s).isEmpty());

    // Changes the user in place, with the frame and its windows left as they are.
    app.SetUserInitials(kAdminUser);
    CModalDriver::Push([](CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Random Applicant Generator"_s);
        EXPECT_FALSE(dialog.GetDlgItem(CVXRandomApplicantDlg::IDC_MAX_COSTS)->isEnabled()) << "costs are off at first";
        // The range runs fourteen days to either side of the fixed day, 14 March; 2024 is a leap
        // year, so it starts on 29 February.
        EXPECT_EQ(dialog.GetDlgItemText(CVXRandomApplicantDlg::IDC_FROM), u"29/02/2024"_s);
        EXPECT_EQ(dialog.GetDlgItemText(CVXRandomApplicantDlg::IDC_TO), u"28/03/2024"_s);
        {
            // A date that is typed must be a date, even while no costs are asked for.
            ScriptedMessages messages;
            // February has no 31st day, so the text has the right form but is no date.
            dialog.SetDlgItemText(CVXRandomApplicantDlg::IDC_TO, u"31/02/2024"_s);
            dialog.Click(IDOK);
            EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
            EXPECT_FALSE(dialog.HasEnded());
            dialog.SetDlgItemText(CVXRandomApplicantDlg::IDC_TO, u"28/03/2024"_s);
        }
        CostsTestChoose(dialog.Item<QComboBox>(CVXRandomApplicantDlg::IDC_VACANCY), u"V1"_s);
        CostsTestChoose(dialog.Item<QComboBox>(CVXRandomApplicantDlg::IDC_FIRST_ACTION), u"Acknowledge"_s);
        dialog.SetDlgItemText(CVXRandomApplicantDlg::IDC_COUNT, u"3"_s);
        // A real click and not a call to set the state, so that the dialog reacts and enables the
        // field for the highest number of costs.
        dialog.Item<QCheckBox>(CVXRandomApplicantDlg::IDC_GENERATE_COSTS)->click();
        EXPECT_TRUE(dialog.GetDlgItem(CVXRandomApplicantDlg::IDC_MAX_COSTS)->isEnabled());
        dialog.SetDlgItemText(CVXRandomApplicantDlg::IDC_MAX_COSTS, u"2"_s);
        dialog.Click(IDOK);
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_GENERATE_RANDOM_APPLICANTS));
    // The post was not entered in the dialog; it comes from the vacancy.
    EXPECT_EQ(Rows(u"SELECT [VacancyRef], [Post], [Generated] FROM [Applicant]"_s), QStringList(3, u"V1|Clerk|1"_s));
    EXPECT_EQ(Rows(u"SELECT [Action] FROM [Applicant_Action]"_s), QStringList(3, u"Acknowledge"_s));
    // The number of costs is random and may be zero, in which case the loop checks nothing. The
    // first ten characters are the date, year first, so comparing them as text compares the days.
    // The expected last day is the one before the end date.
    for (const QString& date : Rows(u"SELECT [Date] FROM [Applicant_Cost]"_s)) {
        EXPECT_GE(date.left(10), u"2024-02-29"_s);
        EXPECT_LE(date.left(10), u"2024-03-27"_s);
    }
    // Three applicants with two costs each at most. This is an upper limit, not an exact count.
    EXPECT_LE(Rows(u"SELECT [CostID] FROM [Applicant_Cost]"_s).size(), 6);

    // The vacancy's applicants list shows them as made up, and an applicant entered by a
    // person as such.
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Rejected], [Accepted]) "
         "VALUES (9, 'V1', 'Clerk', 'Real', 'Person', FALSE, FALSE)"_s);
    ASSERT_TRUE(OpenVacancy(u"V1"_s));
    CVXVacancyView* vacancy = Active<CVXVacancyView>();
    ASSERT_NE(vacancy, nullptr);
    ShowTab(vacancy->GetSheet(), &vacancy->m_applicantsPage);
    CListCtrlEX* list = vacancy->m_applicantsPage.List();
    ASSERT_EQ(list->GetItemCount(), 4);
    int generated = 0;
    // The row is recognised by the applicant's number and not by its place, so the order of the
    // list does not matter.
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const QString name = list->GetItemText(row, 1);
        if (list->GetItemText(row, 0) == u"9"_s)
            EXPECT_EQ(name, u"Real, Person"_s);
        else
            generated += name.endsWith(u" (generated)"_s) ? 1 : 0;
    }
    EXPECT_EQ(generated, 3);
}

// Runs the tests above against each database backend.
KESTRO_ALL_BACKENDS(RecruitmentCostsTest);

} // namespace
