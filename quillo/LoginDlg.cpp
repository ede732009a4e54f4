#include "LoginDlg.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "platform/ui/Validators.h"
#include "quillo/AboutDlg.h"
#include "quillo/QuilloLogging.h"
#include "quillo/QuilloTexts.h"
#include "session/Session.h"
#include "session/UserSet.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>

namespace quillo {

bool SignOnQuilloUser(const QString& initials, const QString& name)
{
    Session().SetUserInitials(initials);
    Session().SetUserName(name);
    // A profile that cannot be read allows nothing: May() refuses then too.
    Session().Profile().LoadForUser(initials);
    if (Session().May("KestroAnswers") || IsAdminUser(initials))
        return true;
    qCInfo(lcQuillo).noquote() << "Sign-on refused: the profile does not allow Kestro Answers";
    Session().SignOff();
    AfxMessageBox(kNoPermissionMessage, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

CLoginDlg::CLoginDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(kProductName);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Please enter your user identification and password to login to the system.")},
        {-1, ControlKind::Static, QStringLiteral("&User ID:")},
        {IDC_USERID, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("&Password:")},
        {IDC_PASSWORD, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50, .password = true}},
        {IDC_VERSION, ControlKind::Static, kVersionLine},
        {IDC_BUILD, ControlKind::Static, QStringLiteral("Build ****-******-****"), ControlOptions{.hidden = true}},
        {IDOK, ControlKind::DefButton, QStringLiteral("Login")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
    MakeUpperCase(Item<QLineEdit>(IDC_USERID));
    MakeUpperCase(Item<QLineEdit>(IDC_PASSWORD));
    for (auto* label : findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
    if (auto* version = Item<QLabel>(IDC_VERSION))
        version->setAlignment(Qt::AlignCenter);
    for (auto* edit : findChildren<QLineEdit*>()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, Qt::white);
        edit->setPalette(palette);
    }
    // The fields stand below the picture's title.
    if (layout())
        layout()->setContentsMargins(60, 120, 60, 16);
    setMinimumSize(592, 318);
}

void CLoginDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, QuilloBackground(width(), height()));
}

void CLoginDlg::OnOK()
{
    // A press while a password is checked starts no second check.
    if (m_bChecking)
        return;
    // The edits capitalise what is typed; text set otherwise arrives the same way.
    const QString userId = GetDlgItemText(IDC_USERID).toUpper();
    const QString password = GetDlgItemText(IDC_PASSWORD).toUpper();
    QString name;
    bool refused = false;
    {
        CWaitCursor wait;
        m_bChecking = true;
        // Nothing to do meanwhile: the check runs away from the window, which goes on painting.
        const CUserSet::LoginCheck check = CUserSet::CheckSignOn(userId, password, name, [] {});
        m_bChecking = false;
        // A database that could not be read has shown its error; that is no attempt.
        if (check == CUserSet::LoginCheck::DatabaseFailed)
            return;
        refused = check != CUserSet::LoginCheck::SignedOn;
    }
    if (refused) {
        AfxMessageBox(kInvalidLoginMessage, MB_OK | MB_ICONEXCLAMATION);
        --m_nAttemptsLeft;
    } else if (SignOnQuilloUser(userId, name)) {
        EndDialog(IDOK);
        return;
    } else {
        m_nAttemptsLeft = 0;
    }
    if (m_nAttemptsLeft <= 0) {
        m_bExit = true;
        EndDialog(IDOK);
    }
}

void CLoginDlg::OnCancel()
{
    // Nothing closes the window while a password is checked.
    if (m_bChecking)
        return;
    m_bExit = true;
    EndDialog(IDCANCEL);
}

} // namespace quillo
