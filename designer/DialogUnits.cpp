#include "DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

CDialogUnits CDialogUnits::FromFont(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, as dialog units were always measured.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int x = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return CDialogUnits(qMax(1, x), qMax(1, metrics.height()));
}
