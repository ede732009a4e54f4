/*
 * Tests the course reports from the choice of courses to the printed text. The first part calls
 * the criteria functions on a plain structure and compares the echo lines, refusals, SQL
 * conditions and booking levels they give. The rest runs whole reports: a fixture fills the
 * database, a view is opened with OnInitialUpdate, its page members are changed and put into the
 * controls, and Preview builds text whose tagged lines are compared. Fixtures build on one another
 * and rely on employee numbers given out in the lowest SetUp. Preset courses and the current
 * record outlive a view, so TearDown clears them.
 */
#include "training/CourseDelegatesReport.h"
#include "training/CourseReportCriteria.h"
#include "training/CourseReports.h"
#include "training/CourseSets.h"
#include "training/TrainingCostDetailReport.h"

#include "framework/ShellContext.h"
#include "testsupport/reports/ReportsTest.h"

#include <QComboBox>
#include <QTest>

using namespace Qt::StringLiterals;

// ---- the criteria as pure functions --------------------------------------------------------

namespace {

// The criteria tests start from this untouched state, in which each type, status, administration
// and booking level is included and no dates, code or description are set. A case then needs to
// name only what it changes.
CCourseDiaryCriteria CourseReportDefaults()
{
    return CCourseDiaryCriteria{};
}

// The page's code and description typed into its two lists, as a user types them.
template <typename Page>
void TypeCourse(Page& page)
{
    // This fills the page's controls from its members first; the loop then replaces what the two
    // lists show with the same texts as free typing. A text that is not among a list's entries,
    // such as a bare prefix, gets into the box this way too.
    page.UpdateData(false);
    for (const auto& [id, text] : {std::pair{int(Page::IDC_COURSE_CODE), page.m_strCourseCode},
                                   std::pair{int(Page::IDC_DESCRIPTION), page.m_strDescription}}) {
        auto* combo = page.template Item<QComboBox>(id);
        // Dropping the selection has to come before the text is set: on an editable combo box, an
        // index of -1 also empties the edit field, so the other order would wipe the text just
        // typed.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
}

} // namespace

// An echo line appears only where a choice narrows the report, so untouched criteria give an empty
// list. Within a group the wording depends on how many flags are left: clearing conference names
// the two remaining types, while clearing standard and adHoc leaves "Conferences Only".
TEST(CourseReportCriteria, EchoesNameWhatTheChoiceLeavesOut)
{
    struct Case {
        const char* name;
        // May be null, which stands for the defaults unchanged; the loop tests it, since calling
        // an empty std::function throws.
        std::function<void(CCourseDiaryCriteria&)> set;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"defaults echo nothing", nullptr, {}},
        {"standard and ad hoc", [](CCourseDiaryCriteria& c) { c.conference = false; }, {u"Standard and Ad Hoc Courses Only"_s}},
        {"conference and ad hoc",
         [](CCourseDiaryCriteria& c) { c.standard = false; },
         {u"Ad Hoc Courses and Conferences Only"_s}},
        {"conferences only", [](CCourseDiaryCriteria& c) { c.standard = c.adHoc = false; }, {u"Conferences Only"_s}},
        {"scheduled and completed",
         [](CCourseDiaryCriteria& c) { c.cancelled = false; },
         {u"Scheduled and Completed Courses Only"_s}},
        {"cancelled only", [](CCourseDiaryCriteria& c) { c.scheduled = c.completed = false; }, {u"Cancelled Courses Only"_s}},
        {"external only", [](CCourseDiaryCriteria& c) { c.internal = false; }, {u"External Courses Only"_s}},
        {"over-booked only shown",
         [](CCourseDiaryCriteria& c) { c.underBooked = c.other = false; },
         {u"Excluding Under-booked Courses and Courses Within Min/Max Limits"_s}},
        {"over and under shown",
         [](CCourseDiaryCriteria& c) { c.other = false; },
         {u"Excluding Courses Within Min/Max Limits"_s}},
        {"other only shown",
         [](CCourseDiaryCriteria& c) { c.overBooked = c.underBooked = false; },
         {u"Excluding Over-booked and Under-booked Courses"_s}},
        {"dates typed while every course is chosen are not echoed",
         [](CCourseDiaryCriteria& c) { c.fromDate = u"2024-01-01"_s; },
         {}},
        {"dates between",
         [](CCourseDiaryCriteria& c) {
             // Option 1 is what makes the two dates count; the case above sets a date without it
             // and expects no line. The time part of the end date is dropped, so "2024-12-31
             // 00:00:00" is echoed as 31/12/2024.
             c.dateOption = 1;
             c.fromDate = u"2024-01-02"_s;
             c.toDate = u"2024-12-31 00:00:00"_s;
         },
         {u"Start Date: 02/01/2024"_s, u"End Date: 31/12/2024"_s}},
        {"every group, in order",
         [](CCourseDiaryCriteria& c) {
             // One flag is cleared in each of the four groups so that each gives its line, and the
             // expected list fixes their order: type, status, administration, booking, dates,
             // code, description, zero places. The start date stays empty and so has no line,
             // although the date range is chosen.
             c.adHoc = false;
             c.completed = false;
             c.external = false;
             c.overBooked = false;
             c.dateOption = 1;
             c.toDate = u"2024-06-30"_s;
             c.courseCode = u"O'N"_s;
             c.description = u"First 100% aid"_s;
             // Both flags together give one joint "Minimum/Maximum" line rather than two; the next
             // case sets the minimum alone and gets its own wording.
             c.zeroMaximum = c.zeroMinimum = true;
         },
         {u"Standard Courses and Conferences Only"_s, u"Scheduled and Cancelled Courses Only"_s, u"Internal Courses Only"_s,
          u"Excluding Over-booked Courses"_s, u"End Date: 30/06/2024"_s, u"Course Codes Matching: O'N"_s,
          u"Descriptions Matching: First 100% aid"_s, u"Excluding Courses with Zero Minimum/Maximum Places"_s}},
        {"zero minimum only",
         [](CCourseDiaryCriteria& c) { c.zeroMinimum = true; },
         {u"Excluding Courses with Zero Minimum Places"_s}},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh criteria, so a flag cleared by one cannot leak into the
        // next.
        CCourseDiaryCriteria criteria = CourseReportDefaults();
        if (c.set)
            c.set(criteria);
        EXPECT_EQ(CourseReportEchoes(criteria), c.lines) << c.name;
    }
}

// Only the first empty group is reported. The second case clears the administration and the type
// flags together and still expects Administration, which fixes that check as the earlier one.
TEST(CourseReportCriteria, ChecksRefuseAnEmptyGroupInOrder)
{
    struct Case {
        const char* name;
        std::function<void(CCourseDiaryCriteria&)> set;
        // False stands for a sheet that has no Booking page. Its three booking flags are then not
        // checked, so having them all cleared still passes; otherwise the user would be refused
        // over boxes they cannot see.
        bool withBooking;
        ECourseReportCheck check;
        QString printed; // the printed reports' wording
        QString diary;   // the course diary form's
    };
    const std::vector<Case> cases = {
        {"defaults pass", nullptr, true, ECourseReportCheck::Passed, QString(), QString()},
        {"no administration, before an empty type group",
         [](CCourseDiaryCriteria& c) { c.internal = c.external = c.standard = c.conference = c.adHoc = false; }, true,
         ECourseReportCheck::Administration, u"You must include either Internal or External courses, or both."_s,
         u"You must include either Internal or External courses, or both."_s},
        {"no type", [](CCourseDiaryCriteria& c) { c.standard = c.conference = c.adHoc = false; }, true, ECourseReportCheck::Type,
         u"You must include either Standard, Conference, or Ad-hoc courses."_s,
         u"You must include either Standard, Conference or Ad-hoc courses."_s},
        {"no status", [](CCourseDiaryCriteria& c) { c.scheduled = c.cancelled = c.completed = false; }, true,
         ECourseReportCheck::Status, u"You must include either Scheduled, Cancelled, or Completed courses."_s,
         u"You must include either Scheduled, Cancelled or Completed courses."_s},
        {"no booking level", [](CCourseDiaryCriteria& c) { c.overBooked = c.underBooked = c.other = false; }, true,
         ECourseReportCheck::Booking, u"You must include either Over-booked, Under-booked, or other courses."_s,
         u"You must include either Over-booked, Under-booked or other courses."_s},
        {"no booking level on a sheet without the Booking page",
         [](CCourseDiaryCriteria& c) { c.overBooked = c.underBooked = c.other = false; }, false, ECourseReportCheck::Passed,
         QString(), QString()},
    };
    for (const Case& c : cases) {
        CCourseDiaryCriteria criteria = CourseReportDefaults();
        if (c.set)
            c.set(criteria);
        const ECourseReportCheck check = CourseReportCheck(criteria, c.withBooking);
        EXPECT_EQ(check, c.check) << c.name;
        // The second argument picks the wording: true gives the printed reports' text with a comma
        // before "or", false the diary's without it. The administration message is the same in
        // both, and Passed gives an empty string.
        EXPECT_EQ(CourseReportCheckMessage(check, true), c.printed) << c.name;
        EXPECT_EQ(CourseReportCheckMessage(check, false), c.diary) << c.name;
    }
}

