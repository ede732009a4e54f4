#include "employee/WorkingDays.h"
#include "holidays/HolSet.h"
#include "holidays/HolidayDlg.h"
#include "holidays/HolidayRules.h"
#include "holidays/tests/HolidayTestFixture.h"

#include "employee/AbsenceDlg.h"
#include "employee/AbsenceSet.h"
#include "employee/tests/EmployeeGlobals.h"
#include "framework/AppHooks.h"
#include "framework/RecordExchange.h"
#include "holidays/tests/UserFieldLayout.h"
#include "lookups/SystemParameters.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"
#include "testsupport/HeldWrite.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Dlg = CHolidayDlg;

class HolidayDlgTest : public HolidayTest {
protected:
    void SetUp() override
    {
        HolidayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterValidationStrings();
        SetOverlapFinder(BookingKind::Holiday, FindOverlappingHoliday);
        AddEmployee(1, u"CAL"_s);
        AddProfileYear(u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s);
        AddProfileYear(u"CAL"_s, u"2022"_s, u"2022-01-01"_s, u"2022-12-31"_s);
        AddEmpYear(1, u"CAL"_s, u"2021"_s, true, 2, 0);
        CHolidayDlg::s_strProfile = u"CAL"_s;
        CHolidayDlg::s_strYear = u"2021"_s;
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        SetOverlapFinder(BookingKind::Holiday, {});
        HolidayTest::TearDown();
    }
    // Runs Add with the employee and join date set, typing each attempt and pressing Save.
    bool Add(const std::vector<std::array<QString, 3>>& attempts, QStringList* shownDays = nullptr,
             const QString& userField = QString())
    {
        CModalDriver::Push([&](CDialog& d) {
            auto& dlg = static_cast<CHolidayDlg&>(d);
            dlg.m_empId = 1;
            dlg.m_strJoinDate = u"2021-02-01"_s;
            for (const auto& a : attempts) {
                d.SetDlgItemText(Dlg::IDC_START, a[0]);
                d.SetDlgItemText(Dlg::IDC_END, a[1]);
                d.SetDlgItemText(Dlg::IDC_DAYS, a[2]);
                dlg.RecalcDays();
                if (!userField.isEmpty())
                    d.SetDlgItemText(50, userField); // the first control the Screen Designer added
                if (shownDays)
                    *shownDays << d.GetDlgItemText(Dlg::IDC_DAYS);
                d.Click(IDOK);
            }
        });
        CHolSet set;
        EXPECT_TRUE(CBaseSet::OpenSet(u"[e-hols] where 1 = 0"_s, &set, CRecordset::dynaset, CRecordset::none));
        return CHolidayDlg::AddEntry(&set);
    }
};

// A working-day text the program does not know counts as an empty one: the holiday is
// counted as the absence dialog and the open-ended update count it.
TEST_P(HolidayDlgTest, AnUnknownWorkingDayTextCountsAsTheDefaultWeek)
{
    ScriptedMessages messages;
    Exec(u"UPDATE [Employee] SET [WDMonday] = 'Half', [WDFriday] = '1/2 Day', [WDSaturday] = 'Yes ' WHERE [empid] = 1"_s);
    QStringList shown;
    // Monday 7 to Sunday 13 June 2021.
    ASSERT_TRUE(Add({{u"07/06/2021"_s, u"13/06/2021"_s, QString()}}, &shown));
    EXPECT_EQ(shown, QStringList({u"4.50"_s}));
    EXPECT_DOUBLE_EQ(CountEmployeeWorkingDays(1, QDate(2021, 6, 7), QDate(2021, 6, 13)), 4.5);
}

TEST_P(HolidayDlgTest, AWeekendCountsNothingAndATypedValueStays)
{
    ScriptedMessages messages;
    QStringList shown;
    // 2021-06-05 is a Saturday; the employee works Monday to Friday.
    ASSERT_TRUE(Add({{u"05/06/2021"_s, u"06/06/2021"_s, QString()}}, &shown));
    EXPECT_EQ(shown, QStringList({u"0.00"_s}));
    EXPECT_EQ(Stored(u"SELECT [empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken] FROM [e-hols]"_s),
              QStringList({u"1|CAL|2021|2021-06-05|2021-06-06|0"_s}));
    shown.clear();
    ASSERT_TRUE(Add({{u"07/06/2021"_s, u"08/06/2021"_s, u"1.5"_s}}, &shown));
    EXPECT_EQ(shown, QStringList({u"1.5"_s}));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u';').toStdString();
}

