/*
 * Hosts the pages of a report's criteria inside its form and adds page keys. The constructor puts
 * an event filter on the tab widget, which hands key presses to PageStep and turns a non-zero step
 * into a page change.
 */
#include "ReportSheet.h"

#include <QKeyEvent>
#include <QTabWidget>

CReportSheet::CReportSheet(const QString& caption, QWidget* parentView, int firstPage)
    : CPropertySheetEX(caption, parentView, firstPage)
{
    // Keys reach the tab widget before the sheet: the page keys are taken there.
    m_tabWidget = findChild<QTabWidget*>();
    if (m_tabWidget)
        m_tabWidget->installEventFilter(this);
}

void CReportSheet::CreateIn(QWidget* form)
{
    EmbedIn(form);
    setFocusPolicy(Qt::TabFocus);
    move(1, 1);
    show();
}

bool CReportSheet::SaveActivePage()
{
    CPropertyPage* page = GetActivePage();
    // A sheet with no active page counts as saved.
    return !page || page->UpdateData(true);
}

void CReportSheet::ShowPage(int index)
{
    if (index == GetActiveIndex())
        return;
    SetActivePage(index);
}

int CReportSheet::PageStep(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier))
        return 0;
    switch (key) {
    case Qt::Key_Tab:
        return (modifiers & Qt::ShiftModifier) ? -1 : 1;
    case Qt::Key_Backtab:
        return -1;
    case Qt::Key_PageDown:
        return 1;
    case Qt::Key_PageUp:
        return -1;
    default:
        return 0;
    }
}

bool CReportSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tabWidget && event->type() == QEvent::KeyPress && GetPageCount() > 1) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (const int step = PageStep(key->key(), key->modifiers()); step != 0) {
            const int count = GetPageCount();
            // The count is added before the remainder is taken so that a step back from the first
            // page stays positive: with three pages, (0 - 1 + 3) % 3 is 2, the last page.
            SetActivePage((GetActiveIndex() + step + count) % count);
            return true;
        }
    }
    return CPropertySheetEX::eventFilter(watched, event);
}
