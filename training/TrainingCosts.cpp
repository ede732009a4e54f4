/*
 * Keeps the costs of courses and of delegates' places: one record class for both tables, helpers
 * for lists, keys and budgets, and the sheet that adds or edits a cost. AddCost and EditCost run
 * the sheet on the caller's set, whose fields the pages load and fill through TransferRecord. A
 * cost must fall under a budget of its holder and type for its date, so the type list depends on
 * holder and date, and the rule is tested again on saving. Static members carry the course and
 * employee into the sheet, and the last holder and type from one cost to the next.
 */
#include "TrainingCosts.h"

#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/CommonTexts.h"
#include "framework/DateText.h"
#include "framework/IdKeys.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/RecordFieldExchange.h"
#include "lookups/SystemParameters.h"
#include "lookups/TabSets.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

// ---- CTrainingCostSet -------------------------------------------------------------------

CTrainingCostSet::CTrainingCostSet(CDatabase* connection, bool course)
    : CBaseSet(connection), m_EmployeeID(course ? -1 : 0), m_bCourse(course)
{
}

QString CTrainingCostSet::GetDefaultSQL()
{
    // The flag given to the constructor picks the table, and DoFieldExchange and GetNextCostID
    // follow the same flag, so one set serves one kind of cost for its whole life.
    return m_bCourse ? u"[DiariedCourse_Cost]"_s : u"[DelegatePlace_Cost]"_s;
}

void CTrainingCostSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, m_bCourse ? "[CourseCostID]" : "[DelegateCostID]", m_CostID);
    RFX_Long(pFX, "[DiariedCourseID]", m_DiariedCourseID);
    // Course costs belong to no employee, so the column is exchanged for delegate costs only. For
    // a course cost m_EmployeeID stays in memory and is not stored.
    if (!m_bCourse)
        RFX_Long(pFX, "[EmployeeID]", m_EmployeeID);
    RFX_Text(pFX, "[CostType]", m_CostType);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_TextNullDate(pFX, "[Date]", m_Date);
    RFX_Double(pFX, "[Cost]", m_Cost);
    RFX_Text(pFX, "[BudgetHolder]", m_BudgetHolder);
    RFX_Text(pFX, "[BudgetType]", m_BudgetType);
    RFX_Text(pFX, "[AnalysisCode1]", m_AnalysisCode1);
    RFX_Text(pFX, "[AnalysisCode2]", m_AnalysisCode2);
    RFX_LongText(pFX, "[Notes]", m_Notes);
}

long CTrainingCostSet::GetNextCostID()
{
    // A set made without a connection takes its key through the application's database.
    CDatabase* db = m_pDatabase ? m_pDatabase : CAppDatabase::Get(false);
    return NextTrainingCostId(*db, m_bCourse);
}

void TrainingCostListRow(CListCtrlEX& list, int row, const CTrainingCostSet& cost, ERecordMode mode, double& total)
{
    if (mode == ERecordMode::Add) {
        total += cost.m_Cost;
        list.SetItemString(row, 0, cost.m_Date, ListCellType::Date);
    } else {
        // The row's old amount is read back from the list, so this must come before column 3 is
        // overwritten below. Changing a cost of 100 to 120 under a total of 300 gives 300 + 120 -
        // 100 = 320.
        total += cost.m_Cost - list.GetItemText(row, 3).toDouble();
        list.SetItemString(row, CListCtrlEX::kFirstColumnOfExistingRow, cost.m_Date, ListCellType::Date);
    }
    list.SetItemString(row, 1, cost.m_CostType, ListCellType::String);
    list.SetItemString(row, 2, cost.m_Description, ListCellType::String);
    list.SetItemNumber(row, 3, cost.m_Cost, ListCellType::Currency);
    // The cost's key travels with the row, so that a row can be matched to its record whatever its
    // position.
    list.SetItemData(row, std::uint32_t(cost.m_CostID));
}

QString TrainingCostTotalText(double total)
{
    // Adding and subtracting doubles can leave a tiny remainder, such as -0.000001, which would
    // print as "-0.00". Anything below half a cent, negative totals included, is shown as 0.00.
    return QString::asprintf("%0.2f", total < 0.005 ? 0.0 : total);
}

long NextTrainingCostId(CDatabase& db, bool course)
{
    // The two tables draw on separate keys, so a course cost and a delegate cost may have the same
    // number.
    return course ? IdKey::CourseCost().Next(db) : IdKey::DelegateCost().Next(db);
}

