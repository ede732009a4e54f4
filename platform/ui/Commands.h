#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QAction;

// What an update handler may do to a command's menu item or button.
class CCmdUI {
public:
    explicit CCmdUI(int id, QAction* action = nullptr) : m_nID(id), m_action(action) { }
    void Enable(bool enable = true);
    void SetCheck(int check = 1);
    void SetText(const QString& text);
    bool IsEnabled() const { return m_enabled; }

    int m_nID;

private:
    QAction* m_action;
    bool m_enabled = true;
};

// Commands by id: each has a handler and an optional update handler that decides, before
// the command is shown or run, whether it is enabled, checked, and what it reads. A
// command runs only when its update handler leaves it enabled, so a right is checked
// where the command runs, not only where its menu item is greyed.
class CCommandMap {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    void On(int id, Handler handler, UpdateHandler update = {});
    void Bind(int id, QAction* action);
    // Runs every update handler on its bound action.
    void UpdateAll();
    bool IsEnabled(int id) const;
    // Runs the command when it is enabled; false when it is unknown or disabled.
    bool Execute(int id);

private:
    struct Entry {
        Handler handler;
        UpdateHandler update;
        QAction* action = nullptr;
    };
    QHash<int, Entry> m_entries;
};

// Window timers by id, as the windows of the program set and kill them.
class CTimerIds {
public:
    explicit CTimerIds(QObject* owner) : m_owner(owner) { }
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    // The program's id of a Qt timer event's timer (-1 when it is not one of these).
    int IdOf(int qtTimerId) const;

private:
    QObject* m_owner;
    QHash<int, int> m_qtIds; // program id -> Qt timer id
};
