#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <utility>
#include <vector>

// Puts back, when it ends, every global a test changed through it: hooks, factories, openers,
// registries, environment variables. A test keeps a global before it changes it, so that the
// tests after it (in whatever order they run) meet the program as it was.
class TestGlobalsScope {
public:
    TestGlobalsScope() = default;
    ~TestGlobalsScope() { Restore(); }
    TestGlobalsScope(const TestGlobalsScope&) = delete;
    TestGlobalsScope& operator=(const TestGlobalsScope&) = delete;

    // Keeps the value `global` holds now, to be put back at the end; the global itself, to change.
    template <class T>
    T& Keep(T& global)
    {
        m_undo.push_back([&global, saved = global]() mutable { global = std::move(saved); });
        return global;
    }

    // Keeps a global reached through a getter and a setter.
    template <class Get, class Set>
    void Keep(Get get, Set set)
    {
        m_undo.push_back([set = std::move(set), saved = get()]() mutable { set(std::move(saved)); });
    }

    // Runs `undo` at the end: for a setter that hands back what it replaced.
    void OnEnd(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }

    // Sets an environment variable (unset with a null value) until the end.
    void SetEnvironment(const char* name, const QByteArray& value)
    {
        const bool wasSet = qEnvironmentVariableIsSet(name);
        m_undo.push_back([name, wasSet, saved = qgetenv(name)] {
            if (wasSet)
                qputenv(name, saved);
            else
                qunsetenv(name);
        });
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // Puts everything back now, the latest change first.
    void Restore()
    {
        while (!m_undo.empty()) {
            std::function<void()> undo = std::move(m_undo.back());
            m_undo.pop_back();
            undo();
        }
    }

private:
    std::vector<std::function<void()>> m_undo;
};
