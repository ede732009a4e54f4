#pragma once

#include "framework/BaseWindows.h"

class CListCtrlEX;
class CLookupCombo;
class CUpDownCtrl;
class CUserSet;

enum : int {
    IDC_USER_ID = 1003,
    IDC_USER_PASSWORD = 1002,
    IDC_USER_NAME = 1004,
    IDC_USER_PROFILE = 1205,
    IDC_USER_SECLEVEL = 1207,
    IDC_USER_SPIN = 1066,
    IDC_ACCESS_LIST = 1170,
    IDC_ACCESS_ADD = 1001,
    IDC_ACCESS_DELETE = 1005,
};

inline const QString kUserIdRequiredMessage = QStringLiteral("User ID must be entered.");
inline const QString kUserNameRequiredMessage = QStringLiteral("Username must be entered.");
inline const QString kProfileRequiredMessage = QStringLiteral("Profile must be entered.");
inline const QString kDeleteAccessQuestion = QStringLiteral("Do you want to delete this department/location access record?");

// Adds or updates one user (dialog 241 "User Maintenance") with the user's department/
// location access rows. The password edit of an existing user starts empty: the stored
// hash cannot be shown, and an empty password on saving keeps the current one.
class CUserDlg : public CBaseDialog {
public:
    CUserDlg(CUserSet* set, ERecordMode mode, QWidget* parent = nullptr);

    void InitDialogData();
    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    void OnAddAccess();
    void OnDeleteAccess();

    CListCtrlEX* m_pAccessList = nullptr;
    CUpDownCtrl* m_pSpin = nullptr;
    CLookupCombo* m_pProfileCombo = nullptr;
    QString m_strUserID;
    QString m_strPassword;
    QString m_strUserName;
    int m_nSecLevel = 0;
    QString m_strProfile;

protected:
    void InitControls() override { InitDialogData(); }
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    CUserSet* UserSet() const;
    bool IsAdding() const { return m_mode == ERecordMode::Add; }
    bool IsAdminRecord() const;
    void UpdateDeleteButton();
};
