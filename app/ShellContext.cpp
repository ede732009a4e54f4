/*
 * Looks up a view's title by string ID and keeps it.
 */
#include "ShellContext.h"

#include "platform/ui/StringTable.h"

void CStandInShellContext::SetViewTitle(unsigned nID)
{
    m_strViewTitle = StringTitle(nID);
}
