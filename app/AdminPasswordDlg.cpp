/*
 * Takes a first password, typed twice, and an optional company name, and stores the password
 * through CUserSet. OnOK pulls the fields in through DoDataExchange, compares the two entries, and
 * then lets the outcome of SetFirstAdminPassword choose the message and the dialog's result.
 * Faulty input keeps the dialog open, while an attempt to store the password closes it whatever
 * the outcome.
 */
#include "AdminPasswordDlg.h"

#include "app/ChangePasswordDlg.h"
#include "framework/AppControls.h"
#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/RecordExchange.h"
#include "platform/db/Database.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/UserSet.h"

#include <QLineEdit>

CAdminPasswordDlg::CAdminPasswordDlg(QWidget* parent)
    : CDialog(kAdminPasswordTitle,
              {
                  {-1, ControlKind::Static, kAdminPasswordPrompt},
                  {IDC_SETUP_DATABASE, ControlKind::Static,
                   kAdminPasswordDatabaseLine.arg(CDatabase::DisplayName(CAppDatabase::GetDataSourceName()))},
                  {-1, ControlKind::Static, QStringLiteral("&New Password:")},
                  {IDC_NEW_PASSWORD, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50, .password = true}},
                  {-1, ControlKind::Static, QStringLiteral("&Confirm New Password:")},
                  {IDC_CONFIRM_PASSWORD, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50, .password = true}},
                  {-1, ControlKind::Static, QStringLiteral("Company &Name:")},
                  {IDC_SETUP_COMPANY_NAME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 255}},
                  {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
                  {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
              },
              parent)
{
    // Both entries get the same case handling, because OnOK compares them case-sensitively.
    MakeUpperCase(Item<QLineEdit>(IDC_NEW_PASSWORD));
    MakeUpperCase(Item<QLineEdit>(IDC_CONFIRM_PASSWORD));
}

void CAdminPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NEW_PASSWORD, m_strNewPassword);
    DDV_MaxChars(pDX, m_strNewPassword, 50);
    DDX_Text(pDX, IDC_CONFIRM_PASSWORD, m_strConfirmPassword);
    DDV_MaxChars(pDX, m_strConfirmPassword, 50);
    DDX_Text(pDX, IDC_SETUP_COMPANY_NAME, m_strCompanyName);
    DDV_MaxChars(pDX, m_strCompanyName, 255);
    // Only when reading the controls: on the first load the members are still empty, and the
    // required checks would refuse them.
    if (pDX->m_bSaveAndValidate) {
        DDV_RequiredTrimmed(pDX, IDC_NEW_PASSWORD, kPasswordRequiredMessage);
        DDV_RequiredTrimmed(pDX, IDC_CONFIRM_PASSWORD, kPasswordRequiredMessage);
        // The same characters as the user dialog refuses, so that ADMIN can be saved there.
        DDV_NoCharacters(pDX, IDC_NEW_PASSWORD, m_strNewPassword, IDS_INVALID_CHARACTERS_SET);
    }
}

void CAdminPasswordDlg::OnOK()
{
    // False means that a check in DoDataExchange refused the input; the dialog stays open for a
    // correction.
    if (!UpdateData(true))
        return;
    if (m_strNewPassword != m_strConfirmPassword) {
        AfxMessageBox(kPasswordsDoNotMatchMessage, MB_OK);
        return;
    }
    switch (CUserSet::SetFirstAdminPassword(m_strNewPassword)) {
    case CUserSet::FirstPassword::Set: {
        // The company details keep the name; a failure there has shown its own message and
        // leaves the name unset, the password stands.
        const QString company = m_strCompanyName.trimmed();
        // A name of nothing but spaces trims to empty and is skipped, so it never replaces a
        // company name with a blank one.
        if (!company.isEmpty() && AppHooks().setCompanyName)
            AppHooks().setCompanyName(company);
        EndDialog(IDOK);
        return;
    }
    case CUserSet::FirstPassword::SetByAnother:
        AfxMessageBox(kAdminPasswordSetByAnotherMessage, MB_ICONEXCLAMATION);
        break;
    case CUserSet::FirstPassword::Failed:
        AfxMessageBox(kAdminPasswordNotSetMessage, MB_ICONEXCLAMATION);
        break;
    }
    // Both outcomes without a password from this dialog end here, so IDOK tells the caller that
    // the password typed here is the one in force.
    EndDialog(IDCANCEL);
}

void CAdminPasswordDlg::OnCancel()
{
    // The message comes before the base class closes the dialog, so the user reads it with the
    // dialog still behind it.
    AfxMessageBox(kAdminPasswordRequiredMessage, MB_ICONINFORMATION);
    CDialog::OnCancel();
}
