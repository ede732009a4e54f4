#include "ReportFormat.h"

#include <algorithm>

ReportLine ClassifyReportLine(QStringView line)
{
    if (line.startsWith(ReportFormat::kFormFeed))
        return ReportLine::PageBreak;
    if (line.size() < 3 || line[0] != u'#' || line[2] != u'#')
        return ReportLine::Other;
    switch (line[1].unicode()) {
    case u'T':
        return ReportLine::Title;
    case u'S':
        return ReportLine::Section;
    case u'E':
        return ReportLine::Criteria;
    case u'C':
        return ReportLine::Captions;
    case u'M':
        return ReportLine::MultiCaptions;
    case u'L':
        return ReportLine::Data;
    case u'B':
        return ReportLine::Bold;
    case u'O':
        return ReportLine::Totals;
    case u'Z':
        return ReportLine::Pairs;
    case u'2':
        return ReportLine::SecondBlock;
    default:
        return ReportLine::Other;
    }
}

QStringView ReportLineText(QStringView line)
{
    return line.size() > 3 ? line.mid(3) : QStringView();
}

QList<QStringView> SplitReportCells(QStringView text, QChar separator)
{
    QList<QStringView> cells;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            cells.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    return cells;
}

QStringView TrimTrailingBlanks(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n);
}

bool CReportLineReader::Next(QStringView* line)
{
    if (m_pos >= m_report.size())
        return false;
    const qsizetype end = m_report.indexOf(ReportFormat::kLineFeed, m_pos);
    if (end < 0) {
        *line = m_report.mid(m_pos);
        m_pos = m_report.size();
    } else {
        *line = m_report.mid(m_pos, end - m_pos);
        m_pos = end + 1;
    }
    return true;
}

namespace {

// Every character a reader or a printer may take for the end of a line or a page: a value
// holding one would end its line early, and one that opens a line would end the page.
bool IsLineEnd(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:   // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

bool IsReservedIn(QChar c, qsizetype at, bool cell)
{
    return IsLineEnd(c) || c == QChar(0)
        || (cell && (c == ReportFormat::kCellSeparator || (at == 0 && c == ReportFormat::kRepeatMarker)));
}

QString Clean(QStringView value, bool cell)
{
    // Most values hold nothing to replace: they are copied whole, not a character at a time.
    qsizetype first = 0;
    while (first < value.size() && !IsReservedIn(value[first], first, cell))
        ++first;
    if (first == value.size())
        return value.toString();
    QString out;
    out.reserve(value.size());
    out.append(value.first(first));
    for (qsizetype i = first; i < value.size(); ++i) {
        const QChar c = value[i];
        // A carriage return and line feed together are one line end.
        if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
            continue;
        // A NUL ends the text for many readers; it stands for nothing and is dropped.
        if (c == QChar(0))
            continue;
        out += IsReservedIn(c, i, cell) ? QChar(u' ') : c;
    }
    return out;
}

} // namespace

bool NeedsCleaning(QStringView value)
{
    if (value.startsWith(ReportFormat::kRepeatMarker))
        return true;
    for (QChar c : value)
        if (IsLineEnd(c) || c == QChar(0) || c == ReportFormat::kCellSeparator)
            return true;
    return false;
}

QString CleanReportCell(QStringView value)
{
    return Clean(value, true);
}

QString CleanReportLine(QStringView value)
{
    return Clean(value, false);
}

QByteArray EncodeReportFile(QStringView report)
{
    return report.toUtf8();
}

bool EncodeReportFileInPieces(QStringView report, const std::function<bool(QByteArrayView)>& write, qsizetype piece)
{
    piece = std::max<qsizetype>(piece, 2);
    // Each piece is converted on its own, as the whole text is: a piece never ends between
    // the two halves of a pair, so a lone half becomes what it becomes in the whole.
    for (qsizetype at = 0; at < report.size();) {
        qsizetype n = std::min(piece, report.size() - at);
        if (at + n < report.size() && report[at + n - 1].isHighSurrogate() && report[at + n].isLowSurrogate())
            --n;
        if (!write(report.sliced(at, n).toUtf8()))
            return false;
        at += n;
    }
    return true;
}

QString DecodeReportFile(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}
