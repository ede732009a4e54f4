#pragma once

#include "framework/RecordList.h"

#include <QString>

struct CCommandSpec;

// The row of the lookups area's command nID (lookups/LookupsCommands.inc). A command the area
// does not declare is refused with a std::logic_error naming it, so every test that opens its
// window fails.
const CCommandSpec& LookupsCommand(unsigned nID);
// The title of the window it opens: its row's.
QString LookupsCommandTitle(unsigned nID);

// A lookup list's spec names its command only; the window's title is its command's, so that a
// list's id and title are declared once, in its command's row.
template <class Set>
RecordListSpec<Set> WithCommandTitle(RecordListSpec<Set> spec)
{
    spec.title = LookupsCommandTitle(spec.command);
    return spec;
}
