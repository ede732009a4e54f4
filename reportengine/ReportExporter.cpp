#include "ReportExporter.h"

#include "ReportFormat.h"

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

QString CReportExporter::TextCell(QStringView text)
{
    const QString clean = WithoutNul(text);
    // An apostrophe first keeps a spreadsheet from evaluating the text ("=HYPERLINK(...)").
    if (StartsLikeAFormula(clean))
        return Quote(u'\'' + clean);
    return Quote(clean);
}

QString CReportExporter::Quote(QStringView text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (QChar c : text) {
        if (c == QChar(0))
            continue;
        if (c == u'"')
            quoted += u'"';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

QString CReportExporter::ExportCell(QStringView cell, QChar separator, bool totals)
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
    if (quoted)
        return TextCell(cell);
    return NumberCell(cell, separator);
}

QString CReportExporter::NumberCell(QStringView cell, QChar separator)
{
    if (cell.contains(QChar(0)))
        return NumberCell(WithoutNul(cell), separator);
    // What stands where a number should but is no number is a text cell.
    if (StartsLikeAFormula(cell) && !IsPlainNumber(cell))
        return TextCell(cell);
    // An amount written with a thousands separator, or any text holding the separator or a
    // quote, would split the row unquoted.
    if (cell.contains(separator) || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r'))
        return Quote(cell);
    return cell.toString();
}

bool CReportExporter::ExportLine(QStringView line, const CExportOptions& options, QString* out)
{
    out->clear();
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
        *out = TextCell(TrimTrailingBlanks(text));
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
            *out += TextCell(joined);
            first = false;
        }
        return true;
    }
    default: {
        const QChar split = kind == ReportLine::Captions ? ReportFormat::kCaptionSeparator : ReportFormat::kCellSeparator;
        bool first = true;
        for (QStringView cell : SplitReportCells(text, split)) {
            if (!first)
                *out += options.separator;
            *out += ExportCell(cell, options.separator, kind == ReportLine::Totals);
            first = false;
        }
        return true;
    }
    }
}

QString CReportExporter::ExportText(QStringView report, const CExportOptions& options)
{
    QString result;
    result.reserve(report.size());
    CReportLineReader reader(report);
    QStringView line;
    int skip = 2; // the two title lines at the top
    QString exported;
    while (reader.Next(&line)) {
        if (skip > 0) {
            --skip;
            continue;
        }
        if (ClassifyReportLine(line) == ReportLine::PageBreak) {
            skip = 2; // the title lines repeated at the top of the next page
            continue;
        }
        if (!ExportLine(line, options, &exported))
            continue;
        result += exported;
        result += ReportFormat::kLineFeed;
    }
    return result;
}

QByteArray CReportExporter::Export(QStringView report, const CExportOptions& options)
{
    return ExportText(report, options).toUtf8();
}
