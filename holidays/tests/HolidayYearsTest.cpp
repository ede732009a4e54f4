/*
 * Checks the holiday year rules, the overlap search, the deletes and one record set against rows
 * stored in a real database. Two kinds of profile run through the tests: an ordinary one such as
 * CAL takes its year dates from the profile's rows in v-holyear, while a special one such as
 * Birthday takes them from the employee's own rows in e-holyear. Each test stores its rows with
 * the fixture's helpers, calls the code, then compares return values, combo box entries, messages
 * or the stored rows.
 */
#include "holidays/EmpHolYearSet.h"
#include "holidays/HolSet.h"
#include "holidays/tests/HolidayTestFixture.h"

#include "employee/EmployeeStore.h"
#include "framework/RecordExchange.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class HolidayYearsTest : public HolidayTest { };

QStringList Entries(const QComboBox& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.itemText(i);
    return out;
}

TEST_P(HolidayYearsTest, AnEmployeeWithoutAProfileHasNoProfileAndNoYear)
{
    AddEmployee(1, QString());
    // Employee 1 exists with a NULL profile and employee 99 has no row at all; both give the same
    // text, so a caller cannot tell the two apart from it.
    EXPECT_EQ(GetEmployeeHolidayProfile(1), u"NO PROFILE"_s);
    EXPECT_EQ(GetEmployeeHolidayProfile(99), u"NO PROFILE"_s);
    EXPECT_EQ(GetCurrentEmpHolidayYear(1), u"NO YEAR"_s);
    QComboBox list;
    GetEmpHolidayProfiles(&list, 1);
    EXPECT_EQ(Entries(list), QStringList({u"NO PROFILE"_s}));
    EXPECT_EQ(list.currentIndex(), 0);
}

TEST_P(HolidayYearsTest, TheCurrentYearOfAnOrdinaryProfileIsTheProfilesOwn)
{
    AddEmployee(1, u"CAL"_s);
    // LAST ended yesterday and NOW starts today, so a comparison that is a day out on either bound
    // would pick the wrong year or none.
    AddProfileYear(u"CAL"_s, u"LAST"_s, Day(-400), Day(-1));
    AddProfileYear(u"CAL"_s, u"NOW"_s, Day(0), Day(364)); // both bounds inclusive
    AddEmpYear(1, u"CAL"_s, u"LAST"_s, true);
    AddEmpYear(1, u"OLD"_s, u"X"_s, false);
    // The employee has no row for the current year; it is current all the same.
    EXPECT_EQ(GetCurrentEmpHolidayYear(1), u"NOW"_s);
    QComboBox profiles;
    GetEmpHolidayProfiles(&profiles, 1);
    // OLD is listed because the employee still has a year under it, and CAL because it is the
    // employee's profile now. CAL is selected although it is the second entry.
    EXPECT_EQ(Entries(profiles), QStringList({u"OLD"_s, u"CAL"_s}));
    EXPECT_EQ(profiles.currentText(), u"CAL"_s);
    QComboBox years;
    GetEmpHolidayYears(&years, 1, u"CAL"_s, true);
    // The years offered are those the employee has rows for, so NOW is missing here even though it
    // was just reported as the current year.
    EXPECT_EQ(Entries(years), QStringList({u"LAST"_s}));
    EXPECT_EQ(years.currentIndex(), 0);
}

TEST_P(HolidayYearsTest, ASpecialProfileCountsOnlyTheEmployeesOwnYears)
{
    AddEmployee(1, u"Birthday"_s);
    AddEmpYear(1, u"Birthday"_s, u"B1"_s, false, 25, 0, Day(-365), Day(-1));
    // B1 ended yesterday, so the employee has a year under the profile but none that covers today.
    EXPECT_EQ(GetCurrentEmpHolidayYear(1), u"NO YEAR"_s);
    AddEmpYear(1, u"Birthday"_s, u"B2"_s, true, 25, 0, Day(0), Day(364));
    EXPECT_EQ(GetCurrentEmpHolidayYear(1), u"B2"_s);
    QComboBox years;
    GetEmpHolidayYears(&years, 1, u"Birthday"_s, true);
    // B2 comes before B1 although B1 was stored first, and the open year that covers today is the
    // one selected.
    EXPECT_EQ(Entries(years), QStringList({u"B2"_s, u"B1"_s}));
    EXPECT_EQ(years.currentText(), u"B2"_s);
}