// A holiday booked while another user's write holds the employee past the program's wait
// (here shortened) is refused in the program's words on every backend, never the server's
// "canceling statement due to lock timeout", and nothing is stored.
TEST_P(HolidayDlgTest, ABookingHeldPastTheWaitByAnotherUserIsRefusedInWords)
{
    const EmployeeHeldPastTheWait held(Db(), 1);
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        static_cast<CHolidayDlg&>(d).m_empId = 1;
        d.SetDlgItemText(Dlg::IDC_START, u"08/06/2021"_s);
        d.SetDlgItemText(Dlg::IDC_END, u"09/06/2021"_s);
        d.SetDlgItemText(Dlg::IDC_DAYS, u"2"_s);
        d.Click(IDOK);
        if (!d.HasEnded())
            d.Click(IDCANCEL);
    });
    CHolSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-hols] where 1 = 0"_s, &set, CRecordset::dynaset, CRecordset::none));
    const bool saved = CHolidayDlg::AddEntry(&set);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(messages.Texts().contains(kSqliteBusySentence)) << messages.Texts().join(u'|').toStdString();
    EXPECT_FALSE(messages.Texts().join(u'|').contains(u"timeout"_s)) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-hols]"_s), QStringList{u"0"_s});
}

// Dates typed as people write them, with one-digit days and months and a two-digit year,
// are the dates stored.
TEST_P(HolidayDlgTest, DatesTypedWithOneDigitDaysAndMonthsAreStoredAsMeant)
{
    AddProfileYear(u"CAL"_s, u"2026"_s, u"2026-01-01"_s, u"2026-12-31"_s);
    AddEmpYear(1, u"CAL"_s, u"2026"_s, true, 25, 0);
    CHolidayDlg::s_strYear = u"2026"_s;
    const struct {
        QString start, end, stored;
    } cases[] = {
        {u"12/1/26"_s, u"25/1/2026"_s, u"2026-01-12|2026-01-25"_s},
        {u"1/2/26"_s, u"2/2/26"_s, u"2026-02-01|2026-02-02"_s},
        {u"7/5/2026"_s, u"07/05/2026"_s, u"2026-05-07|2026-05-07"_s},
        {u"09062026"_s, u"1/7/26"_s, u"2026-06-09|2026-07-01"_s},
    };
    ScriptedMessages messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        Exec(u"DELETE FROM [e-hols]"_s);
        CModalDriver::Push([&](CDialog& d) {
            auto& dlg = static_cast<CHolidayDlg&>(d);
            dlg.m_empId = 1;
            dlg.m_strJoinDate = u"2021-02-01"_s;
            d.show();
            d.activateWindow();
            for (const auto& [id, typed] : {std::pair{int(Dlg::IDC_START), c.start}, std::pair{int(Dlg::IDC_END), c.end}}) {
                QWidget* field = d.GetDlgItem(id);
                ASSERT_NE(field, nullptr);
                QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
                QTest::keyClicks(field, typed);
            }
            d.Click(IDOK);
            if (!d.HasEnded())
                d.Click(IDCANCEL);
        });
        CHolSet set;
        ASSERT_TRUE(CBaseSet::OpenSet(u"[e-hols] where 1 = 0"_s, &set, CRecordset::dynaset, CRecordset::none));
        EXPECT_TRUE(CHolidayDlg::AddEntry(&set)) << messages.Texts().join(u'|').toStdString();
        EXPECT_EQ(Stored(u"SELECT [StartDate], [EndDate] FROM [e-hols]"_s), QStringList{c.stored});
    }
}

TEST_P(HolidayDlgTest, EachRefusalShowsItsOwnText)
{
    AddHoliday(1, u"CAL"_s, u"2021"_s, u"2021-03-01"_s, u"2021-03-05"_s, 5);
    ScriptedMessages messages;
    EXPECT_TRUE(Add({
        {u"10/05/2021"_s, u"10/05/2021"_s, u"2.125"_s},
        {u"31/01/2021"_s, u"31/01/2021"_s, u"1"_s},
        {u"31/12/2021"_s, u"03/01/2022"_s, u"1"_s},
        {u"03/01/2022"_s, u"04/01/2022"_s, u"1"_s},
        {u"05/03/2021"_s, u"06/03/2021"_s, u"1"_s},
        {u"28/02/2021"_s, u"01/03/2021"_s, u"1"_s},
        {u"10/05/2021"_s, u"10/05/2021"_s, u"-0.5"_s},
    }));
    EXPECT_EQ(messages.Texts(),
              QStringList({kInvalidDaysTakenMessage, kBeforeJoinDateMessage, kHolidaySpansYearsMessage,
                           kDatesNotInHolidayYearMessage, kHolidayOverlapMessage, kHolidayOverlapMessage}));
    EXPECT_EQ(Stored(u"SELECT [StartDate], [Taken] FROM [e-hols] ORDER BY [StartDate]"_s),
              QStringList({u"2021-03-01|5"_s, u"2021-05-10|-0.5"_s}));
}

