#pragma once

#include "session/UserSet.h"
#include "framework/BaseWindows.h"

class CListCtrlEX;

enum : int { IDC_RECORD_LIST = 1170 };

inline const QString kSelectLineMessage = QStringLiteral("Please select a line.");
inline const QString kCannotDeleteAdminMessage = QStringLiteral("ADMIN user cannot be deleted.");
inline const QString kCannotDeleteSignedOnMessage = QStringLiteral("The user currently logged in cannot be deleted.");
inline const QString kUserHasActionsMessage =
    QStringLiteral("You cannot delete this user while they have outstanding actions in the Personnel diary.");
inline const QString kDeleteUserQuestion = QStringLiteral("Do you want to permanently delete this user?");

// The users list (form 242): add, update and delete users. Every command checks the
// signed-on user's right to maintain users where it runs.
class CUserList : public CBaseList {
    Q_OBJECT
public:
    explicit CUserList(QWidget* parent = nullptr);

    void AddListRow(int row, CRecordset* set, const QString& mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    int FillList() override;
    void OnInitialUpdate() override;

    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;

    CListCtrlEX* GetList() const { return m_pList; }
    CUserSet* GetRecordset() { return &m_set; }

private:
    bool Allowed();
    CListCtrlEX* m_pList = nullptr;
    CUserSet m_set;
};
