/*
 * Describes eight code tables to the list framework and supplies the one page and sheet that edit
 * them all. Each table has a pair of functions: a list spec (SQL table, column, use checks, delete
 * question) built through CodeTableList, and a page spec whose flags switch the shared page's
 * behaviour. The sheet takes its caption from the page spec, and the page moves one record between
 * a CTabSet3 and its controls, checking the input when it saves. Budget holders are picked through
 * an employee lookup that is shared by the whole program and must be installed with
 * SetEmployeeLookup before the page's lookup button can do anything.
 */
#include "CodeLists.h"
#include "lookups/LookupsCommands.h"

#include "framework/BaseSet.h"
#include "framework/ListColumns.h"
#include "framework/RecordExchange.h"
#include "lookups/PersonnelActions.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"

#include <QLineEdit>
#include <utility>

namespace {

// Holds the one lookup that SetEmployeeLookup, HasEmployeeLookup and the page share. It is
// returned by reference so that SetEmployeeLookup can replace it in place, and being a local
// static it exists from the first call, whichever caller comes first.
EmployeeLookup& InstalledEmployeeLookup()
{
    static EmployeeLookup lookup;
    return lookup;
}

// The use checks of the training cost codes: course costs, then delegate costs.
std::vector<CodeUseCheck> CostChecks(const QString& column, const QString& message)
{
    // The column name becomes part of the SQL text, since a parameter can stand only for a value;
    // the code being checked is left as the "?". With "CostType" the first query reads "SELECT
    // BudgetHolder FROM DiariedCourse_Cost WHERE CostType = ?". Pass fixed column names only,
    // never text typed by a user.
    return {
        {QStringLiteral("SELECT BudgetHolder FROM DiariedCourse_Cost WHERE %1 = ?").arg(column), message},
        {QStringLiteral("SELECT BudgetHolder FROM DelegatePlace_Cost WHERE %1 = ?").arg(column), message},
    };
}

} // namespace

// Completes a partly filled spec for a table of one code column and an In Use flag. The caller
// gives what differs between the tables; the record fields are the same for all, because every
// code is read into m_keyfield whatever its column is called.
RecordListSpec<CTabSet3> CodeTableList(RecordListSpec<CTabSet3> spec, const QString& table, const QString& column,
                                       const QString& caption, int width)
{
    using Set = CTabSet3;
    // Sorting falls back to the code column, so the budget types sort on "BudgetType". A caller's
    // own order is kept, as for the personnel actions. This has to come before the spec is moved
    // from below.
    if (spec.sortOrder.isEmpty())
        spec.sortOrder = column;
    return ListOnColumns<Set>(std::move(spec),
                              {
                                  Column(caption, width, TextColumn(&Set::m_keyfield)).Key(column),
                                  Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
                              },
                              table);
}

// Like the other specs here, this is built on the first call and then shared, so callers may keep
// the reference but all see the same object.
const RecordListSpec<CTabSet3>& AnalysisCode1Spec()
{
    // The use checks name the column in the cost tables, while the last arguments name the code
    // table itself. Here both columns are called AnalysisCode1; a renamed column has to be changed
    // in both places.
    static const RecordListSpec<CTabSet3> spec = WithCommandTitle(CodeTableList(
        {
            .command = 32926,
            .editor = &CAnalysisCode1MaintSheet::Edit,
            .inUseChecks =
                CostChecks(QStringLiteral("AnalysisCode1"), QStringLiteral("This Analysis Code is in use. Cannot delete.")),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Analysis Code?"),
        },
        QStringLiteral("ValidAnalysisCode1"), QStringLiteral("AnalysisCode1"), QStringLiteral("Analysis Code 1"), 30));
    return spec;
}

const CodePageSpec& AnalysisCode1Page()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Analysis Code 1 Maintenance"),
                                   .label = QStringLiteral("&Code:"),
                                   .maxLength = 20,
                                   .requiredMessage = QStringLiteral("Analysis Code must be entered.")};
    return spec;
}

// Differs from the first analysis code in its command, editor, table and column. The messages are
// the same for both, so they do not tell the user which of the two codes is in use.
const RecordListSpec<CTabSet3>& AnalysisCode2Spec()
{
    static const RecordListSpec<CTabSet3> spec = WithCommandTitle(CodeTableList(
        {
            .command = 32927,
            .editor = &CAnalysisCode2MaintSheet::Edit,
            .inUseChecks =
                CostChecks(QStringLiteral("AnalysisCode2"), QStringLiteral("This Analysis Code is in use. Cannot delete.")),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Analysis Code?"),
        },
        QStringLiteral("ValidAnalysisCode2"), QStringLiteral("AnalysisCode2"), QStringLiteral("Analysis Code 2"), 30));
    return spec;
}

