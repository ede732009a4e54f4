#pragma once

#include "platform/ui/Dialog.h"

// Asked once on a new database, whose [Users] holds no password yet: the person setting
// the installation up gives ADMIN its first password, twice, and names the company that
// heads every report. Nothing is built in.
class CAdminPasswordDlg : public CDialog {
public:
    enum : int { IDC_SETUP_COMPANY_NAME = 1426, IDC_SETUP_DATABASE = 1427 };

    explicit CAdminPasswordDlg(QWidget* parent = nullptr);

    QString m_strNewPassword;
    QString m_strConfirmPassword;
    QString m_strCompanyName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Cancel says what it leaves: nobody can sign on until the password is set.
    void OnCancel() override;
};

inline const QString kAdminPasswordTitle = QStringLiteral("Set ADMIN Password");
inline const QString kAdminPasswordPrompt =
    QStringLiteral("This database has no ADMIN password yet. Enter the password that the ADMIN user will sign on with, twice,\n"
                   "and the name of your company, which heads every report.");
// The database the set-up is for, by the name a message gives it (an SQLite database's file),
// so that a database that was moved or renamed is not taken for a new one unawares.
inline const QString kAdminPasswordDatabaseLine =
    QStringLiteral("Database: %1\nIf your data are in another database, Cancel and start the program with that database's name.");
inline const QString kAdminPasswordRequiredMessage =
    QStringLiteral("The ADMIN password must be set before anyone can sign on. Start Kestro Personnel again to set it.");
inline const QString kAdminPasswordNotSetMessage = QStringLiteral("The ADMIN password could not be set.");
inline const QString kAdminPasswordSetByAnotherMessage =
    QStringLiteral("Another person has just set the ADMIN password. Please sign on with the password they set.");
