#include "reportengine/ReportExporter.h"
#include "reportengine/ReportFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kMark = QString(ReportFormat::kRepeatMarker);

TEST(ReportExporter, CellsLoseTheirPrefixAndTrailingBlanks)
{
    const struct {
        QString cell;
        QChar separator;
        QString exported;
        bool totals = false;
    } cases[] = {
        {u"Smith,John"_s, u'\t', u"\"Smith,John\""_s},
        {u"Name      "_s, u'\t', u"\"Name\""_s},
        {u"  leading"_s, u'\t', u"\"  leading\""_s},
        {u"~1234.50"_s, u'\t', u"1234.50"_s},
        {u"<5.00"_s, u'\t', u"5.00"_s, true},
        {u">5.00   "_s, u'\t', u"5.00"_s, true},
        // Only a totals row carries total marks.
        {u"<<BLANK>>"_s, u'\t', u"\"<<BLANK>>\""_s},
        {u">5.00"_s, u'\t', u"\">5.00\""_s},
        {u"~5.00"_s, u'\t', u"5.00"_s, true},
        {u"Total"_s, u'\t', u"\"Total\""_s, true},
        {u"^a long note"_s, u'\t', u"\"a long note\""_s},
        {u"^~x"_s, u'\t', u"\"~x\""_s},
        {kMark + u"Smith"_s, u'\t', u"\"Smith\""_s},
        {kMark + u"~17"_s, u'\t', u"17"_s},
        {u"~"_s + kMark + u"17"_s, u'\t', kMark + u"17"_s},
        {QString(), u'\t', u"\"\""_s},
        {u"~"_s, u'\t', QString()},
        {u"Say \"hi\""_s, u'\t', u"\"Say \"\"hi\"\"\""_s},
        {u"100%"_s, u',', u"\"100%\""_s},
        // An amount with a thousands separator stays whole in a comma-separated file.
        {u"~1,234.50"_s, u',', u"\"1,234.50\""_s},
        {u"~1,234.50"_s, u'\t', u"1,234.50"_s},
        {u"~12\"3"_s, u'\t', u"\"12\"\"3\""_s},
        {u"~a\tb"_s, u'\t', u"\"a\tb\""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CReportExporter::ExportCell(c.cell, c.separator, c.totals), c.exported) << c.cell.toStdString();
}

TEST(ReportExporter, TextThatASpreadsheetWouldEvaluateIsExportedAsText)
{
    const struct {
        QString line;
        QString exported;
    } cases[] = {
        {u"#L#=1+1|+44 113 496 0000|-5|@SUM(A1)|a=b|"_s, u"\"'=1+1\",\"'+44 113 496 0000\",\"'-5\",\"'@SUM(A1)\",\"a=b\""_s},
        // A text behind a number's or total's mark is still text; numbers stay numbers.
        {u"#L#~=HYPERLINK(\"x\")|^-x|~-12.50|~+3|~-1,234.50|~-5%|"_s,
         u"\"'=HYPERLINK(\"\"x\"\")\",\"'-x\",-12.50,+3,\"-1,234.50\",-5%"_s},
        {u"#O#|Total|<-10.00|>=1+1|"_s, u"\"\",\"Total\",-10.00,\"'=1+1\""_s},
        {u"#L#"_s + kMark + u"@x|"_s, u"\"'@x\""_s},
        {u"#S#=cmd|' /C calc'!A0"_s, u"\"'=cmd|' /C calc'!A0\""_s},
        {u"#C#=a  ,-b,"_s, u"\"'=a\",\"'-b\""_s},
        {u"#M#+a|b,"_s, u"\"'+a b\""_s},
    };
    CExportOptions options;
    options.columnTitles = true;
    options.separator = u',';
    for (const auto& c : cases) {
        QString out;
        EXPECT_TRUE(CReportExporter::ExportLine(c.line, options, &out)) << c.line.toStdString();
        EXPECT_EQ(out, c.exported) << c.line.toStdString();
    }
}

// The one cell rule both programs' exports write with: a NUL is dropped wherever it stands, and
// a text that opens with a tab or a carriage return (which a spreadsheet passes over) is
// guarded as one that opens with "=".
TEST(ReportExporter, CellsLoseNulsAndATabOrReturnBeforeAFormulaIsGuarded)
{
    const struct {
        QString cell;
        QString text;
        QString number;
    } cases[] = {
        {u"\t=1+1"_s, u"\"'\t=1+1\""_s, u"\"'\t=1+1\""_s},
        {u"\r=HYPERLINK(\"x\")"_s, u"\"'\r=HYPERLINK(\"\"x\"\")\""_s, u"\"'\r=HYPERLINK(\"\"x\"\")\""_s},
        {u"\t"_s, u"\"'\t\""_s, u"\"'\t\""_s},
        {u"a\tb"_s, u"\"a\tb\""_s, u"a\tb"_s},
        {u"Sm\0ith\0"_s, u"\"Smith\""_s, u"Smith"_s},
        {u"\0=cmd"_s, u"\"'=cmd\""_s, u"\"'=cmd\""_s},
        {u"\0-12.50"_s, u"\"'-12.50\""_s, u"-12.50"_s},
        {u"1\0,5"_s, u"\"1,5\""_s, u"\"1,5\""_s},
        {u"=1"_s, u"\"'=1\""_s, u"\"'=1\""_s},
        {u"Ann"_s, u"\"Ann\""_s, u"Ann"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        EXPECT_EQ(CReportExporter::TextCell(c.cell), c.text);
        EXPECT_EQ(CReportExporter::NumberCell(c.cell, u','), c.number);
        EXPECT_FALSE(CReportExporter::Quote(c.cell).contains(QChar(0)));
    }
    // A whole report line: every cell, numbers and totals among them, without its NUL.
    CExportOptions options;
    options.separator = u',';
    QString out;
    ASSERT_TRUE(CReportExporter::ExportLine(u"#L#A\0b|~4\0"
                                            u"2|\t=x|"_s,
                                            options, &out));
    EXPECT_EQ(out, u"\"Ab\",42,\"'\t=x\""_s);
}

TEST(ReportExporter, EachKindOfLineHasItsForm)
{
    const struct {
        QString line;
        bool titles;
        bool criteria;
        QChar separator;
        bool kept;
        QString exported;
    } cases[] = {
        {u"#S#Section \"A\"   "_s, false, false, u'\t', true, u"\"Section \"\"A\"\"\""_s},
        {u"#T#Another title "_s, false, false, u'\t', true, u"\"Another title\""_s},
        {u"#T#"_s, false, false, u'\t', true, u"\"\""_s},
        {u"#E#Department: <<ALL>>"_s, false, true, u'\t', true, u"\"Department: <<ALL>>\""_s},
        {u"#E#Department: <<ALL>>"_s, true, false, u'\t', false, QString()},
        {u"#C#Emp No  ,Name      ,,~Amount ,trailing"_s, true, false, u'\t', true, u"\"Emp No\"\t\"Name\"\t\"\"\tAmount"_s},
        {u"#C#Emp No  ,Name      ,"_s, false, true, u'\t', false, QString()},
        {u"#M#Emp|No  ,Sur  |name|x,last"_s, true, false, u',', true, u"\"Emp No\",\"Sur name x\""_s},
        {u"#M#Emp|No,"_s, false, true, u',', false, QString()},
        {u"#L#~1|Smith|~1234.50|after"_s, false, false, u',', true, u"1,\"Smith\",1234.50"_s},
        // Cells that grow most: every character a quote, a formula guarded.
        {u"#L#=\"|\"\"|~\"|=|"_s, false, false, u',', true, u"\"'=\"\"\",\"\"\"\"\"\",\"\"\"\",\"'=\""_s},
        {u"#B#"_s + kMark + u"x|y|"_s, false, false, u'\t', true, u"\"x\"\t\"y\""_s},
        {u"#O#|Total|<10.00|>20.00|"_s, false, false, u'\t', true, u"\"\"\t\"Total\"\t10.00\t20.00"_s},
        {u"#L#<<BLANK>>|>5|~3|"_s, false, false, u'\t', true, u"\"<<BLANK>>\"\t\">5\"\t3"_s},
        {u"#Z#Name:|~Smith|A|B|C|D|"_s, false, false, u'\t', true, u"\"Name:\"\tSmith\t\"A\"\t\"B\"\t\"C\"\t\"D\""_s},
        {u"#2#a|b|"_s, false, false, u'\t', true, u"\"a\"\t\"b\""_s},
        {QString(), false, false, u'\t', true, QString()},
        {u"ab"_s, false, false, u'\t', true, QString()},
        {u"XYZ plain|cell|"_s, false, false, u'\t', true, u"\" plain\"\t\"cell\""_s},
        {u"100% sure"_s, false, false, u'\t', true, QString()},
    };
    for (const auto& c : cases) {
        CExportOptions options;
        options.columnTitles = c.titles;
        options.criteria = c.criteria;
        options.separator = c.separator;
        QString out;
        EXPECT_EQ(CReportExporter::ExportLine(c.line, options, &out), c.kept) << c.line.toStdString();
        EXPECT_EQ(out, c.exported) << c.line.toStdString();
    }
}

TEST(ReportExporter, TitleLinesAndPageBreaksAreLeftOut)
{
    const QString report = u"#T#Acme Ltd\n"
                           "#T#Benefits List\n"
                           "\n"
                           "#E#Department: <<ALL>>\n"
                           "\n"
                           "#C#Emp No  ,Name      ,\n"
                           "#L#~1|Smith,John|\n"
                           "\f\n"
                           "#T#Acme Ltd\n"
                           "#T#Benefits List\n"
                           "\n"
                           "\n"
                           "#C#Emp No  ,Name      ,\n"
                           "#L#~2|100% Jones|\n"
                           "#S#Totals"_s; // the last line has no line feed
    const struct {
        bool titles;
        bool criteria;
        QChar separator;
        QByteArray expected;
    } cases[] = {
        {false, false, u'\t', "\n\n1\t\"Smith,John\"\n\n\n2\t\"100% Jones\"\n\"Totals\"\n"},
        {true, true, u',',
         "\n\"Department: <<ALL>>\"\n\n\"Emp No\",\"Name\"\n1,\"Smith,John\"\n\n\n"
         "\"Emp No\",\"Name\"\n2,\"100% Jones\"\n\"Totals\"\n"},
    };
    for (const auto& c : cases) {
        CExportOptions options;
        options.columnTitles = c.titles;
        options.criteria = c.criteria;
        options.separator = c.separator;
        EXPECT_EQ(CReportExporter::Export(report, options), c.expected) << c.titles << c.criteria;
    }
}

TEST(ReportExporter, ShortReportsExportNothingOrTheirBody)
{
    CExportOptions options;
    EXPECT_EQ(CReportExporter::Export(QString(), options), QByteArray());
    EXPECT_EQ(CReportExporter::Export(u"#T#A\n#T#B\n"_s, options), QByteArray());
    // A page break at the end skips what would be the next page's title lines.
    EXPECT_EQ(CReportExporter::Export(u"#T#A\n#T#B\n#L#x|\n\f\n#T#A\n"_s, options), QByteArray("\"x\"\n"));
    // Non-ASCII text is written as UTF-8.
    EXPECT_EQ(CReportExporter::Export(u"#T#A\n#T#B\n#L#Müller|\n"_s, options), QByteArray("\"M\xC3\xBCller\"\n"));
}

} // namespace

// A report far longer than a block is handed on in several blocks, each ending with a whole
// line, and their bytes together are the export's bytes line by line: nothing lost, doubled or
// split at a block's edge, a character outside the basic plane included.
TEST(ReportExporter, ALongReportGoesOutInBlocksOfWholeLines)
{
    QString report = u"#T#Acme Ltd\n#T#Phone List\n"_s;
    QByteArray expected;
    const int rows = 3 * int(CExportBlocks::kBlock / 20);
    for (int i = 0; i < rows; ++i) {
        const QString n = QString::number(i);
        report += u"#L#~"_s + n + u"|Müller \U0001F600 "_s + n + u"|="_s + n + u"|\n"_s;
        expected += n.toLatin1() + ",\"M\xC3\xBCller \xF0\x9F\x98\x80 " + n.toLatin1() + "\",\"'=" + n.toLatin1() + "\"\n";
        if (i == rows / 2) // a page break, its title lines left out
            report += u"\f\n#T#Acme Ltd\n#T#Phone List\n"_s;
    }
    CExportOptions options;
    options.separator = u',';
    std::vector<QByteArray> blocks;
    ASSERT_TRUE(CReportExporter::Export(report, options, [&](QByteArrayView block) {
        blocks.emplace_back(block.toByteArray());
        return true;
    }));
    EXPECT_GT(blocks.size(), 2u);
    QByteArray joined;
    for (const QByteArray& block : blocks) {
        EXPECT_TRUE(block.endsWith('\n'));
        joined += block;
    }
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(joined, CReportExporter::ExportText(report, options).toUtf8());

    // A sink that fails stops the export at once.
    int calls = 0;
    EXPECT_FALSE(CReportExporter::Export(report, options, [&](QByteArrayView) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
}

// Cells written straight into bytes are the bytes of the texts TextCell and NumberCell write,
// encoded as the exports encode their text (CExportBlocks), byte for byte, whatever they hold:
// plain ASCII (written as bytes at once) and everything else (written as UTF-16 first) alike, a
// broken surrogate pair included, after each other in one block and across blocks far smaller
// than a line.
TEST(ReportExporter, CellsWrittenAsBytesAreTheUtf8OfTheCellTexts)
{
    const QString cells[] = {
        QString(),
        u"plain"_s,
        u"12345"_s,
        u"+44 7700 900123"_s,
        u"@home"_s,
        u"carriage\rreturn"_s,
        u"tab\tinside"_s,
        u"Say \"hi\""_s,
        u"=SUM(A1)"_s,
        u"-12.50"_s,
        u"1,250"_s,
        u"two\nlines"_s,
        QString(u"nul\0inside"_s),
        QString(u"\0=after a NUL"_s),
        u"Müller"_s,
        u"=Müller"_s,
        u"\U0001F600 face"_s,
        u"\u00A31,000"_s,
        QString(QChar(0xD83D)) + u"lone high"_s,
        u"ends high"_s + QChar(0xD83D),
        QString(QChar(0xDE00)) + u"lone low"_s,
    };
    for (const QChar separator : {QChar(u','), QChar(u'\t'), QChar(0x00A7)}) {
        for (const qsizetype block : {qsizetype(4), CExportCellBlocks::kBlock}) {
            QByteArray written;
            CExportCellBlocks blocks(
                [&](QByteArrayView bytes) {
                    written += bytes.toByteArray();
                    return true;
                },
                block);
            QString expected;
            for (const QString& cell : cells) {
                blocks.AppendTextCell(cell);
                blocks.Append(separator);
                blocks.AppendNumberCell(cell, separator);
                blocks.Append(u'\n');
                EXPECT_TRUE(blocks.LineDone());
                expected += CReportExporter::TextCell(cell) + separator + CReportExporter::NumberCell(cell, separator) + u'\n';
            }
            EXPECT_TRUE(blocks.Finish());
            QByteArray encoded;
            const std::function<bool(QByteArrayView)> sink = [&](QByteArrayView bytes) {
                encoded += bytes.toByteArray();
                return true;
            };
            CExportBlocks text(sink);
            *text.Text() = expected;
            ASSERT_TRUE(text.Finish());
            EXPECT_EQ(written, encoded) << "separator " << int(separator.unicode()) << ", block " << block;
        }
    }

    // A sink that fails is said at the line that sent it.
    CExportCellBlocks failing([](QByteArrayView) { return false; }, 4);
    failing.AppendTextCell(u"a line longer than the block"_s);
    EXPECT_FALSE(failing.LineDone());
}
