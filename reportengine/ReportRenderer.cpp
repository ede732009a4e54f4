/*
 * Draws one page of a tagged report text on a device context. DrawPageUnder reads lines from the
 * page's offset and hands their text to the drawing method for their kind, while y counts how far
 * down the page it has come; the device's y falls downwards, so lines stand at negative positions.
 * Caption lines set m_columns, which places the cells, totals and second block lines after them.
 * The columns a page starts under are measured by the same caption code with drawing off, so they
 * match those set when the heading was drawn.
 */
#include "ReportRenderer.h"

#include "ReportFormat.h"

#include <algorithm>

CReportRenderer::CReportRenderer(CDC& dc, const CReportFonts& fonts, const CReportLineHeights& heights)
    : m_dc(dc), m_fonts(fonts), m_heights(heights)
{
}

void CReportRenderer::Out(int x, int y, QStringView text)
{
    if (!text.isEmpty())
        m_dc.TextOut(x, y, text.toString());
}

QString CReportRenderer::FitToWidth(QStringView text, int x, int bound) const
{
    if (x + m_dc.GetTextWidth(text) <= bound)
        return text.toString();
    // The widths of a text's beginnings only grow with their length, so the longest one
    // that fits is found by halving instead of by dropping one character at a time.
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    // `tooLong` is a length that does not fit, `fits` one that does, or 0 untested. With ten
    // characters of which six fit, the pair goes 0 and 10, 5 and 10, 5 and 7, 6 and 7, and six are
    // kept.
    while (tooLong - fits > 1) {
        const qsizetype mid = (fits + tooLong) / 2;
        if (x + m_dc.GetTextWidth(text.left(mid)) <= bound)
            fits = mid;
        else
            tooLong = mid;
    }
    // When not even one character fits, `fits` is still 0 and the result is empty, which Out
    // leaves undrawn.
    return text.left(fits).toString();
}

void CReportRenderer::DrawTitle(QStringView text, int top)
{
    m_dc.SelectFont(m_fonts.title);
    const int printable = m_request.area.Width();
    if (m_dc.GetTextWidth(text) > printable) {
        // Smaller and smaller, down to the smallest tried when nothing fits.
        CReportFont font = m_fonts.title;
        // Only a local copy of the font shrinks, so the next title starts from the full size
        // again, and the page still counts the full title height for this one.
        for (int height = 270; height >= 10; height -= 10) {
            font.height = height;
            m_dc.SelectFont(font);
            if (m_dc.GetTextWidth(text) <= printable)
                break;
        }
    }
    Out(1, top, text);
}

// Measuring takes the same steps as drawing, so x must move on alike in both cases. With an
// average width of 10 and captions 50 and 30 wide the starts are 1, 61 and 101, the last one
// closing the second column.
int CReportRenderer::DrawCaptions(QStringView text, int y, bool draw, CReportColumns* columns)
{
    m_dc.SelectFont(m_fonts.caption);
    const int aw = m_dc.GetAverageCharWidth();
    const int top = -(y + m_heights.caption);
    columns->starts = {1};
    columns->secondBlock = -1;
    int x = 1;
    for (QStringView caption : SplitReportCells(text, ReportFormat::kCaptionSeparator)) {
        if (caption.isEmpty()) {
            // A gap, not a column: the next column starts further right and opens the
            // second column block.
            x += aw;
            // The start already noted for the next column is moved, not a new one added, so the
            // column before becomes wider by the gap. With the widths above, a gap between the two
            // captions gives 1, 71 and 111 and secondBlock 1; of several gaps the last one counts.
            columns->starts.last() = x;
            columns->secondBlock = int(columns->starts.size()) - 1;
            continue;
        }
        if (draw)
            Out(x, top, caption);
        x += aw + m_dc.GetTextWidth(caption);
        columns->starts.append(x);
    }
    return m_heights.caption;
}

