#include "framework/RecordGuard.h"
#include "holidays/HolidayRules.h"
#include "holidays/tests/HolidayTestFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QDate RuleDay(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

TEST(HolidayRules, DaysAddTheWeightOfEachWeekday)
{
    const std::array<double, 7> weekdays = {0, 1, 1, 1, 1, 0.5, 0}; // Sunday .. Saturday
    // 2021-06-05 is a Saturday.
    EXPECT_EQ(QString::number(CountHolidayDays(RuleDay("2021-06-05"), RuleDay("2021-06-06"), weekdays), 'f', 2), u"0.00"_s);
    EXPECT_DOUBLE_EQ(CountHolidayDays(RuleDay("2021-06-07"), RuleDay("2021-06-13"), weekdays), 4.5);
    EXPECT_DOUBLE_EQ(CountHolidayDays(RuleDay("2021-06-09"), RuleDay("2021-06-09"), weekdays), 1.0);
    EXPECT_DOUBLE_EQ(CountHolidayDays(RuleDay("2021-06-10"), RuleDay("2021-06-09"), weekdays), 0.0);
}

TEST(HolidayRules, CarryingOverKeepsTheBalanceUpToTheMaximum)
{
    struct {
        double prev, entitlement, taken;
        bool useMax;
        double max, carried;
    } cases[] = {
        {2, 25, 20, false, 5, 7},     // all days
        {2, 25, 20, true, 5, 5},      // capped
        {2, 25, 24, true, 5, 3},      // under the cap
        {0, 25, 27.5, true, 5, -2.5}, // overdrawn: carried negative
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CarryForwardDays(c.prev, c.entitlement, c.taken, c.useMax, c.max), c.carried);
}

