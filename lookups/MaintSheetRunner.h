#pragma once

#include "framework/BaseSet.h"

class CBaseSet;
class CMaintSheet;
class CRecordset;

// The mode a single-row maintenance sheet opens in: Add while its table has no row,
// Update otherwise.
ERecordMode MaintModeFor(const CRecordset& set);

// Opens `set` on its own table (updatable), gives the sheet the set and its mode, and
// runs the sheet modally. Returns the sheet's result (IDOK when it saved), or 0 when the
// set could not be opened (the open has shown why).
int RunMaintSheet(CMaintSheet& sheet, CBaseSet& set);
