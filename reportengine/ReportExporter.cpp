#include "ReportExporter.h"

#include "ReportFormat.h"

#include <QStringEncoder>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// An amount or count as the writers write them: a sign, digits with "." or "," among them,
// a "%" at the end.
bool IsPlainNumber(QStringView text)
{
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text = text.mid(1);
    if (text.endsWith(u'%'))
        text.chop(1);
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (c != u'.' && c != u',')
            return false;
    }
    return digit;
}

} // namespace

QString CReportExporter::WithoutNul(QStringView text)
{
    // A NUL ends the cell, or the whole file, for many readers: it is dropped.
    if (!text.contains(QChar(0)))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != QChar(0))
            out += c;
    return out;
}

bool CReportExporter::StartsLikeAFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    switch (text[0].unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    // A spreadsheet passes over a tab or a carriage return that opens a cell and evaluates
    // what follows it.
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

// The writers below append to one buffer for the whole file: a cell costs no string of its
// own, which on an export of many thousand rows is most of the time.
namespace {

// The first character that is not a NUL, or 0 when there is none.
QStringView AfterNuls(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QChar(0))
        ++i;
    return text.mid(i);
}

// The most characters a cell of `size` characters is written as: every character a quote
// (doubled), the two quotes around it and an apostrophe.
constexpr qsizetype CellRoom(qsizetype size)
{
    return 2 * size + 3;
}

// The writers of a cell write into room already made at `p` (CellRoom) and give the end of
// what they wrote: a cell costs no call on the buffer of its own, which on an export of many
// thousand rows is much of the time. They write UTF-16 (char16_t), or, for a cell and separator
// that are all ASCII, the same characters as UTF-8 bytes (char).
template <typename Out>
Out* WriteQuoted(Out* p, QStringView text, bool apostrophe)
{
    *p++ = u'"';
    if (apostrophe)
        *p++ = u'\'';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0)
            continue;
        *p++ = static_cast<Out>(c);
        if (c == u'"')
            *p++ = u'"';
    }
    *p++ = u'"';
    return p;
}

template <typename Out>
Out* WriteTextCell(Out* p, QStringView text)
{
    // An apostrophe first keeps a spreadsheet from evaluating the text ("=HYPERLINK(...)").
    return WriteQuoted(p, text, CReportExporter::StartsLikeAFormula(AfterNuls(text)));
}

template <typename Out>
Out* WriteNumberCell(Out* p, QStringView cell, QChar separator)
{
    if (cell.contains(QChar(0))) {
        const QString clean = CReportExporter::WithoutNul(cell);
        return WriteNumberCell(p, clean, separator);
    }
    // What stands where a number should but is no number is a text cell.
    if (CReportExporter::StartsLikeAFormula(cell) && !IsPlainNumber(cell))
        return WriteTextCell(p, cell);
    // An amount written with a thousands separator, or any text holding the separator or a
    // quote, would split the row unquoted.
    for (QChar c : cell) {
        if (c == separator || c == u'"' || c == u'\n' || c == u'\r')
            return WriteQuoted(p, cell, false);
    }
    return std::transform(cell.utf16(), cell.utf16() + cell.size(), p, [](char16_t c) { return static_cast<Out>(c); });
}

char16_t* WriteExportCell(char16_t* p, QStringView cell, QChar separator, bool totals)
{
    if (cell.startsWith(ReportFormat::kRepeatMarker))
        cell = cell.mid(1);
    bool quoted = true;
    // Only a totals row carries total marks: elsewhere "<" and ">" are the text's own
    // ("<<BLANK>>").
    const bool totalMark = totals && (cell.startsWith(ReportFormat::kSubTotal) || cell.startsWith(ReportFormat::kGrandTotal));
    if (totalMark || cell.startsWith(ReportFormat::kRightAlign)) {
        cell = cell.mid(1);
        quoted = false;
    } else if (cell.startsWith(ReportFormat::kNoCut)) {
        cell = cell.mid(1);
    }
    cell = TrimTrailingBlanks(cell);
    return quoted ? WriteTextCell(p, cell) : WriteNumberCell(p, cell, separator);
}

// Room for `room` characters made at the end of `out` once, `write` given its start, and the
// text cut back to what it wrote.
template <typename Write>
void AppendWritten(QString* out, qsizetype room, Write&& write)
{
    const qsizetype at = out->size();
    out->resize(at + room);
    char16_t* const start = reinterpret_cast<char16_t*>(out->data());
    out->resize(write(start + at) - start);
}

void AppendQuoted(QString* out, QStringView text, bool apostrophe)
{
    AppendWritten(out, CellRoom(text.size()), [&](char16_t* p) { return WriteQuoted(p, text, apostrophe); });
}