int CReportRenderer::DrawMultiCaptions(QStringView text, int y, bool draw, CReportColumns* columns)
{
    const QList<QStringView> captions = SplitReportCells(text, ReportFormat::kCaptionSeparator);
    qsizetype lines = 1;
    for (QStringView caption : captions)
        lines = std::max(lines, caption.count(ReportFormat::kCellSeparator) + 1);

    m_dc.SelectFont(m_fonts.caption);
    const int aw = m_dc.GetAverageCharWidth();
    const int h = m_heights.caption;
    columns->starts = {1};
    columns->secondBlock = -1;
    int x = 1;
    for (QStringView caption : captions) {
        const QList<QStringView> parts = caption.split(ReportFormat::kCellSeparator);
        int widest = 0;
        m_dc.SelectFont(m_fonts.captionLine);
        for (qsizetype k = 0; k + 1 < parts.size(); ++k) {
            if (draw)
                Out(x, -(y + int(k + 1) * h), parts[k]);
            widest = std::max(widest, m_dc.GetTextWidth(parts[k]));
        }
        // The underlined last line runs at least under the widest line above it.
        m_dc.SelectFont(m_fonts.caption);
        QString last = parts.last().toString();
        while (m_dc.GetTextWidth(last) < widest)
            last += u' ';
        // Parts are counted from the top, so a caption of one part stands on the heading's first
        // line beside a taller one. With h at 150, a caption of two parts is drawn 150 and 300
        // below y.
        if (draw)
            Out(x, -(y + int(parts.size()) * h), last);
        x += m_dc.GetTextWidth(last) + aw;
        columns->starts.append(x);
    }
    return h * int(lines);
}

void CReportRenderer::DrawCells(QStringView text, int top, const CReportFont& font, bool skipRepeated)
{
    m_dc.SelectFont(font);
    const int aw = m_dc.GetAverageCharWidth();
    const QList<QStringView> cells = SplitReportCells(text, ReportFormat::kCellSeparator);
    // One cell past the last column is let through for the uncut text handled just below; cells
    // after that are dropped.
    for (int k = 0; k < cells.size() && k <= m_columns.Count(); ++k) {
        const QStringView cell = cells[k];
        if (k == m_columns.Count()) {
            // A text that runs on uncut may follow the last column (the notes under a
            // heading of one empty caption), or stand at the left margin where no heading is
            // in force yet; any other cell there has no column to stand in.
            if (cell.startsWith(ReportFormat::kNoCut))
                Out(k > 0 ? m_columns.starts[k] : 1, top, cell.mid(1));
            break;
        }
        const int start = m_columns.starts[k];
        // One average character is kept free before the next column: a column from 61 with the
        // next at 101 and an average width of 10 holds text up to 91.
        const int bound = m_columns.starts[k + 1] - aw;
        if (skipRepeated && cell.startsWith(ReportFormat::kRepeatMarker))
            continue;
        if (cell.startsWith(ReportFormat::kRightAlign)) {
            const QStringView rest = cell.mid(1);
            // The text ends at the column's bound and is not shortened, so one wider than the
            // column begins left of its start.
            Out(bound - m_dc.GetTextWidth(rest), top, rest);
        } else if (cell.startsWith(ReportFormat::kNoCut)) {
            Out(start, top, cell.mid(1));
        } else {
            Out(start, top, FitToWidth(cell, start, bound));
        }
    }
}

void CReportRenderer::DrawTotals(QStringView text, int y)
{
    m_dc.SelectFont(m_fonts.total);
    const int aw = m_dc.GetAverageCharWidth();
    const int h = m_heights.total;
    const int top = -(y + h) + 40;
    const QList<QStringView> cells = SplitReportCells(text, ReportFormat::kCellSeparator);
    for (int k = 0; k < cells.size() && k < m_columns.Count(); ++k) {
        const QStringView cell = cells[k];
        const int start = m_columns.starts[k];
        const int bound = m_columns.starts[k + 1] - aw;
        const bool sub = cell.startsWith(ReportFormat::kSubTotal);
        const bool grand = cell.startsWith(ReportFormat::kGrandTotal);
        if (!sub && !grand) {
            Out(start, top, FitToWidth(cell, start, bound));
            continue;
        }
        const QStringView rest = cell.mid(1);
        Out(bound - m_dc.GetTextWidth(rest), top, rest);
        // The lines are set by fixed shifts from y and h. With y 1000 and h 200 the text's top is
        // at -1160, the line above at -1140 and the one below at -1300; a grand total adds lines
        // at -1160 and -1280.
        const int above = -(y + h) + 60;
        const int below = -(y + 2 * h) + 100;
        m_dc.DrawLine(start, above, bound, above);
        if (grand)
            m_dc.DrawLine(start, -(y + h) + 40, bound, -(y + h) + 40);
        m_dc.DrawLine(start, below, bound, below);
        if (grand)
            m_dc.DrawLine(start, -(y + 2 * h) + 120, bound, -(y + 2 * h) + 120);
    }
}