// Tells whether the holder has a budget in a year that contains the date. An empty type accepts a
// budget of any type. The result has three states: true, false, and no value when the query
// failed, so callers must decide for themselves what a failure means.
std::optional<bool> TrainingBudgetCovers(CDatabase& db, const QString& holder, const QString& type, const QString& date)
{
    // Compared as stored: a cost on the year's last day is inside it.
    const QString day = DbDate::ToStored(date);
    try {
        QString sql = u"SELECT BudgetHolder FROM TrainingBudget WHERE BudgetHolder = ? AND BudgetYear IN (SELECT BudgetYear "
                      "FROM ValidBudgetYear WHERE StartDate <= ? AND EndDate >= ?)"_s;
        // The day is bound twice, for the start and the end of the year. The type's condition is
        // added at the end of the statement, so its value also comes last.
        QVariantList params{holder, day, day};
        if (!type.isEmpty()) {
            sql += u" AND BudgetType = ?"_s;
            params << type;
        }
        // The query selects the column it compares with the holder, so a row that is found cannot
        // yield null; null stands for no such budget.
        return !db.ScalarQuery(sql, params).isNull();
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Looking for a cost's budget failed:" << e.m_strError;
        return std::nullopt;
    }
}

// ---- CTrainingCostMainPage ----------------------------------------------------------------

namespace {

// The list sorts itself, so the queries that fill it need no ORDER BY, and its first entry, the
// default choice, is the first in sort order.
CControlSpec TrainingCostSortedList(int id)
{
    return CControlSpec(id, ControlKind::Custom, QString(), {}, [](QWidget* parent) {
        auto* combo = new CLookupCombo(parent);
        combo->SetSorted(true);
        return combo;
    });
}

// Fills a list from the first column of a query and selects its first entry.
void TrainingCostFill(CControlHost* host, int id, const QString& sql, const QVariantList& params = {})
{
    auto* combo = host->Item<CLookupCombo>(id);
    if (!combo)
        return;
    // Clearing and refilling changes the current entry; with the signals blocked this does not
    // pass for a choice made by the user.
    const QSignalBlocker block(combo);
    combo->clear();
    CTabSet set;
    set.m_params = params;
    combo->FillFromSetColumn(&set, &set.m_keyfield, 0, sql, false, true);
}

// Selects the first entry that begins with `text`; false (selection kept) when none does.
bool TrainingCostSelectPrefix(QComboBox* combo, const QString& text)
{
    // Every entry begins with an empty text, so without this test an empty value would select the
    // first entry and report a match.
    if (!combo || text.isEmpty())
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// A stored code no longer offered still shows, and stays, on the cost that has it.
void TrainingCostShowStored(QComboBox* combo, const QString& stored)
{
    // With nothing stored the list keeps the entry it already shows.
    if (!combo || stored.isEmpty())
        return;
    const QSignalBlocker block(combo);
    int index = combo->findText(stored, Qt::MatchExactly);
    if (index < 0)
        index = CLookupCombo::AddString(combo, stored);
    combo->setCurrentIndex(index);
}

} // namespace

CTrainingCostMainPage::CTrainingCostMainPage(QWidget* parent) : CMaintPage(u"Main"_s, parent)
{
    AddControls({
        {-1, ControlKind::Static, u"&Date:"_s},
        {IDC_DATE,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* p) {
             auto* edit = new CMaskEdit(p);
             edit->SetMask(kDateMask);
             edit->setMaxLength(10);
             return edit;
         }},
        {IDC_DATE_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"D&escription:"_s},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, u"&Cost Type:"_s},
        TrainingCostSortedList(IDC_COST_TYPE),
        {-1, ControlKind::Static, u"C&ost:"_s},
        {IDC_COST, ControlKind::Edit},
        {-1, ControlKind::Static, u"&Budget Holder:"_s},
        TrainingCostSortedList(IDC_BUDGET_HOLDER),
        {-1, ControlKind::Static, u"B&udget Type:"_s},
        TrainingCostSortedList(IDC_BUDGET_TYPE),
        {-1, ControlKind::Static, u"&Analysis Code 1:"_s},
        TrainingCostSortedList(IDC_ANALYSIS_CODE1),
        {-1, ControlKind::Static, u"A&nalysis Code 2:"_s},
        TrainingCostSortedList(IDC_ANALYSIS_CODE2),
    });
}

