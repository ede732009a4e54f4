/*
 * Runs a maintenance sheet on a single-row table.
 */
#include "MaintSheetRunner.h"

#include "framework/BaseWindows.h"
#include "platform/ui/MessageBox.h"

ERecordMode MaintModeFor(const CRecordset& set)
{
    return set.IsEOF() ? ERecordMode::Add : ERecordMode::Update;
}

int RunMaintSheet(CMaintSheet& sheet, CBaseSet& set)
{
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none))
        return 0;
    // The mode depends on IsEOF, so it can be read only after the open.
    sheet.m_mode = MaintModeFor(set);
    sheet.m_pSet = &set;
    return sheet.DoModal();
}
