#pragma once

#include "platform/ui/Dialog.h"

// Asked once on a new database, whose [Users] holds no password yet: the person creating
// it gives ADMIN its first password, twice. Nothing is built in.
class CAdminPasswordDlg : public CDialog {
    Q_OBJECT
public:
    explicit CAdminPasswordDlg(QWidget* parent = nullptr);

    QString m_strNewPassword;
    QString m_strConfirmPassword;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

inline const QString kAdminPasswordTitle = QStringLiteral("Set ADMIN Password");
inline const QString kAdminPasswordPrompt = QStringLiteral(
    "This database has no ADMIN password yet. Enter the password that the ADMIN user will sign on with, twice.");
inline const QString kAdminPasswordNotSetMessage = QStringLiteral("The ADMIN password could not be set.");
inline const QString kAdminPasswordSetByAnotherMessage =
    QStringLiteral("Another person has just set the ADMIN password. Please sign on with the password they set.");
