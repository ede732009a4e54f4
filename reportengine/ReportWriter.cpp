#include "ReportWriter.h"

#include "ReportFormat.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

CReportWriter::CReportWriter(QString* text, int* pageCount, QList<qint64>* pageStarts)
    : m_text(text), m_pageCount(pageCount), m_pageStarts(pageStarts)
{
}

void CReportWriter::Reset()
{
    // The room of the last report is kept: writing the report again (the print after its
    // preview, a second export) neither grows the text step by step nor touches new memory.
    m_text->resize(0);
    *m_pageCount = 1;
    m_y = 0;
    m_header.clear();
    m_headerHeight = 0;
    // Page 1 always starts at the beginning.
    if (m_pageStarts->size() < 2)
        m_pageStarts->resize(2, 0);
    (*m_pageStarts)[1] = 0;
    m_headings = {-1, -1};
}

qsizetype ReportTextRoomAhead(qsizetype needed)
{
    // From a million characters (2 MB, moved in a few milliseconds even where the system hands
    // over each fresh page slowly: moving 16 MB into fresh pages took 100 ms on such a machine)
    // the room grows at once to a thousand million characters, room for the longest report a
    // person asks for (1.4 GB for Employee Details of 200,000 employees): even moving 256 MB
    // took longer than a person waits unawares on a busy machine. Past that, sixteen times what
    // is needed.
    constexpr qsizetype kAheadFrom = qsizetype(1) << 20;
    constexpr qsizetype kLongRoom = qsizetype(1) << 30;
    constexpr qsizetype kAheadTimes = 16;
    if (needed < kAheadFrom || needed > std::numeric_limits<qsizetype>::max() / kAheadTimes / qsizetype(sizeof(QChar)))
        return 0;
    return std::max(needed * kAheadTimes, kLongRoom);
}

void CReportWriter::GrowAhead(qsizetype more)
{
    const qsizetype room = ReportTextRoomAhead(m_text->size() + more);
    if (room <= 0)
        return;
    // Only when the system would give that much: where it would not, the text grows as any
    // text does. Asked for and not written, the room costs the system nothing.
    void* probe = std::malloc(size_t(room) * sizeof(QChar));
    if (!probe)
        return;
    std::free(probe);
    m_text->reserve(room);
}

int CReportWriter::Write(QStringView text)
{
    Append(text);
    return int(text.size());
}

void CReportWriter::WriteLine(QStringView line, int height)
{
    Append(line);
    Append(ReportFormat::kLineFeed);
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

qint64 CReportWriter::LastHeading(qint64 from, qint64 to, qint64 inForce) const
{
    // A heading line starts the text or follows a line feed.
    const qint64 searchFrom = from > 0 ? from - 1 : 0;
    const QStringView region = QStringView(*m_text).sliced(searchFrom, to - searchFrom);
    // One pass from the end for either heading, stopping at the first found: every page of a
    // long report is searched.
    for (qsizetype at = region.size() - 4; at >= 0; --at) {
        if (region[at] == u'\n' && region[at + 1] == u'#' && region[at + 3] == u'#'
            && (region[at + 2] == u'C' || region[at + 2] == u'M'))
            return searchFrom + at + 1;
    }
    if (from == 0 && (region.startsWith(u"#C#") || region.startsWith(u"#M#")))
        return 0;
    return inForce;
}

void CReportWriter::NewPage()
{
    // Only the text of the page just ended is searched: the work per page stays the same
    // however long the report grows.
    const int ended = *m_pageCount;
    if (m_headings.size() < ended + 2)
        m_headings.resize(ended + 2, -1);
    m_headings[ended + 1] = LastHeading((*m_pageStarts)[ended], GetPosition(), m_headings[ended]);
    Append(ReportFormat::kPageBreakLine);
    ++*m_pageCount;
    // Entries of an earlier, longer report beyond the page count are left alone; they are
    // never read.
    if (m_pageStarts->size() < *m_pageCount + 1)
        m_pageStarts->resize(*m_pageCount + 1, 0);
    (*m_pageStarts)[*m_pageCount] = GetPosition();
    Append(m_header);
    m_y = m_headerHeight;
    if (m_pageEnded)
        m_pageEnded(*m_pageCount - 1);
}

bool CReportWriter::BreakPageIfFull(int height, int reserve)
{
    if (!IsPageFull(height, reserve))
        return false;
    NewPage();
    return true;
}
