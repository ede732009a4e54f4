#pragma once

#include "diary/DiaryRules.h"

#include "platform/ui/Dialog.h"
#include "reportengine/BaseView.h"

#include <QDate>
#include <QHash>

class CListCtrlEX;

inline const QString kSelectLine = QStringLiteral("Please select a line.");
inline const QString kDeleteActionsQuestion = QStringLiteral("Are you sure you wish to delete the selected items?");
inline const QString kActionNotLinked = QStringLiteral("At least one of the selected actions is not linked to an employee.");
inline const QString kEmployeeGone =
    QStringLiteral("Employee %1 is no longer available. It may have been deleted by you or another user.");
inline const QString kAssignUser = QStringLiteral("You must assign a user to this action. If you do not have permission to "
                                                  "assign actions to other users please select Cancel.");
inline const QString kMultipleSelected = QStringLiteral("Multiple Items Selected");
inline const QString kDiaryListStopped =
    QStringLiteral("Only the first %1 actions are listed. Use Filter to narrow the list.").arg(kDiaryListLimit);

// Dialog 523 "Reassign Action": the current user and the user the actions go to.
class CReassignActionDlg : public CDialog {
public:
    enum : int { IDD = 523, IDC_CURRENT_USER = 1030, IDC_NEW_USER = 1031 };
    explicit CReassignActionDlg(QWidget* parent = nullptr);

    QString m_strCurrentUser; // empty: several actions
    QString m_strNewUser;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

// The diary window (form 145): the actions its filter selects, and where they are added,
// edited, deleted, reassigned, printed and followed to their employees.
class CDiaryActionPersonnelView : public CBaseView {
    Q_OBJECT
public:
    enum : int {
        IDD = 145,
        IDC_LIST = 1170,
        IDC_FILTER = 1014,
        IDC_REASSIGN = 1015,
        IDC_ADD_ACTION = 1001,
        IDC_EDIT_ACTION = 1013,
        IDC_DELETE_ACTION = 1002,
        IDC_SELECT = 1004,
        IDC_EXIT = 1003,
    };
    // The most employee windows one Select opens.
    static constexpr int kMaxEmployeeWindows = 10;

    explicit CDiaryActionPersonnelView(QWidget* parent = nullptr);

    // The employee filter the next diary window opens with (0: every employee).
    static long& NextEmployeeFilter();
    // The last list column whose heading was clicked, for the whole run.
    static int& LastClickedColumn();

    void OnInitialUpdate() override;
    void FillList();
    void OnFilter();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnReassign();
    void OnSelect();
    void OnColumnClick(int column);

    CListCtrlEX* GetList() const { return m_pList; }
    // The selected rows, in list order.
    QList<int> SelectedRows() const;

    CDiaryFilter m_filter;
    QDate m_today = QDate::currentDate();

protected:
    bool OnCommand(int id, int code) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

private:
    void SetRow(int row, const CDiaryAction& action, const QString& employee, bool insert);
    void EnableButtons();
    bool WriteReport(CDC* pDC, CPrintInfo* pInfo);
    // Sets the report's fonts, made smaller where the notes (their widest piece, from where
    // the heading puts their column) would reach past the printable width.
    void FitFontsToPage(CDC* pDC, int printableWidth, const QStringList& captions, const QStringList& notes);
    QString EchoLines(int* count) const;

    CListCtrlEX* m_pList = nullptr;
};
