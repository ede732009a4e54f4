#pragma once

#include "platform/db/StatementCount.h"

#include <QRegularExpression>
#include <QString>

#include <functional>

// Another user acting at an exact moment of this user's write: `act` runs once, on the thread
// that sends the statement, just before the first statement whose text contains `fragment`
// (compared without brackets and quotes, in lower case, so one fragment fits every backend's
// dialect). Statements that `act` itself runs do not fire it. One hook at a time.
class StatementHook {
public:
    StatementHook(const QString& fragment, std::function<void()> act) : m_fragment(Normal(fragment)), m_act(std::move(act))
    {
        Current() = this;
        StatementCount::SetObserver(&StatementHook::Observe);
    }
    ~StatementHook()
    {
        StatementCount::SetObserver(nullptr);
        Current() = nullptr;
    }
    StatementHook(const StatementHook&) = delete;
    StatementHook& operator=(const StatementHook&) = delete;

    bool Fired() const { return m_fired; }

private:
    static QString Normal(QString text)
    {
        text.remove(QRegularExpression(QStringLiteral("[\\[\\]\"]")));
        return text.simplified().toLower();
    }
    static StatementHook*& Current()
    {
        static StatementHook* current = nullptr;
        return current;
    }
    static void Observe(const QString& sql, const QVariantList&)
    {
        StatementHook* hook = Current();
        if (!hook || hook->m_fired || !Normal(sql).contains(hook->m_fragment))
            return;
        hook->m_fired = true;
        hook->m_act();
    }

    QString m_fragment;
    std::function<void()> m_act;
    bool m_fired = false;
};
