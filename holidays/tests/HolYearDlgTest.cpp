#include "employee/EmpSet.h"
#include "employee/tests/EmpPageTestFixture.h"

#include "holidays/EmpHolYearSet.h"
#include "holidays/HolProfileYearList.h"
#include "holidays/HolProfileYearSet.h"
#include "holidays/HolYearDlg.h"
#include "holidays/HolidayEmpDoc.h"
#include "holidays/HolidayProfilesPage.h"
#include "holidays/HolidayRules.h"

#include "employee/EmpWindowRules.h"
#include "framework/CodeHolds.h"
#include "framework/InUseDelete.h"
#include "framework/ListCtrlEX.h"
#include "holidays/tests/UserFieldLayout.h"
#include "lookups/LookupsRegistration.h"
#include "lookups/TabView.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"
#include "session/HiddenColumnRule.h"
#include "testsupport/GlobalsScope.h"
#include "testsupport/HeldWrite.h"
#include "testsupport/LockWait.h"
#include "testsupport/StatementHook.h"

#include <future>
#include <iterator>

namespace {

// The employee's holiday years as a user keeps them: closing with the carry-over, the
// change of profile a year of another profile brings, the overlap rule and the page's deletes.
class HolYearDlgTest : public EmpPageTest {
protected:
    void SetUp() override
    {
        EmpPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddEmployee(
            7, u"Smith"_s, u"Jo"_s,
            {{u"HolProfile"_s, u"CAL"_s}, {u"dateemploy"_s, u"2019-01-01"_s}, {u"holdays"_s, 25.0}, {u"dob"_s, u"1990-02-28"_s}});
        AddCodes(u"[vHolYearProfiles]"_s, {u"CAL"_s, u"FIN"_s});
        for (const auto& [profile, year, start, end] :
             std::vector<std::array<QString, 4>>{{u"CAL"_s, u"2023"_s, u"2023-01-01"_s, u"2023-12-31"_s},
                                                 {u"CAL"_s, u"2024"_s, u"2024-01-01"_s, u"2024-12-31"_s},
                                                 {u"FIN"_s, u"2024/25"_s, u"2024-04-01"_s, u"2025-03-31"_s},
                                                 {u"FIN"_s, u"2025/26"_s, u"2025-04-01"_s, u"2026-03-31"_s}})
            Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES (?, ?, ?, ?)"_s,
                 {profile, year, start, end});
        m_doc = OpenDocument(7);
        m_scope = std::make_unique<CHolidayEmpDocScope>(m_doc.get());
    }
    void TearDown() override
    {
        m_scope.reset();
        m_doc.reset();
        EmpPageTest::TearDown();
    }
    void AddYear(const QString& profile, const QString& year, bool open, double entitlement, double prev)
    {
        Exec(
            u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) VALUES (7, ?, ?, ?, ?, ?)"_s,
            {year, entitlement, prev, profile, open});
    }
    void AddHoliday(const QString& profile, const QString& year, double taken)
    {
        Exec(u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) VALUES (7, ?, ?, ?, ?, ?)"_s,
             {profile, year, year.left(4) + u"-06-01"_s, year.left(4) + u"-06-01"_s, taken});
    }
    // Opens the year in the dialog, lets `act` work it, and presses Save; `then` works the
    // dialog the save opens, when it opens one.
    bool Update(const QString& profile, const QString& year, const std::function<void(CHolYearDlg&)>& act,
                const CModalDriver::Script& then = {})
    {
        CModalDriver::Push([=](CDialog& d) {
            auto& dlg = static_cast<CHolYearDlg&>(d);
            act(dlg);
            dlg.Click(IDOK);
            if (!dlg.HasEnded())
                dlg.Click(IDCANCEL);
        });
        if (then)
            CModalDriver::Push(then);
        CEmpHolYearSet set;
        set.m_params = {7, profile, year};
        EXPECT_TRUE(CBaseSet::OpenSet(u"[e-holyear] where [empid] = ? and [Profile] = ? and [YearNo] = ?"_s, &set,
                                      CRecordset::dynaset, CRecordset::none));
        return CHolYearDlg::UpdateEntry(&set);
    }
    bool Add(const std::function<void(CHolYearDlg&)>& act)
    {
        CModalDriver::Push([=](CDialog& d) {
            auto& dlg = static_cast<CHolYearDlg&>(d);
            act(dlg);
            dlg.Click(IDOK);
            if (!dlg.HasEnded())
                dlg.Click(IDCANCEL);
        });
        CEmpHolYearSet set;
        EXPECT_TRUE(CBaseSet::OpenSet(u"[e-holyear] where 1 = 0"_s, &set, CRecordset::dynaset, CRecordset::none));
        return CHolYearDlg::AddEntry(&set);
    }
    QString Year(const QString& profile, const QString& year)
    {
        const QVariantList key = {profile, year};
        return u"%1|%2|%3"_s
            .arg(Scalar(u"SELECT [Entitlement] FROM [e-holyear] WHERE [empid] = 7 AND [Profile] = ? AND [YearNo] = ?"_s, key)
                     .toDouble())
            .arg(Scalar(u"SELECT [PrevYear] FROM [e-holyear] WHERE [empid] = 7 AND [Profile] = ? AND [YearNo] = ?"_s, key)
                     .toDouble())
            .arg(Scalar(u"SELECT [Open] FROM [e-holyear] WHERE [empid] = 7 AND [Profile] = ? AND [YearNo] = ?"_s, key).toBool()
                     ? 1
                     : 0);
    }

    // Another user's connection to the same database.
    void OpenOther(CDatabase& other)
    {
        if (GetParam() == TestBackend::Odbc)
            other.OpenSqliteFile(Db().GetDatabaseFile());
        else
            other.Open(Db().GetDataSourceName());
    }

    // The page showing the closed 2023 year of CAL, the employee's only year, selected.
    void ShowOneClosedYear(CHolidayProfilesPage& page)
    {
        AddYear(u"CAL"_s, u"2023"_s, false, 25, 0);
        ASSERT_TRUE(page.OnSetActive());
        ASSERT_EQ(page.List()->GetItemCount(), 1);
        page.List()->SelectItem(0);
    }

    std::unique_ptr<CEmpDoc> m_doc;
    std::unique_ptr<CHolidayEmpDocScope> m_scope;
};