// The values are matched to the question marks by position, so the clauses and the value list must
// stay in step. A clause moved without its value would compare a column with another column's
// value.
TEST(CourseReportCriteria, ConditionsBindEveryTypedValue)
{
    const CCourseConditions defaults = CourseConditions(CourseReportDefaults());
    EXPECT_EQ(defaults.Where(),
              u" WHERE ([DiariedCourse].Status = ? OR [DiariedCourse].Status = ? OR [DiariedCourse].Status = ?) AND "
              "([DiariedCourse].Type = ? OR [DiariedCourse].Type = ? OR [DiariedCourse].Type = ?)"_s);
    // The three statuses come before the three types, as in the text above. With both internal and
    // external included there is no Internal condition at all, whereas a full status or type group
    // is still written out as an OR of three.
    EXPECT_EQ(defaults.values,
              (QVariantList{kCourseScheduled, kCourseCancelled, kCourseCompleted, kCourseTypeStandard, kCourseTypeConference,
                            kCourseTypeAdHoc}));

    CCourseDiaryCriteria c = CourseReportDefaults();
    c.internal = false;
    c.zeroMaximum = true;
    c.scheduled = c.cancelled = false;
    c.conference = c.adHoc = false;
    c.courseCode = u"O'N"_s;
    c.description = u"50% off_"_s;
    c.dateOption = 1;
    c.fromDate = u"2024/01/02"_s;
    const CCourseConditions narrowed = CourseConditions(c);
    // The Internal and MaximumPlaces conditions are literal SQL and take no value, so seven
    // conditions carry five question marks and five values. The start date is bound in the
    // database's form: 2024/01/02 goes in as 2024-01-02. The empty end date adds no upper limit.
    EXPECT_EQ(narrowed.Where(),
              u" WHERE [DiariedCourse].Internal = FALSE AND ([DiariedCourse].MaximumPlaces > 0) AND "
              "([DiariedCourse].Status = ?) AND ([DiariedCourse].Type = ?) AND ([DiariedCourse].CourseCode = ?) AND "
              "([DiariedCourse].Description = ?) AND ([DiariedCourse].StartDate >= ?)"_s);
    // The typed texts reach the database as typed: no quote doubled, no wildcard.
    EXPECT_EQ(narrowed.values, (QVariantList{kCourseCompleted, kCourseTypeStandard, u"O'N"_s, u"50% off_"_s, u"2024-01-02"_s}));
    // Building the conditions must leave the caller's criteria as they were, quote included,
    // because the page goes on showing them.
    EXPECT_EQ(c.courseCode, u"O'N"_s);

    // The start date typed above is still in the criteria here; going back to option 0 alone must
    // drop the condition.
    c.dateOption = 0;
    EXPECT_FALSE(CourseConditions(c).Where().contains(u"StartDate"_s)) << "dates count only while the range is chosen";
}

// Both limits belong to the allowed range: with 4-10, bookings of 4 and of 10 have no status, 3 is
// under-booked and 11 is over-booked. The status text and the choice of which courses print are
// checked side by side because they differ when both limits are 0.
TEST(CourseReportCriteria, BookingStatusAndWhichCoursesPrint)
{
    struct Case {
        int booked, minimum, maximum;
        QString status;
        // The expected answers of CourseBookingShows for four settings of its flags: all three on,
        // then over-booked, under-booked and other alone. In each row exactly one of the last
        // three is true, so a course belongs to one booking level.
        bool withAll, overOnly, underOnly, otherOnly;
    };
    const std::vector<Case> cases = {
        {11, 4, 10, u"Over-booked"_s, true, true, false, false},
        {3, 4, 10, u"Under-booked"_s, true, false, true, false},
        {4, 4, 10, QString(), true, false, false, true},
        {10, 4, 10, QString(), true, false, false, true},
        // Both limits 0: no status; with places it counts as over-booked all the same.
        {0, 0, 0, QString(), true, false, false, true},
        {1, 0, 0, QString(), true, true, false, false},
    };
    for (const Case& c : cases) {
        // Sets the three booking flags on fresh criteria and asks about the current row's course.
        // For 1 booked of 0-0, shows(true, false, false) is true because 1 is above the maximum of
        // 0, though the status text is empty.
        const auto shows = [&c](bool over, bool under, bool other) {
            CCourseDiaryCriteria criteria;
            criteria.overBooked = over;
            criteria.underBooked = under;
            criteria.other = other;
            return CourseBookingShows(criteria, c.booked, c.minimum, c.maximum);
        };
        const QString name = u"%1 booked of %2-%3"_s.arg(c.booked).arg(c.minimum).arg(c.maximum);
        EXPECT_EQ(CourseBookingStatus(c.booked, c.minimum, c.maximum), c.status) << name.toStdString();
        EXPECT_EQ(shows(true, true, true), c.withAll) << name.toStdString();
        EXPECT_EQ(shows(true, false, false), c.overOnly) << name.toStdString();
        EXPECT_EQ(shows(false, true, false), c.underOnly) << name.toStdString();
        EXPECT_EQ(shows(false, false, true), c.otherOnly) << name.toStdString();
    }
}

// ---- the sheet ---------------------------------------------------------------------------------

