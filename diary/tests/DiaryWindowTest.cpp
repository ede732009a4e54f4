/*
 * Drives the diary's windows, sheets and printouts as a user would and checks the outcome in the
 * list, the messages and the tables. A test usually writes its rows first, opens a view, pushes a
 * script for the dialog it expects and then clicks the button that opens that dialog. Scripts must
 * be pushed before the click, because the dialog runs inside it. The report host, the session, the
 * system parameters and the view's static values are shared state, so the fixture or the test sets
 * them to known values.
 */
#include "diary/tests/DiaryTestFixture.h"

#include "diary/DiaryAccess.h"
#include "diary/DiaryActionSheet.h"
#include "diary/DiaryFilterSheet.h"
#include "diary/DiaryRegistration.h"
#include "diary/DiaryView.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "framework/AppHooks.h"
#include "testsupport/GlobalsScope.h"

#include "diary/DiaryWindowKinds.h"
#include "framework/AreaContext.h"
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"
#include "framework/OrvaneDoc.h"
#include "framework/WindowRegistry.h"
#include "platform/db/StatementCount.h"
#include "reportengine/ReportHost.h"
#include "reportengine/tests/RecordingDC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Print preview as a PDF file in a private directory of the test's own.
class PdfHost : public CReportHost {
public:
    // Only the path is formed here; it lies inside the temporary directory and so goes away with
    // it.
    QString PrivateDirectory() const override { return dir.filePath(u"private"_s); }
    QString CompanyName() const override { return u"Kestro Test Ltd"_s; }
    void RunPrintPreview(CBaseView& view) override
    {
        QPrinter printer(QPrinter::HighResolution);
        // PDF output needs no installed printer, so a preview also works on a machine without one.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"preview.pdf"_s));
        view.PrintJob(printer, CBaseView::PrintMode::Preview);
    }
    // QTemporaryDir deletes its contents when destroyed. As part of the fixture's host it lasts
    // for the whole test, so the preview file can be written at any point in it.
    QTemporaryDir dir;
};

// The diary area's window kinds installed in a window registry, which opens them in a
// workspace of its own as the program's does.
class DiaryRegistryContext : public CAreaContext {
public:
    // The registry is held by reference and must outlive this context.
    explicit DiaryRegistryContext(CWindowRegistry& registry) : m_registry(registry) { }
    bool SetViewFactory(QAnyStringView viewClass, ViewFactory factory) override
    {
        return m_registry.SetViewFactory(viewClass, std::move(factory));
    }
    bool SetDocumentFactory(QAnyStringView viewClass, DocumentFactory factory) override
    {
        return m_registry.SetDocumentFactory(viewClass, std::move(factory));
    }
    // Accepts the command and drops the handler: returning true lets the area register without a
    // failure, and the test runs no commands.
    bool SetCommandHandler(int, std::function<void()>) override { return true; }
    CDocument* OpenCommandWindow(int) override { return nullptr; }
    QString GetViewTitle() const override { return u"Personnel Action Diary"_s; }
    QString GetViewParam() const override { return QString(); }
    void SetViewParam(const QString&) override { }
    QString GetLookupTable() const override { return QString(); }
    QWidget* MainWindow() const override { return nullptr; }

private:
    CWindowRegistry& m_registry;
};

// The form shown in lists, sheets and reports, such as 07/03/2005. The fixture's Day gives the
// form written to the tables, 2005-03-07.
QString DisplayDay(const QDate& day)
{
    return day.toString(u"dd/MM/yyyy"_s);
}

} // namespace

// Adds a PDF report host and a small set of action types to the diary fixture, with helpers to
// open a view, read its rows as text and select among them. The previous host is kept in SetUp and
// put back in TearDown, so later tests do not print through a host that has been destroyed.
class DiaryWindowTest : public DiaryTest {
protected:
    void SetUp() override
    {
        DiaryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previousHost = CReportHost::Install(&m_host);
        // These are static to the view class and outlive any one view. Without the reset, an
        // employee filter or clicked column left by one test would alter the next one's list or
        // sort order.
        CDiaryActionPersonnelView::NextEmployeeFilter() = 0;
        CDiaryActionPersonnelView::LastClickedColumn() = 0;
        // Two types in use and one not: tests rely on the add sheet offering exactly two, and on
        // Old appearing only where unused types are allowed.
        Exec(
            u"INSERT INTO [validPersonnelAction] ([Action], [InUse]) VALUES ('Call back', TRUE), ('Review', TRUE), ('Old', FALSE)"_s);
    }
    void TearDown() override
    {
        CReportHost::Install(m_previousHost);
        DiaryTest::TearDown();
    }

