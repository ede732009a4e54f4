/*
 * Works the lookup code lists as a user does: OnInitialUpdate fills a window, its Add, Update and
 * Delete buttons are clicked, and the outcome is read back from the table, the list control and
 * the messages shown. A click on Add or Update runs a modal sheet, so the handler that plays the
 * user inside it has to be pushed on CModalDriver before the click. ScriptedMessages collects the
 * messages and gives the answer set beforehand, which is why Answer(IDYES) comes before the delete
 * it confirms. The closing tests hold the area's window list against its command rows and check
 * that a command of another area is refused.
 */
#include "lookups/CodeLists.h"
#include "lookups/LookupWindows.h"
#include "lookups/LookupsCommands.h"
#include "lookups/LookupsRegistration.h"
#include "lookups/PersonnelActions.h"
#include "lookups/TabView.h"

#include "framework/CommandTable.h"
#include "framework/ListColumns.h"
#include "framework/ListCtrlEX.h"
#include "lookups/CompanyLists.h"
#include "testsupport/HeldWrite.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Rows reads what is stored and ListRows what the window shows. Checking both catches a save that
// reached the table but not the screen, and the reverse.
class CodeListsTest : public DatabaseTest {
protected:
    void TearDown() override
    {
        // The queue of handlers is reached through static calls and outlives a test. A handler
        // left by a test that stopped early would otherwise play the user in the next test's
        // dialog.
        CModalDriver::Clear();
        // An empty function takes out the installed lookup. The one in the budget holder test
        // refers to a local variable of that test, so it must not stay callable after the test
        // returns.
        SetEmployeeLookup({});
        DatabaseTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    // "code:InUse" of every row, in code order.
    QStringList Rows(const QString& table, const QString& column)
    {
        QStringList out;
        // Table and column names cannot be bound as values, so they are put into the text. Sorting
        // by the code makes the result independent of insertion order: ZETA stored before ALPHA is
        // still read as ALPHA, ZETA.
        QSqlQuery q = Db().Prepare(u"SELECT [%2], [InUse] FROM [%1] ORDER BY [%2]"_s.arg(table, column));
        Db().Exec(q);
        while (q.next())
            out << q.value(0).toString() + u':' + (q.value(1).toBool() ? u"Y"_s : u"N"_s);
        return out;
    }
    // Reads the first two columns in screen order, so it also shows where a new row landed, which
    // Rows cannot tell. The flag reads Yes or No here, but Y or N in Rows.
    static QStringList ListRows(CListCtrlEX* list)
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, 0) + u':' + list->GetItemText(r, 1);
        return out;
    }
    // Types a code on the sheet's one page and presses OK.
    static void TypeAndSave(CDialog& d, const QString& code, int codeId = IDC_CODE_EDIT)
    {
        // The cast is unchecked: the dialog handed in must be a CMaintSheet. Pages whose text box
        // has another id than IDC_CODE_EDIT pass it as codeId.
        auto& sheet = static_cast<CMaintSheet&>(d);
        sheet.GetPage(0)->SetDlgItemText(codeId, code);
        // A refused OK leaves the sheet open with the text still in it, so a handler can call this
        // again on the same sheet and look at HasEnded between the tries.
        sheet.Click(IDOK);
    }
};

