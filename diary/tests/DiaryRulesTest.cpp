/*
 * Checks the diary's rules in two groups. The plain tests compare query texts, date ranges,
 * wrapped notes and delete statements with fixed values, without stored actions. The
 * DiaryRulesTest cases put actions, users and employees into a database and check what is listed,
 * saved, reassigned, deleted or granted. Most dates in that second group are day offsets from the
 * fixture's Today(), and most results are compared as joined id lists.
 */
#include "diary/tests/DiaryTestFixture.h"

#include "framework/AppHooks.h"
#include "framework/RecordGuard.h"

using namespace Qt::StringLiterals;

namespace {

const QString T = u"[Action_Diary_Personnel]"_s;

// The ids are joined in list order, so one comparison checks both which actions are listed and how
// they are sorted.
QString Ids(const CDiaryList& list)
{
    QStringList ids;
    for (const CDiaryListRow& row : list.rows)
        ids << QString::number(row.action.id);
    return ids.join(u',');
}

} // namespace

// The query of the default filter, with the values that the original text writes in.
TEST(DiaryQuery, DefaultFilterOfJBOnSeventhMarch2005)
{
    const QDate today(2005, 3, 7);
    const CSqlText q = BuildDiaryQuery(DefaultDiaryFilter(u"JB"_s, 0, today), today);
    EXPECT_EQ(q.sql,
              T
                  + u" WHERE [Action_Diary_Personnel].[UserID] = ? AND [Action_Diary_Personnel].[Status] = FALSE AND "
                    "(([Action_Diary_Personnel].[ActionDate] <= ?) OR ([Action_Diary_Personnel].[ActionDate] < ? AND "
                    "[Action_Diary_Personnel].[Status] = FALSE)) ORDER BY [Action_Diary_Personnel].[ActionDate] ASC, "
                    "[Action_Diary_Personnel].[ActionID] ASC"_s);
    // The end date is today plus six, which makes seven days with today counted. The last value is
    // today itself, the bound below which an open action is overdue.
    EXPECT_EQ(q.params, (QVariantList{u"JB"_s, u"2005-03-13"_s, u"2005-03-07"_s}));
}

TEST(DiaryQuery, DateGroupsAndOrders)
{
    const QDate today(2005, 3, 7);
    const QString d = u"[Action_Diary_Personnel].[ActionDate]"_s;
    // The overdue part closes the bracket that the date condition opened, so the cases with it
    // begin with two brackets and those without it with one.
    const QString overdue = u" OR ("_s + d + u" < ? AND [Action_Diary_Personnel].[Status] = FALSE))"_s;
    struct Case {
        const char* start;
        const char* end;
        bool overdue;
        // The text expected between the table name and ORDER BY. It is empty for the last case:
        // with neither date given there is nothing for the overdue part to widen, so no WHERE is
        // written.
        QString where;
    } cases[] = {
        {"2005-03-01 00:00:00", "2005-03-31", true, u" WHERE (("_s + d + u" >= ? AND "_s + d + u" <= ?)"_s + overdue},
        {"2005-03-01", "", true, u" WHERE (("_s + d + u" >= ?)"_s + overdue},
        {"", "2005-03-31", false, u" WHERE ("_s + d + u" <= ?)"_s},
        {"2005-03-01", "", false, u" WHERE ("_s + d + u" >= ?)"_s},
        {"2005-03-01", "2005-03-31", false, u" WHERE ("_s + d + u" >= ? AND "_s + d + u" <= ?)"_s},
        {"", "", true, QString()},
    };
    for (const Case& c : cases) {
        CDiaryFilter f;
        // All users and closed actions included, so that only the dates can add a condition.
        f.user = kDiaryAll;
        f.includeClosed = true;
        f.includeOverdue = c.overdue;
        f.startDate = QString::fromLatin1(c.start);
        f.endDate = QString::fromLatin1(c.end);
        const CSqlText q = BuildDiaryQuery(f, today);
        EXPECT_EQ(q.sql.section(u" ORDER BY"_s, 0, 0), T + c.where) << c.start << " " << c.end << " " << c.overdue;
        // Stored dates are compared in their stored form, without a midnight time.
        for (const QVariant& v : q.params)
            EXPECT_EQ(v.toString().size(), 10);
    }
    // Indexed by list column. Column 6, Notes, falls back to the action date, and Employee sorts
    // by number, not by name.
    const char* orders[] = {"ActionDate", "ActionTime", "ActionType", "UserID", "EmpID", "Status", "ActionDate"};
    for (int column = 0; column < 7; ++column) {
        CDiaryFilter f;
        f.sortColumn = column;
        // Even columns are tried ascending and odd ones descending. The ActionID that settles ties
        // stays ascending in both.
        f.ascending = column % 2 == 0;
        EXPECT_TRUE(BuildDiaryQuery(f, today).sql.endsWith(
            u" ORDER BY [Action_Diary_Personnel].[%1] %2, [Action_Diary_Personnel].[ActionID] ASC"_s.arg(
                QLatin1StringView(orders[column]), f.ascending ? u"ASC"_s : u"DESC"_s)))
            << column;
    }
}