    // The view is made without a document or frame, so OnInitialUpdate is called by hand. The
    // caller owns the view.
    std::unique_ptr<CDiaryActionPersonnelView> OpenView()
    {
        auto view = std::make_unique<CDiaryActionPersonnelView>();
        view->OnInitialUpdate();
        return view;
    }
    // Each row becomes the action id followed by the seven columns: date, time, action, user,
    // employee, open and notes. An action without time, employee or notes reads
    // 2|07/03/2005||Review|ADMIN||Yes| with the empty cells kept.
    static QStringList Rows(const CDiaryActionPersonnelView& view)
    {
        QStringList rows;
        CListCtrlEX* list = view.GetList();
        for (int r = 0; r < list->GetItemCount(); ++r) {
            QStringList cells{QString::number(list->GetItemData(r))};
            for (int c = 0; c < 7; ++c)
                cells << list->GetItemText(r, c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // Takes positions in the list, not action ids. The old selection is cleared first; each row is
    // then added to the selection, so several can be chosen together.
    static void SelectRows(CDiaryActionPersonnelView& view, std::initializer_list<int> rows)
    {
        CListCtrlEX* list = view.GetList();
        list->selectionModel()->clearSelection();
        for (int r : rows)
            list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    PdfHost m_host;
    CReportHost* m_previousHost = nullptr;
};

// The expected rows show the default filter and order: JB's action is left out, the overdue one is
// kept and comes first by date.
TEST_P(DiaryWindowTest, OpensOnTheUsersOwnOpenActionsAndAddShowsTheRowItAdded)
{
    AddEmployee(3, u"Ann"_s, u"Ash"_s);
    // Notes of two lines: the list is expected to show only the first, "ring her".
    AddAction(1, u"ADMIN"_s, 2, u"Call back"_s, 3, false, u"ring her\r\nabout the car"_s);
    AddAction(2, u"ADMIN"_s, -1, u"Review"_s);
    AddAction(3, u"JB"_s, 0);
    auto view = OpenView();
    const QString today = DisplayDay(Today());
    EXPECT_EQ(Rows(*view),
              (QStringList{u"2|%1||Review|ADMIN||Yes|"_s.arg(DisplayDay(Today().addDays(-1))),
                           u"1|%1||Call back|ADMIN|3 - Ann Ash|Yes|ring her"_s.arg(DisplayDay(Today().addDays(2)))}));
    Q_UNUSED(today);

    // An action due next month is added and shown at the top, though the filter leaves it out.
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDiaryActionSheet&>(dialog);
        EXPECT_EQ(sheet.windowTitle(), kAddActionTitle);
        CDiaryActionMainPage& page = sheet.m_mainPage;
        // A new action is offered for a week from today and for the signed-on user.
        EXPECT_EQ(page.GetDlgItemText(CDiaryActionMainPage::IDC_ACTION_DATE), DisplayDay(Today().addDays(7)));
        EXPECT_EQ(page.Item<QComboBox>(CDiaryActionMainPage::IDC_USER)->currentText(), u"ADMIN"_s);
        EXPECT_TRUE(page.GetDlgItem(CDiaryActionMainPage::IDC_EMPLOYEE_LOOKUP)->isVisibleTo(&page));
        EXPECT_EQ(page.Item<QComboBox>(CDiaryActionMainPage::IDC_ACTION)->count(), 2) << "only the action types in use";
        page.Item<QComboBox>(CDiaryActionMainPage::IDC_ACTION)->setCurrentText(u"Review"_s);
        // Forty days ahead is beyond the dates the default filter takes in, so the row can be in
        // the list only because it was just added.
        page.Item<CMaskEdit>(CDiaryActionMainPage::IDC_ACTION_DATE)->SetData(DisplayDay(Today().addDays(40)));
        page.SetDlgItemText(CDiaryActionMainPage::IDC_ACTION_TIME, u"10:30"_s);
        sheet.SetActivePage(1);
        sheet.m_notesPage.SetDlgItemText(CDiaryActionNotesPage::IDC_NOTES, u"bring the file"_s);
        sheet.Click(IDOK);
    });
    view->Click(CDiaryActionPersonnelView::IDC_ADD_ACTION);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / ").toStdString();
    ASSERT_EQ(view->GetList()->GetItemCount(), 3);
    // The new id is 4, one above the highest id already in the table.
    EXPECT_EQ(Rows(*view).first(), u"4|%1|10:30|Review|ADMIN||Yes|bring the file"_s.arg(DisplayDay(Today().addDays(40))));
    // No employee was chosen: the table holds 0 where the list shows an empty cell.
    EXPECT_EQ(
        Stored(
            u"SELECT [UserID], [ActionType], [ActionTime], [EmpID], [Narrative] FROM [Action_Diary_Personnel] WHERE [ActionID] = 4"_s),
        (QStringList{u"ADMIN|Review|10:30|0|bring the file"_s}));
}

// Opening the window reads its list once: the statements of an opening are those of one
// fill of the list, whichever way the window kind is set up.
TEST_P(DiaryWindowTest, OpeningTheWindowReadsTheListOnce)
{
    AddEmployee(3, u"Ann"_s, u"Ash"_s);
    AddAction(1, u"ADMIN"_s, 2, u"Call back"_s, 3);
    AddAction(2, u"ADMIN"_s, -1, u"Review"_s);
    QMdiArea workspace;
    workspace.resize(1000, 700);
    // The diary area's kinds, as the program declares them.
    using namespace WindowKindLine;
    // The included file holds one macro line per window kind. With the macro defined as a row, the
    // include expands to the entries of this array.
    static constexpr CWindowKind diaryKinds[] = {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_ROW
#include "diary/DiaryWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
    };
    CWindowRegistry registry(diaryKinds);
    registry.SetMdiArea(&workspace);
    DiaryRegistryContext context(registry);
    TestGlobalsScope globals;
    // Both sets of hooks are handed over before RegisterDiaryArea runs, so what is kept is their
    // state from before the registration.
    globals.Keep(AppHooks());
    globals.Keep(EmployeeWindowHooks());
    RegisterDiaryArea(context);
    ASSERT_TRUE(context.Failures().isEmpty()) << context.Failures().join(u", "_s).toStdString();

    // The total only matters as a difference, so it is read right before the opening, after the
    // inserts and the registration.
    const quint64 before = StatementCount::Total();
    CDocument* document = registry.FindTemplate(WindowKind::DiaryActionPersonnelView)->OpenDocumentFile();
    // Work that the opening merely posted runs here and is counted too; a second fill put off to
    // the event loop would otherwise escape the comparison.
    QCoreApplication::processEvents();
    const quint64 opening = StatementCount::Total() - before;
    ASSERT_NE(document, nullptr);
    auto* view = qobject_cast<CDiaryActionPersonnelView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetList()->GetItemCount(), 2);

    const quint64 beforeFill = StatementCount::Total();
    view->FillList();
    const quint64 fill = StatementCount::Total() - beforeFill;
    // Without this, two counts of zero would be equal and the next check would pass though nothing
    // was read.
    EXPECT_GE(fill, 1u);
    // If a fill takes 2 statements, an opening that filled twice would count 4 and fail here.
    EXPECT_EQ(opening, fill) << "the list is read once as the window opens";
    EXPECT_EQ(view->GetList()->GetItemCount(), 2);
    workspace.closeAllSubWindows();
    // Deferred deletions wait for an event loop, which the test does not run. Sending them now
    // destroys the closed windows while the workspace and registry they belong to still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One sheet is refused twice: first for the empty date, then, with a valid date, for the missing
// action. The order of the messages shows that the date is checked first.
TEST_P(DiaryWindowTest, TheSheetRefusesAnInvalidDateAndAMissingAction)
{
    auto view = OpenView();
    // With no types left the action list has nothing to select, which is how the sheet comes to
    // have no action.
    Exec(u"DELETE FROM [validPersonnelAction]"_s);
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDiaryActionSheet&>(dialog);
        sheet.m_mainPage.Item<CMaskEdit>(CDiaryActionMainPage::IDC_ACTION_DATE)->SetData(QString());
        sheet.Click(IDOK);
        EXPECT_FALSE(sheet.HasEnded());
        sheet.m_mainPage.Item<CMaskEdit>(CDiaryActionMainPage::IDC_ACTION_DATE)->SetData(u"01/06/2005"_s);
        sheet.Click(IDOK);
        EXPECT_FALSE(sheet.HasEnded());
    });
    view->Click(CDiaryActionPersonnelView::IDC_ADD_ACTION);
    EXPECT_EQ(messages.Texts(), (QStringList{kDiaryInvalidDate, kDiaryActionRequired}));
    // Neither refused attempt may have written a row.
    EXPECT_TRUE(ActionIds().isEmpty());
}

