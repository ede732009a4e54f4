#pragma once

// The steps the start-up tests take between a person's actions on the main window.
#include "app/MainFrame.h"
#include "framework/ChildFrame.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

// What the window posted itself (a window opened, a row shown, a window deleted later) done.
inline void FlushPostedEvents()
{
    for (int step = 0; step < 4; ++step) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every window of the main frame closed, as its own close does.
inline void CloseAllWindows(CMainFrame* frame)
{
    for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
        if (auto* child = qobject_cast<CMDIChildWnd*>(window))
            child->DestroyWindow();
    FlushPostedEvents();
}

// The shown button of `window` whose caption is `text` (with its & as the window shows it).
inline QAbstractButton* ButtonTitled(QWidget* window, const QString& text)
{
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}
