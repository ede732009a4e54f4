#pragma once

#include "employee/AbsenceSet.h"
#include "framework/BaseWindows.h"

class CListCtrlEX;

// The Absence tab of the employee window: the employee's absences, latest first, with Add,
// Update and Delete through the absence dialog.
class CEmpPage8 : public CBasePage {
    Q_OBJECT
public:
    enum : int { IDC_RECORD_LIST = 1023 };

    explicit CEmpPage8(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;

    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;
    CListCtrlEX* List() const { return m_pList; }

private:
    bool Refill();
    CListCtrlEX* m_pList = nullptr;
    CAbsenceSet m_set;
};

inline const QString kDeleteAbsenceQuestion = QStringLiteral("Do you want to permanently delete this absence record ?");
// Shown when the selected row was deleted or changed by someone else meanwhile.
inline const QString kAbsenceRowGone = QStringLiteral("This record no longer exists; the list has been refreshed.");
