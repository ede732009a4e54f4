/*
 * Checks how a training budget is divided over the periods of its year, and how the list, key
 * dialog and sheet add, change and delete it. The split is tested as plain arithmetic, the rest
 * against a database with dialogs worked by handlers pushed beforehand. A budget's total and its
 * period amounts are in two tables, so the tests read both to see that they are saved, refused or
 * deleted together. Some tests open a second connection to play another user, whose change is
 * committed while a sheet or a question is on the screen.
 */
#include "training/TrainingBudgets.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/AmountDlg.h"
#include "framework/ListCtrlEX.h"

#include <QComboBox>
#include <QLineEdit>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Each share is the total divided by the periods and cut down to whole pence, and the last period
// gets what is left. 1000.00 over 12 is 83.333, cut to 83.33; eleven of those make 916.63, which
// leaves 83.37 for the twelfth.
TEST(TrainingBudgetSplit, SharesAreCutToPenceAndTheLastPeriodTakesTheRest)
{
    struct Case {
        double total;
        int periods;
        std::vector<double> expected;
    };
    // Holds the eleven equal shares; the last period differs and is pushed on separately.
    const std::vector<double> twelve(11, 83.33);
    std::vector<double> thousand = twelve;
    thousand.push_back(83.37);
    // Five pence over twelve periods is less than a penny each, so eleven shares are cut to
    // nothing and the last holds it all.
    std::vector<double> fivePence(11, 0.0);
    fivePence.push_back(0.05);
    // The largest total checks that no penny is lost at that size: 9999999.99 over 7 is cut to
    // 1428571.42, six of those make 8571428.52, and 1428571.47 is left. Zero periods give an empty
    // result, with no division.
    const Case cases[] = {
        {1000.00, 12, thousand},
        {100.00, 3, {33.33, 33.33, 33.34}},
        {0.05, 12, fivePence},
        {250.00, 1, {250.00}},
        {9999999.99, 7, {1428571.42, 1428571.42, 1428571.42, 1428571.42, 1428571.42, 1428571.42, 1428571.47}},
        {500.00, 0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = SplitBudgetAmount(c.total, c.periods);
        // Stops here on a wrong size, since the loop below uses the same index for both vectors.
        ASSERT_EQ(got.size(), c.expected.size()) << c.total << " over " << c.periods;
        long long pence = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << c.total << " over " << c.periods << ", period " << i + 1;
            // Added up as whole pence, because a sum of doubles such as 83.33 can drift and could
            // not be compared exactly.
            pence += std::llround(got[i] * 100);
        }
        if (c.periods > 0) {
            EXPECT_EQ(pence, std::llround(c.total * 100)) << "the periods add up to the total";
        }
    }
}

