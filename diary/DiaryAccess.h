#pragma once

#include "framework/HelpContext.h"
#include "framework/ViewCommands.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

class QListWidget;

inline const QString kDiaryAccessTitle = QStringLiteral("Diary Access Maintenance");
inline const QString kUserGone = QStringLiteral("This user is no longer available. It may have been deleted by another user.");

// Dialog 522 "Action Diary Access Maintenance": the diaries granted to one user, ticked.
class CDiaryAccessDlg : public CDialog {
public:
    enum : int { IDD = 522, IDC_USER = 1592, IDC_DIARIES = 1593 };
    explicit CDiaryAccessDlg(QWidget* parent = nullptr);

    void SetUser(const QString& initials) { m_strUser = initials; }
    QListWidget* CheckList() const;
    // The ticked entries, in list order.
    QStringList Ticked() const;
    void SetTicked(const QString& initials, bool ticked);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QString m_strUser;
};

// The window of command 32985 (form 521): every user but ADMIN; Update ticks the diaries
// the selected user may choose.
class CDiaryAccessView : public CFormView, public CViewCommands {
    Q_OBJECT
public:
    enum : int { IDD = 521, IDC_USERS = 1170, IDC_UPDATE_USER = 1064, IDC_CLOSE_WINDOW = 1003 };
    explicit CDiaryAccessView(QWidget* parent = nullptr);

    // F1 opens the topic of the window's form.
    unsigned OnCommandHelp() override { return kResourceHelpBase + IDD; }

    void OnInitialUpdate() override;
    void FillList();
    void OnUpdateUser();
    QListWidget* Users() const;

protected:
    bool OnCommand(int id, int code) override;
};
