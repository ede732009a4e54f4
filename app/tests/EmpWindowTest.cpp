#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/AreaGlobals.h"
#include "designer/DesignerState.h"
#include "designer/DynCtrlData.h"
#include "designer/DynUserDef.h"
#include "employee/CareerPages.h"
#include "employee/EmpBlankPage.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageInitialJob.h"
#include "employee/EmpPageLayouts.h"
#include "employee/EmpPages.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeRegistration.h"
#include "employee/EmployeeWindows.h"
#include "employee/MainPage.h"
#include "employee/PeriodRecordDlg.h"
#include "employee/WorkPage.h"
#include "framework/AppHooks.h"
#include "framework/BaseWindows.h"
#include "framework/CommandTable.h"
#include "framework/DesignerEvents.h"
#include "framework/OutsidePrograms.h"
#include "framework/WindowRegistry.h"
#include "platform/db/DbException.h"
#include "platform/db/SqliteReader.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/ApplicantWindow.h"
#include "testsupport/LockWait.h"
#include "testsupport/StatementHook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using P = EEmpPage;

// A string naming a tab, as the commands that open the window on a page give one.
enum : unsigned { kJobHistoryCaption = 64001 };

// ---- Pages standing in for the real ones: each does what the window's contract asks ----

CDlgTemplate PageTemplate(unsigned id, const QString& caption, std::vector<CDlgTemplateItem> items)
{
    CDlgTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = 300;
    t.cy = 200;
    t.items = std::move(items);
    return t;
}

// The Main page: the employee id, surname and forename, and its user-defined controls.
class CStubMainPage : public CDesignerPage, public CEmpIdField, public CEmpPageFields {
public:
    // The tests type into the page by these ids. A designed page's first user-defined control is
    // reached as id 50 in the tests below, so none of the page's own ids may take that number.
    enum : int { IDC_ID = 1142, IDC_SURNAME = 1010, IDC_FORENAME = 1038 };
    CStubMainPage()
        : CDesignerPage(PageTemplate(132, u"Main"_s,
                                     {{IDC_ID, ControlKind::Edit, 10, 10, 60, 12},
                                      {IDC_SURNAME, ControlKind::Edit, 10, 30, 80, 12},
                                      {IDC_FORENAME, ControlKind::Edit, 10, 50, 80, 12}}))
    {
        SetTitle(u"Main"_s);
    }
    long GetEmployeeIdField() const override { return m_nEmpID; }
    void SetEmployeeIdField(long id) override { m_nEmpID = id; }
    // Answers from the members, not from the edits, so text typed since the last data exchange is
    // not seen here. No value at all, as opposed to an empty one, means the page does not hold
    // that field.
    std::optional<QVariant> EnteredValue(const QString& field) const override
    {
        if (field == u"Surname"_s)
            return m_strSurname;
        if (field == u"Firstname"_s)
            return m_strForename;
        return std::nullopt;
    }
    // The members are filled even before the page has a window; the edits are refreshed only once
    // they exist. A page that is kept while the window moves to another employee shows the new
    // values because of that refresh.
    void LoadFromRecord(CEmpDoc* document) override
    {
        m_nEmpID = document->m_set.m_empid;
        m_strSurname = document->m_set.m_Surname;
        m_strForename = document->m_set.m_Firstname;
        if (IsCreated())
            UpdateData(false);
    }
    // Copies the members into the document's recordset and writes nothing to the database itself.
    // The controls must have been exchanged into the members first, and the window being saved
    // must be the active one, because the document is found through it.
    void SaveToRecord() override
    {
        CEmpDoc* document = GetActiveEmpDoc();
        document->m_set.m_empid = m_nEmpID;
        document->m_set.m_Surname = m_strSurname;
        document->m_set.m_Firstname = m_strForename;
    }

    long m_nEmpID = 0;
    QString m_strSurname;
    QString m_strForename;

protected:
    // Runs in both directions, controls to members and back. The user-defined controls take part
    // through the last call; without it a value typed into control 50 would be left out of this
    // page's exchange.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_ID, m_nEmpID);
        DDX_Text(pDX, IDC_SURNAME, m_strSurname);
        DDX_Text(pDX, IDC_FORENAME, m_strForename);
        ExchangeEmpUserFields(*this, pDX);
    }
};

// A list page: counts what the window asks of it.
class CStubListPage : public CBasePage {
public:
    explicit CStubListPage(const QString& title) : CBasePage(title) { }
    // The navigation test compares this count before and after a move, to show that a page which
    // is kept is loaded exactly once more for the next employee.
    void LoadFromRecord(CEmpDoc*) override { ++m_nLoads; }
    void SaveToRecord() override { ++m_nSaves; }
    // Notes the description when the row comes from the documents set, else just the mode. The
    // cast gives null for another kind of recordset, so dropping a file described as "CV" adds
    // "CV", while a plain added row adds "ADD".
    void AddListRow(int, CRecordset* set, ERecordMode mode) override
    {
        auto* documents = dynamic_cast<CEmpOleSet*>(set);
        m_added << (documents ? documents->m_Description : mode == ERecordMode::Add ? u"ADD"_s : u"UPDATE"_s);
    }
    int m_nLoads = 0;
    int m_nSaves = 0;
    QStringList m_added;
};

// The new employee's first job: written inside the save's transaction.
class CStubInitialJobPage : public CBasePage {
public:
    CStubInitialJobPage() : CBasePage(u"Initial Job"_s) { }
    // Does nothing for an employee who already exists, so a job is inserted just for a new one.
    // The document must have its final employee id by now, because the row is keyed by it.
    void SaveToRecord() override
    {
        CEmpDoc* document = GetActiveEmpDoc();
        if (!document->IsNew())
            return;
        // Goes through the recordset's own database object, so the row belongs to the same
        // transaction as the employee's. When the save is rolled back this job disappears with it,
        // which the taken-id and failed-write tests count on.
        document->m_set.m_pDatabase->ExecuteSQL(
            u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-02', 'CLERK')"_s,
            {qlonglong(document->m_nEmpID)});
    }
};

// One row for an employee in every table the delete empties; "?" is the employee id, %1 a
// key of the row's own.
const QStringList& DependentInserts()
{
    // RowsOf takes these statements apart to learn the table and the id column, so keep the form
    // "INSERT INTO [table] (" with single spaces and the brackets. Each statement has exactly one
    // "?", because one value is bound to it. There are 21 of them.
    static const QStringList inserts = {
        u"INSERT INTO [Action_Diary_Personnel] ([ActionID], [UserID], [EmpID], [Status]) VALUES (%1, 'ADM', ?, FALSE)"_s,
        u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays]) VALUES (?, '2024-01-02', 1)"_s,
        u"INSERT INTO [e-appraisal] ([empid], [rdate], [doneby]) VALUES (?, '2024-01-02', 'HR')"_s,
        u"INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate]) VALUES (?, 'CAR', '2024-01-02')"_s,
        u"INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make]) VALUES (?, '2024-01-02', 'Ford')"_s,
        u"INSERT INTO [e-discipline] ([empid], [ActDate]) VALUES (?, '2024-01-02')"_s,
        u"INSERT INTO [e-griev] ([empid], [grdate]) VALUES (?, '2024-01-02')"_s,
        u"INSERT INTO [e-holyear] ([empid], [YearNo], [Profile], [Open]) VALUES (?, '2024', 'STD', TRUE)"_s,
        u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [Taken]) VALUES (?, 'STD', '2024', '2024-01-02', 1)"_s,
        u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-02', 'CLERK')"_s,
        u"INSERT INTO [e-Notes] ([NoteID], [empid], [NCat]) VALUES (%1, ?, 'GEN')"_s,
        u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode]) VALUES (?, '2024-01-02', 'FIRSTAID')"_s,
        u"INSERT INTO [e-qualifications] ([EmpID], [QualCode], [SubjectCode]) VALUES (?, 'GCSE', 'MATHS')"_s,
        u"INSERT INTO [EmployeeDocuments] ([empid], [Description], [InUse]) VALUES (?, 'CV', FALSE)"_s,
        u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay]) VALUES (?, '2024-01-02', 100)"_s,
        u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, ?, 'Scheduled')"_s,
        u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [Cost]) VALUES (%1, 1, ?, 10)"_s,
        u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], [Closed]) VALUES (%1, 1, ?, FALSE)"_s,
        u"INSERT INTO [Employee_TNAProfile] ([EmployeeID], [TNAProfile]) VALUES (?, 'OFFICE')"_s,
        u"INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed], [Status]) VALUES (?, 'First Aid', 'Outstanding')"_s,
        u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s,
    };
    return inserts;
}

// A user control of a designed page: an edit bound to a column of the user-field lists.
CDynCtrlData BoundEdit(int ordinal, int top)
{
    // The edit is 90 wide and 21 high: a top of 10 gives the rectangle from (150, 10) to (240,
    // 31). The ordinal picks the column: in these tests 105 is [UserDefChar1], 126 is
    // [UserDefChar11] and 40 is [pendateelig].
    CDynCtrlData d;
    d.SetKind(1);
    d.SetLeft(150);
    d.SetTop(top);
    d.SetRight(240);
    d.SetBottom(top + 21);
    d.SetOrdinal(ordinal);
    // Marks the control as one the layout keeps; StoredControls filters on the same flag.
    d.SetStored(true);
    return d;
}