TEST(CourseReportSheet, CtrlKeysAreThePageKeys)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // How far to move: 1 for the next page, -1 for the one before, 0 when the key is not a
        // page key and should be left to the control.
        int step;
    };
    // Shift+Tab is listed under two key codes because Qt commonly reports it as Key_Backtab with
    // Shift still held. Control alone is not enough to go by: adding Alt to Ctrl+Tab gives 0, and
    // so does Control with an ordinary letter.
    for (const Case& c : std::vector<Case>{{Qt::Key_Tab, Qt::ControlModifier, 1},
                                           {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                                           {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                                           {Qt::Key_PageDown, Qt::ControlModifier, 1},
                                           {Qt::Key_PageUp, Qt::ControlModifier, -1},
                                           {Qt::Key_Tab, Qt::NoModifier, 0},
                                           {Qt::Key_PageDown, Qt::NoModifier, 0},
                                           {Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier, 0},
                                           {Qt::Key_A, Qt::ControlModifier, 0}})
        EXPECT_EQ(CReportSheet::PageStep(c.key, c.modifiers), c.step) << c.key << " " << int(c.modifiers);
}

// ---- the reports ---------------------------------------------------------------------------------

// Courses (start, code, min-max, status; scheduled places booked):
//   1 2024-03-01 FIRE  4-10 Scheduled, 11 scheduled places and 2 cancelled (over-booked)
//   2 2024-03-01 AID   4-10 Scheduled, 3 places (under-booked)
//   3 2024-03-01 O'N   0-0  Scheduled, no places (no limits)
//   4 2024-04-10 FIREX 2-8  Completed, 5 completed places and 1 scheduled; internal, 1.5 days
//   5 2024-05-20 SAFE  0-0  Cancelled, 2 cancelled places; a conference
class CourseReportsTest : public ReportsTest {
protected:
    // Stores the five courses described above and their places. The guard after the base call is
    // needed because a skip or a fatal failure there ends only the base function; without it, this
    // one would go on to use a database that may not be ready.
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddCourse(1, u"2024-03-01"_s, u"FIRE"_s, 4, 10, kCourseScheduled);
        AddCourse(2, u"2024-03-01"_s, u"AID"_s, 4, 10, kCourseScheduled);
        AddCourse(3, u"2024-03-01"_s, u"O'N"_s, 0, 0, kCourseScheduled);
        AddCourse(4, u"2024-04-10"_s, u"FIREX"_s, 2, 8, kCourseCompleted, true, 1.5);
        AddCourse(5, u"2024-05-20"_s, u"SAFE"_s, 0, 0, kCourseCancelled, false, 1, kCourseTypeConference);
        long employee = 1;
        // The employee number runs on across calls, so the order of the calls below decides who
        // sits where: 1-13 on course 1, 14-16 on course 2, 17-21 completed and 22 scheduled on
        // course 4, 23-24 on course 5. The fixtures further down name employees 14-22 on that
        // footing, so a call added or reordered here shifts their places.
        const auto places = [&](long course, int count, const QString& status) {
            for (int i = 0; i < count; ++i, ++employee) {
                StoreOwnersOf(Db(), u"DelegatePlace"_s, ColumnValues{{u"employeeid"_s, qlonglong(employee)}});
                Exec(u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (?, ?, ?)"_s,
                     {qlonglong(course), qlonglong(employee), status});
            }
        };
        places(1, 11, kCourseScheduled);
        places(1, 2, kCourseCancelled);
        places(2, 3, kCourseScheduled);
        places(4, 5, kCourseCompleted);
        places(4, 1, kCourseScheduled);
        places(5, 2, kCourseCancelled);
    }

    // The end date is stored equal to the start whatever the duration, which is why the 1.5-day
    // FIREX ends on its start day in the expected diary rows. The description is the code followed
    // by " course", so tests can search by either. The values are bound, so the quote in O'N needs
    // no escaping.
    void AddCourse(long id, const QString& start, const QString& code, int minimum, int maximum, const QString& status,
                   bool internal = false, double duration = 1, const QString& type = kCourseTypeStandard)
    {
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration], "
             "[Internal], [Status], [Type], [MinimumPlaces], [MaximumPlaces]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(id), code, code + u" course"_s, start, start, duration, internal, status, type, minimum, maximum});
    }

    // The pages' members into their controls, as a user would have set them.
    template <typename View>
    static void Show(View& v)
    {
        // The Main page goes through TypeCourse because its code and description are typed into
        // lists; the other three pages only need their members copied to the controls. Call this
        // after the members have been set, since it copies their state at that moment.
        TypeCourse(v.m_mainPage);
        v.m_datePage.UpdateData(false);
        v.m_advancedPage.UpdateData(false);
        v.m_bookingPage.UpdateData(false);
    }
};

// The count is of scheduled places whatever the course's own status. FIRE has 13 places but shows
// 11, and SAFE shows 0 because both of its places are cancelled.
TEST_P(CourseReportsTest, BookingListsCoursesWithTheirScheduledPlaces)
{
    using View = CRepCourseBooking;
    const QString fire = u"01/03/2024|FIRE|FIRE course|~4|~10|~11|Over-booked|"_s;
    const QString aid = u"\u00AC01/03/2024|AID|AID course|~4|~10|~3|Under-booked|"_s;
    const QString aidFirst = u"01/03/2024|AID|AID course|~4|~10|~3|Under-booked|"_s;
    const QString oNeill = u"\u00AC01/03/2024|O'N|O'N course|~0|~0|~0||"_s;
    // FIREX has five completed places and one scheduled. Only the scheduled one counts here, and 1
    // is below the minimum of 2, so it reads as under-booked; the diary counts the other five.
    const QString firex = u"10/04/2024|FIREX|FIREX course|~2|~8|~1|Under-booked|"_s;
    const QString safe = u"20/05/2024|SAFE|SAFE course|~0|~0|~0||"_s;
    RunCases<View>({
        {"every course (only scheduled places count)", nullptr, {fire, aid, oNeill, firex, safe}},
        {"over-booked left out: the date shows on the first course printed",
         [](View& v) {
             v.m_bookingPage.m_bOverBooked = false;
             Show(v);
         },
         {aidFirst, oNeill, firex, safe}},
        {"within limits only",
         [](View& v) {
             // This leaves FIRE out with 11 of 10, AID with 3 of 4 and FIREX with 1 of 2. O'N and
             // SAFE have no scheduled places and limits of 0, so they count as within limits and
             // remain.
             v.m_bookingPage.m_bOverBooked = v.m_bookingPage.m_bUnderBooked = false;
             Show(v);
         },
         {u"01/03/2024|O'N|O'N course|~0|~0|~0||"_s, safe}},
        {"zero maximum places left out in the query",
         [](View& v) {
             v.m_bookingPage.m_bZeroMaximum = true;
             Show(v);
         },
         {fire, aid, firex}},
        {"a code with a quote matches as typed",
         [](View& v) {
             v.m_mainPage.m_strCourseCode = u"O'N"_s;
             Show(v);
         },
         {u"01/03/2024|O'N|O'N course|~0|~0|~0||"_s}},
        {"a partial code finds nothing",
         [](View& v) {
             // This report compares the whole code, so FIR matches neither FIRE nor FIREX. The
             // delegates, cost and training details reports take the code as a prefix instead.
             v.m_mainPage.m_strCourseCode = u"FIR"_s;
             Show(v);
         },
         {}},
        {"code and description must both match",
         [](View& v) {
             v.m_mainPage.m_strCourseCode = u"FIRE"_s;
             v.m_mainPage.m_strDescription = u"AID course"_s;
             Show(v);
         },
         {}},
        {"completed and cancelled courses only, between dates",
         [](View& v) {
             // The range includes its first day: FIREX starts on 10 April, the lower limit itself.
             // SAFE is cancelled, so its status is allowed, but it starts on 20 May, one day after
             // the upper limit.
             v.m_advancedPage.m_bScheduled = false;
             v.m_datePage.m_nDateOption = 1;
             v.m_datePage.m_strFromDate = u"2024-04-10"_s;
             v.m_datePage.m_strToDate = u"2024-05-19"_s;
             Show(v);
         },
         {firex}},
        {"conferences only",
         [](View& v) {
             v.m_advancedPage.m_bStandard = v.m_advancedPage.m_bAdHoc = false;
             Show(v);
         },
         {safe}},
    });

    View view;
    view.OnInitialUpdate();
    view.m_advancedPage.m_bCancelled = view.m_advancedPage.m_bCompleted = false;
    view.m_mainPage.m_strCourseCode = u"O'N"_s;
    Show(view);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view, u"#E#"_s), (QStringList{u"Scheduled Courses Only"_s, u"Course Codes Matching: O'N"_s}));
    EXPECT_EQ(view.m_mainPage.m_strCourseCode, u"O'N"_s) << "the page keeps the code as typed";
    // The exported row has the bare numbers without the report text's "~". The final bar stands
    // before the empty status cell, and nothing closes the row after it, unlike the report line,
    // which ends in two bars.
    EXPECT_EQ(Exported(view).last(), u"01/03/2024|O'N|O'N course|0|0|0|"_s);
}

// Five courses at two rows a page make three pages: FIRE and AID, O'N and FIREX, then SAFE. O'N
// opens the second page, which makes it the row that shows whether the date's repeat mark survives
// the break.
TEST_P(CourseReportsTest, BookingBreaksPagesWithTheHeaderRepeated)
{
    using View = CRepCourseBooking;
    View view;
    view.OnInitialUpdate();
    // The header (2 titles, 2 blank lines, the heading; the same when repeated) and the
    // footer's room leave space for two rows on a page of this height.
    const int header = 2 * T + 3 * L;
    ASSERT_TRUE(Preview(view, header + L + 4 * L));
    EXPECT_EQ(view.m_nMaxPage, 3);
    const QStringList pages = view.GetReportText().split(u"\f\n"_s);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages.at(1).startsWith(u"#T#"_s));
    EXPECT_TRUE(pages.at(1).contains(u"#C#Date"_s)) << "the heading repeats after a break";
    EXPECT_TRUE(pages.at(1).contains(u"#L#\u00AC01/03/2024|O'N|"_s)) << "the repeat mark holds across the break";
}

