/*
 * Checks the plain rules the reports are built from: service lengths, note wrapping, merging of
 * blank reasons, default dates, date texts, bound SQL conditions and the partner that goes with a
 * row. Each test feeds literal values straight to a rule and compares the result with an
 * expectation written out by hand. There is no fixture, so a case stands or falls on the values in
 * its own table.
 */
#include "reports/ReportRules.h"

#include "reportengine/ReportCriteria.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The text is years, a point, then months from 0 to 11, not a decimal fraction. April 1998 to
// March 2004 is 6 * 12 - 1 = 71 months, which is 5 * 12 + 11 and so "5.11". A start in a later
// month gives "0.0", not a negative length.
TEST(ReportRules, LengthOfServiceCountsYearsAndMonthsOnly)
{
    // clang-format off
    const struct {
        const char* started;
        int year, month;
        const char* expected;
    } cases[] = {
        {"2003-03-15", 2004, 3, "1.0"},  // the day plays no part
        {"2003-04-20", 2004, 3, "0.11"},
        {"2004-05-01", 2004, 3, "0.0"},  // later month of this year
        {"2005-01-01", 2004, 3, "0.0"},  // later year
        {"1998-04-30", 2004, 3, "5.11"},
        {"1999-01-31", 2004, 3, "5.2"},
        {"2004-03-31", 2004, 3, "0.0"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(LengthOfService(QString::fromLatin1(c.started), c.year, c.month).Text(), QString::fromLatin1(c.expected))
            << c.started;
}

TEST(ReportRules, AverageServiceRoundsToWholeMonths)
{
    // The arguments are total months and head count: 42 / 2 = 21 months, which is 1 year 9 months.
    EXPECT_EQ(AverageService(18 + 24, 2).Text(), u"1.9"_s); // 21.5 -> 21 months
    EXPECT_EQ(AverageService(23, 3).Text(), u"0.8"_s);      // 7.67 + 0.5 -> 8
    // A count of zero has to give a zero length instead of a division by zero.
    EXPECT_EQ(AverageService(0, 0).Text(), u"0.0"_s);
}

// A piece holds at most 110 characters. Text that is too long breaks at a blank, which is dropped,
// and is cut at the width when it has none. Empty text gives no piece at all, and exactly 110
// characters leave no empty piece behind.
TEST(ReportRules, NotesWrapAtBreaksBlanksAndTheWidth)
{
    const QString x110 = QString(110, u'x');
    const struct {
        const char* name;
        QString text;
        QStringList pieces;
    } cases[] = {
        {"250 without blanks", QString(250, u'a'), {QString(110, u'a'), QString(110, u'a'), QString(30, u'a')}},
        {"blank at 100 of 150", QString(99, u'b') + u' ' + QString(50, u'c'), {QString(99, u'b'), QString(50, u'c')}},
        {"CR LF", u"one\r\ntwo"_s, {u"one"_s, u"two"_s}},
        {"LF LF counts once", u"one\n\ntwo"_s, {u"one"_s, u"two"_s}},
        {"CR LF CR LF keeps an empty line", u"one\r\n\r\ntwo"_s, {u"one"_s, QString(), u"two"_s}},
        {"empty", QString(), {}},
        {"exactly 110", x110, {x110}},
        {"short", u"a short note"_s, {u"a short note"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapNoteText(c.text), c.pieces) << c.name;
}

// The two blank D1 rows add up to 2 + 3 = 5. The D2 and D3 blanks are neighbours too, but their
// codes differ, so they stay apart.
TEST(ReportRules, EmptyReasonsMergeWhileAdjacentAndOfOneCode)
{
    const QList<CReasonCount> rows{
        {u"D1"_s, QString(), 2}, {u"D1"_s, QString(), 3}, {u"D1"_s, u"Moved"_s, 1},
        {u"D2"_s, QString(), 4}, {u"D3"_s, QString(), 5},
    };
    const QList<CReasonCount> merged = MergeBlankReasons(rows);
    QStringList out;
    for (const CReasonCount& r : merged)
        out << r.code + u':' + r.reason + u':' + QString::number(r.count);
    EXPECT_EQ(out, (QStringList{u"D1:<<BLANK>>:5"_s, u"D1:Moved:1"_s, u"D2:<<BLANK>>:4"_s, u"D3:<<BLANK>>:5"_s}));
}

// 29 February 2004 goes back to 28 February 2003, and the day after that is 1 March.
TEST(ReportCriteria, DefaultStartIsTheDayAfterOneYearBack)
{
    const struct {
        QDate today;
        QDate start;
    } cases[] = {
        {QDate(2004, 3, 31), QDate(2003, 4, 1)},  {QDate(2004, 12, 31), QDate(2004, 1, 1)},
        {QDate(2004, 2, 29), QDate(2003, 3, 1)},  {QDate(2024, 3, 15), QDate(2023, 3, 16)},
        {QDate(2023, 12, 31), QDate(2023, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultReportStart(c.today), c.start) << c.today.toString(Qt::ISODate).toStdString();
    // The month version stays inside the previous month: 31 March gives 29 February, not 1 March.
    EXPECT_EQ(DefaultMonthReportStart(QDate(2024, 3, 31)), QDate(2024, 2, 29));
    EXPECT_EQ(DefaultMonthReportStart(QDate(2024, 1, 15)), QDate(2023, 12, 16));
}

TEST(ReportCriteria, DatesEchoByPositionAndBlankBoundsOpenTheRange)
{
    // Day, month and year are taken from fixed character positions, so the separators and a
    // trailing time make no difference.
    EXPECT_EQ(ReportDateEcho(u"2024-03-05 00:00:00"_s), u"05/03/2024"_s);
    EXPECT_EQ(ReportDateEcho(u"2024/03/05"_s), u"05/03/2024"_s);
    EXPECT_EQ(ReportDateEcho(QString()), u"//"_s);
    // A text cut short gives what stands at each position, and no more.
    EXPECT_EQ(ReportDateEcho(u"2024-03-0"_s), u"0/03/2024"_s);
    EXPECT_EQ(ReportDateEcho(u"2024-0"_s), u"/0/2024"_s);
    EXPECT_EQ(ReportDateEcho(u"20"_s), u"//20"_s);
    EXPECT_EQ(ReportDateCell(QString()), QString());
    // Into a buffer a writer reuses line after line: the same text, nothing left of the last.
    QString echo = u"a longer text than any date's echo"_s, cell = echo;
    // Long, empty and cut texts alternate here so that characters left over from a longer result
    // would show up.
    for (const QString& text : {u"2024-03-05 00:00:00"_s, u"2024/03/05"_s, QString(), u"2024-03-0"_s, u"20"_s, u"1899-12-30"_s,
                                u"1899-12-30 00:00:00"_s}) {
        ReportDateEcho(text, echo);
        EXPECT_EQ(echo, ReportDateEcho(text)) << text.toStdString();
        ReportDateCell(text, cell);
        EXPECT_EQ(cell, ReportDateCell(text)) << text.toStdString();
    }
    EXPECT_EQ(ReportDateCell(u"1899-12-30"_s), QString());
    // A missing bound becomes a very early or very late date. Both "//", the echo of an empty
    // date, and plain blanks count as missing.
    EXPECT_EQ(ReportStartBound(QString()), u"0050-01-01"_s);
    EXPECT_EQ(ReportStartBound(u"//"_s), u"0050-01-01"_s);
    EXPECT_EQ(ReportEndBound(u"  "_s), u"9999-01-01"_s);
    EXPECT_EQ(ReportStartBound(u"2024-03-05 00:00:00"_s), u"2024-03-05"_s);
    EXPECT_EQ(ReportEndBound(u"2024/03/05"_s), u"2024-03-05"_s);
}

TEST(ReportCriteria, ChoicesBecomeBoundConditions)
{
    CReportSql sql;
    // The choice of everything adds no condition, so not even the WHERE appears.
    sql.Choice(u"[DeptCode]"_s, kAllChoice);
    EXPECT_EQ(sql.Where(), QString());
    // A blank choice has to match empty text as well as NULL and binds no value. An ordinary
    // choice travels as a bound value, so the quote in O'Neil needs no escaping.
    sql.Choice(u"[DeptCode]"_s, kBlankChoice);
    sql.Choice(u"[LocCode]"_s, u"O'Neil"_s);
    EXPECT_EQ(sql.Where(), u" WHERE ([DeptCode] = '' OR [DeptCode] IS NULL) AND [LocCode] = ?"_s);
    EXPECT_EQ(sql.Values(), QVariantList{u"O'Neil"_s});
    EXPECT_EQ(ChoiceEcho(u"Department: "_s, u"D1"_s, u"Sales"_s), u"#E#Department: D1 - Sales"_s);
    EXPECT_EQ(ChoiceEcho(u"Department: "_s, kBlankChoice, u"ignored"_s), u"#E#Department: <<BLANK>>"_s);
    EXPECT_EQ(ReportCell::Captions({{u"Start Date"_s, 13}, {u"Employee ID"_s, 11}}), u"Start Date   ,Employee ID,"_s);
}

// For an ended row the partner must have started by the row's end. For an open row the partner
// must be open itself or end no earlier than the row's start, and its own start is not looked at.
TEST(ReportRules, APartnerAppliesWhenItWasInForceDuringTheRow)
{
    const struct {
        const char* name;
        CPeriod partner;
        CPeriod row;
        bool applies;
    } cases[] = {
        {"ended row: partner started on its end", {u"2019-12-31"_s, u""_s}, {u"2015-01-01"_s, u"2019-12-31"_s}, true},
        {"ended row: partner started after its end", {u"2020-01-01"_s, u""_s}, {u"2015-01-01"_s, u"2019-12-31"_s}, false},
        {"ended row: a partner's end plays no part",
         {u"2001-01-01"_s, u"2001-02-01"_s},
         {u"2015-01-01"_s, u"2019-12-31"_s},
         true},
        {"open row: partner ends on its start", {u"2010-01-01"_s, u"2020-01-01"_s}, {u"2020-01-01"_s, u""_s}, true},
        {"open row: partner ended before its start", {u"2010-01-01"_s, u"2019-12-31"_s}, {u"2020-01-01"_s, u""_s}, false},
        {"open row: open partner", {u"2030-01-01"_s, u""_s}, {u"2020-01-01"_s, u""_s}, true},
        {"the empty date is no end", {u"2010-01-01"_s, u"1899-12-30"_s}, {u"2020-01-01"_s, u"1899-12-30 00:00:00"_s}, true},
        {"dates with a time compare by day", {u"2019-12-31 00:00:00"_s, u""_s}, {u"2015-01-01"_s, u"2019-12-31"_s}, true},
    };
    // Both arguments are of the same type, so swapping partner and row would still compile.
    for (const auto& c : cases)
        EXPECT_EQ(AppliesTo(c.partner, c.row), c.applies) << c.name;
}
