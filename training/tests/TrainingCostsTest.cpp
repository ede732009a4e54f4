/*
 * Drives the training cost dialogs and pages through their controls and checks what reaches the
 * database. The fixture stores two budget years and a few budgets. The cost tests queue a script
 * with CModalDriver before AddCost or EditCost opens the modal sheet, so the script plays the user
 * while that call is running and the result is known once the sheet closes. Further tests cover
 * the totals on a course's cost page, the set that merges both cost tables, and a page that asks
 * for a date.
 */
#include "training/CourseCostsPage.h"
#include "training/TrainingCostCriteria.h"
#include "training/TrainingCosts.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"
#include "lookups/SystemParameters.h"

#include <QComboBox>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using CostMain = CTrainingCostMainPage;

class TrainingCostsTest : public TrainingTest {
protected:
    void SetUp() override
    {
        TrainingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // These static members outlive a sheet and therefore a test; left filled, one test's last
        // holder and type would carry over into the next.
        CTrainingCostMainPage::s_strLastBudgetHolder.clear();
        CTrainingCostMainPage::s_strLastBudgetType.clear();
        // The years meet at the turn of the year and stop with 2006, so 01/01/2007 lies in no
        // budget year.
        Exec(u"INSERT INTO [ValidBudgetYear] ([BudgetYear], [Periods], [StartDate], [EndDate]) VALUES "
             "('2005', 1, '2005-01-01', '2005-12-31'), ('2006', 1, '2006-01-01', '2006-12-31')"_s);
        Exec(u"INSERT INTO [ValidBudgetHolder] ([BudgetHolder], [InUse]) VALUES ('HR', TRUE), ('IT', TRUE)"_s);
        Exec(u"INSERT INTO [ValidBudgetType] ([BudgetType], [InUse]) VALUES ('Courses', TRUE), ('Travel', TRUE)"_s);
        // Venue is the one cost type in use: the scripts choose no cost type, yet the rows they
        // save carry Venue. Old is there for the edit test.
        Exec(u"INSERT INTO [ValidCostType] ([CostType], [InUse]) VALUES ('Venue', TRUE), ('Old', FALSE)"_s);
        // HR has a Courses budget in 2005 only and a Travel budget in 2006 only.
        Exec(u"INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [TrainingBudget]) VALUES "
             "('HR', 'Courses', '2005', 1000), ('HR', 'Travel', '2006', 500)"_s);
        // The course must exist before a cost can be added to it.
        AddCourse(1, u"FIRSTAID"_s, u"2005-03-07"_s, u"2005-03-08"_s);
    }
    // Drops scripts that no dialog has picked up, so that they cannot run on a dialog of a later
    // test.
    void TearDown() override
    {
        CModalDriver::Clear();
        TrainingTest::TearDown();
    }
    // Fills the Main page as a person would: the holder and type chosen, then the date and
    // the cost typed (a typed date does not narrow the type list).
    static void Fill(CTrainingCostMaintSheet& sheet, const QString& date, const QString& cost, const QString& type)
    {
        CostMain& main = sheet.m_mainPage;
        auto* holders = main.Item<QComboBox>(CostMain::IDC_BUDGET_HOLDER);
        holders->setCurrentIndex(holders->findText(u"HR"_s));
        // The handler fills the type list from which the next lines choose.
        main.OnSelChangeBudgetHolder();
        auto* types = main.Item<QComboBox>(CostMain::IDC_BUDGET_TYPE);
        // findText gives -1 for a type that is not listed, which would leave the box without a
        // choice. That is why the date comes last: with 10/03/2005 already in place HR's list
        // would hold Courses but no Travel.
        types->setCurrentIndex(types->findText(type));
        main.Item<CMaskEdit>(CostMain::IDC_DATE)->SetData(date);
        main.SetDlgItemText(CostMain::IDC_COST, cost);
    }
    // Adds a cost to course 1, the script playing the user, and returns true if it was saved.
    // False can also mean that the set did not open; the script then stays queued until TearDown
    // clears it.
    bool AddCourseCost(const std::function<void(CTrainingCostMaintSheet&)>& script)
    {
        // The script is copied into the queued function, which runs later, inside AddCost. The
        // cast relies on the next modal dialog being the cost sheet.
        CModalDriver::Push([script](CDialog& d) { script(static_cast<CTrainingCostMaintSheet&>(d)); });
        CTrainingCostSet set(nullptr, true);
        if (!CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::appendOnly))
            return false;
        // A static member tells the sheet which course the new cost belongs to, so it is set
        // before the call.
        CTrainingCostMaintSheet::s_nCourseID = 1;
        return CTrainingCostMaintSheet::AddCost(&set);
    }
};

