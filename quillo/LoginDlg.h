#pragma once

#include "platform/ui/Dialog.h"

namespace quillo {

// The query tool's sign-on (dialog 228): user ID and password, Login and Cancel, over the
// background picture. The password is checked as the main program checks it and the user
// must be allowed Kestro Answers by their profile (ADMIN always is); the fourth wrong
// password ends the program.
class CLoginDlg : public CDialog {
public:
    enum : int { IDD = 228, IDC_USERID = 1003, IDC_PASSWORD = 1002, IDC_VERSION = 1182, IDC_BUILD = 1270 };
    static constexpr int kAttempts = 4;

    explicit CLoginDlg(QWidget* parent = nullptr);

    // TRUE once start-up is to end the program: Cancel, or the last attempt refused.
    bool m_bExit = false;
    int m_nAttemptsLeft = kAttempts;
    // While a password is checked: Login and Cancel are not taken.
    bool m_bChecking = false;

protected:
    void OnOK() override;
    void OnCancel() override;
    void paintEvent(QPaintEvent* event) override;
};

// Signs `initials` on for this run: the name and profile are read, and the profile must
// allow Kestro Answers, by the same rule the main program's command follows; ADMIN signs on
// whatever a profile says (its other rights still hold). Shows "No Permissions for Kestro
// Answers" and signs off again when the profile refuses; false then.
bool SignOnQuilloUser(const QString& initials, const QString& name);

} // namespace quillo
