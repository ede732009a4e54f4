#pragma once

// What the benchmarks that run the program's own start-up share: the sign-on answered for them.

#include "app/UserLoginDlg.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "session/PasswordHash.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

// The administrator's password on `db` made `password`, which the sign-on is then answered with.
inline void GiveAdminPassword(CDatabase& db, const QString& password)
{
    db.ExecuteSQL(QStringLiteral("UPDATE [Users] SET [Password] = ? WHERE [Initials] = 'ADMIN'"), {HashPassword(password)});
}

// The sign-on, once it asks, answered as the administrator with `password`.
inline void SignOnWhenAsked(const QString& password)
{
    QMetaObject::invokeMethod(
        qApp,
        [password] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CUserLoginDlg*>(w); dialog && dialog->isVisible()) {
                    dialog->SetDlgItemText(IDC_LOGIN_USERID, QStringLiteral("ADMIN"));
                    dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, password);
                    dialog->Click(IDOK);
                }
            }
        },
        Qt::QueuedConnection);
}
