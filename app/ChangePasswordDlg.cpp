/*
 * Replaces the signed-on user's password, given the old one and the new one twice. OnOK goes
 * through the access flag, the field checks and the comparison of the new entries before
 * CUserSet::ChangePassword is called. A missing access right closes the dialog, whereas a refused
 * entry leaves it open for another try.
 */
#include "ChangePasswordDlg.h"

#include "framework/AppControls.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "session/UserSet.h"

#include <QLineEdit>

CChangePasswordDlg::CChangePasswordDlg(QWidget* parent)
    : CDialog(QStringLiteral("Change Password"),
              {
                  {-1, ControlKind::Static, QStringLiteral("Enter your old password, followed by your new password twice.")},
                  {-1, ControlKind::Static, QStringLiteral("&Old Password:")},
                  {IDC_OLD_PASSWORD, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50, .password = true}},
                  {-1, ControlKind::Static, QStringLiteral("&New Password:")},
                  {IDC_NEW_PASSWORD, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50, .password = true}},
                  {-1, ControlKind::Static, QStringLiteral("&Confirm New Password:")},
                  {IDC_CONFIRM_PASSWORD, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50, .password = true}},
                  {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
                  {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
              },
              parent)
{
    // The first-password dialog treats its fields the same way, so a password set there can be
    // typed again here.
    for (int id : {IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD})
        MakeUpperCase(Item<QLineEdit>(id));
}

void CChangePasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_CONFIRM_PASSWORD, m_strConfirmPassword);
    DDV_MaxChars(pDX, m_strConfirmPassword, 50);
    DDX_Text(pDX, IDC_OLD_PASSWORD, m_strOldPassword);
    DDV_MaxChars(pDX, m_strOldPassword, 50);
    DDX_Text(pDX, IDC_NEW_PASSWORD, m_strNewPassword);
    DDV_MaxChars(pDX, m_strNewPassword, 50);
    // The checks follow the order of the fields on screen, not that of the transfers above: with
    // all three empty, the old password is the first one asked for.
    if (pDX->m_bSaveAndValidate) {
        DDV_RequiredTrimmed(pDX, IDC_OLD_PASSWORD, kOldPasswordRequiredMessage);
        DDV_RequiredTrimmed(pDX, IDC_NEW_PASSWORD, kPasswordRequiredMessage);
        DDV_RequiredTrimmed(pDX, IDC_CONFIRM_PASSWORD, kPasswordRequiredMessage);
    }
}

void CChangePasswordDlg::OnOK()
{
    // Holds the wait cursor until OnOK returns, by whichever path.
    CWaitCursor wait;
    // The profile's flag is checked here, where the change runs, not only on the menu.
    if (!Session().May("Password")) {
        AfxMessageBox(kNoAccessMessage, MB_ICONEXCLAMATION);
        // Nothing typed here could lift the refusal, so the dialog closes instead of waiting for
        // another try.
        EndDialog(IDCANCEL);
        return;
    }
    if (!UpdateData(true))
        return;
    if (m_strNewPassword != m_strConfirmPassword) {
        AfxMessageBox(kPasswordsDoNotMatchMessage, MB_OK);
        return;
    }
    // The initials come from the session and not from a field, so the change applies to the
    // signed-on user alone. The result is a plain yes or no, so one message serves for every false
    // return.
    if (!CUserSet::ChangePassword(Session().UserInitials(), m_strOldPassword, m_strNewPassword)) {
        AfxMessageBox(kPasswordNotChangedMessage, MB_OK);
        return;
    }
    AfxMessageBox(kPasswordChangedMessage, MB_ICONINFORMATION);
    EndDialog(IDOK);
}
