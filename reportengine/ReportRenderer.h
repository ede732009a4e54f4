#pragma once

#include "PrintInfo.h"
#include "ReportDC.h"

#include <QDate>
#include <QList>
#include <QStringView>

// The report fonts: character heights in thousandths of an inch.
struct CReportFonts {
    CReportFont normal{kReportFontFamily, 120, 400, false, false};
    CReportFont bold{kReportFontFamily, 120, 700, false, false};
    CReportFont total{kReportFontFamily, 120, 700, false, false};
    CReportFont title{kReportFontFamily, 280, 700, true, false};
    CReportFont section{kReportFontFamily, 200, 700, true, false};
    CReportFont caption{kReportFontFamily, 120, 700, false, true};
    CReportFont footer{kReportFontFamily, 120, 400, true, false};
    CReportFont captionLine{kReportFontFamily, 120, 700, false, false};
};

// The height of each kind of line, as the writer measured them.
struct CReportLineHeights {
    int line = 0;    // "#L#", "#2#", blank and untagged lines
    int bold = 0;    // "#B#", "#Z#"
    int total = 0;   // "#O#"
    int title = 0;   // "#T#"
    int section = 0; // "#S#", "#E#"
    int caption = 0; // "#C#", and each line of a "#M#" heading
    int footer = 0;  // the footer's lines
};

// The page to draw.
struct CPageRequest {
    int page = 1;
    int lastPage = 1; // the print dialog's highest page; 0 while it is not known yet
    CReportRect area; // the drawing area (its bottom is negative)
    QDate today;
};

// Where the columns of the heading in force start, and the column that opens the second
// column block (-1: none).
struct CReportColumns {
    QList<int> starts; // one more than the heading's captions: the last is where a next column would start
    int secondBlock = -1;
    int Count() const { return starts.isEmpty() ? 0 : int(starts.size()) - 1; }
};

// Draws one page of a report on a device. Each line's top is drawn at -(y + h), h its
// kind's height, and y grows by h; the page ends at a form feed line (footer drawn) or at
// the end of the report (footer drawn when the page is the last one).
class CReportRenderer {
public:
    CReportRenderer(CDC& dc, const CReportFonts& fonts, const CReportLineHeights& heights);

    // `headingAt` is where the heading line in force at `offset` starts (-1: none), as the
    // writer recorded it; without it the text before the page is searched for it.
    void DrawPage(QStringView report, qint64 offset, const CPageRequest& request);
    void DrawPage(QStringView report, qint64 offset, const CPageRequest& request, qint64 headingAt);

    // The columns a "#C#" heading (its text after the tag) sets, measured on the device.
    CReportColumns MeasureCaptions(QStringView text);
    CReportColumns MeasureMultiCaptions(QStringView text);
    // The columns of the last heading before `offset`: the heading a page starts under
    // when it repeats none of its own.
    CReportColumns HeadingInForce(QStringView report, qint64 offset);
    // The columns of the heading line that starts at `at` (none when `at` is -1).
    CReportColumns HeadingAt(QStringView report, qint64 at);

    // The text shortened, a character at a time from its end, until drawn at x it ends
    // within bound (in the selected font).
    QString FitToWidth(QStringView text, int x, int bound) const;

private:
    void DrawPageUnder(QStringView report, qint64 offset, const CPageRequest& request, const CReportColumns& heading);
    void DrawTitle(QStringView text, int top);
    int DrawCaptions(QStringView text, int y, bool draw, CReportColumns* columns);
    int DrawMultiCaptions(QStringView text, int y, bool draw, CReportColumns* columns);
    void DrawCells(QStringView text, int top, const CReportFont& font, bool skipRepeated);
    void DrawTotals(QStringView text, int y);
    void DrawPairs(QStringView text, int top);
    void DrawSecondBlock(QStringView text, int top);
    void DrawFooter();
    void Out(int x, int y, QStringView text);

    CDC& m_dc;
    CReportFonts m_fonts;
    CReportLineHeights m_heights;
    CPageRequest m_request;
    CReportColumns m_columns;
};