TEST_P(HolYearDlgTest, ClosingAYearCarriesWhatIsLeftIntoTheNext)
{
    struct Case {
        double taken;
        bool useMaximum;
        double maximum;
        double carried;
    };
    // 25 days entitlement and 3 brought forward.
    for (const Case& c : {Case{20, false, 0, 8}, Case{20, true, 5, 5}, Case{30, false, 0, -2}, Case{30, true, 5, -2}}) {
        Exec(u"DELETE FROM [e-hols]"_s);
        Exec(u"DELETE FROM [e-holyear]"_s);
        AddYear(u"CAL"_s, u"2023"_s, true, 25, 3);
        AddYear(u"CAL"_s, u"2024"_s, true, 25, 0);
        AddHoliday(u"CAL"_s, u"2023"_s, c.taken);
        ScriptedMessages messages;
        messages.Answer(IDYES); // close the year
        messages.Answer(IDYES); // update the next one
        ASSERT_TRUE(Update(u"CAL"_s, u"2023"_s, [&](CHolYearDlg& dlg) {
            dlg.Click(CHolYearDlg::IDC_CLOSED);
            EXPECT_TRUE(dlg.GetDlgItem(CHolYearDlg::IDC_ALL_DAYS)->isEnabled());
            if (c.useMaximum) {
                dlg.Click(CHolYearDlg::IDC_MAXIMUM_OF);
                dlg.SetDlgItemText(CHolYearDlg::IDC_MAXIMUM, QString::number(c.maximum));
            }
        }));
        EXPECT_EQ(messages.Texts(), QStringList({kCloseYearQuestion, kUpdateNextYearQuestion}));
        EXPECT_EQ(Year(u"CAL"_s, u"2023"_s), u"25|3|0"_s);
        EXPECT_EQ(Year(u"CAL"_s, u"2024"_s), u"25|%1|1"_s.arg(c.carried)) << c.taken << " taken, maximum " << c.useMaximum;
    }

    // Saving the closed year again (its notes) carries nothing again.
    ScriptedMessages messages;
    ASSERT_TRUE(Update(u"CAL"_s, u"2023"_s, [](CHolYearDlg& dlg) {
        EXPECT_TRUE(dlg.Item<QLineEdit>(CHolYearDlg::IDC_ENTITLEMENT)->isReadOnly()) << "a closed year's days are fixed";
        dlg.SetDlgItemText(CHolYearDlg::IDC_NOTES, u"checked"_s);
    }));
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(Year(u"CAL"_s, u"2024"_s), u"25|-2|1"_s);

    // Reopened in reverse order only: not while the later year is closed.
    Exec(u"UPDATE [e-holyear] SET [Open] = ? WHERE [YearNo] = '2024'"_s, {false});
    ASSERT_TRUE(Update(u"CAL"_s, u"2023"_s, [](CHolYearDlg& dlg) { dlg.Click(CHolYearDlg::IDC_CLOSED); }));
    EXPECT_EQ(messages.Texts(), QStringList{kLaterYearStillClosedMessage});
    EXPECT_EQ(Year(u"CAL"_s, u"2023"_s), u"25|3|0"_s);
}

TEST_P(HolYearDlgTest, ClosingWithoutANextYearAsksToCreateIt)
{
    AddYear(u"FIN"_s, u"2024/25"_s, true, 20, 0);
    Exec(u"UPDATE [Employee] SET [HolProfile] = 'FIN' WHERE [empid] = 7"_s);
    AddHoliday(u"FIN"_s, u"2024/25"_s, 15);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    messages.Answer(IDYES);
    ASSERT_TRUE(Update(u"FIN"_s, u"2024/25"_s, [](CHolYearDlg& dlg) { dlg.Click(CHolYearDlg::IDC_CLOSED); }));
    EXPECT_EQ(messages.Texts(), QStringList({kCloseYearQuestion, kCreateNextYearQuestion}));
    EXPECT_EQ(Year(u"FIN"_s, u"2025/26"_s), u"25|5|1"_s) << "the yearly days, and the 5 days left";
}

// An "Any Date" year of January to June, closed, is followed by the next January to June.
TEST_P(HolYearDlgTest, ClosingASpecialYearCreatesTheNextOnItsOwnDatesAYearOn)
{
    Exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open], [StartDate], [EndDate]) "
         "VALUES (7, '2024', 20, 0, 'Any Date', TRUE, '2024-01-01', '2024-06-30')"_s);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    messages.Answer(IDYES);
    ASSERT_TRUE(Update(
        u"Any Date"_s, u"2024"_s, [](CHolYearDlg& dlg) { dlg.Click(CHolYearDlg::IDC_CLOSED); },
        [](CDialog& name) {
            name.SetDlgItemText(CHolYearDescDlg::IDC_VALUE, u"2025"_s);
            name.Click(IDOK);
        }));
    EXPECT_EQ(messages.Texts(), QStringList({kCloseYearQuestion, kCreateNextYearQuestion}));
    EXPECT_EQ(DatabaseTest::Stored(
                  u"SELECT [YearNo], [Open], [StartDate], [EndDate] FROM [e-holyear] WHERE [empid] = 7 ORDER BY [YearNo]"_s),
              (QStringList{u"2024|0|2024-01-01|2024-06-30"_s, u"2025|1|2025-01-01|2025-06-30"_s}));
}