TEST_P(DiaryWindowTest, EditKeepsASystemActionsTypeAndLinks)
{
    // An action of type Notes linked to note 12 stands for the system actions, whose type the
    // sheet shows as fixed text instead of a list.
    AddAction(1, u"ADMIN"_s, 0, u"Notes"_s, 3, false, QString(), QString(), 12);
    AddAction(2, u"ADMIN"_s, 1, u"Old"_s);
    AddAction(3, u"ADMIN"_s, 2, u"Call"_s); // no longer in use; "Call back" begins with it
    auto view = OpenView();
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDiaryActionSheet&>(dialog);
        CDiaryActionMainPage& page = sheet.m_mainPage;
        EXPECT_EQ(sheet.windowTitle(), kEditActionTitle);
        EXPECT_TRUE(page.GetDlgItem(CDiaryActionMainPage::IDC_SYSTEM_ACTION)->isVisibleTo(&page));
        EXPECT_FALSE(page.GetDlgItem(CDiaryActionMainPage::IDC_ACTION)->isVisibleTo(&page));
        EXPECT_EQ(page.GetDlgItemText(CDiaryActionMainPage::IDC_SYSTEM_ACTION), u"Notes"_s);
        page.CheckDlgButton(CDiaryActionMainPage::IDC_CLOSED, 1);
        sheet.Click(IDOK);
    });
    SelectRows(*view, {0});
    view->Click(CDiaryActionPersonnelView::IDC_EDIT_ACTION);
    // The closed action stays in its row and reads No under Open, though the list was opened on
    // open actions only.
    EXPECT_EQ(view->GetList()->GetItemText(0, 5), u"No"_s);
    // Only the status has changed: the type and the link to note 12 must survive a save from a
    // sheet that cannot edit them.
    EXPECT_EQ(Stored(u"SELECT [ActionType], [NoteID], [Status] FROM [Action_Diary_Personnel] WHERE [ActionID] = 1"_s),
              (QStringList{u"Notes|12|1"_s}));

    // A type no longer in use stays the action's type, also beside a type in use that
    // begins with it.
    for (const auto& [row, type] : {std::pair{1, u"Old"_s}, std::pair{2, u"Call"_s}}) {
        SCOPED_TRACE(type.toStdString());
        CModalDriver::Push([type](CDialog& dialog) {
            auto& sheet = dynamic_cast<CDiaryActionSheet&>(dialog);
            auto* actions = sheet.m_mainPage.Item<QComboBox>(CDiaryActionMainPage::IDC_ACTION);
            // A type missing from those in use is put first in the list and selected. For Call,
            // matching by prefix would have picked "Call back" instead.
            EXPECT_EQ(actions->itemText(0), type);
            EXPECT_EQ(actions->currentText(), type);
            sheet.Click(IDOK);
        });
        SelectRows(*view, {row});
        view->Click(CDiaryActionPersonnelView::IDC_EDIT_ACTION);
        // The actions are due on successive days, so list order follows id order: row 1 is action
        // 2 and row 2 is action 3.
        EXPECT_EQ(Stored(u"SELECT [ActionType] FROM [Action_Diary_Personnel] WHERE [ActionID] = ?"_s, {qlonglong(row + 1)}),
                  QStringList{type});
    }
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / ").toStdString();
}

