/*
 * Tests the two printed action diaries, for courses and for delegates, and the date their forms
 * hand to the on-screen diaries. SetUp stores one set of courses, employees and actions that the
 * tests share, with dates chosen to lie on and just past the limits. RunCases takes a change to
 * the form and the rows expected from it; the other checks preview a view themselves and read its
 * report text. The on-screen diaries take their date from static members, which outlive a test and
 * so are reset by hand.
 */
#include "training/ActionDiaryReports.h"
#include "training/ActionDiaryViews.h"

#include "testsupport/reports/ReportsTest.h"

#include <QSpinBox>

using namespace Qt::StringLiterals;

// Two courses with open and closed actions around today, 15 March 2024 (the form opens on
// the 22nd). Smith (D1) and Jones (D2) are delegates, and so is Brown (D1), who has left.
class ActionDiaryReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so it has
        // to be asked for here before anything is stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both courses start after the last action date below, so a row can only be listed for the
        // date of its action, not for that of its course.
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Status], "
             u"[Type]) "
             "VALUES (1, 'FIRE', 'Fire safety', '2024-04-02', '2024-04-03', 'Scheduled', 'Standard'), "
             "(2, 'ALPHA', 'Alpha | course', '2024-04-09', '2024-04-09', 'Scheduled', 'Standard')"_s);
        // The open actions sit on the edges: the 15th is today, the 22nd is the date the form
        // opens with, the 23rd is one day beyond it. The closed action of 2 March appears in no
        // expected list.
        CourseAction(0, 1, false, u"2024-03-01"_s, u"Book room"_s);
        CourseAction(1, 2, false, u"2024-03-01"_s, u"Send invites"_s);
        CourseAction(2, 1, true, u"2024-03-02"_s, u"Closed one"_s);
        CourseAction(3, 1, false, u"2024-03-22"_s, u"Confirm trainer"_s);
        CourseAction(4, 1, false, u"2024-03-23"_s, u"Print notes"_s);
        CourseAction(5, 2, false, u"2024-03-15"_s, u"Chase"_s);
        CourseAction(6, 1, false, u"2023-12-01"_s, u"Overdue"_s);
        AddEmployee(1, u"Smith"_s, u"D1"_s);
        AddEmployee(2, u"Jones"_s, u"D2"_s);
        AddEmployee(3, u"Brown"_s, u"D1"_s, u"L1"_s, true);
        // Jones's action has the lower id and is stored before Smith's of the same date, so the
        // expected order, Smith first, cannot come from the ids or the order of storing.
        DelegateAction(0, 1, 2, false, u"2024-03-01"_s, u"Joining letter"_s);
        DelegateAction(1, 1, 1, false, u"2024-03-01"_s, u"Joining letter"_s);
        DelegateAction(2, 2, 3, false, u"2024-03-10"_s, u"Feedback"_s);
        DelegateAction(3, 1, 1, true, u"2024-03-02"_s, u"Closed one"_s);
        DelegateAction(4, 2, 1, false, u"2024-04-01"_s, u"Later"_s);
    }
    void CourseAction(long id, long course, bool closed, const QString& date, const QString& action)
    {
        Exec(u"INSERT INTO [DiariedCourse_CourseAction] ([DiariedCourseActionID], [DiariedCourseID], [Closed], [ActionDate], "
             "[CourseAction]) VALUES (?, ?, ?, ?, ?)"_s,
             {qlonglong(id), qlonglong(course), closed, date, action});
    }
    void DelegateAction(long id, long course, long employee, bool closed, const QString& date, const QString& action)
    {
        // Given the same course and employee as the insert and called ahead of it, so that what
        // the action belongs to is stored first.
        StoreOwnersOf(Db(), u"DelegatePlace_DelegateAction"_s,
                      ColumnValues{{u"diariedcourseid"_s, qlonglong(course)}, {u"employeeid"_s, qlonglong(employee)}});
        Exec(u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], [Closed], "
             "[ActionDate], [DelegateAction]) VALUES (?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(id), qlonglong(course), qlonglong(employee), closed, date, action});
    }
};

namespace {

// Switches the form from a typed date to a number of days from today. The two marks are set first
// and DoCommand then runs the form's answer to the choice, which makes the days box usable before
// its value is set.
void ActionDiaryForDays(CRepActionDiaryForm& v, int days)
{
    v.CheckDlgButton(CRepActionDiaryForm::IDC_UP_TO, 0);
    v.CheckDlgButton(CRepActionDiaryForm::IDC_FOR_DAYS, 1);
    v.DoCommand(CRepActionDiaryForm::IDC_FOR_DAYS);
    v.DaysBox()->setValue(days);
}

} // namespace

