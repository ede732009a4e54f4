// Every window the main frame can open, and every page of the employee window and of the
// new-employee wizard, as a person sees them: the layout check, the click check and the
// gallery of pictures (written when KESTRO_SCREENS_DIR names a folder).
#include "ScreenCheck.h"

#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "app/UserLoginDlg.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/ProgramDeclarationsInstalled.h"
#include "attendance/EARForm.h"
#include "attendance/OpenEndedAbsenceDlg.h"
#include "attendance/OpenEndedAbsenceListView.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "designer/DesignerHost.h"
#include "diary/DiaryAccess.h"
#include "diary/DiaryView.h"
#include "documents/DocOptionsDlg.h"
#include "documents/DocumentsPage.h"
#include "documents/DocumentsWindowKinds.h"
#include "documents/InsertObjectDlg.h"
#include "documents/RecruitmentDocuments.h"
#include "documents/SelectDocumentDlg.h"
#include "documents/StandardDocsView.h"
#include "employee/EmpDoc.h"
#include "employee/EmpSelectSheet.h"
#include "employee/EmpSelectView.h"
#include "employee/EmpView.h"
#include "employee/EmployeeLookupRules.h"
#include "employee/EmployeeWindows.h"
#include "employee/PicturePage.h"
#include "employee/TNAProfileSelectDlg.h"
#include "framework/BaseWindows.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/HelpContext.h"
#include "framework/ListCtrlEX.h"
#include "framework/OrvaneDoc.h"
#include "framework/ShellContext.h"
#include "framework/WindowRegistry.h"
#include "holidays/HolidayCard.h"
#include "lookups/SystemParameters.h"
#include "pay/PayrollImportView.h"
#include "pay/PayrollProfileDlg.h"
#include "platform/ui/DialogSize.h"
#include "platform/ui/FirstField.h"
#include "programs/OrvaneStartup.h"
#include "recruitment/ActionMaintenance.h"
#include "recruitment/ApplicantActions.h"
#include "recruitment/ApplicantActionsDiary.h"
#include "recruitment/ApplicantCosts.h"
#include "recruitment/ApplicantWindow.h"
#include "recruitment/RandomApplicants.h"
#include "recruitment/RecruitmentWindowKinds.h"
#include "recruitment/RejectionReasonDlg.h"
#include "recruitment/VXMergeFile.h"
#include "recruitment/VacancyAdverts.h"
#include "recruitment/VacancyCosts.h"
#include "recruitment/VacancyWindow.h"
#include "reportengine/BaseView.h"
#include "reportengine/PrintDialogs.h"
#include "reportengine/ReportHost.h"
#include "reportengine/tests/ForwardingReportHost.h"
#include "testsupport/GlobalsScope.h"
#include "training/ActionDiaryReports.h"
#include "training/ActionDiaryViews.h"
#include "training/CourseActions.h"
#include "training/CourseCompletedDlg.h"
#include "training/CourseDiaryView.h"
#include "training/CoursePages.h"
#include "training/CourseSelection.h"
#include "training/CourseWindow.h"
#include "training/DelegatePlaceWindow.h"
#include "training/EmpTrainingNeedSheet.h"
#include "training/EmpTrainingPages.h"
#include "training/StandardActions.h"
#include "training/StandardTrainingNeeds.h"
#include "training/TrainingBudgets.h"
#include "training/TrainingCostCriteria.h"
#include "training/TrainingCosts.h"
#include "training/TrainingWindowKinds.h"
#include "updates/UpdatesWindowKinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QRect>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

// Windows that the checks open but whose faults are known and written down here, each
// with its reason. Empty: every window passes.
const QStringList& KnownExemptions()
{
    static const QStringList none;
    return none;
}

// Faults known on the 1024x768 screen, each with its reason. The Course Diary's eleven
// columns are wider, by their captions alone, than that workspace: its list scrolls sideways.
bool IsKnownSmallScreenFault(const QString& fault)
{
    if (CheckedScreenSize().width() > 1024 || !fault.startsWith(QLatin1StringView("Course Diary View: ")))
        return false;
    return fault.contains(QLatin1StringView("lies beyond the list's edge")) || fault.contains(QLatin1StringView("contents are"));
}

void SignOnWhenAsked()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CUserLoginDlg*>(w); dialog && dialog->isVisible()) {
                    dialog->SetDlgItemText(IDC_LOGIN_USERID, QStringLiteral("ADMIN"));
                    dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, QStringLiteral("ADMINPW"));
                    dialog->Click(IDOK);
                }
            }
        },
        Qt::QueuedConnection);
}

QString FileName(QString name)
{
    for (QChar& c : name)
        if (!c.isLetterOrNumber())
            c = u'-';
    while (name.contains(QStringLiteral("--")))
        name.replace(QStringLiteral("--"), QStringLiteral("-"));
    return name;
}

class ScreenTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(QStringLiteral("ADMINPW"));
        Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left], [dateemploy], [sex], [dob]) "
                            "VALUES (1, 'SMITH', 'JOHN', FALSE, '2020-01-01', TRUE, '1980-05-01')"));
        Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (1)"));
        // A holiday year running today, so that the holiday pages open their dialogs too.
        const QDate today = QDate::currentDate();
        Exec(QStringLiteral("UPDATE [Employee] SET [HolProfile] = 'CAL' WHERE [empid] = 1"));
        Exec(QStringLiteral("INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"));
        Exec(QStringLiteral("INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', ?, ?, ?)"),
             {QString::number(today.year()), QDate(today.year(), 1, 1).toString(Qt::ISODate),
              QDate(today.year(), 12, 31).toString(Qt::ISODate)});
        Exec(QStringLiteral("INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) VALUES "
                            "(1, ?, 25, 0, 'CAL', ?)"),
             {QString::number(today.year()), true});
        // A holiday over a month end, for the planner to draw.
        Exec(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) VALUES (1, "
                            "'CAL', ?, ?, ?, 5)"),
             {QString::number(today.year()), QDate(today.year(), 3, 28).toString(Qt::ISODate),
              QDate(today.year(), 4, 3).toString(Qt::ISODate)});
        m_startup =
            std::make_unique<COrvaneStartup>(app, QStringLiteral("KestroScreens-") + QUuid::createUuid().toString(QUuid::Id128));
        SignOnWhenAsked();
        ASSERT_TRUE(m_startup->InitInstance({QStringLiteral("orvane"), CAppDatabase::GetDataSourceName()}));
        CMainFrame* frame = m_startup->MainFrame();
        frame->showNormal();
        frame->setGeometry(QRect(QPoint(0, 0), CheckedScreenSize()));
        frame->activateWindow();
        QApplication::processEvents();
        WaitForOpenEndedAbsenceUpdate(30000);
        // A dialog that opens on its own while a window is looked at is noted and cancelled.
        CModalDriver::SetUnexpected([this](CDialog& dialog) { m_unexpected << dialog.windowTitle(); });
    }
    void TearDown() override
    {
        CModalDriver::SetUnexpected(
            [](CDialog& dialog) { ADD_FAILURE() << "Unexpected dialog: " << dialog.windowTitle().toStdString(); });
        if (m_startup && m_startup->MainFrame())
            CloseAll();
        m_startup.reset();
        AccessTest::TearDown();
    }

    CMainFrame* Frame() const { return m_startup->MainFrame(); }

    void CloseAll()
    {
        for (QMdiSubWindow* w : Frame()->MdiArea()->subWindowList())
            if (auto* child = qobject_cast<CMDIChildWnd*>(w))
                child->DestroyWindow();
        QApplication::processEvents();
    }

    // Calls `visit` for every window the main frame's commands open and for every page of
    // the employee window and of the wizard, each shown as a person would see it.
    void ForEachScreen(const std::function<void(const QString& name, QWidget* window)>& visit)
    {
        ScriptedMessages messages;
        for (const CCommandSpec& spec : MainFrameCommands()) {
            // The conflicts command asks for criteria first; its window and dialog are
            // looked at with the attendance windows.
            if (!spec.nID || !spec.pszView || spec.nID == ID_OPEN_ABSENCE_CONFLICTS)
                continue;
            CloseAll();
            if (!Frame()->IsCommandEnabled(spec.nID))
                continue;
            // The planner's selection comes first: looked at, then View.
            if (spec.nID == ID_HOLIDAY_YEAR_PLANNER)
                CModalDriver::Push([&visit](CDialog& dialog) {
                    dialog.show();
                    QApplication::processEvents();
                    visit(QStringLiteral("View Holiday Year Planner"), &dialog);
                    dialog.Click(IDOK);
                });
            const QString title = QString::fromLatin1(spec.pszMenu ? spec.pszMenu : spec.pszTitle).section(u'|', -1).remove(u'&');
            // A chart asks for its options first: looked at, then OK.
            const bool chart = spec.pszMenu && QString::fromLatin1(spec.pszMenu).startsWith(QStringLiteral("&Charts|"));
            bool optionsShown = false;
            if (chart)
                CModalDriver::Push([&visit, &optionsShown, title](CDialog& dialog) {
                    optionsShown = true;
                    dialog.show();
                    QApplication::processEvents();
                    visit(title + QStringLiteral(" - Options"), &dialog);
                    dialog.Click(IDOK);
                });
            Frame()->ExecuteCommand(spec.nID);
            QApplication::processEvents();
            EXPECT_EQ(optionsShown, chart) << title.toStdString();
            QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
            EXPECT_TRUE(window || !chart) << title.toStdString() << " opened no chart";
            if (!window)
                continue;
            VisitWindow(title, window, visit);
        }
        CloseAll();
        OpenEmployee(1);
        QApplication::processEvents();
        if (QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow())
            VisitWindow(QStringLiteral("Employee"), window, visit);
        CloseAll();
        VisitDiaryDialogs(visit);
        CloseAll();
        VisitAttendanceWindows(visit);
        CloseAll();
        VisitHolidayCard(visit);
        CloseAll();
        VisitStoredVacancy(visit);
        CloseAll();
        VisitCourseWindows(visit);
        VisitApplicantWindows(visit);
        CloseAll();
        VisitWizardPages(visit);
        CloseAll();
        VisitModalCommands(visit);
        CloseAll();
        VisitCustomiseSheet(Frame(), QStringLiteral("Customise"), visit);
        VisitStandardActionSheet(visit);
        CloseAll();
        VisitStandaloneDialogs(visit);
        CloseAll();
        VisitDelegateWindows(visit);
        CloseAll();
        VisitRecruitmentLetterWindows(visit);
        CloseAll();
        VisitTrainingCostWindows(visit);
        VisitSignOn(visit);
        EXPECT_TRUE(m_unexpected.isEmpty()) << m_unexpected.join(u", ").toStdString();
    }

    // The training cost sheet as a place's Costs tab opens it, a stored budget's sheet, and
    // the cost and need report criteria pages in a sheet of their own.
    void VisitTrainingCostWindows(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(QStringLiteral("INSERT INTO [ValidBudgetHolder] ([BudgetHolder], [InUse]) VALUES ('Training', TRUE)"));
        Exec(QStringLiteral("INSERT INTO [ValidBudgetType] ([BudgetType], [InUse]) VALUES ('Courses', TRUE)"));
        Exec(QStringLiteral("INSERT INTO [ValidCostType] ([CostType], [InUse]) VALUES ('Venue', TRUE)"));
        Exec(QStringLiteral("INSERT INTO [ValidBudgetYear] ([BudgetYear], [Periods], [StartDate], [EndDate]) VALUES ('2024', 2, "
                            "'2024-01-01', '2024-12-31')"));
        Exec(QStringLiteral("INSERT INTO [ValidBudgetYearPeriod] ([BudgetYear], [Period], [EndDate]) VALUES ('2024', 1, "
                            "'2024-06-30'), ('2024', 2, '2024-12-31')"));
        Exec(QStringLiteral("INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [TrainingBudget]) VALUES "
                            "('Training', 'Courses', '2024', 1000)"));
        Exec(
            QStringLiteral("INSERT INTO [Period_TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [Period], [Amount]) "
                           "VALUES ('Training', 'Courses', '2024', 1, 500), ('Training', 'Courses', '2024', 2, 500)"));
        // The place window the delegate walk closed is gone before it is opened again.
        for (int step = 0; step < 4; ++step) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        CPlaceView::OpenPlace(1, 1);
        QApplication::processEvents();
        QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
        auto* place = window ? qobject_cast<CPlaceView*>(window->widget()) : nullptr;
        ASSERT_NE(place, nullptr);
        place->Sheet()->SetActivePage(1);
        QApplication::processEvents();
        PushSheetVisit(QStringLiteral("Training Cost - Add"), visit);
        place->m_costsPage.Click(IDC_ADD);
        CModalDriver::Clear();
        CloseAll();
        {
            CTrainingBudgetSet budget;
            budget.m_params = {QStringLiteral("2024")};
            ASSERT_TRUE(CBaseSet::OpenSet(QStringLiteral("TrainingBudget WHERE BudgetYear = ?"), &budget, CRecordset::dynaset,
                                          CRecordset::none));
            PushSheetVisit(QStringLiteral("Training Budget - Update"), visit);
            CTrainingBudgetMaintSheet::EditBudget(&budget, Frame());
            CModalDriver::Clear();
        }
        {
            CPropertySheet costs(QStringLiteral("Training Cost Detail Criteria"), Frame());
            CTrainingCostDetailMainPage main;
            CTrainingCostDetailAdvancedPage advanced;
            costs.AddPage(&main);
            costs.AddPage(&advanced);
            VisitDialog(QStringLiteral("Training Cost Detail Criteria"), costs, visit);
            costs.close();
        }
        {
            CPropertySheet needs(QStringLiteral("Training Need Criteria"), Frame());
            CTrainingNeedDatePage date;
            CTrainingNeedAdvancedPage advanced;
            needs.AddPage(&date);
            needs.AddPage(&advanced);
            VisitDialog(QStringLiteral("Training Need Criteria"), needs, visit);
            needs.close();
        }
    }

    void VisitWindow(const QString& name, QMdiSubWindow* window, const std::function<void(const QString&, QWidget*)>& visit)
    {
        auto* view = qobject_cast<CEmpView*>(window->widget());
        if (!view || !view->m_pSheet) {
            visit(name, window);
            VisitAddDialog(name, window->widget(), visit);
            return;
        }
        auto* tabs = view->m_pSheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 0; i < view->m_pSheet->GetPageCount(); ++i) {
            CPropertyPage* page = view->m_pSheet->GetPage(i);
            {
                // Straight to the page: the layout of a page does not depend on the
                // entries of the pages before it.
                const QSignalBlocker blocker(tabs);
                tabs->setCurrentIndex(i);
            }
            page->EnsureCreated();
            QApplication::processEvents();
            const QString pageName = QStringLiteral("%1 - %2").arg(name, page->GetTitle());
            visit(pageName, window);
            // A history tab's record dialog, as its Add opens it.
            VisitAddDialog(pageName, page, visit);
        }
    }

    // The pages of the update wizards after their first (the command opens the window on it),
    // each reached as a person reaches it: SMITH found and added, then Next, so that the
    // window's title, the buttons and the page are what the person sees there. A page a
    // person reaches only with more entries (a template to merge) is shown straight, with
    // the title and buttons it has when reached.
    void VisitWizardPages(const std::function<void(const QString&, QWidget*)>& visit)
    {
        const std::pair<int, QString> wizards[] = {{32993, QStringLiteral("Allocate Holidays")},
                                                   {32984, QStringLiteral("Reports To")},
                                                   {32986, QStringLiteral("Mail Merge")}};
        for (const auto& [id, name] : wizards) {
            CloseAll();
            Frame()->ExecuteCommand(id);
            QApplication::processEvents();
            QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
            auto* view = window ? qobject_cast<CUpdateWizardView*>(window->widget()) : nullptr;
            ASSERT_NE(view, nullptr) << name.toStdString();
            CEmpSelectSheet* sheet = view->GetSheet();
            auto* tabs = sheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(tabs, nullptr);
            sheet->m_employeeIds = {1};
            for (int i = 1; i < sheet->GetPageCount(); ++i) {
                sheet->WizardNext();
                QApplication::processEvents();
                CPropertyPage* page = sheet->GetPage(i);
                if (sheet->GetActiveIndex() != i) {
                    {
                        const QSignalBlocker blocker(tabs);
                        tabs->setCurrentIndex(i);
                    }
                    page->EnsureCreated();
                    sheet->SetWizardButtons(WizardButtonsFor(sheet->GetPageCount(), i));
                    window->setWindowTitle(WizardPageCaption(view->GetDocumentTitle(), i, sheet->GetPageCount()));
                    QApplication::processEvents();
                }
                const QString pageOf = QStringLiteral("Page %1 of %2").arg(i + 1).arg(sheet->GetPageCount());
                EXPECT_TRUE(window->windowTitle().endsWith(pageOf))
                    << window->windowTitle().toStdString() << " on " << pageOf.toStdString();
                visit(QStringLiteral("%1 - %2").arg(name, page->GetTitle()), window);
            }
        }
    }

    // The dialogs that open only after a choice in another dialog or a selected row.
    // A delegate place with each of its tabs and its action sheet, the course lookup, and the
    // three on-screen training diaries with a row each.
    void VisitDelegateWindows(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(
            QStringLiteral("INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], "
                           "[Duration], [Internal], [Status], [Type], [MaximumPlaces], [MinimumPlaces]) VALUES (1, 'FIRE', "
                           "'Fire safety', '2024-03-04', '2024-03-05', 2, TRUE, 'Scheduled', 'Standard', 10, 2)"));
        Exec(
            QStringLiteral("INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, 1, 'Scheduled')"));
        Exec(QStringLiteral("INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], "
                            "[Closed], [ActionDate], [DelegateAction]) VALUES (0, 1, 1, FALSE, '2024-03-01', 'Joining letter')"));
        Exec(QStringLiteral("INSERT INTO [DiariedCourse_CourseAction] ([DiariedCourseActionID], [DiariedCourseID], [Closed], "
                            "[ActionDate], [CourseAction]) VALUES (0, 1, FALSE, '2024-03-01', 'Book room')"));
        CPlaceView::OpenPlace(1, 1);
        QApplication::processEvents();
        QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
        auto* place = window ? qobject_cast<CPlaceView*>(window->widget()) : nullptr;
        ASSERT_NE(place, nullptr);
        for (int i = 0; i < place->Sheet()->GetPageCount(); ++i) {
            place->Sheet()->SetActivePage(i);
            QApplication::processEvents();
            visit(QStringLiteral("Delegate Place - %1").arg(place->Sheet()->GetPage(i)->GetTitle()), window);
        }
        place->m_actionsPage.List()->SelectItem(0);
        PushSheetVisit(QStringLiteral("Delegate Action - Update"), visit);
        place->m_actionsPage.Click(IDC_UPDATE);
        CModalDriver::Clear();
        CloseAll();
        CCourseLookupDlg lookup(Frame());
        VisitDialog(QStringLiteral("Course Lookup"), lookup, visit);
        lookup.close();
        // The employee lookup a delegate is booked from.
        PushSheetVisit(QStringLiteral("Employee Lookup"), visit);
        long chosen = 0;
        EXPECT_FALSE(RunEmployeeLookup(Frame(), &chosen));
        CModalDriver::Clear();
        CCourseActionDiaryView::s_strUntilDate = QStringLiteral("2024-03-31");
        CDelegateActionDiaryView::s_strUntilDate = QStringLiteral("2024-03-31");
        CCourseDiaryView::s_bExternal = CCourseDiaryView::s_bInternal = true;
        CCourseDiaryView::s_bStandard = CCourseDiaryView::s_bScheduled = true;
        CCourseDiaryView::s_bOverBooked = CCourseDiaryView::s_bUnderBooked = CCourseDiaryView::s_bOther = true;
        for (const auto& [kind, name] :
             {std::pair{WindowKind::CourseActionDiaryView, QStringLiteral("Course Action Diary View")},
              std::pair{WindowKind::DelegateActionDiaryView, QStringLiteral("Delegate Action Diary View")},
              std::pair{WindowKind::CourseDiaryView, QStringLiteral("Course Diary View")}}) {
            CloseAll();
            ASSERT_NE(m_startup->Registry().FindTemplate(kind)->OpenDocumentFile(), nullptr) << name.toStdString();
            QApplication::processEvents();
            visit(name, Frame()->MdiArea()->activeSubWindow());
        }
        CloseAll();
    }

    // The Recruitment Diary, the letter queue and the mail-merge wizard, each with a row.
    void VisitRecruitmentLetterWindows(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(QStringLiteral("INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate]) "
                            "VALUES ('VL', 'Clerk', 'OPEN', '2024-01-02')"));
        Exec(QStringLiteral("INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Rejected], "
                            "[Accepted]) VALUES (71, 'VL', 'Clerk', 'Letter', 'Jo', FALSE, FALSE)"));
        Exec(QStringLiteral("INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [ActionDate], "
                            "[ActionOwner], [Closed], [TemplateAttached], [DocTemplate], [NeedToGenerate]) VALUES (71, "
                            "'Interview', 71, 'VL', '2024-03-01', 'ADMIN', FALSE, TRUE, 'Invite', TRUE)"));
        CVXApplicantActionsDiaryView::DiaryFilter.Reset();
        CVXApplicantActionsDiaryView::DiaryFilter.Closed = 0;
        CVXApplicantActionsDiaryView::DiaryFilter.ActionDateTo = QStringLiteral("2024-03-31");
        MailMergeQueueFilter().Reset();
        MailMergeQueueFilter().LetterFilter = true;
        MailMergeQueueFilter().LetterState = 0;
        for (const auto& [kind, name] :
             {std::pair{WindowKind::VXApplicantActionsDiaryView, QStringLiteral("Recruitment Diary View")},
              std::pair{WindowKind::VXMailMergeQueueView, QStringLiteral("Recruitment Mail Merge Letters")}}) {
            CloseAll();
            ASSERT_NE(m_startup->Registry().FindTemplate(kind)->OpenDocumentFile(), nullptr) << name.toStdString();
            QApplication::processEvents();
            visit(name, Frame()->MdiArea()->activeSubWindow());
        }
        CloseAll();
        ASSERT_TRUE(ProduceLetters({71}));
        QApplication::processEvents();
        visit(QStringLiteral("Mail Merge - Initial Settings"), Frame()->MdiArea()->activeSubWindow());
        CloseAll();
    }

    // The sign-on window as a person meets it: the database reached and its version shown.
    static void VisitSignOn(const std::function<void(const QString&, QWidget*)>& visit)
    {
        CSyncEvent connected;
        CSyncEvent finished;
        connected.SetEvent();
        CUserLoginThread signOn(connected, finished);
        ASSERT_TRUE(signOn.InitInstance());
        signOn.OnIdle(0);
        QApplication::processEvents();
        CUserLoginDlg* dialog = signOn.GetLoginDlg();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(signOn.m_bVersionsShown);
        visit(QStringLiteral("Sign On"), dialog);
        dialog->hide();
        signOn.ExitInstance();
    }

    void VisitStandaloneDialogs(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(QStringLiteral("INSERT INTO [v-doccat] ([DocCat], [InUse]) VALUES ('Letters', TRUE)"));
        Exec(QStringLiteral("INSERT INTO [ValidTNAProfile] ([TNAProfile], [InUse]) VALUES ('Sales', TRUE)"));
        Exec(QStringLiteral("INSERT INTO [ValidStandardTrainingNeed] ([TrainingNeed], [InUse]) VALUES ('First aid', TRUE)"));
        const std::vector<std::pair<QString, std::function<std::unique_ptr<CDialog>()>>> dialogs = {
            {QStringLiteral("Insert Object"), [] { return std::make_unique<CInsertObjectDlg>(true); }},
            {QStringLiteral("Please Select A Document"), [] { return std::make_unique<CSelectDocumentDlg>(1); }},
            {QStringLiteral("Drag-Drop Options"),
             [] {
                 auto dialog = std::make_unique<CDocOptionsDlg>();
                 dialog->SetMode(ERecordMode::Add);
                 return dialog;
             }},
            {QStringLiteral("Standard Document"), [] { return std::make_unique<CStdDocNameDlg>(); }},
            {QStringLiteral("Open Ended Absence Conflicts - Criteria"), [] { return std::make_unique<COpenEndedAbsenceDlg>(); }},
            {QStringLiteral("New Training Profile"), [] { return std::make_unique<CTNAProfileSelectDlg>(); }},
            // Opened from the payroll profile dialog's Add... once a name is typed.
            {QStringLiteral("Enter Details (payroll export line)"),
             [] { return std::make_unique<CPayrollLineDlg>(nullptr, ERecordMode::Add); }},
            {QStringLiteral("Add Training Need"), [] { return std::make_unique<CStandardTrainingNeedPickDlg>(); }},
            // Opened from the Responses page of the action sheet, and from the recruitment
            // action pages for one recorded action.
            {QStringLiteral("Response Maintenance"), [] { return std::make_unique<CResponseMaintDlg>(); }},
            {QStringLiteral("Action Narrative"), [] { return std::make_unique<CVXActionNarrativeDlg>(); }},
            {QStringLiteral("Rejection Reason"), [] { return std::make_unique<CVXRejectionReasonDlg>(); }},
            // Opened from the Add... of the standard action sheet's two pages.
            {QStringLiteral("Standard Course Actions"),
             [] { return std::make_unique<CStandardActionPickDlg>(EStandardActionLevel::Course); }},
            {QStringLiteral("Standard Delegate Actions"),
             [] { return std::make_unique<CStandardActionPickDlg>(EStandardActionLevel::Delegate); }},
            // The course window's Reschedule, and the start-up's list of finished courses.
            {QStringLiteral("Course - Reschedule"),
             [] {
                 auto dialog = std::make_unique<CRescheduleCourseDlg>();
                 dialog->m_startDate = QStringLiteral("2005-03-10");
                 dialog->m_endDate = QStringLiteral("2005-03-11");
                 dialog->m_duration = 2;
                 return dialog;
             }},
            {QStringLiteral("Course Action - Enter Details"), [] { return std::make_unique<CDiariedCourseActionMaintSheet>(1); }},
            {QStringLiteral("Completed Courses"),
             [] {
                 return std::make_unique<CCompletedCoursesDlg>(QList<CFinishedCourse>{
                     {1, QStringLiteral("10/03/2005,  Fire safety")}, {2, QStringLiteral("14/03/2005,  First aid")}});
             }},
            // The employee's Training Needs page: a need's sheet, and taking a profile away.
            {QStringLiteral("Training Need - Enter Details"),
             [] { return std::make_unique<CEmployeeTrainingNeedMaintSheet>(1); }},
            {QStringLiteral("Outstanding Training Needs"),
             [] {
                 return std::make_unique<COutstandingTrainingNeedsDlg>(
                     QStringList{QStringLiteral("First aid"), QStringLiteral("Fire safety")});
             }},
        };
        for (const auto& [name, make] : dialogs) {
            std::unique_ptr<CDialog> dialog = make();
            dialog->Initialise();
            VisitDialog(name, *dialog, visit);
        }
    }

    // The standard action sheet, as the Update of its list opens it on a standard course.
    void VisitStandardActionSheet(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(QStringLiteral(
            "INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [InUse]) VALUES ('FIRE', 'Fire safety', TRUE)"));
        Exec(QStringLiteral("INSERT INTO [ValidCourseAction] ([CourseAction], [InUse]) VALUES ('Book room', TRUE)"));
        Exec(QStringLiteral(
            "INSERT INTO [StandardCourse_CourseAction] ([StandardCourseActionID], [CourseCode], [CourseAction], [Days]) "
            "VALUES (1, 'FIRE', 'Book room', -2)"));
        Frame()->ExecuteCommand(32937);
        QApplication::processEvents();
        QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
        auto* list = window ? dynamic_cast<CStandardActionCourseList*>(window->widget()) : nullptr;
        ASSERT_NE(list, nullptr);
        list->GetList()->SelectItem(0);
        PushSheetVisit(QStringLiteral("Standard Action - Update"), visit);
        list->Click(IDC_UPDATE);
        CModalDriver::Clear();
    }

    // A dialog as it shows; a sheet, every one of its pages. Each page is shown straight, as
    // a click on its tab shows it: its layout does not depend on what the pages before it
    // hold, and a field the first page requires must not keep the others from the check.
    // `opened`: the dialog comes from its DoModal, at the size that gave it; else it is given
    // the size it opens at from its command.
    static void VisitDialog(const QString& name, CDialog& dialog, const std::function<void(const QString&, QWidget*)>& visit,
                            bool opened = false)
    {
        if (!opened)
            OpenAtContentSize(&dialog);
        dialog.show();
        QApplication::processEvents();
        auto* sheet = qobject_cast<CPropertySheet*>(&dialog);
        if (!sheet || sheet->GetPageCount() == 0) {
            visit(name, &dialog);
            return;
        }
        auto* tabs = sheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            CPropertyPage* page = sheet->GetPage(i);
            if (tabs) {
                const QSignalBlocker blocker(tabs);
                tabs->setCurrentWidget(page);
            }
            page->EnsureCreated();
            QApplication::processEvents();
            visit(sheet->GetPageCount() > 1 ? QStringLiteral("%1 - %2").arg(name, page->GetTitle()) : name, &dialog);
        }
    }

    // The dialog a list window's or a history tab's Add opens (a code, a department, an
    // absence...), as it shows, every page of it.
    void VisitAddDialog(const QString& name, QWidget* view, const std::function<void(const QString&, QWidget*)>& visit)
    {
        auto* host = dynamic_cast<CControlHost*>(view);
        auto* add = host ? qobject_cast<QAbstractButton*>(host->GetDlgItem(IDC_ADD)) : nullptr;
        if (!add || !add->isVisible() || !add->isEnabled())
            return;
        CModalDriver::Push([&](CDialog& dialog) {
            VisitDialog(name + QStringLiteral(" - Add"), dialog, visit);
            dialog.EndDialog(IDCANCEL);
        });
        add->click();
        QApplication::processEvents();
        // Add opened no dialog here (it asked something instead): nothing waits for one.
        CModalDriver::Clear();
    }

    // The dialogs that menu commands run modally (Company Details, System Parameters, the
    // password change), every page of them.
    void VisitModalCommands(const std::function<void(const QString&, QWidget*)>& visit)
    {
        for (const CCommandSpec& spec : MainFrameCommands()) {
            if (!spec.nID || spec.pszView || !spec.pszMenu || !(spec.nRules & CR_NO_WINDOW_TEST)
                || !QString::fromLatin1(spec.pszMenu).startsWith(QStringLiteral("&Tables|")))
                continue;
            CloseAll();
            if (!Frame()->IsCommandEnabled(spec.nID))
                continue;
            const QString title = QString::fromLatin1(spec.pszMenu).section(u'|', -1).remove(u'&');
            bool shown = false;
            CModalDriver::Push([&](CDialog& dialog) {
                shown = true;
                VisitDialog(title, dialog, visit);
                dialog.EndDialog(IDCANCEL);
            });
            Frame()->ExecuteCommand(spec.nID);
            QApplication::processEvents();
            CModalDriver::Clear();
            EXPECT_TRUE(shown) << title.toStdString() << " showed no dialog";
        }
    }

    // The file choosers, each reached as a person reaches it and looked at before Cancel: the
    // User Defined Report's, the picture's Import, the document Insert's Browse, a report's
    // Export and the payroll import's.
    void VisitFileChoosers(const std::function<void(const QString&, QWidget*)>& visit)
    {
        auto look = [&visit](const QString& name) {
            return [&visit, name](CDialog& dialog) {
                dialog.show();
                // The chooser reads its folder in the background.
                for (int step = 0; step < 10; ++step)
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
                visit(name, &dialog);
                dialog.Click(IDCANCEL);
            };
        };
        auto employeePage = [](auto* wanted) -> CPropertyPage* {
            CEmpView* view = GetActiveEmpView();
            for (int i = 0; view && view->m_pSheet && i < view->m_pSheet->GetPageCount(); ++i) {
                if (dynamic_cast<decltype(wanted)>(view->m_pSheet->GetPage(i))) {
                    view->m_pSheet->SetActivePage(i);
                    QApplication::processEvents();
                    return view->m_pSheet->GetPage(i);
                }
            }
            return nullptr;
        };
        bool shown = false;
        CModalDriver::Push([&](CDialog& dialog) {
            shown = true;
            look(QStringLiteral("User Defined Report - Open"))(dialog);
        });
        Frame()->ExecuteCommand(ID_USER_DEFINED_REPORT);
        CModalDriver::Clear();
        EXPECT_TRUE(shown);
        CloseAll();
        OpenEmployee(1);
        CPropertyPage* picture = employeePage(static_cast<CPicturePage*>(nullptr));
        ASSERT_NE(picture, nullptr);
        CModalDriver::Push(look(QStringLiteral("Employee - Picture - Import")));
        picture->Click(CPicturePage::IDC_IMPORT);
        CModalDriver::Clear();
        CPropertyPage* documents = employeePage(static_cast<CDocumentsPage*>(nullptr));
        ASSERT_NE(documents, nullptr);
        CModalDriver::Push([&](CDialog& insert) {
            insert.Click(CInsertObjectDlg::IDC_CREATE_FROM_FILE);
            CModalDriver::Push(look(QStringLiteral("Employee - Documents - Insert - Browse")));
            insert.Click(CInsertObjectDlg::IDC_BROWSE);
            insert.Click(IDCANCEL);
        });
        documents->Click(CDocumentsPage::IDC_INSERT);
        CModalDriver::Clear();
        CloseAll();
        // A report's Export, and the payroll import's file (a file to open, its check boxes hidden).
        Frame()->ExecuteCommand(32794);
        QApplication::processEvents();
        QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
        auto* report = window ? dynamic_cast<CBaseView*>(window->widget()) : nullptr;
        ASSERT_NE(report, nullptr);
        CModalDriver::Push(look(QStringLiteral("Internal Phone List - Export")));
        report->Click(CBaseView::IDC_EXPORT);
        CModalDriver::Clear();
        CloseAll();
        TestGlobalsScope globals;
        globals.Keep(GetSystemParameters().m_PayrollInUse) = true;
        Frame()->ExecuteCommand(32891);
        QApplication::processEvents();
        window = Frame()->MdiArea()->activeSubWindow();
        auto* import = window ? dynamic_cast<CPayrollImport*>(window->widget()) : nullptr;
        ASSERT_NE(import, nullptr);
        CModalDriver::Push(look(QStringLiteral("Payroll Import - Import")));
        import->Click(CPayrollImport::IDC_IMPORT_RUN);
        CModalDriver::Clear();
        CloseAll();
    }

    // Every page of a sheet the next modal run shows, then Cancel.
    static void PushSheetVisit(const QString& name, const std::function<void(const QString&, QWidget*)>& visit)
    {
        CModalDriver::Push([name, visit](CDialog& dialog) {
            VisitDialog(name, dialog, visit, true);
            dialog.EndDialog(IDCANCEL);
        });
    }

    // The conflicts window with a row, and the attendance record with its month view and
    // its properties sheet.
    void VisitAttendanceWindows(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(QStringLiteral("INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [absreason], [OpenEnded]) "
                            "VALUES (1, ?, ?, 2, 'FLU', FALSE)"),
             {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
              QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
        app.m_openEndedAbsenceConflicts = {QStringLiteral("H1,") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
        Frame()->Context().SetViewTitle(ID_OPEN_ABSENCE_CONFLICTS);
        m_startup->Registry().FindTemplate(u"COpenEndedAbsenceListView")->OpenDocumentFile();
        QApplication::processEvents();
        if (QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow())
            visit(QStringLiteral("Open Ended Absence Conflicts"), window);
        CloseAll();
        OpenAttendanceRecord(1);
        QApplication::processEvents();
        QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
        auto* form = window ? qobject_cast<CEARForm*>(window->widget()) : nullptr;
        EXPECT_NE(form, nullptr);
        if (!form)
            return;
        visit(QStringLiteral("Employee Attendance Record"), window);
        PushSheetVisit(QStringLiteral("Employee Attendance Record - Month View"), visit);
        form->Click(CEARForm::IDC_MONTH_VIEW);
        PushSheetVisit(QStringLiteral("Employee Attendance Record - Properties"), visit);
        form->Click(CEARForm::IDC_PROPERTIES);
        CModalDriver::Clear();
    }

    // An employee's holiday card, as the lookup and the employee window open it.
    CRepHol* OpenHolidayCard()
    {
        CRepHol::OpenHolidayCard(1);
        QApplication::processEvents();
        QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
        return window ? qobject_cast<CRepHol*>(window->widget()) : nullptr;
    }
    // A stored vacancy's window, each of its tabs.
    void VisitStoredVacancy(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(QStringLiteral("INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate]) "
                            "VALUES ('V1', 'Clerk', 'OPEN', '2024-01-02')"));
        ASSERT_TRUE(OpenVacancy(QStringLiteral("V1")));
        QApplication::processEvents();
        QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
        auto* view = window ? qobject_cast<CVXVacancyView*>(window->widget()) : nullptr;
        ASSERT_NE(view, nullptr);
        for (int i = 0; i < view->GetSheet()->GetPageCount(); ++i) {
            view->GetSheet()->SetActivePage(i);
            QApplication::processEvents();
            visit(QStringLiteral("Vacancy - %1").arg(view->GetSheet()->GetPage(i)->GetTitle()), window);
        }
        // The sheets in which an advert and a cost are entered.
        const std::tuple<int, CBasePage*, QString> sheets[] = {
            {1, &view->m_advertsPage, QStringLiteral("Vacancy - Advertising Details")},
            {2, &view->m_costsPage, QStringLiteral("Vacancy - Cost Details")}};
        for (const auto& [tab, page, name] : sheets) {
            view->GetSheet()->SetActivePage(tab);
            PushSheetVisit(name, visit);
            page->Click(IDC_ADD);
            CModalDriver::Clear();
        }
    }

    // A stored course's window, each of its tabs; and the new-course wizard's second page, as
    // reached from a non-standard course typed on the first.
    void VisitCourseWindows(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(QStringLiteral(
            "INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], "
            "[Duration], [Internal], [Status], [Type]) VALUES (2, 'FIRE', 'Fire safety', '2005-03-10', '2005-03-11', "
            "2, FALSE, 'Scheduled', 'Standard')"));
        Exec(
            QStringLiteral("INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (2, 1, 'Scheduled')"));
        CCourseView::OpenCourse(2);
        QApplication::processEvents();
        QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
        auto* view = window ? qobject_cast<CCourseView*>(window->widget()) : nullptr;
        ASSERT_NE(view, nullptr);
        for (int i = 0; i < view->GetSheet()->GetPageCount(); ++i) {
            view->GetSheet()->SetActivePage(i);
            QApplication::processEvents();
            visit(QStringLiteral("Course - %1").arg(view->GetSheet()->GetPage(i)->GetTitle()), window);
        }
        CloseAll();
        Frame()->ExecuteCommand(ID_DIARY_TRAINING_COURSE);
        QApplication::processEvents();
        window = Frame()->MdiArea()->activeSubWindow();
        view = window ? qobject_cast<CCourseView*>(window->widget()) : nullptr;
        ASSERT_NE(view, nullptr);
        CPropertyPage* first = view->GetSheet()->GetPage(0);
        first->Click(1434); // non-standard
        first->SetDlgItemText(1219, QStringLiteral("SCREEN"));
        first->SetDlgItemText(1218, QStringLiteral("Screen course"));
        view->GetSheet()->WizardNext();
        QApplication::processEvents();
        ASSERT_EQ(view->GetSheet()->GetActiveIndex(), 1);
        visit(QStringLiteral("Diary Training Course - Details"), window);
    }

    // The new-applicant wizard, page by page, and a stored applicant's tabs.
    void VisitApplicantWindows(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(QStringLiteral("INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Rejected], "
                            "[Accepted]) VALUES (1, 'V1', 'Clerk', 'Smith', 'Jo', FALSE, FALSE)"));
        CloseAll();
        ASSERT_TRUE(Frame()->ExecuteCommand(32935));
        QApplication::processEvents();
        QPointer<QMdiSubWindow> window = Frame()->MdiArea()->activeSubWindow();
        QPointer<CVXApplicantView> wizard = window ? qobject_cast<CVXApplicantView*>(window->widget()) : nullptr;
        ASSERT_FALSE(wizard.isNull());
        // What the wizard needs before Next: a name and a vacancy, as a person types them.
        auto& main = wizard->m_basicPage;
        main.SetDlgItemText(CVXApplicantBasicPage::IDC_SURNAME, QStringLiteral("Smith"));
        main.SetDlgItemText(CVXApplicantBasicPage::IDC_FORENAME, QStringLiteral("Jo"));
        if (auto* list = main.Item<QComboBox>(CVXApplicantBasicPage::IDC_VACANCY_LIST))
            list->setCurrentIndex(list->findText(QStringLiteral("V1")));
        const int pages = wizard->GetSheet()->GetPageCount();
        for (int i = 0; i < pages && wizard && window; ++i) {
            if (i > 0)
                wizard->GetSheet()->WizardNext();
            QApplication::processEvents();
            ASSERT_TRUE(wizard && window);
            ASSERT_EQ(wizard->GetSheet()->GetActiveIndex(), i);
            visit(QStringLiteral("New Applicant - %1").arg(wizard->GetSheet()->GetPage(i)->GetTitle()), window);
        }
        CloseAll();
        ASSERT_TRUE(OpenApplicant(1));
        QApplication::processEvents();
        window = Frame()->MdiArea()->activeSubWindow();
        QPointer<CVXApplicantView> view = window ? qobject_cast<CVXApplicantView*>(window->widget()) : nullptr;
        ASSERT_FALSE(view.isNull());
        for (int i = 0; view && i < view->GetSheet()->GetPageCount(); ++i) {
            view->GetSheet()->SetActivePage(i);
            QApplication::processEvents();
            visit(QStringLiteral("Applicant - %1").arg(view->GetSheet()->GetPage(i)->GetTitle()), window);
        }
        // The dialogs of its Actions page and of its save.
        const std::vector<std::pair<QString, std::function<std::unique_ptr<CDialog>()>>> dialogs = {
            {QStringLiteral("New Action"), [] { return std::make_unique<CVXProposedActionSheet>(QStringLiteral("New Action")); }},
            {QStringLiteral("Respond to Action"),
             [] {
                 auto dialog = std::make_unique<CVXActionResponseDlg>();
                 dialog->m_strActionName = QStringLiteral("Interview");
                 dialog->m_strApplicantsText = QStringLiteral("(1) Smith, Jo");
                 return dialog;
             }},
            {QStringLiteral("New Applicant (after the save)"),
             [] { return std::make_unique<CVXNewApplicantDlg>(QStringLiteral("Applicant 1 (Jo Smith) successfully added.")); }},
        };
        for (const auto& [name, make] : dialogs) {
            std::unique_ptr<CDialog> dialog = make();
            dialog->Initialise();
            VisitDialog(name, *dialog, visit);
        }
        // The applicant's Cost Details sheet as its Costs tab opens it; the documents'
        // properties as a stored document shows them; the random applicant generator.
        if (view) {
            view->GetSheet()->SetActivePage(4);
            PushSheetVisit(QStringLiteral("Applicant - Cost Details"), visit);
            view->m_costsPage.Click(IDC_ADD);
            CModalDriver::Clear();
        }
        CVXDocPropertiesDlg properties;
        properties.m_strMode = QStringLiteral("UPDATE");
        properties.m_strDescription = QStringLiteral("Interview notes");
        properties.Initialise();
        VisitDialog(QStringLiteral("Document Properties"), properties, visit);
        CVXRandomApplicantGenerator generator;
        generator.Initialise();
        VisitDialog(QStringLiteral("Random Applicant Generator"), generator, visit);
    }

    void VisitHolidayCard(const std::function<void(const QString&, QWidget*)>& visit)
    {
        CRepHol* card = OpenHolidayCard();
        ASSERT_NE(card, nullptr);
        visit(QStringLiteral("Holiday Card"), Frame()->MdiArea()->activeSubWindow());
    }

    // The diary's sheets and dialogs, and the diary access dialog.
    void VisitDiaryDialogs(const std::function<void(const QString&, QWidget*)>& visit)
    {
        Exec(QStringLiteral("INSERT INTO [validPersonnelAction] ([Action], [InUse]) VALUES ('Call back', TRUE)"));
        Exec(QStringLiteral(
                 "INSERT INTO [Action_Diary_Personnel] ([ActionID], [UserID], [ActionDate], [EmpID], [ActionType], [NoteID], "
                 "[Status]) VALUES (1, 'ADMIN', ?, 1, 'Call back', 0, FALSE)"),
             {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
        AddUser(QStringLiteral("JB"), QStringLiteral("Jo Brown"), QString(), QString(), 0);
        CloseAll();
        Frame()->ExecuteCommand(ID_PERSONNEL_ACTION_DIARY);
        QApplication::processEvents();
        QMdiSubWindow* window = Frame()->MdiArea()->activeSubWindow();
        auto* diary = window ? qobject_cast<CDiaryActionPersonnelView*>(window->widget()) : nullptr;
        EXPECT_NE(diary, nullptr);
        if (!diary)
            return;
        PushSheetVisit(QStringLiteral("Diary - Filter"), visit);
        diary->Click(CDiaryActionPersonnelView::IDC_FILTER);
        PushSheetVisit(QStringLiteral("Diary - Add Action"), visit);
        diary->Click(CDiaryActionPersonnelView::IDC_ADD_ACTION);
        diary->GetList()->SelectItem(0);
        PushSheetVisit(QStringLiteral("Diary - Edit Action"), visit);
        diary->Click(CDiaryActionPersonnelView::IDC_EDIT_ACTION);
        diary->GetList()->SelectItem(0);
        PushSheetVisit(QStringLiteral("Diary - Reassign Action"), visit);
        diary->Click(CDiaryActionPersonnelView::IDC_REASSIGN);
        CModalDriver::Clear();
        CloseAll();
        Frame()->ExecuteCommand(32985);
        QApplication::processEvents();
        window = Frame()->MdiArea()->activeSubWindow();
        auto* access = window ? qobject_cast<CDiaryAccessView*>(window->widget()) : nullptr;
        EXPECT_NE(access, nullptr);
        if (!access)
            return;
        PushSheetVisit(QStringLiteral("Diary Access Maintenance - Update"), visit);
        access->Click(CDiaryAccessView::IDC_UPDATE_USER);
        CModalDriver::Clear();
    }

    std::unique_ptr<COrvaneStartup> m_startup;
    QStringList m_unexpected;
};

TEST_P(ScreenTest, EveryFieldIsLabelledWholeAndApartAndEveryWindowHoldsItsContents)
{
    QStringList faults;
    QStringList seen;
    ForEachScreen([&](const QString& name, QWidget* window) {
        seen << name;
        for (const QString& f : LayoutFaults(window, name))
            if (!KnownExemptions().contains(name) && !IsKnownSmallScreenFault(f))
                faults << f;
    });
    EXPECT_TRUE(seen.contains(QStringLiteral("Employee - Main"))) << seen.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const QString& s) { return s.startsWith(u"New Employee - "); }))
        << seen.join(u'\n').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A window that holds user-defined controls keeps their layout under its dialog id: two kinds
// of window under one id would share one designed layout. Every such window, page and record
// dialog has an id no other kind of window has.
TEST_P(ScreenTest, EveryWindowTheScreenDesignerLaysOutHasALayoutKeyOfItsOwn)
{
    std::map<unsigned, std::set<std::string>> kinds; // the kinds of window by layout key
    std::map<std::string, QString> seenAs;           // a kind's first screen, for the message
    ForEachScreen([&](const QString& name, QWidget* window) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            if (const auto* host = dynamic_cast<const CDesignerHost*>(widget)) {
                const std::string kind = typeid(*widget).name();
                kinds[host->m_nDialogId].insert(kind);
                seenAs.emplace(kind, name);
            }
        }
    });
    EXPECT_GE(kinds.size(), 15u) << "the employee pages and the history record dialogs lay out user-defined controls";
    for (const auto& [key, hosts] : kinds) {
        if (hosts.size() < 2)
            continue;
        QStringList shared;
        for (const std::string& kind : hosts)
            shared << seenAs[kind];
        ADD_FAILURE() << "layout key " << key << " is taken by " << shared.join(QStringLiteral(", ")).toStdString();
    }
}

