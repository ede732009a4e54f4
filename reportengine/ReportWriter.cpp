#include "ReportWriter.h"

#include "ReportFormat.h"

CReportWriter::CReportWriter(QString* text, int* pageCount, QList<qint64>* pageStarts)
    : m_text(text), m_pageCount(pageCount), m_pageStarts(pageStarts)
{
}

void CReportWriter::Reset()
{
    m_text->clear();
    *m_pageCount = 1;
    m_y = 0;
    m_header.clear();
    m_headerHeight = 0;
    // Page 1 always starts at the beginning.
    if (m_pageStarts->size() < 2)
        m_pageStarts->resize(2, 0);
    (*m_pageStarts)[1] = 0;
}

int CReportWriter::Write(QStringView text)
{
    m_text->append(text);
    return int(text.size());
}

void CReportWriter::WriteLine(QStringView line, int height)
{
    m_text->append(line);
    m_text->append(ReportFormat::kLineFeed);
    m_y += height;
}

void CReportWriter::SetRepeatHeader(const QString& text, int height)
{
    m_header = text;
    m_headerHeight = height;
}

bool CReportWriter::IsPageFull(int height, int reserve) const
{
    if (m_exporting)
        return false;
    return qint64(m_y) + height + reserve > m_pageHeight;
}

void CReportWriter::NewPage()
{
    m_text->append(ReportFormat::kPageBreakLine);
    ++*m_pageCount;
    // Entries of an earlier, longer report beyond the page count are left alone; they are
    // never read.
    if (m_pageStarts->size() < *m_pageCount + 1)
        m_pageStarts->resize(*m_pageCount + 1, 0);
    (*m_pageStarts)[*m_pageCount] = GetPosition();
    m_text->append(m_header);
    m_y = m_headerHeight;
}

bool CReportWriter::BreakPageIfFull(int height, int reserve)
{
    if (!IsPageFull(height, reserve))
        return false;
    NewPage();
    return true;
}
