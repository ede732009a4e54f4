/*
 * Drives the standard actions of a training course from the course list down to the stored rows,
 * then compares the tables with rows joined by "|". In the dialog tests a callback queued with
 * CModalDriver::Push plays the user when the next dialog opens, so it must be queued before the
 * click that opens that dialog; a callback can queue another for a dialog nested in its own.
 * ScriptedMessages works the same way for message boxes: answers go in first and the texts are
 * read afterwards. The other tests leave the dialogs out: rows are loaded into
 * CStandardActionChanges, changed by index, and its pending list is handed to
 * WriteStandardActionChanges.
 */
#include "training/StandardActions.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/ListCtrlEX.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

using Pick = CStandardActionPickDlg;

// Seeds one course, one course action in use, one out of use, and one delegate action. The
// expected picker counts and the picks made without naming an action rest on exactly these rows,
// so another action in use would change what several tests select.
class StandardActionsTest : public TrainingTest {
protected:
    void SetUp() override
    {
        TrainingTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so
        // without this check the inserts below would still run on a fixture that was never made
        // ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [InUse]) VALUES ('FIRE', 'Fire safety', TRUE)"_s);
        // OLD is out of use so that a picker count of 1 proves the filter.
        Exec(u"INSERT INTO [ValidCourseAction] ([CourseAction], [InUse]) VALUES ('BOOK ROOM', TRUE), ('OLD', FALSE)"_s);
        Exec(u"INSERT INTO [ValidDelegateAction] ([DelegateAction], [InUse]) VALUES ('SEND LETTER', TRUE)"_s);
    }
    void TearDown() override
    {
        // A test that stops early can leave callbacks queued; dropping them keeps them from
        // answering a dialog of a later test.
        CModalDriver::Clear();
        TrainingTest::TearDown();
    }
    // The next pick dialog chooses the action (when given), the days and the side, then OK.
    static void PushPick(const QString& action, const QString& days, bool after)
    {
        // Captured by value, because the callback runs after PushPick has returned and its
        // reference parameters may be gone.
        CModalDriver::Push([=](CDialog& d) {
            // An empty action leaves the combo at its first selection, which with the seeded rows
            // is BOOK ROOM on page 0 and SEND LETTER on page 1.
            if (!action.isEmpty()) {
                auto* actions = d.Item<QComboBox>(Pick::IDC_ACTION);
                actions->setCurrentIndex(actions->findText(action));
            }
            d.SetDlgItemText(Pick::IDC_DAYS, days);
            // The days are typed without a sign and the side supplies it: 2 with Before is stored
            // as -2, 3 with After as 3.
            d.Click(after ? Pick::IDC_AFTER : Pick::IDC_BEFORE);
            d.Click(IDOK);
        });
    }
    // Index 0 is the course-level page and index 1 the delegate-level page. The casts are
    // unchecked, so the dialog passed in must be a CStandardActionMaintSheet.
    static CStandardActionPage& Page(CDialog& sheet, int index)
    {
        auto& actions = static_cast<CStandardActionMaintSheet&>(sheet);
        actions.SetActivePage(index);
        return *static_cast<CStandardActionPage*>(actions.GetPage(index));
    }
    // Each row of a page's list, its cells joined by "|".
    static QStringList Listed(const CStandardActionPage& page)
    {
        QStringList rows;
        for (int r = 0; r < page.GetList()->GetItemCount(); ++r)
            rows << u"%1|%2|%3"_s.arg(page.GetList()->GetItemText(r, 0), page.GetList()->GetItemText(r, 1),
                                      page.GetList()->GetItemText(r, 2));
        return rows;
    }
    // Ordered by id so that the comparison does not depend on the order in which a backend happens
    // to return rows.
    QStringList CourseActions()
    {
        return Stored(u"SELECT [StandardCourseActionID], [CourseCode], [CourseAction], [Days] FROM [StandardCourse_CourseAction] "
                      "ORDER BY [StandardCourseActionID]"_s);
    }
};