// The fixture behind the tests, run once for each database backend. The registry is a plain member
// declared ahead of the frame that refers to it, so it is built first and outlives the frame.
class EmpWindowTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        // A skip or a fatal failure in the base set-up returns from that function alone, so it has
        // to be asked about here. Going on would build windows without a usable database. The
        // pointers then stay null, which is why TearDown looks at m_frame before touching it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The order is fixed by the references passed along: the frame takes the shell context and
        // the registry, the area context takes the registry and the frame, and the registration
        // takes the area context.
        m_context = std::make_unique<CAppShellContext>(app);
        m_frame = std::make_unique<CMainFrame>(*m_context, m_registry);
        m_frame->resize(1400, 1000);
        m_frame->show();
        m_areaContext = std::make_unique<CAppAreaContext>(app, m_registry, *m_frame);
        KeepAreaGlobals(m_globals);
        RegisterEmployeeWindows(*m_areaContext);
        ASSERT_TRUE(m_areaContext->Failures().isEmpty()) << m_areaContext->Failures().join(u", "_s).toStdString();
        // URLs are noted instead of being handed to the desktop, and the caller is told it worked.
        // The lambda holds this fixture's address, so the opener it replaced is kept and put back
        // in TearDown.
        m_previousOpener = COutsidePrograms::SetUrlOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });

        // Stand-ins with just the window's contract, in place of the real pages.
        ResetEmpPageFactories();
        SetEmpPageFactory(P::Main, [](CEmpView&) -> CBasePage* { return new CStubMainPage; });
        SetEmpPageFactory(P::Notes, [](CEmpView&) -> CBasePage* { return new CStubListPage(u"Notes"_s); });
        SetEmpPageFactory(P::Documents, [](CEmpView&) -> CBasePage* { return new CStubListPage(u"Documents"_s); });
        SetEmpPageFactory(P::JobHistory, [](CEmpView&) -> CBasePage* { return new CStubListPage(u"Job History"_s); });
        SetEmpPageFactory(P::InitialJob, [](CEmpView&) -> CBasePage* { return new CStubInitialJobPage; });

        // A profile with no flags set restricts nothing, and level 0 is not above that of the
        // employees added here. Tests of limited access sign on as another user after this.
        AddProfile(u"FULL"_s, u"Full access"_s);
        AddUser(u"HR"_s, u"HR Officer"_s, QString(), u"FULL"_s, 0);
        ASSERT_TRUE(SignOnAs(u"HR"_s));
    }

    void TearDown() override
    {
        if (m_frame) {
            // The list is a copy, so destroying windows while walking it is fine. They are
            // destroyed rather than closed because some tests end with a changed wizard still
            // open, and closing that would ask its question with no answer queued.
            for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
                if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                    frame->DestroyWindow();
            // Deletions the windows have posted run while the frame still exists; the second flush
            // handles what the frame's own destruction posts.
            Flush();
            m_frame.reset();
            Flush();
        }
        COutsidePrograms::SetUrlOpener(m_previousOpener);
        // A test that stops at a failed assertion while designer mode is on would otherwise pass
        // that mode on to the next test.
        CDesignerState::Current().m_bDesignerActive = false;
        AccessTest::TearDown();
    }

    // What the event loop would do next: posted commands and closes, then deletions.
    static void Flush()
    {
        // What one step posts (a close after a save, a deletion after a close) runs in the next.
        for (int step = 0; step < 4; ++step) {
            // No event loop is running, and Qt holds deferred deletions back from the plain call
            // in that situation, so they are sent by their type in a call of their own.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Forename and location are fixed, so a surname of "Seller" gives a caption ending in
    // "Seller,Jo". The level defaults to 0, and a ReportsTo of 0 stands for no manager.
    void AddEmployee(long id, const QString& surname, const QString& dept = QString(), int level = 0, int reportsTo = 0)
    {
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [LocCode], [SecLevel], [ReportsTo], [Left]) "
             "VALUES (?, ?, 'Jo', ?, 'LEEDS', ?, ?, FALSE)"_s,
             {qlonglong(id), surname, dept, level, reportsTo});
        // Some user-defined fields, such as [UserDefChar11], are kept in this second table, so an
        // employee needs a row in both.
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s, {qlonglong(id)});
    }

    // Unlike AddEmployee this puts one row in each table of the list, and the list includes
    // [Employee2], so the employee ends up with 22 rows counting the one in [Employee]. It can be
    // used once per id, because that id also serves as the rows' own key.
    void AddEmployeeWithEverything(long id)
    {
        // As the program writes an employee: with a level (one without is hidden from every user but ADMIN).
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [SecLevel], [Left]) VALUES (?, 'Full', 'Jo', 0, FALSE)"_s,
             {qlonglong(id)});
        StoreOwnersOf(Db(), u"DelegatePlace"_s, ColumnValues{{u"diariedcourseid"_s, 1}}); // the course of his place
        // The marker is looked for first because QString::arg warns about a string that has no
        // place for its argument. For employee 5 the diary row becomes "VALUES (5, 'ADM', ?,
        // FALSE)", and the "?" is bound to 5 as well.
        for (const QString& insert : DependentInserts())
            Exec(insert.contains(u"%1"_s) ? insert.arg(id) : insert, {qlonglong(id)});
    }

    // Every row that belongs to the employee, in all the tables the delete empties.
    int RowsOf(long id)
    {
        int total = 0;
        for (const QString& insert : DependentInserts()) {
            // Splitting at spaces, the third word is the bracketed table name: "INSERT INTO
            // [e-jobs] (..." gives "[e-jobs]".
            const QString table = insert.section(u' ', 2, 2);
            // The id column is spelt in three ways across the tables. The comparison is
            // case-sensitive, so "[EmpID]" does not match a statement that says "[empid]", and the
            // spelling found is the one used in the query.
            const QString column = insert.contains(u"[EmployeeID]"_s) ? u"[EmployeeID]"_s
                : insert.contains(u"[EmpID]"_s)                       ? u"[EmpID]"_s
                                                                      : u"[empid]"_s;
            total += Count(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(table, column), {qlonglong(id)});
        }
        // The employee's own row is not in the list and is added here. Zero therefore means that
        // nothing of the employee is left in any of these tables.
        return total + Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(id)});
    }

    // Null when no window shows the employee at this moment. After a move to the next or previous
    // employee the same window is found under the new id and no longer under the old one. A wizard
    // for a new employee has no id yet and is reached through GetActiveEmpView instead.
    CEmpView* ViewOf(long id)
    {
        CEmpDoc* document = OpenEmployeeWindows().Find(id);
        return document ? document->GetView() : nullptr;
    }
    int WindowCount() const { return static_cast<int>(m_frame->MdiArea()->subWindowList().size()); }
    QString ActiveTitle() const
    {
        QMdiSubWindow* window = m_frame->MdiArea()->currentSubWindow();
        return window ? window->windowTitle() : QString();
    }

    // The pages of the view's sheet, by the table's names.
    static std::vector<P> SheetOf(const CEmpView* view)
    {
        // Turns page pointers back into the table's names while keeping the order of the tabs, so
        // a test can compare the whole sheet with a list. A page that the table does not know
        // would be left out.
        std::vector<P> pages;
        for (CBasePage* page : view->SheetPages())
            for (const EmpPageSpec& spec : EmpPageTable())
                if (view->GetPage(spec.page) == page)
                    pages.push_back(spec.page);
        return pages;
    }
    static int IndexOf(const CEmpView* view, P page)
    {
        // Gives the position SetActivePage expects, which depends on the pages this user sees and
        // not on the enum's value. In a sheet of Main, Documents, Blank and Job History, Blank is
        // 2; a page that is not in the sheet gives -1.
        const std::vector<P> pages = SheetOf(view);
        const auto it = std::find(pages.begin(), pages.end(), page);
        return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
    }

    std::unique_ptr<CAppShellContext> m_context;
    CWindowRegistry m_registry;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAppAreaContext> m_areaContext;
    // What would have been opened by the desktop, in order; the documents test compares it with
    // the path of the working copy.
    QList<QUrl> m_opened;
    COutsidePrograms::UrlOpener m_previousOpener;
};

} // namespace

TEST_P(EmpWindowTest, RegistrationInstallsTheWindowItsCommandAndThePagesBuiltSoFar)
{
    ResetEmpPageFactories();
    RegisterEmployeeWindows(*m_areaContext);
    EXPECT_TRUE(m_registry.FindTemplate(u"CEmpView")->CanOpen());
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_NEW_EMPLOYEE));
    // The table names page classes as text. A name that matches no page would be a factory nobody
    // can reach, so each entry must resolve to a page and that page must have its factory.
    for (const EmpPageFactoryEntry& entry : EmpPageFactories()) {
        const std::optional<P> page = FindEmpPage(QLatin1StringView(entry.pageClass));
        ASSERT_TRUE(page.has_value()) << entry.pageClass;
        EXPECT_TRUE(GetEmpPageFactory(*page)) << entry.pageClass;
    }
    EXPECT_TRUE(GetEmpPageFactory(P::Blank));
    EXPECT_FALSE(GetEmpPageFactory(P::Training)) << "not built yet: not part of the window";
}

