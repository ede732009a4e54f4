#include "DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

CDialogUnits CDialogUnits::FromFont(const QFont& font)
{
    // Measured once for each font and screen resolution: every window built in it measures the same.
    static QHash<QString, CDialogUnits> measured;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QString key = QStringLiteral("%1|%2").arg(screen ? screen->logicalDotsPerInchY() : 0.0).arg(font.key());
    if (const auto it = measured.constFind(key); it != measured.constEnd())
        return *it;
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, as dialog units were always measured.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int x = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    const CDialogUnits units(qMax(1, x), qMax(1, metrics.height()));
    measured.insert(key, units);
    return units;
}
