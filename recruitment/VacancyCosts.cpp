/*
 * Stores, totals and edits the costs of a vacancy. The list page gets its row functions from
 * kVacancyCostWrites, and a sheet of two pages edits one cost, both pages pointing at the sheet's
 * single copy. Opening the main page fills the code lists first and then moves the record into the
 * controls; saving moves the values back and refuses missing mandatory codes. The totals are
 * summed by the database, vacancy and applicant costs apart, and added up on the page.
 */
#include "VacancyCosts.h"

#include "RecruitmentRowEditor.h"
#include "RecruitmentRows.h"

#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "framework/CurrencyEdit.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "framework/RecordFieldExchange.h"
#include "framework/RecordFields.h"
#include "lookups/SystemParameters.h"
#include "lookups/TabSets.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "platform/ui/Validators.h"

#include <QComboBox>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// VXShowCostRow writes cells 0 to 3 in this order, so the two must change together.
const QString kVacancyCostColumns = u"#70#Date,#R70#Cost,#150#Cost Type,Description,"_s;

// Passed to OneRow as a template argument, which requires an object with static storage; it ties
// the key column [CostID] to the member that holds it.
const RecruitmentRows::Table<CVXVacancyCostSet, CVXVacancyCost> kVacancyCostTable{
    u"[Vacancy_Cost]"_s, u"[CostID]"_s, &CVXVacancyCost::CostID, &CVXVacancyCostSet::GetCost, &CVXVacancyCostSet::SetCost};

// Only the add goes through CVXDatabase, where the new row is given its vacancy as owner; the
// other writes need no more than the table description.
const TRecruitmentRowWrites<CVXVacancyCost, CVXVacancyCostMaintSheet> kVacancyCostWrites{
    .what = u"a vacancy cost"_s,
    .deleteQuestion = kVacancyCostDeleteQuestion,
    .load = &RecruitmentRows::OneRow<kVacancyCostTable>::Load,
    .add = &CVXDatabase::AddVacancyCost,
    .update = &RecruitmentRows::OneRow<kVacancyCostTable>::Update,
    .remove = &RecruitmentRows::OneRow<kVacancyCostTable>::Delete,
    .toSheet = &CVXVacancyCostMaintSheet::SetCost,
    .fromSheet = &CVXVacancyCostMaintSheet::GetCost,
};

// A code list filled from `sql`, a blank after the first code when asked; a value the list
// lacks (a code since taken out of use) is added so that it still shows and can be kept.
void VacancyCostFillList(QComboBox* combo, const QString& sql, bool addBlank, const QString& current)
{
    // FillFromQuery belongs to CLookupCombo, so a missing control or a plain combo is left
    // untouched.
    auto* list = qobject_cast<CLookupCombo*>(combo);
    if (!list)
        return;
    list->clear();
    CTabSet set;
    // The set reads each code into m_keyfield, which is why the queries passed in name their
    // column [KeyField].
    list->FillFromQuery(&set, &set.m_keyfield, -1, sql, addBlank, true);
    list->setCurrentIndex(-1);
    // MatchFixedString ignores case, so a stored "travel" is found as "Travel" and not added a
    // second time. This runs after the fill, as before it every code would seem to be lacking.
    if (!current.isEmpty() && list->findText(current, Qt::MatchFixedString) < 0)
        list->AddString(current);
}

// The chosen entry's text as it stands (the blank entry is one blank); empty when none.
QString VacancyCostChosen(const QComboBox* combo)
{
    return combo && combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

// An empty value leaves nothing chosen. A value the list lacks has the same effect, because
// findText returns -1, so the list must be filled, with the current value added, before this is
// called.
void VacancyCostChoose(QComboBox* combo, const QString& value)
{
    if (!combo)
        return;
    combo->setCurrentIndex(value.isEmpty() ? -1 : combo->findText(value, Qt::MatchFixedString));
}

} // namespace

