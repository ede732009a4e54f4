#pragma once

#include "VXRowPage.h"
#include "VacancyWindow.h"

#include "framework/BaseSet.h"
#include "framework/BaseWindows.h"

class CListCtrlEX;

// One cost of a vacancy as a whole: 0, empty texts and 0.0 when made; Date holds the
// database's date text.
class CVXVacancyCost {
public:
    virtual ~CVXVacancyCost() = default;

    long CostID = 0;
    QString VacancyRef;
    QString Date;
    QString CostType;
    QString AnalysisCode1;
    QString AnalysisCode2;
    QString Description;
    double Cost = 0.0;
    QString Notes;
};

// Binds the columns of a cost after its key and owner, [VacancyRef] to [Notes], which the
// vacancy's and the applicant's cost tables share.
void VXBindCostDetails(CFieldExchange* pFX, CVXVacancyCost& cost);

// [Vacancy_Cost]; the current row is held in a CVXVacancyCost. [ApplicantID] is not
// bound: a row written here keeps the column's default.
class CVXVacancyCostSet : public CBaseSet {
public:
    explicit CVXVacancyCostSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[Vacancy_Cost]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    CVXVacancyCost GetCost() const { return m_cost; }
    void SetCost(const CVXVacancyCost& cost) { m_cost = cost; }

    CVXVacancyCost m_cost;
};

// The applicants' costs, by vacancy, for the recruitment cost reports; [Date] as the driver gives it.
class CVXVacancyCostAppSet : public CBaseSet {
public:
    explicit CVXVacancyCostAppSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override
    {
        return QStringLiteral("SELECT [VacancyRef], [Date], [ApplicantID], [CostType], [Description], [Cost]")
            + QStringLiteral(" FROM [Applicant_Cost]")
            + QStringLiteral(" ORDER BY [VacancyRef], [Date], [ApplicantID], [CostType], [Cost]");
    }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_VacancyRef, m_Date;
    long m_ApplicantID = 0;
    QString m_CostType, m_Description;
    double m_Cost = 0.0;
};

// The vacancies' own costs, by vacancy, for the recruitment cost reports.
class CVXVacancyCostVacSet : public CBaseSet {
public:
    explicit CVXVacancyCostVacSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override
    {
        return QStringLiteral("SELECT [VacancyRef], [Date], [CostType], [Description] , [Cost]")
            + QStringLiteral(" FROM [Vacancy_Cost]") + QStringLiteral(" ORDER BY [VacancyRef], [Date], [CostType], [Cost]");
    }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_VacancyRef, m_Date, m_CostType, m_Description;
    double m_Cost = 0.0;
};

// "Main" of the Cost Details sheet: date, amount, description, cost type and the two
// analysis codes, each optional code list offering a single blank unless it is required.
class CVXVacancyCostMainMaintPage : public CPropertyPage {
public:
    enum : int {
        IDD = 446,
        IDC_DATE = 1095,
        IDC_DATE_PICK = 1654,
        IDC_COST = 1103,
        IDC_DESCRIPTION = 1096,
        IDC_COST_TYPE = 1477,
        IDC_ANALYSIS_CODE1 = 1659,
        IDC_ANALYSIS_CODE2 = 1660,
    };
    explicit CVXVacancyCostMainMaintPage(QWidget* parent = nullptr);
    void SetCost(CVXVacancyCost* cost) { m_pCost = cost; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CVXVacancyCost* m_pCost = nullptr;
    bool m_code1Required = false;
    bool m_code2Required = false;
};

// "Notes" of the Cost Details sheet.
class CVXVacancyCostNotesMaintPage : public CPropertyPage {
public:
    enum : int { IDD = 447, IDC_NOTES = 1084 };
    explicit CVXVacancyCostNotesMaintPage(QWidget* parent = nullptr);
    void SetCost(CVXVacancyCost* cost) { m_pCost = cost; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CVXVacancyCost* m_pCost = nullptr;
};

// "Cost Details": one vacancy cost entered or changed, modally with OK and Cancel.
class CVXVacancyCostMaintSheet : public CPropertySheet {
public:
    explicit CVXVacancyCostMaintSheet(QWidget* parent = nullptr);
    void SetCost(const CVXVacancyCost& cost) { m_cost = cost; }
    CVXVacancyCost GetCost() const { return m_cost; }

    CVXVacancyCostMainMaintPage m_mainPage;
    CVXVacancyCostNotesMaintPage m_notesPage;

private:
    CVXVacancyCost m_cost;
};

// "Costs": the vacancy's own costs, newest first, with the vacancy's, its applicants' and
// the grand total. Each cost is written at once, apart from the vacancy's own save.
class CVXVacancyCostsPage : public TVXVacancyRowPage<CVXVacancyCost, CVXVacancyCostMaintSheet> {
public:
    enum : int {
        IDD = 448,
        IDC_COST_LIST = 1651,
        IDC_APPLICANT_TOTAL = 1653,
        IDC_VACANCY_TOTAL = 1654,
        IDC_GRAND_TOTAL = 1670,
    };
    explicit CVXVacancyCostsPage(QWidget* parent = nullptr);

    // The totals read again (also when another window changed an applicant's cost).
    void RefreshTotals() override;
    void OnRecruitmentRefresh() override { RefreshTotals(); }

    double m_applicantTotal = 0.0;
    double m_vacancyTotal = 0.0;
    double m_grandTotal = 0.0;

protected:
    void ShowRow(int line, const CVXVacancyCost& cost, const QString& mode) override;
};

// Writes a cost into a cost list's line `row`: mode "ADD" inserts the line, any other
// rewrites it.
void VXShowCostRow(CListCtrlEX* list, int row, const CVXVacancyCost& cost, const QString& mode);

inline const QString kCostSheetCaption = QStringLiteral("Cost Details");
inline const QString kVacancyCostDeleteQuestion = QStringLiteral("Permanently delete this vacancy cost?");
inline const QString kCostTypeRequired = QStringLiteral("Cost Type must be entered.");
inline const QString kAnalysisCode1Required = QStringLiteral("Analysis code 1 must be entered.");
inline const QString kAnalysisCode2Required = QStringLiteral("Analysis code 2 must be entered.");