TEST_P(ActionDiaryReportsTest, CourseDiaryListsTheOpenActionsUpToTheDiaryDate)
{
    using View = CRepCourseActionDiary;
    // More than three months old, yet expected in each case below: the diary has an upper limit
    // and no lower one.
    const QString overdue = u"01/12/2023|FIRE|Fire safety|Overdue|"_s;
    // Same-date actions come by course code; a bar in a description cannot split its cell.
    const QString invites = u"01/03/2024|ALPHA|Alpha   course|Send invites|"_s;
    const QString room = u"01/03/2024|FIRE|Fire safety|Book room|"_s;
    const QString chase = u"15/03/2024|ALPHA|Alpha   course|Chase|"_s;
    const QString trainer = u"22/03/2024|FIRE|Fire safety|Confirm trainer|"_s;
    const QString notes = u"23/03/2024|FIRE|Fire safety|Print notes|"_s;
    // The limit day itself counts. The 22nd takes in the trainer row, and eight days from the 15th
    // give the 23rd, which adds the notes row; no days ahead still lists today's.
    RunCases<View>({
        {"as the form opens: up to a week ahead, overdue included", nullptr, {overdue, invites, room, chase, trainer}},
        {"a typed date", [](View& v) { v.SetDlgItemText(View::IDC_UP_TO_DATE, u"01/03/2024"_s); }, {overdue, invites, room}},
        {"no days ahead: up to today", [](View& v) { ActionDiaryForDays(v, 0); }, {overdue, invites, room, chase}},
        {"eight days ahead", [](View& v) { ActionDiaryForDays(v, 8); }, {overdue, invites, room, chase, trainer, notes}},
        // The date is not read in the days mode: what is left in it stops nothing.
        {"an unreadable date left behind",
         [](View& v) {
             v.SetDlgItemText(View::IDC_UP_TO_DATE, u"99/99/9999"_s);
             ActionDiaryForDays(v, 0);
         },
         {overdue, invites, room, chase}},
    });

    View view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    // The percent sign in the firm's name has to come through the formatting of the title as it
    // stands.
    EXPECT_EQ(Lines(view, u"#T#"_s), (QStringList{u"Kestro 100% Test Ltd"_s, u"Course Action Diary Dates Until - 22/03/2024"_s}));
    EXPECT_TRUE(view.GetReportText().contains(u"Until - 22/03/2024\n\n\n#C#Action Date          ,Course Code                 "
                                              u",Description                                    ,"
                                              "Action                                              ,\n"_s));
    EXPECT_EQ(view.GetDlgItem(CBaseView::IDC_EXPORT), nullptr);

    ScriptedMessages messages;
    // Well formed as text but no day of the calendar, so reading the form has to fail, with a
    // single message.
    view.SetDlgItemText(View::IDC_UP_TO_DATE, u"31/02/2024"_s);
    EXPECT_FALSE(view.UpdateData(true));
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
}

TEST_P(ActionDiaryReportsTest, DelegateDiaryListsOnlyTheEmployeesTheUserMaySee)
{
    using View = CRepDelegateActionDiary;
    const QString smith = u"01/03/2024|1|Smith, Ann|Joining letter|FIRE|"_s;
    const QString jones = u"01/03/2024|2|Jones, Ann|Joining letter|FIRE|"_s;
    const QString brown = u"10/03/2024|3|Brown, Ann|Feedback|ALPHA|"_s;
    // Thirty-one days from 15 March reach 15 April, so this row joins the list only in the longer
    // case.
    const QString later = u"01/04/2024|1|Smith, Ann|Later|ALPHA|"_s;
    // Same-date actions come by employee; a leaver's actions are listed too.
    RunCases<View>({
        {"as the form opens", nullptr, {smith, jones, brown}},
        {"a month ahead", [](View& v) { ActionDiaryForDays(v, 31); }, {smith, jones, brown, later}},
    });
    {
        // The block ends this view before another user signs on below.
        View view;
        view.OnInitialUpdate();
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view, u"#T#"_s),
                  (QStringList{u"Kestro 100% Test Ltd"_s, u"Delegate Action Diary Dates Until - 22/03/2024"_s}));
        EXPECT_TRUE(view.GetReportText().contains(u"\n#C#Action Date          ,Employee ID,Employee Name             ,Action     "
                                                  u"                                         ,"
                                                  "Course Code                 ,\n"_s));
    }

    // This user is granted department D1 at location L1 alone. Jones, in D2, drops out, while
    // Brown stays although he has left: the diary limits by what the user may see, not by
    // employment.
    AddUser(u"RU"_s, 0, {{u"D1"_s, u"L1"_s}});
    SignOn(u"RU"_s);
    RunCases<View>({{"a user who sees D1 only", nullptr, {smith, brown}}});
}

