#pragma once

#include "ReportLine.h"

#include <QString>
#include <QStringList>

class CBaseView;
class CReportWriter;

// The lines of one report as its writer lays them out: the header block, rows, blocks of
// rows, bold and totals lines, and the page breaks between them. The table knows each
// tag's line height and the room the footer keeps, so a writer says what it writes and
// never adds up heights itself.
//
// The first page opens with the two title lines, a blank line, the criteria echo, a blank
// line and the column heading; every later page repeats the title lines, two blank lines
// and the heading. A row is written on the current page while the height already used,
// plus the height it is tested with, plus four footer lines, is at most the page height.
// The values a writer gives (cells, criteria and section texts) are cleaned on their way in
// (CleanReportCell, CleanReportLine); a row given already joined (RowText, Totals) is the
// writer's to clean.
class CReportTable {
public:
    CReportTable(CBaseView& view, CReportWriter& writer);

    // ---- the header block ---------------------------------------------------------
    // A criteria echo line ("#E#" and the text, the tag given or not).
    void Echo(const QString& line);
    // The column captions, each ended by "," ("#C#" is added). A two-line heading is given
    // with its own "#M#" tag; it counts two heading heights on the first page.
    void Heading(const QString& captions);
    // How high each of the repeated header's two blank lines counts (the heading's height
    // unless a report says otherwise).
    void SetRepeatBlankHeight(int height) { m_repeatBlank = height; }
    // The repeated header's blank lines and the height they count together, for families
    // whose later pages open with one blank line under the titles.
    void SetRepeatBlanks(int lines, int countedHeight)
    {
        m_repeatBlankLines = lines;
        m_repeatBlankTotal = countedHeight;
    }
    // Whether the first page has an empty line between the criteria echo and the heading
    // (it has unless a report says otherwise).
    void SetBlankAboveHeading(bool blank) { m_blankAboveHeading = blank; }
    // Writes the first page's header and prepares the repeated one.
    void Begin();
    // A new heading from here on: written now (after a page test with its height) and
    // repeated under the titles of every later page. An empty heading repeats none.
    void ChangeHeading(const QString& captions, bool write = true);

    // ---- rows -----------------------------------------------------------------------
    // A data row ("#L#" and the cells, each ended by "|"): a page test with `testHeight`
    // (none by default: only the footer's room), then the row, one normal height.
    void Row(const QStringList& cells, int testHeight = 0);
    // A data row written cell by cell straight from the query's row (see CReportLine): the
    // same page test, "#L#", the cells, and one normal height when the line ends.
    CReportLine Line(int testHeight = 0);
    // A row already joined ("#L#" is added).
    void RowText(const QString& cells, int testHeight = 0);
    // A bold row ("#B#"), a totals row ("#O#", tested with the totals height), a section
    // line ("#S#"), written with their own heights.
    void Bold(const QStringList& cells, int testHeight = 0);
    // A line of labels and values ("#Z#"), at most four cells, the bold line's height.
    void Pairs(const QStringList& cells, int testHeight = 0);
    void Totals(const QString& cells);
    void Section(const QString& text);
    // A blank line of normal height, with no page test.
    void Blank();
    // Lines of several rows kept together: one page test with the block's whole height (when
    // the page breaks, the block's height counts on the new page as well), then the block's
    // lines (BlockLine, written cell by cell) and blank lines, which add no height.
    void BeginBlock(int blockHeight);
    CReportLine BlockLine();
    void BlockBlank();

    // ---- pages ------------------------------------------------------------------------
    // Breaks the page when the next `height` would leave less than the footer's room.
    bool BreakIfFull(int height);
    // Ends the page now (also in an export pass, for reports whose groups each start a page).
    void NewPage();

    // ---- measures ------------------------------------------------------------------------
    int Normal() const;
    int BoldHeight() const;
    int TotalHeight() const;
    int TitleHeight() const;
    int SectionHeight() const;
    int HeadingHeight() const;
    int FooterHeight() const;
    bool Exporting() const;
    int PageCount() const;

    // The report text and page arithmetic underneath, for a report whose pages do not follow
    // one table (the employee record, each employee on pages of its own).
    CReportWriter& Writer() { return m_writer; }

private:
    void Write(const QString& line, int height);
    void UpdateRepeat();

    CBaseView& m_view;
    CReportWriter& m_writer;
    QStringList m_echo;
    QString m_heading;
    int m_repeatBlank = -1;
    int m_repeatBlankLines = 2;
    int m_repeatBlankTotal = -1;
    bool m_blankAboveHeading = true;
};