// The steps build on each other: ZETA becomes row 0, ALPHA row 1, and the later selections count
// on those positions. A step added in between has to keep them or adjust the row numbers below it.
TEST_P(CodeListsTest, AnAnalysisCodeIsAddedUpdatedAndDeletedOnlyWhenFree)
{
    // One recorder serves the whole test, so messages pile up. Later checks therefore look at the
    // last one, or at those after a remembered count.
    ScriptedMessages messages;
    CAnalysisCode1List view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(view.windowTitle(), u"Analysis Code 1 Maintenance"_s);
    EXPECT_EQ(list->GetColumnWidth(0), 270);
    EXPECT_EQ(list->GetItemCount(), 0);
    // With no row there is nothing to act on, so Update and Delete are off and Add alone is open.
    // Delete comes on once the first code has been saved.
    EXPECT_FALSE(view.GetDlgItem(IDC_UPDATE)->isEnabled());
    EXPECT_FALSE(view.GetDlgItem(IDC_DELETE)->isEnabled());
    EXPECT_TRUE(view.GetDlgItem(IDC_ADD)->isEnabled());

    // Add: the refusals keep the sheet open; then a good code is saved.
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CMaintSheet&>(d);
        EXPECT_EQ(sheet.windowTitle(), u"Analysis Code 1 Maintenance"_s);
        // A failed ASSERT inside a handler leaves the handler only, not the test. It still
        // protects the page access that follows.
        ASSERT_EQ(sheet.GetPageCount(), 1);
        CPropertyPage* page = sheet.GetPage(0);
        EXPECT_EQ(page->GetTitle(), u"Main"_s);
        EXPECT_EQ(page->GetDlgItemText(IDC_CODE_EDIT), QString());
        EXPECT_EQ(page->IsDlgButtonChecked(IDC_IN_USE), 1) << "a new code starts in use";
        // The quote and the bar are refused as characters, the empty text as a missing code. Each
        // try gives one message, so the list checked after the click has three entries in this
        // order, and the good code typed last adds none.
        for (const QString& bad : {u"A'1"_s, u"A|1"_s, QString()}) {
            TypeAndSave(d, bad);
            EXPECT_FALSE(d.HasEnded()) << bad.toStdString();
        }
        TypeAndSave(d, u"ZETA"_s);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(
        messages.Texts(),
        (QStringList{u"Invalid character entered."_s, u"Invalid character entered."_s, u"Analysis Code must be entered."_s}));
    EXPECT_EQ(Rows(u"ValidAnalysisCode1"_s, u"AnalysisCode1"_s), QStringList{u"ZETA:Y"_s});
    EXPECT_EQ(ListRows(list), QStringList{u"ZETA:Yes"_s});
    // The row just added is the selected one, and that selection is what lets Delete be pressed
    // without a SelectItem call.
    EXPECT_EQ(list->GetSelectedItem(), 0);
    EXPECT_TRUE(view.GetDlgItem(IDC_DELETE)->isEnabled());

    // A duplicate (in any case) is refused by the database and keeps the typed value.
    CModalDriver::Push([](CDialog& d) {
        TypeAndSave(d, u"zeta"_s);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(static_cast<CMaintSheet&>(d).GetPage(0)->GetDlgItemText(IDC_CODE_EDIT), u"zeta"_s);
        // The refused sheet is used again with a free code, so one pushed handler covers both
        // tries and the single click on Add ends with a saved row.
        TypeAndSave(d, u"ALPHA"_s);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts().last(), u"Record already exists"_s);
    EXPECT_EQ(ListRows(list), (QStringList{u"ZETA:Yes"_s, u"ALPHA:Yes"_s})) << "a new row is appended, whatever its code";
    EXPECT_EQ(list->GetSelectedItem(), 1);

    // Update: the code is locked; In Use changes in the table and the list.
    list->SelectItem(0);
    // Row 0 is ZETA although ALPHA sorts before it, because rows are counted as they stand on the
    // screen.
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CMaintSheet&>(d);
        CPropertyPage* page = sheet.GetPage(0);
        EXPECT_EQ(page->GetDlgItemText(IDC_CODE_EDIT), u"ZETA"_s);
        EXPECT_TRUE(page->Item<QLineEdit>(IDC_CODE_EDIT)->isReadOnly());
        page->CheckDlgButton(IDC_IN_USE, 0);
        sheet.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    // The two checks name the same rows in different orders: the table is read by code, while the
    // list keeps the order in which the codes were added.
    EXPECT_EQ(Rows(u"ValidAnalysisCode1"_s, u"AnalysisCode1"_s), (QStringList{u"ALPHA:Y"_s, u"ZETA:N"_s}));
    EXPECT_EQ(ListRows(list), (QStringList{u"ZETA:No"_s, u"ALPHA:Yes"_s}));

    // Delete: a code a delegate cost uses stays; a free one goes after the question.
    Exec(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [AnalysisCode1]) VALUES (1, 'ZETA')"_s);
    // Remembering the count makes the next check exact. If the delete question were shown before
    // the refusal, the messages after this point would be two and the comparison would fail.
    // ZETA's In Use is already off here, so it is the cost record and not the flag that keeps it.
    const qsizetype shown = messages.Texts().size();
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().mid(shown), QStringList{u"This Analysis Code is in use. Cannot delete."_s});
    EXPECT_EQ(list->GetItemCount(), 2);

    list->SelectItem(1);
    // The answer has to be ready before the click, since the question is asked and answered while
    // Click is still running.
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Do you want to permanently delete this Analysis Code?"_s);
    EXPECT_EQ(Rows(u"ValidAnalysisCode1"_s, u"AnalysisCode1"_s), QStringList{u"ZETA:N"_s});
    EXPECT_EQ(ListRows(list), QStringList{u"ZETA:No"_s});
    // The deleted row was the last one, so the selection moves up from row 1 to row 0, and the
    // buttons still have a line to work on.
    EXPECT_EQ(list->GetSelectedItem(), 0);

    // Reopened, the list comes in code order.
    Exec(u"INSERT INTO [ValidAnalysisCode1] ([AnalysisCode1], [InUse]) VALUES ('BETA', TRUE)"_s);
    // BETA was stored behind the first window's back, so a second window is made to read the table
    // afresh. It puts BETA before ZETA, where an Add would have appended it.
    CAnalysisCode1List again;
    again.OnInitialUpdate();
    EXPECT_EQ(ListRows(again.GetList()), (QStringList{u"BETA:Yes"_s, u"ZETA:No"_s}));
}

