#include "reportengine/ReportWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct WriterFixture {
    QString text;
    int pages = 65535;
    QList<qint64> starts{0, 0};
    CReportWriter writer{&text, &pages, &starts};
};

TEST(ReportWriter, APageIsFullOnlyWhenTheBlockAndTheReserveOverrunIt)
{
    // clang-format off
    const struct {
        int y;
        int height;
        int reserve;
        int pageHeight;
        bool exporting;
        bool full;
    } cases[] = {
        {9000, 0, 400, 9400, false, false},  // equality still fits
        {9001, 0, 400, 9400, false, true},   // one unit more breaks
        {8900, 100, 400, 9400, false, false},
        {8901, 100, 400, 9400, false, true},
        {0, 0, 0, 0, false, false},
        {50000, 0, 400, 9400, true, false},  // an export pass has no pages
        {100, 20000, 0, 9400, false, true},  // a block taller than a page
    };
    // clang-format on
    for (const auto& c : cases) {
        WriterFixture f;
        f.writer.SetY(c.y);
        f.writer.SetPageHeight(c.pageHeight);
        f.writer.SetExporting(c.exporting);
        EXPECT_EQ(f.writer.IsPageFull(c.height, c.reserve), c.full) << c.y << " + " << c.height << " + " << c.reserve;
    }
}

TEST(ReportWriter, ANewPageRecordsWhereItStartsAndRepeatsTheHeader)
{
    WriterFixture f;
    f.writer.Reset();
    EXPECT_EQ(f.pages, 1);
    f.writer.Write(u"#T#Acme\n#T#List\n\n#E#Department: <<ALL>>\n\n#C#Name  ,\n");
    f.writer.SetRepeatHeader(u"#T#Acme\n#T#List\n\n\n#C#Name  ,\n"_s, 900);
    f.writer.SetPageHeight(1000);
    f.writer.SetY(950);
    f.writer.WriteLine(u"#L#one|", 100);
    EXPECT_EQ(f.writer.GetY(), 1050);
    EXPECT_TRUE(f.writer.BreakPageIfFull(0, 0));
    const qint64 page2 = f.text.indexOf(u"\f\n") + 2;
    EXPECT_EQ(f.pages, 2);
    ASSERT_EQ(f.starts.size(), 3);
    EXPECT_EQ(f.starts[2], page2);
    EXPECT_EQ(f.text.mid(page2), u"#T#Acme\n#T#List\n\n\n#C#Name  ,\n"_s);
    EXPECT_EQ(f.writer.GetY(), 900);
    EXPECT_FALSE(f.writer.BreakPageIfFull(0, 100));
    EXPECT_TRUE(f.writer.BreakPageIfFull(1, 100));
    EXPECT_EQ(f.pages, 3);
    EXPECT_EQ(f.starts[3], f.text.size() - f.writer.RepeatHeader().size());
}

TEST(ReportWriter, ANewReportStartsOnPageOneAndLeavesLongerReportsEntriesUnread)
{
    WriterFixture f;
    f.starts = {0, 0, 40, 80, 120};
    f.text = u"old report"_s;
    f.writer.Reset();
    EXPECT_TRUE(f.text.isEmpty());
    EXPECT_EQ(f.pages, 1);
    EXPECT_EQ(f.starts.size(), 5);
    EXPECT_EQ(f.starts[1], 0);
    f.writer.NewPage();
    EXPECT_EQ(f.starts[2], 2);
    EXPECT_EQ(f.starts[3], 80);
}

TEST(ReportWriter, TextIsWrittenLiterally)
{
    WriterFixture f;
    f.writer.Reset();
    EXPECT_EQ(f.writer.Write(u"#L#100% %d %s|\n"), 15);
    EXPECT_EQ(f.text, u"#L#100% %d %s|\n"_s);
    EXPECT_EQ(f.writer.GetPosition(), 15);
}

