/*
 * Tests the department, location, post and qualification lists, and for the lookup code lists as a
 * whole the rule that a code in use is kept. The windows are driven through their buttons, with
 * dialog handlers and answers prepared before each click. In two tests a second connection writes
 * a record naming the code at the moment the delete question appears, so the delete has to look
 * again before it removes anything. The last tests cover the lookups other windows use: a
 * description for a code, and list boxes that begin with a blank entry.
 */
#include "lookups/CompanyLists.h"
#include "lookups/DeptSet.h"
#include "lookups/LocSet.h"
#include "lookups/LookupWindows.h"
#include "lookups/LookupsWindowKinds.h"
#include "lookups/QualificationLists.h"

#include "framework/ListCtrlEX.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <map>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Stored and ListRows both join the cells of a row with a bar, so a table row and a screen row can
// be written in the same compact form.
class CompanyListsTest : public DatabaseTest {
protected:
    void TearDown() override
    {
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    // Takes any SELECT and reads as many columns as it returns. The order is that of the query, so
    // one giving several rows needs an ORDER BY to be compared reliably. A NULL reads as empty
    // text.
    QStringList Stored(const QString& sql)
    {
        QStringList out;
        QSqlQuery q = Db().Prepare(sql);
        Db().Exec(q);
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(u'|');
        }
        return out;
    }
    // Reads each column the list has, so a column added to a window changes the expected rows
    // here.
    static QStringList ListRows(CListCtrlEX* list)
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < list->GetColumnCount(); ++c)
                cells << list->GetItemText(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_P(CompanyListsTest, DepartmentsAreAddedAndDeletedOnlyWhenFree)
{
    ScriptedMessages messages;
    // Sorted by code, the rows stand as HR 0, IT 1, OPS 2 and SALES 3. SALES is held by an
    // employee, HR by a user's access and IT by a vacancy, while OPS is left free for the delete
    // that succeeds.
    Exec(u"INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES ('SALES', 'Sales', TRUE), ('HR', 'Personnel', TRUE), "
         "('IT', 'Systems', FALSE), ('OPS', 'Operations', TRUE)"_s);
    Exec(u"INSERT INTO [Employee] ([empid], [DeptCode]) VALUES (1, 'SALES')"_s);
    Exec(u"INSERT INTO [v-deptlocover] ([Initials], [DeptCode], [LocCode]) VALUES ('JS', 'HR', '<<ALL>>')"_s);
    Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Department]) VALUES ('V1', 'IT')"_s);
    CDeptList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(view.windowTitle(), u"Department Maintenance"_s);
    EXPECT_EQ(ListRows(list),
              (QStringList{u"HR|Personnel|Yes"_s, u"IT|Systems|No"_s, u"OPS|Operations|Yes"_s, u"SALES|Sales|Yes"_s}));

    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Department Maintenance"_s);
        EXPECT_EQ(d.IsDlgButtonChecked(CCodeDescDlg::IDC_IN_USE_BOX), 1);
        const struct {
            const char* code;
            const char* description;
        } tries[] = {{"", "x"}, {"R'D", "x"}, {"R|D", "x"}, {"RD", ""}, {"<<blank>>", "x"}, {"hr", "Again"}, {"RD", "Research"}};
        // Each of the first six tries fails on one rule and gives one message; the seventh saves
        // and closes the dialog. \"<<blank>>\" and \"hr\" show that reserved words and existing
        // codes are matched without regard to case.
        for (const auto& t : tries) {
            d.SetDlgItemText(CDeptDlg::IDC_DEPT_CODE, QString::fromLatin1(t.code));
            d.SetDlgItemText(CCodeDescDlg::IDC_DESCRIPTION, QString::fromLatin1(t.description));
            d.Click(IDOK);
        }
    });
    view.Click(IDC_ADD);
    // Six messages for seven tries, in the order typed. The quote and the bar share one text, so
    // it appears twice.
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"Department code must be entered."_s, u"Invalid character entered."_s,
                           u"Invalid character entered."_s, u"Department description must be entered."_s,
                           u"Invalid value, you cannot enter <<ALL>> or <<BLANK>>."_s, u"Record already exists"_s}));
    EXPECT_EQ(ListRows(list).last(), u"RD|Research|Yes"_s);
    // The new code is appended below the four stored ones, as row 4, and selected. OPS therefore
    // stays at row 2 for the update.
    EXPECT_EQ(list->GetSelectedItem(), 4);

    // Update: the code is locked; description and In Use change.
    list->SelectItem(2);
    CModalDriver::Push([](CDialog& d) {
        EXPECT_TRUE(d.Item<QLineEdit>(CDeptDlg::IDC_DEPT_CODE)->isReadOnly());
        d.SetDlgItemText(CCodeDescDlg::IDC_DESCRIPTION, u"Operations Ltd"_s);
        d.CheckDlgButton(CCodeDescDlg::IDC_IN_USE_BOX, 0);
        d.Click(IDOK);
    });
    // The row is rewritten in place, so OPS can be picked by the same number when it is deleted.
    view.Click(IDC_UPDATE);
    EXPECT_EQ(ListRows(list)[2], u"OPS|Operations Ltd|No"_s);

    // Delete: each use refuses with its own message; a free code goes after the question.
    const struct {
        // The screen rows are those of the first fill: 3 is SALES, 0 is HR, 1 is IT. The message
        // ending in (1) belongs to a code named in a user's access.
        int row;
        const char* message;
    } used[] = {{3, "This department is in use. Cannot delete."},
                {0, "This department is in use. Cannot delete. (1)"},
                {1, "This department is in use. Cannot delete."}};
    for (const auto& u : used) {
        list->SelectItem(u.row);
        view.Click(IDC_DELETE);
        EXPECT_EQ(messages.Texts().last(), QString::fromLatin1(u.message)) << u.row;
    }
    // OPS is switched off by now, but IT was too and was refused. What frees OPS is that no record
    // names it.
    list->SelectItem(2);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Do you want to permanently delete this department ?"_s);
    EXPECT_EQ(Stored(u"SELECT [DeptCode] FROM [v-dept] ORDER BY [DeptCode]"_s),
              (QStringList{u"HR"_s, u"IT"_s, u"RD"_s, u"SALES"_s}));
    // The row above the deleted one is selected: row 2 went, so the selection is row 1.
    EXPECT_EQ(list->GetSelectedItem(), 1);
}

