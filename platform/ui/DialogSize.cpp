/*
 * Caps a dialog's size hint by its screen, then raises it to the minimum.
 */
#include "DialogSize.h"

#include <QDialog>
#include <QScreen>
#include <QStyle>

void OpenAtContentSize(QDialog* dialog)
{
    // resize() sets this attribute too, so a second call changes nothing.
    if (dialog->testAttribute(Qt::WA_Resized))
        return;
    QSize size = dialog->sizeHint();
    if (const QScreen* screen = dialog->screen())
        size = size.boundedTo(screen->availableGeometry().size()
                              - QSize(0, dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog)));
    // Applied last, the minimum wins: 700 needed where 600 fits gives 700.
    dialog->resize(size.expandedTo(dialog->minimumSizeHint()));
}