// The holder, the type and their pair all exist, but the pair is budgeted in another year: the
// check has to take the date into account.
TEST_P(TrainingCostsTest, ACostOutsideEveryBudgetOfItsHolderAndTypeIsRefused)
{
    ScriptedMessages messages;
    // Travel is budgeted in 2006 only: a Travel cost of 2005 has no budget.
    const bool saved = AddCourseCost([&messages](CTrainingCostMaintSheet& sheet) {
        Fill(sheet, u"10/03/2005"_s, u"25.50"_s, u"Travel"_s);
        // A refused OK leaves the sheet open. The message is therefore compared inside the script,
        // and Cancel is needed to let the modal call return.
        sheet.Click(IDOK);
        EXPECT_EQ(messages.Texts(), QStringList{kCostNoBudgetMessage});
        sheet.Click(IDCANCEL);
    });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(Stored(u"SELECT [CourseCostID] FROM [DiariedCourse_Cost]"_s).isEmpty());
}

// A holder with no budget at all on the cost's date leaves no budget type to choose: the
// message says so, instead of asking for a type that cannot be chosen.
TEST_P(TrainingCostsTest, AHolderWithoutABudgetOnTheDateIsSaidToHaveNone)
{
    const struct {
        QString holder;
        QString date;
    } cases[] = {
        {u"IT"_s, u"10/03/2005"_s}, // no budget of any year
        {u"HR"_s, u"01/01/2007"_s}, // budgets, none in a year covering the date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder.toStdString() + " on " + c.date.toStdString());
        ScriptedMessages messages;
        EXPECT_FALSE(AddCourseCost([&c, &messages](CTrainingCostMaintSheet& sheet) {
            CostMain& main = sheet.m_mainPage;
            // Here the date goes in before the holder, the reverse of Fill, so that the handler
            // narrows the list by it and leaves it empty.
            main.Item<CMaskEdit>(CostMain::IDC_DATE)->SetData(c.date);
            auto* holders = main.Item<QComboBox>(CostMain::IDC_BUDGET_HOLDER);
            holders->setCurrentIndex(holders->findText(c.holder));
            main.OnSelChangeBudgetHolder(); // as the date picker's OK does
            EXPECT_EQ(main.Item<QComboBox>(CostMain::IDC_BUDGET_TYPE)->count(), 0);
            // An acceptable cost, so that the budget is the only thing wrong.
            main.SetDlgItemText(CostMain::IDC_COST, u"10"_s);
            sheet.Click(IDOK);
            EXPECT_EQ(messages.Texts(), QStringList{kCostHolderNoBudgetMessage});
            sheet.Click(IDCANCEL);
        }));
    }
    EXPECT_TRUE(Stored(u"SELECT [CourseCostID] FROM [DiariedCourse_Cost]"_s).isEmpty());
}

TEST_P(TrainingCostsTest, CostsInsideABudgetYearAreWrittenWithKeysFromZero)
{
    ScriptedMessages messages;
    // The first and the last day of the budget year are both inside it.
    for (const QString& date : {u"01/01/2005"_s, u"31/12/2005"_s}) {
        EXPECT_TRUE(AddCourseCost([&date](CTrainingCostMaintSheet& sheet) {
            Fill(sheet, date, u"100000"_s, u"Courses"_s);
            sheet.m_mainPage.SetDlgItemText(CostMain::IDC_DESCRIPTION, u"Room hire"_s);
            sheet.Click(IDOK);
        })) << date.toStdString();
    }
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    // The first key in an empty table is 0 and the next is 1. Both rows carry the course number
    // set through the static member.
    EXPECT_EQ(Stored(u"SELECT [CourseCostID], [DiariedCourseID], [CostType], [Description], [BudgetHolder], [BudgetType] "
                     "FROM [DiariedCourse_Cost] ORDER BY [CourseCostID]"_s),
              (QStringList{u"0|1|Venue|Room hire|HR|Courses"_s, u"1|1|Venue|Room hire|HR|Courses"_s}));
    EXPECT_DOUBLE_EQ(Db().ScalarQuery(u"SELECT SUM([Cost]) FROM [DiariedCourse_Cost]"_s).toDouble(), 200000.0);
    // The holder and type of the last cost are offered to the next one.
    EXPECT_EQ(CTrainingCostMainPage::s_strLastBudgetHolder, u"HR"_s);
    EXPECT_EQ(CTrainingCostMainPage::s_strLastBudgetType, u"Courses"_s);
}

