/*
 * Finds the area's command rows by id and takes window titles from them.
 */
#include "LookupsCommands.h"

#include "framework/CommandTable.h"
#include "lookups/LookupsRegistration.h"

#include <stdexcept>
#include <string>

const CCommandSpec& LookupsCommand(unsigned nID)
{
    const CCommandSpec* row = FindCommandIn(LookupsCommands(), static_cast<int>(nID));
    // A row without a title is refused too, so LookupsCommandTitle has one to convert.
    if (!row || !row->pszTitle)
        throw std::logic_error("The lookups area declares no command " + std::to_string(nID));
    return *row;
}

QString LookupsCommandTitle(unsigned nID)
{
    return QString::fromUtf8(LookupsCommand(nID).pszTitle);
}