TEST_P(StandardActionsTest, ACourseWithTwoActionsIsSavedAndListed)
{
    ScriptedMessages messages;
    CStandardActionCourseList view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetDlgItem(IDC_ADD), nullptr) << "the list only opens its courses";
    EXPECT_EQ(view.GetDlgItem(IDC_DELETE), nullptr);
    ASSERT_EQ(view.GetList()->GetItemCount(), 1);
    EXPECT_EQ(view.GetList()->GetItemText(0, 1), u"Fire safety"_s);

    // This callback runs inside the view's Update click further down. The pick callback within it
    // is queued just before Add is clicked, so that it meets the pick dialog and not the sheet.
    CModalDriver::Push([](CDialog& d) {
        CStandardActionPage& course = Page(d, 0);
        EXPECT_FALSE(course.GetDlgItem(CStandardActionPage::IDC_EDIT_ACTION)->isEnabled());
        CModalDriver::Push([](CDialog& pick) {
            EXPECT_EQ(pick.windowTitle(), u"Standard Course Actions"_s);
            EXPECT_EQ(pick.GetDlgItemText(Pick::IDC_COURSE_CODE), u"FIRE"_s);
            EXPECT_EQ(pick.GetDlgItemText(Pick::IDC_DESCRIPTION), u"Fire safety"_s);
            EXPECT_EQ(pick.Item<QComboBox>(Pick::IDC_ACTION)->count(), 1) << "only the actions in use";
            EXPECT_EQ(pick.IsDlgButtonChecked(Pick::IDC_BEFORE), 1);
            // 366 is one past the upper limit of 365. The refusal leaves the dialog open, so the
            // same callback can correct the value to 2 and press OK again.
            pick.SetDlgItemText(Pick::IDC_DAYS, u"366"_s);
            pick.Click(IDOK); // refused: out of range
            pick.SetDlgItemText(Pick::IDC_DAYS, u"2"_s);
            pick.Click(IDOK);
        });
        course.Click(CStandardActionPage::IDC_ADD_ACTION);
        PushPick(u"SEND LETTER"_s, u"3"_s, true);
        Page(d, 1).Click(CStandardActionPage::IDC_ADD_ACTION);
        // The picks so far exist only in the sheet; this OK writes the actions of both pages.
        d.Click(IDOK);
    });
    view.GetList()->SelectItem(0);
    view.Click(IDC_UPDATE);
    EXPECT_EQ(messages.Texts(), QStringList{u"Please enter an integer between 0 and 365."_s});
    EXPECT_EQ(CourseActions(), QStringList{u"1|FIRE|BOOK ROOM|-2"_s});
    EXPECT_EQ(
        Stored(
            u"SELECT [StandardDelegateActionID], [CourseCode], [DelegateAction], [Days] FROM [StandardCourse_DelegateAction]"_s),
        QStringList{u"1|FIRE|SEND LETTER|3"_s});

    // Opened again, each page lists its action with the days and the side.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(Listed(Page(d, 0)), QStringList{u"BOOK ROOM|2|Before"_s});
        EXPECT_EQ(Listed(Page(d, 1)), QStringList{u"SEND LETTER|3|After"_s});
        // A stored action keeps its action; only its days and side change.
        CModalDriver::Push([](CDialog& pick) {
            EXPECT_FALSE(pick.GetDlgItem(Pick::IDC_ACTION)->isEnabled());
            EXPECT_EQ(pick.GetDlgItemText(Pick::IDC_DAYS), u"2"_s);
            pick.SetDlgItemText(Pick::IDC_DAYS, u"0"_s);
            pick.Click(Pick::IDC_AFTER);
            pick.Click(IDOK);
        });
        Page(d, 0).Click(CStandardActionPage::IDC_EDIT_ACTION);
        // The side is kept only as the sign of the days, and 0 has none. Choosing After with 0 is
        // therefore lost, and the row reads Before.
        EXPECT_EQ(Listed(Page(d, 0)), QStringList{u"BOOK ROOM|0|Before"_s}) << "0 is shown before the course";
        d.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    // The id is still 1: an edit changes the stored row in place instead of deleting it and adding
    // another.
    EXPECT_EQ(CourseActions(), QStringList{u"1|FIRE|BOOK ROOM|0"_s});
}

