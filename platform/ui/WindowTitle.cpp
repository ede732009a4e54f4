#include "WindowTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

int WindowTitleRoom(const QString& title)
{
    // Desktops draw titles bold in the system font, with three buttons and the window's
    // icon beside them.
    QFont font = QApplication::font();
    font.setBold(true);
    constexpr int kButtonsAndIcon = 4 * 32 + 24;
    return QFontMetrics(font).horizontalAdvance(title) + kButtonsAndIcon;
}

void KeepTitleWhole(QWidget* window)
{
    const int room = WindowTitleRoom(window->windowTitle());
    if (window->minimumWidth() < room)
        window->setMinimumWidth(room);
}