bool CTrainingCostMainPage::OnInitDialog()
{
    const bool result = CMaintPage::OnInitDialog();
    // The date has to be in its control before the lists are filled, because the type list is
    // filled by the date read from there.
    UpdateData(false);
    TrainingCostFill(this, IDC_COST_TYPE, u"SELECT CostType AS [keyfield] FROM ValidCostType WHERE InUse = TRUE"_s);
    TrainingCostFill(this, IDC_BUDGET_HOLDER, u"SELECT BudgetHolder AS [keyfield] FROM ValidBudgetHolder WHERE InUse = TRUE"_s);
    // Comes after the holder list is filled, since it reads the holder shown there to find the
    // types.
    OnSelChangeBudgetHolder();
    TrainingCostFill(this, IDC_ANALYSIS_CODE1,
                     u"SELECT AnalysisCode1 AS [keyfield] FROM ValidAnalysisCode1 WHERE InUse = TRUE"_s);
    TrainingCostFill(this, IDC_ANALYSIS_CODE2,
                     u"SELECT AnalysisCode2 AS [keyfield] FROM ValidAnalysisCode2 WHERE InUse = TRUE"_s);
    // The holder and type of the last cost entered are offered again; a type the holder has
    // no budget of leaves both lists on their first entry.
    auto* holders = Item<QComboBox>(IDC_BUDGET_HOLDER);
    if (TrainingCostSelectPrefix(holders, s_strLastBudgetHolder)
        && !TrainingCostSelectPrefix(Item<QComboBox>(IDC_BUDGET_TYPE), s_strLastBudgetType)) {
        const QSignalBlocker block(holders);
        holders->setCurrentIndex(holders->count() > 0 ? 0 : -1);
    }
    return result;
}

// Refills the type list for the holder and date now in the controls. With a valid date only types
// budgeted for a year that contains it are offered, otherwise all types the holder has ever had a
// budget of. The type shown before is selected again if the new list has it, else the first entry,
// or none when the list is empty.
void CTrainingCostMainPage::OnSelChangeBudgetHolder()
{
    QString date = GetDlgItemText(IDC_DATE);
    const QString holder = GetDlgItemText(IDC_BUDGET_HOLDER);
    const QString shownType = GetDlgItemText(IDC_BUDGET_TYPE);
    QString digits = date;
    // An untouched mask still contains its slashes and blanks, so the date counts as entered only
    // if something is left without them.
    digits.remove(u'/').remove(u' ');
    if (!digits.isEmpty() && DisplayDateToDb(date) && !date.isEmpty())
        TrainingCostFill(this, IDC_BUDGET_TYPE,
                         u"SELECT [BudgetType] AS [keyfield] FROM [TrainingBudget] WHERE [BudgetHolder] = ? AND [BudgetYear] IN "
                         "(SELECT [BudgetYear] FROM [ValidBudgetYear] WHERE [StartDate] <= ? AND [EndDate] >= ?)"_s,
                         {holder, DbDate::ToStored(date), DbDate::ToStored(date)});
    else
        TrainingCostFill(this, IDC_BUDGET_TYPE,
                         u"SELECT DISTINCT [BudgetType] AS [keyfield] FROM [TrainingBudget] WHERE [BudgetHolder] = ?"_s,
                         {holder});
    auto* types = Item<QComboBox>(IDC_BUDGET_TYPE);
    if (types && !TrainingCostSelectPrefix(types, shownType)) {
        const QSignalBlocker block(types);
        types->setCurrentIndex(types->count() > 0 ? 0 : -1);
    }
}