TEST_P(HolidayDlgTest, TheTotalsWarnOnceTheEntitlementIsPassed)
{
    ScriptedMessages messages;
    ASSERT_TRUE(Add({{u"07/06/2021"_s, u"08/06/2021"_s, QString()}}));
    EXPECT_FALSE(ReadHolidayTotals(1, u"CAL"_s, u"2021"_s).Exceeded()); // 2 of 2
    ASSERT_TRUE(Add({{u"09/06/2021"_s, u"09/06/2021"_s, QString()}}));
    EXPECT_TRUE(ReadHolidayTotals(1, u"CAL"_s, u"2021"_s).Exceeded());
    EXPECT_EQ(kHolidayEntitlementExceededMessage, u"Holiday entitlement has been exceeded."_s);
}

TEST_P(HolidayDlgTest, UserFieldsAreWrittenIntoTheSavedRowAndShownOnUpdate)
{
    Exec(u"ALTER TABLE [e-hols] ADD [UserText] VARCHAR(50)"_s);
    // [UserText], after the table's own seven columns.
    ASSERT_TRUE(LayOutOneUserEdit(CHolidayDlg::IDD, 7, 330));

    ScriptedMessages messages;
    ASSERT_TRUE(Add({{u"07/06/2021"_s, u"08/06/2021"_s, QString()}}, nullptr, u"extra"_s));
    EXPECT_EQ(Stored(u"SELECT [StartDate], [UserText] FROM [e-hols]"_s), QStringList{u"2021-06-07|extra"_s});
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(50), u"extra"_s) << "an update shows the row's user field";
        dlg.Click(IDCANCEL);
    });
    CHolSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-hols] where [empid] = 1"_s, &set, CRecordset::dynaset, CRecordset::none));
    CHolidayDlg::UpdateEntry(&set);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u", ").toStdString();
}

TEST_P(HolidayDlgTest, TheDialogShowsEveryFieldWhole)
{
    CModalDriver::Push([](CDialog& d) {
        d.adjustSize();
        const QImage shot = d.grab().toImage();
        if (!qEnvironmentVariableIsEmpty("KESTRO_SHOTS"))
            shot.save(qEnvironmentVariable("KESTRO_SHOTS") + u"/holiday-dialog.png"_s);
        for (int id : {int(Dlg::IDC_START), int(Dlg::IDC_END), int(Dlg::IDC_DAYS), int(Dlg::IDC_NARRATIVE)}) {
            QWidget* w = d.GetDlgItem(id);
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->isVisibleTo(&d));
            EXPECT_GE(w->width(), 60) << id;
        }
        d.Click(IDCANCEL);
    });
    CHolSet set;
    EXPECT_FALSE(CHolidayDlg::AddEntry(&set));
}

// PostgreSQL: another user books a holiday while this user's dialog saves one that overlaps
// it. His save holds the employee's year as it writes; this save waits for it, then finds his
// holiday on the stored rows and refuses: a day is never booked twice.
TEST_P(HolidayDlgTest, AHolidayBookedMeanwhileByAnotherUserIsFoundBeforeAnOverlappingOneIsStored)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a SQLite writer holds the whole file: the two saves cannot run side by side";
    HeldWrite other(
        Db().GetDataSourceName(),
        // As the program's holiday save: the employee first, then his year.
        {{u"SELECT [empid] FROM [Employee] WHERE [empid] = 1 FOR UPDATE"_s, {}},
         {u"UPDATE [e-holyear] SET [Open] = [Open] WHERE [empid] = 1 AND [Profile] = 'CAL' AND [YearNo] = '2021'"_s, {}},
         {u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
          "VALUES (1, 'CAL', '2021', '2021-06-07', '2021-06-08', 2)"_s,
          {}}});
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        static_cast<CHolidayDlg&>(d).m_empId = 1;
        d.SetDlgItemText(Dlg::IDC_START, u"08/06/2021"_s);
        d.SetDlgItemText(Dlg::IDC_END, u"09/06/2021"_s);
        d.SetDlgItemText(Dlg::IDC_DAYS, u"2"_s);
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded()) << "the dialog stays open";
        d.Click(IDCANCEL);
    });
    CHolSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-hols] where 1 = 0"_s, &set, CRecordset::dynaset, CRecordset::none));
    bool saved = true;
    EXPECT_TRUE(other.While([&] { saved = CHolidayDlg::AddEntry(&set); })) << "the save waited for the other user's";
    ASSERT_TRUE(other.failure.isEmpty()) << other.failure.toStdString();
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.Texts(), QStringList{kHolidayOverlapMessage});
    EXPECT_EQ(Stored(u"SELECT [StartDate], [EndDate] FROM [e-hols] WHERE [empid] = 1"_s),
              QStringList{u"2021-06-07|2021-06-08"_s});
}

