#pragma once

#include <QRect>

class QFont;

// Dialog units to pixels and back. A horizontal dialog unit is a quarter of the base
// width, a vertical one an eighth of the base height; results round to the nearest whole
// pixel (or unit), halves rounding up.
class CDialogUnits {
public:
    constexpr CDialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) { }

    // The base units every stored layout is converted with: 6 x 13 pixels. Hosts place
    // their own controls with the same units so that a stored pixel position is exactly
    // where the control shows, whatever font the desktop uses.
    static constexpr CDialogUnits Fixed() { return CDialogUnits(6, 13); }
    // The base units of a font: its average character width and its height.
    static CDialogUnits FromFont(const QFont& font);

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

    int ToPixelsX(int du) const { return RoundedDiv(du * m_baseX, 4); }
    int ToPixelsY(int du) const { return RoundedDiv(du * m_baseY, 8); }
    int ToUnitsX(int px) const { return RoundedDiv(px * 4, m_baseX); }
    int ToUnitsY(int px) const { return RoundedDiv(px * 8, m_baseY); }
    QRect ToPixels(const QRect& du) const
    {
        return QRect(ToPixelsX(du.x()), ToPixelsY(du.y()), ToPixelsX(du.width()), ToPixelsY(du.height()));
    }

    // a / b rounded to the nearest integer, a half rounding up (b > 0).
    static constexpr int RoundedDiv(int a, int b)
    {
        const int twice = 2 * a + b;
        const int d = 2 * b;
        return twice >= 0 ? twice / d : -((-twice + d - 1) / d);
    }

private:
    int m_baseX;
    int m_baseY;
};
