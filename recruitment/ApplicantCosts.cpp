#include "ApplicantCosts.h"

#include "RecruitmentCostRows.h"
#include "RecruitmentLogging.h"

#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/RecordFieldExchange.h"
#include "framework/TotalSets.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

using namespace Qt::StringLiterals;

namespace {

const QString kApplicantCostColumns = u"#70#Date,#R70#Cost,#150#Cost Type,Description,"_s;

} // namespace

void CVXApplicantCostSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[CostID]", m_cost.CostID);
    RFX_Long(pFX, "[ApplicantID]", m_cost.ApplicantID);
    RFX_Text(pFX, "[VacancyRef]", m_cost.VacancyRef);
    RFX_TextNullDate(pFX, "[Date]", m_cost.Date);
    RFX_Text(pFX, "[CostType]", m_cost.CostType);
    RFX_Text(pFX, "[AnalysisCode1]", m_cost.AnalysisCode1);
    RFX_Text(pFX, "[AnalysisCode2]", m_cost.AnalysisCode2);
    RFX_Text(pFX, "[Description]", m_cost.Description);
    RFX_Double(pFX, "[Cost]", m_cost.Cost);
    RFX_Text(pFX, "[Notes]", m_cost.Notes);
}

// ---- Data layer ------------------------------------------------------------------

bool CVXDatabase::LoadApplicantCosts(long applicantID, CVXApplicantCostArray& costs)
{
    return RecruitmentCostRows::LoadAll<CVXApplicantCostSet>(u"[ApplicantID]"_s, qlonglong(applicantID), costs);
}

bool CVXDatabase::LoadApplicantCost(long costID, CVXApplicantCost& cost)
{
    return RecruitmentCostRows::Load<CVXApplicantCostSet>(costID, cost);
}

bool CVXDatabase::AddApplicantCost(CVXApplicantCost& cost)
{
    return RecruitmentCostRows::Add<CVXApplicantCostSet>(u"[Applicant_Cost]"_s, cost);
}

bool CVXDatabase::UpdateApplicantCost(const CVXApplicantCost& cost)
{
    return RecruitmentCostRows::Update<CVXApplicantCostSet>(cost);
}

bool CVXDatabase::DeleteApplicantCost(long costID)
{
    return RecruitmentCostRows::Delete<CVXApplicantCostSet>(costID);
}

double CVXDatabase::ApplicantCostTotal(long applicantID)
{
    CTotalSet set;
    set.m_params = {qlonglong(applicantID)};
    if (!CBaseSet::OpenSet(u"SELECT SUM([Cost]) AS [Total] FROM [Applicant_Cost] WHERE [ApplicantID] = ?"_s, &set,
                           CRecordset::forwardOnly, CRecordset::readOnly))
        return 0.0;
    const double total = set.IsEOF() || set.IsFieldNull(&set.m_Total) ? 0.0 : set.m_Total;
    set.Close();
    return total;
}

// ---- The Costs page --------------------------------------------------------------

