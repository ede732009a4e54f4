#include "RecordingDC.h"

#include "reportengine/ReportFormat.h"
#include "reportengine/ReportRenderer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Line heights fixed by the test: normal 100, bold 110, totals 120, title 300,
// section 200, caption 100, footer 100; a page of 8 by 10 inches. With the recording
// device every character of a 120 font is 60 wide.
struct Page {
    CRecordingDC dc;
    CReportLineHeights heights{100, 110, 120, 300, 200, 100, 100};
    CPageRequest request;
    Page()
    {
        request.page = 1;
        request.lastPage = 1;
        request.area = CReportRect{0, 0, 8000, -10000};
        request.today = QDate(2024, 3, 15);
    }
    void Draw(const QString& report, qint64 offset = 0)
    {
        CReportRenderer renderer(dc, CReportFonts(), heights);
        renderer.DrawPage(report, offset, request);
    }
    struct At {
        int x;
        int y;
        bool operator==(const At&) const = default;
    };
    At Where(const QString& text) const
    {
        const CRecordingDC::Text* t = dc.Find(text);
        return t ? At{t->x, t->y} : At{-99999, -99999};
    }
};

std::ostream& operator<<(std::ostream& os, const Page::At& at)
{
    return os << "(" << at.x << ", " << at.y << ")";
}

TEST(ReportRenderer, CaptionsSetTheColumnsThatCellsAreDrawnIn)
{
    Page p;
    p.Draw(u"#C#Name    ,Amount,\n#L#Smith|~12|\n"_s);
    // "Name    " is 8 characters (480) and the average width 60: the next column starts at
    // 1 + 60 + 480; the right-aligned cell ends one average width before the next column.
    EXPECT_EQ(p.Where(u"Name    "_s), (Page::At{1, -100}));
    EXPECT_EQ(p.Where(u"Amount"_s), (Page::At{541, -100}));
    EXPECT_EQ(p.Where(u"Smith"_s), (Page::At{1, -200}));
    EXPECT_EQ(p.Where(u"12"_s), (Page::At{961 - 60 - 120, -200}));
    EXPECT_TRUE(p.dc.Find(u"Name    "_s)->font.underline);
    EXPECT_EQ(p.dc.Find(u"Smith"_s)->font.weight, 400);
}

TEST(ReportRenderer, AnUncutTextMayFollowTheLastColumn)
{
    Page p;
    p.Draw(u"#C#Ab  ,\n#L#|^Notes run on|\n#L#|Cut|\n"_s);
    // One column from 1 to 301: the uncut text starts where a next column would.
    EXPECT_EQ(p.Where(u"Notes run on"_s), (Page::At{301, -200}));
    EXPECT_FALSE(p.dc.TextsOf(0).contains(u"Cut"_s));
}

TEST(ReportRenderer, CellPrefixesDecideCuttingAlignmentAndRepeats)
{
    Page p;
    const QString mark = QString(ReportFormat::kRepeatMarker);
    p.Draw(u"#C#Ab  ,Cd  ,Wide column         ,\n"
           "#L#Abcdefghij|^Abcdefghij|x|\n"
           "#L#~Abcdefghij|"_s
           + mark + u"Hidden|y|\n#B#"_s + mark + u"Shown|~7|z|\n"_s);
    // Columns start at 1, 301 and 601; the first is bounded at 301 - 60.
    const QStringList texts = p.dc.TextsOf(0);
    EXPECT_EQ(p.Where(u"Abcd"_s), (Page::At{1, -200}));         // cut to what fits
    EXPECT_EQ(p.Where(u"Abcdefghij"_s), (Page::At{301, -200})); // "^": not cut
    EXPECT_EQ(p.dc.texts.at(6).text, u"Abcdefghij"_s);          // "~": right-aligned, not cut
    EXPECT_EQ(p.dc.texts.at(6).x, 241 - 600);
    EXPECT_FALSE(texts.contains(u"Hidden"_s));                // a repeated cell of a data row
    EXPECT_EQ(p.Where(u"y"_s), (Page::At{601, -300}));        // its column is only skipped
    EXPECT_EQ(p.Where(mark + u"Sho"_s), (Page::At{1, -400})); // a bold row draws the marker
    EXPECT_EQ(p.dc.Find(mark + u"Sho"_s)->font.weight, 700);
    EXPECT_EQ(p.Where(u"7"_s), (Page::At{541 - 60, -400}));
}