// The list depends on the date as well as the holder, and both ends of a budget year count as
// inside it.
TEST_P(TrainingCostsTest, TheTypeListHoldsTheHoldersBudgetTypesOnTheDateShown)
{
    struct Case {
        QString holder;
        QString date;
        QStringList types;
    };
    // Without a usable date the types of all years are offered: an empty date and the impossible
    // 99/99/2005 both give Courses and Travel. IT has no budget, so even an open date gives it
    // nothing.
    const Case cases[] = {
        {u"HR"_s, QString(), {u"Courses"_s, u"Travel"_s}},
        {u"HR"_s, u"10/03/2005"_s, {u"Courses"_s}},
        {u"HR"_s, u"31/12/2006"_s, {u"Travel"_s}},
        {u"HR"_s, u"01/01/2007"_s, {}},
        {u"HR"_s, u"99/99/2005"_s, {u"Courses"_s, u"Travel"_s}},
        {u"IT"_s, QString(), {}},
    };
    ScriptedMessages messages;
    // All cases run in one open sheet, so each call of the handler must replace the list and not
    // add to it.
    EXPECT_FALSE(AddCourseCost([&cases](CTrainingCostMaintSheet& sheet) {
        CostMain& main = sheet.m_mainPage;
        auto* holders = main.Item<QComboBox>(CostMain::IDC_BUDGET_HOLDER);
        auto* types = main.Item<QComboBox>(CostMain::IDC_BUDGET_TYPE);
        for (const Case& c : cases) {
            main.Item<CMaskEdit>(CostMain::IDC_DATE)->SetData(c.date);
            holders->setCurrentIndex(holders->findText(c.holder));
            main.OnSelChangeBudgetHolder();
            QStringList shown;
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
            EXPECT_EQ(shown, c.types) << c.holder.toStdString() << " on " << c.date.toStdString();
        }
        sheet.Click(IDCANCEL);
    }));
}

// Holder and type are always a pair budgeted in 2005, so a refusal comes from the cost or the date
// typed.
TEST_P(TrainingCostsTest, TheMainPageRefusesBadValues)
{
    struct Case {
        QString date;
        QString cost;
        QString message; // empty: the framework's own number or range message
    };
    // 0 lies below the accepted range and 100000.01 above it; 12.345 is a number with one decimal
    // too many, and 1.2.3 is no number.
    const Case cases[] = {
        {u"10/03/2005"_s, u"0"_s, {}},
        {u"10/03/2005"_s, u"100000.01"_s, {}},
        {u"10/03/2005"_s, u"12.345"_s, kCostTwoDecimalsMessage},
        {u"10/03/2005"_s, u"1.2.3"_s, {}},
        {QString(), u"10"_s, kCostInvalidDateMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost.toStdString() + " on " + c.date.toStdString());
        ScriptedMessages messages;
        EXPECT_FALSE(AddCourseCost([&c, &messages](CTrainingCostMaintSheet& sheet) {
            Fill(sheet, c.date, c.cost, u"Courses"_s);
            sheet.Click(IDOK);
            // Exactly one message: checking stops at the first bad value. The ASSERT also guards
            // the calls of first() that follow.
            ASSERT_EQ(messages.Texts().size(), 1);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(messages.Texts().first(), c.message);
            }
            // The values are checked before the budget, so a bad value is not reported as a
            // missing budget.
            EXPECT_NE(messages.Texts().first(), kCostNoBudgetMessage);
            sheet.Click(IDCANCEL);
        }));
    }
    EXPECT_TRUE(Stored(u"SELECT [CourseCostID] FROM [DiariedCourse_Cost]"_s).isEmpty());
}

TEST_P(TrainingCostsTest, AMandatoryAnalysisCodeMustBeGiven)
{
    ScriptedMessages messages;
    // The system parameters are shared, so the flag is put back at the end; left on, later tests
    // that enter no analysis code would be refused.
    GetSystemParameters().m_JXAnalysisCode1Mandatory = true;
    EXPECT_FALSE(AddCourseCost([&messages](CTrainingCostMaintSheet& sheet) {
        Fill(sheet, u"10/03/2005"_s, u"10"_s, u"Courses"_s);
        sheet.Click(IDOK);
        EXPECT_EQ(messages.Texts(), QStringList{kCostAnalysisCode1Required});
        sheet.Click(IDCANCEL);
    }));
    GetSystemParameters().m_JXAnalysisCode1Mandatory = false;
}

