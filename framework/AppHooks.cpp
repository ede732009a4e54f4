/*
 * Holds the program's one set of hooks; the two helpers answer false or 0 when theirs is empty.
 */
#include "AppHooks.h"

CAppHooks& AppHooks()
{
    static CAppHooks hooks;
    return hooks;
}

bool IsDesignerActive()
{
    return AppHooks().isDesignerActive && AppHooks().isDesignerActive();
}

long ActiveEmployeeId()
{
    return AppHooks().activeEmployeeId ? AppHooks().activeEmployeeId() : 0;
}
