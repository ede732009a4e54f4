#pragma once

#include "framework/BaseWindows.h"
#include "lookups/LookupRules.h"
#include "lookups/TabSets.h"

#include <functional>
#include <memory>

class CListCtrlEX;

// The simple code lists: a window listing every code of one table with its In Use flag,
// Add and Update through a one-page maintenance sheet, and Delete once no other table
// uses the code. One pattern serves every member; what a member is, is its spec.

// Control ids of the lookup-list form and of the code page.
enum : int { IDC_LOOKUP_LIST = 1170, IDC_CODE_EDIT = 1004, IDC_CODE_LOOKUP = 1005, IDC_IN_USE = 1202 };

struct CodeListSpec {
    unsigned command = 0;
    QString table;            // e.g. "ValidAnalysisCode1"
    QString codeColumn;       // e.g. "AnalysisCode1"
    QString title;            // the window's title, and the sheet's caption unless it has its own
    QString sheetCaption;
    QString header;           // the list's header text
    QString pageLabel;        // the code's label on the page
    int maxLength = 50;
    QString requiredMessage;  // empty: an empty code goes to the write
    std::vector<CodeUseCheck> useChecks;
    QString confirmation;
    unsigned helpId = 0;
    int codeId = IDC_CODE_EDIT;
    int inUseId = IDC_IN_USE;
    bool employeeName = false;     // the code is an employee's name, chosen through "..."
    bool refuseSystemActions = false;

    // Every row of the table, and the one row of a code (bound to "?").
    QString FillSQL() const;
    QString PositionSQL() const;
};

const CodeListSpec& AnalysisCode1Spec();
const CodeListSpec& AnalysisCode2Spec();
const CodeListSpec& BudgetHolderSpec();
const CodeListSpec& BudgetTypeSpec();
const CodeListSpec& CostTypeSpec();
const CodeListSpec& CourseActionSpec();
const CodeListSpec& DelegateActionSpec();
const CodeListSpec& PersonnelActionSpec();

// The employee lookup sheet of the employee area, which the budget holder page opens:
// runs it modally and gives the chosen employee's id; false when it was cancelled. The
// application installs it; without one the "..." button does nothing.
using EmployeeLookup = std::function<bool(QWidget* parent, long* empId)>;
void SetEmployeeLookup(EmployeeLookup lookup);
bool HasEmployeeLookup();


// "Main": the code and its In Use flag, moved between the page and a CTabSet3.
class CCodeMaintPage : public CMaintPage {
    Q_OBJECT
public:
    explicit CCodeMaintPage(const CodeListSpec& spec, QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;
    void LockKeyFields() override;

    QString m_strCode;
    bool m_bInUse = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    void OnLookupEmployee();
    const CodeListSpec& m_spec;
};

// The one-page sheet; run for one Add or Update on the list's set.
class CCodeMaintSheet : public CMaintSheet {
    Q_OBJECT
public:
    explicit CCodeMaintSheet(const CodeListSpec& spec);
    // Sets the mode and the set, runs the sheet; true when it ended with OK.
    bool Run(CRecordset* set, const QString& mode);
};

// A member's page and sheet: the page of its spec, the sheet with that page alone.
template <const CodeListSpec& (*Spec)()>
class TCodeMaintPage : public CCodeMaintPage {
public:
    explicit TCodeMaintPage(QWidget* parent = nullptr) : CCodeMaintPage(Spec(), parent) {}
    static const CodeListSpec& GetSpec() { return Spec(); }
};

template <typename Page>
class TCodeMaintSheet : public CCodeMaintSheet {
public:
    using PageType = Page;
    TCodeMaintSheet() : CCodeMaintSheet(Page::GetSpec()) { AddPage(&m_page); }
    static bool DoAdd(CRecordset* set) { return TCodeMaintSheet().Run(set, QStringLiteral("ADD")); }
    static bool DoUpdate(CRecordset* set) { return TCodeMaintSheet().Run(set, QStringLiteral("UPDATE")); }

