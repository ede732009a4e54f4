/*
 * Checks the rules for dated rows that belong to one owner, where a null end means the row is
 * still open. The fixture inserts jobs directly, asks a CDatedPeriods object about one employee's
 * rows and reads the stored end back. The first database test covers overlaps and later rows; the
 * second covers ending an open row when a newer one starts. DayBefore, which gives the day such a
 * row ends on, is checked without a database.
 */
#include "framework/AppDatabase.h"
#include "framework/DatedPeriods.h"
#include "testsupport/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace {

TEST(DatedPeriods, TheDayBeforeIsCalendarArithmeticForAnyYear)
{
    // The result is a bare date even when the input carries a time. Text that is no date gives an
    // empty string, not a guessed day.
    const struct {
        QString date, before;
    } cases[] = {
        {u"2023-06-15"_s, u"2023-06-14"_s}, {u"2023-06-15 00:00:00"_s, u"2023-06-14"_s}, // a record set's member form
        {u"2024-03-01"_s, u"2024-02-29"_s},                                              // a leap year
        {u"2023-03-01"_s, u"2023-02-28"_s}, {u"1900-03-01"_s, u"1900-02-28"_s},          // 1900 was no leap year
        {u"2000-03-01"_s, u"2000-02-29"_s},                                              // 2000 was
        {u"1950-01-01"_s, u"1949-12-31"_s},                                              // before 1970
        {u"2040-01-01"_s, u"2039-12-31"_s},                                              // after 2036
        {u"not a date"_s, QString()},       {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayBefore(c.date), c.before) << c.date.toStdString();
}

class DatedPeriodsTest : public DatabaseTest {
protected:
    // No overlap check is made here, so a test can lay out whatever rows it needs. A null `to`
    // makes an open row.
    void AddJob(long emp, const QString& from, const QVariant& to)
    {
        StoreOwnersOf(Db(), u"e-jobs"_s, {qlonglong(emp)});
        Db().ExecuteSQL(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto]) VALUES (?, ?, ?)"_s, {qlonglong(emp), from, to});
    }
    // Employee and start date together pick the row, so a test should not give one employee two
    // jobs with the same start.
    QVariant EndOf(long emp, const QString& from)
    {
        return Db().ScalarQuery(u"SELECT [dateto] FROM [e-jobs] WHERE [empid] = ? AND [datefrom] = ?"_s, {qlonglong(emp), from});
    }
    // Names are passed with their brackets, which `e-jobs` needs because of its hyphen. The
    // employee is fixed here, so later calls take dates alone.
    CDatedPeriods Jobs(long emp)
    {
        return CDatedPeriods(Db(), {u"[e-jobs]"_s, u"[empid]"_s, u"[datefrom]"_s, u"[dateto]"_s}, emp);
    }
};