// A new code list written as the architecture document says: a code table on the generic
// code set, its columns declared and nothing else. It adds, changes and deletes its rows.
TEST_P(CodeListsTest, AListDeclaredByItsColumnsOnACodeTableMaintainsItsRows)
{
    using Set = CTabSet3;
    // The spec has three parts: the window's settings, the columns, and the table. Key ties the
    // code, held in m_keyfield, to the table's own column AnalysisCode1. The editor is the sheet
    // of the built-in analysis code list, so Add and Update pass through the same page as in the
    // test above.
    const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .title = u"Analysis Code 1 Maintenance"_s,
            .sortOrder = u"[AnalysisCode1]"_s,
            .editor = &CAnalysisCode1MaintSheet::Edit,
            .deleteQuestion = u"Delete it?"_s,
        },
        {
            Column(u"Code"_s, 20, TextColumn(&Set::m_keyfield)).Key(u"AnalysisCode1"_s),
            Column(u"In Use"_s, 0, YesNoColumn(&Set::m_InUse)),
        },
        u"ValidAnalysisCode1"_s);
    // Stored before the window is filled, so BETA is row 0. ALPHA, added through the window, goes
    // below it as row 1 even though it sorts first.
    Exec(u"INSERT INTO [ValidAnalysisCode1] ([AnalysisCode1], [InUse]) VALUES ('BETA', TRUE)"_s);
    ScriptedMessages messages;
    TRecordList<Set> view(spec);
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(ListRows(list), QStringList{u"BETA:Yes"_s});

    CModalDriver::Push([](CDialog& d) { TypeAndSave(d, u"ALPHA"_s); });
    view.Click(IDC_ADD);
    EXPECT_EQ(Rows(u"ValidAnalysisCode1"_s, u"AnalysisCode1"_s), (QStringList{u"ALPHA:Y"_s, u"BETA:Y"_s}));

    list->SelectItem(0);
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CMaintSheet&>(d);
        EXPECT_EQ(sheet.GetPage(0)->GetDlgItemText(IDC_CODE_EDIT), u"BETA"_s);
        sheet.GetPage(0)->CheckDlgButton(IDC_IN_USE, 0);
        sheet.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(Rows(u"ValidAnalysisCode1"_s, u"AnalysisCode1"_s), (QStringList{u"ALPHA:Y"_s, u"BETA:N"_s}));
    EXPECT_EQ(ListRows(list), (QStringList{u"BETA:No"_s, u"ALPHA:Yes"_s}));

    // Row 1 is ALPHA, the appended code. No record uses it, so the delete reaches its question.
    list->SelectItem(1);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    // The complete list of messages is compared, which also proves that the add and the update
    // before it were silent.
    EXPECT_EQ(messages.Texts(), QStringList{u"Delete it?"_s});
    EXPECT_EQ(Rows(u"ValidAnalysisCode1"_s, u"AnalysisCode1"_s), QStringList{u"BETA:N"_s});
    EXPECT_EQ(ListRows(list), QStringList{u"BETA:No"_s});
}