TEST_P(StandardActionsTest, TheSameActionTwiceIsAskedAboutAndCancelAsksOnlyWithChangesPending)
{
    ScriptedMessages messages;
    // Filled in memory with just the code and description, so the sheet can be run directly
    // without the list view.
    CStandardCourseSet course;
    course.m_CourseCode = u"FIRE"_s;
    course.m_Description = u"Fire safety"_s;
    CModalDriver::Push([&messages](CDialog& d) {
        CStandardActionPage& page = Page(d, 0);
        for (int i = 0; i < 3; ++i)
            PushPick(QString(), u"1"_s, false);
        // The first add meets an empty list and asks nothing. The second is answered No and
        // dropped, the third Yes and kept, which gives two rows from three picks.
        messages.Answer(IDNO);
        messages.Answer(IDYES);
        for (int i = 0; i < 3; ++i)
            page.Click(CStandardActionPage::IDC_ADD_ACTION);
        EXPECT_EQ(page.GetList()->GetItemCount(), 2);
        // Both new rows taken away again: nothing is pending, Cancel does not ask.
        page.GetList()->SelectItem(1);
        page.Click(CStandardActionPage::IDC_DELETE_ACTION);
        // No row is selected again here, so the page has to move the selection to the remaining
        // row after the first deletion.
        page.Click(CStandardActionPage::IDC_DELETE_ACTION);
        // An add that is removed before it is written cancels out, rather than counting as two
        // changes.
        EXPECT_FALSE(page.HasPendingChanges());
        d.Click(IDCANCEL);
    });
    EXPECT_FALSE(CStandardActionMaintSheet::Run(course));
    const QString duplicate = u"This Course Level Action has already been added. Do you wish to continue?"_s;
    EXPECT_EQ(messages.Texts(), (QStringList{duplicate, duplicate}));

    // With a change pending, No keeps the sheet open and Yes closes it without writing.
    CModalDriver::Push([&messages](CDialog& d) {
        PushPick(QString(), u"4"_s, true);
        Page(d, 0).Click(CStandardActionPage::IDC_ADD_ACTION);
        messages.Answer(IDNO);
        d.Click(IDCANCEL);
        EXPECT_FALSE(d.HasEnded());
        messages.Answer(IDYES);
        d.Click(IDCANCEL);
    });
    EXPECT_FALSE(CStandardActionMaintSheet::Run(course));
    // The texts of both runs collect in one list; mid(2) skips the two duplicate questions of the
    // first run.
    EXPECT_EQ(messages.Texts().mid(2), (QStringList{u"Do you wish to cancel?"_s, u"Do you wish to cancel?"_s}));
    EXPECT_TRUE(CourseActions().isEmpty());
}