TEST_P(HolYearDlgTest, AYearOfAnotherProfileChangesTheEmployeesProfile)
{
    AddYear(u"CAL"_s, u"2024"_s, true, 25, 0);
    // A later year of any profile stops the change.
    AddYear(u"CAL"_s, u"2025"_s, true, 25, 0);
    Exec(
        u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', '2025', '2025-01-01', '2025-12-31')"_s);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    EXPECT_FALSE(Add([](CHolYearDlg& dlg) {
        Choose(dlg, CHolYearDlg::IDC_PROFILE, u"FIN"_s);
        Choose(dlg, CHolYearDlg::IDC_YEAR_LIST, u"2024/25"_s);
    }));
    EXPECT_EQ(messages.Texts(), QStringList({kChangeProfileQuestion, kProfileLaterYearsMessage}));
    Exec(u"DELETE FROM [e-holyear] WHERE [YearNo] = '2025'"_s);

    // Now it changes: the old profile's year is closed, nothing carried, FIN becomes the profile.
    // The current year of CAL is the one holding today; make 2024 that year for this test.
    Exec(u"UPDATE [v-holyear] SET [EndDate] = ? WHERE [Profile] = 'CAL' AND [YearNo] = '2024'"_s,
         {QDate::currentDate().addDays(10).toString(u"yyyy-MM-dd"_s)});
    messages = {};
    messages.Answer(IDYES);
    ASSERT_TRUE(Add([](CHolYearDlg& dlg) {
        Choose(dlg, CHolYearDlg::IDC_PROFILE, u"FIN"_s);
        Choose(dlg, CHolYearDlg::IDC_YEAR_LIST, u"2025/26"_s);
    }));
    EXPECT_EQ(messages.Texts(), QStringList{kChangeProfileQuestion});
    EXPECT_EQ(Scalar(u"SELECT [HolProfile] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"FIN"_s);
    EXPECT_EQ(m_doc->m_set.m_HolProfile, u"FIN"_s) << "the window's own copy follows";
    EXPECT_EQ(Year(u"CAL"_s, u"2024"_s), u"25|0|0"_s);
    EXPECT_EQ(Year(u"FIN"_s, u"2025/26"_s), u"25|0|1"_s);
}

// Another user deletes the profile a new year moves the employee to while the change is asked:
// the save holds the profile it names, finds it gone and is refused in the program's words, and
// the employee stays on his own profile with no year of the other.
TEST_P(HolYearDlgTest, AProfileDeletedWhileTheChangeIsAskedIsNotTaken)
{
    // The code lists, as start-up declares them.
    TestGlobalsScope globals;
    globals.Keep(DeclaredCodeLists());
    DeclareLookupsCodeLists();
    AddYear(u"CAL"_s, u"2024"_s, true, 25, 0);
    Exec(u"UPDATE [v-holyear] SET [EndDate] = ? WHERE [Profile] = 'CAL' AND [YearNo] = '2024'"_s,
         {QDate::currentDate().addDays(10).toString(u"yyyy-MM-dd"_s)});
    CDatabase other;
    OpenOther(other);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    {
        MessagesInTransaction meanwhile(Db(), [&other](const QString& text) {
            if (text == kChangeProfileQuestion)
                other.ExecuteSQL(u"DELETE FROM [vHolYearProfiles] WHERE [keyfield] = 'FIN'"_s);
        });
        EXPECT_FALSE(Add([](CHolYearDlg& dlg) {
            Choose(dlg, CHolYearDlg::IDC_PROFILE, u"FIN"_s);
            Choose(dlg, CHolYearDlg::IDC_YEAR_LIST, u"2025/26"_s);
        }));
    }
    EXPECT_EQ(messages.Texts(), QStringList({kChangeProfileQuestion, kCodeGoneMessage.arg(u"FIN"_s)}));
    EXPECT_EQ(Scalar(u"SELECT [HolProfile] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"CAL"_s);
    EXPECT_EQ(Year(u"CAL"_s, u"2024"_s), u"25|0|1"_s) << "his own year stays open";
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [e-holyear] WHERE [Profile] = 'FIN'"_s).toInt(), 0);
}

TEST_P(HolYearDlgTest, TheSavesQuestionsAndTheYearsNameComeBeforeItsTransaction)
{
    // While a question or the year's name waits for the user inside a write transaction,
    // every other user's save waits for the database's lock: none may be asked there. The
    // answers are still written with the year, in its save.
    struct Case {
        const char* name;
        std::function<void()> given;
        QList<int> answers;
        QStringList asked;
        std::function<bool()> save;
        QStringList stored; // the employee's years afterwards: profile, year, entitlement|brought forward|open
    };
    const auto close = [this](const QString& profile, const QString& year) {
        return [=, this] { return Update(profile, year, [](CHolYearDlg& dlg) { dlg.Click(CHolYearDlg::IDC_CLOSED); }); };
    };
    const std::vector<Case> cases = {
        {"the next year's days brought forward replaced",
         [this] {
             AddYear(u"CAL"_s, u"2023"_s, true, 25, 3);
             AddYear(u"CAL"_s, u"2024"_s, true, 25, 0);
             AddHoliday(u"CAL"_s, u"2023"_s, 20);
         },
         {IDYES, IDYES},
         {kCloseYearQuestion, kUpdateNextYearQuestion},
         close(u"CAL"_s, u"2023"_s),
         {u"CAL|2023|25|3|0"_s, u"CAL|2024|25|8|1"_s}},
        {"a next year created",
         [this] {
             AddYear(u"FIN"_s, u"2024/25"_s, true, 20, 0);
             Exec(u"UPDATE [Employee] SET [HolProfile] = 'FIN' WHERE [empid] = 7"_s);
             AddHoliday(u"FIN"_s, u"2024/25"_s, 15);
         },
         {IDYES, IDYES},
         {kCloseYearQuestion, kCreateNextYearQuestion},
         close(u"FIN"_s, u"2024/25"_s),
         {u"FIN|2024/25|20|0|0"_s, u"FIN|2025/26|25|5|1"_s}},
        {"a next year of a special profile created under the name given",
         [this] {
             Exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open], [StartDate], "
                  "[EndDate]) VALUES (7, '2023/24', 20, 0, 'Any Date', TRUE, '2023-03-15', '2024-03-14')"_s);
         },
         {IDYES, IDYES},
         {kCloseYearQuestion, kCreateNextYearQuestion},
         [this] {
             return Update(
                 u"Any Date"_s, u"2023/24"_s, [](CHolYearDlg& dlg) { dlg.Click(CHolYearDlg::IDC_CLOSED); },
                 [this](CDialog& name) {
                     EXPECT_FALSE(Db().InTransaction()) << "the year's name is asked with no transaction open";
                     name.SetDlgItemText(CHolYearDescDlg::IDC_VALUE, u"Second"_s);
                     name.Click(IDOK);
                 });
         },
         {u"Any Date|2023/24|20|0|0"_s, u"Any Date|Second|25|20|1"_s}},
        {"the employee's profile changed",
         [this] {
             AddYear(u"CAL"_s, u"2024"_s, true, 25, 0);
             // The current year of CAL is the one holding today.
             Exec(u"UPDATE [v-holyear] SET [EndDate] = ? WHERE [Profile] = 'CAL' AND [YearNo] = '2024'"_s,
                  {QDate::currentDate().addDays(10).toString(u"yyyy-MM-dd"_s)});
         },
         {IDYES},
         {kChangeProfileQuestion},
         [this] {
             return Add([](CHolYearDlg& dlg) {
                 Choose(dlg, CHolYearDlg::IDC_PROFILE, u"FIN"_s);
                 Choose(dlg, CHolYearDlg::IDC_YEAR_LIST, u"2025/26"_s);
             });
         },
         {u"CAL|2024|25|0|0"_s, u"FIN|2025/26|25|0|1"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(u"DELETE FROM [e-hols]"_s);
        Exec(u"DELETE FROM [e-holyear]"_s);
        Exec(u"UPDATE [Employee] SET [HolProfile] = 'CAL' WHERE [empid] = 7"_s);
        c.given();
        ScriptedMessages messages;
        for (int answer : c.answers)
            messages.Answer(answer);
        MessagesInTransaction inTransaction(Db());
        EXPECT_TRUE(c.save());
        EXPECT_FALSE(CModalDriver::HasScript());
        EXPECT_EQ(messages.Texts(), c.asked);
        EXPECT_EQ(inTransaction.Texts(), QStringList{});
        EXPECT_EQ(DatabaseTest::Stored(
                      u"SELECT [Profile], [YearNo], [Entitlement], [PrevYear], [Open] FROM [e-holyear] WHERE [empid] = 7 "
                      "ORDER BY [Profile], [YearNo]"_s),
                  c.stored);
    }
}

TEST_P(HolYearDlgTest, AYearOfTheOwnProfileMayNotShareADayWithAnother)
{
    Exec(u"UPDATE [Employee] SET [HolProfile] = 'Any Date' WHERE [empid] = 7"_s);
    Exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open], [StartDate], [EndDate]) "
         "VALUES (7, '2024/25', 25, 0, 'Any Date', TRUE, '2024-03-15', '2025-03-14')"_s);
    struct Case {
        QString start, end;
        bool accepted;
    };
    ScriptedMessages messages;
    for (const Case& c : {Case{u"14/03/2025"_s, u"13/03/2026"_s, false}, Case{u"01/01/2024"_s, u"15/03/2024"_s, false},
                          Case{u"15/03/2025"_s, u"14/03/2026"_s, true}, Case{u"01/01/2023"_s, u"14/03/2024"_s, true}}) {
        messages = {};
        const bool saved = Add([&](CHolYearDlg& dlg) {
            dlg.SetDlgItemText(CHolYearDlg::IDC_START, c.start);
            dlg.SetDlgItemText(CHolYearDlg::IDC_END, c.end);
            dlg.SetDlgItemText(CHolYearDlg::IDC_YEAR_EDIT, u"Y"_s + c.start.right(4));
        });
        EXPECT_EQ(saved, c.accepted) << c.start.toStdString();
        EXPECT_EQ(messages.Texts(), c.accepted ? QStringList() : QStringList{kYearRangeExistsMessage}) << c.start.toStdString();
    }
    // A year name with a quote or a bar is refused where it is typed.
    messages = {};
    EXPECT_FALSE(Add([](CHolYearDlg& dlg) {
        dlg.SetDlgItemText(CHolYearDlg::IDC_START, u"15/03/2027"_s);
        dlg.SetDlgItemText(CHolYearDlg::IDC_END, u"14/03/2028"_s);
        dlg.SetDlgItemText(CHolYearDlg::IDC_YEAR_EDIT, u"27'28"_s);
    }));
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid character entered."_s});
}