// Holds one budget holder and one budget type, so that the year alone tells the budgets of a test
// apart and is all that PushKey has to choose.
class TrainingBudgetsTest : public TrainingTest {
protected:
    void SetUp() override
    {
        TrainingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The years differ in their number of periods, three against two, so the rows shown on the
        // sheet depend on the year picked.
        Exec(u"INSERT INTO [ValidBudgetYear] ([BudgetYear], [Periods], [StartDate], [EndDate]) VALUES "
             "('2005', 3, '2005-01-01', '2005-12-31'), ('2006', 2, '2006-01-01', '2006-12-31')"_s);
        // A period is stored with its end date only; the start dates the sheet shows are worked
        // out from the period before.
        Exec(u"INSERT INTO [ValidBudgetYearPeriod] ([BudgetYear], [Period], [EndDate]) VALUES ('2005', 1, '2005-04-30'), "
             "('2005', 2, '2005-08-31'), ('2005', 3, '2005-12-31'), ('2006', 1, '2006-06-30'), ('2006', 2, '2006-12-31')"_s);
        Exec(u"INSERT INTO [ValidBudgetHolder] ([BudgetHolder], [InUse]) VALUES ('HR', TRUE)"_s);
        Exec(u"INSERT INTO [ValidBudgetType] ([BudgetType], [InUse]) VALUES ('Courses', TRUE)"_s);
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        TrainingTest::TearDown();
    }
    // Writes the rows directly, past the sheet and its checks, so the total need not match the
    // periods. Periods are numbered from 1 in the order given, and an empty vector stores a budget
    // with no period rows.
    void AddBudget(const QString& year, double total, const std::vector<double>& periods)
    {
        Exec(u"INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [TrainingBudget]) VALUES ('HR', "
             "'Courses', ?, ?)"_s,
             {year, total});
        for (size_t i = 0; i < periods.size(); ++i)
            Exec(u"INSERT INTO [Period_TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [Period], [Amount]) VALUES "
                 "('HR', 'Courses', ?, ?, ?)"_s,
                 {year, qlonglong(i + 1), periods[i]});
    }
    // Picks a year in the key dialog and clicks OK.
    static void PushKey(const QString& year)
    {
        CModalDriver::Push([year](CDialog& d) {
            auto* years = d.Item<QComboBox>(CTrainingBudgetKeyDlg::IDC_BUDGET_YEAR);
            // A year that is not in the list gives index -1, which clears the choice instead of
            // failing here.
            years->setCurrentIndex(years->findText(year));
            d.Click(IDOK);
        });
    }
    QStringList Periods(const QString& year)
    {
        // Amounts come back as plain numbers, so the expected texts say 100 and not 100.00.
        return Stored(u"SELECT [Period], [Amount] FROM [Period_TrainingBudget] WHERE [BudgetYear] = ? ORDER BY [Period]"_s,
                      {year});
    }
};

TEST_P(TrainingBudgetsTest, ANewBudgetIsSavedWithItsSplitPeriods)
{
    ScriptedMessages messages;
    CTrainingBudgetList view;
    view.OnInitialUpdate();
    // OnAdd opens the key dialog first and the sheet after it, so the handlers are pushed in that
    // order.
    PushKey(u"2005"_s);
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CTrainingBudgetMaintSheet&>(d);
        ASSERT_TRUE(sheet.SetActivePage(1));
        CListCtrlEX* list = sheet.m_periodsPage.List();
        ASSERT_EQ(list->GetItemCount(), 3);
        // The first period has none before it and starts with the budget year. The first ends on
        // 30 April, so the second starts on 1 May.
        EXPECT_EQ(list->GetItemText(0, 1), u"01/01/2005"_s);
        EXPECT_EQ(list->GetItemText(1, 1), u"01/05/2005"_s) << "a period starts the day after the one before ends";
        EXPECT_EQ(list->GetItemText(2, 2), u"31/12/2005"_s);
        // Auto-split asks for the total.
        CModalDriver::Push([](CDialog& amount) {
            amount.SetDlgItemText(CAmountDlg::IDC_AMOUNT, u"100.00"_s);
            amount.Click(IDOK);
        });
        // This click opens the amount dialog, which takes the handler pushed just above. 100.00
        // over three periods gives 33.33 twice and 33.34 last.
        sheet.m_periodsPage.Click(CTrainingBudgetPeriodsPage::IDC_AUTO_SPLIT);
        EXPECT_EQ(list->GetItemText(2, 3), u"33.34"_s);
        d.Click(IDOK);
    });
    view.OnAdd();
    // The total was never typed on the main page; it follows from the split.
    EXPECT_EQ(Stored(u"SELECT [BudgetYear], [BudgetHolder], [BudgetType], [TrainingBudget] FROM [TrainingBudget]"_s),
              QStringList{u"2005|HR|Courses|100"_s});
    EXPECT_EQ(Periods(u"2005"_s), (QStringList{u"1|33.33"_s, u"2|33.33"_s, u"3|33.34"_s}));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    EXPECT_EQ(view.GetList()->GetItemCount(), 1);
}

