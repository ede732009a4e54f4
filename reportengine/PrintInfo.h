#pragma once

#include <climits>

class QPagedPaintDevice;

// A rectangle in the report's logical units (a thousandth of an inch, y growing upward,
// so that a page's drawing area runs from top 0 down to a negative bottom).
struct CReportRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
};

// One print, preview or export pass: the pages asked for and the page being drawn.
class CPrintInfo {
public:
    // The highest page a report can have before its writer has run.
    static constexpr int kUnknownPageCount = 65535;

    void SetMinPage(int page) { m_nMinPage = page; }
    void SetMaxPage(int page) { m_nMaxPage = page; }
    int GetMinPage() const { return m_nMinPage; }
    // The print dialog's highest page: the page count of the report once written.
    int GetMaxPage() const { return m_nMaxPage; }
    // The pages chosen to print (all by default).
    void SetFromPage(int page) { m_nFromPage = page; }
    void SetToPage(int page) { m_nToPage = page; }
    int GetFromPage() const { return m_nFromPage; }
    int GetToPage() const { return m_nToPage; }

    bool m_bPreview = false;
    bool m_bContinuePrinting = true;
    int m_nCurPage = 1;
    // The page's drawing area in logical units.
    CReportRect m_rectDraw;
    // The printer of a print or preview pass; null in an export pass and in tests.
    QPagedPaintDevice* m_pPrinter = nullptr;

private:
    int m_nMinPage = 1;
    int m_nMaxPage = kUnknownPageCount;
    int m_nFromPage = 1;
    int m_nToPage = INT_MAX;
};