// Dialog and form ids that two kinds of window share by design, each with its reason. Every
// other id (a dialog's, a page's, a report form's) is one kind's.
const std::map<unsigned, const char*>& SharedDialogIds()
{
    static const char* const chart = "a chart's options dialog and the chart it opens are one topic";
    static const char* const diary = "a diary's criteria form and the diary window it opens are one topic";
    static const std::map<unsigned, const char*> shared = {
        {305, chart}, {308, chart}, {309, chart}, {310, chart}, {311, chart}, {312, chart},
        {313, chart}, {314, chart}, {396, diary}, {397, diary}, {411, diary},
    };
    return shared;
}

// The dialog and form ids a window and everything in it go by, each with the kind of window
// that has it: the topic F1 opens in a window of the workspace, a dialog's or page's help id
// (which a dialog laid out from a template takes from its id), a report form's, and a Screen
// Designer layout key. A list window is left out: its topic is, by design, the id of the
// record dialog it opens (`.helpId = CLocDlg::IDD`), which stands for both. Topics that are no
// dialog's or form's (a command's, the default one) are left out too.
std::map<unsigned, std::set<std::string>> DialogIdsOf(QWidget* window)
{
    std::map<unsigned, std::set<std::string>> ids;
    const auto add = [&ids](unsigned topic, const QObject& owner) {
        if (topic > kResourceHelpBase && topic < kResourceHelpBase + 0x10000 && topic != kDefaultHelpContext)
            ids[topic - kResourceHelpBase].insert(typeid(owner).name());
    };
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window);
        frame && frame->widget() && !dynamic_cast<CBaseList*>(frame->widget()))
        add(ChildWindowHelpContext(frame->widget(), 0), *frame->widget());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (auto* dialog = dynamic_cast<CDialog*>(widget); dialog && dialog->m_nIDHelp != 0 && !dynamic_cast<CBaseList*>(widget))
            add(kResourceHelpBase + dialog->m_nIDHelp, *widget);
        if (auto* view = dynamic_cast<CBaseView*>(widget); view && view->m_nIDHelp != 0)
            add(kResourceHelpBase + view->m_nIDHelp, *widget);
        if (auto* host = dynamic_cast<const CDesignerHost*>(widget); host && host->m_nDialogId != 0)
            add(kResourceHelpBase + host->m_nDialogId, *widget);
    }
    return ids;
}

