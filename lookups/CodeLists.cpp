#include "CodeLists.h"

#include "framework/ListCtrlEX.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"

#include <QLineEdit>

namespace {

EmployeeLookup& InstalledEmployeeLookup()
{
    static EmployeeLookup lookup;
    return lookup;
}

// The use checks of the training cost codes: course costs, then delegate costs.
std::vector<CodeUseCheck> CostChecks(const QString& column, const QString& message)
{
    return {
        {QStringLiteral("SELECT BudgetHolder FROM DiariedCourse_Cost WHERE %1 = ?").arg(column), message},
        {QStringLiteral("SELECT BudgetHolder FROM DelegatePlace_Cost WHERE %1 = ?").arg(column), message},
    };
}

CodeListSpec MakeSpec(unsigned command, const char* table, const char* column, const char* title, const char* header,
                      const char* label, int maxLength, const char* required, std::vector<CodeUseCheck> checks,
                      const char* confirmation)
{
    CodeListSpec spec;
    spec.command = command;
    spec.table = QString::fromLatin1(table);
    spec.codeColumn = QString::fromLatin1(column);
    spec.title = QString::fromLatin1(title);
    spec.header = QString::fromLatin1(header);
    spec.pageLabel = QString::fromLatin1(label);
    spec.maxLength = maxLength;
    spec.requiredMessage = QString::fromLatin1(required);
    spec.useChecks = std::move(checks);
    spec.confirmation = QString::fromLatin1(confirmation);
    return spec;
}

} // namespace

QString CodeListSpec::FillSQL() const
{
    return QStringLiteral("SELECT * FROM ") + table;
}

QString CodeListSpec::PositionSQL() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, codeColumn);
}

const CodeListSpec& AnalysisCode1Spec()
{
    static const CodeListSpec spec = MakeSpec(
        32926, "ValidAnalysisCode1", "AnalysisCode1", "Analysis Code 1 Maintenance", "Analysis Code 1               ,In Use,",
        "&Code:", 20, "Analysis Code must be entered.",
        CostChecks(QStringLiteral("AnalysisCode1"), QStringLiteral("This Analysis Code is in use. Cannot delete.")),
        "Do you want to permanently delete this Analysis Code?");
    return spec;
}

const CodeListSpec& AnalysisCode2Spec()
{
    static const CodeListSpec spec = MakeSpec(
        32927, "ValidAnalysisCode2", "AnalysisCode2", "Analysis Code 2 Maintenance", "Analysis Code 2               ,In Use,",
        "&Code:", 20, "Analysis Code must be entered.",
        CostChecks(QStringLiteral("AnalysisCode2"), QStringLiteral("This Analysis Code is in use. Cannot delete.")),
        "Do you want to permanently delete this Analysis Code?");
    return spec;
}

const CodeListSpec& BudgetHolderSpec()
{
    static const CodeListSpec spec = [] {
        CodeListSpec s = MakeSpec(32951, "ValidBudgetHolder", "BudgetHolder", "Budget Holder Maintenance",
                                  "Budget Holder                 ,In Use,", "&Budget Holder:", 50, "Budget Holder must be entered.",
                                  {{QStringLiteral("SELECT * FROM TrainingBudget WHERE BudgetHolder = ?"),
                                    QStringLiteral("This Budget Holder is in use. Cannot delete.")}},
                                  "Do you want to permanently delete this Budget Holder?");
        s.employeeName = true;
        return s;
    }();
    return spec;
}

const CodeListSpec& BudgetTypeSpec()
{
    static const CodeListSpec spec =
        MakeSpec(32928, "ValidBudgetType", "BudgetType", "Budget Type Maintenance", "Budget Type                 ,In Use,",
                 "&Budget Type:", 50, "Budget Type must be entered.",
                 {{QStringLiteral("SELECT * FROM TrainingBudget WHERE BudgetType = ?"),
                   QStringLiteral("This Budget Type is in use. Cannot delete.")}},
                 "Do you want to permanently delete this Budget Type?");
    return spec;
}

const CodeListSpec& CostTypeSpec()
{
    static const CodeListSpec spec = MakeSpec(
        32952, "ValidCostType", "CostType", "Cost Type Maintenance", "Cost Type                    ,In Use,", "&Cost Type:", 20,
        "Cost Type must be entered.", CostChecks(QStringLiteral("CostType"), QStringLiteral("This Cost Type is in use. Cannot delete.")),
        "Do you want to permanently delete this Cost Type?");
    return spec;
}