TEST_P(HolidayYearsTest, NeighbouringYearsAnswerForThemselvesOrTrueWhenMissing)
{
    AddEmployee(1, u"CAL"_s);
    AddProfileYear(u"CAL"_s, u"2020"_s, u"2020-01-01"_s, u"2020-12-31"_s);
    AddProfileYear(u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s);
    AddProfileYear(u"CAL"_s, u"2022"_s, u"2022-01-01"_s, u"2022-12-31"_s);
    // The employee has 2021 only: both neighbours are missing for them.
    AddEmpYear(1, u"CAL"_s, u"2021"_s, true);
    // A missing neighbour answers true to both questions, so it does not count as a closed next
    // year or an open previous one.
    EXPECT_TRUE(IsNextEmpHolidayYearOpen(u"CAL"_s, u"2021-01-01"_s, 1));
    EXPECT_TRUE(IsPreviousEmpHolidayYearClosed(u"CAL"_s, u"2021-01-01"_s, 1));
    AddEmpYear(1, u"CAL"_s, u"2020"_s, true);
    AddEmpYear(1, u"CAL"_s, u"2022"_s, false);
    // With 2020 open and 2022 closed, both answers turn false: the rows now exist and speak for
    // themselves.
    EXPECT_FALSE(IsNextEmpHolidayYearOpen(u"CAL"_s, u"2021-01-01"_s, 1));
    EXPECT_FALSE(IsPreviousEmpHolidayYearClosed(u"CAL"_s, u"2021-01-01"_s, 1));
    // The profile's first and last years have no neighbour.
    EXPECT_TRUE(IsPreviousEmpHolidayYearClosed(u"CAL"_s, u"2020-01-01"_s, 1));
    EXPECT_TRUE(IsNextEmpHolidayYearOpen(u"CAL"_s, u"2022-01-01"_s, 1));
    EXPECT_TRUE(IsHolidayYearClosed(u"CAL"_s, u"2022"_s, 1));
    EXPECT_FALSE(IsHolidayYearClosed(u"CAL"_s, u"2021"_s, 1));
    // A year that is stored nowhere counts as closed.
    EXPECT_TRUE(IsHolidayYearClosed(u"CAL"_s, u"1999"_s, 1));
    // Special profile: the employee's own rows by start date.
    AddEmpYear(1, u"Any Date"_s, u"A1"_s, false, 25, 0, u"2020-03-01"_s, u"2021-02-28"_s);
    AddEmpYear(1, u"Any Date"_s, u"A2"_s, true, 25, 0, u"2021-03-01"_s, u"2022-02-28"_s);
    EXPECT_TRUE(IsPreviousEmpHolidayYearClosed(u"Any Date"_s, u"2021-03-01"_s, 1));
    EXPECT_TRUE(IsNextEmpHolidayYearOpen(u"Any Date"_s, u"2020-03-01"_s, 1));
    // No year starts on 2022-03-01. The nearest earlier row is A2, which is open, so the date
    // passed in need not be the start of a stored year.
    EXPECT_FALSE(IsPreviousEmpHolidayYearClosed(u"Any Date"_s, u"2022-03-01"_s, 1));
}

TEST_P(HolidayYearsTest, AddingAndUpdatingAYearTouchOnlyWhatTheySay)
{
    // AddHolidayYear is called directly here, without the fixture's helper, so the employee that
    // owns the rows has to be stored first.
    StoreOwnersOf(Db(), u"e-holyear"_s, {1});
    ScriptedMessages messages;
    // The amount brought forward comes before the entitlement in the arguments: 2.5 and 25 are
    // read back below as entitlement 25 and previous year 2.5.
    CEmpHolYearSet::AddHolidayYear(1, u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s, 2.5, 25);
    CEmpHolYearSet::AddHolidayYear(1, u"Start Date"_s, u"S1"_s, u"2021-05-04"_s, u"2022-05-03"_s, 0, 20);
    // Dates are kept for a special profile only.
    EXPECT_EQ(
        Stored(
            u"SELECT [YearNo], [Entitlement], [PrevYear], [Open], [StartDate], [EndDate] FROM [e-holyear] ORDER BY [YearNo]"_s),
        QStringList({u"2021|25|2.5|1||"_s, u"S1|20|0|1|2021-05-04|2022-05-03"_s}));
    // The second add for the same employee, profile and year must leave the row alone; the last
    // check still finds entitlement 25, not 9.
    CEmpHolYearSet::AddHolidayYear(1, u"CAL"_s, u"2021"_s, QString(), QString(), 9, 9);
    EXPECT_EQ(messages.Texts(), QStringList({u"Holiday Year record already exists."_s}));
    // An update replaces the amount brought forward, 2.5 by 4, and keeps the entitlement and the
    // open flag. For 2099 there is no row, so a message appears.
    CEmpHolYearSet::UpdateHolidayYear(1, u"CAL"_s, u"2021"_s, 4.0);
    CEmpHolYearSet::UpdateHolidayYear(1, u"CAL"_s, u"2099"_s, 4.0);
    EXPECT_EQ(messages.Texts().last(), u"Holiday Year record does not exist."_s);
    EXPECT_EQ(Stored(u"SELECT [Entitlement], [PrevYear], [Open] FROM [e-holyear] WHERE [YearNo] = '2021'"_s),
              QStringList({u"25|4|1"_s}));
}