TEST_P(EmpWindowTest, OpenShowsThePagesTheProfileAllowsAndRestrictsByAccessAndLevel)
{
    // For the page flags 1 hides the page and 2 makes it look-only; a page without a flag, such as
    // Job History, stays editable. The DeleteEmployee flag works the other way to its name: true
    // takes the command away.
    AddProfile(u"LIMITED"_s, u"Limited"_s, [](CProfileSet& p) {
        p.SetFlag("Note", 1);
        p.SetFlag("Document", 2);
        p.SetFlag("BlankPage1", 2);
        p.SetFlag("DeleteEmployee", true);
    });
    // The user has level 3 and access to SALES. Employee 1 (SALES, level 5) is within both limits,
    // employee 2 fails on the department, and employee 3 (SALES, level 2) fails on the level
    // because 2 is below 3.
    AddUser(u"LIM"_s, u"Limited User"_s, QString(), u"LIMITED"_s, 3, {{u"SALES"_s, kAllCode}});
    ASSERT_TRUE(SignOnAs(u"LIM"_s));
    AddEmployee(1, u"Seller"_s, u"SALES"_s, 5);
    AddEmployee(2, u"Stores"_s, u"STORES"_s, 5);
    AddEmployee(3, u"Junior"_s, u"SALES"_s, 2);
    ASSERT_TRUE(WriteLayout(CEmpPageBlank::IDD, {BoundEdit(126, 10)}));

    OpenEmployee(1);
    CEmpView* view = ViewOf(1);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_bRestricted);
    EXPECT_EQ(SheetOf(view), (std::vector<P>{P::Main, P::Documents, P::Blank, P::JobHistory})) << "Notes is hidden";
    EXPECT_TRUE(view->GetPage(P::Documents)->IsReadOnly());
    EXPECT_FALSE(view->GetPage(P::JobHistory)->IsReadOnly());
    EXPECT_EQ(ActiveTitle(), u"Employee Maintenance - 1 - Seller,Jo"_s);
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_SAVE));
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_DELETE_EMPLOYEE)) << "the profile takes Delete away";
    // Employee 1 has the lowest id, so there is nothing before it. Next is offered even though
    // employee 2 is outside the user's department, because such an employee can still be opened in
    // restricted form.
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_PREVIOUS_EMPLOYEE));
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_NEXT_EMPLOYEE));
    // The user tab of an opened employee is look-only at [BlankPage1] 2.
    view->m_pSheet->SetActivePage(IndexOf(view, P::Blank));
    auto* userField = qobject_cast<QLineEdit*>(view->GetPage(P::Blank)->GetDlgItem(50));
    ASSERT_NE(userField, nullptr);
    EXPECT_TRUE(userField->isReadOnly());

    // Another department, and a level below the user's: the Main page alone, nothing to save.
    for (long id : {2L, 3L}) {
        OpenEmployee(id);
        CEmpView* restricted = ViewOf(id);
        ASSERT_NE(restricted, nullptr);
        EXPECT_TRUE(restricted->m_bRestricted) << id;
        EXPECT_EQ(SheetOf(restricted), std::vector<P>{P::Main}) << id;
        EXPECT_FALSE(m_frame->IsCommandEnabled(ID_SAVE)) << id;
        EXPECT_FALSE(m_frame->IsCommandEnabled(ID_DELETE_EMPLOYEE)) << id;
    }
    // A window per employee: opening one that is open brings it forward.
    EXPECT_EQ(WindowCount(), 3);
    OpenEmployee(1);
    EXPECT_EQ(WindowCount(), 3);
    // The same view object as at the start, not a second one built for the same employee. The
    // steps below go on using it.
    EXPECT_EQ(GetActiveEmpView(), view);
    // Minimised, the window goes by its short caption.
    SendUserMessage(view, WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_EQ(ActiveTitle(), u"1 - Seller,Jo"_s);
    SendUserMessage(view, WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_EQ(ActiveTitle(), u"Employee Maintenance - 1 - Seller,Jo"_s);
}

// Who has left is shown on the Leaver and Work pages: a leaver's window is captioned a leaver for
// a profile that shows either, and not for one that hides both.
TEST_P(EmpWindowTest, TheCaptionMarksALeaverOnlyForAProfileShowingWhoHasLeft)
{
    AddEmployee(1, u"Gone"_s, u"SALES"_s);
    Exec(u"UPDATE [Employee] SET [Left] = TRUE WHERE [empid] = 1"_s);
    AddProfile(u"NOLEAVER"_s, u"No leaver page"_s, [](CProfileSet& p) { p.SetFlag("Leaver", 1); });
    AddUser(u"NL"_s, u"No Leaver Page"_s, QString(), u"NOLEAVER"_s, 0);
    AddProfile(u"NOLEFT"_s, u"No leaver or work page"_s, [](CProfileSet& p) {
        p.SetFlag("Leaver", 1);
        p.SetFlag("Work", 1);
    });
    AddUser(u"NW"_s, u"No Leaver Or Work Page"_s, QString(), u"NOLEFT"_s, 0);
    // HR has no flags, NL hides the Leaver page but still has Work, and NW hides both. The first
    // two can learn from a page that the employee has left, so the caption may say it too.
    const struct {
        QString user, caption;
    } cases[] = {{u"HR"_s, u"Employee Maintenance - 1 - Gone,Jo - [LEFT]"_s},
                 {u"NL"_s, u"Employee Maintenance - 1 - Gone,Jo - [LEFT]"_s},
                 {u"NW"_s, u"Employee Maintenance - 1 - Gone,Jo"_s}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SignOnAs(c.user));
        OpenEmployee(1);
        ASSERT_NE(ViewOf(1), nullptr) << c.user.toStdString();
        EXPECT_EQ(ActiveTitle(), c.caption);
        // The window has to go before the next user signs on. Opening an employee who already has
        // a window just brings it forward, and the caption would then be the one made for the
        // previous user.
        for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
            if (auto* frame = qobject_cast<CMDIChildWnd*>(window))
                frame->DestroyWindow();
        Flush();
    }
}

// A user whose profile hides salary amounts finds the Salary History tab look-only: Add and
// Delete do nothing however they are reached, View shows the row without its amount and its
// Save writes nothing; the stored rows stay as they were.
TEST_P(EmpWindowTest, HiddenSalaryAmountsLeaveTheSalaryHistoryLookOnly)
{
    // The real page is needed here, since the buttons, the list and the dialog it opens are what
    // is being checked. The factory must be in place before the window is opened.
    SetEmpPageFactory(P::SalaryHistory, [](CEmpView&) -> CBasePage* { return new CSalaryHistoryPage; });
    AddProfile(u"NOSAL"_s, u"No salaries"_s, [](CProfileSet& p) { p.SetFlag("Salary", true); });
    AddUser(u"NS"_s, u"No Salaries"_s, QString(), u"NOSAL"_s, 0);
    ASSERT_TRUE(SignOnAs(u"NS"_s));
    AddEmployee(1, u"Seller"_s, u"SALES"_s);
    Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay]) VALUES (1, '2023-01-01', NULL, 30000)"_s);
    const QString rows = u"SELECT [empid], [datefrom], [dateto], [pay], [notes] FROM [e-payhist]"_s;
    // A copy of the complete rows, notes and empty end date included, so that a write to a column
    // the user cannot see would show up as well.
    const QStringList before = Stored(rows);

    OpenEmployee(1);
    CEmpView* view = ViewOf(1);
    ASSERT_NE(view, nullptr);
    auto* page = view->Page<CSalaryHistoryPage>(P::SalaryHistory);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsReadOnly());
    view->m_pSheet->SetActivePage(IndexOf(view, P::SalaryHistory));
    ASSERT_EQ(page->List()->GetItemCount(), 1);
    EXPECT_FALSE(page->GetDlgItem(IDC_ADD)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(IDC_DELETE)->isEnabled());
    EXPECT_EQ(page->GetDlgItemText(IDC_UPDATE), u"V&iew..."_s);

    // No answer is queued, so a question would be an unexpected one; its text is printed if the
    // check below fails.
    ScriptedMessages messages;
    page->List()->SelectItem(0);
    // What the list passes on of the keys and clicks that reach it.
    emit page->List()->commandRequested(IDC_ADD); // no dialog may open: none is scripted
    emit page->List()->commandRequested(IDC_DELETE);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
    // The script is queued first because the dialog is modal and the signal does not return until
    // it ends. OK is disabled, so clicking it must leave the dialog open even with changed notes,
    // and Cancel is what closes it.
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CPeriodRecordDlg::IDC_PAY), kHiddenSalaryText);
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->isEnabled());
        dlg.SetDlgItemText(CPeriodRecordDlg::IDC_NOTES, u"changed"_s);
        dlg.Click(IDOK);
        EXPECT_FALSE(dlg.HasEnded());
        dlg.Click(IDCANCEL);
    });
    emit page->List()->commandRequested(IDC_UPDATE); // the row double-clicked
    EXPECT_EQ(Stored(rows), before);
}

TEST_P(EmpWindowTest, SaveWritesTheRowsThenTheUserFieldsAndCloses)
{
    AddEmployee(4, u"Old"_s);
    ASSERT_TRUE(WriteLayout(132, {BoundEdit(105, 80)}));                // [UserDefChar1] of [Employee]
    ASSERT_TRUE(WriteLayout(CEmpPageBlank::IDD, {BoundEdit(126, 10)})); // [UserDefChar11] of [Employee2]
    ASSERT_TRUE(WriteUserTabTitle(u"Extras"_s));

    OpenEmployee(4);
    CEmpView* view = ViewOf(4);
    ASSERT_NE(view, nullptr);
    CBasePage* main = view->GetPage(P::Main);
    EXPECT_EQ(main->GetDlgItemText(CStubMainPage::IDC_SURNAME), u"Old"_s);
    EXPECT_EQ(view->GetPage(P::Blank)->GetTitle(), u"Extras"_s);
    main->SetDlgItemText(CStubMainPage::IDC_SURNAME, u"New"_s);
    main->SetDlgItemText(50, u"Blue"_s);
    // Going to another tab takes what was typed on the Main page with it, and the move must be
    // accepted. The save then has to gather values from two pages, one of them no longer in front.
    ASSERT_TRUE(view->m_pSheet->SetActivePage(IndexOf(view, P::Blank)));
    view->GetPage(P::Blank)->SetDlgItemText(50, u"Green"_s);
    GetActiveEmpDoc()->SetModifiedFlag();

    ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
    Flush();
    // Three writes to check: the page's own field, its user-defined field in the same table, and
    // the user tab's field in [Employee2]. The window has closed, so the database is the one place
    // left to look.
    EXPECT_EQ(Scalar(u"SELECT [Surname] FROM [Employee] WHERE [empid] = 4"_s).toString(), u"New"_s);
    EXPECT_EQ(Scalar(u"SELECT [UserDefChar1] FROM [Employee] WHERE [empid] = 4"_s).toString(), u"Blue"_s);
    EXPECT_EQ(Scalar(u"SELECT [UserDefChar11] FROM [Employee2] WHERE [empid] = 4"_s).toString(), u"Green"_s);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_FALSE(IsEmployeeOpen(4));
}

