#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

// What the one message-box function (MessageBox.h) does besides showing a box.

// A watcher sees every message box as it is shown, before the responder or the user answers
// it (tests check the state the program is in when it speaks). An empty watcher watches
// nothing; the one before is returned.
using MessageWatcher = std::function<void(const QString& text, unsigned type)>;
MessageWatcher SetMessageWatcher(MessageWatcher watcher);
// Tells the watcher of a message box being shown (the message-box function does).
void WatchMessage(const QString& text, unsigned type);

// While one lives, a plain message (OK only) is held instead of shown, and shown when it ends
// or on Release(): a save's refusal found inside its write transaction reaches the user once
// that transaction has ended. A question is never held: asking one there is a fault.
class CHeldMessages {
public:
    CHeldMessages();
    ~CHeldMessages();
    CHeldMessages(const CHeldMessages&) = delete;
    CHeldMessages& operator=(const CHeldMessages&) = delete;
    // Shows the messages held so far, in order, and holds no more.
    void Release();
    // Takes a plain message to show later; false when this holds no more.
    bool Hold(const QString& text, unsigned type);
    // The innermost one holding, if any.
    static CHeldMessages* Current();

private:
    CHeldMessages* m_outer = nullptr;
    bool m_holding = true;
    std::vector<std::pair<QString, unsigned>> m_held;
};