TEST_P(TrainingCostsTest, AnEditedCostKeepsACostTypeNoLongerInUse)
{
    ScriptedMessages messages;
    // Stored directly, with a cost type that is no longer in use. Opening and saving the sheet
    // must neither blank nor replace it.
    Exec(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [CostType], [Date], [Cost], [BudgetHolder], "
         "[BudgetType]) VALUES (4, 1, 'Old', '2005-03-10', 40, 'HR', 'Courses')"_s);
    CTrainingCostSet set(nullptr, true);
    // Bound to the ? in the query, so it is set before the set is opened.
    set.m_params = {4};
    ASSERT_TRUE(CBaseSet::OpenSet(u"DiariedCourse_Cost WHERE CourseCostID = ?"_s, &set, CRecordset::dynaset, CRecordset::none));
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CTrainingCostMaintSheet&>(d);
        EXPECT_EQ(sheet.m_mainPage.GetDlgItemText(CostMain::IDC_COST_TYPE), u"Old"_s);
        EXPECT_EQ(sheet.m_mainPage.GetDlgItemText(CostMain::IDC_BUDGET_TYPE), u"Courses"_s);
        // Only the cost is changed, so the stored row 4|Old|45 shows that saving kept the type.
        sheet.m_mainPage.SetDlgItemText(CostMain::IDC_COST, u"45"_s);
        sheet.Click(IDOK);
    });
    EXPECT_TRUE(CTrainingCostMaintSheet::EditCost(&set));
    EXPECT_EQ(Stored(u"SELECT [CourseCostID], [CostType], [Cost] FROM [DiariedCourse_Cost]"_s), QStringList{u"4|Old|45"_s});
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
}

// Follows one page through an empty course, new costs, deletions and a change made outside it.
TEST_P(TrainingCostsTest, TheCourseCostsPageShowsItsThreeTotals)
{
    ScriptedMessages messages;
    CCourseDoc doc;
    doc.m_nCourseId = 1;
    CCourseCostsPage page;
    page.RecordToPage(&doc);
    page.EnsureCreated();
    // Activating the page loads the list and the totals; without any costs the three boxes show
    // 0.00 and are not left blank.
    ASSERT_TRUE(page.OnSetActive());
    for (int id : {CCourseCostsPage::IDC_COURSE_TOTAL, CCourseCostsPage::IDC_DELEGATE_TOTAL, CCourseCostsPage::IDC_TOTAL})
        EXPECT_EQ(page.GetDlgItemText(id), u"0.00"_s);

    // Course 9 is there to be left out: its costs of 7 and 99 must not enter the totals of course
    // 1.
    StoreOwnersOf(Db(), u"DiariedCourse_Cost"_s, {qlonglong(9)});
    for (const auto& [course, employee] : {std::pair{1, 42}, {1, 43}, {9, 42}})
        StoreOwnersOf(Db(), u"DelegatePlace_Cost"_s, ColumnValues{{u"diariedcourseid"_s, course}, {u"employeeid"_s, employee}});
    Exec(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [Date], [Cost]) VALUES (0, 1, '2005-03-10', "
         "100), (1, 1, '2005-03-09', 5.5), (2, 9, '2005-03-09', 7)"_s);
    // Course 1 gets 20 + 2.25 = 22.25 for places and 100 + 5.50 = 105.50 for the course, together
    // 127.75.
    Exec(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [Cost]) VALUES (0, 1, 42, 20), "
         "(1, 1, 43, 2.25), (2, 9, 42, 99)"_s);
    // Activating the page again is what makes it read the costs stored since.
    ASSERT_TRUE(page.OnSetActive());
    EXPECT_EQ(page.List()->GetItemCount(), 2);
    EXPECT_EQ(page.List()->GetItemText(0, 3), u"5.50"_s) << "in date order";
    EXPECT_EQ(page.GetDlgItemText(CCourseCostsPage::IDC_COURSE_TOTAL), u"105.50"_s);
    EXPECT_EQ(page.GetDlgItemText(CCourseCostsPage::IDC_DELEGATE_TOTAL), u"22.25"_s);
    EXPECT_EQ(page.GetDlgItemText(CCourseCostsPage::IDC_TOTAL), u"127.75"_s);

    // Deleting both course costs leaves 0.00, never -0.00, whatever the rounding left.
    for (int i = 0; i < 2; ++i) {
        // The Yes is queued before OnDelete asks for it. Row 0 is selected both times, because the
        // second cost moves up once the first is gone.
        messages.Answer(IDYES);
        page.List()->SelectItem(0);
        page.OnDelete();
    }
    EXPECT_EQ(page.GetDlgItemText(CCourseCostsPage::IDC_COURSE_TOTAL), u"0.00"_s);
    EXPECT_EQ(Stored(u"SELECT [CourseCostID] FROM [DiariedCourse_Cost]"_s), QStringList{u"2"_s});
    // A place cost written elsewhere shows once the totals are read again.
    Exec(u"UPDATE [DelegatePlace_Cost] SET [Cost] = 30 WHERE [DelegateCostID] = 0"_s);
    // Reads the place costs again without activating the page: 30 + 2.25 = 32.25.
    page.UpdateTotals(&doc);
    EXPECT_EQ(page.GetDlgItemText(CCourseCostsPage::IDC_DELEGATE_TOTAL), u"32.25"_s);
}

