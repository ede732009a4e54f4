#include "holidays/HolidayRules.h"
#include "holidays/tests/HolidayTestFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QDate D(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

TEST(HolidayRules, DaysAddTheWeightOfEachWeekday)
{
    const std::array<double, 7> weekdays = {0, 1, 1, 1, 1, 0.5, 0}; // Sunday .. Saturday
    // 2021-06-05 is a Saturday.
    EXPECT_EQ(QString::number(CountHolidayDays(D("2021-06-05"), D("2021-06-06"), weekdays), 'f', 2), u"0.00"_s);
    EXPECT_DOUBLE_EQ(CountHolidayDays(D("2021-06-07"), D("2021-06-13"), weekdays), 4.5);
    EXPECT_DOUBLE_EQ(CountHolidayDays(D("2021-06-09"), D("2021-06-09"), weekdays), 1.0);
    EXPECT_DOUBLE_EQ(CountHolidayDays(D("2021-06-10"), D("2021-06-09"), weekdays), 0.0);
}

TEST(HolidayRules, CarryingOverKeepsTheBalanceUpToTheMaximum)
{
    struct {
        double prev, entitlement, taken;
        bool useMax;
        double max, carried;
    } cases[] = {
        {2, 25, 20, false, 5, 7},   // all days
        {2, 25, 20, true, 5, 5},    // capped
        {2, 25, 24, true, 5, 3},    // under the cap
        {0, 25, 27.5, true, 5, -2.5}, // overdrawn: carried negative
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CarryForwardDays(c.prev, c.entitlement, c.taken, c.useMax, c.max), c.carried);
}

TEST(HolidayRules, TheNextYearOfALeapDayIsARealDate)
{
    EXPECT_EQ(SameDayNextYear(D("2024-02-29")), D("2025-02-28"));
    EXPECT_EQ(SameDayNextYear(D("2021-04-01")), D("2022-04-01"));
}

class HolidayYearRuleTest : public HolidayTest {};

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
        EXPECT_EQ(HolidayYearRefusal(1, u"CAL"_s, u"2021"_s, D(c.start), D(c.end)), c.refusal) << c.start;
    EXPECT_EQ(HolidayYearRefusal(1, u"CAL"_s, u"1999"_s, D("2021-03-01"), D("2021-03-01")), kNoCurrentHolidayYearMessage);
    // The message keeps its own spelling.
    EXPECT_TRUE(kHolidaySpansYearsMessage.endsWith(u"two seperate holiday records."_s));
    // A special profile: the employee's own year holding the whole holiday, whatever year was chosen.
    AddEmpYear(1, u"Birthday"_s, u"B1"_s, true, 25, 0, u"2021-05-10"_s, u"2022-05-09"_s);
    EXPECT_EQ(HolidayYearRefusal(1, u"Birthday"_s, u"OTHER"_s, D("2021-06-01"), D("2021-06-02")), QString());
    EXPECT_EQ(HolidayYearRefusal(1, u"Birthday"_s, u"B1"_s, D("2022-05-09"), D("2022-05-10")), kNoCurrentHolidayYearMessage);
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

KESTRO_ALL_BACKENDS(HolidayYearRuleTest);

} // namespace
