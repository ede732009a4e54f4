#include "HelpContext.h"

#include "framework/BaseWindows.h"
#include "framework/ChildFrame.h"
#include "framework/OrvaneDoc.h"
#include "framework/ViewCommands.h"

unsigned ChildWindowHelpContext(QWidget* view, unsigned context)
{
    unsigned topic = 0;
    if (auto* commands = dynamic_cast<CViewCommands*>(view))
        topic = commands->OnCommandHelp();
    else if (auto* list = dynamic_cast<CBaseList*>(view); list && list->m_nIDHelp != 0)
        topic = kResourceHelpBase + list->m_nIDHelp;
    // Qt tracks no menu command inside a child window, so the tracked id is always 0.
    return ResolveHelpContext(context, 0, view != nullptr, topic);
}