bool CTrainingCostMainPage::OnCommand(int id, int code)
{
    if (id == IDC_BUDGET_HOLDER && code == CBN_SELCHANGE) {
        OnSelChangeBudgetHolder();
        return true;
    }
    if (id == IDC_DATE_PICK && code == BN_CLICKED) {
        auto* edit = Item<CMaskEdit>(IDC_DATE);
        if (edit && edit->isEnabled()) {
            CCalendarDlg picker(this);
            picker.AttachEdit(edit, true);
            // A new date can fall in another budget year, so the types are offered afresh; a
            // cancelled calendar leaves the list alone.
            if (picker.DoModal() == IDOK)
                OnSelChangeBudgetHolder();
        }
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

void CTrainingCostMainPage::DoDataExchange(CDataExchange* pDX)
{
    CMaintPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, 50);
    DDX_CBString(pDX, IDC_COST_TYPE, m_strCostType);
    DDX_CBString(pDX, IDC_BUDGET_HOLDER, m_strBudgetHolder);
    DDX_CBString(pDX, IDC_BUDGET_TYPE, m_strBudgetType);
    DDX_CBString(pDX, IDC_ANALYSIS_CODE1, m_strAnalysisCode1);
    DDX_CBString(pDX, IDC_ANALYSIS_CODE2, m_strAnalysisCode2);
    DDX_Text(pDX, IDC_COST, m_dCost);
    if (pDX->m_bSaveAndValidate) {
        // Zero and negative costs are refused, as is anything above 100000; 0.01 is the smallest
        // cost accepted.
        DDV_MinMaxDouble(pDX, m_dCost, 0.01, 100000);
        DDV_TwoDecimals(pDX, IDC_COST, kCostTwoDecimalsMessage);
    }
    DDX_Date(pDX, IDC_DATE, m_strDate, kCostInvalidDateMessage, true, true);
    if (!pDX->m_bSaveAndValidate)
        return;
    // From here on the checks run on saving only, in order. The budget question needs the holder
    // and the date, so it follows their checks.
    if (m_strCostType.isEmpty()) {
        pDX->PrepareCtrl(IDC_COST_TYPE);
        pDX->Fail();
    }
    DDV_Required(pDX, IDC_BUDGET_HOLDER, kCostBudgetHolderRequired);
    // No type to choose because no budget of the holder covers the date: that is what is said.
    if (m_strBudgetType.isEmpty()
        && TrainingBudgetCovers(*CAppDatabase::Get(false), m_strBudgetHolder, QString(), m_strDate) == false) {
        pDX->PrepareCtrl(IDC_BUDGET_TYPE);
        AfxMessageBox(kCostHolderNoBudgetMessage, MB_OK);
        pDX->Fail();
    }
    DDV_Required(pDX, IDC_BUDGET_TYPE, kCostBudgetTypeRequired);
    const CSystemParameters& parameters = GetSystemParameters();
    // Whether an analysis code may stay empty is a system setting, made separately for each of the
    // two codes.
    if (parameters.m_JXAnalysisCode1Mandatory)
        DDV_Required(pDX, IDC_ANALYSIS_CODE1, kCostAnalysisCode1Required);
    if (parameters.m_JXAnalysisCode2Mandatory)
        DDV_Required(pDX, IDC_ANALYSIS_CODE2, kCostAnalysisCode2Required);
}

// Loads the page from the set, or checks the page and fills the set. On saving, the set is touched
// only after the page's own checks and the budget lookup have passed, so a refusal at either
// leaves its fields as they were.
bool CTrainingCostMainPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* costs = static_cast<CTrainingCostSet*>(set);
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    // A page without a maintenance sheet around it is treated as adding.
    const bool adding = !sheet || sheet->IsAddMode();
    if (!bSave) {
        m_strDate = costs->m_Date;
        m_strDescription = costs->m_Description;
        m_strCostType = costs->m_CostType;
        m_dCost = costs->m_Cost;
        m_strBudgetHolder = costs->m_BudgetHolder;
        m_strBudgetType = costs->m_BudgetType;
        m_strAnalysisCode1 = costs->m_AnalysisCode1;
        m_strAnalysisCode2 = costs->m_AnalysisCode2;
        TrainingCostShowStored(Item<QComboBox>(IDC_COST_TYPE), m_strCostType);
        TrainingCostShowStored(Item<QComboBox>(IDC_BUDGET_HOLDER), m_strBudgetHolder);
        // The type list is the stored holder's, for the stored date.
        UpdateData(false);
        // Reads holder and date from the controls, so both must be shown by now. It also clears
        // the type list, which is why the stored type is put back only afterwards.
        OnSelChangeBudgetHolder();
        TrainingCostShowStored(Item<QComboBox>(IDC_BUDGET_TYPE), m_strBudgetType);
        TrainingCostShowStored(Item<QComboBox>(IDC_ANALYSIS_CODE1), m_strAnalysisCode1);
        TrainingCostShowStored(Item<QComboBox>(IDC_ANALYSIS_CODE2), m_strAnalysisCode2);
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    // The budget is looked for inside the sheet's transaction, on its connection.
    CDatabase* db = costs->m_pDatabase ? costs->m_pDatabase : CAppDatabase::Get(false);
    const std::optional<bool> covered = TrainingBudgetCovers(*db, m_strBudgetHolder, m_strBudgetType, m_strDate);
    // Unlike the page's check, this one includes the type and refuses a failed lookup as well: a
    // cost is stored only when its budget was actually found.
    if (!covered || !*covered) {
        AfxMessageBox(kCostNoBudgetMessage, MB_OK);
        if (QWidget* types = GetDlgItem(IDC_BUDGET_TYPE))
            types->setFocus();
        return false;
    }
    // The key is fetched only after the budget is confirmed, so a cost refused above uses none. An
    // edited cost keeps its key, course and employee.
    if (adding) {
        try {
            costs->m_CostID = costs->GetNextCostID();
        } catch (const CDBException& e) {
            qCWarning(lcTraining).noquote() << "Reading the next cost key failed:" << e.m_strError;
            AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
            return false;
        }
        costs->m_DiariedCourseID = m_nCourseID;
        costs->m_EmployeeID = m_nEmployeeID;
    }
    costs->m_Date = m_strDate;
    costs->m_Description = m_strDescription;
    costs->m_CostType = m_strCostType;
    costs->m_Cost = m_dCost;
    costs->m_BudgetHolder = m_strBudgetHolder;
    costs->m_BudgetType = m_strBudgetType;
    costs->m_AnalysisCode1 = m_strAnalysisCode1;
    costs->m_AnalysisCode2 = m_strAnalysisCode2;
    return true;
}

// ---- CTrainingCostNotesPage ---------------------------------------------------------------

CTrainingCostNotesPage::CTrainingCostNotesPage(QWidget* parent) : CMaintPage(u"Notes"_s, parent)
{
    AddControls({{-1, ControlKind::Static, u"Notes:"_s}, {IDC_NOTES, ControlKind::MultiEdit}});
}

void CTrainingCostNotesPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
}

