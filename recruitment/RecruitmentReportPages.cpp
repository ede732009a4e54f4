/*
 * Wraps the report writer for reports that lay out their own pages: callers pass each text with
 * its height and ask for a page break with the room they still need. The view supplies the line
 * heights and titles, and the view and the writer must both outlive this object.
 */
#include "RecruitmentReportPages.h"

#include "reportengine/BaseView.h"
#include "reportengine/ReportWriter.h"

CVXReportPages::CVXReportPages(CBaseView& view, CReportWriter& writer)
    : R(view.m_nLineHeight),
      T(view.m_nTitleLineHeight),
      E(view.m_nSectionLineHeight),
      C(view.m_nCaptionLineHeight),
      F(view.m_nFooterLineHeight),
      O(view.m_nTotalLineHeight),
      m_view(view),
      m_writer(writer)
{
}

void CVXReportPages::Write(const QString& text, int height)
{
    // The height comes from the caller and is not measured from the text, so a wrong one shifts
    // the later page breaks.
    m_writer.Write(text);
    m_writer.AddHeight(height);
}

bool CVXReportPages::Break(int reserve, const QString& head, int headHeight)
{
    if (!m_writer.IsPageFull(0, reserve))
        return false;
    // The head is set before the page is turned, so that the new page already starts with it.
    m_writer.SetRepeatHeader(head, headHeight);
    m_writer.NewPage();
    return true;
}

void CVXReportPages::NewPage(const QString& head, int headHeight)
{
    m_writer.SetRepeatHeader(head, headHeight);
    m_writer.NewPage();
}

bool CVXReportPages::Exporting() const
{
    return m_writer.IsExporting();
}

int CVXReportPages::Y() const
{
    return m_writer.GetY();
}

QString CVXReportPages::Head() const
{
    return m_view.TitleLines() + u'\n';
}
