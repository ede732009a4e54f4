/*
 * Checks how course search criteria become an SQL statement with bound values, and what a search
 * then does to the result list, its buttons and its animation. The first test compares the text
 * and values from CourseSearchQuery against a table and touches no database. The parameterised
 * tests store courses through the fixture, drive the real sheet or windows and read the outcome
 * back from the list control. There the criteria come from the controls of the sheet's main page,
 * so that page has to be created before a test types into it.
 */
#include "training/CourseSelection.h"
#include "training/CourseSets.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/AnimateCtrl.h"
#include "framework/ListCtrlEX.h"
#include "testsupport/SearchAnimationWatch.h"

#include <QComboBox>
#include <QPushButton>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CourseSearchQuery, BindsEveryCriterionAndEscapesWildcards)
{
    const QString all = u"DiariedCourse"_s;
    const QString order = u" ORDER BY StartDate, DiariedCourseID"_s;
    // An empty `set` leaves the criteria at their defaults. `none` marks criteria that no course
    // can meet; `sql` and `values` are not compared for such a case, so their blanks assert
    // nothing.
    const struct {
        const char* name;
        std::function<void(CCourseCriteria&)> set;
        QString sql;
        QVariantList values;
        bool none;
    } cases[] = {
        {"defaults", {}, all + order, {}, false},
        {"code, internal, two statuses",
         [](CCourseCriteria& c) {
             // Turning external off leaves Internal = TRUE, while both on adds no condition. With
             // cancelled off two statuses remain, so the values are the code first and then the
             // statuses, in the order of the placeholders.
             c.courseCode = u"FA"_s;
             c.external = false;
             c.cancelled = false;
         },
         all + u" WHERE CourseCode LIKE ? ESCAPE '!' AND Internal = TRUE AND Status IN (?, ?)"_s + order,
         {u"FA%"_s, kCourseCompleted, kCourseScheduled},
         false},
        {"a quote and wildcards are text",
         [](CCourseCriteria& c) { c.description = u"O'N_50%!"_s; },
         all + u" WHERE Description LIKE ? ESCAPE '!'"_s + order,
         {u"O'N!_50!%!!%"_s},
         false},
        // As in every search, "*" and "?" are the typed wildcards.
        {"typed wildcards",
         [](CCourseCriteria& c) { c.courseCode = u"F*1?"_s; },
         all + u" WHERE CourseCode LIKE ? ESCAPE '!'"_s + order,
         {u"F%1_%"_s},
         false},
        {"external only", [](CCourseCriteria& c) { c.internal = false; }, all + u" WHERE Internal = FALSE"_s + order, {}, false},
        {"neither administration", [](CCourseCriteria& c) { c.internal = c.external = false; }, QString(), {}, true},
        {"only a to date",
         [](CCourseCriteria& c) {
             // dateOption 1 makes the dates count. Only toDate is given, so the statement gets an
             // upper bound and no lower one.
             c.dateOption = 1;
             c.toDate = u"2005-03-31"_s;
         },
         all + u" WHERE StartDate <= ?"_s + order,
         {u"2005-03-31"_s},
         false},
        {"dates kept while all courses are asked for",
         [](CCourseCriteria& c) {
             // dateOption keeps its default here, so the filled dates must add neither a condition
             // nor a value.
             c.fromDate = u"2005-01-01"_s;
             c.toDate = u"2005-03-31"_s;
         },
         all + order,
         {},
         false},
        {"cancelled and scheduled",
         [](CCourseCriteria& c) { c.completed = false; },
         all + u" WHERE Status IN (?, ?)"_s + order,
         {kCourseCancelled, kCourseScheduled},
         false},
        {"no status", [](CCourseCriteria& c) { c.cancelled = c.completed = c.scheduled = false; }, QString(), {}, true},
        {"one type",
         [](CCourseCriteria& c) { c.standard = c.conference = false; },
         all + u" WHERE Type IN (?)"_s + order,
         {kCourseTypeAdHoc},
         false},
        {"no type", [](CCourseCriteria& c) { c.standard = c.conference = c.adHoc = false; }, QString(), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCourseCriteria criteria;
        if (c.set)
            c.set(criteria);
        const CCourseQuery q = CourseSearchQuery(criteria);
        EXPECT_EQ(q.none, c.none);
        if (!c.none) {
            EXPECT_EQ(q.sql, c.sql);
            // The values carry the escaping: O'N_50%! becomes O'N!_50!%!!%, with ! before each
            // wildcard and before itself, and a last % for the match by beginning. The quote stays
            // single because the value is bound, not pasted into the statement.
            EXPECT_EQ(q.values, c.values);
        }
    }
    // DoubleQuotes changes its argument in place, so the caller's own string is what gets checked.
    QString text = u"O'Neil"_s;
    CCourseSelectView::DoubleQuotes(text);
    EXPECT_EQ(text, u"O''Neil"_s);
}

class CourseSelectionTest : public TrainingTest { };

TEST_P(CourseSelectionTest, TheSearchFindsCoursesByTheBeginningOfTheirCodeAsTyped)
{
    // The start dates run against the ids, so the order 3, 2, 1 expected below is that of
    // StartDate. FA_1 and FAX1 differ just where an unescaped "_" would match both.
    AddCourse(1, u"FA_1"_s, u"2005-03-07"_s, u"2005-03-07"_s);
    AddCourse(2, u"FAX1"_s, u"2005-03-01"_s, u"2005-03-01"_s);
    AddCourse(3, u"O'NEIL"_s, u"2005-02-01"_s, u"2005-02-01"_s);
    CCourseSelectSheet sheet;
    CListCtrlEX list;
    SetCourseResultColumns(&list);
    QPushButton search;
    QPushButton select;
    CAnimateCtrl animation;
    // Joins the code in column 1 with the row's item data, which holds the course id, as in
    // FAX1#2. Both the visible text and the key behind it are checked, in list order.
    const auto found = [&] {
        QStringList codes;
        for (int row = 0; row < list.GetItemCount(); ++row)
            codes << list.GetItemText(row, 1) + u'#' + QString::number(list.GetItemData(row));
        return codes;
    };
    CCourseSelectMainPage& main = sheet.m_mainPage;
    // The combo box that `type` looks up belongs to this page, so the page is created first.
    main.EnsureCreated();
    sheet.SetActivePage(0);
    const auto type = [&](const QString& code) {
        main.Item<QComboBox>(CCourseSelectMainPage::IDC_COURSE_CODE)->setEditText(code);
    };
    sheet.Search(&list, &search, &select, &animation);
    EXPECT_EQ(found(), (QStringList{u"O'NEIL#3"_s, u"FAX1#2"_s, u"FA_1#1"_s}));
    EXPECT_TRUE(select.isEnabled());
    EXPECT_TRUE(search.isEnabled());

    // "_" is a character, not any character.
    type(u"FA_"_s);
    // The same list is filled again, so a single row also shows that the three earlier ones were
    // removed.
    sheet.Search(&list, &search, &select, &animation);
    EXPECT_EQ(found(), QStringList{u"FA_1#1"_s});
    type(u"O'N"_s);
    sheet.Search(&list, &search, &select, &animation);
    EXPECT_EQ(found(), QStringList{u"O'NEIL#3"_s});

    // Nothing ticked: an empty list, Select off, no message.
    main.CheckDlgButton(CCourseSelectMainPage::IDC_INTERNAL, 0);
    main.CheckDlgButton(CCourseSelectMainPage::IDC_EXTERNAL, 0);
    // The code field still holds O'N, which found a course a moment ago, so the empty result comes
    // from the two cleared boxes alone.
    ScriptedMessages messages;
    sheet.Search(&list, &search, &select, &animation);
    EXPECT_TRUE(found().isEmpty());
    EXPECT_FALSE(select.isEnabled());
    EXPECT_TRUE(messages.Texts().isEmpty());
}

// Course Maintenance's search plays its animation while it reads, shown once a fourth course
// is listed, with Search and Select disabled; after it the animation is stopped, rewound and
// hidden. The Course Lookup's search is the same.
TEST_P(CourseSelectionTest, TheSearchPlaysItsAnimationAndShowsItFromTheFourthCourse)
{
    // Gives A1, A2, A3, B4 and B5. Typing A finds three courses and an empty code all five, one
    // search on each side of the limit. The date pattern supplies a leading zero, so the ids must
    // stay below 10.
    for (long id = 1; id <= 5; ++id)
        AddCourse(id, (id <= 3 ? u"A"_s : u"B"_s) + QString::number(id), u"2005-03-0%1"_s.arg(id), u"2005-03-0%1"_s.arg(id));
    CCourseSelectView view;
    view.OnInitialUpdate();
    view.show();
    CCourseLookupDlg lookup;
    lookup.show();
    // The click functions hold references to the two windows, so `view` and `lookup` must outlive
    // this table.
    const struct {
        const char* window;
        CControlHost* host;
        CCourseSelectSheet* sheet;
        CListCtrlEX* list;
        std::function<void()> clickSearch;
    } windows[] = {{"view", &view, view.Sheet(), view.List(), [&view] { view.Click(CCourseSelectView::IDC_SEARCH); }},
                   {"lookup", &lookup, lookup.Sheet(), lookup.List(), [&lookup] { lookup.Click(CCourseLookupDlg::IDC_SEARCH); }}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        // The view's ids are used for the lookup as well, so both windows must give the animation,
        // Search and Select the same numbers.
        auto* animation = w.host->Item<CAnimateCtrl>(CCourseSelectView::IDC_ANIMATE);
        ASSERT_NE(animation, nullptr);
        EXPECT_TRUE(animation->isHidden());
        QWidget* search = w.host->GetDlgItem(CCourseSelectView::IDC_SEARCH);
        QWidget* select = w.host->GetDlgItem(CCourseSelectView::IDC_SELECT);
        w.sheet->SetActivePage(0);
        // Three courses: played unseen. Five: shown from the fourth.
        for (const auto& [code, rows, shown] : {std::tuple{u"A"_s, 3, false}, std::tuple{QString(), 5, true}}) {
            w.sheet->m_mainPage.Item<QComboBox>(CCourseSelectMainPage::IDC_COURSE_CODE)->setEditText(code);
            // The watch has to exist before the click to see the search from its start. It is
            // questioned right after the click returns, so the search must have finished by then.
            SearchAnimationWatch watch(w.list, animation, {search, select});
            w.clickSearch();
            EXPECT_TRUE(watch.PlayedWhileSearching(rows, shown));
        }
    }
}

// TEST_P tests run only once their suite is instantiated; the plain TEST above does not depend on
// this.
KESTRO_ALL_BACKENDS(CourseSelectionTest);

} // namespace