TEST_P(HolYearDlgTest, UserFieldsFollowTheRowAndTheHolidayRightMakesItReadOnly)
{
    Exec(u"ALTER TABLE [e-holyear] ADD [UserText] VARCHAR(50)"_s);
    // [UserText], after the table's own nine columns.
    ASSERT_TRUE(LayOutOneUserEdit(CHolYearDlg::IDD, 9, 400));
    // 2024 is neither the year holding today nor the lowest, which the year list would choose.
    AddYear(u"CAL"_s, u"2023"_s, false, 25, 0);
    AddYear(u"CAL"_s, u"2024"_s, true, 25, 0);

    ScriptedMessages messages;
    ASSERT_TRUE(Update(u"CAL"_s, u"2024"_s, [](CHolYearDlg& dlg) { dlg.SetDlgItemText(50, u"agreed"_s); }));
    EXPECT_EQ(Scalar(u"SELECT [UserText] FROM [e-holyear] WHERE [empid] = 7 AND [YearNo] = '2024'"_s).toString(), u"agreed"_s);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [e-holyear] WHERE [empid] = 7 AND [YearNo] = '2023'"_s).toInt(), 1)
        << "the row keeps its year";
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u", ").toStdString();

    // A user whose holiday pages are look-only sees the row and its field but changes nothing.
    SignOnAs(u"LOOK"_s, [](CProfileSet& p) { p.SetFlag("Holiday", 2); });
    EXPECT_FALSE(Update(u"CAL"_s, u"2024"_s, [](CHolYearDlg& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(50), u"agreed"_s);
        EXPECT_TRUE(dlg.Item<QLineEdit>(CHolYearDlg::IDC_ENTITLEMENT)->isReadOnly());
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->isEnabled());
    }));
}