TEST(DiaryFilterDates, Options)
{
    struct Case {
        // Option 0 is today alone, 1 the week from Sunday to Saturday, 2 the calendar month, leap
        // years included. Options 3 and 4 run for the given days with today as the first: 14 days
        // from 7 March end on 20 March.
        int option;
        QDate today;
        int days;
        const char* start;
        const char* end;
    } cases[] = {
        {0, {2005, 3, 9}, 7, "2005-03-09", "2005-03-09"},
        {1, {2005, 3, 9}, 7, "2005-03-06", "2005-03-12"},  // Wednesday
        {1, {2005, 3, 6}, 7, "2005-03-06", "2005-03-12"},  // Sunday
        {1, {2005, 3, 12}, 7, "2005-03-06", "2005-03-12"}, // Saturday
        {2, {2004, 2, 10}, 7, "2004-02-01", "2004-02-29"},
        {2, {2005, 2, 10}, 7, "2005-02-01", "2005-02-28"},
        {2, {2005, 11, 10}, 7, "2005-11-01", "2005-11-30"},
        {3, {2005, 3, 7}, 14, "2005-03-07", "2005-03-20"},
        {3, {2005, 3, 7}, 0, "kept", "kept"},
        {4, {2005, 3, 7}, 14, "2005-03-07", "2005-03-20"},
    };
    for (const Case& c : cases) {
        // The marker shows whether the function wrote to its outputs. Option 3 with 0 days must
        // leave both as they were.
        QString start = u"kept"_s, end = u"kept"_s;
        CalculateDiaryDates(c.option, c.today, c.days, &start, &end);
        EXPECT_EQ(start, QString::fromLatin1(c.start)) << c.option << " " << c.today.toString().toStdString();
        EXPECT_EQ(end, QString::fromLatin1(c.end)) << c.option << " " << c.today.toString().toStdString();
    }
}

