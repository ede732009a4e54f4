/*
 * Declares the password change dialog, along with control ids and messages that stand outside the
 * class because the first-password dialog uses some of them too.
 */
#pragma once

#include "platform/ui/Dialog.h"

// Controls are found by these ids, so they must stay distinct from the 1426 and 1427 that
// CAdminPasswordDlg adds beside them.
enum : int { IDC_OLD_PASSWORD = 1005, IDC_NEW_PASSWORD = 1002, IDC_CONFIRM_PASSWORD = 1004 };

inline const QString kOldPasswordRequiredMessage = QStringLiteral("Old password must be entered.");
inline const QString kPasswordRequiredMessage = QStringLiteral("Password must be entered.");
inline const QString kPasswordsDoNotMatchMessage = QStringLiteral("Passwords entered do not match.");
inline const QString kPasswordNotChangedMessage = QStringLiteral("Password could not be changed.");
inline const QString kPasswordChangedMessage = QStringLiteral("Password has been changed.");

// The signed-on user changes their own password (dialog 136).
class CChangePasswordDlg : public CDialog {
public:
    explicit CChangePasswordDlg(QWidget* parent = nullptr);

    QString m_strConfirmPassword;
    QString m_strOldPassword;
    QString m_strNewPassword;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
