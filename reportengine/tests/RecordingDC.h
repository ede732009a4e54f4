#pragma once

#include "reportengine/ReportDC.h"

#include <QList>
#include <QString>

// A device with fixed metrics that records what is drawn, page by page. Every character
// of a font of height h is h/2 wide (so the average width is h/2 too); a line is h + h/6
// high with h/30 external leading.
class CRecordingDC : public CDC {
public:
    struct Text {
        int page;
        int x;
        int y;
        QString text;
        CReportFont font;
    };
    struct Line {
        int page;
        int x1, y1, x2, y2;
    };

    explicit CRecordingDC(bool printing = true) : m_printing(printing) { }

    bool IsPrinting() const override { return m_printing; }
    void SelectFont(const CReportFont& font) override { m_font = font; }
    const CReportFont& GetFont() const override { return m_font; }
    CTextMetrics GetTextMetrics() const override
    {
        CTextMetrics tm;
        tm.height = m_font.height + m_font.height / 6;
        tm.externalLeading = m_font.height / 30;
        tm.ascent = m_font.height;
        tm.aveCharWidth = m_font.height / 2;
        return tm;
    }
    int GetTextWidth(QStringView text) const override { return int(text.size()) * (m_font.height / 2); }
    void TextOut(int x, int y, const QString& text) override { texts.append({page, x, y, text, m_font}); }
    void DrawLine(int x1, int y1, int x2, int y2) override { lines.append({page, x1, y1, x2, y2}); }

    void NewPage() { ++page; }

    // The texts drawn on a page, in order.
    QStringList TextsOf(int onPage) const
    {
        QStringList result;
        for (const Text& t : texts)
            if (t.page == onPage)
                result << t.text;
        return result;
    }
    const Text* Find(const QString& text) const
    {
        for (const Text& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }

    QList<Text> texts;
    QList<Line> lines;
    int page = 0;

private:
    bool m_printing;
    CReportFont m_font;
};
