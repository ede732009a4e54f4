/*
 * Lets an administrator choose whose action diaries each user may open. The view lists the users
 * and, on Update or a double click, runs a modal dialog for the selected one. The dialog offers
 * the diaries that can be granted, ticks those already granted and hands the ticked initials to
 * SaveDiaryAccess on Save. The dialog needs its user set before it is run, because it fills itself
 * from that name when it opens. The rules and the storage are behind the functions of
 * DiaryRules.h; the windows here keep only what is on screen.
 */
#include "DiaryAccess.h"

#include "diary/DiaryRules.h"

#include "framework/BaseWindows.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/UserSet.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// ---- the dialog ---------------------------------------------------------------------------------

CDiaryAccessDlg::CDiaryAccessDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Action Diary Access Maintenance"));
    // The entries with -1 are never looked up again. The user's label has an id because its text
    // is known only when the dialog opens.
    AddControls({
        {IDC_USER, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new QLabel(p); }},
        {-1, ControlKind::Group, QStringLiteral("&Access Granted To The Diaries Of:")},
        {IDC_DIARIES, ControlKind::ListBox, QString(), ControlOptions{.sort = true}},
        {-1,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* p) {
             auto* text = new QLabel(
                 QStringLiteral("The user being updated will be granted access to all the diaries in the list that are checked."),
                 p);
             text->setWordWrap(true);
             return text;
         }},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("&Cancel")},
    });
}

QListWidget* CDiaryAccessDlg::CheckList() const
{
    return Item<QListWidget>(IDC_DIARIES);
}

bool CDiaryAccessDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_USER, QStringLiteral("User: ") + m_strUser);
    QListWidget* list = CheckList();
    list->clear();
    for (const QString& initials : GrantableDiaries(m_strUser)) {
        // Passing the list to the constructor adds the item and makes the list its owner, so it is
        // not deleted here.
        auto* item = new QListWidgetItem(initials, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the flag alone would
        // not show one.
        item->setCheckState(Qt::Unchecked);
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
    // Each grant is matched by its text, whatever order the list and the rows are in; a
    // grant that names no entry is dropped at the next Save.
    for (const QString& diary : GrantedDiaries(m_strUser))
        SetTicked(diary, true);
    return true;
}

// Compares the whole text, case included, and goes through all rows without stopping at the first
// match.
void CDiaryAccessDlg::SetTicked(const QString& initials, bool ticked)
{
    QListWidget* list = CheckList();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == initials)
            list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList CDiaryAccessDlg::Ticked() const
{
    QStringList ticked;
    QListWidget* list = CheckList();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    return ticked;
}

// The ticks are the complete new set of grants, not a list of changes, so saving with nothing
// ticked passes an empty list.
void CDiaryAccessDlg::OnOK()
{
    QString error;
    if (!SaveDiaryAccess(m_strUser, Ticked(), &error)) {
        AfxMessageBox(error, MB_ICONEXCLAMATION);
        // The dialog stays open with its ticks as they were, so the user can try again or cancel.
        return;
    }
    EndDialog(IDOK);
}

// ---- the window ---------------------------------------------------------------------------------

CDiaryAccessView::CDiaryAccessView(QWidget* parent) : CFormView(parent)
{
    AddControls({
        {IDC_USERS, ControlKind::ListBox, QString(), ControlOptions{.sort = true}},
        {IDC_UPDATE_USER, ControlKind::DefButton, QStringLiteral("U&pdate")},
        {IDC_CLOSE_WINDOW, ControlKind::Button, QStringLiteral("C&lose")},
    });
    connect(Users(), &QListWidget::itemDoubleClicked, this, [this] {
        // A double click does not pass through the button, so its disabled state has to be checked
        // here.
        if (GetDlgItem(IDC_UPDATE_USER)->isEnabled())
            OnUpdateUser();
    });
}

QListWidget* CDiaryAccessView::Users() const
{
    return Item<QListWidget>(IDC_USERS);
}

void CDiaryAccessView::OnInitialUpdate()
{
    // Shows the wait cursor until the method returns, which covers the reading of the users.
    CWaitCursor wait;
    FillList();
    CFormView::OnInitialUpdate();
}

void CDiaryAccessView::FillList()
{
    QListWidget* users = Users();
    users->clear();
    QStringList all = DiaryUsers(kAdminUser);
    users->addItems(all);
    const bool empty = users->count() == 0;
    EnableItem(IDC_UPDATE_USER, !empty);
    auto* update = Item<QPushButton>(IDC_UPDATE_USER);
    auto* close = Item<QPushButton>(IDC_CLOSE_WINDOW);
    if (empty) {
        // With no users, Update is disabled and could not answer the Enter key, so Close becomes
        // the default button and takes the focus.
        update->setDefault(false);
        close->setDefault(true);
        close->setFocus();
    } else {
        // Selecting the first row lets Update work at once, without the message about selecting a
        // line.
        users->setCurrentRow(0);
    }
}

void CDiaryAccessView::OnUpdateUser()
{
    QListWidgetItem* item = Users()->currentItem();
    // In Qt the current item can be left unselected, so having one is not enough.
    if (!item || !item->isSelected()) {
        AfxMessageBox(QStringLiteral("Please select a line."));
        return;
    }
    const QString user = item->text();
    // The list was filled when the window opened and the user may have been removed since, so the
    // name is looked up again before the dialog opens.
    if (!DiaryUsers().contains(user)) {
        AfxMessageBox(kUserGone);
        return;
    }
    CDiaryAccessDlg dialog(this);
    dialog.SetUser(user);
    dialog.DoModal();
}

bool CDiaryAccessView::OnCommand(int id, int code)
{
    // Other notifications, such as those of the list, carry other codes and are left unhandled.
    if (code != BN_CLICKED)
        return false;
    if (id == IDC_UPDATE_USER) {
        OnUpdateUser();
        return true;
    }
    if (id == IDC_CLOSE_WINDOW) {
        CloseParentFrame(this);
        return true;
    }
    return false;
}

#include "moc_DiaryAccess.cpp"