// Another user gives a free code to an employee while this user's delete question shows: the
// delete checks again inside its transaction and keeps the code.
TEST_P(CompanyListsTest, ACodeGivenToAnEmployeeWhileTheDeleteQuestionShowsIsKept)
{
    Exec(u"INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES ('IT', 'Systems', TRUE)"_s);
    Exec(u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('LEEDS', 'Leeds', TRUE)"_s);
    // A connection of its own plays the other user, so its insert is committed apart from anything
    // the window's connection is doing.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    // Written for any list window, so departments and locations go through the same steps. The
    // view must be new and its table must hold the one code, because the helper fills the window
    // and takes row 0.
    const auto deleteWhileGiven = [&](auto& view, const QString& given, const QString& refusal) {
        view.OnInitialUpdate();
        view.GetList()->SelectItem(0);
        ScriptedMessages messages;
        messages.Answer(IDYES);
        // Calls back for each message as it is shown, which gives the moment to act as the other
        // user. Its Texts must stay empty: a message shown inside an open transaction would hold
        // locks until somebody answered it.
        MessagesInTransaction during(Db(), [&](const QString& shown) {
            // Comparing with the question's text lets the insert run once. The refusal that
            // follows also passes through here, and a second insert of the same employee would be
            // attempted without this check.
            if (shown == view.Spec().deleteQuestion)
                other.ExecuteSQL(given);
        });
        view.Click(IDC_DELETE);
        // The user answered Yes and still gets the refusal, which can only come from a check made
        // after the question.
        EXPECT_EQ(messages.Texts().last(), refusal);
        EXPECT_TRUE(during.Texts().isEmpty());
        EXPECT_EQ(view.GetList()->GetItemCount(), 1);
    };
    {
        CDeptList departments;
        deleteWhileGiven(departments, u"INSERT INTO [Employee] ([empid], [DeptCode]) VALUES (1, 'IT')"_s,
                         u"This department is in use. Cannot delete."_s);
    }
    {
        CLocList locations;
        // Employee 2, because employee 1 was stored by the department step and both steps write to
        // the same table.
        deleteWhileGiven(locations, u"INSERT INTO [Employee] ([empid], [LocCode]) VALUES (2, 'LEEDS')"_s,
                         u"This location is in use. Cannot delete."_s);
    }
    EXPECT_EQ(Stored(u"SELECT [DeptCode] FROM [v-dept]"_s), QStringList{u"IT"_s});
    EXPECT_EQ(Stored(u"SELECT [LocCode] FROM [v-loc]"_s), QStringList{u"LEEDS"_s});
}

// Every code list of the lookups area: another user gives the code a record while the delete
// question shows, and the delete, checking again inside its transaction, keeps the code. A
// list with rules of its own says so; a list added without a row here fails.
TEST_P(CompanyListsTest, EveryCodeListKeepsACodeGivenARecordWhileTheDeleteQuestionShows)
{
    // The members are plain pointers, so a case written as {} has a null code. The loop reads that
    // as a list that is to be skipped.
    struct Case {
        const char* code;  // the list's row, code 'X1'
        const char* given; // the record another user gives it
        const char* refusal;
    };
    // Keyed by the window's class name. The cases share one database, so rows that meet in a table
    // need keys of their own: the two analysis codes use DelegateCostID 1 and 2, the department
    // and location cases employees 1 and 2.
    const std::map<QString, Case> cases = {
        {u"CAnalysisCode1List"_s,
         {"INSERT INTO [ValidAnalysisCode1] ([AnalysisCode1]) VALUES ('X1')",
          "INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [AnalysisCode1]) VALUES (1, 'X1')",
          "This Analysis Code is in use. Cannot delete."}},
        {u"CAnalysisCode2List"_s,
         {"INSERT INTO [ValidAnalysisCode2] ([AnalysisCode2]) VALUES ('X1')",
          "INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [AnalysisCode2]) VALUES (2, 'X1')",
          "This Analysis Code is in use. Cannot delete."}},
        {u"CBudgetHolderList"_s,
         {"INSERT INTO [ValidBudgetHolder] ([BudgetHolder]) VALUES ('X1')",
          "INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear]) VALUES ('X1', 'T', 'Y')",
          "This Budget Holder is in use. Cannot delete."}},
        {u"CBudgetTypeList"_s,
         {"INSERT INTO [ValidBudgetType] ([BudgetType]) VALUES ('X1')",
          "INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear]) VALUES ('H', 'X1', 'Y2')",
          "This Budget Type is in use. Cannot delete."}},
        {u"CCostTypeList"_s,
         {"INSERT INTO [ValidCostType] ([CostType]) VALUES ('X1')",
          "INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [CostType]) VALUES (1, 'X1')",
          "This Cost Type is in use. Cannot delete."}},
        {u"CCourseActionList"_s,
         {"INSERT INTO [ValidCourseAction] ([CourseAction]) VALUES ('X1')",
          "INSERT INTO [DiariedCourse_CourseAction] ([DiariedCourseActionID], [CourseAction]) VALUES (0, 'X1')",
          "The Course Level Action is in use. Cannot Delete."}},
        {u"CDelegateActionList"_s,
         {"INSERT INTO [ValidDelegateAction] ([DelegateAction]) VALUES ('X1')",
          "INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DelegateAction]) VALUES (1, 'X1')",
          "The Delegate Level Action is in use. Cannot Delete."}},
        {u"CDeptList"_s,
         {"INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES ('X1', 'D', TRUE)",
          "INSERT INTO [Employee] ([empid], [DeptCode]) VALUES (1, 'X1')", "This department is in use. Cannot delete."}},
        {u"CLocList"_s,
         {"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('X1', 'L', TRUE)",
          "INSERT INTO [Employee] ([empid], [LocCode]) VALUES (2, 'X1')", "This location is in use. Cannot delete."}},
        {u"CPostList"_s,
         {"INSERT INTO [v-position] ([keyfield]) VALUES ('X1')",
          "INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (1, '1990-01-01', '1995-01-01', 'X1')",
          "This post is in use. Cannot delete."}},
        {u"CQualLevelList"_s,
         {"INSERT INTO [v-qualificationlevel] ([QualCode]) VALUES ('X1')",
          "INSERT INTO [e-qualifications] ([EmpID], [QualCode]) VALUES (1, 'X1')",
          "This qualification is in use. Cannot delete."}},
        {u"CQualSubjectList"_s,
         {"INSERT INTO [v-qualsubjects] ([SubjectCode]) VALUES ('X1')",
          "INSERT INTO [e-qualifications] ([EmpID], [SubjectCode]) VALUES (1, 'X1')", "This subject is in use. Cannot delete."}},
        {u"CPersonnelActionList"_s,
         {"INSERT INTO [validPersonnelAction] ([Action], [InUse]) VALUES ('X1', FALSE)",
          "INSERT INTO [Action_Diary_Personnel] ([ActionID], [ActionType]) VALUES (1, 'X1')",
          "This action is being used by entries in the Action Diary and cannot be deleted."}},
        // A budget year is checked and deleted by rules of its own, with no in-use list.
        {u"CBudgetYearList"_s, {}},
    };
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    for (const LookupWindow& window : LookupWindows()) {
        // The tabbed windows are not CRecordListWindow lists and share one class name, so they
        // could not be told apart in the map.
        if (window.viewClass == QLatin1StringView(WindowKind::TabView))
            continue;
        SCOPED_TRACE(window.viewClass.toStdString());
        const auto found = cases.find(window.viewClass);
        // This is what makes a newly added list fail until it is given a case or is named as an
        // exception.
        ASSERT_NE(found, cases.end()) << "a code list with no case here";
        const Case& c = found->second;
        // Reached for a list named in the map with an empty case. It is known, but has no code and
        // record to try.
        if (!c.code)
            continue;
        Exec(QString::fromLatin1(c.code));
        std::unique_ptr<QWidget> widget(window.create(nullptr));
        // create returns a QWidget, and the checked cast makes a window of another kind fail here
        // instead of being used as a list.
        auto* view = dynamic_cast<CRecordListWindow*>(widget.get());
        ASSERT_NE(view, nullptr);
        // One row proves that the table held nothing but X1, so row 0 is certain to be the code
        // under test.
        ASSERT_EQ(view->GetList()->GetItemCount(), 1);
        view->GetList()->SelectItem(0);
        ScriptedMessages messages;
        messages.Answer(IDYES);
        // The first message is the question: the code was free when the list asked.
        bool given = false;
        MessagesInTransaction during(Db(), [&](const QString&) {
            // exchange returns the old value and sets the new one: false at the first message, so
            // the record is inserted, and true at the later ones, so the refusal does not insert
            // it again.
            if (!std::exchange(given, true))
                other.ExecuteSQL(QString::fromLatin1(c.given));
        });
        view->Click(IDC_DELETE);
        // Stops the case if no message was shown at all, since the other user's record was then
        // not written and the checks below would prove nothing.
        ASSERT_TRUE(given);
        ASSERT_FALSE(messages.Texts().isEmpty());
        EXPECT_EQ(messages.Texts().last(), QString::fromLatin1(c.refusal));
        EXPECT_TRUE(during.Texts().isEmpty()) << "nothing is shown inside the delete's transaction";
        EXPECT_EQ(view->GetList()->GetItemCount(), 1);
        // The table's name is cut out of the INSERT text, from the first opening bracket to the
        // next closing one. For \"INSERT INTO [v-dept] (...\" these are positions 12 and 19, and
        // 19 - 12 + 1 = 8 characters give [v-dept], brackets included.
        const QString codeSql = QString::fromLatin1(c.code);
        const qsizetype into = codeSql.indexOf(u'[');
        const QString table = codeSql.mid(into, codeSql.indexOf(u']', into) - into + 1);
        EXPECT_EQ(Db().ScalarQuery(u"SELECT COUNT(*) FROM "_s + table).toInt(), 1) << "the code is kept";
    }
}

TEST_P(CompanyListsTest, ALocationOfAUsersAccessStays)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('LEEDS', 'Leeds', TRUE)"_s);
    // The access row writes the code as 'leeds' while the list holds 'LEEDS'; it still counts as a
    // use, so the comparison ignores case.
    Exec(u"INSERT INTO [v-deptlocover] ([Initials], [DeptCode], [LocCode]) VALUES ('JS', '<<ALL>>', 'leeds')"_s);
    CLocList view;
    view.OnInitialUpdate();
    // No row is selected by the test: filling the list has already selected its first one.
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList{u"This location is in use. Cannot delete. (1)"_s});
    // The reserved word is refused in mixed case as well. The handler ends without a valid code,
    // so the list must still hold one row.
    CModalDriver::Push([](CDialog& d) {
        d.SetDlgItemText(CLocDlg::IDC_LOC_CODE, u"<<All>>"_s);
        d.SetDlgItemText(CCodeDescDlg::IDC_DESCRIPTION, u"x"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts().last(), u"Invalid value, you cannot enter <<ALL>> or <<BLANK>>."_s);
    EXPECT_EQ(view.GetList()->GetItemCount(), 1);
}

TEST_P(CompanyListsTest, PostsAreKeptWhileAnyJobHoldsThem)
{
    ScriptedMessages messages;
    // Manager reports to a single space, the value the combo box offers as its blank entry, and
    // Clerk reports to Manager. The update further down depends on that second link.
    Exec(u"INSERT INTO [v-position] ([keyfield], [reportsto], [number], [shares], [inuse]) VALUES "
         "('Manager', ' ', 1, 1, TRUE), ('Clerk', 'Manager', 3, 1, TRUE)"_s);
    StoreOwnersOf(Db(), u"e-jobs"_s, {1});
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (1, '1990-01-01', '1995-12-31', 'Clerk')"_s);
    CPostList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(view.windowTitle(), u"Post Maintenance"_s);
    EXPECT_EQ(ListRows(list), (QStringList{u"Clerk|3"_s, u"Manager|1"_s}));

    CModalDriver::Push([](CDialog& d) {
        auto* reportsTo = d.Item<QComboBox>(CPostDlg::IDC_REPORTS_TO);
        ASSERT_NE(reportsTo, nullptr);
        // Three entries for two stored posts: the blank one, Clerk and Manager.
        EXPECT_EQ(reportsTo->count(), 3);
        EXPECT_EQ(reportsTo->currentText(), u" "_s) << "the blank entry sorts first and is chosen";
        EXPECT_EQ(d.GetDlgItemText(CPostDlg::IDC_POSITIONS), u"0"_s);
        EXPECT_EQ(d.GetDlgItemText(CPostDlg::IDC_SHARES), u"1"_s);
        // Each OK corrects the previous fault and leaves the next one in place, so the checks
        // speak one at a time. The limits differ: zero posts are accepted, but zero shares are
        // refused.
        d.SetDlgItemText(CPostDlg::IDC_POST, u"Team 'A' Lead"_s);
        d.Click(IDOK);
        d.SetDlgItemText(CPostDlg::IDC_POST, u"Team Lead"_s);
        d.SetDlgItemText(CPostDlg::IDC_POSITIONS, u"-1"_s);
        d.Click(IDOK);
        d.SetDlgItemText(CPostDlg::IDC_POSITIONS, u"0"_s);
        d.SetDlgItemText(CPostDlg::IDC_SHARES, u"0"_s);
        d.Click(IDOK);
        d.SetDlgItemText(CPostDlg::IDC_SHARES, u"2"_s);
        reportsTo->setCurrentIndex(reportsTo->findText(u"Manager"_s));
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"Invalid character entered."_s, u"Number of posts must be equal to or greater than zero."_s,
                           u"Number of shares must be greater than zero."_s}));
    // The values saved are the last ones typed, with zero posts and two shares, and the post
    // reported to is stored by its name.
    EXPECT_EQ(Stored(u"SELECT [keyfield], [reportsto], [number], [shares] FROM [v-position] WHERE [keyfield] = 'Team Lead'"_s),
              QStringList{u"Team Lead|Manager|0|2"_s});

    // Update rewrites the row in place; the post reported to is selected as stored.
    list->SelectItem(0);
    // Row 0 is Clerk. Its dialog must show Manager as stored and not the blank entry that a new
    // post starts with.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_TRUE(d.Item<QLineEdit>(CPostDlg::IDC_POST)->isReadOnly());
        EXPECT_EQ(d.Item<QComboBox>(CPostDlg::IDC_REPORTS_TO)->currentText(), u"Manager"_s);
        d.SetDlgItemText(CPostDlg::IDC_POSITIONS, u"5"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(ListRows(list), (QStringList{u"Clerk|5"_s, u"Manager|1"_s, u"Team Lead|0"_s}));
    EXPECT_EQ(list->GetSelectedItem(), 0);

    // A job that ended years ago still keeps its post.
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"This post is in use. Cannot delete."_s);
    // Team Lead was appended as row 2 and no job names it, so it can go while Clerk stays.
    list->SelectItem(2);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Do you want to permanently delete this post ?"_s);
    EXPECT_EQ(ListRows(list), (QStringList{u"Clerk|5"_s, u"Manager|1"_s}));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [v-position]"_s), QStringList{u"2"_s});
}

