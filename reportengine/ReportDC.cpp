#include "ReportDC.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <memory>

size_t qHash(const CReportFont& font, size_t seed)
{
    return qHashMulti(seed, font.family, font.height, font.weight, font.italic, font.underline);
}

struct CPainterDC::Face {
    explicit Face(const QFont& f) : font(f), metrics(f) { }
    QFont font;
    QFontMetricsF metrics;
    mutable QHash<QString, int> widths; // measured texts: reports repeat the same captions and cells
};

CPainterDC::CPainterDC(QPainter* painter, int dotsPerInchX, int dotsPerInchY, bool printing)
    : m_painter(painter), m_scaleX(dotsPerInchX / 1000.0), m_scaleY(dotsPerInchY / 1000.0), m_printing(printing)
{
    SelectFont(CReportFont());
}

QFont CPainterDC::MakeQFont(const CReportFont& font)
{
    QFont f(font.family);
    // The character height is the em size; a pixel stands for one logical unit.
    f.setPixelSize(std::max(1, font.height));
    f.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

const CPainterDC::Face& CPainterDC::FaceOf(const CReportFont& font) const
{
    auto it = m_faces.find(font);
    if (it == m_faces.end())
        it = m_faces.insert(font, std::make_shared<Face>(MakeQFont(font)));
    return *it.value();
}

void CPainterDC::SelectFont(const CReportFont& font)
{
    m_font = font;
    m_face = &FaceOf(font);
}

CTextMetrics CPainterDC::GetTextMetrics() const
{
    // A font's measures depend on the font alone (its size is in pixels, one a logical unit),
    // so they are taken once a session: every report measures its line heights before it
    // writes, on a context of its own, and would otherwise load each font's engine again.
    thread_local QHash<CReportFont, CTextMetrics> measured;
    if (const auto it = measured.constFind(m_font); it != measured.constEnd())
        return *it;
    const QFontMetricsF& m = m_face->metrics;
    CTextMetrics tm;
    tm.ascent = int(std::lround(m.ascent()));
    tm.height = tm.ascent + int(std::lround(m.descent()));
    tm.externalLeading = int(std::lround(std::max(0.0, m.leading())));
    tm.aveCharWidth = int(std::lround(m.averageCharWidth()));
    measured.insert(m_font, tm);
    return tm;
}

int CPainterDC::GetTextWidth(QStringView text) const
{
    auto& widths = m_face->widths;
    const QString key = text.toString();
    auto it = widths.constFind(key);
    if (it != widths.constEnd())
        return *it;
    const int width = int(std::lround(m_face->metrics.horizontalAdvance(key)));
    if (widths.size() < 20000)
        widths.insert(key, width);
    return width;
}

void CPainterDC::TextOut(int x, int y, const QString& text)
{
    if (!m_painter || text.isEmpty())
        return;
    m_painter->save();
    m_painter->scale(m_scaleX, m_scaleY);
    m_painter->setFont(m_face->font);
    m_painter->setPen(m_textColour);
    m_painter->drawText(QPointF(x, -y + m_face->metrics.ascent()), text);
    m_painter->restore();
}

void CPainterDC::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->scale(m_scaleX, m_scaleY);
    // Rules of 0.008 inch: visible in the preview and on paper alike.
    m_painter->setPen(QPen(Qt::black, 8));
    m_painter->drawLine(QPointF(x1, -y1), QPointF(x2, -y2));
    m_painter->restore();
}

void CPainterDC::Rectangle(int left, int top, int right, int bottom, EStockBrush brush)
{
    if (!m_painter)
        return;
    static const QColor kFill[] = {Qt::white, QColor(192, 192, 192), Qt::black};
    m_painter->save();
    m_painter->scale(m_scaleX, m_scaleY);
    // The frame as wide as a rule, so that it shows in the preview as on paper.
    m_painter->setPen(QPen(Qt::black, 8));
    m_painter->setBrush(kFill[static_cast<int>(brush)]);
    m_painter->drawRect(QRectF(QPointF(left, -top), QPointF(right, -bottom)));
    m_painter->restore();
}