// Binds everything but the key, so that a set with a different key column can share the same cost
// details. A column added here reaches every set that calls it.
void VXBindCostDetails(CFieldExchange* pFX, CVXVacancyCost& cost)
{
    RFX_Text(pFX, "[VacancyRef]", cost.VacancyRef);
    RFX_TextNullDate(pFX, "[Date]", cost.Date);
    RFX_Text(pFX, "[CostType]", cost.CostType);
    RFX_Text(pFX, "[AnalysisCode1]", cost.AnalysisCode1);
    RFX_Text(pFX, "[AnalysisCode2]", cost.AnalysisCode2);
    RFX_Text(pFX, "[Description]", cost.Description);
    RFX_Double(pFX, "[Cost]", cost.Cost);
    RFX_Text(pFX, "[Notes]", cost.Notes);
}

void CVXVacancyCostSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Adds the key that VXBindCostDetails leaves out.
    RFX_Long(pFX, "[CostID]", m_cost.CostID);
    VXBindCostDetails(pFX, m_cost);
}

// Binds to members of the set itself rather than to a cost record, and carries the applicant's id,
// but no analysis codes or notes.
void CVXVacancyCostAppSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[VacancyRef]", m_VacancyRef);
    RFX_Text(pFX, "[Date]", m_Date);
    RFX_Long(pFX, "[ApplicantID]", m_ApplicantID);
    RFX_Text(pFX, "[CostType]", m_CostType);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Double(pFX, "[Cost]", m_Cost);
}

// The same columns as CVXVacancyCostAppSet without the applicant's id.
void CVXVacancyCostVacSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[VacancyRef]", m_VacancyRef);
    RFX_Text(pFX, "[Date]", m_Date);
    RFX_Text(pFX, "[CostType]", m_CostType);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Double(pFX, "[Cost]", m_Cost);
}

// ---- Data layer ------------------------------------------------------------------

bool CVXDatabase::LoadVacancyCosts(const QString& vacancyRef, CVXVacancyCostArray& costs)
{
    return RecruitmentRows::LoadAll(kVacancyCostTable, u"[VacancyRef]"_s, vacancyRef, costs);
}

bool CVXDatabase::AddVacancyCost(CVXVacancyCost& cost)
{
    // VacancyRef must be set beforehand, as the owner is made from it.
    return RecruitmentRows::Add(kVacancyCostTable, cost, VXVacancyOwner(cost.VacancyRef));
}

// Applicant costs have a table of their own but carry the vacancy's reference, so they are found
// without going through the applicants.
double CVXDatabase::SumApplicantCosts(const QString& vacancyRef)
{
    return RecruitmentRows::Sum(u"SELECT SUM([Cost]) AS [Total] FROM [Applicant_Cost] WHERE [VacancyRef] = ?"_s, vacancyRef);
}

// With vacancy costs of 300 and applicant costs of 120, the result is 420 when applicant costs are
// included and 300 when not.
double CVXDatabase::VacancyCostTotal(const QString& vacancyRef, bool includeApplicantCosts)
{
    double total =
        RecruitmentRows::Sum(u"SELECT SUM([Cost]) AS [Total] FROM [Vacancy_Cost] WHERE [VacancyRef] = ?"_s, vacancyRef);
    if (includeApplicantCosts)
        total += SumApplicantCosts(vacancyRef);
    return total;
}

// ---- The Cost Details sheet ------------------------------------------------------

CVXVacancyCostMainMaintPage::CVXVacancyCostMainMaintPage(QWidget* parent) : CPropertyPage(u"Main"_s, parent)
{
    // Sorted code lists of the program's own kind, which the fills take.
    const CControlSpec::Factory codeList = CFieldRule{.input = FieldInput::Code}.Factory();
    // Captions have the id -1, as nothing looks them up. The description's limit of 50 stands both
    // here and in DoDataExchange, so a change to one needs the other.
    AddControls({
        {-1, ControlKind::Static, u"&Date:"_s},
        {IDC_DATE, ControlKind::Custom, QString(), {}, CFieldRule{.input = FieldInput::Date}.Factory()},
        {IDC_DATE_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"&Cost:"_s},
        {IDC_COST, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CCurrencyEdit(p); }},
        {-1, ControlKind::Static, u"D&escription:"_s},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, u"Cost &Type:"_s},
        {IDC_COST_TYPE, ControlKind::Custom, QString(), {}, codeList},
        {-1, ControlKind::Static, u"&Analysis Code 1:"_s},
        {IDC_ANALYSIS_CODE1, ControlKind::Custom, QString(), {}, codeList},
        {-1, ControlKind::Static, u"A&nalysis Code 2:"_s},
        {IDC_ANALYSIS_CODE2, ControlKind::Custom, QString(), {}, codeList},
    });
}

bool CVXVacancyCostMainMaintPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!m_pCost)
        return true;
    const CSystemParameters& parameters = GetSystemParameters();
    // Read before the lists are filled, since a mandatory code gets no blank entry to choose. The
    // flags are kept for the check on saving, so the lists and the check follow the same setting
    // while the page is open.
    m_code1Required = parameters.m_VXAnalysisCode1Mandatory;
    m_code2Required = parameters.m_VXAnalysisCode2Mandatory;
    // A cost type is required whatever the parameters say, so its list is never given a blank.
    VacancyCostFillList(Item<QComboBox>(IDC_COST_TYPE),
                        u"SELECT [CostType] AS [KeyField] FROM [validVXCostType] WHERE [InUse] = TRUE"_s, false,
                        m_pCost->CostType);
    VacancyCostFillList(Item<QComboBox>(IDC_ANALYSIS_CODE1),
                        u"SELECT [AnalysisCode1] AS [KeyField] FROM [validVXAnalysisCode1] WHERE [InUse] = TRUE"_s,
                        !m_code1Required, m_pCost->AnalysisCode1);
    VacancyCostFillList(Item<QComboBox>(IDC_ANALYSIS_CODE2),
                        u"SELECT [AnalysisCode2] AS [KeyField] FROM [validVXAnalysisCode2] WHERE [InUse] = TRUE"_s,
                        !m_code2Required, m_pCost->AnalysisCode2);
    // Comes after the fills, because choosing a code means finding it in its list.
    UpdateData(false);
    return true;
}

