#pragma once

// What the start-up benchmark's sides share to say when their first window is on the screen:
// not when it has been built and shown, but once it has been painted, as a person sees it.

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

// Calls `then` once `window` (a top-level window) has been painted after now: when a widget
// of the window meets its next paint event, `then` is queued behind it, and so runs after that
// paint pass has drawn everything due and handed it on to the screen. The window is marked for
// painting whole, so that a paint comes even when nothing else asks for one.
class CAfterNextPaint : public QObject {
public:
    CAfterNextPaint(QWidget* window, std::function<void()> then) : m_window(window), m_then(std::move(then))
    {
        qApp->installEventFilter(this);
        window->update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            m_painted = true;
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { m_then(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_then;
    bool m_painted = false;
};
