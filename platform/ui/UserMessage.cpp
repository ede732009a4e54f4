/*
 * Carries numbered messages to objects as one custom Qt event type, queued or immediate, and shows
 * a wait cursor for a scope.
 */
#include "UserMessage.h"

#include <QCursor>
#include <QGuiApplication>

QEvent::Type CUserMessage::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostUserMessage(QObject* target, int message, quintptr wParam, qintptr lParam)
{
    // The event queue owns the posted event and deletes it after delivery.
    if (target)
        QCoreApplication::postEvent(target, new CUserMessage(message, wParam, lParam));
}

void SendUserMessage(QObject* target, int message, quintptr wParam, qintptr lParam)
{
    if (!target)
        return;
    CUserMessage event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
}

CWaitCursor::CWaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor()
{
    // Override cursors stack, so a nested wait removes just its own.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}
