/*
 * Table-driven checks for converting typed and stored dates, measuring the calendar difference
 * between two dates and cleaning text for SQL. Typed dates are day first and are rewritten in
 * place as year-first text with a midnight time. The display conversion turns that text back, so
 * the two directions are checked apart and then as a round trip. The difference is pinned by
 * chosen pairs, then by a sweep that adds the parts back to the earlier date. Cases run in plain
 * loops, so failure messages carry the input to show which row broke.
 */
#include "framework/DateText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One typed date and what the same string must hold after the call. The text is compared for
// refused rows too, so a refusal that trims or half rewrites the entry fails.
struct DateConversionCase {
    const char* typed;
    bool ok;
    const char* stored; // expected text afterwards; the typed text itself when refused
};

TEST(DisplayDateToDb, ConvertsOrRefusesTypedDates)
{
    // The rows for 38 and 39 pin the two-digit year pivot: 38 becomes 2038, 39 becomes 1939. Input
    // made up only of separators and blanks counts as no date, so it is accepted and the text is
    // emptied. That holds for dashes as well, although a real date typed with dashes is refused.
    const DateConversionCase cases[] = {
        {"7/3/05", true, "2005-03-07 00:00:00"},
        {" 7 / 3 / 05 ", true, "2005-03-07 00:00:00"},
        {"07/03/2005", true, "2005-03-07 00:00:00"},
        {"1/1/38", true, "2038-01-01 00:00:00"},
        {"1/1/39", true, "1939-01-01 00:00:00"},
        {"1/1/00", true, "2000-01-01 00:00:00"},
        {"31/12/99", true, "1999-12-31 00:00:00"},
        {"1/1/205", false, "1/1/205"}, // a year below 1000 is refused, never stored with fewer digits
        {"01/01/0999", false, "01/01/0999"},
        {"01/01/0000", false, "01/01/0000"},
        {"01/01/0099", false, "01/01/0099"}, // four digits are taken as typed: not 1999
        {"01/01/0038", false, "01/01/0038"},
        {"01/01/1000", true, "1000-01-01 00:00:00"},
        {"1/1/099", false, "1/1/099"},
        {"007/3/05", true, "2005-03-07 00:00:00"}, // leading zeros never widen a field
        {"29/02/2000", true, "2000-02-29 00:00:00"},
        {"29/02/2004", true, "2004-02-29 00:00:00"},
        {"30/04/2005", true, "2005-04-30 00:00:00"},
        {"", true, ""},
        {"//", true, ""},
        {"--", true, ""},
        {"  /  /    ", true, ""},
        {"29/02/1900", false, "29/02/1900"},
        {"29/02/2005", false, "29/02/2005"},
        {"30/02/2000", false, "30/02/2000"},
        {"31/04/2005", false, "31/04/2005"},
        {"31/11/2005", false, "31/11/2005"},
        {"0/1/2005", false, "0/1/2005"},
        {"1/13/2005", false, "1/13/2005"},
        {"1/0/2005", false, "1/0/2005"},
        {"1/1/10000", false, "1/1/10000"},
        {" 7/3/05x ", false, " 7/3/05x "},
        {"7/3a/05", false, "7/3a/05"},
        {"7//2005", false, "7//2005"},
        {"1/2/3/45", false, "1/2/3/45"},
        {"12345", false, "12345"},
        {"7-3-2005", false, "7-3-2005"},
        {"1/1/5", false, "1/1/5"},
        {"1/1/2005123", false, "1/1/2005123"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(DisplayDateToDb(text), c.ok) << c.typed;
        EXPECT_EQ(text, QString::fromUtf8(c.stored)) << c.typed;
    }
}

TEST(DbDateToDisplay, ShowsDayMonthYear)
{
    // A time part is dropped. The year keeps the digits it has, so 205 is not padded to 0205.
    const struct {
        const char* db;
        const char* shown;
    } cases[] = {
        {"2005-03-07 00:00:00", "07/03/2005"},
        {"2005-03-07", "07/03/2005"},
        {"205-03-07 00:00:00", "07/03/205"},
        {"", ""},
        {"7/3/05x", "7/3/05x"}, // a refused entry kept as typed is shown as typed
    };
    for (const auto& c : cases)
        EXPECT_EQ(DbDateToDisplay(QString::fromUtf8(c.db)), QString::fromUtf8(c.shown)) << c.db;
}

TEST(DbDateToDisplay, RoundTripsThroughDisplayDateToDb)
{
    // Only entries with a two-digit day and month and a four-digit year come back unchanged;
    // 7/3/05 would return as 07/03/2005.
    for (const char* typed : {"07/03/2005", "29/02/2000", "31/12/1999", "01/01/2038"}) {
        QString text = QString::fromUtf8(typed);
        // A refused entry stays as typed and may also be displayed as typed, so without this stop
        // a failed conversion could still pass the comparison below.
        ASSERT_TRUE(DisplayDateToDb(text)) << typed;
        EXPECT_EQ(DbDateToDisplay(text), QString::fromUtf8(typed));
    }
}

TEST(DateDiff, GivesYearsMonthsDays)
{
    // Whole months are taken first and the rest is days: from 20 Dec 2024, ten months reach 20 Oct
    // 2025, and 21 days more reach 10 Nov. A month counts only once the later day number reaches
    // the earlier one. So 29 Feb 2024 to 28 Feb 2025 is 11 months and 30 days, although adding
    // twelve months would clamp to that very day.
    const struct {
        QDate from, to;
        int years, months, days;
    } cases[] = {
        {QDate(2024, 12, 20), QDate(2025, 11, 10), 0, 10, 21},
        {QDate(2024, 12, 20), QDate(2025, 1, 10), 0, 0, 21},
        {QDate(2024, 1, 15), QDate(2025, 1, 14), 0, 11, 30},
        {QDate(2015, 11, 11), QDate(2025, 11, 10), 9, 11, 30},
        {QDate(2015, 11, 10), QDate(2025, 11, 10), 10, 0, 0},
        {QDate(2000, 3, 7), QDate(2025, 8, 9), 25, 5, 2},
        {QDate(2025, 5, 5), QDate(2025, 5, 5), 0, 0, 0},
        {QDate(2025, 1, 31), QDate(2025, 3, 1), 0, 1, 1}, // the 31st counts as 28 Feb's end
        {QDate(2024, 1, 31), QDate(2024, 3, 1), 0, 1, 1},
        {QDate(2024, 1, 30), QDate(2024, 3, 1), 0, 1, 1},
        {QDate(2024, 2, 29), QDate(2025, 2, 28), 0, 11, 30},
        {QDate(2024, 2, 29), QDate(2025, 3, 1), 1, 0, 1},
        {QDate(2025, 11, 10), QDate(2024, 12, 20), 0, 0, 0}, // from after to
        {QDate(), QDate(2024, 12, 20), 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 proves that zeros are really written, also for the reversed pair and the
        // null date.
        int years = -1, months = -1, days = -1;
        // The result is true even for those two rows, so it does not tell them from a pair of
        // equal dates.
        EXPECT_TRUE(DateDiff(c.from, c.to, &years, &months, &days));
        EXPECT_EQ(years, c.years) << c.from.toString(Qt::ISODate).toStdString() << " to "
                                  << c.to.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(months, c.months) << c.from.toString(Qt::ISODate).toStdString() << " to "
                                    << c.to.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(days, c.days) << c.from.toString(Qt::ISODate).toStdString() << " to "
                                << c.to.toString(Qt::ISODate).toStdString();
    }
}

// Across many pairs: the parts added to `from` reach `to`, and where no month-end
// clamping is involved the months taken are the most that fit.
TEST(DateDiff, AddsBackUpToTheLaterDate)
{
    // About 39,000 pairs, with starts on both sides of 29 Feb 2024 and gaps of up to 800 days. The
    // assertions end the test at the first bad pair.
    for (QDate from(2023, 1, 1); from <= QDate(2024, 12, 31); from = from.addDays(3)) {
        for (QDate to = from; to <= from.addDays(800); to = to.addDays(5)) {
            int years = -1, months = -1, days = -1;
            DateDiff(from, to, &years, &months, &days);
            // Years are folded into months so that clamping happens once. From 29 Feb 2024, a year
            // and then a month gives 28 Mar 2025, while thirteen months at once give 29 Mar.
            const int totalMonths = years * 12 + months;
            ASSERT_GE(years, 0);
            ASSERT_TRUE(months >= 0 && months < 12);
            ASSERT_TRUE(days >= 0 && days < 31);
            ASSERT_EQ(from.addMonths(totalMonths).addDays(days), to)
                << from.toString(Qt::ISODate).toStdString() << " to " << to.toString(Qt::ISODate).toStdString();
            // From a later day, one more month can land on `to` itself: 31 Jan 2023 to 28 Feb 2023
            // is 0 months and 28 days, yet adding one month gives 28 Feb.
            if (from.day() <= 28) {
                ASSERT_GT(from.addMonths(totalMonths + 1), to);
            }
        }
    }
}

TEST(DateDiffToToday, GivesWholeYearsAndMonths)
{
    // A fixed day keeps the expected counts from changing with the calendar. Both the stored and
    // the typed form are read, and text that is no valid date or time gives zeros, just like a
    // future date.
    const QDate today(2025, 11, 10);
    const struct {
        const char* date;
        int years, months;
    } cases[] = {
        {"2024-12-20 00:00:00", 0, 10},
        {"2024-12-20", 0, 10},
        {"20/12/2024", 0, 10},
        {"20/12/24", 0, 10},
        {"2015-11-10", 10, 0},
        {"2015-11-11 00:00:00", 9, 11},
        {"2015-10-20", 10, 0},
        {"2023-12-05", 1, 11},
        {"2025-11-09", 0, 0},
        {"2025-11-10", 0, 0}, // today itself
        {"2026-01-01", 0, 0}, // in the future
        {"", 0, 0},
        {"hello", 0, 0},
        {"2024-02-30", 0, 0},
        {"31/04/2005", 0, 0},
        {"2024-12-20 25:00:00", 0, 0},
        {"2024-12-20x", 0, 0},
    };
    for (const auto& c : cases) {
        int years = -1, months = -1;
        DateDiffToToday(QString::fromUtf8(c.date), &years, &months, today);
        EXPECT_EQ(years, c.years) << c.date;
        EXPECT_EQ(months, c.months) << c.date;
    }
}

TEST(DateDiffToToday, DefaultsToTheCurrentDate)
{
    // If the day is missing in the target month, Qt clamps it downwards, which still leaves the
    // last month complete: 28 Feb to 30 Apr is two whole months.
    const QDate past = QDate::currentDate().addYears(-3).addMonths(-2);
    int years = -1, months = -1;
    DateDiffToToday(past.toString(u"yyyy-MM-dd"), &years, &months);
    EXPECT_EQ(years, 3);
    EXPECT_EQ(months, 2);

    // The variables still hold 3 and 2 from the call above, so a future date has to overwrite them
    // with zeros.
    DateDiffToToday(QDate::currentDate().addDays(1).toString(u"yyyy-MM-dd"), &years, &months);
    EXPECT_EQ(years, 0);
    EXPECT_EQ(months, 0);
}

TEST(SqlText, ContainsAndRemovesCharacters)
{
    EXPECT_TRUE(ContainsChar(u'|', u"a|b"_s));
    EXPECT_FALSE(ContainsChar(u'|', u"ab"_s));
    EXPECT_FALSE(ContainsChar(u'a', QString()));
    EXPECT_EQ(RemoveChar(u'|', u"|a||b|"_s), u"ab"_s);
    EXPECT_EQ(RemoveChar(u'x', u"abc"_s), u"abc"_s);
}

TEST(SqlText, EscapeSqlTextDoublesEveryQuoteAndDropsBars)
{
    // Quotes are doubled without regard to ones already doubled, so text must be escaped exactly
    // once: a second pass would turn two quotes into four.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"O'Brien", "O''Brien"},
        {"O''Brien", "O''''Brien"},
        {"'", "''"},
        {"a|b", "ab"},
        {"O'|Brien|", "O''Brien"},
        {"abc", "abc"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeSqlText(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped)) << c.text;

    // Every character of the invalid set is neutralised.
    for (const char* p = kInvalidTextChars; *p; ++p) {
        // Each character is passed alone, which leaves two valid results: nothing if it was
        // dropped, or two quotes if it was doubled. One that comes back unchanged fails.
        const QString escaped = EscapeSqlText(QString(QChar::fromLatin1(*p)));
        EXPECT_TRUE(escaped.isEmpty() || escaped == u"''"_s) << *p;
    }
}

} // namespace
