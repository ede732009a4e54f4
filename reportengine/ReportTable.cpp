/*
 * Turns a report's headings and rows into tagged text lines and keeps the writer's height count in
 * step with them. Heading and Echo only store text; Begin writes it as the first page's header and
 * sets the header repeated on later pages, so they are called before it. After that the row
 * methods test for a full page, write their line and count its height, while Section and Blank
 * skip the test. A block's height is counted before its lines are written.
 */
#include "ReportTable.h"

#include "BaseView.h"
#include "ReportCriteria.h"
#include "ReportFormat.h"

CReportTable::CReportTable(CBaseView& view, CReportWriter& writer) : m_view(view), m_writer(writer)
{
}

int CReportTable::Normal() const
{
    return m_view.m_nLineHeight;
}
int CReportTable::BoldHeight() const
{
    return m_view.m_nBoldLineHeight;
}
int CReportTable::TotalHeight() const
{
    return m_view.m_nTotalLineHeight;
}
int CReportTable::TitleHeight() const
{
    return m_view.m_nTitleLineHeight;
}
int CReportTable::SectionHeight() const
{
    return m_view.m_nSectionLineHeight;
}
int CReportTable::HeadingHeight() const
{
    return m_view.m_nCaptionLineHeight;
}
int CReportTable::FooterHeight() const
{
    return m_view.m_nFooterLineHeight;
}
bool CReportTable::Exporting() const
{
    return m_writer.IsExporting();
}
int CReportTable::PageCount() const
{
    return m_writer.PageCount();
}

void CReportTable::Echo(const QString& line)
{
    const QString text = CleanReportLine(line);
    m_echo << (text.startsWith(QStringLiteral("#E#")) ? text : QStringLiteral("#E#") + text);
}

void CReportTable::Heading(const QString& captions)
{
    m_heading = captions;
}

void CReportTable::Begin()
{
    QString text = m_view.TitleLines() + u'\n';
    for (const QString& line : m_echo)
        text += line + u'\n';
    // The sum has to match the lines put into the text. With title 300, section 200, and 150 for
    // normal and heading lines, two echo lines and a one-line heading, y comes to 600 + 400 + 150
    // + 150 + 150 = 1450.
    int y = 2 * TitleHeight() + int(m_echo.size()) * SectionHeight() + Normal();
    if (m_blankAboveHeading) {
        text += u'\n';
        y += Normal();
    }
    if (!m_heading.isEmpty()) {
        const bool twoLines = m_heading.startsWith(u"#M#");
        text += (twoLines ? QString() : QStringLiteral("#C#")) + m_heading + u'\n';
        y += (twoLines ? 2 : 1) * HeadingHeight();
    }
    CBaseView::WriteText(&m_writer, text);
    m_writer.SetY(y);
    UpdateRepeat();
}

void CReportTable::UpdateRepeat()
{
    // Negative settings stand for not given: the two blank lines then count a heading's height
    // each. With titles of 300 and a heading of 150 that makes 600 + 300 + 150 = 1050.
    const int blank = m_repeatBlank >= 0 ? m_repeatBlank : HeadingHeight();
    QString text = m_view.TitleLines() + QString(m_repeatBlankLines, u'\n');
    int height = 2 * TitleHeight() + (m_repeatBlankTotal >= 0 ? m_repeatBlankTotal : m_repeatBlankLines * blank);
    if (!m_heading.isEmpty()) {
        text += (m_heading.startsWith(u"#M#") ? QString() : QStringLiteral("#C#")) + m_heading + u'\n';
        height += HeadingHeight();
    }
    m_writer.SetRepeatHeader(text, height);
}

void CReportTable::ChangeHeading(const QString& captions, bool write)
{
    // A break before the new heading repeats the titles only: the heading follows it.
    m_heading.clear();
    UpdateRepeat();
    if (write && !captions.isEmpty()) {
        BreakIfFull(HeadingHeight());
        Write(QStringLiteral("#C#") + captions, HeadingHeight());
    }
    m_heading = captions;
    UpdateRepeat();
}

void CReportTable::Write(const QString& line, int height)
{
    CBaseView::WriteText(&m_writer, line);
    CBaseView::WriteText(&m_writer, QStringLiteral("\n"));
    m_writer.AddHeight(height);
}

bool CReportTable::BreakIfFull(int height)
{
    return m_writer.BreakPageIfFull(height, 4 * FooterHeight());
}

void CReportTable::NewPage()
{
    m_writer.NewPage();
}

void CReportTable::Row(const QStringList& cells, int testHeight)
{
    // The height given is for the test alone; the row still adds one normal height. A larger value
    // keeps room for lines meant to follow it.
    BreakIfFull(testHeight);
    // Written cell by cell: a report of many rows builds no line twice.
    m_writer.Write(u"#L#");
    for (const QString& cell : cells) {
        m_writer.Write(NeedsCleaning(cell) ? CleanReportCell(cell) : cell);
        m_writer.Write(u"|");
    }
    m_writer.Write(u"\n");
    m_writer.AddHeight(Normal());
}

CReportLine CReportTable::Line(int testHeight)
{
    BreakIfFull(testHeight);
    return CReportLine(m_writer, Normal(), u"#L#");
}

void CReportTable::RowText(const QString& cells, int testHeight)
{
    BreakIfFull(testHeight);
    Write(QStringLiteral("#L#") + cells, Normal());
}

void CReportTable::Bold(const QStringList& cells, int testHeight)
{
    BreakIfFull(testHeight);
    Write(QStringLiteral("#B#") + ReportCell::Join(cells), BoldHeight());
}

void CReportTable::Pairs(const QStringList& cells, int testHeight)
{
    BreakIfFull(testHeight);
    Write(QStringLiteral("#Z#") + ReportCell::Join(cells), BoldHeight());
}

void CReportTable::Totals(const QString& cells)
{
    BreakIfFull(TotalHeight());
    Write(QStringLiteral("#O#") + cells, TotalHeight());
}

void CReportTable::Section(const QString& text)
{
    // There is no page test here, so a caller that may be near the page's end calls BreakIfFull
    // first.
    Write(QStringLiteral("#S#") + CleanReportLine(text), SectionHeight());
}

void CReportTable::Blank()
{
    Write(QString(), Normal());
}

void CReportTable::BeginBlock(int blockHeight)
{
    // The height is added first and then tested with 0, which comes to the same as testing with
    // the block's height: at y 1000 a block of 450 is tested as 1450.
    m_writer.AddHeight(blockHeight);
    if (BreakIfFull(0)) {
        // The block is written on the new page: the next block's test must see it there.
        m_writer.AddHeight(blockHeight);
    }
}

CReportLine CReportTable::BlockLine()
{
    // The height is 0 because BeginBlock has already counted the whole block.
    return CReportLine(m_writer, 0, u"#L#");
}

void CReportTable::BlockBlank()
{
    m_writer.Write(u"\n");
}
