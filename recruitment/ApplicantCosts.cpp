/*
 * Keeps the costs of an applicant: the row set, the database calls and the Costs page. One table
 * description names the table, its key and the row set's accessors, and both the database calls
 * and the page's load, update and delete go through it, so they agree on key and columns. The page
 * takes its rows and each new cost's owner from the applicant record it points at. A change of
 * rows leads to a new total and then to a refresh of the other recruitment windows.
 */
#include "ApplicantCosts.h"

#include "RecruitmentRowEditor.h"
#include "RecruitmentRows.h"

#include "framework/ListCtrlEX.h"
#include "framework/RecordFieldExchange.h"
#include "platform/ui/UserMessage.h"

using namespace Qt::StringLiterals;

namespace {

const QString kApplicantCostColumns = u"#70#Date,#R70#Cost,#150#Cost Type,Description,"_s;

const RecruitmentRows::Table<CVXApplicantCostSet, CVXApplicantCost> kApplicantCostTable{
    u"[Applicant_Cost]"_s, u"[CostID]"_s, &CVXApplicantCost::CostID, &CVXApplicantCostSet::GetCost,
    &CVXApplicantCostSet::SetCost};

const TRecruitmentRowWrites<CVXApplicantCost, CVXApplicantCostMaintSheet> kApplicantCostWrites{
    .what = u"an applicant cost"_s,
    .deleteQuestion = kApplicantCostDeleteQuestion,
    .load = &RecruitmentRows::OneRow<kApplicantCostTable>::Load,
    .add = &CVXDatabase::AddApplicantCost,
    .update = &RecruitmentRows::OneRow<kApplicantCostTable>::Update,
    .remove = &RecruitmentRows::OneRow<kApplicantCostTable>::Delete,
    .toSheet = &CVXApplicantCostMaintSheet::SetCost,
    .fromSheet = &CVXApplicantCostMaintSheet::GetCost,
};

} // namespace

// Binds both keys here and leaves the remaining columns to the binding shared with vacancy costs,
// so a new detail column belongs there.
void CVXApplicantCostSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[CostID]", m_cost.CostID);
    RFX_Long(pFX, "[ApplicantID]", m_cost.ApplicantID);
    VXBindCostDetails(pFX, m_cost);
}

// ---- Data layer ------------------------------------------------------------------

bool CVXDatabase::LoadApplicantCosts(long applicantID, CVXApplicantCostArray& costs)
{
    return RecruitmentRows::LoadAll(kApplicantCostTable, u"[ApplicantID]"_s, qlonglong(applicantID), costs);
}

// The owner is taken from cost.ApplicantID, so that must be filled before the call.
bool CVXDatabase::AddApplicantCost(CVXApplicantCost& cost)
{
    return RecruitmentRows::Add(kApplicantCostTable, cost, VXApplicantOwner(cost.ApplicantID));
}

double CVXDatabase::ApplicantCostTotal(long applicantID)
{
    // The database adds up the stored rows, so the total does not depend on what the page's list
    // holds.
    return RecruitmentRows::Sum(u"SELECT SUM([Cost]) AS [Total] FROM [Applicant_Cost] WHERE [ApplicantID] = ?"_s,
                                qlonglong(applicantID));
}

// ---- The Costs page --------------------------------------------------------------

CVXApplicantCostsPage::CVXApplicantCostsPage(QWidget* parent)
    : TVXRowPage(u"Costs"_s, parent, kApplicantCostWrites, IDC_COST_LIST, kApplicantCostColumns, 100,
                 {{IDC_APPLICANT_TOTAL, u"Applicant Total:"_s}})
{
}

QVector<CVXApplicantCost> CVXApplicantCostsPage::LoadRows() const
{
    CVXApplicantCostArray costs;
    if (m_pApplicant)
        CVXDatabase::LoadApplicantCosts(m_pApplicant->ApplicantID, costs);
    return costs;
}

// Returns false with the cost untouched when the page has no applicant, since a cost cannot be
// stored without an owner.
bool CVXApplicantCostsPage::SetOwner(CVXApplicantCost& cost) const
{
    if (!m_pApplicant)
        return false;
    cost.ApplicantID = m_pApplicant->ApplicantID;
    cost.VacancyRef = m_pApplicant->VacancyRef;
    return true;
}

void CVXApplicantCostsPage::ShowRow(int line, const CVXApplicantCost& cost, const QString& mode)
{
    VXShowCostRow(m_pList, line, cost, mode);
}

void CVXApplicantCostsPage::RefreshTotals()
{
    CWaitCursor wait;
    // Without an applicant no query is made and the total shows as zero.
    m_total = m_pApplicant ? CVXDatabase::ApplicantCostTotal(m_pApplicant->ApplicantID) : 0.0;
    SetDlgItemText(IDC_APPLICANT_TOTAL, FormatCurrency(m_total));
}

void CVXApplicantCostsPage::RowsChanged()
{
    RefreshTotals();
    // This page's own window is the sender and is left out.
    UpdateAllRecruitmentWindows(RecruitmentWindowOf(this));
}
