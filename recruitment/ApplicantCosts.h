#pragma once

#include "ApplicantWindow.h"
#include "VacancyCosts.h"

#include "framework/BaseSet.h"

// One cost of an applicant: the values of a vacancy's cost and the applicant it belongs to.
// VacancyRef is the applicant's vacancy when the cost was added.
class CVXApplicantCost : public CVXVacancyCost {
public:
    long ApplicantID = 0;
};
using CVXApplicantCostArray = QVector<CVXApplicantCost>;

// [Applicant_Cost]; the current row is held in a CVXApplicantCost.
class CVXApplicantCostSet : public CBaseSet {
public:
    explicit CVXApplicantCostSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[Applicant_Cost]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    CVXApplicantCost GetCost() const { return m_cost; }
    void SetCost(const CVXApplicantCost& cost) { m_cost = cost; }
    CVXApplicantCost GetObject() const { return m_cost; }
    void SetFromObject(const CVXApplicantCost& cost) { m_cost = cost; }

    CVXApplicantCost m_cost;
};

// "Cost Details" for an applicant's cost: the same two pages as a vacancy's cost; the
// applicant the cost belongs to is kept as it came.
class CVXApplicantCostMaintSheet : public CVXVacancyCostMaintSheet {
public:
    explicit CVXApplicantCostMaintSheet(QWidget* parent = nullptr) : CVXVacancyCostMaintSheet(parent) { }
    void SetCost(const CVXApplicantCost& cost)
    {
        m_applicantID = cost.ApplicantID;
        CVXVacancyCostMaintSheet::SetCost(cost);
    }
    CVXApplicantCost GetCost() const
    {
        CVXApplicantCost cost;
        static_cast<CVXVacancyCost&>(cost) = CVXVacancyCostMaintSheet::GetCost();
        cost.ApplicantID = m_applicantID;
        return cost;
    }

private:
    long m_applicantID = 0;
};

// "Costs" of the applicant window: the applicant's costs, newest first, and their total.
// Each cost is written at once, apart from the applicant's own save, and every other open
// recruitment window is refreshed (a vacancy's totals count its applicants' costs).
class CVXApplicantCostsPage : public TVXRowPage<CVXBaseApplicantPage, CVXApplicantCost, CVXApplicantCostMaintSheet> {
public:
    enum : int { IDC_COST_LIST = 1651, IDC_APPLICANT_TOTAL = 1652 };
    explicit CVXApplicantCostsPage(QWidget* parent = nullptr);

    void RefreshTotals() override;

    double m_total = 0.0;

protected:
    void ExchangePage(CDataExchange*, bool) override { }
    QVector<CVXApplicantCost> LoadRows() const override;
    bool SetOwner(CVXApplicantCost& cost) const override;
    void ShowRow(int line, const CVXApplicantCost& cost, const QString& mode) override;
    // The total, then the other open recruitment windows read their rows again.
    void RowsChanged() override;
};

inline const QString kApplicantCostDeleteQuestion = QStringLiteral("Permanently delete this applicant cost?");