TEST_P(HolYearDlgTest, SpecialYearsRunAYearLessADayWhateverTheLeapDay)
{
    EXPECT_EQ(DayInYear(QDate(2020, 2, 29), 2023), QDate(2023, 2, 28));
    EXPECT_EQ(DayInYear(QDate(2020, 2, 29), 2024), QDate(2024, 2, 29));
    EXPECT_EQ(SpecialYearName(QDate(2024, 3, 15), QDate(2025, 3, 14)), u"2024/25"_s);
    EXPECT_EQ(SpecialYearName(QDate(2024, 1, 1), QDate(2024, 12, 31)), u"2024"_s);
    EXPECT_EQ(SpecialYearName(QDate(2099, 6, 1), QDate(2100, 5, 31)), u"2099/00"_s);

    // Choosing "Birthday" in the dialog: this year's birthday, one year less a day, named.
    const int year = QDate::currentDate().year();
    CModalDriver::Push([&](CDialog& d) {
        Choose(d, CHolYearDlg::IDC_PROFILE, u"Birthday"_s);
        const QDate start(year, 2, 28);
        EXPECT_EQ(d.GetDlgItemText(CHolYearDlg::IDC_START), start.toString(u"dd/MM/yyyy"_s));
        EXPECT_EQ(d.GetDlgItemText(CHolYearDlg::IDC_END), start.addYears(1).addDays(-1).toString(u"dd/MM/yyyy"_s));
        EXPECT_EQ(d.GetDlgItemText(CHolYearDlg::IDC_YEAR_EDIT), SpecialYearName(start, start.addYears(1).addDays(-1)));
        d.Click(IDCANCEL);
    });
    CEmpHolYearSet set;
    EXPECT_FALSE(CHolYearDlg::AddEntry(&set));
}

TEST_P(HolYearDlgTest, AYearFromALeapDayBirthdayStartsOnTheDayOffered)
{
    const struct {
        QDate start, date;
        bool falls;
    } cases[] = {
        {QDate(2026, 2, 28), QDate(2000, 2, 29), true},  {QDate(2028, 2, 29), QDate(2000, 2, 29), true},
        {QDate(2028, 2, 28), QDate(2000, 2, 29), false}, {QDate(2026, 3, 1), QDate(2000, 2, 29), false},
        {QDate(2026, 2, 28), QDate(1990, 2, 28), true},  {QDate(2026, 2, 28), QDate(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FallsOnAnniversary(c.start, c.date), c.falls) << c.start.toString(Qt::ISODate).toStdString();

    // An employee born on 29 February takes the "Birthday" year the dialog offers.
    Exec(u"UPDATE [Employee] SET [dob] = '2000-02-29' WHERE [empid] = 7"_s);
    m_doc->m_set.m_dob = u"2000-02-29"_s;
    const QDate start = DayInYear(QDate(2000, 2, 29), QDate::currentDate().year());
    ScriptedMessages messages;
    messages.Answer(IDYES);
    EXPECT_TRUE(Add([](CHolYearDlg& dlg) { Choose(dlg, CHolYearDlg::IDC_PROFILE, u"Birthday"_s); }));
    EXPECT_EQ(messages.Texts(), QStringList{kChangeProfileQuestion});
    EXPECT_EQ(Scalar(u"SELECT [StartDate] FROM [e-holyear] WHERE [empid] = 7 AND [Profile] = 'Birthday'"_s).toString().left(10),
              start.toString(u"yyyy-MM-dd"_s));
}

TEST_P(HolYearDlgTest, TheEmployeesProfileIsFoundInTheListWhateverItsCase)
{
    AddYear(u"CAL"_s, u"2024"_s, true, 25, 0);
    AddYear(u"FIN"_s, u"2024/25"_s, true, 20, 0);
    Exec(u"UPDATE [Employee] SET [HolProfile] = 'cal' WHERE [empid] = 7"_s);
    CHolidayProfilesPage page;
    ASSERT_TRUE(page.OnSetActive());
    auto* profiles = page.Item<QComboBox>(CHolidayProfilesPage::IDC_PROFILE);
    QStringList listed;
    for (int i = 0; i < profiles->count(); ++i)
        listed << profiles->itemText(i);
    EXPECT_EQ(listed, (QStringList{u"FIN"_s, u"CAL"_s}));
    EXPECT_EQ(profiles->currentText(), u"CAL"_s);
}

TEST_P(HolYearDlgTest, TheProfilesPageDeletesOnlyAClosedYearWithoutHolidays)
{
    AddYear(u"CAL"_s, u"2023"_s, false, 25, 0);
    AddYear(u"CAL"_s, u"2024"_s, true, 25, 0);
    AddYear(u"FIN"_s, u"2024/25"_s, false, 20, 0);
    AddHoliday(u"CAL"_s, u"2023"_s, 1);
    CHolidayProfilesPage page;
    ASSERT_TRUE(page.OnSetActive());
    auto* profiles = page.Item<QComboBox>(CHolidayProfilesPage::IDC_PROFILE);
    EXPECT_EQ(profiles->currentText(), u"CAL"_s);
    EXPECT_EQ(profiles->count(), 2);
    ASSERT_EQ(page.List()->GetItemCount(), 2);
    EXPECT_EQ(page.List()->GetItemText(0, 1), u"2024"_s) << "highest year first";
    EXPECT_EQ(page.List()->GetItemText(0, 4), u"Yes"_s);

    ScriptedMessages messages;
    page.List()->SelectItem(0);
    page.OnDelete();
    page.List()->SelectItem(1);
    page.OnDelete();
    EXPECT_EQ(messages.Texts(), QStringList({kOpenYearDeleteMessage, kYearInUseMessage}));
    EXPECT_EQ(page.List()->GetItemCount(), 2);

    // The other profile's only year goes, and with it the profile from the list.
    Choose(page, CHolidayProfilesPage::IDC_PROFILE, u"FIN"_s);
    ASSERT_EQ(page.List()->GetItemCount(), 1);
    messages = {};
    messages.Answer(IDYES);
    page.List()->SelectItem(0);
    page.OnDelete();
    EXPECT_EQ(messages.Texts(), QStringList{kDeleteEmpHolidayYearQuestion});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-holyear] WHERE [Profile] = 'FIN'"_s), 0);
    EXPECT_EQ(profiles->count(), 1);
    EXPECT_EQ(page.m_strProfile, u"CAL"_s);
}

// Another user reopens the closed year, or books a holiday in it, while the delete's question
// shows: the delete checks again in its own transaction, keeps the year and says why.
TEST_P(HolYearDlgTest, AYearReopenedOrBookedWhileTheDeleteQuestionShowsIsKept)
{
    struct Case {
        const char* what;
        QStringList meanwhile;
        QString refusal;
    };
    const QString reopen = u"UPDATE [e-holyear] SET [Open] = TRUE WHERE [empid] = 7 AND [YearNo] = '2023'"_s;
    const QString book = u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                         "VALUES (7, 'CAL', '2023', '2023-06-01', '2023-06-01', 1)"_s;
    const Case cases[] = {
        {"reopened", {reopen}, kOpenYearDeleteMessage},
        {"a holiday booked", {book}, kYearInUseMessage},
        {"reopened and a holiday booked", {reopen, book}, kOpenYearDeleteMessage},
    };
    CDatabase other;
    OpenOther(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHolidayProfilesPage page;
        ShowOneClosedYear(page);
        if (HasFatalFailure())
            return;
        ScriptedMessages messages;
        messages.Answer(IDYES);
        {
            MessagesInTransaction meanwhile(Db(), [&](const QString& text) {
                if (text == kDeleteEmpHolidayYearQuestion)
                    for (const QString& sql : c.meanwhile)
                        other.ExecuteSQL(sql);
            });
            page.OnDelete();
        }
        EXPECT_EQ(messages.Texts(), QStringList({kDeleteEmpHolidayYearQuestion, c.refusal}));
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-holyear] WHERE [empid] = 7 AND [YearNo] = '2023'"_s), 1) << "the year is kept";
        EXPECT_EQ(page.List()->GetItemCount(), 1);
        Exec(u"DELETE FROM [e-hols] WHERE [empid] = 7"_s);
        Exec(u"DELETE FROM [e-holyear] WHERE [empid] = 7"_s);
    }
}