TEST(ReportRenderer, AnEmptyCaptionOpensTheSecondColumnBlock)
{
    Page p;
    p.Draw(u"#C#A   ,,B   ,\n#L#a|\n#L#b|\n#2#c|\n#2#d|\n"_s);
    EXPECT_EQ(p.Where(u"B   "_s), (Page::At{361, -100})); // moved right by one average width
    EXPECT_EQ(p.Where(u"a"_s), (Page::At{1, -200}));
    EXPECT_EQ(p.Where(u"b"_s), (Page::At{1, -300}));
    // The first "#2#" line goes back up to the page's first data line.
    EXPECT_EQ(p.Where(u"c"_s), (Page::At{361, -200}));
    EXPECT_EQ(p.Where(u"d"_s), (Page::At{361, -300}));
}

TEST(ReportRenderer, SecondBlockLinesWithoutAnEmptyCaptionStayBelow)
{
    Page p;
    p.Draw(u"#C#A   ,B   ,\n#L#a|\n#2#c|\n"_s);
    EXPECT_EQ(p.Where(u"c"_s), (Page::At{1, -300}));
}

TEST(ReportRenderer, MultiLineCaptionsStackAndUnderlineTheLastLine)
{
    Page p;
    p.Draw(u"#M#Emp|Number,Name,Employee|No,\n#L#1|Nm|x|\n"_s);
    EXPECT_EQ(p.Where(u"Emp"_s), (Page::At{1, -100}));
    EXPECT_FALSE(p.dc.Find(u"Emp"_s)->font.underline);
    EXPECT_EQ(p.Where(u"Number"_s), (Page::At{1, -200}));
    EXPECT_TRUE(p.dc.Find(u"Number"_s)->font.underline);
    EXPECT_EQ(p.Where(u"Name"_s), (Page::At{421, -100}));
    EXPECT_EQ(p.Where(u"Employee"_s), (Page::At{721, -100}));
    // Padded with blanks to the width of the widest line above it.
    EXPECT_EQ(p.Where(u"No      "_s), (Page::At{721, -200}));
    // The heading is two caption lines high.
    EXPECT_EQ(p.Where(u"Nm"_s), (Page::At{421, -300}));
    EXPECT_EQ(p.Where(u"x"_s), (Page::At{721, -300}));
}

TEST(ReportRenderer, TotalsAreRaisedAndRuled)
{
    Page p;
    p.Draw(u"#C#Label    ,Amount    ,\n#O#Sub|<12.00|\n#O#Grand|>99.00|\n#O#~5|^6|\n"_s);
    EXPECT_EQ(p.Where(u"Sub"_s), (Page::At{1, -180}));
    EXPECT_EQ(p.Where(u"12.00"_s), (Page::At{901, -180}));
    EXPECT_EQ(p.Where(u"99.00"_s), (Page::At{901, -300}));
    EXPECT_EQ(p.Where(u"~5"_s), (Page::At{1, -420})); // no other prefix is special here
    EXPECT_EQ(p.Where(u"^6"_s), (Page::At{601, -420}));
    const struct {
        int y;
    } rules[] = {{-160}, {-240}, {-280}, {-300}, {-360}, {-340}};
    ASSERT_EQ(p.dc.lines.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.dc.lines[i].y1, rules[i].y) << i;
        EXPECT_EQ(p.dc.lines[i].y2, rules[i].y) << i;
        EXPECT_EQ(p.dc.lines[i].x1, 601) << i;
        EXPECT_EQ(p.dc.lines[i].x2, 1201) << i;
    }
}

TEST(ReportRenderer, LabelValuePairsSitAtFifthsOfThePage)
{
    Page p;
    p.Draw(u"#Z#Name:|~Smith|Dept:|Sales|Five|Six|\n#Z#x|This value is far too long for its place|\n"_s);
    EXPECT_EQ(p.Where(u"Name:"_s), (Page::At{0, -100}));
    EXPECT_EQ(p.dc.Find(u"Name:"_s)->font.weight, 700);
    EXPECT_EQ(p.Where(u"Smith"_s), (Page::At{1600, -100}));
    EXPECT_EQ(p.dc.Find(u"Smith"_s)->font.weight, 400);
    EXPECT_EQ(p.Where(u"Dept:"_s), (Page::At{4800, -100}));
    EXPECT_EQ(p.Where(u"Sales"_s), (Page::At{6400, -100}));
    EXPECT_FALSE(p.dc.TextsOf(0).contains(u"Five"_s));
    EXPECT_FALSE(p.dc.TextsOf(0).contains(u"Six"_s));
    // 25 characters end within 1600 + 1600 - 60.
    EXPECT_EQ(p.Where(u"This value is far too lon"_s), (Page::At{1600, -210}));
}

