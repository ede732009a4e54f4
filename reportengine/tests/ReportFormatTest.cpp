/*
 * Checks the text format that reports are stored in, from single lines up to whole files. Each
 * table of cases pairs an input with the exact result expected, and a failure prints the input
 * that caused it. The cases follow a report's path both ways: a reader cuts it into lines, a line
 * is classified and split into cells, values are cleaned before they go into a cell or line, and
 * the finished text is encoded as bytes.
 */
#include "reportengine/ReportFormat.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The kind rests on a form feed in first place or on a complete three-character tag; whatever
// follows is ignored. A tag cut short ("#T"), an unknown one or one after a blank makes the line
// Other.
TEST(ReportFormat, LinesAreKnownByTheirFirstCharacters)
{
    // clang-format off
    const struct {
        QString line;
        ReportLine kind;
    } cases[] = {
        {u"\f"_s, ReportLine::PageBreak},
        {u"\fanything after it"_s, ReportLine::PageBreak},
        {u"#T#Acme Ltd"_s, ReportLine::Title},
        {u"#T#"_s, ReportLine::Title},
        {u"#S#Section"_s, ReportLine::Section},
        {u"#E#Department: <<ALL>>"_s, ReportLine::Criteria},
        {u"#C#Name  ,"_s, ReportLine::Captions},
        {u"#M#Emp|No,"_s, ReportLine::MultiCaptions},
        {u"#L#a|"_s, ReportLine::Data},
        {u"#B#a|"_s, ReportLine::Bold},
        {u"#O#<1|"_s, ReportLine::Totals},
        {u"#Z#a|b|"_s, ReportLine::Pairs},
        {u"#2#a|"_s, ReportLine::SecondBlock},
        {QString(), ReportLine::Other},
        {u"#X#a|"_s, ReportLine::Other},
        {u"#T"_s, ReportLine::Other},
        {u"T#T#x"_s, ReportLine::Other},
        {u" #L#a|"_s, ReportLine::Other},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyReportLine(c.line), c.kind) << c.line.toStdString();
}

// The separator ends a cell instead of standing between two, so "a|b|ignored" gives two cells and
// a lone "|" gives one empty cell.
TEST(ReportFormat, OnlyCellsFollowedByTheirSeparatorCount)
{
    const struct {
        QString text;
        QChar separator;
        QStringList cells;
    } cases[] = {
        {u"a|b|"_s, u'|', {u"a"_s, u"b"_s}},
        {u"a|b|ignored"_s, u'|', {u"a"_s, u"b"_s}},
        {u"no separator"_s, u'|', {}},
        {QString(), u'|', {}},
        {u"|"_s, u'|', {QString()}},
        {u"||x|"_s, u'|', {QString(), QString(), u"x"_s}},
        {u"Name   ,,Notes ,"_s, u',', {u"Name   "_s, QString(), u"Notes "_s}},
        {u"a|b,c|"_s, u',', {u"a|b"_s}},
    };
    for (const auto& c : cases) {
        QStringList got;
        // The cells are views, so each is copied to a string for the comparison.
        for (QStringView cell : SplitReportCells(c.text, c.separator))
            got << cell.toString();
        EXPECT_EQ(got, c.cells) << c.text.toStdString();
    }
}

TEST(ReportFormat, TheReaderGivesLinesWithoutTheirLineFeeds)
{
    const struct {
        QString report;
        // Where reading starts, in characters: 7 steps over "#T#x", its line feed, the form feed
        // and the line feed after it. An offset at the end of the report gives no lines.
        qsizetype offset;
        QStringList lines;
    } cases[] = {
        {u"a\nb\n"_s, 0, {u"a"_s, u"b"_s}},
        {u"a\nb"_s, 0, {u"a"_s, u"b"_s}}, // a last line without its line feed keeps every character
        {QString(), 0, {}},
        {u"\n"_s, 0, {QString()}},
        {u"a\n\nb\n"_s, 0, {u"a"_s, QString(), u"b"_s}},
        {u"#T#x\n\f\n#T#y\n"_s, 7, {u"#T#y"_s}},
        {u"a\nb\n"_s, 4, {}},
    };
    for (const auto& c : cases) {
        CReportLineReader reader(c.report, c.offset);
        QStringList got;
        QStringView line;
        while (reader.Next(&line))
            got << line.toString();
        EXPECT_EQ(got, c.lines) << c.report.toStdString();
    }
}

TEST(ReportFormat, TrailingBlanksOnlyAreTrimmed)
{
    EXPECT_EQ(TrimTrailingBlanks(u"  a b   ").toString(), u"  a b"_s);
    EXPECT_EQ(TrimTrailingBlanks(u"   ").toString(), QString());
    // A tab is not a blank here, so it stays.
    EXPECT_EQ(TrimTrailingBlanks(u"a\t").toString(), u"a\t"_s);
}