// Another user's booking is in progress, not yet committed, when the delete runs: his save has
// locked the employee and then the year, as the holiday save does, and written the holiday. On
// PostgreSQL the delete waits for that save and then finds its holiday (or the year it reopened);
// SQLite has one writer, so the delete waits for the file until it gives up and says so in the
// program's words. A booking by a route that takes no lock (another program's plain insert)
// does not hold the delete up: the year goes, and the database refuses the booking. Either way
// no holiday is left in a year that is gone, and no database text is shown.
TEST_P(HolYearDlgTest, AYearDeletedWhileABookingIsInProgressKeepsItsHoliday)
{
    const bool postgres = Db().Dialect().Backend() == SqlBackend::PostgreSQL;
    const QString lockEmployee = postgres ? u"SELECT [empid] FROM [Employee] WHERE [empid] = 7 FOR UPDATE"_s
                                          : u"UPDATE [Employee] SET [empid] = [empid] WHERE [empid] = 7"_s;
    const QString lockYear =
        u"UPDATE [e-holyear] SET [Open] = [Open] WHERE [empid] = 7 AND [Profile] = 'CAL' AND [YearNo] = '2023'"_s;
    const QString reopen =
        u"UPDATE [e-holyear] SET [Open] = TRUE WHERE [empid] = 7 AND [Profile] = 'CAL' AND [YearNo] = '2023'"_s;
    const QString book = u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                         "VALUES (7, 'CAL', '2023', '2023-06-01', '2023-06-01', 1)"_s;
    struct Case {
        const char* what;
        QStringList booking;
        QString refusal; // what the delete says on PostgreSQL, empty when the year goes
        bool yearKept;   // on PostgreSQL
    };
    const Case cases[] = {
        {"a holiday booked as the program books one", {lockEmployee, lockYear, book}, kYearInUseMessage, true},
        {"the year reopened and a holiday booked", {lockEmployee, reopen, book}, kOpenYearDeleteMessage, true},
        {"a holiday inserted by a route that locks nothing", {book}, QString(), false},
    };
    // SQLite has one writer: any booking in progress holds the whole file, so the delete meets
    // each alike and the first stands for them (through ODBC the wait is the driver's own).
    const std::size_t tried = postgres ? std::size(cases) : 1;
    for (std::size_t i = 0; i < tried; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        CHolidayProfilesPage page;
        ShowOneClosedYear(page);
        if (HasFatalFailure())
            return;
        ScriptedMessages messages;
        messages.Answer(IDYES);
        bool bookingStored = false;
        if (postgres) {
            std::vector<std::pair<QString, QVariantList>> statements;
            for (const QString& sql : c.booking)
                statements.push_back({sql, {}});
            HeldWrite booking(Db().GetDataSourceName(), statements);
            const bool waited = booking.While([&] { page.Click(IDC_DELETE); });
            EXPECT_EQ(waited, c.yearKept) << "the delete waits for a save that holds the year";
            EXPECT_EQ(booking.failure.isEmpty(), c.yearKept) << booking.failure.toStdString();
            bookingStored = booking.failure.isEmpty();
            EXPECT_EQ(messages.Texts(),
                      c.refusal.isEmpty() ? QStringList{kDeleteEmpHolidayYearQuestion}
                                          : QStringList({kDeleteEmpHolidayYearQuestion, c.refusal}));
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-holyear] WHERE [empid] = 7 AND [YearNo] = '2023'"_s), c.yearKept ? 1 : 0);
        } else {
            // Another user's connection to the same file, holding the write lock its booking took.
            // The page's connection gives up waiting for it soon.
            CDatabase other;
            other.OpenSqliteFile(Db().GetDatabaseFile());
            ASSERT_TRUE(other.BeginTrans());
            for (const QString& sql : c.booking)
                other.ExecuteSQL(sql);
            Db().ExecuteSQL(u"PRAGMA busy_timeout = 100"_s);
            page.Click(IDC_DELETE);
            Db().ExecuteSQL(u"PRAGMA busy_timeout = %1"_s.arg(kLockTimeoutMs));
            EXPECT_EQ(messages.Texts(), QStringList({kDeleteEmpHolidayYearQuestion, kDeleteBusyMessage}));
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-holyear] WHERE [empid] = 7 AND [YearNo] = '2023'"_s), 1)
                << "the year is kept";
            bookingStored = other.CommitTrans();
            EXPECT_TRUE(bookingStored) << "the booking goes on once the delete has given up";
        }
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-hols] WHERE [empid] = 7 AND [YearNo] = '2023'"_s), bookingStored ? 1 : 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-hols] h WHERE NOT EXISTS (SELECT 1 FROM [e-holyear] y WHERE y.[empid] = "
                        "h.[empid] AND y.[Profile] = h.[Profile] AND y.[YearNo] = h.[YearNo])"_s),
                  0)
            << "no holiday in a year that is gone";
        EXPECT_EQ(page.List()->GetItemCount(),
                  Count(u"SELECT COUNT(*) FROM [e-holyear] WHERE [empid] = 7 AND [Profile] = 'CAL'"_s));
        Exec(u"DELETE FROM [e-hols] WHERE [empid] = 7"_s);
        Exec(u"DELETE FROM [e-holyear] WHERE [empid] = 7"_s);
    }
}

