#pragma once

class CControlHost;

// While one lives, the window's save pass of the data exchange (UpdateData(true)) is not run
// again and passes: a save ran it, with its refusals and questions, before its write
// transaction began, and the values are the window's already.
class CHeldSaveExchange {
public:
    explicit CHeldSaveExchange(const CControlHost& window);
    ~CHeldSaveExchange();
    CHeldSaveExchange(const CHeldSaveExchange&) = delete;
    CHeldSaveExchange& operator=(const CHeldSaveExchange&) = delete;

    static bool IsHeld(const CControlHost& window);

private:
    const CControlHost& m_window;
};

// While one lives, the window's save pass of the data exchange is the one a save runs before its
// transaction, not a page being left: the checks a window keeps for its save run in it.
class CSaveCheckPass {
public:
    explicit CSaveCheckPass(const CControlHost& window);
    ~CSaveCheckPass();
    CSaveCheckPass(const CSaveCheckPass&) = delete;
    CSaveCheckPass& operator=(const CSaveCheckPass&) = delete;

    static bool IsRunning(const CControlHost& window);

private:
    const CControlHost& m_window;
};
