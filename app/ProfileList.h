#pragma once

#include "session/ProfileSet.h"
#include "framework/BaseWindows.h"

class CListCtrlEX;

inline const QString kProfileInUseMessage = QStringLiteral("This profile is in use. Cannot delete.");
inline const QString kDeleteProfileQuestion = QStringLiteral("Do you want to permanently delete this profile ?");

// The access profiles list (form 242): add, update and delete profiles. Every command
// checks the signed-on user's right to maintain profiles where it runs.
class CProfileList : public CBaseList {
    Q_OBJECT
public:
    explicit CProfileList(QWidget* parent = nullptr);

    void AddListRow(int row, CRecordset* set, const QString& mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    int FillList() override;
    void OnInitialUpdate() override;

    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;

    CListCtrlEX* GetList() const { return m_pList; }

private:
    bool Allowed();
    CListCtrlEX* m_pList = nullptr;
    CProfileSet m_set;
};