// F1 opens the topic of a window's dialog or form id: two kinds of window under one id would
// open one topic. Every window, page, dialog and report form the checks open has an id no
// other kind of window has, but those named with their reason above.
TEST_P(ScreenTest, EveryDialogAndFormIdIsOneKindOfWindows)
{
    std::map<unsigned, std::set<std::string>> kinds; // the kinds of window by id
    std::map<std::string, QString> seenAs;           // a kind's first screen, for the message
    ForEachScreen([&](const QString& name, QWidget* window) {
        for (const auto& [id, owners] : DialogIdsOf(window))
            for (const std::string& kind : owners) {
                kinds[id].insert(kind);
                seenAs.emplace(kind, name);
            }
    });
    EXPECT_GE(kinds.size(), 100u) << "the dialogs, pages, report forms and lists of the program";
    for (const auto& [id, owners] : kinds) {
        if (owners.size() < 2)
            continue;
        QStringList shared;
        for (const std::string& kind : owners)
            shared << seenAs[kind];
        EXPECT_TRUE(SharedDialogIds().contains(id)) << "id " << id << " is taken by " << shared.join(u", ").toStdString();
    }
    for (const auto& [id, reason] : SharedDialogIds())
        EXPECT_GE(kinds[id].size(), 2u) << "id " << id << " is said to be shared (" << reason << ") but is not";
}