// Moves the notes between page and set in both directions; the cost's other fields are left to the
// main page.
bool CTrainingCostNotesPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* costs = static_cast<CTrainingCostSet*>(set);
    if (!bSave) {
        m_strNotes = costs->m_Notes;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    costs->m_Notes = m_strNotes;
    return true;
}

// ---- CTrainingCostMaintSheet --------------------------------------------------------------

CTrainingCostMaintSheet::CTrainingCostMaintSheet(QWidget* parent) : CMaintSheet(u"Enter Details"_s, parent)
{
    // The statics are copied when the sheet is built, so a caller has to set them before AddCost.
    // They matter for new costs only, as the main page writes them to the set just when adding.
    m_mainPage.m_nCourseID = s_nCourseID;
    m_mainPage.m_nEmployeeID = s_nEmployeeID;
    AddPage(&m_mainPage);
    AddPage(&m_notesPage);
}

void CTrainingCostMaintSheet::OnOK()
{
    // Values that fail the main page's checks keep the sheet open, and neither the saving nor the
    // remembered holder and type are reached.
    if (m_mainPage.IsCreated() && !m_mainPage.UpdateData(true))
        return;
    CMaintSheet::OnOK();
    // Kept in statics, so they outlive the sheet and the next one can offer them in OnInitDialog.
    CTrainingCostMainPage::s_strLastBudgetHolder = m_mainPage.m_strBudgetHolder;
    CTrainingCostMainPage::s_strLastBudgetType = m_mainPage.m_strBudgetType;
}

namespace {

// Runs the sheet for both modes. The caller keeps ownership of the set, which must live until the
// sheet closes. Set and mode are assigned before DoModal, because the pages ask the sheet for its
// mode when they transfer the record. The result is true only if the sheet was closed with OK; a
// null set gives false and shows nothing.
bool TrainingCostRunSheet(CTrainingCostSet* set, ERecordMode mode)
{
    if (!set)
        return false;
    CTrainingCostMaintSheet sheet;
    sheet.m_pSet = set;
    sheet.m_mode = mode;
    return sheet.DoModal() == IDOK;
}

} // namespace

bool CTrainingCostMaintSheet::AddCost(CTrainingCostSet* set)
{
    return TrainingCostRunSheet(set, ERecordMode::Add);
}

// The sheet is given no key to look a cost up by, so the set must already stand on the one to be
// changed.
bool CTrainingCostMaintSheet::EditCost(CTrainingCostSet* set)
{
    return TrainingCostRunSheet(set, ERecordMode::Update);
}