// A long report's text grows step by step only while it is short: once it is long it takes its
// room ahead, so that writing a report of hundreds of megabytes never stops to move all that
// was written. Counted as the times the text's room grows while it is written, the text itself
// exactly as written.
TEST(ReportWriter, ALongReportsTextGrowsStepByStepOnlyWhileItIsShort)
{
    constexpr qsizetype kShort = qsizetype(1) << 20;
    struct Case {
        qsizetype needed;
        qsizetype room; // 0: the text grows as any text does
    } cases[] = {
        {0, 0},
        {kShort - 1, 0},
        {kShort, qsizetype(1) << 30},
        {qsizetype(100) << 20, qsizetype(1600) << 20},
        {std::numeric_limits<qsizetype>::max() / 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportTextRoomAhead(c.needed), c.room) << c.needed;

    WriterFixture f;
    f.writer.Reset();
    const QString line = u"#L#"_s + QString(4093, u'x') + u"|\n"_s; // 4,098 characters
    int grownWhileLong = 0;
    qsizetype room = f.text.capacity();
    qsizetype written = 0;
    for (int i = 0; i < 40 * 256; ++i) { // 42 million characters
        f.writer.Write(line);
        written += line.size();
        if (f.text.capacity() != room && written > kShort)
            ++grownWhileLong;
        room = f.text.capacity();
    }
    EXPECT_EQ(grownWhileLong, 1);
    ASSERT_EQ(f.text.size(), written);
    for (qsizetype start = 0; start < written; start += line.size())
        ASSERT_EQ(QStringView(f.text).sliced(start, line.size()), line) << start;
}

} // namespace

// The heading in force at each page start is recorded as the pages are written, and is
// the one a search of the whole text before the page finds.
TEST(ReportWriter, RecordsTheHeadingInForceAtEachPageStart)
{
    WriterFixture f;
    f.writer.Reset();
    auto lastHeadingBefore = [&f](qint64 offset) -> qint64 {
        const QStringView before = QStringView(f.text).first(offset);
        const qsizetype at = std::max(before.lastIndexOf(u"\n#C#"), before.lastIndexOf(u"\n#M#"));
        if (at >= 0)
            return at + 1;
        return before.startsWith(u"#C#") || before.startsWith(u"#M#") ? 0 : -1;
    };
    f.writer.Write(u"#T#Title\n#C#A,B,\n#L#1|2|\n"_s);
    f.writer.NewPage(); // page 2: no repeated header, the first heading stays in force
    f.writer.Write(u"#L#3|4|\n#M#X|Y,Z,\n#L#5|6|\n"_s);
    f.writer.NewPage(); // page 3: the multi-line heading of page 2
    f.writer.SetRepeatHeader(u"#T#Title\n#C#P,Q,\n"_s, 400);
    f.writer.NewPage(); // page 4: starts with its own repeated heading; the one of page 3 is in force at its start
    f.writer.Write(u"#L#7|8|\n"_s);
    f.writer.NewPage(); // page 5: the repeated heading of page 4
    ASSERT_EQ(f.writer.PageCount(), 5);
    EXPECT_EQ(f.writer.HeadingAtPageStart(1), -1);
    for (int page = 2; page <= 5; ++page)
        EXPECT_EQ(f.writer.HeadingAtPageStart(page), lastHeadingBefore(f.starts[page])) << "page " << page;
    EXPECT_EQ(f.writer.HeadingAtPageStart(2), f.text.indexOf(u"#C#A"_s));
    EXPECT_EQ(f.writer.HeadingAtPageStart(5), f.text.indexOf(u"#C#P"_s)) << "the repeated heading of page 4";

    WriterFixture starting;
    starting.writer.Reset();
    starting.writer.Write(u"#C#A,\n#L#1|\n"_s);
    starting.writer.NewPage();
    EXPECT_EQ(starting.writer.HeadingAtPageStart(2), 0) << "a heading that opens the report";
}
