#pragma once

#include "framework/BaseWindows.h"

#include <Qt>

class QTabWidget;

// The criteria of a course or training report: a property sheet of selection pages laid
// over the report's form, in its top left corner, beside the form's buttons. The pages are
// members of the report view; the view reads their members after saving the page in front.
//
// Ctrl+Tab and Ctrl+Page Down move to the next page, Ctrl+Shift+Tab and Ctrl+Page Up to the
// one before (leaving a page checks it as a tab click does); every other key goes on to the
// form, so its buttons and the program's keys keep working.
class CReportSheet : public CPropertySheetEX {
public:
    CReportSheet(const QString& caption, QWidget* parentView, int firstPage = 0);

    // Lays the sheet over the form at (1, 1) as a child of `form`, at its own size.
    void CreateIn(QWidget* form);
    // Saves the page in front (its checks included); false when a check refused.
    bool SaveActivePage();
    // Brings page `index` to the front without asking the page being left (a report's
    // refusal points at a page whatever the one in front holds).
    void ShowPage(int index);

    // The page step of a key: +1 next, -1 previous, 0 not a page key.
    static int PageStep(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* m_tabWidget = nullptr;
};