// A manager named on the Work page whom another user deletes meanwhile, in either order and on
// either side of the employee's id: the delete gone first, the save is refused in the page's
// words and nothing is written; the save first, the delete does not go through under it.
TEST_P(EmpWindowTest, AManagerDeletedWhileTheWorkPageNamesHimIsNeitherNamedNorDeletedUnderTheSave)
{
    SetEmpPageFactory(P::Work, [](CEmpView&) { return CreateEmpPageWork(); });
    AddEmployee(4, u"Staff"_s);
    Exec(u"UPDATE [Employee] SET [dateemploy] = '2020-01-06' WHERE [empid] = 4"_s);
    // The employee is number 4, with two managers below and two above. Managers 2 and 6 are
    // deleted before the save and 3 and 5 during it, so both orders are tried on both sides of the
    // employee's id.
    for (long manager : {2L, 3L, 5L, 6L})
        AddEmployee(manager, u"Manager%1"_s.arg(manager));
    CDatabase other;
    // A second connection plays the other user. Its wait for a lock is kept short so that the
    // blocked delete further down fails soon instead of holding up the test.
    OpenOtherUserWaitingBriefly(other, Db());
    // Removes both rows in one transaction, the [Employee2] row first. A failure to start, to
    // delete or to commit comes out as an exception, which is how the second half of the test
    // notices that the delete was blocked.
    const auto remove = [&other](long manager) {
        CTransaction removing(other);
        removing.Started().ThrowIfFailed();
        other.ExecuteSQL(u"DELETE FROM [Employee2] WHERE [empid] = ?"_s, {qlonglong(manager)});
        other.ExecuteSQL(u"DELETE FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(manager)});
        removing.Commit().ThrowIfFailed();
    };
    // Reads 0 both for a stored 0 and for NULL, so either counts as no manager.
    const auto reportsTo = [this] { return Scalar(u"SELECT [ReportsTo] FROM [Employee] WHERE [empid] = 4"_s).toLongLong(); };
    // The employee's window, `manager` typed on the Work page and the Main page in front again,
    // as a person goes on before saving.
    const auto name = [this](long manager) {
        OpenEmployee(4);
        CEmpView* view = ViewOf(4);
        EXPECT_NE(view, nullptr);
        if (!view)
            return;
        ASSERT_TRUE(view->m_pSheet->SetActivePage(IndexOf(view, P::Work)));
        view->GetPage(P::Work)->SetDlgItemText(CWorkPage::IDC_REPORTS_TO, QString::number(manager));
        ASSERT_TRUE(view->m_pSheet->SetActivePage(IndexOf(view, P::Main)));
        ASSERT_EQ(view->GetActivePage(), view->GetPage(P::Main));
    };
    ScriptedMessages messages;

    // The delete first: refused, the window kept open with what was typed.
    for (long manager : {2L, 6L}) {
        SCOPED_TRACE(manager);
        messages = {};
        name(manager);
        remove(manager);
        ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
        Flush();
        EXPECT_EQ(messages.Texts(), QStringList{kReportsToMissingMessage});
        EXPECT_EQ(reportsTo(), 0) << "nothing of the save is written";
        EXPECT_EQ(WindowCount(), 1);
        ASSERT_NE(ViewOf(4), nullptr);
        // The same window is used for the next manager, so the deleted one's number is cleared
        // from the field first. With manager 6 this leaves changes behind, hence the question on
        // closing below.
        ViewOf(4)->GetPage(P::Work)->SetDlgItemText(CWorkPage::IDC_REPORTS_TO, u"0"_s);
    }
    messages.Answer(IDNO); // the changes are not saved
    m_frame->MdiArea()->activeSubWindow()->close();
    Flush();
    ASSERT_EQ(WindowCount(), 0);
    EXPECT_EQ(reportsTo(), 0);

    // The save first, its transaction still open: the manager's delete does not go through.
    for (long manager : {3L, 5L}) {
        SCOPED_TRACE(manager);
        messages = {};
        name(manager);
        {
            // The save's own transaction runs inside this one, so its rows stay locked after the
            // command returns and until the commit below. That gives a fixed moment at which the
            // other user's delete meets an unfinished save.
            CTransaction saving(Db());
            ASSERT_TRUE(saving.IsActive());
            ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
            EXPECT_THROW(remove(manager), CDBException) << "the manager was deleted under the save";
            ASSERT_TRUE(saving.Commit());
        }
        Flush();
        EXPECT_EQ(messages.Texts(), QStringList{});
        EXPECT_EQ(reportsTo(), manager);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(manager)}), 1);
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_P(EmpWindowTest, NewEmployeeIsCreatedThroughTheWizardAndReopened)
{
    // The gap after 2 is deliberate: the new id must be 8, the highest plus one, and neither 3
    // from filling the gap nor 4 from counting the rows.
    for (long id : {1L, 2L, 7L})
        AddEmployee(id, u"E%1"_s.arg(id));
    ScriptedMessages messages;
    // Yes to the question shown after the save, which makes the new employee open again in a
    // normal window. With No the wizard simply closes, as in the next test.
    messages.Answer(IDYES);

    ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEW_EMPLOYEE));
    CEmpView* wizard = GetActiveEmpView();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->IsWizard());
    // Without designed controls the user tab is not part of the wizard.
    EXPECT_EQ(SheetOf(wizard), (std::vector<P>{P::Main, P::InitialJob}));
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_SAVE)) << "Save waits for the last page";
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_NEXT_EMPLOYEE));
    m_frame->ExecuteCommand(ID_NEW_EMPLOYEE);
    EXPECT_EQ(WindowCount(), 1) << "one new-employee window at a time";

    CBasePage* main = wizard->GetPage(P::Main);
    main->SetDlgItemText(CStubMainPage::IDC_SURNAME, u"Brown"_s);
    main->SetDlgItemText(CStubMainPage::IDC_FORENAME, u"Ann"_s);
    wizard->GetDocument()->SetModifiedFlag();
    // Moves from Main to Initial Job, the last page of this wizard, and that is the point where
    // Save becomes available.
    wizard->WizardNext();
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_SAVE));
    wizard->WizardFinish();
    Flush();

    EXPECT_EQ(messages.Texts(), QStringList{kEmployeeCreatedQuestion});
    EXPECT_EQ(Scalar(u"SELECT [Surname] FROM [Employee] WHERE [empid] = 8"_s).toString(), u"Brown"_s)
        << "the highest id plus one";
    // A new employee needs a row in [Employee2] too, or the user-defined fields kept there would
    // have nowhere to go.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2] WHERE [empid] = 8"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs] WHERE [empid] = 8"_s), 1);
    // Even without the Work page the employee gets a level: one without is seen by ADMIN alone.
    const QVariant level = Scalar(u"SELECT [SecLevel] FROM [Employee] WHERE [empid] = 8"_s);
    EXPECT_FALSE(level.isNull());
    EXPECT_EQ(level.toInt(), 0);
    // The wizard has closed; the employee is open again in its own window, and the wizard's
    // closing did not take that window's entry with it.
    EXPECT_EQ(WindowCount(), 1);
    CEmpView* reopened = ViewOf(8);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->IsWizard());
    EXPECT_EQ(reopened->GetDocument()->m_strMode, u"OPEN"_s);
    EXPECT_EQ(ActiveTitle(), u"Employee Maintenance - 8 - Brown,Ann"_s);
}

TEST_P(EmpWindowTest, NewEmployeeWithATakenIdWritesNothing)
{
    AddEmployee(2, u"Taken"_s);
    ScriptedMessages messages;
    NewEmployee();
    CEmpView* wizard = GetActiveEmpView();
    ASSERT_NE(wizard, nullptr);
    CBasePage* main = wizard->GetPage(P::Main);
    // An id typed by the user is taken as it stands and is not replaced by a free one, so it
    // collides with the stored employee 2 during the save.
    main->SetDlgItemText(CStubMainPage::IDC_ID, u"2"_s);
    main->SetDlgItemText(CStubMainPage::IDC_SURNAME, u"Second"_s);
    wizard->WizardNext();
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
    Flush();
    EXPECT_EQ(messages.Texts(), QStringList{kRecordAlreadyExistsMessage});
    EXPECT_EQ(Scalar(u"SELECT [Surname] FROM [Employee] WHERE [empid] = 2"_s).toString(), u"Taken"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs]"_s), 0) << "the first job went with the rolled-back save";
    EXPECT_EQ(WindowCount(), 1) << "the wizard stays with what the user entered";
    // The document must go back to having no id. If it kept the refused one it would look like an
    // existing employee on the next attempt.
    EXPECT_EQ(wizard->GetDocument()->m_nEmpID, 0);

    // The user gives another id: the same window saves.
    messages.Answer(IDNO);
    // Back to the Main page, where the id is entered. An id of 0 asks the save to choose one, and
    // with 2 as the highest stored id that gives 3.
    wizard->m_pSheet->SetActivePage(0);
    main->SetDlgItemText(CStubMainPage::IDC_ID, u"0"_s);
    wizard->WizardNext();
    wizard->WizardFinish();
    Flush();
    EXPECT_EQ(Scalar(u"SELECT [Surname] FROM [Employee] WHERE [empid] = 3"_s).toString(), u"Second"_s);
    EXPECT_EQ(WindowCount(), 0) << "No to the question still closes the wizard";
}

TEST_P(EmpWindowTest, BackFromTheInitialJobSkipsTheChecksThatOnlyMatterGoingOn)
{
    SetEmpPageFactory(P::InitialJob, [](CEmpView&) { return CreateEmpPageInitialJob(); });
    AddEmployee(8, u"Holder"_s);
    // The post allows one employee with a full share, and the holder's open job below uses it up,
    // so choosing it for the new employee breaks the limit.
    Exec(u"INSERT INTO [v-position] ([keyfield], [number], [shares], [inuse]) VALUES ('FULL', 1, 1, TRUE)"_s);
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (8, '2020-01-01', 'FULL')"_s);
    ScriptedMessages messages;
    NewEmployee();
    CEmpView* wizard = GetActiveEmpView();
    ASSERT_NE(wizard, nullptr);
    wizard->WizardNext();
    auto* job = dynamic_cast<CEmpPageInitialJob*>(wizard->GetActivePage());
    ASSERT_NE(job, nullptr);
    auto* post = job->Item<QComboBox>(CEmpPageInitialJob::IDC_POST);
    ASSERT_NE(post, nullptr);
    const int full = post->findText(u"FULL"_s);
    ASSERT_GE(full, 0);
    post->setCurrentIndex(full);

    // Back must work although the post chosen on this page is full. The user may be leaving
    // precisely to change something else, so no message may appear.
    wizard->WizardBack();
    EXPECT_EQ(wizard->m_pSheet->GetActiveIndex(), 0) << "Back leaves a full post behind";
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();

    // Going on is still checked.
    wizard->WizardNext();
    // The wizard returns to the same page object, still with the full post chosen, so Finish meets
    // the condition that Back ignored.
    ASSERT_EQ(wizard->GetActivePage(), job);
    wizard->WizardFinish();
    Flush();
    EXPECT_TRUE(messages.Texts().contains(u"No more employees are permitted for this post."_s))
        << messages.Texts().join(u'|').toStdString();
    // The one employee counted is the holder.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee]"_s), 1) << "nothing saved";
}