// An employee born on 29 February, on the "Birthday" profile: his year from 29 February 2024
// closed in the window gives a next year that its own dialog then saves, and so again.
TEST_P(HolYearDlgTest, ALeapDayBirthdayYearClosedGivesANextYearThatSavesAndClosesAgain)
{
    Exec(u"UPDATE [Employee] SET [dob] = '1992-02-29', [HolProfile] = 'Birthday' WHERE [empid] = 7"_s);
    m_doc->m_set.m_dob = u"1992-02-29"_s;
    Exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open], [StartDate], [EndDate]) "
         "VALUES (7, '2024/25', 25, 0, 'Birthday', TRUE, '2024-02-29', '2025-02-28')"_s);
    const auto close = [this](const QString& year, const QString& next) {
        ScriptedMessages messages;
        messages.Answer(IDYES); // close the year
        messages.Answer(IDYES); // create the next one
        EXPECT_TRUE(Update(
            u"Birthday"_s, year, [](CHolYearDlg& dlg) { dlg.Click(CHolYearDlg::IDC_CLOSED); },
            [next](CDialog& name) {
                name.SetDlgItemText(CHolYearDescDlg::IDC_VALUE, next);
                name.Click(IDOK);
            }));
        EXPECT_EQ(messages.Texts(), QStringList({kCloseYearQuestion, kCreateNextYearQuestion}));
    };
    close(u"2024/25"_s, u"2025/26"_s);
    // The next year saved again through its dialog, as a person saves its notes.
    ScriptedMessages messages;
    EXPECT_TRUE(
        Update(u"Birthday"_s, u"2025/26"_s, [](CHolYearDlg& dlg) { dlg.SetDlgItemText(CHolYearDlg::IDC_NOTES, u"checked"_s); }));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u", ").toStdString();
    close(u"2025/26"_s, u"2026/27"_s);
    close(u"2026/27"_s, u"2027/28"_s);
    close(u"2027/28"_s, u"2028/29"_s); // into a leap year
    EXPECT_EQ(DatabaseTest::Stored(u"SELECT [YearNo], [Open], [StartDate], [EndDate], [Notes] FROM [e-holyear] WHERE [empid] = 7 "
                                   "ORDER BY [StartDate]"_s),
              (QStringList{u"2024/25|0|2024-02-29|2025-02-28|"_s, u"2025/26|0|2025-02-28|2026-02-27|checked"_s,
                           u"2026/27|0|2026-02-28|2027-02-27|"_s, u"2027/28|0|2027-02-28|2028-02-28|"_s,
                           u"2028/29|1|2028-02-29|2029-02-27|"_s}));
}

