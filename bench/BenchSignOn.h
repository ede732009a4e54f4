#pragma once

// What the benchmarks that run the program's own start-up share: the sign-on answered for them.

#include "app/UserLoginDlg.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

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
