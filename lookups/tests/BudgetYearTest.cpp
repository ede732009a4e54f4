#include "lookups/BudgetYearList.h"

#include "framework/ListCtrlEX.h"
#include "testsupport/HeldWrite.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

using BudgetMain = CBudgetYearMainMaintPage;
using Periods = CBudgetYearPeriodsMaintPage;
using PeriodDlg = CBudgetYearPeriodDlg;

class BudgetYearTest : public DatabaseTest {
protected:
    void TearDown() override
    {
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    // A year with its periods' end dates.
    void AddYear(const QString& name, const QString& start, const QStringList& ends)
    {
        Exec(u"INSERT INTO [ValidBudgetYear] ([BudgetYear], [Periods], [StartDate], [EndDate]) VALUES (?, ?, ?, ?)"_s,
             {name, static_cast<int>(ends.size()), start, ends.last()});
        for (int i = 0; i < ends.size(); ++i)
            Exec(u"INSERT INTO [ValidBudgetYearPeriod] ([BudgetYear], [Period], [EndDate]) VALUES (?, ?, ?)"_s,
                 {name, i + 1, ends[i]});
    }
    QStringList Years()
    {
        QStringList out;
        QSqlQuery q =
            Db().Prepare(u"SELECT [BudgetYear], [StartDate], [EndDate], [Periods] FROM [ValidBudgetYear] ORDER BY [StartDate]"_s);
        Db().Exec(q);
        while (q.next())
            out << u"%1 %2-%3 %4"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                        q.value(3).toString());
        return out;
    }
    QStringList PeriodsOf(const QString& name)
    {
        QStringList out;
        QSqlQuery q =
            Db().Prepare(u"SELECT [Period], [EndDate] FROM [ValidBudgetYearPeriod] WHERE [BudgetYear] = ? ORDER BY [Period]"_s);
        Db().Exec(q, {name});
        while (q.next())
            out << q.value(0).toString() + u':' + q.value(1).toString();
        return out;
    }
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
    // The "New Budget Year Period" dialog: each end date typed and saved in turn.
    static void PushPeriod(const QString& expectedStart, const QStringList& ends)
    {
        CModalDriver::Push([expectedStart, ends](CDialog& d) {
            EXPECT_EQ(d.windowTitle(), u"New Budget Year Period"_s);
            EXPECT_EQ(d.GetDlgItemText(PeriodDlg::IDC_PERIOD_START), expectedStart);
            for (const QString& end : ends) {
                d.SetDlgItemText(PeriodDlg::IDC_PERIOD_END, end);
                d.Click(IDOK);
            }
        });
    }
};

TEST_P(BudgetYearTest, DeletingAYearTakesItsPeriodsAndNothingElse)
{
    ScriptedMessages messages;
    const QString injection = u"a' OR ''='"_s;
    AddYear(u"FY23"_s, u"2023-04-01"_s, {u"2023-09-30"_s, u"2024-03-31"_s});
    AddYear(injection, u"2024-04-01"_s, {u"2025-03-31"_s});
    AddYear(u"FY25"_s, u"2025-04-01"_s, {u"2026-03-31"_s});
    CBudgetYearList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(view.windowTitle(), u"Budget Year Maintenance"_s);
    EXPECT_EQ(list->GetColumnWidth(0), 99);
    EXPECT_EQ(ListRows(list),
              (QStringList{u"FY23|01/04/2023|31/03/2024|2"_s, injection + u"|01/04/2024|31/03/2025|1"_s,
                           u"FY25|01/04/2025|31/03/2026|1"_s}));

    list->SelectItem(1);
    messages.Answer(IDNO);
    view.Click(IDC_DELETE);
    EXPECT_EQ(Years().size(), 3) << "No keeps it";
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Do you want to permanently delete this budget year and any periods within it?"_s);
    EXPECT_EQ(Years(), (QStringList{u"FY23 2023-04-01-2024-03-31 2"_s, u"FY25 2025-04-01-2026-03-31 1"_s}));
    EXPECT_EQ(PeriodsOf(u"FY23"_s), (QStringList{u"1:2023-09-30"_s, u"2:2024-03-31"_s}));
    EXPECT_EQ(PeriodsOf(u"FY25"_s), QStringList{u"1:2026-03-31"_s});
    EXPECT_TRUE(PeriodsOf(injection).isEmpty());
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetSelectedItem(), 0);
}

