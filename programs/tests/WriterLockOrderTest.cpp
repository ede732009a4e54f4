// Every writer the program registers takes its locks in the one declared order (the owner
// first, then his rows, then the shared lists), transaction by transaction: the real start-up,
// each command of the main frame run as a person runs it, and in the window it opens what a
// person does to write there (Add and Delete in a list, Save and the record's Delete in a
// record's window, the buttons of an update's window). Only a server locks rows one by one.
#include "app/ChangePasswordDlg.h"
#include "app/MainFrame.h"
#include "app/UserLoginDlg.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/ProgramDeclarationsInstalled.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "documents/StandardDocsView.h"
#include "employee/EmpDoc.h"
#include "employee/EmpSelectSheet.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/SearchEmployee.h"
#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "framework/BaseWindows.h"
#include "framework/ChildFrame.h"
#include "framework/CodeHolds.h"
#include "framework/CommandTable.h"
#include "framework/ListCtrlEX.h"
#include "framework/OrvaneDoc.h"
#include "framework/OutsidePrograms.h"
#include "framework/RecordList.h"
#include "holidays/HolProfileYearList.h"
#include "lookups/BudgetYearList.h"
#include "lookups/CodeLists.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/PropertySheet.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"
#include "programs/tests/EmployeeWindowPages.h"
#include "programs/tests/FillAsAPerson.h"
#include "programs/tests/ProgramWindows.h"
#include "recruitment/ActionMaintenance.h"
#include "reportengine/BaseView.h"
#include "reportengine/tests/ForwardingReportHost.h"
#include "testsupport/LockOrderRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <map>
#include <set>

namespace {

using namespace Qt::StringLiterals;

// The application's report host as a person at the preview: the report is drawn page by page
// (a run whose report is its audit writes as it is drawn) into a file of the test's own; print
// and page setup are declined.
class PreviewingReportHost : public ForwardingReportHost {
public:
    void RunPrintPreview(CBaseView& view) override
    {
        QPdfWriter pages(m_dir.filePath(u"preview.pdf"_s));
        view.PrintJob(pages, CBaseView::PrintMode::Preview);
    }
    bool RunPrintDialog(QPagedPaintDevice&, CPrintInfo&, QWidget*) override { return false; }
    bool RunPageSetupDialog(QPagedPaintDevice&, QWidget*) override { return false; }

private:
    QTemporaryDir m_dir;
};

// The tab of `page` brought to the front, as a person clicks it.
void ShowPage(CPropertySheet& sheet, const CPropertyPage& page)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (sheet.GetPage(i) == &page)
            sheet.SetActivePage(i);
}