// A person types the start, Tab twice, the end: Tab leads from each date to its picker, then
// on to the next date, the days and the narrative, and the holiday is stored with the dates typed.
TEST_P(HolidayDlgTest, TabLeadsFromEachDateToItsPickerThenOn)
{
    ScriptedMessages messages;
    std::vector<int> reached;
    CModalDriver::Push([&reached](CDialog& d) {
        auto& dlg = static_cast<CHolidayDlg&>(d);
        dlg.m_empId = 1;
        dlg.m_strJoinDate = u"2021-02-01"_s;
        d.show();
        d.activateWindow();
        QApplication::processEvents();
        d.GetDlgItem(Dlg::IDC_START)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), d.GetDlgItem(Dlg::IDC_START));
        QTest::keyClicks(QApplication::focusWidget(), u"07/06/2021"_s);
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (int id :
                 {Dlg::IDC_START, Dlg::IDC_END, Dlg::IDC_START_PICK, Dlg::IDC_END_PICK, Dlg::IDC_DAYS, Dlg::IDC_NARRATIVE})
                if (QApplication::focusWidget() == d.GetDlgItem(id))
                    reached.push_back(id);
            if (step == 1)
                QTest::keyClicks(QApplication::focusWidget(), u"08/06/2021"_s);
        }
        d.Click(IDOK);
    });
    CHolSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-hols] where 1 = 0"_s, &set, CRecordset::dynaset, CRecordset::none));
    EXPECT_TRUE(CHolidayDlg::AddEntry(&set));
    EXPECT_EQ(reached,
              (std::vector<int>{Dlg::IDC_START_PICK, Dlg::IDC_END, Dlg::IDC_END_PICK, Dlg::IDC_DAYS, Dlg::IDC_NARRATIVE}));
    EXPECT_EQ(Stored(u"SELECT [StartDate], [EndDate], [Taken] FROM [e-hols] WHERE [empid] = 1"_s),
              QStringList{u"2021-06-07|2021-06-08|2"_s});
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u", ").toStdString();
}

KESTRO_ALL_BACKENDS(HolidayDlgTest);

// An absence or a holiday that falls on a booking of the other kind asks whether to go on,
// and an open-ended absence tells of a holiday in the coming days: advice about the other tab's
// bookings, asked of a user whose profile shows that tab and of no other. The save goes on
// either way. Each kind's overlap with its own kind stays a refusal for everyone.
class BookingAdviceTest : public HolidayDlgTest {
protected:
    void SetUp() override
    {
        HolidayDlgTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KeepEmployeeGlobals(m_globals);
        RegisterAbsenceRules();
        SetOverlapFinder(BookingKind::Holiday, FindOverlappingHoliday);
        AppHooks().activeEmployeeId = [] { return 1L; };
        const int warning = std::exchange(GetSystemParameters().m_AbsenceHolidayWarning, 10);
        m_globals.OnEnd([warning] { GetSystemParameters().m_AbsenceHolidayWarning = warning; });
        AddProfileYear(u"CAL"_s, u"NOW"_s, Day(-100), Day(100));
        AddEmpYear(1, u"CAL"_s, u"NOW"_s, true);
    }
    void TearDown() override
    {
        Session().SignOff();
        m_globals.Restore();
        HolidayDlgTest::TearDown();
    }
    void SignOn(const QString& initials, const char* hidden)
    {
        if (initials != u"ADMIN"_s)
            AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [hidden](CProfileSet& p) { p.SetFlag(hidden, 1); });
        Session().SetUserInitials(initials);
        ASSERT_TRUE(Session().Profile().LoadForUser(initials));
    }
    // Adds an absence as a user does: From, To (empty: open-ended) and Save, once.
    bool AddAbsence(const QString& from, const QString& to)
    {
        CModalDriver::Push([=](CDialog& dlg) {
            dlg.SetDlgItemText(CAbsenceDlg::IDC_FROM, from);
            dlg.SetDlgItemText(CAbsenceDlg::IDC_TO, to);
            dlg.SetDlgItemText(CAbsenceDlg::IDC_DAYS, u"1"_s);
            dlg.Click(IDOK);
            if (!dlg.HasEnded())
                dlg.Click(IDCANCEL);
        });
        CAbsenceSet set;
        EXPECT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        return CAbsenceDlg::AddEntry(&set);
    }
    static QString Shown(const QString& stored) { return QDate::fromString(stored, u"yyyy-MM-dd"_s).toString(u"dd/MM/yyyy"_s); }
    TestGlobalsScope m_globals;
};