// The pending changes, made one after another, and what the table holds once they are
// written: the rows of other courses stay as they were.
TEST_P(StandardActionsTest, PendingChangesAreWrittenInTheOrderTheyWereMade)
{
    struct Case {
        const char* name;
        std::function<void(CStandardActionChanges&)> changes; // on FIRE's rows 5 (-1) and 6 (+2)
        QStringList stored;
    };
    // Rows are addressed by their index in the loaded list, not by id: 0 is id 5 and 1 is id 6.
    // Add returns the index of its new row, which is what Update and Remove take.
    const Case cases[] = {
        {"an add and its delete leave nothing",
         [](CStandardActionChanges& c) { c.Remove(c.Add(u"FIRE"_s, u"NEW"_s, 1)); },
         {u"5|FIRE|BOOK ROOM|-1"_s, u"6|FIRE|BOOK ROOM|2"_s, u"7|OTHER|BOOK ROOM|4"_s}},
        {"a changed add is written once with its final days",
         [](CStandardActionChanges& c) { c.Update(c.Add(u"FIRE"_s, u"NEW"_s, 1), -3); },
         {u"5|FIRE|BOOK ROOM|-1"_s, u"6|FIRE|BOOK ROOM|2"_s, u"7|OTHER|BOOK ROOM|4"_s, u"8|FIRE|NEW|-3"_s}},
        {"a stored row changed then deleted is gone",
         [](CStandardActionChanges& c) {
             c.Update(0, 9);
             c.Remove(0);
         },
         {u"6|FIRE|BOOK ROOM|2"_s, u"7|OTHER|BOOK ROOM|4"_s}},
        {"adds take consecutive ids after the highest",
         [](CStandardActionChanges& c) {
             c.Add(u"FIRE"_s, u"A"_s, 1);
             c.Add(u"FIRE"_s, u"B"_s, 2);
             c.Update(1, -7);
         },
         {u"5|FIRE|BOOK ROOM|-1"_s, u"6|FIRE|BOOK ROOM|-7"_s, u"7|OTHER|BOOK ROOM|4"_s, u"8|FIRE|A|1"_s, u"9|FIRE|B|2"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case as in a new database, where no action number has been given yet.
        Exec(u"DELETE FROM [StandardCourse_CourseAction]"_s);
        // Numbers given in an earlier case must be forgotten too, not just the rows. The second
        // case uses 8, and the last one expects its adds to start at 8 again.
        Exec(u"DELETE FROM [IdMark]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        AddStandardCourseAction(5, u"FIRE"_s, u"BOOK ROOM"_s, -1);
        AddStandardCourseAction(6, u"FIRE"_s, u"BOOK ROOM"_s, 2);
        // Another course holds the highest id, so a new FIRE action must get 8: ids are numbered
        // over the whole table and not per course.
        AddStandardCourseAction(7, u"OTHER"_s, u"BOOK ROOM"_s, 4);
        std::vector<CStandardCourseAction> rows;
        ASSERT_TRUE(LoadStandardActions(EStandardActionLevel::Course, u"FIRE"_s, &rows));
        // The cases use indexes 0 and 1, so the load must return FIRE's two rows and leave out
        // OTHER's.
        ASSERT_EQ(rows.size(), 2u);
        CStandardActionChanges changes;
        changes.Load(rows);
        c.changes(changes);
        WriteStandardActionChanges(Db(), EStandardActionLevel::Course, changes.Pending());
        EXPECT_EQ(CourseActions(), c.stored);
    }
    // An empty table of a new database gives the first action the id 1.
    Exec(u"DELETE FROM [StandardCourse_CourseAction]"_s);
    Exec(u"DELETE FROM [IdMark]"_s);
    Exec(u"DELETE FROM [IdGiven]"_s);
    CStandardActionChanges changes;
    changes.Add(u"FIRE"_s, u"A"_s, 0);
    WriteStandardActionChanges(Db(), EStandardActionLevel::Course, changes.Pending());
    EXPECT_EQ(CourseActions(), QStringList{u"1|FIRE|A|0"_s});
}

TEST_P(StandardActionsTest, AChangeToARowNowOfAnotherCourseTouchesNothing)
{
    // FIRE's action 5 was deleted meanwhile and its id given to another course's action.
    AddStandardCourseAction(5, u"OTHER"_s, u"BOOK ROOM"_s, 4);
    CStandardActionChanges changes;
    // The loaded copy says id 5 is FIRE's with -1 day, while the table has it under OTHER with 4.
    // A write that matched on the id alone would delete OTHER's row.
    changes.Load({{5, u"FIRE"_s, u"BOOK ROOM"_s, -1, QString()}});
    changes.Update(0, 3);
    changes.Remove(0);
    WriteStandardActionChanges(Db(), EStandardActionLevel::Course, changes.Pending());
    EXPECT_EQ(CourseActions(), QStringList{u"5|OTHER|BOOK ROOM|4"_s});
}

TEST_P(StandardActionsTest, AFailureMidwayLeavesNothingHalfWritten)
{
    ScriptedMessages messages;
    AddStandardCourseAction(1, u"FIRE"_s, u"BOOK ROOM"_s, -1);
    CStandardActionCourseList view;
    view.OnInitialUpdate();
    // Three changes are pending at OK: a second BOOK ROOM at -5, the deletion of the stored row,
    // and a delegate action. The first two can be written before the third fails, so they have to
    // be undone.
    CModalDriver::Push([this, &messages](CDialog& d) {
        CStandardActionPage& course = Page(d, 0);
        PushPick(QString(), u"5"_s, false);
        messages.Answer(IDYES); // the same action again
        course.Click(CStandardActionPage::IDC_ADD_ACTION);
        course.GetList()->SelectItem(0);
        course.Click(CStandardActionPage::IDC_DELETE_ACTION);
        PushPick(QString(), u"1"_s, true);
        Page(d, 1).Click(CStandardActionPage::IDC_ADD_ACTION);
        // The delegate-level actions, written last, cannot be written.
        Exec(u"DROP TABLE [StandardCourse_DelegateAction]"_s);
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded()) << "the sheet stays open with its changes";
        // Only the number of messages is checked, as the wording of the second comes from the
        // database driver.
        EXPECT_EQ(messages.Texts().size(), 2) << "the question, then the driver's text";
        messages.Answer(IDYES);
        d.Click(IDCANCEL);
    });
    view.Click(IDC_UPDATE);
    // The old row is back and no -5 row exists, so both the delete and the insert were rolled
    // back.
    EXPECT_EQ(CourseActions(), QStringList{u"1|FIRE|BOOK ROOM|-1"_s});
    EXPECT_EQ(messages.Texts().last(), u"Do you wish to cancel?"_s);
}

// Parameterised tests run only when their suite is instantiated, so this line must stay for the
// tests above to run.
KESTRO_ALL_BACKENDS(StandardActionsTest);

} // namespace
