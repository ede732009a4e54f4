/*
 * Looks up command titles by id and holds the program's one parameter block, built on first use.
 */
#include "ShellContext.h"

#include "platform/ui/StringTable.h"

void CStandInShellContext::SetViewTitle(unsigned nID)
{
    m_strViewTitle = StringTitle(nID);
}

void CViewParams::SetViewTitle(unsigned nID)
{
    m_strViewTitle = StringTitle(nID);
}

CViewParams& ViewParams()
{
    static CViewParams params;
    return params;
}
