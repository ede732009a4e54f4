#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <functional>

// The choices of the export dialog.
struct CExportOptions {
    bool columnTitles = false; // "#C#" and "#M#" lines
    bool criteria = true;      // "#E#" lines
    QChar separator = QChar(u'\t');
};

// Turns a report into delimited text for spreadsheets. The first two lines (the title
// lines) and, after each page break, the two repeated title lines are left out; caption
// lines and criteria lines only when chosen. A quoted cell doubles its quotes, and a cell
// written without quotes is quoted after all when it holds the separator, a quote or a
// line break, so that no cell ever splits a row (RFC 4180). A text cell that a spreadsheet
// would evaluate as a formula (one beginning "=", "+", "-", "@", a tab or a carriage return) is
// written with an apostrophe first; amounts and counts are written as they are. No cell holds
// a NUL. Lines end with a line feed.
class CReportExporter {
public:
    static QString ExportText(QStringView report, const CExportOptions& options);
    // The same text as UTF-8, as written to the export file.
    static QByteArray Export(QStringView report, const CExportOptions& options);
    // The same bytes handed to `sink` in blocks of some hundred kilobytes, so that a long
    // report is written without the whole file held in memory twice; false once the sink
    // returns false.
    static bool Export(QStringView report, const CExportOptions& options, const std::function<bool(QByteArrayView)>& sink);

    // One line of the report (without its line feed) as it is exported; false when the
    // line is left out.
    static bool ExportLine(QStringView line, const CExportOptions& options, QString* out);
    // One cell of a cell line: the repeat marker removed; "~", and on a totals row "<" and
    // ">", removed and the cell left unquoted; "^" removed; trailing blanks removed.
    static QString ExportCell(QStringView cell, QChar separator, bool totals = false);
    static QString Quote(QStringView text);
    // A text cell: quoted, with an apostrophe first when it begins like a formula.
    static QString TextCell(QStringView text);
    // Whether a spreadsheet opening the file would take the text for a formula (it begins
    // "=", "+", "-", "@", a tab or a carriage return): every export writes such a text with an
    // apostrophe first.
    static bool StartsLikeAFormula(QStringView text);
    // The text without its NUL characters, which every cell loses.
    static QString WithoutNul(QStringView text);
    // A number cell: as it stands, unless it begins like a formula without being a number
    // (then a text cell) or holds the separator, a quote or a line break (then quoted).
    static QString NumberCell(QStringView cell, QChar separator);
    // TextCell and NumberCell appended to `out`, for writers that build a whole file in one
    // buffer.
    static void AppendTextCellTo(QString* out, QStringView text);
    static void AppendNumberCellTo(QString* out, QStringView cell, QChar separator);
};

// An export's text built a block at a time and handed on as UTF-8, so that a long export is
// written without the whole file held in memory twice: the writer appends whole lines to
// Text() and calls LineDone() after each; Finish() hands on what is left. Both are false once
// the sink returned false.
class CExportBlocks {
public:
    static constexpr qsizetype kBlock = 128 * 1024; // characters

    explicit CExportBlocks(const std::function<bool(QByteArrayView)>& sink, qsizetype block = kBlock);
    QString* Text() { return &m_text; }
    bool LineDone() { return m_text.size() < m_block || Send(); }
    bool Finish() { return m_text.isEmpty() || Send(); }

private:
    bool Send();

    const std::function<bool(QByteArrayView)>& m_sink;
    qsizetype m_block;
    QString m_text;
    QByteArray m_bytes;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
};

// An export written a cell at a time straight into its UTF-8 bytes, a block at a time, for a
// writer whose cells are held apart (no report text to read them from): the bytes are those of
// the cells' TextCell and NumberCell texts encoded as CExportBlocks encodes them, without a
// UTF-16 text of each block between. The writer appends a line's cells and separators, then
// calls LineDone(); Finish() hands on what is left. Both are false once the sink returned false.
class CExportCellBlocks {
public:
    static constexpr qsizetype kBlock = CExportBlocks::kBlock; // bytes

    explicit CExportCellBlocks(std::function<bool(QByteArrayView)> sink, qsizetype block = kBlock);
    CExportCellBlocks(const CExportCellBlocks&) = delete;
    CExportCellBlocks& operator=(const CExportCellBlocks&) = delete;
    void AppendTextCell(QStringView text);
    void AppendNumberCell(QStringView cell, QChar separator);
    // A character between cells: a separator or a line feed.
    void Append(QChar c)
    {
        if (c.unicode() < 0x80 && m_size < m_bytes.size())
            m_data[m_size++] = char(c.unicode());
        else
            AppendEncoded(c);
    }
    bool LineDone() { return m_size < m_block || Send(); }
    bool Finish() { return m_size == 0 || Send(); }

private:
    // A cell that is not all ASCII: written by `write` as UTF-16, then encoded.
    template <typename Write>
    void AppendWide(QStringView text, Write&& write);
    void AppendEncoded(QChar c);
    // Room for `room` more bytes at the end of what is held.
    char* Room(qsizetype room)
    {
        if (m_size + room > m_bytes.size())
            Grow(room);
        return m_data + m_size;
    }
    void Grow(qsizetype room);
    bool Send();

    const std::function<bool(QByteArrayView)> m_sink;
    qsizetype m_block;
    QByteArray m_bytes;     // its first m_size bytes are the block so far
    char* m_data = nullptr; // m_bytes' own bytes, taken once for every cell
    qsizetype m_size = 0;
    QString m_wide; // a cell that is not all ASCII, written before it is encoded
    // Each cell encoded on its own: a cell never ends in the middle of a character that the
    // next one completes, as a line never does.
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};