    Page m_page;
};

// The list window of one code table.
class CCodeList : public CBaseList {
    Q_OBJECT
public:
    CCodeList(const CodeListSpec& spec, RecordEditor add, RecordEditor update, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    int FillList() override;
    void AddListRow(int row, CRecordset* set, const QString& mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    // The view's own set, made and opened on the whole table when first asked for.
    CTabSet3* OnGetRecordset();

    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;

    CListCtrlEX* GetList() const { return m_pList; }
    const CodeListSpec& Spec() const { return m_spec; }

protected:
    // The set a command works through: a new local one, or the view's own (closed first).
    virtual CTabSet3* CommandSet(std::unique_ptr<CTabSet3>& local);
    // The checks before a delete, on the set positioned on the code; false stops it.
    virtual bool MayDelete(CTabSet3* set, const QString& code);
    virtual void DeleteSelected(CTabSet3* set);

    const CodeListSpec& m_spec;
    RecordEditor m_add;
    RecordEditor m_update;
    CListCtrlEX* m_pList = nullptr;
    std::unique_ptr<CTabSet3> m_pSet;
};

template <typename Sheet>
class TCodeList : public CCodeList {
public:
    explicit TCodeList(QWidget* parent = nullptr)
        : CCodeList(Sheet::PageType::GetSpec(), &Sheet::DoAdd, &Sheet::DoUpdate, parent)
    {
    }
};

// The members of the pattern.
class CAnalysisCode1MaintPage : public TCodeMaintPage<&AnalysisCode1Spec> { using TCodeMaintPage::TCodeMaintPage; };
class CAnalysisCode1MaintSheet : public TCodeMaintSheet<CAnalysisCode1MaintPage> {};
class CAnalysisCode1List : public TCodeList<CAnalysisCode1MaintSheet> { using TCodeList::TCodeList; };

class CAnalysisCode2MaintPage : public TCodeMaintPage<&AnalysisCode2Spec> { using TCodeMaintPage::TCodeMaintPage; };
class CAnalysisCode2MaintSheet : public TCodeMaintSheet<CAnalysisCode2MaintPage> {};
class CAnalysisCode2List : public TCodeList<CAnalysisCode2MaintSheet> { using TCodeList::TCodeList; };

class CBudgetHolderMaintPage : public TCodeMaintPage<&BudgetHolderSpec> { using TCodeMaintPage::TCodeMaintPage; };
class CBudgetHolderMaintSheet : public TCodeMaintSheet<CBudgetHolderMaintPage> {};
class CBudgetHolderList : public TCodeList<CBudgetHolderMaintSheet> { using TCodeList::TCodeList; };

class CBudgetTypeMaintPage : public TCodeMaintPage<&BudgetTypeSpec> { using TCodeMaintPage::TCodeMaintPage; };
class CBudgetTypeMaintSheet : public TCodeMaintSheet<CBudgetTypeMaintPage> {};
class CBudgetTypeList : public TCodeList<CBudgetTypeMaintSheet> { using TCodeList::TCodeList; };

class CCostTypeMaintPage : public TCodeMaintPage<&CostTypeSpec> { using TCodeMaintPage::TCodeMaintPage; };
class CCostTypeMaintSheet : public TCodeMaintSheet<CCostTypeMaintPage> {};
class CCostTypeList : public TCodeList<CCostTypeMaintSheet> { using TCodeList::TCodeList; };

class CCourseActionMaintPage : public TCodeMaintPage<&CourseActionSpec> { using TCodeMaintPage::TCodeMaintPage; };
class CCourseActionMaintSheet : public TCodeMaintSheet<CCourseActionMaintPage> {};
class CCourseActionList : public TCodeList<CCourseActionMaintSheet> { using TCodeList::TCodeList; };

class CDelegateActionMaintPage : public TCodeMaintPage<&DelegateActionSpec> { using TCodeMaintPage::TCodeMaintPage; };
class CDelegateActionMaintSheet : public TCodeMaintSheet<CDelegateActionMaintPage> {};
class CDelegateActionList : public TCodeList<CDelegateActionMaintSheet> { using TCodeList::TCodeList; };