// A user whose profile hides salary amounts may not amend the salary history: the new
// employee's first job takes no pay, period, grade or band from him, and is checked against none.
TEST_P(EmpWindowTest, HiddenSalaryAmountsKeepTheFirstPayAndBandOutOfTheNewEmployee)
{
    SetEmpPageFactory(P::InitialJob, [](CEmpView&) { return CreateEmpPageInitialJob(); });
    // With the Work page added the wizard has a third step, so Next on the first job leads there
    // instead of ending the wizard.
    SetEmpPageFactory(P::Work, [](CEmpView&) { return CreateEmpPageWork(); }); // the start the first job takes
    AddProfile(u"NOSAL"_s, u"No salaries"_s, [](CProfileSet& p) { p.SetFlag("Salary", true); });
    AddUser(u"NS"_s, u"No Salaries"_s, QString(), u"NOSAL"_s, 0);
    ASSERT_TRUE(SignOnAs(u"NS"_s));
    Exec(u"INSERT INTO [v-position] ([keyfield], [number], [shares], [inuse]) VALUES ('CLERK', 2, 1, TRUE)"_s);
    // A band and a grade are stored so that the page would have something to offer. Without them,
    // missing salary controls would prove little.
    Exec(
        u"INSERT INTO [v-salaryband] ([salaryband], [lowersalarylimit], [uppersalarylimit], [inuse]) VALUES ('B1', 1000, 2000, TRUE)"_s);
    Exec(
        u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) VALUES ('G1', TRUE, 1500, 'Monthly')"_s);
    ScriptedMessages messages;
    messages.Answer(IDNO);
    NewEmployee();
    CEmpView* wizard = GetActiveEmpView();
    ASSERT_NE(wizard, nullptr);
    wizard->GetPage(P::Main)->SetDlgItemText(CStubMainPage::IDC_SURNAME, u"Newman"_s);
    wizard->WizardNext();
    auto* job = dynamic_cast<CEmpPageInitialJob*>(wizard->GetActivePage());
    ASSERT_NE(job, nullptr);
    using J = CEmpPageInitialJob;
    // The controls must not exist at all. Hidden ones would still be found by their id and could
    // take part in the page's data exchange.
    for (int id : {J::IDC_PAY, J::IDC_PERIOD, J::IDC_GRADE, J::IDC_BAND})
        EXPECT_EQ(job->GetDlgItem(id), nullptr) << id;
    // Captions are gathered separately, because a label left behind without its field would still
    // tell the user what is being withheld. The Post caption is checked first to show that the
    // search does find labels.
    QStringList captions;
    for (const QLabel* label : job->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(u"&Post:"_s)) << captions.join(u'|').toStdString();
    for (const QString& salary : {u"P&ay:"_s, u"P&eriod:"_s, u"Salary &Grade:"_s, u"Sa&lary Band:"_s})
        EXPECT_FALSE(captions.contains(salary)) << salary.toStdString();
    auto* post = job->Item<QComboBox>(J::IDC_POST);
    ASSERT_NE(post, nullptr);
    post->setCurrentIndex(post->findText(u"CLERK"_s));
    job->SetDlgItemText(J::IDC_HOURS, u"20"_s);
    wizard->WizardNext();
    // Reaching the Work page shows that the first job passed its checks without a pay, period,
    // grade or band. The messages are printed in case one of them stopped the step.
    ASSERT_EQ(wizard->GetActivePage(), wizard->GetPage(P::Work)) << messages.Texts().join(u'|').toStdString();
    wizard->GetActivePage()->SetDlgItemText(CWorkPage::IDC_DATE_COMMENCED, QDate::currentDate().toString(u"dd/MM/yyyy"_s));

    wizard->WizardFinish();
    Flush();
    EXPECT_EQ(messages.Texts(), QStringList{kEmployeeCreatedQuestion}) << messages.Texts().join(u'|').toStdString();
    const QVariant id = Scalar(u"SELECT [empid] FROM [Employee] WHERE [Surname] = 'Newman'"_s);
    ASSERT_TRUE(id.isValid() && !id.isNull());
    EXPECT_EQ(Scalar(u"SELECT [position] FROM [e-jobs] WHERE [empid] = ?"_s, {id}).toString(), u"CLERK"_s);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [HoursPerWeek] FROM [e-jobs] WHERE [empid] = ?"_s, {id}).toDouble(), 20.0);
    // The column must be NULL rather than an empty code, and no salary history row may have been
    // started for the new employee.
    EXPECT_TRUE(Scalar(u"SELECT [SalaryBand] FROM [e-jobs] WHERE [empid] = ?"_s, {id}).isNull());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-payhist]"_s), 0);
}

TEST_P(EmpWindowTest, DeleteAsksItsQuestionsInOrderAndRemovesEveryRow)
{
    AddEmployeeWithEverything(5);
    // Employee 6 reports to 5, which is what brings up the second of the three messages. The third
    // comes from the diary action that the helper stored for employee 5.
    AddEmployee(6, u"Report"_s, QString(), 0, 5);
    // Guards the test itself: with 22 rows in place, the zero after the delete means something.
    ASSERT_GT(RowsOf(5), 20);
    OpenEmployee(5);
    ASSERT_NE(ViewOf(5), nullptr);

    ScriptedMessages messages;
    messages.Answer(IDYES); // the confirmation
    messages.Answer(IDOK);  // the reports-to warning
    messages.Answer(IDYES); // the diary actions
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_DELETE_EMPLOYEE));
    Flush();

    EXPECT_EQ(messages.Texts(),
              (QStringList{u"Are you sure you want to permanently delete employee - Jo Full"_s, kReportedToMessage,
                           kDiaryActionsQuestion}));
    EXPECT_EQ(RowsOf(5), 0);
    // Count returns the first column of the result as a number, so this reads the stored manager's
    // id and does not count rows.
    EXPECT_EQ(Count(u"SELECT [ReportsTo] FROM [Employee] WHERE [empid] = 6"_s), 5) << "the other employee keeps its manager's id";
    EXPECT_EQ(WindowCount(), 0);
}

TEST_P(EmpWindowTest, DeleteIsRefusedWhileADelegatePlaceWindowIsOpenAndStopsOnNo)
{
    AddEmployeeWithEverything(5);
    const int rows = RowsOf(5);
    // The delegate place window is given a plain document and an empty widget. All that matters to
    // the delete is that a window of this kind is open with the employee's id as its document's
    // property.
    ASSERT_TRUE(m_registry.SetDocumentFactory(u"CPlaceView", [] { return std::make_unique<COrvaneDoc>(); }));
    ASSERT_TRUE(m_registry.SetViewFactory(u"CPlaceView", [](CDocument*, QWidget* frame) { return new QWidget(frame); }));
    CDocument* place = m_registry.FindTemplate(u"CPlaceView")->OpenDocumentFile();
    ASSERT_NE(place, nullptr);
    place->setProperty("EmployeeID", 5);

    OpenEmployee(5);
    ScriptedMessages messages;
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_DELETE_EMPLOYEE));
    // The open window is found before anything is asked: the confirmation does not appear, and no
    // answer was queued for it.
    EXPECT_EQ(messages.Texts(), QStringList{kDelegatePlaceOpenMessage});
    EXPECT_EQ(RowsOf(5), rows);

    // With the delegate window gone: No to the diary question leaves everything in place.
    place->OnCloseDocument();
    Flush();
    OpenEmployee(5);
    // Nobody reports to employee 5 here, so the diary question follows the confirmation directly.
    // The texts gathered below still begin with the refusal from the first attempt.
    messages.Answer(IDYES);
    messages.Answer(IDNO);
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_DELETE_EMPLOYEE));
    Flush();
    EXPECT_EQ(messages.Texts(),
              (QStringList{kDelegatePlaceOpenMessage, ConfirmDeleteEmployeeQuestion(u"Jo"_s, u"Full"_s), kDiaryActionsQuestion}));
    EXPECT_EQ(RowsOf(5), rows);
    EXPECT_NE(ViewOf(5), nullptr);
}

TEST_P(EmpWindowTest, ClosingWithChangesAsksFirst)
{
    AddEmployee(4, u"Kept"_s);
    OpenEmployee(4);
    CEmpView* view = ViewOf(4);
    ASSERT_NE(view, nullptr);
    view->GetPage(P::Main)->SetDlgItemText(CStubMainPage::IDC_SURNAME, u"Changed"_s);
    view->GetDocument()->SetModifiedFlag();

    ScriptedMessages messages;
    // The same question comes twice and is answered differently: Cancel must leave the window and
    // its changes alone, so that Yes can then save the very same surname.
    messages.Answer(IDCANCEL);
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_CANCEL));
    Flush();
    EXPECT_EQ(WindowCount(), 1) << "Cancel keeps the window";
    messages.Answer(IDYES);
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_CANCEL));
    Flush();
    EXPECT_EQ(messages.Texts(), (QStringList{kSaveChangesQuestion, kSaveChangesQuestion}));
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(Scalar(u"SELECT [Surname] FROM [Employee] WHERE [empid] = 4"_s).toString(), u"Changed"_s) << "Yes saved";

    // A new employee with changes: No to "Do you wish to cancel?" keeps the wizard.
    NewEmployee();
    GetActiveEmpDoc()->SetModifiedFlag();
    // For a new employee the question is whether to cancel, so No here means stay, unlike the No
    // to saving changes, which lets a window close.
    messages.Answer(IDNO);
    GetActiveEmpView()->WizardCancel();
    Flush();
    EXPECT_EQ(messages.Texts().last(), kCancelNewEmployeeQuestion);
    EXPECT_EQ(WindowCount(), 1);
}

