#pragma once

#include "lookups/CodeLists.h"

// The user's own personnel diary actions, [validPersonnelAction]. The system actions
// are never stored here (IsSystemDiaryAction, in LookupRules.h), and an action stays
// while diary entries use it or while it is marked In Use.

// Dialog 530 "Main": "Diary &Action:" (edit 155) and "&In Use" (1202).
class CPersonnelActionMaintPage : public TCodeMaintPage<&PersonnelActionPage> {
public:
    using TCodeMaintPage::TCodeMaintPage;
};

// String 269 "Action Maintenance", with the one page.
class CPersonnelActionMaintSheet : public TCodeMaintSheet<CPersonnelActionMaintPage> { };

// "Kestro Personnel Diary Actions": an action still offered for new entries stays.
class CPersonnelActionList : public TCodeList<&PersonnelActionSpec> {
public:
    using TCodeList::TCodeList;

protected:
    bool MayDelete(CTabSet3& set, const QString& code) override;
};