TEST_P(CourseReportsTest, RefusalsBringTheirPageToTheFront)
{
    struct Case {
        const char* name;
        std::function<void(CRepCourseBooking&)> set;
        // The position on the sheet of the page expected in front: 0 Main, 1 Date, 2 Advanced, 3
        // Booking.
        int page;
        QString message;
    };
    const std::vector<Case> cases = {
        {"administration", [](CRepCourseBooking& v) { v.m_mainPage.m_bInternal = v.m_mainPage.m_bExternal = false; }, 0,
         u"You must include either Internal or External courses, or both."_s},
        {"status",
         [](CRepCourseBooking& v) {
             v.m_advancedPage.m_bScheduled = v.m_advancedPage.m_bCancelled = v.m_advancedPage.m_bCompleted = false;
         },
         2, u"You must include either Scheduled, Cancelled, or Completed courses."_s},
        {"booking",
         [](CRepCourseBooking& v) {
             v.m_bookingPage.m_bOverBooked = v.m_bookingPage.m_bUnderBooked = v.m_bookingPage.m_bOther = false;
         },
         3, u"You must include either Over-booked, Under-booked, or other courses."_s},
    };
    for (const Case& c : cases) {
        CRepCourseBooking view;
        view.OnInitialUpdate();
        c.set(view);
        Show(view);
        // No case expects the Date page, so starting from it proves that the refusal itself moved
        // the sheet. Starting from Main would let the administration case pass without any move.
        view.Sheet()->SetActivePage(1); // the Date page in front
        ScriptedMessages messages;
        EXPECT_FALSE(view.UpdateData(true)) << c.name;
        EXPECT_EQ(messages.Texts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(view.Sheet()->GetActiveIndex(), c.page) << c.name;
        EXPECT_FALSE(Preview(view)) << c.name;
    }

    // The course diary form words them without the last comma, and refuses Show as well.
    CRepCourseDiary diary;
    diary.OnInitialUpdate();
    diary.m_advancedPage.m_bStandard = diary.m_advancedPage.m_bConference = diary.m_advancedPage.m_bAdHoc = false;
    Show(diary);
    ScriptedMessages messages;
    diary.DoCommand(1250);
    EXPECT_EQ(messages.Texts(), QStringList{u"You must include either Standard, Conference or Ad-hoc courses."_s});
    // The emptied type group is on the Advanced page, so the refused command must bring that page
    // forward, just as UpdateData does for the booking report.
    EXPECT_EQ(diary.Sheet()->GetActiveIndex(), 2);
}

// A scheduled course counts its scheduled places, a completed one its completed places and a
// cancelled one its cancelled places. FIREX therefore shows 5 rather than the booking report's 1,
// and SAFE shows 2 rather than 0.
TEST_P(CourseReportsTest, CourseDiaryCountsThePlacesOfEachCoursesOwnStatus)
{
    using View = CRepCourseDiary;
    const QString fire = u"01/03/2024|FIRE|FIRE course|Scheduled|~1.00|01/03/2024|External|~11|~4|~10|"_s;
    const QString aid = u"\u00AC01/03/2024|AID|AID course|Scheduled|~1.00|01/03/2024|External|~3|~4|~10|"_s;
    const QString oNeill = u"\u00AC01/03/2024|O'N|O'N course|Scheduled|~1.00|01/03/2024|External|~0|~0|~0|"_s;
    const QString firex = u"10/04/2024|FIREX|FIREX course|Completed|~1.50|10/04/2024|Internal|~5|~2|~8|"_s;
    const QString safe = u"20/05/2024|SAFE|SAFE course|Cancelled|~1.00|20/05/2024|External|~2|~0|~0|"_s;
    RunCases<View>({
        {"every course", nullptr, {fire, aid, oNeill, firex, safe}},
        {"no minimum is left out with Other",
         [](View& v) {
             // FIREX goes because its 5 completed places lie within 2-8, and O'N because it has
             // neither places nor limits. SAFE has 2 places against a maximum of 0, yet it goes
             // too: in the diary a course without a minimum falls under Other, whereas
             // CourseBookingShows counts 1 booked of 0-0 as over-booked.
             v.m_bookingPage.m_bOther = false;
             Show(v);
         },
         {fire, aid}},
        {"internal only",
         [](View& v) {
             v.m_mainPage.m_bExternal = false;
             Show(v);
         },
         {u"10/04/2024|FIREX|FIREX course|Completed|~1.50|10/04/2024|Internal|~5|~2|~8|"_s}},
    });
}

// A course not yet given its dates comes first in the diary on every database, its date cells
// the two slashes alone; so it does in the course booking report.
TEST_P(CourseReportsTest, ACourseWithoutDatesComesFirstInTheDiaryWithItsSlashes)
{
    // AddCourse needs a start date, so the course is stored with one and both dates are cleared
    // afterwards. Databases differ on whether an ascending sort puts nulls first or last. As this
    // is also the newest course, its leading place cannot come from the order of entry.
    AddCourse(6, u"2024-01-01"_s, u"TBA"_s, 0, 0, kCourseScheduled);
    Exec(u"UPDATE [DiariedCourse] SET [StartDate] = NULL, [EndDate] = NULL WHERE [DiariedCourseID] = 6"_s);
    RunCases<CRepCourseDiary>({
        {"every course",
         nullptr,
         {u"//|TBA|TBA course|Scheduled|~1.00|//|External|~0|~0|~0|"_s,
          u"01/03/2024|FIRE|FIRE course|Scheduled|~1.00|01/03/2024|External|~11|~4|~10|"_s,
          u"\u00AC01/03/2024|AID|AID course|Scheduled|~1.00|01/03/2024|External|~3|~4|~10|"_s,
          u"\u00AC01/03/2024|O'N|O'N course|Scheduled|~1.00|01/03/2024|External|~0|~0|~0|"_s,
          u"10/04/2024|FIREX|FIREX course|Completed|~1.50|10/04/2024|Internal|~5|~2|~8|"_s,
          u"20/05/2024|SAFE|SAFE course|Cancelled|~1.00|20/05/2024|External|~2|~0|~0|"_s}},
    });
    // Here the undated course's cell is empty, not the diary's two slashes. With completed and
    // cancelled courses left out, the three scheduled courses of 1 March follow, and FIRE shows
    // its date in full because the row above has none.
    RunCases<CRepCourseBooking>({
        {"scheduled courses",
         [](CRepCourseBooking& v) {
             v.m_advancedPage.m_bCompleted = v.m_advancedPage.m_bCancelled = false;
             Show(v);
         },
         {u"|TBA|TBA course|~0|~0|~0||"_s, u"01/03/2024|FIRE|FIRE course|~4|~10|~11|Over-booked|"_s,
          u"\u00AC01/03/2024|AID|AID course|~4|~10|~3|Under-booked|"_s, u"\u00AC01/03/2024|O'N|O'N course|~0|~0|~0||"_s}},
    });
}

// The places of courses 2 (AID) and 4 (FIREX) belong to employees of two departments.
class CourseDelegatesReportTest : public CourseReportsTest {
protected:
    // Gives names and departments to the employees who hold places on AID and FIREX. D1 has 14,
    // 15, 17 and 18, D2 has 16 and 19-22, all at L1. The tests with a restricted user depend on
    // AID and FIREX each having people from both departments.
    void SetUp() override
    {
        CourseReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds(u"Works"_s);
        // Places of employees 14-16 are AID's, 17-22 FIREX's (see CourseReportsTest).
        for (long id : {14L, 15L, 17L, 18L})
            AddEmployee(id, u"Dee%1"_s.arg(id), u"D1"_s, u"L1"_s);
        for (long id : {16L, 19L, 20L, 21L, 22L})
            AddEmployee(id, u"Wu%1"_s.arg(id), u"D2"_s, u"L1"_s);
    }
    void TearDown() override
    {
        // The preset is static and outlives the view, so a test that sets it would otherwise make
        // the next test's report open for that one course.
        CRepCourseDelegates::SetPresetCourse(0);
        CourseReportsTest::TearDown();
    }
    // The counterpart of Show for a sheet without a Booking page: it fills the Main, Date and
    // Advanced pages only.
    static void ShowPages(CRepCourseDelegates& v)
    {
        TypeCourse(v.m_mainPage);
        v.m_datePage.UpdateData(false);
        v.m_advancedPage.UpdateData(false);
    }
    // The same tag carries both the echoed criteria and the two lines that head a course, so a
    // narrowed status shows up here ahead of the course lines.
    static QStringList CourseLines(const CBaseView& view) { return Lines(view, u"#E#"_s); }
};

TEST_P(CourseDelegatesReportTest, ListsEachCourseWithItsPlaces)
{
    using View = CRepCourseDelegates;
    const QStringList aid = {u"~14|Dee14, Ann|Scheduled|"_s, u"~15|Dee15, Ann|Scheduled|"_s, u"~16|Wu16, Ann|Scheduled|"_s};
    const QStringList firex = {u"~17|Dee17, Ann|Completed|"_s, u"~18|Dee18, Ann|Completed|"_s, u"~19|Wu19, Ann|Completed|"_s,
                               u"~20|Wu20, Ann|Completed|"_s,  u"~21|Wu21, Ann|Completed|"_s,  u"~22|Wu22, Ann|Scheduled|"_s};
    RunCases<View>({
        {"a code as a prefix",
         [](View& v) {
             v.m_mainPage.m_strCourseCode = u"AI"_s;
             ShowPages(v);
         },
         aid},
        {"a code's wildcard is taken as typed",
         [](View& v) {
             v.m_mainPage.m_strCourseCode = u"F_RE"_s;
             ShowPages(v);
         },
         {}},
        {"a description with a quote",
         [](View& v) {
             // O'N has no places, so the report prints a row saying so in place of the delegates
             // instead of dropping the course.
             v.m_mainPage.m_strDescription = u"O'N c"_s;
             ShowPages(v);
         },
         {u"No Delegates are booked on this course|"_s}},
        {"completed courses",
         [](View& v) {
             v.m_mainPage.m_strCourseCode = u"FIRE"_s;
             // The prefix FIRE fits FIRE and FIREX, and the status choice then removes FIRE, which
             // is scheduled. That choice applies to the course and not to its places: Wu22's
             // scheduled place is still listed under the completed FIREX.
             v.m_advancedPage.m_bScheduled = v.m_advancedPage.m_bCancelled = false;
             ShowPages(v);
         },
         firex},
    });

    View view;
    view.OnInitialUpdate();
    view.m_mainPage.m_strCourseCode = u"AID"_s;
    ShowPages(view);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(CourseLines(view), (QStringList{u"01/03/2024 - Scheduled"_s, u"AID - AID course"_s}));
    EXPECT_EQ(Lines(view), aid);
}

TEST_P(CourseDelegatesReportTest, ARestrictedUserSeesOnlyTheirEmployees)
{
    // The user may see department D1 at L1 only. Of AID's three delegates, 14 and 15 belong there
    // and 16 is in D2, so the third row must vanish while the course itself is still reported.
    AddUser(u"RU"_s, 0, {{u"D1"_s, u"L1"_s}});
    SignOn(u"RU"_s);
    CRepCourseDelegates view;
    view.OnInitialUpdate();
    view.m_mainPage.m_strCourseCode = u"AID"_s;
    ShowPages(view);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view), (QStringList{u"~14|Dee14, Ann|Scheduled|"_s, u"~15|Dee15, Ann|Scheduled|"_s}));
}