CVXApplicantCostsPage::CVXApplicantCostsPage(QWidget* parent) : CVXBaseApplicantPage(u"Costs"_s, parent)
{
    AddControls({
        {IDC_COST_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {-1, ControlKind::Static, u"Applicant Total:"_s},
        {IDC_APPLICANT_TOTAL, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_UPDATE, ControlKind::Button, u"U&pdate..."_s},
        {IDC_DELETE, ControlKind::Button, u"D&elete"_s},
    });
    SetRecordList(m_pList);
    m_pList->setMinimumWidth(VacancyListWidth(kApplicantCostColumns) + 100);
}

bool CVXApplicantCostsPage::OnInitDialog()
{
    CVXBaseApplicantPage::OnInitDialog();
    m_pList->SetColumns(kApplicantCostColumns);
    return true;
}

bool CVXApplicantCostsPage::OnSetActive()
{
    if (!CVXBaseApplicantPage::OnSetActive())
        return false;
    m_pList->DeleteAllItems();
    CVXApplicantCostArray costs;
    if (m_pApplicant && CVXDatabase::LoadApplicantCosts(m_pApplicant->ApplicantID, costs)) {
        CListCtrlEX::Fill fill(m_pList);
        for (int i = 0; i < costs.size(); ++i)
            AddCostRow(i, costs.at(i), u"ADD"_s);
    }
    m_pList->SelectItem(0);
    RefreshTotal();
    return true;
}

void CVXApplicantCostsPage::AddCostRow(int row, const CVXApplicantCost& cost, const QString& mode)
{
    m_pList->SetItemString(row, mode == u"ADD"_s ? 0 : CListCtrlEX::kFirstColumnOfExistingRow, cost.Date, ListCellType::Date);
    m_pList->SetItemNumber(row, 1, cost.Cost, ListCellType::Money);
    m_pList->SetItemString(row, 2, cost.CostType, ListCellType::String);
    m_pList->SetItemString(row, 3, cost.Description, ListCellType::String);
    m_pList->SetItemData(row, std::uint32_t(cost.CostID));
}

void CVXApplicantCostsPage::RefreshTotal()
{
    CWaitCursor wait;
    m_total = m_pApplicant ? CVXDatabase::ApplicantCostTotal(m_pApplicant->ApplicantID) : 0.0;
    SetDlgItemText(IDC_APPLICANT_TOTAL, FormatCurrency(m_total));
}

bool CVXApplicantCostsPage::GetSelectedCost(long& costID, int& row)
{
    row = m_pList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    costID = long(m_pList->GetItemData(row));
    return true;
}

void CVXApplicantCostsPage::RefreshOthers()
{
    // This page's own window is the sender and is left out.
    QWidget* view = parentWidget();
    while (view && !dynamic_cast<CRecruitmentRefresh*>(view))
        view = view->parentWidget();
    UpdateAllRecruitmentWindows(view);
}

void CVXApplicantCostsPage::OnAdd()
{
    if (!m_pApplicant)
        return;
    CVXApplicantCost cost;
    cost.ApplicantID = m_pApplicant->ApplicantID;
    cost.VacancyRef = m_pApplicant->VacancyRef;
    cost.Date = CVXDatabase::TodayText() + u" 00:00:00"_s;
    CVXApplicantCostMaintSheet sheet(this);
    sheet.SetCost(cost);
    if (sheet.DoModal() != IDOK)
        return;
    cost = sheet.GetCost();
    bool added = false;
    try {
        CWaitCursor wait;
        added = CVXDatabase::AddApplicantCost(cost);
    } catch (const CDBException& e) {
        // Nothing was added: the write rolled back whole.
        qCWarning(lcRecruitment).noquote() << "Adding an applicant cost failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONSTOP);
        return;
    }
    if (!added)
        return;
    const int row = m_pList->GetItemCount();
    AddCostRow(row, cost, u"ADD"_s);
    m_pList->SelectItem(row);
    RefreshTotal();
    RefreshOthers();
}

void CVXApplicantCostsPage::OnUpdateCost()
{
    long costID = 0;
    int row = -1;
    if (!GetSelectedCost(costID, row))
        return;
    CVXApplicantCost cost;
    if (!CVXDatabase::LoadApplicantCost(costID, cost))
        return;
    CVXApplicantCostMaintSheet sheet(this);
    sheet.SetCost(cost);
    if (sheet.DoModal() == IDOK) {
        cost = sheet.GetCost();
        try {
            if (CVXDatabase::UpdateApplicantCost(cost)) {
                AddCostRow(row, cost, u"UPDATE"_s);
                RefreshTotal();
                RefreshOthers();
            }
        } catch (const CDBException& e) {
            qCWarning(lcRecruitment).noquote() << "Changing an applicant cost failed:" << e.m_strError;
            AfxMessageBox(e.m_strError, MB_ICONSTOP);
        }
    }
    m_pList->SelectItem(row);
}

void CVXApplicantCostsPage::OnDelete()
{
    long costID = 0;
    int row = -1;
    if (!GetSelectedCost(costID, row))
        return;
    if (AfxMessageBox(kApplicantCostDeleteQuestion, MB_YESNO) != IDYES)
        return;
    try {
        if (!CVXDatabase::DeleteApplicantCost(costID))
            return;
    } catch (const CDBException& e) {
        qCWarning(lcRecruitment).noquote() << "Deleting an applicant cost failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONSTOP);
        return;
    }
    m_pList->DeleteItem(row);
    const int count = m_pList->GetItemCount();
    if (count > 0)
        m_pList->SelectItem(row < count ? row : count - 1);
    RefreshTotal();
    RefreshOthers();
}