void AppendTextCell(QString* out, QStringView text)
{
    AppendWritten(out, CellRoom(text.size()), [&](char16_t* p) { return WriteTextCell(p, text); });
}

void AppendNumberCell(QString* out, QStringView cell, QChar separator)
{
    AppendWritten(out, CellRoom(cell.size()), [&](char16_t* p) { return WriteNumberCell(p, cell, separator); });
}

void AppendExportCell(QString* out, QStringView cell, QChar separator, bool totals)
{
    AppendWritten(out, CellRoom(cell.size()), [&](char16_t* p) { return WriteExportCell(p, cell, separator, totals); });
}

// One line appended to `out`; false, with nothing appended, when the line is left out.
bool AppendExportLine(QStringView line, const CExportOptions& options, QString* out)
{
    const ReportLine kind = ClassifyReportLine(line);
    if ((kind == ReportLine::Captions || kind == ReportLine::MultiCaptions) && !options.columnTitles)
        return false;
    if (kind == ReportLine::Criteria && !options.criteria)
        return false;
    const QStringView text = ReportLineText(line);
    switch (kind) {
    case ReportLine::Title:
    case ReportLine::Section:
    case ReportLine::Criteria:
        AppendTextCell(out, TrimTrailingBlanks(text));
        return true;
    case ReportLine::MultiCaptions: {
        bool first = true;
        for (QStringView caption : SplitReportCells(text, ReportFormat::kCaptionSeparator)) {
            QString joined;
            bool firstLine = true;
            for (QStringView part : caption.split(ReportFormat::kCellSeparator)) {
                if (!firstLine)
                    joined += u' ';
                joined += TrimTrailingBlanks(part);
                firstLine = false;
            }
            if (!first)
                *out += options.separator;
            AppendTextCell(out, joined);
            first = false;
        }
        return true;
    }
    default: {
        const QChar split = kind == ReportLine::Captions ? ReportFormat::kCaptionSeparator : ReportFormat::kCellSeparator;
        const bool totals = kind == ReportLine::Totals;
        // Room for the whole line at once: a cell and the separator before it take at most
        // CellRoom of its text and one more, twice the text it ends and two, which is never
        // more than four times the text it ends (its own separator included).
        AppendWritten(out, 4 * text.size(), [&](char16_t* p) {
            // Each cell ends with the separator; text after the last one is no cell.
            bool first = true;
            qsizetype start = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] != split)
                    continue;
                if (!first)
                    *p++ = options.separator.unicode();
                p = WriteExportCell(p, text.mid(start, i - start), options.separator, totals);
                first = false;
                start = i + 1;
            }
            return p;
        });
        return true;
    }
    }
}

} // namespace

QString CReportExporter::TextCell(QStringView text)
{
    QString out;
    out.reserve(text.size() + 3);
    AppendTextCell(&out, text);
    return out;
}

QString CReportExporter::Quote(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    AppendQuoted(&out, text, false);
    return out;
}

QString CReportExporter::ExportCell(QStringView cell, QChar separator, bool totals)
{
    QString out;
    AppendExportCell(&out, cell, separator, totals);
    return out;
}

QString CReportExporter::NumberCell(QStringView cell, QChar separator)
{
    QString out;
    AppendNumberCell(&out, cell, separator);
    return out;
}

void CReportExporter::AppendTextCellTo(QString* out, QStringView text)
{
    AppendTextCell(out, text);
}

void CReportExporter::AppendNumberCellTo(QString* out, QStringView cell, QChar separator)
{
    AppendNumberCell(out, cell, separator);
}

bool CReportExporter::ExportLine(QStringView line, const CExportOptions& options, QString* out)
{
    out->clear();
    return AppendExportLine(line, options, out);
}

namespace {

// The exported lines of a report appended to `text`, `lineDone` called after each (false
// stops the export).
template <typename LineDone>
bool ExportLines(QStringView report, const CExportOptions& options, QString* text, LineDone&& lineDone)
{
    CReportLineReader reader(report);
    QStringView line;
    int skip = 2; // the two title lines at the top
    while (reader.Next(&line)) {
        if (skip > 0) {
            --skip;
            continue;
        }
        if (ClassifyReportLine(line) == ReportLine::PageBreak) {
            skip = 2; // the title lines repeated at the top of the next page
            continue;
        }
        if (AppendExportLine(line, options, text)) {
            *text += ReportFormat::kLineFeed;
            if (!lineDone())
                return false;
        }
    }
    return true;
}

} // namespace

QString CReportExporter::ExportText(QStringView report, const CExportOptions& options)
{
    QString result;
    result.reserve(report.size() + report.size() / 4);
    ExportLines(report, options, &result, [] { return true; });
    return result;
}