TEST_P(CourseDelegatesReportTest, FromACourseWindowItCoversThatCourse)
{
    // Set before the view is made, because the report takes its current course from here when it
    // opens. Course 2 is AID.
    CRepCourseDelegates::SetPresetCourse(2);
    CRepCourseDelegates view;
    view.OnInitialUpdate();
    view.Sheet()->SetActivePage(0);
    EXPECT_TRUE(view.m_mainPage.m_bCurrentCourse);
    EXPECT_EQ(view.Sheet()->GetPageCount(), 1) << "the Date and Advanced pages are taken away";
    EXPECT_EQ(view.m_mainPage.GetDlgItemText(CCourseDelegatesMainPage::IDC_CURRENT_TEXT), u"AID - 01/03/2024"_s);
    view.m_mainPage.m_strCourseCode = u"FIRE"_s; // not used while the current course is ticked
    // The echo then reads "Completed and Cancelled Courses" while AID, a scheduled course, is
    // printed all the same. This shows that the preset course bypasses the status choice and that
    // only the echo follows the flag.
    view.m_advancedPage.m_bScheduled = false;    // not used either, though echoed
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(CourseLines(view),
              (QStringList{u"Completed and Cancelled Courses"_s, u"01/03/2024 - Scheduled"_s, u"AID - AID course"_s}));

    // Clearing the box gives the pages back after Main; ticking it again takes them away.
    view.m_mainPage.CheckDlgButton(CCourseDelegatesMainPage::IDC_CURRENT_COURSE, 0);
    view.m_mainPage.OnCurrentCourse();
    ASSERT_EQ(view.Sheet()->GetPageCount(), 3);
    // The page count alone would not show where the pages went back; the Date page must be second
    // again, directly after Main.
    EXPECT_EQ(view.Sheet()->GetPage(1), &view.m_datePage);
    view.m_mainPage.CheckDlgButton(CCourseDelegatesMainPage::IDC_CURRENT_COURSE, 1);
    view.m_mainPage.OnCurrentCourse();
    EXPECT_EQ(view.Sheet()->GetPageCount(), 1);

    // From the menu the box is disabled and every page is there.
    CRepCourseDelegates::SetPresetCourse(0);
    CRepCourseDelegates menu;
    menu.OnInitialUpdate();
    menu.Sheet()->SetActivePage(0);
    EXPECT_FALSE(menu.m_mainPage.GetDlgItem(CCourseDelegatesMainPage::IDC_CURRENT_COURSE)->isEnabled());
    EXPECT_EQ(menu.Sheet()->GetPageCount(), 3);
}