TEST_P(ActionDiaryReportsTest, DiaryPagesRepeatTheWholeHeaderBlock)
{
    // The header block counts two titles and four heading heights (1246), a later page's
    // three (1102); each row is tested with its own height and four footer lines (720).
    // On pages 2100 high the first page holds one row, each later page two.
    CRepCourseActionDiary view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view, 2100));
    // A form feed on its own line stands between pages, so two of them make three pages and none
    // follows the last.
    const QStringList pages = view.GetReportText().split(u"\f\n"_s);
    ASSERT_EQ(pages.size(), 3) << view.GetReportText().toStdString();
    EXPECT_EQ(view.m_nMaxPage, 3);
    for (const QString& page : pages) {
        EXPECT_TRUE(page.startsWith(u"#T#Kestro 100% Test Ltd\n#T#Course Action Diary Dates Until - 22/03/2024\n\n\n#C#"_s))
            << page.toStdString();
    }
    // A row fits while its position plus 720 stays within 2100, and takes 144. On the first page
    // 1246 + 720 = 1966 fits and 1390 + 720 = 2110 does not. A later page starts at 1102, so 1102
    // and 1246 fit and 1390 does not. The five rows therefore fall 1, 2 and 2.
    EXPECT_EQ(pages[0].count(u"#L#"_s), 1);
    EXPECT_EQ(pages[1].count(u"#L#"_s), 2);
    EXPECT_EQ(pages[2].count(u"#L#"_s), 2);
}

TEST_P(ActionDiaryReportsTest, ShowHandsTheDiaryDateToTheOnScreenDiary)
{
    CRepCourseActionDiary course;
    course.OnInitialUpdate();
    // Cleared first, so that a date left by earlier work cannot satisfy the check below.
    CCourseActionDiaryView::s_strUntilDate.clear();
    course.Click(CRepActionDiaryForm::IDC_SHOW);
    // The date is handed over year first, unlike the day-first text in the field.
    EXPECT_EQ(CCourseActionDiaryView::s_strUntilDate, u"2024-03-22"_s);

    // Each mode makes its own field usable; the other keeps its value.
    ActionDiaryForDays(course, 10);
    EXPECT_FALSE(course.GetDlgItem(CRepActionDiaryForm::IDC_UP_TO_DATE)->isEnabled());
    EXPECT_FALSE(course.GetDlgItem(CRepActionDiaryForm::IDC_UP_TO_CALENDAR)->isEnabled());
    EXPECT_TRUE(course.DaysBox()->isEnabled());
    course.Click(CRepActionDiaryForm::IDC_SHOW);
    // Ten days from today, 15 March; the date field still holds the 22nd and must not be the
    // source.
    EXPECT_EQ(CCourseActionDiaryView::s_strUntilDate, u"2024-03-25"_s);
    EXPECT_EQ(course.GetDlgItemText(CRepActionDiaryForm::IDC_UP_TO_DATE), u"22/03/2024"_s);

    // The days wrap round at either end.
    course.DaysBox()->setValue(0);
    course.DaysBox()->stepBy(-1);
    EXPECT_EQ(course.DaysBox()->value(), 365);
    course.DaysBox()->stepBy(1);
    EXPECT_EQ(course.DaysBox()->value(), 0);

    // An unreadable date in its own mode opens nothing.
    CRepDelegateActionDiary delegates;
    delegates.OnInitialUpdate();
    // A marker that is no date: if it is still there after the click, the refused form wrote
    // nothing.
    CDelegateActionDiaryView::s_strUntilDate = u"unchanged"_s;
    ScriptedMessages messages;
    delegates.SetDlgItemText(CRepActionDiaryForm::IDC_UP_TO_DATE, u"32/01/2024"_s);
    delegates.Click(CRepActionDiaryForm::IDC_SHOW);
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
    EXPECT_EQ(CDelegateActionDiaryView::s_strUntilDate, u"unchanged"_s);
    // Static members keep their value after the test, so both are emptied for whatever runs next.
    CCourseActionDiaryView::s_strUntilDate.clear();
    CDelegateActionDiaryView::s_strUntilDate.clear();
}

// The TEST_P bodies above run only through this instantiation, once for each backend.
KESTRO_ALL_BACKENDS(ActionDiaryReportsTest);