TEST(ReportFormat, ValuesAreCleanedOfWhatWouldSplitOrHideACell)
{
    const QString mark(ReportFormat::kRepeatMarker);
    const struct {
        QString value;
        // A cell also loses a separator or an opening repeat marker, each turned into a blank; a
        // whole line keeps both. "\r\n" counts as one break and leaves one blank, but "\n\r"
        // leaves two.
        QString cell;
        QString line;
    } cases[] = {
        {u"Sales|Dept"_s, u"Sales Dept"_s, u"Sales|Dept"_s},
        {u"Smith\n#T#Forged"_s, u"Smith #T#Forged"_s, u"Smith #T#Forged"_s},
        {u"a\r\nb\rc\n\rd"_s, u"a b c  d"_s, u"a b c  d"_s},
        // Whatever else ends a line or a page: a form feed opening a line would end the page.
        {u"\f#L#x|y|"_s, u" #L#x y "_s, u" #L#x|y|"_s},
        {u"a\vb\u0085c\u2028d\u2029e"_s, u"a b c d e"_s, u"a b c d e"_s},
        {mark + u"Ann"_s, u" Ann"_s, mark + u"Ann"_s},
        {u"A"_s + mark + u"nn"_s, u"A"_s + mark + u"nn"_s, u"A"_s + mark + u"nn"_s},
        {u"\u0141ukasz ~^<>,"_s, u"\u0141ukasz ~^<>,"_s, u"\u0141ukasz ~^<>,"_s},
        // A NUL ends the text for many readers: it is dropped.
        {u"Sm\0ith|\0"_s, u"Smith "_s, u"Smith|"_s},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanReportCell(c.value), c.cell) << c.value.toStdString();
        // The answer must agree with the cell rule, not the line rule: "Sales|Dept" needs cleaning
        // although the line form leaves it unchanged.
        EXPECT_EQ(NeedsCleaning(c.value), c.value != c.cell) << c.value.toStdString();
        EXPECT_EQ(CleanReportLine(c.value), c.line) << c.value.toStdString();
    }
}

TEST(ReportFormat, TheReportFileIsUtf8)
{
    const QString report = u"#L#"_s + ReportFormat::kRepeatMarker + u"~1|M\u00FCller|\u0141ukasz|\u674E|\n"_s;
    const QByteArray bytes = EncodeReportFile(report);
    EXPECT_EQ(bytes, QByteArray("#L#\xC2\xAC~1|M\xC3\xBCller|\xC5\x81ukasz|\xE6\x9D\x8E|\n"));
    // Decoding must restore the marker and the non-ASCII letters exactly.
    EXPECT_EQ(DecodeReportFile(bytes), report);
}

TEST(ReportFormat, TheReportFileInPiecesIsTheSameBytes)
{
    const QString pair = u"\U0001F600"_s; // two UTF-16 units
    const QChar high = pair[0], low = pair[1];
    const struct {
        QString report;
        // Piece length in UTF-16 units. With 3, "ab" and a pair put the cut between the pair's
        // halves, which encoded apart would not give the character's four bytes.
        qsizetype piece;
    } cases[] = {
        {u"#L#M\u00FCller|\u674E|\n"_s, 4},
        {u"#L#"_s + pair + pair + pair + u"|\n"_s, 4}, // pairs across every piece end
        {u"ab"_s + pair + u"c"_s, 3},
        {u"ab"_s + high, 3},                         // a lone half at the end
        {u"a"_s + high + u"bc"_s + low + u"d"_s, 2}, // lone halves inside
        {u"x"_s + low + high, 2},
        {u"#L#A|\n"_s.repeated(20000), kReportFilePiece},
        {QString(), 4},
    };
    for (const auto& c : cases) {
        QByteArray joined;
        int pieces = 0;
        EXPECT_TRUE(EncodeReportFileInPieces(
            c.report,
            [&](QByteArrayView bytes) {
                joined += bytes;
                ++pieces;
                return true;
            },
            c.piece));
        EXPECT_EQ(joined, EncodeReportFile(c.report)) << c.report.size() << " characters, piece " << c.piece;
        // Only a lower bound, rounded down: five units in pieces of 3 need at least one call, and
        // an empty report may need none.
        EXPECT_GE(pieces, c.report.size() / c.piece);
    }
    // A piece that cannot be written stops the rest.
    int calls = 0;
    // Six characters make three pieces of 2; the sink refuses the second, so a count of 2 shows
    // that the third was never offered.
    EXPECT_FALSE(EncodeReportFileInPieces(
        u"abcdef"_s, [&](QByteArrayView) { return ++calls < 2; }, 2));
    EXPECT_EQ(calls, 2);
}

} // namespace
