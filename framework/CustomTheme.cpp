/*
 * Draws the look of menus and toolbars from a few colours: menus and buttons get it as style
 * sheets, while a toolbar's gradient, lines and floating caption are painted by hand.
 * CThemedToolBar ties the two together, as SetTheme applies the style sheet, sets margins that
 * keep the buttons clear of the caption or border, and asks for a repaint. Without a theme the bar
 * behaves as a plain QToolBar.
 */
#include "CustomTheme.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>

namespace {

QString Css(quint32 colorRef)
{
    // name() gives "#rrggbb", a form style sheets accept.
    return ColorFromRef(colorRef).name();
}

// Mixes each channel on its own; a share of 1 gives a, 0 gives b, and values outside that range
// are clamped.
QColor Blend(const QColor& a, const QColor& b, double shareOfA)
{
    const double s = qBound(0.0, shareOfA, 1.0);
    return QColor::fromRgb(qRound(a.red() * s + b.red() * (1 - s)), qRound(a.green() * s + b.green() * (1 - s)),
                           qRound(a.blue() * s + b.blue() * (1 - s)));
}

} // namespace

QColor ColorFromRef(quint32 colorRef)
{
    // Red sits in the lowest byte, the reverse of the "#rrggbb" order: 0x00FF8000 gives red 0,
    // green 128, blue 255. The top byte is ignored.
    return QColor::fromRgb(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                           static_cast<int>((colorRef >> 16) & 0xFF));
}

CCustomTheme::CCustomTheme(quint32 gradientTop, quint32 gradientBottom, quint32 lineTop, quint32 lineBottom)
    : m_gradientTop(ColorFromRef(gradientTop)),
      m_gradientBottom(ColorFromRef(gradientBottom)),
      m_lineTop(ColorFromRef(lineTop)),
      m_lineBottom(ColorFromRef(lineBottom))
{
}

// Places a line on every third pixel row, starting one below the top, and fades from the top
// colour to the bottom one. For a height of 30 from y = 0 the lines run from y = 1 (share 29/30 of
// the top colour) to y = 28 (share 2/30).
std::vector<CCustomTheme::Line> CCustomTheme::ToolBarLines(const QRect& rect) const
{
    std::vector<Line> lines;
    const int height = rect.height();
    // An empty rectangle has no lines, and the share below divides by the height.
    if (height <= 0)
        return lines;
    for (int y = rect.top() + 1; y <= rect.bottom(); y += 3) {
        const double share = 1.0 - static_cast<double>(y - rect.top()) / height;
        lines.push_back({y, Blend(m_lineTop, m_lineBottom, share)});
    }
    return lines;
}

void CCustomTheme::PaintToolBarBackground(QPainter& painter, const QRect& rect) const
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, m_gradientTop);
    gradient.setColorAt(1, m_gradientBottom);
    painter.fillRect(rect, gradient);
    // The lines go over the gradient, so the fill has to come first.
    for (const Line& line : ToolBarLines(rect)) {
        painter.setPen(line.color);
        painter.drawLine(rect.left(), line.y, rect.right(), line.y);
    }
}

QRect CCustomTheme::CaptionRect(const QRect& bar, const QFontMetrics& metrics)
{
    // A font 13 pixels high gives 15 + 3 = 18, one 20 pixels high gives 23.
    const int height = qMax(15, metrics.height()) + 3;
    // QRect includes both corner points, hence the - 1: with the bar's top at 0 and a height of
    // 18, the caption covers y = 3 to 20.
    return QRect(QPoint(bar.left() + 3, bar.top() + 3), QPoint(bar.right() - 3, bar.top() + 3 + height - 1));
}