TEST(HolidayRules, TheNextYearMovesTheClosedYearsStartAndEndOnAYearEach)
{
    // clang-format off
    const struct {
        const char* closedStart;
        const char* closedEnd;
        const char* start;
        const char* end;
    } cases[] = {
        {"2024-01-01", "2024-06-30", "2025-01-01", "2025-06-30"}, // half a year stays half a year
        {"2024-01-01", "2024-12-31", "2025-01-01", "2025-12-31"},
        {"2023-03-15", "2024-03-14", "2024-03-15", "2025-03-14"},
        {"2024-02-29", "2025-02-28", "2025-03-01", "2026-02-28"}, // a start on a leap day: after February
        {"2023-03-01", "2024-02-29", "2024-03-01", "2025-02-28"}, // an end on a leap day: the end of February
        {"2023-02-28", "2024-02-27", "2024-02-28", "2025-02-27"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(NextHolidayYear(RuleDay(c.closedStart), RuleDay(c.closedEnd)), std::make_pair(RuleDay(c.start), RuleDay(c.end)))
            << c.closedStart << " " << c.closedEnd;
}

// A "Birthday" or "Start Date" year closed: the next year starts on the day its save accepts
// (the employee's date in that year, 28 February for 29 February in a common year) and runs to
// the day before that date a year on, so that each close gives a year that can be saved and
// closed again, with no day between two years and none in both.
TEST(HolidayRules, TheNextYearOfAnEmployeesDateStartsOnTheDayItsSaveAccepts)
{
    const struct {
        const char* profile;
        const char* anchor; // the date of birth or commencement
        const char* closedStart;
        const char* closedEnd;
        const char* start;
        const char* end;
    } cases[] = {
        {"Birthday", "1992-02-29", "2024-02-29", "2025-02-27", "2025-02-28", "2026-02-27"}, // out of a leap year
        {"Birthday", "1992-02-29", "2024-02-29", "2025-02-28", "2025-02-28", "2026-02-27"}, // an end typed on the next start
        {"Birthday", "1992-02-29", "2027-02-28", "2028-02-27", "2028-02-29", "2029-02-27"}, // into a leap year
        {"Birthday", "1990-02-28", "2024-02-28", "2025-02-27", "2025-02-28", "2026-02-27"},
        {"Birthday", "1990-03-01", "2023-03-01", "2024-02-29", "2024-03-01", "2025-02-28"},
        {"Start Date", "2016-02-29", "2016-02-29", "2017-02-27", "2017-02-28", "2018-02-27"},
        {"Start Date", "2016-02-29", "2023-02-28", "2024-02-28", "2024-02-29", "2025-02-27"},
        {"Start Date", "2010-03-15", "2024-03-15", "2025-03-14", "2025-03-15", "2026-03-14"},
        {"Start Date", "2010-01-01", "2024-01-01", "2024-12-31", "2025-01-01", "2025-12-31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.anchor + " " + c.closedStart);
        const QDate anchor = RuleDay(c.anchor);
        auto year = NextHolidayYear(RuleDay(c.closedStart), RuleDay(c.closedEnd), anchor);
        EXPECT_EQ(year, std::make_pair(RuleDay(c.start), RuleDay(c.end)));
        // Closed again and again, each year is one its save accepts, and follows the last.
        for (int closes = 0; closes < 8; ++closes) {
            EXPECT_TRUE(FallsOnAnniversary(year.first, anchor)) << year.first.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(year, AnniversaryYear(anchor, year.first.year()));
            const auto next = NextHolidayYear(year.first, year.second, anchor);
            EXPECT_EQ(next.first, year.second.addDays(1)) << year.second.toString(Qt::ISODate).toStdString();
            year = next;
        }
    }
    // Without the employee's date (an "Any Date" year) the year moves on as it is.
    EXPECT_EQ(NextHolidayYear(RuleDay("2024-01-01"), RuleDay("2024-06-30"), QDate()),
              std::make_pair(RuleDay("2025-01-01"), RuleDay("2025-06-30")));
    EXPECT_EQ(AnniversaryYear(QDate(), 2025), (std::pair<QDate, QDate>()));
}

class HolidayYearRuleTest : public HolidayTest {
protected:
    void SetUp() override
    {
        HolidayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The employee whose years are closed: a close locks him first.
        Exec(u"INSERT INTO [Employee] ([empid]) VALUES (1)"_s);
    }
};

TEST_P(HolidayYearRuleTest, AHolidayMustLieWithinItsYear)
{
    AddProfileYear(u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s);
    AddProfileYear(u"CAL"_s, u"2022"_s, u"2022-01-01"_s, u"2022-12-31"_s);
    struct {
        const char* start;
        const char* end;
        QString refusal;
    } cases[] = {
        {"2021-01-01", "2021-01-01", QString()},
        {"2021-12-31", "2021-12-31", QString()},
        {"2021-12-31", "2022-01-01", kHolidaySpansYearsMessage},
        {"2022-02-01", "2022-02-03", kDatesNotInHolidayYearMessage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HolidayYearRefusal(1, u"CAL"_s, u"2021"_s, RuleDay(c.start), RuleDay(c.end)), c.refusal) << c.start;
    EXPECT_EQ(HolidayYearRefusal(1, u"CAL"_s, u"1999"_s, RuleDay("2021-03-01"), RuleDay("2021-03-01")),
              kNoCurrentHolidayYearMessage);
    // The message keeps its own spelling.
    EXPECT_TRUE(kHolidaySpansYearsMessage.endsWith(u"two seperate holiday records."_s));
    // A special profile: the employee's own year holding the whole holiday, whatever year was chosen.
    AddEmpYear(1, u"Birthday"_s, u"B1"_s, true, 25, 0, u"2021-05-10"_s, u"2022-05-09"_s);
    EXPECT_EQ(HolidayYearRefusal(1, u"Birthday"_s, u"OTHER"_s, RuleDay("2021-06-01"), RuleDay("2021-06-02")), QString());
    EXPECT_EQ(HolidayYearRefusal(1, u"Birthday"_s, u"B1"_s, RuleDay("2022-05-09"), RuleDay("2022-05-10")),
              kNoCurrentHolidayYearMessage);
}

TEST_P(HolidayYearRuleTest, TotalsAddTheBroughtForwardAndTheDaysTaken)
{
    AddEmpYear(1, u"CAL"_s, u"2021"_s, true, 20, 1.5);
    AddHoliday(1, u"CAL"_s, u"2021"_s, u"2021-02-01"_s, u"2021-02-10"_s, 20);
    AddHoliday(1, u"CAL"_s, u"2022"_s, u"2022-02-01"_s, u"2022-02-10"_s, 5);
    HolidayTotals totals = ReadHolidayTotals(1, u"CAL"_s, u"2021"_s);
    EXPECT_DOUBLE_EQ(totals.entitlement, 21.5);
    EXPECT_DOUBLE_EQ(totals.taken, 20);
    EXPECT_FALSE(totals.Exceeded());
    AddHoliday(1, u"CAL"_s, u"2021"_s, u"2021-03-01"_s, u"2021-03-02"_s, 2);
    EXPECT_TRUE(ReadHolidayTotals(1, u"CAL"_s, u"2021"_s).Exceeded());
    totals = ReadHolidayTotals(1, u"CAL"_s, u"1999"_s);
    EXPECT_EQ(totals.entitlement, 0.0);
    EXPECT_EQ(totals.taken, 0.0);
}

TEST_P(HolidayYearRuleTest, ClosingAYearCarriesTheDaysLeftIntoTheNext)
{
    AddProfileYear(u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s);
    AddProfileYear(u"CAL"_s, u"2022"_s, u"2022-01-01"_s, u"2022-12-31"_s);
    struct {
        double taken;
        bool useMax;
        const char* next; // the next year's brought forward afterwards
    } cases[] = {{20, false, "8"}, {20, true, "5"}, {30, false, "-2"}, {30, true, "-2"}};
    for (const auto& c : cases) {
        Exec(u"DELETE FROM [e-hols]"_s);
        Exec(u"DELETE FROM [e-holyear]"_s);
        AddEmpYear(1, u"CAL"_s, u"2021"_s, true, 25, 3);
        AddEmpYear(1, u"CAL"_s, u"2022"_s, true, 24, 0);
        AddHoliday(1, u"CAL"_s, u"2021"_s, u"2021-03-01"_s, u"2021-03-20"_s, c.taken);
        ScriptedMessages messages;
        HolidayYearClose close{1, u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s, 3, 25, c.useMax, 5, 25};
        ASSERT_TRUE(CloseHolidayYear(close, {}));
        EXPECT_EQ(messages.Texts(), QStringList({kUpdateNextYearQuestion}));
        EXPECT_EQ(Stored(u"SELECT [YearNo], [Open], [Entitlement], [PrevYear] FROM [e-holyear] ORDER BY [YearNo]"_s),
                  QStringList({u"2021|0|25|3"_s, u"2022|1|24|"_s + QString::fromLatin1(c.next)}))
            << c.taken << " " << c.useMax;
    }
}

// Another user deleted the employee while the close said what it would do: the close is
// refused in the program's words, not reported as done, and closes nothing.
TEST_P(HolidayYearRuleTest, ClosingTheYearOfAnEmployeeDeletedMeanwhileIsRefused)
{
    AddProfileYear(u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s);
    // Employee 9 and his years were deleted by another user while his year was showing.
    ScriptedMessages messages;
    EXPECT_FALSE(CloseHolidayYear({9, u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s, 0, 25, false, 0, 26}, {}));
    EXPECT_EQ(messages.Texts(), QStringList({kNoNextYearMessage, kEmployeeGoneMessage}));
    EXPECT_EQ(Stored(u"SELECT [YearNo], [Open] FROM [e-holyear] WHERE [empid] = 9"_s), QStringList())
        << "no year written for him";
}

TEST_P(HolidayYearRuleTest, ClosingCreatesTheNextYearWithTheYearlyDays)
{
    AddProfileYear(u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s);
    AddProfileYear(u"CAL"_s, u"2022"_s, u"2022-01-01"_s, u"2022-12-31"_s);
    AddEmpYear(1, u"CAL"_s, u"2021"_s, true, 25, 0);
    {
        ScriptedMessages messages;
        ASSERT_TRUE(CloseHolidayYear({1, u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s, 0, 25, false, 0, 26}, {}));
        EXPECT_EQ(messages.Texts(), QStringList({kCreateNextYearQuestion}));
    }
    EXPECT_EQ(
        Stored(u"SELECT [YearNo], [Open], [Entitlement], [PrevYear], [StartDate] FROM [e-holyear] WHERE [YearNo] = '2022'"_s),
        QStringList({u"2022|1|26|25|"_s}));
    // No profile year after the last: nothing is carried, the year is closed all the same.
    ScriptedMessages messages;
    ASSERT_TRUE(CloseHolidayYear({1, u"CAL"_s, u"2022"_s, u"2022-01-01"_s, u"2022-12-31"_s, 25, 26, false, 0, 26}, {}));
    EXPECT_EQ(messages.Texts(), QStringList({kNoNextYearMessage}));
    EXPECT_EQ(Stored(u"SELECT [Open] FROM [e-holyear] WHERE [YearNo] = '2022'"_s), QStringList({u"0"_s}));
}

TEST_P(HolidayYearRuleTest, ASpecialYearFromALeapDayIsFollowedWithoutOverlap)
{
    AddEmpYear(1, u"Any Date"_s, u"2024"_s, true, 20, 0, u"2024-02-29"_s, u"2025-02-28"_s);
    ScriptedMessages messages;
    ASSERT_TRUE(
        CloseHolidayYear({1, u"Any Date"_s, u"2024"_s, u"2024-02-29"_s, u"2025-02-28"_s, 0, 20, false, 0, 20}, [](QString& name) {
            name = u"2025/26"_s;
            return true;
        }));
    EXPECT_EQ(Stored(u"SELECT [YearNo], [Open], [PrevYear], [StartDate], [EndDate] FROM [e-holyear] ORDER BY [YearNo]"_s),
              QStringList({u"2024|0|0|2024-02-29|2025-02-28"_s, u"2025/26|1|20|2025-03-01|2026-02-28"_s}));
    // A cancelled name adds nothing and says so.
    Exec(u"UPDATE [e-holyear] SET [Open] = ? WHERE [YearNo] = '2025/26'"_s, {true});
    Exec(u"DELETE FROM [e-holyear] WHERE [YearNo] = '2025/26'"_s);
    ScriptedMessages again;
    ASSERT_TRUE(CloseHolidayYear({1, u"Any Date"_s, u"2024"_s, u"2024-02-29"_s, u"2025-02-28"_s, 0, 20, false, 0, 20},
                                 [](QString&) { return false; }));
    EXPECT_EQ(again.Texts(), QStringList({kCreateNextYearQuestion, kNoNextYearMessage}));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-holyear]"_s), QStringList({u"1"_s}));
}

KESTRO_ALL_BACKENDS(HolidayYearRuleTest);

} // namespace
