#pragma once

class CShellContext;
class CWindowRegistry;
class QMdiArea;

// The program's main window as the feature areas see it: the MDI client holding their
// windows, the window kinds they open, the parameter block of the window being opened, and
// the reports the employee window also opens for its own employee. The main frame is the one
// implementation; while it exists Get() returns it, so an area reaches the window it lives in
// without depending on the application above it.
class CShellFrame {
public:
    // The program's main window while one exists (null in a part run without one).
    static CShellFrame* Get();

    virtual QMdiArea* MdiArea() const = 0;
    virtual CShellContext& Context() const = 0;
    virtual CWindowRegistry& Registry() const = 0;

    // Whether a child window's title is command nID's title.
    virtual bool FindChildByTitle(unsigned nID, bool bCutPage) const = 0;

    // One of the reports that the employee window also opens for its own employee (after
    // setting the record id), by its command id.
    virtual void OpenEmployeeReport(unsigned nID) = 0;

protected:
    // A frame becomes the program's shell when made and stops being it when destroyed.
    CShellFrame();
    virtual ~CShellFrame();
    CShellFrame(const CShellFrame&) = delete;
    CShellFrame& operator=(const CShellFrame&) = delete;
};
