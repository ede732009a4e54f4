// The rules of the employee pages, case by case.
#include "employee/EmpPageRules.h"
#include "framework/Validation.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A count of exactly 1 takes the singular and any other count, 0 included, the plural. The two
// units are decided separately, so 35 and 1 give "35 years 1 month". A zero part is still written
// out.
TEST(EmpPageRules, YearsAndMonthsText)
{
    const struct {
        int years, months;
        const char* text;
    } cases[] = {
        {1, 2, "1 year 2 months"},  {35, 1, "35 years 1 month"}, {0, 0, "0 years 0 months"},
        {2, 0, "2 years 0 months"}, {1, 1, "1 year 1 month"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YearsMonthsText(c.years, c.months), QString::fromLatin1(c.text));
}

TEST(EmpPageRules, DateOfBirth)
{
    // The reference day is passed in, which keeps the expected ages fixed whatever day the tests
    // run.
    const QDate today(2024, 6, 15);
    // clang-format off
    const struct {
        // The text may carry a time part, as in the second row. Empty or unreadable text raises
        // neither flag, so a missing date of birth is not reported as an age problem.
        const char* dob;
        bool future, under16;
        // The age is counted in whole years, then whole months, then days. For 2008-06-16, 15
        // years reach 2023-06-16, 11 months reach 2024-05-16, and 30 days remain to 2024-06-15.
        int years, months, days;
    } cases[] = {
        {"2024-06-16", true, false, 0, 0, 0},            // tomorrow
        {"2024-06-15 00:00:00", false, true, 0, 0, 0},   // today passes the future check
        {"2008-06-15", false, false, 16, 0, 0},          // sixteen today
        {"2008-06-16", false, true, 15, 11, 30},         // a day short of sixteen
        {"2009-04-01", false, true, 15, 2, 14},
        {"1970-01-01", false, false, 54, 5, 14},
        {"", false, false, 0, 0, 0},
        {"not a date", false, false, 0, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        const DateOfBirthCheck check = CheckDateOfBirth(QString::fromLatin1(c.dob), today);
        EXPECT_EQ(check.inFuture, c.future) << c.dob;
        EXPECT_EQ(check.underSixteen, c.under16) << c.dob;
        // The age is compared only for rows under sixteen; in the other rows the three figures are
        // not checked.
        if (c.under16) {
            EXPECT_EQ(std::make_tuple(check.years, check.months, check.days), std::make_tuple(c.years, c.months, c.days))
                << c.dob;
        }
    }
    // The message keeps its fixed "(s)" endings whatever the numbers, unlike YearsMonthsText.
    EXPECT_EQ(UnderSixteenMessage(15, 2, 14),
              u"Employee is not 16 years of age. Employee is 15 Year(s), 2 Month(s) and 14 Day(s) old."_s);
}

TEST(EmpPageRules, NINumber)
{
    // The accepted shape is two letters, six digits and a final letter. Leading spaces are
    // tolerated but a trailing one is refused, and an empty number is valid, so the field may be
    // left blank.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"AB123456C", true},  {"", true},           {"  AB123456C", true}, {"AB12345C", false},
        {"A1123456C", false}, {"AB1234567", false}, {"AB123456C ", false}, {"AB1234C6C", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidNINumber(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(EmpPageRules, SexFollowsTheTitle)
{
    // Matching is exact on case and full stop: "Mrs." gives false, while "MRS." and "Mrs" match no
    // female title and give true, just as "Dr" does. Trailing spaces are ignored.
    const struct {
        const char* title;
        // An empty optional means the title settles nothing, which differs from false; a blank
        // title gives this.
        std::optional<bool> male;
    } cases[] = {
        {"Mr", true},     {"Mrs.", false}, {"MRS.", true}, {"Miss", false},    {"Ms.", false},
        {"Ms.  ", false}, {"Dr", true},    {"Mrs", true},  {"", std::nullopt}, {" ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaleForTitle(QString::fromLatin1(c.title)), c.male) << c.title;
}

TEST(EmpPageRules, KnownAsFollowsTheForename)
{
    // The known-as name is replaced only while it equals the previous forename. "Jo" equals "Jo"
    // and becomes "Joh"; "Johnny" differs from "John" and is kept. An empty name follows only when
    // the previous forename was empty too.
    const struct {
        const char* knownAs;
        const char* previous;
        const char* typed;
        const char* result;
    } cases[] = {
        {"", "", "J", "J"},                  // a new employee
        {"Jo", "Jo", "Joh", "Joh"},          // still following
        {"Johnny", "John", "Jon", "Johnny"}, // the user's own known-as name
        {"", "John", "Jon", ""},             // an empty known-as name stays empty
    };
    for (const auto& c : cases)
        EXPECT_EQ(KnownAsAfterForenameChange(QString::fromLatin1(c.knownAs), QString::fromLatin1(c.previous),
                                             QString::fromLatin1(c.typed)),
                  QString::fromLatin1(c.result))
            << c.typed;
}

TEST(EmpPageRules, SurnameMayNotBeginWithAHash)
{
    // Only the first character counts, so a hash further along is accepted, as is a null string.
    EXPECT_TRUE(IsRefusedSurname(u"#Smith"_s));
    EXPECT_FALSE(IsRefusedSurname(u"Smith#"_s));
    EXPECT_FALSE(IsRefusedSurname(QString()));
}

TEST(EmpPageRules, AddressLineCompletion)
{
    const QStringList both = {u"12 High Road"_s, u"12 High Street"_s};
    // The first candidate that begins with the typed text wins, so the order of the list matters:
    // "12 H" fits both streets and takes "12 High Road". Empty candidates are passed over. With no
    // match, or nothing typed, the text comes back unchanged.
    const struct {
        const char* typed;
        QStringList candidates;
        const char* result;
    } cases[] = {
        {"12 H", {u""_s, u"12 High Street"_s}, "12 High Street"},
        {"12 h", {u""_s, u"12 High Street"_s}, "12 High Street"},    // compared in capitals
        {"12 H", both, "12 High Road"},                              // the other next of kin wins
        {"12 HIGH STREET", {u"12 High Street"_s}, "12 HIGH STREET"}, // equal apart from case
        {"13", both, "13"},
        {"", both, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompleteAddressLine(QString::fromLatin1(c.typed), c.candidates), QString::fromLatin1(c.result)) << c.typed;
}

TEST(EmpPageRules, ReturnCopiesTheMatchingAddress)
{
    // The first lines differ between the two addresses, so the second line of the result shows
    // which one was the source.
    const AddressLines home = {u"1 Home Lane"_s, u"Hometown"_s, u"Homeshire"_s};
    const AddressLines other = {u"2 Other Way"_s, u"Otherton"_s, u"Othershire"_s};
    const struct {
        AddressLines own;
        // No value means that nothing is to be copied. A copy needs an exact match on the first
        // line and both other lines empty.
        std::optional<QString> line2;
    } cases[] = {
        {{u"1 Home Lane"_s, {}, {}}, u"Hometown"_s},       {{u"2 Other Way"_s, {}, {}}, u"Otherton"_s},
        {{u"2 Other Way"_s, u"Kept"_s, {}}, std::nullopt}, // a line of its own stops the copy
        {{u"2 Other Way"_s, {}, u"Kept"_s}, std::nullopt}, {{u"1 HOME LANE"_s, {}, {}}, std::nullopt}, // exact comparison
    };
    for (const auto& c : cases) {
        // The result must be tested before its second line is read, because a refused copy holds
        // no address.
        const auto copy = AddressLinesToCopy(c.own, home, other);
        EXPECT_EQ(copy ? std::optional<QString>(copy->line2) : std::nullopt, c.line2) << c.own.line1.toStdString();
    }
}

TEST(EmpPageRules, AccountName)
{
    // Empty parts are left out together with their space, so no leading or double blank appears.
    EXPECT_EQ(AccountNameFor(u"Mr"_s, u"John"_s, u"Smith"_s), u"Mr John Smith"_s);
    EXPECT_EQ(AccountNameFor(QString(), u"John"_s, u"Smith"_s), u"John Smith"_s);
    EXPECT_EQ(AccountNameFor(QString(), QString(), u"Smith"_s), u"Smith"_s);
}

TEST(EmpPageRules, LeavingDates)
{
    // Days are compared, not text: the first row is the same day with and without a time, and is
    // not "before". An empty commencement date also gives false.
    const struct {
        const char* left;
        const char* commenced;
        bool before;
    } cases[] = {
        {"2024-03-01 00:00:00", "2024-03-01", false},
        {"2024-02-29", "2024-03-01 00:00:00", true},
        {"2024-03-02", "2024-03-01", false},
        {"2024-03-01", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDateLeftBeforeCommenced(QString::fromLatin1(c.left), QString::fromLatin1(c.commenced)), c.before) << c.left;

    // The later of the two dates is returned. When both fall on the same day, the second
    // argument's text comes back, time part included.
    EXPECT_EQ(ClosingDateForOpenRow(u"2024-05-01 00:00:00"_s, u"2024-04-30 00:00:00"_s), u"2024-05-01 00:00:00"_s);
    EXPECT_EQ(ClosingDateForOpenRow(u"2024-01-01 00:00:00"_s, u"2024-04-30 00:00:00"_s), u"2024-04-30 00:00:00"_s);
    EXPECT_EQ(ClosingDateForOpenRow(u"2024-04-30"_s, u"2024-04-30 00:00:00"_s), u"2024-04-30 00:00:00"_s);

    // Delete is offered only when the first date is later than the second; on the same day the
    // offer is still End.
    EXPECT_EQ(OfferForOpenEndedAbsence(u"2024-05-01"_s, u"2024-04-30"_s), OpenAbsenceOffer::Delete);
    EXPECT_EQ(OfferForOpenEndedAbsence(u"2024-04-30"_s, u"2024-04-30"_s), OpenAbsenceOffer::End);
    EXPECT_EQ(OfferForOpenEndedAbsence(u"2024-04-01"_s, u"2024-04-30"_s), OpenAbsenceOffer::End);
}

TEST(EmpPageRules, AbsenceDaysCountTheWorkingDays)
{
    // Weights run from Sunday at index 0 to Saturday at index 6, so index 5 is Friday.
    const double standard[7] = {0, 1, 1, 1, 1, 1, 0};
    const double halfFridays[7] = {0, 1, 1, 1, 1, 0.5, 0};
    EXPECT_DOUBLE_EQ(AbsenceDays(QDate(2024, 4, 1), QDate(2024, 4, 7), standard), 5.0); // Monday to Sunday
    // Each week adds 4 full days and half a Friday, 4.5, and two weeks make 9. Below, a lone
    // Saturday adds nothing, and an end before the start gives 0 rather than a negative count.
    EXPECT_DOUBLE_EQ(AbsenceDays(QDate(2024, 4, 1), QDate(2024, 4, 14), halfFridays), 9.0);
    EXPECT_DOUBLE_EQ(AbsenceDays(QDate(2024, 4, 6), QDate(2024, 4, 6), standard), 0.0);
    EXPECT_DOUBLE_EQ(AbsenceDays(QDate(2024, 4, 8), QDate(2024, 4, 7), standard), 0.0);
}

TEST(EmpPageRules, DateCommencedFarFromToday)
{
    // The time of day explains the uneven limits below. Midnight 30 days back is 30 days 10 hours
    // away and asks; midnight 30 days ahead is only 29 days 14 hours away and does not, while 31
    // ahead does.
    const QDateTime now(QDate(2024, 6, 15), QTime(10, 0));
    const struct {
        int offset;
        bool asks;
    } cases[] = {{-30, true}, {-29, false}, {30, false}, {31, true}, {0, false}, {-400, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsThirtyDaysOrMoreAway(now.date().addDays(c.offset), now), c.asks) << c.offset;
}

TEST(EmpPageRules, WorkPageChecks)
{
    // A level equal to or above the user's own is accepted; only a lower one is refused.
    const struct {
        int entered, own;
        bool refused;
    } levels[] = {{4, 5, true}, {5, 5, false}, {6, 5, false}, {0, 0, false}, {999, 0, false}};
    for (const auto& c : levels)
        EXPECT_EQ(IsSecurityLevelBelowOwn(c.entered, c.own), c.refused) << c.entered << " " << c.own;

    // Zero stands for nobody and is accepted even though the last argument, whether the employee
    // exists, is false.
    EXPECT_EQ(CheckReportsTo(0, 7, false), ReportsToVerdict::Ok);
    EXPECT_EQ(CheckReportsTo(7, 7, true), ReportsToVerdict::Self);
    EXPECT_EQ(CheckReportsTo(8, 7, false), ReportsToVerdict::Missing);
    EXPECT_EQ(CheckReportsTo(8, 7, true), ReportsToVerdict::Ok);

    // Only a strictly later day counts, and a time part does not make the same day later. An empty
    // date gives false.
    EXPECT_TRUE(IsCommencedAfterFixedTermEnd(u"2024-06-02"_s, u"2024-06-01"_s));
    EXPECT_FALSE(IsCommencedAfterFixedTermEnd(u"2024-06-01 00:00:00"_s, u"2024-06-01"_s));
    EXPECT_FALSE(IsCommencedAfterFixedTermEnd(QString(), u"2024-06-01"_s));

    EXPECT_TRUE(StartsOnOrAfter(u"2024-06-01"_s, u"2024-06-01 00:00:00"_s));
    EXPECT_FALSE(StartsOnOrAfter(u"2024-05-31"_s, u"2024-06-01"_s));
    EXPECT_FALSE(StartsOnOrAfter(QString(), u"2024-06-01"_s)); // no history row

    // Dates differing only by a time part are unchanged. Filling or clearing the date is a change,
    // but two empty values are not.
    const struct {
        const char* page;
        const char* stored;
        bool changed;
    } ends[] = {{"2024-06-01 00:00:00", "2024-06-01", false},
                {"2024-06-02", "2024-06-01", true},
                {"", "2024-06-01", true},
                {"2024-06-01", "", true},
                {"", "", false}};
    for (const auto& c : ends)
        EXPECT_EQ(IsFixedTermEndChanged(QString::fromLatin1(c.page), QString::fromLatin1(c.stored)), c.changed) << c.page;

    // At most two decimals and one point are allowed; blank text and a leading space pass.
    for (const char* ok : {"25", "25.5", "25.25", "", " 25.25"})
        EXPECT_TRUE(IsValidHolidaysText(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"25.255", "1.2.3"})
        EXPECT_FALSE(IsValidHolidaysText(QString::fromLatin1(bad))) << bad;
}

TEST(EmpPageRules, NewEmployeesWorkMondayToFriday)
{
    // Day 0 is Sunday and day 6 Saturday, the same order as the weights for absence days.
    const char* const expected[7] = {"No", "Yes", "Yes", "Yes", "Yes", "Yes", "No"};
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(DefaultWorkingDay(day), QString::fromLatin1(expected[day])) << day;
}

TEST(EmpPageRules, PayAndBands)
{
    // Both limits belong to the band, so a penny beyond either one is outside.
    const struct {
        double pay;
        bool within;
    } cases[] = {{1000.00, true}, {2000.00, true}, {999.99, false}, {2000.01, false}, {1500, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPayWithinBand(c.pay, 1000, 2000), c.within) << c.pay;
    EXPECT_EQ(PayOutsideBandMessage(1000, 2000.5),
              u"The Pay does not fall within the Salary Band limits of 1000.00 and 2000.50."_s);

    // Reading skips leading spaces and stops at the first character that cannot continue the
    // number, so "25000 pa" gives 25000. Text that does not start with a number gives 0, as
    // "£20,000" does because of its sign.
    const struct {
        const char* text;
        double value;
    } numbers[] = {{"25000", 25000}, {"25000 pa", 25000}, {" 18500.50 neg", 18500.5}, {"Negotiable", 0}, {"£20,000", 0}, {"", 0}};
    for (const auto& c : numbers)
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

} // namespace