TEST_P(CompanyListsTest, QualificationSubjectsAndLevels)
{
    ScriptedMessages messages;
    CQualSubjectList subjects;
    subjects.OnInitialUpdate();
    // Update is tried by the button and then by calling its handler. On an empty list both must
    // stay silent, unlike the list with rows below, which asks for a line.
    subjects.Click(IDC_UPDATE);
    subjects.OnUpdate();
    EXPECT_TRUE(messages.Texts().isEmpty()) << "nothing to select on an empty list, and nothing said";

    Exec(u"INSERT INTO [v-qualsubjects] ([Description], [SubjectCode]) VALUES ('Mathematics', 'MATH'), ('French', 'FR')"_s);
    StoreOwnersOf(Db(), u"e-qualifications"_s, {1});
    Exec(u"INSERT INTO [e-qualifications] ([EmpID], [QualCode], [SubjectCode]) VALUES (1, 'GCSE', 'MATH')"_s);
    // A second window, because the first was filled before these subjects were stored.
    CQualSubjectList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(ListRows(list), (QStringList{u"FR|French"_s, u"MATH|Mathematics"_s}));
    // Filling the list selects a row, so the selection is cleared to reach the message.
    list->clearSelection();
    view.OnUpdate();
    EXPECT_EQ(messages.Texts(), QStringList{u"Please select a line."_s});

    list->SelectItem(1);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"This subject is in use. Cannot delete."_s);
    list->SelectItem(0);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Do you want to permanently delete this subject ?"_s);
    EXPECT_EQ(ListRows(list), QStringList{u"MATH|Mathematics"_s});

    // A level: required code, no reserved words, an empty description is fine.
    CQualLevelList levels;
    levels.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Enter Details"_s);
        // The first three codes are refused with one message each, and ALEVEL is saved with its
        // description left empty.
        for (const QString& code : {QString(), u"<<ALL>>"_s, u"A|L"_s, u"ALEVEL"_s}) {
            d.SetDlgItemText(CQualLevelDlg::IDC_QUAL_CODE, code);
            d.Click(IDOK);
        }
    });
    levels.Click(IDC_ADD);
    // The recorder also holds the messages of the subjects part, so only the last three are
    // compared.
    EXPECT_EQ(messages.Texts().mid(messages.Texts().size() - 3),
              (QStringList{u"Qualification must be entered."_s, u"Invalid value, you cannot enter <<ALL>> or <<BLANK>>."_s,
                           u"Invalid character entered."_s}));
    EXPECT_EQ(ListRows(levels.GetList()), QStringList{u"ALEVEL|"_s});
    CModalDriver::Push([](CDialog& d) {
        EXPECT_TRUE(d.Item<QLineEdit>(CQualLevelDlg::IDC_QUAL_CODE)->isReadOnly());
        d.SetDlgItemText(CQualLevelDlg::IDC_QUAL_DESCRIPTION, u"A Level"_s);
        d.Click(IDOK);
    });
    // The level just added is still selected, so the update opens it directly.
    levels.Click(IDC_UPDATE);
    EXPECT_EQ(ListRows(levels.GetList()), QStringList{u"ALEVEL|A Level"_s});
    EXPECT_EQ(Stored(u"SELECT [Description], [QualCode] FROM [v-qualificationlevel]"_s), QStringList{u"A Level|ALEVEL"_s});
}