TEST_P(CodeListsTest, UpdateAndDeleteNeedALine)
{
    ScriptedMessages messages;
    // One stored row makes the missing selection the only reason for the two messages that follow.
    Exec(u"INSERT INTO [ValidCostType] ([CostType], [InUse]) VALUES ('Travel', TRUE)"_s);
    CCostTypeList view;
    view.OnInitialUpdate();
    view.GetList()->clearSelection();
    // The handlers are called directly instead of through Click, so their own check for a selected
    // line is reached whatever state the buttons are in.
    view.OnUpdate();
    view.OnDelete();
    EXPECT_EQ(messages.Texts(), (QStringList{u"Please select a line."_s, u"Please select a line."_s}));
}

// An analysis code must be entered, but a course action may be empty: the first OK saves it
// without a message. In the expected \":Y\" nothing stands before the colon because the stored
// code is the empty text.
TEST_P(CodeListsTest, CourseActionsTakeAnEmptyCode)
{
    ScriptedMessages messages;
    CCourseActionList view;
    view.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) { TypeAndSave(d, QString()); });
    view.Click(IDC_ADD);
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(Rows(u"ValidCourseAction"_s, u"CourseAction"_s), QStringList{u":Y"_s});
}

// A course-level or delegate-level action that a standard course names is kept: every course
// diaried from the standard course, and every place booked on one, is given it.
TEST_P(CodeListsTest, AnActionAStandardCourseNamesIsNotDeleted)
{
    // Both codes are switched off and differ only in being named by a standard course, so the flag
    // cannot be what keeps the first one or frees SPARE.
    Exec(u"INSERT INTO [ValidCourseAction] ([CourseAction], [InUse]) VALUES ('BOOK ROOM', FALSE), ('SPARE', FALSE)"_s);
    Exec(u"INSERT INTO [ValidDelegateAction] ([DelegateAction], [InUse]) VALUES ('JOINING', FALSE), ('SPARE', FALSE)"_s);
    Exec(u"INSERT INTO [StandardCourse_CourseAction] ([StandardCourseActionID], [CourseCode], [CourseAction], [Days]) "
         "VALUES (1, 'FIRE', 'BOOK ROOM', -2)"_s);
    Exec(u"INSERT INTO [StandardCourse_DelegateAction] ([StandardDelegateActionID], [CourseCode], [DelegateAction], [Days]) "
         "VALUES (1, 'FIRE', 'JOINING', -1)"_s);
    // The code to be kept sorts before SPARE in both cases, BOOK ROOM in one and JOINING in the
    // other. The loop relies on this when it takes row 0 as the used code and row 1 as the free
    // one.
    const struct {
        const char* what;
        // Returning the common base class lets one loop drive both lists. The window is made when
        // its case runs, after the rows have been stored.
        std::function<std::unique_ptr<CRecordListWindow>()> open;
        QString table;
        QString column;
        QString named;
        QString inUse;
        QString question;
    } cases[] = {
        {"course-level", [] { return std::make_unique<CCourseActionList>(); }, u"ValidCourseAction"_s, u"CourseAction"_s,
         u"BOOK ROOM"_s, u"The Course Level Action is in use. Cannot Delete."_s,
         u"Do you want to permanently delete this Course Level Action?"_s},
        {"delegate-level", [] { return std::make_unique<CDelegateActionList>(); }, u"ValidDelegateAction"_s, u"DelegateAction"_s,
         u"JOINING"_s, u"The Delegate Level Action is in use. Cannot Delete."_s,
         u"Do you want to permanently delete this Delegate Level Action?"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A recorder for each case keeps the exact comparisons below free of the previous case's
        // messages.
        ScriptedMessages messages;
        const std::unique_ptr<CRecordListWindow> view = c.open();
        view->OnInitialUpdate();
        CListCtrlEX* list = view->GetList();
        // An ASSERT, because the row numbers used next mean nothing if the list is not in this
        // order.
        ASSERT_EQ(ListRows(list), (QStringList{c.named + u":No"_s, u"SPARE:No"_s}));
        list->SelectItem(0);
        view->Click(IDC_DELETE);
        EXPECT_EQ(messages.Texts(), QStringList{c.inUse});
        list->SelectItem(1);
        messages.Answer(IDYES);
        view->Click(IDC_DELETE);
        // Two messages in total: the refusal of the used code came without a question, and the
        // question for SPARE came without a refusal.
        EXPECT_EQ(messages.Texts(), (QStringList{c.inUse, c.question}));
        EXPECT_EQ(Rows(c.table, c.column), QStringList{c.named + u":N"_s});
    }
}

TEST_P(CodeListsTest, ABudgetHolderIsAnEmployeesName)
{
    ScriptedMessages messages;
    // The doubled quote is how SQL text writes one quote, so the stored surname is O'Brien.
    Exec(u"INSERT INTO [Employee] ([empid], [Firstname], [Surname]) VALUES (7, 'Sean', 'O''Brien')"_s);
    // The lookup below holds this by reference and reads it at each press of the button, so the
    // sheet's handler can offer another employee between two presses.
    long offered = 7;
    // Answers in place of an employee window: it writes the number through the pointer and returns
    // true at once, so no second dialog has to be played.
    SetEmployeeLookup([&offered](QWidget*, long* empId) {
        *empId = offered;
        return true;
    });
    CBudgetHolderList view;
    view.OnInitialUpdate();
    CModalDriver::Push([&offered](CDialog& d) {
        CPropertyPage* page = static_cast<CMaintSheet&>(d).GetPage(0);
        EXPECT_TRUE(page->Item<QLineEdit>(IDC_CODE_EDIT)->isReadOnly()) << "never typed";
        page->Click(IDC_CODE_LOOKUP);
        EXPECT_EQ(page->GetDlgItemText(IDC_CODE_EDIT), u"Sean O'Brien"_s);
        offered = 99; // no such employee: the name stays
        page->Click(IDC_CODE_LOOKUP);
        EXPECT_EQ(page->GetDlgItemText(IDC_CODE_EDIT), u"Sean O'Brien"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_TRUE(messages.Texts().isEmpty()) << "a name may hold a quote: it is a bound value";
    // The code stored is the name itself, first name and surname joined by a space, and not the
    // employee number 7 that the lookup gave.
    EXPECT_EQ(Rows(u"ValidBudgetHolder"_s, u"BudgetHolder"_s), QStringList{u"Sean O'Brien:Y"_s});

    // The row added above is still selected, so Update needs no SelectItem. The lookup button,
    // which filled the box when adding, is off when updating.
    CModalDriver::Push([](CDialog& d) {
        CPropertyPage* page = static_cast<CMaintSheet&>(d).GetPage(0);
        EXPECT_FALSE(page->GetDlgItem(IDC_CODE_LOOKUP)->isEnabled());
        d.Click(IDCANCEL);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(ListRows(view.GetList()), QStringList{u"Sean O'Brien:Yes"_s}) << "Cancel rewrites the row as stored";
}

TEST_P(CodeListsTest, PersonnelDiaryActions)
{
    ScriptedMessages messages;
    // Each stored action has one reason to be kept: Call back is switched on but has no diary
    // entry, Review has a diary entry but is switched off. The two delete messages below can
    // therefore be told apart.
    Exec(u"INSERT INTO [validPersonnelAction] ([Action], [InUse]) VALUES ('Call back', TRUE), ('Review', FALSE)"_s);
    Exec(u"INSERT INTO [Action_Diary_Personnel] ([ActionID], [ActionType], [Status]) VALUES (1, 'Review', TRUE)"_s);
    CPersonnelActionList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(view.windowTitle(), u"Kestro Personnel Diary Actions"_s);
    EXPECT_EQ(ListRows(list), (QStringList{u"Call back:Yes"_s, u"Review:No"_s}));

    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Action Maintenance"_s);
        // 155 is the id of the name box on this page. The name is compared as a whole: \"company
        // car\" is refused as a system action, while \"Company Cars\", one letter longer, is
        // saved.
        TypeAndSave(d, u"company car"_s, 155);
        EXPECT_FALSE(d.HasEnded());
        TypeAndSave(d, u"Company Cars"_s, 155);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(), QStringList{u"This action is a system action and cannot be added."_s});
    // By name, Company Cars falls between the two stored actions, but in the list it was appended
    // as row 2. Call back and Review keep rows 0 and 1 for the deletes that follow.
    EXPECT_EQ(Rows(u"validPersonnelAction"_s, u"Action"_s), (QStringList{u"Call back:Y"_s, u"Company Cars:Y"_s, u"Review:N"_s}));

    // Used by a closed diary entry: stays. Marked in use: stays until switched off.
    list->SelectItem(1);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"This action is being used by entries in the Action Diary and cannot be deleted."_s);
    list->SelectItem(0);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"This action is marked as in use and cannot be deleted."_s);
    // Call back stays selected after its refused delete, so Update opens that same row. Clearing
    // its flag takes away the one thing that kept it, and the next delete gets as far as the
    // question.
    CModalDriver::Push([](CDialog& d) {
        CPropertyPage* page = static_cast<CMaintSheet&>(d).GetPage(0);
        EXPECT_TRUE(page->Item<QLineEdit>(155)->isReadOnly());
        page->CheckDlgButton(IDC_IN_USE, 0);
        d.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Are you sure you wish to delete this record?"_s);
    EXPECT_EQ(Rows(u"validPersonnelAction"_s, u"Action"_s), (QStringList{u"Company Cars:Y"_s, u"Review:N"_s}));
    // With Call back gone, Review moves up to row 0 and Company Cars to row 1. The name added next
    // goes below them.
    EXPECT_EQ(ListRows(list), (QStringList{u"Review:No"_s, u"Company Cars:Yes"_s}));

    // An action without a name is refused as the write refuses it; a name may hold a quote.
    CModalDriver::Push([](CDialog& d) {
        // Spaces alone count as no name. Both tries must leave the sheet open, because the valid
        // name is typed into the same sheet afterwards.
        for (const QString& nameless : {QString(), u"   "_s}) {
            TypeAndSave(d, nameless, 155);
            EXPECT_FALSE(d.HasEnded()) << '"' << nameless.toStdString() << '"';
        }
        TypeAndSave(d, u"O'Brien call"_s, 155);
    });
    const qsizetype shown = messages.Texts().size();
    view.Click(IDC_ADD);
    // A nameless action gets the same message as a duplicate one. Two tries give two messages, and
    // the name with a quote adds no third.
    EXPECT_EQ(messages.Texts().mid(shown), (QStringList{u"Record already exists"_s, u"Record already exists"_s}));
    EXPECT_EQ(Rows(u"validPersonnelAction"_s, u"Action"_s),
              (QStringList{u"Company Cars:Y"_s, u"O'Brien call:Y"_s, u"Review:N"_s}));
    EXPECT_EQ(ListRows(list), (QStringList{u"Review:No"_s, u"Company Cars:Yes"_s, u"O'Brien call:Yes"_s}));
}

// A blank action stored before the name was checked (by an older version, or another program)
// is kept by its name: its In Use can be cleared, and it can then be deleted, as any other.
TEST_P(CodeListsTest, ABlankPersonnelDiaryActionStoredEarlierCanBeChangedAndDeleted)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [validPersonnelAction] ([Action], [InUse]) VALUES ('', TRUE), ('Review', TRUE)"_s);
    CPersonnelActionList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    // The empty name sorts first and shows as nothing before the colon, so the blank action is row
    // 0.
    ASSERT_EQ(ListRows(list), (QStringList{u":Yes"_s, u"Review:Yes"_s}));

    list->SelectItem(0);
    CModalDriver::Push([](CDialog& d) {
        CPropertyPage* page = static_cast<CMaintSheet&>(d).GetPage(0);
        page->CheckDlgButton(IDC_IN_USE, 0);
        d.Click(IDOK);
        // The sheet has to close at the first OK. This differs from adding, where an empty name
        // keeps it open.
        EXPECT_TRUE(d.HasEnded());
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(messages.Texts(), QStringList{}) << "the stored name is not checked again";
    EXPECT_EQ(Rows(u"validPersonnelAction"_s, u"Action"_s), (QStringList{u":N"_s, u"Review:Y"_s}));

    list->SelectItem(0);
    // The cleared flag and the absence of a diary entry leave nothing to refuse, so the one
    // message expected is the question.
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList{u"Are you sure you wish to delete this record?"_s});
    EXPECT_EQ(Rows(u"validPersonnelAction"_s, u"Action"_s), QStringList{u"Review:Y"_s});
    EXPECT_EQ(ListRows(list), QStringList{u"Review:Yes"_s});
}

// A holiday profile an employee is on, and a post a vacancy names, are deleted as a person
// does it (select, Delete, Yes) while another user's save naming them is in progress: the delete
// waits for the save, then finds the code in use and keeps it (on SQLite, whose writer holds the
// whole file, the save is committed first).
TEST_P(CodeListsTest, AHolidayProfileOrPostASaveInProgressNamesIsKept)
{
    // The two windows have different classes, so open hands back a plain QWidget and remove casts
    // it to the class it needs without a check. Each case must pair its open with the matching
    // remove.
    struct Case {
        const char* what;
        QString table; // the code list
        QString code;
        QString save; // the other user's write that names the code
        std::function<std::unique_ptr<QWidget>()> open;
        std::function<void(QWidget&)> remove; // selects the code and presses Delete
        QString refusal;
    };
    // Row 0 is the code under test, since the window is opened with that one code stored. The
    // tabbed view has a delete button id of its own and a Qt list widget, hence the separate
    // helper.
    const auto tabDelete = [](QWidget& w) {
        auto& view = static_cast<CTabView&>(w);
        view.GetList()->setCurrentRow(0);
        view.Click(CTabView::IDC_TAB_DELETE);
    };
    const auto listDelete = [](QWidget& w) {
        auto& view = static_cast<CPostList&>(w);
        view.GetList()->SelectItem(0);
        view.Click(IDC_DELETE);
    };
    const Case cases[] = {
        {"holiday profile of an employee", u"[vHolYearProfiles]"_s, u"CAL"_s,
         u"UPDATE [Employee] SET [HolProfile] = 'CAL' WHERE [empid] = 1"_s,
         [] {
             auto view = std::make_unique<CTabView>(u"[vHolYearProfiles]"_s);
             view->OnInitialUpdate();
             return std::unique_ptr<QWidget>(std::move(view));
         },
         tabDelete, u"This record is in use by an employee, cannot delete."_s},
        {"post of a vacancy", u"[v-position]"_s, u"CLERK"_s,
         u"INSERT INTO [Vacancy] ([VacancyRef], [Post]) VALUES ('V1', 'CLERK')"_s,
         [] {
             auto view = std::make_unique<CPostList>();
             view->OnInitialUpdate();
             return std::unique_ptr<QWidget>(std::move(view));
         },
         listDelete, u"This post is in use. Cannot delete."_s},
    };
    // The save of the first case is an UPDATE, which would change no row without this employee.
    // The vacancy of the second case is inserted and needs nothing beforehand.
    Exec(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (1, 'Smith')"_s);
    const bool postgres = GetParam() == TestBackend::Postgres;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table name in each case already carries its brackets, so %1 stands without any here.
        Exec(u"INSERT INTO %1 ([keyfield]) VALUES (?)"_s.arg(c.table), {c.code});
        std::unique_ptr<QWidget> view = c.open();
        ScriptedMessages messages;
        messages.Answer(IDYES);
        // FOR KEY SHARE lets others read the code's row but blocks a delete of it until the
        // holding transaction ends. That is what makes the window's delete wait, and lets it see
        // the committed save when it goes on.
        if (postgres) {
            // The save holds the code it names, as every save does, then writes its row.
            HeldWrite save(Db().GetDataSourceName(),
                           {{u"SELECT 1 FROM %1 WHERE [keyfield] = ? FOR KEY SHARE"_s.arg(c.table), {c.code}}, {c.save, {}}});
            // While runs the delete as the other save is held open. A true result is taken as
            // proof that the delete waited; a failure of the save itself is reported separately,
            // so it is not mistaken for a delete that went ahead.
            EXPECT_TRUE(save.While([&] { c.remove(*view); })) << "the delete waited for the save";
            EXPECT_TRUE(save.failure.isEmpty()) << save.failure.toStdString();
        } else {
            Exec(c.save);
            c.remove(*view);
        }
        // last() may not be called on an empty list, so the test stops here if nothing was shown.
        ASSERT_FALSE(messages.Texts().isEmpty());
        // Only the last message is compared, because the question may come first: while the other
        // save is uncommitted, a first look at the database cannot see it.
        EXPECT_EQ(messages.Texts().last(), c.refusal);
        EXPECT_TRUE(Db().HasRow(u"SELECT 1 FROM %1 WHERE [keyfield] = ?"_s.arg(c.table), {c.code})) << "the code is kept";
    }
}

TEST_P(CodeListsTest, EveryTablesMenuWindowOpens)
{
    ScriptedMessages messages;
    const std::vector<LookupWindow>& windows = LookupWindows();
    // The area's list and its command rows tell of the same windows: each entry is its
    // command's window, and each command opening a lookup window has its entry.
    const std::span<const CCommandSpec> commands = LookupsCommands();
    // views collects the window classes and listed the command numbers. Both are filled by the
    // first loop and read by the second, so the loops cannot change places.
    std::set<QString> views;
    std::set<unsigned> listed;
    for (const LookupWindow& w : windows) {
        views.insert(w.viewClass);
        listed.insert(w.command);
        const CCommandSpec* spec = FindCommandIn(commands, static_cast<int>(w.command));
        // An ASSERT, because the command row is read through this pointer in the lines that
        // follow.
        ASSERT_NE(spec, nullptr) << w.title.toStdString() << ": no command " << w.command;
        EXPECT_EQ(QString::fromLatin1(spec->pszView), w.viewClass) << w.command;
        EXPECT_EQ(QString::fromLatin1(spec->pszTitle), w.title) << w.command;
        // A window without a table is not compared. Where there is one, a command row with a null
        // table is read as empty text and fails the comparison instead of being read through a
        // null pointer.
        if (!w.table.isEmpty()) {
            EXPECT_EQ(QString::fromLatin1(spec->pszTable ? spec->pszTable : ""), w.table) << w.command;
        }
    }
    for (const CCommandSpec& spec : commands) {
        // Commands that open no window, or a window of a class not found among the lookups, are
        // passed over. The rest must have an entry in the list.
        if (spec.pszView && views.contains(QString::fromLatin1(spec.pszView))) {
            EXPECT_TRUE(listed.contains(static_cast<unsigned>(spec.nID))) << spec.pszTitle << " has no lookup window";
        }
    }
    for (const LookupWindow& w : windows) {
        SCOPED_TRACE(w.title.toStdString());
        // The window is created without a parent, so nothing in Qt owns it and the unique_ptr has
        // to delete it.
        std::unique_ptr<QWidget> view(w.create(nullptr));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), w.title);
    }
    EXPECT_TRUE(messages.Texts().isEmpty()) << "every table exists";
}

// A list names its command; a command the area does not declare gives no title, and the list
// that names it is refused as its window is first made.
TEST(LookupsCommands, AListsCommandMustBeTheAreas)
{
    EXPECT_EQ(LookupsCommandTitle(32822), u"Department Maintenance"_s);
    // Follows the first lookup table to its own command and compares the texts, so the filling SQL
    // and the command row cannot drift apart unnoticed for that table.
    EXPECT_EQ(LookupTables().front().fillSQL, QString::fromUtf8(LookupsCommand(LookupTables().front().command).pszTable));
    // One above every id the area declares: a command it does not.
    int undeclared = 0;
    // Keeps the largest id plus one: ids 10, 14 and 12 would give 11, then 15, then still 15.
    for (const CCommandSpec& row : LookupsCommands())
        undeclared = std::max(undeclared, row.nID + 1);
    EXPECT_THROW(LookupsCommandTitle(unsigned(undeclared)), std::logic_error);
    // A command that exists in the program but not in this area is refused in the same way, as
    // soon as the list's spec asks for its title.
    EXPECT_THROW(WithCommandTitle<CTabSet3>({.command = ID_APP_EXIT}), std::logic_error);
}

// The TEST_P tests run only where they are instantiated with a parameter. LookupsCommands is a
// plain TEST and runs once, without a database.
KESTRO_ALL_BACKENDS(CodeListsTest);

} // namespace
