#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QToolBar>

#include <vector>

class QFontMetrics;
class QMenuBar;
class QPainter;

// A Windows colour value (0x00BBGGRR) as a colour.
QColor ColorFromRef(quint32 colorRef);

// The program's own look for the menu bar, the pop-up menus and the toolbars: a dark grey
// scheme with near-white text, amber for the selected item and a steel-blue gradient
// toolbar with fine horizontal lines.
class CCustomTheme {
public:
    CCustomTheme(quint32 gradientTop, quint32 gradientBottom, quint32 lineTop, quint32 lineBottom);

    // The fixed colours of the scheme.
    static constexpr quint32 kBarBackground = 0x5B5B5B;
    static constexpr quint32 kPopupBorder = 0x444444;
    static constexpr quint32 kHighlight = 0x505050;
    static constexpr quint32 kItemText = 0xF9FEFF;
    static constexpr quint32 kSelectedText = 0x7FDFFF;
    static constexpr quint32 kDisabledPopupText = 0x919191;
    static constexpr quint32 kDisabledToolBarText = 0xB1B1B1;
    static constexpr quint32 kSeparator = 0x707070;
    // Toolbars have 5 pixels above and below their buttons.
    static constexpr int kToolBarBorder = 5;

    // One fine line over the toolbar's gradient.
    struct Line {
        int y;
        QColor color;
    };
    // The lines over a toolbar's rectangle: from its second pixel row, every third row,
    // blending from line top (at the top edge) to line bottom (at the bottom edge).
    std::vector<Line> ToolBarLines(const QRect& rect) const;
    // Fills a docked toolbar's background: the gradient, then the lines.
    void PaintToolBarBackground(QPainter& painter, const QRect& rect) const;
    // The caption strip of a floating bar: from (3, 3) to 3 pixels before the right edge, as
    // high as the larger of 15 and a blank in the bar's font, plus 3.
    static QRect CaptionRect(const QRect& bar, const QFontMetrics& metrics);
    void PaintCaption(QPainter& painter, const QRect& bar, const QString& title, bool menuBar) const;

    // The style of the menu bar with its pop-up menus, and of the toolbar's buttons.
    QString MenuStyleSheet() const;
    QString ToolBarStyleSheet() const;

    // Gives the menu bar its look.
    void Install(QMenuBar* menuBar) const;

private:
    QColor m_gradientTop;
    QColor m_gradientBottom;
    QColor m_lineTop;
    QColor m_lineBottom;
};

// A toolbar drawn with the theme: the gradient and lines behind its buttons, no gripper
// while docked, a caption strip while floating.
class CThemedToolBar : public QToolBar {
public:
    CThemedToolBar(const QString& title, QWidget* parent = nullptr);
    // The theme (not owned) it draws with; none: Qt's own look.
    void SetTheme(const CCustomTheme* theme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateMargins();
    const CCustomTheme* m_pTheme = nullptr;
};