TEST_P(BudgetYearTest, AYearWithTrainingBudgetsIsNeitherDeletedNorChanged)
{
    ScriptedMessages messages;
    AddYear(u"FY24"_s, u"2024-04-01"_s, {u"2024-09-30"_s, u"2025-03-31"_s});
    Exec(u"INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear]) VALUES ('H', 'T', 'FY24')"_s);
    CBudgetYearList view;
    view.OnInitialUpdate();
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList{kBudgetYearLockedMessage});
    EXPECT_EQ(Years().size(), 1);

    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CBudgetYearMaintSheet&>(d);
        CPropertyPage* main = sheet.GetPage(0);
        EXPECT_TRUE(main->Item<QLineEdit>(BudgetMain::IDC_BUDGET_YEAR)->isReadOnly());
        EXPECT_TRUE(main->Item<QLineEdit>(BudgetMain::IDC_START_DATE)->isReadOnly());
        EXPECT_TRUE(main->Item<QLineEdit>(BudgetMain::IDC_PERIODS)->isReadOnly());
        EXPECT_FALSE(main->GetDlgItem(BudgetMain::IDC_START_DATE_PICK)->isEnabled());
        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.m_PeriodsPage.GetList()->GetItemCount(), 2);
        EXPECT_FALSE(sheet.GetPage(1)->GetDlgItem(Periods::IDC_ADD_PERIOD)->isEnabled());
        EXPECT_FALSE(sheet.GetPage(1)->GetDlgItem(Periods::IDC_DELETE_PERIOD)->isEnabled());
        d.Click(IDCANCEL);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(messages.Texts(), (QStringList{kBudgetYearLockedMessage, kBudgetYearLockedMessage}));
}

// A year's delete checks again in its own transaction: a training budget another user saved
// for the year while the question showed is found, and one being saved (PostgreSQL: the save
// holds its year until it commits) is waited for and then found. The year and its periods stay.
TEST_P(BudgetYearTest, ATrainingBudgetSavedWhileTheQuestionShowsKeepsTheYear)
{
    ScriptedMessages messages;
    AddYear(u"FY24"_s, u"2024-04-01"_s, {u"2024-09-30"_s, u"2025-03-31"_s});
    CBudgetYearList view;
    view.OnInitialUpdate();
    messages.Answer(IDYES);
    {
        MessagesInTransaction saving(Db(), [this](const QString& text) {
            if (text.startsWith(u"Do you want to permanently delete this budget year"_s))
                Exec(u"INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear]) VALUES ('H', 'T', 'FY24')"_s);
        });
        view.Click(IDC_DELETE);
    }
    ASSERT_EQ(messages.Texts().size(), 2);
    EXPECT_EQ(messages.Texts().last(), kBudgetYearLockedMessage);
    EXPECT_EQ(Years().size(), 1);
    EXPECT_EQ(PeriodsOf(u"FY24"_s).size(), 2);
    EXPECT_EQ(view.GetList()->GetItemCount(), 1);

    if (GetParam() != TestBackend::Postgres)
        return; // SQLite's one writer: a save in progress holds the whole file
    Exec(u"DELETE FROM [TrainingBudget]"_s);
    HeldWrite held(
        Db().GetDataSourceName(),
        {{u"INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear]) VALUES ('H', 'T', 'FY24')"_s, {}},
         {u"SELECT [BudgetYear] FROM [ValidBudgetYear] WHERE [BudgetYear] = 'FY24' FOR KEY SHARE"_s, {}}});
    messages.Answer(IDYES);
    EXPECT_TRUE(held.While([&view] { view.Click(IDC_DELETE); })) << "the delete waits for the save";
    EXPECT_EQ(held.failure, QString());
    EXPECT_EQ(messages.Texts().last(), kBudgetYearLockedMessage);
    EXPECT_EQ(Years().size(), 1);
    EXPECT_EQ(PeriodsOf(u"FY24"_s).size(), 2);
}

