#pragma once

#include <span>

struct CCommandSpec;
class CAreaContext;

// Opens a diary window for the signed-on user, listing the actions of `empId` (0: every
// employee). Unless alwaysOpen, it opens only when the user has an open action.
void OpenPersonnelActionDiary(bool alwaysOpen, long empId);

// Joins the diary to the rest of the program: its two windows, the main frame's diary
// command, the employee window's Diary command, and the record dialogs' Diary button and
// their removal of a record's actions. Called once by the start-up.
void RegisterDiaryArea(CAreaContext& context);

// The area's main-frame commands, one row each (diary/DiaryCommands.inc).
std::span<const CCommandSpec> DiaryCommands();

// The record dialogs' side of the diary alone: their Diary button, the count and removal of
// a record's actions, and the removal of the actions a cancelled new record raised.
void InstallRecordDiaryHooks();
