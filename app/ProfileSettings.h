#pragma once

#include <QString>
#include <vector>

class CProfileSet;

// The general settings of the access profile dialog: one item per profile flag offered
// there, in the order the list shows them, and the rules that tie their boxes together.
// GUI-free: the dialog copies the boxes in and out of a vector of CSettingState.

struct CProfileSettingItem {
    const char* caption;
    const char* column; // the profile column, without brackets
    QString description;
};

// The items in list order.
const std::vector<CProfileSettingItem>& ProfileSettingItems();
// The index of the item of a column, or -1.
int ProfileSettingIndex(const char* column);

// One box: 0 unchecked, 1 checked, 2 greyed; and whether it may be changed.
struct CSettingState {
    int state = 0;
    bool enabled = true;
};

namespace ProfileSettingRules {
// The item indices the rules name.
int Total();      // "Restrict All Employee Screens"
int HideSalary(); // "Hide Salary Amount"
// The employee window's pages: the items whose profile column is a page column (0 full
// access, 1 not shown, 2 read-only), "Restrict All Employee Screens" aside, wherever they
// stand in the list. "Restrict All Employee Screens" sets and disables every one.
bool IsPage(int index);
const std::vector<int>& Pages();
int SalaryHistory();  // "Restrict Salary History Screen"
int ScreenDesigner(); // "Disable Screen Designer Option"
int TrainingQX();     // "Restrict Training (QX) Screen", never changed in the dialog
int TrainingReport(); // "Disable Training Report", never changed in the dialog

// What a change of the selected item does to the boxes.
void OnSelChange(std::vector<CSettingState>& items, int selected);
// The dialog's start, after the boxes have been loaded: the first item is selected and
// its rules run, then the start's own rules.
void OnStart(std::vector<CSettingState>& items);

// The boxes from a profile row and back: a page column holds the state as it is (0, 1 or
// 2), a flag is checked when TRUE and only a checked box stores TRUE.
std::vector<CSettingState> LoadStates(const CProfileSet& set);
void SaveStates(const std::vector<CSettingState>& items, CProfileSet& set);
} // namespace ProfileSettingRules