TEST_P(HolidayYearsTest, OverlapsCountEveryProfileWithBothBoundsInclusive)
{
    AddHoliday(1, u"CAL"_s, u"2021"_s, u"2021-06-01"_s, u"2021-06-05"_s, 5);
    AddHoliday(1, u"Birthday"_s, u"B1"_s, u"2021-07-01"_s, u"2021-07-01"_s, 1);
    AddHoliday(2, u"CAL"_s, u"2021"_s, u"2021-08-01"_s, u"2021-08-02"_s, 2);
    // leaveOut is the start date of a holiday to skip, as when that holiday is itself being
    // edited. 2021-06-01 skips the June holiday; 2021-06-02 lies inside it but is not its start,
    // so the holiday is still found.
    struct Case {
        const char* from;
        const char* to;
        const char* leaveOut;
        bool found;
    } cases[] = {
        {"2021-06-05", "2021-06-05", "", true}, // the holiday's last day
        {"2021-05-20", "2021-06-01", "", true}, // ends on its first day
        {"2021-06-06", "2021-06-30", "", false},
        {"2021-06-02", "2021-06-03", "2021-06-01", false}, // the holiday itself left out
        {"2021-06-02", "2021-06-03", "2021-06-02", true},
        {"2021-06-20", "2021-07-10", "", true},  // another profile's holiday
        {"2021-08-01", "2021-08-01", "", false}, // another employee's
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            FindOverlappingHoliday(1, QString::fromLatin1(c.from), QString::fromLatin1(c.to), QString::fromLatin1(c.leaveOut)),
            c.found)
            << c.from << ".." << c.to;
}

TEST_P(HolidayYearsTest, TheEmployeeDeleteAndTheOverlapCheckUseTheHolidayArea)
{
    AddEmpYear(1, u"CAL"_s, u"2021"_s, true);
    AddEmpYear(2, u"CAL"_s, u"2021"_s, true);
    AddHoliday(1, u"CAL"_s, u"2021"_s, u"2021-06-01"_s, u"2021-06-05"_s, 5);
    AddHoliday(2, u"CAL"_s, u"2021"_s, u"2021-06-01"_s, u"2021-06-05"_s, 5);
    {
        CTransaction transaction(Db());
        // Holidays go before years, because the database keeps no holiday without its year. Both
        // deletes share one transaction and take effect with the commit.
        const CResult holidays = DeleteEmployeeHolidaysChecked(transaction, 1);
        ASSERT_TRUE(holidays.IsOk()) << holidays.Text().toStdString();
        const CResult years = DeleteEmployeeHolidayYearsChecked(transaction, 1);
        ASSERT_TRUE(years.IsOk()) << years.Text().toStdString();
        ASSERT_TRUE(transaction.Commit().IsOk());
    }
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [e-hols]"_s), QStringList({u"2"_s}));
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [e-holyear]"_s), QStringList({u"2"_s}));
    // Leaves no finder or deleter registered for the tests that run later in the same process.
    SetOverlapFinder(BookingKind::Holiday, {});
    SetEmployeeRowsDeleter(u"[e-hols]"_s, {});
    SetEmployeeRowsDeleter(u"[e-holyear]"_s, {});
}

TEST_P(HolidayYearsTest, TheListSetReadsEmptyNarrativeAndEndDate)
{
    AddEmployee(1, u"CAL"_s);
    AddEmpYear(1, u"CAL"_s, u"2021"_s, true);
    Exec(u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) VALUES (1, 'CAL', '2021', "
         "'2021-06-01', NULL, 1.25, NULL)"_s);
    CHolidayListEmployeeSet set;
    ASSERT_TRUE(
        CBaseSet::OpenSet(u"SELECT [Employee].[empid], [Surname], [Firstname], '' AS [Position], [e-hols].[StartDate], "
                          "[e-hols].[EndDate], [Taken], [Nar] FROM [Employee] INNER JOIN [e-hols] ON [Employee].[empid] = "
                          "[e-hols].[empid]"_s,
                          &set, CRecordset::snapshot, CRecordset::readOnly));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_Surname, u"Surname1"_s);
    // The NULL end date and narrative arrive as empty strings, so code reading the list needs no
    // separate test for NULL.
    EXPECT_TRUE(set.m_EndDate.isEmpty());
    EXPECT_TRUE(set.m_Nar.isEmpty());
    EXPECT_FLOAT_EQ(set.Taken(), 1.25f);
}

// TEST_P bodies run once for each parameter value of an instantiation, and without one they would
// not run at all.
KESTRO_ALL_BACKENDS(HolidayYearsTest);

} // namespace