TEST_P(EmpWindowTest, NavigationMovesTheWindowAndItsEntry)
{
    for (long id : {1L, 2L, 3L})
        AddEmployee(id, u"E%1"_s.arg(id));
    RegisterStrings({{kJobHistoryCaption, u"Job History"_s}});
    // A new window opens on the page the caption names; an open one only comes forward.
    OpenEmployee(3, kJobHistoryCaption);
    ASSERT_NE(ViewOf(3), nullptr);
    EXPECT_EQ(ViewOf(3)->GetActivePage(), ViewOf(3)->GetPage(P::JobHistory));
    // The window is put back on Main and another one brought to the front. Asking for employee 3
    // with the caption again must then raise the window without changing its page, or the user
    // would be moved away from where he was working.
    ViewOf(3)->m_pSheet->SetActivePage(0);
    OpenEmployee(2);
    OpenEmployee(3, kJobHistoryCaption);
    EXPECT_EQ(ViewOf(3)->GetActivePage(), ViewOf(3)->GetPage(P::Main));
    // The navigation commands act on the active window, so employee 2's has to be in front before
    // they are used.
    OpenEmployee(2);
    CEmpView* view = ViewOf(2);
    ASSERT_NE(view, nullptr);
    auto* notes = dynamic_cast<CStubListPage*>(view->GetPage(P::Notes));
    ASSERT_NE(notes, nullptr);
    // Taken just before the move, so the loads from opening the window do not matter.
    const int loads = notes->m_nLoads;

    ASSERT_TRUE(m_frame->ExecuteCommand(ID_PREVIOUS_EMPLOYEE));
    EXPECT_EQ(view->GetDocument()->m_nEmpID, 1);
    EXPECT_EQ(ActiveTitle(), u"Employee Maintenance - 1 - E1,Jo"_s);
    EXPECT_EQ(notes, view->GetPage(P::Notes)) << "built pages stay built";
    EXPECT_EQ(notes->m_nLoads, loads + 1);
    EXPECT_TRUE(IsEmployeeOpen(1));
    EXPECT_FALSE(IsEmployeeOpen(2));
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_PREVIOUS_EMPLOYEE)) << "at the first employee";

    ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEXT_EMPLOYEE));
    EXPECT_EQ(view->GetDocument()->m_nEmpID, 2);
    // Employee 3 has its own window: it comes forward and this one closes.
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEXT_EMPLOYEE));
    Flush();
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(GetActiveEmpView(), ViewOf(3));
    EXPECT_FALSE(IsEmployeeOpen(2));
}

// The real Main page, kept while the window moves between an employee the user may see and
// one outside the user's department: each move lays the page out for the employee now shown.
TEST_P(EmpWindowTest, NavigationLaysTheMainPageOutForEachEmployeesRestriction)
{
    SetEmpPageFactory(P::Main, [](CEmpView&) -> CBasePage* { return new CMainPage; });
    AddProfile(u"SALESONLY"_s, u"Sales only"_s);
    AddUser(u"SAL"_s, u"Sales User"_s, QString(), u"SALESONLY"_s, 0, {{u"SALES"_s, kAllCode}});
    ASSERT_TRUE(SignOnAs(u"SAL"_s));
    AddEmployee(1, u"Seller"_s, u"SALES"_s);
    AddEmployee(2, u"Stores"_s, u"STORES"_s);
    OpenEmployee(1);
    CEmpView* view = ViewOf(1);
    ASSERT_NE(view, nullptr);
    auto* main = dynamic_cast<CMainPage*>(view->GetPage(P::Main));
    ASSERT_NE(main, nullptr);
    // Asks whether the control itself was hidden. Visibility would also depend on the page and the
    // windows around it being shown.
    const auto shown = [main](int id) { return !main->GetDlgItem(id)->isHidden(); };
    const auto editable = [main](int id) { return !main->Item<QLineEdit>(id)->isReadOnly(); };
    // Both are true for an employee of the user's own department. Without this starting point the
    // checks after the move could pass on a page that hides and locks everything.
    ASSERT_TRUE(shown(CMainPage::IDC_NINO));
    ASSERT_TRUE(editable(CMainPage::IDC_SURNAME));

    ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEXT_EMPLOYEE));
    ASSERT_EQ(view->GetDocument()->m_nEmpID, 2);
    ASSERT_EQ(view->GetPage(P::Main), main) << "the page is kept, so it must lay itself out again";
    EXPECT_TRUE(view->m_bRestricted);
    for (int id : {CMainPage::IDC_NINO, CMainPage::IDC_DOB, CMainPage::IDC_TITLE, CMainPage::IDC_DETAILS_GROUP})
        EXPECT_FALSE(shown(id)) << id;
    for (int id : {CMainPage::IDC_SURNAME, CMainPage::IDC_FORENAME})
        EXPECT_FALSE(editable(id)) << id;

    // Screen Designer mode shows every control of the page, but not what the restriction hides.
    CDesignerState::Current().m_bDesignerActive = true;
    main->ApplyDesignerMode();
    EXPECT_FALSE(shown(CMainPage::IDC_NINO));
    EXPECT_FALSE(shown(CMainPage::IDC_DOB));
    EXPECT_TRUE(shown(CMainPage::IDC_SURNAME));
    CDesignerState::Current().m_bDesignerActive = false;
    main->ApplyDesignerMode();

    ASSERT_TRUE(m_frame->ExecuteCommand(ID_PREVIOUS_EMPLOYEE));
    ASSERT_EQ(view->GetDocument()->m_nEmpID, 1);
    EXPECT_FALSE(view->m_bRestricted);
    // Moving back must undo what the restriction did to the kept page, control by control, not
    // merely stop applying it.
    for (int id : {CMainPage::IDC_NINO, CMainPage::IDC_DOB, CMainPage::IDC_TITLE, CMainPage::IDC_DETAILS_GROUP})
        EXPECT_TRUE(shown(id)) << id;
    for (int id : {CMainPage::IDC_SURNAME, CMainPage::IDC_FORENAME})
        EXPECT_TRUE(editable(id)) << id;
    EXPECT_FALSE(editable(CMainPage::IDC_EMPID)) << "a saved employee's id stays fixed";
}

TEST_P(EmpWindowTest, DroppedFilesAreStoredOrLinkedAndOpenedFromAPrivateCopy)
{
    AddEmployee(4, u"Docs"_s);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"cv.pdf"_s);
    const QString script = dir.filePath(u"run.sh"_s);
    for (const QString& path : {pdf, script}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two kinds of file, one of which the desktop may open and one which it may not. The
        // script's text is only stored and compared by type; the test does not run it.
        file.write(path == pdf ? "%PDF-1.4 cv" : "#!/bin/sh\nrm -rf ~\n");
    }
    OpenEmployee(4);
    CEmpView* view = ViewOf(4);
    ASSERT_NE(view, nullptr);
    CEmpDoc* doc = view->GetDocument();
    auto* documents = dynamic_cast<CStubListPage*>(view->GetPage(P::Documents));
    ASSERT_NE(documents, nullptr);

    // Dropped while another page is in front: nothing happens, nothing is asked.
    EXPECT_FALSE(view->DropDocument(pdf));

    ASSERT_TRUE(view->m_pSheet->SetActivePage(IndexOf(view, P::Documents)));
    // Queues one script for the dialog that a drop opens: it enters a description, picks stored or
    // linked and presses OK. It must be called before each drop that is expected to ask, because
    // the dialog is modal.
    const auto options = [](const QString& description, int choice) {
        CModalDriver::Push([description, choice](CDialog& dlg) {
            dlg.SetDlgItemText(IDC_DOC_DESCRIPTION, description);
            dlg.CheckDlgButton(choice, 1);
            dlg.Click(IDOK);
        });
    };
    options(u"CV"_s, IDC_DOC_EMBEDDED);
    ASSERT_TRUE(view->DropDocument(pdf));
    options(u"Script"_s, IDC_DOC_EMBEDDED);
    ASSERT_TRUE(view->DropDocument(script));
    EXPECT_EQ(documents->m_added, (QStringList{u"CV"_s, u"Script"_s}));
    EXPECT_EQ(Scalar(u"SELECT [ClassType] FROM [EmployeeDocuments] WHERE [empid] = 4 AND [Description] = 'CV'"_s).toString(),
              u"PDF Document"_s);
    // The original path is kept even when the contents are stored in the row.
    EXPECT_EQ(Scalar(u"SELECT [Location] FROM [EmployeeDocuments] WHERE [empid] = 4 AND [Description] = 'CV'"_s).toString(), pdf);
    EXPECT_EQ(Scalar(u"SELECT [Documents] FROM [EmployeeDocuments] WHERE [empid] = 4 AND [Description] = 'CV'"_s).toByteArray(),
              QByteArray("%PDF-1.4 cv"));

    // A directory can only be linked: the user is told, and the link is stored.
    ScriptedMessages messages;
    options(u"Folder"_s, IDC_DOC_LINKED);
    ASSERT_TRUE(view->DropDocument(dir.path()));
    EXPECT_EQ(messages.Texts(), QStringList{kCannotEmbedMessage});
    // [Type] is true for a linked document.
    EXPECT_TRUE(Scalar(u"SELECT [Type] FROM [EmployeeDocuments] WHERE [empid] = 4 AND [Description] = 'Folder'"_s).toBool());
    // Nothing there at all: refused.
    EXPECT_FALSE(view->DropDocument(QString()));
    EXPECT_EQ(messages.Texts().last(), kCannotLinkOrEmbedMessage);

    // Opened from a private copy with the desktop's handler; the user's changes are read back.
    const auto select = [doc](const QString& description) {
        // Puts the document's own recordset on the row wanted, since OpenStoredDocument works on
        // that set's current row. The parameters belong to the two question marks in their order:
        // employee 4, then the description.
        doc->m_docSet.m_params = {4, description};
        return CBaseSet::OpenSet(u"[EmployeeDocuments] WHERE [empid] = ? AND [Description] = ?"_s, &doc->m_docSet,
                                 CRecordset::dynaset, CRecordset::none);
    };
    ASSERT_TRUE(select(u"CV"_s));
    ASSERT_TRUE(doc->OpenStoredDocument());
    const QString copy = doc->WorkingCopyPath();
    ASSERT_EQ(m_opened, QList<QUrl>{QUrl::fromLocalFile(copy)});
    // The copy lies outside the folder the file was dropped from, so editing it cannot change the
    // user's original.
    EXPECT_NE(QFileInfo(copy).absolutePath(), dir.path());
    {
        QFile file(copy);
        // Stands for the user editing and saving the file in the program that was opened.
        // Truncating makes the new contents replace the old ones completely.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("%PDF-1.4 cv, signed");
    }
    // Closing reads the edited copy back into the row and then removes the file, so the copy does
    // not outlive the editing and the stored bytes must end in "signed".
    doc->CloseItemStorage();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(doc->m_bItemStorageOpen);
    EXPECT_EQ(Scalar(u"SELECT [Documents] FROM [EmployeeDocuments] WHERE [empid] = 4 AND [Description] = 'CV'"_s).toByteArray(),
              QByteArray("%PDF-1.4 cv, signed"));

    // A stored script is never handed to the desktop.
    ASSERT_TRUE(select(u"Script"_s));
    EXPECT_FALSE(doc->OpenStoredDocument());
    EXPECT_EQ(messages.Texts().last(), kDocumentTypeNotOpenedMessage);
    // Still the one URL from the PDF: the refusal came before the opener was called.
    EXPECT_EQ(m_opened.size(), 1);
    doc->m_docSet.Close();
}

