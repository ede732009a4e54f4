#pragma once

#include <QString>

class CBaseView;
class CReportWriter;

// The pages of a recruitment writer: what it writes and how high it is, and a page break
// when the next block with its reserve would not fit, whose new page opens with the head
// given at that point. An export pass makes no breaks.
class CVXReportPages {
public:
    CVXReportPages(CBaseView& view, CReportWriter& writer);

    // Appends the text as composed and adds `height` to the page's height used.
    void Write(const QString& text, int height);
    // Breaks the page when y + reserve exceeds the printable height; the new page opens
    // with `head` (its lines already joined) and y becomes `headHeight`.
    bool Break(int reserve, const QString& head, int headHeight);
    // Ends the page whatever room is left; the new page opens with `head`.
    void NewPage(const QString& head, int headHeight);
    int Y() const;
    bool Exporting() const;

    // The two title lines and the blank line under them ("#T#" company, "#T#" title).
    QString Head() const;
    int HeadHeight() const { return 2 * T + R; }

    // Line heights: row, title, echo, caption, footer, totals.
    int R, T, E, C, F, O;

private:
    CBaseView& m_view;
    CReportWriter& m_writer;
};