// Both tables have a cost with code B, so the order within that code shows whether the set sorts
// them together or lists one table after the other.
TEST_P(TrainingCostsTest, TheCostAnalysisSetMixesCourseAndPlaceCostsByCode)
{
    Exec(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [AnalysisCode1], [AnalysisCode2], [Cost]) "
         "VALUES (0, 1, 'B', 'X', 1), (1, 1, '', '', 2)"_s);
    StoreOwnersOf(Db(), u"DelegatePlace_Cost"_s, ColumnValues{{u"diariedcourseid"_s, 1}, {u"employeeid"_s, 42}});
    Exec(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [AnalysisCode1], "
         "[AnalysisCode2], [Cost]) VALUES (0, 1, 42, 'A', 'Y', 3), (1, 1, 42, 'B', 'W', 4)"_s);
    CTrainingCostAnalysisSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::snapshot, CRecordset::readOnly));
    QStringList rows;
    // Takes the rows in the order delivered; the two codes fill %1 and %2 in one call and the cost
    // fills %3.
    for (; !set.IsEOF(); set.MoveNext())
        rows << u"%1|%2|%3"_s.arg(set.m_AnalysisCode1, set.m_AnalysisCode2).arg(set.m_Cost);
    // Sorted by code 1, then by code 2: the place cost B/W comes before the course cost B/X, and
    // empty codes come first.
    EXPECT_EQ(rows, (QStringList{u"||2"_s, u"A|Y|3"_s, u"B|W|4"_s, u"B|X|1"_s}));
}

// The date is checked only under the "up to" option; under the other one whatever the box holds is
// ignored.
TEST_P(TrainingCostsTest, TheNeedDatePageTakesADateOnlyWhenAsked)
{
    struct Case {
        int option;
        QString typed;
        QString expected;
        bool refused;
    };
    // With option 1 an empty date is accepted and stays empty, while 31/02/2005 is refused. The
    // same text under option 0 passes.
    const Case cases[] = {
        {1, QString(), QString(), false},
        {1, u"31/12/2005"_s, u"2005-12-31 00:00:00"_s, false},
        {1, u"31/02/2005"_s, QString(), true},
        {0, u"31/02/2005"_s, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ScriptedMessages messages;
        CTrainingNeedDatePage page;
        page.EnsureCreated();
        page.CheckDlgButton(c.option == 1 ? CTrainingNeedDatePage::IDC_UP_TO : CTrainingNeedDatePage::IDC_ALL, 1);
        // The click follows the check so that the page reacts to the choice and enables or
        // disables the date box.
        page.Click(c.option == 1 ? CTrainingNeedDatePage::IDC_UP_TO : CTrainingNeedDatePage::IDC_ALL);
        EXPECT_EQ(page.GetDlgItem(CTrainingNeedDatePage::IDC_TO_DATE)->isEnabled(), c.option == 1);
        page.Item<CMaskEdit>(CTrainingNeedDatePage::IDC_TO_DATE)->SetData(c.typed);
        EXPECT_EQ(page.UpdateData(true), !c.refused);
        // Holds for the refused case too: the option is taken over even when the date is not.
        EXPECT_EQ(page.m_nDateOption, c.option);
        if (c.refused) {
            EXPECT_EQ(messages.Texts(), QStringList{kCostInvalidDateMessage});
        } else if (c.option == 1) {
            // The typed day/month/year comes out in year-first form with a time of midnight.
            EXPECT_EQ(page.m_strToDate, c.expected);
        }
    }
}

// Stands inside the unnamed namespace because the fixture class is declared there.
KESTRO_ALL_BACKENDS(TrainingCostsTest);

} // namespace
