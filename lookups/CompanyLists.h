#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordList.h"
#include "lookups/DeptSet.h"
#include "lookups/LocSet.h"
#include "lookups/LookupRules.h"
#include "lookups/PostSet.h"

#include <memory>

class CListCtrlEX;
class CLookupCombo;

// The code lists whose rows are edited in a record dialog rather than a maintenance
// sheet: departments, locations and posts here, the qualification levels and subjects
// in QualificationLists.h. Each list is a declaration (its `RecordListSpec`) on TRecordList.

const RecordListSpec<CDeptSet>& DeptListSpec();
const RecordListSpec<CLocSet>& LocListSpec();
const RecordListSpec<CPostSet>& PostListSpec();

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
public:
    enum : int { IDD = 243, IDC_DEPT_CODE = 1199 };
    explicit CDeptDlg(QWidget* parent = nullptr);

protected:
    void LoadFromSet() override;
    void StoreToSet() override;
};

// Dialog 244 "Location Maintenance".
class CLocDlg : public CCodeDescDlg {
public:
    enum : int { IDD = 244, IDC_LOC_CODE = 1203 };
    explicit CLocDlg(QWidget* parent = nullptr);

protected:
    void LoadFromSet() override;
    void StoreToSet() override;
};

// Dialog 350 "Post Maintenance".
class CPostDlg : public CBaseDialog {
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

// A department or location is deleted only if, inside the delete's transaction, no employee,
// user access or vacancy has been given it since the list's check.
class CDeptList : public TRecordList<CDeptSet> {
public:
    explicit CDeptList(QWidget* parent = nullptr) : TRecordList(DeptListSpec(), parent) {}

protected:
    bool DeleteRow(CDeptSet& set, const QString& code) override;
};

class CLocList : public TRecordList<CLocSet> {
public:
    explicit CLocList(QWidget* parent = nullptr) : TRecordList(LocListSpec(), parent) {}

protected:
    bool DeleteRow(CLocSet& set, const QString& code) override;
};

class CPostList : public TRecordList<CPostSet> {
public:
    explicit CPostList(QWidget* parent = nullptr) : TRecordList(PostListSpec(), parent) {}
};