TEST_P(DatedPeriodsTest, OverlapsLaterRowsAndOpenRows)
{
    // Employee 1: a closed job in 2020 and an open job since 2022; employee 2 a job that must
    // never count for employee 1.
    AddJob(1, u"2020-01-01"_s, u"2020-12-31"_s);
    AddJob(1, u"2022-01-01"_s, QVariant());
    AddJob(2, u"2021-01-01"_s, u"2021-12-31"_s);
    const CDatedPeriods jobs = Jobs(1);
    // Both ends of a period are inclusive, so sharing a single day is an overlap. A row starting
    // on 2023-06-15 does not clash with the job open since 2022, because ClosePreviousOpenRow can
    // end that job on 2023-06-14.
    const struct {
        QString from, to;
        bool overlaps;
        const char* why;
    } added[] = {
        {u"2021-01-01"_s, u"2021-12-31"_s, false, "between the two, and another employee's row is not counted"},
        {u"2020-12-31"_s, u"2021-03-01"_s, true, "starts on the closed row's last day"},
        {u"2019-06-01"_s, u"2020-01-01"_s, true, "ends on the closed row's first day"},
        {u"2019-01-01"_s, u"2021-01-01"_s, true, "holds the whole closed row"},
        {u"2021-06-01"_s, u"2022-01-01"_s, true, "reaches the open row's start"},
        {u"2021-06-01"_s, u"2021-12-31"_s, false, "an open row meets a dated one only when it starts within it"},
        {u"2023-06-15"_s, QString(), false, "open-ended after every start and end"},
        {u"2022-01-01"_s, QString(), true, "open-ended on another row's start"},
        {u"2020-06-01"_s, QString(), true, "open-ended before a later row"},
    };
    for (const auto& c : added)
        EXPECT_EQ(jobs.NewRowOverlaps(c.from, c.to), c.overlaps) << c.why;

    // The first date is the start of the row being stretched and is excluded; the second is its
    // new end and is included.
    EXPECT_TRUE(jobs.LaterRowStartsWithin(u"2020-01-01"_s, u"2022-01-01"_s)) << "stretched over the open row's start";
    // Employee 2 has a job starting on 2021-01-01, inside this range, so the result also shows
    // that other owners are left out.
    EXPECT_FALSE(jobs.LaterRowStartsWithin(u"2020-01-01"_s, u"2021-12-31"_s));
    EXPECT_FALSE(jobs.LaterRowStartsWithin(u"2022-01-01"_s, u"2030-01-01"_s)) << "the row itself does not count";
    EXPECT_TRUE(jobs.HasLaterRow(u"2020-01-01"_s));
    EXPECT_FALSE(jobs.HasLaterRow(u"2022-01-01"_s));
}

TEST_P(DatedPeriodsTest, AddingAfterTheLatestOpenRowClosesItOnTheDayBefore)
{
    const struct {
        QString open, from;
        QVariant end; // the open row's end afterwards (null: still open)
    } cases[] = {
        {u"2020-01-01"_s, u"2023-06-15"_s, u"2023-06-14"_s},
        {u"1950-03-01"_s, u"1960-03-01"_s, u"1960-02-29"_s}, // before 1970, a leap year
        {u"2036-01-01"_s, u"2040-01-01"_s, u"2039-12-31"_s}, // after 2036
        {u"2020-01-01"_s, u"2020-01-01"_s, QVariant()},      // not later: left open
        {u"2020-01-01"_s, u"2019-01-01"_s, QVariant()},      // earlier: left open
    };
    long emp = 10;
    for (const auto& c : cases) {
        // A fresh employee for each case keeps rows of earlier cases from becoming the latest row.
        AddJob(++emp, c.open, QVariant());
        bool closed = false;
        CDatedPeriods jobs = Jobs(emp);
        // Success does not mean that a row was closed; only the flag tells that.
        ASSERT_TRUE(jobs.ClosePreviousOpenRow(c.from, &closed).IsOk());
        EXPECT_EQ(closed, !c.end.isNull()) << c.from.toStdString();
        // A stored end may carry a time, so only the ten characters of the date are compared. A
        // null end becomes an empty string on both sides.
        EXPECT_EQ(EndOf(emp, c.open).toString().left(10), c.end.toString()) << c.from.toStdString();
    }

    // Only the latest row is looked at, and a closed one stays as it is.
    AddJob(1, u"2018-01-01"_s, QVariant());
    AddJob(1, u"2019-01-01"_s, u"2019-12-31"_s);
    CDatedPeriods jobs = Jobs(1);
    // The closed 2019 row is the latest, so the call succeeds without ending the older open row
    // from 2018. The flag argument may be left out.
    ASSERT_TRUE(jobs.ClosePreviousOpenRow(u"2021-01-01"_s).IsOk());
    EXPECT_TRUE(EndOf(1, u"2018-01-01"_s).isNull());
    EXPECT_EQ(EndOf(1, u"2019-01-01"_s).toString().left(10), u"2019-12-31"_s);
}

// TEST_P bodies run only for an instantiated suite, so the fixture's tests depend on this line.
KESTRO_ALL_BACKENDS(DatedPeriodsTest);

} // namespace