TEST_P(DiaryWindowTest, DeleteReassignSelectAndSortActOnTheSelection)
{
    AddUser(u"JB"_s);
    AddUser(u"MG"_s);
    AddAction(1, u"ADMIN"_s, 0);
    AddAction(2, u"ADMIN"_s, 1);
    AddAction(3, u"ADMIN"_s, 2);
    auto view = OpenView();
    ScriptedMessages messages;
    // Opening the view may leave a row selected, and the four buttons must be tried with none.
    // Each then gives the same message and opens no dialog, so no script is pushed.
    view->GetList()->selectionModel()->clearSelection();
    for (int id : {CDiaryActionPersonnelView::IDC_EDIT_ACTION, CDiaryActionPersonnelView::IDC_DELETE_ACTION,
                   CDiaryActionPersonnelView::IDC_REASSIGN, CDiaryActionPersonnelView::IDC_SELECT})
        view->Click(id);
    EXPECT_EQ(messages.Texts(), QStringList(4, kSelectLine));

    // One row: every user but its own; several: every user.
    CModalDriver::Push([](CDialog& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(CReassignActionDlg::IDC_CURRENT_USER), u"ADMIN"_s);
        auto* users = dialog.Item<QComboBox>(CReassignActionDlg::IDC_NEW_USER);
        // The users are ADMIN, JB and MG. A single action of ADMIN's leaves two to choose from;
        // the selection of several rows below offers all three.
        EXPECT_EQ(users->count(), 2);
        users->setCurrentText(u"MG"_s);
        dialog.Click(IDOK);
    });
    SelectRows(*view, {0});
    view->Click(CDiaryActionPersonnelView::IDC_REASSIGN);
    CModalDriver::Push([](CDialog& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(CReassignActionDlg::IDC_CURRENT_USER), kMultipleSelected);
        EXPECT_EQ(dialog.Item<QComboBox>(CReassignActionDlg::IDC_NEW_USER)->count(), 3);
        // Cancelled, so the table check that follows sees only the first reassignment.
        dialog.Click(IDCANCEL);
    });
    SelectRows(*view, {0, 1});
    view->Click(CDiaryActionPersonnelView::IDC_REASSIGN);
    EXPECT_EQ(Stored(u"SELECT [UserID] FROM [Action_Diary_Personnel] ORDER BY [ActionID]"_s),
              (QStringList{u"MG"_s, u"ADMIN"_s, u"ADMIN"_s}));
    EXPECT_EQ(view->GetList()->GetItemCount(), 2) << "the list is refilled: action 1 is MG's now";

    // The answer is set before the click because the question is asked during it.
    messages.Answer(IDYES);
    // After the refill rows 0 and 1 are actions 2 and 3. Action 1 now belongs to MG and must
    // outlive the deletion.
    SelectRows(*view, {0, 1});
    view->Click(CDiaryActionPersonnelView::IDC_DELETE_ACTION);
    EXPECT_EQ(messages.Texts().last(), kDeleteActionsQuestion);
    EXPECT_EQ(view->GetList()->GetItemCount(), 0);
    EXPECT_EQ(ActionIds().join(u','), u"1"_s);
    // With the list empty there is nothing to select, so the button is disabled.
    EXPECT_FALSE(view->GetDlgItem(CDiaryActionPersonnelView::IDC_SELECT)->isEnabled());

    // A first click on a heading sorts it ascending, the next one on it descending; the
    // first click on Action Date after start reverses its ascending order.
    for (int id : {4, 5, 6})
        AddAction(id, u"ADMIN"_s, id - 4);
    // Actions 4, 5 and 6 are due today, tomorrow and the day after. Date is already the ascending
    // sort column, so this click turns it round and 6 comes first.
    view->OnColumnClick(0);
    EXPECT_FALSE(view->m_filter.ascending);
    EXPECT_EQ(view->GetList()->GetItemData(0), 6u);
    // Another column starts ascending again whatever the last direction was, which brings action
    // 4, the earliest, back to the top.
    view->OnColumnClick(6);
    EXPECT_TRUE(view->m_filter.ascending);
    EXPECT_EQ(view->GetList()->GetItemData(0), 4u) << "Notes sorts by date";
}