TEST_P(BudgetYearTest, ANewYearNeedsAsManyPeriodsAsItSays)
{
    ScriptedMessages messages;
    AddYear(u"FY25"_s, u"2025-06-01"_s, {u"2026-05-31"_s});
    CBudgetYearList view;
    view.OnInitialUpdate();
    CModalDriver::Push([this](CDialog& d) {
        auto& sheet = static_cast<CBudgetYearMaintSheet&>(d);
        EXPECT_EQ(sheet.windowTitle(), u"Budget Year Maintenance"_s);
        CPropertyPage* main = sheet.GetPage(0);
        EXPECT_EQ(main->GetDlgItemText(BudgetMain::IDC_PERIODS), u"12"_s);
        main->SetDlgItemText(BudgetMain::IDC_BUDGET_YEAR, u"FY24"_s);
        main->SetDlgItemText(BudgetMain::IDC_START_DATE, u"01/04/2024"_s);
        main->SetDlgItemText(BudgetMain::IDC_PERIODS, u"2"_s);
        ASSERT_TRUE(sheet.SetActivePage(1));
        CPropertyPage* periods = sheet.GetPage(1);
        EXPECT_FALSE(periods->GetDlgItem(Periods::IDC_DELETE_PERIOD)->isEnabled());

        // A period of no length, then one reaching into the next year, then good ones.
        PushPeriod(u"01/04/2024"_s, {u"01/04/2024"_s, u"30/06/2025"_s, u"30/09/2024"_s});
        periods->Click(Periods::IDC_ADD_PERIOD);
        PushPeriod(u"01/10/2024"_s, {u"31/03/2025"_s});
        periods->Click(Periods::IDC_ADD_PERIOD);
        PushPeriod(u"01/04/2025"_s, {u"30/04/2025"_s});
        periods->Click(Periods::IDC_ADD_PERIOD);
        EXPECT_EQ(ListRows(sheet.m_PeriodsPage.GetList()),
                  (QStringList{u"1|01/04/2024|30/09/2024"_s, u"2|01/10/2024|31/03/2025"_s, u"3|01/04/2025|30/04/2025"_s}));

        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded()) << "three periods where the Main tab says two";
        EXPECT_TRUE(Years().size() == 1) << "nothing written";

        // Period 2 deleted: the last one is renumbered and starts where it started.
        sheet.m_PeriodsPage.GetList()->SelectItem(1);
        periods->Click(Periods::IDC_DELETE_PERIOD);
        EXPECT_EQ(ListRows(sheet.m_PeriodsPage.GetList()),
                  (QStringList{u"1|01/04/2024|30/09/2024"_s, u"2|01/10/2024|30/04/2025"_s}));
        EXPECT_EQ(sheet.m_PeriodsPage.GetList()->GetSelectedItem(), 0);
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(
        messages.Texts(),
        (QStringList{u"A budget year period must have a length of at least one day."_s,
                     u"This date range conflicts with an existing budget year."_s,
                     u"The number of periods set on the Main tab does not match the number entered on the Periods tab."_s}));
    EXPECT_EQ(Years(), (QStringList{u"FY24 2024-04-01-2025-04-30 2"_s, u"FY25 2025-06-01-2026-05-31 1"_s}));
    EXPECT_EQ(PeriodsOf(u"FY24"_s), (QStringList{u"1:2024-09-30"_s, u"2:2025-04-30"_s}));
    EXPECT_EQ(ListRows(view.GetList()).last(), u"FY24|01/04/2024|30/04/2025|2"_s);
}

TEST_P(BudgetYearTest, StartDatesAreCheckedAgainstOtherYearsAndTheFirstPeriod)
{
    ScriptedMessages messages;
    AddYear(u"FY23"_s, u"2023-04-01"_s, {u"2024-03-31"_s});
    AddYear(u"FY24"_s, u"2024-04-01"_s, {u"2024-09-30"_s, u"2025-03-31"_s});
    CBudgetYearList view;
    view.OnInitialUpdate();
    view.GetList()->SelectItem(1);
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CBudgetYearMaintSheet&>(d);
        CPropertyPage* main = sheet.GetPage(0);
        EXPECT_EQ(main->GetDlgItemText(BudgetMain::IDC_BUDGET_YEAR), u"FY24"_s);
        EXPECT_EQ(main->GetDlgItemText(BudgetMain::IDC_START_DATE), u"01/04/2024"_s);
        EXPECT_TRUE(main->Item<QLineEdit>(BudgetMain::IDC_BUDGET_YEAR)->isReadOnly());
        for (const QString& start : {u"31/03/2024"_s, u"30/09/2024"_s, u"31/13/2024"_s, u"01/03/2024"_s}) {
            main->SetDlgItemText(BudgetMain::IDC_START_DATE, start);
            d.Click(IDOK);
        }
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"This start date conflicts with an existing budget year."_s,
                           u"The start date must be less than the end date of the first period, which is 30/09/2024."_s,
                           u"Invalid date."_s, u"This start date conflicts with an existing budget year."_s}));
    EXPECT_EQ(Years().last(), u"FY24 2024-04-01-2025-03-31 2"_s) << "cancelled: nothing changed";
}

TEST_P(BudgetYearTest, AnUpdateRewritesTheYearsPeriods)
{
    ScriptedMessages messages;
    AddYear(u"FY24"_s, u"2024-04-01"_s, {u"2024-06-30"_s, u"2024-09-30"_s, u"2025-03-31"_s});
    CBudgetYearList view;
    view.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CBudgetYearMaintSheet&>(d);
        sheet.GetPage(0)->SetDlgItemText(BudgetMain::IDC_PERIODS, u"2"_s);
        ASSERT_TRUE(sheet.SetActivePage(1));
        sheet.m_PeriodsPage.GetList()->SelectItem(0);
        sheet.GetPage(1)->Click(Periods::IDC_DELETE_PERIOD);
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    view.Click(IDC_UPDATE);
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(PeriodsOf(u"FY24"_s), (QStringList{u"1:2024-09-30"_s, u"2:2025-03-31"_s}));
    EXPECT_EQ(ListRows(view.GetList()), QStringList{u"FY24|01/04/2024|31/03/2025|2"_s});
}

TEST_P(BudgetYearTest, ADeleteThatFailsHalfwayKeepsThePeriods)
{
    ScriptedMessages messages;
    AddYear(u"FY24"_s, u"2024-04-01"_s, {u"2025-03-31"_s});
    CBudgetYearList view;
    view.OnInitialUpdate();
    // The year's table is gone: the year's delete fails, and nothing is deleted.
    Exec(u"DROP TABLE [ValidBudgetYear]"_s);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().size(), 2) << "the question, then the database's text";
    EXPECT_EQ(PeriodsOf(u"FY24"_s), QStringList{u"1:2025-03-31"_s});
    EXPECT_EQ(view.GetList()->GetItemCount(), 1);
}

KESTRO_ALL_BACKENDS(BudgetYearTest);

} // namespace
