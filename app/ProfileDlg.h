/*
 * Declares the dialog that edits one access profile. The base class's InitControls hook runs
 * InitDialogData, while the private ReadStates and WriteStates move the setting boxes as
 * CSettingState vectors, the form that the rules in ProfileSettings work on.
 */
#pragma once

#include "app/ProfileSettings.h"
#include "framework/BaseWindows.h"

class CCheckListBox;
class CProfileSet;

// Each value is written out, so adding or moving an entry cannot shift another control's number.
enum : int {
    IDC_PROFILE_CODE = 1205,
    IDC_PROFILE_DESC = 1200,
    IDC_PROFILE_SETTINGS = 1204,
    IDC_PROFILE_NOTES = 1206,
    IDC_PROFILE_SETTING_TEXT = 1220,
};

inline const QString kProfileCodeRequiredMessage = QStringLiteral("Profile code must be entered.");
inline const QString kProfileDescRequiredMessage = QStringLiteral("Profile description must be entered.");

// Adds or updates one access profile (dialog 245 "Access Profile Maintenance"): its flags
// as three-state boxes, and the notes categories its users may not read.
class CProfileDlg : public CBaseDialog {
public:
    CProfileDlg(CProfileSet* set, ERecordMode mode, QWidget* parent = nullptr);

    void InitDialogData();
    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    void OnSelChangeSettings();

    QString m_strProfile;
    QString m_strDescription;

protected:
    bool OnInitDialog() override;
    void InitControls() override { InitDialogData(); }
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CProfileSet* ProfileSet() const;
    // The rules index this vector by item, so its order must be that of ProfileSettingItems().
    std::vector<CSettingState> ReadStates() const;
    void WriteStates(const std::vector<CSettingState>& states);

    CCheckListBox* m_pSettings = nullptr;
    CCheckListBox* m_pNotes = nullptr;
};