// A dialog filled in as a person fills it, where typing into every field as FillAsAPersonWould
// does is not what a person does, each with why; any other as FillAsAPersonWould fills it.
// `adminPassword` is what ADMIN, signed on, knows his password to be.
void FillAsAPersonDoes(CDialog& dialog, const QString& adminPassword)
{
    // A new holiday year: the dialog proposes the year after the profile's latest, whose dates
    // a person takes; he names it after the year it starts in.
    if (auto* year = dynamic_cast<CHolYearDetailsDlg*>(&dialog)) {
        const QDate start = QDate::fromString(year->GetDlgItemText(CHolYearDetailsDlg::IDC_START), u"dd/MM/yyyy"_s);
        year->SetDlgItemText(CHolYearDetailsDlg::IDC_YEAR, QString::number(start.year()));
        return;
    }
    // The employee lookup: the person searches and selects the first employee it finds.
    if (auto* lookup = dynamic_cast<CEmpSelectSheet*>(&dialog); lookup && lookup->m_bModalLookup) {
        lookup->m_searchPage.Click(CSearchEmployee::IDC_SEARCH);
        if (CListCtrlEX* found = lookup->m_searchPage.List(); found && found->GetItemCount() > 0 && !lookup->HasEnded()) {
            found->SelectItem(0);
            lookup->m_searchPage.Click(CSearchEmployee::IDC_SELECT);
        }
        return;
    }
    FillAsAPersonWould(dialog);
    if (dynamic_cast<CChangePasswordDlg*>(&dialog)) {
        dialog.SetDlgItemText(IDC_OLD_PASSWORD, adminPassword);
    } else if (auto* holder = dynamic_cast<TCodeMaintSheet<CBudgetHolderMaintPage>*>(&dialog)) {
        // A holder is an employee, chosen through the lookup, never typed.
        holder->m_page.Click(IDC_CODE_LOOKUP);
    } else if (auto* budgetYear = dynamic_cast<CBudgetYearMaintSheet*>(&dialog)) {
        // As many periods as the Main tab says, each added on the Periods tab.
        const int periods = budgetYear->m_MainPage.GetDlgItemText(CBudgetYearMainMaintPage::IDC_PERIODS).toInt();
        ShowPage(*budgetYear, budgetYear->m_PeriodsPage);
        for (int i = 0; i < periods; ++i)
            budgetYear->m_PeriodsPage.Click(CBudgetYearPeriodsMaintPage::IDC_ADD_PERIOD);
    } else if (auto* period = dynamic_cast<CBudgetYearPeriodDlg*>(&dialog)) {
        // A period of a month from the start the dialog shows.
        const QDate start = QDate::fromString(period->GetDlgItemText(CBudgetYearPeriodDlg::IDC_PERIOD_START), u"dd/MM/yyyy"_s);
        period->SetDlgItemText(CBudgetYearPeriodDlg::IDC_PERIOD_END, start.addMonths(1).addDays(-1).toString(u"dd/MM/yyyy"_s));
    } else if (auto* action = dynamic_cast<CVXActionMaintSheet*>(&dialog)) {
        // An action that requires a response has one defined, on its Responses tab.
        ShowPage(*action, action->m_ResponsePage);
        action->m_ResponsePage.Click(CVXActionResponseMaintPage::IDC_ADD_RESPONSE);
    } else if (auto* name = dynamic_cast<CStdDocNameDlg*>(&dialog)) {
        // A new document, or a copy, gets a name the window does not list yet.
        QStringList listed;
        for (QWidget* w = name->parentWidget(); w && listed.isEmpty(); w = w->parentWidget())
            if (auto* documents = dynamic_cast<CStandardDocsView*>(w))
                for (int row = 0; documents->List() && row < documents->List()->GetItemCount(); ++row)
                    listed << documents->List()->GetItemText(row, 0);
        int n = 1;
        while (listed.contains(u"Document %1"_s.arg(n), Qt::CaseInsensitive))
            ++n;
        name->SetDlgItemText(CStdDocNameDlg::IDC_NAME, u"Document %1"_s.arg(n));
    }
}

class WriterLockOrderTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() != TestBackend::Postgres)
            GTEST_SKIP() << "only a server locks rows one by one";
        SetAdminPassword(u"ADMINPW"_s);
        m_previousLauncher = COutsidePrograms::SetLauncher([](const QString&, const QStringList&) { return true; });
        m_previousOpener = COutsidePrograms::SetUrlOpener([](const QUrl&) { return true; });
        m_replaced = true;
        // A small company: two employees with their pay, job and holiday years of last year
        // (to close) and this year (to book in), a code of each kind they name, a vacancy with
        // an applicant, a course.
        const int year = QDate::currentDate().year();
        Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
        Exec(u"INSERT INTO [v-position] ([keyfield], [InUse]) VALUES ('Clerk', TRUE)"_s);
        Exec(u"INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], [TriggerDocumentProduction], "
             "[ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) VALUES ('Acknowledge', TRUE, 'NRR', FALSE, FALSE, "
             "FALSE, 0, 0)"_s);
        Exec(u"INSERT INTO [v-benefit] ([keyfield]) VALUES ('CAR')"_s);
        Exec(u"INSERT INTO [v-qualificationlevel] ([QualCode], [Description]) VALUES ('DEG', 'Degree')"_s);
        Exec(u"INSERT INTO [v-qualsubjects] ([SubjectCode], [Description]) VALUES ('LAW', 'Law')"_s);
        Exec(u"INSERT INTO [v-dept] ([DeptCode]) VALUES ('SALES')"_s);
        Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
        // The year after next too, which a person gives an employee the walk's allocation has
        // given next year already.
        for (int y : {year - 1, year, year + 1, year + 2})
            Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', ?, ?, ?)"_s,
                 {QString::number(y), QDate(y, 1, 1).toString(Qt::ISODate), QDate(y, 12, 31).toString(Qt::ISODate)});
        Exec(u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) "
             "VALUES ('G1', TRUE, 25000, 'Monthly')"_s);
        for (long id : {1, 2}) {
            Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [SecLevel], [HolProfile], [holdays], [PayrollID], "
                 "[IncludeInPayroll], [Left], [dateemploy], [DeptCode], [NIno]) "
                 "VALUES (?, ?, 'Ann', 0, 'CAL', 25, ?, TRUE, FALSE, '2020-01-01', 'SALES', 'AB123456C')"_s,
                 {qlonglong(id), u"Surname%1"_s.arg(id), u"P%1"_s.arg(id)});
            Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s, {qlonglong(id)});
            Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay], [period], [GradeCode]) "
                 "VALUES (?, '2024-01-01', 25000, 'Monthly', 'G1')"_s,
                 {qlonglong(id)});
            Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-01', 'Clerk')"_s, {qlonglong(id)});
            for (int y : {year - 1, year})
                Exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                     "VALUES (?, ?, 25, 0, 'CAL', TRUE)"_s,
                     {qlonglong(id), QString::number(y)});
        }
        Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate], [Department]) "
             "VALUES ('V1', 'Clerk', 'OPEN', '2024-01-01', 'SALES')"_s);
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename]) "
             "VALUES (1, 'V1', 'Clerk', 'Brown', 'Bea')"_s);
        StoreTrainingChoices(Db());
        // The company budgets training by holder (kept by name: one no employee has now, so the
        // walk's lookup never picks him again) and type, and kept last year's budget year: a
        // code of each that the walk adds and deletes again leaves one to budget against.
        Exec(u"INSERT INTO [ValidBudgetHolder] ([BudgetHolder], [InUse]) VALUES ('Dee Former', TRUE)"_s);
        Exec(u"INSERT INTO [ValidBudgetType] ([BudgetType], [InUse]) VALUES ('Courses', TRUE)"_s);
        Exec(u"INSERT INTO [ValidBudgetYear] ([BudgetYear], [Periods], [StartDate], [EndDate]) VALUES (?, 1, ?, ?)"_s,
             {QString::number(year - 1), QDate(year - 1, 1, 1).toString(Qt::ISODate),
              QDate(year - 1, 12, 31).toString(Qt::ISODate)});
        Exec(u"INSERT INTO [ValidBudgetYearPeriod] ([BudgetYear], [Period], [EndDate]) VALUES (?, 1, ?)"_s,
             {QString::number(year - 1), QDate(year - 1, 12, 31).toString(Qt::ISODate)});
        // An access profile to give a new user.
        AddProfile(u"CLERK"_s, u"Clerks"_s);
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        FailOnUnexpectedDialogs();
        if (m_replaced) {
            COutsidePrograms::SetLauncher(m_previousLauncher);
            COutsidePrograms::SetUrlOpener(m_previousOpener);
        }
        AccessTest::TearDown();
    }

    static void FailOnUnexpectedDialogs()
    {
        CModalDriver::SetUnexpected(
            [](CDialog& dialog) { ADD_FAILURE() << "Unexpected dialog: " << dialog.windowTitle().toStdString(); });
    }
    static void Flush() { FlushPostedEvents(); }
    static void CloseAll(CMainFrame* frame) { CloseAllWindows(frame); }

    const QString instance = u"KestroTest-"_s + QUuid::createUuid().toString(QUuid::Id128);
    COutsidePrograms::Launcher m_previousLauncher;
    COutsidePrograms::UrlOpener m_previousOpener;
    bool m_replaced = false;
    QTemporaryDir m_files; // the files a person chooses
};

