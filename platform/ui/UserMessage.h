#pragma once

#include <QCoreApplication>
#include <QEvent>

// The program's own window messages (WM_USER + n), posted or sent as Qt events.
enum : int { WM_USER = 0x400 };

class CUserMessage : public QEvent {
public:
    static QEvent::Type EventType();
    CUserMessage(int message, quintptr wParam = 0, qintptr lParam = 0)
        : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
    {
    }
    int Message() const { return m_message; }
    quintptr WParam() const { return m_wParam; }
    qintptr LParam() const { return m_lParam; }

private:
    int m_message;
    quintptr m_wParam;
    qintptr m_lParam;
};

// Queues the message for the target's event loop.
void PostUserMessage(QObject* target, int message, quintptr wParam = 0, qintptr lParam = 0);
// Delivers the message now.
void SendUserMessage(QObject* target, int message, quintptr wParam = 0, qintptr lParam = 0);

// The wait cursor for the length of an operation, removed on every path.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
