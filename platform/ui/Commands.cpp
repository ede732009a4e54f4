/*
 * Runs a window's commands and timers by the program's integer ids. Bind wires an action's trigger
 * to Execute, which asks IsEnabled first, so a click and a direct call pass the same check.
 * UpdateAll and IsEnabled both run the update handler, the first on the bound action, the second
 * on none.
 */
#include "Commands.h"

#include <QAction>

void CCmdUI::Enable(bool enable)
{
    m_enabled = enable;
    if (m_action)
        m_action->setEnabled(enable);
}

void CCmdUI::SetCheck(int check)
{
    if (m_action) {
        m_action->setCheckable(true);
        m_action->setChecked(check != 0);
    }
}

void CCmdUI::SetText(const QString& text)
{
    if (m_action)
        m_action->setText(text);
}

void CCommandMap::On(int id, Handler handler, UpdateHandler update)
{
    Entry& e = m_entries[id];
    e.handler = std::move(handler);
    e.update = std::move(update);
}

// May come before or after On, as the handler is looked up at each trigger. The map must outlive
// the action, whose connection keeps a pointer to it.
void CCommandMap::Bind(int id, QAction* action)
{
    m_entries[id].action = action;
    if (action)
        QObject::connect(action, &QAction::triggered, action, [this, id] { Execute(id); });
}

void CCommandMap::UpdateAll()
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        CCmdUI ui(it.key(), it->action);
        if (it->update)
            it->update(&ui);
        else if (it->action)
            it->action->setEnabled(static_cast<bool>(it->handler));
    }
}

bool CCommandMap::IsEnabled(int id) const
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.constEnd() || !it->handler)
        return false;
    // With no action, only the handler's Enable call has an effect; without one the command stays
    // enabled.
    CCmdUI ui(id);
    if (it->update)
        it->update(&ui);
    return ui.IsEnabled();
}

bool CCommandMap::Execute(int id)
{
    if (!IsEnabled(id))
        return false;
    m_entries[id].handler();
    return true;
}

void CTimerIds::SetTimer(int id, int milliseconds)
{
    // Otherwise an id set twice would leave its first Qt timer firing unmapped.
    KillTimer(id);
    m_qtIds.insert(id, m_owner->startTimer(milliseconds));
}

void CTimerIds::KillTimer(int id)
{
    const auto it = m_qtIds.find(id);
    if (it == m_qtIds.end())
        return;
    m_owner->killTimer(it.value());
    m_qtIds.erase(it);
}

int CTimerIds::IdOf(int qtTimerId) const
{
    for (auto it = m_qtIds.constBegin(); it != m_qtIds.constEnd(); ++it)
        if (it.value() == qtTimerId)
            return it.key();
    return -1;
}