void CReportRenderer::DrawPairs(QStringView text, int top)
{
    // Labels in bold and values in normal type stand in four of five equal strips, the middle one
    // left empty: with the area's right edge at 7500 they start at 0, 1500, 4500 and 6000.
    const int w = m_request.area.right / 5;
    const int xs[4] = {0, w, 3 * w, 4 * w};
    const CReportFont* fonts[4] = {&m_fonts.bold, &m_fonts.normal, &m_fonts.bold, &m_fonts.normal};
    const QList<QStringView> cells = SplitReportCells(text, ReportFormat::kCellSeparator);
    for (int i = 0; i < 4 && i < cells.size(); ++i) {
        m_dc.SelectFont(*fonts[i]);
        QStringView cell = cells[i];
        if (cell.startsWith(ReportFormat::kRightAlign))
            cell = cell.mid(1);
        Out(xs[i], top, FitToWidth(cell, xs[i], xs[i] + w - m_dc.GetAverageCharWidth()));
    }
}

void CReportRenderer::DrawSecondBlock(QStringView text, int top)
{
    m_dc.SelectFont(m_fonts.normal);
    // Without a gap in the heading secondBlock is -1 and the cells start at the first column. They
    // are drawn uncut, and their marks are not looked at.
    const int first = std::max(0, m_columns.secondBlock);
    const QList<QStringView> cells = SplitReportCells(text, ReportFormat::kCellSeparator);
    for (int k = 0; k < cells.size() && first + k < m_columns.Count(); ++k)
        Out(m_columns.starts[first + k], top, cells[k]);
}

void CReportRenderer::DrawFooter()
{
    m_dc.SelectFont(m_fonts.footer);
    // The bottom is negative, so adding moves up from it. With bottom -10000 and h 150 the page
    // number stands at -9700 and the date under it at -9850, wherever the last line ended.
    const int bottom = m_request.area.bottom;
    const int h = m_heights.footer;
    // A page shown while the rest of its report is being written says its number alone.
    Out(1, bottom + 2 * h,
        m_request.lastPage > 0 ? QStringLiteral("Page %1 of %2").arg(m_request.page).arg(m_request.lastPage)
                               : QStringLiteral("Page %1").arg(m_request.page));
    Out(1, bottom + h, m_request.today.toString(QStringLiteral("dd/MM/yyyy")));
}

CReportColumns CReportRenderer::MeasureCaptions(QStringView text)
{
    CReportColumns columns;
    DrawCaptions(text, 0, false, &columns);
    return columns;
}

CReportColumns CReportRenderer::MeasureMultiCaptions(QStringView text)
{
    CReportColumns columns;
    DrawMultiCaptions(text, 0, false, &columns);
    return columns;
}

CReportColumns CReportRenderer::HeadingInForce(QStringView report, qint64 offset)
{
    const QStringView before = report.first(std::clamp<qint64>(offset, 0, report.size()));
    // Searching with the newline in front finds tags at the start of a line alone, not inside a
    // text. The later of the two kinds wins, and a missing one gives -1. The report's first line
    // has no newline before it, so it is tested separately.
    qsizetype at = std::max(before.lastIndexOf(u"\n#C#"), before.lastIndexOf(u"\n#M#"));
    if (at >= 0)
        ++at;
    else if (before.startsWith(u"#C#") || before.startsWith(u"#M#"))
        at = 0;
    else
        return {};
    return HeadingAt(before, at);
}