void CCustomTheme::PaintCaption(QPainter& painter, const QRect& bar, const QString& title, bool menuBar) const
{
    // Measured with the painter's current font. UpdateMargins measures with the widget's font, so
    // the two must agree for the buttons to start right below the caption.
    const QRect caption = CaptionRect(bar, painter.fontMetrics());
    painter.fillRect(caption, menuBar ? ColorFromRef(kHighlight) : m_gradientBottom);
    painter.setPen(ColorFromRef(kItemText));
    painter.drawText(caption.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

// The numbered places follow the order of the arg list, so a new colour goes at its end or the
// numbers must be changed. Disabled items use %7 on the bar and %6 in pop-ups, where they keep
// that text colour even when highlighted.
QString CCustomTheme::MenuStyleSheet() const
{
    // Pop-up items leave 16 pixels for the check mark on the left and room for the sub-menu
    // arrow on the right; a separator is a 3-pixel band with one line from x = 16 to 14
    // pixels before the right edge.
    return QStringLiteral("QMenuBar { background-color: %1; color: %2; }"
                          "QMenuBar::item { background: transparent; color: %2; padding: 4px 8px; }"
                          "QMenuBar::item:selected, QMenuBar::item:pressed { background-color: %3; color: %4; }"
                          "QMenuBar::item:disabled { color: %7; }"
                          "QMenu { background-color: %1; color: %2; border: 1px solid %5; padding: 0px; }"
                          "QMenu::item { background: transparent; color: %2; padding: 2px 20px 2px 24px; min-height: 17px; }"
                          "QMenu::item:selected { background-color: %3; color: %4; }"
                          "QMenu::item:disabled { color: %6; }"
                          "QMenu::item:disabled:selected { background-color: %3; color: %6; }"
                          "QMenu::separator { height: 1px; background: %8; margin: 1px 14px 1px 16px; }"
                          "QMenu::indicator { width: 13px; height: 13px; left: 4px; }")
        .arg(Css(kBarBackground), Css(kItemText), Css(kHighlight), Css(kSelectedText), Css(kPopupBorder), Css(kDisabledPopupText),
             Css(kDisabledToolBarText), Css(kSeparator));
}

QString CCustomTheme::ToolBarStyleSheet() const
{
    // The separator takes its colour from the theme's lower line colour, with darker(130) dividing
    // the brightness by 1.3.
    return QStringLiteral("QToolButton { background: transparent; border: none; color: %1; padding: 2px; }"
                          "QToolButton:hover, QToolButton:pressed, QToolButton:checked { background-color: %2; color: %3; }"
                          "QToolButton:disabled { color: %4; }"
                          "QToolBar::separator { background-color: %5; width: 1px; height: 1px; margin: 3px 5px; }")
        .arg(Css(kItemText), Css(kHighlight), Css(kSelectedText), Css(kDisabledToolBarText), m_lineBottom.darker(130).name());
}

void CCustomTheme::Install(QMenuBar* menuBar) const
{
    // The pop-up menus are the menu bar's children and take its style with them.
    menuBar->setStyleSheet(MenuStyleSheet());
}

CThemedToolBar::CThemedToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    // Docked and floating bars need different margins, so they are worked out anew at each switch.
    connect(this, &QToolBar::topLevelChanged, this, [this] { UpdateMargins(); });
}

// Keeps the pointer itself: the theme must outlive the bar or be taken off first with null, which
// also clears the style sheet and the margins.
void CThemedToolBar::SetTheme(const CCustomTheme* theme)
{
    m_pTheme = theme;
    setStyleSheet(theme ? theme->ToolBarStyleSheet() : QString());
    UpdateMargins();
    update();
}

void CThemedToolBar::UpdateMargins()
{
    if (!m_pTheme) {
        setContentsMargins(0, 0, 0, 0);
        return;
    }
    // Floating, the buttons start one pixel below the caption: with the caption's bottom at y = 20
    // the top margin is 21. Docked, a border above and below is enough.
    if (isFloating())
        setContentsMargins(0, CCustomTheme::CaptionRect(rect(), fontMetrics()).bottom() + 1, 0, 0);
    else
        setContentsMargins(0, CCustomTheme::kToolBarBorder, 0, CCustomTheme::kToolBarBorder);
}

void CThemedToolBar::paintEvent(QPaintEvent* event)
{
    if (!m_pTheme) {
        QToolBar::paintEvent(event);
        return;
    }
    // No gripper: the handle keeps its place for dragging but is not drawn.
    QPainter painter(this);
    // Covers the whole bar, so the caption has to be painted after it.
    m_pTheme->PaintToolBarBackground(painter, rect());
    if (isFloating())
        m_pTheme->PaintCaption(painter, rect(), windowTitle(), false);
}
