#pragma once

#include "documents/DocumentSets.h"
#include "framework/BaseWindows.h"
#include "framework/CodeHolds.h"
#include "framework/InUseChecks.h"

#include <memory>

class CListCtrlEX;

// "Document Group Maintenance": a document group's name and whether it is offered for new
// standard documents. A group is never renamed: when updating, the name is read-only.
class CDocGroupDlg : public CBaseDialog {
public:
    enum : int { IDC_DESCRIPTION = 1200, IDC_IN_USE = 1202 };
    explicit CDocGroupDlg(QWidget* parent = nullptr);

    static bool Add(CRecordset* set);
    static bool Update(CRecordset* set);

    QString m_strName;
    int m_bInUse = 1;

protected:
    void LockKeyFields() override;
    bool TransferRecord(bool bSave) override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The Document Groups window: every group with its In Use flag; a group that a standard
// document or an employee document names cannot be deleted.
class CDocList : public CBaseList {
public:
    enum : int { IDC_LIST = 1170 };
    explicit CDocList(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    CDocSet* OnGetRecordset();
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;

    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;

    CListCtrlEX* List() const { return m_pList; }

private:
    CListCtrlEX* m_pList = nullptr;
    std::unique_ptr<CDocSet> m_pSet;
};

inline const QString kDocumentGroupsTitle = QStringLiteral("Document Groups");
inline const QString kGroupNameRequired = QStringLiteral("Group name must be entered.");
inline const QString kGroupInUseMessage = QStringLiteral("This group is in use. Cannot delete.");
inline const QString kDeleteGroupQuestion = QStringLiteral("Do you want to permanently delete this group ?");

// Where a group is in use: a standard document or an employee's document of the group.
const std::vector<CodeUseCheck>& DocGroupUseChecks();
// The document groups as the code list a save of a standard or employee document names: the
// save holds its group until it commits, against the group's delete.
CodeListDeclaration DocGroupCodeList();