TEST(DiaryPrintedNotes, WrapAt67)
{
    const QString a67(67, u'a');
    struct Case {
        // The cases cover 150 unbroken characters cut into 67, 67 and 16, line breaks in either
        // character order, and blank lines, which give no piece. A text of exactly 67 characters
        // stays whole.
        QString notes;
        QStringList pieces;
    } cases[] = {
        {QString(150, u'x'), {QString(67, u'x'), QString(67, u'x'), QString(16, u'x')}},
        {u"first line\r\nsecond"_s, {u"first line"_s, u"second"_s}},
        {u"one\n\rtwo\n\nthree"_s, {u"one"_s, u"two"_s, u"three"_s}},
        {u"ends in a break\r\n"_s, {u"ends in a break"_s}},
        {u""_s, {}},
        // The last blank within 68 characters ends the piece; the blank itself is dropped.
        {QString(60, u'b') + u" "_s + QString(20, u'c'), {QString(60, u'b'), QString(20, u'c')}},
        {a67, {a67}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapDiaryNotes(c.notes), c.pieces) << c.notes.left(20).toStdString();
}

// The deletion of a record's actions: only with a condition that names what to remove.
TEST(DiaryDeleteStatement, RefusesWhatWouldMatchTooMuch)
{
    RegisterDiaryStrings();
    const QString d = u"DELETE FROM [Action_Diary_Personnel]"_s;
    // Puts the statement and its values into one text, or "nothing" when no statement is built, so
    // a refusal can be compared like any other result.
    const auto sql = [](long emp, const char* date, unsigned kind, long note) {
        const std::optional<CSqlText> s = BuildDeleteDiaryActions(emp, QString::fromLatin1(date), kind, note);
        return s ? s->sql + u" :: "_s + QVariant(s->params).toStringList().join(u',') : u"nothing"_s;
    };
    // The date is read day first, so 01/04/2005 becomes 1 April. A benefit is identified by its
    // lookup date.
    EXPECT_EQ(sql(5, "01/04/2005", 350, 0),
              d
                  + u" WHERE [Action_Diary_Personnel].[EmpID] = ? AND [Action_Diary_Personnel].[LookupDate] = ? "
                    "AND [Action_Diary_Personnel].[ActionType] = ? :: 5,2005-04-01,Benefit"_s);
    // A note is identified by its NoteID, and no date is needed.
    EXPECT_EQ(sql(5, "", 349, 12),
              d
                  + u" WHERE [Action_Diary_Personnel].[EmpID] = ? AND [Action_Diary_Personnel].[ActionType] = ? AND "
                    "[Action_Diary_Personnel].[NoteID] = ? :: 5,Notes,12"_s);
    // An employee alone is enough and selects every action of that employee.
    EXPECT_EQ(sql(5, "", 0, 0), d + u" WHERE [Action_Diary_Personnel].[EmpID] = ? :: 5"_s);
    EXPECT_EQ(sql(0, "", 0, 0), u"nothing"_s);
    // Without its date a benefit request would match all the employee's benefit actions, so it is
    // refused.
    EXPECT_EQ(sql(5, "", 350, 0), u"nothing"_s);
    // An impossible date is refused too; dropping the condition instead would widen the deletion.
    EXPECT_EQ(sql(5, "31/02/2005", 350, 0), u"nothing"_s);
    EXPECT_EQ(sql(5, "not a date", 0, 0), u"nothing"_s);
    EXPECT_EQ(sql(5, "", 349, 0), u"nothing"_s);
}

class DiaryRulesTest : public DiaryTest { };

TEST_P(DiaryRulesTest, DefaultFilterListsOverdueAndNextWeekOfTheUserInDateOrder)
{
    // The third argument is the number of days from today.
    AddAction(1, u"JB"_s, 3);
    AddAction(2, u"JB"_s, -2);                          // overdue
    AddAction(3, u"JB"_s, 0);                           // today
    AddAction(4, u"JB"_s, 7);                           // after the week
    AddAction(5, u"JB"_s, -2, u"Call back"_s, 0, true); // closed
    AddAction(6, u"MG"_s, 1);                           // another user's
    AddAction(7, u"JB"_s, 6);
    AddAction(8, u"JB"_s, -2);
    const CDiaryList list = ReadDiaryList(DefaultDiaryFilter(u"JB"_s, 0, Today()), Today(), GetSystemParameters());
    // Actions 2 and 8 share a date and follow their ids; then come today, day 3 and day 6. Action
    // 4 on day 7 falls just outside, as the week ends on day 6.
    EXPECT_EQ(Ids(list), u"2,8,3,1,7"_s);
    EXPECT_FALSE(list.truncated);

    // Every filter open and both dates empty: every action.
    CDiaryFilter all;
    all.user = kDiaryAll;
    all.action = kDiaryAll;
    all.includeClosed = true;
    all.ascending = false;
    // Descending dates still list equal dates by ascending id, hence 2, 5, 8 at the end.
    EXPECT_EQ(Ids(ReadDiaryList(all, Today(), GetSystemParameters())), u"4,7,1,6,3,2,5,8"_s);
}

TEST_P(DiaryRulesTest, ListHidesSwitchedOffKindsEmployeesOutOfReachAndSaysWhenItStops)
{
    // JB may see employees of SALES only, so Ann is within reach and Bob in HR is not.
    AddUser(u"JB"_s, 0, {{u"SALES"_s, kAllCode}});
    AddEmployee(1, u"Ann"_s, u"Ash"_s, u"SALES"_s);
    AddEmployee(2, u"Bob"_s, u"Birch"_s, u"HR"_s);
    AddAction(1, u"JB"_s, 0, u"Call back"_s, 1);
    AddAction(2, u"JB"_s, 0, u"Call back"_s, 2);
    AddAction(3, u"JB"_s, 0, u"Call back"_s, 0);
    AddAction(4, u"JB"_s, 0, u"Notes"_s, 1);
    AddAction(5, u"JB"_s, 0, u"Call back"_s, 99); // an employee deleted since
    CDiaryFilter f = DefaultDiaryFilter(u"JB"_s, 0, Today());
    CSystemParameters parameters = GetSystemParameters();
    // Switching off notes hides action 4 for everybody, even though its employee can be seen.
    parameters.m_Diary_QX_Notes = false;

    CDiaryList list = ReadDiaryList(f, Today(), parameters);
    EXPECT_EQ(Ids(list), u"1,2,3,5"_s) << "ADMIN sees every employee";
    EXPECT_EQ(list.rows[0].employee, u"1 - Ann Ash"_s);
    // An action whose employee no longer exists is listed for ADMIN with an empty employee text.
    EXPECT_EQ(list.rows[3].employee, QString());

    ASSERT_TRUE(SignOnAs(u"JB"_s));
    list = ReadDiaryList(f, Today(), parameters);
    // The filter is unchanged; the signed-on user makes the difference. Bob's action 2 and action
    // 5 of the missing employee go, while action 3, linked to nobody, stays.
    EXPECT_EQ(Ids(list), u"1,3"_s);

    // A limit of 1 stops the list while action 3 is still to come, so it must be reported as
    // truncated.
    list = ReadDiaryList(f, Today(), parameters, 1);
    EXPECT_EQ(Ids(list), u"1"_s);
    EXPECT_TRUE(list.truncated);
}

TEST_P(DiaryRulesTest, KeysAreTheHighestPlusOneAndSavesKeepTheRecordLinks)
{
    CDiaryAction a;
    a.userId = u"JB"_s;
    a.actionDate = u"2005-03-07 00:00:00"_s;
    a.actionType = u"Benefit"_s;
    a.empId = 4;
    a.lookupDate = u"2005-04-01 00:00:00"_s;
    a.narrative = u"line one\r\nline two"_s;
    QString error;
    // Not for an employee the database does not hold: refused in the program's words.
    EXPECT_FALSE(AddDiaryAction(a, &error));
    EXPECT_EQ(error, kEmployeeGoneMessage);
    // The refused action must leave no row behind.
    EXPECT_EQ(Db().ScalarQuery(u"SELECT COUNT(*) FROM [Action_Diary_Personnel]"_s).toInt(), 0);
    Exec(u"INSERT INTO [Employee] ([empid]) VALUES (4)"_s);
    error.clear();
    ASSERT_TRUE(AddDiaryAction(a, &error)) << error.toStdString();
    EXPECT_EQ(a.id, 1) << "an empty table starts at 1";
    Exec(
        u"INSERT INTO [Action_Diary_Personnel] ([ActionID], [UserID], [EmpID], [NoteID], [Status]) VALUES (40, 'MG', 0, 0, FALSE)"_s);
    CDiaryAction b = a;
    ASSERT_TRUE(AddDiaryAction(b, &error)) << error.toStdString();
    // The highest id is 40, so the next is 41, however few rows there are. The id 1 that b copied
    // from a is replaced.
    EXPECT_EQ(b.id, 41);

    a.userId = u"MG"_s;
    a.closed = true;
    a.empId = 9;          // never changed by an edit
    a.lookupDate.clear(); // nor this
    ASSERT_TRUE(UpdateDiaryAction(a, &error)) << error.toStdString();
    const std::optional<CDiaryAction> read = LoadDiaryAction(1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->userId, u"MG"_s);
    EXPECT_TRUE(read->closed);
    EXPECT_EQ(read->empId, 4);
    // Only the date part is compared, as the text read back may carry a time.
    EXPECT_EQ(read->lookupDate.left(10), u"2005-04-01"_s);
    EXPECT_EQ(read->narrative, u"line one\r\nline two"_s);

    // No action has the id 77, so the update must fail and give a message.
    a.id = 77;
    EXPECT_FALSE(UpdateDiaryAction(a, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_P(DiaryRulesTest, RecordActionsAreCountedAndDeletedByTheirOwnKeys)
{
    AddAction(1, u"JB"_s, 0, u"Benefit"_s, 5, false, QString(), u"2005-04-01"_s);
    AddAction(2, u"JB"_s, 0, u"Benefit"_s, 5, false, QString(), u"2005-05-01"_s);
    AddAction(3, u"JB"_s, 0, u"Benefit"_s, 6, false, QString(), u"2005-04-01"_s);
    AddAction(4, u"JB"_s, 0, u"Notes"_s, 5, false, QString(), QString(), 12);
    AddAction(5, u"JB"_s, 0, u"Notes"_s, 5, false, QString(), QString(), 13);
    AddAction(6, u"JB"_s, 0, u"Call back"_s, 5);

    CDiaryActionRequest benefit{IDS_DIARY_BENEFIT, 5, u"Benefit"_s, QString(), u"2005-04-01 00:00:00"_s, 0};
    // Action 2 differs in lookup date and action 3 in employee, which leaves action 1.
    EXPECT_EQ(CountDiaryActions(benefit), 1);
    CDiaryActionRequest note{IDS_DIARY_NOTES, 5, u"Notes"_s, QString(), QString(), 12};
    EXPECT_EQ(CountDiaryActions(note), 1);

    EXPECT_TRUE(DeleteDiaryActions(5, u"01/04/2005"_s, IDS_DIARY_BENEFIT, 0));
    EXPECT_TRUE(DeleteDiaryActions(5, QString(), IDS_DIARY_NOTES, 12));
    EXPECT_FALSE(DeleteDiaryActions(5, QString(), IDS_DIARY_BENEFIT, 0));
    EXPECT_FALSE(DeleteDiaryActions(0, QString(), 0, 0));
    // Actions 1 and 4 are gone. The two refused calls before this must not have removed anything.
    EXPECT_EQ(ActionIds().join(u','), u"2,3,5,6"_s);
    EXPECT_TRUE(DeleteDiaryActions(5, QString(), 0, 0));
    // With the employee alone given, 2, 5 and 6 go too; action 3 belongs to employee 6.
    EXPECT_EQ(ActionIds().join(u','), u"3"_s);
}

TEST_P(DiaryRulesTest, AccessGrantsDecideWhoseDiariesAUserMayChoose)
{
    for (const QString& user : {u"AB"_s, u"CD"_s, u"EF"_s})
        AddUser(user);
    QString error;
    ASSERT_TRUE(SaveDiaryAccess(u"AB"_s, {u"EF"_s, u"CD"_s, u"GONE"_s}, &error)) << error.toStdString();
    EXPECT_EQ(GrantedDiaries(u"AB"_s), (QStringList{u"CD"_s, u"EF"_s})) << "a user deleted meanwhile gets no row";
    // The granted diaries come first in order, and the user's own follows them.
    EXPECT_EQ(DiaryUserChoices(u"AB"_s, false), (QStringList{u"CD"_s, u"EF"_s, u"AB"_s}));
    EXPECT_EQ(DiaryUserChoices(u"CD"_s, false), (QStringList{u"CD"_s})) << "grants are one-way";
    EXPECT_EQ(DiaryUserChoices(u"ADMIN"_s, true), (QStringList{kDiaryAll, u"AB"_s, u"ADMIN"_s, u"CD"_s, u"EF"_s}));
    EXPECT_EQ(GrantableDiaries(u"AB"_s), (QStringList{u"CD"_s, u"EF"_s}));

    // Saving replaces the earlier grants, so an empty list takes them all away.
    ASSERT_TRUE(SaveDiaryAccess(u"AB"_s, {}, &error));
    EXPECT_TRUE(GrantedDiaries(u"AB"_s).isEmpty());
}

TEST_P(DiaryRulesTest, ReassignAndDeleteBySelection)
{
    AddAction(1, u"JB"_s, 0);
    AddAction(2, u"JB"_s, 0);
    AddAction(3, u"JB"_s, 0);
    QString error;
    ASSERT_TRUE(ReassignDiaryActions({1, 3}, u"MG"_s, &error)) << error.toStdString();
    EXPECT_EQ(Stored(u"SELECT [ActionID], [UserID] FROM [Action_Diary_Personnel] ORDER BY [ActionID]"_s),
              (QStringList{u"1|MG"_s, u"2|JB"_s, u"3|MG"_s}));
    // Deletion goes by id alone: action 1 now belongs to MG and action 2 to JB.
    ASSERT_TRUE(DeleteDiaryActionsById({1, 2}, &error));
    EXPECT_EQ(ActionIds().join(u','), u"3"_s);
}

// The TEST_P cases run only through this instantiation; the TEST cases above do not depend on it.
KESTRO_ALL_BACKENDS(DiaryRulesTest);