// AB is granted EF's diary but not CD's, so CD must be missing from the users offered. ADMIN,
// signed on afterwards, gets the entry for all users, which AB does not.
TEST_P(DiaryWindowTest, FilterOffersOnlyGrantedDiariesAndTheKindsSwitchedOn)
{
    AddUser(u"AB"_s);
    AddUser(u"CD"_s);
    AddUser(u"EF"_s);
    Exec(u"INSERT INTO [Action_Diary_Access] ([UserID], [Diary]) VALUES ('AB', 'EF')"_s);
    AddAction(1, u"EF"_s, 0);
    AddAction(2, u"AB"_s, 0);
    // Switched off before the sheet is built, since its list of types depends on it. The
    // parameters are shared, so the test turns the switch on again once the sheet has closed.
    GetSystemParameters().m_Diary_QX_Car_Return = false;
    ASSERT_TRUE(SignOnAs(u"AB"_s));
    auto view = OpenView();
    // A granted diary is not shown unasked: the list opens on AB's own action alone.
    EXPECT_EQ(view->GetList()->GetItemCount(), 1);
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDiaryActionPersonnelFilterSheet&>(dialog);
        EXPECT_EQ(sheet.windowTitle(), kDiaryFilterTitle);
        auto* users = sheet.m_mainPage.Item<QComboBox>(CDiaryActionPersonnelFilterMainPage::IDC_USER);
        QStringList entries;
        for (int i = 0; i < users->count(); ++i)
            entries << users->itemText(i);
        EXPECT_EQ(entries, (QStringList{u"AB"_s, u"EF"_s}));
        EXPECT_EQ(users->currentText(), u"AB"_s);
        auto* actions = sheet.m_mainPage.Item<QComboBox>(CDiaryActionPersonnelFilterMainPage::IDC_ACTION);
        EXPECT_EQ(actions->itemText(0), kDiaryAll);
        EXPECT_GE(actions->findText(u"Old"_s), 0) << "types not in use are offered too";
        EXPECT_GE(actions->findText(u"Notes"_s), 0);
        // findText returns -1 for an absent entry, so below zero means not offered.
        EXPECT_LT(actions->findText(u"Company Car"_s), 0) << "its switch is off";
        users->setCurrentText(u"EF"_s);
        sheet.Click(IDOK);
    });
    view->Click(CDiaryActionPersonnelView::IDC_FILTER);
    GetSystemParameters().m_Diary_QX_Car_Return = true;
    EXPECT_EQ(view->m_filter.user, u"EF"_s);
    ASSERT_EQ(view->GetList()->GetItemCount(), 1);
    // Action 1 is EF's: the chosen user has replaced AB in the filter and the list has been
    // refilled.
    EXPECT_EQ(view->GetList()->GetItemData(0), 1u);

    // The same view is used on purpose: the users offered follow whoever is signed on when the
    // button is clicked, not who opened the window.
    ASSERT_TRUE(SignOnAs(u"ADMIN"_s));
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDiaryActionPersonnelFilterSheet&>(dialog);
        EXPECT_EQ(sheet.m_mainPage.Item<QComboBox>(CDiaryActionPersonnelFilterMainPage::IDC_USER)->itemText(0), kDiaryAll);
        dialog.Click(IDCANCEL);
    });
    view->Click(CDiaryActionPersonnelView::IDC_FILTER);
}