// Costs on AID (course 2): two course costs of one date; delegate costs of employee 14
// (D1), 16 (D2) and 99 (no longer on file). FIREX (course 4) has a course cost only; FIRE
// (course 1) none.
class CostDetailReportTest : public CourseDelegatesReportTest {
protected:
    void SetUp() override
    {
        CourseDelegatesReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Stores a course-level cost, which belongs to a course and names no employee. AID gets
        // 100 and 20.50, together 120.50, and FIREX gets 7.25; these sums reappear in the expected
        // totals.
        const auto course = [this](long id, long courseId, const QString& date, const QString& what, const QString& type,
                                   double cost) {
            Exec(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [Date], [Description], [CostType], "
                 "[Cost]) VALUES (?, ?, ?, ?, ?, ?)"_s,
                 {qlonglong(id), qlonglong(courseId), date, what, type, cost});
        };
        course(1, 2, u"2024-03-01"_s, u"Venue"_s, u"Room"_s, 100);
        // The bar in the description is deliberate: cells in the report text are parted by bars,
        // so the report must print "Food drink" or the row would gain a cell.
        course(2, 2, u"2024-03-01"_s, u"Food|drink"_s, u"Catering"_s, 20.5);
        course(3, 4, u"2024-04-10"_s, u"Books"_s, u"Material"_s, 7.25);
        // Stores a delegate-level cost; the course is fixed as 2 in the statement, so these costs
        // all fall on AID. They come to 50 + 10 + 50 + 80 + 5 = 195.
        const auto place = [this](long id, long employee, const QString& date, const QString& what, const QString& type,
                                  double cost) {
            Exec(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [Date], "
                 "[Description], [CostType], [Cost]) VALUES (?, 2, ?, ?, ?, ?, ?)"_s,
                 {qlonglong(id), qlonglong(employee), date, what, type, cost});
        };
        place(1, 14, u"2024-03-01"_s, u"Fee"_s, u"Course"_s, 50);
        place(2, 14, u"2024-03-01"_s, u"Travel"_s, u"Mileage"_s, 10);
        place(3, 16, u"2024-03-01"_s, u"Fee"_s, u"Course"_s, 50);
        place(4, 14, u"2024-03-02"_s, u"Hotel"_s, u"Stay"_s, 80);
        {
            // A cost of an employee no longer there, as an older program's database still holds it.
            const OwnerChecksOff olderProgram(Db());
            // The inner braces end olderProgram's life straight after this insert, so it covers no
            // other statement.
            place(5, 99, u"2024-03-03"_s, u"Gift"_s, u"Other"_s, 5);
        }
    }
    void TearDown() override
    {
        // This report keeps a preset of its own besides the delegates report's, which the base
        // TearDown clears; both have to go back to 0.
        CRepTrainingCostDetail::SetPresetCourse(0);
        CourseDelegatesReportTest::TearDown();
    }
    static void ShowCostPages(CRepTrainingCostDetail& v)
    {
        TypeCourse(v.m_mainPage);
        v.m_datePage.UpdateData(false);
        v.m_advancedPage.UpdateData(false);
        v.m_costsPage.UpdateData(false);
    }
    // The rows and totals lines, in order, tags kept.
    static QStringList RowsAndTotals(const CBaseView& view)
    {
        // Keeps the rows, the totals and the "Course:" headings, and leaves out the other #E#
        // lines, which echo the criteria. The order is kept, so the comparison also proves that
        // each total stands under its own rows.
        QStringList out;
        for (const QString& line : view.GetReportText().split(u'\n'))
            if (line.startsWith(u"#L#"_s) || line.startsWith(u"#O#"_s) || line.startsWith(u"#E#Course: "_s))
                out << line;
        return out;
    }
    // Builds the three closing lines, which are expected even when no course is listed. The helper
    // adds nothing up: the caller gives the grand total as text, for instance 120.50, 195.00 and
    // 315.50.
    static QStringList Grand(const QString& course, const QString& delegate, const QString& all)
    {
        return {u"#O#Course Level Costs|<"_s + course + u'|', u"#O#Delegate Level Costs|<"_s + delegate + u'|',
                u"#O#Grand Total|>"_s + all + u'|'};
    }
};

TEST_P(CostDetailReportTest, ListsEachCoursesCostsWithTheirTotals)
{
    using View = CRepTrainingCostDetail;
    // Course costs come first with their total, then delegate costs by date and employee, then the
    // two together. Date, number and name each carry the repeat mark when equal to the row above:
    // the Travel row repeats all three, the next only the date. On 2 March employee 14 is written
    // out again because 16 came between. Employee 99 is no longer on file, so the name is just the
    // comma, but the 5.00 still counts.
    const QStringList aid = {
        u"#E#Course: 01/03/2024, AID - AID course"_s,
        u"#L#01/03/2024|Venue|Room|~100.00|"_s,
        u"#L#"_s + kRepeat + u"01/03/2024|Food drink|Catering|~20.50|"_s,
        u"#O#|||>120.50|"_s,
        u"#L#01/03/2024|~14|Dee14, Ann|Fee|Course|~50.00|"_s,
        u"#L#"_s + kRepeat + u"01/03/2024|"_s + kRepeat + u"~14|"_s + kRepeat + u"Dee14, Ann|Travel|Mileage|~10.00|"_s,
        u"#L#"_s + kRepeat + u"01/03/2024|~16|Wu16, Ann|Fee|Course|~50.00|"_s,
        u"#L#02/03/2024|~14|Dee14, Ann|Hotel|Stay|~80.00|"_s,
        u"#L#03/03/2024|~99|, |Gift|Other|~5.00|"_s,
        u"#O#|||||>195.00|"_s,
        u"#O#||||Course Costs|>315.50|"_s,
    };
    // FIREX has no delegate costs, yet that section's total is still printed as 0.00. A course
    // that is listed shows both section totals and its sum, whatever is missing.
    const QStringList firex = {u"#E#Course: 10/04/2024, FIREX - FIREX course"_s, u"#L#10/04/2024|Books|Material|~7.25|"_s,
                               u"#O#|||>7.25|"_s, u"#O#|||||>0.00|"_s, u"#O#||||Course Costs|>7.25|"_s};
    const QStringList fire = {u"#E#Course: 01/03/2024, FIRE - FIRE course"_s, u"#O#|||>0.00|"_s, u"#O#|||||>0.00|"_s,
                              u"#O#||||Course Costs|>0.00|"_s};
    struct Case {
        const char* name;
        std::function<void(View&)> form;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"one course, both levels", [](View& v) { v.m_mainPage.m_strCourseCode = u"AID"_s; },
         aid + Grand(u"120.50"_s, u"195.00"_s, u"315.50"_s)},
        {"a course without costs is left out", [](View& v) { v.m_mainPage.m_strCourseCode = u"FIRE"_s; },
         firex + Grand(u"7.25"_s, u"0.00"_s, u"7.25"_s)},
        {"with courses without costs shown",
         [](View& v) {
             // As a prefix this fits FIRE and FIREX. FIRE has no costs, so it appears, with three
             // zero totals, only because the next line asks for such courses; the case above
             // leaves it out. The grand totals are the same either way.
             v.m_mainPage.m_strCourseCode = u"FIRE"_s;
             v.m_costsPage.m_bShowNoCosts = true;
         },
         fire + firex + Grand(u"7.25"_s, u"0.00"_s, u"7.25"_s)},
        {"a wildcard in the code is taken as typed", [](View& v) { v.m_mainPage.m_strCourseCode = u"F_RE"_s; },
         Grand(u"0.00"_s, u"0.00"_s, u"0.00"_s)},
        {"a quote in the description", [](View& v) { v.m_mainPage.m_strDescription = u"O'N c"_s; },
         Grand(u"0.00"_s, u"0.00"_s, u"0.00"_s)},
        {"scheduled courses only", [](View& v) { v.m_advancedPage.m_bCompleted = v.m_advancedPage.m_bCancelled = false; },
         aid + Grand(u"120.50"_s, u"195.00"_s, u"315.50"_s)},
    };
    for (const Case& c : cases) {
        View view;
        view.OnInitialUpdate();
        // Called without a null check, unlike the criteria tests, because each case here supplies
        // a function.
        c.form(view);
        ShowCostPages(view);
        ASSERT_TRUE(Preview(view)) << c.name;
        EXPECT_EQ(RowsAndTotals(view), c.lines) << c.name << "\n" << view.GetReportText().toStdString();
    }
}

// A course not yet given a start date, and costs without a date, come first on every database,
// each date the two slashes alone.
TEST_P(CostDetailReportTest, UndatedCoursesAndCostsComeFirstWithTheirSlashes)
{
    // The code AIDX is chosen so that the prefix AID picks up both this course and AID, putting an
    // undated and a dated course in one report.
    AddCourse(6, u"2024-01-01"_s, u"AIDX"_s, 0, 0, kCourseScheduled);
    Exec(u"UPDATE [DiariedCourse] SET [StartDate] = NULL WHERE [DiariedCourseID] = 6"_s);
    Exec(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [Date], [Description], [CostType], [Cost]) "
         "VALUES (4, 6, NULL, 'Deposit', 'Room', 1), (5, 2, NULL, 'Deposit', 'Room', 2)"_s);
    Exec(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [Date], [Description], "
         "[CostType], [Cost]) VALUES (6, 2, 16, NULL, 'Fee', 'Course', 3)"_s);
    CRepTrainingCostDetail view;
    view.OnInitialUpdate();
    view.m_mainPage.m_strCourseCode = u"AID"_s;
    ShowCostPages(view);
    ASSERT_TRUE(Preview(view));
    // The undated course leads although it was stored last, and within AID the undated costs lead
    // both sections: employee 16's row now comes before 14's. The new amounts carry through:
    // 120.50 + 2 = 122.50 and 195 + 3 = 198 make 320.50 for AID, and AIDX's 1.00 brings the grand
    // total to 321.50.
    EXPECT_EQ(RowsAndTotals(view),
              (QStringList{
                   u"#E#Course: //, AIDX - AIDX course"_s,
                   u"#L#//|Deposit|Room|~1.00|"_s,
                   u"#O#|||>1.00|"_s,
                   u"#O#|||||>0.00|"_s,
                   u"#O#||||Course Costs|>1.00|"_s,
                   u"#E#Course: 01/03/2024, AID - AID course"_s,
                   u"#L#//|Deposit|Room|~2.00|"_s,
                   u"#L#01/03/2024|Venue|Room|~100.00|"_s,
                   u"#L#"_s + kRepeat + u"01/03/2024|Food drink|Catering|~20.50|"_s,
                   u"#O#|||>122.50|"_s,
                   u"#L#//|~16|Wu16, Ann|Fee|Course|~3.00|"_s,
                   u"#L#01/03/2024|~14|Dee14, Ann|Fee|Course|~50.00|"_s,
                   u"#L#"_s + kRepeat + u"01/03/2024|"_s + kRepeat + u"~14|"_s + kRepeat + u"Dee14, Ann|Travel|Mileage|~10.00|"_s,
                   u"#L#"_s + kRepeat + u"01/03/2024|~16|Wu16, Ann|Fee|Course|~50.00|"_s,
                   u"#L#02/03/2024|~14|Dee14, Ann|Hotel|Stay|~80.00|"_s,
                   u"#L#03/03/2024|~99|, |Gift|Other|~5.00|"_s,
                   u"#O#|||||>198.00|"_s,
                   u"#O#||||Course Costs|>320.50|"_s,
               }
               + Grand(u"123.50"_s, u"198.00"_s, u"321.50"_s)))
        << view.GetReportText().toStdString();
}