const CodeListSpec& CourseActionSpec()
{
    static const CodeListSpec spec =
        MakeSpec(32956, "ValidCourseAction", "CourseAction", "Course-Level Action Maintenance", "Course Action               ,In Use,",
                 "&Course Action:", 50, "",
                 {{QStringLiteral("SELECT * FROM DiariedCourse_CourseAction WHERE CourseAction = ?"),
                   QStringLiteral("The Course Level Action is in use. Cannot Delete.")}},
                 "Do you want to permanently delete this Course Level Action?");
    return spec;
}

const CodeListSpec& DelegateActionSpec()
{
    static const CodeListSpec spec = MakeSpec(
        32906, "ValidDelegateAction", "DelegateAction", "Delegate-Level Action Maintenance", "Delegate Action               ,In Use,",
        "&Delegate Action:", 50, "",
        {{QStringLiteral("SELECT * FROM DelegatePlace_DelegateAction WHERE DelegateAction = ?"),
          QStringLiteral("The Delegate Level Action is in use. Cannot Delete.")}},
        "Do you want to permanently delete this Delegate Level Action?");
    return spec;
}

const CodeListSpec& PersonnelActionSpec()
{
    static const CodeListSpec spec = [] {
        CodeListSpec s = MakeSpec(32989, "[validPersonnelAction]", "[validPersonnelAction].[Action]",
                                  "Kestro Personnel Diary Actions", "Action                      ,In Use,", "Diary &Action:", 50, "",
                                  {{QStringLiteral("SELECT [ActionType] FROM [Action_Diary_Personnel] WHERE "
                                                   "[Action_Diary_Personnel].[ActionType] = ?"),
                                    QStringLiteral("This action is being used by entries in the Action Diary and cannot be deleted.")}},
                                  "");
        s.sheetCaption = LoadString(IDS_ACTION_MAINTENANCE);
        s.confirmation = LoadString(IDS_DELETE_RECORD_QUESTION);
        s.helpId = 530;
        s.codeId = 155;
        s.refuseSystemActions = true;
        return s;
    }();
    return spec;
}

void SetEmployeeLookup(EmployeeLookup lookup)
{
    InstalledEmployeeLookup() = std::move(lookup);
}

bool HasEmployeeLookup()
{
    return static_cast<bool>(InstalledEmployeeLookup());
}


// ---- the page ------------------------------------------------------------------

CCodeMaintPage::CCodeMaintPage(const CodeListSpec& spec, QWidget* parent) : CMaintPage(QStringLiteral("Main"), parent), m_spec(spec)
{
    AddControl({-1, ControlKind::Static, spec.pageLabel});
    // A budget holder is an employee: the name comes from the employee lookup, never typed.
    AddControl({spec.codeId, ControlKind::Edit, QString(), spec.employeeName ? QStringLiteral("readonly") : QString()});
    if (spec.employeeName)
        AddControl({IDC_CODE_LOOKUP, ControlKind::Button, QStringLiteral("...")});
    AddControl({spec.inUseId, ControlKind::Check, QStringLiteral("&In Use")});
}

void CCodeMaintPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, m_spec.codeId, m_strCode);
    DDV_MaxChars(pDX, m_strCode, m_spec.maxLength);
    DDX_CheckBox(pDX, m_spec.inUseId, 0, m_bInUse);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (!m_spec.requiredMessage.isEmpty())
        DDV_Required(pDX, m_spec.codeId, m_spec.requiredMessage);
    // A code never holds a quote or a bar; a budget holder is a person's name, which may.
    if (!m_spec.employeeName)
        DDV_NoCharacters(pDX, m_spec.codeId, m_strCode, IDS_INVALID_CHARACTERS_SET);
    if (m_spec.refuseSystemActions && IsSystemDiaryAction(m_strCode)) {
        pDX->PrepareEditCtrl(m_spec.codeId);
        AfxMessageBox(QStringLiteral("This action is a system action and cannot be added."), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

bool CCodeMaintPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* codes = dynamic_cast<CTabSet3*>(set);
    if (!codes)
        return false;
    if (!bSave) {
        m_strCode = codes->m_keyfield;
        m_bInUse = codes->m_InUse;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    codes->m_keyfield = m_strCode;
    codes->m_InUse = m_bInUse;
    return true;
}

void CCodeMaintPage::LockKeyFields()
{
    if (m_spec.employeeName)
        EnableItem(IDC_CODE_LOOKUP, false);
    else if (auto* edit = Item<QLineEdit>(m_spec.codeId))
        edit->setReadOnly(true);
}

bool CCodeMaintPage::OnCommand(int id, int code)
{
    if (id == IDC_CODE_LOOKUP && code == BN_CLICKED) {
        OnLookupEmployee();
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

void CCodeMaintPage::OnLookupEmployee()
{
    const EmployeeLookup& lookup = InstalledEmployeeLookup();
    long empId = 0;
    if (!lookup || !lookup(this, &empId))
        return;
    // The holder is kept as the name alone: a later change of the employee's name does not reach it.
    QString name;
    if (EmployeeDisplayName(empId, &name))
        SetDlgItemText(m_spec.codeId, name);
}

// ---- the sheet -----------------------------------------------------------------

CCodeMaintSheet::CCodeMaintSheet(const CodeListSpec& spec)
    : CMaintSheet(spec.sheetCaption.isEmpty() ? spec.title : spec.sheetCaption, nullptr)
{
}

bool CCodeMaintSheet::Run(CRecordset* set, const QString& mode)
{
    m_strMode = mode;
    m_pSet = dynamic_cast<CBaseSet*>(set);
    return DoModal() == IDOK;
}

// ---- the list ------------------------------------------------------------------

CCodeList::CCodeList(const CodeListSpec& spec, RecordEditor add, RecordEditor update, QWidget* parent)
    : CBaseList(parent), m_spec(spec), m_add(std::move(add)), m_update(std::move(update))
{
    m_nIDHelp = spec.helpId;
    m_pList = AddListControls(IDC_LOOKUP_LIST);
    setWindowTitle(spec.title);
}

CTabSet3* CCodeList::OnGetRecordset()
{
    if (!m_pSet) {
        m_pSet = std::make_unique<CTabSet3>();
        CBaseSet::OpenSet(m_spec.FillSQL(), m_pSet.get(), CRecordset::dynaset, CRecordset::none);
    }
    return m_pSet.get();
}

int CCodeList::FillList()
{
    return OnGetRecordset() ? 1 : 0;
}

CTabSet3* CCodeList::CommandSet(std::unique_ptr<CTabSet3>& local)
{
    local = std::make_unique<CTabSet3>();
    return local.get();
}

void CCodeList::OnInitialUpdate()
{
    CWaitCursor wait;
    setWindowTitle(m_spec.title);
    CBaseList::OnInitialUpdate();
    m_pList->SetColumns(m_spec.header);
    std::unique_ptr<CTabSet3> local;
    CTabSet3* set = CommandSet(local);
    set->m_params.clear();
    // In code order: the list never depends on the order the database keeps its rows in.
    FillListFromSet(m_spec.FillSQL() + QStringLiteral(" ORDER BY ") + m_spec.codeColumn, set, m_pList);
    m_pList->SelectItem(0);
}

void CCodeList::AddListRow(int row, CRecordset* set, const QString& mode)
{
    auto* codes = static_cast<CTabSet3*>(set);
    if (mode == QLatin1StringView("ADD"))
        m_pList->SetItemString(row, 0, codes->m_keyfield, "STRING");
    m_pList->SetItemNumber(row, 1, codes->m_InUse ? 1 : 0, "BOOL", "Yes", "No");
}

bool CCodeList::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedItem();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    if (set->IsOpen())
        set->Close();
    set->m_params = {m_pList->GetItemText(*pRow, 0)};
    return CBaseSet::OpenSet(m_spec.PositionSQL(), set, CRecordset::dynaset, CRecordset::none) && !set->IsEOF();
}

void CCodeList::OnAdd()
{
    std::unique_ptr<CTabSet3> local;
    CTabSet3* set = CommandSet(local);
    set->m_params.clear();
    AddRecordSQL(set, m_pList, m_add, m_spec.FillSQL());
}

void CCodeList::OnUpdate()
{
    std::unique_ptr<CTabSet3> local;
    EditRecord(CommandSet(local), m_pList, m_update);
}

bool CCodeList::MayDelete(CTabSet3*, const QString& code)
{
    const CodeUse use = FindCodeUse(m_spec.useChecks, code);
    if (!use.message.isEmpty())
        AfxMessageBox(use.message, MB_OK);
    return !use.Refused();
}

void CCodeList::DeleteSelected(CTabSet3* set)
{
    DeleteRecord(set, m_pList, m_spec.confirmation);
}

void CCodeList::OnDelete()
{
    std::unique_ptr<CTabSet3> local;
    CTabSet3* set = CommandSet(local);
    int row = -1;
    if (!GetSelectedRecord(set, &row))
        return;
    const bool allowed = MayDelete(set, m_pList->GetItemText(row, 0));
    set->Close();
    if (!allowed)
        return;
    DeleteSelected(set);
    if (set->IsOpen())
        set->Close();
}

