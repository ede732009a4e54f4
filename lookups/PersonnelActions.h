#pragma once

#include "lookups/CodeLists.h"

// The user's own personnel diary actions, [validPersonnelAction]. The system actions
// are never stored here (IsSystemDiaryAction, in LookupRules.h), and an action stays
// while diary entries use it or while it is marked In Use.

// Dialog 530 "Main": "Diary &Action:" (edit 155) and "&In Use" (1202).
class CPersonnelActionMaintPage : public TCodeMaintPage<&PersonnelActionSpec> {
public:
    using TCodeMaintPage::TCodeMaintPage;
};

// String 269 "Action Maintenance", with the one page.
class CPersonnelActionMaintSheet : public TCodeMaintSheet<CPersonnelActionMaintPage> {};

// "Kestro Personnel Diary Actions": every command works through the view's own set.
class CPersonnelActionList : public TCodeList<CPersonnelActionMaintSheet> {
public:
    using TCodeList::TCodeList;

protected:
    CTabSet3* CommandSet(std::unique_ptr<CTabSet3>& local) override;
    bool MayDelete(CTabSet3* set, const QString& code) override;
    void DeleteSelected(CTabSet3* set) override;
};
