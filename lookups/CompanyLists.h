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
    QString descRequired; // empty: the description may be empty
    // "<<ALL>>" and "<<BLANK>>" (any case) are refused: where the choices of a code offer them
    // as "every code" and "no code", a code of either name could not be told from them.
    bool refuseReserved = false;
};

// A record dialog of a code, its description and (for some) its In Use flag. The code
// follows the code rule (CheckCode, LockCode). The code and the description each take at
// most their column's TEXT(n), and never more than 50 characters. A dialog is declared as
// a TCodeDescDlg on its set's members.
class CCodeDescDlg : public CBaseDialog {
public:
    enum : int { IDC_DESCRIPTION = 1200, IDC_IN_USE_BOX = 1202 };

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    // The code's and the description's edits.
    int CodeId() const { return m_spec.codeId; }
    int DescId() const { return m_spec.descId; }
    // The set's members that hold the code and the description (null: no set).
    virtual const QString* CodeMember() const = 0;
    virtual const QString* DescMember() const = 0;

    QString m_strCode;
    QString m_strDesc;
    bool m_bInUse = true;

protected:
    CCodeDescDlg(const CodeDialogSpec& spec, bool hasInUse, QWidget* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void LoadFromSet() = 0;
    virtual void StoreToSet() = 0;
    // The most characters `member`'s column takes, as its schema declares it.
    int ColumnLength(const QString* member) const;

    const CodeDialogSpec& m_spec;
    const bool m_bHasInUse;
};

// Where a code dialog's values are in its list's record set: the copy both ways comes from
// here.
template <class Set>
struct TCodeDescMembers {
    QString Set::*code;
    QString Set::*desc;
    bool Set::*inUse = nullptr; // none: the dialog has no In Use box
};

template <class Set>
class TCodeDescDlg : public CCodeDescDlg {
public:
    const QString* CodeMember() const override { return m_pSet ? &(static_cast<const Set*>(m_pSet)->*m_members.code) : nullptr; }
    const QString* DescMember() const override { return m_pSet ? &(static_cast<const Set*>(m_pSet)->*m_members.desc) : nullptr; }

protected:
    TCodeDescDlg(const CodeDialogSpec& spec, TCodeDescMembers<Set> members, QWidget* parent)
        : CCodeDescDlg(spec, members.inUse != nullptr, parent), m_members(members)
    {
    }
    void LoadFromSet() override
    {
        const Set& set = *static_cast<const Set*>(m_pSet);
        m_strCode = set.*m_members.code;
        m_strDesc = set.*m_members.desc;
        if (m_members.inUse)
            m_bInUse = set.*m_members.inUse;
    }
    void StoreToSet() override
    {
        Set& set = *static_cast<Set*>(m_pSet);
        set.*m_members.code = m_strCode;
        set.*m_members.desc = m_strDesc;
        if (m_members.inUse)
            set.*m_members.inUse = m_bInUse;
    }

private:
    TCodeDescMembers<Set> m_members;
};

// Dialog 243 "Department Maintenance".
class CDeptDlg : public TCodeDescDlg<CDeptSet> {
public:
    enum : int { IDD = 243, IDC_DEPT_CODE = 1199 };
    explicit CDeptDlg(QWidget* parent = nullptr);
};

// Dialog 244 "Location Maintenance".
class CLocDlg : public TCodeDescDlg<CLocSet> {
public:
    enum : int { IDD = 244, IDC_LOC_CODE = 1203 };
    explicit CLocDlg(QWidget* parent = nullptr);
};

// Dialog 350 "Post Maintenance".
class CPostDlg : public CBaseDialog {
public:
    enum : int {
        IDD = 350,
        IDC_POST = 1548,
        IDC_REPORTS_TO = 1547,
        IDC_POSITIONS = 1549,
        IDC_SHARES = 1550,
        IDC_POST_IN_USE = 1202
    };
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
    explicit CDeptList(QWidget* parent = nullptr) : TRecordList(DeptListSpec(), parent) { }
};

class CLocList : public TRecordList<CLocSet> {
public:
    explicit CLocList(QWidget* parent = nullptr) : TRecordList(LocListSpec(), parent) { }
};

class CPostList : public TRecordList<CPostSet> {
public:
    explicit CPostList(QWidget* parent = nullptr) : TRecordList(PostListSpec(), parent) { }
};