TEST_P(TrainingBudgetsTest, ABudgetWhosePeriodsCannotBeWrittenIsNotSaved)
{
    ScriptedMessages messages;
    CTrainingBudgetList view;
    view.OnInitialUpdate();
    PushKey(u"2005"_s);
    // The fixture is captured because the handler drops the table through Exec while the sheet is
    // open.
    CModalDriver::Push([this, &messages](CDialog& d) {
        auto& sheet = static_cast<CTrainingBudgetMaintSheet&>(d);
        ASSERT_TRUE(sheet.SetActivePage(1));
        // Splits straight away, without the amount dialog that the auto-split button opens.
        sheet.m_periodsPage.ApplySplit(300);
        // The period rows have nowhere to go.
        Exec(u"DROP TABLE [Period_TrainingBudget]"_s);
        // Budget and periods must be written in one transaction: with the period table gone the
        // save fails, and a budget row written by itself would stay behind without periods.
        d.Click(IDOK);
        EXPECT_EQ(messages.Texts().size(), 1) << "the failure is shown";
        // The sheet is still open after the failed save, and OnAdd returns only once it is closed.
        d.Click(IDCANCEL);
    });
    view.OnAdd();
    EXPECT_TRUE(Stored(u"SELECT [BudgetYear] FROM [TrainingBudget]"_s).isEmpty()) << "the budget went back with its periods";
    EXPECT_EQ(view.GetList()->GetItemCount(), 0);
}

TEST_P(TrainingBudgetsTest, TheKeyDialogRefusesABudgetThatExists)
{
    ScriptedMessages messages;
    // The budget row alone is enough for the refusal; it needs no periods.
    AddBudget(u"2005"_s, 0, {});
    CTrainingBudgetKeyDlg key;
    CModalDriver::Push([](CDialog& d) {
        auto* years = d.Item<QComboBox>(CTrainingBudgetKeyDlg::IDC_BUDGET_YEAR);
        years->setCurrentIndex(years->findText(u"2005"_s));
        // This OK is refused with a message and the dialog stays open, so the same handler can
        // pick 2006, which has no budget yet, and try again.
        d.Click(IDOK);
        years->setCurrentIndex(years->findText(u"2006"_s));
        d.Click(IDOK);
    });
    EXPECT_EQ(key.DoModal(), IDOK);
    EXPECT_EQ(messages.Texts(), QStringList{kTrainingBudgetExistsMessage});
    EXPECT_EQ(key.m_strBudgetYear, u"2006"_s);
}

TEST_P(TrainingBudgetsTest, ChangingOnePeriodMovesTheTotalAndSavingRenumbersThePeriods)
{
    ScriptedMessages messages;
    AddBudget(u"2005"_s, 300, {100, 100, 100});
    // Periods 1 to 3 become 11 to 13, so the save has to number them by their position and not
    // keep the stored numbers. Adding 10 keeps the new numbers clear of the old ones while the
    // rows change one after another, as a budget may hold each period only once.
    Exec(u"UPDATE [Period_TrainingBudget] SET [Period] = [Period] + 10"_s);
    CTrainingBudgetList view;
    view.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CTrainingBudgetMaintSheet&>(d);
        EXPECT_EQ(sheet.m_mainPage.GetDlgItemText(CTrainingBudgetMainPage::IDC_TOTAL), u"300.00"_s);
        ASSERT_TRUE(sheet.SetActivePage(1));
        // Rows count from zero, so this is the second period.
        sheet.m_periodsPage.List()->SelectItem(1);
        CModalDriver::Push([](CDialog& amount) {
            amount.SetDlgItemText(CAmountDlg::IDC_AMOUNT, u"150.00"_s);
            amount.Click(IDOK);
        });
        sheet.m_periodsPage.Click(CTrainingBudgetPeriodsPage::IDC_UPDATE_PERIOD);
        // 100 + 150 + 100. The main page's total moves as soon as the period changes, before
        // anything is saved.
        EXPECT_DOUBLE_EQ(sheet.m_mainPage.m_dTotal, 350.0);
        d.Click(IDOK);
    });
    view.OnUpdate();
    EXPECT_EQ(Stored(u"SELECT [TrainingBudget] FROM [TrainingBudget]"_s), QStringList{u"350"_s});
    EXPECT_EQ(Periods(u"2005"_s), (QStringList{u"1|100"_s, u"2|150"_s, u"3|100"_s}));
}

