/*
 * Checks how many holiday days a joiner gets in a first year, and how the current year of a
 * profile is found and listed. The first tests call the rule and its message-showing wrapper with
 * fixed dates, so they need no stored years. The ProfileYearTest cases store years placed around
 * today and run on each backend, because the lookups compare against the real current date. There
 * a found year feeds the entitlement, and the combo box applies its own idea of which year is
 * current.
 */
#include "holidays/HolProfileYearSet.h"
#include "holidays/tests/HolidayTestFixture.h"

#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Qt returns an invalid QDate for text that does not match the pattern, so a mistyped literal here
// shows up as a wrong result and not as an error.
QDate D(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

struct EntitlementCase {
    const char* what;
    const char* join;
    double annual;
    const char* start;
    const char* end;
    double expected;
};

TEST(FirstYearEntitlement, FollowsTheMonthRuleInEveryCase)
{
    // Worked from the first row: a join on 7 March leaves ten months, 10 * 25 / 12 = 20.83, which
    // goes up to the half day 21.0. One day later leaves nine months, 18.75, which goes up to
    // 19.0. A join outside the year, on either side, gives the full annual days.
    const EntitlementCase cases[] = {
        {"joined on the 7th: March counts", "2021-03-07", 25, "2021-01-01", "2021-12-31", 21.0},
        {"joined on the 8th: March does not", "2021-03-08", 25, "2021-01-01", "2021-12-31", 19.0},
        {"joined in December after the 7th", "2021-12-10", 25, "2021-01-01", "2021-12-31", 0.0},
        {"joined on 31 December", "2021-12-31", 25, "2021-01-01", "2021-12-31", 0.0},
        {"joined on the year's first day", "2021-01-01", 25, "2021-01-01", "2021-12-31", 25.0},
        {"joined before the year", "2020-06-15", 25, "2021-01-01", "2021-12-31", 25.0},
        {"joins after the year", "2022-02-01", 25, "2021-01-01", "2021-12-31", 25.0},
        {"April year, joined 5 April: twelve months", "2021-04-05", 25, "2021-04-01", "2022-03-31", 25.0},
        {"April year, joined 10 April: eleven months", "2021-04-10", 24, "2021-04-01", "2022-03-31", 22.0},
        {"half year, joined 1 March: 6.67 rounds up", "2021-03-01", 20, "2021-01-01", "2021-06-30", 7.0},
        {"exact half day kept", "2021-07-01", 21, "2021-01-01", "2021-12-31", 10.5},
        {"never above the annual days", "2021-01-05", 10, "2021-01-01", "2021-12-31", 10.0},
        {"29 February join in a leap year", "2024-02-29", 24, "2024-01-01", "2024-12-31", 20.0},
    };
    for (const EntitlementCase& c : cases)
        EXPECT_DOUBLE_EQ(FirstYearEntitlementRule(D(c.join), c.annual, D(c.start), D(c.end)), c.expected) << c.what;
}

TEST(FirstYearEntitlement, RoundingDropsATinyExcessButNotAHundredth)
{
    // P = m * A / 12 with m = 6: A = 21.0008 gives P = 10.5004, A = 21.002 gives P = 10.501.
    EXPECT_DOUBLE_EQ(FirstYearEntitlementRule(D("2021-07-01"), 21.0008, D("2021-01-01"), D("2021-12-31")), 10.5);
    // 10.501 is past the half day by enough to count, so it goes up to the next one, 11.0.
    EXPECT_DOUBLE_EQ(FirstYearEntitlementRule(D("2021-07-01"), 21.002, D("2021-01-01"), D("2021-12-31")), 11.0);
}

TEST(FirstYearEntitlement, AnInvalidYearDateIsRefusedAndLeavesTheValue)
{
    ScriptedMessages messages;
    // The start value differs from the 21.0 a successful call gives, so a refused call that wrote
    // its result would be noticed.
    double value = 3.5;
    EXPECT_FALSE(GetFirstYearEntitlementInYear(D("2021-03-07"), value, 25, u"Any Date"_s, QDate(), D("2021-12-31")));
    EXPECT_FALSE(GetFirstYearEntitlementInYear(D("2021-03-07"), value, 25, u"Any Date"_s, D("2021-01-01"), QDate()));
    EXPECT_EQ(value, 3.5);
    EXPECT_EQ(messages.Texts(), QStringList({u"Invalid Start date."_s, u"Invalid End date."_s}));
    // The same join date and days succeed once both year dates are valid, which shows the dates
    // alone caused the refusals.
    ASSERT_TRUE(GetFirstYearEntitlementInYear(D("2021-03-07"), value, 25, u"Any Date"_s, D("2021-01-01"), D("2021-12-31")));
    EXPECT_EQ(value, 21.0);
}

TEST(FirstYearEntitlement, OnlyTheExactSpecialNamesAreSpecial)
{
    for (const QString& name : {u"Birthday"_s, u"Any Date"_s, u"Start Date"_s})
        EXPECT_TRUE(IsSpecialHolidayProfile(name)) << name.toStdString();
    // Case, a trailing space and an empty name each make the match fail.
    for (const QString& name : {u"birthday"_s, u"Any Date "_s, u"NO PROFILE"_s, u"CAL"_s, QString()})
        EXPECT_FALSE(IsSpecialHolidayProfile(name)) << name.toStdString();
}

class ProfileYearTest : public HolidayTest { };

TEST_P(ProfileYearTest, TheEntitlementUsesTheYearThatContainsToday)
{
    const QDate today = QDate::currentDate();
    AddProfileYear(u"CAL"_s, u"THIS"_s, Day(-100), Day(100));
    double value = -1;
    // A profile with no year gives false and leaves the caller's value alone.
    EXPECT_FALSE(GetFirstYearEntitlement(today, value, 25, u"NONE"_s));
    EXPECT_EQ(value, -1);
    ASSERT_TRUE(GetFirstYearEntitlement(today.addDays(-200), value, 25, u"CAL"_s));
    EXPECT_EQ(value, 25.0); // joined before the year
    CHolProfileYearSet set;
    ASSERT_TRUE(set.FindProfileYearAtDate(u"CAL"_s));
    EXPECT_EQ(set.m_YearNo, u"THIS"_s);
    EXPECT_EQ(set.m_start, today.addDays(-100));
    EXPECT_EQ(set.m_end, today.addDays(100));
}

TEST_P(ProfileYearTest, TheYearListSelectsTheCurrentYearOrElseTheLowest)
{
    // The three years join without a gap, and only the last contains today.
    AddProfileYear(u"CAL"_s, u"2001"_s, Day(-800), Day(-401));
    AddProfileYear(u"CAL"_s, u"2002"_s, Day(-400), Day(-1));
    AddProfileYear(u"CAL"_s, u"2003"_s, Day(0), Day(365));
    AddProfileYear(u"LAST"_s, u"A"_s, Day(-365), Day(0)); // today is its last day
    AddProfileYear(u"LAST"_s, u"B"_s, Day(1), Day(366));
    QComboBox list;
    FillProfileYearCombo(&list, u"CAL"_s);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(0), u"2003"_s);
    EXPECT_EQ(list.currentText(), u"2003"_s);
    // On a year's last day it no longer counts as current here, though the finder still finds it.
    FillProfileYearCombo(&list, u"LAST"_s);
    // B starts tomorrow and A ends today, so neither is current and the selection falls to the
    // lowest year, which is last in the descending list.
    EXPECT_EQ(list.currentText(), u"A"_s);
    EXPECT_EQ(list.currentIndex(), 1);
    CHolProfileYearSet set;
    EXPECT_TRUE(set.FindProfileYearAtDate(u"LAST"_s));
    // The combo still holds two entries from LAST, so a count of 0 also proves that filling clears
    // it first.
    FillProfileYearCombo(&list, u"EMPTY"_s);
    EXPECT_EQ(list.count(), 0);
}

KESTRO_ALL_BACKENDS(ProfileYearTest);

} // namespace