TEST_P(DiaryWindowTest, FilterDatesFollowTheOptionAndAreChecked)
{
    auto view = OpenView();
    // A fixed day makes the computed dates below independent of the clock.
    view->m_today = QDate(2005, 3, 7);
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = dynamic_cast<CDiaryActionPersonnelFilterSheet&>(dialog);
        sheet.SetActivePage(1);
        CDiaryActionPersonnelFilterDatePage& page = sheet.m_datePage;
        // The number of days can be edited only while the option that counts days is chosen.
        EXPECT_TRUE(page.Item<QSpinBox>(CDiaryActionPersonnelFilterDatePage::IDC_DAYS)->isReadOnly());
        page.Click(CDiaryActionPersonnelFilterDatePage::IDC_NEXT);
        EXPECT_FALSE(page.Item<QSpinBox>(CDiaryActionPersonnelFilterDatePage::IDC_DAYS)->isReadOnly());
        // The first day counts: 14 days from 7 March end on 20 March, 13 days later.
        page.Item<QSpinBox>(CDiaryActionPersonnelFilterDatePage::IDC_DAYS)->setValue(14);
        EXPECT_EQ(page.GetDlgItemText(CDiaryActionPersonnelFilterDatePage::IDC_START), u"07/03/2005"_s);
        EXPECT_EQ(page.GetDlgItemText(CDiaryActionPersonnelFilterDatePage::IDC_END), u"20/03/2005"_s);
        page.Click(CDiaryActionPersonnelFilterDatePage::IDC_BETWEEN);
        // An end of 1 March lies before the start of 7 March, so OK is refused and the sheet stays
        // open.
        page.Item<CMaskEdit>(CDiaryActionPersonnelFilterDatePage::IDC_END)->SetData(u"01/03/2005"_s);
        sheet.Click(IDOK);
        EXPECT_FALSE(sheet.HasEnded());
        // An empty end is accepted and leaves the range open, so the single message comes from the
        // reversed range.
        page.Item<CMaskEdit>(CDiaryActionPersonnelFilterDatePage::IDC_END)->SetData(QString());
        sheet.Click(IDOK);
    });
    view->Click(CDiaryActionPersonnelView::IDC_FILTER);
    EXPECT_EQ(messages.Texts(), (QStringList{kInvalidDateRange}));
    // Between is stored as option 3. The 14 days entered under the other option are kept though
    // this one does not use them.
    EXPECT_EQ(view->m_filter.dateOption, 3);
    EXPECT_EQ(view->m_filter.days, 14);
    // Only the date part is compared, as the stored text may go on after it.
    EXPECT_EQ(view->m_filter.startDate.left(10), u"2005-03-07"_s);
    EXPECT_TRUE(view->m_filter.endDate.isEmpty());
}

