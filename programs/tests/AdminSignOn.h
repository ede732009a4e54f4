#pragma once

// Signs ADMIN on with the password the start-up tests give him, as soon as the sign-on window
// shows (the start-up runs its own event loop until someone signs on).
#include "app/UserLoginDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

inline void SignOnAdminWhenAsked()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CDialog*>(w);
                    dialog && dialog->isVisible() && dialog->GetDlgItem(IDC_LOGIN_USERID)) {
                    dialog->SetDlgItemText(IDC_LOGIN_USERID, QStringLiteral("ADMIN"));
                    dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, QStringLiteral("ADMINPW"));
                    dialog->Click(IDOK);
                    return;
                }
            }
            ADD_FAILURE() << "no sign-on window";
        },
        Qt::QueuedConnection);
}
