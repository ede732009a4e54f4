#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordList.h"
#include "lookups/LookupRules.h"
#include "lookups/TabSets.h"

#include <functional>

// The simple code lists: a window listing every code of one table with its In Use flag,
// Add and Update through a one-page maintenance sheet, and Delete once no other table
// uses the code. Each member is its list's declaration and its page's declaration.

// Control ids of the lookup-list form and of the code page.
enum : int {
    IDC_LOOKUP_LIST = CRecordListWindow::IDC_RECORD_LIST,
    IDC_CODE_EDIT = 1004,
    IDC_CODE_LOOKUP = 1005,
    IDC_IN_USE = 1202
};

// The code rule of every code dialog and page: on save a code is required (when `required`
// is given) and holds no single quote or vertical bar, since codes are put into saved
// filters and export lines. Its exchange and length stay the window's own.
void CheckCode(CDataExchange* pDX, int id, const QString& code, const QString& required);
// A stored code is its row's key, which other tables name: its edit becomes read-only, and
// the focus goes to `focusId` (0: it stays).
void LockCode(CControlHost& window, int codeId, int focusId = 0);

// What the one page of a member's maintenance sheet asks for.
struct CodePageSpec {
    QString sheetCaption; // the sheet's caption
    QString label;        // the code's label on the page
    int maxLength = 50;
    QString requiredMessage; // empty: an empty code goes to the write
    int codeId = IDC_CODE_EDIT;
    int inUseId = IDC_IN_USE;
    bool employeeName = false;        // the code is an employee's name, chosen through "..."
    bool refuseSystemActions = false; // the personnel diary's own actions are refused
    // Any text, quotes included (it reaches SQL only bound), but not an empty or all-blank
    // one, which is refused as the write refuses a row it cannot add: "Record already exists".
    bool freeText = false;
};

// A list of the codes of `table` on the generic code set, declared by its two columns: the
// code (the stored `column`, captioned `caption`, `width` characters wide), its key, and In
// Use. Every row, in code order unless the list's declaration gives its own sort order, and
// the one row of a code.
RecordListSpec<CTabSet3> CodeTableList(RecordListSpec<CTabSet3> spec, const QString& table, const QString& column,
                                       const QString& caption, int width);

const RecordListSpec<CTabSet3>& AnalysisCode1Spec();
const RecordListSpec<CTabSet3>& AnalysisCode2Spec();
const RecordListSpec<CTabSet3>& BudgetHolderSpec();
const RecordListSpec<CTabSet3>& BudgetTypeSpec();
const RecordListSpec<CTabSet3>& CostTypeSpec();
const RecordListSpec<CTabSet3>& CourseActionSpec();
const RecordListSpec<CTabSet3>& DelegateActionSpec();
const RecordListSpec<CTabSet3>& PersonnelActionSpec();

const CodePageSpec& AnalysisCode1Page();
const CodePageSpec& AnalysisCode2Page();
const CodePageSpec& BudgetHolderPage();
const CodePageSpec& BudgetTypePage();
const CodePageSpec& CostTypePage();
const CodePageSpec& CourseActionPage();
const CodePageSpec& DelegateActionPage();
const CodePageSpec& PersonnelActionPage();

// The employee lookup sheet of the employee area, which the budget holder page opens:
// runs it modally and gives the chosen employee's id; false when it was cancelled. The
// application installs it; without one the "..." button does nothing.
using EmployeeLookup = std::function<bool(QWidget* parent, long* empId)>;
// Gives back the lookup it replaced.
EmployeeLookup SetEmployeeLookup(EmployeeLookup lookup);
bool HasEmployeeLookup();