// Alt and a letter reaches one field or command: no window, page or menu marks a letter twice.
TEST_P(ScreenTest, NoWindowOrMenuMarksALetterTwice)
{
    QStringList faults = MenuMnemonicClashes(Frame()->menuBar());
    ForEachScreen([&](const QString& name, QWidget* window) {
        if (!KnownExemptions().contains(name))
            faults << MnemonicClashes(window, name);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_P(ScreenTest, AClickOnEveryControlGivesItTheFocus)
{
    QStringList faults;
    ForEachScreen([&](const QString& name, QWidget* window) {
        if (!KnownExemptions().contains(name))
            faults << ClickFaults(window, name);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The field a person types into first, in Tab order: the first in sight that takes input and
// is no check box or radio button (a letter typed on one is lost), else the first check box
// or radio button; null when there is none.
QWidget* FirstFieldToTypeInto(QWidget* root)
{
    QWidget* choice = nullptr;
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (!root->isAncestorOf(w) || !w->isVisible() || !TakesInput(w))
            continue;
        if (!qobject_cast<QAbstractButton*>(w))
            return w;
        if (!choice)
            choice = w;
    }
    return choice;
}

// The window kind of a window of the workspace, or empty.
QString KindOf(QMdiSubWindow* window)
{
    auto* child = qobject_cast<CMDIChildWnd*>(window);
    const CDocument* document = child ? child->GetDocument() : nullptr;
    const CDocTemplate* kind = document ? document->GetDocTemplate() : nullptr;
    return kind && kind->Kind().pszView ? QString::fromLatin1(kind->Kind().pszView) : QString();
}

// What a person types as a window, dialog or sheet opens lands in its first field: every
// window of the workspace and every dialog the checks open, each looked at as it opens,
// before any tab is changed. The key goes to whatever has the keyboard, and the field is
// read back.
TEST_P(ScreenTest, TypingAsAWindowOrDialogOpensLandsInItsFirstField)
{
    QStringList faults;
    QStringList reached;
    QList<QPointer<QWidget>> seen; // each looked at once, as it opened
    ForEachScreen([&](const QString& name, QWidget* window) {
        auto* dialog = qobject_cast<CDialog*>(window);
        auto* child = qobject_cast<QMdiSubWindow*>(window);
        if ((!dialog || !dialog->isWindow()) && !child)
            return;
        if (seen.contains(QPointer<QWidget>(window)) || KnownExemptions().contains(name))
            return;
        seen << window;
        QWidget* root = window;
        if (dialog) {
            dialog->Initialise(); // as DoModal does; a dialog already opened keeps what it did
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog, 2000)) {
                faults << name + QStringLiteral(": the window did not become active");
                return;
            }
        } else {
            // A window of the workspace: as its command left it, the main window in front.
            root = child->widget();
            Frame()->activateWindow();
            if (!QTest::qWaitForWindowActive(Frame(), 2000) || Frame()->MdiArea()->activeSubWindow() != child) {
                faults << name + QStringLiteral(": the window is not the active one");
                return;
            }
        }
        QWidget* first = root ? FirstFieldToTypeInto(root) : nullptr;
        QWidget* focus = QApplication::focusWidget();
        if (!first)
            return;
        // The keyboard is on the first field, or on another that takes what is typed where the
        // window chose one (a search by surname): never on a tab, a button, a choice or nothing.
        const bool onFirst = focus && (focus == first || first->isAncestorOf(focus) || focus->focusProxy() == first);
        const bool takesTyping = focus && root->isAncestorOf(focus) && focus->isVisible() && TakesInput(focus)
            && (!qobject_cast<QAbstractButton*>(focus) || qobject_cast<QAbstractButton*>(first));
        if (!onFirst && !takesTyping) {
            faults << QStringLiteral("%1: the keyboard is on %2, not on the first field %3")
                          .arg(name, focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("nothing"),
                               QString::fromLatin1(first->metaObject()->className()));
            return;
        }
        if (!onFirst)
            first = focus;
        // The text of a field that takes typed text; null for a check box, a list or a
        // drop-down list, which take the keyboard but no text.
        const auto text = [first]() -> QString {
            if (auto* edit = qobject_cast<QLineEdit*>(first))
                return edit->text() + u' ';
            if (auto* combo = qobject_cast<QComboBox*>(first); combo && combo->isEditable())
                return combo->currentText() + u' ';
            if (auto* edit = qobject_cast<QTextEdit*>(first))
                return edit->toPlainText() + u' ';
            if (auto* edit = qobject_cast<QPlainTextEdit*>(first))
                return edit->toPlainText() + u' ';
            return QString();
        };
        const bool textField = !text().isNull();
        reached << name;
        if (!textField)
            return;
        // The field as it was, so that the walk goes on as a person who typed nothing would.
        const QString before = text().chopped(1);
        const auto putBack = [&] {
            if (auto* edit = qobject_cast<QLineEdit*>(first))
                edit->setText(before);
            else if (auto* combo = qobject_cast<QComboBox*>(first))
                combo->setEditText(before);
            else if (auto* edit = qobject_cast<QTextEdit*>(first))
                edit->setPlainText(before);
            else if (auto* edit = qobject_cast<QPlainTextEdit*>(first))
                edit->setPlainText(before);
        };
        // A digit: every kind of text field takes one (codes, names, numbers and dates); a
        // date's first digit may refuse a large one, so a small one is tried too.
        bool landed = false;
        for (const QString& digit : {QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("2")}) {
            QTest::keyClicks(focus, digit);
            landed = text().chopped(1) != before;
            putBack();
            if (landed)
                break;
        }
        if (!landed)
            faults << QStringLiteral("%1: a digit typed as it opened did not reach its first field").arg(name);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // The tabbed Add dialogs and the response to an action, whose shown-only fields come first;
    // a new vacancy, a sheet in a window; a new course whose standard choice is disabled (no
    // standard course), where the choice that is left stands before the code to type; the
    // Reports To wizard's search, which leaves out the search's first page.
    for (const QString& name :
         {QStringLiteral("Respond to Action"), QStringLiteral("Standard Course - Add"), QStringLiteral("New Vacancy"),
          QStringLiteral("Diary Training Course"), QStringLiteral("Reports To - Employee Search")})
        EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " in\n" << reached.join(u'\n').toStdString();
}

// F1 in every window of the workspace and every dialog asks the help site for a topic, never
// the bare help base: a dialog that of its own help id, else that of the window it was opened
// from (the program's own topic when none stands behind it); a window its own, never the
// program's; a chart's options dialog its chart's. No two kinds of window share a topic,
// unless they are one page of help.
TEST_P(ScreenTest, F1InEveryWindowAndDialogOpensAHelpTopic)
{
    CapturedHelp help;
    QList<QUrl>& opened = help.opened;
    // Kinds of window that show one page of help: a diary report's form and the on-screen
    // diary its Show opens.
    const std::set<std::pair<QString, QString>> onePage = {
        {QStringLiteral("CCourseDiaryView"), QStringLiteral("CRepCourseDiary")},
        {QStringLiteral("CCourseActionDiaryView"), QStringLiteral("CRepCourseActionDiary")},
        {QStringLiteral("CDelegateActionDiaryView"), QStringLiteral("CRepDelegateActionDiary")}};
    // The letter queue and the merge it runs, opened from the queue's report form, have no
    // topic of their own yet: they show the program's.
    const QStringList programsTopic = {QStringLiteral("CVXMailMergeQueueView"), QStringLiteral("CVXMailMergeOperationView")};
    QStringList faults;
    QStringList pressed;
    std::map<unsigned, QString> kindOfTopic;
    std::optional<std::pair<QString, unsigned>> options; // the chart options just seen, and their topic
    QPointer<QWidget> last;
    ForEachScreen([&](const QString& name, QWidget* window) {
        auto* dialog = qobject_cast<CDialog*>(window);
        auto* child = qobject_cast<QMdiSubWindow*>(window);
        if (((!dialog || !dialog->isWindow()) && !child) || last == window)
            return;
        last = window;
        QWidget* top = dialog ? static_cast<QWidget*>(dialog) : Frame();
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top, 2000)) {
            faults << name + QStringLiteral(": the window did not become active");
            return;
        }
        opened.clear();
        QWidget* focus = QApplication::focusWidget();
        // A window without a field (a chart) takes the keyboard as a person's click on it gives it.
        if (child && !(focus && window->isAncestorOf(focus)))
            child->widget()->setFocus(Qt::MouseFocusReason);
        focus = QApplication::focusWidget();
        Frame()->UpdateCommands(); // as the frame does when it is idle
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : (dialog ? window : child->widget()), Qt::Key_F1);
        QApplication::processEvents();
        // A chart's options, asked before its window opens, show the chart's topic.
        const std::optional<std::pair<QString, unsigned>> chartOptions =
            child ? std::exchange(options, std::nullopt) : std::nullopt;
        // The update wizards answer the help request as handled and show no help.
        static const QStringList wizards = {QLatin1String(WindowKind::UpdateWizardReportsToView),
                                            QLatin1String(WindowKind::UpdateWizardDocumentsView),
                                            QLatin1String(WindowKind::UpdateWizardHolidayView)};
        if (child && wizards.contains(KindOf(child))) {
            if (!opened.isEmpty())
                faults << name + QStringLiteral(": F1 opened help in an update wizard");
            return;
        }
        if (opened.size() != 1) {
            faults << name + QStringLiteral(": F1 opened no help");
            return;
        }
        const unsigned context = QUrlQuery(opened[0]).queryItemValue(QStringLiteral("context")).toUInt();
        pressed << name;
        if (chartOptions && chartOptions->second != context)
            faults << QStringLiteral("%1: F1 opened a topic its window does not").arg(chartOptions->first);
        if (dialog && name.endsWith(QStringLiteral(" - Options")))
            options = std::pair{name, context};
        if (context == kResourceHelpBase) {
            faults << QStringLiteral("%1: F1 opened the bare help base").arg(name);
            return;
        }
        if (child) {
            const QString kind = KindOf(child);
            if (programsTopic.contains(kind))
                return;
            if (context == kDefaultHelpContext)
                faults << QStringLiteral("%1: F1 opened the program's topic, not the window's own").arg(name);
            const auto [known, fresh] = kindOfTopic.emplace(context, kind);
            if (!fresh && known->second != kind && !onePage.contains({kind, known->second})
                && !onePage.contains({known->second, kind}))
                faults << QStringLiteral("%1 (%2) shows the help topic %3 of %4").arg(name, kind).arg(context).arg(known->second);
            return;
        }
        const bool windowBehind = Frame()->MdiArea()->activeSubWindow() != nullptr;
        if (dialog->m_nIDHelp != 0 && context != kResourceHelpBase + dialog->m_nIDHelp)
            faults << QStringLiteral("%1: F1 opened the topic %2, not that of its help id %3")
                          .arg(name)
                          .arg(context)
                          .arg(dialog->m_nIDHelp);
        else if (windowBehind && context == kDefaultHelpContext)
            faults << QStringLiteral("%1: F1 opened the topic %2, no window's own").arg(name).arg(context);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // A record dialog of a list window, one of the employee window's tabs, a window another
    // window opens, and a chart's options and the chart they open.
    for (const QString& name :
         {QStringLiteral("Departments - Add"), QStringLiteral("Employee - Notes - Add"), QStringLiteral("Course Diary View"),
          QStringLiteral("Gender Mix - Options"), QStringLiteral("Gender Mix")})
        EXPECT_TRUE(pressed.contains(name)) << name.toStdString() << " in\n" << pressed.join(u'\n').toStdString();
}

// F1 in every file chooser a person reaches opens the topic of the window it was opened from.
TEST_P(ScreenTest, F1InEveryFileChooserOpensTheTopicOfItsWindow)
{
    CapturedHelp help;
    QList<QUrl>& opened = help.opened;
    ScriptedMessages messages;
    QStringList faults;
    QStringList pressed;
    VisitFileChoosers([&](const QString& name, QWidget* window) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 2000)) {
            faults << name + QStringLiteral(": the chooser did not become active");
            return;
        }
        opened.clear();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, Qt::Key_F1);
        QApplication::processEvents();
        if (opened.size() != 1) {
            faults << name + QStringLiteral(": F1 opened no help");
            return;
        }
        const unsigned context = QUrlQuery(opened[0]).queryItemValue(QStringLiteral("context")).toUInt();
        if (context == kResourceHelpBase || (Frame()->MdiArea()->activeSubWindow() && context == kDefaultHelpContext))
            faults << QStringLiteral("%1: F1 opened the topic %2, no window's own").arg(name).arg(context);
        pressed << name;
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_FALSE(pressed.isEmpty());
}

TEST_P(ScreenTest, TabReachesEveryControl)
{
    QStringList faults;
    ForEachScreen([&](const QString& name, QWidget* window) {
        if (!KnownExemptions().contains(name))
            faults << TabFaults(window, name);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Where the workspace puts a new window depends on the windows open before it; wherever
// that is, the window opens whole inside the workspace of the screen checked.
TEST_P(ScreenTest, WindowsOpenWhollyInsideTheWorkspaceAfterOthersCameAndWent)
{
    ScriptedMessages messages;
    QMdiArea* area = Frame()->MdiArea();
    auto open = [&](int id) -> QMdiSubWindow* {
        if (id == ID_HOLIDAY_YEAR_PLANNER)
            CModalDriver::Push([](CDialog& dialog) { dialog.Click(IDOK); });
        Frame()->ExecuteCommand(id);
        QApplication::processEvents();
        CModalDriver::Clear();
        return area->activeSubWindow();
    };
    auto check = [&](const QString& name, QMdiSubWindow* window) {
        ASSERT_NE(window, nullptr) << name.toStdString();
        const QRect room = area->viewport()->rect();
        EXPECT_TRUE(room.contains(window->geometry()))
            << name.toStdString() << " lies at " << window->x() << "," << window->y() << " " << window->width() << "x"
            << window->height() << " in a workspace of " << room.width() << "x" << room.height();
        const QWidget* view = window->widget();
        ASSERT_NE(view, nullptr);
        const QSize hint = view->sizeHint().expandedTo(view->minimumSizeHint());
        EXPECT_GE(view->width(), hint.width()) << name.toStdString();
        EXPECT_GE(view->height(), hint.height()) << name.toStdString();
    };
    const std::pair<int, QString> windows[] = {{32993, QStringLiteral("Allocate Holidays")},
                                               {32907, QStringLiteral("Holiday Year Profiles Maintenance")},
                                               {32794, QStringLiteral("Internal Phone List")},
                                               {32852, QStringLiteral("Phone List by Dept/Loc")},
                                               {ID_HOLIDAY_YEAR_PLANNER, QStringLiteral("Holiday Year Planner")}};
    // A few windows come and go first; then each window opens among those still open.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [id, name] : windows)
            open(id);
        CloseAll();
    }
    for (const auto& [id, name] : windows)
        check(name, open(id));
    CloseAll();
    for (const auto& [id, name] : windows) {
        check(name + QStringLiteral(" (alone)"), open(id));
        CloseAll();
    }
}

// In a main window restored to a usual size, smaller than the employee window, every part of
// that window (its tabs, its pages, the wizard's buttons) can still be reached: the window
// keeps its size and the workspace scrolls to what lies beyond its edge.
TEST_P(ScreenTest, TheEmployeeWindowCanBeReachedWholeInASmallMainWindow)
{
    ScriptedMessages messages;
    Frame()->setGeometry(0, 0, 800, 600);
    QApplication::processEvents();
    QMdiArea* area = Frame()->MdiArea();
    for (const bool wizard : {false, true}) {
        SCOPED_TRACE(wizard ? "new employee" : "employee 1");
        CloseAll();
        if (wizard)
            Frame()->ExecuteCommand(ID_NEW_EMPLOYEE);
        else
            OpenEmployee(1);
        QApplication::processEvents();
        QMdiSubWindow* window = area->activeSubWindow();
        ASSERT_NE(window, nullptr);
        QWidget* view = window->widget();
        ASSERT_NE(view, nullptr);
        EXPECT_GE(view->width(), view->minimumSizeHint().width());
        EXPECT_GE(view->height(), view->minimumSizeHint().height());
        // What the workspace shows at one scroll position or another.
        const QRect room = area->viewport()->rect();
        const QScrollBar* across = area->horizontalScrollBar();
        const QScrollBar* down = area->verticalScrollBar();
        const QRect reachable(-across->value(), -down->value(), room.width() + across->maximum(),
                              room.height() + down->maximum());
        EXPECT_TRUE(reachable.contains(window->geometry()))
            << "the window lies at " << window->x() << "," << window->y() << " " << window->width() << "x" << window->height()
            << "; the workspace reaches " << reachable.width() << "x" << reachable.height();
    }
    CloseAll();
}

// The printed action diaries' Show opens the on-screen diary of the form's date, one more
// window each time.
TEST_P(ScreenTest, ActionDiaryFormsShowTheirDiaryInANewWindowEachTime)
{
    ScriptedMessages messages;
    QMdiArea* area = Frame()->MdiArea();
    const QString until = QDate::currentDate().addDays(7).toString(QStringLiteral("yyyy-MM-dd"));
    for (const int command : {32933, 32934}) {
        CloseAll();
        Frame()->ExecuteCommand(command);
        QApplication::processEvents();
        QMdiSubWindow* window = area->activeSubWindow();
        ASSERT_NE(window, nullptr) << command;
        auto* form = qobject_cast<CRepActionDiaryForm*>(window->widget());
        ASSERT_NE(form, nullptr) << command;
        for (int i = 0; i < 2; ++i) {
            form->Click(CRepActionDiaryForm::IDC_SHOW);
            QApplication::processEvents();
        }
        int diaries = 0;
        for (QMdiSubWindow* w : area->subWindowList())
            if (command == 32933 ? qobject_cast<CCourseActionDiaryView*>(w->widget()) != nullptr
                                 : qobject_cast<CDelegateActionDiaryView*>(w->widget()) != nullptr)
                ++diaries;
        EXPECT_EQ(diaries, 2) << command;
        EXPECT_EQ(command == 32933 ? CCourseActionDiaryView::s_strUntilDate : CDelegateActionDiaryView::s_strUntilDate, until);
    }
    CloseAll();
    EXPECT_EQ(messages.Texts(), QStringList{});
}

// The gallery: a picture of each window and page, for a person to look at.
TEST_P(ScreenTest, Gallery)
{
    const QString folder = qEnvironmentVariable("KESTRO_SCREENS_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KESTRO_SCREENS_DIR to the folder the pictures go to";
    ASSERT_TRUE(QDir().mkpath(folder));
    int number = 0;
    ForEachScreen([&](const QString& name, QWidget* window) {
        const QString file =
            QStringLiteral("%1/%2-%3.png").arg(folder).arg(++number, 3, 10, QLatin1Char('0')).arg(FileName(name));
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    });
    EXPECT_TRUE(Frame()->grab().save(folder + QStringLiteral("/000-main-window.png")));
    VisitFileChoosers([&](const QString& name, QWidget* window) {
        const QString file =
            QStringLiteral("%1/%2-%3.png").arg(folder).arg(++number, 3, 10, QLatin1Char('0')).arg(FileName(name));
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    });

    // The printed holiday card as its preview shows it: a letter page at 100 dots to the inch.
    CloseAll();
    CRepHol* card = OpenHolidayCard();
    ASSERT_NE(card, nullptr);
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(25, 25);
        CPainterDC dc(&painter, 100, 100, true);
        CPrintInfo info;
        info.m_rectDraw.right = 8000;
        info.m_rectDraw.bottom = -10500;
        card->PrintCard(&dc, &info);
    }
    EXPECT_TRUE(page.save(folder + QStringLiteral("/999-holiday-card-printed.png")));

    // A search while it runs, its animation playing beside the buttons it has disabled: the
    // window as it is when the search lists its rows.
    CloseAll();
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_EMPLOYEE_MAINTENANCE));
    QApplication::processEvents();
    QMdiSubWindow* lookupWindow = Frame()->MdiArea()->activeSubWindow();
    auto* lookup = lookupWindow ? dynamic_cast<CEmpSelectView*>(lookupWindow->widget()) : nullptr;
    ASSERT_NE(lookup, nullptr);
    CSearchEmployee& search = lookup->GetSheet()->m_searchPage;
    for (int i = 0; i < lookup->GetSheet()->GetPageCount(); ++i)
        if (lookup->GetSheet()->GetPage(i) == &search)
            lookup->GetSheet()->SetActivePage(i);
    QApplication::processEvents();
    bool searchShown = false;
    const QMetaObject::Connection during =
        QObject::connect(search.List()->model(), &QAbstractItemModel::modelReset, &search, [&] {
            if (searchShown || search.List()->GetItemCount() == 0)
                return;
            searchShown = true;
            EXPECT_TRUE(lookupWindow->grab().save(folder + QStringLiteral("/999-employee-search-running.png")));
        });
    ScriptedMessages searchMessages;
    search.Click(CSearchEmployee::IDC_SEARCH);
    QObject::disconnect(during);
    EXPECT_TRUE(searchShown);
    QApplication::processEvents();
    CloseAll();

    // File / Print's dialog as Print asks it: the printers, the pages and the file to print to.
    {
        const std::unique_ptr<QPagedPaintDevice> printer = CReportHost::Get().NewPrinter();
        ASSERT_NE(printer, nullptr);
        CPrintDlg print(*printer, 1, 3, Frame());
        print.Initialise();
        print.show();
        QApplication::processEvents();
        EXPECT_TRUE(print.grab().save(folder + QStringLiteral("/999-print.png")));
        print.hide();
    }

    // File / Print Setup: Qt's page setup dialog on the application's printer settings.
    struct PageSetupLook : ForwardingReportHost {
        QString file;
        bool shown = false;
        bool RunPageSetupDialog(QPagedPaintDevice& printer, QWidget* parent) override
        {
            auto* qprinter = dynamic_cast<QPrinter*>(&printer);
            if (!qprinter)
                return false;
            QPageSetupDialog dialog(qprinter, parent);
            dialog.setWindowTitle(QStringLiteral("Print Setup"));
            dialog.show();
            QApplication::processEvents();
            shown = dialog.grab().save(file);
            dialog.reject();
            return false;
        }
    } setupLook;
    setupLook.file = folder + QStringLiteral("/999-print-setup.png");
    Frame()->UpdateCommands();
    Frame()->GetAction(ID_FILE_PRINT_SETUP)->trigger();
    EXPECT_TRUE(setupLook.shown);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ScreenTest, testing::Values(TestBackend::Sqlite), BackendName);

} // namespace