CReportColumns CReportRenderer::HeadingAt(QStringView report, qint64 at)
{
    if (at < 0 || at >= report.size())
        return {};
    QStringView line;
    CReportLineReader reader(report, at);
    reader.Next(&line);
    switch (ClassifyReportLine(line)) {
    case ReportLine::Captions:
        return MeasureCaptions(ReportLineText(line));
    case ReportLine::MultiCaptions:
        return MeasureMultiCaptions(ReportLineText(line));
    default:
        return {};
    }
}

void CReportRenderer::DrawPage(QStringView report, qint64 offset, const CPageRequest& request)
{
    DrawPageUnder(report, offset, request, HeadingInForce(report, offset));
}

void CReportRenderer::DrawPage(QStringView report, qint64 offset, const CPageRequest& request, qint64 headingAt)
{
    DrawPageUnder(report, offset, request, HeadingAt(report, headingAt));
}

void CReportRenderer::DrawPageUnder(QStringView report, qint64 offset, const CPageRequest& request, const CReportColumns& heading)
{
    // Kept as a member before anything is drawn, because DrawTitle, DrawPairs and DrawFooter read
    // the area, page numbers and date from it.
    m_request = request;
    m_columns = heading;
    int y = 0;
    int firstDataY = -1;
    bool secondBlockStarted = false;
    auto markData = [&] {
        if (firstDataY < 0)
            firstDataY = y;
    };

    CReportLineReader reader(report, std::clamp<qint64>(offset, 0, report.size()));
    QStringView line;
    while (reader.Next(&line)) {
        // The drawing methods leave their own font selected, so untagged lines rely on this being
        // done afresh for each line.
        m_dc.SelectFont(m_fonts.normal);
        const QStringView text = ReportLineText(line);
        switch (ClassifyReportLine(line)) {
        case ReportLine::PageBreak:
            DrawFooter();
            return;
        case ReportLine::Title:
            DrawTitle(text, -(y + m_heights.title));
            y += m_heights.title;
            break;
        case ReportLine::Section:
        case ReportLine::Criteria:
            m_dc.SelectFont(m_fonts.section);
            Out(1, -(y + m_heights.section), text);
            y += m_heights.section;
            break;
        case ReportLine::Captions:
            y += DrawCaptions(text, y, true, &m_columns);
            break;
        case ReportLine::MultiCaptions:
            y += DrawMultiCaptions(text, y, true, &m_columns);
            break;
        case ReportLine::Data:
            markData();
            DrawCells(text, -(y + m_heights.line), m_fonts.normal, true);
            y += m_heights.line;
            break;
        case ReportLine::Bold:
            markData();
            DrawCells(text, -(y + m_heights.line), m_fonts.bold, false);
            y += m_heights.bold;
            break;
        case ReportLine::Totals:
            markData();
            DrawTotals(text, y);
            y += m_heights.total;
            break;
        case ReportLine::Pairs:
            markData();
            DrawPairs(text, -(y + m_heights.line));
            y += m_heights.bold;
            break;
        case ReportLine::SecondBlock:
            // The second block runs beside the first, from the page's first data line.
            if (!secondBlockStarted) {
                secondBlockStarted = true;
                // With three data lines of 150 begun at y 1000, y stands at 1450 and goes back to
                // 1000, once a page. Without a second block in the heading, or a data line before,
                // these lines just go on below.
                if (firstDataY >= 0 && m_columns.secondBlock >= 0)
                    y = firstDataY;
            }
            DrawSecondBlock(text, -(y + m_heights.line));
            y += m_heights.line;
            break;
        case ReportLine::Other:
            Out(1, -(y + m_heights.line), line);
            y += m_heights.line;
            break;
        }
    }
    // The text ended without a page break, so this is the last page or one still being written;
    // while lastPage is 0 a numbered page gets no footer here.
    if (request.page == request.lastPage)
        DrawFooter();
}