TEST_P(EmpWindowTest, UserTabJoinsTheWizardOnlyWithDesignedControlsAndTakesItsTitleInDesignerMode)
{
    NewEmployee();
    EXPECT_EQ(SheetOf(GetActiveEmpView()), (std::vector<P>{P::Main, P::InitialJob}));
    // Nothing was entered, so the wizard closes without a question.
    GetActiveEmpView()->CloseParentFrame();
    Flush();

    // Written as the designer writes it, which then has the kept layouts read again.
    ASSERT_TRUE(WriteLayout(CEmpPageBlank::IDD, {BoundEdit(126, 10)}));
    EmpPageLayouts::Invalidate();
    NewEmployee();
    CEmpView* wizard = GetActiveEmpView();
    EXPECT_EQ(SheetOf(wizard), (std::vector<P>{P::Main, P::Blank, P::InitialJob}));
    auto* blank = dynamic_cast<CEmpPageBlank*>(wizard->GetPage(P::Blank));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GetTitle(), u"Blank Page"_s);

    // Right click in designer mode: "Change Tab Title"; the title is stored at once.
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), u"Change Tab Title"_s);
        dlg.SetDlgItemText(CTabTitleDlg::IDC_TAB_TITLE, u"My Tab"_s);
        dlg.Click(IDOK);
    });
    CDesignerState::Current().m_bDesignerActive = true;
    static_cast<CDesignerHost*>(blank)->OnRButtonDown(QPoint(390, 5));
    CDesignerState::Current().m_bDesignerActive = false;
    // An empty queue shows that the right click really opened the dialog and used the script.
    // Without this check a click that did nothing would be noticed only through the title.
    EXPECT_FALSE(CModalDriver::HasScript());
    EXPECT_EQ(ReadUserTabTitle(), u"My Tab"_s);
    EXPECT_EQ(blank->GetTitle(), u"Blank Page"_s) << "shown when the page set is next built";
}

TEST_P(EmpWindowTest, AUserFieldRefusedIsSaidBeforeTheSaveAndNothingIsWritten)
{
    // A date on the user tab, bound to [pendateelig] of [Employee].
    CDynCtrlData date = BoundEdit(40, 10);
    // Makes the control a date field, so its text has to be a real date before it can be written.
    date.SetValueType('D');
    ASSERT_TRUE(WriteLayout(CEmpPageBlank::IDD, {date}));
    ScriptedMessages messages;
    // Gathers messages that appear while the connection is inside a transaction. The list must
    // stay empty, because a box waiting for the user would hold the transaction and its locks
    // open.
    MessagesInTransaction inTransaction(Db());
    NewEmployee();
    CEmpView* wizard = GetActiveEmpView();
    ASSERT_NE(wizard, nullptr);
    ASSERT_EQ(SheetOf(wizard), (std::vector<P>{P::Main, P::Blank, P::InitialJob}));
    wizard->GetPage(P::Main)->SetDlgItemText(CStubMainPage::IDC_SURNAME, u"Dated"_s);
    // Two steps, from Main over the user tab to Initial Job. The date is still empty while the
    // user tab is passed, so the tab's own check lets it through.
    wizard->WizardNext();
    wizard->WizardNext();
    // A value the page took, spoilt before the save reaches the user fields.
    CBasePage* blank = wizard->GetPage(P::Blank);
    // February has no 31st day, so the text cannot be turned into a date. Finish works from the
    // last page, and the save has to catch it there.
    blank->SetDlgItemText(50, u"31/02/2024"_s);
    wizard->WizardFinish();
    Flush();
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
    // Had the rows been written first, a refused date would leave an employee behind and the
    // second Finish would create another one.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee]"_s), 0) << "the employee's rows wait for his user fields";
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs]"_s), 0);
    // The wizard keeps what was entered, still for a new employee.
    EXPECT_EQ(WindowCount(), 1);
    CEmpDoc* doc = wizard->GetDocument();
    EXPECT_EQ(doc->m_strMode, u"NEW"_s);
    EXPECT_EQ(doc->m_nEmpID, 0);
    EXPECT_EQ(blank->GetDlgItemText(50), u"31/02/2024"_s);

    // The day comes first in what is typed, so this is 1 February and is stored as 2024-02-01. The
    // employee table is empty, so the new id is 1.
    blank->SetDlgItemText(50, u"01/02/2024"_s);
    messages.Answer(IDNO);
    wizard->WizardFinish();
    Flush();
    EXPECT_EQ(messages.Texts(), (QStringList{u"Invalid date."_s, kEmployeeCreatedQuestion}));
    EXPECT_EQ(inTransaction.Texts(), QStringList{});
    EXPECT_EQ(Scalar(u"SELECT [pendateelig] FROM [Employee] WHERE [empid] = 1"_s).toString(), u"2024-02-01"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [Surname] = 'Dated'"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs] WHERE [empid] = 1"_s), 1) << "the first job is written once";
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_FALSE(IsEmployeeOpen(1));
}

TEST_P(EmpWindowTest, AFailedUserFieldWriteUndoesThePagesOfTheSameSave)
{
    AddEmployee(4, u"Old"_s);
    Exec(u"UPDATE [Employee] SET [UserDefChar1] = 'Red' WHERE [empid] = 4"_s);
    ASSERT_TRUE(WriteLayout(132, {BoundEdit(105, 80)})); // [UserDefChar1] of [Employee]
    // The database refuses the user-defined field's write (a full disk, a lost connection).
    const auto refuseUserField = [] {
        // The hook looks for this piece of statement text and throws in place of the write. It
        // works for as long as the object lives, so a save made after its scope has ended goes
        // through.
        return std::make_unique<StatementHook>(u"SET [UserDefChar1] ="_s, [] { throw CDBException(u"disk I/O error"_s); });
    };
    struct Case {
        const char* name;
        bool newEmployee;
    };
    for (const Case& c : {Case{"existing employee", false}, Case{"new employee", true}}) {
        SCOPED_TRACE(c.name);
        // Both turns start from the same state with employee 4 alone, so the new employee of the
        // second turn gets the number 5. The first turn has saved "New" and "Blue" by then, which
        // is why the values are set back too.
        for (const QString& table : {u"[Employee]"_s, u"[Employee2]"_s, u"[e-jobs]"_s})
            Exec(u"DELETE FROM %1 WHERE [empid] <> 4"_s.arg(table));
        Exec(u"UPDATE [Employee] SET [Surname] = 'Old', [UserDefChar1] = 'Red' WHERE [empid] = 4"_s);
        ScriptedMessages messages;
        MessagesInTransaction inTransaction(Db());
        CEmpView* view = nullptr;
        if (c.newEmployee) {
            NewEmployee();
            view = GetActiveEmpView();
        } else {
            OpenEmployee(4);
            view = ViewOf(4);
        }
        ASSERT_NE(view, nullptr);
        CBasePage* main = view->GetPage(P::Main);
        main->SetDlgItemText(CStubMainPage::IDC_SURNAME, u"New"_s);
        main->SetDlgItemText(50, u"Blue"_s);
        view->GetDocument()->SetModifiedFlag();
        // The wizard is saved by stepping to its last page and finishing, the normal window by its
        // Save command. Both end with a flush, so that a window which is going to close has done
        // so.
        const auto save = [&] {
            if (c.newEmployee) {
                view->WizardNext();
                view->WizardFinish();
            } else {
                ASSERT_TRUE(m_frame->ExecuteCommand(ID_SAVE));
            }
            Flush();
        };
        {
            const std::unique_ptr<StatementHook> hook = refuseUserField();
            save();
            // Without this the test could pass although the statement's wording had changed and
            // the hook no longer matched it.
            EXPECT_TRUE(hook->Fired());
        }
        EXPECT_EQ(messages.Texts(), QStringList{u"disk I/O error"_s});
        EXPECT_EQ(Stored(u"SELECT [empid], [Surname], [UserDefChar1] FROM [Employee] ORDER BY [empid]"_s),
                  QStringList{u"4|Old|Red"_s})
            << "the pages' values went with the user-defined field";
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs]"_s), 0);
        EXPECT_EQ(WindowCount(), 1) << "the window stays with what the user entered";
        EXPECT_EQ(main->GetDlgItemText(50), u"Blue"_s);

        // Saved again, everything is written together.
        messages.Answer(IDNO);
        // After the failure the wizard is on its last page, and the save begins with a Next, so it
        // has to start again from Main.
        if (c.newEmployee)
            view->m_pSheet->SetActivePage(0);
        save();
        EXPECT_EQ(Stored(u"SELECT [empid], [Surname], [UserDefChar1] FROM [Employee] ORDER BY [empid]"_s),
                  c.newEmployee ? QStringList({u"4|Old|Red"_s, u"5|New|Blue"_s}) : QStringList{u"4|New|Blue"_s});
        EXPECT_EQ(inTransaction.Texts(), QStringList{}) << "said once the save's transaction has ended";
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_P(EmpWindowTest, ApplicantBecomesAnEmployeeAndKeepsTheLink)
{
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [Surname], [Forename]) VALUES (100, 'Hopeful', 'Jo')"_s);
    // The recruitment area's reader and the real Main page, as start-up joins them.
    EmployeeWindowHooks().readApplicant = ReadApplicantForEmployee;
    SetEmpPageFactory(P::Main, [](CEmpView&) -> CBasePage* { return new CMainPage; });
    // The applicant's id is handed over through the application object, where the command that
    // turns an applicant into an employee picks it up.
    app.SetRecordId(100);
    NewEmployeeFromApplicant();
    CEmpView* wizard = GetActiveEmpView();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->m_bFromApplicant);
    EXPECT_EQ(wizard->m_nApplicantID, 100);
    EXPECT_EQ(wizard->GetDocument()->m_strMode, u"NEW"_s);
    // The applicant's number must not be taken for an employee id. The employee has none until the
    // save, and then gets 1 because the table is empty.
    EXPECT_EQ(wizard->GetDocument()->m_nEmpID, 0);
    auto* main = dynamic_cast<CMainPage*>(wizard->GetPage(P::Main));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->EnteredValue(u"Surname"_s), QVariant(u"Hopeful"_s)) << "the stored applicant is read into the wizard";
    EXPECT_EQ(main->EnteredValue(u"Firstname"_s), QVariant(u"Jo"_s));

    wizard->WizardNext();
    ScriptedMessages messages;
    messages.Answer(IDNO);
    wizard->WizardFinish();
    Flush();
    // Reads the stored [EmpID] as a number: the applicant now points to employee 1, the link that
    // the save has to write along with the employee.
    EXPECT_EQ(Count(u"SELECT [EmpID] FROM [Applicant] WHERE [ApplicantID] = 100"_s), 1);
    EXPECT_EQ(Scalar(u"SELECT [Surname] FROM [Employee] WHERE [empid] = 1"_s).toString(), u"Hopeful"_s);
}

