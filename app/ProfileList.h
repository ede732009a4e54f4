#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordList.h"
#include "session/ProfileSet.h"

inline const QString kProfileInUseMessage = QStringLiteral("This profile is in use. Cannot delete.");
inline const QString kDeleteProfileQuestion = QStringLiteral("Do you want to permanently delete this profile ?");

const RecordListSpec<CProfileSet>& ProfileListSpec();

// The access profiles list (form 242): add, update and delete profiles. Every command
// checks the signed-on user's right to maintain profiles where it runs.
class CProfileList : public TRecordList<CProfileSet> {
public:
    explicit CProfileList(QWidget* parent = nullptr) : TRecordList(ProfileListSpec(), parent) { }
};
