#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

#include <memory>

class QPainter;

// The logical unit of every report: a thousandth of an inch, y growing upward.
enum : int { MM_HIENGLISH = 5 };

// The report families: metric twins of the fonts the reports were laid out for.
inline const QString kReportFontFamily = QStringLiteral("Liberation Sans");
inline const QString kReportMonoFontFamily = QStringLiteral("Liberation Mono");

// A report font: its character height in logical units, weight (400 regular, 700 bold)
// and style.
struct CReportFont {
    QString family = kReportFontFamily;
    int height = 120;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool operator==(const CReportFont&) const = default;
};
size_t qHash(const CReportFont& font, size_t seed = 0);

// The stock brushes a box is filled with.
enum class EStockBrush { White, LightGrey, Black };

// The measures of the selected font, in logical units.
struct CTextMetrics {
    int height = 0;          // ascent plus descent
    int externalLeading = 0; // the gap advised between lines
    int ascent = 0;
    int aveCharWidth = 0;
};

// The device a report is measured on and drawn to. Coordinates are logical: x to the
// right, y upward from the top of the drawing area (a line's top at -y), in thousandths
// of an inch.
class CDC {
public:
    virtual ~CDC() = default;

    // True on a printer, a preview page or a PDF; the form's own window is no such device.
    virtual bool IsPrinting() const = 0;
    virtual void SelectFont(const CReportFont& font) = 0;
    virtual const CReportFont& GetFont() const = 0;
    virtual CTextMetrics GetTextMetrics() const = 0;
    // The width of the text in the selected font, trailing blanks included.
    virtual int GetTextWidth(QStringView text) const = 0;
    // Draws the text with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // A box filled with a stock brush and framed with the default pen (corners logical,
    // top above bottom). The report renderer draws none; cards and forms do.
    virtual void Rectangle(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/, EStockBrush /*brush*/) { }
    // The colour of the texts drawn from now on (black until changed).
    virtual void SetTextColor(const QColor& /*colour*/) { }
    // The painter a drawing of its own (a chart) goes to; null on a measuring device.
    virtual QPainter* Painter() const { return nullptr; }

    // Only MM_HIENGLISH is used; kept so that writers read as they were designed.
    void SetMapMode(int mode) { m_mapMode = mode; }
    int GetMapMode() const { return m_mapMode; }

    int GetAverageCharWidth() const { return GetTextMetrics().aveCharWidth; }
    // The line height a writer measures: text height plus external leading.
    int GetLineHeight() const
    {
        const CTextMetrics tm = GetTextMetrics();
        return tm.height + tm.externalLeading;
    }

private:
    int m_mapMode = MM_HIENGLISH;
};

// A device over a QPainter (printer, preview page, PDF writer), or a measuring device
// without one. Fonts are measured at one logical unit to the pixel, so the same report
// breaks its pages the same way on every device; drawing scales to the device's resolution.
class CPainterDC : public CDC {
public:
    // painter may be null: the device then measures and draws nothing.
    CPainterDC(QPainter* painter, int dotsPerInchX, int dotsPerInchY, bool printing = true);

    bool IsPrinting() const override { return m_printing; }
    void SelectFont(const CReportFont& font) override;
    const CReportFont& GetFont() const override { return m_font; }
    CTextMetrics GetTextMetrics() const override;
    int GetTextWidth(QStringView text) const override;
    void TextOut(int x, int y, const QString& text) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void Rectangle(int left, int top, int right, int bottom, EStockBrush brush) override;
    void SetTextColor(const QColor& colour) override { m_textColour = colour; }
    QPainter* Painter() const override { return m_painter; }

    static QFont MakeQFont(const CReportFont& font);

private:
    struct Face;
    const Face& FaceOf(const CReportFont& font) const;

    QPainter* m_painter;
    double m_scaleX;
    double m_scaleY;
    bool m_printing;
    CReportFont m_font;
    QColor m_textColour = Qt::black;
    mutable QHash<CReportFont, std::shared_ptr<Face>> m_faces;
    const Face* m_face = nullptr;
};