// Another user saves the same budget while this user's sheet is open: this save is refused,
// with the message shown once its transaction has ended, and the other's periods stay once.
TEST_P(TrainingBudgetsTest, ASaveOverAnotherUsersSaveOfTheBudgetIsRefused)
{
    // In the second case the other user moves amounts between periods but leaves the total at 300,
    // so comparing totals alone would miss it. In the third this user changed nothing, and OK is
    // refused all the same.
    const struct {
        const char* name;
        bool openPeriods; // this user opens the Periods page and changes a period
        double otherTotal;
        std::vector<double> otherPeriods;
    } cases[] = {
        {"another total", true, 360, {120, 120, 120}},
        {"other periods, the same total", true, 300, {150, 50, 100}},
        {"another total, the periods page never opened", false, 360, {120, 120, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and the same budget key, so each starts by removing the
        // rows of the one before.
        Exec(u"DELETE FROM [TrainingBudget]"_s);
        Exec(u"DELETE FROM [Period_TrainingBudget]"_s);
        AddBudget(u"2005"_s, 300, {100, 100, 100});
        // A connection of its own, so that its updates are committed independently of what the
        // sheet does on Db().
        CDatabase other;
        other.Open(Db().GetDataSourceName());
        ScriptedMessages messages;
        // Collects the messages shown while a transaction is open on Db(). There must be none,
        // since a message box would keep the transaction open until the user answers.
        MessagesInTransaction shownInTransaction(Db());
        CTrainingBudgetList view;
        view.OnInitialUpdate();
        CModalDriver::Push([&](CDialog& d) {
            auto& sheet = static_cast<CTrainingBudgetMaintSheet&>(d);
            if (c.openPeriods) {
                ASSERT_TRUE(sheet.SetActivePage(1));
                // Raises the first period from 100 to 200, so this user's total would be 400 and a
                // save that got through would show in the stored rows.
                sheet.m_periodsPage.ApplyPeriodAmount(0, 200);
            }
            // The other user's save, committed while this sheet is open.
            other.ExecuteSQL(u"UPDATE [TrainingBudget] SET [TrainingBudget] = ?"_s, {c.otherTotal});
            for (size_t i = 0; i < c.otherPeriods.size(); ++i)
                other.ExecuteSQL(u"UPDATE [Period_TrainingBudget] SET [Amount] = ? WHERE [Period] = ?"_s,
                                 {c.otherPeriods[i], qlonglong(i + 1)});
            // The refused OK leaves the sheet open, and Cancel then ends it so that OnUpdate can
            // return.
            d.Click(IDOK);
            d.Click(IDCANCEL);
        });
        view.OnUpdate();
        EXPECT_EQ(messages.Texts(), QStringList{kTrainingBudgetChangedMessage});
        EXPECT_TRUE(shownInTransaction.Texts().isEmpty()) << shownInTransaction.Texts().join(u" / "_s).toStdString();
        EXPECT_EQ(Stored(u"SELECT [TrainingBudget] FROM [TrainingBudget]"_s), QStringList{QString::number(c.otherTotal)});
        QStringList periods;
        // Builds the texts in the form Periods reads back, for example 2|50 in the second case.
        for (size_t i = 0; i < c.otherPeriods.size(); ++i)
            periods << u"%1|%2"_s.arg(i + 1).arg(c.otherPeriods[i]);
        EXPECT_EQ(Periods(u"2005"_s), periods);
    }
}

// A budget holds each of its periods once, whoever writes them.
TEST_P(TrainingBudgetsTest, APeriodOfABudgetIsStoredOnce)
{
    AddBudget(u"2005"_s, 300, {100, 100, 100});
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    try {
        // Period 2 of 2005 is stored already, so the database itself must refuse this row, even
        // though it does not come through the sheet.
        other.ExecuteSQL(u"INSERT INTO [Period_TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [Period], [Amount]) "
                         "VALUES ('HR', 'Courses', '2005', 2, 100)"_s);
        // Reached only if the insert went through, which would otherwise pass unnoticed.
        ADD_FAILURE() << "a second row for period 2";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.IsDuplicateKey()) << e.m_strError.toStdString();
    }
    // The same holder, type and period in another year is accepted, so the year is part of what
    // makes a period unique.
    other.ExecuteSQL(u"INSERT INTO [Period_TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [Period], [Amount]) "
                     "VALUES ('HR', 'Courses', '2006', 2, 100)"_s);
    EXPECT_EQ(Periods(u"2005"_s).size(), 3);
}

// The budget's fields that cannot be typed into look it: the window's colour behind them,
// not the white of a field that takes typing; the amount of a period, which can be typed, keeps it.
TEST_P(TrainingBudgetsTest, TheFieldsThatCannotBeTypedIntoLookIt)
{
    ScriptedMessages messages;
    AddBudget(u"2005"_s, 300, {100, 100, 100});
    CTrainingBudgetList view;
    view.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CTrainingBudgetMaintSheet&>(d);
        for (const int id : {int(CTrainingBudgetMainPage::IDC_BUDGET_YEAR), int(CTrainingBudgetMainPage::IDC_BUDGET_HOLDER),
                             int(CTrainingBudgetMainPage::IDC_BUDGET_TYPE), int(CTrainingBudgetMainPage::IDC_TOTAL)}) {
            auto* field = sheet.m_mainPage.Item<QLineEdit>(id);
            ASSERT_NE(field, nullptr);
            EXPECT_TRUE(field->isReadOnly());
            // A read-only field has to take its background from the page's Window colour.
            EXPECT_EQ(field->palette().color(QPalette::Base), sheet.m_mainPage.palette().color(QPalette::Window)) << id;
            // Needed beside the check above, which would also pass in a colour scheme where Window
            // and Base are the same.
            EXPECT_NE(field->palette().color(QPalette::Base), sheet.m_mainPage.palette().color(QPalette::Base)) << id;
        }
        ASSERT_TRUE(sheet.SetActivePage(1));
        sheet.m_periodsPage.List()->SelectItem(0);
        CModalDriver::Push([](CDialog& amount) {
            auto* typed = amount.Item<QLineEdit>(CAmountDlg::IDC_AMOUNT);
            ASSERT_NE(typed, nullptr);
            EXPECT_EQ(typed->palette().color(QPalette::Base), amount.palette().color(QPalette::Base));
            // Cancelled, as only the colours matter here and no amount should change.
            amount.Click(IDCANCEL);
        });
        sheet.m_periodsPage.Click(CTrainingBudgetPeriodsPage::IDC_UPDATE_PERIOD);
        d.Click(IDCANCEL);
    });
    view.OnUpdate();
}