TEST_P(BookingAdviceTest, AdviceAboutAnotherTabsBookingsIsAskedOnlyWhereTheProfileShowsThem)
{
    const QString overHoliday =
        u"There is already a holiday within this date range. Do you wish to continue saving this record?"_s;
    const QString overAbsence =
        u"There is already an absence within this date range. Do you wish to continue saving this record?"_s;
    const QString holidaySoon = HolidayNoticeMessage(10);
    struct Case {
        const char* user;
        const char* hidden; // the profile's page setting at 1 (ADMIN: none)
        bool holidaysShown, absencesShown;
    };
    const Case cases[] = {
        {"ADMIN", nullptr, true, true},
        {"NOHOL", "Holiday", false, true},
        {"NOABS", "Absence", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        Exec(u"DELETE FROM [e-absence]"_s);
        Exec(u"DELETE FROM [e-hols]"_s);
        SignOn(QString::fromLatin1(c.user), c.hidden);
        ScriptedMessages messages;
        // An absence on a holiday: asked, answered Yes, saved.
        AddHoliday(1, u"CAL"_s, u"NOW"_s, Day(-20), Day(-18), 3);
        if (c.holidaysShown)
            messages.Answer(IDYES);
        EXPECT_TRUE(AddAbsence(Shown(Day(-19)), Shown(Day(-19))));
        EXPECT_EQ(messages.Texts(), c.holidaysShown ? QStringList{overHoliday} : QStringList{});
        // A holiday on an absence, as the holiday dialog saves it (to those who see holidays).
        messages = {};
        if (c.holidaysShown) {
            Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [OpenEnded]) VALUES (1, ?, ?, 1, FALSE)"_s,
                 {Day(-10), Day(-10)});
            if (c.absencesShown)
                messages.Answer(IDYES);
            CHolidayDlg::s_strYear = u"NOW"_s;
            CModalDriver::Push([&](CDialog& d) {
                auto& dlg = static_cast<CHolidayDlg&>(d);
                dlg.m_empId = 1;
                d.SetDlgItemText(Dlg::IDC_START, Shown(Day(-10)));
                d.SetDlgItemText(Dlg::IDC_END, Shown(Day(-10)));
                dlg.RecalcDays();
                d.Click(IDOK);
                if (!d.HasEnded())
                    d.Click(IDCANCEL);
            });
            CHolSet set;
            ASSERT_TRUE(CBaseSet::OpenSet(u"[e-hols] where 1 = 0"_s, &set, CRecordset::dynaset, CRecordset::none));
            EXPECT_TRUE(CHolidayDlg::AddEntry(&set));
            EXPECT_EQ(messages.Texts(), c.absencesShown ? QStringList{overAbsence} : QStringList{});
        }
        // An open-ended absence from today, a holiday in the coming days: told, or not.
        messages = {};
        Exec(u"DELETE FROM [e-absence]"_s);
        AddHoliday(1, u"CAL"_s, u"NOW"_s, Day(3), Day(4), 2);
        EXPECT_TRUE(AddAbsence(Shown(Day(0)), QString()));
        EXPECT_EQ(messages.Texts(), c.holidaysShown ? QStringList{holidaySoon} : QStringList{});
        Session().SignOff();
    }
}

KESTRO_ALL_BACKENDS(BookingAdviceTest);

} // namespace