// "Main": the code and its In Use flag, moved between the page and a CTabSet3.
class CCodeMaintPage : public CMaintPage {
public:
    explicit CCodeMaintPage(const CodePageSpec& spec, QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;
    void LockKeyFields() override;
    const CodePageSpec& PageSpec() const { return m_spec; }

    QString m_strCode;
    bool m_bInUse = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    void OnLookupEmployee();
    const CodePageSpec& m_spec;
};

// The one-page sheet; run for one Add or Update on the list's set.
class CCodeMaintSheet : public CMaintSheet {
public:
    explicit CCodeMaintSheet(const CodePageSpec& spec);
    // Sets the mode and the set, runs the sheet; true when it ended with OK.
    bool Run(CRecordset* set, ERecordMode mode);
};

// A member's page and sheet: the page of its declaration, the sheet with that page alone.
template <const CodePageSpec& (*Spec)()>
class TCodeMaintPage : public CCodeMaintPage {
public:
    explicit TCodeMaintPage(QWidget* parent = nullptr) : CCodeMaintPage(Spec(), parent) { }
    static const CodePageSpec& GetSpec() { return Spec(); }
};

template <typename Page>
class TCodeMaintSheet : public CCodeMaintSheet {
public:
    using PageType = Page;
    TCodeMaintSheet() : CCodeMaintSheet(Page::GetSpec()) { AddPage(&m_page); }
    static bool DoAdd(CRecordset* set) { return TCodeMaintSheet().Run(set, ERecordMode::Add); }
    static bool DoUpdate(CRecordset* set) { return TCodeMaintSheet().Run(set, ERecordMode::Update); }
    // The editor of the member's list declaration.
    static bool Edit(CTabSet3& set, ERecordMode mode, QWidget*) { return TCodeMaintSheet().Run(&set, mode); }

    Page m_page;
};

// The list window of one code table, from its declaration.
template <const RecordListSpec<CTabSet3>& (*ListSpec)()>
class TCodeList : public TRecordList<CTabSet3> {
public:
    explicit TCodeList(QWidget* parent = nullptr) : TRecordList(ListSpec(), parent) { }
};

// The members of the pattern.
class CAnalysisCode1MaintPage : public TCodeMaintPage<&AnalysisCode1Page> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CAnalysisCode1MaintSheet : public TCodeMaintSheet<CAnalysisCode1MaintPage> { };
class CAnalysisCode1List : public TCodeList<&AnalysisCode1Spec> {
    using TCodeList::TCodeList;
};

class CAnalysisCode2MaintPage : public TCodeMaintPage<&AnalysisCode2Page> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CAnalysisCode2MaintSheet : public TCodeMaintSheet<CAnalysisCode2MaintPage> { };
class CAnalysisCode2List : public TCodeList<&AnalysisCode2Spec> {
    using TCodeList::TCodeList;
};

class CBudgetHolderMaintPage : public TCodeMaintPage<&BudgetHolderPage> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CBudgetHolderMaintSheet : public TCodeMaintSheet<CBudgetHolderMaintPage> { };
class CBudgetHolderList : public TCodeList<&BudgetHolderSpec> {
    using TCodeList::TCodeList;
};

class CBudgetTypeMaintPage : public TCodeMaintPage<&BudgetTypePage> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CBudgetTypeMaintSheet : public TCodeMaintSheet<CBudgetTypeMaintPage> { };
class CBudgetTypeList : public TCodeList<&BudgetTypeSpec> {
    using TCodeList::TCodeList;
};

class CCostTypeMaintPage : public TCodeMaintPage<&CostTypePage> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CCostTypeMaintSheet : public TCodeMaintSheet<CCostTypeMaintPage> { };
class CCostTypeList : public TCodeList<&CostTypeSpec> {
    using TCodeList::TCodeList;
};

class CCourseActionMaintPage : public TCodeMaintPage<&CourseActionPage> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CCourseActionMaintSheet : public TCodeMaintSheet<CCourseActionMaintPage> { };
class CCourseActionList : public TCodeList<&CourseActionSpec> {
    using TCodeList::TCodeList;
};

class CDelegateActionMaintPage : public TCodeMaintPage<&DelegateActionPage> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CDelegateActionMaintSheet : public TCodeMaintSheet<CDelegateActionMaintPage> { };
class CDelegateActionList : public TCodeList<&DelegateActionSpec> {
    using TCodeList::TCodeList;
};
