#pragma once

#include <QtGlobal>

class CCmdUI;

// What a view may answer to the frame's commands: the main frame routes every command to
// the active window's view first, as the framework routes commands through the view.
class CViewCommands {
public:
    virtual ~CViewCommands() = default;
    // Carries out command nID; false when the view does not handle it.
    virtual bool OnCmdMsg(int nID)
    {
        Q_UNUSED(nID);
        return false;
    }
    // Enables, checks or disables command nID's item (through ui); false when the view
    // does not handle it.
    virtual bool OnUpdateCmdUI(int nID, CCmdUI* ui)
    {
        Q_UNUSED(nID);
        Q_UNUSED(ui);
        return false;
    }
    // The view's own help topic (0: none).
    virtual unsigned OnCommandHelp() { return 0; }
};