TEST_P(CostDetailReportTest, APageBreakRepeatsTheSectionsCaptionsNotTheCourseLine)
{
    CRepTrainingCostDetail view;
    view.OnInitialUpdate();
    view.m_mainPage.m_strCourseCode = u"AID"_s;
    ShowCostPages(view);
    // Room for the course-level section and two delegate rows on the first page.
    ASSERT_TRUE(Preview(view, 3400));
    const QStringList pages = view.GetReportText().split(ReportFormat::kPageBreakLine);
    ASSERT_GE(pages.size(), 2) << view.GetReportText().toStdString();
    const QString second = pages[1];
    // The break falls inside the delegate costs, so the new page must open with the titles and
    // that section's captions, not with the course-level captions from the first page.
    EXPECT_TRUE(second.startsWith(view.TitleLines() + u"\n\n#C#Delegate Level Costs,\n#C#Date            ,Employee ID ,"_s))
        << second.toStdString();
    EXPECT_FALSE(second.contains(u"#E#"_s)) << "neither the course line nor the criteria are repeated";
    EXPECT_EQ(second.count(u"#C#Delegate Level Costs,"_s), 1) << "the captions are not written again under the repeat";
    // Two course-level rows and five delegate rows: none is lost or printed twice at the break.
    EXPECT_EQ(Lines(view).size(), 7);
}

TEST_P(CostDetailReportTest, ARestrictedUserSeesOnlyTheirEmployeesCosts)
{
    AddUser(u"RU"_s, 0, {{u"D1"_s, u"L1"_s}});
    SignOn(u"RU"_s);
    CRepTrainingCostDetail view;
    view.OnInitialUpdate();
    view.m_mainPage.m_strCourseCode = u"AID"_s;
    ShowCostPages(view);
    ASSERT_TRUE(Preview(view));
    const QStringList lines = RowsAndTotals(view);
    EXPECT_FALSE(view.GetReportText().contains(u"Wu16"_s));
    // Without Wu16's fee of 50 the delegate costs are 50 + 10 + 80 + 5 = 145. Course-level costs
    // name no employee and stay whole, so the grand total is 120.50 + 145 = 265.50.
    EXPECT_TRUE(lines.contains(u"#O#|||||>145.00|"_s)) << view.GetReportText().toStdString();
    EXPECT_TRUE(lines.contains(u"#O#Grand Total|>265.50|"_s));
}

TEST_P(CostDetailReportTest, FromACourseWindowItCoversThatCourse)
{
    // Course 4 is FIREX, whose single cost of 7.25 is easy to tell from AID's 315.50 should the
    // code typed below be used by mistake.
    CRepTrainingCostDetail::SetPresetCourse(4);
    CRepTrainingCostDetail view;
    view.OnInitialUpdate();
    view.Sheet()->SetActivePage(0);
    EXPECT_TRUE(view.m_mainPage.m_bCurrentCourse);
    EXPECT_EQ(view.Sheet()->GetPageCount(), 1) << "the Date, Advanced and Costs pages are taken away";
    view.m_mainPage.m_strCourseCode = u"AID"_s; // not used while the current course is ticked
    view.m_advancedPage.m_bScheduled = false;   // not used either, though echoed
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view, u"#E#"_s),
              (QStringList{u"Completed and Cancelled Courses"_s, u"Course: 10/04/2024, FIREX - FIREX course"_s}));
    EXPECT_TRUE(Lines(view, u"#O#"_s).contains(u"Grand Total|>7.25|"_s));

    // A check of a page off the sheet still refuses.
    view.m_advancedPage.m_bScheduled = view.m_advancedPage.m_bCompleted = view.m_advancedPage.m_bCancelled = false;
    ScriptedMessages messages;
    EXPECT_FALSE(view.UpdateData(true));
    EXPECT_EQ(messages.Texts(), QStringList{u"You must include either Scheduled, Cancelled or Completed courses."_s});
}

// Employee 14 also completed FIREX; employee 15 has left.
class TrainingDetailsReportTest : public CourseDelegatesReportTest {
protected:
    void SetUp() override
    {
        CourseDelegatesReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The report lists employees: only those named above, with their places.
        Exec(u"DELETE FROM [DelegatePlace] WHERE [EmployeeID] NOT BETWEEN 14 AND 22"_s);
        // The places are deleted before the employees because they refer to them by number.
        Exec(u"DELETE FROM [Employee] WHERE [empid] NOT BETWEEN 14 AND 22"_s);
        // A second place for employee 14 gives one person two rows, which the tests need to see
        // the number and name marked as repeats.
        Exec(u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (4, 14, 'Completed')"_s);
        SetEmployee(15, u"[left] = TRUE"_s, {});
    }
    void TearDown() override
    {
        // The current record is shared state outside the view; left set, it would make the next
        // test's report open for that employee.
        ViewParams().SetRecordId(0);
        CourseDelegatesReportTest::TearDown();
    }
    // Fills the four pages of this report's sheet: the employee page as well as Main, Date and
    // Advanced.
    static void ShowPages(CRepTrainingDetails& v)
    {
        v.m_empPage.UpdateData(false);
        TypeCourse(v.m_mainPage);
        v.m_datePage.UpdateData(false);
        v.m_advancedPage.UpdateData(false);
    }
    // Chooses employees by department as a user would. The employee page is brought to the front,
    // the two option buttons are set as a pair, the click lets the page react to the change, and
    // the department is picked last.
    static void By(CRepTrainingDetails& v, const QString& dept)
    {
        v.Sheet()->SetActivePage(0);
        v.m_empPage.CheckDlgButton(CCourseSelectEmpPage::IDC_ALL, 0);
        v.m_empPage.CheckDlgButton(CCourseSelectEmpPage::IDC_BY, 1);
        v.m_empPage.Click(CCourseSelectEmpPage::IDC_BY);
        v.m_empPage.Item<QComboBox>(CCourseSelectEmpPage::IDC_DEPT)->setCurrentText(dept);
    }
};

TEST_P(TrainingDetailsReportTest, ListsThePlacesOfTheChosenEmployees)
{
    using View = CRepTrainingDetails;
    const QString dee14 = u"~14|Dee14, Ann|01/03/2024|AID|AID course|Scheduled||"_s;
    // The mark takes the place of the "~" before the number and also precedes the name, so an
    // employee's details show once. The date is not marked, since it differs from the row above.
    const QString dee14again = u"\u00AC14|\u00ACDee14, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s;
    const QString wu16 = u"~16|Wu16, Ann|01/03/2024|AID|AID course|Scheduled||"_s;
    const QString dee17 = u"~17|Dee17, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s;
    const QString dee18 = u"~18|Dee18, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s;
    const QString wu19 = u"~19|Wu19, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s;
    const QString wu20 = u"~20|Wu20, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s;
    const QString wu21 = u"~21|Wu21, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s;
    const QString wu22 = u"~22|Wu22, Ann|10/04/2024|FIREX|FIREX course|Scheduled||"_s;
    RunCases<View>({
        {"every employee but the leaver, each employee's name once",
         nullptr,
         {dee14, dee14again, wu16, dee17, dee18, wu19, wu20, wu21, wu22}},
        {"leavers included",
         [](View& v) {
             v.m_empPage.m_bIncludeLeavers = true;
             ShowPages(v);
         },
         {dee14, dee14again, u"~15|Dee15, Ann|01/03/2024|AID|AID course|Scheduled||"_s, wu16, dee17, dee18, wu19, wu20, wu21,
          wu22}},
        {"by department", [](View& v) { By(v, u"D2"_s); }, {wu16, wu19, wu20, wu21, wu22}},
        {"a code prefix with its wildcard as typed",
         [](View& v) {
             v.m_mainPage.m_strCourseCode = u"AI"_s;
             ShowPages(v);
         },
         {dee14, wu16}},
        {"an underscore is no wildcard",
         [](View& v) {
             // Read as an SQL pattern, A_D would match AID; an empty report shows that the
             // underscore is taken literally.
             v.m_mainPage.m_strCourseCode = u"A_D"_s;
             ShowPages(v);
         },
         {}},
        {"scheduled places of scheduled courses",
         [](View& v) {
             // Only AID's places remain. Wu22's place is itself scheduled, but it is on FIREX, a
             // completed course, and so is not listed. Employee 15's place on AID is missing
             // because leavers are not included.
             v.m_advancedPage.m_bCompleted = v.m_advancedPage.m_bCancelled = false;
             ShowPages(v);
         },
         {dee14, wu16}},
    });

    // A restricted user's report lists only the employees they may see.
    AddUser(u"RU"_s, 0, {{u"D1"_s, u"L1"_s}});
    // Signing on comes after the cases above because it changes what each later report may show.
    // With D1 alone, employees 14, 17 and 18 remain; 15 is in D1 too but has left.
    SignOn(u"RU"_s);
    View view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view), (QStringList{dee14, dee14again, dee17, dee18}));
}