// A user whose profile hides the Work page (the commencement date) or the Main page's personal
// details (the date of birth) adds a "Start Date" or "Birthday" year: the dialog proposes
// nothing from the date it hides, whatever that date is, and asks nothing of it; the save's
// own check on the stored date still refuses a start that does not fall on it.
TEST_P(HolYearDlgTest, AYearOfADateTheUsersProfileHidesIsProposedFromNothingOfIt)
{
    TestGlobalsScope globals;
    globals.OnEnd([] { SetHiddenColumnRule({}); });
    RegisterHiddenColumnRule(); // as the employee area's start-up installs it
    const struct {
        const char* setting;
        QString profile;
        QString column;
        QStringList planted;
        QString refusal;
    } cases[] = {
        {"Work",
         u"Start Date"_s,
         u"dateemploy"_s,
         {u"2019-01-01"_s, u"2017-08-15"_s},
         u"The Start Date does not correspond with the employee's Commencement Date."_s},
        {"Main",
         u"Birthday"_s,
         u"dob"_s,
         {u"1990-02-28"_s, u"1985-11-03"_s},
         u"The Start Date does not correspond with the employee's Birthday."_s},
    };
    int user = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        SignOnAs(u"H%1"_s.arg(++user), [&](CProfileSet& profile) { profile.SetFlag(QString::fromLatin1(c.setting), 1); });
        QList<QStringList> shown;
        for (const QString& planted : c.planted) {
            Exec(u"UPDATE [Employee] SET [%1] = ? WHERE [empid] = 7"_s.arg(c.column), {planted});
            m_scope.reset();
            m_doc = OpenDocument(7);
            m_scope = std::make_unique<CHolidayEmpDocScope>(m_doc.get());
            ScriptedMessages messages;
            CModalDriver::Push([&](CDialog& d) {
                Choose(d, CHolYearDlg::IDC_PROFILE, c.profile);
                QStringList texts;
                for (int id : {CHolYearDlg::IDC_START, CHolYearDlg::IDC_END, CHolYearDlg::IDC_YEAR_EDIT})
                    texts << d.GetDlgItemText(id);
                shown << texts;
                EXPECT_FALSE(d.Item<QLineEdit>(CHolYearDlg::IDC_START)->isReadOnly()) << "the user types the dates";
                d.SetDlgItemText(CHolYearDlg::IDC_START, u"02/01/2024"_s);
                d.SetDlgItemText(CHolYearDlg::IDC_END, u"01/01/2025"_s);
                d.SetDlgItemText(CHolYearDlg::IDC_YEAR_EDIT, u"2024"_s);
                d.Click(IDOK);
                if (!d.HasEnded())
                    d.Click(IDCANCEL);
            });
            CEmpHolYearSet set;
            ASSERT_TRUE(CBaseSet::OpenSet(u"[e-holyear] where 1 = 0"_s, &set, CRecordset::dynaset, CRecordset::none));
            EXPECT_FALSE(CHolYearDlg::AddEntry(&set));
            EXPECT_EQ(messages.Texts(), QStringList{c.refusal});
            const QDate date = QDate::fromString(planted, u"yyyy-MM-dd"_s);
            for (const QString& text : shown.last())
                EXPECT_FALSE(text.contains(date.toString(u"dd/MM"_s))) << text.toStdString();
        }
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0], shown[1]) << "two dates hidden give the same proposal";
        shown.clear();
    }
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-holyear]"_s), 0);
}

// Another user deletes the profile's year a new year of the employee names: before this save
// begins (its questions answered), or while it writes (PostgreSQL, where each user holds his
// own rows). The save is refused in words and no year is stored naming a year that is gone.
// Once the year is saved, its delete is refused while the employee holds it.
TEST_P(HolYearDlgTest, AYearAddedAsItsProfileYearIsDeletedIsRefusedInWords)
{
    const bool postgres = GetParam() == TestBackend::Postgres;
    const QString gone = ProfileYearGoneMessage(u"CAL"_s, u"2024"_s);
    const auto deleteYear = [](CDatabase& db) {
        return DeleteGuarded(db, ProfileYearDeleteGuard(u"CAL"_s, u"2024"_s), [&db] {
            db.ExecuteSQL(u"DELETE FROM [v-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = '2024'"_s);
        });
    };
    const auto restore = [this] {
        Exec(u"DELETE FROM [v-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = '2024'"_s);
        Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', '2024', '2024-01-01', "
             "'2024-12-31')"_s);
    };
    const auto addYear = [this] { return Add([](CHolYearDlg& dlg) { Choose(dlg, CHolYearDlg::IDC_YEAR_LIST, u"2024"_s); }); };
    {
        SCOPED_TRACE("deleted before the save");
        CDatabase other;
        OpenOther(other);
        ScriptedMessages messages;
        EXPECT_FALSE(Add([&](CHolYearDlg& dlg) {
            Choose(dlg, CHolYearDlg::IDC_YEAR_LIST, u"2024"_s);
            const CResult deleted = deleteYear(other);
            EXPECT_TRUE(deleted) << deleted.Text().toStdString();
        }));
        EXPECT_EQ(messages.Texts(), QStringList{gone});
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-holyear]"_s), 0);
    }
    restore();
    if (postgres) {
        SCOPED_TRACE("deleted while the save writes");
        const QString source = Db().GetDataSourceName();
        std::future<QString> deletion; // its refusal or failure, empty when the year went
        ScriptedMessages messages;
        {
            // The year row written, the profile's year not yet held.
            StatementHook hook(u"FROM [v-holyear] WHERE [Profile] = ? AND [YearNo] = ? FOR KEY SHARE"_s, [&] {
                deletion = std::async(std::launch::async, [&] {
                    CDatabase db;
                    db.Open(source);
                    const CResult deleted = deleteYear(db);
                    return deleted ? QString() : deleted.Text();
                });
                WaitsForALockOrEnds(source, deletion);
            });
            EXPECT_FALSE(addYear());
            EXPECT_TRUE(hook.Fired());
        }
        ASSERT_TRUE(deletion.valid());
        EXPECT_EQ(deletion.get(), QString()) << "the delete saw no stored row of the year";
        EXPECT_EQ(messages.Texts(), QStringList{gone});
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-holyear]"_s), 0);
        restore();
    }
    {
        SCOPED_TRACE("saved first");
        ScriptedMessages messages;
        EXPECT_TRUE(addYear());
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u", ").toStdString();
        const CResult deleted = deleteYear(Db());
        EXPECT_FALSE(deleted);
        EXPECT_EQ(deleted.Text(), kHolidayYearInUseMessage);
        EXPECT_EQ(Year(u"CAL"_s, u"2024"_s), u"25|0|1"_s);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [v-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = '2024'"_s), 1);
    }
}

KESTRO_ALL_BACKENDS(HolYearDlgTest);

} // namespace
