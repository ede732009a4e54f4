/*
 * Paints a green gradient picture with the product's name and shows it behind a frameless box of
 * centred white text lines and an OK button. The constructor adds the controls first, because it
 * then recolours the labels it finds among its children. Each paint event asks for a new picture
 * at the window's present size, so nothing is kept between paints.
 */
#include "AboutDlg.h"

#include "platform/ui/MessageBox.h"
#include "quillo/QuilloTexts.h"

#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>

namespace quillo {

QPixmap QuilloBackground(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0.0, QColor(0x2e, 0x4d, 0x35));
    gradient.setColorAt(1.0, QColor(0x78, 0x9c, 0x6c));
    // Covers every pixel, which a new QPixmap leaves uninitialised.
    painter.fillRect(pixmap.rect(), gradient);
    // The product's name across the upper part, where the picture's title stands.
    QFont font = painter.font();
    font.setPointSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xf0, 0xf4, 0xec));
    // The name is centred in a band from y = 30 to y = 100; the About box's top margin of 120
    // relies on this, so change the two together.
    painter.drawText(QRect(0, 30, width, 70), Qt::AlignCenter, kProductName);
    return pixmap;
}

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("About Kestro Answers"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Kestro Answers\nThe query tool of Kestro Personnel\nKestro Software")},
        {IDC_VERSION, ControlKind::Static, kVersionLine},
        {-1, ControlKind::Static, QStringLiteral("Free software under the GNU General Public License, version 3 or later.")},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
    });
    for (auto* label : findChildren<QLabel*>()) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
    // The texts stand below the picture's title.
    if (layout())
        layout()->setContentsMargins(60, 120, 60, 16);
    setMinimumSize(592, 318);
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, QuilloBackground(width(), height()));
}

} // namespace quillo