TEST_P(EmpWindowTest, OpeningRunsTheSameStatementsWhateverTheHistory)
{
    sqlite3* handle = SqliteHandleOf(Db().Handle());
    if (!handle)
        GTEST_SKIP() << "statements are counted on the SQLite driver only";
    for (long id : {1L, 2L, 3L})
        AddEmployee(id, u"E%1"_s.arg(id));
    // One transaction around the 800 inserts keeps the preparation quick. They are all for
    // employee 2, who is compared with two employees without history.
    ASSERT_TRUE(Db().BeginTrans());
    for (int i = 0; i < 400; ++i) {
        // Dates 20 days apart, from 1990-01-01 to 2011-11-07, so no two rows of the employee share
        // a start date.
        const QString day = QDate(1990, 1, 1).addDays(i * 20).toString(u"yyyy-MM-dd"_s);
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (2, ?, 'CLERK')"_s, {day});
        Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay]) VALUES (2, ?, 1)"_s, {day});
    }
    ASSERT_TRUE(Db().CommitTrans());

    std::vector<int> counts;
    for (long id : {1L, 2L, 3L}) {
        int count = 0;
        // SQLite calls this for each statement that starts, with its text. Statements run by
        // triggers are reported as comments beginning with "--" and are left out by looking at the
        // first character.
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void*, void* text) {
                if (static_cast<const char*>(text)[0] != '-')
                    ++*static_cast<int*>(context);
                return 0;
            },
            &count);
        OpenEmployee(id);
        // Tracing is switched off before the counter goes out of scope, because SQLite holds its
        // address.
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        ASSERT_NE(ViewOf(id), nullptr);
        counts.push_back(count);
    }
    EXPECT_EQ(counts[0], counts[1] + 1) << "the first window reads the pages' layouts too";
    // Employee 2 has 400 jobs and 400 salary rows and employee 3 has none, so equal counts mean
    // that opening does not depend on the length of the history.
    EXPECT_EQ(counts[1], counts[2]);
    EXPECT_LE(counts[1], 16) << "a handful of statements, never one per page or per row";
    RecordProperty("OpenEmployeeStatements", counts[1]);
}

namespace {

// The statements SQLite runs on a connection while it lives, as their texts.
class TracedStatements {
public:
    // A connection has a single trace callback, so a second object on the same handle would
    // replace the first. SQLite keeps this object's address, which is why it must stay where it
    // was built. With a null handle, as on another backend, the list just stays empty.
    explicit TracedStatements(sqlite3* handle) : m_handle(handle)
    {
        if (m_handle)
            sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &TracedStatements::Traced, this);
    }
    ~TracedStatements()
    {
        if (m_handle)
            sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    }
    const QStringList& Texts() const { return m_texts; }
    // The statements that name a text, as a column or a table.
    int Naming(const QString& text) const
    {
        // Counts statements, not occurrences. The brackets make a name exact: "[UserDefChar1]" is
        // not found in "[UserDefChar11]", and "[UserDef]" matches neither.
        return static_cast<int>(
            std::count_if(m_texts.begin(), m_texts.end(), [&](const QString& t) { return t.contains(text); }));
    }

private:
    // Static because SQLite takes a plain function; the object comes back through the context
    // pointer. The text is copied, since SQLite's buffer is not kept for the caller.
    static int Traced(unsigned, void* context, void*, void* text)
    {
        // Statements that triggers run are reported with a leading "--"; they are not ours.
        if (static_cast<const char*>(text)[0] != '-')
            static_cast<TracedStatements*>(context)->m_texts << QString::fromUtf8(static_cast<const char*>(text));
        return 0;
    }
    // Borrowed from the database object, which must stay connected for as long as this one lives.
    sqlite3* m_handle;
    QStringList m_texts;
};

// The employee's user-defined controls of a designed page that the layout stores.
std::vector<CDynCtrlBase*> StoredControls(CDesignerPage* page)
{
    // The pointers still belong to the page, so the list is good only while the page lives and its
    // controls are not rebuilt. A null page gives an empty list.
    std::vector<CDynCtrlBase*> stored;
    if (page)
        for (const auto& control : page->m_controls)
            if (control->m_data.Stored())
                stored.push_back(control.get());
    return stored;
}

} // namespace

TEST_P(EmpWindowTest, OpeningReadsEachRowOnceAndTheLayoutsOnlyOnce)
{
    // The pages start-up registers, not the stand-ins.
    ResetEmpPageFactories();
    RegisterEmployeeWindows(*m_areaContext);
    for (long id : {1L, 2L, 3L})
        AddEmployee(id, u"E%1"_s.arg(id));

    sqlite3* handle = SqliteHandleOf(Db().Handle());
    std::vector<quint64> counts;
    for (long id : {1L, 2L, 3L}) {
        // Declared inside the loop, so each window has a list of its own and the trace ends before
        // the next window is opened.
        TracedStatements traced(handle);
        const quint64 before = StatementCount::Total();
        OpenEmployee(id);
        counts.push_back(StatementCount::Total() - before);
        ASSERT_NE(ViewOf(id), nullptr);
        // On another backend there are no texts to look at. The counts have been taken by then and
        // are still compared after the loop.
        if (!handle)
            continue;
        EXPECT_EQ(traced.Texts().size(), counts.back()) << "the counter sees every statement:\n"
                                                        << traced.Texts().join(u'\n').toStdString();
        // The first window also runs the statement that reads the layouts, so the checks on column
        // names are left to the windows after it.
        if (id == 1)
            continue;
        // A column of each row that the employee's sets and the user-field sets both read.
        const std::string texts = traced.Texts().join(u'\n').toStdString();
        // Several sets need the same employee row, and seeing its column in one statement shows
        // that they share a single read. A second statement here would mean that a set has gone
        // back to the database by itself.
        EXPECT_EQ(traced.Naming(u"[UserDefChar1]"_s), 1) << texts;
        EXPECT_EQ(traced.Naming(u"[UserDefChar11]"_s), 1) << texts;
        EXPECT_EQ(traced.Naming(u"[UserDef]"_s), 0) << texts;
    }
    EXPECT_EQ(counts[0], counts[1] + 1) << "the first window reads the layouts of every page in one statement";
    EXPECT_EQ(counts[1], counts[2]);
    // The neighbours, each row, the user's access rows, and the lists of the Main page shown.
    EXPECT_EQ(counts[1], 9u);
    RecordProperty("OpenEmployeeStatements", static_cast<int>(counts[1]));
}

TEST_P(EmpWindowTest, ADesignerChangeReachesTheNextWindowWithTheEmployeesValue)
{
    ResetEmpPageFactories();
    RegisterEmployeeWindows(*m_areaContext);
    for (long id : {1L, 2L, 3L})
        AddEmployee(id, u"E%1"_s.arg(id));
    Exec(u"UPDATE [Employee] SET [UserDefChar1] = 'Blue' WHERE [empid] = 2"_s);
    Exec(u"UPDATE [Employee] SET [UserDefChar1] = 'Green' WHERE [empid] = 3"_s);

    OpenEmployee(1);
    ASSERT_NE(ViewOf(1), nullptr);
    auto* designed = ViewOf(1)->Page<CDesignerPage>(P::Main);
    ASSERT_NE(designed, nullptr);
    // No layout is stored at the start, so whatever the later windows show must come from the
    // change made here.
    EXPECT_TRUE(StoredControls(designed).empty());

    // The Screen Designer puts an edit on the Main page and binds it to [UserDefChar1].
    CDesignerState::Current().SetDesignerActive(true, m_frame.get());
    CInsertControlEvent insert(1, QPoint(300, 120));
    // The event is sent, not posted, so the control exists when the next line looks for it.
    QCoreApplication::sendEvent(designed, &insert);
    ASSERT_EQ(StoredControls(designed).size(), 1u);
    // 105 is the ordinal of [UserDefChar1]. The binding must be made before designer mode is left,
    // as the next windows have to find it in the stored layout.
    StoredControls(designed).front()->m_data.SetOrdinal(105);
    CDesignerState::Current().SetDesignerActive(false, m_frame.get());

    // The next window has the field, filled from its own employee's row; so does the one
    // after, with the layout kept and the rows read for that employee.
    for (auto [id, value] : {std::pair{2L, u"Blue"_s}, std::pair{3L, u"Green"_s}}) {
        const quint64 before = StatementCount::Total();
        OpenEmployee(id);
        ASSERT_NE(ViewOf(id), nullptr);
        const std::vector<CDynCtrlBase*> stored = StoredControls(ViewOf(id)->Page<CDesignerPage>(P::Main));
        ASSERT_EQ(stored.size(), 1u) << id;
        auto* edit = qobject_cast<QLineEdit*>(ViewOf(id)->Page<CDesignerPage>(P::Main)->WindowOf(*stored.front()));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), value);
        // Recorded for the test report and not checked, under a name of its own for each employee
        // so that the second does not overwrite the first.
        RecordProperty(u"OpenWithUserFieldStatements%1"_s.arg(id).toStdString(),
                       static_cast<int>(StatementCount::Total() - before));
    }
}

// The tests are parameterised by backend, and this line supplies the parameters; without it they
// would be compiled but not run.
KESTRO_ALL_BACKENDS(EmpWindowTest);