TEST_P(DiaryWindowTest, PrintedDiaryEchoesTheFilterAndWrapsNotesAt67)
{
    AddEmployee(3, u"Ann"_s, u"Ash"_s);
    // 150 characters wrap at 67 into lines of 67, 67 and 16.
    AddAction(1, u"ADMIN"_s, 0, u"Call back"_s, 3, false, QString(150, u'x'));
    // The closing line break must not print an empty third line: the expected text goes straight
    // from "second" to the next action.
    AddAction(2, u"ADMIN"_s, 1, u"Review"_s, 0, false, u"first\r\nsecond\r\n"_s);
    AddAction(3, u"ADMIN"_s, 2, u"Review"_s);
    auto view = OpenView();
    view->OnFilePrintPreview();
    const QString report = view->GetReportText();
    // The default filter runs for seven days counting today, so its last day is today plus 6.
    const QString end = Today().addDays(6).toString(u"dd/MM/yyyy"_s);
    // The headings are padded with blanks to fixed widths: Action, for instance, takes 6 letters
    // and 46 blanks, 52 in all. The spaces are part of the expected text.
    const QString heading = u"\n#C#Action Date,Action Time,Action"_s + QString(46, u' ') + u",Actioned By"_s + QString(11, u' ')
        + u",Employee"_s + QString(43, u' ') + u",Open,Notes"_s + QString(118, u' ') + u",\n"_s;
    EXPECT_TRUE(report.startsWith(u"#T#Kestro Test Ltd\n#T#Kestro Personnel Action Diary\n\n#S#Actioned By: ADMIN\n"
                                  "#S#Including Overdue Actions\n#S#Actions up to "_s
                                  + end + u"\n#S#Listed in ascending Action Date order\n"_s + heading))
        << report.left(400).toStdString();
    const QString x67(67, u'x');
    // A tilde marks the first line of an action. Continuation lines leave the first six columns
    // empty and carry only more of the notes.
    EXPECT_TRUE(report.contains(u"#L#~%1||Call back|ADMIN|3 - Ann Ash|Yes|%2|\n#L#||||||%2|\n#L#||||||%3|\n"_s.arg(
        DisplayDay(Today()), x67, QString(16, u'x'))));
    EXPECT_TRUE(report.contains(u"|Review|ADMIN||Yes|first|\n#L#||||||second|\n#L#~"_s));
    EXPECT_TRUE(report.endsWith(u"|Review|ADMIN||Yes||\n"_s)) << report.right(80).toStdString();
}