const CodePageSpec& AnalysisCode2Page()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Analysis Code 2 Maintenance"),
                                   .label = QStringLiteral("&Code:"),
                                   .maxLength = 20,
                                   .requiredMessage = QStringLiteral("Analysis Code must be entered.")};
    return spec;
}

const RecordListSpec<CTabSet3>& BudgetHolderSpec()
{
    // Looks for the holder in TrainingBudget alone. The BudgetHolder column that the cost queries
    // select is not searched by this check.
    static const RecordListSpec<CTabSet3> spec = WithCommandTitle(CodeTableList(
        {
            .command = 32951,
            .editor = &CBudgetHolderMaintSheet::Edit,
            .inUseChecks = {{QStringLiteral("SELECT * FROM TrainingBudget WHERE BudgetHolder = ?"),
                             QStringLiteral("This Budget Holder is in use. Cannot delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Budget Holder?"),
        },
        QStringLiteral("ValidBudgetHolder"), QStringLiteral("BudgetHolder"), QStringLiteral("Budget Holder"), 30));
    return spec;
}

const CodePageSpec& BudgetHolderPage()
{
    // The employeeName flag changes three things on the page: the field is read-only, a lookup
    // button is added, and the check for refused characters is skipped.
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Budget Holder Maintenance"),
                                   .label = QStringLiteral("&Budget Holder:"),
                                   .requiredMessage = QStringLiteral("Budget Holder must be entered."),
                                   .employeeName = true};
    return spec;
}

const RecordListSpec<CTabSet3>& BudgetTypeSpec()
{
    static const RecordListSpec<CTabSet3> spec = WithCommandTitle(CodeTableList(
        {
            .command = 32928,
            .editor = &CBudgetTypeMaintSheet::Edit,
            .inUseChecks = {{QStringLiteral("SELECT * FROM TrainingBudget WHERE BudgetType = ?"),
                             QStringLiteral("This Budget Type is in use. Cannot delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Budget Type?"),
        },
        QStringLiteral("ValidBudgetType"), QStringLiteral("BudgetType"), QStringLiteral("Budget Type"), 28));
    return spec;
}

const CodePageSpec& BudgetTypePage()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Budget Type Maintenance"),
                                   .label = QStringLiteral("&Budget Type:"),
                                   .requiredMessage = QStringLiteral("Budget Type must be entered.")};
    return spec;
}

const RecordListSpec<CTabSet3>& CostTypeSpec()
{
    // A cost type is used in the same two cost tables as the analysis codes, so it shares their
    // checks with its own column and message.
    static const RecordListSpec<CTabSet3> spec = WithCommandTitle(CodeTableList(
        {
            .command = 32952,
            .editor = &CCostTypeMaintSheet::Edit,
            .inUseChecks = CostChecks(QStringLiteral("CostType"), QStringLiteral("This Cost Type is in use. Cannot delete.")),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Cost Type?"),
        },
        QStringLiteral("ValidCostType"), QStringLiteral("CostType"), QStringLiteral("Cost Type"), 29));
    return spec;
}

const CodePageSpec& CostTypePage()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Cost Type Maintenance"),
                                   .label = QStringLiteral("&Cost Type:"),
                                   .maxLength = 20,
                                   .requiredMessage = QStringLiteral("Cost Type must be entered.")};
    return spec;
}

const RecordListSpec<CTabSet3>& CourseActionSpec()
{
    // Two tables can hold the action, so there is a check for each; both give the same message, as
    // the user need not know which one matched.
    static const RecordListSpec<CTabSet3> spec = WithCommandTitle(CodeTableList(
        {
            .command = 32956,
            .editor = &CCourseActionMaintSheet::Edit,
            // A standard course's action is copied onto every course diaried from it.
            .inUseChecks = {{QStringLiteral("SELECT * FROM DiariedCourse_CourseAction WHERE CourseAction = ?"),
                             QStringLiteral("The Course Level Action is in use. Cannot Delete.")},
                            {QStringLiteral("SELECT * FROM StandardCourse_CourseAction WHERE CourseAction = ?"),
                             QStringLiteral("The Course Level Action is in use. Cannot Delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Course Level Action?"),
        },
        QStringLiteral("ValidCourseAction"), QStringLiteral("CourseAction"), QStringLiteral("Course Action"), 28));
    return spec;
}

const CodePageSpec& CourseActionPage()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Course-Level Action Maintenance"),
                                   .label = QStringLiteral("&Course Action:")};
    return spec;
}

