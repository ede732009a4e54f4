#include "HelpContext.h"

#include "framework/BaseWindows.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/OrvaneDoc.h"
#include "framework/ViewCommands.h"
#include "framework/WindowRegistry.h"

#include <cstring>

namespace {

// The topic of the first menu command that opens the kind of the window holding `view`; 0
// when none does (a window that another window opens).
unsigned OpeningCommandTopic(QWidget* view)
{
    const CMDIChildWnd* frame = nullptr;
    for (QWidget* w = view; w && !frame; w = w->parentWidget())
        frame = dynamic_cast<const CMDIChildWnd*>(w);
    const CDocument* document = frame ? frame->GetDocument() : nullptr;
    const CDocTemplate* kind = document ? document->GetDocTemplate() : nullptr;
    if (!kind || !kind->Kind().pszView)
        return 0;
    for (const CCommandSpec& spec : MainFrameCommands())
        if (spec.nID != 0 && spec.pszView && std::strcmp(spec.pszView, kind->Kind().pszView) == 0)
            return kCommandHelpBase + unsigned(spec.nID);
    return 0;
}

} // namespace

unsigned ChildWindowHelpContext(QWidget* view, unsigned context)
{
    unsigned topic = 0;
    if (auto* commands = dynamic_cast<CViewCommands*>(view))
        topic = commands->OnCommandHelp();
    else if (auto* list = dynamic_cast<CBaseList*>(view); list && list->m_nIDHelp != 0)
        topic = kResourceHelpBase + list->m_nIDHelp;
    if (topic == 0 && view && context == 0)
        topic = OpeningCommandTopic(view);
    // Qt tracks no menu command inside a child window, so the tracked id is always 0.
    return ResolveHelpContext(context, 0, view != nullptr, topic);
}