// Whatever employee id the filter holds, the printed diary's heading and the action sheet
// name only an employee the signed-on user may see.
TEST_P(DiaryWindowTest, PrintedDiaryAndSheetNameOnlyEmployeesTheUserMaySee)
{
    // JB may see the SALES department only, so Ann is visible to him and Bob, in HR, is not.
    AddUser(u"JB"_s, 0, {{u"SALES"_s, kAllCode}});
    AddEmployee(3, u"Ann"_s, u"Ash"_s, u"SALES"_s);
    AddEmployee(4, u"Bob"_s, u"Birch"_s, u"HR"_s);
    ASSERT_TRUE(SignOnAs(u"JB"_s));
    auto view = OpenView();
    for (const auto& [empId, echo] : {std::pair{3L, u"\n#S#Employee: 3 - Ann Ash\n"_s}, std::pair{4L, QString()}}) {
        SCOPED_TRACE(empId);
        // Set directly on the filter, which is how an id the user may not see can get there
        // without passing through a sheet.
        view->m_filter.empId = empId;
        view->OnFilePrintPreview();
        const QString report = view->GetReportText();
        // For Bob the whole employee line must be missing, not just his name.
        EXPECT_EQ(report.contains(u"#S#Employee:"_s), !echo.isEmpty()) << report.left(300).toStdString();
        if (!echo.isEmpty()) {
            EXPECT_TRUE(report.contains(echo));
        }
        EXPECT_FALSE(report.contains(u"Birch"_s));

        CModalDriver::Push([empId](CDialog& dialog) {
            auto& sheet = dynamic_cast<CDiaryActionSheet&>(dialog);
            EXPECT_EQ(sheet.m_mainPage.GetDlgItemText(CDiaryActionMainPage::IDC_EMPLOYEE),
                      empId == 3 ? u"3 - Ann Ash"_s : QString());
            sheet.Click(IDCANCEL);
        });
        // The sheet is built directly, with mode and employee set before DoModal, so that it is
        // given the same id as the printout. The script pushed above reads it and cancels.
        CDiaryActionSheet sheet(kAddActionTitle);
        sheet.SetMode(u"ADD"_s);
        sheet.SetEmpID(empId);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
}

// Printed on a page eight inches wide, the wrapped notes are printed whole: nothing drawn
// reaches past the paper's edge, and every character of the notes is on the page.
TEST_P(DiaryWindowTest, PrintedNotesStayInsideThePaper)
{
    AddEmployee(3, u"Ann"_s, u"Ash"_s);
    // 107 characters, longer than one line of 67. Using only x and y lets the drawn pieces be told
    // from the other text on the page.
    const QString notes = QString(67, u'x') + QString(40, u'y');
    AddAction(1, u"ADMIN"_s, 0, u"Call back"_s, 3, false, notes);
    auto view = OpenView();
    // If the fitted font sizes were carried over, the second pass would shrink them again or start
    // from the wrong ones.
    for (int pass = 0; pass < 2; ++pass) { // a second print starts from the same sizes
        CRecordingDC dc;
        CPrintInfo info;
        info.m_bPreview = true;
        view->OnPreparePrinting(&info);
        // Eight inches are 8000 units, so a unit is a thousandth of an inch. The bottom is
        // negative because y falls going down the page.
        info.m_rectDraw = CReportRect{0, 0, 8000, -10500};
        view->RunPrintLoop(dc, info, [&dc] { dc.NewPage(); });
        QString printedNotes;
        for (const CRecordingDC::Text& t : dc.texts) {
            // A heading's padding blanks are no ink.
            EXPECT_LE(t.x + int(t.text.trimmed().size()) * (t.font.height / 2), 8000) << t.text.toStdString();
            // The pieces are joined in the order they were drawn; a lost, repeated or misplaced
            // one makes the result differ from the notes.
            if (t.text.startsWith(u'x') || t.text.startsWith(u'y'))
                printedNotes += t.text;
        }
        EXPECT_EQ(printedNotes, notes) << pass;
        // Shrinking the font without limit would also fit the page, so the height must stay at 40
        // units or more.
        EXPECT_GE(view->Fonts().normal.height, 40) << "made smaller, not unreadable";
    }
}

TEST_P(DiaryWindowTest, DiaryAccessTicksGrantsAndSavesThemWhole)
{
    AddUser(u"AB"_s);
    AddUser(u"CD"_s);
    AddUser(u"EF"_s);
    // ZZ is not a user, so this grant stands for one left behind by a deleted user.
    Exec(u"INSERT INTO [Action_Diary_Access] ([UserID], [Diary]) VALUES ('AB', 'EF'), ('AB', 'ZZ')"_s);
    CDiaryAccessView view;
    view.OnInitialUpdate();
    QListWidget* users = view.Users();
    ASSERT_EQ(users->count(), 3) << "ADMIN is not listed";
    EXPECT_EQ(users->currentItem()->text(), u"AB"_s);
    CModalDriver::Push([](CDialog& dialog) {
        auto& access = dynamic_cast<CDiaryAccessDlg&>(dialog);
        EXPECT_EQ(access.GetDlgItemText(CDiaryAccessDlg::IDC_USER), u"User: AB"_s);
        EXPECT_EQ(access.CheckList()->count(), 2) << "neither ADMIN nor AB himself";
        // Only the grant to an existing user shows as a tick; ZZ has no entry in the list.
        EXPECT_EQ(access.Ticked(), (QStringList{u"EF"_s}));
        access.SetTicked(u"CD"_s, true);
        access.Click(IDOK);
    });
    view.Click(CDiaryAccessView::IDC_UPDATE_USER);
    // Saving replaces AB's grants with the ticked ones: EF stays, CD is added and ZZ, which could
    // not be ticked, is dropped.
    EXPECT_EQ(GrantedDiaries(u"AB"_s), (QStringList{u"CD"_s, u"EF"_s})) << "the row naming a deleted user is gone";

    // With only ADMIN left the view lists nobody, so there is no one to update. A new view is
    // opened so that its list is filled from the changed table.
    Exec(u"DELETE FROM [Users] WHERE [Initials] <> 'ADMIN'"_s);
    CDiaryAccessView empty;
    empty.OnInitialUpdate();
    EXPECT_FALSE(empty.GetDlgItem(CDiaryAccessView::IDC_UPDATE_USER)->isEnabled());
}

// TEST_P bodies are patterns that run only once their suite is instantiated, which is done here
// for the whole suite.
KESTRO_ALL_BACKENDS(DiaryWindowTest);