const RecordListSpec<CTabSet3>& DelegateActionSpec()
{
    static const RecordListSpec<CTabSet3> spec = WithCommandTitle(CodeTableList(
        {
            .command = 32906,
            .editor = &CDelegateActionMaintSheet::Edit,
            // A standard course's action is copied onto every place booked on a course of it.
            .inUseChecks = {{QStringLiteral("SELECT * FROM DelegatePlace_DelegateAction WHERE DelegateAction = ?"),
                             QStringLiteral("The Delegate Level Action is in use. Cannot Delete.")},
                            {QStringLiteral("SELECT * FROM StandardCourse_DelegateAction WHERE DelegateAction = ?"),
                             QStringLiteral("The Delegate Level Action is in use. Cannot Delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Delegate Level Action?"),
        },
        QStringLiteral("ValidDelegateAction"), QStringLiteral("DelegateAction"), QStringLiteral("Delegate Action"), 30));
    return spec;
}

const CodePageSpec& DelegateActionPage()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Delegate-Level Action Maintenance"),
                                   .label = QStringLiteral("&Delegate Action:")};
    return spec;
}

const RecordListSpec<CTabSet3>& PersonnelActionSpec()
{
    // Sets its own sort order, so the default in CodeTableList does not apply. The delete question
    // comes from the string table and is loaded once, when the spec is first asked for.
    static const RecordListSpec<CTabSet3> spec = WithCommandTitle(CodeTableList(
        {
            .command = 32989,
            .helpId = 530,
            .sortOrder = QStringLiteral("[validPersonnelAction].[Action]"),
            .editor = &CPersonnelActionMaintSheet::Edit,
            .inUseChecks = {{QStringLiteral("SELECT [ActionType] FROM [Action_Diary_Personnel] WHERE "
                                            "[Action_Diary_Personnel].[ActionType] = ?"),
                             QStringLiteral("This action is being used by entries in the Action Diary and cannot be deleted.")}},
            .deleteQuestion = LoadString(IDS_DELETE_RECORD_QUESTION),
        },
        QStringLiteral("[validPersonnelAction]"), QStringLiteral("[Action]"), QStringLiteral("Action"), 28));
    return spec;
}

const CodePageSpec& PersonnelActionPage()
{
    // Gives the code field its own control id, which the page uses throughout in place of a fixed
    // one. With freeText the character check is skipped, and a blank name is refused by a separate
    // test that applies when adding.
    static const CodePageSpec spec{.sheetCaption = LoadString(IDS_ACTION_MAINTENANCE),
                                   .label = QStringLiteral("Diary &Action:"),
                                   .codeId = 155,
                                   .refuseSystemActions = true,
                                   .freeText = true};
    return spec;
}

// Installs a lookup and hands back the one it replaces, so a caller can put the earlier one back
// afterwards. Passing an empty lookup removes the current one, after which HasEmployeeLookup
// returns false.
EmployeeLookup SetEmployeeLookup(EmployeeLookup lookup)
{
    return std::exchange(InstalledEmployeeLookup(), std::move(lookup));
}

bool HasEmployeeLookup()
{
    return static_cast<bool>(InstalledEmployeeLookup());
}

// Does nothing while a record is being loaded, so stored codes that break the rules can still be
// shown. An empty required message leaves out the test for a missing code, but the character test
// still runs.
void CheckCode(CDataExchange* pDX, int id, const QString& code, const QString& required)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    if (!required.isEmpty())
        DDV_Required(pDX, id, required);
    DDV_NoCharacters(pDX, id, code, IDS_INVALID_CHARACTERS_SET);
}

// Makes the code read-only instead of disabling it, so its text can still be selected and copied.
// A focusId of 0, or one with no control, leaves the focus where it is.
void LockCode(CControlHost& window, int codeId, int focusId)
{
    if (auto* edit = window.Item<QLineEdit>(codeId))
        edit->setReadOnly(true);
    if (QWidget* next = focusId ? window.GetDlgItem(focusId) : nullptr)
        next->setFocus();
}

// ---- the page ------------------------------------------------------------------

