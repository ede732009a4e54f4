#pragma once

#include <QString>

// The progress bar of the program's status bar, for a long operation run on the main thread.
// The main window's status bar is the one implementation: it is the current one while it
// exists. Without it (a part run on its own) a progress shows nowhere.
class CStatusProgress {
public:
    // The status bar's progress, null when there is none.
    static CStatusProgress* Get() { return Current(); }

    // Shows the caption and the bar over nLower..nUpper; false when the bar could not be made.
    virtual bool BeginProgress(int nLower, int nUpper, const QString& caption) = 0;
    virtual void SetPos(int nPos) = 0;
    // Hides the bar and clears the caption.
    virtual void EndProgress() = 0;

protected:
    CStatusProgress() { Current() = this; }
    virtual ~CStatusProgress()
    {
        if (Current() == this)
            Current() = nullptr;
    }
    CStatusProgress(const CStatusProgress&) = delete;
    CStatusProgress& operator=(const CStatusProgress&) = delete;

private:
    static CStatusProgress*& Current()
    {
        static CStatusProgress* current = nullptr;
        return current;
    }
};
