#pragma once

#include "framework/BaseWindows.h"

#include <optional>

class CDatabase;
class CListCtrlEX;

// One training cost: a cost of a diaried course as a whole ([DiariedCourse_Cost], keyed by
// [CourseCostID]) or of one delegate's place ([DelegatePlace_Cost], keyed by
// [DelegateCostID], with the employee). The flag given at construction chooses the table.
class CTrainingCostSet : public CBaseSet {
public:
    CTrainingCostSet(CDatabase* connection, bool course);
    QString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    bool IsCourseSet() const { return m_bCourse; }
    // The key for a new cost of this set's table: the highest plus one, 0 in an empty table.
    long GetNextCostID();

    long m_CostID = 0;
    long m_DiariedCourseID = 0;
    QString m_CostType;
    QString m_Description;
    QString m_Date;
    double m_Cost = 0;
    QString m_BudgetHolder;
    QString m_BudgetType;
    QString m_AnalysisCode1;
    QString m_AnalysisCode2;
    QString m_Notes;
    long m_EmployeeID; // -1 in a course set, which does not bind it

private:
    bool m_bCourse;
};

// The costs lists of the course's and the delegate place's Costs tabs: their columns, a
// row written from a cost, and a total as shown.
inline const QString kTrainingCostColumns = QStringLiteral("Date    ,Cost Type      ,Description       ,#R#Cost    ,");
// Writes the cost into `row` (a new row when adding, the row in place when updating) with
// the cost's key as the row's data, and keeps `total`, the sum of the list's costs, in step.
void TrainingCostListRow(CListCtrlEX& list, int row, const CTrainingCostSet& cost, ERecordMode mode, double& total);
// Below half a penny, negative totals included, shows as 0.00 (never -0.00).
QString TrainingCostTotalText(double total);

// The key a new cost takes in its table, read on `db` inside the writer's transaction: the
// highest plus one, 0 in an empty table. Throws CDBException when it cannot be read.
long NextTrainingCostId(CDatabase& db, bool course);

// Whether the holder has a budget of the type (any type when `type` is empty) in a budget
// year that covers `date` (database date text). Empty when the question could not be asked
// (the failure is logged).
std::optional<bool> TrainingBudgetCovers(CDatabase& db, const QString& holder, const QString& type, const QString& date);

// "Main" of the training cost sheet: the date, description, type and amount of the cost,
// the budget holder and type it is charged to, and its two analysis codes.
class CTrainingCostMainPage : public CMaintPage {
public:
    enum : int {
        IDD = 365,
        IDC_DATE = 1095,
        IDC_DATE_PICK = 1213,
        IDC_DESCRIPTION = 1497,
        IDC_COST_TYPE = 1477,
        IDC_COST = 1103,
        IDC_BUDGET_HOLDER = 1481,
        IDC_BUDGET_TYPE = 1475,
        IDC_ANALYSIS_CODE1 = 1479,
        IDC_ANALYSIS_CODE2 = 1480,
    };
    explicit CTrainingCostMainPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;

    long m_nCourseID = -1;
    long m_nEmployeeID = -1;
    QString m_strDate;
    QString m_strDescription;
    QString m_strCostType;
    double m_dCost = 0;
    QString m_strBudgetHolder;
    QString m_strBudgetType;
    QString m_strAnalysisCode1;
    QString m_strAnalysisCode2;

    // The holder and type of the last cost entered in this run, offered to the next one.
    static inline QString s_strLastBudgetHolder;
    static inline QString s_strLastBudgetType;

    // The budget types the selected holder can be charged to, for the date shown when it is
    // a valid one; keeps the type shown when it is still in the list.
    void OnSelChangeBudgetHolder();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Notes" of the training cost sheet.
class CTrainingCostNotesPage : public CMaintPage {
public:
    enum : int { IDD = 366, IDC_NOTES = 1084 };
    explicit CTrainingCostNotesPage(QWidget* parent = nullptr);
    bool TransferRecord(bool bSave, CRecordset* set) override;
    QString m_strNotes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Enter Details": one training cost added or changed. The costs pages set the course (and
// for a place the employee) before Add; the sheet writes the row in one transaction that
// checks, inside it, that a budget covers the cost.
class CTrainingCostMaintSheet : public CMaintSheet {
public:
    explicit CTrainingCostMaintSheet(QWidget* parent = nullptr);

    static inline long s_nCourseID = -1;
    static inline long s_nEmployeeID = -1;

    // Runs the sheet on the set (open on the table of its kind; in Update standing on the
    // cost); true when the user saved.
    static bool AddCost(CTrainingCostSet* set);
    static bool EditCost(CTrainingCostSet* set);

    CTrainingCostMainPage m_mainPage;
    CTrainingCostNotesPage m_notesPage;

protected:
    void OnOK() override;
};

inline const QString kCostNoBudgetMessage = QStringLiteral("The budget holder has no budget of this type on the date entered.");
inline const QString kCostHolderNoBudgetMessage = QStringLiteral("The budget holder has no budget on the date entered.");
inline const QString kCostBudgetHolderRequired = QStringLiteral("Budget holder must be entered.");
inline const QString kCostBudgetTypeRequired = QStringLiteral("Budget type must be entered.");
inline const QString kCostAnalysisCode1Required = QStringLiteral("Analysis code 1 must be entered.");
inline const QString kCostAnalysisCode2Required = QStringLiteral("Analysis code 2 must be entered.");
inline const QString kCostInvalidDateMessage = QStringLiteral("Invalid date.");
inline const QString kCostDeleteQuestion = QStringLiteral("Do you want to permanently delete this training cost record ?");
inline const QString kCostTwoDecimalsMessage = QStringLiteral("Please enter a value with only 2 decimal places.");