// The commands that only change how the program looks or which help shows: they write nothing
// a person keeps, and the Screen Designer's mode would change every window opened after it.
bool ChangesOnlyTheLook(const CCommandSpec& spec)
{
    static const std::set<int> look = {ID_APP_EXIT,       ID_SCREEN_DESIGNER_COMMAND, ID_SHOW_GRID_COMMAND, ID_DESIGNER_EDIT,
                                       ID_DESIGNER_LABEL, ID_DESIGNER_COMBO,          ID_DESIGNER_GROUP,    ID_CUSTOMIZE,
                                       ID_CONTEXT_HELP,   ID_FILE_PRINT_SETUP,        ID_VIEW_TOOLBAR,      ID_VIEW_STATUS_BAR,
                                       ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ,        ID_WINDOW_ARRANGE};
    return look.contains(spec.nID);
}

QString NameOf(const CCommandSpec& spec)
{
    return QString::fromLatin1(spec.pszMenu ? spec.pszMenu : spec.pszTitle).remove(u'&');
}

// Every transaction any command of the main frame, or its window, writes in takes its locks in
// the declared order. The commands come from the main frame's command table as start-up
// composes it; what is done in each window from the window's kind and the commands it enables.
TEST_P(WriterLockOrderTest, EveryCommandOfTheMainFrameTakesItsLocksInTheDeclaredOrder)
{
    COrvaneStartup startup(app, instance);
    SignOnAdminWhenAsked();
    ASSERT_TRUE(startup.InitInstance({u"orvane"_s, CAppDatabase::GetDataSourceName()}));
    Flush();
    WaitForOpenEndedAbsenceUpdate(30000);
    CMainFrame* frame = startup.MainFrame();
    ASSERT_NE(frame, nullptr);
    CloseAll(frame);

    // Every dialog filled as a person would and saved; every question answered Yes. A file is
    // chosen in the test's own folder, named after the chooser's title. A dialog that stays
    // open on OK refused what a person typed: it is noted with what the person was told.
    ScriptedMessages messages;
    QStringList refused;
    qsizetype told = 0;
    QString writing;
    const auto toldSince = [&messages](qsizetype first) {
        const QStringList texts = messages.Texts().mid(first);
        return texts.isEmpty() ? u"nothing"_s : u'"' + texts.join(u"\", \""_s) + u'"';
    };
    // What a person chooses beyond filling in the dialog the step at hand opens (an employee
    // page's, see WhatAPersonChoosesOn).
    std::function<void(CDialog&)> choosing;
    CModalDriver::SetUnexpected([&, this](CDialog& dialog) {
        if (auto* chooser = dynamic_cast<CFileChooserDlg*>(&dialog)) {
            chooser->SetPathName(m_files.filePath(dialog.windowTitle() + u".csv"_s));
            chooser->Click(IDOK);
            return;
        }
        const qsizetype first = messages.Texts().size();
        FillAsAPersonDoes(dialog, AdminPassword());
        if (choosing)
            choosing(dialog);
        if (!dialog.HasEnded())
            dialog.Click(IDOK);
        if (!dialog.HasEnded()) {
            refused << u"%1: dialog \"%2\" refused the save; the person was told %3"_s.arg(writing, dialog.windowTitle(),
                                                                                           toldSince(first));
            dialog.Click(IDCANCEL);
        }
    });
    // The walk's handler names what this test holds: it goes before they do.
    struct WalkEnds {
        ~WalkEnds() { FailOnUnexpectedDialogs(); }
    } walkEnds;
    PreviewingReportHost printing;
    LockOrderRecorder recorder;

    // The commands a record's window enables for its record: those of the File menu that act on
    // the active window, but printing and cancelling.
    std::vector<const CCommandSpec*> recordCommands;
    for (const CCommandSpec& spec : MainFrameCommands())
        if (spec.nID != 0 && (spec.nRules & CR_ACTIVE_VIEW) && spec.pszMenu
            && QLatin1StringView(spec.pszMenu).startsWith(QLatin1StringView("&File|")) && spec.nID != ID_FILE_PRINT
            && spec.nID != ID_FILE_PRINT_PREVIEW && spec.nID != ID_CANCEL)
            recordCommands.push_back(&spec);
    ASSERT_FALSE(recordCommands.empty());

    // What a person does to write in the window a command opened, each step named for the
    // transactions it opens, with the way it went: a list's Add or Delete, a page's Add, a
    // record's command (Save, Delete), a wizard's Finish, another window's button.
    // A save the walk makes as a person makes it is never refused for a code a list no longer
    // has, nor as a record that exists: the messages each step showed, checked as the next begins.
    std::vector<QRegularExpression> refusals;
    for (const CodeListDeclaration& list : DeclaredCodeLists()) {
        QStringList parts = (list.goneMessage.isEmpty() ? kCodeGoneMessage : list.goneMessage).split(u"%1"_s);
        for (QString& part : parts)
            part = QRegularExpression::escape(part);
        refusals.emplace_back(u'^' + parts.join(u".+"_s) + u'$');
    }
    refusals.emplace_back(u'^' + QRegularExpression::escape(kRecordExistsMessage) + u"\\.?$"_s);
    const auto checkRefusals = [&] {
        const QStringList texts = messages.Texts();
        for (qsizetype i = told; i < texts.size(); ++i)
            for (const QRegularExpression& refusal : refusals)
                if (refusal.match(texts[i]).hasMatch()) {
                    refused << writing + u": "_s + texts[i];
                    break;
                }
        told = texts.size();
    };
    std::map<QString, QString> wayOf;
    const auto step = [&](const QString& writer, const QString& way) {
        checkRefusals();
        writing = writer;
        wayOf[writer] = way;
        recorder.SetWriter(writer);
    };
    const auto writeIn = [&](const QString& name, bool reads, bool save, bool newRecord) {
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        if (!window)
            return;
        QPointer<QWidget> view = window->widget();
        if (auto* list = dynamic_cast<CRecordListWindow*>(view.data())) {
            if (QWidget* add = list->GetDlgItem(IDC_ADD); add && add->isEnabled()) {
                step(name + u": Add"_s, u"a list's Add or Delete"_s);
                const int listed = list->GetList() ? list->GetList()->GetItemCount() : 0;
                const qsizetype first = messages.Texts().size();
                list->Click(IDC_ADD);
                Flush();
                if (!list->GetList() || list->GetList()->GetItemCount() != listed + 1)
                    refused << writing + u": the list does not show the row added; the person was told "_s + toldSince(first);
            }
            if (QWidget* remove = list->GetDlgItem(IDC_DELETE);
                remove && remove->isEnabled() && list->GetList() && list->GetList()->GetItemCount() > 0) {
                list->GetList()->SelectItem(0);
                step(name + u": Delete"_s, u"a list's Add or Delete"_s);
                list->Click(IDC_DELETE);
                Flush();
            }
            return;
        }
        // The window still open, and in front again should a step have brought another forward.
        const auto stillOpen = [&] {
            if (!view || !frame->MdiArea()->subWindowList().contains(window))
                return false;
            if (frame->MdiArea()->activeSubWindow() != window) {
                frame->MdiArea()->setActiveSubWindow(window);
                Flush();
            }
            return frame->MdiArea()->activeSubWindow() == window;
        };
        const auto run = [&](const CCommandSpec& command) {
            if (!stillOpen())
                return;
            frame->UpdateCommands();
            if (!frame->IsCommandEnabled(command.nID))
                return;
            step(name + u": "_s + NameOf(command), u"a record's command"_s);
            frame->ExecuteCommand(command.nID);
            Flush();
        };
        // Each page of the window shown once, as a person goes through its tabs, and filled in.
        const QList<CPropertySheet*> sheets = view->findChildren<CPropertySheet*>();
        for (CPropertySheet* sheet : sheets) {
            if (sheet->IsWizard())
                continue;
            for (int i = 0; stillOpen() && i < sheet->GetPageCount(); ++i) {
                sheet->SetActivePage(i);
                Flush();
            }
            if (sheet->GetPageCount() > 0)
                sheet->SetActivePage(0);
        }
        if (!stillOpen())
            return;
        frame->UpdateCommands();
        bool recordWindow = false;
        for (const CCommandSpec* command : recordCommands)
            recordWindow = recordWindow || frame->IsCommandEnabled(command->nID);
        // A record: filled in and saved (a new one before its pages take rows of their own, a
        // stored one after, as its Save closes the window), Add on each page of the record that
        // offers it, then the record's other commands while it is open (its delete).
        const auto saveRecord = [&] {
            if (!recordWindow || !save || !stillOpen())
                return;
            FillAsAPersonWould(*view);
            for (const CCommandSpec* command : recordCommands)
                if (command->nID == ID_SAVE)
                    run(*command);
        };
        if (newRecord)
            saveRecord();
        for (CPropertySheet* sheet : sheets) {
            for (int i = 0; recordWindow && stillOpen() && i < sheet->GetPageCount(); ++i) {
                CPropertyPage* page = sheet->GetPage(i);
                sheet->SetActivePage(i);
                Flush();
                QWidget* add = page ? page->GetDlgItem(IDC_ADD) : nullptr;
                if (!add || !add->isEnabled())
                    continue;
                step(name + u": page %1 (%2), Add"_s.arg(i + 1).arg(page->GetTitle()), u"a record's page's Add"_s);
                auto* listPage = dynamic_cast<CBasePage*>(page);
                CListCtrlEX* rows = listPage ? listPage->RecordList() : nullptr;
                const int listed = rows ? rows->GetItemCount() : 0;
                const qsizetype first = messages.Texts().size();
                if (auto* employee = dynamic_cast<CEmpView*>(view.data()))
                    for (const EmpPageSpec& spec : EmpPageTable())
                        if (employee->GetPage(spec.page) == page)
                            choosing = WhatAPersonChoosesOn(spec.page);
                page->Click(IDC_ADD);
                choosing = {};
                Flush();
                if (rows && stillOpen() && rows->GetItemCount() != listed + 1)
                    refused << u"%1: the page does not show the row added; the person was told %2"_s.arg(writing,
                                                                                                         toldSince(first));
            }
        }
        if (!newRecord)
            saveRecord();
        for (const CCommandSpec* command : recordCommands)
            if (recordWindow && command->nID != ID_SAVE)
                run(*command);
        if (recordWindow || reads || !stillOpen())
            return;
        // A wizard (an update of many employees): every employee the search finds added, each
        // page filled in, Next to the last page and Finish there.
        bool wizard = false;
        for (CPropertySheet* sheet : view->findChildren<CPropertySheet*>()) {
            if (!sheet->IsWizard())
                continue;
            wizard = true;
            for (int next = 0; next <= sheet->GetPageCount() && stillOpen(); ++next) {
                CPropertyPage* page = sheet->GetActivePage();
                if (auto* search = dynamic_cast<CSearchEmployee*>(page)) {
                    search->Click(CSearchEmployee::IDC_SEARCH);
                    search->Click(CSearchEmployee::IDC_ADD_ALL);
                } else if (page) {
                    FillAsAPersonWould(*page);
                }
                Flush();
                if (sheet->GetActiveIndex() == sheet->GetPageCount() - 1) {
                    step(name + u": Finish"_s, u"a wizard's Finish"_s);
                    sheet->WizardFinish();
                    Flush();
                    break;
                }
                sheet->WizardNext();
                Flush();
            }
        }
        if (wizard || !stillOpen())
            return;
        // A window of its own (a pay change, a close, an import): its buttons, in the order they
        // show, each as the window then offers it.
        FillAsAPersonWould(*view);
        std::vector<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* button : view->findChildren<QAbstractButton*>())
            if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button))
                buttons.emplace_back(button);
        for (const QPointer<QAbstractButton>& button : buttons) {
            if (!button || !view || !button->isVisible() || !button->isEnabled())
                continue;
            step(name + u": "_s + button->text().remove(u'&'), u"a window's button"_s);
            button->click();
            Flush();
        }
    };

    int commands = 0;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || ChangesOnlyTheLook(spec) || (spec.nRules & CR_ACTIVE_VIEW))
            continue;
        frame->UpdateCommands();
        if (!frame->IsCommandEnabled(spec.nID))
            continue;
        SCOPED_TRACE(NameOf(spec).toStdString());
        step(NameOf(spec), u"a command"_s);
        frame->ExecuteCommand(spec.nID);
        Flush();
        ++commands;
        // A report's or a chart's window reads: its buttons print and export.
        const QString menu = QString::fromLatin1(spec.pszMenu ? spec.pszMenu : "");
        writeIn(NameOf(spec), menu.startsWith(u"&Reports|"_s) || menu.startsWith(u"&Charts|"_s), true,
                (spec.nRules & CR_PARAM_NEW) != 0);
        CloseAll(frame);
        ASSERT_TRUE(frame->isVisible()) << "the program is still running";
    }
    // The employee window, as the lookup opens it on a stored employee: its saves (Save closes
    // it), then its delete on another.
    for (const bool save : {true, false}) {
        OpenEmployee(save ? 2 : 1);
        Flush();
        writeIn(u"Employee window"_s, false, save, false);
        CloseAll(frame);
    }

    checkRefusals();
    // Every save the walk makes is one a person makes: any refused, or storing nothing, fails.
    EXPECT_TRUE(refused.isEmpty()) << "ordinary saves refused, or that stored nothing:\n" << refused.join(u'\n').toStdString();

    const QList<LockOrderRecorder::TransactionLocks> transactions = recorder.Transactions();
    std::set<QString> writers;
    std::set<QString> ways;
    for (const LockOrderRecorder::TransactionLocks& transaction : transactions) {
        writers.insert(transaction.writer);
        ways.insert(wayOf[transaction.writer]);
        EXPECT_TRUE(transaction.outOfOrder.isEmpty()) << transaction.writer.toStdString() << ":\n"
                                                      << transaction.outOfOrder.join(u'\n').toStdString() << "\nin\n"
                                                      << transaction.taken.join(u'\n').toStdString();
    }
    // The walk writes by each way a person writes: had a way seen no transaction, its writers
    // would go unchecked.
    const QStringList seen(writers.begin(), writers.end());
    for (const QString& way : {u"a list's Add or Delete"_s, u"a record's page's Add"_s, u"a record's command"_s,
                               u"a wizard's Finish"_s, u"a window's button"_s})
        EXPECT_TRUE(ways.contains(way)) << way.toStdString() << " wrote nothing; the writers seen:\n"
                                        << seen.join(u'\n').toStdString();
    EXPECT_GT(commands, 50);
}

KESTRO_ALL_BACKENDS(WriterLockOrderTest);

} // namespace