QByteArray CReportExporter::Export(QStringView report, const CExportOptions& options)
{
    QByteArray bytes;
    Export(report, options, [&](QByteArrayView block) {
        bytes.append(block);
        return true;
    });
    return bytes;
}

bool CReportExporter::Export(QStringView report, const CExportOptions& options, const std::function<bool(QByteArrayView)>& sink)
{
    CExportBlocks blocks(sink);
    return ExportLines(report, options, blocks.Text(), [&] { return blocks.LineDone(); }) && blocks.Finish();
}

CExportBlocks::CExportBlocks(const std::function<bool(QByteArrayView)>& sink, qsizetype block) : m_sink(sink), m_block(block)
{
    m_text.reserve(m_block + 4096);
}

bool CExportBlocks::Send()
{
    // A block ends with a whole line, so it never splits a pair of surrogates.
    m_bytes.resize(m_utf8.requiredSpace(m_text.size()));
    char* end = m_utf8.appendToBuffer(m_bytes.data(), m_text);
    m_text.truncate(0); // keeps the buffer for the next block
    return m_sink(QByteArrayView(m_bytes.constData(), end - m_bytes.constData()));
}

namespace {

// Whether every character of the text is ASCII, one byte in UTF-8 as it is.
bool IsAscii(QStringView text)
{
    char16_t any = 0;
    const char16_t* const units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        any |= units[i];
    return any < 0x80;
}

} // namespace

CExportCellBlocks::CExportCellBlocks(std::function<bool(QByteArrayView)> sink, qsizetype block)
    : m_sink(std::move(sink)), m_block(block)
{
    m_bytes.resize(m_block + 4096);
    m_data = m_bytes.data();
}

void CExportCellBlocks::Grow(qsizetype room)
{
    m_bytes.resize(std::max(m_size + room, 2 * m_bytes.size()));
    m_data = m_bytes.data();
}

template <typename Write>
void CExportCellBlocks::AppendWide(QStringView text, Write&& write)
{
    // Written as UTF-16 first and encoded, so that its bytes are the encoder's, byte for byte.
    m_wide.resize(CellRoom(text.size()));
    char16_t* const wide = reinterpret_cast<char16_t*>(m_wide.data());
    const QStringView cell(wide, write(wide) - wide);
    char* const start = Room(m_utf8.requiredSpace(cell.size()));
    m_size += m_utf8.appendToBuffer(start, cell) - start;
}

// Most cells are plain ASCII: each is copied as bytes in one pass over its text, which tells on
// the way whether it was plain; any other is written again from its start (AppendWide).
void CExportCellBlocks::AppendTextCell(QStringView text)
{
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    char* const start = Room(CellRoom(size));
    char* p = start;
    *p++ = '"';
    // An apostrophe first keeps a spreadsheet from evaluating the text ("=HYPERLINK(...)").
    if (CReportExporter::StartsLikeAFormula(AfterNuls(text)))
        *p++ = '\'';
    char16_t any = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        any |= c;
        // A NUL is written over by the next character: every cell loses its NULs.
        *p = static_cast<char>(c);
        p += c != 0;
        if (c == u'"')
            *p++ = '"';
    }
    *p++ = '"';
    if (any < 0x80) {
        m_size += p - start;
        return;
    }
    AppendWide(text, [&](char16_t* q) { return WriteTextCell(q, text); });
}

void CExportCellBlocks::AppendNumberCell(QStringView cell, QChar separator)
{
    // A plain ASCII number (no NUL, separator, quote or line end, not beginning like a formula)
    // is written as it stands; it is copied while it is looked at, and anything else is written
    // again from its start as NumberCell writes it.
    const char16_t* const units = cell.utf16();
    const qsizetype size = cell.size();
    const char16_t split = separator.unicode();
    char* const start = Room(CellRoom(size));
    char16_t any = 0;
    bool plain = !CReportExporter::StartsLikeAFormula(cell);
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        any |= c;
        plain &= c != 0 && c != split && c != u'"' && c != u'\n' && c != u'\r';
        start[i] = static_cast<char>(c);
    }
    if (plain && any < 0x80) {
        m_size += size;
        return;
    }
    const auto write = [&](auto* q) { return WriteNumberCell(q, cell, separator); };
    if (IsAscii(cell)) {
        m_size += write(start) - start;
        return;
    }
    AppendWide(cell, write);
}

void CExportCellBlocks::AppendEncoded(QChar c)
{
    char* const start = Room(m_utf8.requiredSpace(1));
    m_size += m_utf8.appendToBuffer(start, QStringView(&c, 1)) - start;
}

bool CExportCellBlocks::Send()
{
    const qsizetype size = m_size;
    m_size = 0; // keeps the buffer for the next block
    return m_sink(QByteArrayView(m_data, size));
}