// A course not yet given a start date comes first among an employee's places on every
// database, its date cell the two slashes alone.
TEST_P(TrainingDetailsReportTest, ACourseWithoutAStartDateComesFirstWithItsSlashes)
{
    // The undated course comes first within each employee's places, not first in the report: the
    // rows go by employee and then by start date. Employees 14 and 16 each get a place on it, so
    // the second group shows that the order starts afresh.
    AddCourse(6, u"2024-01-01"_s, u"TBA"_s, 0, 0, kCourseScheduled);
    Exec(u"UPDATE [DiariedCourse] SET [StartDate] = NULL WHERE [DiariedCourseID] = 6"_s);
    Exec(
        u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (6, 14, 'Scheduled'), (6, 16, 'Scheduled')"_s);
    RunCases<CRepTrainingDetails>({
        {"every employee",
         nullptr,
         {u"~14|Dee14, Ann|//|TBA|TBA course|Scheduled||"_s, u"\u00AC14|\u00ACDee14, Ann|01/03/2024|AID|AID course|Scheduled||"_s,
          u"\u00AC14|\u00ACDee14, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s,
          u"~16|Wu16, Ann|//|TBA|TBA course|Scheduled||"_s, u"\u00AC16|\u00ACWu16, Ann|01/03/2024|AID|AID course|Scheduled||"_s,
          u"~17|Dee17, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s,
          u"~18|Dee18, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s,
          u"~19|Wu19, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s,
          u"~20|Wu20, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s,
          u"~21|Wu21, Ann|10/04/2024|FIREX|FIREX course|Completed||"_s,
          u"~22|Wu22, Ann|10/04/2024|FIREX|FIREX course|Scheduled||"_s}},
    });
}

TEST_P(TrainingDetailsReportTest, ForTheCurrentEmployee)
{
    // Set before the view opens, as the page chooses its starting mode from it. Employee 15 is the
    // leaver, which shows that the leavers rule does not apply to an employee picked as the
    // current one.
    ViewParams().SetRecordId(15);
    CRepTrainingDetails view;
    view.OnInitialUpdate();
    view.Sheet()->SetActivePage(0);
    EXPECT_EQ(view.m_empPage.Mode(), CCourseSelectEmpPage::EMode::Current);
    EXPECT_FALSE(view.m_empPage.GetDlgItem(CCourseSelectEmpPage::IDC_LEAVERS)->isEnabled());
    ASSERT_TRUE(Preview(view));
    // The current employee is listed though they have left.
    EXPECT_EQ(Lines(view), QStringList{u"~15|Dee15, Ann|01/03/2024|AID|AID course|Scheduled||"_s});
    EXPECT_EQ(Lines(view, u"#E#"_s), QStringList{u"Employee: 15 - Dee15, Ann"_s});
    // One empty line under the titles; the two-line heading follows the criteria directly.
    EXPECT_TRUE(view.GetReportText().contains(u"#T#Training Details Report\n\n#E#Employee: 15 - Dee15, Ann\n#M#|Employee ID,"_s))
        << view.GetReportText().toStdString();

    // With no current record a newly opened report falls back to all employees, shows "None" as
    // the current one and disables that option, so it cannot be chosen.
    ViewParams().SetRecordId(0);
    CRepTrainingDetails menu;
    menu.OnInitialUpdate();
    menu.Sheet()->SetActivePage(0);
    EXPECT_EQ(menu.m_empPage.Mode(), CCourseSelectEmpPage::EMode::All);
    EXPECT_EQ(menu.m_empPage.CurrentEmployeeText(), u"None"_s);
    EXPECT_FALSE(menu.m_empPage.GetDlgItem(CCourseSelectEmpPage::IDC_CURRENT)->isEnabled());
}

TEST_P(CourseReportsTest, CtrlKeysMoveBetweenTheSheetsPages)
{
    // The keys typed in a page's control reach the sheet.
    QWidget form;
    // The pages are declared after form, so they are destroyed before it. A widget that is
    // destroyed leaves its parent, so form's own destructor, which deletes the sheet as its child,
    // does not find these stack objects still in its tree.
    CCourseSelectMainPage main;
    CCourseSelectDatePage date;
    CCourseSelectAdvancedPage advanced;
    auto* sheet = new CReportSheet(u"Criteria"_s, &form);
    sheet->AddPage(&main);
    sheet->AddPage(&date);
    sheet->AddPage(&advanced);
    sheet->CreateIn(&form);
    form.show();
    ASSERT_EQ(sheet->GetActiveIndex(), 0);
    // Each key is sent to a control on the page then in front, not to the sheet, so the test
    // covers the way from the control to the sheet as well as the step itself.
    QTest::keyClick(main.GetDlgItem(CCourseSelectMainPage::IDC_INTERNAL), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    QTest::keyClick(date.GetDlgItem(CCourseSelectDatePage::IDC_ALL), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    QTest::keyClick(advanced.GetDlgItem(CCourseSelectAdvancedPage::IDC_STANDARD), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), 0) << "the last page goes round to the first";
    QTest::keyClick(main.GetDlgItem(CCourseSelectMainPage::IDC_INTERNAL), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    // Space is a key the box uses itself; the sheet must not move on it.
    QTest::keyClick(advanced.GetDlgItem(CCourseSelectAdvancedPage::IDC_STANDARD), Qt::Key_Space);
    EXPECT_EQ(sheet->GetActiveIndex(), 2) << "other keys stay with the control";
}

// GoogleTest runs TEST_P tests only for suites that are instantiated, and a derived fixture does
// not inherit its base's instantiation. Each of the four fixture classes therefore needs its own
// line, and so would a new one.
KESTRO_ALL_BACKENDS(CourseReportsTest);
KESTRO_ALL_BACKENDS(TrainingDetailsReportTest);
KESTRO_ALL_BACKENDS(CourseDelegatesReportTest);
KESTRO_ALL_BACKENDS(CostDetailReportTest);