TEST_P(CompanyListsTest, DepartmentLookupsForOtherWindows)
{
    Exec(u"INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES ('SALES', 'Sales', TRUE), ('HR', 'Personnel', FALSE)"_s);
    // A code is found in any case, and an unknown, empty or reserved one gives an empty
    // description. The last entry would match every row if it were pasted into the SQL, so its
    // empty result shows that it is handled as a value.
    const struct {
        const char* code;
        const char* description;
    } cases[] = {{"SALES", "Sales"}, {"hr", "Personnel"}, {"NONE", ""}, {"", ""}, {"<<ALL>>", ""}, {"x' OR ''='", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CDeptSet::LookupDept(QString::fromLatin1(c.code)), QString::fromLatin1(c.description)) << c.code;

    QListWidget list;
    FillDeptListBox(&list);
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.item(i)->text();
    // HR is switched off and is still listed: the box offers the codes whatever their In Use says,
    // sorted below the blank entry.
    EXPECT_EQ(shown, (QStringList{u"<<BLANK>>"_s, u"HR"_s, u"SALES"_s}));

    Exec(u"DELETE FROM [v-dept]"_s);
    QListWidget empty;
    FillDeptListBox(&empty);
    // The one entry left is the blank one, which does not come from the table.
    EXPECT_EQ(empty.count(), 1);
}

TEST_P(CompanyListsTest, LocationLookups)
{
    // Asked before anything is stored: an empty table gives an empty description, and the box
    // still gets its blank entry.
    EXPECT_TRUE(CLocSet::GetDescription(QStringLiteral("LON")).isEmpty());
    QListWidget empty;
    CLocSet::FillListBox(&empty);
    ASSERT_EQ(empty.count(), 1);
    EXPECT_EQ(empty.item(0)->text(), QStringLiteral("<<BLANK>>"));

    Exec(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) VALUES ('LON', 'London'), ('', 'none'), ('O''B', 'Quote')"));
    EXPECT_EQ(CLocSet::GetDescription(QStringLiteral("lon")), QStringLiteral("London"));
    EXPECT_EQ(CLocSet::GetDescription(QStringLiteral("O'B")), QStringLiteral("Quote"))
        << "a code with a quote is a value, not SQL";
    QListWidget list;
    CLocSet::FillListBox(&list);
    // Three rows are stored and three lines shown, but one line is the blank entry that was there
    // without any rows. The location with the empty code therefore adds no line of its own.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("<<BLANK>>"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("LON"));
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("O'B"));
}

KESTRO_ALL_BACKENDS(CompanyListsTest);

} // namespace
