#pragma once

#include "designer/DynCtrlData.h"
#include "framework/DesignerEvents.h"

#include <QString>

#include <optional>
#include <vector>

// The stored layouts of the employee window's designable pages and the user tab's title,
// kept in memory so that opening a window reads no [UserDef] row once every page kind has
// been built. The first page built reads the rows of all of them in one statement. What is
// kept belongs to the connection it was read on and is dropped with it, and whenever the
// Screen Designer is switched on or off (the pages' layouts are written when it goes off).
namespace EmpPageLayouts {

// A page's layout as ReadLayout gives it: nothing when the page has no "D" row, or when the
// rows could not be read (the failure has been shown, and nothing is kept).
std::optional<std::vector<CDynCtrlData>> Layout(unsigned dialogId);
// The user tab's title ("T" row of the Blank page); empty when there is none.
QString UserTabTitle();
// Whether the Blank page has a stored layout ("D" row).
bool UserTabHasLayout();
// Forgets everything kept: the next page built reads the rows again.
void Invalidate();

// A page's event: its own handling first, then, when the event switched the Screen Designer
// on or off, everything kept is forgotten (a page writes its layout as the designer goes off).
template <class Handler>
bool PageEvent(QEvent* event, Handler&& handle)
{
    const bool designerChange = static_cast<int>(event->type()) == kDesignerModeEventType;
    const bool handled = handle(event);
    if (designerChange)
        Invalidate();
    return handled;
}

} // namespace EmpPageLayouts
