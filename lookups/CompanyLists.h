#pragma once

#include "framework/BaseWindows.h"
#include "lookups/LookupRules.h"

#include <memory>

class CListCtrlEX;
class CLookupCombo;

// The code lists whose rows are edited in a record dialog rather than a maintenance
// sheet: departments, locations and posts here, the qualification levels and subjects
// in QualificationLists.h.

struct RecordListSpec {
    unsigned command = 0;
    QString title;
    QString header;
    unsigned helpId = 0;
    QString positionSQL;   // the one row of a code, bound to "?"
    QString sortColumn;    // the order of the list
    std::vector<CodeUseCheck> useChecks;
    QString confirmation;
    // "Please select a line." also when the list is empty.
    bool selectMessageOnEmptyList = true;
};

const RecordListSpec& DeptListSpec();
const RecordListSpec& LocListSpec();
const RecordListSpec& PostListSpec();

class CRecordCodeList : public CBaseList {
    Q_OBJECT
public:
    CRecordCodeList(const RecordListSpec& spec, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    int FillList() override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    // The view's own set, made and opened on the whole table when first asked for.
    CBaseSet* OnGetRecordset();

    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;

    CListCtrlEX* GetList() const { return m_pList; }

protected:
    // A new set of the list's table, and the record dialog run on it.
    virtual std::unique_ptr<CBaseSet> NewSet() const = 0;
    virtual bool RunDialog(CRecordset* set, const QString& mode) = 0;

    const RecordListSpec& m_spec;
    CListCtrlEX* m_pList = nullptr;

private:
    std::unique_ptr<CBaseSet> m_pSet;
};

// What a code-and-description dialog is.
struct CodeDialogSpec {
    QString caption;
    QString codeLabel;
    int codeId = 0;
    QString codeRequired;
    QString descLabel;
    int descId = 0;
    QString descRequired;  // empty: the description may be empty
    bool hasInUse = false;
    bool refuseReserved = true;
};

// A record dialog of a code, its description and (for some) its In Use flag.
class CCodeDescDlg : public CBaseDialog {
    Q_OBJECT
public:
    enum : int { IDC_DESCRIPTION = 1200, IDC_IN_USE_BOX = 1202 };
    CCodeDescDlg(const CodeDialogSpec& spec, QWidget* parent = nullptr);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;

    QString m_strCode;
    QString m_strDesc;
    bool m_bInUse = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void LoadFromSet() = 0;
    virtual void StoreToSet() = 0;

    const CodeDialogSpec& m_spec;
};

// Dialog 243 "Department Maintenance".
class CDeptDlg : public CCodeDescDlg {
    Q_OBJECT
public:
    enum : int { IDD = 243, IDC_DEPT_CODE = 1199 };
    explicit CDeptDlg(QWidget* parent = nullptr);

protected:
    void LoadFromSet() override;
    void StoreToSet() override;
};

// Dialog 244 "Location Maintenance".
class CLocDlg : public CCodeDescDlg {
    Q_OBJECT
public:
    enum : int { IDD = 244, IDC_LOC_CODE = 1203 };
    explicit CLocDlg(QWidget* parent = nullptr);

protected:
    void LoadFromSet() override;
    void StoreToSet() override;
};

// Dialog 350 "Post Maintenance".
class CPostDlg : public CBaseDialog {
    Q_OBJECT
public:
    enum : int { IDD = 350, IDC_POST = 1548, IDC_REPORTS_TO = 1547, IDC_POSITIONS = 1549, IDC_SHARES = 1550, IDC_POST_IN_USE = 1202 };
    explicit CPostDlg(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    void InitControls() override { LoadData(); }
    // Every post for "&Reports to:", with one blank entry first.
    void LoadData();

    QString m_strPost;
    QString m_strReportsTo;
    int m_nPositions = 0;
    int m_nShares = 1;
    bool m_bInUse = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CLookupCombo* m_pReportsTo = nullptr;
};

class CDeptList : public CRecordCodeList {
    Q_OBJECT
public:
    explicit CDeptList(QWidget* parent = nullptr) : CRecordCodeList(DeptListSpec(), parent) {}
    void AddListRow(int row, CRecordset* set, const QString& mode) override;

protected:
    std::unique_ptr<CBaseSet> NewSet() const override;
    bool RunDialog(CRecordset* set, const QString& mode) override;
};

class CLocList : public CRecordCodeList {
    Q_OBJECT
public:
    explicit CLocList(QWidget* parent = nullptr) : CRecordCodeList(LocListSpec(), parent) {}
    void AddListRow(int row, CRecordset* set, const QString& mode) override;

protected:
    std::unique_ptr<CBaseSet> NewSet() const override;
    bool RunDialog(CRecordset* set, const QString& mode) override;
};

class CPostList : public CRecordCodeList {
    Q_OBJECT
public:
    explicit CPostList(QWidget* parent = nullptr) : CRecordCodeList(PostListSpec(), parent) {}
    void AddListRow(int row, CRecordset* set, const QString& mode) override;

protected:
    std::unique_ptr<CBaseSet> NewSet() const override;
    bool RunDialog(CRecordset* set, const QString& mode) override;
};