TEST_P(TrainingBudgetsTest, ABudgetWithCostsInItsYearIsKept)
{
    struct Case {
        const char* table;
        const char* date;
        bool kept;
    };
    // Both ends of the budget year count: a cost on 1 January or 31 December 2005 keeps the
    // budget, and one a day after the year's end does not. Costs of courses and of delegates'
    // places are looked for alike.
    const Case cases[] = {
        {"DiariedCourse_Cost", "2005-01-01", true},
        {"DelegatePlace_Cost", "2005-12-31", true},
        {"DiariedCourse_Cost", "2006-01-01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        ScriptedMessages messages;
        // Used only in the last case. In the other two the refusal comes before the question, so
        // the in-use message is the only one shown.
        messages.Answer(IDYES);
        // Each case stores the 2005 budget and a cost with ID 1 again, so the rows of the case
        // before have to go first.
        Exec(u"DELETE FROM [TrainingBudget]"_s);
        Exec(u"DELETE FROM [Period_TrainingBudget]"_s);
        Exec(u"DELETE FROM [DiariedCourse_Cost]"_s);
        Exec(u"DELETE FROM [DelegatePlace_Cost]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        AddBudget(u"2005"_s, 200, {100, 100, 0});
        // The two cost tables name their ID column differently.
        const QString key = QString::fromLatin1(c.table) == u"DiariedCourse_Cost"_s ? u"CourseCostID"_s : u"DelegateCostID"_s;
        StoreOwnersOf(Db(), QString::fromLatin1(c.table), {qlonglong(1)});
        Exec(u"INSERT INTO [%1] ([%2], [DiariedCourseID], [BudgetHolder], [BudgetType], [Date], [Cost]) VALUES (1, 1, 'HR', "
             "'Courses', ?, 10)"_s.arg(QString::fromLatin1(c.table), key),
             {QString::fromLatin1(c.date)});
        CTrainingBudgetList view;
        view.OnInitialUpdate();
        view.OnDelete();
        if (c.kept) {
            EXPECT_EQ(messages.Texts(), QStringList{kTrainingBudgetInUseMessage});
            EXPECT_EQ(Periods(u"2005"_s).size(), 3);
        } else {
            EXPECT_EQ(messages.Texts(), QStringList{kTrainingBudgetDeleteQuestion});
            EXPECT_TRUE(Stored(u"SELECT [BudgetYear] FROM [TrainingBudget]"_s).isEmpty());
            // Period rows left behind would clash with a new budget for the same key.
            EXPECT_TRUE(Periods(u"2005"_s).isEmpty()) << "the periods go with the budget";
        }
    }
}

// Another user charges a cost to the budget while the delete's question shows: the delete,
// checking again inside its transaction, keeps the budget and says why once it has ended.
TEST_P(TrainingBudgetsTest, ACostChargedWhileTheQuestionShowsKeepsTheBudget)
{
    AddBudget(u"2005"_s, 200, {100, 100, 0});
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    ScriptedMessages messages;
    messages.Answer(IDYES);
    // The callback runs while a message shows, before its answer is returned. The first check has
    // then passed, as the question appeared, and only a check made after the answer can find the
    // new cost.
    MessagesInTransaction shownInTransaction(Db(), [&](const QString& text) {
        // Limited to the question, so the in-use message that follows does not insert the same
        // cost a second time.
        if (text == kTrainingBudgetDeleteQuestion)
            other.ExecuteSQL(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [BudgetHolder], "
                             "[BudgetType], [Date], [Cost]) VALUES (1, 1, 'HR', 'Courses', '2005-06-01', 10)"_s);
    });
    CTrainingBudgetList view;
    view.OnInitialUpdate();
    view.OnDelete();
    EXPECT_EQ(messages.Texts(), (QStringList{kTrainingBudgetDeleteQuestion, kTrainingBudgetInUseMessage}));
    EXPECT_TRUE(shownInTransaction.Texts().isEmpty()) << shownInTransaction.Texts().join(u" / "_s).toStdString();
    EXPECT_EQ(Stored(u"SELECT [BudgetYear] FROM [TrainingBudget]"_s), QStringList{u"2005"_s});
    EXPECT_EQ(Periods(u"2005"_s).size(), 3);
}

TEST_P(TrainingBudgetsTest, TheListShowsTheLatestYearFirst)
{
    // Stored with the earlier year first, so rows shown in the order of their insertion would fail
    // the test.
    AddBudget(u"2005"_s, 10, {});
    AddBudget(u"2006"_s, 20, {});
    CTrainingBudgetList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), u"2006"_s);
    EXPECT_EQ(list->GetItemText(0, 3), u"20.00"_s);
    EXPECT_EQ(list->GetItemText(1, 0), u"2005"_s);
}

// Tests written with TEST_P run only when instantiated for their parameters, here the backends.
// The split test is a plain TEST without a database and runs once.
KESTRO_ALL_BACKENDS(TrainingBudgetsTest);

} // namespace
