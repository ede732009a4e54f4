#include "MaintSheetRunner.h"

#include "framework/BaseWindows.h"
#include "platform/ui/MessageBox.h"

QString MaintModeFor(const CRecordset& set)
{
    return set.IsEOF() ? QStringLiteral("ADD") : QStringLiteral("UPDATE");
}

int RunMaintSheet(CMaintSheet& sheet, CBaseSet& set)
{
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none))
        return 0;
    sheet.m_strMode = MaintModeFor(set);
    sheet.m_pSet = &set;
    return sheet.DoModal();
}
