#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// The report file: one printed line per text line, each ended by a line feed. A line that
// begins with a form feed ends a page; every other line begins with a three-character tag
// (an empty line is a blank line of normal height; a line with no known tag is printed
// whole and exported as cells).
//
// A report is held in memory as text (QString) and written to disk in UTF-8, so that a name
// in any alphabet reaches the file whole; the repeat marker is the character U+00AC.
//
// "|" ends a cell, a line feed ends a line and a repeat marker that opens a cell hides it:
// a value a writer puts into a line (a name, a note, a description) is cleaned first, so
// that no value can split its line, shift the cells after it or hide itself.

namespace ReportFormat {

inline constexpr QChar kFormFeed = QChar(0x0C);
inline constexpr QChar kLineFeed = QChar(0x0A);
// Marks a cell that repeats the row above: not drawn in a data row, exported without it.
inline constexpr QChar kRepeatMarker = QChar(0x00AC);
inline constexpr QChar kCellSeparator = QChar(u'|');
inline constexpr QChar kCaptionSeparator = QChar(u',');

// Cell prefixes.
inline constexpr QChar kRightAlign = QChar(u'~'); // right-aligned in its column
inline constexpr QChar kNoCut = QChar(u'^');      // left, not cut at the column's end
inline constexpr QChar kSubTotal = QChar(u'<');   // totals row: single rules
inline constexpr QChar kGrandTotal = QChar(u'>'); // totals row: double rules

// The page-break line as writers write it.
inline const QString kPageBreakLine = QStringLiteral("\f\n");

} // namespace ReportFormat

// What a line of the report file is, by its first characters.
enum class ReportLine {
    PageBreak,     // begins with a form feed
    Title,         // "#T#"
    Section,       // "#S#"
    Criteria,      // "#E#"
    Captions,      // "#C#"
    MultiCaptions, // "#M#"
    Data,          // "#L#"
    Bold,          // "#B#"
    Totals,        // "#O#"
    Pairs,         // "#Z#"
    SecondBlock,   // "#2#"
    Other,         // anything else, the empty line included
};

ReportLine ClassifyReportLine(QStringView line);

// The text after the three-character tag; empty for a line of three characters or fewer.
QStringView ReportLineText(QStringView line);

// The cells of a cell line: each cell is followed by `separator`, and whatever follows
// the last separator is ignored.
QList<QStringView> SplitReportCells(QStringView text, QChar separator);

// The text without its trailing blanks.
QStringView TrimTrailingBlanks(QStringView text);

// The lines of a report from `offset` on, each without its line feed. The text after
// the last line feed is a line of its own when it is not empty.
class CReportLineReader {
public:
    explicit CReportLineReader(QStringView report, qsizetype offset = 0) : m_report(report), m_pos(offset) { }
    bool Next(QStringView* line);
    qsizetype Position() const { return m_pos; }

private:
    QStringView m_report;
    qsizetype m_pos;
};

// A value made fit for a cell: "|" and every character that ends a line or a page (a line
// feed, a carriage return, a form feed, a vertical tab, next line, the line and paragraph
// separators) each become a blank (a carriage return and line feed together one blank), and
// so does a repeat marker that opens the value; a NUL is dropped.
QString CleanReportCell(QStringView value);
// Whether CleanReportCell would change the value.
bool NeedsCleaning(QStringView value);
// A value made fit for a whole-line text (a title, section or criteria line): the characters
// that end a line or a page become blanks as above, a NUL is dropped.
QString CleanReportLine(QStringView value);

// The file's bytes for a report held in memory, and back (UTF-8).
QByteArray EncodeReportFile(QStringView report);
QString DecodeReportFile(const QByteArray& bytes);
// The same bytes as EncodeReportFile, handed to `write` a piece at a time (each the bytes of
// at most `piece` characters; a surrogate pair is never split), so that a large report is
// never held a second time, whole, in UTF-8; false as soon as `write` gives false.
inline constexpr qsizetype kReportFilePiece = 1 << 15;
bool EncodeReportFileInPieces(QStringView report, const std::function<bool(QByteArrayView)>& write,
                              qsizetype piece = kReportFilePiece);