TEST(ReportRenderer, ATitleTooWideIsDrawnSmaller)
{
    const struct {
        int length;
        int height;
    } cases[] = {
        {57, 280},  // 57 x 140 = 7980 fits
        {60, 260},  // 270 gives 8100, 260 gives 7800
        {2000, 10}, // nothing fits: the smallest tried
    };
    for (const auto& c : cases) {
        Page p;
        p.Draw(u"#T#"_s + QString(c.length, u'W') + u'\n');
        ASSERT_EQ(p.dc.texts.size(), 3) << c.length; // the title and the footer's two lines
        EXPECT_EQ(p.dc.texts[0].font.height, c.height) << c.length;
        EXPECT_TRUE(p.dc.texts[0].font.italic);
        EXPECT_EQ(p.dc.texts[0].y, -300);
    }
}

TEST(ReportRenderer, TheFooterEndsAPageAndTheLastPage)
{
    {
        Page p; // one page without a form feed: the footer comes at the end
        p.Draw(u"#T#Acme\n#L#a|\n"_s);
        EXPECT_EQ(p.Where(u"Page 1 of 1"_s), (Page::At{1, -9800}));
        EXPECT_EQ(p.Where(u"15/03/2024"_s), (Page::At{1, -9900}));
        EXPECT_TRUE(p.dc.Find(u"Page 1 of 1"_s)->font.italic);
    }
    {
        Page p; // a form feed ends the page with its footer
        p.request.lastPage = 2;
        p.Draw(u"#C#X   ,\n#L#a|\n\f\n#L#b|\n"_s);
        EXPECT_EQ(p.dc.TextsOf(0), (QStringList{u"X   "_s, u"a"_s, u"Page 1 of 2"_s, u"15/03/2024"_s}));
    }
    {
        Page p; // the end of the report on a page that is not the last: no footer
        p.request.lastPage = 2;
        p.Draw(u"#L#a|\n"_s);
        EXPECT_TRUE(p.dc.texts.isEmpty());
    }
}

TEST(ReportRenderer, BlankUntaggedAndSectionLinesAdvanceTheirHeights)
{
    Page p;
    p.Draw(u"#C#X     ,\n#L#a|\n\n#L#b|\nHello|x|\n#S#Part A\n#E#Dept: A\n#L#c|\n"_s);
    EXPECT_EQ(p.Where(u"a"_s), (Page::At{1, -200}));
    EXPECT_EQ(p.Where(u"b"_s), (Page::At{1, -400}));        // the empty line took a normal line
    EXPECT_EQ(p.Where(u"Hello|x|"_s), (Page::At{1, -500})); // printed whole, tag and all
    EXPECT_EQ(p.Where(u"Part A"_s), (Page::At{1, -700}));
    EXPECT_EQ(p.dc.Find(u"Part A"_s)->font.height, 200);
    EXPECT_EQ(p.Where(u"Dept: A"_s), (Page::At{1, -900}));
    EXPECT_EQ(p.Where(u"c"_s), (Page::At{1, -1000}));
}

TEST(ReportRenderer, APageWithoutItsOwnHeadingUsesTheHeadingInForce)
{
    Page p;
    const QString report = u"#C#Name    ,Amount,\n#L#a|~1|\n\f\n#L#b|~2|\n"_s;
    p.request.page = 2;
    p.request.lastPage = 2;
    p.Draw(report, report.indexOf(u"\f\n") + 2);
    EXPECT_EQ(p.dc.TextsOf(0), (QStringList{u"b"_s, u"2"_s, u"Page 2 of 2"_s, u"15/03/2024"_s}));
    EXPECT_EQ(p.Where(u"2"_s), (Page::At{961 - 60 - 60, -100}));
}

} // namespace