CCodeMaintPage::CCodeMaintPage(const CodePageSpec& spec, QWidget* parent)
    : CMaintPage(QStringLiteral("Main"), parent), m_spec(spec)
{
    AddControl({-1, ControlKind::Static, spec.label});
    // A budget holder is an employee: the name comes from the employee lookup, never typed.
    AddControl({spec.codeId, ControlKind::Edit, QString(), ControlOptions{.readOnly = spec.employeeName}});
    if (spec.employeeName)
        AddControl({IDC_CODE_LOOKUP, ControlKind::Button, QStringLiteral("...")});
    AddControl({spec.inUseId, ControlKind::Check, QStringLiteral("&In Use")});
}

void CCodeMaintPage::DoDataExchange(CDataExchange* pDX)
{
    // The exchange comes first because the checks below read m_strCode, which on a save holds the
    // typed text only after this call.
    DDX_Text(pDX, m_spec.codeId, m_strCode);
    DDV_MaxChars(pDX, m_strCode, m_spec.maxLength);
    DDX_CheckBox(pDX, m_spec.inUseId, 0, m_bInUse);
    if (!pDX->m_bSaveAndValidate)
        return;
    // A budget holder is a person's name, which may hold a quote.
    if (!m_spec.employeeName && !m_spec.freeText)
        CheckCode(pDX, m_spec.codeId, m_strCode, m_spec.requiredMessage);
    else if (!m_spec.requiredMessage.isEmpty())
        DDV_Required(pDX, m_spec.codeId, m_spec.requiredMessage);
    // Tests the text just read from the control, and marks the code field before failing so that
    // the user is returned to it.
    if (m_spec.refuseSystemActions && IsSystemDiaryAction(m_strCode)) {
        pDX->PrepareEditCtrl(m_spec.codeId);
        AfxMessageBox(QStringLiteral("This action is a system action and cannot be added."), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // A row without a name would show as a blank line and be offered as a choice. Only a name
    // typed is checked: a blank one stored earlier keeps its name, and its In Use can still be
    // cleared so that it may be deleted.
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    // Without a maintenance sheet around the page the name counts as typed, which gives the
    // stricter check. A name of three spaces is refused when adding, since it trims to nothing,
    // but passes when an existing record is edited.
    const bool typed = !sheet || sheet->IsAddMode();
    if (m_spec.freeText && typed && m_strCode.trimmed().isEmpty()) {
        pDX->PrepareEditCtrl(m_spec.codeId);
        AfxMessageBox(kRecordExistsMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// Copies between the record and the page, in the direction bSave gives. False means that the set
// is not a CTabSet3 or that the input was refused.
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
    // Runs DoDataExchange with its checks before the record is touched, so refused input leaves
    // the record's fields as they were.
    if (!UpdateData(true))
        return false;
    codes->m_keyfield = m_strCode;
    codes->m_InUse = m_bInUse;
    return true;
}

// A budget holder's field is read-only from the start, so disabling the lookup button closes the
// only way to change it. Other codes are typed, so the field itself is locked.
void CCodeMaintPage::LockKeyFields()
{
    if (m_spec.employeeName)
        EnableItem(IDC_CODE_LOOKUP, false);
    else
        LockCode(*this, m_spec.codeId);
}

bool CCodeMaintPage::OnCommand(int id, int code)
{
    if (id == IDC_CODE_LOOKUP && code == BN_CLICKED) {
        OnLookupEmployee();
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

// Leaves the field alone when no lookup is installed, when the lookup returns false, or when no
// display name is found for the employee.
void CCodeMaintPage::OnLookupEmployee()
{
    const EmployeeLookup& lookup = InstalledEmployeeLookup();
    long empId = 0;
    if (!lookup || !lookup(this, &empId))
        return;
    // The holder is kept as the name alone: a later change of the employee's name does not reach it.
    QString name;
    // Only the control changes here; m_strCode takes the name at the next UpdateData(true), which
    // TransferRecord calls on a save.
    if (EmployeeDisplayName(empId, &name))
        SetDlgItemText(m_spec.codeId, name);
}

// ---- the sheet -----------------------------------------------------------------

CCodeMaintSheet::CCodeMaintSheet(const CodePageSpec& spec) : CMaintSheet(spec.sheetCaption, nullptr)
{
}

// The mode and the record set are stored before DoModal, which returns only once the sheet has
// closed. The sheet keeps just a pointer to the set, so the caller's set must outlive the call. A
// set that is not a CBaseSet leaves m_pSet null. True is returned only when the sheet ends with
// OK.
bool CCodeMaintSheet::Run(CRecordset* set, ERecordMode mode)
{
    m_mode = mode;
    m_pSet = dynamic_cast<CBaseSet*>(set);
    return DoModal() == IDOK;
}