void CVXVacancyCostMainMaintPage::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pCost)
        return;
    CVXVacancyCost& c = *m_pCost;
    DDX_Date(pDX, IDC_DATE, c.Date, kInvalidDateMessage, false, true);
    DDX_CurrencyEdit(pDX, IDC_COST, c.Cost);
    DDX_Text(pDX, IDC_DESCRIPTION, c.Description);
    DDV_MaxChars(pDX, c.Description, 50);
    // Holds pointers into the record, so one loop serves both directions: it writes the chosen
    // text to the record on saving and selects the record's code on showing.
    const std::pair<int, QString*> codes[] = {
        {IDC_COST_TYPE, &c.CostType}, {IDC_ANALYSIS_CODE1, &c.AnalysisCode1}, {IDC_ANALYSIS_CODE2, &c.AnalysisCode2}};
    for (const auto& [id, value] : codes) {
        auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
        if (pDX->m_bSaveAndValidate) {
            *value = VacancyCostChosen(combo);
            // The trim makes a single blank count as no choice. The record already holds the new
            // value when the check fails, but that is the sheet's copy and not the stored row.
            if (id == IDC_COST_TYPE && value->trimmed().isEmpty()) {
                AfxMessageBox(kCostTypeRequired, MB_ICONEXCLAMATION);
                pDX->Fail();
            }
        } else {
            VacancyCostChoose(combo, *value);
        }
    }
    // The mandatory codes are checked only on saving; a record that lacks one can still be opened
    // and completed.
    if (!pDX->m_bSaveAndValidate)
        return;
    // Copies the two codes, so it has to be built after the loop above has stored what was chosen.
    const std::tuple<int, bool, QString, QString> required[] = {
        {IDC_ANALYSIS_CODE1, m_code1Required, c.AnalysisCode1, kAnalysisCode1Required},
        {IDC_ANALYSIS_CODE2, m_code2Required, c.AnalysisCode2, kAnalysisCode2Required}};
    for (const auto& [id, isRequired, value, message] : required) {
        if (isRequired && value.trimmed().isEmpty()) {
            // As in MFC, a failure returns the focus to the control prepared last. Without this
            // line, a missing Analysis Code 1 would send the user to Analysis Code 2, the last one
            // prepared in the loop above.
            pDX->PrepareCtrl(id);
            AfxMessageBox(message, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
}

bool CVXVacancyCostMainMaintPage::OnCommand(int id, int code)
{
    if (id == IDC_DATE_PICK && code == BN_CLICKED) {
        VXRecordPickDate(this, IDC_DATE, this);
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

CVXVacancyCostNotesMaintPage::CVXVacancyCostNotesMaintPage(QWidget* parent) : CPropertyPage(u"Notes"_s, parent)
{
    AddControls({{-1, ControlKind::Static, u"&Notes:"_s}, {IDC_NOTES, ControlKind::MultiEdit, QString()}});
}

void CVXVacancyCostNotesMaintPage::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pCost)
        return;
    DDX_Text(pDX, IDC_NOTES, m_pCost->Notes);
    // The notes control is created without a length limit, so the 255 characters are enforced
    // here.
    DDV_MaxChars(pDX, m_pCost->Notes, 255);
}

CVXVacancyCostMaintSheet::CVXVacancyCostMaintSheet(QWidget* parent) : CPropertySheet(kCostSheetCaption, parent)
{
    // Both pages share one record, so GetCost returns the changes of either page together.
    m_mainPage.SetCost(&m_cost);
    m_notesPage.SetCost(&m_cost);
    AddPage(&m_mainPage);
    AddPage(&m_notesPage);
}

// ---- The Costs page --------------------------------------------------------------

CVXVacancyCostsPage::CVXVacancyCostsPage(QWidget* parent)
    : TVXVacancyRowPage(u"Costs"_s, parent, &CVXDatabase::LoadVacancyCosts, kVacancyCostWrites, IDC_COST_LIST,
                        kVacancyCostColumns, 100,
                        {{IDC_VACANCY_TOTAL, u"Vacancy Total:"_s},
                         {IDC_APPLICANT_TOTAL, u"Applicant Total:"_s},
                         {IDC_GRAND_TOTAL, u"Grand Total:"_s}})
{
}

void CVXVacancyCostsPage::ShowRow(int line, const CVXVacancyCost& cost, const QString& mode)
{
    VXShowCostRow(m_pList, line, cost, mode);
}

void VXShowCostRow(CListCtrlEX* list, int row, const CVXVacancyCost& cost, const QString& mode)
{
    // A line being added starts at cell 0, an existing one at kFirstColumnOfExistingRow; only this
    // first cell depends on the mode.
    list->SetItemString(row, mode == u"ADD"_s ? 0 : CListCtrlEX::kFirstColumnOfExistingRow, cost.Date, ListCellType::Date);
    // Handed over as a number, leaving the currency format to the list's Money type.
    list->SetItemNumber(row, 1, cost.Cost, ListCellType::Money);
    list->SetItemString(row, 2, cost.CostType, ListCellType::String);
    list->SetItemString(row, 3, cost.Description, ListCellType::String);
    // Keeps the key with the line, as 32-bit item data.
    list->SetItemData(row, std::uint32_t(cost.CostID));
}

void CVXVacancyCostsPage::RefreshTotals()
{
    CWaitCursor wait;
    const QString ref = m_pVacancy ? m_pVacancy->VacancyRef : QString();
    m_applicantTotal = CVXDatabase::SumApplicantCosts(ref);
    // Asks for the vacancy's own costs only, because the applicant costs are added in the next
    // step. With 300 and 120 the grand total is 420; passing true here would count the 120 twice
    // and give 540.
    m_vacancyTotal = CVXDatabase::VacancyCostTotal(ref, false);
    m_grandTotal = m_vacancyTotal + m_applicantTotal;
    SetDlgItemText(IDC_APPLICANT_TOTAL, FormatCurrency(m_applicantTotal));
    SetDlgItemText(IDC_VACANCY_TOTAL, FormatCurrency(m_vacancyTotal));
    SetDlgItemText(IDC_GRAND_TOTAL, FormatCurrency(m_grandTotal));
}
